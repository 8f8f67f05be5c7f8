// The work-order search of the purchase entry: the list, the header sort and the hand-over of the chosen number.
#include "application.h"
#include "busquedaodts.h"
#include "database.h"
#include "fixture.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Stands for the purchase entry: the search knows it by its name and writes into its box TxtOdt.
class VentanaCompras : public Form {
    Q_OBJECT
public:
    // The name is set at construction, so it is already in place when a search window looks for
    // its caller.
    VentanaCompras() { setObjectName(QStringLiteral("Compras")); }
    QLineEdit *TxtOdt = nullptr;
    // This counts the textChanged signals of TxtOdt. untouchedSelectHandsOverTheOldest expects it
    // to stay 0 even though the search writes a new number into the box.
    int cambios = 0;

protected:
    void createControls() override
    {
        // The box lives inside body(). Its starting text ANTES is what salirLeavesTheBoxAlone
        // expects to find after leaving the search.
        TxtOdt = new QLineEdit(body());
        TxtOdt->setObjectName(QStringLiteral("TxtOdt"));
        TxtOdt->setText(QStringLiteral("ANTES"));
        connect(TxtOdt, &QLineEdit::textChanged, this, [this] { ++cambios; });
    }
};

class TestBusquedaOdts : public QObject, public ProgramaEnPrueba {
    Q_OBJECT
    VentanaCompras *compras = nullptr;

    // This collects one column from grid row 2 to the end. The three listed orders fill rows 2 to
    // 4, and row 1 is kept at height 0 (see listsNewestFirstWithTheirClients).
    static QStringList columna(FlexGrid *g, int col)
    {
        QStringList out;
        for (int r = 2; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    // The click lands in the middle of the header section: its viewport position plus half its
    // width, at half the header's height.
    static void pulsarCabecera(FlexGrid *g, int col)
    {
        QHeaderView *h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    }
    // The search is opened as the purchase entry would open it. The entry is shown, then disabled,
    // then named as the caller, and the tests check that it is enabled again afterwards.
    BusquedaODTS *abrir()
    {
        compras = form<VentanaCompras>();
        compras->Show();
        // The entry stays disabled while the search is open. Both Seleccionar and Salir must
        // enable it again.
        compras->setEnabled(false);
        BusquedaODTS *b = form<BusquedaODTS>();
        b->LlamadoDesde = compras;
        b->Show();
        return b;
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        loadedForm<Menu>()->setPathPanel(RutaBD);
        // The two clients are inserted out of alphabetical order, so a sort by name has something
        // to reorder.
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('1', 'ZOE'), ('2', 'ANA')"));
        // Of the four orders, ODT/0010 is internal, ODT/0001 is an estimate and ODT/0099 names
        // client 77, which has no row. The list shows three, so only ODT/0099 is left out.
        db()->execute(QStringLiteral(
            "insert into ODTS (NODT, Fecha, Id_Cli, Interna, Presupuesto) values ('ODT/0002', '2024-09-05', 1, 'No', 0), "
            "('ODT/0010', '2024-12-23', 2, 'Si', 0), ('ODT/0001', '2024-01-07', 2, 'No', 1), ('ODT/0099', '2024-12-30', 77, 'No', 0)"));
    }
    void cleanup() { terminar(); }

    void listsNewestFirstWithTheirClients()
    {
        ScriptedModal script;
        BusquedaODTS *b = abrir();
        FlexGrid *g = b->MSHFlexGrid1;
        QCOMPARE(b->windowTitle(), QStringLiteral("Búsqueda de ODTS"));
        // Row 1 is hidden with height 0, so the visible list starts at row 2.
        QCOMPARE(g->RowHeight(1), 0);
        // The newest date comes first: 23/12, then 05/09, then 07/01.
        QCOMPARE(columna(g, 1), (QStringList{"ODT/0010", "ODT/0002", "ODT/0001"}));
        // Dates stored as yyyy-MM-dd are shown as dd/MM/yyyy.
        QCOMPARE(columna(g, 2), (QStringList{"23/12/2024", "05/09/2024", "07/01/2024"}));
        QCOMPARE(columna(g, 3), (QStringList{"ANA", "ZOE", "ANA"}));
        // Column 0 is kept at width 0, so only columns 1 to 3 are visible.
        QCOMPARE(g->ColWidth(0), 0);
        script.verifyDone();
    }

    void untouchedSelectHandsOverTheOldest()
    {
        ScriptedModal script;
        BusquedaODTS *b = abrir();
        // No row is chosen, and the number handed over is ODT/0001, the last listed row and the
        // oldest of the three.
        b->CmdSeleccionar->click();
        QCOMPARE(compras->TxtOdt->text(), QStringLiteral("ODT/0001"));
        // The box now reads ODT/0001 instead of ANTES, yet no textChanged signal was counted.
        QCOMPARE(compras->cambios, 0);
        // Seleccionar unloads the search and gives the caller back, enabled.
        QVERIFY(!b->isLoaded());
        QVERIFY(compras->isEnabled());
        script.verifyDone();
    }

    void salirLeavesTheBoxAlone()
    {
        ScriptedModal script;
        BusquedaODTS *b = abrir();
        // Salir writes nothing into the caller's box and only enables the caller again.
        b->CmdSalir->click();
        QCOMPARE(compras->TxtOdt->text(), QStringLiteral("ANTES"));
        QVERIFY(compras->isEnabled());
        script.verifyDone();
    }

    void headerClicksSortAlternately()
    {
        ScriptedModal script;
        BusquedaODTS *b = abrir();
        FlexGrid *g = b->MSHFlexGrid1;
        // The header is clicked by position, so the window must be exposed and laid out before
        // sectionViewportPosition can be relied on.
        QVERIFY(QTest::qWaitForWindowExposed(b));
        // Column 3 is sorted ascending by client name: ANA, ANA, ZOE.
        pulsarCabecera(g, 3);
        QCOMPARE(columna(g, 3), (QStringList{"ANA", "ANA", "ZOE"}));
        // The direction flips on every header click, whatever the column. The click on column 3
        // sorted ascending, so this one sorts column 1 descending.
        pulsarCabecera(g, 1);
        QCOMPARE(columna(g, 1), (QStringList{"ODT/0010", "ODT/0002", "ODT/0001"}));
        // A second click on column 1 turns it ascending: ODT/0001, ODT/0002, ODT/0010.
        pulsarCabecera(g, 1);
        QCOMPARE(columna(g, 1), (QStringList{"ODT/0001", "ODT/0002", "ODT/0010"}));
        // A click on a line does not sort.
        const QRect r = g->visualRect(g->model()->index(2, 1));
        // The click lands in the centre of the cell at row 2, column 1, inside the grid body and
        // not on its header.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(columna(g, 1), (QStringList{"ODT/0001", "ODT/0002", "ODT/0010"}));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestBusquedaOdts)
#include "tst_busquedaodts.moc"
