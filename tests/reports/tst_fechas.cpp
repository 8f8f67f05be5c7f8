// The date-range dialog driven as the listings menu and the searches drive it: each key's template and
// formula as the report launcher receives them, the default dates, the checks of the date boxes, and the
// main window enabled again whichever way the dialog closes.
#include "fechas.h"
#include "fixture.h"
#include "programa.h"
#include "menu.h"
#include "opcentrada.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Another window of the program, to leave the dialog for and come back.
class OtraVentana : public Form {
protected:
    // A window with no controls, used only to take activation away from the dialog and give it
    // back.
    void createControls() override {}
};

// init fixes today at 20/05/2008 so the default dates are known. cleanup clears the supplier
// search hook and the fixed date.
class TestFechas : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> programa;
    Menu *menu = nullptr;

    // As the listings menu opens it: the main window as opener, the dialog shown, then the key.
    Fechas *abrir(const QString &opcion, int cliente = 0)
    {
        Fechas *f = form<Fechas>();
        // The key and client are set after Show, in the order the listings menu uses. The tests
        // therefore cover a dialog shown before it knows its key.
        f->LlamadoDesde = menu;
        f->Show();
        f->Opcion = opcion;
        f->Cliente = cliente;
        return f;
    }

    static void escribirFechas(Fechas *f, const QString &desde, const QString &hasta)
    {
        // Text is written straight into the boxes, skipping typing. Checks that run on leaving a
        // box do not run here.
        f->opcDesde->setText(desde);
        f->OpcHasta->setText(hasta);
    }

    static bool esInforme(const modal::Prompt &p) { return p.kind == modal::Prompt::Report; }

private slots:
    void init()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        // With today at 20/05/2008, the proposed range is the 1st of the month to today:
        // 01/05/2008 to 20/05/2008.
        OpcEntrada::setToday(QDate(2008, 5, 20));
        menu = form<Menu>();
        menu->Show();
    }

    void cleanup()
    {
        // supplierSearch is shared across tests. A lambda left from
        // purchasesOfOneSupplierGoOnToTheSupplierSearch would still point at that test's dead
        // locals.
        Fechas::supplierSearch() = nullptr;
        OpcEntrada::setToday(QDate());
        programa.reset();
        menu = nullptr;
    }

    void openingDisablesTheMainWindowAndProposesThisMonth()
    {
        ScriptedModal script;
        Fechas *f = abrir(QStringLiteral("VORNALFAC.rpt"));
        QVERIFY(!menu->isEnabled());
        QCOMPARE(f->windowTitle(), QStringLiteral("Introduzca Fechas"));
        QCOMPARE(f->opcDesde->Text(), QStringLiteral("01/05/2008"));
        QCOMPARE(f->OpcHasta->Text(), QStringLiteral("20/05/2008"));
        script.verifyDone();
    }

    void eachKeyPreviewsItsTemplateWithItsFormula_data()
    {
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("formula");

        // The range part of every formula for 01/05/2008 to 31/05/2008, compared text for text,
        // spacing included.
        const QString rango = QStringLiteral("2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)");
        struct Fila {
            const char *opcion;
            int cliente;
            const char *plantilla;
            const char *cabeza;
        };
        // Each row gives the key, client id, template path under the program folder and the start
        // of the formula. Keys can map to a template in other letter case, and several keys share
        // a template with different formulas. For example, VORNALFAC22.rpt uses /VORNALFAC2.rpt
        // without the client filter.
        const Fila filas[] = {
            {"VORNALFAC.rpt", 0, "/VORNALFAC.rpt", "{FacturasODT.Fecha} in DateTime ("},
            {"VORNALFACCC.rpt", 0, "/VORNALFACCC.rpt", "{FacturasODT.Fecha} in DateTime ("},
            {"vornalfac2.rpt", 12, "/VORNALFAC2.rpt", "{ODTS.Id_Cli} =12 and {FacturasODT.Fecha} in DateTime ("},
            {"VORNALFAC22.rpt", 12, "/VORNALFAC2.rpt", "{FacturasODT.Fecha} in DateTime ("},
            {"vornalfacven.rpt", 0, "/vornalfacven.rpt", " {Facturas.Fecha} in DateTime ("},
            {"vornalfacven2.rpt", 345, "/vornalfacven2.rpt", "{Facturas.Id_Cli} =345 and {Facturas.Fecha} in DateTime ("},
            {"vornalfacven3.rpt", 0, "/vornalfacven3.rpt", " {Facturas.Fecha} in DateTime ("},
            {"vornalfacven22.rpt", 0, "/vornalfacven2.rpt", " {Facturas.Fecha} in DateTime ("},
            {"vornalgrua.rpt", 7, "/vornalgrua.rpt", " {Partes.FechaFactura} in DateTime ("},
            {"vornalgrua2.rpt", 7, "/vornalgrua.rpt", "{Partes.Id_Ase}=7and {Partes.FechaFactura} in DateTime ("},
            {"vornalfaccomi.rpt", 0, "/vornalfaccomi.rpt", "{Comisiones.Fecha} in DateTime ("},
            {"vornalodt.rpt", 0, "/vornalodt.rpt", "{ODTS.Fecha} in DateTime ("},
            {"Comprasgeneral", 0, "/vornalentrp.rpt", "{Entradas.Fecha} in DateTime ("},
            {"Comprasgeneraltot", 0, "/vornalentrprotot.rpt", "{Entradas.Fecha} in DateTime ("},
            {"VORNACLIENTESIMPMEN.rpt", 0, "/VORNACLIENTESIMPMEN.rpt", "{ConUnion.Fecha} in DateTime ("},
            {"VORNACLIENTESIMPMAS.rpt", 0, "/VORNACLIENTESIMPMAS.rpt", "{ConUnion.Fecha} in DateTime ("},
            {"VORNACLIENTESIMPORTE.rpt", 0, "/VORNACLIENTESIMPORTE.rpt", "{ConUnion.Fecha} in DateTime ("},
            {"VORNALPROIMPMEN.rpt", 0, "/VORNALPROIMPMEN.rpt", "{Entradas.Fecha} in DateTime ("},
            {"VORNALPROIMPMAS.rpt", 0, "/VORNALPROIMPMAS.rpt", "{Entradas.Fecha} in DateTime ("},
            {"VORNALPROIMPORTE.rpt", 0, "/VORNALPROIMPORTE.rpt", "{Entradas.Fecha} in DateTime ("},
        };
        for (const Fila &f : filas)
            QTest::newRow(f.opcion) << QString::fromUtf8(f.opcion) << f.cliente << QString::fromUtf8(f.plantilla)
                                    << QString::fromUtf8(f.cabeza) + rango;
        // Pending invoices use their own template and append a condition after the date range.
        QTest::newRow("VORNALFACpend.rpt")
            << "VORNALFACpend.rpt" << 0 << "/vornalfacvenpend.rpt"
            << " {Facturas.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00) and "
               "{@PENDIENTE}>0";
        // A negative client id is written into the formula as it is: =-5.
        QTest::newRow("negative id") << "vornalfac2.rpt" << -5 << "/VORNALFAC2.rpt"
                                     << "{ODTS.Id_Cli} =-5 and {FacturasODT.Fecha} in DateTime (" + rango;
    }
    void eachKeyPreviewsItsTemplateWithItsFormula()
    {
        QFETCH(QString, opcion);
        QFETCH(int, cliente);
        QFETCH(QString, plantilla);
        QFETCH(QString, formula);

        ScriptedModal script;
        script.expect(esInforme, modal::Ok, QStringLiteral("the listing's preview"));
        Fechas *f = abrir(opcion, cliente);
        escribirFechas(f, QStringLiteral("01/05/2008"), QStringLiteral("31/05/2008"));
        QTest::mouseClick(f->CmdSeleccionar, Qt::LeftButton);

        QCOMPARE(script.count(), 1);
        const modal::Prompt &p = script.shown().first();
        QCOMPARE(p.text, programa->folder() + plantilla);
        QCOMPARE(p.detail, formula);
        // The preview prompt must carry the template path as text, the formula as detail, and the
        // launcher name in extra. Afterwards the dialog is unloaded and the main window enabled.
        QCOMPARE(p.extra.value(QStringLiteral("launcher")).toString(), QStringLiteral("InformeConFormula"));
        QVERIFY(!f->isLoaded());
        QVERIFY(menu->isEnabled());
        // The members wait for the next opener.
        QCOMPARE(f->Opcion, opcion);
        QCOMPARE(f->Cliente, cliente);
        script.verifyDone();
    }

    void typedDatesReachTheFormulaAsCompleted()
    {
        ScriptedModal script;
        script.expect(esInforme, modal::Ok, QStringLiteral("the listing's preview"));
        Fechas *f = abrir(QStringLiteral("vornalodt.rpt"));
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->opcDesde->MaskEd()->setFocus(Qt::TabFocusReason);
        // Six digits become 01/01/2008, the two-digit year read as 2008. Tab then moves focus to
        // OpcHasta, which is why the next keys go there unaided.
        QTest::keyClicks(f->opcDesde->MaskEd(), QStringLiteral("010108"));
        QTest::keyClick(f->opcDesde->MaskEd(), Qt::Key_Tab);  // 01/01/2008, moving to OpcHasta
        QCOMPARE(f->opcDesde->Text(), QStringLiteral("01/01/2008"));
        // Seven digits become 09/02/2008, the one-digit day padded to two.
        QTest::keyClicks(f->OpcHasta->MaskEd(), QStringLiteral("9022008"));
        QTest::keyClick(f->OpcHasta->MaskEd(), Qt::Key_Tab);
        QCOMPARE(f->OpcHasta->Text(), QStringLiteral("09/02/2008"));
        QTest::mouseClick(f->CmdSeleccionar, Qt::LeftButton);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.shown().first().detail,
                 QStringLiteral("{ODTS.Fecha} in DateTime (2008,01,01,00, 00, 00) to DateTime (2008,02,09 ,00, 00, 00)"));
        script.verifyDone();
    }

    void anImpossibleDateIsRefusedByItsBox()
    {
        ScriptedModal script;
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Message && p.text == QStringLiteral("La fecha no es válida")
                && p.icon == modal::Information;
        }, modal::Ok, QStringLiteral("La fecha no es válida"));
        Fechas *f = abrir(QStringLiteral("VORNALFAC.rpt"));
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->opcDesde->MaskEd()->setFocus(Qt::TabFocusReason);
        // 31/02/2008 does not exist. The box shows an information message, falls back to its empty
        // mask, and keeps the focus.
        QTest::keyClicks(f->opcDesde->MaskEd(), QStringLiteral("31022008"));
        QTest::keyClick(f->opcDesde->MaskEd(), Qt::Key_Tab);
        QCOMPARE(f->opcDesde->Text(), QStringLiteral("__/__/____"));
        QCOMPARE(QApplication::focusWidget(), f->opcDesde->MaskEd());
        script.verifyDone();
    }

    void selectingWithoutAWholeDateRunsNothing_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<bool>("enDesde");
        // The first box is checked first, so an empty first day puts the focus there. Otherwise
        // the focus goes to the last-day box. In every case the dialog stays open and the main
        // window disabled.
        QTest::newRow("empty first day") << "" << "31/05/2008" << true;
        QTest::newRow("empty last day") << "01/05/2008" << "" << false;
        QTest::newRow("half a date") << "01/05/2008" << "31/05" << false;
    }
    void selectingWithoutAWholeDateRunsNothing()
    {
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(bool, enDesde);
        ScriptedModal script;
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Message && p.text == QStringLiteral("La fecha no es válida");
        }, modal::Ok, QStringLiteral("La fecha no es válida"));
        Fechas *f = abrir(QStringLiteral("VORNALFAC.rpt"));
        QVERIFY(QTest::qWaitForWindowActive(f));
        escribirFechas(f, desde, hasta);
        f->CmdSeleccionar_Click();
        QCOMPARE(script.count(), 1);
        QVERIFY(f->isVisible());
        QVERIFY(!menu->isEnabled());
        QCOMPARE(QApplication::focusWidget(), (enDesde ? f->opcDesde : f->OpcHasta)->MaskEd());
        script.verifyDone();
    }

    void anUnknownKeyClosesWithoutAListing_data()
    {
        QTest::addColumn<QString>("opcion");
        // Keys are matched in exact letter case, so vornalfac.rpt is unknown although
        // VORNALFAC.rpt is known. An unknown key closes the dialog with no prompt.
        QTest::newRow("other letter case") << "vornalfac.rpt";
        QTest::newRow("other letter case, one client") << "VORNALFAC2.rpt";
        QTest::newRow("empty") << "";
        QTest::newRow("not a listing") << "Listados";
    }
    void anUnknownKeyClosesWithoutAListing()
    {
        QFETCH(QString, opcion);
        ScriptedModal script;
        Fechas *f = abrir(opcion);
        f->CmdSeleccionar_Click();
        QCOMPARE(script.count(), 0);
        QVERIFY(!f->isLoaded());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void purchasesOfOneSupplierGoOnToTheSupplierSearch()
    {
        ScriptedModal script;
        QString desde;
        QWidget *opener = nullptr;
        // ComprasProv passes the Entradas date formula and the opener to the supplier search
        // instead of previewing. The lambda records both through references to this test's locals.
        Fechas::supplierSearch() = [&](const QString &formula, QWidget *llamadoDesde) {
            desde = formula;
            opener = llamadoDesde;
        };
        Fechas *f = abrir(QStringLiteral("ComprasProv"));
        escribirFechas(f, QStringLiteral("01/05/2008"), QStringLiteral("31/05/2008"));
        f->CmdSeleccionar_Click();
        QCOMPARE(desde,
                 QStringLiteral("{Entradas.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)"));
        QCOMPARE(opener, menu);
        QCOMPARE(script.count(), 0);  // no preview of its own
        QVERIFY(!f->isLoaded());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void salirRunsNothingAndEnablesTheMainWindow()
    {
        ScriptedModal script;
        Fechas *f = abrir(QStringLiteral("vornalfac2.rpt"), 12);
        QTest::mouseClick(f->CmdSalir, Qt::LeftButton);
        QCOMPARE(script.count(), 0);
        QVERIFY(!f->isLoaded());
        QVERIFY(menu->isEnabled());
        // Closing with Salir keeps the key and client for the next opener, as selecting does.
        QCOMPARE(f->Opcion, QStringLiteral("vornalfac2.rpt"));
        QCOMPARE(f->Cliente, 12);
        script.verifyDone();
    }

    void comingBackToTheDialogProposesTheDefaultsAgain()
    {
        ScriptedModal script;
        Fechas *f = abrir(QStringLiteral("VORNALFAC.rpt"));
        escribirFechas(f, QStringLiteral("01/01/2007"), QStringLiteral("31/12/2007"));
        OtraVentana *otra = form<OtraVentana>();
        otra->Show();
        // Opening another window leaves the typed dates alone. Only when the dialog becomes active
        // again do the defaults come back.
        QCOMPARE(f->opcDesde->Text(), QStringLiteral("01/01/2007"));
        otra->Unload();  // the dialog becomes the active window again
        QCOMPARE(f->opcDesde->Text(), QStringLiteral("01/05/2008"));
        QCOMPARE(f->OpcHasta->Text(), QStringLiteral("20/05/2008"));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestFechas)
#include "tst_fechas.moc"
