#include "text/line_source.h"

#include "text/cp1251.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvadrel {

namespace {

constexpr bool IsLineEnd(char c) noexcept { return c == '\n' || c == '\r'; }

enum class LineKind {
    Either,   // ASCII, or UTF-8 of characters Windows-1251 holds: UTF-8 either way
    Utf8Only, // valid UTF-8 of characters Windows-1251 lacks: UTF-8 only if the whole file is
    NotUtf8,  // Windows-1251
};

// One pass over the bytes, decoding as the UTF-8 decoder does: a sequence
// that is overlong, a surrogate, past U+10FFFF or cut short makes the line
// Windows-1251.
LineKind KindOf(QByteArrayView line) noexcept
{
    const auto *p = reinterpret_cast<const unsigned char *>(line.data());
    const auto *const end = p + line.size();
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    constexpr char32_t kLastCharacter = 0x10FFFF;
    constexpr char32_t kFirstSurrogate = 0xD800;
    constexpr char32_t kLastSurrogate = 0xDFFF;
    constexpr char32_t kFirstBeyondBmp = 0x10000;
    bool cp1251 = true;
    while (p < end) {
#if defined(__SSE2__)
        // Past the plain bytes sixteen at a time, up to the first that is not.
        if (end - p >= 16) {
            const unsigned high = unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))));
            if (high == 0) {
                p += 16;
                continue;
            }
            p += std::countr_zero(high);
        }
#endif
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & kHighBits) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int following = 0;    // continuation bytes
        char32_t c = 0;
        char32_t least = 0;   // the smallest character of this length
        if ((lead & 0xE0) == 0xC0) {
            following = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            following = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            following = 3, c = lead & 0x07, least = kFirstBeyondBmp;
        } else {
            return LineKind::NotUtf8;
        }
        if (end - p <= following)
            return LineKind::NotUtf8;
        for (int k = 1; k <= following; ++k) {
            const unsigned next = p[k];
            if ((next & 0xC0) != 0x80)
                return LineKind::NotUtf8;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > kLastCharacter || (c >= kFirstSurrogate && c <= kLastSurrogate))
            return LineKind::NotUtf8;
        if (c >= kFirstBeyondBmp || !InCp1251(char16_t(c)))
            cp1251 = false;
        p += following + 1;
    }
    return cp1251 ? LineKind::Either : LineKind::Utf8Only;
}

} // namespace

void FileText::hand(QByteArrayView run, bool utf8, QString &out)
{
    if (run.isEmpty())
        return;
    if (!utf8) {
        out += DecodeCp1251(run);
        return;
    }
    // Straight into the text: UTF-8 is never longer in UTF-16 units.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype size = out.size();
    out.resize(size + decoder.requiredSpace(run.size()));
    const QChar *end = decoder.appendToBuffer(out.data() + size, run);
    out.resize(end - out.constData());
}

void FileText::handLineByLine(QByteArrayView bytes, QString &out)
{
    qsizetype runStart = 0;
    bool runUtf8 = true;
    for (qsizetype pos = 0; pos < bytes.size();) {
        qsizetype end = pos;
        while (end < bytes.size() && !IsLineEnd(bytes[end]))
            ++end;
        const bool utf8 = KindOf(bytes.sliced(pos, end - pos)) == LineKind::Either;
        while (end < bytes.size() && IsLineEnd(bytes[end]))
            ++end;
        if (utf8 != runUtf8) {
            hand(bytes.sliced(runStart, pos - runStart), runUtf8, out);
            runStart = pos;
            runUtf8 = utf8;
        }
        pos = end;
    }
    hand(bytes.sliced(runStart), runUtf8, out);
}

void FileText::feed(QByteArrayView bytes, QString &out)
{
    pending_.append(bytes.data(), bytes.size());
    if (!started_) {
        constexpr QByteArrayView bom("\xEF\xBB\xBF");
        if (pending_.size() < bom.size() && bom.startsWith(pending_))
            return; // perhaps a mark, not yet whole
        if (pending_.startsWith(bom))
            pending_.remove(0, bom.size());
        started_ = true;
    }
    // Whole lines only: up to the last line end that is certain (a CR at the
    // very end may be the start of a CR LF). Only the bytes not looked
    // through before are, or a long line read in many blocks would be looked
    // through again with each.
    qsizetype size = pending_.size();
    if (size > 0 && pending_[size - 1] == '\r')
        --size;
    qsizetype end = size;
    while (end > searched_ && !IsLineEnd(pending_[end - 1]))
        --end;
    if (end == searched_)
        end = whole_;
    searched_ = size;
    decide(end, out);

    // A long line not yet ended is decoded as it comes while its bytes are
    // plain ASCII, the same text whatever its line turns out to be, rather
    // than held as bytes and then as text besides: only the line alone in
    // the bytes held, without lines waiting before it.
    constexpr qsizetype kDecodedAhead = 64 * 1024; // bytes
    if (waiting_ < 0 && whole_ == 0 && searched_ >= kDecodedAhead) {
        const auto *p = reinterpret_cast<const unsigned char *>(pending_.constData());
        qsizetype ascii = 0;
        while (ascii < searched_ && p[ascii] < 0x80)
            ++ascii;
        if (ascii >= kDecodedAhead) {
            partial_.append(QLatin1StringView(pending_.constData(), ascii));
            pending_.remove(0, ascii);
            searched_ -= ascii;
        }
    }
}

void FileText::handPartial(QString &out)
{
    if (partial_.isEmpty())
        return;
    if (out.isEmpty())
        out.swap(partial_); // a long line alone in its batch is not copied
    else
        out += partial_;
    partial_ = QString();
}

void FileText::finish(QString &out)
{
    started_ = true; // fewer bytes than a mark are text
    decide(pending_.size(), out);
    if (waiting_ >= 0) {
        // No line that is not UTF-8 came: the whole file is UTF-8.
        handPartial(out);
        hand(pending_, true, out);
        pending_.clear();
        waiting_ = -1;
        scanned_ = whole_ = searched_ = 0;
    }
    handPartial(out); // the last line, all of it decoded as it came
}

void FileText::decide(qsizetype end, QString &out)
{
    const QByteArrayView bytes = QByteArrayView(pending_).first(end);
    // New lines that are all UTF-8 of characters the code page holds (line
    // ends are never inside a character) change nothing: the lines are
    // looked at one by one only when that is not so.
    if (!notUtf8_ && KindOf(bytes.sliced(scanned_)) != LineKind::Either) {
        // Every line so far UTF-8: look at the new ones.
        for (qsizetype pos = scanned_; pos < end;) {
            qsizetype lineEnd = pos;
            while (lineEnd < end && !IsLineEnd(bytes[lineEnd]))
                ++lineEnd;
            const LineKind kind = KindOf(bytes.sliced(pos, lineEnd - pos));
            while (lineEnd < end && IsLineEnd(bytes[lineEnd]))
                ++lineEnd;
            if (kind == LineKind::NotUtf8) {
                notUtf8_ = true; // lines held until now are decided with the rest
                waiting_ = -1;
                break;
            }
            if (kind == LineKind::Utf8Only && waiting_ < 0)
                waiting_ = pos;
            pos = lineEnd;
        }
    }
    qsizetype handed = end;
    if (notUtf8_ || waiting_ < 0 ? end > 0 : waiting_ > 0)
        handPartial(out); // the start of the first line handed
    if (notUtf8_)
        handLineByLine(bytes, out);
    else if (waiting_ >= 0)
        hand(bytes.first(handed = waiting_), true, out);
    else
        hand(bytes, true, out);
    pending_.remove(0, handed);
    scanned_ = end - handed;
    whole_ = end - handed;
    searched_ = std::max(searched_, end) - handed;
    if (waiting_ >= 0)
        waiting_ -= handed;
}

} // namespace kvadrel
