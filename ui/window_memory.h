#pragma once

#include "engine/datum_sets.h"
#include "engine/settings.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

// What the window remembers between runs: the choices a surveyor makes once
// for a day's work, kept in the user's configuration folder under the
// program's name. Reading never fails: a setting that is missing, of the
// wrong kind or out of range is the window's start state.

namespace kvadrel::ui {

// The program's settings file (kvadrel.conf in the configuration folder).
QSettings RememberedSettings();

struct WindowMemory
{
    // System positions of the two system lists (a user system is not
    // remembered: its record is not either).
    int source = 0;
    int target = 0;
    Layout layoutIn = Layout::XYH;
    Layout layoutOut = Layout::XYH;
    AnglesIn anglesIn = AnglesIn::Dms;
    XYNotation xyIn = XYNotation::Standard;
    AnglesOut anglesOut = AnglesOut::Dms;
    XYNotation xyOut = XYNotation::Full;
    bool extraLinesShown = false;
    QString extraLines = QStringLiteral("0"); // as typed into the count box
    DatumChoice datum;
    QByteArray geometry;      // QWidget::saveGeometry(); empty: the designed size
    QString userSystemList;   // the list file of the user systems last loaded; empty: none yet
    QStringList recentFiles;  // most recent first
};

WindowMemory ReadWindowMemory(const QSettings &settings);

// The choices with the source and the target side swapped: the target
// becomes the source with its layout and notations, and the other way
// round; what one side has and the other has not is its default there (the
// receivers' reports are read only, OziExplorer's waypoints written only).
WindowMemory SwappedSides(const WindowMemory &now);
// The choices, not the recent files, which are written as they change.
void WriteWindowMemory(QSettings &settings, const WindowMemory &memory);

// The user systems' list file, written as soon as it is chosen.
void WriteUserSystemList(QSettings &settings, const QString &path);

// The files opened or saved last, most recent first, once `path` has been:
// it goes to the top, once, and the oldest beyond the count goes.
inline constexpr int kRecentFileCount = 5;
QStringList WithRecentFile(QStringList recent, const QString &path);
QStringList ReadRecentFiles(const QSettings &settings);
void WriteRecentFiles(QSettings &settings, const QStringList &recent);

// The folder a file dialog last chose in, by the dialog's key; empty: none.
QString RememberedFolder(const QSettings &settings, const QString &key);
void RememberFolder(QSettings &settings, const QString &key, const QString &folder);

// Everything remembered gone: the next start is as the first.
void ForgetEverything();

} // namespace kvadrel::ui
