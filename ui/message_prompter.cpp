#include "ui/message_prompter.h"

#include "text/text_decoding.h"

#include <QMessageBox>

namespace kvadrel::ui {

bool MessageBoxPrompter::askYesNo(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, WithLf(text), QMessageBox::Yes | QMessageBox::No, parent_);
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxPrompter::warn(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, WithLf(text), QMessageBox::Ok, parent_);
    box.exec();
}

} // namespace kvadrel::ui
