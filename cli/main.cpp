// kvadrel-convert: converts a point list on the command line with the same
// engine and settings as the window's ">>".

#include "cli/input.h"
#include "cli/options.h"
#include "engine/conversion.h"
#include "engine/coord_system.h"
#include "engine/crs_text.h"
#include "engine/stream.h"
#include "engine/tasks.h"
#include "formats/prj_sidecar.h"
#include "systems/system_list.h"
#include "text/text_decoding.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <cstring>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using namespace kvadrel;

constexpr int kExitFailed = 1; // the run stopped early, or the output did not get written
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130; // as a shell reports a program Ctrl+C ended

// Set by SIGINT and SIGTERM once a conversion is under way, which then ends
// after the batch in hand and closes its file. A handler can reach only a
// flag of static storage, and may do nothing but set it.
std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) { gInterrupted.store(true, std::memory_order_relaxed); }

// A signal the caller ignores (a shell's background job ignores SIGINT)
// stays ignored.
void CatchInterrupts()
{
#ifdef Q_OS_UNIX
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
#else
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
#endif
}

// A message on standard error, named for the program as a script's log shows it.
void Tell(const QString &message)
{
    QString lines;
    for (const QStringView line : QStringView(message).split(u'\n')) {
        lines += QStringLiteral("kvadrel-convert: ");
        lines += line;
        lines += u'\n';
    }
    const QByteArray bytes = lines.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

// A standard stream closed by the caller (">&-") gets /dev/null in its place,
// opened the wrong way round so that using it fails as a closed one would.
// Otherwise the next descriptor opened takes its number (Qt's event counter,
// which takes a write of eight bytes), and the output goes into it unseen.
void HoldClosedStandardStreams()
{
#ifdef Q_OS_UNIX
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY); // the lowest free number: fd
        if (held != fd && held >= 0)
            close(held);
    }
#endif
}

// Standard output, whose every failure (a full disk, a closed descriptor) is
// kept with its reason: a script must not take a cut file for a whole one.
class StandardOutput
{
public:
    void write(QByteArrayView bytes)
    {
        errno = 0;
        if (error_ == 0 && std::fwrite(bytes.data(), 1, std::size_t(bytes.size()), stdout) != std::size_t(bytes.size()))
            keep();
    }

    void flush()
    {
        errno = 0;
        if (std::fflush(stdout) != 0 && error_ == 0)
            keep();
    }

    // Flushes and closes the stream (the bytes may get to the file only now);
    // the reason of the first failure, or empty.
    QString close()
    {
        flush();
        if (std::ferror(stdout) && error_ == 0)
            error_ = EIO;
        errno = 0;
        if (std::fclose(stdout) != 0 && error_ == 0)
            keep();
        return error_ == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error_));
    }

    // A write has failed: nothing more will get to the reader.
    bool failed() const noexcept { return error_ != 0; }

private:
    void keep() { error_ = errno != 0 ? errno : EIO; }

    int error_ = 0;
};

// Questions are answered from the command line: Yes with --yes, otherwise No
// (which ends the run), the question going to standard error after what it is
// about (the input line).
class CommandLinePrompter final : public Prompter
{
public:
    explicit CommandLinePrompter(bool yes) : yes_(yes) {}

    bool askYesNo(const QString &title, const QString &text, const QString &detail) override
    {
        if (!detail.isEmpty())
            Tell(detail);
        Tell(QStringLiteral("%1: %2").arg(title, WithLf(text)));
        Tell(yes_ ? QStringLiteral("--yes: Yes") : QStringLiteral("No (use --yes to go on)"));
        return yes_;
    }

    void warn(const QString &title, const QString &text) override
    {
        Tell(QStringLiteral("%1: %2").arg(title, WithLf(text)));
    }

private:
    bool yes_;
};

QString KindName(ProjType type)
{
    switch (type) {
    case ProjType::LocalZone: return QStringLiteral("zone");
    case ProjType::Sk42Zone: return QStringLiteral("sk42-zone");
    case ProjType::Geodetic: return QStringLiteral("geodetic");
    case ProjType::TmZone: return QStringLiteral("gk-zone");
    case ProjType::Geocentric: return QStringLiteral("geocentric");
    case ProjType::None: break;
    }
    return QStringLiteral("none");
}

// A line a system: its position, its item text, its EPSG code (empty where
// it has none), its kind and its PROJ string, the datum by the set `toWgs`
// the run takes between the lists' items of СК-42 and "WGS-84".
void ListSystems(StandardOutput &out, const UserSystems &users, const geodesy::Similarity &toWgs)
{
    QString text;
    for (const KnownSystem &system : AllSystems(users)) {
        const int p = system.position;
        const int code = SystemEpsgCode(p);
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                    .arg(p)
                    .arg(SystemItemText(p, users), code != 0 ? QStringLiteral("EPSG:%1").arg(code) : QString(),
                         KindName(SystemAt(p, users).ProjType), ProjString(p, users, toWgs));
    }
    out.write(text.toUtf8());
}

// The target's ESRI WKT into the file --prj names, as the user named it; an
// error, or empty.
QString WritePrj(const cli::Options &o)
{
    if (o.prj.isEmpty())
        return {};
    // Opened by the system itself: QFile would take a name that begins with
    // ":" for one of its resources.
    const int fd = ::open(QFile::encodeName(o.prj).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return QStringLiteral("cannot write %1: %2").arg(o.prj, QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    const QByteArray wkt = EsriWkt(o.settings.target).toUtf8();
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) || file.write(wkt) != wkt.size()
        || !file.flush())
        return QStringLiteral("cannot write %1: %2").arg(o.prj, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot write %1: %2").arg(o.prj, file.errorString());
    return {};
}

constexpr qint64 kInputBlock = 64 * 1024;

void TellUnencodable(const Unencodable &u)
{
    const char32_t c = u.character;
    const QString shown = QChar::isSurrogate(c) ? QString() : QStringLiteral(" \"%1\"").arg(QString::fromUcs4(&c, 1));
    Tell(QStringLiteral("output line %1: Windows-1251 has no character U+%2%3; the output ends before this line")
             .arg(u.outputLine)
             .arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'), shown));
}

// The exit status once standard output is closed: whatever the run gave, an
// output that did not get written fails it.
int Finish(StandardOutput &out, int status)
{
    if (const QString error = out.close(); !error.isEmpty()) {
        Tell(QStringLiteral("cannot write standard output: %1").arg(error));
        return status == 0 ? kExitFailed : status;
    }
    return status;
}

int UsageError(StandardOutput &out, const QString &message)
{
    Tell(message);
    return Finish(out, kExitUsage);
}

// A conversion allocates and frees buffers of a megabyte or so for every
// batch and piece: kept in the heap for the next one rather than mapped
// afresh each time (page faults on every byte of them).
void TuneHeap()
{
#ifdef __GLIBC__
    constexpr int kHeapBlock = 8 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * kHeapBlock);
#endif
}

// The options that answer at once, before any file is read (the help, the
// version, the datum sets): the exit status, or empty when the run goes on.
std::optional<int> AnswerAtOnce(StandardOutput &out, const cli::Options &o)
{
    if (o.help)
        out.write(cli::UsageText().toUtf8());
    else if (o.version)
        out.write("kvadrel-convert " KVADREL_VERSION "\n");
    else if (o.listDatums)
        out.write(cli::DatumListText().toUtf8());
    else
        return std::nullopt;
    return Finish(out, 0);
}

// The user systems --user1 and --user2 take from --systems-file, into the
// settings; a usage error, or empty.
QString LoadUserSystems(cli::Options &o)
{
    if (o.systemsFile.isEmpty())
        return {};
    QFile list(o.systemsFile);
    if (!list.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open %1: %2").arg(o.systemsFile, list.errorString());
    const QByteArray bytes = list.readAll();
    if (list.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read %1: %2").arg(o.systemsFile, list.errorString());
    for (const auto &[name, slot] : {std::pair{o.user1, &o.settings.users.first},
                                     std::pair{o.user2, &o.settings.users.second}}) {
        if (name.isEmpty())
            continue;
        const Outcome<UserSystem> user = LoadUserSystem(bytes, name, o.settings.decimal);
        if (!user.ok())
            return QStringLiteral("%1: %2").arg(o.systemsFile, user.error());
        *slot = user.value();
    }
    return cli::CheckUserSystemNames(o.settings.users);
}

// The input file and how the messages name it.
struct InputFile
{
    cli::Input in{gInterrupted};
    QString name; // "standard input", or the file's as given
    QString arg;  // "-", or the file's as given: the messages about its lines
};

// Opens the input and reads as much of it as tells what it is, into
// `source`; a usage error, or empty.
QString OpenInput(InputFile &input, const cli::Options &o, PointSource &source)
{
    const bool fromStdin = o.readsStandardInput();
    input.name = fromStdin ? QStringLiteral("standard input") : o.file;
    input.arg = fromStdin ? QStringLiteral("-") : o.file;
    QFile &file = input.in.file;
    const bool opened = fromStdin ? file.open(fileno(stdin), QIODevice::ReadOnly | QIODevice::Unbuffered)
                                  : (file.setFileName(o.file), file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    if (!opened)
        return QStringLiteral("cannot open %1: %2").arg(input.name, file.errorString());
    if (!source.readHead())
        return QStringLiteral("cannot read %1: %2").arg(input.name, input.in.errorString());
    return {};
}

// The settings the input's format makes, and the systems against them; a
// usage error, or empty.
QString SettleSystems(cli::Options &o, PointFileFormat formatIn, FileCoordinates file)
{
    if (QString error = cli::ApplyInputFormat(o, formatIn, file); !error.isEmpty())
        return error;
    if (QString error = cli::ResolveSystems(o); !error.isEmpty())
        return error;
    if (QString error = cli::CheckFormats(o, formatIn, file); !error.isEmpty())
        return error;
    return cli::CheckPrj(o);
}

// How a run that stopped says so on standard error, and whether it failed.
class StopReport
{
public:
    StopReport(const QString &inArg, const PointFileReader *reader) : inArg_(inArg), reader_(reader) {}

    // A stop in a file of points is at its point: the line of the file was
    // turned into the point's line.
    void tell(const std::optional<ConversionStop> &stop) const
    {
        if (stop && reader_)
            Tell(QStringLiteral("%1: point %2: %3").arg(inArg_, QString::number(stop->line), stop->reason));
        else if (stop)
            Tell(QStringLiteral("%1:%2: %3").arg(inArg_, QString::number(stop->line), stop->reason));
        // The file's own fault, after the points before it.
        if (!stop && reader_ && reader_->error()) {
            const PointFileError &e = *reader_->error();
            if (e.line == 0) // the file as a whole
                Tell(QStringLiteral("%1: %2").arg(inArg_, e.reason));
            else
                Tell(QStringLiteral("%1:%2: %3").arg(inArg_, QString::number(e.line), e.reason));
        }
    }

    // The features of a file read through that were not points: lines,
    // areas, tracks, a CSV's rows of another geometry or none, passed over.
    void tellSkipped(bool readThrough) const
    {
        if (!readThrough || !reader_ || reader_->error() || reader_->skipped() == 0)
            return;
        const qint64 n = reader_->skipped();
        Tell(n == 1 ? QStringLiteral("%1: 1 feature that is not a point skipped").arg(inArg_)
                    : QStringLiteral("%1: %2 features that are not points skipped").arg(inArg_, QString::number(n)));
    }

    bool failed(bool failure, const std::optional<ConversionStop> &stop) const
    {
        return failure || stop || (reader_ && reader_->error());
    }

    // Where an interrupted run ended: the line, or the point of a file of points.
    void tellInterrupted(qint64 lines) const
    {
        const QString where = reader_ ? QStringLiteral("%1: point %2") : QStringLiteral("%1:%2");
        Tell(where.arg(inArg_, QString::number(lines)) + QStringLiteral(": interrupted; the output ends here, closed"));
    }

private:
    QString inArg_;
    const PointFileReader *reader_;
};

// What a run has to work with once the input is open and the settings known.
struct RunParts
{
    StandardOutput &out;
    const cli::Options &options;
    const InputFile &input;
    PointSource &source;
    Prompter &prompter;
    const StopReport &report;
};

// The conversion, streamed: read, converted and written batch by batch.
int RunConversion(const RunParts &run)
{
    const cli::Options &o = run.options;
    StandardOutput &out = run.out;
    StreamSettings stream;
    stream.threads = o.threads > 0 ? o.threads : std::max(1, int(std::thread::hardware_concurrency()));
    stream.crlf = o.crlf;
    stream.cp1251 = o.cp1251;
    // A reader gone (SIGPIPE ignored) or Ctrl+C: no more is converted, and
    // the file written so far is closed.
    stream.stopRequested = [&out] { return out.failed() || gInterrupted.load(std::memory_order_relaxed); };
    CatchInterrupts();
    const StreamResult r = ConvertStream(
        [&run](char *data, qint64 size) { return run.source.read(data, size); },
        [&out](QByteArrayView bytes) {
            out.write(bytes);
            out.flush(); // each batch as soon as it is converted
        },
        o.settings, run.prompter, stream);
    if (r.readFailed)
        return UsageError(out, QStringLiteral("cannot read %1: %2").arg(run.input.name, run.input.in.errorString()));
    if (r.unencodable)
        TellUnencodable(*r.unencodable);
    run.report.tell(r.stop);
    if (r.stopRequested && !out.failed() && !r.stop) {
        run.report.tellInterrupted(r.lines);
        return Finish(out, kExitInterrupted);
    }
    run.report.tellSkipped(!r.stop && !r.unencodable && !r.stopRequested);
    return Finish(out, run.report.failed(r.unencodable.has_value() || r.stopRequested, r.stop) ? kExitFailed : 0);
}

// The whole of the input, as the tasks take it; empty when it could not be read.
std::optional<QString> ReadWhole(PointSource &source)
{
    QByteArray bytes;
    for (QByteArray block(kInputBlock, Qt::Uninitialized);;) {
        const qint64 n = source.read(block.data(), block.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(block.constData(), n);
    }
    return WithCrLf(DecodeTextFile(bytes));
}

// What a task gives: its output and, when it ended early, where and why.
struct TaskResult
{
    QString output;
    std::optional<ConversionStop> stop;
};

// The sheets, the corners or the inverse problem of the whole input.
TaskResult RunTaskOn(const QString &input, const cli::Options &o, Prompter &prompter)
{
    switch (o.task) {
    case cli::Options::Task::Sheets: {
        const SheetsResult r = RunSheetTask(input, o.settings, o.sheetScale, prompter);
        return {r.sheets, r.stop};
    }
    case cli::Options::Task::Corners: {
        const ConversionResult r = RunCornersTask(input, o.settings);
        return {r.output, r.stop};
    }
    case cli::Options::Task::InverseProblem: {
        const ConversionResult r = RunInverseProblem(input, o.settings);
        return {r.output, r.stop};
    }
    case cli::Options::Task::Convert:
        break; // streamed
    }
    return {};
}

// A task: the whole input read, worked on, and written at once.
int RunTask(const RunParts &run)
{
    const std::optional<QString> input = ReadWhole(run.source);
    if (!input)
        return UsageError(run.out,
                          QStringLiteral("cannot read %1: %2").arg(run.input.name, run.input.in.errorString()));
    const TaskResult r = RunTaskOn(*input, run.options, run.prompter);
    StreamSettings encoding;
    encoding.crlf = run.options.crlf;
    encoding.cp1251 = run.options.cp1251;
    const EncodedOutput encoded = EncodeOutput(r.output, encoding);
    run.out.write(encoded.bytes);
    // Written out first, so that the message follows the output it concerns.
    run.out.flush();
    if (encoded.unencodable)
        TellUnencodable(*encoded.unencodable);
    run.report.tell(r.stop);
    run.report.tellSkipped(!r.stop && !encoded.unencodable);
    return Finish(run.out, run.report.failed(encoded.unencodable.has_value(), r.stop) ? kExitFailed : 0);
}

// The settings the input makes, then the conversion or the task.
int ChooseRun(StandardOutput &out, cli::Options &o, InputFile &input, PointSource &source)
{
    const PointFileFormat formatIn = o.formatIn.value_or(source.detected());
    source.start(formatIn);
    // A column chosen by title that the header lacks is the command line's fault.
    const CsvHeaderNote *note = source.reader() ? source.reader()->csvHeader() : nullptr;
    if (const QString error = note ? cli::MissingColumn(*note, o.csvColumns) : QString(); !error.isEmpty())
        return UsageError(out, error);
    const FileCoordinates file =
        cli::ApplySidecar(o, formatIn, source.reader() ? source.reader()->coordinates() : FileCoordinates{});
    if (const QString error = SettleSystems(o, formatIn, file); !error.isEmpty())
        return UsageError(out, error);
    if (const QString error = WritePrj(o); !error.isEmpty()) {
        Tell(error);
        return Finish(out, kExitFailed);
    }
    CommandLinePrompter prompter(o.yes);
    const StopReport report(input.arg, source.reader());
    const RunParts run{out, o, input, source, prompter, report};
    return o.task == cli::Options::Task::Convert ? RunConversion(run) : RunTask(run);
}

} // namespace

int main(int argc, char *argv[])
{
    TuneHeap();
    HoldClosedStandardStreams();
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    StandardOutput out;
    cli::ParsedOptions parsed = cli::ParseOptions(args);
    if (!parsed.ok())
        return UsageError(out, parsed.error());
    cli::Options &o = parsed.value();
    if (const std::optional<int> status = AnswerAtOnce(out, o))
        return *status;
    if (const QString error = LoadUserSystems(o); !error.isEmpty())
        return UsageError(out, error);
    if (o.listSystems) {
        ListSystems(out, o.settings.users, o.settings.datum);
        return Finish(out, 0);
    }
    // A CSV's .prj names its system where --from does not.
    if (o.from.isNull() && !o.readsStandardInput())
        o.sidecar = SidecarSystem(o.file);
    InputFile input;
    PointSource source(input.in, kInputBlock, o.settings.decimal, cli::CsvReadingOf(o));
    if (const QString error = OpenInput(input, o, source); !error.isEmpty())
        return UsageError(out, error);
    return ChooseRun(out, o, input, source);
}
