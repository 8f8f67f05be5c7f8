// What the counter-sale tests share: a program folder with the sale windows' entries registered, a fixed
// today, and quick ways to put clients, articles and sales into the file and to read the printed documents.
#pragma once

#include "programamenu.h"
#include "counter_sales/registration.h"
#include "reports/registration.h"
#include "clients/registration.h"
#include "settings.h"

#include <QSet>
#include <QTest>

struct VentasFixture : ProgramaConMenu {
    // Today is 15 April 2008 for every numbering: prefixes AR08/04/ and FV08/04/.
    void iniciar()
    {
        prepararPrograma();
        if (QTest::currentTestFailed())
            return;
        registrarVentanas();
    }
    // Another workstation (a child process, see otropuesto.h) on the folder and file of the test that started it.
    void iniciarPuesto(const QString &carpeta, const QString &ruta)
    {
        prepararPuesto(carpeta, ruta);
        registrarVentanas();
    }
    void registrarVentanas()
    {
        NumAlbVentas = QStringLiteral("AR&Año&/&Mes&/&");
        NumFacVentas = QStringLiteral("FV&Año&/&Mes&/&");
        registerReports();
        registerClients();
        registerCounterSales();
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
    // A stored sale with one line per amount (one unit at that price); amounts as the editor stores them. It
    // stands for a sale of the file as it was before the test: the check of documents made leaves it out.
    void venta(const QString &albaran, int idCli, const QString &fechaIso, const QString &nominal,
               const QString &factura = QStringLiteral("No"), int lineas = 1)
    {
        const Decimal n = Decimal::parse(QString(nominal).replace(QLatin1Char('.'), QLatin1Char(','))).value();
        const Decimal iva = (n * Decimal(16) / Decimal(100)).rounded(2);
        db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, Fecha, Id_Cli, NFactura, Suma, Nominal, Iva, Total) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {albaran, fechaIso, idCli, factura, n.plainPoint(), n.plainPoint(),
                       iva.fixed(2, false).replace(QLatin1Char(','), QLatin1Char('.')), (n + iva).plainPoint()});
        anteriores.insert(db()->lastInsertId());
        for (int i = 0; i < lineas; ++i)
            db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Id_Art, Descripcion, Cantidad, Codigo, Precio, Dto) "
                                         "values (?, 0, 'LINEA', 1, '', ?, 0)"),
                          {albaran, (n / Decimal(lineas)).toDouble()});
    }

    // The header amounts of the documents in the file that carry more than two decimals, one line each
    // ("Facturas.Total FV08/04/00001: 2044.9292"): sales' net, VAT and total, invoices' total and paid amount,
    // payments. The sales in `anteriores` (rows of the file before the test) are left out.
    static QStringList importesConMasDeDosDecimales(Database &db, const QSet<qint64> &anteriores = {})
    {
        struct Columnas {
            QString tabla, numero;
            QStringList importes;
        };
        const Columnas documentos[] = {
            {QStringLiteral("Albaranes"), QStringLiteral("Id_Alb"),
             {QStringLiteral("Suma"), QStringLiteral("Nominal"), QStringLiteral("Iva"), QStringLiteral("Total")}},
            {QStringLiteral("Facturas"), QStringLiteral("Id_Fac"), {QStringLiteral("Total"), QStringLiteral("Pagado")}},
            {QStringLiteral("Cobros"), QStringLiteral("NFactura"), {QStringLiteral("Cantidad")}},
        };
        QStringList hallados;
        for (const Columnas &d : documentos) {
            const QString sql = QStringLiteral("select Id, %1, %2 from %3").arg(d.numero, d.importes.join(QLatin1Char(',')), d.tabla);
            for (const QVariantList &fila : db.rows(sql)) {
                if (d.tabla == QLatin1String("Albaranes") && anteriores.contains(fila.at(0).toLongLong()))
                    continue;
                for (int i = 0; i < d.importes.size(); ++i) {
                    const QVariant v = fila.at(2 + i);
                    if (v.isNull())
                        continue;
                    // A stored double is read to the ten-thousandth, as amounts are kept.
                    const Decimal importe = Decimal::fromVariant(v);
                    if (importe.rounded(2) != importe)
                        hallados << QStringLiteral("%1.%2 %3: %4").arg(d.tabla, d.importes.at(i), fila.at(1).toString(),
                                                                      v.toString());
                }
            }
        }
        return hallados;
    }

    // After the test: besides the program's own checks of the file, every document the program made is stored to
    // the cent.
    void terminar()
    {
        ProgramaConMenu::terminar([this] { return importesConMasDeDosDecimales(*db(), anteriores); });
        anteriores.clear();
    }

    QSet<qint64> anteriores;  // Albaranes.Id of the sales put in by venta()
};
