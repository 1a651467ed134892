#include "ui/dialogs.h"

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
    if (!proposal.isEmpty())
        dialog.selectFile(proposal);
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
    if (!proposal.isEmpty())
        dialog.selectFile(proposal);
    FitColumnsWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return {dialog.selectedFiles().value(0), dialog.selectedNameFilter()};
}

} // namespace kvadrel::ui
