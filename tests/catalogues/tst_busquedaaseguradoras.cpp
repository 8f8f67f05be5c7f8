// The insurer list: moving the insurer editor, or opening the tow-truck listing of the insurer chosen.
#include "application.h"
#include "busquedaaseguradoras.h"
#include "database.h"
#include "fechas.h"
#include "fixture.h"
#include "frmaseguradoras.h"
#include "menu.h"
#include "opcentrada.h"
#include "programa.h"
#include "rejillas.h"
#include "catalogues/registration.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Each test starts from a prepared program with the main menu shown and its panel path set, and
// ends with terminar; insurers are inserted straight into the database before the search window is
// opened, so the window reads them when it loads.
class TestBusquedaAseguradoras : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    void aseguradora(qlonglong id, const QString &codigo, const QString &nombre)
    {
        // Every insurer gets the same NIF 'A1'; only the id, code and name differ between rows.
        db()->execute(QStringLiteral("insert into Aseguradoras (Id_Ase, Codigo, Nombre, NIF) values (?, ?, ?, 'A1')"),
                      {id, codigo, nombre});
    }

    void datos()
    {
        aseguradora(3, QStringLiteral("M1"), QStringLiteral("MAPFRE"));
        aseguradora(7, QStringLiteral("A2"), QStringLiteral("ALLIANZ"));
        // An id of 70000 does not fit in 16 bits, so the listing test can check that the dates
        // window receives the whole id.
        aseguradora(70000, QStringLiteral("Z3"), QStringLiteral("ZURICH"));
    }

    // Opening through the editor's search button is the path on which accepting a row moves the
    // insurer editor to that insurer.
    BusquedaAseguradoras *abrirDesdeEditor()
    {
        frmAseguradoras *editor = form<frmAseguradoras>();
        menu->openWindow(editor);
        editor->CmdBuscar->click();
        return form<BusquedaAseguradoras>();
    }

    // The tow-truck-by-insurer menu item opens the same search window with Destino set to
    // "informes", so accepting a row opens the dates window instead of moving the editor.
    BusquedaAseguradoras *abrirParaInformes()
    {
        menu->menuItem(QStringLiteral("mGruasporcompañia"))->trigger();
        return form<BusquedaAseguradoras>();
    }

    // Row 0 is the header, so the scan starts at row 1 and compares column 2, the name; -1 means
    // no row has that name. For example, after a sort by name, ALLIANZ is row 1.
    static int filaDe(BusquedaAseguradoras *b, const QString &nombre)
    {
        for (int r = 1; r < b->MSHFlexGrid1->Rows(); ++r)
            if (b->MSHFlexGrid1->TextMatrix(r, 2) == nombre)
                return r;
        return -1;
    }

private slots:
    void init()
    {
        // If the program cannot be prepared, the rest of the setup is skipped; today is fixed so
        // that date-dependent code sees the same day on every run.
        if (!prepararPrograma())
            return;
        registerCatalogues();
        OpcEntrada::setToday(QDate(2008, 5, 20));
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void withNoInsurersNothingCanBeChosen()
    {
        ScriptedModal script;
        BusquedaAseguradoras *b = abrirDesdeEditor();
        // With no rows, the accept button is disabled, and calling its handler or the double-click
        // handler directly must still show no prompt, which verifyDone checks.
        QVERIFY(!b->CmdAcciones[1]->isEnabled());
        QCOMPARE(b->MSHFlexGrid1->Rows(), 0);
        b->CmdAcciones_Click(1);
        b->MSHFlexGrid1_DblClick();
        script.verifyDone();
    }

    void headerClicksAlternateTheDirection()
    {
        datos();
        ScriptedModal script;
        BusquedaAseguradoras *b = abrirDesdeEditor();
        FlexGrid *g = b->MSHFlexGrid1;
        // Column 0 is hidden with width 0, column 1 (the code) is visible, and column 2 (the name)
        // is 3800 wide.
        QCOMPARE(g->ColWidth(0), 0);
        QVERIFY(g->ColWidth(1) > 0);
        QCOMPARE(g->ColWidth(2), 3800);
        // The direction alternates on every header click, whatever the column: the first click
        // sorts names upwards, the second sorts codes downwards (Z3, M1, A2), and the third sorts
        // names upwards again.
        rejillas::pulsarCabecera(g, 2);
        QCOMPARE(rejillas::columna(g, 2, 1), (QStringList{"ALLIANZ", "MAPFRE", "ZURICH"}));
        rejillas::pulsarCabecera(g, 1);
        QCOMPARE(rejillas::columna(g, 1, 1), (QStringList{"Z3", "M1", "A2"}));
        rejillas::pulsarCabecera(g, 2);
        QCOMPARE(rejillas::columna(g, 2, 1), (QStringList{"ALLIANZ", "MAPFRE", "ZURICH"}));
        // The direction is kept for the next opening: the next click goes downwards.
        b->CmdAcciones[2]->click();
        b = abrirDesdeEditor();
        rejillas::pulsarCabecera(b->MSHFlexGrid1, 2);
        // This fourth click comes after a close and reopen, yet it sorts downwards, so the toggle
        // survived the close.
        QCOMPARE(rejillas::columna(b->MSHFlexGrid1, 2, 1), (QStringList{"ZURICH", "MAPFRE", "ALLIANZ"}));
        script.verifyDone();
    }

    void choosingMovesTheEditor()
    {
        datos();
        ScriptedModal script;
        BusquedaAseguradoras *b = abrirDesdeEditor();
        frmAseguradoras *editor = form<frmAseguradoras>();
        // Opened from this editor, the search leaves the editor enabled the whole time.
        QVERIFY(editor->isEnabled());
        rejillas::pulsarCabecera(b->MSHFlexGrid1, 2);  // sorted: the row, not the record order, decides
        rejillas::pulsarFila(b->MSHFlexGrid1, filaDe(b, QStringLiteral("ZURICH")), 1);
        // Seleccionar moves the editor but keeps the search open, while a double click (below)
        // moves the editor and unloads the search.
        b->CmdAcciones[1]->click();
        QCOMPARE(editor->txtNombre->text(), QStringLiteral("ZURICH"));
        QVERIFY(b->isVisible());
        rejillas::dobleClic(b->MSHFlexGrid1, filaDe(b, QStringLiteral("ALLIANZ")), 1);
        QCOMPARE(editor->txtNombre->text(), QStringLiteral("ALLIANZ"));
        QCOMPARE(editor->txtId_Ase->text(), QStringLiteral("7"));
        QVERIFY(!b->isLoaded());
        QVERIFY(editor->isEnabled());
        script.verifyDone();
    }

    void theListingOpensTheDatesForTheInsurer_data()
    {
        QTest::addColumn<bool>("doble");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("id");
        QTest::newRow("Seleccionar") << false << "ALLIANZ" << 7;
        QTest::newRow("double click") << true << "ALLIANZ" << 7;
        // The rows cover accepting by button, accepting by double click, and an id above 65535.
        QTest::newRow("an id beyond 16 bits") << false << "ZURICH" << 70000;
    }

    void theListingOpensTheDatesForTheInsurer()
    {
        QFETCH(bool, doble);
        QFETCH(QString, nombre);
        QFETCH(int, id);
        datos();
        ScriptedModal script;
        BusquedaAseguradoras *b = abrirParaInformes();
        QVERIFY(b->isVisible());
        QVERIFY(menu->isEnabled());
        // Opened from the menu, the search leaves the menu enabled, carries Destino "informes",
        // and has already created the dates window with its Opcion set to the report name.
        QCOMPARE(b->Destino, QStringLiteral("informes"));
        Fechas *fechas = form<Fechas>();
        QCOMPARE(fechas->Opcion, QStringLiteral("vornalgrua2.rpt"));
        if (doble) {
            rejillas::dobleClic(b->MSHFlexGrid1, filaDe(b, nombre), 1);
        } else {
            rejillas::pulsarFila(b->MSHFlexGrid1, filaDe(b, nombre), 1);
            b->CmdAcciones[1]->click();
        }
        QVERIFY(fechas->isVisible());
        // Choosing a row hands the insurer's id to the dates window as Cliente and disables the
        // menu while that window is shown.
        QCOMPARE(fechas->Cliente, id);
        QVERIFY(b->isVisible());
        // The insurer editor is not loaded for the listing.
        QVERIFY(!form<frmAseguradoras>()->isLoaded());
        QVERIFY(!menu->isEnabled());
        fechas->opcDesde->setText(QStringLiteral("01/05/2008"));
        fechas->OpcHasta->setText(QStringLiteral("31/05/2008"));
        // Accepting the dates must raise one Report prompt, answered Ok. Its text ends with the
        // report file, and its detail starts with the selection formula, where the id is followed
        // directly by "and".
        script.expect([](const modal::Prompt &p) { return p.kind == modal::Prompt::Report; }, modal::Ok, "the listing");
        fechas->CmdSeleccionar->click();
        QVERIFY(script.lastText().endsWith(QStringLiteral("/vornalgrua.rpt")));
        QVERIFY2(script.shown().last().detail.startsWith(
                     QStringLiteral("{Partes.Id_Ase}=%1and {Partes.FechaFactura} in DateTime (").arg(id)),
                 qPrintable(script.shown().last().detail));
        // Once the report has been answered, the menu is enabled again.
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void closingClearsTheTagSoTheEditorsSearchMovesTheEditor()
    {
        datos();
        ScriptedModal script;
        BusquedaAseguradoras *b = abrirParaInformes();
        // Closing clears Destino, so the next opening from the editor moves the editor and never
        // loads the dates window.
        b->CmdAcciones[2]->click();
        QVERIFY(b->Destino.isEmpty());
        QVERIFY(menu->isEnabled());
        b = abrirDesdeEditor();
        rejillas::pulsarFila(b->MSHFlexGrid1, filaDe(b, QStringLiteral("ZURICH")), 1);
        b->CmdAcciones[1]->click();
        QCOMPARE(form<frmAseguradoras>()->txtNombre->text(), QStringLiteral("ZURICH"));
        QVERIFY(!form<Fechas>()->isLoaded());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestBusquedaAseguradoras)
#include "tst_busquedaaseguradoras.moc"
