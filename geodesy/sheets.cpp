#include "geodesy/sheets.h"

#include "geodesy/angles.h"

#include <array>
#include <cmath>

namespace kvadrel::geodesy {

namespace {

constexpr double kRowHeight = 4;   // degrees of latitude of a 1:1 000 000 row
constexpr double kColumnWidth = 6; // degrees of longitude of a column
constexpr int kFirstRowIndex = 10; // "K" begins at 40° = 10 rows north of the equator
constexpr int kColumnAtGreenwich = 31;
constexpr double kEastLimit = 180; // degrees: the last column ends there
constexpr std::array<const char *, 9> kRowLetters = {"K", "L", "M", "N", "O", "P", "Q", "R", "S"};

constexpr int kSheets200PerSide = 6;
constexpr double kSheet200Height = 4.0 / 6; // degrees
constexpr double kSheet200Width = 1;        // degree
constexpr int kSheets100PerSide = 12;
constexpr double kSheet100Height = 4.0 / 12; // degrees
constexpr double kSheet100Width = 0.5;       // degrees

constexpr std::array<std::array<const char *, 6>, 6> kRoman = {{
    {"I", "II", "III", "IV", "V", "VI"},
    {"VII", "VIII", "IX", "X", "XI", "XII"},
    {"XIII", "XIV", "XV", "XVI", "XVII", "XVIII"},
    {"XIX", "XX", "XXI", "XXII", "XXIII", "XXIV"},
    {"XXV", "XXVI", "XXVII", "XXVIII", "XXIX", "XXX"},
    {"XXXI", "XXXII", "XXXIII", "XXXIV", "XXXV", "XXXVI"},
}};

} // namespace


bool OnTheSheetGrid(double b, double l) noexcept
{
    return std::abs(b) <= kMaxLatitude && std::abs(l) <= kMaxLongitude;
}

std::string Sheet200kNumber(double b, double l, int b0, int l0)
{
    const int r = kSheets200PerSide - int(std::trunc((b - b0) / kSheet200Height));
    const int c = int(std::trunc((l - l0) / kSheet200Width)) + 1;
    if (r < 1 || r > kSheets200PerSide || c < 1 || c > kSheets200PerSide)
        return {};
    return kRoman[std::size_t(r - 1)][std::size_t(c - 1)];
}

std::string Sheet100kNumber(double b, double l, int b0, int l0)
{
    const int r = kSheets100PerSide - int(std::trunc((b - b0) / kSheet100Height));
    const int c = int(std::trunc((l - l0) / kSheet100Width));
    if (r < 1 || r > kSheets100PerSide || c < 0 || c >= kSheets100PerSide)
        return {};
    return std::to_string((r - 1) * kSheets100PerSide + c + 1);
}

std::optional<std::string> SheetNomenclature(int scale, double b, double l)
{
    const bool numbered = scale == 200 || scale == 100;
    if (!OnTheSheetGrid(b, l) || (numbered && (b < 0 || l < 0 || l >= kEastLimit)))
        return std::nullopt;
    const int b0 = int(std::trunc(b / kRowHeight) * kRowHeight);
    const int row = b0 / int(kRowHeight) - kFirstRowIndex;
    const int l0 = int(std::trunc(l / kColumnWidth) * kColumnWidth);
    const int column = int(std::trunc(l / kColumnWidth)) + kColumnAtGreenwich;
    std::string name;
    if (row >= 0 && row < int(kRowLetters.size()))
        name = std::string(kRowLetters[std::size_t(row)]) + "-" + std::to_string(column) + "-";
    if (!numbered)
        return name;
    const std::string number = scale == 200 ? Sheet200kNumber(b, l, b0, l0) : Sheet100kNumber(b, l, b0, l0);
    if (number.empty())
        return std::nullopt;
    return name + number;
}

} // namespace kvadrel::geodesy
