#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace kvadrel::ui {

// The main window's keys, drops and focus changes that its controls do not
// handle as Qt does: the count of extra lines takes two digits only, TAB is a
// character in the panes, a file dropped onto a pane opens, and a list left
// with a typed text settles on an item.
class WindowEvents : public QObject
{
    Q_OBJECT

public:
    struct Handlers
    {
        std::function<void(bool next)> leavePane;         // Ctrl+Tab, Ctrl+Shift+Tab
        std::function<bool()> busy;                       // a run reads the input pane: no drops
        std::function<void(const QString &path)> dropped; // a local file dropped onto a pane
        std::function<void(QComboBox *list)> left;        // the focus has left a list
    };

    WindowEvents(Handlers handlers, QObject *parent);

    void watchCount(QLineEdit *count);
    void watchPane(QPlainTextEdit *pane);
    void watchList(QComboBox *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool countKey(QEvent *event) const;
    bool paneEvent(const QPlainTextEdit *pane, QObject *watched, QEvent *event);

    Handlers handlers_;
    QLineEdit *count_ = nullptr;
    QList<QPlainTextEdit *> panes_;
    QList<QComboBox *> lists_;
};

} // namespace kvadrel::ui
