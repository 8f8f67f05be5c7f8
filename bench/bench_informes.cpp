// How long the report engine takes: a work-order invoice of two pages, and a listing of 10 000 clients, laid
// out and written to PDF. Median of several runs each.
#include "database.h"
#include "demodata.h"
#include "medidas.h"
#include "render.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int runReportBench()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("informes.tvx"));
    if (!QFile::copy(QStringLiteral(TALLER_PROGRAM_DIR "/Nueva"), ruta))
        return 1;
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    DemoDataOptions opciones;
    opciones.clients = 10000;
    opciones.documentMonths = 3;
    opciones.referenceDate = QDate(2008, 5, 31);
    generateDemoData(ruta, opciones);

    // One invoiced work order with enough material lines for a second page.
    auto db = Database::open(ruta);
    const QString odt = db->scalar(QStringLiteral("select NODT from ODTS where NFactura <> 'No' order by NODT")).toString();
    {
        Database::Action accion(db);
        for (int i = 0; i < 45; ++i)
            db->execute(QStringLiteral("insert into MaterialesODT (NODT, NArticulo, Unidades, Precio, Dto, Descripcion)"
                                       " values (?, ?, 1, 12.5, 0, ?)"),
                        {odt, QStringLiteral("A%1").arg(i), QStringLiteral("PIEZA DE PRUEBA %1").arg(i)});
        accion.commit();
    }
    Database::closeAll();

    const QString carpeta = QStringLiteral(TALLER_PROGRAM_DIR);
    struct Caso {
        const char *nombre;
        QString plantilla;
        QString formula;
        int veces;
    };
    const QList<Caso> casos = {
        {"Factura de una ODT", carpeta + QStringLiteral("/VORNAFACODT.rpt"), QStringLiteral("{ODTS.NODT} ='") + odt + QLatin1Char('\''), 15},
        {"Listado de 10 000 clientes", carpeta + QStringLiteral("/VORNACLIENTES2.rpt"), QString(), 3},
    };
    std::printf("%-28s %8s %14s %14s\n", "informe", "páginas", "montaje (ms)", "con PDF (ms)");
    for (const Caso &c : casos) {
        QList<double> montaje, pdf;
        int paginas = 0;
        for (int i = 0; i < c.veces; ++i) {
            QElapsedTimer t;
            t.start();
            const report::Report r = report::Report::run(c.plantilla, ruta, c.formula);
            montaje.append(t.nsecsElapsed() / 1e6);
            paginas = r.pageCount();
            r.renderToPdf(dir.filePath(QStringLiteral("salida.pdf")));
            pdf.append(t.nsecsElapsed() / 1e6);
        }
        std::printf("%-28s %8d %14.1f %14.1f\n", c.nombre, paginas, mediana(montaje), mediana(pdf));
    }
    return 0;
}
