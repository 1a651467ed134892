#include "geodesy/sheets.h"

#include "geodesy/angles.h"

#include <array>
#include <cmath>

namespace kvadrel::geodesy {

namespace {

constexpr MicroArcSeconds kDegree = kMicroArcSecondsPerDegree;
constexpr MicroArcSeconds kPole = MicroArcSeconds(kMaxLatitude) * kDegree;
constexpr MicroArcSeconds kDateLine = MicroArcSeconds(kHalfTurn) * kDegree; // 180° W and E
constexpr MicroArcSeconds kTurn = MicroArcSeconds(kFullTurn) * kDegree;

// The 1:1 000 000 sheet: 4° of latitude by 6° of longitude.
constexpr MicroArcSeconds kRowHeight = 4 * kDegree;
constexpr MicroArcSeconds kColumnWidth = 6 * kDegree;
constexpr int kColumns = 60;
// A to V, then Z for the last 2° up to the pole.
constexpr std::string_view kRowLetters = "ABCDEFGHIJKLMNOPQRSTUV";
constexpr char kPolarRow = 'Z';
constexpr std::string_view kSouth = " (Ю.П.)";

// The Cyrillic letters of the sheets inside a sheet, in UTF-8.
constexpr std::array<std::string_view, 4> kCapitals = {"А", "Б", "В", "Г"};
constexpr std::array<std::string_view, 9> kSmall = {"а", "б", "в", "г", "д", "е", "ж", "з", "и"};

constexpr std::array<std::string_view, 36> kRoman = {
    "I",     "II",     "III",   "IV",   "V",    "VI",    "VII",    "VIII",  "IX",
    "X",     "XI",     "XII",   "XIII", "XIV",  "XV",    "XVI",    "XVII",  "XVIII",
    "XIX",   "XX",     "XXI",   "XXII", "XXIII", "XXIV", "XXV",    "XXVI",  "XXVII",
    "XXVIII", "XXIX",  "XXX",   "XXXI", "XXXII", "XXXIII", "XXXIV", "XXXV", "XXXVI"};

// One step of the division of a sheet into smaller ones: how many rows and
// columns, and how the number of the part is written.
enum class Numbering { Capitals, Small, Roman, Arabic };
struct Division
{
    int side = 1; // rows = columns
    Numbering numbering = Numbering::Arabic;
};

constexpr Division kInto500{2, Numbering::Capitals};
constexpr Division kInto200{6, Numbering::Roman};
constexpr Division kInto100{12, Numbering::Arabic};
constexpr Division kInto50{2, Numbering::Capitals};
constexpr Division kInto25{2, Numbering::Small};
constexpr Division kInto10{2, Numbering::Arabic};
constexpr Division kInto5{16, Numbering::Arabic};
constexpr Division kInto2{3, Numbering::Small};

// How a scale's sheet is reached from the 1:1 000 000 sheet, and how its
// parts are joined into the name ("-" or the brackets of 1:5 000 and 1:2 000).
struct Path
{
    std::array<Division, 4> steps{};
    int count = 0;
    bool bracketed = false; // the parts after the 1:100 000 sheet's in brackets
};

Path PathOf(SheetScale scale) noexcept
{
    switch (scale) {
    case SheetScale::k1000000: return {{}, 0};
    case SheetScale::k500000: return {{kInto500}, 1};
    case SheetScale::k200000: return {{kInto200}, 1};
    case SheetScale::k100000: return {{kInto100}, 1};
    case SheetScale::k50000: return {{kInto100, kInto50}, 2};
    case SheetScale::k25000: return {{kInto100, kInto50, kInto25}, 3};
    case SheetScale::k10000: return {{kInto100, kInto50, kInto25, kInto10}, 4};
    case SheetScale::k5000: return {{kInto100, kInto5}, 2, true};
    case SheetScale::k2000: return {{kInto100, kInto5, kInto2}, 3, true};
    }
    return {};
}

std::string NumberText(const Division &d, int number) // number from 1
{
    switch (d.numbering) {
    case Numbering::Capitals: return std::string(kCapitals[std::size_t(number - 1)]);
    case Numbering::Small: return std::string(kSmall[std::size_t(number - 1)]);
    case Numbering::Roman: return std::string(kRoman[std::size_t(number - 1)]);
    case Numbering::Arabic: return std::to_string(number);
    }
    return {};
}

// The longitude in [-180°, 180°).
MicroArcSeconds Normalized(MicroArcSeconds l) noexcept
{
    const MicroArcSeconds m = l % kTurn;
    const MicroArcSeconds t = m < 0 ? m + kTurn : m; // [0, 360°)
    return t >= kDateLine ? t - kTurn : t;
}

// Where the parts of a name go: the 1:1 000 000 sheet, then the numbers.
void AppendParts(std::string &name, const std::array<int, 4> &numbers, const Path &path)
{
    for (int i = 0; i < path.count; ++i) {
        name += path.bracketed && i == 1 ? "-(" : "-";
        name += NumberText(path.steps[std::size_t(i)], numbers[std::size_t(i)]);
    }
    if (path.bracketed)
        name += ")";
}

} // namespace

int ScaleDenominator(SheetScale scale) noexcept
{
    switch (scale) {
    case SheetScale::k1000000: return 1'000'000;
    case SheetScale::k500000: return 500'000;
    case SheetScale::k200000: return 200'000;
    case SheetScale::k100000: return 100'000;
    case SheetScale::k50000: return 50'000;
    case SheetScale::k25000: return 25'000;
    case SheetScale::k10000: return 10'000;
    case SheetScale::k5000: return 5'000;
    case SheetScale::k2000: return 2'000;
    }
    return 0;
}

MicroArcSeconds ToMicroArcSeconds(double degrees) noexcept
{
    return MicroArcSeconds(std::llround(degrees * double(kDegree)));
}

double ToDegrees(MicroArcSeconds angle) noexcept { return double(angle) / double(kDegree); }

SheetSize SheetSizeOf(SheetScale scale) noexcept
{
    SheetSize size{kRowHeight, kColumnWidth};
    const Path path = PathOf(scale);
    for (int i = 0; i < path.count; ++i) {
        size.height /= path.steps[std::size_t(i)].side;
        size.width /= path.steps[std::size_t(i)].side;
    }
    return size;
}

std::string SheetName(SheetScale scale, MicroArcSeconds b, MicroArcSeconds l)
{
    if (b > kPole || b < -kPole)
        return {};
    // Distances from the equator and from 180° W; an edge belongs to the
    // sheet farther from the equator and to the one east of it.
    const bool south = b < 0;
    // The pole itself is on the sheets that reach it.
    const MicroArcSeconds fromEquator = std::min(south ? -b : b, kPole - 1);
    const MicroArcSeconds fromWest = Normalized(l) + kDateLine; // [0, 360°)
    // Below the pole: rows A to V, and Z (the row past V) from 88°.
    const MicroArcSeconds row = fromEquator / kRowHeight;
    const MicroArcSeconds column = fromWest / kColumnWidth;

    std::string name;
    name += row < MicroArcSeconds(kRowLetters.size()) ? kRowLetters[std::size_t(row)] : kPolarRow;
    name += '-';
    name += std::to_string(column + 1);

    // Inside the sheet: the part counted from the edge nearer the equator.
    // Rows of parts are numbered from the edge on the pole side: north in
    // the north, the equator's side in the south.
    MicroArcSeconds inLatitude = fromEquator - row * kRowHeight; // [0, 4°)
    MicroArcSeconds inLongitude = fromWest - column * kColumnWidth;
    MicroArcSeconds height = kRowHeight;
    MicroArcSeconds width = kColumnWidth;
    const Path path = PathOf(scale);
    std::array<int, 4> numbers{};
    for (int i = 0; i < path.count; ++i) {
        const int side = path.steps[std::size_t(i)].side;
        height /= side;
        width /= side;
        const int up = int(inLatitude / height); // from the equator's side
        const int across = int(inLongitude / width);
        inLatitude -= up * height;
        inLongitude -= across * width;
        const int r = south ? up : side - 1 - up; // from the top of the sheet
        numbers[std::size_t(i)] = r * side + across + 1;
    }
    AppendParts(name, numbers, path);
    if (south)
        name += kSouth;
    return name;
}

std::string SheetName(SheetScale scale, double bDegrees, double lDegrees)
{
    if (!std::isfinite(bDegrees) || !std::isfinite(lDegrees) || std::abs(lDegrees) > 1e9)
        return {};
    return SheetName(scale, ToMicroArcSeconds(bDegrees), ToMicroArcSeconds(lDegrees));
}

std::optional<NamedSheet> SheetOfName(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool south = false;
    const std::string_view mark = kSouth.substr(1); // the blank before it is one at the end
    if (text.size() >= mark.size() && text.substr(text.size() - mark.size()) == mark) {
        south = true;
        text.remove_suffix(mark.size());
        while (!text.empty() && blank(text.back()))
            text.remove_suffix(1);
    }
    if (text.size() < 3 || text[1] != '-')
        return std::nullopt;
    MicroArcSeconds row = 0;
    if (const std::size_t at = kRowLetters.find(text[0]); at != std::string_view::npos)
        row = MicroArcSeconds(at);
    else if (text[0] == kPolarRow)
        row = MicroArcSeconds(kRowLetters.size());
    else
        return std::nullopt;
    text.remove_prefix(2);

    // The column: 1 to 60.
    const auto readNumber = [&text](int &value) {
        std::size_t n = 0;
        value = 0;
        while (n < text.size() && n < 4 && text[n] >= '0' && text[n] <= '9')
            value = value * 10 + (text[n++] - '0');
        if (n == 0 || (text[0] == '0'))
            return false;
        text.remove_prefix(n);
        return true;
    };
    int column = 0;
    if (!readNumber(column) || column < 1 || column > kColumns)
        return std::nullopt;

    // Every scale's name, tried in turn: the one whose parts read the text whole.
    for (const SheetScale scale : kSheetScales) {
        const Path path = PathOf(scale);
        std::string_view rest = text;
        std::array<int, 4> parsed{};
        bool ok = true;
        for (int i = 0; i < path.count && ok; ++i) {
            const Division &d = path.steps[std::size_t(i)];
            std::string_view lead = "-";
            if (path.bracketed && i == 1)
                lead = "-(";
            if (rest.substr(0, lead.size()) != lead) {
                ok = false;
                break;
            }
            rest.remove_prefix(lead.size());
            // The longest number text of this division that the rest begins
            // with: "XXXVI" rather than "X".
            int best = 0;
            std::size_t bestLength = 0;
            for (int n = 1; n <= d.side * d.side; ++n) {
                const std::string t = NumberText(d, n);
                if (t.size() > bestLength && rest.substr(0, t.size()) == t) {
                    best = n;
                    bestLength = t.size();
                }
            }
            if (best == 0) {
                ok = false;
                break;
            }
            // An Arabic number ends where its digits do.
            if (d.numbering == Numbering::Arabic && bestLength < rest.size() && rest[bestLength] >= '0'
                && rest[bestLength] <= '9') {
                ok = false;
                break;
            }
            parsed[std::size_t(i)] = best;
            rest.remove_prefix(bestLength);
        }
        if (ok && path.bracketed) {
            if (rest.substr(0, 1) != ")")
                ok = false;
            else
                rest.remove_prefix(1);
        }
        if (!ok || !rest.empty())
            continue;

        // The sheet's extent: from the 1:1 000 000 sheet down.
        MicroArcSeconds fromEquator = row * kRowHeight; // the edge nearer the equator
        MicroArcSeconds fromWest = MicroArcSeconds(column - 1) * kColumnWidth;
        MicroArcSeconds height = kRowHeight;
        MicroArcSeconds width = kColumnWidth;
        for (int i = 0; i < path.count; ++i) {
            const int side = path.steps[std::size_t(i)].side;
            height /= side;
            width /= side;
            const int r = (parsed[std::size_t(i)] - 1) / side; // from the top
            const int c = (parsed[std::size_t(i)] - 1) % side;
            const int up = south ? r : side - 1 - r;
            fromEquator += up * height;
            fromWest += c * width;
        }
        MicroArcSeconds near = fromEquator;
        MicroArcSeconds far = std::min(fromEquator + height, kPole);
        if (near >= kPole)
            return std::nullopt; // a part of the polar row past the pole
        NamedSheet sheet;
        sheet.scale = scale;
        sheet.bounds.west = fromWest - kDateLine;
        sheet.bounds.east = fromWest + width - kDateLine;
        sheet.bounds.south = south ? -far : near;
        sheet.bounds.north = south ? -near : far;
        return sheet;
    }
    return std::nullopt;
}

} // namespace kvadrel::geodesy
