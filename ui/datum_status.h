#pragma once

#include "engine/conversion.h"
#include "engine/datum_sets.h"

#include <QObject>

#include <memory>

class QLabel;
class QWidget;

namespace kvadrel::ui {

class Param7;

// The datum shift's set the window's conversions take: chosen in the
// parameter window, and named in the status line unless it is the built-in
// one.
class DatumStatus : public QObject
{
    Q_OBJECT

public:
    DatumStatus(QWidget *window, QChar decimal, QLabel *label);
    ~DatumStatus() override;

    const DatumChoice &choice() const { return datum_; }
    void setDatum(const DatumChoice &choice);
    // After a run: the sets it took, when they are GOST 32453-2017's;
    // otherwise the set chosen, unless the built-in one.
    void showShifts(DatumShifts shifts);
    // What the status line says of the set: its name, or empty for the built-in set.
    QString text() const;

    // The parameter window, created at first use with the set in use.
    void showParameters();
    Param7 *parameters() const { return param7_.get(); }

private:
    void showDatumSet(DatumSet set);

    QWidget *window_;
    QChar numP_;
    QLabel *datumStatus_;
    DatumChoice datum_;
    std::unique_ptr<Param7> param7_;
};

} // namespace kvadrel::ui
