#include "ui/message_prompter.h"

#include "text/text_decoding.h"

#include <QMessageBox>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>

namespace kvadrel::ui {

QMessageBox::StandardButton ShowMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                           const QString &text, QMessageBox::StandardButtons buttons,
                                           const QString &informative, QMessageBox::StandardButton preferred)
{
    QMessageBox box(icon, title, text, buttons, parent);
    if (!informative.isEmpty())
        box.setInformativeText(informative);
    if (preferred != QMessageBox::NoButton)
        box.setDefaultButton(preferred);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool MessageBoxPrompter::askYesNo(const QString &title, const QString &text, const QString &detail)
{
    return ShowMessageBox(parent_, QMessageBox::NoIcon, title, WithLf(text), QMessageBox::Yes | QMessageBox::No,
                          detail)
        == QMessageBox::Yes;
}

void MessageBoxPrompter::warn(const QString &title, const QString &text)
{
    ShowMessageBox(parent_, QMessageBox::Warning, title, WithLf(text));
}

// Shared with the call posted to the interface thread, which may outlive the
// prompter when the run is abandoned while a message box is open.
struct CrossThreadPrompter::Exchange
{
    std::mutex mutex;
    std::condition_variable answered;
    quint64 asked = 0; // questions put, numbered from 1
    quint64 done = 0;  // the number of the question last answered
    bool yes = false;
    bool abandoned = false;
};

CrossThreadPrompter::CrossThreadPrompter(Prompter &target, QObject *context)
    : target_(target), context_(context), exchange_(std::make_shared<Exchange>())
{
}

CrossThreadPrompter::~CrossThreadPrompter() { abandon(); }

bool CrossThreadPrompter::askYesNo(const QString &title, const QString &text, const QString &detail)
{
    return ask(true, title, text, detail);
}

void CrossThreadPrompter::warn(const QString &title, const QString &text) { ask(false, title, text, {}); }

void CrossThreadPrompter::abandon()
{
    {
        const std::lock_guard lock(exchange_->mutex);
        exchange_->abandoned = true;
    }
    exchange_->answered.notify_all();
}

bool CrossThreadPrompter::ask(bool yesNo, const QString &title, const QString &text, const QString &detail)
{
    const std::shared_ptr<Exchange> x = exchange_;
    std::unique_lock lock(x->mutex);
    if (x->abandoned)
        return false;
    const quint64 number = ++x->asked;
    // Dropped unshown if the context goes first; abandon() then frees the wait.
    QMetaObject::invokeMethod(
        context_,
        [x, number, yesNo, title, text, detail, target = &target_] {
            {
                const std::lock_guard held(x->mutex);
                if (x->abandoned)
                    return;
            }
            bool yes = false;
            if (yesNo)
                yes = target->askYesNo(title, text, detail);
            else
                target->warn(title, text);
            {
                const std::lock_guard held(x->mutex);
                x->done = number;
                x->yes = yes;
            }
            x->answered.notify_all();
        },
        Qt::QueuedConnection);
    x->answered.wait(lock, [&] { return x->done == number || x->abandoned; });
    return x->done == number && x->yes;
}

} // namespace kvadrel::ui
