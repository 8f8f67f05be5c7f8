// Every document list of the program on a workshop's file of years (the generator's, small): whatever way the data
// layer reads a list (SQLite's plan; beside it the ordered index read, the statement forced with INDEXED BY onto the
// date index; the planner's figures of the file, ranges in front of the searches, the words indexes, counts made
// later or remembered), the real window shows the rows of its plain statement, in its order, key by key. Rows with
// the same ordering value may come in another order among themselves; nothing else may differ.
#include "busquedaarticulos.h"
#include "busquedaaseguradoras.h"
#include "busquedaoperarios.h"
#include "busquedaproveedores.h"
#include "comprobardb.h"
#include "database.h"
#include "datacontrol.h"
#include "demodata.h"
#include "listreading.h"
#include "flexgrid.h"
#include "gestorcobros.h"
#include "gestorpartes.h"
#include "indexes.h"
#include "jetsql.h"
#include "listadorecibos.h"
#include "listcomisiones.h"
#include "listcompras.h"
#include "listfaclibres.h"
#include "listodt.h"
#include "lvrecambios.h"
#include "menu.h"
#include "numbering.h"
#include "programa.h"
#include "recordset.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {

// One search of one window: it opens the window (or finds it open), chooses its options and gives the box to type
// in (none: the list as the window opens it) and the grid that shows the list.
struct Busqueda {
    QLineEdit *caja = nullptr;
    FlexGrid *rejilla = nullptr;
};

struct Caso {
    QString nombre;
    std::function<Busqueda(Menu *)> preparar;
    QString texto;
};

// Returns the program's single instance of the window and opens it through the menu only when it
// is not already on show, so later cases reuse a window that earlier cases left open and then
// reset its options themselves.
template <class T>
T *abierta(Menu *menu)
{
    T *w = form<T>();
    if (!w->isVisible())
        menu->openWindow(w);
    return w;
}

// The list is built again on every call, so its order must stay fixed: the data function stores
// only an index, and the test function looks the case up again with casos().at(caso).
QList<Caso> casos()
{
    QList<Caso> c;
    // Indexed by the column option: the case for column col types textosOdt.at(col), so column 3
    // types "MA".
    const QStringList textosOdt = {QStringLiteral("ODT/00"), QStringLiteral("12"), QStringLiteral("1"),
                                   QStringLiteral("MA"), QStringLiteral("SE"), QStringLiteral("C")};
    // Three filters by six columns make eighteen cases. The column option is only checked, while
    // the filter option is clicked so that its clicked handler runs; setChecked does not emit
    // clicked.
    for (int f = 0; f < 3; ++f)
        for (int col = 0; col < 6; ++col)
            c.append({QStringLiteral("ODTS, filtro %1, columna %2").arg(f).arg(col),
                      [f, col](Menu *m) {
                          ListOdt *l = abierta<ListOdt>(m);
                          // The tab is chosen before the options so that the options apply to the
                          // list on show.
                          l->SSTab1->setCurrentIndex(0);
                          l->Option1[col]->setChecked(true);
                          l->Option2[f]->click();
                          return Busqueda{l->txtBusqueda, l->MshOdts};
                      },
                      textosOdt.at(col)});
    // The internal tab has only columns 0, 1 and 3, so three filters make nine cases.
    for (int f = 0; f < 3; ++f)
        for (int col : {0, 1, 3})
            c.append({QStringLiteral("ODTS Internas, filtro %1, columna %2").arg(f).arg(col),
                      [f, col](Menu *m) {
                          ListOdt *l = abierta<ListOdt>(m);
                          l->SSTab1->setCurrentIndex(2);
                          l->Option3[col]->setChecked(true);
                          l->Option4[f]->click();
                          return Busqueda{l->TxtBusquedaInt, l->MSHODTSInt};
                      },
                      textosOdt.at(col).left(3)});
    // The budgets tab has no filter option, so only the column option is set.
    for (int col : {0, 1, 3})
        c.append({QStringLiteral("Presupuestos, columna %1").arg(col),
                  [col](Menu *m) {
                      ListOdt *l = abierta<ListOdt>(m);
                      l->SSTab1->setCurrentIndex(1);
                      l->Option5[col]->setChecked(true);
                      return Busqueda{l->Text1, l->MSHPresupuestos};
                  },
                  textosOdt.at(col).left(2)});
    const QStringList textosVentas = {QStringLiteral("AR2"), QStringLiteral("FV2"), QStringLiteral("MA"), QStringLiteral("1")};
    // Three filters by four columns make twelve cases; the filter option is clicked after the
    // column option is checked, as for ODTS.
    for (int f = 0; f < 3; ++f)
        for (int col = 0; col < 4; ++col)
            c.append({QStringLiteral("Ventas, filtro %1, columna %2").arg(f).arg(col),
                      [f, col](Menu *m) {
                          LVRecambios *l = abierta<LVRecambios>(m);
                          l->Option1[col]->setChecked(true);
                          l->Option2[f]->click();
                          return Busqueda{l->txtBusqueda, l->MSHSalidas};
                      },
                      textosVentas.at(col)});
    const QStringList textosCompras = {QStringLiteral("1"), QStringLiteral("RE"), QStringLiteral("F"),
                                       QStringLiteral("EN2"), QStringLiteral("ALB-1")};
    for (int col = 0; col < 5; ++col)
        c.append({QStringLiteral("Compras, columna %1").arg(col),
                  [col](Menu *m) {
                      ListCompras *l = abierta<ListCompras>(m);
                      l->Option1[col]->setChecked(true);
                      return Busqueda{l->txtBusqueda, l->MSHCompras};
                  },
                  textosCompras.at(col)});
    // Both tabs type into the same box Text1. Tab 0 is checked on MSHFactRep and tab 1 on
    // MSHFactRec.
    for (int tab = 0; tab < 2; ++tab)
        c.append({QStringLiteral("Gestor de cobros, pestaña %1").arg(tab),
                  [tab](Menu *m) {
                      GestorCobros *g = abierta<GestorCobros>(m);
                      g->SSTab1->setCurrentIndex(tab);
                      return Busqueda{g->Text1, tab == 0 ? g->MSHFactRep : g->MSHFactRec};
                  },
                  QStringLiteral("MA")});
    // Each option makes three cases, one per window, so there are six cases in all.
    for (int col = 0; col < 2; ++col) {
        c.append({QStringLiteral("Facturas libres, opción %1").arg(col),
                  [col](Menu *m) {
                      ListFacLibres *l = abierta<ListFacLibres>(m);
                      l->Option1[col]->setChecked(true);
                      return Busqueda{l->txtBusqueda, l->MSHFacturas};
                  },
                  col == 0 ? QStringLiteral("A") : QStringLiteral("FL/0")});
        c.append({QStringLiteral("Facturas de comisiones, opción %1").arg(col),
                  [col](Menu *m) {
                      ListComisiones *l = abierta<ListComisiones>(m);
                      l->Option1[col]->setChecked(true);
                      return Busqueda{l->txtBusqueda, l->MSHFacturas};
                  },
                  col == 0 ? QStringLiteral("A") : QStringLiteral("FC2")});
        c.append({QStringLiteral("Artículos, opción %1").arg(col),
                  [col](Menu *m) {
                      BusquedaArticulos *b = abierta<BusquedaArticulos>(m);
                      b->Option1[col]->setChecked(true);
                      return Busqueda{b->txtBusqueda, b->MSHFlexGrid1};
                  },
                  col == 0 ? QStringLiteral("A2") : QStringLiteral("FI")});
    }
    // Entry 1 is empty because column 1 is left out of the loop below; it only keeps the other
    // texts at their column's index.
    const QStringList textosOperarios = {QStringLiteral("OP0"), QString(), QStringLiteral("MA"), QStringLiteral("GA"),
                                         QStringLiteral("ME")};
    for (int col : {0, 2, 3, 4})
        c.append({QStringLiteral("Operarios, opción %1").arg(col),
                  [col](Menu *m) {
                      BusquedaOperarios *b = abierta<BusquedaOperarios>(m);
                      b->Option1[col]->setChecked(true);
                      return Busqueda{b->txtBusqueda, b->MSHFlexGrid1};
                  },
                  textosOperarios.at(col)});
    const QStringList textosProveedores = {QStringLiteral("00"), QStringLiteral("B"), QStringLiteral("RE"), QStringLiteral("GA")};
    for (int col = 0; col < 4; ++col)
        c.append({QStringLiteral("Proveedores, opción %1").arg(col),
                  [col](Menu *m) {
                      // This window is not opened with abierta because Desde must be set before it
                      // is opened. That happens only on the first case, while it is not yet
                      // visible.
                      BusquedaProveedores *b = form<BusquedaProveedores>();
                      if (!b->isVisible()) {
                          b->Desde = QStringLiteral("Informe");
                          m->openWindow(b);
                      }
                      b->Option1[col]->setChecked(true);
                      return Busqueda{b->txtBusqueda, b->MSHFlexGrid1};
                  },
                  textosProveedores.at(col)});
    // These three cases have no box and no text, so only the list as the window opens it is
    // compared.
    c.append({QStringLiteral("Listado de recibos"),
              [](Menu *m) { return Busqueda{nullptr, abierta<ListadoRecibos>(m)->MSHRecibos}; }, QString()});
    c.append({QStringLiteral("Gestor de partes"),
              [](Menu *m) { return Busqueda{nullptr, abierta<GestorPartes>(m)->MSHPartes}; }, QString()});
    c.append({QStringLiteral("Aseguradoras"),
              [](Menu *m) {
                  // This window is shown through its own Show, with LlamadoDesde pointing at the
                  // menu, rather than through openWindow.
                  BusquedaAseguradoras *b = form<BusquedaAseguradoras>();
                  if (!b->isVisible()) {
                      b->LlamadoDesde = m;
                      b->Show();
                  }
                  return Busqueda{nullptr, b->MSHFlexGrid1};
              },
              QString()});
    return c;
}

// A row as text, the same for both readings.
QString texto(const QVariantList &fila)
{
    // Null is written as "<null>" so that it is not taken for an empty string. The 0x1f separator
    // keeps neighbouring fields from running together, so "a","bc" and "ab","c" stay different.
    QStringList partes;
    for (const QVariant &v : fila)
        partes << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return partes.join(QChar(0x1f));
}

}  // namespace

// Every case runs twice: once with the data layer's budgets as they are, and once with tiny
// budgets, against the same file built once for the whole run.
class TestListasDocumentos : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> programa;
    Menu *menu = nullptr;
    // The budgets in force at start-up, put back after every test function and at the end of the
    // run, so that a tiny-budget row does not affect the next row.
    listreading::Budgets antes;

    // The statement read plainly, on a connection of its own with none of the data layer's help.
    QList<QVariantList> plana(const QString &sql, const QVariantList &params)
    {
        // If the file cannot be opened, the result is an empty list, and comparar then fails on
        // the row count unless the recordset is empty too.
        QList<QVariantList> filas;
        sqlite3 *h = nullptr;
        // The file is opened read-only on a second connection. The handle is closed even on
        // failure, because sqlite3_open_v2 can return a handle together with an error.
        if (sqlite3_open_v2(programa->databasePath().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(h);
            return filas;
        }
        // The SQL functions from jetsql::registerFunctions are registered on this connection, and
        // the statement goes through jetsql::translate before it is prepared.
        jetsql::registerFunctions(h);
        sqlite3_stmt *st = nullptr;
        const QByteArray utf8 = jetsql::translate(sql).toUtf8();
        // If the statement cannot be prepared, no rows come back; sqlite3_finalize is harmless on
        // the null statement.
        if (sqlite3_prepare_v2(h, utf8.constData(), -1, &st, nullptr) == SQLITE_OK) {
            // SQLite numbers its parameters from 1, so params.at(0) is bound to parameter 1.
            for (int i = 0; i < params.size(); ++i)
                bindValue(st, i + 1, params.at(i));
            // The loop ends at the first result that is not a row, so an error in the middle
            // returns the rows read up to that point.
            while (sqlite3_step(st) == SQLITE_ROW) {
                QVariantList fila;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    fila.append(columnValue(st, c));
                filas.append(fila);
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(h);
        return filas;
    }

    // The list the grid shows against its plain statement: the same rows, and the same sequence of the ordering
    // column when the statement orders.
    void comparar(FlexGrid *rejilla, const QString &donde)
    {
        DataControl *dc = rejilla->DataSource();
        // A search that finds nothing leaves the grid on a control without a list: it shows no row.
        if (!dc || !dc->recordset()) {
            // A grid with no recordset passes if it has at most two rows.
            QVERIFY2(rejilla->Rows() <= 2, qPrintable(donde));
            return;
        }
        Recordset *rs = dc->recordset();
        // The expected rows come from the very statement and parameters the grid's control holds,
        // read on the plain connection.
        const QList<QVariantList> esperado = plana(dc->RecordSource(), dc->parameters());
        QList<QVariantList> vistas;
        const int n = rs->RecordCount();
        // Recordset positions start at 1, so p runs from 1 to RecordCount.
        for (int p = 1; p <= n; ++p) {
            QVariantList fila;
            for (int c = 0; c < rs->fieldCount(); ++c)
                fila.append(rs->value(p, c));
            vistas.append(fila);
        }
        // The counts are checked first. When they differ, QVERIFY2 returns from comparar before
        // the per-row checks below, which assume equal sizes.
        QVERIFY2(vistas.size() == esperado.size(),
                 qPrintable(QStringLiteral("%1: %2 rows, the statement gives %3\n%4")
                                .arg(donde).arg(vistas.size()).arg(esperado.size()).arg(dc->RecordSource())));
        // Captures the single column of an ORDER BY at the very end of the statement: "ORDER BY
        // o.[Fecha] DESC" gives "Fecha". "ORDER BY a, b" does not match, because of the comma, so
        // such a statement gets only the row-set check.
        static const QRegularExpression orden(QStringLiteral(R"(order\s+by\s+(?:[\w\[\]]+\.)?\[?(\w+)\]?\s*(?:asc|desc)?\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto m = orden.match(dc->RecordSource().trimmed());
        // A captured name that is not a field of the recordset gives -1, which also skips the
        // order check.
        const int k = m.hasMatch() ? rs->fieldIndex(m.captured(1)) : -1;
        // Only the ordering column is compared position by position, so rows with the same value
        // may come in any order among themselves.
        if (k >= 0) {
            for (int i = 0; i < vistas.size(); ++i)
                QVERIFY2(vistas.at(i).at(k) == esperado.at(i).at(k),
                         qPrintable(QStringLiteral("%1: row %2 is out of order\n%3").arg(donde).arg(i + 1).arg(dc->RecordSource())));
        }
        // Both sides are sorted and compared as whole lists, so each row, duplicates included,
        // must appear the same number of times on each side.
        QStringList a, b;
        for (const QVariantList &f : std::as_const(vistas))
            a << texto(f);
        for (const QVariantList &f : esperado)
            b << texto(f);
        a.sort();
        b.sort();
        QVERIFY2(a == b, qPrintable(QStringLiteral("%1: other rows than the statement's\n%2").arg(donde, dc->RecordSource())));
    }

private slots:
    // The generator and the numbering use the same reference date, so every run reads the same
    // data.
    void initTestCase()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        DemoDataOptions o;
        o.clients = 400;
        o.documentMonths = 30;
        o.referenceDate = QDate(2026, 4, 9);
        o.workOrders = 2500;
        o.counterSales = 2500;
        o.purchaseLines = 2000;
        o.receipts = 800;
        o.towReports = 600;
        o.freeInvoices = 300;
        o.commissionInvoices = 200;
        o.articles = 3000;
        o.suppliers = 80;
        o.staff = 60;
        o.insurers = 20;
        generateDemoData(programa->databasePath(), o);
        // As the start-up does: the planner's figures of the large tables.
        createIndexesIfMissing(programa->databasePath());
        numbering::setToday(QDate(2026, 4, 9));
        menu = loadedForm<Menu>();
        // The menu is pointed at the generated file, so the windows read this file.
        menu->setPathPanel(programa->databasePath());
        antes = listreading::budgets();
    }

    void cleanupTestCase()
    {
        listreading::budgets() = antes;
        // The windows are cleared before the databases are closed, and the temporary program is
        // dropped last.
        FormRegistry::clear();
        Database::closeAll();
        programa.reset();
    }

    void cleanup() { listreading::budgets() = antes; }

    void theListsShowTheRowsOfTheirStatements_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("recorrido");
        const QList<Caso> c = casos();
        for (int i = 0; i < c.size(); ++i) {
            // Each case gives two rows with the same index: one unchanged, and one marked
            // recorrido.
            QTest::addRow("%s", qPrintable(c.at(i).nombre)) << i << false;
            // Tiny budgets: the ordered index read starts at once beside SQLite's plan, and wins where it can.
            QTest::addRow("%s, recorrido", qPrintable(c.at(i).nombre)) << i << true;
        }
    }

    void theListsShowTheRowsOfTheirStatements()
    {
        QFETCH(int, caso);
        QFETCH(bool, recorrido);
        if (recorrido)
            listreading::budgets() = {0, 0, 10, 0, true};
        ScriptedModal script;
        // The case list is built again here and the case taken by the index the data row carries.
        const Caso c = casos().at(caso);
        const Busqueda b = c.preparar(menu);
        QVERIFY(b.rejilla);
        // A case with no box is compared once, as the window shows its list.
        if (!b.caja) {
            comparar(b.rejilla, c.nombre);
            return;
        }
        {
            // Blocking the box's signals clears it without starting a search, so the first
            // comparison follows the first typed letter.
            const QSignalBlocker quieto(b.caja);
            b.caja->clear();
        }
        // Letters are typed one at a time, with a comparison after each: for "ODT" the list is
        // checked at "O", "OD" and "ODT".
        for (const QChar letra : c.texto) {
            QTest::keyClicks(b.caja, QString(letra));
            comparar(b.rejilla, c.nombre + QStringLiteral(" «") + b.caja->text() + QStringLiteral("»"));
            // A failed QVERIFY2 inside comparar returns only from comparar, so this stops the case
            // at its first failure.
            if (QTest::currentTestFailed())
                return;
        }
        // Emptied: the whole list of the option again.
        b.caja->clear();
        comparar(b.rejilla, c.nombre + QStringLiteral(" (vacía)"));
    }
};

TALLER_TEST_MAIN(TestListasDocumentos)
#include "tst_listasdocumentos.moc"
