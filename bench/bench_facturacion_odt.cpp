// How fast the work-order list answers a keystroke on each of its three searches, and how fast a batch of
// work-order invoices is made, in a workshop with 100 000 work orders: the real windows, offscreen. A keystroke
// is timed from the key press to the painted grid; the batch from the click on "Facturar" to the request of the
// first preview.
#include "application.h"
#include "database.h"
#include "demodata.h"
#include "facturacionodt.h"
#include "listreading.h"
#include "fixture.h"
#include "listodt.h"
#include "medidas.h"
#include "menu.h"
#include "numbering.h"
#include "scriptedmodal.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

// The number of orders generated, also the upper bound of the recursive counter in generarOrdenes.
constexpr int Ordenes = 100000;
constexpr int Facturadas = 1000;  // the batch

// Orders over 1 000 days before 9 April 2008, each on a vehicle of its owner: a third invoiced, one in ten
// internal, one in twenty an estimate numbered TEMP.
void generarOrdenes(Database &db)
{
    // The counter n yields 1..Ordenes and v numbers the vehicles from 0, so order i goes to
    // vehicle row i mod the vehicle count, with that vehicle's client. For example, i=20 gives
    // TEMP000020 with Presupuesto 1; i=3 gives NFactura FR0000003; i=17 gives Interna 'Si'; and
    // i=1000 falls on 9 April 2008 itself, since i % 1000 is 0.
    db.executeNative(QStringLiteral(
        "INSERT INTO ODTS (NODT, Fecha, Id_Cli, Id_Coche, Nominal, NFactura, NAlbaran, Interna, Presupuesto, Kilometros) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
        "v AS (SELECT Id_Veh, Id_Cli, row_number() OVER (ORDER BY Id_Veh) - 1 AS k FROM Vehiculos) "
        "SELECT CASE WHEN i % 20 = 0 THEN 'TEMP' || printf('%06d', i) ELSE 'ODT/' || printf('%06d', i) END, "
        "date('2008-04-09', '-' || (i % 1000) || ' days'), v.Id_Cli, v.Id_Veh, (i % 500) + 0.5, "
        "CASE WHEN i % 3 = 0 THEN 'FR' || printf('%07d', i) ELSE 'No' END, 'No', "
        "CASE WHEN i % 10 = 7 THEN 'Si' ELSE 'No' END, CASE WHEN i % 20 = 0 THEN 1 ELSE 0 END, 1000 "
        "FROM n JOIN v ON v.k = n.i % (SELECT count(*) FROM Vehiculos)").arg(Ordenes));
    // ANALYZE refreshes SQLite's statistics, so the planner sees the 100 000 new orders.
    db.executeNative(QStringLiteral("ANALYZE"));
}

// Draws values at random from the first column of sql, trimmed and upper-cased, dropping empty
// ones; the same value can come twice, and an empty result gives an empty list.
QStringList palabras(Database &db, const QString &sql, QRandomGenerator &azar, int cuantas)
{
    const QList<QVariantList> filas = db.rows(sql);
    QStringList out;
    while (out.size() < cuantas && !filas.isEmpty()) {
        const QString v = filas.at(int(azar.bounded(quint32(filas.size())))).value(0).toString().trimmed().toUpper();
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

// One search of the list: the tab's name, its text box and grid, the radio buttons choosing the
// column searched and those choosing which orders show (null where the tab has none).
struct Busqueda {
    QString pestana;
    QLineEdit *caja;
    FlexGrid *rejilla;
    ControlArray<QRadioButton> *columnas;
    ControlArray<QRadioButton> *filtros;
};

}  // namespace

int runFacturacionOdtBench()
{
    QElapsedTimer reloj;
    reloj.start();
    // A temporary program folder with 20 000 clients, one vehicle each; when it cannot be made the
    // bench returns 1.
    const std::unique_ptr<TempProgram> programa = programaConClientes(20000, 1.0);
    if (!programa)
        return 1;
    // RutaBD is set before the file is opened and before any window loads, since the windows are
    // opened later on this path.
    RutaBD = programa->databasePath();
    Database &db = *Database::open(RutaBD);
    generarOrdenes(db);
    std::printf("Órdenes de trabajo: %d órdenes, 20 000 clientes y vehículos (generados en %.1f s)\n\n", Ordenes,
                reloj.elapsed() / 1000.0);
    // "Today" is fixed at the generator's reference date, and the invoice and delivery-note number
    // patterns are set before the batch numbers anything.
    numbering::setToday(QDate(2008, 4, 9));
    NumFacturasODT = QStringLiteral("FR&Año&/&Mes&/&");
    NumAlbaranesODT = QStringLiteral("AL&Año&/&Mes&/&");
    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);
    QRandomGenerator azar(2008);

    ListOdt *l = form<ListOdt>();
    l->LlamadoDesde = menu;
    // The opening figure is the time Show takes, measured before waiting for the window to be
    // exposed.
    reloj.start();
    l->Show();
    const double apertura = reloj.nsecsElapsed() / 1e6;
    if (!QTest::qWaitForWindowExposed(l))
        std::fprintf(stderr, "work-order list not exposed\n");

    const QList<Busqueda> busquedas = {
        {QStringLiteral("ODTS"), l->txtBusqueda, l->MshOdts, &l->Option1, &l->Option2},
        {QStringLiteral("ODTS Internas"), l->TxtBusquedaInt, l->MSHODTSInt, &l->Option3, &l->Option4},
        {QStringLiteral("Presupuestos"), l->Text1, l->MSHPresupuestos, &l->Option5, nullptr}};
    // Indexed by the column radio button's index c, so each option is typed with values of its own
    // column.
    const QStringList fuentes = {QStringLiteral("select NODT from ODTS"), QStringLiteral("select Matricula from Vehiculos"),
                                 QStringLiteral("select strftime('%d/%m/%Y', Fecha) from ODTS"),
                                 QStringLiteral("select Nombre from Clientes"), QStringLiteral("select Marca from Vehiculos"),
                                 QStringLiteral("select Modelo from Vehiculos")};
    std::printf("| pestaña | mostrar | búsqueda por | letras | pulsaciones | filas (mediana) | mediana ms | p90 ms | máx ms |\n");
    std::printf("|---|---|---|---:|---:|---:|---:|---:|---:|\n");
    double peor = 0;
    // Maps the order of busquedas to the tab widget's indexes: ODTS at 0, ODTS Internas at 2,
    // Presupuestos at 1.
    const int tabIndex[] = {0, 2, 1};
    for (int b = 0; b < busquedas.size(); ++b) {
        const Busqueda &bq = busquedas.at(b);
        l->SSTab1->setCurrentIndex(tabIndex[b]);
        // With filter buttons every one of the three filters is run; Presupuestos has none and
        // runs once.
        const int nFiltros = bq.filtros ? 3 : 1;
        for (int fi = 0; fi < nFiltros; ++fi) {
            if (bq.filtros)
                (*bq.filtros)[fi]->setChecked(true);
            for (int c : bq.columnas->indexes()) {
                if (b > 0 && c == 2)
                    continue;  // "provisional Fecha" searches nothing
                (*bq.columnas)[c]->setChecked(true);
                // The box is first filled quietly with letras-1 letters and only the letras-th key
                // is timed: with letras 4, "ODT/000123" gets "ODT" set and "/" typed.
                for (int letras : {1, 4}) {
                    QList<double> ms, filas;
                    QString fuente = fuentes.at(c);
                    // Estimates are numbered TEMP, so the estimate tab's number search draws only
                    // TEMP numbers.
                    if (b == 2 && c == 0)
                        fuente = QStringLiteral("select NODT from ODTS where NODT like 'TEMP%'");
                    for (const QString &palabra : palabras(db, fuente, azar, 6)) {
                        {
                            // Blocking the box's signals keeps the prefill from starting a search
                            // that would be counted in the next key.
                            const QSignalBlocker quieto(bq.caja);
                            bq.caja->setText(palabra.left(letras - 1));
                        }
                        bq.caja->setCursorPosition(bq.caja->text().size());
                        // A word shorter than letras has no letter to type; it is skipped after
                        // the box is filled.
                        if (palabra.size() < letras)
                            continue;
                        reloj.start();
                        QTest::keyClicks(bq.caja, QString(palabra.at(letras - 1)));
                        // repaint paints the grid synchronously, so the timer stops only once the
                        // rows are drawn.
                        bq.rejilla->viewport()->repaint();
                        ms << reloj.nsecsElapsed() / 1e6;
                        // Two grid rows are not counted as results, and the count is clamped at 0.
                        filas << std::max(0, bq.rejilla->Rows() - 2);
                    }
                    // percentil at 1.0 is the largest sample; peor keeps the largest over all
                    // searches.
                    peor = std::max(peor, percentil(ms, 1.0));
                    std::printf("| %s | %s | %s | %d | %lld | %.0f | %.1f | %.1f | %.1f |\n", qPrintable(bq.pestana),
                                bq.filtros ? qPrintable((*bq.filtros)[fi]->text()) : "-",
                                qPrintable((*bq.columnas)[c]->text()), letras, static_cast<long long>(ms.size()),
                                percentil(filas, 0.5), percentil(ms, 0.5), percentil(ms, 0.9), percentil(ms, 1.0));
                    std::fflush(stdout);
                }
            }
        }
        // The box is emptied with signals blocked, so the next tab starts without a search of this
        // one's text running.
        const QSignalBlocker quieto(bq.caja);
        bq.caja->clear();
    }
    std::printf("\nOpening the list: %.1f ms. Slowest keystroke of all: %.1f ms.\n\n", apertura, peor);
    std::printf("Races: %d started, %d won by the walk; journal %s\n", listreading::racesStarted(), listreading::racesWon(), qPrintable(db.journalMode()));

    // The batch: 1 000 uninvoiced work orders chosen, marked paid.
    l->SSTab1->setCurrentIndex(0);
    // The click on the list's button opens the batch window, which form<MultiFacturaODT>() then
    // returns.
    l->CmdMultiFactura->click();
    MultiFacturaODT *m = form<MultiFacturaODT>();
    // The first 1 000 uninvoiced external orders by Id_ODT, in the Jet TOP syntax the database
    // accepts.
    const QList<QVariantList> pendientes = db.rows(
        QStringLiteral("SELECT TOP %1 NODT FROM ODTS WHERE NFactura='No' and Interna='No' ORDER BY Id_ODT").arg(Facturadas));
    for (const QVariantList &p : pendientes)
        m->List1->addItem(p.value(0).toString());
    // facturarLote clicks "Facturar" for the number of items listed and gives the preview count
    // and the time to the first preview request.
    const Lote lote = facturarLote(m->CmdFacturar, int(pendientes.size()));
    // Counts every row of FacturasODT after the batch.
    const int hechas = db.scalar(QStringLiteral("SELECT count(*) FROM FacturasODT")).toInt();
    std::printf("Multi Factura: %d invoices (%d previews) in %.0f ms from the click to the first preview request.\n",
                hechas, lote.previas, lote.hastaPrimera);
    std::fflush(stdout);
    // The windows are cleared before the files close.
    FormRegistry::clear();
    Database::closeAll();
    return 0;
}
