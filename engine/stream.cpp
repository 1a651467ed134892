#include "engine/stream.h"

#include "engine/batcher.h"
#include "engine/point_writer.h"
#include "engine/worker_pool.h"
#include "text/line_source.h"

#include <optional>
#include <utility>

namespace kvadrel {

namespace {

// What has been written: once a line cannot be encoded nothing more is, but
// the run goes on, so that a later stop is still told.
class Output
{
public:
    Output(const WriteBytes &write, const StreamSettings &stream) : write_(write), stream_(stream) {}

    void commit(const EncodedOutput &e)
    {
        if (unencodable_)
            return;
        write_(e.bytes);
        written_ += e.bytes.size();
        if (e.unencodable)
            unencodable_ = Unencodable{lines_ + e.unencodable->outputLine, e.unencodable->character};
        lines_ += e.lineEnds;
    }
    void commit(QStringView text) { commit(EncodeOutput(text, stream_)); }
    // The run's output so far, which it then forgets.
    void commitRun(ConversionRun &run)
    {
        if (!run.output().isEmpty())
            commit(run.output());
        run.clearOutput();
    }

    qint64 written() const noexcept { return written_; } // bytes
    const std::optional<Unencodable> &unencodable() const noexcept { return unencodable_; }

private:
    const WriteBytes &write_;
    const StreamSettings &stream_;
    qint64 lines_ = 0; // output lines written
    qint64 written_ = 0;
    std::optional<Unencodable> unencodable_;
};

// The parts of one streamed conversion, for the steps below.
struct Stream
{
    ConversionRun &run;
    Prompter &prompter;
    Output &output;
    Batcher &batcher;
    const ConversionSettings &settings;
};

// The lines of `text` by the run itself.
void InOrder(ConversionRun &run, QStringView text, bool last)
{
    ConvertLines(run, text, LineEnds::Any, last, [] { return true; });
}

// Every batch by the run itself.
void ConvertInOrder(Stream &s)
{
    Batch batch;
    while (!s.batcher.inputEnded() && !s.run.stopped() && !s.batcher.stopNow()) {
        s.batcher.fill(batch, true);
        if (s.batcher.readFailed())
            break;
        InOrder(s.run, batch.text, batch.last);
        s.output.commitRun(s.run);
        s.batcher.adapt(batch, s.output.written());
    }
}

// The pieces written in order, by the run from a piece that would ask.
void CommitPieces(Stream &s, const Batch &batch, PiecedBatch &work)
{
    const QStringView text(batch.text);
    WorkerPool::collect(work, [&](Piece &p) {
        if (s.run.stopped())
            return false;
        if (p.prompter.asked) {
            InOrder(s.run, text.sliced(p.begin), batch.last);
            s.output.commitRun(s.run);
            return false;
        }
        for (const auto &[title, warning] : p.prompter.warnings)
            s.prompter.warn(title, warning);
        // A piece's first record does not know of the records before it.
        if (const QStringView separator = RecordSeparator(s.settings);
            !separator.isEmpty() && p.result.points > 0 && s.run.points() > 0)
            s.output.commit(separator);
        s.output.commit(p.encoded);
        if (p.result.stop)
            p.result.stop->line += s.run.linesRead() - p.linesBefore;
        s.run.takeOver(p.lines, p.result);
        return true;
    });
}

// While one batch is converted the next is read, decoded and set going, so
// that no core waits for the writing in between; when nothing more has come
// yet (a pipe that waits), the batch in hand is written first.
void ConvertInPieces(Stream &s, WorkerPool &pool)
{
    Batch batches[2];
    PiecedBatch works[2];
    int now = 0;
    s.batcher.fill(batches[now], true);
    if (!s.batcher.readFailed())
        pool.start(batches[now], works[now]);
    while (!s.batcher.readFailed()) {
        const int next = 1 - now;
        const bool more = !s.batcher.inputEnded();
        bool started = false;
        if (more) {
            s.batcher.fill(batches[next], false);
            if (!s.batcher.readFailed() && (!batches[next].text.isEmpty() || s.batcher.inputEnded())) {
                pool.start(batches[next], works[next]);
                started = true;
            }
        }
        CommitPieces(s, batches[now], works[now]);
        s.batcher.adapt(batches[now], s.output.written());
        if (!more || s.run.stopped() || s.batcher.readFailed() || s.batcher.stopNow())
            break;
        if (!started) {
            s.batcher.fill(batches[next], true);
            if (s.batcher.readFailed())
                break;
            pool.start(batches[next], works[next]);
        }
        now = next;
    }
    for (PiecedBatch &w : works)
        w.wait();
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
    ConversionRun run(settings, prompter);
    Output output(write, stream);
    output.commitRun(run); // a file's header

    // The input is read on a thread of its own, a few blocks ahead, and a
    // batch goes on with what has come when no more is there yet, so a slow
    // pipe is converted as it comes.
    Batcher batcher(read, stream);
    std::optional<WorkerPool> pool;
    if (stream.threads > 1 && ConvertsInPieces(settings))
        pool.emplace(settings, stream);
    Stream s{run, prompter, output, batcher, settings};
    if (pool)
        ConvertInPieces(s, *pool);
    else
        ConvertInOrder(s);
    if (!batcher.readFailed()) {
        run.finish();
        output.commitRun(run);
    }
    StreamResult result;
    result.lines = run.linesRead();
    const ConversionResult totals = run.result();
    result.points = totals.points;
    result.stop = totals.stop;
    result.unencodable = output.unencodable();
    result.readFailed = batcher.readFailed();
    result.stopRequested = batcher.stopRequested();
    return result;
}

} // namespace kvadrel
