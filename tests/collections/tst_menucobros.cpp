// The main window's entries of the collection windows, and every box of those windows named for assistive
// technology.
#include "accesibilidad.h"
#include "ayuda.h"
#include "entregas.h"
#include "factcomisiones.h"
#include "factlibres.h"
#include "gestorcobros.h"
#include "listadorecibos.h"
#include "listcomisiones.h"
#include "listfaclibres.h"
#include "recibos.h"
#include "testmain.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace prueba;

// Drives the main window's collection entries against a prepared program and database, through the
// menu, the client search and the windows they open.
class TestMenuCobros : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

private slots:
    // When prepararPrograma fails, init returns before touching the database or building the menu.
    void init()
    {
        if (!prepararPrograma())
            return;
        auto db = Database::open(programa->databasePath());
        // One client, one unpaid invoice FR/1 and an order linking that invoice to client 1 give
        // the search and the collection windows something to list.
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'ANA')"));
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/1', '2008-03-05', 10, 0)"));
        db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/1', 1, 'FR/1')"));
        // The reports, clients and collections are registered before mostrarMenu runs, so the menu
        // is built after every form it opens is known.
        registerReports();
        registerClients();
        registerCollections();
        mostrarMenu();
    }

    // Runs after every test row, so each row starts from a freshly prepared program.
    void cleanup() { terminar(); }

    void theSevenButtonsAreEnabled_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("ventana");
        // Each toolbar caption is paired with the form expected to open; the three that work on
        // one client open the client search BusquedaClientes first.
        QTest::newRow("G. Cobros") << "G. Cobros" << "GestorCobros";
        QTest::newRow("Recibos Bancarios") << "Recibos Bancarios" << "BusquedaClientes";
        QTest::newRow("Lista de Recibos") << "Lista de Recibos" << "ListadoRecibos";
        QTest::newRow("Facturas Libres") << "Facturas Libres" << "BusquedaClientes";
        QTest::newRow("L. Fac. Libres") << "L. Fac. Libres" << "ListFacLibres";
        QTest::newRow("Facturas Comisiones") << "Facturas Comisiones" << "BusquedaClientes";
        QTest::newRow("L. F. Comisiones") << "L. F. Comisiones" << "ListComisiones";
    }

    void theSevenButtonsAreEnabled()
    {
        QFETCH(QString, caption);
        QFETCH(QString, ventana);
        // No answer is queued on the script, so each click is expected to run without a scripted
        // prompt before verifyDone.
        ScriptedModal script;
        QVERIFY(menu->toolbarItem(caption)->isEnabled());
        // The real toolbar button is clicked here, unlike the direct Toolbar1_ButtonClick calls
        // elsewhere, so the path from the widget itself is covered.
        QTest::mouseClick(menu->toolbarButton(caption), Qt::LeftButton);
        Form *w = FormRegistry::byName(ventana);
        QVERIFY(w && w->isVisible() && w->isEnabled());
        // While the opened window is up, the menu is disabled and the window records the menu in
        // LlamadoDesde; Unload is what re-enables the menu.
        QVERIFY(!menu->isEnabled());
        QVERIFY(w->LlamadoDesde == menu);
        w->Unload();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void theSearchTagsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("menuActivo");
        // After client 1 is accepted in the search, each entry leaves its own window open; with
        // FactLibres the menu stays disabled, with the other two it is enabled again.
        QTest::newRow("Recibos") << "Recibos Bancarios" << "Recibos" << true;
        QTest::newRow("Facturas Libres") << "Facturas Libres" << "FactLibres" << false;
        QTest::newRow("Comisiones") << "Facturas Comisiones" << "FactComisiones" << true;
    }

    void theSearchTagsOpenTheirWindows()
    {
        QFETCH(QString, caption);
        QFETCH(QString, ventana);
        QFETCH(bool, menuActivo);
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(caption);
        // Accepting the client must unload the search form, which the next check confirms.
        aceptarCliente(1);
        Form *w = FormRegistry::byName(ventana);
        QVERIFY(w && w->isVisible() && w->isEnabled());
        QVERIFY(!form<BusquedaClientes>()->isLoaded());
        QCOMPARE(menu->isEnabled(), menuActivo);
        w->Unload();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        // The eight collection windows, each opened by abrirVentana in the way a user reaches it.
        for (const char *v : {"GestorCobros", "Entregas", "Recibos", "ListadoRecibos", "FactLibres", "ListFacLibres",
                              "FactComisiones", "ListComisiones"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Form *w = abrirVentana(ventana);
        QVERIFY(w && w->isVisible());
        QStringList faltan;
        // On a window with the SSTab1 tab widget each page is made current in turn so boxes on
        // every page are checked; without it the loop runs once.
        QTabWidget *tabs = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        for (int t = 0; t < (tabs ? tabs->count() : 1); ++t) {
            if (tabs)
                tabs->setCurrentIndex(t);
            faltan += cajasSinNombre(w);
        }
        // A box reported on more than one pass, such as one outside the tab pages, is listed once
        // in the failure message.
        faltan.removeDuplicates();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
        script.verifyDone();
    }

    // At 1 024 x 768 each window is on the screen whole, its lists show every column with its title whole without
    // scrolling sideways, and its numbers are right-aligned, in the lists and in the boxes.
    void eachWindowIsWholeAt1024x768_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QStringList>("numeros");  // the boxes that hold numbers
        // The line-entry boxes shared by both invoice windows; each of those rows appends its own
        // total boxes.
        const QStringList lineas = {"TxtUnidades", "TxtPrecUnidad", "TxtDescArt", "TxtSuma", "TxtIVA", "TxtTotal"};
        // The list windows and the manager name no boxes; only their grids are checked.
        QTest::newRow("GestorCobros") << "GestorCobros" << QStringList();
        QTest::newRow("Entregas") << "Entregas" << QStringList{"TxtTotal", "TxtPendiente", "TxtCantidad"};
        QTest::newRow("Recibos") << "Recibos" << QStringList{"TxtImporte_0", "txtDiaPago"};
        QTest::newRow("ListadoRecibos") << "ListadoRecibos" << QStringList();
        QTest::newRow("FactLibres") << "FactLibres" << lineas + QStringList{"TxtDescuento", "TxtNominal", "TxtDto", "TxtTiva"};
        QTest::newRow("ListFacLibres") << "ListFacLibres" << QStringList();
        QTest::newRow("FactComisiones") << "FactComisiones" << lineas + QStringList{"TxtIRPF2", "TxtIRPF"};
        QTest::newRow("ListComisiones") << "ListComisiones" << QStringList();
    }

    void eachWindowIsWholeAt1024x768()
    {
        QFETCH(QString, ventana);
        QFETCH(QStringList, numeros);
        auto db = Database::open(programa->databasePath());
        // One free invoice, one commission invoice with one line and one receipt, each of 1234.5
        // for client 1, so every list has a numeric row for the width and alignment checks.
        db->execute(QStringLiteral("insert into FacturasLibres (Fecha, NFactura, Id_Cli, Total) values ('2008-03-05', 'FL/00001', 1, 1234.5)"));
        db->execute(QStringLiteral("insert into Comisiones (NFactura, Id_Cli, Fecha, Suma, Iva, Retencion, Resto) values ('FC08/04/0001', 1, '2008-04-05', 1234.5, 197.52, 222.21, 1209.81)"));
        db->execute(QStringLiteral("insert into SalidasComisiones (NFactura, Concepto, Total) values ('FC08/04/0001', 'COMISION', 1234.5)"));
        db->execute(QStringLiteral("insert into Recibos (NRecibo, Fecha, Vto, Importe, Id_cli, NCuenta) values ('08/04/00001', '2008-04-01', '2008-05-05', 1234.5, 1, '0049 1500 05 1234567890')"));
        ScriptedModal script;
        Form *w = abrirVentana(ventana);
        QVERIFY(w && w->isVisible());
        // Lines with large numbers in the invoices.
        if (auto *anadir = w->findChild<QPushButton *>(QStringLiteral("KewlButtons5"))) {
            for (int i = 0; i < 2; ++i) {
                w->findChild<QLineEdit *>(QStringLiteral("TxtConcepto"))->setText(QStringLiteral("COMISION POR LA VENTA DE UN VEHICULO USADO"));
                w->findChild<QLineEdit *>(QStringLiteral("TxtUnidades"))->setText(QStringLiteral("1250"));
                w->findChild<QLineEdit *>(QStringLiteral("TxtPrecUnidad"))->setText(QStringLiteral("12345,67"));
                w->findChild<QLineEdit *>(QStringLiteral("TxtDescArt"))->setText(QStringLiteral("10"));
                anadir->click();
            }
        }
        // Pending events are processed so the window's layout is settled before its geometry is
        // measured.
        QCoreApplication::processEvents();
        const QSize pantalla(1024, 768);
        // frameGeometry includes the window frame; the failure message gives the actual width and
        // height.
        QVERIFY2(w->frameGeometry().width() <= pantalla.width() && w->frameGeometry().height() <= pantalla.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
        // The minimum size hint must fit too, so the layout cannot demand more than the screen.
        QVERIFY(w->minimumSizeHint().width() <= pantalla.width() && w->minimumSizeHint().height() <= pantalla.height());
        QTabWidget *tabs = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        for (int t = 0; t < (tabs ? tabs->count() : 1); ++t) {
            if (tabs)
                tabs->setCurrentIndex(t);
            // Processing events after switching pages lets the grids of the new page become
            // visible before they are measured.
            QCoreApplication::processEvents();
            for (FlexGrid *g : w->findChildren<FlexGrid *>()) {
                // Grids on pages not shown are skipped here and measured when their page is
                // current.
                if (!g->isVisible())
                    continue;
                QHeaderView *h = g->horizontalHeader();
                int ancho = 0;
                for (int c = 0; c < g->Cols(); ++c) {
                    // Hidden and zero-width columns are skipped and add nothing to the row width.
                    if (h->isSectionHidden(c) || h->sectionSize(c) == 0)
                        continue;
                    ancho += h->sectionSize(c);
                    const QString titulo = g->TextMatrix(0, c);
                    // Each header title must fit its section at the header's font, so no title is
                    // cut.
                    QVERIFY2(h->fontMetrics().horizontalAdvance(titulo) <= h->sectionSize(c),
                             qPrintable(g->objectName() + QLatin1Char(' ') + titulo));
                    // A column of numbers is right-aligned.
                    bool deNumeros = g->Rows() > g->FixedRows();
                    // The scan stops at the first cell that is not a number.
                    for (int r = g->FixedRows(); r < g->Rows() && deNumeros; ++r)
                        deNumeros = g->RowHeight(r) == 0 || Decimal::parse(g->TextMatrix(r, c)).has_value();
                    if (deNumeros)
                        QVERIFY2(g->ColAlignment(c) & Qt::AlignRight, qPrintable(g->objectName() + QLatin1Char(' ') + titulo));
                }
                // The visible sections together must fit the viewport, so the list never needs to
                // scroll sideways.
                QVERIFY2(ancho <= g->viewport()->width(),
                         qPrintable(QStringLiteral("%1: %2 > %3").arg(g->objectName()).arg(ancho).arg(g->viewport()->width())));
            }
        }
        for (const QString &n : numeros) {
            auto *c = w->findChild<QLineEdit *>(n);
            // A named number box that is missing fails the row just as a left-aligned one does,
            // with its name in the message.
            QVERIFY2(c && (c->alignment() & Qt::AlignRight), qPrintable(n));
        }
        script.verifyDone();
    }

private:
    // Opens a window the way a user reaches it: Entregas through the collections manager, the
    // three one-client windows through the client search with client 1, and the rest straight from
    // the menu.
    Form *abrirVentana(const QString &ventana)
    {
        Form *w = nullptr;
        if (ventana == QLatin1String("Entregas")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("G. Cobros"));
            // Entregas is only reached through the Cobrar button of GestorCobros, opened from the
            // toolbar.
            form<GestorCobros>()->CmdCobrar->click();
            w = form<Entregas>();
        } else if (ventana == QLatin1String("Recibos")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("Recibos Bancarios"));
            aceptarCliente(1);
            w = form<Recibos>();
        } else if (ventana == QLatin1String("FactLibres")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("Facturas Libres"));
            aceptarCliente(1);
            w = form<FactLibres>();
        } else if (ventana == QLatin1String("FactComisiones")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("Facturas Comisiones"));
            aceptarCliente(1);
            w = form<FactComisiones>();
        } else {
            if (ventana == QLatin1String("GestorCobros")) w = form<GestorCobros>();
            else if (ventana == QLatin1String("ListadoRecibos")) w = form<ListadoRecibos>();
            else if (ventana == QLatin1String("ListFacLibres")) w = form<ListFacLibres>();
            else if (ventana == QLatin1String("ListComisiones")) w = form<ListComisiones>();
            // The lists and the manager are opened directly through the menu's openWindow.
            menu->openWindow(w);
        }
        return w;
    }
};

TALLER_TEST_MAIN(TestMenuCobros)
#include "tst_menucobros.moc"
