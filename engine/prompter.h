#pragma once

#include <QString>

namespace kvadrel {

// How the engine asks the user something: the window shows message boxes, the
// command line answers from its options. Texts may hold several lines joined
// by CR LF.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A Yes/No question; true for Yes. `detail` is one line naming what the
    // question is about, such as the input line of the point ("Строка 22:
    // «...»"), shown apart from the question; empty when there is none.
    virtual bool askYesNo(const QString &title, const QString &text, const QString &detail) = 0;

    // A warning with an OK button.
    virtual void warn(const QString &title, const QString &text) = 0;
};

} // namespace kvadrel
