// What the counter-sale tests share: a program folder with the sale windows' entries registered, a fixed
// today, and quick ways to put clients, articles and sales into the file and to read the printed documents.
#pragma once

#include "programamenu.h"
#include "counter_sales/registro.h"
#include "reports/registro.h"
#include "clients/registro.h"
#include "settings.h"

#include <QtTest>

struct VentasFixture : ProgramaConMenu {
    // Today is 15 April 2008 for every numbering: prefixes AR08/04/ and FV08/04/.
    void iniciar()
    {
        prepararPrograma();
        if (QTest::currentTestFailed())
            return;
        registrarVentanas();
    }
    // Another desk (a child process, see otropuesto.h) on the folder and file of the test that started it.
    void iniciarPuesto(const QString &carpeta, const QString &ruta)
    {
        prepararPuesto(carpeta, ruta);
        registrarVentanas();
    }
    void registrarVentanas()
    {
        NumAlbVentas = QStringLiteral("AR&Año&/&Mes&/&");
        NumFacVentas = QStringLiteral("FV&Año&/&Mes&/&");
        registrarInformes();
        registrarClientes();
        registrarVentas();
        mostrarMenu();
    }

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
};
