// The money columns of the collection lists: what a cell's text is shown as.
#include "collections.h"
#include "testmain.h"

#include <QTest>

namespace {

// The general reading the columns always had: the point read as the decimal comma.
QString lecturaGeneral(const QString &shown)
{
    // An empty cell is returned as it is and never reaches Decimal::parse.
    if (shown.isEmpty())
        return shown;
    QString t = shown;
    // Each point becomes a comma before parsing, so "150.5" is parsed as "150,5"; a cell already
    // written with a comma, such as "1234,5", passes through unchanged.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    const auto importe = Decimal::parse(t);
    // Text the parser refuses, such as "PENDIENTE", comes back untouched; a parsed value is given
    // by fixed(2).
    return importe ? importe->fixed(2) : shown;
}

}  // namespace

class TestImportes : public QObject {
    Q_OBJECT

private slots:
    void cellTextsAreShownAsMoney_data()
    {
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QString>("vista");
        QTest::newRow("entero") << "150" << "150,00";
        QTest::newRow("un decimal") << "150.5" << "150,50";
        QTest::newRow("miles") << "1234.5" << "1.234,50";
        QTest::newRow("millones") << "1234567.25" << "1.234.567,25";
        QTest::newRow("negativo") << "-30" << "-30,00";
        QTest::newRow("cero") << "0" << "0,00";
        // A negative zero is expected without its sign.
        QTest::newRow("menos cero") << "-0" << "0,00";
        QTest::newRow("cuatro decimales") << "26.7849" << "26,78";
        // These rows expect whatever lecturaGeneral gives, so they tie moneyText to the general
        // reading rather than to a fixed text.
        QTest::newRow("medio céntimo") << "31.635" << lecturaGeneral("31.635");
        QTest::newRow("cinco decimales") << "0.00005" << lecturaGeneral("0.00005");
        QTest::newRow("exponente") << "1e-05" << lecturaGeneral("1e-05");
        QTest::newRow("coma") << "1234,5" << "1.234,50";
        // Empty and non-numeric cells are expected back unchanged.
        QTest::newRow("vacía") << "" << "";
        QTest::newRow("texto") << "PENDIENTE" << "PENDIENTE";
        QTest::newRow("punto final") << "12." << lecturaGeneral("12.");
        QTest::newRow("signo solo") << "-" << "-";
        QTest::newRow("quince cifras") << "123456789012345" << lecturaGeneral("123456789012345");
    }

    void cellTextsAreShownAsMoney()
    {
        QFETCH(QString, celda);
        QFETCH(QString, vista);
        QCOMPARE(collections::moneyText(celda), vista);
    }

    // Every plain number reads as the general reading reads it, roundings included.
    void plainNumbersReadAsTheGeneralReading()
    {
        QStringList celdas;
        // 8 integers, 10 decimal tails and 2 signs give 160 cells, such as "-999.005" or
        // "99999999999999.9999".
        for (qint64 entero : {0LL, 1LL, 9LL, 10LL, 999LL, 1000LL, 123456LL, 99999999999999LL})
            for (const char *decimales : {"", ".5", ".05", ".005", ".0049", ".0051", ".125", ".135", ".9999", ".995"})
                for (const char *signo : {"", "-"})
                    celdas << QString::fromLatin1(signo) + QString::number(entero) + QString::fromLatin1(decimales);
        // Any cell where moneyText and lecturaGeneral differ fails, with QCOMPARE naming both
        // texts.
        for (const QString &c : celdas)
            QCOMPARE(collections::moneyText(c), lecturaGeneral(c));
    }
};

TALLER_TEST_MAIN(TestImportes)
#include "tst_importes.moc"
