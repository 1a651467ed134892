#include "ui/window_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>

#include <utility>

namespace kvadrel::ui {

namespace {

// A drag or a drop that brings a local file.
bool DropsAFile(const QEvent *event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
        return false;
    const QMimeData *data = static_cast<const QDropEvent *>(event)->mimeData();
    return data->hasUrls() && data->urls().value(0).isLocalFile();
}

} // namespace

WindowEvents::WindowEvents(Handlers handlers, QObject *parent) : QObject(parent), handlers_(std::move(handlers)) {}

void WindowEvents::watchCount(QLineEdit *count)
{
    count_ = count;
    count->installEventFilter(this);
}

void WindowEvents::watchPane(QPlainTextEdit *pane)
{
    panes_ << pane;
    pane->viewport()->installEventFilter(this);
    pane->installEventFilter(this);
}

void WindowEvents::watchList(QComboBox *list)
{
    lists_ << list;
    list->installEventFilter(this);
    list->lineEdit()->installEventFilter(this);
}

bool WindowEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == count_ && event->type() == QEvent::KeyPress)
        return countKey(event);
    for (const QPlainTextEdit *pane : std::as_const(panes_)) {
        if (paneEvent(pane, watched, event))
            return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // A typed text that names no item gives way to the item in use.
        for (QComboBox *list : std::as_const(lists_)) {
            if (watched == list || watched == list->lineEdit())
                handlers_.left(list);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool WindowEvents::countKey(QEvent *event) const
{
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only keys that type a character count, as a key press would.
    if (key->key() == Qt::Key_Backspace || key->text().isEmpty() || key->key() == Qt::Key_Delete)
        return false;
    const QChar c = key->text().at(0);
    if (c < u'0' || c > u'9' || count_->text().size() >= 2) {
        QApplication::beep();
        return true;
    }
    return false;
}

bool WindowEvents::paneEvent(const QPlainTextEdit *pane, QObject *watched, QEvent *event)
{
    if (watched == pane && event->type() == QEvent::KeyPress) {
        // TAB is a character in the panes (it separates fields); Ctrl+Tab
        // and Ctrl+Shift+Tab leave them.
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && key->modifiers().testFlag(Qt::ControlModifier)) {
            handlers_.leavePane(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    // A file dropped onto a pane opens into the input pane as Open does.
    if (watched == pane->viewport() && DropsAFile(event)) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (handlers_.busy()) {
            drop->ignore(); // not while a run reads the input pane
            return true;
        }
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            handlers_.dropped(drop->mimeData()->urls().value(0).toLocalFile());
        return true;
    }
    return false;
}

} // namespace kvadrel::ui
