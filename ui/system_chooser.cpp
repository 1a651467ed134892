/*
 * Filters the known coordinate systems by the words typed and lets the user take one, and keeps a
 * short list of those taken last. The dialog fills a source model once; a proxy over it asks
 * SystemMatches about each row whenever the filter's text changes, and the first row left becomes
 * current. Accepting goes through done(), which reads the current row's position into chosen_. A
 * system is identified by its list position, stored in the row, because row numbers change as the
 * filter narrows.
 */
#include "ui/system_chooser.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace kvadrel::ui {

namespace {

constexpr int kPositionRole = Qt::UserRole; // of a row's first cell: the system's list position
constexpr int kRowsShown = 18;              // the list's height, in rows

enum Column { NameColumn, CodeColumn, ZoneColumn, ColumnCount };

// A code of 0 means none and gives empty text, so the cell stays blank and "epsg" does not match a
// system for a code it lacks.
QString CodeText(int epsg) { return epsg ? QStringLiteral("EPSG:%1").arg(epsg) : QString(); }

// Only the ASCII digits count. An empty word needs its own test, since all_of is true of an empty
// range.
bool AllDigits(QStringView word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// Digits: zone numbers go to 64.
constexpr qsizetype kLongestZoneNumber = 2;

// The words narrow the result together: a system must satisfy each of them. A blank filter has no
// words, so the loop is skipped and the system matches.
bool SystemMatches(const KnownSystem &system, QStringView filter)
{
    const QString code = CodeText(system.epsg);
    for (const QStringView word : filter.split(u' ', Qt::SkipEmptyParts)) {
        bool matches = false;
        // The zone is compared as a number, so "07" finds zone 7; the test for zone 0 keeps "0"
        // from finding systems that have no zone.
        if (AllDigits(word) && word.size() <= kLongestZoneNumber) {
            // A zone's number, or the family that leads a name ("42", "95"),
            // not two digits anywhere in a code: "12" is not EPSG:21207.
            matches = (system.zone != 0 && word.toInt() == system.zone)
                || system.name.startsWith(word.toString() + u'(');
        } else if (AllDigits(word)) {
            // A code as it is typed: from its start ("209" for 20904 to 20932).
            matches = system.epsg != 0 && QString::number(system.epsg).startsWith(word);
        } else {
            // A word with any non-digit in it comes here, so "epsg:209" is looked for within
            // "EPSG:20904" and found.
            matches = system.name.contains(word, Qt::CaseInsensitive)
                || system.ascii.contains(word, Qt::CaseInsensitive) || code.contains(word, Qt::CaseInsensitive);
        }
        if (!matches)
            return false;
    }
    return true;
}

// Removing before prepending moves a repeated choice instead of doubling it: 7 chosen with [3, 7,
// 9] gives [7, 3, 9]. With five kept, 6 chosen with [1, 2, 3, 4, 5] gives [6, 1, 2, 3, 4].
QList<int> WithRecentSystem(QList<int> recent, int position)
{
    recent.removeAll(position);
    recent.prepend(position);
    if (recent.size() > kRecentSystemCount)
        recent.resize(kRecentSystemCount);
    return recent;
}

QStringList RecentSystemNames(const QList<int> &recent)
{
    QStringList names;
    for (const int position : recent)
        names << SystemAsciiName(position, {});
    return names;
}

// Order is kept and the first of two equal names wins. The limit counts accepted systems, not
// names read, so an entry that is left out does not use up a place.
QList<int> RecentSystemsNamed(const QStringList &names)
{
    QList<int> recent;
    for (const QString &name : names) {
        const std::optional<int> position = FindSystem(name, {});
        if (position && IsCataloguePosition(*position) && !recent.contains(*position)
            && recent.size() < kRecentSystemCount)
            recent << *position;
    }
    return recent;
}

// The rows that match the filter's text, in the order of the systems.
class SystemFilter final : public QSortFilterProxyModel
{
public:
    // The systems must come in the same order as the source model's rows, since a source row
    // number is used directly as an index into this list.
    SystemFilter(QList<KnownSystem> systems, QObject *parent)
        : QSortFilterProxyModel(parent), systems_(std::move(systems))
    {
    }

    void setText(const QString &text)
    {
        // Tabs and runs of blanks become single spaces here, because SystemMatches splits at the
        // space character alone.
        text_ = text.simplified();
        // The proxy keeps its earlier verdict on the rows until told that the filter has changed.
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // The row is one of the source model, not of the filtered list. The bounds test hides a
        // row that has no system behind it.
        return !parent.isValid() && row < systems_.size() && SystemMatches(systems_.at(row), text_);
    }

private:
    QList<KnownSystem> systems_;
    QString text_;
};

SystemChooser::SystemChooser(const QList<KnownSystem> &systems, int current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SystemChooser"));
    setWindowTitle(QStringLiteral("Другие системы координат"));

    model_ = new QStandardItemModel(0, ColumnCount, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Система"), QStringLiteral("Код"), QStringLiteral("Зона")});
    // Stays 0 when no system has the position `current`, so the first row is then the current one.
    int currentRow = 0;
    for (const KnownSystem &system : systems) {
        auto *name = new QStandardItem(system.name);
        // Only the name cell carries the position; readers of the role must go to that column
        // first.
        name->setData(system.position, kPositionRole);
        auto *code = new QStandardItem(CodeText(system.epsg));
        auto *zone = new QStandardItem(system.zone ? QString::number(system.zone) : QString());
        zone->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (QStandardItem *cell : {name, code, zone})
            cell->setEditable(false);
        // Tested before the row is appended, when the row count is still the index the new row
        // will get.
        if (system.position == current)
            currentRow = model_->rowCount();
        model_->appendRow({name, code, zone});
    }
    proxy_ = new SystemFilter(systems, this);
    proxy_->setSourceModel(model_);

    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("filter"));
    filter->setPlaceholderText(QStringLiteral("название, код EPSG или номер зоны"));
    filter->setClearButtonEnabled(true);
    filter->installEventFilter(this);
    // Its hint whole, beside the clear button, and the window's title with it.
    {
        const QFontMetrics metrics = filter->fontMetrics();
        const int clear = filter->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, filter);
        filter->setMinimumWidth(metrics.horizontalAdvance(filter->placeholderText()) + 2 * clear
                                + 4 * metrics.averageCharWidth());
    }
    auto *label = new QLabel(QStringLiteral("&Найти:"), this);
    label->setBuddy(filter);

    list = new QTreeView(this);
    list->setObjectName(QStringLiteral("list"));
    list->setModel(proxy_);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    // The typing goes to the filter, whatever was clicked.
    list->setFocusPolicy(Qt::NoFocus);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    for (int c = 0; c < ColumnCount; ++c)
        list->resizeColumnToContents(c);
    list->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    // Every column whole, beside the scroll bar, and a good many rows.
    const int frame = 2 * list->frameWidth();
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    int columns = 0;
    for (int c = 0; c < ColumnCount; ++c)
        columns += std::max(list->columnWidth(c), list->header()->sectionSizeHint(c));
    list->setMinimumWidth(columns + frame + bar + list->fontMetrics().averageCharWidth() * 4);
    // An empty list has no row to measure and gives a hint below zero, so the font's height stands
    // in for it.
    const int row = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
    list->setMinimumHeight(row * kRowsShown + list->header()->sizeHint().height() + frame);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Выбрать"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // QDialog::accept() calls done(Accepted), so the button, Enter and a double click all meet the
    // same check there.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(label);
    filterRow->addWidget(filter, 1);
    layout->addLayout(filterRow);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);

    connect(filter, &QLineEdit::textChanged, this, &SystemChooser::applyFilter);
    connect(list, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        makeCurrent(index.row());
        accept();
    });
    // The row was counted in the source model, while makeCurrent takes a row of the proxy, hence
    // the mapping. It needs the list and its model already joined.
    makeCurrent(proxy_->mapFromSource(model_->index(currentRow, NameColumn)).row());
    filter->setFocus();
}

SystemChooser::~SystemChooser() = default;

QList<int> SystemChooser::shownPositions() const
{
    QList<int> positions;
    for (int row = 0; row < proxy_->rowCount(); ++row)
        positions << proxy_->index(row, NameColumn).data(kPositionRole).toInt();
    return positions;
}

int SystemChooser::currentPosition() const
{
    const QModelIndex current = list->currentIndex();
    // A click can leave the current index on the code or zone cell, where the role is unset and
    // would read as 0, so the name cell of the same row is asked.
    return current.isValid() ? current.siblingAtColumn(NameColumn).data(kPositionRole).toInt() : -1;
}

void SystemChooser::done(int result)
{
    // A filter that leaves no row chooses nothing: the window stays for
    // another word.
    if (result == Accepted) {
        const int position = currentPosition();
        if (position < 0) {
            QApplication::beep();
            return;
        }
        // Set before QDialog::done() closes the window, so that the caller finds it when exec()
        // returns. A cancelled dialog leaves it untouched.
        chosen_ = position;
    }
    QDialog::done(result);
}

bool SystemChooser::eventFilter(QObject *watched, QEvent *event)
{
    // The list takes no focus, so these keys reach it only by being passed on from the filter box.
    // Returning true stops the line edit from handling them too; Left, Right, Home and End still
    // move its cursor.
    if (watched == filter && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The list moves; the text and its cursor stay.
            QCoreApplication::sendEvent(list, event);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Handled here and consumed, so the key does not go on to the dialog's default button
            // and accept a second time.
            accept();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each change of the text returns to the top row, even if the row that was current still matches.
void SystemChooser::applyFilter(const QString &text)
{
    proxy_->setText(text);
    // The first row left is the one Enter takes.
    makeCurrent(0);
}

void SystemChooser::makeCurrent(int row)
{
    const QModelIndex index = proxy_->index(row, NameColumn);
    // Row 0 of an empty filtered list has no valid index. Clearing the current index makes
    // currentPosition() return -1, which is what done() refuses.
    if (!index.isValid()) {
        list->setCurrentIndex({});
        return;
    }
    list->setCurrentIndex(index);
    list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
}

} // namespace kvadrel::ui
