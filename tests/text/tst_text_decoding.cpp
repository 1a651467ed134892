#include "text/cp1251.h"
#include "text/text_decoding.h"

#include <QTest>

using namespace kvadrel;

class TestTextDecoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void cp1251RoundTrip();
    void lineEnds_data();
    void lineEnds();
};

void TestTextDecoding::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("P1 1 2") << "P1 1 2";
    QTest::newRow("utf-8") << QByteArray("\xD0\xA2\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0 1") << "Точка 1";
    QTest::newRow("utf-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xD0\xA2 1") << "Т 1";
    QTest::newRow("windows-1251") << QByteArray("\xD2\xEE\xF7\xEA\xE0 1") << "Точка 1";
    QTest::newRow("windows-1251 degree and yo")
        << QByteArray("55\xB0 \xA8\xB8") << QString::fromUtf8("55° Ёё");
    // Before, a second mark was dropped as well, and the text lost a character.
    QTest::newRow("second byte-order mark is text")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "A") << QStringLiteral("\uFEFFA");
    QTest::newRow("NUL byte kept") << QByteArray("A\0B", 3) << QStringView(u"A\0B", 3).toString();
}

void TestTextDecoding::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeTextFile(bytes), text);
}

void TestTextDecoding::cp1251RoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    QCOMPARE(EncodeCp1251(DecodeCp1251(all)), all);
    QCOMPARE(EncodeCp1251(u"Ж€ 中"), QByteArray("\xC6\x88 ?"));
}

void TestTextDecoding::lineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("crlf");

    QTest::newRow("LF") << "a\nb\n" << "a\r\nb\r\n";
    QTest::newRow("CR LF kept") << "a\r\nb" << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb\r" << "a\r\nb\r\n";
    QTest::newRow("mixed") << "a\r\n\nb\r\rc" << "a\r\n\r\nb\r\n\r\nc";
}

void TestTextDecoding::lineEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, crlf);
    QCOMPARE(WithCrLf(text), crlf);
    QCOMPARE(WithLf(crlf), QString(crlf).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QTEST_APPLESS_MAIN(TestTextDecoding)
#include "tst_text_decoding.moc"
