/*
 * Checks the Spanish amount-in-words conversion in two layers. Centenas spells out 0 to 999, and
 * NumeroEnLetras builds whole amounts from it with a currency name and cents. A third test covers
 * amounts NumeroEnLetras refuses. Each _data function fills a table, and its matching test reads
 * it row by row through QFETCH, using the column names declared with addColumn.
 */
#include "core/amountinwords.h"
#include "testmain.h"

#include <QTest>

#include <limits>

class TestLetras : public QObject
{
    Q_OBJECT

private slots:
    void centenas_data();
    void centenas();
    void numeroEnLetras_data();
    void numeroEnLetras();
    void amountsBeyondTheWordsAreRefused_data();
    void amountsBeyondTheWordsAreRefused();
};

void TestLetras::centenas_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("letras");
    // Zero is the only value in range with no trailing space. Every other spelling ends in one, so
    // pieces can be joined directly.
    QTest::newRow("0") << 0 << "Cero";
    QTest::newRow("1") << 1 << "Un ";
    QTest::newRow("9") << 9 << "Nueve ";
    QTest::newRow("10") << 10 << "Diez ";
    QTest::newRow("15") << 15 << "Quince ";
    QTest::newRow("16") << 16 << "Diez y Seis ";
    QTest::newRow("19") << 19 << "Diez y Nueve ";
    QTest::newRow("20") << 20 << "Veinte ";
    QTest::newRow("21") << 21 << "Veinte y Un ";
    QTest::newRow("71") << 71 << "Setenta y Un ";
    QTest::newRow("100") << 100 << "Cien ";
    QTest::newRow("101") << 101 << "Ciento Un ";
    QTest::newRow("110") << 110 << "Ciento Diez ";
    QTest::newRow("115") << 115 << "Ciento Quince ";
    QTest::newRow("116") << 116 << "Ciento Diez y Seis ";
    QTest::newRow("200") << 200 << "Doscientos ";
    QTest::newRow("234") << 234 << "Doscientos Treinta y Cuatro ";
    QTest::newRow("505") << 505 << "Quinientos Cinco ";
    QTest::newRow("999") << 999 << "Novecientos Noventa y Nueve ";
    // Outside 0..999 the result is an empty string, not a failure.
    QTest::newRow("1000 is outside") << 1000 << "";
    QTest::newRow("negative is outside") << -1 << "";
}

void TestLetras::centenas()
{
    QFETCH(int, n);
    QFETCH(QString, letras);
    QCOMPARE(Centenas(n), letras);
}

void TestLetras::numeroEnLetras_data()
{
    QTest::addColumn<double>("importe");
    QTest::addColumn<QString>("letras");
    QTest::newRow("zero") << 0.0 << "Cero";
    // Any amount below zero, even one cent, gives the fixed word instead of an amount.
    QTest::newRow("negative") << -5.0 << "Sobregirado";
    QTest::newRow("negative cents") << -0.01 << "Sobregirado";
    // The double space comes from Centenas' trailing space plus the separator before the currency.
    // The expected strings keep it exactly.
    QTest::newRow("100") << 100.0 << "Cien  Euros Netos";
    QTest::newRow("21") << 21.0 << "Veinte y Un  Euros Netos";
    QTest::newRow("1234.56") << 1234.56
                             << "Un  mil Doscientos Treinta y Cuatro  Euros con Cincuenta y Seis  centimos";
    QTest::newRow("2000000") << 2000000.0 << "Dos Millones  de  Euros Netos";
    QTest::newRow("1000005") << 1000005.0 << "Un Millon  de Cinco  Euros Netos";
    QTest::newRow("0.50") << 0.50 << "Cincuenta  centimos de Euros";
    // 0.001 rounds to zero cents and has no units, so only the currency part remains, with a
    // leading space.
    QTest::newRow("cents round to nothing") << 0.001 << " Euros Netos";
    QTest::newRow("below one unit, cents rounded") << 0.555 << " Euros con Cincuenta y Seis  centimos";
    // 5.999 rounds to 100 cents, which stays as "Cien centimos" rather than carrying into a sixth
    // euro.
    QTest::newRow("cents round to a hundred") << 5.999 << "Cinco  Euros con Cien  centimos";
    QTest::newRow("one thousand") << 1000.0 << "Un  mil  Euros Netos";
    QTest::newRow("seventy-one cents") << 3.71 << "Tres  Euros con Setenta y Un  centimos";
    QTest::newRow("millions and thousands") << 2345678.0 << "Dos Millones Trescientos Cuarenta y Cinco  mil "
                                                             "Seiscientos Setenta y Ocho  Euros Netos";
    // The largest amount accepted. Row "one thousand million" below is the first one refused.
    QTest::newRow("largest") << 999999999.99
                             << "Novecientos Noventa y Nueve Millones Novecientos Noventa y Nueve  mil Novecientos "
                                "Noventa y Nueve  Euros con Noventa y Nueve  centimos";
    QTest::newRow("one cent") << 0.01 << "Un  centimos de Euros";
}

void TestLetras::numeroEnLetras()
{
    QFETCH(double, importe);
    QFETCH(QString, letras);
    const auto r = NumeroEnLetras(importe, QStringLiteral("Euros"));
    // Checked before dereferencing, so a refused amount fails here instead of reading an empty
    // result.
    QVERIFY(r.has_value());
    QCOMPARE(*r, letras);
}

void TestLetras::amountsBeyondTheWordsAreRefused_data()
{
    QTest::addColumn<double>("importe");
    QTest::newRow("one thousand million") << 1000000000.0;
    QTest::newRow("beyond 32 bits") << 5e10;
    // Infinity and NaN must be refused like too-large amounts, not converted.
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void TestLetras::amountsBeyondTheWordsAreRefused()
{
    QFETCH(double, importe);
    QVERIFY(!NumeroEnLetras(importe, QStringLiteral("Euros")).has_value());
}

TALLER_TEST_GUILESS_MAIN(TestLetras)
#include "tst_letras.moc"
