#pragma once

#include "engine/prompter.h"

class QWidget;

namespace kvadrel::ui {

// The engine's questions as message boxes: Yes/No without an icon, warnings
// with the exclamation icon and OK.
class MessageBoxPrompter final : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget *parent) : parent_(parent) {}

    bool askYesNo(const QString &title, const QString &text) override;
    void warn(const QString &title, const QString &text) override;

private:
    QWidget *parent_;
};

} // namespace kvadrel::ui
