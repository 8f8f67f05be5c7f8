/*
 * Tests the document-numbering helpers. ExpandirPatron turns an &-separated pattern into a prefix
 * using today's date. SiguienteNumero continues the counter of the previous number under that
 * prefix. InvertirDiaMes swaps day and month in a date text in place. numberOnSave decides which
 * number is stored on saving. numbering::setToday pins the date the pattern expands with, and
 * cleanup clears it so no fixed date leaks into the next test.
 */
#include "core/numbering.h"
#include "core/documentnumbers.h"
#include "testmain.h"

#include <QTest>

class TestNumeracion : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls cleanup after each test function.
    void cleanup();

    void expandirPatron_data();
    void expandirPatron();
    void siguienteNumero_data();
    void siguienteNumero();
    void invertirDiaMes_data();
    void invertirDiaMes();
    void invertirDiaMesTwiceGivesBack();
    void invertirDiaMesLeavesNullText();
    void realClockWhenNoDateIsSet();
    void numeroAlGuardar_data();
    void numeroAlGuardar();
};

void TestNumeracion::cleanup()
{
    numbering::setToday(QDate());
}

void TestNumeracion::expandirPatron_data()
{
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QString>("prefijo");
    const QDate abril(2008, 4, 9);
    // Tokens are split at &. Año, Mes and Dia become the two-digit year, month and day of the
    // fixed date, and any other token is copied as written. The text after the last & is dropped,
    // so "FL/" alone yields nothing, and the trailing "/" of "AL&Año&/&Mes&/" is lost.
    QTest::newRow("year and month") << abril << QStringLiteral("AR&Año&/&Mes&/&") << "AR08/04/";
    QTest::newRow("month only") << abril << QStringLiteral("PG&Mes&/&") << "PG04/";
    QTest::newRow("no head") << abril << QStringLiteral("Año&/&Mes&/&") << "08/04/";
    QTest::newRow("day") << abril << QStringLiteral("X&Dia&-&") << "X09-";
    QTest::newRow("last slash dropped") << abril << QStringLiteral("AL&Año&/&Mes&/") << "AL08/04";
    QTest::newRow("no final ampersand") << abril << QStringLiteral("FL/") << "";
    QTest::newRow("final ampersand") << abril << QStringLiteral("FL/&") << "FL/";
    // Only the exact spellings Año, Mes and Dia are replaced; año, MES, día and Ano stay literal.
    QTest::newRow("tokens are case and accent exact") << abril << QStringLiteral("año&/&MES&/&día&/&Ano&")
                                                      << QStringLiteral("año/MES/día/Ano");
    QTest::newRow("empty tokens") << abril << QStringLiteral("&&AR&&") << "AR";
    QTest::newRow("empty pattern") << abril << QString() << "";
    QTest::newRow("two digits from December 25th") << QDate(2008, 12, 25) << QStringLiteral("Dia&Mes&Año&")
                                                   << "251208";
    // The year contributes its last two digits, so 2000 gives 00.
    QTest::newRow("year 2000") << QDate(2000, 1, 5) << QStringLiteral("Año&Mes&Dia&") << "000105";
}

void TestNumeracion::expandirPatron()
{
    QFETCH(QDate, hoy);
    QFETCH(QString, patron);
    QFETCH(QString, prefijo);
    numbering::setToday(hoy);
    QCOMPARE(ExpandirPatron(patron), prefijo);
}

void TestNumeracion::siguienteNumero_data()
{
    QTest::addColumn<QString>("anterior");
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<int>("desplazamiento");
    QTest::addColumn<QString>("numero");
    // When the previous number starts with the prefix, the rest is read as the counter, and the
    // new counter is old + 1 + offset, padded to five digits: 7 + 1 + 1 gives 00009. Otherwise
    // counting starts again at 1 + offset.
    QTest::newRow("same month") << "AR08/04/00012" << "AR08/04/" << 0 << "AR08/04/00013";
    QTest::newRow("new month") << "AR08/03/00057" << "AR08/04/" << 0 << "AR08/04/00001";
    QTest::newRow("none yet") << "a0" << "FL/" << 0 << "FL/00001";
    QTest::newRow("offset") << "08/04/00007" << "08/04/" << 1 << "08/04/00009";
    QTest::newRow("offset from none") << "a0" << "08/04/" << 2 << "08/04/00003";
    // The counter is never cut to five digits: 99999 becomes 100000, and a 20-digit counter still
    // goes up by one.
    QTest::newRow("past five digits") << "ODT/99999" << "ODT/" << 0 << "ODT/100000";
    QTest::newRow("six digits read whole") << "ODT/100000" << "ODT/" << 0 << "ODT/100001";
    QTest::newRow("offset carries past five digits") << "ODT/99998" << "ODT/" << 2 << "ODT/100001";
    // A shorter counter is re-padded to five digits.
    QTest::newRow("four-digit counter") << "ODT/0001" << "ODT/" << 0 << "ODT/00002";
    // The prefix match is case-sensitive, and the rest must be a plain non-negative number. After
    // "AR", neither "08/04/00012" nor "-00012" counts as a counter, so counting restarts.
    QTest::newRow("head is case-sensitive") << "ar08/04/00005" << "AR08/04/" << 0 << "AR08/04/00001";
    QTest::newRow("other pattern with same start") << "AR08/04/00012" << "AR" << 0 << "AR00001";
    QTest::newRow("empty prefix none yet") << "a0" << "" << 0 << "00001";
    QTest::newRow("empty prefix goes on") << "00001" << "" << 0 << "00002";
    QTest::newRow("empty prefix after a prefixed number") << "AR08/04/00012" << "" << 0 << "00001";
    QTest::newRow("prefix with nothing after it") << "AR08/04/" << "AR08/04/" << 0 << "AR08/04/00001";
    QTest::newRow("prefix ending in a minus") << "AR-00012" << "AR-" << 0 << "AR-00013";
    QTest::newRow("prefix ending in a blank") << "AR 00012" << "AR " << 0 << "AR 00013";
    QTest::newRow("prefix ending in digits") << "AR0800012" << "AR08" << 0 << "AR0800013";
    QTest::newRow("negative counter starts again") << "AR-00012" << "AR" << 0 << "AR00001";
    QTest::newRow("counter beyond 64 bits") << "X/99999999999999999999" << "X/" << 0 << "X/100000000000000000000";
}

void TestNumeracion::siguienteNumero()
{
    QFETCH(QString, anterior);
    QFETCH(QString, prefijo);
    QFETCH(int, desplazamiento);
    QFETCH(QString, numero);
    QCOMPARE(SiguienteNumero(anterior, prefijo, desplazamiento), numero);
}

void TestNumeracion::invertirDiaMes_data()
{
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("resultado");
    // Row names give the input length. An 8-character d/m/yyyy has both parts padded to two digits
    // before the swap; a 10-character date only swaps its two-digit parts.
    QTest::newRow("8: one-digit day and month") << "1/4/2008" << "04/01/2008";
    QTest::newRow("9: one-digit month") << "12/4/2008" << "04/12/2008";
    QTest::newRow("9: one-digit day") << "1/12/2008" << "12/01/2008";
    QTest::newRow("9: one-digit day, padded month") << "1/04/2008" << "04/01/2008";
    QTest::newRow("10: only exchanged") << "25/12/2008" << "12/25/2008";
    QTest::newRow("10: padded both") << "01/04/2008" << "04/01/2008";
    // Longer text is rebuilt from characters 4–6, 1–3 and the last four, so the end of the time
    // replaces the year: "25/12/2008 10:30" gives "12/25/0:30".
    QTest::newRow("longer: parts 4-6, 1-3 and the last four") << "25/12/2008 10:30" << "12/25/0:30";
    // Empty text comes back as "00", while a null string stays null.
    QTest::newRow("empty") << "" << "00";
}

void TestNumeracion::invertirDiaMes()
{
    QFETCH(QString, fecha);
    QFETCH(QString, resultado);
    QString argumento = fecha;
    // The argument is rewritten in place, and the same text is returned.
    QCOMPARE(InvertirDiaMes(argumento), resultado);
    QCOMPARE(argumento, resultado);
}

void TestNumeracion::invertirDiaMesTwiceGivesBack()
{
    QString fecha = QStringLiteral("09/04/2008");
    InvertirDiaMes(fecha);
    QCOMPARE(fecha, QStringLiteral("04/09/2008"));
    InvertirDiaMes(fecha);
    QCOMPARE(fecha, QStringLiteral("09/04/2008"));
}

void TestNumeracion::invertirDiaMesLeavesNullText()
{
    QString sinValor;
    QVERIFY(InvertirDiaMes(sinValor).isNull());
    QVERIFY(sinValor.isNull());
}

void TestNumeracion::realClockWhenNoDateIsSet()
{
    numbering::setToday(QDate(2008, 4, 9));
    QCOMPARE(numbering::today(), QDate(2008, 4, 9));
    numbering::setToday(QDate());
    const QDate antes = QDate::currentDate();
    const QDate hoy = numbering::today();
    // The date is read before and after the call, so the check still holds if midnight passes
    // between the two reads.
    QVERIFY(hoy == antes || hoy == QDate::currentDate());
}

// The number stored: a proposal taken meanwhile moves on to the next free one, a number typed is refused when in use.
void TestNumeracion::numeroAlGuardar_data()
{
    QTest::addColumn<QString>("enCaja");
    QTest::addColumn<QString>("propuesto");
    QTest::addColumn<QStringList>("usados");
    QTest::addColumn<QString>("guardado");  // "" when refused
    QTest::newRow("the proposal, free") << "FL/00003" << "FL/00003" << QStringList{"FL/00001", "FL/00002"} << "FL/00003";
    QTest::newRow("the proposal, taken by another desk") << "FL/00003" << "FL/00003"
                                                         << QStringList{"FL/00001", "FL/00002", "FL/00003"} << "FL/00004";
    QTest::newRow("the proposal and the next taken") << "FL/00003" << "FL/00003"
                                                     << QStringList{"FL/00003", "FL/00004", "FL/00005"} << "FL/00006";
    QTest::newRow("typed, free") << "FL/00009" << "FL/00003" << QStringList{"FL/00001"} << "FL/00009";
    QTest::newRow("typed, in use") << "FL/00001" << "FL/00003" << QStringList{"FL/00001"} << "";
    // Blanks around the typed text are ignored: " FL/00001 " counts as FL/00001, and "FL/00003 "
    // counts as the proposal, so it moves on instead of being refused.
    QTest::newRow("typed with blanks, in use") << " FL/00001 " << "FL/00003" << QStringList{"FL/00001"} << "";
    QTest::newRow("typed with blanks, free") << "FL/00009 " << "FL/00003" << QStringList{} << "FL/00009";
    QTest::newRow("the proposal with a blank typed after it, taken") << "FL/00003 " << "FL/00003" << QStringList{"FL/00003"}
                                                                     << "FL/00004";
}

void TestNumeracion::numeroAlGuardar()
{
    QFETCH(QString, enCaja);
    QFETCH(QString, propuesto);
    QFETCH(QStringList, usados);
    QFETCH(QString, guardado);
    // enUso stands for the set of numbers already stored.
    const auto enUso = [&](const QString &n) { return usados.contains(n); };
    int siguiente = 3;
    // siguiente starts at 3 and is incremented before use, so successive calls give FL/00004,
    // FL/00005 and so on. With FL/00003 to FL/00005 taken, the proposal moves on to FL/00006.
    const auto proximo = [&] { return QStringLiteral("FL/%1").arg(++siguiente, 5, 10, QLatin1Char('0')); };
    const std::optional<QString> n = numberOnSave(enCaja, propuesto, enUso, proximo);
    // A refused number is std::nullopt, which compares as the empty guardado.
    QCOMPARE(n.value_or(QString()), guardado);
}

TALLER_TEST_GUILESS_MAIN(TestNumeracion)
#include "tst_numeracion.moc"
