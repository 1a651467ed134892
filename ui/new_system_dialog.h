#pragma once

#include "systems/system_list.h"
#include "ui/dialogs.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kvadrel::ui {

// "New system grid": one user coordinate system on the Krassovsky ellipsoid,
// typed in or taken over from a list file. Created once, then only hidden
// and shown, so its boxes keep their last values. OK keeps what the boxes
// hold; Cancel (the close box, Escape) puts back what they showed when the
// dialog opened, so that its fields are the record it was opened on.
class MySist final : public QDialog
{
    Q_OBJECT

public:
    MySist(QChar decimal, FileDialogs &dialogs, QWidget *parent = nullptr);

    SystemFields fields() const;
    void setFields(const SystemFields &fields);

    // The list file "Load ini-file" proposes: at first "Kvadrel06.ini", then
    // the one last chosen.
    void setListFile(const QString &path);
    QString listFile() const { return listFile_; }

    void done(int result) override;

    double dLmy = 0;  // central meridian, arc seconds: set by OK
    QString IniName;  // the list file last chosen

    QLineEdit *NameMy = nullptr;
    QComboBox *cUTM = nullptr;
    QLineEdit *Text6 = nullptr;
    QLineEdit *T1 = nullptr, *M1 = nullptr, *S1 = nullptr;
    QLineEdit *dYmy = nullptr, *dXmy = nullptr, *TxZone = nullptr;
    QPushButton *cmdLoad = nullptr;
    QPushButton *OKButton = nullptr;

Q_SIGNALS:
    // The user chose a list file to load systems from.
    void listFileChosen(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool acceptsKey(QLineEdit *box, QChar c) const;
    void leave(QLineEdit *box);
    void warnAbove59();
    void confirm();
    void loadIniFile();

    QChar decimal_;
    FileDialogs &dialogs_;
    QString listFile_;
    // What the boxes showed when the dialog opened, put back by Cancel.
    SystemFields opened_;
    bool okEnabledOpened_ = true;
    bool cancelled_ = false; // since Cancel: a box that loses the focus is left as it is
};

} // namespace kvadrel::ui
