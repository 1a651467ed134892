#pragma once

#include "engine/datum_sets.h"
#include "ui/persistent_dialog.h"

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvadrel::ui {

// The Krassovsky ellipsoid's parameters, read only.
class Param_Ell final : public PersistentDialog
{
    Q_OBJECT

public:
    explicit Param_Ell(QWidget *parent = nullptr);

    std::array<QLineEdit *, 5> texts{};
    QPushButton *OKButton = nullptr;
};

// The list item of a datum set, as the window and the status line name it.
QString DatumCaption(DatumSet set);

// The seven parameters of the datum shift: the set that goes to WGS-84 and
// the set that comes back, of the set chosen in the list. The published sets
// are read only; the user's own are typed in either direction, with either
// decimal separator, and shown in the window's. Every choice and every number typed is the set
// of the conversions from then on (datumChosen).
class Param7 final : public PersistentDialog
{
    Q_OBJECT

public:
    Param7(const DatumChoice &current, QChar decimal, QWidget *parent = nullptr);
    ~Param7() override;

    void done(int result) override;

    QComboBox *Combo1 = nullptr;
    QPushButton *CmdKras = nullptr;
    QComboBox *cmbDatum = nullptr; // the sets: built-in, EPSG:5044, EPSG:15865, the user's own, GOST 32453-2017
    QRadioButton *Option1 = nullptr; // "В WGS-84"
    QRadioButton *Option2 = nullptr; // "Из WGS-84"
    std::array<QLineEdit *, 7> texts{}; // Text1 to Text7
    QLabel *lblBounds = nullptr; // why a number typed is refused; hidden while none is
    QPushButton *OKButton = nullptr;

    Param_Ell *ellipsoid() const { return ellipsoid_.get(); }

Q_SIGNALS:
    void datumChosen(const kvadrel::DatumChoice &choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseSet(int index);
    void showSet(bool toWgs);
    enum class Taken { Yes, NoNumber, Beyond };
    // Takes the number typed into box `box` into the user's own set; not
    // when the box holds a text that is no number, or a number beyond its
    // bound (said in lblBounds), which stays as typed.
    Taken take(std::size_t box);
    void takeAll(); // before the boxes show another set or direction

    DatumChoice choice_;
    QChar decimal_;
    std::unique_ptr<Param_Ell> ellipsoid_;
};

} // namespace kvadrel::ui
