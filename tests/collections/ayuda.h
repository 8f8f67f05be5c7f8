// What the tests of the collections windows share: the program on a fresh file with the main window open
// and the entries registered, clicks on grid cells and headers, and a report request read back as PDF text.
#pragma once

#include "application.h"
#include "busquedaclientes.h"
#include "clients/registration.h"
#include "collections/registration.h"
#include "database.h"
#include "fixture.h"
#include "flexgrid.h"
#include "menu.h"
#include "otraconexion.h"
#include "programa.h"
#include "render.h"
#include "reports/registration.h"
#include "scriptedmodal.h"

#include <QHeaderView>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace prueba {

inline QPoint celda(FlexGrid *grid, int row, int col)
{
    grid->scrollTo(grid->model()->index(row - grid->FixedRows(), col));
    return grid->visualRect(grid->model()->index(row - grid->FixedRows(), col)).center();
}

inline void clicCelda(FlexGrid *grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celda(grid, row, col));
}

inline void dobleClicCelda(FlexGrid *grid, int row, int col)
{
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, celda(grid, row, col));
}

inline void clicCabecera(FlexGrid *g, int col)
{
    QHeaderView *h = g->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
}

// The texts of a column, rows 1 to the last.
inline QStringList columna(FlexGrid *g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

inline QStringList fila(FlexGrid *g, int row, int desde, int hasta)
{
    QStringList out;
    for (int c = desde; c <= hasta; ++c)
        out << g->TextMatrix(row, c);
    return out;
}

// Runs the report a preview request asks for on the open file and returns its text as pdftotext reads it.
inline QString textoPdf(const modal::Prompt &p)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
    report::Report::run(p.text, RutaBD, p.detail).renderToPdf(pdf);
    QProcess proc;
    proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return QString();
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// Selects a client in an open client search by its id and accepts it.
inline void aceptarCliente(int id)
{
    BusquedaClientes *b = form<BusquedaClientes>();
    QVERIFY(b->isVisible());
    Recordset *rs = b->AdodcClientes->recordset();
    QVERIFY(rs && rs->Find(QStringLiteral("Id_Cli=%1").arg(id), Recordset::FromFirst));
    b->CmdAcciones[1]->click();
}

// The documents these windows make are stored to the cent: every header amount (free and commission invoices'
// figures, each receipt, each payment) of a row added since marcar() noted each table's greatest rowid has two
// decimals at most. Rows that were in the file then (an older program's, which the windows never rewrite) are not
// looked at.
class DocumentosAlCentimo {
public:
    DocumentosAlCentimo() = default;
    explicit DocumentosAlCentimo(const QString &ruta) : m_ruta(ruta) { marcar(); }
    // Every row of the file is looked at.
    static DocumentosAlCentimo todos(const QString &ruta)
    {
        DocumentosAlCentimo d;
        d.m_ruta = ruta;
        return d;
    }
    // The rows in the file now are the file's own.
    void marcar()
    {
        OtraConexion c(m_ruta);
        m_desde.clear();
        for (const Cabecera &t : cabeceras())
            m_desde << c.numero(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(t.clave, t.tabla));
    }
    // "Tabla.Columna: valor" for each amount with more than two decimals; empty when none.
    QStringList conMasDeDosDecimales() const
    {
        QStringList out;
        if (m_ruta.isEmpty() || !QFile::exists(m_ruta))
            return out;
        OtraConexion c(m_ruta);
        const QList<Cabecera> &tablas = cabeceras();
        for (int i = 0; i < tablas.size(); ++i) {
            for (const QString &col : tablas.at(i).importes) {
                const QString sql = QStringLiteral("select %1 || ' ' || quote(%2) from %3 where %1 > %4 and %2 is not null "
                                                   "and abs(%2 * 100 - round(%2 * 100)) > 0.000001")
                                        .arg(tablas.at(i).clave, col, tablas.at(i).tabla)
                                        .arg(m_desde.value(i));
                for (const QString &v : c.columna(sql))
                    out << QStringLiteral("%1.%2: %3").arg(tablas.at(i).tabla, col, v);
            }
        }
        return out;
    }

private:
    struct Cabecera {
        QString tabla;
        QString clave;
        QStringList importes;
    };
    static const QList<Cabecera> &cabeceras()
    {
        static const QList<Cabecera> t = {
            {QStringLiteral("FacturasLibres"), QStringLiteral("Id"),
             {QStringLiteral("Suma"), QStringLiteral("Iva"), QStringLiteral("Total"), QStringLiteral("Dto")}},
            {QStringLiteral("Comisiones"), QStringLiteral("Id"),
             {QStringLiteral("Suma"), QStringLiteral("Iva"), QStringLiteral("Retencion"), QStringLiteral("Resto")}},
            {QStringLiteral("Recibos"), QStringLiteral("id"), {QStringLiteral("Importe")}},
            {QStringLiteral("Cobros"), QStringLiteral("Id"), {QStringLiteral("Cantidad")}},
        };
        return t;
    }
    QString m_ruta;
    QList<qlonglong> m_desde;
};

// The program of a collections window's test: its file holds what the test's set-up wrote, the entries of the
// reports, the clients and the collections are registered, the main window is shown, and at the end no document
// amount written since the set-up goes beyond the cent.
class ProgramaDeCobros : public ProgramaEnPrueba {
protected:
    std::shared_ptr<Database> db;
    DocumentosAlCentimo alCentimo;

    // After the set-up's own rows.
    void abrirMenuDeCobros()
    {
        registerReports();
        registerClients();
        registerCollections();
        mostrarMenu();
        alCentimo = DocumentosAlCentimo(programa->databasePath());
    }

    void terminarCobros()
    {
        db.reset();
        terminar([this] { return alCentimo.conMasDeDosDecimales(); });
    }
};

}  // namespace prueba
