#pragma once

#include "ui/dialogs.h"

#include <QDialog>

class QPushButton;
class QTextBrowser;

namespace kvadrel::ui {

// The help path file in `folder` and the page it names: the last line of
// "Spr.pth", or, when there is none (no file, unreadable, empty), the default
// page HELP/Spravka.htm of the folder, which is then written into a new
// "Spr.pth". A "Spr.pth" that is a symbolic link is read through but never
// written, by this or by "Обзор"; one that is no plain file (a pipe, a
// device) is neither read nor written.
QString HelpPath(const QString &folder);

// "СПРАВКА": the help pages in a viewer, at the anchor `flHelp`.
class FrmHelp final : public QDialog
{
    Q_OBJECT

public:
    FrmHelp(FileDialogs &dialogs, QString flHelp, QWidget *parent = nullptr);

    QString helpPath() const { return helpPath_; }

    QTextBrowser *WebBr = nullptr;
    QPushButton *cmdBrows = nullptr;
    QPushButton *CmdExit = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void navigate(const QString &path);
    void browse();

    FileDialogs &dialogs_;
    QString flHelp_;
    QString pathFile_; // the help path file found at opening
    QString helpPath_; // the page found at opening
};

} // namespace kvadrel::ui
