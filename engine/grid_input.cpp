#include "engine/grid_input.h"

#include "text/numbers.h"
#include "text/quoted.h"


#include <cmath>

namespace kvadrel {

namespace {

// Y must give its zone part as a 32-bit number.
constexpr double kYLimit = 2147483648.0; // metres

constexpr QStringView kTitle = u"Внимание!";
constexpr QStringView kWrongSystem = u"Ошибка в выборе исходной системы координат.";
constexpr QStringView kGoOn = u"Продолжить вычисления?";

QString Lines(std::initializer_list<QStringView> lines)
{
    QString text;
    for (const QStringView line : lines) {
        if (!text.isEmpty())
            text += u"\r\n";
        text += line;
    }
    return text;
}

// The second line of the question for a zone part, or empty for a zone part
// that has no question.
QString ZoneHint(int zonePart)
{
    switch (zonePart / int(kZoneMillions)) {
    case 1: return QStringLiteral("Надо 63(P1), 63(Q1), 47(1) или 53(1).");
    case 2: return QStringLiteral("Надо 63(C2), 63(P2), 47(2) или 53(2).");
    case 3: return QStringLiteral("Надо 63(C3), 47(3) или 53(3).");
    case 4: return QStringLiteral("Надо 63(C4).");
    case 5: return QStringLiteral("Надо 'UTM-27'.");
    case 6: return QStringLiteral("Надо 'UTM-33'.");
    default: return {};
    }
}

QString Declined(const QString &what)
{
    return QStringLiteral("ответ «Нет» на вопрос: %1").arg(what);
}

struct Question
{
    QString text;    // as the message box shows it
    QString summary; // one line for the reason of a stop
};

Question DigitsQuestion(const QString &hint)
{
    return {Lines({kWrongSystem, hint, kGoOn}), kWrongSystem.toString() + u' ' + hint};
}

QString ZoneNumber(double zone) { return NumberText(zone, kPoint); }

// The question for a zone part of Y that does not fit the source, or an empty
// one when that zone part has no question. The last item of the source list
// (a user system) is asked for the zone number itself. Millions that the table
// has no hint for are named beside the source's zone, unless the source has
// none to compare them with.
Question ZoneQuestion(int zonePart, bool lastItem, int sourceZone, bool listItem)
{
    if (lastItem) {
        const QString line = QStringLiteral("Номер выбранной зоны = %1").arg(ZoneNumber(zonePart / kZoneMillions));
        return {Lines({line, kGoOn}), line};
    }
    // The hints name systems of the lists; a system of today's datums is
    // told its own zone.
    QString hint = listItem ? ZoneHint(zonePart) : QString();
    if (hint.isEmpty() && sourceZone != 0) {
        hint = QStringLiteral("В Y указана зона %1, у выбранной системы — зона %2.")
                   .arg(ZoneNumber(zonePart / kZoneMillions), ZoneNumber(sourceZone));
    }
    if (hint.isEmpty())
        return {};
    return DigitsQuestion(hint);
}

} // namespace

QString LineDetail(const InputLine &line)
{
    if (line.number == 0)
        return {};
    return QStringLiteral("Строка %1: ").arg(line.number) + Quoted(line.text).replace(u'\t', u' ');
}

GridInputCheck::GridInputCheck(GridSource source)
    : source_(std::move(source)),
      m64_(source_.itemText == u"M64"),
      lastItem_(source_.position == source_.itemCount - 1)
{
}

GridInputResult GridInputCheck::check(double x, double y, Prompter &prompter, const InputLine &line)
{
    if (!(std::abs(y) < kYLimit))
        return GridInputResult::failure(QStringLiteral("Y = %1 вне допустимых пределов").arg(NumberText(y, kPoint)));
    // Geocentric X and Y have no notation of millions and no zone.
    if (source_.system.ProjType == ProjType::Geocentric)
        return GridPoint{x, y};
    const bool listItem = !IsCataloguePosition(source_.position);
    const int zonePart = int(std::trunc(y / kZoneMillions)) * int(kZoneMillions);

    if (!lastItem_) {
        if (source_.shortX)
            source_.system.XOffset = kShortXMillions;

        const bool m64 = m64_;
        const bool ownOffset = source_.system.XOffset != 0;
        QString hint;
        if (!m64 && (source_.position < kBuiltinSystemCount || !listItem) && !ownOffset && !digitsAccepted_
            && x < kZoneMillions) {
            hint = QStringLiteral("или в формате их записи (У 'X' мало знаков)");
        } else if ((m64 || ownOffset) && !digitsAccepted_ && x > kZoneMillions) {
            hint = QStringLiteral("или в формате их записи ('X' великоват)");
        }
        if (!hint.isEmpty()) {
            const Question q = DigitsQuestion(hint);
            digitsAccepted_ = prompter.askYesNo(kTitle.toString(), q.text, LineDetail(line));
            if (!digitsAccepted_)
                return GridInputResult::failure(Declined(q.summary));
        }
    }

    if (zonePart != 0 && zonePart != source_.system.Zone * int(kZoneMillions) && !zoneAccepted_) {
        const Question q = ZoneQuestion(zonePart, lastItem_, source_.system.Zone, listItem);
        if (!q.text.isEmpty()) {
            zoneAccepted_ = prompter.askYesNo(kTitle.toString(), q.text, LineDetail(line));
            if (!zoneAccepted_)
                return GridInputResult::failure(Declined(q.summary));
        }
    }

    return GridPoint{x + source_.system.XOffset, y - zonePart};
}

} // namespace kvadrel
