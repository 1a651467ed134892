#pragma once

#include "engine/coord_system.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QComboBox;

namespace kvadrel::ui {

class FileDialogs;
class Form1;
class MySist;

// The item of a system list that stands for no system: "Другие системы…",
// the chooser of every system.
inline constexpr int kChooserItem = -1;

// The item and menu entry of a user system not defined yet.
QString UnsetUserSystemText();
// A system list's items before any user system is defined, each holding its
// system's position, and "Другие системы…" after them.
void FillSystemList(QComboBox *list);

// The window's two system lists: their items (the lists' systems, the
// chooser of every system and the systems chosen through it), what each
// choice allows in the Format menu, and the two user systems, defined as they
// are first chosen and edited from the Задачи menu.
class SystemLists : public QObject
{
    Q_OBJECT

public:
    SystemLists(Form1 &window, FileDialogs &dialogs);
    ~SystemLists() override;

    // The systems chosen last through "Другие системы…", as remembered
    // between runs, shown after that item.
    void loadRecentSystems();
    const QList<int> &recentSystems() const { return recentSystems_; }

    // The system position of a list's current item (-1 for the chooser).
    int positionOf(const QComboBox *list) const;
    void onSystemItem(QComboBox *list, int index);
    void onSourceSystem(int position);
    void onTargetSystem(int position);
    // Puts a list on a system, also one beyond the lists' items.
    void standOn(QComboBox *list, int position);
    // A typed text that names no item gives way to the item in use.
    void settleTypedText(QComboBox *list);
    // An open list is as wide as its widest item, its scroll bar and frame.
    void fitListPopups();

    enum class UserSlot { First, Second }; // the user systems 1 and 2
    bool EditMySys(UserSlot slot);         // false when cancelled
    const UserSystems &userSystems() const { return users_; }
    MySist *newSystemDialog() const { return mySist_.get(); }
    // The user systems' list file last loaded.
    const QString &userSystemList() const { return userSystemList_; }
    void setUserSystemList(const QString &path) { userSystemList_ = path; }

Q_SIGNALS:
    // A user system has a new name, which may be longer than every item before it.
    void itemsRenamed();

private:
    int indexOfPosition(const QComboBox *list, int position) const;
    int &shownPosition(const QComboBox *list);
    void chooseOtherSystem(QComboBox *list);
    void rememberSystem(int position);
    void showRecentSystems();
    bool isGeodetic(int position) const;
    // Defines a user system not defined yet when a list is put on it; false
    // when the user cancels that.
    bool offerUserSystem(int position);

    Form1 &window_;
    FileDialogs &dialogs_;
    QChar numP_;
    UserSystems users_;              // MySys1 and MySys2
    QList<int> recentSystems_;       // chosen through "Другие системы…", remembered between runs
    // The system each list stood on last: the one it goes back to when the
    // chooser is cancelled.
    int sourceShown_ = 0;
    int targetShown_ = 0;
    std::unique_ptr<MySist> mySist_; // created at first use, then only hidden
    QString userSystemList_;
};

} // namespace kvadrel::ui
