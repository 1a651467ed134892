#pragma once

#include "engine/coord_system.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QStringView>

class QDialogButtonBox;
class QLineEdit;
class QStandardItemModel;
class QTreeView;

namespace kvadrel::ui {

class SystemFilter;

// How many systems chosen through the chooser the system lists keep.
inline constexpr int kRecentSystemCount = 5;

// The systems chosen last, most recent first, once `position` has been
// chosen: it goes to the top, once, and the oldest beyond the count goes.
QList<int> WithRecentSystem(QList<int> recent, int position);

// The recent systems as they are remembered between runs (their ASCII
// names, which stay when positions might not), and back: a name the program
// no longer knows, or one of the lists' own items, is left out.
QStringList RecentSystemNames(const QList<int> &recent);
QList<int> RecentSystemsNamed(const QStringList &names);

// Whether a system answers what is typed into the chooser's filter: each
// word of it (letter case aside) is part of the system's name, of its ASCII
// name or of "EPSG:" and its code; a word of one or two digits is its zone
// number or the number its name starts with ("42", "95"), one of more digits
// the start of its code ("209", "20914").
bool SystemMatches(const KnownSystem &system, QStringView filter);

// The chooser of every system the program knows, by name, EPSG code and
// zone. The focus stays in the filter box while the arrow keys move in the
// list; Enter (or a double click) chooses the current row, Escape cancels.
class SystemChooser final : public QDialog
{
    Q_OBJECT

public:
    // `current` is the row that is current before anything is typed.
    SystemChooser(const QList<KnownSystem> &systems, int current, QWidget *parent = nullptr);
    ~SystemChooser() override;

    // The position of the system chosen, or -1 while none is.
    int chosen() const { return chosen_; }
    // The positions of the rows the filter leaves, top to bottom, and of the
    // current row (-1 for none).
    QList<int> shownPositions() const;
    int currentPosition() const;

    void done(int result) override;

    QLineEdit *filter = nullptr;
    QTreeView *list = nullptr;
    QDialogButtonBox *buttons = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilter(const QString &text);
    void makeCurrent(int row); // a row of the filtered list

    QStandardItemModel *model_ = nullptr;
    SystemFilter *proxy_ = nullptr;
    int chosen_ = -1;
};

} // namespace kvadrel::ui
