// What the counter-sale tests share: a program folder with the sale windows' entries registered, a fixed
// today, and quick ways to put clients, articles and sales into the file and to read the printed documents.
#pragma once

#include "aplicacion.h"
#include "counter_sales/registro.h"
#include "database.h"
#include "fixture.h"
#include "form.h"
#include "menu.h"
#include "numeracion.h"
#include "opcentrada.h"
#include "programa.h"
#include "render.h"
#include "reports/registro.h"
#include "clients/registro.h"
#include "scriptedmodal.h"
#include "settings.h"

#include <QProcess>
#include <QtTest>

struct VentasFixture {
    std::unique_ptr<TempProgram> programa;
    Menu *menu = nullptr;

    // Today is 15 April 2008 for every numbering: prefixes AR08/04/ and FV08/04/.
    static QDate hoy() { return QDate(2008, 4, 15); }

    void iniciar()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        numeracion::setHoy(hoy());
        OpcEntrada::setHoy(hoy());
        NumAlbVentas = QStringLiteral("AR&Año&/&Mes&/&");
        NumFacVentas = QStringLiteral("FV&Año&/&Mes&/&");
        registrarInformes();
        registrarClientes();
        registrarVentas();
        menu = form<Menu>();
        menu->Show();
    }

    void terminar()
    {
        Menu::borrarAcciones();
        FormRegistry::clear();
        Database::closeAll();
        numeracion::setHoy(QDate());
        OpcEntrada::setHoy(QDate());
        programa.reset();
    }

    std::shared_ptr<Database> db() const { return Database::open(programa->databasePath()); }
    QVariant valor(const QString &sql, const QVariantList &p = {}) const { return db()->scalar(sql, p); }
    int cuenta(const QString &sql, const QVariantList &p = {}) const { return db()->scalar(sql, p).toInt(); }

    int cliente(const QString &codigo, const QString &nombre, const QString &nif = QString())
    {
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values (?, ?, ?)"), {codigo, nombre, nif});
        return int(db()->lastInsertId());
    }
    int articulo(const QString &codigo, const QString &nombre, double precio, double stock)
    {
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, PrecioVenta, StockInicial) values (?, ?, ?, ?)"),
                      {codigo, nombre, precio, stock});
        return int(db()->lastInsertId());
    }
    double stock(const QString &codigo) const
    {
        return valor(QStringLiteral("select StockInicial from Articulos where Codigo=?"), {codigo}).toDouble();
    }
    // A stored sale with one line per amount (one unit at that price); amounts as the editor stores them.
    void venta(const QString &albaran, int idCli, const QString &fechaIso, const QString &nominal,
               const QString &factura = QStringLiteral("No"), int lineas = 1)
    {
        const Decimal n = Decimal::parse(QString(nominal).replace(QLatin1Char('.'), QLatin1Char(','))).value();
        const Decimal iva = (n * Decimal(16) / Decimal(100)).rounded(2);
        db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, Fecha, Id_Cli, NFactura, Suma, Nominal, Iva, Total) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {albaran, fechaIso, idCli, factura, n.plainPoint(), n.plainPoint(),
                       iva.fixed(2, false).replace(QLatin1Char(','), QLatin1Char('.')), (n + iva).plainPoint()});
        for (int i = 0; i < lineas; ++i)
            db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Id_Art, Descripcion, Cantidad, Codigo, Precio, Dto) "
                                         "values (?, 0, 'LINEA', 1, '', ?, 0)"),
                          {albaran, (n / Decimal(lineas)).toDouble()});
    }

    // A report request answered by rendering it to a PDF file read back with pdftotext.
    static bool esInforme(const modal::Prompt &p) { return p.kind == modal::Prompt::Report || p.kind == modal::Prompt::Print; }
    ScriptedModal::Responder aPdf(QString &texto, const QString &nombre)
    {
        const QString pdf = programa->folder() + QLatin1Char('/') + nombre + QStringLiteral(".pdf");
        const QString ruta = programa->databasePath();
        return [pdf, ruta, &texto](const modal::Prompt &p) {
            report::Report r = report::Report::run(p.text, ruta, p.detail);
            r.renderToPdf(pdf);
            QProcess proc;
            proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            proc.waitForFinished(20000);
            texto = QString::fromUtf8(proc.readAllStandardOutput());
            return modal::Answer{modal::Ok, QString()};
        };
    }
};
