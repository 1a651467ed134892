#pragma once

#include "systems/system_list.h"
#include "ui/dialogs.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kvadrel::ui {

// "New sistem grid": one user coordinate system on the Krassovsky ellipsoid,
// typed in or taken over from a list file. Created once, then only hidden
// and shown, so its boxes keep their last values.
class MySist final : public QDialog
{
    Q_OBJECT

public:
    MySist(QChar decimal, FileDialogs &dialogs, QWidget *parent = nullptr);

    SystemFields fields() const;
    void setFields(const SystemFields &fields);

    double dLmy = 0;  // central meridian, arc seconds: set by OK
    QString IniName;  // the list file last chosen

    QLineEdit *NameMy = nullptr;
    QComboBox *cUTM = nullptr;
    QLineEdit *Text6 = nullptr;
    QLineEdit *T1 = nullptr, *M1 = nullptr, *S1 = nullptr;
    QLineEdit *dYmy = nullptr, *dXmy = nullptr, *TxZone = nullptr;
    QPushButton *cmdLoad = nullptr;
    QPushButton *OKButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool acceptsKey(QLineEdit *box, QChar c) const;
    void leave(QLineEdit *box);
    void warnAbove59();
    void confirm();
    void loadIniFile();

    QChar decimal_;
    FileDialogs &dialogs_;
};

} // namespace kvadrel::ui
