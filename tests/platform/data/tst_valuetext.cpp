// A stored value as a bound box and a bound grid show it: the same dates and numbers in both, each with its own
// words for yes and no.
#include "testmain.h"
#include "valuetext.h"

#include <QTest>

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

    // A binary number given to a money column is stored as the amount it shows as, to 4 decimals.
    void storedMoney_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("half up at the fifth decimal") << 1.00005 << 1.0001;
        QTest::newRow("half away from zero") << -1.00005 << -1.0001;
        QTest::newRow("many decimals") << 1.23456789 << 1.2346;
        QTest::newRow("third of a hundred") << 100.0 / 3.0 << 33.3333;
        QTest::newRow("whole") << 100.0 << 100.0;
        // Held in binary just below the half, it shows as the half and rounds up as typed.
        QTest::newRow("half held below") << 0.00015 << 0.0002;
        QTest::newRow("a sum that drifts") << 0.1 + 0.2 << 0.3;
        // Beyond the 14 whole digits of an amount, what it shows has no decimals left to round.
        QTest::newRow("fifteen whole digits") << 100000000000000.5 << 100000000000000.0;
    }
    void storedMoney()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        const QVariant stored = valuetext::forStorage(value, ColumnKind::Money);
        QCOMPARE(stored.typeId(), QMetaType::Double);
        QVERIFY2(stored.toDouble() == expected, qPrintable(QString::number(stored.toDouble(), 'g', 17)));
    }
};

TALLER_TEST_GUILESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
