#include "text/cp1251.h"
#include "text/text_decoding.h"
#include "text/text_files.h"

#include <QHash>
#include <QTest>

using namespace kvadrel;

class TestTextDecoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void encodingOfTheFile();
    void savedPaneReadsBack_data();
    void savedPaneReadsBack();
    void cp1251RoundTrip();
    void firstCharacterWindows1251Lacks();
    void everyUnitEncodesAsItsByte();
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
    // Before, the name began with "п»ї".
    QTest::newRow("byte-order mark before windows-1251")
        << QByteArray("\xEF\xBB\xBF\xD2\xEE\xF7\xEA\xE0 1\r\n") << "Точка 1\r\n";
    // Before, one Windows-1251 line garbled every UTF-8 name of the file.
    QTest::newRow("a windows-1251 line among utf-8 lines")
        << QByteArray("\xD0\xA2\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB0 1\n\xC4\xEE\xEC 2\r\n\xD0\x94\xD0\xBE\xD0\xBC 3\r")
        << "Точка 1\nДом 2\r\nДом 3\r";
    QTest::newRow("mark, then mixed lines")
        << QByteArray("\xEF\xBB\xBF\xC4\xEE\xEC\r\n\xD0\x94\xD0\xBE\xD0\xBC") << "Дом\r\nДом";
    // Windows-1251 lines that are valid UTF-8 by chance ("П№1" is CF B9 31,
    // "Т№5" is "ҹ5" in UTF-8) among other Windows-1251 lines.
    QTest::newRow("windows-1251 that reads as utf-8")
        << QByteArray("\xC4\xEE\xEC 1\r\n\xCF\xB9\x31 2\r\n\xD2\xB9\x35 3\r\n")
        << QString::fromUtf8("Дом 1\r\nП№1 2\r\nТ№5 3\r\n");
    QTest::newRow("a sequence cut by a line end")
        << QByteArray("\xD0\n\xA2") << QString::fromUtf8("Р\nў");
}

void TestTextDecoding::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeTextFile(bytes), text);
}

void TestTextDecoding::encodingOfTheFile()
{
    QCOMPARE(DecodeText("\xD0\x94\xD0\xBE\xD0\xBC").encoding, FileEncoding::Utf8);
    QCOMPARE(DecodeText("\xEF\xBB\xBF\xD0\x94").encoding, FileEncoding::Utf8);
    QCOMPARE(DecodeText("\xC4\xEE\xEC\n\xD0\x94").encoding, FileEncoding::Cp1251);
    QCOMPARE(DecodeText("P1 1 2").encoding, FileEncoding::Utf8);
}

// A pane saved in Windows-1251 must read back as it was: lines are decoded
// one by one, and Windows-1251 bytes can be valid UTF-8 ("РЋ" is D0 8B, "Ћ").
void TestTextDecoding::savedPaneReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cp1251");

    QTest::newRow("plain Cyrillic") << "Дом 1 2" << true;
    QTest::newRow("bytes that are UTF-8") << QString::fromUtf8("РЋ 1 2") << false;
    QTest::newRow("a character the code page lacks") << "中 1 2" << false;
}

void TestTextDecoding::savedPaneReadsBack()
{
    QFETCH(QString, text);
    QFETCH(bool, cp1251);
    const QByteArray bytes = FileFromPane(text, FileEncoding::Cp1251);
    QCOMPARE(bytes == EncodeCp1251(text + "\r\n"), cp1251);
    QCOMPARE(DecodeText(bytes).text, text + "\r\n");
}

void TestTextDecoding::cp1251RoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    QCOMPARE(EncodeCp1251(DecodeCp1251(all)), all);
    QCOMPARE(EncodeCp1251(u"Ж€ 中"), QByteArray("\xC6\x88 ?"));
}

void TestTextDecoding::firstCharacterWindows1251Lacks()
{
    QCOMPARE(FirstNotInCp1251(u"Ёлка 55°30' №1 €"), -1);
    QCOMPARE(FirstNotInCp1251(u"Ж 中 д"), 2);
    QCOMPARE(FirstNotInCp1251(QString::fromUtf8("ab\xF0\x9F\x98\x80")), 2); // the high surrogate
    QCOMPARE(FirstNotInCp1251(u""), -1);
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

void TestTextDecoding::everyUnitEncodesAsItsByte()
{
    // Every UTF-16 unit: the code page holds it when a byte decodes to it,
    // and then it is written as that byte; otherwise it is not written.
    QHash<char16_t, char> byteOf;
    for (int b = 0; b < 256; ++b)
        byteOf.insert(DecodeCp1251(QByteArray(1, char(b))).at(0).unicode(), char(b));
    QCOMPARE(byteOf.size(), 256);
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        const QStringView unit(&c, 1);
        const auto held = byteOf.constFind(char16_t(u));
        QCOMPARE(FirstNotInCp1251(unit), held == byteOf.cend() ? 0 : -1);
        if (held != byteOf.cend())
            QCOMPARE(EncodeCp1251(unit), QByteArray(1, *held));
    }
}

QTEST_APPLESS_MAIN(TestTextDecoding)
#include "tst_text_decoding.moc"
