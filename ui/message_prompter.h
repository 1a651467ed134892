#pragma once

#include "engine/prompter.h"

#include <QList>
#include <QMessageBox>

#include <memory>

class QObject;
class QWidget;

namespace kvadrel::ui {

// Every message box of the program: modal over `parent`, with this icon,
// title, text (as it stands) and buttons, the informative text under the text
// unless it is empty, and the default button `preferred`, or the one
// QMessageBox picks when it is NoButton. Returns the button that closed it.
QMessageBox::StandardButton ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           const QString &informative = {},
                                           QMessageBox::StandardButton preferred = QMessageBox::NoButton);

// The engine's questions as message boxes: Yes/No without an icon, what the
// question is about as the box's informative text; warnings with the
// exclamation icon and OK.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent) : parent_(parent) {}

    bool askYesNo(const QString &title, const QString &text, const QString &detail) override;
    void warn(const QString &title, const QString &text) override;

private:
    QWidget *parent_;
};

// The answers given to a run's questions, in order, for a later run of the
// same input and settings, which asks the same questions.
using Answers = std::shared_ptr<QList<bool>>;

// A prompter's answers noted as they are given.
class RecordingPrompter final : public Prompter
{
public:
    RecordingPrompter(std::unique_ptr<Prompter> target, Answers answers)
        : target_(std::move(target)), answers_(std::move(answers))
    {
    }

    bool askYesNo(const QString &title, const QString &text, const QString &detail) override
    {
        const bool yes = target_->askYesNo(title, text, detail);
        answers_->append(yes);
        return yes;
    }
    void warn(const QString &title, const QString &text) override { target_->warn(title, text); }

private:
    std::unique_ptr<Prompter> target_;
    Answers answers_;
};

// The answers of an earlier run given again without asking, its warnings
// not given again; a question beyond them is answered No.
class ReplayingPrompter final : public Prompter
{
public:
    explicit ReplayingPrompter(QList<bool> answers) : answers_(std::move(answers)) {}

    bool askYesNo(const QString &, const QString &, const QString &) override
    {
        return next_ < answers_.size() && answers_[next_++];
    }
    void warn(const QString &, const QString &) override {}

private:
    QList<bool> answers_;
    qsizetype next_ = 0;
};

// The questions of a run on a thread of its own, put to a prompter on the
// interface thread: the question is shown there, through the event loop of
// `context`'s thread, while the asking thread waits for the answer. Once
// abandoned, a question waiting or to come is answered No at once, so the
// run can end even if the answer never comes.
class CrossThreadPrompter final : public Prompter
{
public:
    // `target` is used on `context`'s thread, and only while `context` lives.
    CrossThreadPrompter(Prompter &target, QObject *context);
    ~CrossThreadPrompter() override;

    bool askYesNo(const QString &title, const QString &text, const QString &detail) override;
    void warn(const QString &title, const QString &text) override;

    // From any thread.
    void abandon();

private:
    struct Exchange;
    bool ask(bool yesNo, const QString &title, const QString &text, const QString &detail);

    Prompter &target_;
    QObject *context_;
    std::shared_ptr<Exchange> exchange_;
};

} // namespace kvadrel::ui
