/*
 * Keeps the window's choices in QSettings between runs and checks each stored choice as it is read
 * back, so that a missing or damaged entry gives a default instead of a bad state. Systems are
 * stored by ASCII name, enumerated choices as whole numbers. The list of recent files is read with
 * the rest but written on its own, through WriteRecentFiles. SwappedSides touches no settings: it
 * works out the choices with source and target exchanged.
 */
#include "ui/window_memory.h"

#include "engine/coord_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace kvadrel::ui {

namespace {

// Reading and writing share these keys. A key renamed here leaves the value stored under the old
// one unread, and the default takes its place.
const QString kSourceKey = QStringLiteral("window/source");
const QString kTargetKey = QStringLiteral("window/target");
const QString kLayoutInKey = QStringLiteral("window/layoutIn");
const QString kLayoutOutKey = QStringLiteral("window/layoutOut");
const QString kAnglesInKey = QStringLiteral("window/anglesIn");
const QString kXyInKey = QStringLiteral("window/xyIn");
const QString kAnglesOutKey = QStringLiteral("window/anglesOut");
const QString kXyOutKey = QStringLiteral("window/xyOut");
const QString kExtraShownKey = QStringLiteral("window/extraLinesShown");
const QString kExtraLinesKey = QStringLiteral("window/extraLines");
const QString kDatumSetKey = QStringLiteral("datum/set");
const QString kDatumOwnKey = QStringLiteral("datum/own");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kUserListKey = QStringLiteral("systems/userList");
const QString kRecentFilesKey = QStringLiteral("files/recent");
const QString kFoldersGroup = QStringLiteral("folders/");

// A whole number in [0, count) under `key`, or `fallback`.
template <typename Choice>
Choice ChoiceAt(const QSettings &settings, const QString &key, int count, Choice fallback)
{
    // A missing key gives an invalid QVariant, whose toInt clears ok, so it ends in the fallback
    // just as text that is no number does.
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value >= 0 && value < count ? Choice(value) : fallback;
}

// A user system is not remembered: its record is not either.
bool IsUserPosition(int position)
{
    return position == kFirstUserPosition || position == kSecondUserPosition;
}

// A system remembered by its ASCII name, which stays when positions might
// not; one the program no longer knows, or a user system, is the fallback.
int SystemNamed(const QSettings &settings, const QString &key, int fallback)
{
    const std::optional<int> position = FindSystem(settings.value(key).toString(), {});
    if (!position || IsUserPosition(*position))
        return fallback;
    return *position;
}

DatumChoice DatumOf(const QSettings &settings)
{
    DatumChoice choice;
    // The count is the last enumerator plus one, here and in ReadWindowMemory, so an enumerator
    // added after the last one must replace it in these calls or its stored value reads back as
    // the fallback.
    choice.set = ChoiceAt(settings, kDatumSetKey, int(DatumSet::Gost) + 1, DatumSet::Builtin);
    const QVariantList own = settings.value(kDatumOwnKey).toList();
    // The user's own numbers are taken all together or not at all: a wrong count, one unreadable
    // or infinite number, or one out of bounds leaves choice.own at its default, never half
    // replaced.
    if (own.size() == qsizetype(choice.own.size())) {
        DatumNumbers numbers{};
        bool all = true;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            bool ok = false;
            numbers[i] = own[qsizetype(i)].toDouble(&ok);
            all = all && ok && std::isfinite(numbers[i]);
        }
        if (all && DatumNumberOutOfBounds(numbers) < 0)
            choice.own = numbers;
    }
    return choice;
}

} // namespace

QSettings RememberedSettings()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller's
    // variable. The application name must be set before the first call, as it decides where the
    // settings are kept.
    return QSettings(QSettings::UserScope, QCoreApplication::applicationName());
}

WindowMemory ReadWindowMemory(const QSettings &settings)
{
    WindowMemory m;
    // Each field of the fresh WindowMemory serves as its own fallback, so the defaults are those
    // of the struct.
    m.source = SystemNamed(settings, kSourceKey, m.source);
    m.target = SystemNamed(settings, kTargetKey, m.target);
    constexpr int kLayouts = int(Layout::XY) + 1, kXy = int(XYNotation::Short) + 1;
    m.layoutIn = ChoiceAt(settings, kLayoutInKey, kLayouts, m.layoutIn);
    m.layoutOut = ChoiceAt(settings, kLayoutOutKey, kLayouts, m.layoutOut);
    m.anglesIn = ChoiceAt(settings, kAnglesInKey, int(AnglesIn::Trimble) + 1, m.anglesIn);
    m.xyIn = ChoiceAt(settings, kXyInKey, kXy, m.xyIn);
    m.anglesOut = ChoiceAt(settings, kAnglesOutKey, int(AnglesOut::Ozi) + 1, m.anglesOut);
    m.xyOut = ChoiceAt(settings, kXyOutKey, kXy, m.xyOut);
    // Stored as 0 or 1; anything else reads as not shown.
    m.extraLinesShown = ChoiceAt(settings, kExtraShownKey, 2, 0) == 1;
    // The count box takes at most two digits.
    if (const QString typed = settings.value(kExtraLinesKey).toString();
        !typed.isEmpty() && typed.size() <= 2 && std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
        m.extraLines = typed;
    m.datum = DatumOf(settings);
    m.geometry = settings.value(kGeometryKey).toByteArray();
    m.userSystemList = settings.value(kUserListKey).toString();
    m.recentFiles = ReadRecentFiles(settings);
    return m;
}

void WriteWindowMemory(QSettings &settings, const WindowMemory &m)
{
    // With a user system chosen the key is left alone, so the next run gets the system stored
    // there earlier, if there is one.
    if (!IsUserPosition(m.source))
        settings.setValue(kSourceKey, SystemAsciiName(m.source, {}));
    if (!IsUserPosition(m.target))
        settings.setValue(kTargetKey, SystemAsciiName(m.target, {}));
    settings.setValue(kLayoutInKey, int(m.layoutIn));
    settings.setValue(kLayoutOutKey, int(m.layoutOut));
    settings.setValue(kAnglesInKey, int(m.anglesIn));
    settings.setValue(kXyInKey, int(m.xyIn));
    settings.setValue(kAnglesOutKey, int(m.anglesOut));
    settings.setValue(kXyOutKey, int(m.xyOut));
    settings.setValue(kExtraShownKey, int(m.extraLinesShown));
    settings.setValue(kExtraLinesKey, m.extraLines);
    settings.setValue(kDatumSetKey, int(m.datum.set));
    QVariantList own;
    for (const double n : m.datum.own)
        own << n;
    settings.setValue(kDatumOwnKey, own);
    settings.setValue(kGeometryKey, m.geometry);
    // An empty path does not wipe the one stored before.
    if (!m.userSystemList.isEmpty())
        WriteUserSystemList(settings, m.userSystemList);
}

void WriteUserSystemList(QSettings &settings, const QString &path)
{
    settings.setValue(kUserListKey, path);
}

QStringList WithRecentFile(QStringList recent, const QString &path)
{
    // One spelling for each path lets removeAll find the earlier entry: with /work as the current
    // folder, "a/../b.txt" and "b.txt" both become /work/b.txt. The comparison is case-sensitive.
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    recent.removeAll(full);
    recent.prepend(full);
    // The newest path is at the front, so the oldest ones drop off the end.
    while (recent.size() > kRecentFileCount)
        recent.removeLast();
    return recent;
}

QStringList ReadRecentFiles(const QSettings &settings)
{
    QStringList recent;
    // Stored order is kept; of equal paths the first stays, and those past kRecentFileCount are
    // dropped.
    for (const QString &path : settings.value(kRecentFilesKey).toStringList()) {
        if (!path.isEmpty() && QDir::isAbsolutePath(path) && !recent.contains(path) && recent.size() < kRecentFileCount)
            recent << path;
    }
    return recent;
}

void WriteRecentFiles(QSettings &settings, const QStringList &recent)
{
    settings.setValue(kRecentFilesKey, recent);
}

QString RememberedFolder(const QSettings &settings, const QString &key)
{
    const QString folder = settings.value(kFoldersGroup + key).toString();
    // An empty string tells the caller that no usable folder is stored; a relative path counts as
    // none.
    return QDir::isAbsolutePath(folder) ? folder : QString();
}

void RememberFolder(QSettings &settings, const QString &key, const QString &folder)
{
    settings.setValue(kFoldersGroup + key, folder);
}

void ForgetEverything()
{
    QSettings settings = RememberedSettings();
    settings.clear();
    // Writes the removal out at once. A later WriteWindowMemory stores the choices anew.
    settings.sync();
}

WindowMemory SwappedSides(const WindowMemory &now)
{
    // Starts as a copy, so the datum, geometry and other fields that belong to neither side carry
    // over. Everything below reads from `now`, so no assignment spoils a value still needed.
    WindowMemory swapped = now;
    swapped.source = now.target;
    swapped.target = now.source;
    swapped.layoutIn = now.layoutOut;
    swapped.layoutOut = now.layoutIn;
    // The input and output notations are different enumerations, matched by hand. Ozi has no input
    // counterpart here and becomes Dms.
    switch (now.anglesOut) {
    case AnglesOut::Degrees: swapped.anglesIn = AnglesIn::Degrees; break;
    case AnglesOut::PackedDms: swapped.anglesIn = AnglesIn::PackedDms; break;
    case AnglesOut::Dms:
    case AnglesOut::Ozi: swapped.anglesIn = AnglesIn::Dms; break;
    }
    // Ashtech and Trimble exist only for input and become Dms, so swapping twice need not restore
    // the start: Trimble goes to Dms on output and comes back as Dms.
    switch (now.anglesIn) {
    case AnglesIn::Degrees: swapped.anglesOut = AnglesOut::Degrees; break;
    case AnglesIn::PackedDms: swapped.anglesOut = AnglesOut::PackedDms; break;
    case AnglesIn::Dms:
    case AnglesIn::Ashtech:
    case AnglesIn::Trimble: swapped.anglesOut = AnglesOut::Dms; break;
    }
    swapped.xyIn = now.xyOut;
    swapped.xyOut = now.xyIn;
    return swapped;
}

} // namespace kvadrel::ui
