#pragma once

#include <QDialog>

#include <memory>

class QBoxLayout;
class QColor;
class QSpacerItem;

namespace kvadrel::ui {

// The width a title bar needs to show `window`'s title whole, in pixels: the
// text in the title bar's font, beside the window's icon and buttons. A
// window manager elides a title that does not fit, and a fixed dialog cannot
// be widened by the user to read it.
int TitleBarWidth(const QWidget *window);

// The contrast of two colours as WCAG 2 rates it, from 1 (the same) to 21
// (black on white), by their relative luminance.
double ContrastRatio(const QColor &a, const QColor &b);

// Gives a box that shows a value while disabled a text colour that reads on
// its disabled background (a contrast of at least 4.5:1, WCAG's for body
// text): the greyed text of the style's palette, as little darker (or, on a
// dark palette, lighter) as that needs. A palette whose greyed text reads
// already is kept.
void KeepDisabledTextReadable(QWidget *box);

// A dialog that OK only hides, so that it keeps its settings for the next
// time, and that the window's close box destroys, so that the next time it
// starts afresh. Escape does nothing: there is no Cancel.
class PersistentDialog : public QDialog
{
public:
    using QDialog::QDialog;

    bool closedByBox() const { return closedByBox_; }

protected:
    // Keeps the dialog, whose size `layout` fixes, at least as wide as its
    // title needs, also when the font, the style or the title change.
    void reserveTitleWidth(QBoxLayout *layout);

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateTitleWidth();

    bool closedByBox_ = false;
    QBoxLayout *titleLayout_ = nullptr;
    QSpacerItem *titleWidth_ = nullptr; // owned by titleLayout_
};

// Shows the dialog in `slot`, which holds one, modally, and destroys it
// afterwards when its close box closed it.
template <typename Dialog>
void ExecPersistent(std::unique_ptr<Dialog> &slot)
{
    slot->exec();
    if (slot->closedByBox())
        slot.reset();
}

// The same, creating the dialog first if needed.
template <typename Dialog, typename... Args>
void ShowPersistent(std::unique_ptr<Dialog> &slot, Args &&...args)
{
    if (!slot)
        slot = std::make_unique<Dialog>(std::forward<Args>(args)...);
    ExecPersistent(slot);
}

} // namespace kvadrel::ui
