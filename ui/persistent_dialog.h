#pragma once

#include <QDialog>

#include <memory>

namespace kvadrel::ui {

// A dialog that OK only hides, so that it keeps its settings for the next
// time, and that the window's close box destroys, so that the next time it
// starts afresh. Escape does nothing: there is no Cancel.
class PersistentDialog : public QDialog
{
public:
    using QDialog::QDialog;

    bool closedByBox() const { return closedByBox_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool closedByBox_ = false;
};

// Shows the dialog in `slot` modally, creating it first if needed, and
// destroys it afterwards when its close box closed it.
template <typename Dialog, typename... Args>
void ShowPersistent(std::unique_ptr<Dialog> &slot, Args &&...args)
{
    if (!slot)
        slot = std::make_unique<Dialog>(std::forward<Args>(args)...);
    slot->exec();
    if (slot->closedByBox())
        slot.reset();
}

} // namespace kvadrel::ui
