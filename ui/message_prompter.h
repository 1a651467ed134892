#pragma once

#include "engine/prompter.h"

#include <QMessageBox>

#include <memory>

class QObject;
class QWidget;

namespace kvadrel::ui {

// Every message box of the program: modal over `parent`, with this icon,
// title, text (as it stands) and buttons, the default button the one
// QMessageBox picks. Returns the button that closed it.
QMessageBox::StandardButton ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                           const QString &text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// The engine's questions as message boxes: Yes/No without an icon, warnings
// with the exclamation icon and OK.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent) : parent_(parent) {}

    bool askYesNo(const QString &title, const QString &text) override;
    void warn(const QString &title, const QString &text) override;

private:
    QWidget *parent_;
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

    bool askYesNo(const QString &title, const QString &text) override;
    void warn(const QString &title, const QString &text) override;

    // From any thread.
    void abandon();

private:
    struct Exchange;
    bool ask(bool yesNo, const QString &title, const QString &text);

    Prompter &target_;
    QObject *context_;
    std::shared_ptr<Exchange> exchange_;
};

} // namespace kvadrel::ui
