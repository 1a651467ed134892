#pragma once

#include "ui/persistent_dialog.h"

#include <array>
#include <memory>

class QComboBox;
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

// The seven parameters of the datum shift, read only: the set that goes to
// WGS-84 and the set that comes back.
class Param7 final : public PersistentDialog
{
    Q_OBJECT

public:
    explicit Param7(QWidget *parent = nullptr);
    ~Param7() override;

    QComboBox *Combo1 = nullptr;
    QPushButton *CmdKras = nullptr;
    QRadioButton *Option1 = nullptr; // "В WGS-84"
    QRadioButton *Option2 = nullptr; // "Из WGS-84"
    std::array<QLineEdit *, 7> texts{}; // Text1 to Text7
    QPushButton *OKButton = nullptr;

    Param_Ell *ellipsoid() const { return ellipsoid_.get(); }

private:
    void showSet(bool toWgs);

    std::unique_ptr<Param_Ell> ellipsoid_;
};

} // namespace kvadrel::ui
