// The program as a user gets it: installed into a prefix (as the Debian
// package does into /usr), run from there, its desktop entry valid.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run Start(const QString &program, const QStringList &args, const QString &dir = {})
{
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installedFiles();
    void installedConverterRuns();
    void desktopEntryIsValid();
    void debianPackage();

private:
    QTemporaryDir prefix;
};

void TestInstall::initTestCase()
{
    const Run r = Start(QStringLiteral(KVADREL_CMAKE),
                        {"--install", QStringLiteral(KVADREL_BUILD_DIR), "--prefix", prefix.path()});
    QVERIFY2(r.exitCode == 0, r.err.constData());
}

void TestInstall::installedFiles()
{
    const QDir p(prefix.path());
    for (const char *file : {"bin/kvadrel", "bin/kvadrel-convert", "share/kvadrel/HELP/Spravka.htm",
                             "share/kvadrel/examples/points-42zone7.txt", "share/kvadrel/examples/Kvadrel06.ini",
                             "share/applications/kvadrel.desktop", "share/icons/hicolor/scalable/apps/kvadrel.svg",
                             "share/icons/hicolor/16x16/apps/kvadrel.png", "share/icons/hicolor/48x48/apps/kvadrel.png",
                             "share/icons/hicolor/256x256/apps/kvadrel.png",
                             "share/metainfo/io.github.kvadrel.kvadrel.metainfo.xml", "share/man/man1/kvadrel.1.gz",
                             "share/man/man1/kvadrel-convert.1.gz", "share/doc/kvadrel/copyright",
                             "share/doc/kvadrel/changelog.gz"})
        QVERIFY2(QFile::exists(p.filePath(QLatin1StringView(file))), file);
}

void TestInstall::installedConverterRuns()
{
    const QDir p(prefix.path());
    // From the home folder, as from the desktop's menu.
    const Run r = Start(p.filePath("bin/kvadrel-convert"),
                        {"--from", "42(zone7)", "--to", "WGS-84", "--layout-in", "nxyh", "--layout-out", "nxyh",
                         "--decimal", ".", p.filePath("share/kvadrel/examples/points-42zone7.txt")},
                        QDir::homePath());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(QString::fromUtf8(r.out).contains("P1\t55°44'44.45431\t37°36'08.63335\t162.184 "), r.out.constData());
    QVERIFY(Start(p.filePath("bin/kvadrel-convert"), {"--version"}).out.startsWith("kvadrel-convert "));
    QVERIFY(Start(p.filePath("bin/kvadrel"), {"--version"}).out.startsWith("kvadrel "));
    const Run help = Start(p.filePath("bin/kvadrel-convert"), {"--help"});
    QVERIFY(help.out.contains("Examples:"));
}

void TestInstall::desktopEntryIsValid()
{
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (validate.isEmpty())
        QFAIL("desktop-file-validate is needed (Debian's desktop-file-utils; ./kvadrel.sh test installs it)");
    const Run r = Start(validate, {QDir(prefix.path()).filePath("share/applications/kvadrel.desktop")});
    QVERIFY2(r.exitCode == 0 && r.out.isEmpty(), (r.out + r.err).constData());
}

void TestInstall::debianPackage()
{
    QTemporaryDir out;
    const Run r = Start(QStringLiteral(KVADREL_CPACK),
                        {"-G", "DEB", "--config", QStringLiteral(KVADREL_BUILD_DIR "/CPackConfig.cmake"), "-B", out.path()});
    QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
    const QStringList debs = QDir(out.path()).entryList({"*.deb"});
    QCOMPARE(debs.size(), 1);
    const QString deb = QDir(out.path()).filePath(debs.first());
    const Run info = Start("dpkg-deb", {"--field", deb, "Depends"});
    for (const char *dep : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "qt6-qpa-plugins", "libqt6svg6",
                            "qt6-translations-l10n"})
        QVERIFY2(info.out.contains(dep), info.out.constData());
    const Run contents = Start("dpkg-deb", {"--contents", deb});
    for (const char *file : {"./usr/bin/kvadrel", "./usr/bin/kvadrel-convert", "./usr/share/applications/kvadrel.desktop",
                             "./usr/share/man/man1/kvadrel.1.gz", "./usr/share/man/man1/kvadrel-convert.1.gz",
                             "./usr/share/kvadrel/HELP/Spravka.htm", "./usr/share/doc/kvadrel/copyright",
                             "./usr/share/icons/hicolor/64x64/apps/kvadrel.png"})
        QVERIFY2(contents.out.contains(file), file);
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
