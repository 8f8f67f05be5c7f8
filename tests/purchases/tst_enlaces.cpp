// The article picker, the quick article creation and the work-order search hand their choice to the document
// window that is shown: the work-order editor, the counter-sale editor and the purchase entry.
#include "altaarticulos.h"
#include "application.h"
#include "busquedaarticulos.h"
#include "busquedaodts.h"
#include "busquedaproveedores.h"
#include "busquedavehiculos.h"
#include "clients/registration.h"
#include "compras.h"
#include "counter_sales/registration.h"
#include "database.h"
#include "fixture.h"
#include "menu.h"
#include "numbering.h"
#include "odts.h"
#include "opcentrada.h"
#include "programa.h"
#include "purchases/registration.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"
#include "ventarecambios.h"
#include "workorders/registration.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

// Qt test fixture that drives the program's forms from its menu and checks that the work-order
// editor, the counter-sale editor and the purchase entry each receive the article accepted in the
// article picker or saved through quick creation, and that purchase entry receives the work order
// chosen in its search. Before each test, init loads the configuration, registers the modules and
// seeds one supplier, one client with one vehicle, and article A1, then shows the menu; cleanup
// ends the program. The helpers open each editor the way the program does. ScriptedModal supplies
// the answers to modal prompts in the order they are scripted.
class TestEnlaces : public QObject, public ProgramaEnPrueba {
    Q_OBJECT
    qlonglong idCli = 0;

    // Opens purchase entry by clicking the Compras toolbar button and then action button 1 of the
    // supplier search that appears.
    Compras *compras()
    {
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("Compras")), Qt::LeftButton);
        form<BusquedaProveedores>()->CmdAcciones[1]->click();
        return form<Compras>();
    }

    ODTS *orden()
    {
        // The vehicle search gets the menu as its caller, and the menu is disabled first;
        // selecting in the search then yields the work-order editor returned below.
        BusquedaVehiculos *b = form<BusquedaVehiculos>();
        menu->setEnabled(false);
        b->LlamadoDesde = menu;
        b->Show();
        b->CmdSeleccionar_Click();
        return form<ODTS>();
    }

    VentaRecambios *venta()
    {
        menu->setEnabled(false);
        // The seeded client's id is narrowed to int for NuevaVenta.
        VentaRecambios::NuevaVenta(menu, int(idCli));
        return form<VentaRecambios>();
    }

    // The quick creation, filled in and saved.
    static void crear(const QString &descripcion, const QString &precio)
    {
        AltaArticulos *alta = form<AltaArticulos>();
        QVERIFY(alta->isVisible());
        alta->txtDescripcion->setText(descripcion);
        alta->txtStockA->setText(QStringLiteral("5"));
        alta->txtPrecioVenta->setText(precio);
        alta->CmdGuardar->click();
        // Saving is expected to close the quick creation form.
        QVERIFY(!alta->isVisible());
    }

    // The picker accepts its first article ("ACEITE", code A1).
    static void elegirPrimero()
    {
        BusquedaArticulos *b = form<BusquedaArticulos>();
        QVERIFY(b->isVisible());
        b->CmdAcciones[1]->click();
        QVERIFY(!b->isVisible());
    }

private slots:
    void init()
    {
        // When preparation fails, no data is seeded and the menu is not shown.
        if (!prepararPrograma())
            return;
        // Today's date is fixed so that date-dependent values stay the same on every run.
        fijarHoy(QDate(2008, 4, 15));
        QVERIFY(settings::loadConf());
        registerClients();
        registerWorkOrders();
        registerCounterSales();
        registerPurchases();
        db()->execute(QStringLiteral("insert into Proveedores (Codigo_Pro, Nombre, NIF) values ('0001', 'SUR', 'B1')"));
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0001', 'ANA', '12345678Z')"));
        // The client's row id is kept for the vehicle, the work order and the counter sale that
        // refer to it.
        idCli = db()->lastInsertId();
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (?, '1234-BCD', 'SEAT', 'IBIZA')"),
                      {idCli});
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, PrecioVenta, StockInicial) values ('A1', 'ACEITE', 12.5, 5)"));
        mostrarMenu();
    }

    void cleanup() { terminar(); }

    void purchaseEntryTakesAnArticleFromThePickerAndTheQuickCreation()
    {
        ScriptedModal script;
        Compras *c = compras();
        // On these forms CmdBuscarCli opens the article picker, and the caller stays disabled
        // until the picker accepts.
        c->CmdBuscarCli->click();
        QVERIFY(!c->isEnabled());
        elegirPrimero();
        QVERIFY(c->isEnabled());
        QCOMPARE(c->TxtCodArt->text(), QStringLiteral("A1"));
        QCOMPARE(c->TxtArticulo->text(), QStringLiteral("ACEITE"));

        c->TxtCodArt->setText(QStringLiteral("NUEVO-1"));
        // The Yes answer is tied to this exact prompt text, which appears when the typed code
        // matches no article.
        script.answer(modal::Yes, QStringLiteral("Articulo inexistente. ¿Desea crearlo?"));
        c->run([c] { c->TxtCodArt_LostFocus(); });
        QCOMPARE(form<AltaArticulos>()->TxtCodigo->text(), QStringLiteral("NUEVO-1"));
        // Purchase entry stays enabled while quick creation is shown; the other two editors are
        // disabled at this point.
        QVERIFY(c->isEnabled());
        crear(QStringLiteral("JUNTA"), QStringLiteral("7"));
        QCOMPARE(c->TxtArticulo->text(), QStringLiteral("JUNTA"));
        QCOMPARE(c->TxtPrecUnidad->text(), QStringLiteral("7"));
        // The discount field reads 0 for the newly created article.
        QCOMPARE(c->TxtDescArt->text(), QStringLiteral("0"));
        c->KewlButtons5->click();
        // After KewlButtons5, the entries grid is expected to report 5 rows.
        QCOMPARE(c->MSHEntradas->Rows(), 5);
        c->CmdGuardar->click();
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas e join Articulos a on a.Id_Art = e.Id_Art "
                                      "where a.Codigo = 'NUEVO-1'"))
                     .toInt(),
                 1);
        // Quick creation stored a stock of 5, and the saved entry leaves 6.
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos where Codigo = 'NUEVO-1'")).toDouble(), 6.0);
        // Fails if any scripted answer was not consumed.
        script.verifyDone();
    }

    void purchaseEntryTakesTheWorkOrderFromTheSearch()
    {
        ScriptedModal script;
        // This is the only work order, so selecting in the search picks ODT/00007.
        db()->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli, NFactura) values ('ODT/00007', '2008-04-01', ?, 'No')"),
                      {idCli});
        Compras *c = compras();
        c->CmdBuscarODT->click();
        QVERIFY(!c->isEnabled());
        BusquedaODTS *b = form<BusquedaODTS>();
        QVERIFY(b->isVisible());
        b->CmdSeleccionar->click();
        QVERIFY(c->isEnabled());
        QCOMPARE(c->TxtOdt->text(), QStringLiteral("ODT/00007"));
        // Command6 raises one prompt, which is answered No.
        script.answer(modal::No);
        c->Command6->click();
        script.verifyDone();
    }

    void workOrderEditorTakesAnArticleFromThePickerAndTheQuickCreation()
    {
        ScriptedModal script;
        ODTS *e = orden();
        QVERIFY(e->isVisible());
        e->CmdBuscarCli->click();
        QVERIFY(!e->isEnabled());
        elegirPrimero();
        QVERIFY(e->isEnabled());
        QCOMPARE(e->TxtCodArt->text(), QStringLiteral("A1"));
        // After the pick, the bandera field reads True.
        QCOMPARE(e->bandera->text(), QStringLiteral("True"));

        e->TxtCodArt->setText(QStringLiteral("NUEVO-2"));
        script.answer(modal::Yes);
        e->run([e] { e->TxtCodArt_LostFocus(); });
        QVERIFY(!e->isEnabled());
        QCOMPARE(form<AltaArticulos>()->TxtCodigo->text(), QStringLiteral("NUEVO-2"));
        crear(QStringLiteral("FILTRO"), QStringLiteral("9"));
        QVERIFY(e->isEnabled());
        QCOMPARE(e->TxtCodArt->text(), QStringLiteral("NUEVO-2"));
        QCOMPARE(e->TxtArticulo->text(), QStringLiteral("FILTRO"));
        // The remaining scripted state is discarded rather than verified.
        script.clear();
    }

    void counterSaleEditorTakesAnArticleFromThePickerAndTheQuickCreation()
    {
        ScriptedModal script;
        VentaRecambios *v = venta();
        QVERIFY(v->isVisible());
        v->CmdBuscarCli->click();
        QVERIFY(!v->isEnabled());
        elegirPrimero();
        QVERIFY(v->isEnabled());
        QCOMPARE(v->TxtCodArt->text(), QStringLiteral("A1"));

        // The answer only has to be scripted before the lost-focus handler runs, so it may come
        // before the code is typed.
        script.answer(modal::Yes);
        v->TxtCodArt->setText(QStringLiteral("NUEVO-3"));
        v->run([v] { v->TxtCodArt_LostFocus(); });
        QVERIFY(!v->isEnabled());
        QCOMPARE(form<AltaArticulos>()->TxtCodigo->text(), QStringLiteral("NUEVO-3"));
        crear(QStringLiteral("BUJIA"), QStringLiteral("3"));
        QVERIFY(v->isEnabled());
        QCOMPARE(v->TxtCodArt->text(), QStringLiteral("NUEVO-3"));
        QCOMPARE(v->TxtArticulo->text(), QStringLiteral("BUJIA"));
        script.clear();
    }
};

// Expands to the test entry point for this fixture.
TALLER_TEST_MAIN(TestEnlaces)
#include "tst_enlaces.moc"
