// The bytes an output text is written as: UTF-8 in one pass (plain runs
// eight characters at a time) or Windows-1251 up to the line it cannot hold,
// CR LF kept or written as LF, the line ends counted.

#include "text/output_encoding.h"
#include "text/text_decoding.h"

#include <QTest>

#include <random>

using namespace kvadrel;

class TestOutputEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodes_data();
    void encodes();
    void utf8AsQtWritesIt();
};

void TestOutputEncoding::encodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<bool>("cp1251");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lineEnds");
    QTest::addColumn<int>("badLine"); // 0: all of it written
    QTest::addColumn<uint>("badCharacter");

    QTest::newRow("UTF-8, LF") << "a 1\r\nb 2\r\n" << false << false << QByteArray("a 1\nb 2\n") << 2 << 0 << 0u;
    QTest::newRow("UTF-8, CR LF") << "a 1\r\nb 2" << true << false << QByteArray("a 1\r\nb 2") << 1 << 0 << 0u;
    QTest::newRow("a lone CR stays") << "a\rb\r" << false << false << QByteArray("a\rb\r") << 0 << 0 << 0u;
    QTest::newRow("past eight plain characters")
        << "abcdefghij\r\nklmnopqrstuvw\r\n" << false << false << QByteArray("abcdefghij\nklmnopqrstuvw\n") << 2 << 0 << 0u;
    QTest::newRow("two, three and four bytes")
        << QString::fromUtf8("Дом 中 \xF0\x9F\x98\x80\r\n") << false << false
        << QByteArray("\xD0\x94\xD0\xBE\xD0\xBC \xE4\xB8\xAD \xF0\x9F\x98\x80\n") << 1 << 0 << 0u;
    QTest::newRow("Windows-1251, LF") << QString::fromUtf8("Дом 1\r\nб 2") << false << true
                                      << QByteArray("\xC4\xEE\xEC 1\n\xE1 2") << 1 << 0 << 0u;
    QTest::newRow("Windows-1251, CR LF") << QString::fromUtf8("Дом\r\n") << true << true
                                         << QByteArray("\xC4\xEE\xEC\r\n") << 1 << 0 << 0u;
    // Nothing is written from the line that holds a character the code page lacks.
    QTest::newRow("Windows-1251 stops at a line") << QString::fromUtf8("Дом\r\nx \xC4\x9C y\r\nz") << false << true
                                                  << QByteArray("\xC4\xEE\xEC\n") << 1 << 2 << 0x11Cu;
    QTest::newRow("on the first line") << QString::fromUtf8("\xC4\x9C\r\nz") << false << true << QByteArray() << 0 << 1
                                       << 0x11Cu;
    QTest::newRow("a character past the BMP") << QString::fromUtf8("a\r\nb\r\n\xF0\x9F\x98\x80") << true << true
                                              << QByteArray("a\r\nb\r\n") << 2 << 3 << 0x1F600u;
    QTest::newRow("empty") << "" << false << true << QByteArray() << 0 << 0 << 0u;
}

void TestOutputEncoding::encodes()
{
    QFETCH(QString, text);
    QFETCH(bool, crlf);
    QFETCH(bool, cp1251);
    QFETCH(QByteArray, bytes);
    QFETCH(int, lineEnds);
    QFETCH(int, badLine);
    QFETCH(uint, badCharacter);
    const EncodedOutput e = EncodeOutput(text, crlf, cp1251);
    QCOMPARE(e.bytes, bytes);
    QCOMPARE(e.lineEnds, qint64(lineEnds));
    QCOMPARE(e.unencodable.has_value(), badLine > 0);
    if (e.unencodable) {
        QCOMPARE(e.unencodable->outputLine, qint64(badLine));
        QCOMPARE(uint(e.unencodable->character), badCharacter);
    }
}

void TestOutputEncoding::utf8AsQtWritesIt()
{
    // Plain runs of every length around the eight at a time, with line ends,
    // letters of two and three bytes, pairs and lone surrogates among them.
    const char16_t alphabet[] = {u'a', u'7', u' ', u'\t', u'\r', u'\n', u'Ж', u'中', 0xD83D, 0xDE00, 0x7F, 0x80};
    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 1);
    std::uniform_int_distribution<int> plain(0, 19);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int parts = 1 + round % 9;
        for (int i = 0; i < parts; ++i) {
            text += QString(plain(random), u'x');
            text += QChar(alphabet[pick(random)]);
        }
        for (const bool crlf : {false, true}) {
            const QString written = crlf ? text : WithLf(text);
            const EncodedOutput e = EncodeOutput(text, crlf, false);
            QCOMPARE(e.bytes, written.toUtf8());
            QCOMPARE(e.lineEnds, qint64(written.count(u'\n')));
        }
    }
}

QTEST_APPLESS_MAIN(TestOutputEncoding)
#include "tst_output_encoding.moc"
