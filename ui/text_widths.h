#pragma once

#include <QStringList>

class QComboBox;
class QWidget;

// How wide the window's editable lists and boxes must be to show their texts.

namespace kvadrel::ui {

// The width at which an editable list or a box shows each of `texts` whole,
// from its font and its style's frame and button.
int WidthShowing(const QWidget *box, const QStringList &texts);
int WidthShowing(const QComboBox *list); // its items
int WidthShowing(const QWidget *box, const QString &text);

QStringList ItemTexts(const QComboBox *list);

// The names of the systems beyond the lists' items: a system list is as wide
// as the widest, so that the toolbar stays as it is whichever are chosen.
QStringList CatalogueNames();

} // namespace kvadrel::ui
