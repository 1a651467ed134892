#include <QTest>
class T : public QObject { Q_OBJECT private Q_SLOTS: void a() {} };
QTEST_APPLESS_MAIN(T)
#include "tst_cli.moc"
