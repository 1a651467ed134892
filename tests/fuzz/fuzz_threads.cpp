// The streamed conversion on one thread against several, with batches and
// pieces small enough to split the input often and reads of any size: the
// same bytes out, the same counts, stop, questions and warnings.
#include "engine/stream.h"
#include "fuzz_common.h"

#include <QStringList>

#include <cstring>

namespace {

using namespace kvadrel;

// Answers the questions in the order asked, from a fixed script, and keeps
// what was asked and told.
class RecordingPrompter final : public Prompter
{
public:
    explicit RecordingPrompter(unsigned answers) : answers_(answers) {}
    bool askYesNo(const QString &title, const QString &text, const QString &detail) override
    {
        said << title << text << detail;
        return (answers_ >> (asked_++ % 16)) & 1;
    }
    void warn(const QString &title, const QString &text) override { said << title << text; }

    QStringList said;

private:
    unsigned answers_;
    unsigned asked_ = 0;
};

struct Streamed
{
    QByteArray bytes;
    StreamResult result;
    QStringList said;
};

Streamed Run(QByteArrayView file, const ConversionSettings &settings, const StreamSettings &stream,
             unsigned answers, qint64 readSize)
{
    Streamed s;
    RecordingPrompter prompter(answers);
    qsizetype at = 0;
    int turn = 0;
    s.result = ConvertStream(
        [&](char *data, qint64 size) -> qint64 {
            // Reads of the size given, and of one byte now and then.
            const qint64 n = std::min<qint64>({size, ++turn % 3 == 0 ? 1 : readSize, file.size() - at});
            std::memcpy(data, file.data() + at, std::size_t(n));
            at += n;
            return n;
        },
        [&s](QByteArrayView bytes) { s.bytes += bytes; }, settings, prompter, stream);
    s.said = prompter.said;
    return s;
}

bool Same(const Streamed &a, const Streamed &b)
{
    const StreamResult &x = a.result;
    const StreamResult &y = b.result;
    return a.bytes == b.bytes && x.points == y.points && x.lines == y.lines && x.readFailed == y.readFailed
        && x.stop.has_value() == y.stop.has_value() && (!x.stop || (x.stop->line == y.stop->line && x.stop->reason == y.stop->reason))
        && x.unencodable.has_value() == y.unencodable.has_value()
        && (!x.unencodable
            || (x.unencodable->outputLine == y.unencodable->outputLine && x.unencodable->character == y.unencodable->character))
        && a.said == b.said;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Eight bytes for the streaming, then the settings, then the file.
    fuzz::Bytes b(data, size);
    StreamSettings many;
    many.threads = 2 + b.pick(3);                // 2 to 4
    many.batchChars = qsizetype(16) << b.pick(9); // 16 to 4096 characters
    many.pieceChars = 1 + b.pick(128);
    many.crlf = b.flag();
    many.cp1251 = b.flag();
    const qint64 readSize = 1 + b.take();
    const unsigned answers = b.take() | unsigned(b.take()) << 8;
    ConversionSettings settings = fuzz::AnySettings(b);
    settings.writers = PointWriters(PointFileFormat(b.pick(5)), WaypointsOf(settings));
    const QByteArrayView file = b.restBytes();

    StreamSettings one = many;
    one.threads = 1;
    one.batchChars = StreamSettings{}.batchChars;
    const Streamed expected = Run(file, settings, one, answers, 64 * 1024);
    const Streamed actual = Run(file, settings, many, answers, readSize);
    if (!Same(expected, actual))
        __builtin_trap();
    return 0;
}
