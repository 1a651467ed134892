#pragma once

#include "engine/settings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kvadrel::cli {

struct Options
{
    ConversionSettings settings;
    bool yes = false;         // answer Yes to every question
    bool crlf = false;        // write CR LF line ends
    bool cp1251 = false;      // write Windows-1251 instead of UTF-8
    bool listSystems = false;
    bool help = false;
    bool version = false;
    enum class Task { Convert, Sheets200, Sheets100, InverseProblem };
    Task task = Task::Convert;
    QString file;             // empty or "-": standard input
    QString from, to;         // the systems as given
    QString systemsFile;      // a list file the user systems come from
    QString user1, user2;     // its entries taken as user systems 1 and 2
};

struct ParsedOptions
{
    std::optional<Options> options;
    QString error; // a usage error naming the argument, when !options
};

// Reads the command line (without the program name). `defaultDecimal` is the
// locale's separator, used unless --decimal says otherwise.
ParsedOptions ParseOptions(const QStringList &args, QChar defaultDecimal);

// Sets the source and target positions from --from and --to, once the user
// systems are known; returns a usage error, or empty.
QString ResolveSystems(Options &options);

QString UsageText();

} // namespace kvadrel::cli
