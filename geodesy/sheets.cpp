#include "geodesy/sheets.h"

#include "geodesy/angles.h"

#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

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
    std::string_view range; // the parts, as a fault names them
};

constexpr Division kInto500{2, Numbering::Capitals, "А–Г"};
constexpr Division kInto200{6, Numbering::Roman, "I–XXXVI"};
constexpr Division kInto100{12, Numbering::Arabic, "1–144"};
constexpr Division kInto50{2, Numbering::Capitals, "А–Г"};
constexpr Division kInto25{2, Numbering::Small, "а–г"};
constexpr Division kInto10{2, Numbering::Arabic, "1–4"};
constexpr Division kInto5{16, Numbering::Arabic, "1–256"};
constexpr Division kInto2{3, Numbering::Small, "а–и"};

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

namespace {

// UTF-8 into code points; a byte that begins no well-formed sequence is
// U+FFFD, which is no part of any name.
std::u32string Decode(std::string_view text)
{
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = length > 0 && i + std::size_t(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto t = static_cast<unsigned char>(text[i + std::size_t(k)]);
            ok = (t >> 6) == 0x2;
            c = (c << 6) | (t & 0x3F);
        }
        out += ok ? c : kReplacement;
        i += ok ? std::size_t(length) : 1;
    }
    return out;
}

std::string Encode(std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsBlank(char32_t c) noexcept { return c == U' ' || c == U'\t' || c == 0xA0; }

// What separates the parts of a name: "-" and the dashes typed for it,
// blanks, and "_", which keeps a name one word.
bool IsSeparator(char32_t c) noexcept
{
    return IsBlank(c) || c == U'-' || c == U'_' || c == 0x2010 || c == 0x2011 || c == 0x2012 || c == 0x2013
        || c == 0x2014 || c == 0x2212;
}

constexpr char32_t kCyrillicSmallA = 0x430, kCyrillicSmallYa = 0x44F, kCyrillicCase = 0x20;
constexpr char32_t kCyrillicSmallIe = 0x450, kCyrillicSmallDzhe = 0x45F, kCyrillicIeCase = 0x50;

char32_t CyrillicUpper(char32_t c) noexcept
{
    if (c >= kCyrillicSmallA && c <= kCyrillicSmallYa)
        return c - kCyrillicCase;
    if (c >= kCyrillicSmallIe && c <= kCyrillicSmallDzhe)
        return c - kCyrillicIeCase;
    return c;
}

char32_t CyrillicLower(char32_t c) noexcept
{
    if (c >= kCyrillicSmallA - kCyrillicCase && c <= kCyrillicSmallYa - kCyrillicCase)
        return c + kCyrillicCase;
    if (c >= kCyrillicSmallIe - kCyrillicIeCase && c <= kCyrillicSmallDzhe - kCyrillicIeCase)
        return c + kCyrillicIeCase;
    return c;
}

// A Latin letter as a capital, a Cyrillic letter that looks like a Latin
// capital (in either case) as that capital; anything else as it is.
char32_t AsLatin(char32_t c) noexcept
{
    if (c >= U'a' && c <= U'z')
        return c - (U'a' - U'A');
    switch (CyrillicUpper(c)) {
    case U'А': return U'A';
    case U'В': return U'B';
    case U'Е': return U'E';
    case U'К': return U'K';
    case U'М': return U'M';
    case U'Н': return U'H';
    case U'О': return U'O';
    case U'Р': return U'P';
    case U'С': return U'C';
    case U'Т': return U'T';
    case U'Х': return U'X';
    case U'І': return U'I';
    default: return c;
    }
}

// The Latin letters that stand for a Cyrillic one of the sheets inside.
constexpr std::u32string_view kAmbiguousB = U"b"; // "Б" or "В"
constexpr std::string_view kBOrV = "Б или В";

// A whole number from 1 to `most` written without leading zeros, or 0.
int WholeOfPart(std::u32string_view part, int most)
{
    constexpr std::size_t kMostDigits = 3;
    if (part.empty() || part.size() > kMostDigits || part[0] == U'0')
        return 0;
    int n = 0;
    for (const char32_t c : part) {
        if (c < U'0' || c > U'9')
            return 0;
        n = n * 10 + int(c - U'0');
    }
    return n <= most ? n : 0;
}

// A part as a number of its division from 1, 0 when it is none, -1 when it
// is a letter that could be two.
int NumberOfPart(const Division &d, std::u32string_view part)
{
    const int count = d.side * d.side;
    switch (d.numbering) {
    case Numbering::Arabic:
        return WholeOfPart(part, count);
    case Numbering::Roman: {
        std::string latin;
        for (const char32_t c : part) {
            const char32_t l = AsLatin(c);
            if (l != U'I' && l != U'V' && l != U'X')
                return 0;
            latin += char(l);
        }
        for (int n = 1; n <= count; ++n) {
            if (kRoman[std::size_t(n - 1)] == latin)
                return n;
        }
        return 0;
    }
    case Numbering::Capitals:
    case Numbering::Small: {
        if (part.size() != 1)
            return 0;
        if (part == kAmbiguousB)
            return -1;
        char32_t c = CyrillicLower(part[0]);
        switch (c) {
        case U'a': case U'A': c = U'а'; break;
        case U'B': c = U'в'; break;
        case U'e': case U'E': c = U'е'; break;
        default: break;
        }
        const std::string letter = Encode(std::u32string(1, c));
        for (int n = 1; n <= count && n <= int(kSmall.size()); ++n) {
            if (kSmall[std::size_t(n - 1)] == letter)
                return n;
        }
        return 0;
    }
    }
    return 0;
}

// The southern mark at the end of the text, in either case, blanks inside
// it ignored; removed with the blanks or "_" before it.
bool TakeSouthMark(std::u32string &text)
{
    if (text.empty() || text.back() != U')')
        return false;
    const std::size_t open = text.rfind(U'(');
    if (open == std::u32string::npos)
        return false;
    std::u32string inside;
    for (std::size_t i = open + 1; i + 1 < text.size(); ++i) {
        if (!IsBlank(text[i]))
            inside += CyrillicUpper(text[i]);
    }
    if (inside != U"Ю.П.")
        return false;
    text.resize(open);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == U'_'))
        text.pop_back();
    return true;
}

// The parts of a name: runs between separators, each bracket a part of its
// own. A dash at the end leaves a part out: it is an empty part, which no
// division has.
std::vector<std::u32string> PartsOf(std::u32string_view text)
{
    std::vector<std::u32string> parts;
    std::u32string run;
    const auto endRun = [&] {
        if (!run.empty())
            parts.push_back(std::move(run));
        run.clear();
    };
    for (const char32_t c : text) {
        if (IsSeparator(c)) {
            endRun();
        } else if (c == U'(' || c == U')') {
            endRun();
            parts.emplace_back(1, c);
        } else {
            run += c;
        }
    }
    endRun();
    if (!text.empty() && IsSeparator(text.back()) && !IsBlank(text.back()))
        parts.emplace_back();
    return parts;
}

// The sheet's extent, from the 1:1 000 000 sheet in `row` and `column` down
// through the numbers of the path's parts; nothing for a part of the polar
// row past the pole.
std::optional<SheetBounds> BoundsOf(const Path &path, MicroArcSeconds row, int column,
                                    const std::array<int, 4> &numbers, bool south)
{
    MicroArcSeconds fromEquator = row * kRowHeight; // the edge nearer the equator
    MicroArcSeconds fromWest = MicroArcSeconds(column - 1) * kColumnWidth;
    MicroArcSeconds height = kRowHeight;
    MicroArcSeconds width = kColumnWidth;
    for (int i = 0; i < path.count; ++i) {
        const int side = path.steps[std::size_t(i)].side;
        height /= side;
        width /= side;
        const int r = (numbers[std::size_t(i)] - 1) / side; // from the top
        const int c = (numbers[std::size_t(i)] - 1) % side;
        const int up = south ? r : side - 1 - r;
        fromEquator += up * height;
        fromWest += c * width;
    }
    const MicroArcSeconds near = fromEquator;
    const MicroArcSeconds far = std::min(fromEquator + height, kPole);
    if (near >= kPole)
        return std::nullopt;
    SheetBounds bounds;
    bounds.west = fromWest - kDateLine;
    bounds.east = fromWest + width - kDateLine;
    bounds.south = south ? -far : near;
    bounds.north = south ? -near : far;
    return bounds;
}

// Reads the parts of a name one after another, building the name as
// SheetName writes it. A step that fails leaves the fault in the reading and
// says false.
class NameReader
{
public:
    NameReader(std::vector<std::u32string> parts, bool south)
        : parts_(std::move(parts)), south_(south), mark_(south ? std::string(kSouth) : std::string())
    {
    }

    SheetNameReading read()
    {
        if (parts_.empty()) {
            fail(SheetNameFault::Empty, {}, {});
        } else if (readSheet() && readFirstInside() && readInside100000() && readEnd()) {
            if (const std::optional<SheetBounds> bounds = BoundsOf(PathOf(scale_), row_, column_, numbers_, south_)) {
                reading_.sheet = NamedSheet{scale_, *bounds};
                reading_.name = name_ + mark_;
            } else {
                fail(SheetNameFault::PastPole, {}, name_);
            }
        }
        return reading_;
    }

private:
    bool fail(SheetNameFault fault, std::u32string_view part, const std::string &within,
              std::string_view expected = {})
    {
        reading_.fault = fault;
        reading_.part = Encode(part);
        reading_.within = within.empty() ? within : within + mark_;
        reading_.expected = std::string(expected);
        return false;
    }

    std::u32string_view partAt(std::size_t at) const
    {
        return at < parts_.size() ? std::u32string_view(parts_[at]) : std::u32string_view();
    }

    // The part at `at` as a number of the division: false when it is none,
    // with the fault set when it is a letter that could be two.
    bool number(const Division &d, std::size_t at, int &n)
    {
        const int found = at < parts_.size() ? NumberOfPart(d, parts_[at]) : 0;
        if (found == -1)
            return fail(SheetNameFault::Ambiguous, parts_[at], {}, kBOrV);
        n = found;
        return found > 0;
    }

    // A part that names no sheet inside `within`, unless the fault is set.
    bool partFault(std::size_t at, const std::string &within, std::string_view expected)
    {
        if (reading_.fault == SheetNameFault::None)
            fail(SheetNameFault::Part, partAt(at), within, expected);
        return false;
    }

    // A number of the division, joined to the name with "-" and kept as the
    // path's step `step`.
    void append(std::size_t step, const Division &d, int n)
    {
        numbers_[step] = n;
        name_ += '-';
        name_ += NumberText(d, n);
        ++next_;
    }

    // The next part as a number of the division, appended.
    bool take(const Division &d, std::size_t step)
    {
        int n = 0;
        if (!number(d, next_, n))
            return partFault(next_, name_, d.range);
        append(step, d, n);
        return true;
    }

    // The row letter and the column number.
    bool readSheet()
    {
        const char32_t letter = parts_[0].size() == 1 ? AsLatin(parts_[0][0]) : 0;
        if (const std::size_t at = letter < 0x80 ? kRowLetters.find(char(letter)) : std::string_view::npos;
            at != std::string_view::npos)
            row_ = MicroArcSeconds(at);
        else if (letter == char32_t(kPolarRow))
            row_ = MicroArcSeconds(kRowLetters.size());
        else
            return fail(SheetNameFault::Row, parts_[0], {}, "A–V, Z");
        name_ = std::string(1, char(letter));
        if (parts_.size() < 2)
            return fail(SheetNameFault::Column, {}, {}, "1–60");
        column_ = WholeOfPart(parts_[1], kColumns);
        if (column_ == 0)
            return fail(SheetNameFault::Column, parts_[1], {}, "1–60");
        name_ += '-';
        name_ += std::to_string(column_);
        return true;
    }

    // The scale follows from the first part inside: a capital letter, a
    // Roman or an Arabic number.
    bool readFirstInside()
    {
        if (next_ >= parts_.size())
            return true;
        const struct
        {
            const Division *division;
            SheetScale scale;
        } first[] = {{&kInto500, SheetScale::k500000}, {&kInto200, SheetScale::k200000},
                     {&kInto100, SheetScale::k100000}};
        for (const auto &f : first) {
            int n = 0;
            if (number(*f.division, next_, n)) {
                scale_ = f.scale;
                append(0, *f.division, n);
                return true;
            }
            if (reading_.fault != SheetNameFault::None)
                return false;
        }
        return partFault(next_, name_, "А–Г, I–XXXVI, 1–144");
    }

    // After an Arabic number, a capital letter and the parts inside it, or
    // a bracket.
    bool readInside100000()
    {
        if (scale_ != SheetScale::k100000 || next_ >= parts_.size())
            return true;
        if (parts_[next_] == U"(")
            return readBracketed();
        int n = 0;
        if (!number(kInto50, next_, n))
            return partFault(next_, name_, "А–Г, (1)–(256)");
        scale_ = SheetScale::k50000;
        append(1, kInto50, n);
        const struct
        {
            const Division *division;
            SheetScale scale;
        } deeper[] = {{&kInto25, SheetScale::k25000}, {&kInto10, SheetScale::k10000}};
        for (std::size_t k = 0; k < std::size(deeper) && next_ < parts_.size(); ++k) {
            if (!take(*deeper[k].division, k + 2))
                return false;
            scale_ = deeper[k].scale;
        }
        return true;
    }

    // The 1:5 000 sheet in brackets, and in it the 1:2 000 one.
    bool readBracketed()
    {
        int n = 0;
        if (!number(kInto5, next_ + 1, n))
            return partFault(next_ + 1, name_, kInto5.range);
        scale_ = SheetScale::k5000;
        numbers_[1] = n;
        next_ += 2;
        name_ += "-(" + std::to_string(n);
        if (next_ < parts_.size() && parts_[next_] != U")") {
            int small = 0;
            if (!number(kInto2, next_, small))
                return partFault(next_, name_ + ")", kInto2.range);
            scale_ = SheetScale::k2000;
            append(2, kInto2, small);
        }
        if (next_ >= parts_.size() || parts_[next_] != U")")
            return fail(SheetNameFault::Bracket, {}, name_);
        name_ += ')';
        ++next_;
        return true;
    }

    // Nothing may follow the whole name.
    bool readEnd()
    {
        if (next_ < parts_.size())
            return fail(SheetNameFault::Extra, parts_[next_], name_);
        return true;
    }

    std::vector<std::u32string> parts_;
    bool south_ = false;
    std::string mark_; // the southern mark, or empty
    SheetNameReading reading_;
    std::string name_;
    MicroArcSeconds row_ = 0;
    int column_ = 0;
    SheetScale scale_ = SheetScale::k1000000;
    std::array<int, 4> numbers_{}; // the parts inside, each from 1
    std::size_t next_ = 2;         // the part to read next
};

} // namespace

SheetNameReading ReadSheetName(std::string_view typed)
{
    std::u32string text = Decode(typed);
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    const bool south = TakeSouthMark(text);
    return NameReader(PartsOf(text), south).read();
}

std::optional<NamedSheet> SheetOfName(std::string_view text)
{
    return ReadSheetName(text).sheet;
}

} // namespace kvadrel::geodesy
