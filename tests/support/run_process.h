#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// A program run to its end with the given standard input, as a script runs
// it: its exit status (-1 when it did not start or crashed) and what it wrote.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// `setUp` may give the process its environment, folder or output file.
inline Run Start(const QString &program, const QStringList &args, const QByteArray &input = {},
                 const std::function<void(QProcess &)> &setUp = {})
{
    QProcess p;
    if (setUp)
        setUp(p);
    p.start(program, args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    Run r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
