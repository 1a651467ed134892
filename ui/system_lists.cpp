#include "ui/system_lists.h"

#include "systems/system_list.h"
#include "ui/main_window.h"
#include "ui/message_prompter.h"
#include "ui/new_system_dialog.h"
#include "ui/system_chooser.h"
#include "ui/window_memory.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>

namespace kvadrel::ui {

namespace {

const QString kOtherSystems = QStringLiteral("Другие системы…");
const QString kRecentSystemsKey = QStringLiteral("systems/recent");

// A system list's item text: a user system not defined yet in the
// language of the window.
QString ListItemText(int position, const UserSystems &users)
{
    // The first one's item stands a blank in, as it always has.
    if (position == kFirstUserPosition && !users.first)
        return QCoreApplication::translate("kvadrel::ui::Form1", " New...");
    if (position == kSecondUserPosition && !users.second)
        return UnsetUserSystemText();
    return SystemItemText(position, users);
}

} // namespace

QString UnsetUserSystemText() { return QCoreApplication::translate("kvadrel::ui::Form1", "New..."); }

void FillSystemList(QComboBox *list)
{
    for (int p = 0; p < SystemItemCount({}); ++p)
        list->addItem(ListItemText(p, {}), p);
    list->addItem(kOtherSystems, kChooserItem);
}

SystemLists::SystemLists(Form1 &window, FileDialogs &dialogs)
    : window_(window), dialogs_(dialogs), numP_(window.NumP())
{
}

SystemLists::~SystemLists() = default;

void SystemLists::loadRecentSystems()
{
    recentSystems_ = RecentSystemsNamed(RememberedSettings().value(kRecentSystemsKey).toStringList());
    showRecentSystems();
}

void SystemLists::standOn(QComboBox *list, int position)
{
    // A system beyond the lists' items is shown in them as the one the list stands on.
    if (indexOfPosition(list, position) < 0) {
        if (!IsCataloguePosition(position))
            return;
        shownPosition(list) = position;
        showRecentSystems();
    }
    list->setCurrentIndex(indexOfPosition(list, position));
}

void SystemLists::settleTypedText(QComboBox *list)
{
    const QString typed = list->currentText();
    if (typed == list->itemText(list->currentIndex()))
        return;
    const int named = list->findText(typed, Qt::MatchFixedString);
    if (named >= 0) {
        list->setCurrentIndex(named);
    } else if (list == window_.Combo1 || list == window_.Combo2) {
        // A system beyond the list's items, typed by its name or its code,
        // is chosen as through "Другие системы…".
        const std::optional<int> position = FindSystem(typed, users_);
        if (position && IsCataloguePosition(*position)) {
            rememberSystem(*position);
            list->setCurrentIndex(indexOfPosition(list, *position));
        }
    }
    // Also when it names the item already chosen, in other letter case.
    list->setEditText(list->itemText(list->currentIndex()));
    list->lineEdit()->home(false);
}

int SystemLists::positionOf(const QComboBox *list) const
{
    const int index = list->currentIndex();
    return index < 0 ? -1 : list->itemData(index).toInt();
}

int SystemLists::indexOfPosition(const QComboBox *list, int position) const
{
    return list->findData(position);
}

int &SystemLists::shownPosition(const QComboBox *list)
{
    return list == window_.Combo1 ? sourceShown_ : targetShown_;
}

bool SystemLists::isGeodetic(int position) const
{
    return SystemAt(position, users_).ProjType == ProjType::Geodetic;
}

void SystemLists::onSystemItem(QComboBox *list, int index)
{
    if (window_.MySysState == Form1::RebuildingLists)
        return;
    const int position = index < 0 ? -1 : list->itemData(index).toInt();
    if (position == kChooserItem && index >= 0) {
        chooseOtherSystem(list);
        return;
    }
    const int before = shownPosition(list);
    shownPosition(list) = position;
    if (list == window_.Combo1)
        onSourceSystem(position);
    else
        onTargetSystem(position);
    // A user system not defined yet is defined as it is chosen; cancelled,
    // the list goes back to the system it stood on.
    if (!offerUserSystem(position) && before != position && indexOfPosition(list, before) >= 0)
        list->setCurrentIndex(indexOfPosition(list, before));
}

void SystemLists::chooseOtherSystem(QComboBox *list)
{
    const int before = shownPosition(list);
    SystemChooser chooser(AllSystems(users_), before, &window_);
    const bool chosen = chooser.exec() == QDialog::Accepted;
    const int position = chosen ? chooser.chosen() : before;
    if (chosen && IsCataloguePosition(position))
        rememberSystem(position);
    const int index = indexOfPosition(list, position);
    if (position == before) {
        // The list stands where it stood; nothing was chosen anew.
        const QSignalBlocker block(list);
        list->setCurrentIndex(index);
        list->lineEdit()->home(false);
    } else {
        list->setCurrentIndex(index);
    }
}

void SystemLists::rememberSystem(int position)
{
    recentSystems_ = WithRecentSystem(recentSystems_, position);
    RememberedSettings().setValue(kRecentSystemsKey, RecentSystemNames(recentSystems_));
    showRecentSystems();
}

void SystemLists::showRecentSystems()
{
    for (QComboBox *list : {window_.Combo1, window_.Combo2}) {
        const QSignalBlocker block(list);
        const int current = positionOf(list);
        const int chooser = indexOfPosition(list, kChooserItem);
        while (list->count() > chooser + 1)
            list->removeItem(list->count() - 1);
        // A list keeps the system it stands on, also when five others have
        // been chosen since; it leaves at a later change of the recent ones.
        QList<int> shown = recentSystems_;
        if (const int standing = shownPosition(list); IsCataloguePosition(standing) && !shown.contains(standing))
            shown << standing;
        for (const int p : shown)
            list->addItem(SystemItemText(p, users_), p);
        list->setCurrentIndex(indexOfPosition(list, current));
        list->lineEdit()->home(false);
    }
    fitListPopups();
}

void SystemLists::onSourceSystem(int position)
{
    if (window_.MySysState == Form1::RebuildingLists)
        return;
    const bool geodetic = isGeodetic(position);
    window_.Combo5->setVisible(geodetic);
    window_.Combo3->setVisible(!geodetic);
    // The inverse problem is one of the plane.
    window_.mnuOGZ->setEnabled(!geodetic && SystemAt(position, users_).ProjType != ProjType::Geocentric);
    // M64, the 1947 and 1953 systems and the user systems are read in their
    // standard notation only.
    const bool restricted = !ShortAndFullIn(position);
    window_.min1->setEnabled(!restricted);
    window_.max1->setEnabled(!restricted);
    if (restricted)
        window_.Stand->setChecked(true);
}

void SystemLists::onTargetSystem(int position)
{
    if (window_.MySysState == Form1::RebuildingLists)
        return;
    const bool geodetic = isGeodetic(position);
    window_.Combo6->setVisible(geodetic);
    window_.Combo4->setVisible(!geodetic);
    const bool restricted = !ShortAndFullOut(position);
    window_.MinEnd->setEnabled(!restricted);
    window_.MaxEnd->setEnabled(!restricted);
    if (restricted)
        window_.StandEnd->setChecked(true);
    else
        window_.MaxEnd->setChecked(true);
}

bool SystemLists::offerUserSystem(int position)
{
    const bool firstNew = window_.MySysState == Form1::NoUserSystem && position == kFirstUserPosition;
    const bool secondNew = position == kSecondUserPosition && !users_.second;
    if (!firstNew && !secondNew)
        return true;
    if (!EditMySys(firstNew ? UserSlot::First : UserSlot::Second))
        return false;
    (firstNew ? window_.mnuMySist1 : window_.mnuMySist2)->setEnabled(true);
    window_.MaxEnd->setEnabled(true);
    return true;
}

bool SystemLists::EditMySys(UserSlot slot)
{
    const bool first = slot == UserSlot::First;
    QAction *entry = first ? window_.mnuMySist1 : window_.mnuMySist2;
    std::optional<UserSystem> &user = first ? users_.first : users_.second;
    const int p = first ? kFirstUserPosition : kSecondUserPosition;
    // A list that stands on the system now stands on it under its new name.
    const bool sourceOnIt = positionOf(window_.Combo1) == p;
    const bool targetOnIt = positionOf(window_.Combo2) == p;

    if (!mySist_) {
        mySist_ = std::make_unique<MySist>(numP_, dialogs_, &window_);
        // Its Load proposes the list file loaded last, in this run or before.
        if (!userSystemList_.isEmpty())
            mySist_->setListFile(userSystemList_);
        connect(mySist_.get(), &MySist::listFileChosen, this, [this](const QString &path) {
            userSystemList_ = path;
            QSettings settings = RememberedSettings();
            WriteUserSystemList(settings, path);
        });
    }
    // Until the first system is defined its dialog keeps what it showed last;
    // after that, and always for the second, it shows the stored record.
    if (!first || window_.MySysState != Form1::NoUserSystem) {
        const CoordSystem record = user ? user->record : CoordSystem{};
        mySist_->setFields(RecordFields(entry->text(), record, numP_));
        mySist_->dLmy = record.CMeridian;
    }
    // Cancelled (its close box, Escape), the dialog has put back what it
    // showed, and the system stays as it was.
    if (mySist_->exec() != QDialog::Accepted)
        return false;

    const QString name = mySist_->NameMy->text();
    window_.MySysState = Form1::RebuildingLists;
    for (QComboBox *list : {window_.Combo1, window_.Combo2}) {
        const QSignalBlocker block(list);
        const int at = list->currentIndex();
        // The user systems' items stand at their positions.
        list->removeItem(p);
        list->insertItem(p, name, p);
        list->setCurrentIndex((list == window_.Combo1 ? sourceOnIt : targetOnIt) ? p : at);
    }

    const UserRecord stored = BuildUserRecord(mySist_->fields(), mySist_->dLmy, numP_);
    user = UserSystem{name, stored.record};
    if (!stored.unreadable.isEmpty())
        ShowMessageBox(&window_, QMessageBox::Warning, QStringLiteral("Ай-ай-ай"),
                       QStringLiteral("Не число, принято 0: %1").arg(stored.unreadable.join(QStringLiteral(", "))));

    entry->setText(name);
    // The first system defined, the lists offer a second, before "Другие системы…".
    if (first && indexOfPosition(window_.Combo1, kSecondUserPosition) < 0) {
        for (QComboBox *list : {window_.Combo1, window_.Combo2}) {
            const QSignalBlocker block(list);
            list->insertItem(kSecondUserPosition, UnsetUserSystemText(), kSecondUserPosition);
        }
    }
    window_.MySysState = Form1::UserSystemDefined;
    // A new name may be longer than every item before it.
    fitListPopups();
    Q_EMIT itemsRenamed();
    return true;
}

void SystemLists::fitListPopups()
{
    // An open list is as wide as its widest item, its scroll bar and frame.
    for (QComboBox *list : {window_.Combo1, window_.Combo2, window_.Combo3, window_.Combo4, window_.Combo5, window_.Combo6}) {
        QAbstractItemView *view = list->view();
        const int frame = 2 * view->frameWidth();
        const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        view->setMinimumWidth(view->sizeHintForColumn(0) + frame + bar);
    }
}

} // namespace kvadrel::ui
