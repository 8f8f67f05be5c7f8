// What every invoice window shares: the formulas of invoiced documents, the counters of a series, the check of a
// number typed or proposed, and removing an invoice with its payments.
#include "application.h"
#include "database.h"
#include "invoices.h"
#include "fixture.h"
#include "form.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QTest>

// Each test function gets its own temporary program. `cleanup` clears the registered forms and
// closes every database before dropping the program, in that order.
class TestReglasFacturas : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> programa;

    // Opens the database at `RutaBD` on every call, so `insertar` and `cuenta` need no connection
    // kept by the test.
    std::shared_ptr<Database> bd() const { return Database::open(RutaBD); }

    void insertar(const QString &sql, const QVariantList &valores) { bd()->execute(sql, valores); }
    // Returns the first value of the query as an int.
    int cuenta(const QString &sql, const QVariantList &valores = {}) { return bd()->scalar(sql, valores).toInt(); }

private slots:
    void init()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
    }

    void cleanup()
    {
        FormRegistry::clear();
        Database::closeAll();
        programa.reset();
    }

    // The single-number formula doubles apostrophes inside single quotes. The list form uses
    // double quotes and doubles a double quote. An empty list gives `like []`.
    void formulas_data()
    {
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QString>("formula");
        QTest::newRow("one") << QStringList{QStringLiteral("AR08/04/00001")}
                             << QStringLiteral("{Albaranes.Id_Alb}='AR08/04/00001'");
        QTest::newRow("one with a quote") << QStringList{QStringLiteral("O'1")}
                                          << QStringLiteral("{Albaranes.Id_Alb}='O''1'");
        QTest::newRow("several") << QStringList{QStringLiteral("N1"), QStringLiteral("N2")}
                                 << QStringLiteral("{Albaranes.Id_Alb} like [\"N1\",\"N2\"]");
        QTest::newRow("a double quote stays inside its literal")
            << QStringList{QStringLiteral("A\"B"), QStringLiteral("C")}
            << QStringLiteral("{Albaranes.Id_Alb} like [\"A\"\"B\",\"C\"]");
        QTest::newRow("none") << QStringList{} << QStringLiteral("{Albaranes.Id_Alb} like []");
    }

    void formulas()
    {
        QFETCH(QStringList, numeros);
        QFETCH(QString, formula);
        const QString campo = QStringLiteral("{Albaranes.Id_Alb}");
        // One-number rows use the single-text overload, unless the expected formula is the `like`
        // form.
        if (numeros.size() == 1 && !formula.contains(QStringLiteral(" like ")))
            QCOMPARE(invoices::formula(campo, numeros.first()), formula);
        else
            QCOMPARE(invoices::formula(campo, numeros), formula);
    }

    // `exacto` expects only numbers starting with the prefix in the same letter case;
    // `comoLaColumna` expects prefix matching as the column compares. No matching number gives 0.
    void theGreatestCounterOfAPrefix_data()
    {
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<qlonglong>("exacto");
        QTest::addColumn<qlonglong>("comoLaColumna");
        QTest::newRow("none") << QStringList{} << 0LL << 0LL;
        QTest::newRow("the greatest of both columns")
            << QStringList{QStringLiteral("FR08/0007"), QStringLiteral("=FR08/0012")} << 12LL << 12LL;
        // Only an all-digit counter after the prefix counts: `00x9`, an empty counter, another
        // prefix and `No` are skipped, leaving 3.
        QTest::newRow("other prefixes and no counters are passed over")
            << QStringList{QStringLiteral("FR08/0003"), QStringLiteral("FR08/00x9"), QStringLiteral("FR08/"),
                           QStringLiteral("FR09/0050"), QStringLiteral("No")}
            << 3LL << 3LL;
        // `fr08/0009` is counted only as the column compares, so that mode gives 9 and the exact
        // one 3.
        QTest::newRow("small letters count only as the column compares")
            << QStringList{QStringLiteral("FR08/0003"), QStringLiteral("fr08/0009")} << 3LL << 9LL;
    }

    void theGreatestCounterOfAPrefix()
    {
        QFETCH(QStringList, numeros);
        QFETCH(qlonglong, exacto);
        QFETCH(qlonglong, comoLaColumna);
        // A number marked "=" is an invoice row; the others are orders invoiced with it.
        int orden = 0;
        // Orders get distinct numbers `O1`, `O2` and so on, so rows never share a key.
        for (const QString &n : numeros) {
            if (n.startsWith(QLatin1Char('=')))
                insertar(QStringLiteral("INSERT INTO FacturasODT (NFactura) VALUES (?)"), {n.mid(1)});
            else
                insertar(QStringLiteral("INSERT INTO ODTS (NODT, NFactura) VALUES (?, ?)"),
                         {QStringLiteral("O%1").arg(++orden), n});
        }
        // Both columns are searched and the greatest counter overall wins: 0012 in `FacturasODT`
        // beats 0007 in `ODTS`, giving 12.
        const QList<QPair<QString, QString>> columnas = {{QStringLiteral("ODTS"), QStringLiteral("NFactura")},
                                                         {QStringLiteral("FacturasODT"), QStringLiteral("NFactura")}};
        const QString prefijo = QStringLiteral("FR08/");
        QCOMPARE(invoices::greatestCounter(*bd(), columnas, prefijo, invoices::PrefixMatch::Exact), exacto);
        QCOMPARE(invoices::greatestCounter(*bd(), columnas, prefijo, invoices::PrefixMatch::AsColumn), comoLaColumna);
    }

    void aTypedNumberInUseIsRefused_data()
    {
        QTest::addColumn<QString>("enCaja");
        QTest::addColumn<QString>("propuesto");
        QTest::addColumn<bool>("rehusado");
        QTest::newRow("typed, in use") << QStringLiteral("F1") << QStringLiteral("F9") << true;
        QTest::newRow("typed with blanks, in use") << QStringLiteral("  F1 ") << QStringLiteral("F9") << true;
        QTest::newRow("typed, free") << QStringLiteral("F2") << QStringLiteral("F9") << false;
        QTest::newRow("the proposal, taken meanwhile") << QStringLiteral("F1") << QStringLiteral("F1") << false;
        QTest::newRow("empty") << QString() << QStringLiteral("F9") << false;
    }

    void aTypedNumberInUseIsRefused()
    {
        QFETCH(QString, enCaja);
        QFETCH(QString, propuesto);
        QFETCH(bool, rehusado);
        // A `Numbering` pairs an in-use check with a function proposing the next number. Here only
        // `F1` is in use.
        const invoices::Numbering numeracion{[](const QString &n) { return n == QLatin1String("F1"); },
                                              [] { return QStringLiteral("F2"); }};
        // A box is refused only when its trimmed text is not empty, differs from the proposal and
        // is in use. `F1` typed while `F1` is proposed is not refused.
        QCOMPARE(invoices::typedInUse(numeracion, enCaja, propuesto), rehusado);
        ScriptedModal script;
        if (rehusado)
            script.answer(modal::Ok, QStringLiteral("El número de factura F1 ya está en uso."));
        // On refusal, `refusedBefore` also shows the message, naming the trimmed number.
        QCOMPARE(invoices::refusedBefore(numeracion, enCaja, propuesto), rehusado);
        script.verifyDone();
    }

    void theNumberIsSettledInTheWrite_data()
    {
        QTest::addColumn<QString>("enCaja");
        // An empty expected number means the save is refused and returns no number.
        QTest::addColumn<QString>("guardado");  // "" when refused
        QTest::newRow("a proposal still free") << QStringLiteral("F8") << QStringLiteral("F8");
        QTest::newRow("a proposal taken meanwhile moves on") << QStringLiteral("F1") << QStringLiteral("F3");
        QTest::newRow("a typed number in use is refused") << QStringLiteral(" F2 ") << QString();
        QTest::newRow("a typed number free, without its blanks") << QStringLiteral(" F7 ") << QStringLiteral("F7");
    }

    void theNumberIsSettledInTheWrite()
    {
        QFETCH(QString, enCaja);
        QFETCH(QString, guardado);
        // Numbers F1 and F2 are stored; the next free after them is F3.
        for (const char *n : {"F1", "F2"})
            insertar(QStringLiteral("INSERT INTO Facturas (Id_Fac) VALUES (?)"), {QString::fromLatin1(n)});
        const invoices::Numbering numeracion{
            [](const QString &n) { return invoices::inUse(invoices::CounterSales, n); },
            [this] { return QStringLiteral("F%1").arg(cuenta(QStringLiteral("SELECT count(*) FROM Facturas")) + 1); }};
        // The `F8` row proposes its own box text, and every other row proposes `F1`. `F1`
        // therefore counts as a proposal, while ` F2 ` and ` F7 ` count as typed.
        const QString propuesto = enCaja == QLatin1String("F8") ? QStringLiteral("F8") : QStringLiteral("F1");
        ScriptedModal script;
        std::optional<QString> numero;
        if (guardado.isEmpty())
            script.answer(modal::Ok, QStringLiteral("El número de factura F2 ya está en uso."));
        {
            // The braces bound the `UserAction`, so the write lock taken here belongs to that
            // action alone and does not outlast the call to `onSave`.
            UserAction accion;
            UserAction::lockForWriting();
            numero = invoices::onSave(numeracion, enCaja, propuesto);
        }
        script.verifyDone();
        // The refusal was shown with the file free.
        QVERIFY(script.shownWhileWriting().isEmpty());
        // A refusal returns no number, which reads here as the empty text.
        QCOMPARE(numero.value_or(QString()), guardado);
    }

    void removingAnInvoiceTakesItsPaymentsAndFreesItsDocuments_data()
    {
        QTest::addColumn<bool>("ventas");
        QTest::newRow("counter sales") << true;
        QTest::newRow("work orders") << false;
    }

    void removingAnInvoiceTakesItsPaymentsAndFreesItsDocuments()
    {
        QFETCH(bool, ventas);
        // `Series` names the invoice table, its number column and the documents table, so one body
        // serves both series.
        const invoices::Series &serie = ventas ? invoices::CounterSales : invoices::WorkOrders;
        const QString documento = ventas ? QStringLiteral("INSERT INTO Albaranes (Id_Alb, NFactura) VALUES (?, ?)")
                                         : QStringLiteral("INSERT INTO ODTS (NODT, NFactura) VALUES (?, ?)");
        // Two documents on the invoice F1, one on F2, one not invoiced; each invoice paid once.
        insertar(documento, {QStringLiteral("D1"), QStringLiteral("F1")});
        insertar(documento, {QStringLiteral("D2"), QStringLiteral("F1")});
        insertar(documento, {QStringLiteral("D3"), QStringLiteral("F2")});
        insertar(documento, {QStringLiteral("D4"), QStringLiteral("No")});
        for (const char *n : {"F1", "F2"}) {
            insertar(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(serie.invoices, serie.number),
                     {QString::fromLatin1(n)});
            insertar(QStringLiteral("INSERT INTO Cobros (NFactura, Cantidad) VALUES (?, 10)"),
                     {QString::fromLatin1(n)});
        }
        QVERIFY(invoices::inUse(serie, QStringLiteral("F1")));

        // Removes `F1` and its payments and frees its documents.
        invoices::deleteInvoice(serie, QStringLiteral("F1"));

        QVERIFY(!invoices::inUse(serie, QStringLiteral("F1")));
        QVERIFY(invoices::inUse(serie, QStringLiteral("F2")));
        QCOMPARE(cuenta(QStringLiteral("SELECT count(*) FROM %1").arg(serie.invoices)), 1);
        QCOMPARE(cuenta(QStringLiteral("SELECT count(*) FROM Cobros WHERE NFactura='F2'")), 1);
        QCOMPARE(cuenta(QStringLiteral("SELECT count(*) FROM Cobros")), 1);
        // Documents set free carry `No` in `NFactura`: `D1` and `D2` join `D4`, making 3, while
        // `D3` stays on `F2`.
        QCOMPARE(cuenta(QStringLiteral("SELECT count(*) FROM %1 WHERE NFactura='No'").arg(serie.documents)), 3);
    }
};

TALLER_TEST_MAIN(TestReglasFacturas)
#include "tst_reglasfacturas.moc"
