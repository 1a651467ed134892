#include "ui/datum_status.h"

#include "ui/parameter_windows.h"
#include "ui/persistent_dialog.h"

#include <QLabel>

namespace kvadrel::ui {

DatumStatus::DatumStatus(QWidget *window, QChar decimal, QLabel *label)
    : window_(window), numP_(decimal), datumStatus_(label)
{
}

DatumStatus::~DatumStatus() = default;

void DatumStatus::showParameters()
{
    // Created with the set in use, which outlives it.
    if (!param7_) {
        param7_ = std::make_unique<Param7>(datum_, numP_, window_);
        connect(param7_.get(), &Param7::datumChosen, this, &DatumStatus::setDatum);
    }
    ExecPersistent(param7_);
}

void DatumStatus::setDatum(const DatumChoice &choice)
{
    datum_ = choice;
    // Until a run says which it took, the line names the set chosen.
    showDatumSet(datum_.set);
}

void DatumStatus::showShifts(DatumShifts shifts)
{
    // A run on one datum took no set at all.
    switch (shifts) {
    case DatumShifts::Gost: return showDatumSet(DatumSet::Gost);
    case DatumShifts::Chosen: return showDatumSet(datum_.set);
    case DatumShifts::None: break;
    }
    showDatumSet(DatumSet::Builtin);
}

void DatumStatus::showDatumSet(DatumSet set)
{
    const bool builtin = set == DatumSet::Builtin;
    datumStatus_->setText(builtin ? QString() : QStringLiteral("Параметры перехода: ") + DatumCaption(set));
    datumStatus_->setVisible(!builtin);
}

QString DatumStatus::text() const
{
    return datumStatus_->isHidden() ? QString() : datumStatus_->text();
}
} // namespace kvadrel::ui
