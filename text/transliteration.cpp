#include "text/transliteration.h"

#include <algorithm>
#include <array>

namespace kvadrel {

namespace {

constexpr qsizetype kNameLength = 8; // source characters kept

struct Letter
{
    char16_t from;
    const char16_t *to;
};

// Both cases where both are listed; "ь", "ы" and "ъ" in lower case only.
// Several letters share a Latin text on purpose: "ё" is spelled as "е", since
// a receiver shows a Cyrillic letter left in a name as some other sign.
constexpr std::array<Letter, 64> kLetters = {{
    {u'а', u"A"},  {u'А', u"A"},  {u'б', u"B"},  {u'Б', u"B"},  {u'в', u"V"},   {u'В', u"V"},
    {u'г', u"G"},  {u'Г', u"G"},  {u'д', u"D"},  {u'Д', u"D"},  {u'е', u"E"},   {u'Е', u"E"},
    {u'ё', u"E"},  {u'Ё', u"E"},
    {u'ж', u"G"},  {u'Ж', u"G"},  {u'з', u"Z"},  {u'З', u"Z"},  {u'и', u"I"},   {u'И', u"I"},
    {u'й', u"IJ"}, {u'Й', u"IJ"}, {u'к', u"K"},  {u'К', u"K"},  {u'л', u"L"},   {u'Л', u"L"},
    {u'м', u"M"},  {u'М', u"M"},  {u'н', u"N"},  {u'Н', u"N"},  {u'о', u"O"},   {u'О', u"O"},
    {u'п', u"P"},  {u'П', u"P"},  {u'р', u"R"},  {u'Р', u"R"},  {u'с', u"S"},   {u'С', u"S"},
    {u'т', u"T"},  {u'Т', u"T"},  {u'у', u"U"},  {u'У', u"U"},  {u'ф', u"F"},   {u'Ф', u"F"},
    {u'х', u"CH"}, {u'Х', u"CH"}, {u'ц', u"TC"}, {u'Ц', u"TC"}, {u'ч', u"CH"},  {u'Ч', u"CH"},
    {u'ш', u"SH"}, {u'Ш', u"SH"}, {u'щ', u"SH"}, {u'Щ', u"SH"}, {u'ь', u"J"},   {u'ы', u"Y"},
    {u'ъ', u""},   {u' ', u"-"},  {u'э', u"E"},  {u'Э', u"E"},  {u'ю', u"JU"},  {u'Ю', u"JU"},
    {u'я', u"J"},  {u'Я', u"J"},
}};

const char16_t *LatinOf(QChar c)
{
    for (const Letter &l : kLetters) {
        if (l.from == c.unicode())
            return l.to;
    }
    return nullptr;
}

} // namespace

QString ReadChar(QStringView name)
{
    QString latin;
    for (const QChar c : name.first(std::min(name.size(), kNameLength))) {
        if (const char16_t *to = LatinOf(c))
            latin += QStringView(to);
        else
            latin += c;
    }
    return latin;
}

} // namespace kvadrel
