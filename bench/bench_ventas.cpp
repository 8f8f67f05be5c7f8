// How fast the list of counter sales answers a keystroke, and how fast a batch of invoices is made, in a
// workshop with 100 000 sales of 300 000 lines: the real windows, offscreen. A keystroke is timed from the key
// press to the painted grid; the batch from the click on "Facturar" to the request of the first preview.
#include "application.h"
#include "database.h"
#include "demodata.h"
#include "facturacionventas.h"
#include "fixture.h"
#include "lvrecambios.h"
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
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Ventas = 100000;
constexpr int Facturadas = 1000;  // the batch

// Sales over 1 000 days before 9 April 2008, a third of them invoiced, each with three lines.
void generarVentas(Database &db)
{
    db.executeNative(QStringLiteral(
        "INSERT INTO Albaranes (Id_Alb, Fecha, Id_Cli, NFactura, Suma, Nominal, Iva, Total) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "SELECT 'AR' || printf('%07d', i), date('2008-04-09', '-' || (i % 1000) || ' days'), "
        "(SELECT min(Id_Cli) FROM Clientes) + (i * 7919) % (SELECT count(*) FROM Clientes), "
        "CASE WHEN i % 3 = 0 THEN 'FV' || printf('%07d', i) ELSE 'No' END, "
        "(i % 500) || '.5', (i % 500) || '.5', '1.00', (i % 500) || '.6' FROM n").arg(Ventas));
    db.executeNative(QStringLiteral(
        "INSERT INTO Salidas (Id_Alb, Id_Art, Descripcion, Cantidad, Codigo, Precio, Dto) "
        "SELECT a.Id_Alb, 0, 'PIEZA ' || k.k, 1, '', 10, 0 FROM Albaranes a, "
        "(SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k ORDER BY a.Id, k.k"));
    db.executeNative(QStringLiteral("ANALYZE"));
}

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

}  // namespace

int runVentasBench()
{
    QElapsedTimer reloj;
    reloj.start();
    const std::unique_ptr<TempProgram> programa = programaConClientes(20000, 0);
    if (!programa)
        return 1;
    RutaBD = programa->databasePath();
    Database &db = *Database::open(RutaBD);
    generarVentas(db);
    std::printf("Ventas: %d ventas, %d líneas, 20 000 clientes (generados en %.1f s)\n\n", Ventas, Ventas * 3,
                reloj.elapsed() / 1000.0);
    numbering::setToday(QDate(2008, 4, 9));
    NumAlbVentas = QStringLiteral("AR&Año&/&Mes&/&");
    NumFacVentas = QStringLiteral("FV&Año&/&Mes&/&");
    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);
    QRandomGenerator azar(2008);

    LVRecambios *l = form<LVRecambios>();
    l->LlamadoDesde = menu;
    reloj.start();
    l->Show();
    const double apertura = reloj.nsecsElapsed() / 1e6;
    if (!QTest::qWaitForWindowExposed(l))
        std::fprintf(stderr, "sales list not exposed\n");

    std::printf("| mostrar | búsqueda por | pulsaciones | filas (mediana) | mediana ms | p90 ms | máx ms |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|\n");
    const QStringList filtros = {QStringLiteral("Todos"), QStringLiteral("Facturadas"), QStringLiteral("Sin Facturar")};
    const QStringList columnas = {QStringLiteral("Albaran"), QStringLiteral("Factura"), QStringLiteral("Cliente"),
                                  QStringLiteral("NIF")};
    const QStringList fuentes = {QStringLiteral("select Id_Alb from Albaranes"),
                                 QStringLiteral("select NFactura from Albaranes where NFactura <> 'No'"),
                                 QStringLiteral("select Nombre from Clientes"), QStringLiteral("select NIF from Clientes")};
    double peor = 0;
    for (int fi = 0; fi < filtros.size(); ++fi) {
        l->Option2[fi]->setChecked(true);
        for (int c = 0; c < columnas.size(); ++c) {
            l->Option1[c]->setChecked(true);
            QList<double> ms, filas;
            for (const QString &palabra : palabras(db, fuentes.at(c), azar, 8)) {
                {
                    const QSignalBlocker quieto(l->txtBusqueda);
                    l->txtBusqueda->clear();
                }
                for (int i = 0; i < std::min<qsizetype>(5, palabra.size()); ++i) {
                    reloj.start();
                    QTest::keyClicks(l->txtBusqueda, QString(palabra.at(i)));
                    l->MSHSalidas->viewport()->repaint();
                    ms << reloj.nsecsElapsed() / 1e6;
                    filas << std::max(0, l->MSHSalidas->Rows() - 2);
                }
            }
            // Emptying the box lists every sale of the filter again.
            for (int i = 0; i < 3; ++i) {
                {
                    const QSignalBlocker quieto(l->txtBusqueda);
                    l->txtBusqueda->setText(QStringLiteral("A"));
                }
                l->txtBusqueda->setCursorPosition(1);
                reloj.start();
                QTest::keyClick(l->txtBusqueda, Qt::Key_Backspace);
                l->MSHSalidas->viewport()->repaint();
                ms << reloj.nsecsElapsed() / 1e6;
                filas << std::max(0, l->MSHSalidas->Rows() - 2);
            }
            peor = std::max(peor, percentil(ms, 1.0));
            std::printf("| %s | %s | %lld | %.0f | %.1f | %.1f | %.1f |\n", qPrintable(filtros.at(fi)),
                        qPrintable(columnas.at(c)), static_cast<long long>(ms.size()), percentil(filas, 0.5),
                        percentil(ms, 0.5), percentil(ms, 0.9), percentil(ms, 1.0));
            std::fflush(stdout);
        }
    }
    // A click on a filter option re-queries at once.
    QList<double> clics;
    for (int i = 0; i < 9; ++i) {
        reloj.start();
        l->Option2[i % 3]->click();
        l->MSHSalidas->viewport()->repaint();
        clics << reloj.nsecsElapsed() / 1e6;
    }
    peor = std::max(peor, percentil(clics, 1.0));
    std::printf("\nOpening the list: %.1f ms. A click on a filter option: median %.1f ms, max %.1f ms. Slowest "
                "answer of all: %.1f ms.\n\n", apertura, percentil(clics, 0.5), percentil(clics, 1.0), peor);

    // The batch: 1 000 uninvoiced sales chosen, marked paid.
    l->CmdMultiFactura->click();
    MultiFacturaV *m = form<MultiFacturaV>();
    const QList<QVariantList> pendientes =
        db.rows(QStringLiteral("SELECT TOP %1 Id_Alb FROM Albaranes WHERE NFactura='No' ORDER BY Id").arg(Facturadas));
    for (const QVariantList &p : pendientes)
        m->List1->addItem(p.value(0).toString());
    const Lote lote = facturarLote(m->CmdFacturar, int(pendientes.size()));
    const int hechas = db.scalar(QStringLiteral("SELECT count(*) FROM Facturas")).toInt();
    std::printf("Multi Factura: %d invoices (%d previews) in %.0f ms from the click to the first preview request.\n",
                hechas, lote.previas, lote.hastaPrimera);
    std::fflush(stdout);
    FormRegistry::clear();
    Database::closeAll();
    return 0;
}
