// A stored value as a bound box and a bound grid show it: the same dates and numbers in both, each with its own
// words for yes and no.
#include "valuetext.h"

#include <QtTest>

Q_DECLARE_METATYPE(ColumnKind)

class TestValueText : public QObject {
    Q_OBJECT

private slots:
    void shown_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("grid");
        QTest::newRow("null") << QVariant() << ColumnKind::Text << QString() << QString();
        QTest::newRow("date") << QVariant(QStringLiteral("2024-09-23")) << ColumnKind::Date << "23/09/2024"
                              << "23/09/2024";
        QTest::newRow("date at midnight") << QVariant(QStringLiteral("2024-09-23 00:00:00")) << ColumnKind::DateTime
                                          << "23/09/2024" << "23/09/2024";
        QTest::newRow("date and time") << QVariant(QStringLiteral("2024-09-23 14:05:30")) << ColumnKind::DateTime
                                       << "23/09/2024 14:05:30" << "23/09/2024 14:05:30";
        QTest::newRow("not a date") << QVariant(QStringLiteral("pronto")) << ColumnKind::Date << "pronto" << "pronto";
        QTest::newRow("yes") << QVariant(1) << ColumnKind::YesNo << "Verdadero" << "True";
        QTest::newRow("no") << QVariant(0) << ColumnKind::YesNo << "Falso" << "False";
        QTest::newRow("number") << QVariant(185.6) << ColumnKind::Number << "185,6" << "185,6";
        QTest::newRow("whole") << QVariant(qlonglong(42)) << ColumnKind::Whole << "42" << "42";
        QTest::newRow("text") << QVariant(QStringLiteral("Juan")) << ColumnKind::Text << "Juan" << "Juan";
    }

    void shown()
    {
        QFETCH(QVariant, value);
        QFETCH(ColumnKind, kind);
        QFETCH(QString, box);
        QFETCH(QString, grid);
        QCOMPARE(valuetext::boxText(value, kind), box);
        QCOMPARE(valuetext::gridText(value, kind), grid);
    }
};

QTEST_GUILESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
