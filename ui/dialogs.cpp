#include "ui/dialogs.h"

#include "ui/window_memory.h"

#include <QDir>
#include <QFileInfo>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

namespace kvadrel::ui {

namespace {

// The detail view's columns wide enough for their headings (translated ones
// are longer than Qt's English) and for what the rows in sight show, the
// dialog wide enough for the columns.
void FitColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return; // the desktop's own dialog
    QHeaderView *header = view->header();
    const int indicator = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int total = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString heading = header->model()->headerData(section, Qt::Horizontal).toString();
        const int needed = std::max(header->fontMetrics().horizontalAdvance(heading) + indicator + 2 * margin,
                                    static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(section));
        header->resizeSection(section, std::max(header->sectionSize(section), needed));
        total += header->sectionSize(section);
    }
    const int extra = total - view->viewport()->width();
    if (extra > 0)
        dialog.resize(dialog.width() + extra, dialog.height());
}

// The proposal in the folder remembered for the dialog, unless it names a
// folder of its own.
QString InFolder(const QString &key, const QString &proposal)
{
    if (QFileInfo(proposal).isAbsolute())
        return proposal;
    const QString folder = RememberedFolder(RememberedSettings(), key);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return proposal;
    return proposal.isEmpty() ? folder + u'/' : QDir(folder).filePath(proposal);
}

void RememberChoice(const QString &key, const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    QSettings settings = RememberedSettings();
    RememberFolder(settings, key, QFileInfo(chosen).absolutePath());
}

// A folder is where the dialog opens; a file name is proposed.
void ProposeIn(QFileDialog &dialog, const QString &proposal)
{
    if (proposal.isEmpty())
        return;
    if (QFileInfo(proposal).isDir())
        dialog.setDirectory(proposal);
    else
        dialog.selectFile(proposal);
}

// Once the dialog is up: it sizes its columns as it shows.
void FitColumnsWhenShown(QFileDialog &dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] { FitColumns(dialog); });
    // A folder's rows come in after it is shown, and with every folder opened.
    if (auto *model = dialog.findChild<QFileSystemModel *>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog] { FitColumns(dialog); });
}

} // namespace

QString FilterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)\\)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString SuffixUnder(const QString &filter, const QString &defaultSuffix)
{
    // "All" keeps the default one; a list saved as text without a default
    // suffix keeps the name as typed.
    const QString suffix = FilterSuffix(filter);
    const bool keepName = suffix.isEmpty() || (defaultSuffix.isEmpty() && suffix == u"txt");
    return keepName ? defaultSuffix : suffix;
}

QString SystemFileDialogs::openFile(QWidget *parent, const QString &title, const QString &filter,
                                    const QString &proposal)
{
    QFileDialog dialog(parent, title, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    ProposeIn(dialog, proposal);
    FitColumnsWhenShown(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

FileDialogs::SaveChoice SystemFileDialogs::chooseSaveFile(QWidget *parent, const QString &filter,
                                                          const QString &proposal, const QString &defaultSuffix)
{
    QFileDialog dialog(parent, {}, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // The suffix follows the filter chosen.
    dialog.setDefaultSuffix(defaultSuffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, defaultSuffix](const QString &f) {
        dialog.setDefaultSuffix(SuffixUnder(f, defaultSuffix));
    });
    ProposeIn(dialog, proposal);
    FitColumnsWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return {dialog.selectedFiles().value(0), dialog.selectedNameFilter()};
}

QString FolderRememberingDialogs::DialogKey(bool save, const QString &filter)
{
    const QString suffix = FilterSuffix(filter.section(QStringLiteral(";;"), 0, 0));
    return (save ? QStringLiteral("save-") : QStringLiteral("open-")) + (suffix.isEmpty() ? QStringLiteral("all") : suffix);
}

QString FolderRememberingDialogs::openFile(QWidget *parent, const QString &title, const QString &filter,
                                           const QString &proposal)
{
    const QString key = DialogKey(false, filter);
    const QString path = dialogs_->openFile(parent, title, filter, InFolder(key, proposal));
    RememberChoice(key, path);
    return path;
}

FileDialogs::SaveChoice FolderRememberingDialogs::chooseSaveFile(QWidget *parent, const QString &filter,
                                                                 const QString &proposal, const QString &defaultSuffix)
{
    const QString key = DialogKey(true, filter);
    SaveChoice choice = dialogs_->chooseSaveFile(parent, filter, InFolder(key, proposal), defaultSuffix);
    RememberChoice(key, choice.path);
    return choice;
}

} // namespace kvadrel::ui
