// kvadrel-convert: converts a point list on the command line with the same
// engine and settings as the window's ">>".

#include "cli/options.h"
#include "engine/conversion.h"
#include "engine/coord_system.h"
#include "engine/tasks.h"
#include "systems/system_list.h"
#include "text/cp1251.h"
#include "text/numbers.h"
#include "text/text_decoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <cstdio>

namespace {

using namespace kvadrel;

constexpr int kExitStopped = 1;
constexpr int kExitUsage = 2;

void Write(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// Questions are answered from the command line: Yes with --yes, otherwise No
// (which ends the run), the question going to standard error.
class CommandLinePrompter final : public Prompter
{
public:
    explicit CommandLinePrompter(bool yes) : yes_(yes) {}

    bool askYesNo(const QString &title, const QString &text) override
    {
        Write(stderr, QStringLiteral("%1: %2\n%3\n")
                          .arg(title, WithLf(text), yes_ ? QStringLiteral("--yes: Yes")
                                                         : QStringLiteral("No (use --yes to go on)")));
        return yes_;
    }

    void warn(const QString &title, const QString &text) override
    {
        Write(stderr, QStringLiteral("%1: %2\n").arg(title, WithLf(text)));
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
    case ProjType::None: break;
    }
    return QStringLiteral("none");
}

void ListSystems(const UserSystems &users)
{
    QString text;
    for (int p = 0; p < SystemItemCount(users); ++p) {
        if (p >= kBuiltinSystemCount && SystemAt(p, users) == CoordSystem{})
            continue;
        text += QStringLiteral("%1\t%2\t%3\n")
                    .arg(p)
                    .arg(SystemItemText(p, users), KindName(SystemAt(p, users).ProjType));
    }
    Write(stdout, text);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    cli::ParsedOptions parsed = cli::ParseOptions(args, DecimalFromLocale(QLocale::system()));
    const auto usageError = [](const QString &message) {
        Write(stderr, QStringLiteral("kvadrel-convert: %1\n").arg(message));
        return kExitUsage;
    };
    if (!parsed.options)
        return usageError(parsed.error);
    cli::Options &o = *parsed.options;
    if (o.help) {
        Write(stdout, cli::UsageText());
        return 0;
    }
    if (o.version) {
        Write(stdout, QStringLiteral("kvadrel-convert " KVADREL_VERSION "\n"));
        return 0;
    }
    if (!o.systemsFile.isEmpty()) {
        QFile list(o.systemsFile);
        if (!list.open(QIODevice::ReadOnly))
            return usageError(QStringLiteral("cannot open %1: %2").arg(o.systemsFile, list.errorString()));
        const QByteArray bytes = list.readAll();
        for (const auto &[name, slot] : {std::pair{o.user1, &o.settings.users.first},
                                         std::pair{o.user2, &o.settings.users.second}}) {
            if (name.isEmpty())
                continue;
            const Outcome<UserSystem> user = LoadUserSystem(bytes, name, o.settings.decimal);
            if (!user.ok())
                return usageError(QStringLiteral("%1: %2").arg(o.systemsFile, user.error()));
            *slot = user.value();
        }
    }
    if (o.listSystems) {
        ListSystems(o.settings.users);
        return 0;
    }
    if (const QString error = cli::ResolveSystems(o); !error.isEmpty())
        return usageError(error);

    QFile in;
    const bool fromStdin = o.file.isEmpty() || o.file == u"-";
    const bool opened = fromStdin ? in.open(stdin, QIODevice::ReadOnly)
                                  : (in.setFileName(o.file), in.open(QIODevice::ReadOnly));
    if (!opened) {
        Write(stderr, QStringLiteral("kvadrel-convert: cannot open %1: %2\n")
                          .arg(fromStdin ? QStringLiteral("standard input") : o.file, in.errorString()));
        return kExitUsage;
    }
    const QByteArray bytes = in.readAll();

    CommandLinePrompter prompter(o.yes);
    const QString input = WithCrLf(DecodeTextFile(bytes));
    QString output;
    std::optional<ConversionStop> stop;
    switch (o.task) {
    case cli::Options::Task::Convert: {
        const ConversionResult r = RunConversion(input, o.settings, prompter);
        output = r.output;
        stop = r.stop;
        break;
    }
    case cli::Options::Task::Sheets200:
    case cli::Options::Task::Sheets100: {
        const int scale = o.task == cli::Options::Task::Sheets200 ? kSheetScale200 : kSheetScale100;
        const SheetsResult r = RunSheetTask(input, o.settings, scale, prompter);
        output = r.sheets;
        stop = r.stop;
        break;
    }
    case cli::Options::Task::InverseProblem: {
        const ConversionResult r = RunInverseProblem(input, o.settings);
        output = r.output;
        stop = r.stop;
        break;
    }
    }

    const QString text = o.crlf ? output : WithLf(output);
    const QByteArray encoded = o.cp1251 ? EncodeCp1251(text) : text.toUtf8();
    std::fwrite(encoded.constData(), 1, std::size_t(encoded.size()), stdout);
    std::fflush(stdout);
    if (stop) {
        Write(stderr, QStringLiteral("line %1: %2\n").arg(stop->line).arg(stop->reason));
        return kExitStopped;
    }
    return 0;
}
