#include "ui/dialogs.h"

#include <QFileDialog>

namespace kvadrel::ui {

QString SystemFileDialogs::openFile(QWidget *parent, const QString &title, const QString &filter,
                                    const QString &proposal)
{
    QFileDialog dialog(parent, title, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (!proposal.isEmpty())
        dialog.selectFile(proposal);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString SystemFileDialogs::saveFile(QWidget *parent, const QString &filter, const QString &proposal)
{
    QFileDialog dialog(parent, {}, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!proposal.isEmpty())
        dialog.selectFile(proposal);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace kvadrel::ui
