// The next number of every numbered kind of document, on files whose stored numbers mix forms: each kind's own
// numbering, as its window calls it inside the action that stores the document, takes two numbers one after
// the other (a batch); and the message of a number the file refuses.
#include "application.h"
#include "factcomisiones.h"
#include "invoices.h"
#include "workorderinvoices.h"
#include "workordernumbers.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"
#include "documentnumbers.h"
#include "countersales.h"

#include <QTest>

#include <sqlite3.h>

namespace {

// A numbered kind: its pattern, the table and column of its documents, and how its window takes a number inside
// the storing action (the proposal it showed settled when it is stored, or the next of a batch).
struct Clase {
    // Points at the setting string the kind's numbering reads, so a test sets the pattern by
    // writing through it before any number is taken.
    QString *patron;
    QString tabla;
    QString columna;
    // Called inside the open storing action with the test's database; it returns the number taken,
    // or an empty string when the numbering gives no value, which the comparison with the expected
    // list then reports.
    std::function<QString(const std::shared_ptr<Database> &)> tomar;
};

// True only when a row of the table holds exactly that text in the column; the query yields a
// valid value only when a row matches, so an empty table answers false. Table and column are
// written into the SQL text, and only the number is bound.
bool existe(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna, const QString &n)
{
    return db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(tabla, columna), {n}).isValid();
}

// The proposal a window showed, stored as it was left: settled by numberOnSave with the kind's own check.
QString propuesta(const QString &numero, const std::function<bool(const QString &)> &enUso,
                  const std::function<QString()> &siguiente)
{
    // Passes the proposal twice, as the number shown and as the number left in the window, so it
    // is stored as it was left; enUso and siguiente are the kind's own in-use check and source of
    // the next candidate.
    return numberOnSave(numero, numero, enUso, siguiente).value_or(QString());
}

// Built once, on the first call, as a function-local static; the data function walks the keys in
// QMap key order, and every lambda gets the database per call rather than capturing it.
const QMap<QString, Clase> &clases()
{
    static const QMap<QString, Clase> c = {
        // The work-order list's "Facturar": its proposal settled by workorderinvoices::invoiceNumberOnSave.
        {QStringLiteral("factura de ODT"),
         {&NumFacturasODT, QStringLiteral("FacturasODT"), QStringLiteral("NFactura"),
          [](const std::shared_ptr<Database> &) {
              // The shown proposal is settled with itself as both the shown and the stored value,
              // as the list's window leaves it.
              const QString p = workorderinvoices::nextInvoice();
              return workorderinvoices::invoiceNumberOnSave(p, p).value_or(QString());
          }}},
        // "Multi Factura" after its first invoice, and the work order's own "Facturar": the next free number.
        {QStringLiteral("factura de ODT, siguiente del lote"),
         {&NumFacturasODT, QStringLiteral("FacturasODT"), QStringLiteral("NFactura"),
          [](const std::shared_ptr<Database> &) { return invoices::freeNumber(workorderinvoices::numbering()); }}},
        {QStringLiteral("factura de venta"),
         {&NumFacVentas, QStringLiteral("Facturas"), QStringLiteral("Id_Fac"),
          [](const std::shared_ptr<Database> &) {
              // Like the work-order invoice, but settled through the general invoices::onSave with
              // the counter-sales numbering.
              const QString p = countersales::nextInvoice();
              return invoices::onSave(countersales::numbering(), p, p).value_or(QString());
          }}},
        {QStringLiteral("factura de venta, siguiente del lote"),
         {&NumFacVentas, QStringLiteral("Facturas"), QStringLiteral("Id_Fac"),
          [](const std::shared_ptr<Database> &) { return invoices::freeNumber(countersales::numbering()); }}},
        {QStringLiteral("albarán de venta"),
         {&NumAlbVentas, QStringLiteral("Albaranes"), QStringLiteral("Id_Alb"),
          [](const std::shared_ptr<Database> &db) {
              // A delivery-note number counts as in use when either Albaranes or Salidas holds it,
              // so a number found only on stored lines is passed over as well.
              return propuesta(
                  countersales::nextDeliveryNote(),
                  [&](const QString &n) { return existe(db, QStringLiteral("Albaranes"), QStringLiteral("Id_Alb"), n)
                                                 || existe(db, QStringLiteral("Salidas"), QStringLiteral("Id_Alb"), n); },
                  [] { return countersales::nextDeliveryNote(); });
          }}},
        // The work-order list's "Crear Alb.".
        {QStringLiteral("albarán de ODT"),
         {&NumAlbaranesODT, QStringLiteral("ODTS"), QStringLiteral("NAlbaran"),
          [](const std::shared_ptr<Database> &) { return workorderinvoices::nextDeliveryNote(); }}},
        {QStringLiteral("factura libre"),
         {&NumFacLibres, QStringLiteral("FacturasLibres"), QStringLiteral("NFactura"),
          [](const std::shared_ptr<Database> &db) {
              // Counts the retries: the first proposal calls newNumber without the extra argument,
              // and each retry passes 0, 1, 2, ... in turn. k lives until propuesta returns, which
              // is as long as the captured reference is used.
              int k = 0;
              return propuesta(
                  newNumber(db, QStringLiteral("FacturasLibres"), QStringLiteral("NFactura"), NumFacLibres),
                  [&](const QString &n) { return existe(db, QStringLiteral("FacturasLibres"), QStringLiteral("NFactura"), n); },
                  [&] { return newNumber(db, QStringLiteral("FacturasLibres"), QStringLiteral("NFactura"), NumFacLibres, k++); });
          }}},
        {QStringLiteral("recibo"),
         {&NumRecibos, QStringLiteral("Recibos"), QStringLiteral("NRecibo"),
          [](const std::shared_ptr<Database> &db) {
              // The prefix is expanded once; each candidate is what SiguienteNumero gives from the
              // last number of that prefix that lastNumber finds in Recibos, so a retry reads the
              // table again.
              const QString prefijo = ExpandirPatron(NumRecibos);
              const auto siguiente = [&] {
                  return SiguienteNumero(lastNumber(db, QStringLiteral("Recibos"), QStringLiteral("NRecibo"), prefijo), prefijo, 0);
              };
              return propuesta(siguiente(),
                               [&](const QString &n) { return existe(db, QStringLiteral("Recibos"), QStringLiteral("NRecibo"), n); },
                               siguiente);
          }}},
        {QStringLiteral("parte de grúa"),
         {&NumPartes, QStringLiteral("Partes"), QStringLiteral("NParte"),
          [](const std::shared_ptr<Database> &db) {
              // The same call serves as both the first proposal and each retry, and it reads
              // Partes afresh every time.
              const auto siguiente = [&] { return newNumber(db, QStringLiteral("Partes"), QStringLiteral("NParte"), NumPartes); };
              return propuesta(siguiente(),
                               [&](const QString &n) { return existe(db, QStringLiteral("Partes"), QStringLiteral("NParte"), n); },
                               siguiente);
          }}},
        {QStringLiteral("entrada de compra"),
         {&NumEntradas, QStringLiteral("Entradas"), QStringLiteral("NEntrada"),
          [](const std::shared_ptr<Database> &db) {
              // Unlike the free invoice, the first proposal already passes k = 0, and the retries
              // pass 1, 2, ...
              int k = 0;
              const auto siguiente = [&] {
                  return newNumber(db, QStringLiteral("Entradas"), QStringLiteral("NEntrada"), NumEntradas, k++);
              };
              return propuesta(siguiente(),
                               [&](const QString &n) { return existe(db, QStringLiteral("Entradas"), QStringLiteral("NEntrada"), n); },
                               siguiente);
          }}},
        // A new work order from the vehicle search (five digits).
        {QStringLiteral("orden de trabajo"),
         {&NumODT, QStringLiteral("ODTS"), QStringLiteral("NODT"),
          [](const std::shared_ptr<Database> &db) {
              // The pattern is expanded inside each call, so every candidate uses the setting as
              // it stands at that moment; 5 is the counter width.
              const auto siguiente = [&] { return newWorkOrderNumber(db, ExpandirPatron(NumODT), 5); };
              return propuesta(siguiente(),
                               [&](const QString &n) { return existe(db, QStringLiteral("ODTS"), QStringLiteral("NODT"), n); },
                               siguiente);
          }}},
    };
    return c;
}

// Stores a document of the kind with that number, as its window's rows hold it (a work order's number is its own).
void guardar(const std::shared_ptr<Database> &db, const Clase &clase, const QString &numero, int &orden)
{
    // Numbers kept in ODTS in a column other than its key (the work-order delivery note) need a
    // row of their own, so each gets a made-up work-order number "ORDEN n". orden is shared
    // between seeding and taking, so those keys never repeat within one test.
    if (clase.tabla == QLatin1String("ODTS") && clase.columna != QLatin1String("NODT"))
        db->execute(QStringLiteral("INSERT INTO ODTS (NODT, %1) VALUES (?, ?)").arg(clase.columna),
                    {QStringLiteral("ORDEN %1").arg(++orden), numero});
    else
        db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(clase.tabla, clase.columna), {numero});
}

}  // namespace

// ProgramaEnPrueba supplies the program set-up used below: prepararPrograma, fijarHoy, terminar,
// RutaBD and connectionString.
class TestNumerosDocumentos : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

private slots:
    void init()
    {
        // When preparing the program fails, nothing else is set up.
        if (!prepararPrograma())
            return;
        // The date is fixed so that &Año& and &Mes& expand to 08 and 04, on which every expected
        // number built from K&Año&/&Mes&/& and every FC08/04/ number depends.
        fijarHoy(QDate(2008, 4, 15));
    }
    void cleanup() { terminar(); }

    void twoNumbersInOneActionOnAFileOfMixedForms_data();
    void twoNumbersInOneActionOnAFileOfMixedForms();
    void commissionNumbersOnAFileOfMixedForms_data();
    void commissionNumbersOnAFileOfMixedForms();
    void theGreatestCounterReadsOnlyItsForm_data();
    void theGreatestCounterReadsOnlyItsForm();
    void numeroDespues_data();
    void numeroDespues();
    void aRefusedConstraintSaysWhat_data();
    void aRefusedConstraintSaysWhat();
    void aDuplicateNumberStoredIsNamed();
};

// Every kind by every file. In a file, "P" stands for the kind's prefix: the pattern "K&Año&/&Mes&/&" gives
// K08/04/; with the settings left empty (a new installation) it is empty.
void TestNumerosDocumentos::twoNumbersInOneActionOnAFileOfMixedForms_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("patron");
    QTest::addColumn<QStringList>("guardados");
    QTest::addColumn<QStringList>("esperados");
    // Twenty-five numbers FR08/03/00001 to FR08/03/00025; with empty settings the prefix is empty,
    // and the rows expect none of them to count, so numbering starts at 00001.
    QStringList conLetras;  // more than a screenful of earlier numbers that carry letters
    for (int i = 1; i <= 25; ++i)
        conLetras << QStringLiteral("FR08/03/%1").arg(i, 5, 10, QLatin1Char('0'));
    // Only P00005 is the prefix followed by digits alone; PA0001..PA0025, P00005-B and P9X must be
    // ignored, which gives P00006 next.
    QStringList otrasFormas = {QStringLiteral("P00005")};  // numbers of the prefix that are not the prefix and digits
    for (int i = 1; i <= 25; ++i)
        otrasFormas << QStringLiteral("PA%1").arg(i, 4, 10, QLatin1Char('0'));
    otrasFormas << QStringLiteral("P00005-B") << QStringLiteral("P9X");
    // One stored file: its pattern (empty for a new installation), the numbers in it, and the two
    // numbers expected, all written with the "P" placeholder.
    struct Fichero {
        const char *nombre;
        QString patron;
        QStringList guardados;
        QStringList esperados;
    };
    const QString k = QStringLiteral("K&Año&/&Mes&/&");
    // Worked case "a counter past five digits": P99999, P100000 and P0000007 are prefix and
    // digits, the greatest value is 100000, and P100000X is skipped, so P100001 and P100002
    // follow. In "the next in other capitals" the greatest is 5, but p00006 is expected to count
    // as in use, so P00007 comes first.
    const QList<Fichero> ficheros = {
        {"settings empty, earlier numbers with letters", QString(), conLetras, {"00001", "00002"}},
        {"settings empty, bare numbers below lettered ones", QString(), conLetras + QStringList{"00007", "00003"},
         {"00008", "00009"}},
        {"other forms of the prefix above its numbers", k, otrasFormas, {"P00006", "P00007"}},
        {"a counter past five digits, one with zeros in front", k,
         {"P99999", "P100000", "P0000007", "P100000X"}, {"P100001", "P100002"}},
        {"the next in other capitals is in use", k, {"P00005", "p00006"}, {"P00007", "P00008"}},
        {"nothing of the form", k, {"No", "P", "PX", "Q00009"}, {"P00001", "P00002"}},
    };
    // One row for each kind with each file, named "kind: file", so a failure names both.
    for (auto c = clases().cbegin(); c != clases().cend(); ++c)
        for (const Fichero &f : ficheros)
            QTest::addRow("%s: %s", qPrintable(c.key()), f.nombre) << c.key() << f.patron << f.guardados << f.esperados;
}

void TestNumerosDocumentos::twoNumbersInOneActionOnAFileOfMixedForms()
{
    QFETCH(QString, clase);
    QFETCH(QString, patron);
    QFETCH(QStringList, guardados);
    QFETCH(QStringList, esperados);
    // Writing through patron changes the setting the kind's numbering reads, before anything is
    // stored or taken.
    const Clase &c = clases()[clase];
    *c.patron = patron;
    const QString prefijo = ExpandirPatron(patron);
    // Puts a leading "P" into the expanded prefix and a leading "p" into the prefix in lower case,
    // and leaves other numbers as they are. With the K pattern, "p00006" becomes "k08/04/00006";
    // with empty settings, "P9X" becomes "9X" and "P" becomes an empty string.
    const auto conPrefijo = [&](QStringList l) {
        for (QString &n : l)
            if (n.startsWith(QLatin1Char('P')))
                n = prefijo + n.mid(1);
            else if (n.startsWith(QLatin1Char('p')))
                n = prefijo.toLower() + n.mid(1);
        return l;
    };
    auto db = Database::open(RutaBD);
    int orden = 0;
    // A stored "No" is left out only for the work-order delivery note; every other number of the
    // file goes in through guardar.
    for (const QString &n : conPrefijo(guardados))
        if (c.tabla != QLatin1String("ODTS") || c.columna != QLatin1String("NAlbaran") || n != QLatin1String("No"))
            guardar(db, c, n, orden);

    ScriptedModal script;  // nothing is asked or refused
    QStringList tomados;
    // Any DbError raised while taking or storing fails the test with the numbers taken so far and
    // the error text, so a collision shows which number it was.
    try {
        UserAction accion;
        // Both numbers are taken under one write lock inside one action, and each is stored before
        // the next is taken, so the second must see the first. This is the batch the file's
        // heading describes.
        UserAction::lockForWriting();
        for (int i = 0; i < 2; ++i) {
            const QString n = c.tomar(db);
            tomados << n;
            guardar(db, c, n, orden);
        }
        // Committed only after both numbers are stored; when an exception is thrown, the action
        // goes out of scope without a commit.
        accion.commit();
    } catch (const DbError &e) {
        QFAIL(qPrintable(tomados.join(QLatin1Char(',')) + QStringLiteral(": ") + e.text));
    }
    // The expected numbers go through the same placeholder mapping as the stored ones.
    QCOMPARE(tomados, conPrefijo(esperados));
    // Checks that the scripted modal was never consulted, because it was given no answers.
    script.verifyDone();
}

// A commission invoice counts on from the greatest row of its table (its own rule), whatever numbers the rows
// carry; one in use (in other capitals, or lines left without their header) moves on, and two follow in one action.
void TestNumerosDocumentos::commissionNumbersOnAFileOfMixedForms_data()
{
    QTest::addColumn<QStringList>("guardados");  // the numbers of rows 1, 2, ...; "-" before lines without a header
    QTest::addColumn<QStringList>("esperados");
    // Worked case "the next in use": three rows give FC08/04/0004, which is taken, so the first
    // number is 0005 and the second 0006. In "other forms", X-17 and FC08/04/A0009 do not stop the
    // count, which goes on to 0004.
    QTest::newRow("other forms") << QStringList{"FC08/03/0001", "X-17", "FC08/04/A0009"}
                                 << QStringList{"FC08/04/0004", "FC08/04/0005"};
    QTest::newRow("the next in other capitals") << QStringList{"FC08/04/0001", "fc08/04/0003"}
                                                << QStringList{"FC08/04/0004", "FC08/04/0005"};
    QTest::newRow("the next in use") << QStringList{"FC08/04/0001", "fc08/04/0003", "FC08/04/0004"}
                                     << QStringList{"FC08/04/0005", "FC08/04/0006"};
    QTest::newRow("lines without their header") << QStringList{"FC08/04/0001", "-FC08/04/0002", "-FC08/04/0003"}
                                                << QStringList{"FC08/04/0004", "FC08/04/0005"};
}

void TestNumerosDocumentos::commissionNumbersOnAFileOfMixedForms()
{
    QFETCH(QStringList, guardados);
    QFETCH(QStringList, esperados);
    auto db = Database::open(RutaBD);
    // A leading "-" makes a SalidasComisiones line with no Comisiones header; any other entry
    // makes a Comisiones row for client 1.
    for (const QString &n : guardados) {
        if (n.startsWith(QLatin1Char('-')))
            db->execute(QStringLiteral("INSERT INTO SalidasComisiones (NFactura, Concepto) VALUES (?, 'OTRA')"), {n.mid(1)});
        else
            db->execute(QStringLiteral("INSERT INTO Comisiones (NFactura, Id_Cli) VALUES (?, 1)"), {n});
    }
    // A number is in use when it is a header in Comisiones or a line in SalidasComisiones.
    const auto enUso = [&](const QString &n) {
        return existe(db, QStringLiteral("Comisiones"), QStringLiteral("NFactura"), n)
               || existe(db, QStringLiteral("SalidasComisiones"), QStringLiteral("NFactura"), n);
    };
    QStringList tomados;
    try {
        UserAction accion;
        UserAction::lockForWriting();
        for (int i = 0; i < 2; ++i) {
            // k starts again for each number taken; the first proposal calls newNumber without it,
            // and each retry passes 0, 1, ... against the program's connection rather than db.
            int k = 0;
            const QString p = FactComisiones::newNumber(connectionString());
            const QString n = propuesta(p, enUso, [&] { return FactComisiones::newNumber(connectionString(), k++); });
            tomados << n;
            // Stored before the second number is taken, so the second proposal counts on from it.
            db->execute(QStringLiteral("INSERT INTO Comisiones (NFactura, Id_Cli) VALUES (?, 1)"), {n});
        }
        accion.commit();
    } catch (const DbError &e) {
        QFAIL(qPrintable(tomados.join(QLatin1Char(',')) + QStringLiteral(": ") + e.text));
    }
    QCOMPARE(tomados, esperados);
}

void TestNumerosDocumentos::theGreatestCounterReadsOnlyItsForm_data()
{
    QTest::addColumn<QStringList>("guardados");
    QTest::addColumn<QString>("prefijo");
    QTest::addColumn<QString>("exacto");
    QTest::addColumn<QString>("comoLaColumna");
    QTest::newRow("none") << QStringList{} << "FR/" << QString() << QString();
    // Worked cases: among FR/99999, FR/100000 and FR/0000099 the greatest value is 100000, and it
    // is returned as written. Among FR/00418, FR/999 and FR/0417 it is 999, zeros in front not
    // counting. Under "capitals", only the AsColumn reading takes fr/00009 into account. An empty
    // result means no stored number has the form.
    QTest::newRow("by value, not by text") << QStringList{"FR/99999", "FR/100000", "FR/0000099"} << "FR/" << "100000"
                                          << "100000";
    QTest::newRow("zeros in front of a shorter counter") << QStringList{"FR/00418", "FR/999", "FR/0417"} << "FR/" << "999"
                                                         << "999";
    QTest::newRow("letters after the prefix") << QStringList{"FR/00004", "FR/A0009", "FR/00009A", "FR/ 00010"} << "FR/"
                                              << "00004" << "00004";
    QTest::newRow("capitals") << QStringList{"FR/00004", "fr/00009"} << "FR/" << "00004" << "00009";
    QTest::newRow("empty prefix among dated numbers") << QStringList{"08/04/00001", "FR/00002", "00012", "No"} << ""
                                                      << "00012" << "00012";
    // AR0900099 does not start with AR08, and AR08 alone has no counter, so 00012 is the only
    // counter of that prefix.
    QTest::newRow("a prefix ending in a digit") << QStringList{"AR0800012", "AR0900099", "AR08"} << "AR08" << "00012"
                                                << "00012";
    QTest::newRow("the greatest of both columns") << QStringList{"FR/00007", "=FR/00012"} << "FR/" << "00012" << "00012";
}

void TestNumerosDocumentos::theGreatestCounterReadsOnlyItsForm()
{
    QFETCH(QStringList, guardados);
    QFETCH(QString, prefijo);
    QFETCH(QString, exacto);
    QFETCH(QString, comoLaColumna);
    auto db = Database::open(RutaBD);
    int orden = 0;
    // A number marked "=" is an invoice row; the others are orders invoiced with it.
    for (const QString &n : guardados) {
        // A leading "=" makes a FacturasODT row; any other number goes on an ODTS row, with the
        // work-order numbers O1, O2, ... kept distinct.
        if (n.startsWith(QLatin1Char('=')))
            db->execute(QStringLiteral("INSERT INTO FacturasODT (NFactura) VALUES (?)"), {n.mid(1)});
        else
            db->execute(QStringLiteral("INSERT INTO ODTS (NODT, NFactura) VALUES (?, ?)"), {QStringLiteral("O%1").arg(++orden), n});
    }
    // Both columns are read together; in "the greatest of both columns" the answer 00012 comes
    // from FacturasODT alone.
    const QList<QPair<QString, QString>> columnas = {{QStringLiteral("ODTS"), QStringLiteral("NFactura")},
                                                     {QStringLiteral("FacturasODT"), QStringLiteral("NFactura")}};
    // Exact matches the prefix with its capitals; AsColumn is the reading that, in the capitals
    // row, also takes the lower-case number.
    QCOMPARE(lastCounter(*db, columnas, prefijo, LetterCase::Exact), exacto);
    QCOMPARE(lastCounter(*db, columnas, prefijo, LetterCase::AsColumn), comoLaColumna);
}

void TestNumerosDocumentos::numeroDespues_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("despues");
    // The counter is the trailing digits; it grows by one and keeps its width unless the carry
    // needs another digit: 00099 becomes 00100, and 99999 becomes 100000.
    QTest::newRow("five digits") << "FR08/04/00007" << "FR08/04/00008";
    QTest::newRow("carry") << "FR08/04/00099" << "FR08/04/00100";
    QTest::newRow("past five digits") << "ODT/99999" << "ODT/100000";
    QTest::newRow("four digits stay four") << "PG04/0009" << "PG04/0010";
    QTest::newRow("bare") << "00001" << "00002";
    // Twenty nines become one followed by twenty zeros, beyond any 64-bit integer, so the expected
    // result requires the increment to work on the digits themselves.
    QTest::newRow("beyond 64 bits") << "X/99999999999999999999" << "X/100000000000000000000";
}

void TestNumerosDocumentos::numeroDespues()
{
    QFETCH(QString, numero);
    QFETCH(QString, despues);
    QCOMPARE(numberAfter(numero), despues);
}

void TestNumerosDocumentos::aRefusedConstraintSaysWhat_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("frase");
    // Builds a message in SQLite's own form for a failed UNIQUE constraint on the named
    // table.column.
    const auto unico = [](const char *columna) {
        return QStringLiteral("UNIQUE constraint failed: ") + QString::fromLatin1(columna);
    };
    const QString enUso = QStringLiteral(" ya está en uso en otro documento. Revíselo e inténtelo de nuevo.");
    // Each numbered column maps to a sentence naming its kind of document, followed by the same
    // in-use ending.
    QTest::newRow("work-order invoice") << SQLITE_CONSTRAINT_UNIQUE << unico("FacturasODT.NFactura")
                                        << QStringLiteral("El número de factura") + enUso;
    QTest::newRow("sale invoice") << SQLITE_CONSTRAINT_UNIQUE << unico("Facturas.Id_Fac") << QStringLiteral("El número de factura") + enUso;
    QTest::newRow("free invoice") << SQLITE_CONSTRAINT_UNIQUE << unico("FacturasLibres.NFactura")
                                  << QStringLiteral("El número de factura") + enUso;
    QTest::newRow("commission invoice") << SQLITE_CONSTRAINT_UNIQUE << unico("Comisiones.NFactura")
                                        << QStringLiteral("El número de factura") + enUso;
    QTest::newRow("sale delivery note") << SQLITE_CONSTRAINT_UNIQUE << unico("Albaranes.Id_Alb")
                                        << QStringLiteral("El número de albarán") + enUso;
    QTest::newRow("work-order delivery note") << SQLITE_CONSTRAINT_UNIQUE << unico("ODTS.NAlbaran")
                                              << QStringLiteral("El número de albarán") + enUso;
    QTest::newRow("work order") << SQLITE_CONSTRAINT_UNIQUE << unico("ODTS.NODT")
                                << QStringLiteral("El número de orden de trabajo") + enUso;
    QTest::newRow("tow-truck report") << SQLITE_CONSTRAINT_UNIQUE << unico("Partes.NParte")
                                      << QStringLiteral("El número de parte") + enUso;
    QTest::newRow("receipt") << SQLITE_CONSTRAINT_UNIQUE << unico("Recibos.NRecibo") << QStringLiteral("El número de recibo") + enUso;
    // A primary-key failure on a column that is not a document number gets the general
    // repeated-value sentence.
    QTest::newRow("another unique value") << SQLITE_CONSTRAINT_PRIMARYKEY << unico("ClientesPalabras.Palabra, ClientesPalabras.Id_Cli")
                                          << QStringLiteral("Ya hay otro registro con el mismo dato, que no puede repetirse. "
                                                            "Revíselo e inténtelo de nuevo.");
    QTest::newRow("missing value") << SQLITE_CONSTRAINT_NOTNULL << QStringLiteral("NOT NULL constraint failed: ClientesPalabras.Palabra")
                                   << QStringLiteral("Falta un dato obligatorio. Revíselo e inténtelo de nuevo.");
    // For a trigger failure the expected sentence does not depend on the engine's message, which
    // here names no column.
    QTest::newRow("a rule of a trigger") << SQLITE_CONSTRAINT_TRIGGER << QStringLiteral("disco lleno")
                                         << QStringLiteral("Los datos no cumplen una regla de la base de datos. "
                                                           "Revíselos e inténtelo de nuevo.");
}

void TestNumerosDocumentos::aRefusedConstraintSaysWhat()
{
    QFETCH(int, codigo);
    QFETCH(QString, mensaje);
    QFETCH(QString, frase);
    // explain turns the extended SQLite result code and the engine message into the sentence for
    // the user.
    QCOMPARE(DbError::explain(codigo, mensaje), frase);
    // The engine's own words stay as the technical detail.
    QVERIFY(DbError(codigo, mensaje).text.contains(mensaje));
}

// A number the file holds already, stored all the same, is refused by the file with a message that names it.
void TestNumerosDocumentos::aDuplicateNumberStoredIsNamed()
{
    auto db = Database::open(RutaBD);
    // The first '00001' is taken; the second insert of the same value is expected to throw,
    // because the file's schema refuses a repeated work-order invoice number.
    db->execute(QStringLiteral("INSERT INTO FacturasODT (NFactura) VALUES ('00001')"));
    try {
        db->execute(QStringLiteral("INSERT INTO FacturasODT (NFactura) VALUES ('00001')"));
        // Reached only if the file accepted the duplicate.
        QFAIL("the file took the same number twice");
    } catch (const DbError &e) {
        // The text must begin with the user's sentence; the actual text goes into the failure
        // message.
        QVERIFY2(e.text.startsWith(QStringLiteral("El número de factura ya está en uso")), qPrintable(e.text));
    }
}

TALLER_TEST_MAIN(TestNumerosDocumentos)
#include "tst_numerosdocumentos.moc"
