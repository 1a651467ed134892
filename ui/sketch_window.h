#pragma once

#include "engine/conversion.h"
#include "geodesy/sheets.h"
#include "ui/dialogs.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kvadrel::ui {

class SketchView;

// The Схема window: the points of the last conversion or task over the
// sheet grid of a chosen scale and the 6° zones, with the points that lie
// too far from their system's central meridian in red and listed below.
// The place under the cursor is read out in a line of its own; Home (or
// "Показать все") shows every point again, Escape closes the window.
class SketchWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SketchWindow(FileDialogs &dialogs, QWidget *parent = nullptr);

    // The points to show, and how many the run converted (more than the
    // points when the run recorded only the first kSketchCapacity).
    void setPoints(QList<SketchPoint> points, qint64 converted);

    // The status line's text.
    QString statusText() const;

    SketchView *view = nullptr;
    QComboBox *cmbScale = nullptr;
    QPushButton *cmdShowAll = nullptr;
    QPushButton *cmdSavePng = nullptr;
    QCheckBox *chkPngDouble = nullptr; // the PNG at twice the view's size
    QLabel *lblCursor = nullptr;
    QLabel *lblStatus = nullptr;

private:
    void savePng();
    void complain(const QString &text);

    FileDialogs &dialogs_;
    QString lastPng_;
};

// The status line's text for these points: their count, a note when only
// the first of them were kept, and the points far from the central meridian.
QString SketchStatus(const QList<SketchPoint> &points, qint64 converted);

// "1:100 000": the scale with the denominator's digits in threes, as the
// maps print it; the window's scale lists and the Tasks menu name scales so.
QString ScaleText(geodesy::SheetScale scale);

} // namespace kvadrel::ui
