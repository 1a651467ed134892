#include "ui/help_window.h"

#include "text/file_saving.h"
#include "text/text_files.h"
#include "ui/layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QUrl>

#include <cmath>

namespace kvadrel::ui {

namespace {

constexpr int kFrameWidth = 120;  // twips: the design's borders
constexpr int kFrameHeight = 405; // twips: its title bar and borders
// The smallest outer size at which the rules still give every control a
// place and a size.
constexpr int kMinWidth = 3500;  // twips
constexpr int kMinHeight = 1400; // twips

const QString kPathFileName = QStringLiteral("Spr.pth");

// Whether the help path file may be written: it is missing or a plain file.
// A symbolic link is not written: QSaveFile would follow it, also when it
// dangles, and create or replace whatever file it names; replacing the link
// itself would undo a link the user made. Nor is a pipe or a device replaced.
bool MayWritePathFile(const QString &file)
{
    const QFileInfo info(file);
    return !info.isSymLink() && (!info.exists() || info.isFile());
}

// One line followed by CR LF, in the code page of the program's text files.
bool WritePathFile(const QString &file, const QString &path)
{
    if (!MayWritePathFile(file))
        return false;
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Again now that QSaveFile has resolved the name: a link planted in
    // between is not followed either.
    if (!MayWritePathFile(file)) {
        f.cancelWriting();
        return false;
    }
    const QByteArray bytes = FileFromPane(path, FileEncoding::Cp1251);
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return CommitSave(f).isEmpty();
}

// The page that ships with the program: beside it in the build tree, or in
// its share folder when installed.
QString InstalledHelpPage()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {bin.filePath(QStringLiteral("HELP/Spravka.htm")),
                                     bin.filePath(QStringLiteral("../share/kvadrel/HELP/Spravka.htm"))}) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

} // namespace

QString HelpPath(const QString &folder)
{
    const QString file = QDir(folder).filePath(kPathFileName);
    QString path;
    QFile f(file);
    // Read through a symbolic link, which may name a path file kept
    // elsewhere, but only from a plain file: opening a pipe would wait for a
    // writer, and a device may never end.
    if (QFileInfo(file).isFile() && f.open(QIODevice::ReadOnly)) {
        // Every line is followed by CR LF: the last piece of the split is empty.
        QStringList lines = PaneFromFile(f.readAll()).text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        if (!lines.isEmpty())
            path = lines.last();
    }
    if (path.isEmpty()) {
        // On this file system the trailing dot of "Spravka.htm." would be
        // part of the name: the default page is the file Spravka.htm.
        path = QDir(folder).filePath(QStringLiteral("HELP/Spravka.htm"));
        WritePathFile(file, path);
    }
    return path;
}

FrmHelp::FrmHelp(FileDialogs &dialogs, QString flHelp, QWidget *parent)
    : QDialog(parent), dialogs_(dialogs), flHelp_(std::move(flHelp))
{
    setObjectName(QStringLiteral("FrmHelp"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    WebBr = new QTextBrowser(this);
    WebBr->setObjectName(QStringLiteral("WebBr"));
    WebBr->setOpenExternalLinks(false);
    cmdBrows = new QPushButton(QStringLiteral("Обзор"), this);
    cmdBrows->setObjectName(QStringLiteral("cmdBrows"));
    CmdExit = new QPushButton(QStringLiteral("Закрыть"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    connect(cmdBrows, &QPushButton::clicked, this, &FrmHelp::browse);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::accept);

    const auto px = [this](int twips) { return TwipsToPixels(twips, logicalDpiX()); };
    setMinimumSize(px(kMinWidth - kFrameWidth), px(kMinHeight - kFrameHeight));
    resize(px(9600), px(7200));

    // The load.
    pathFile_ = QDir::current().filePath(kPathFileName);
    helpPath_ = HelpPath(QDir::currentPath());
    setWindowTitle(QStringLiteral("СПРАВКА:  ") + helpPath_);
    cmdBrows->setToolTip(QStringLiteral("Вероятный путь к справке:  ") + helpPath_);
    // A program started from the desktop's menu runs in the home folder,
    // where the default page is not: the page that ships with it stands in.
    const QString shipped = InstalledHelpPage();
    const bool missingDefault = helpPath_ == QDir::current().filePath(QStringLiteral("HELP/Spravka.htm"))
        && !QFileInfo::exists(helpPath_);
    navigate(missingDefault && !shipped.isEmpty() ? shipped : helpPath_);
}

void FrmHelp::navigate(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(flHelp_);
    WebBr->setSource(url);
}

void FrmHelp::browse()
{
    const QString path = dialogs_.openFile(this, QStringLiteral("Найдите файл справки самостоятельно:"),
                                           QStringLiteral("Файлы *.htm (*.htm)"), QString());
    if (path.isEmpty())
        return;
    if (!WritePathFile(pathFile_, path))
        return;
    navigate(path);
}

void FrmHelp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const double dpi = logicalDpiX();
    const auto tw = [dpi](int px) { return PixelsToTwips(px, dpi); };
    const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
    const int w = tw(width()) + kFrameWidth;
    const int h = tw(height()) + kFrameHeight;
    WebBr->setGeometry(0, 0, px(w - 100), px(h - 900));
    const int buttonHeight = px(375);
    cmdBrows->setGeometry(px(w - 3400), px(h - 800), px(1500), buttonHeight);
    CmdExit->setGeometry(px(w - 1700), px(h - 800), px(1500), buttonHeight);
}

} // namespace kvadrel::ui
