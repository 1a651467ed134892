#include "ui/persistent_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace kvadrel::ui {

void PersistentDialog::closeEvent(QCloseEvent *event)
{
    closedByBox_ = true;
    QDialog::closeEvent(event);
}

void PersistentDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PersistentDialog::showEvent(QShowEvent *event)
{
    closedByBox_ = false;
    QDialog::showEvent(event);
}

} // namespace kvadrel::ui
