// Saving a file whole: the new content replaces the old only when every byte
// has reached the file system. The writes are made to fail by the preloaded
// shim (tests/support/failing_writes.cpp), as on a full disk, without
// mounting anything.

#include "text/file_saving.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

using namespace kvadrel;

namespace {

constexpr const char *kFailingWritesVariable = "KVADREL_FAIL_WRITES_UNDER";
constexpr qsizetype kQSaveFileBuffer = 16 * 1024; // bytes QFileDevice keeps before it writes

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The writes into `folder` fail while it lives.
class FailingWrites
{
public:
    explicit FailingWrites(const QString &folder) { qputenv(kFailingWritesVariable, QFile::encodeName(folder)); }
    ~FailingWrites() { qunsetenv(kFailingWritesVariable); }
    FailingWrites(const FailingWrites &) = delete;
    FailingWrites &operator=(const FailingWrites &) = delete;
};

} // namespace

class TestFileSaving : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void saves_data();
    void saves();
    void failedWriteKeepsTheFile_data();
    void failedWriteKeepsTheFile();
    void commitAfterTheCallersWrites();
    void folderThatIsNotThere();

private:
    QTemporaryDir dir;
    QString folder; // one for each test, with nothing else in it
    int made = 0;
};

void TestFileSaving::init()
{
    if (!::dlsym(RTLD_DEFAULT, "kvadrel_failing_writes"))
        QSKIP("the shim that fails writes is not preloaded");
    folder = dir.filePath(QString::number(++made));
    QVERIFY(QDir().mkpath(folder));
}

// The file a save is to replace.
static void WriteOldList(const QString &path)
{
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
}

void TestFileSaving::saves_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("one line") << qsizetype(13);
    QTest::newRow("the buffer less one") << kQSaveFileBuffer - 1;
    QTest::newRow("the buffer and one") << kQSaveFileBuffer + 1;
    QTest::newRow("1 MiB") << qsizetype(1024 * 1024);
}

void TestFileSaving::saves()
{
    QFETCH(qsizetype, size);
    const QString path = QDir(folder).filePath("list.txt");
    WriteOldList(path);
    const QByteArray bytes(size, 'n');
    QCOMPARE(SaveWhole(path, bytes), QString());
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"list.txt"});
}

void TestFileSaving::failedWriteKeepsTheFile_data() { saves_data(); }

// Before, QSaveFile::commit() renamed a file whose buffered bytes (under
// 16 KiB) had not been written over the old one, and said it had saved.
void TestFileSaving::failedWriteKeepsTheFile()
{
    QFETCH(qsizetype, size);
    const QString path = QDir(folder).filePath("list.txt");
    WriteOldList(path);
    const QByteArray bytes(size, 'n');
    QString why;
    {
        FailingWrites failing(folder);
        why = SaveWhole(path, bytes);
    }
    if (size == 0) {
        QCOMPARE(why, QString()); // nothing to write: nothing fails
        QCOMPARE(ReadAll(path), QByteArray());
        return;
    }
    QCOMPARE(why, "No space left on device");
    QCOMPARE(ReadAll(path), QByteArray("old\r\n"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"list.txt"});
}

void TestFileSaving::commitAfterTheCallersWrites()
{
    // A caller that writes in pieces (an image writer) ends the save with
    // CommitSave: a failed flush, or a write that failed before it, stops it.
    const QString path = QDir(folder).filePath("sketch.png");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    for (const qsizetype size : {qsizetype(100), 2 * kQSaveFileBuffer}) {
        FailingWrites failing(folder);
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (qsizetype written = 0; written < size; written += 100)
            file.write(QByteArray(100, 'p')); // its results not looked at
        QCOMPARE(CommitSave(file), "No space left on device");
        QCOMPARE(ReadAll(path), QByteArray("old"));
    }
    // And a save that works.
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("new");
    QCOMPARE(CommitSave(file), QString());
    QCOMPARE(ReadAll(path), QByteArray("new"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"sketch.png"});
}

void TestFileSaving::folderThatIsNotThere()
{
    const QString path = QDir(folder).filePath("no such folder/list.txt");
    QVERIFY(!SaveWhole(path, "a").isEmpty());
    QVERIFY(!QFile::exists(path));
    QSaveFile file(path);
    QVERIFY(!file.open(QIODevice::WriteOnly));
    QVERIFY(!CommitSave(file).isEmpty()); // not open: nothing is committed
}

QTEST_GUILESS_MAIN(TestFileSaving)
#include "tst_file_saving.moc"
