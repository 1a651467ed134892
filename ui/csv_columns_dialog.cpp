#include "ui/csv_columns_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kvadrel::ui {

namespace {

constexpr std::array<CsvRole, 4> kRoles{CsvRole::X, CsvRole::Y, CsvRole::H, CsvRole::Name};

const QString kNone = QStringLiteral("(нет)");

QString Caption(CsvRole role)
{
    switch (role) {
    case CsvRole::X: return QStringLiteral("Восток (X) или долгота:");
    case CsvRole::Y: return QStringLiteral("Север (Y) или широта:");
    case CsvRole::H: return QStringLiteral("Высота:");
    case CsvRole::Name: break;
    }
    return QStringLiteral("Имя:");
}

} // namespace

CsvColumnsDialog::CsvColumnsDialog(const QStringList &titles, const CsvColumns &proposed, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CsvColumnsDialog"));
    setWindowTitle(QStringLiteral("Столбцы CSV"));
    auto *form = new QFormLayout;
    for (const CsvRole role : kRoles) {
        auto *list = new QComboBox(this);
        list->addItem(kNone);
        for (const QString &title : titles) {
            if (!title.isEmpty()) // an empty title names no column to choose
                list->addItem(title);
        }
        const int proposal = proposed[role].isEmpty() ? -1 : list->findText(proposed[role]);
        list->setCurrentIndex(std::max(proposal, 0));
        connect(list, &QComboBox::currentIndexChanged, this, &CsvColumnsDialog::allowOk);
        lists_[std::size_t(role)] = list;
        form->addRow(Caption(role), list);
    }
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Из каких столбцов файла читать точки?"), this));
    layout->addLayout(form);
    layout->addWidget(buttons_);
    allowOk();
}

CsvColumns CsvColumnsDialog::columns() const
{
    CsvColumns chosen;
    for (const CsvRole role : kRoles) {
        const QComboBox *list = lists_[std::size_t(role)];
        if (list->currentIndex() > 0)
            chosen[role] = list->currentText();
    }
    return chosen;
}

void CsvColumnsDialog::allowOk()
{
    const CsvColumns chosen = columns();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!chosen.x.isEmpty() && !chosen.y.isEmpty());
}

std::optional<CsvColumns> AskCsvColumns(QWidget *parent, const QStringList &titles, const CsvColumns &proposed)
{
    CsvColumnsDialog dialog(titles, proposed, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.columns();
}

} // namespace kvadrel::ui
