// Every document list of the program, batch invoicing, start-up and memory, on the file of a workshop after six
// and a half years (the generator's large file: 100 000 clients; 100 000 work orders, sales, purchase lines,
// receipts and tow-truck reports; 200 000 articles). The real windows run offscreen. An opening is timed from the
// opener to the painted list, a keystroke from the key press to the painted grid; five words of the file per
// search option, up to five keys each, the box emptied quietly between words. Each figure is printed beside its
// limit.
//
//   taller_bench grande [FILE]   FILE: the large file, made there by the generator when it is missing (about
//                                40 s); without it the file is made in a temporary folder on each run.
// The bench copies the file into a program folder of its own before it runs (batch invoicing writes to it).
// GRANDE_PARTES=ordenes,ventas,compras,cobros,catalogos,lotes,arranque,memoria runs only those parts;
// GRANDE_OPCION=TEXT types only into the options whose "list: option" contains TEXT; GRANDE_TRAZA=1 prints each key
// and each opening.
// GRANDE_DIARIO=wal or =delete: the file in the write-ahead log (a lone workstation) or in the rollback journal (a
// workstation once a network workstation has come), for measuring both; by default the journal mode the program
// chooses.
#include "ahead.h"
#include "application.h"
#include "busquedaarticulos.h"
#include "busquedaaseguradoras.h"
#include "busquedaoperarios.h"
#include "busquedaproveedores.h"
#include "busquedavehiculos.h"
#include "comprobardb.h"
#include "countworker.h"
#include "database.h"
#include "demodata.h"
#include "facturacionodt.h"
#include "facturacionventas.h"
#include "listreading.h"
#include "fixture.h"
#include "gestorcobros.h"
#include "gestorpartes.h"
#include "indexes.h"
#include "inicial.h"
#include "listadorecibos.h"
#include "listcomisiones.h"
#include "listcompras.h"
#include "listfaclibres.h"
#include "listodt.h"
#include "lvrecambios.h"
#include "medidas.h"
#include "menu.h"
#include "modal.h"
#include "numbering.h"
#include "settings.h"

#include "app.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>

namespace {

// Fixed "today" for numbering, set both in this process and in the children.
const QDate Hoy(2026, 4, 9);  // the "today" of the large file
constexpr int Palabras = 5;
constexpr int Teclas = 5;
// The medians and 90th percentiles are compared with these limits in the summary, in milliseconds.
constexpr double LimiteMediana = 8, LimiteP90 = 16;

// Steady-clock nanoseconds; the start-up child prints this value and the parent subtracts its own
// reading taken before starting it, so both read the same monotonic clock.
qint64 ahoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Lets the event loop's work after an action happen as the program's loop does it: pending events and the
// deletion of the controls of the windows that closed.
void dejarPasar()
{
    // Deferred deletions go first, so windows unloaded in the last action are destroyed before the
    // other pending events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One printed row: lista and opcion name it, and ms, teclas and cuentas hold one entry per key or
// opening, in the same order.
struct Linea {
    QString lista, opcion;
    QList<double> ms;
    QStringList teclas;   // the text in the box after each key
    QList<int> cuentas;   // count statements started by each key
};

// Every row printed is kept here, and the worst median and p90 with the row that gave them, for
// the summary at the end.
QList<Linea> g_lineas;
double g_peorMediana = 0, g_peorP90 = 0;
QString g_peorMedianaQue, g_peorP90Que;

// Prints one row: median, p90 and worst time, the box text at the key that took the worst time,
// and the number of count statements started over the whole row.
void imprimir(const Linea &l)
{
    const double mediana = percentil(l.ms, 0.5), p90 = percentil(l.ms, 0.9), peor = percentil(l.ms, 1.0);
    QString tecla;
    // When several samples equal the worst, the last of them names the key.
    for (int i = 0; i < l.ms.size(); ++i)
        if (l.ms.at(i) == peor)
            tecla = l.teclas.value(i);
    int cuentas = 0;
    for (int c : l.cuentas)
        cuentas += c;
    std::printf("| %s | %s | %lld | %.1f | %.1f | %.1f | \"%s\" | %d |\n", qPrintable(l.lista), qPrintable(l.opcion),
                static_cast<long long>(l.ms.size()), mediana, p90, peor, qPrintable(tecla), cuentas);
    std::fflush(stdout);
    const QString que = l.lista + QStringLiteral(": ") + l.opcion;
    // A strict comparison, so on equal medians the row met first keeps the title.
    if (mediana > g_peorMediana)
        g_peorMediana = mediana, g_peorMedianaQue = que;
    if (p90 > g_peorP90)
        g_peorP90 = p90, g_peorP90Que = que;
    g_lineas.append(l);
}

// Types each word, up to five keys, into the box emptied quietly first; every key timed to the painted grid.
Linea teclear(const QString &lista, const QString &opcion, QLineEdit *caja, FlexGrid *rejilla, const QStringList &palabras)
{
    // When GRANDE_OPCION is set and "list: option" does not contain it, the row is returned empty,
    // neither printed nor kept.
    Linea l{lista, opcion, {}, {}, {}};
    const QString solo = qEnvironmentVariable("GRANDE_OPCION");
    if (!solo.isEmpty() && !(lista + QStringLiteral(": ") + opcion).contains(solo))
        return l;
    QElapsedTimer t;
    for (const QString &palabra : palabras) {
        {
            const QSignalBlocker quieto(caja);
            caja->clear();
        }
        // At most Teclas keys of each word: "GARCIA" types G, A, R, C and I, and "ANA" all three
        // letters.
        for (int i = 0; i < std::min<qsizetype>(Teclas, palabra.size()); ++i) {
            // The difference in countworker::started() around the key is the number of count
            // statements that key started.
            const int antes = countworker::started();
            t.start();
            QTest::keyClicks(caja, QString(palabra.at(i)));
            rejilla->viewport()->repaint();
            l.ms << t.nsecsElapsed() / 1e6;
            l.teclas << caja->text();
            if (qEnvironmentVariableIsSet("GRANDE_TRAZA"))
                std::fprintf(stderr, "TECLA %s %.2f ms\n", qPrintable(caja->text()), l.ms.last());
            l.cuentas << countworker::started() - antes;
        }
    }
    {
        const QSignalBlocker quieto(caja);
        caja->clear();
    }
    imprimir(l);
    return l;
}

// Opens a window from its opener five times, each timed to the painted list; the window closed between.
template <class T>
void abrir(const QString &lista, const std::function<void(T *)> &abridor, const std::function<FlexGrid *(T *)> &rejilla)
{
    // Openings fill the same row type; an empty key text per opening keeps teclas aligned with ms.
    Linea l{lista, QStringLiteral("apertura"), {}, {}, {}};
    QElapsedTimer t;
    for (int i = 0; i < 5; ++i) {
        T *w = form<T>();
        const int antes = countworker::started();
        t.start();
        // The opener runs and the list grid is painted within the timer, so the figure is the time
        // to a drawn list.
        abridor(w);
        rejilla(w)->viewport()->repaint();
        l.ms << t.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("GRANDE_TRAZA"))
            std::fprintf(stderr, "APERTURA %s %.2f ms\n", qPrintable(lista), l.ms.last());
        l.teclas << QString();
        l.cuentas << countworker::started() - antes;
        // Unload and then the deferred deletions, so each of the five openings starts with the
        // last window gone.
        w->Unload();
        dejarPasar();
    }
    imprimir(l);
}

// Like a random draw of words, but with at most 100 tries, so a column of mostly empty values can
// yield fewer than cuantas words; repeats are possible.
QStringList palabras(Database &db, const QString &sql, QRandomGenerator &azar, int cuantas = Palabras)
{
    const QList<QVariantList> filas = db.rows(sql);
    QStringList out;
    for (int intentos = 0; out.size() < cuantas && !filas.isEmpty() && intentos < 100; ++intentos) {
        const QString v = filas.at(int(azar.bounded(quint32(filas.size())))).value(0).toString().trimmed().toUpper();
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

// Prints a section title and the header of the table imprimir fills.
void cabecera(const char *titulo)
{
    std::printf("\n### %s\n\n| lista | opción | veces | mediana ms | p90 ms | peor ms | peor tecla | cuentas empezadas |\n"
                "|---|---|---:|---:|---:|---:|---|---:|\n", titulo);
}

// ---- The lists -------------------------------------------------------------------------------------------------

void listaOrdenes(Menu *menu, Database &db, QRandomGenerator &azar)
{
    cabecera("Órdenes de trabajo");
    // The openings are timed first; a window is then opened again and kept for the typing.
    abrir<ListOdt>(QStringLiteral("Órdenes de trabajo"), [menu](ListOdt *l) { menu->openWindow(l); },
                   [](ListOdt *l) { return l->MshOdts; });
    ListOdt *l = form<ListOdt>();
    menu->openWindow(l);
    struct Pestana {
        const char *nombre;
        int indice;
        QLineEdit *caja;
        FlexGrid *rejilla;
        ControlArray<QRadioButton> *columnas;
        ControlArray<QRadioButton> *filtros;
        const char *tipo;  // which orders the tab lists
    };
    // indice is the tab index; tipo fills the %1 of the sources, so the words come from orders the
    // tab lists, e.g. "select NODT from ODTS where Interna='Si'".
    const Pestana pestanas[] = {
        {"ODTS", 0, l->txtBusqueda, l->MshOdts, &l->Option1, &l->Option2, "Interna='No'"},
        {"ODTS Internas", 2, l->TxtBusquedaInt, l->MSHODTSInt, &l->Option3, &l->Option4, "Interna='Si'"},
        {"Presupuestos", 1, l->Text1, l->MSHPresupuestos, &l->Option5, nullptr, "Presupuesto<>0"},
    };
    const QString fuentes[] = {
        QStringLiteral("select NODT from ODTS where %1"),
        QStringLiteral("select Matricula from ODTS join Vehiculos on Id_Veh = Id_Coche where %1"),
        QStringLiteral("select strftime('%d/%m/%Y', Fecha) from ODTS where %1"),
        QStringLiteral("select Nombre from ODTS join Clientes on Clientes.Id_Cli = ODTS.Id_Cli where %1"),
        QStringLiteral("select Marca from ODTS join Vehiculos on Id_Veh = Id_Coche where %1"),
        QStringLiteral("select Modelo from ODTS join Vehiculos on Id_Veh = Id_Coche where %1"),
    };
    for (const Pestana &p : pestanas) {
        l->SSTab1->setCurrentIndex(p.indice);
        dejarPasar();
        const int nFiltros = p.filtros ? 3 : 1;
        for (int f = 0; f < nFiltros; ++f) {
            // The filter is clicked and its grid painted before any key, so the filter's work is
            // not charged to the first keystroke.
            if (p.filtros) {
                QElapsedTimer t;
                t.start();
                (*p.filtros)[f]->click();
                p.rejilla->viewport()->repaint();
            }
            for (int c : p.columnas->indexes()) {
                if (p.indice != 0 && c == 2)
                    continue;  // "Fecha" of the other tabs searches nothing
                (*p.columnas)[c]->setChecked(true);
                // The option's label is the filter text, a comma and the column text, or the
                // column text alone on the estimates tab.
                const QString opcion = (p.filtros ? (*p.filtros)[f]->text() + QStringLiteral(", ") : QString())
                                       + (*p.columnas)[c]->text();
                teclear(QStringLiteral("Órdenes: ") + QString::fromLatin1(p.nombre), opcion, p.caja, p.rejilla,
                        palabras(db, fuentes[c].arg(QString::fromLatin1(p.tipo)), azar));
            }
        }
    }
    l->Unload();
    dejarPasar();
}

void listaVentas(Menu *menu, Database &db, QRandomGenerator &azar)
{
    cabecera("Ventas");
    abrir<LVRecambios>(QStringLiteral("Ventas"), [menu](LVRecambios *l) { menu->openWindow(l); },
                       [](LVRecambios *l) { return l->MSHSalidas; });
    LVRecambios *l = form<LVRecambios>();
    menu->openWindow(l);
    const QString fuentes[] = {QStringLiteral("select Id_Alb from Albaranes"),
                               QStringLiteral("select NFactura from Albaranes where NFactura <> 'No'"),
                               QStringLiteral("select Nombre from Albaranes join Clientes on Clientes.Id_Cli = Albaranes.Id_Cli"),
                               QStringLiteral("select NIF from Albaranes join Clientes on Clientes.Id_Cli = Albaranes.Id_Cli")};
    // The numbers of the oldest year reach furthest back in date order.
    const QString viejos[] = {db.scalar(QStringLiteral("select min(Id_Alb) from Albaranes")).toString(),
                              db.scalar(QStringLiteral("select min(NFactura) from Albaranes where NFactura <> 'No'")).toString(),
                              QString(), QString()};
    // Three filters by four columns give twelve rows.
    for (int f = 0; f < 3; ++f) {
        l->Option2[f]->click();
        for (int c = 0; c < 4; ++c) {
            l->Option1[c]->setChecked(true);
            // Where an oldest number exists, one random word fewer is drawn and the oldest number
            // is added last, so each option still types Palabras words (4 + 1).
            QStringList p = palabras(db, fuentes[c], azar, viejos[c].isEmpty() ? Palabras : Palabras - 1);
            if (!viejos[c].isEmpty())
                p << viejos[c];
            teclear(QStringLiteral("Ventas"), l->Option2[f]->text() + QStringLiteral(", ") + l->Option1[c]->text(),
                    l->txtBusqueda, l->MSHSalidas, p);
        }
    }
    l->Unload();
    dejarPasar();
}

void listaCompras(Menu *menu, Database &db, QRandomGenerator &azar)
{
    cabecera("Compras");
    abrir<ListCompras>(QStringLiteral("Compras"), [menu](ListCompras *l) { menu->openWindow(l); },
                       [](ListCompras *l) { return l->MSHCompras; });
    ListCompras *l = form<ListCompras>();
    menu->openWindow(l);
    const QString fuentes[] = {
        QStringLiteral("select strftime('%d/%m/%Y', Fecha) from Entradas"),
        QStringLiteral("select Nombre from Entradas join Proveedores on Proveedores.Id_Pro = Entradas.Id_Pro"),
        QStringLiteral("select Nombre from Entradas join Articulos on Articulos.Id_Art = Entradas.Id_Art"),
        QStringLiteral("select NEntrada from Entradas"),
        QStringLiteral("select NAlbaran from Entradas where NAlbaran <> 'No'")};
    for (int c = 0; c < 5; ++c) {
        l->Option1[c]->setChecked(true);
        // The entry-number column (index 3) draws four words and takes the lowest entry number as
        // its fifth.
        QStringList p = palabras(db, fuentes[c], azar, c == 3 ? Palabras - 1 : Palabras);
        if (c == 3)
            p << db.scalar(QStringLiteral("select min(NEntrada) from Entradas")).toString();
        teclear(QStringLiteral("Compras"), l->Option1[c]->text(), l->txtBusqueda, l->MSHCompras, p);
    }
    l->Unload();
    dejarPasar();
}

void cobros(Menu *menu, Database &db, QRandomGenerator &azar)
{
    cabecera("Cobros y facturas varias");
    abrir<GestorCobros>(QStringLiteral("Gestor de cobros"), [menu](GestorCobros *g) { menu->openWindow(g); },
                        [](GestorCobros *g) {
                            // The opening is timed to both grids painted: the parts grid inside
                            // the opener's grid lambda, the repairs grid by the caller.
                            g->MSHFactRec->viewport()->repaint();
                            return g->MSHFactRep;
                        });
    GestorCobros *g = form<GestorCobros>();
    menu->openWindow(g);
    // The same client names are typed on both tabs of the collections window.
    const QStringList nombres = palabras(db, QStringLiteral("select Nombre from Clientes"), azar);
    teclear(QStringLiteral("Gestor de cobros"), QStringLiteral("reparaciones, cliente"), g->Text1, g->MSHFactRep, nombres);
    // The second tab uses the same text box but its results land in the parts grid.
    g->SSTab1->setCurrentIndex(1);
    teclear(QStringLiteral("Gestor de cobros"), QStringLiteral("recambios, cliente"), g->Text1, g->MSHFactRec, nombres);
    g->Unload();
    dejarPasar();

    abrir<ListFacLibres>(QStringLiteral("Facturas libres"), [menu](ListFacLibres *l) { menu->openWindow(l); },
                         [](ListFacLibres *l) { return l->MSHFacturas; });
    ListFacLibres *fl = form<ListFacLibres>();
    menu->openWindow(fl);
    fl->Option1[0]->setChecked(true);
    teclear(QStringLiteral("Facturas libres"), QStringLiteral("Cliente"), fl->txtBusqueda, fl->MSHFacturas,
            palabras(db, QStringLiteral("select Nombre from FacturasLibres f join Clientes c on c.Id_Cli = f.Id_Cli"), azar));
    fl->Option1[1]->setChecked(true);
    teclear(QStringLiteral("Facturas libres"), QStringLiteral("Factura"), fl->txtBusqueda, fl->MSHFacturas,
            palabras(db, QStringLiteral("select NFactura from FacturasLibres"), azar));
    fl->Unload();
    dejarPasar();

    abrir<ListComisiones>(QStringLiteral("Facturas de comisiones"), [menu](ListComisiones *l) { menu->openWindow(l); },
                          [](ListComisiones *l) { return l->MSHFacturas; });
    ListComisiones *lc = form<ListComisiones>();
    menu->openWindow(lc);
    lc->Option1[0]->setChecked(true);
    teclear(QStringLiteral("Facturas de comisiones"), QStringLiteral("Cliente"), lc->txtBusqueda, lc->MSHFacturas,
            palabras(db, QStringLiteral("select Nombre from Comisiones f join Clientes c on c.Id_Cli = f.Id_Cli"), azar));
    lc->Option1[1]->setChecked(true);
    teclear(QStringLiteral("Facturas de comisiones"), QStringLiteral("Factura"), lc->txtBusqueda, lc->MSHFacturas,
            palabras(db, QStringLiteral("select NFactura from Comisiones"), azar));
    lc->Unload();
    dejarPasar();

    // Only openings are timed for the receipt list; it has no typing.
    abrir<ListadoRecibos>(QStringLiteral("Listado de recibos"), [menu](ListadoRecibos *l) { menu->openWindow(l); },
                          [](ListadoRecibos *l) { return l->MSHRecibos; });
}

void catalogos(Menu *menu, Database &db, QRandomGenerator &azar)
{
    cabecera("Partes de grúa y catálogos");
    abrir<GestorPartes>(QStringLiteral("Gestor de partes"), [menu](GestorPartes *g) { menu->openWindow(g); },
                        [](GestorPartes *g) { return g->MSHPartes; });

    abrir<BusquedaArticulos>(QStringLiteral("Selección de artículos"), [menu](BusquedaArticulos *b) { menu->openWindow(b); },
                             [](BusquedaArticulos *b) { return b->MSHFlexGrid1; });
    BusquedaArticulos *a = form<BusquedaArticulos>();
    menu->openWindow(a);
    a->Option1[0]->setChecked(true);
    teclear(QStringLiteral("Selección de artículos"), QStringLiteral("Codigo"), a->txtBusqueda, a->MSHFlexGrid1,
            palabras(db, QStringLiteral("select Codigo from Articulos"), azar));
    a->Option1[1]->setChecked(true);
    teclear(QStringLiteral("Selección de artículos"), QStringLiteral("Descripcion"), a->txtBusqueda, a->MSHFlexGrid1,
            palabras(db, QStringLiteral("select Nombre from Articulos"), azar));
    a->Unload();
    dejarPasar();

    abrir<BusquedaOperarios>(QStringLiteral("Operarios"), [menu](BusquedaOperarios *b) { menu->openWindow(b); },
                             [](BusquedaOperarios *b) { return b->MSHFlexGrid1; });
    BusquedaOperarios *o = form<BusquedaOperarios>();
    menu->openWindow(o);
    const QString fuentesO[] = {QStringLiteral("select Codigo from Operarios"), QString(),
                                QStringLiteral("select Nombre from Operarios"),
                                QStringLiteral("select substr(Nombre, instr(Nombre, ' ') + 1) from Operarios"),
                                QStringLiteral("select Departamento from Operarios")};
    // Every column option of the operators' search is typed, each with words from fuentesO at the
    // same index.
    for (int c : o->Option1.indexes()) {
        o->Option1[c]->setChecked(true);
        teclear(QStringLiteral("Operarios"), o->Option1[c]->text(), o->txtBusqueda, o->MSHFlexGrid1,
                palabras(db, fuentesO[c], azar));
    }
    o->Unload();
    dejarPasar();

    abrir<BusquedaProveedores>(QStringLiteral("Proveedores"),
                               [menu](BusquedaProveedores *b) {
                                   // Desde is set in the opener and again before the typing window
                                   // opens, so both windows are opened the same way.
                                   b->Desde = QStringLiteral("Informe");
                                   menu->openWindow(b);
                               },
                               [](BusquedaProveedores *b) { return b->MSHFlexGrid1; });
    BusquedaProveedores *p = form<BusquedaProveedores>();
    p->Desde = QStringLiteral("Informe");
    menu->openWindow(p);
    const QString fuentesP[] = {QStringLiteral("select Codigo_Pro from Proveedores"), QStringLiteral("select NIF from Proveedores"),
                                QStringLiteral("select Nombre from Proveedores"),
                                QStringLiteral("select substr(Nombre, instr(Nombre, ' ') + 1) from Proveedores")};
    for (int c = 0; c < 4; ++c) {
        p->Option1[c]->setChecked(true);
        teclear(QStringLiteral("Proveedores"), p->Option1[c]->text(), p->txtBusqueda, p->MSHFlexGrid1,
                palabras(db, fuentesP[c], azar));
    }
    p->Unload();
    dejarPasar();

    abrir<BusquedaAseguradoras>(QStringLiteral("Aseguradoras"),
                                [menu](BusquedaAseguradoras *b) {
                                    // Insurers are opened by Show with the menu as caller, not
                                    // through openWindow.
                                    b->LlamadoDesde = menu;
                                    b->Show();
                                },
                                [](BusquedaAseguradoras *b) { return b->MSHFlexGrid1; });
}

// "Multi Factura" of 1 000 documents chosen, marked paid: from the click to the first preview request.
void lotes(Menu *menu, Database &db)
{
    std::printf("\n### Multi Factura\n\n");
    // As a user does: the list is open a moment before the batch window, the documents are chosen there.
    ListOdt *l = form<ListOdt>();
    menu->openWindow(l);
    QTest::qWait(500);
    // The invoice count before the batch is kept, so only the invoices this batch made are
    // reported.
    const int antesOdt = db.scalar(QStringLiteral("SELECT count(*) FROM FacturasODT")).toInt();
    l->CmdMultiFactura->click();
    MultiFacturaODT *m = form<MultiFacturaODT>();
    const QList<QVariantList> ordenes = db.rows(
        QStringLiteral("SELECT TOP 1000 NODT FROM ODTS WHERE NFactura='No' and Interna='No' ORDER BY Id_ODT"));
    for (const QVariantList &o : ordenes)
        m->List1->addItem(o.value(0).toString());
    QTest::qWait(500);
    const Lote odt = facturarLote(m->CmdFacturar, int(ordenes.size()));
    const int hechasOdt = db.scalar(QStringLiteral("SELECT count(*) FROM FacturasODT")).toInt() - antesOdt;
    dejarPasar();
    // The list is unloaded only if it is still shown after the batch.
    if (l->isVisible())
        l->Unload();
    dejarPasar();

    LVRecambios *v = form<LVRecambios>();
    menu->openWindow(v);
    QTest::qWait(500);
    // The sales batch follows the same steps as the orders one, counted in Facturas.
    const int antesV = db.scalar(QStringLiteral("SELECT count(*) FROM Facturas")).toInt();
    v->CmdMultiFactura->click();
    MultiFacturaV *mv = form<MultiFacturaV>();
    const QList<QVariantList> ventas =
        db.rows(QStringLiteral("SELECT TOP 1000 Id_Alb FROM Albaranes WHERE NFactura='No' ORDER BY Id"));
    for (const QVariantList &a : ventas)
        mv->List1->addItem(a.value(0).toString());
    QTest::qWait(500);
    const Lote venta = facturarLote(mv->CmdFacturar, int(ventas.size()));
    const int hechasV = db.scalar(QStringLiteral("SELECT count(*) FROM Facturas")).toInt() - antesV;
    dejarPasar();
    if (v->isVisible())
        v->Unload();
    dejarPasar();
    std::printf("| lote | facturas en el fichero antes | facturas hechas | previas pedidas | hasta la primera previa ms | límite ms |\n"
                "|---|---:|---:|---:|---:|---:|\n");
    // Each batch is printed beside its 500 ms limit.
    std::printf("| órdenes de trabajo | %d | %d | %d | %.0f | 500 |\n", antesOdt, hechasOdt, odt.previas, odt.hastaPrimera);
    std::printf("| ventas de mostrador | %d | %d | %d | %.0f | 500 |\n", antesV, hechasV, venta.previas, venta.hastaPrimera);
    std::fflush(stdout);
}

// ---- Start-up and memory, each in processes of their own --------------------------------------------------------

// A child: an empty main window, or the program's own start-up on the folder given, to the first paint of the
// main window done; prints the steady clock then, and the processor time the process and its main thread have
// used (in microseconds: on a busy machine they vary less than the time on the clock, and the main thread's is
// about what the start-up takes on an idle machine).
int hijoArranque(bool programa)
{
    // A filter on the whole application waits for the first Paint of a top-level window that is
    // the menu (program) or a QMainWindow (empty); hecho makes it fire once, and a zero-delay
    // timer then prints the times and ends the loop with 0.
    QObject vigia;
    bool hecho = false;
    struct Filtro : QObject {
        std::function<bool(QObject *, QEvent *)> f;
        bool eventFilter(QObject *o, QEvent *e) override { return f(o, e); }
    } filtro;
    filtro.f = [&](QObject *o, QEvent *e) {
        if (!hecho && e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow()
            && (programa ? qobject_cast<Menu *>(o) != nullptr : qobject_cast<QMainWindow *>(o) != nullptr)) {
            hecho = true;
            // After this event the rest of the window is painted in the same pass; the next turn of the loop
            // finds it done.
            QTimer::singleShot(0, [] {
                rusage uso{}, principal{};
                // RUSAGE_SELF covers the whole process; RUSAGE_THREAD covers the calling thread,
                // which is the main thread, since the timer runs on its event loop.
                getrusage(RUSAGE_SELF, &uso);
                getrusage(RUSAGE_THREAD, &principal);
                const auto us = [](const rusage &r) {
                    // User plus system time in microseconds: 0 s and 300 000 µs user with 0 s and
                    // 50 000 µs system give 350 000.
                    return static_cast<long long>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000 + r.ru_utime.tv_usec
                           + r.ru_stime.tv_usec;
                };
                // One line, "pintada" then nanoseconds, process µs and main-thread µs, read back
                // by arranque.
                std::printf("pintada %lld %lld %lld\n", static_cast<long long>(ahoraNs()), us(uso), us(principal));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        // Returning false lets every event go on to its object.
        return false;
    };
    qApp->installEventFilter(&filtro);
    QMainWindow vacia;
    if (programa) {
        // As the program's main does.
        app::start();
        loadedForm<Inicial>();
    } else {
        vacia.setWindowTitle(QStringLiteral("Tarvex 2007"));
        vacia.showMaximized();
    }
    // Runs until the timer's exit(0) after the first paint.
    return QApplication::exec();
}

// Runs this program as a child with the arguments and returns what it printed, or empty after a failure.
QString hijo(const QStringList &argumentos, qint64 *inicio = nullptr, const QString &carpeta = QString())
{
    // Runs this executable again with the arguments, adding TALLER_CARPETA when a folder is given;
    // the start stamp is taken just before start, so process creation counts toward start-up.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!carpeta.isEmpty())
        env.insert(QStringLiteral("TALLER_CARPETA"), carpeta);
    p.setProcessEnvironment(env);
    if (inicio)
        *inicio = ahoraNs();
    p.start(QCoreApplication::applicationFilePath(), argumentos);
    // After 120 s the child is killed and waited for, and an empty string is returned.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void arranque(const QString &carpeta)
{
    std::printf("\n### Arranque\n\n");
    // Started by turns, so that the machine's load falls on both alike; forty of each, since the medians of twenty
    // moved by a tenth of the ratio between runs of the same build.
    const int veces = qEnvironmentVariableIsSet("GRANDE_ARRANQUES") ? qEnvironmentVariableIntValue("GRANDE_ARRANQUES") : 40;
    QList<double> vacia, programa, cpuVacia, cpuPrograma, hiloVacia, hiloPrograma;
    for (int i = 0; i < veces; ++i) {
        for (const bool esPrograma : {false, true}) {
            qint64 inicio = 0;
            const QString salida = hijo({QStringLiteral("grande-arranque"), esPrograma ? QStringLiteral("programa")
                                                                                      : QStringLiteral("vacia")},
                                        &inicio, carpeta);
            const int at = salida.indexOf(QLatin1String("pintada "));
            if (at < 0) {
                std::fprintf(stderr, "start-up child failed: %s\n", qPrintable(salida));
                continue;
            }
            // The three fields after "pintada " (8 characters) to the end of the line: the child's
            // clock minus inicio, in ns, becomes ms, and both µs figures become ms. A child
            // without that line is skipped, so a list can hold fewer than veces samples.
            const QStringList campos = salida.mid(at + 8).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
            (esPrograma ? programa : vacia) << (campos.value(0).toLongLong() - inicio) / 1e6;
            (esPrograma ? cpuPrograma : cpuVacia) << campos.value(1).toLongLong() / 1e3;
            (esPrograma ? hiloPrograma : hiloVacia) << campos.value(2).toLongLong() / 1e3;
        }
    }
    // A zero denominator gives a ratio of 0 instead of a division.
    auto razon = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    // percentil at 0 and 1 give the minimum and maximum used in the table.
    const double v = percentil(vacia, 0.5), p = percentil(programa, 0.5);
    std::printf("| qué | veces | mediana ms | mín ms | máx ms | procesador, mediana ms | hilo principal, mediana ms |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| ventana principal de Qt vacía | %lld | %.1f | %.1f | %.1f | %.1f | %.1f |\n",
                static_cast<long long>(vacia.size()), v, percentil(vacia, 0), percentil(vacia, 1), percentil(cpuVacia, 0.5),
                percentil(hiloVacia, 0.5));
    std::printf("| arranque del programa hasta la ventana principal pintada | %lld | %.1f | %.1f | %.1f | %.1f | %.1f |\n",
                static_cast<long long>(programa.size()), p, percentil(programa, 0), percentil(programa, 1),
                percentil(cpuPrograma, 0.5), percentil(hiloPrograma, 0.5));
    std::printf("\nArranque: %.2f × la ventana vacía (límite 1,5 ×); el menor de cada uno, %.2f ×; tiempo de procesador, "
                "%.2f ×; del hilo principal, %.2f ×\n",
                razon(p, v), razon(percentil(programa, 0), percentil(vacia, 0)),
                razon(percentil(cpuPrograma, 0.5), percentil(cpuVacia, 0.5)),
                razon(percentil(hiloPrograma, 0.5), percentil(hiloVacia, 0.5)));
    std::fflush(stdout);
}

// Reads /proc/self/status: "VmRSS:   81920 kB" is simplified and split into "VmRSS:", "81920" and
// "kB", stored as VmRSS → 81920 (kB). A file that cannot be opened gives an empty map, and a
// missing key reads as 0.
QMap<QString, double> memoriaKb()
{
    QMap<QString, double> m;
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &linea : f.readAll().split('\n')) {
            const QList<QByteArray> partes = linea.simplified().split(' ');
            if (partes.size() >= 2 && partes.at(0).endsWith(':'))
                m.insert(QString::fromLatin1(partes.at(0).chopped(1)), partes.at(1).toDouble());
        }
    return m;
}

// A child: the program on the folder's file, the vehicle search open with all its vehicles listed, typed in and
// scrolled to the end; prints the memory the system counts for the process, and the keystrokes' times.
int hijoMemoria()
{
    // The ahead memory is prepared before the menu, in the order the start-up uses.
    prepareMemoryAhead();  // as the start-up does
    Menu *menu = menuSobreElFichero();
    BusquedaVehiculos *b = form<BusquedaVehiculos>();
    menu->openWindow(b);
    (void)QTest::qWaitForWindowExposed(b);
    b->Option1[3]->setChecked(true);
    QList<double> ms;
    QElapsedTimer t;
    const QStringList nombres = {QStringLiteral("GARCIA"), QStringLiteral("MARIA"), QStringLiteral("JOSE"),
                                 QStringLiteral("LUIS"), QStringLiteral("ANA")};
    // Three rounds of five names, each typed letter by letter and erased by Backspace, every key
    // timed: 22 letters, 44 keys per round, 132 in all.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        for (const QString &n : nombres) {
            for (const QChar c : n) {
                t.start();
                QTest::keyClicks(b->TxtBusqueda, QString(c));
                b->MSHFlexGrid1->viewport()->repaint();
                ms << t.nsecsElapsed() / 1e6;
            }
            // Emptied by hand: the whole list again.
            for (int i = 0; i < n.size(); ++i) {
                t.start();
                QTest::keyClick(b->TxtBusqueda, Qt::Key_Backspace);
                b->MSHFlexGrid1->viewport()->repaint();
                ms << t.nsecsElapsed() / 1e6;
            }
        }
        QTest::qWait(300);
        // The grid is driven to its last row with Ctrl+End and back with Ctrl+Home, with pauses,
        // so the scrolled rows are read in.
        b->MSHFlexGrid1->setFocus();
        QTest::keyClick(b->MSHFlexGrid1, Qt::Key_End, Qt::ControlModifier);
        b->MSHFlexGrid1->viewport()->repaint();
        QTest::qWait(300);
        QTest::keyClick(b->MSHFlexGrid1, Qt::Key_Home, Qt::ControlModifier);
        QTest::qWait(100);
    }
    // It ends on the last row, with a 500 ms pause before memory is read, so the figures include
    // the list scrolled to its end.
    QTest::keyClick(b->MSHFlexGrid1, Qt::Key_End, Qt::ControlModifier);
    QTest::qWait(500);
    const QMap<QString, double> m = memoriaKb();
    std::printf("filas %d\n", b->MSHFlexGrid1->Rows() - 2);
    // Four kB values in a fixed order (resident, anonymous, file-backed, peak), read by memoria.
    std::printf("memoria %.0f %.0f %.0f %.0f\n", m.value(QStringLiteral("VmRSS")), m.value(QStringLiteral("RssAnon")),
                m.value(QStringLiteral("RssFile")), m.value(QStringLiteral("VmHWM")));
    std::printf("teclas %.1f %.1f %.1f\n", percentil(ms, 0.5), percentil(ms, 0.9), percentil(ms, 1));
    std::fflush(stdout);
    return 0;
}

// Runs the memory child and picks out its three prefixed lines in any order; kB are divided by
// 1024 (81920 kB gives 80.0 MB), and key times are printed as the child formatted them.
void memoria(const QString &carpeta)
{
    std::printf("\n### Memoria con la lista de 200 000 vehículos abierta\n\n");
    const QString salida = hijo({QStringLiteral("grande-memoria")}, nullptr, carpeta);
    const QStringList lineas = salida.split(QLatin1Char('\n'));
    QStringList mem, tec;
    QString filas;
    for (const QString &l : lineas) {
        if (l.startsWith(QLatin1String("memoria ")))
            mem = l.mid(8).split(QLatin1Char(' '));
        else if (l.startsWith(QLatin1String("teclas ")))
            tec = l.mid(7).split(QLatin1Char(' '));
        else if (l.startsWith(QLatin1String("filas ")))
            filas = l.mid(6);
    }
    // Fewer fields than expected means the child failed or timed out; its output is printed and
    // the table is skipped.
    if (mem.size() < 4 || tec.size() < 3) {
        std::printf("memory child failed: %s\n", qPrintable(salida));
        return;
    }
    std::printf("| filas | residente MB (límite 100) | anónima MB | del fichero MB | pico MB | tecla mediana ms | p90 ms | peor ms |\n"
                "|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| %s | %.1f | %.1f | %.1f | %.1f | %s | %s | %s |\n", qPrintable(filas), mem.at(0).toDouble() / 1024,
                mem.at(1).toDouble() / 1024, mem.at(2).toDouble() / 1024, mem.at(3).toDouble() / 1024,
                qPrintable(tec.at(0)), qPrintable(tec.at(1)), qPrintable(tec.at(2)));
    std::fflush(stdout);
}

// First field of /proc/loadavg, the one-minute load average; -1 when the file cannot be read.
double cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

}  // namespace

// Children of the benchmark (start-up and memory), run by it in processes of their own.
// The journal mode asked for by GRANDE_DIARIO, before the file is opened (the children started inherit it).
static void diarioPedido()
{
    // Only "delete" and "wal" change the policy; any other value leaves it as it was.
    const QString diario = qEnvironmentVariable("GRANDE_DIARIO");
    if (diario == QLatin1String("delete"))
        Database::setJournalPolicy(Database::JournalPolicy::Rollback);
    else if (diario == QLatin1String("wal"))
        Database::setJournalPolicy(Database::JournalPolicy::Automatic);
}

// The child's folder comes from TALLER_CARPETA, set by hijo; "grande-memoria" runs the memory
// child, anything else the start-up child, which reads argument 2 ("programa" or "vacia") after
// the executable and "grande-arranque".
int runGrandeChild(const char *which)
{
    diarioPedido();
    const QString carpeta = qEnvironmentVariable("TALLER_CARPETA");
    settings::setProgramFolder(carpeta);
    numbering::setToday(Hoy);
    if (qstrcmp(which, "grande-memoria") == 0)
        return hijoMemoria();
    return hijoArranque(QCoreApplication::arguments().value(2) == QLatin1String("programa"));
}

int runGrandeBench(const QString &fichero)
{
    const auto carpeta = programaDePrueba();
    // When the test program folder cannot be made the bench returns 1, as it does when no large
    // file is found or the copy fails.
    if (!carpeta)
        return 1;
    TempProgram &programa = *carpeta;
    QElapsedTimer reloj;
    reloj.start();
    const QString origen = ficheroGrande(programa, fichero);
    if (origen.isEmpty())
        return 1;
    // The template file is removed first, since QFile::copy does not overwrite.
    QFile::remove(programa.databasePath());
    if (!QFile::copy(origen, programa.databasePath()))
        return 1;
    // Owner write is added, since the source file may be read-only and batch invoicing writes to
    // the copy.
    QFile::setPermissions(programa.databasePath(), QFile::permissions(programa.databasePath()) | QFile::WriteOwner);
    // As the program's start-up does: the word indexes and the template's indexes brought to the file.
    addWordIndexIfMissing(programa.databasePath());
    createIndexesIfMissing(programa.databasePath());
    RutaBD = programa.databasePath();
    settings::writeRuta(RutaBD);
    settings::loadConf();
    numbering::setToday(Hoy);
    // The requested journal policy is set just before the file is opened.
    diarioPedido();
    Database &db = *Database::open(RutaBD);
    std::printf("Fichero grande: %s (%.0f MB), preparado en %.1f s; carga media al empezar %.1f (8 núcleos); diario %s\n",
                qPrintable(origen), QFileInfo(RutaBD).size() / 1048576.0, reloj.elapsed() / 1000.0, cargaMedia(),
                qPrintable(db.journalMode()));
    // Row counts of each table, printed on one line before any timing.
    for (const char *t : {"Clientes", "Vehiculos", "ODTS", "FacturasODT", "Albaranes", "Facturas", "Entradas", "Recibos",
                          "Partes", "Articulos", "FacturasLibres", "Comisiones", "Proveedores", "Operarios", "Aseguradoras"})
        std::printf("%s %d; ", t, db.scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))).toInt());
    std::printf("\n");

    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);
    menu->show();
    (void)QTest::qWaitForWindowExposed(menu);
    // A fixed seed, so runs draw the same words from the same file.
    QRandomGenerator azar(2026);

    // GRANDE_SIN_CARRERA=1: the ordered index read (the statement forced with INDEXED BY onto the ordering column's
    // index) only after SQLite's plan, never beside it.
    if (qEnvironmentVariableIntValue("GRANDE_SIN_CARRERA") == 1)
        listreading::budgets().race = false;
    const QStringList partes = qEnvironmentVariable("GRANDE_PARTES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // No GRANDE_PARTES runs every part; otherwise only the parts it names.
    auto parte = [&partes](const char *nombre) { return partes.isEmpty() || partes.contains(QLatin1String(nombre)); };
    // Baselines, so the summary counts only the statements started and interrupted by these lists.
    const int cuentasAntes = countworker::started(), interrumpidasAntes = countworker::interrupted();
    if (parte("ordenes"))
        listaOrdenes(menu, db, azar);
    if (parte("ventas"))
        listaVentas(menu, db, azar);
    if (parte("compras"))
        listaCompras(menu, db, azar);
    if (parte("cobros"))
        cobros(menu, db, azar);
    if (parte("catalogos"))
        catalogos(menu, db, azar);
    // The total counts every sample, openings included.
    int teclas = 0;
    for (const Linea &l : std::as_const(g_lineas))
        teclas += int(l.ms.size());
    std::printf("\nListas: %lld líneas, %d aperturas y pulsaciones; carga media %.1f.\n",
                static_cast<long long>(g_lineas.size()), teclas, cargaMedia());
    std::printf("Peor mediana: %.1f ms (%s), límite %.0f ms. Peor p90: %.1f ms (%s), límite %.0f ms.\n", g_peorMediana,
                qPrintable(g_peorMedianaQue), LimiteMediana, g_peorP90, qPrintable(g_peorP90Que), LimiteP90);
    std::printf("Cuentas: %d empezadas y %d interrumpidas en %d aperturas y pulsaciones; carreras %d, ganadas por el "
                "recorrido %d; leídas de los contadores de la búsqueda anterior %d.\n",
                countworker::started() - cuentasAntes, countworker::interrupted() - interrumpidasAntes, teclas,
                listreading::racesStarted(), listreading::racesWon(), listreading::readsFromKept());
    std::fflush(stdout);

    if (parte("lotes"))
        lotes(menu, db);
    FormRegistry::clear();
    Database::closeAll();
    // After the windows and files are gone, glibc's malloc_trim gives freed heap memory back to
    // the system before the children run.
    malloc_trim(0);

    // The children run on the same program folder through TALLER_CARPETA.
    if (parte("arranque"))
        arranque(programa.folder());
    if (parte("memoria"))
        memoria(programa.folder());
    std::printf("\nCarga media al acabar: %.1f\n", cargaMedia());
    return 0;
}
