/*
 * Finds the pixel width at which a list or box shows given texts whole: the widest text in the
 * control's font, plus the line edit's margins, plus what the style draws around the edit field.
 * The shorter overloads turn a list's items or one text into a string list and go through the same
 * sum.
 */
#include "ui/text_widths.h"

#include "engine/coord_system.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace kvadrel::ui {

int WidthShowing(const QWidget *box, const QStringList &texts)
{
    // Qt's line edits keep 2 pixels either side of the text, and the cursor.
    constexpr int kEditMargins = 2 * 2 + 1;
    const auto *list = qobject_cast<const QComboBox *>(box);
    // A list passed here must be editable, since lineEdit() is null otherwise.
    const QFontMetrics metrics = list ? list->lineEdit()->fontMetrics() : box->fontMetrics();
    int text = 0;
    for (const QString &t : texts)
        text = std::max(text, metrics.horizontalAdvance(t));
    int frame = 0;
    if (list) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = true;
        // The 1000 is only a trial width: if the style leaves 970 of it for the edit field, the
        // frame and button take 30.
        option.rect = QRect(0, 0, 1000, list->sizeHint().height());
        frame = option.rect.width()
            - list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(box); edit && edit->hasFrame()) {
        frame = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    }
    return text + kEditMargins + frame;
}

QStringList ItemTexts(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

int WidthShowing(const QComboBox *list) { return WidthShowing(list, ItemTexts(list)); }

QStringList CatalogueNames()
{
    QStringList names;
    for (int p = kCatalogueFirst; p < kCatalogueFirst + CatalogueCount(); ++p)
        names << SystemItemText(p, {});
    return names;
}

int WidthShowing(const QWidget *box, const QString &text) { return WidthShowing(box, QStringList{text}); }

} // namespace kvadrel::ui
