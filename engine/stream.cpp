#include "engine/stream.h"

#include "engine/point_writer.h"
#include "text/cp1251.h"
#include "text/line_source.h"

#include <QList>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvadrel {

namespace {

constexpr qint64 kReadBlock = 256 * 1024;   // bytes read at a time
// The output a batch gives at the most, bytes: the characters a batch takes
// in follow from what the batches before gave a character, starting small,
// so that a format that writes much a point (KML: some 170 bytes) holds no
// more in memory than one that writes little, at any number of threads.
constexpr qint64 kBatchOutput = 1 * 1024 * 1024;
constexpr qsizetype kFirstBatch = 16 * 1024; // characters

// A piece's questions are not asked: a piece that would ask is converted
// again in order. Its warnings are given when its output is written.
class PiecePrompter final : public Prompter
{
public:
    bool askYesNo(const QString &, const QString &, const QString &) override
    {
        asked = true;
        return false;
    }
    void warn(const QString &title, const QString &text) override { warnings.append({title, text}); }

    bool asked = false;
    QList<std::pair<QString, QString>> warnings;
};

// Copies the plain characters (below 0x80, neither CR nor LF) from the start
// of `s` to `d` as bytes, eight at a time where the processor can; moves `d`
// past them and returns how many there were. Eight bytes are written at `d`
// whenever eight characters are left, however few of them are plain.
inline qsizetype AsciiRun(const char16_t *s, qsizetype size, unsigned char *&d) noexcept
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i plain = _mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128());
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf));
        const unsigned others = ~unsigned(_mm_movemask_epi8(_mm_andnot_si128(ends, plain))) & 0xFFFF;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(units, units));
        if (others != 0) {
            const int taken = std::countr_zero(others) / 2; // two mask bits a character
            d += taken;
            return i + taken;
        }
        d += 8;
    }
#endif
    for (; i < size && s[i] < 0x80 && s[i] != u'\r' && s[i] != u'\n'; ++i)
        *d++ = static_cast<unsigned char>(s[i]);
    return i;
}

// UTF-8 in one pass, CR LF as LF unless `crlf`, the line ends counted.
void AppendUtf8(EncodedOutput &e, QStringView text, bool crlf)
{
    const char16_t *s = text.utf16();
    const qsizetype size = text.size();
    QByteArray &out = e.bytes;
    const qsizetype start = out.size();
    out.resize(start + 3 * size); // UTF-16 unit: at most three bytes
    auto *d = reinterpret_cast<unsigned char *>(out.data()) + start;
    for (qsizetype i = 0; i < size; ++i) {
        // Runs of plain characters, the most of any list, go eight at a time.
        i += AsciiRun(s + i, size - i, d);
        if (i >= size)
            break;
        const char16_t c = s[i];
        if (c < 0x80) {
            if (c == u'\r' && !crlf && i + 1 < size && s[i + 1] == u'\n')
                continue;
            if (c == u'\n')
                ++e.lineEnds;
            *d++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(s[i + 1])) {
            const char32_t u = QChar::surrogateToUcs4(c, s[i + 1]);
            ++i;
            *d++ = static_cast<unsigned char>(0xF0 | (u >> 18));
            *d++ = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate: as Qt writes it.
            const QByteArray q = QStringView(&s[i], 1).toUtf8();
            std::memcpy(d, q.constData(), std::size_t(q.size()));
            d += q.size();
        }
    }
    out.truncate(reinterpret_cast<char *>(d) - out.constData());
    // The room for three bytes a character is given back: the bytes wait
    // to be written, a batch's worth at every thread.
    out.squeeze();
}

} // namespace

EncodedOutput EncodeOutput(QStringView text, const StreamSettings &stream)
{
    EncodedOutput e;
    if (!stream.cp1251) {
        AppendUtf8(e, text, stream.crlf);
        return e;
    }
    const qsizetype bad = FirstNotInCp1251(text);
    if (bad >= 0) {
        const qsizetype lineStart = bad == 0 ? 0 : text.lastIndexOf(u'\n', bad - 1) + 1;
        const char32_t c = text[bad].isHighSurrogate() && bad + 1 < text.size() && text[bad + 1].isLowSurrogate()
            ? QChar::surrogateToUcs4(text[bad], text[bad + 1])
            : text[bad].unicode();
        text = text.first(lineStart);
        e.unencodable = Unencodable{text.count(u'\n') + 1, c};
    }
    e.bytes = EncodeCp1251(text);
    e.lineEnds = e.bytes.count('\n');
    if (!stream.crlf) {
        // CR LF to LF, in place: both are single bytes in the code page.
        char *data = e.bytes.data();
        qsizetype to = 0;
        const qsizetype size = e.bytes.size();
        for (qsizetype from = 0; from < size; ++from) {
            if (data[from] == '\r' && from + 1 < size && data[from + 1] == '\n')
                continue;
            data[to++] = data[from];
        }
        e.bytes.truncate(to);
    }
    return e;
}

namespace {

// A piece of a batch, converted on a thread of its own by a run that knows
// nothing of the lines before it but that there are some.
struct Piece
{
    qsizetype begin = 0; // characters of the batch's text
    qsizetype end = 0;
    bool last = false;   // it ends the input: the text after its last line end is a line
    qint64 linesBefore = 0;
    qint64 lines = 0;
    PiecePrompter prompter;
    ConversionResult result;
    EncodedOutput encoded;
};

// A fixed number of threads taking tasks in the order they are posted, so
// that no more pieces are converted at once than there are threads.
class Workers
{
public:
    explicit Workers(int count)
    {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~Workers()
    {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        posted_.notify_all();
    }

    void post(std::function<void()> task)
    {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        posted_.notify_one();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                posted_.wait(lock, [this] { return !tasks_.empty() || quit_; });
                if (tasks_.empty())
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
    bool quit_ = false;
    std::vector<std::jthread> threads_; // last: joined first
};

struct Batch
{
    QString text; // decoded whole lines (and, at the end of the input, the last line)
    bool last = false;
    std::vector<Piece> pieces;
    std::optional<std::latch> done; // counts the pieces down
};

// Reads the input ahead on a thread of its own, up to a few blocks.
class Reader
{
public:
    enum class State { Bytes, Later, End, Failed };
    struct Block
    {
        State state = State::Bytes;
        QByteArray bytes;
    };

    Reader(const ReadBytes &read, qint64 blockSize)
        : thread_([this, &read, blockSize] { run(read, blockSize); })
    {
    }
    ~Reader()
    {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
    }

    // The next block; with `orLater`, Later instead of waiting for one.
    Block next(bool orLater)
    {
        std::unique_lock lock(mutex_);
        if (orLater && blocks_.empty() && !ended_)
            return {State::Later, {}};
        changed_.wait(lock, [this] { return !blocks_.empty() || ended_; });
        if (blocks_.empty())
            return {failed_ ? State::Failed : State::End, {}};
        Block block{State::Bytes, std::move(blocks_.front())};
        blocks_.pop_front();
        queued_ -= block.bytes.size();
        changed_.notify_all();
        return block;
    }

private:
    static constexpr qint64 kAhead = 2 * 1024 * 1024; // bytes read ahead at the most

    void run(const ReadBytes &read, qint64 blockSize)
    {
        for (;;) {
            QByteArray block(blockSize, Qt::Uninitialized);
            const qint64 n = read(block.data(), blockSize);
            std::unique_lock lock(mutex_);
            if (n <= 0) {
                failed_ = n < 0;
                ended_ = true;
                changed_.notify_all();
                return;
            }
            block.truncate(n);
            queued_ += n;
            blocks_.push_back(std::move(block));
            changed_.notify_all();
            changed_.wait(lock, [this] { return queued_ < kAhead || quit_; });
            if (quit_)
                return;
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> blocks_;
    qint64 queued_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool quit_ = false;
    std::jthread thread_; // last: started once the rest is there, joined first
};

// Where a piece that begins near `from` begins: after the next line end.
qsizetype PieceStart(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return i + 1;
        if (text[i] == u'\r')
            return i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
    }
    return text.size();
}

} // namespace

bool ConvertsInPieces(const ConversionSettings &settings)
{
    return settings.anglesIn != AnglesIn::Ashtech && settings.anglesOut != AnglesOut::Ozi
        && !settings.recordPointLines;
}

StreamResult ConvertStream(const ReadBytes &read, const WriteBytes &write, const ConversionSettings &settings,
                           Prompter &prompter, const StreamSettings &stream)
{
    StreamResult result;
    ConversionRun run(settings, prompter);
    const bool inPieces = stream.threads > 1 && ConvertsInPieces(settings);

    // What has been written: once a line cannot be encoded nothing more is,
    // but the run goes on, so that a later stop is still told.
    qint64 outputLines = 0;
    qint64 written = 0; // bytes
    const auto commit = [&](const EncodedOutput &e) {
        if (result.unencodable)
            return;
        write(e.bytes);
        written += e.bytes.size();
        if (e.unencodable)
            result.unencodable = Unencodable{outputLines + e.unencodable->outputLine, e.unencodable->character};
        outputLines += e.lineEnds;
    };
    const auto commitRun = [&] {
        if (!run.output().isEmpty())
            commit(EncodeOutput(run.output(), stream));
        run.clearOutput();
    };
    commitRun(); // a file's header

    // The lines of `text` from `from` on, by the run itself.
    const auto inOrder = [&run](QStringView text, bool last) {
        ForEachLine(text, last, [&run](QStringView line) {
            run.addLine(line);
            return !run.stopped();
        });
    };

    // The input is read on a thread of its own, a few blocks ahead: while a
    // batch is converted the next one comes in, and a batch goes on with what
    // has come when no more is there yet, so a slow pipe is converted as it
    // comes.
    Reader reader(read, std::min<qint64>(kReadBlock, std::max<qsizetype>(1, stream.batchChars)));
    FileText file;
    bool inputEnded = false;
    // A stop requested ends the reading: the lines in hand are converted,
    // the line not yet ended is not.
    const auto stopNow = [&] {
        if (!result.stopRequested && stream.stopRequested && stream.stopRequested())
            result.stopRequested = true;
        return result.stopRequested;
    };
    qsizetype batchLimit = std::min(stream.batchChars, kFirstBatch); // characters
    qint64 writtenBefore = 0;
    // After a batch is written: twice as many characters the next time, at
    // the most, and no more than give kBatchOutput.
    const auto adapt = [&](const Batch &batch) {
        const qint64 bytes = written - writtenBefore;
        writtenBefore = written;
        qint64 limit = 2 * qint64(batchLimit);
        if (bytes > 0)
            limit = std::min<qint64>(limit, kBatchOutput * std::max<qint64>(1, batch.text.size()) / bytes);
        batchLimit = qsizetype(std::clamp<qint64>(limit, 1, stream.batchChars));
    };
    QByteArray held; // a block read, from heldAt on not yet decoded
    qsizetype heldAt = 0;
    // Without `wait`, a batch takes only what has come, if nothing.
    const auto fill = [&](Batch &batch, bool wait) {
        batch.text.resize(0);
        while (!inputEnded && batch.text.size() < batchLimit) {
            // A long line coming goes to a batch of its own, where it is not copied.
            if (!batch.text.isEmpty() && batch.text.size() + file.held() >= batchLimit)
                break;
            if (stopNow()) {
                inputEnded = true;
                break;
            }
            if (heldAt == held.size()) {
                Reader::Block block = reader.next(!batch.text.isEmpty() || !wait);
                if (block.state == Reader::State::Later)
                    break;
                if (block.state == Reader::State::Failed) {
                    result.readFailed = !stopNow();
                    inputEnded = true;
                    break;
                }
                if (block.state == Reader::State::End) {
                    if (!stopNow())
                        file.finish(batch.text);
                    inputEnded = true;
                    break;
                }
                held = std::move(block.bytes);
                heldAt = 0;
            }
            // No more bytes than the batch has room for characters; the rest
            // of the block goes to the next.
            const qsizetype room = std::max<qsizetype>(batchLimit - batch.text.size(), 1);
            const qsizetype n = std::min(held.size() - heldAt, room);
            file.feed(QByteArrayView(held).sliced(heldAt, n), batch.text);
            heldAt += n;
        }
        batch.last = inputEnded && !result.stopRequested;
    };
    // The batch cut into pieces, converted by the workers.
    std::optional<Workers> workers;
    if (inPieces)
        workers.emplace(stream.threads);
    bool anyBefore = false; // a line precedes the batch
    const auto start = [&](Batch &batch) {
        const QStringView text(batch.text);
        const qsizetype count = std::clamp<qsizetype>(text.size() / std::max<qsizetype>(1, stream.pieceChars), 1, stream.threads);
        batch.pieces = std::vector<Piece>(static_cast<std::size_t>(count));
        // A line longer than a piece takes the next piece's place: the piece
        // that reaches the end of the text is the last, and only it holds the
        // line after the last line end.
        qsizetype begin = 0;
        qsizetype made = 0;
        do {
            Piece &p = batch.pieces[std::size_t(made)];
            ++made;
            p.begin = begin;
            p.end = made == count ? text.size() : PieceStart(text, std::max(begin, text.size() * made / count));
            p.last = batch.last && p.end == text.size();
            p.linesBefore = anyBefore || made > 1 ? 1 : 0; // only whether a line comes before counts here
            begin = p.end;
        } while (begin < text.size());
        batch.pieces.resize(std::size_t(made));
        anyBefore = true;
        batch.done.emplace(made);
        for (Piece &p : batch.pieces) {
            workers->post([&p, &batch, text, &settings, &stream] {
                ConversionRun piece(settings, p.prompter, p.linesBefore, 0, true);
                ForEachLine(text.sliced(p.begin, p.end - p.begin), p.last, [&piece](QStringView line) {
                    piece.addLine(line);
                    return !piece.stopped();
                });
                p.lines = piece.linesRead() - p.linesBefore;
                p.result = piece.result();
                if (!p.prompter.asked)
                    p.encoded = EncodeOutput(p.result.output, stream);
                p.result.output = QString(); // only the bytes wait to be written
                batch.done->count_down();
            });
        }
    };
    // The pieces written in order, by the run from a piece that would ask.
    const auto finishBatch = [&](Batch &batch) {
        batch.done->wait();
        const QStringView text(batch.text);
        for (Piece &p : batch.pieces) {
            if (run.stopped())
                break;
            if (p.prompter.asked) {
                inOrder(text.sliced(p.begin), batch.last);
                commitRun();
                break;
            }
            for (const auto &[title, warning] : p.prompter.warnings)
                prompter.warn(title, warning);
            // A piece's first record does not know of the records before it.
            if (const QStringView separator = RecordSeparator(settings);
                !separator.isEmpty() && p.result.points > 0 && run.points() > 0)
                commit(EncodeOutput(separator, stream));
            commit(p.encoded);
            if (p.result.stop)
                p.result.stop->line += run.linesRead() - p.linesBefore;
            run.takeOver(p.lines, p.result);
        }
        batch.pieces.clear();
    };

    if (!inPieces) {
        Batch batch;
        while (!inputEnded && !run.stopped() && !stopNow()) {
            fill(batch, true);
            if (result.readFailed)
                break;
            inOrder(batch.text, batch.last);
            commitRun();
            adapt(batch);
        }
    } else {
        // While one batch is converted the next is read, decoded and set
        // going, so that no core waits for the writing in between; when
        // nothing more has come yet (a pipe that waits), the batch in hand
        // is written first.
        Batch batches[2];
        Batch *now = &batches[0];
        Batch *next = &batches[1];
        fill(*now, true);
        if (!result.readFailed)
            start(*now);
        while (!result.readFailed) {
            const bool more = !inputEnded;
            bool started = false;
            if (more) {
                fill(*next, false);
                if (!result.readFailed && (!next->text.isEmpty() || inputEnded)) {
                    start(*next);
                    started = true;
                }
            }
            finishBatch(*now);
            adapt(*now);
            if (!more || run.stopped() || result.readFailed || stopNow())
                break;
            if (!started) {
                fill(*next, true);
                if (result.readFailed)
                    break;
                start(*next);
            }
            std::swap(now, next);
        }
        for (Batch &b : batches) {
            if (b.done)
                b.done->wait();
        }
    }
    if (!result.readFailed) {
        run.finish();
        commitRun();
    }
    result.lines = run.linesRead();
    const ConversionResult totals = run.result();
    result.points = totals.points;
    result.stop = totals.stop;
    return result;
}

} // namespace kvadrel
