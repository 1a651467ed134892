#pragma once

#include "systems/system_list.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace kvadrel::ui {

// The list editor: pick one system of a list file to take over, make it the
// file's default ("Save"), or type a new one in to take over ("New >>",
// "<< Add", "Del"). Opened afresh each time on the file's bytes.
class Trans_ini final : public QDialog
{
    Q_OBJECT

public:
    Trans_ini(QString inName, QByteArrayView bytes, QWidget *parent = nullptr);

    // What the caller takes over when the editor closes.
    QString selectedName() const;
    QString parameterText() const;

    // Cancel in every way (the button, the close box, Escape) hands back the
    // file's default entry.
    void reject() override;

    QString InName;
    QComboBox *Combo1 = nullptr; // names
    QComboBox *Combo2 = nullptr; // flags, hidden: "!" main, "0" additional
    QPlainTextEdit *Text1 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *CmdOK = nullptr, *Command2 = nullptr, *CmdSv = nullptr, *CmdAdd = nullptr,
                *Cmd3Add = nullptr, *CmDel = nullptr, *Command4 = nullptr;
    QWidget *panel = nullptr;
    QLineEdit *Text3 = nullptr;
    QPlainTextEdit *Text2 = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:

private:
    void select(int index);
    void showPanel(bool shown);
    void add();
    void removePending();
    void restoreDefault();
    void save();
    int twips(int t) const;
    void fitToFont();

    SystemList list_;
    QWidget *mainArea_ = nullptr;
    QVBoxLayout *text2Captions_ = nullptr; // one label a line beside Text2
    bool NewPending = false;
    int InitIndex = 0;
    QString InitText;
    QString InitName;
};

} // namespace kvadrel::ui
