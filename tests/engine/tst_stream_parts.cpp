// The parts of the streamed conversion on their own: the batcher cuts the
// input at whole lines within its limits and ends on a stop or a failure;
// the pieces of a batch are cut after line ends and handed back in order;
// and a pane's text and a streamed file's bytes split into lines as each
// always did.

#include "engine/batcher.h"
#include "engine/stream.h"
#include "engine/worker_pool.h"
#include "scripted_prompter.h"
#include "system_positions.h"
#include "text/text_decoding.h"

#include <QTest>

#include <cstring>

using namespace kvadrel;

namespace {

// Reads `file` in turns of the sizes given, over and over; from `failAt`
// bytes on, the reading fails.
class FileReads
{
public:
    FileReads(QByteArray file, QList<int> sizes, qsizetype failAt = -1)
        : file_(std::move(file)), sizes_(std::move(sizes)), failAt_(failAt)
    {
    }

    // The function returned holds a pointer to this object, so the object must outlive it and must
    // not be moved. Two readers of one object would share its position and its turn.
    ReadBytes reader()
    {
        return [this](char *data, qint64 size) -> qint64 {
            // Checked only when a read begins. With reads of 50 bytes and a failure at 400, eight
            // reads succeed and the ninth gives -1; with a failure at 0 no byte is ever read.
            if (failAt_ >= 0 && at_ >= failAt_)
                return -1;
            // Gives 0 once the file is used up, which is the end of the input and not a failure.
            const qint64 n = std::min<qint64>({size, sizes_[turn_++ % sizes_.size()], file_.size() - at_});
            std::memcpy(data, file_.constData() + at_, std::size_t(n));
            at_ += n;
            return n;
        };
    }

private:
    QByteArray file_;
    QList<int> sizes_;
    qsizetype failAt_;
    qsizetype at_ = 0;
    int turn_ = 0;
};

QByteArray PointLine(int i)
{
    return QByteArray("P") + QByteArray::number(i) + ' ' + QByteArray::number(6181234.567 + i * 37.1, 'f', 3) + ' '
        + QByteArray::number(7412345.678 + i * 11.3, 'f', 3) + ' ' + QByteArray::number(i % 300);
}

// `count` point lines, the line ends mixed; the line `longAt` (from 1) is
// padded to `longSize` characters with blanks.
QByteArray Points(int count, int longAt = 0, int longSize = 0)
{
    QByteArray file;
    for (int i = 1; i <= count; ++i) {
        QByteArray line = PointLine(i);
        if (i == longAt)
            line += QByteArray(longSize, ' ');
        file += line;
        file += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    }
    return file;
}

ConversionSettings GridToGrid()
{
    ConversionSettings s;
    s.source = k42Zone7Position;
    s.target = k63C2Position;
    s.layoutIn = Layout::NameXYH;
    s.layoutOut = Layout::NameXYH;
    return s;
}

// The length with the line end, as a batch keeps the ends of its lines: 4 for "ab\r\ncd". Without
// a line end it is the whole text.
qsizetype FirstLineLength(QStringView text)
{
    const LineEnd end = NextLineEnd(text, 0, LineEnds::Any);
    return end.at < 0 ? text.size() : end.at + end.length;
}

} // namespace

class TestStreamParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void batcherCutsAtWholeLines_data();
    void batcherCutsAtWholeLines();
    void batcherLimitFollowsTheOutput();
    void batcherStops_data();
    void batcherStops();
    void cutIntoPieces_data();
    void cutIntoPieces();
    void poolHandsPiecesOnInOrder_data();
    void poolHandsPiecesOnInOrder();
    void poolStopsHandingOn();
    void paneAndStreamSplitAsBefore_data();
    void paneAndStreamSplitAsBefore();
    // Uses the same rows as the test above. The test reads only the text and the pane column and
    // leaves the stream column alone.
    void textBatchesConvertAsThePane_data() { paneAndStreamSplitAsBefore_data(); }
    void textBatchesConvertAsThePane();
    void textBatchesGiveThePaneLines_data();
    void textBatchesGiveThePaneLines();
};

void TestStreamParts::batcherCutsAtWholeLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("batchChars");
    QTest::addColumn<QList<int>>("reads");

    QTest::newRow("small batches, whole reads") << Points(200) << 64 << QList<int>{1 << 20};
    QTest::newRow("small batches, byte by byte") << Points(60) << 100 << QList<int>{1};
    QTest::newRow("odd reads") << Points(300) << 500 << QList<int>{7, 3, 101, 1};
    // The line of 930 characters is far over the limit of 64 and must come whole in one batch,
    // however many reads it takes.
    QTest::newRow("a long line") << Points(80, 40, 900) << 64 << QList<int>{13};
    QTest::newRow("no last line end") << Points(50) + PointLine(51) << 80 << QList<int>{5};
    // About 100,000 characters, more than the 16384 a batch may have at first, so this row also
    // goes through the growth of the limit.
    QTest::newRow("the default batch") << Points(3000) << (1 << 21) << QList<int>{4096};
    QTest::newRow("empty") << QByteArray() << 64 << QList<int>{1};
}

void TestStreamParts::batcherCutsAtWholeLines()
{
    QFETCH(QByteArray, file);
    QFETCH(int, batchChars);
    QFETCH(QList<int>, reads);
    FileReads input(file, reads);
    const ReadBytes read = input.reader();
    StreamSettings stream;
    stream.batchChars = batchChars;
    Batcher batcher(read, stream);
    // The first batch is kept small even when large ones are allowed: a batchChars of 64 gives 64,
    // while 2 Mi gives 16384.
    QCOMPARE(batcher.limit(), std::min<qsizetype>(batchChars, 16 * 1024));

    QString all;
    Batch batch;
    QString before; // the batch before
    while (!batcher.inputEnded()) {
        // Read before the fill, since adapt changes it for the next batch and the check below
        // needs the limit this batch was filled under.
        const qsizetype limit = batcher.limit();
        batcher.fill(batch, true);
        // Beyond the limit only by the line that was coming when it began.
        QVERIFY2(batch.text.size() <= limit + FirstLineLength(batch.text), qPrintable(QString::number(batch.text.size())));
        QCOMPARE(batch.last, batcher.inputEnded());
        // Only the last batch may be empty or stop without a line end. An earlier one that did
        // would split a line in two for the conversion.
        if (!batch.last) {
            QVERIFY(!batch.text.isEmpty());
            const QChar end = batch.text.back();
            QVERIFY(end == u'\n' || end == u'\r');
        }
        // A CR that ends a batch is no half of a CR LF.
        if (before.endsWith(u'\r'))
            QVERIFY(!batch.text.startsWith(u'\n'));
        all += batch.text;
        before = batch.text;
        // The output written stays at 0 here, so nothing holds the limit down and it can grow
        // towards batchChars.
        batcher.adapt(batch, 0);
    }
    QVERIFY(batch.last);
    QVERIFY(!batcher.readFailed());
    QVERIFY(!batcher.stopRequested());
    // The batches put together are the decoded text with its own line ends: none lost, none given
    // twice, none changed to another kind.
    QCOMPARE(all, DecodeTextFile(file));
}

void TestStreamParts::batcherLimitFollowsTheOutput()
{
    // The input is empty and never read. The batches are set by hand, as the limit depends only on
    // the length of the text and on the output reported.
    FileReads input(QByteArray(), {1});
    const ReadBytes read = input.reader();
    StreamSettings stream; // batches of 2 Mi characters at the most
    Batcher batcher(read, stream);
    QCOMPARE(batcher.limit(), qsizetype(16384));
    Batch batch;
    batch.text = QString(16384, u'x');
    batcher.adapt(batch, 0); // nothing written: twice as many
    QCOMPARE(batcher.limit(), qsizetype(32768));
    batch.text = QString(32768, u'x');
    batcher.adapt(batch, 32768 * 100); // 100 bytes a character: 1 MiB of output
    // 100 bytes for each character let 1048576 / 100 characters fill 1 MiB, so the limit falls
    // from 32768 to 10485, rounded down.
    QCOMPARE(batcher.limit(), qsizetype(1048576LL * 32768 / (32768 * 100)));
    // The second argument is the total written so far, not the output of this batch: the same
    // total again means that nothing was added. The limit goes from 10485 to 20970.
    batcher.adapt(batch, 32768 * 100); // nothing more written: twice as many
    QCOMPARE(batcher.limit(), qsizetype(2 * (1048576LL * 32768 / (32768 * 100))));
    // Seven more doublings of 20970 would pass 2097152, so twenty calls are enough to reach the
    // cap and to show that the limit stays there.
    for (int i = 0; i < 20; ++i)
        batcher.adapt(batch, 32768 * 100);
    QCOMPARE(batcher.limit(), stream.batchChars); // never past the batch size
}

void TestStreamParts::batcherStops_data()
{
    QTest::addColumn<int>("stopAfterAsks"); // -1: never
    QTest::addColumn<int>("failAt");        // bytes, -1: never
    QTest::addColumn<bool>("readFailed");
    QTest::addColumn<bool>("stopRequested");

    // The first three questions are answered no, the fourth and all later ones yes.
    QTest::newRow("a stop") << 3 << -1 << false << true;
    QTest::newRow("a read failure") << -1 << 400 << true << false;
    // The reading of a stopped run ends with a failure that is none.
    QTest::newRow("a failure after a stop") << 1 << 0 << false << true;
}

void TestStreamParts::batcherStops()
{
    QFETCH(int, stopAfterAsks);
    QFETCH(int, failAt);
    QFETCH(bool, readFailed);
    QFETCH(bool, stopRequested);
    const QByteArray file = Points(100);
    FileReads input(file, {50}, failAt);
    const ReadBytes read = input.reader();
    StreamSettings stream;
    stream.batchChars = 64;
    int asks = 0;
    // The count goes up with each question, so once the answer is yes it stays yes, as it does for
    // a user who has asked to stop.
    if (stopAfterAsks >= 0)
        stream.stopRequested = [&] { return ++asks > stopAfterAsks; };
    Batcher batcher(read, stream);
    QString all;
    Batch batch;
    // The bound on the turns makes a batcher that never ends fail the check after the loop instead
    // of hanging the test.
    for (int turns = 0; !batcher.inputEnded() && turns < 1000; ++turns) {
        batcher.fill(batch, true);
        if (batcher.readFailed())
            break; // the run ends without this batch
        // A stop ends the input for the batcher, but the batch is not the last of the file: taken
        // as last, its text would be treated as if the file ended there.
        QVERIFY(!batch.last);
        all += batch.text;
    }
    QVERIFY(batcher.inputEnded());
    QCOMPARE(batcher.readFailed(), readFailed);
    QCOMPARE(batcher.stopRequested(), stopRequested);
    // Whole lines only, and fewer than all.
    QVERIFY(all.size() < file.size());
    QVERIFY(all.isEmpty() || all.endsWith(u'\n') || all.endsWith(u'\r'));
    // What was handed out before the stop or the failure is the beginning of the file, with no gap
    // in it.
    QVERIFY(DecodeTextFile(file).startsWith(all));
}

void TestStreamParts::cutIntoPieces_data()
{
    using Bounds = QList<qsizetype>; // begin, end, begin, end...
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<Bounds>("bounds");

    QTest::newRow("one piece") << "a\nb\nc" << 1 << Bounds{0, 5};
    // An empty text still makes one piece, from 0 to 0, so that its one empty line is converted.
    QTest::newRow("empty") << "" << 3 << Bounds{0, 0};
    // Half of 12 is 6, where "cc" begins, and the cut goes after the first line end found from
    // there on, at 9. The pieces are therefore uneven.
    QTest::newRow("halves after a line end") << "aa\nbb\ncc\ndd\n" << 2 << Bounds{0, 9, 9, 12};
    // From character 5 the next line end is the CR LF at 8 and 9. The cut after it is at 10, the
    // end of the text, so no second piece is left.
    QTest::newRow("CR LF is one end") << "aaa\r\nbbb\r\n" << 2 << Bounds{0, 10};
    QTest::newRow("lone CR ends a line") << "aaaa\rbb\rcc" << 2 << Bounds{0, 8, 8, 10};
    // 16 characters in four parts put the first cut at 4, inside the line "c", and it moves on to
    // 6 after that line's end.
    QTest::newRow("three of four") << "a\nb\nc\nd\ne\nf\ng\nh\n" << 4 << Bounds{0, 6, 6, 10, 10, 14, 14, 16};
    // A line longer than a piece takes the next piece's place.
    QTest::newRow("a long line") << QString(30, u'x') + QStringLiteral("\na\nb\n") << 4 << Bounds{0, 31, 31, 33, 33, 35};
    QTest::newRow("no line end") << QString(20, u'x') << 3 << Bounds{0, 20};
}

void TestStreamParts::cutIntoPieces()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QList<qsizetype>, bounds);
    // The pairs are laid out flat, begin then end, to match the column of the table.
    QList<qsizetype> got;
    for (const auto &[begin, end] : CutIntoPieces(text, count))
        got << begin << end;
    QCOMPARE(got, bounds);
}

void TestStreamParts::poolHandsPiecesOnInOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("pieceChars");
    QTest::addColumn<bool>("crlf");

    QTest::newRow("two threads") << 2 << 256 << true;
    QTest::newRow("eight threads, LF") << 8 << 100 << false;
    QTest::newRow("pieces larger than the batch") << 4 << (1 << 20) << true;
}

void TestStreamParts::poolHandsPiecesOnInOrder()
{
    QFETCH(int, threads);
    QFETCH(int, pieceChars);
    QFETCH(bool, crlf);
    const ConversionSettings settings = GridToGrid();
    StreamSettings stream;
    stream.threads = threads;
    stream.pieceChars = pieceChars;
    stream.crlf = crlf;
    Batch batch;
    batch.text = DecodeTextFile(Points(400));
    // The batch holds the whole text, so the empty line after its last line end has to be counted.
    batch.last = true;

    ScriptedPrompter prompter;
    // The same text in one run, with its ends made CR LF, is what the pieces must add up to.
    const ConversionResult whole = RunConversion(WithCrLf(batch.text), settings, prompter);

    WorkerPool pool(settings, stream);
    PiecedBatch work;
    pool.start(batch, work);
    QVERIFY(work.pieces.size() >= 1);
    // There may be fewer pieces than threads, as when a piece may be larger than the whole batch,
    // but never more.
    QVERIFY(qsizetype(work.pieces.size()) <= threads);
    QByteArray bytes;
    qsizetype at = 0;
    qint64 lines = 0;
    qint64 points = 0;
    WorkerPool::collect(work, [&](Piece &p) {
        // A failing QCOMPARE or QVERIFY leaves with a plain return, which does not fit a function
        // that returns a bool, so the checks stand in a lambda of their own. A failure is recorded
        // and the collecting goes on.
        [&] {
            QCOMPARE(p.begin, at); // in order, one after the other
            QVERIFY(p.end > p.begin);
            QVERIFY(!p.prompter.asked);
        }();
        // The next piece must begin where this one ended. With the check after the loop, the
        // pieces cover the text without a gap or an overlap.
        at = p.end;
        bytes += p.encoded.bytes;
        lines += p.lines;
        points += p.result.points;
        return true;
    });
    QVERIFY(work.pieces.empty()); // let go once collected
    QCOMPARE(at, batch.text.size());
    QCOMPARE(lines, qint64(401)); // the empty line after the last line end too
    QCOMPARE(points, whole.points);
    QCOMPARE(bytes, EncodeOutput(whole.output, crlf, false).bytes);
}

void TestStreamParts::poolStopsHandingOn()
{
    const ConversionSettings settings = GridToGrid();
    StreamSettings stream;
    stream.threads = 4;
    stream.pieceChars = 64;
    Batch batch;
    batch.text = DecodeTextFile(Points(100));
    WorkerPool pool(settings, stream);
    PiecedBatch work;
    pool.start(batch, work);
    // About 3100 characters would make far more than four pieces of 64, but a batch is cut into no
    // more pieces than there are threads.
    QCOMPARE(work.pieces.size(), std::size_t(4));
    int handed = 0;
    // The first piece is answered with true, the second with false, so pieces three and four are
    // not handed on. They are let go all the same, as the batch is empty afterwards.
    WorkerPool::collect(work, [&](Piece &) { return ++handed < 2; });
    QCOMPARE(handed, 2);
    QVERIFY(work.pieces.empty());
}

void TestStreamParts::paneAndStreamSplitAsBefore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pane");   // RunConversion's output
    QTest::addColumn<QString>("stream"); // ConvertStream's, CR LF out

    const QString l1 = "P1 6181234.567 7412345.678 10";
    const QString l2 = "P2 6181271.667 7412356.978 20";
    const QString p1 = "P1\t6211605.661\t2855254.044 \t10.000 ";
    const QString p2 = "P2\t6211644.256\t2855259.319 \t20.000 ";
    const QString both = p1 + "\r\n" + p2;
    // In a pane's line, a lone CR or LF is a character of the line: the
    // numbers after it are past the three of the point.
    QTest::newRow("CR LF") << l1 + "\r\n" + l2 << both << both;
    QTest::newRow("lone LF") << l1 + "\n" + l2 << p1 << both;
    QTest::newRow("lone CR") << l1 + "\r" + l2 << p1 << both;
    // A pane sees two lines here, split at the one CR LF. The first begins with P1 and gives only
    // that point, the second is P2. A file has four lines, one after each kind of end.
    QTest::newRow("all three") << l1 + "\r" + l2 + "\n" + l1 + "\r\n" + l2 << p1 + "\r\n" + p2 << both + "\r\n" + both;
    // Blanks around a line are dropped, and a last line of blanks alone counts as an empty one,
    // which gives the line end at the end of the output.
    QTest::newRow("trailing blanks") << "  " + l1 + "   \r\n" + l2 + "  \r\n   " << both + "\r\n" << both + "\r\n";
    QTest::newRow("empty last line") << l1 + "\r\n" + l2 + "\r\n" << both + "\r\n" << both + "\r\n";
    QTest::newRow("empty text") << "" << "" << "";
}

void TestStreamParts::paneAndStreamSplitAsBefore()
{
    QFETCH(QString, text);
    QFETCH(QString, pane);
    QFETCH(QString, stream);
    const ConversionSettings settings = GridToGrid();
    ScriptedPrompter prompter;
    // The text goes in as it is, without WithCrLf, since the lone ends inside a line are what this
    // test is about.
    const ConversionResult r = RunConversion(text, settings, prompter);
    QCOMPARE(r.output, pane);
    QVERIFY(!r.stop);
    for (const int threads : {1, 4}) {
        const QByteArray file = text.toUtf8();
        // Reads of three bytes end in the middle of numbers and at times between a CR and its LF.
        FileReads input(file, {3});
        StreamSettings streamSettings;
        streamSettings.threads = threads;
        streamSettings.crlf = true;
        // Shorter than a line of 29 characters, so with four threads the two points can go to
        // different pieces.
        streamSettings.pieceChars = 16;
        QByteArray out;
        ScriptedPrompter streamPrompter;
        const StreamResult s = ConvertStream(
            input.reader(), [&](QByteArrayView bytes) { out += bytes; }, settings, streamPrompter, streamSettings);
        QCOMPARE(QString::fromUtf8(out), stream);
        QVERIFY(!s.stop);
    }
}

// The window's long runs take the pane's text in batches of a few lines: the
// run must see the lines RunConversion sees, whatever the batch size.
void TestStreamParts::textBatchesConvertAsThePane()
{
    QFETCH(QString, text);
    QFETCH(QString, pane);
    for (const qint64 lines : {1, 2, 3, 1000}) {
        ScriptedPrompter prompter;
        // One run takes all the batches, so what it carries from line to line, such as the joining
        // of output lines, has to go on from one batch to the next.
        ConversionRun run(GridToGrid(), prompter);
        TextBatch batch;
        // Only CR LF ends a line, as in RunConversion. batch.last tells that the text after the
        // last line end is a line too; without it the last point would be missing.
        for (TextBatches batches(text, lines); batches.next(batch);)
            ConvertLines(run, batch.text, LineEnds::CrLf, batch.last, [] { return true; });
        run.finish();
        QCOMPARE(run.result().output, pane);
    }
}

void TestStreamParts::textBatchesGiveThePaneLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("one line") << "a";
    QTest::newRow("CR LF at the end") << "a\r\n";
    QTest::newRow("two lines") << "a\r\nb";
    QTest::newRow("empty lines") << "\r\n\r\n\r\n";
    // Four lines by the pane's rule: "a\rb\nc", " d ", "\r\re\n" and an empty one. The lone ends,
    // even two CRs in a row, do not split a line.
    QTest::newRow("lone ends inside lines") << "a\rb\nc\r\n d \r\n\r\re\n\r\n";
    // The last CR has no LF after it, so it belongs to the line "b" and ends nothing.
    QTest::newRow("CR at the very end") << "a\r\nb\r";
}

void TestStreamParts::textBatchesGiveThePaneLines()
{
    QFETCH(QString, text);
    QStringList expected;
    // The lines as TextLines gives them from the whole text are the measure for the batches.
    for (TextLines lines(text); !lines.atEnd();)
        expected.append(lines.next().toString());
    for (const qint64 size : {1, 2, 3, 7}) {
        QStringList got;
        TextBatch batch;
        qsizetype batchesTaken = 0;
        for (TextBatches batches(text, size); batches.next(batch); ++batchesTaken) {
            LineSplitter lines(batch.text, LineEnds::CrLf, batch.last);
            qint64 inBatch = 0;
            // The splitter gives a line with its blanks, so they are trimmed here to compare with
            // the lines of TextLines.
            for (QStringView line; lines.next(line); ++inBatch)
                got.append(TrimBlanks(line).toString());
            // Each batch but the last must be full: a short one earlier would mean that a line was
            // lost or cut at a border between batches.
            QVERIFY2(batch.last || inBatch == size, qPrintable(QStringLiteral("batch %1").arg(batchesTaken)));
        }
        QCOMPARE(got, expected);
    }
}

// Makes a main that runs the slots without a GUI. The moc file is included after it because the
// Q_OBJECT class stands in a source file and not in a header.
QTEST_GUILESS_MAIN(TestStreamParts)
#include "tst_stream_parts.moc"
