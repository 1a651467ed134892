#pragma once

#include "formats/waypoint_writer.h"
#include "ui/persistent_dialog.h"

#include <QColor>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kvadrel::ui {

// Chooses a colour starting from the given one; nothing when cancelled.
using ColourPicker = std::function<std::optional<QColor>(QWidget *parent, const QColor &start)>;

// The system's colour dialog.
std::optional<QColor> PickColourWithDialog(QWidget *parent, const QColor &start);

// "Ozi-Properties": how waypoint labels look and whether names are spelled in
// Latin letters.
class FmOzi final : public PersistentDialog
{
    Q_OBJECT

public:
    explicit FmOzi(QWidget *parent = nullptr, ColourPicker pickColour = PickColourWithDialog);

    // The settings as the waypoint writer reads them.
    WaypointSettings settings() const;

    QLabel *Text1 = nullptr;       // shows the label background colour
    QPushButton *cmdColor = nullptr;
    QComboBox *Combo1 = nullptr;   // label placement
    QComboBox *Combo2 = nullptr;   // font size
    QCheckBox *C_engl = nullptr;
    QPushButton *OKButton = nullptr;

private:
    void setColour(qint32 bbggrr);
    void chooseColour();
    void confirm();

    ColourPicker pickColour_;
    qint32 colour_ = 0;
};

} // namespace kvadrel::ui
