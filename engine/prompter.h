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

    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const QString &title, const QString &text) = 0;

    // A warning with an OK button.
    virtual void warn(const QString &title, const QString &text) = 0;
};

} // namespace kvadrel
