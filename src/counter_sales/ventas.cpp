// Counter-sale invoices. One rule numbers them wherever they are made (`ventas::SiguienteFactura`, one more than the
// greatest counter of the prefix among the sales' and the invoices' numbers), and one function removes an invoice
// whole (`ventas::EliminarFactura`: its row, every payment, its sales released).

#include "ventas.h"

#include "application.h"
#include "database.h"
#include "format.h"
#include "numbering.h"
#include "settings.h"
#include "typedbox.h"

namespace ventas {

namespace {

std::shared_ptr<Database> bd()
{
    return Database::open(RutaBD);
}

// The next number of a pattern after the greatest counter of its prefix in the columns given. The counters are
// read as the in-use check compares numbers: capitals or not.
QString siguienteEn(const QString &patron, const QList<QPair<QString, QString>> &columnas)
{
    return invoices::nextIn(*bd(), columnas, ExpandirPatron(patron), invoices::PrefixMatch::AsColumn);
}

}  // namespace

QString textoImporte(const Decimal &importe)
{
    return importe.plainPoint();
}

QString textoIva(const Decimal &iva)
{
    return iva.fixed(2, false).replace(QLatin1Char(','), QLatin1Char('.'));
}

Decimal ivaDe(const Decimal &neto)
{
    return (neto * Decimal(16) / Decimal(100)).rounded(2);
}

Decimal totalFactura(const Decimal &base)
{
    const Decimal alCentimo = base.rounded(2);
    return alCentimo + ivaDe(alCentimo);
}

QString SiguienteAlbaran()
{
    return siguienteEn(NumAlbVentas, {{QStringLiteral("Albaranes"), QStringLiteral("Id_Alb")},
                                      {QStringLiteral("Salidas"), QStringLiteral("Id_Alb")}});
}

QString SiguienteFactura()
{
    return invoices::next(invoices::CounterSales, NumFacVentas, invoices::PrefixMatch::AsColumn);
}

bool FacturaEnUso(const QString &numero)
{
    return invoices::inUse(invoices::CounterSales, numero);
}

invoices::Numbering Numeracion()
{
    return {FacturaEnUso, SiguienteFactura};
}

void GrabarFactura(const Factura &f)
{
    // An invoice is never stored without its date.
    if (!f.fecha.isValid() || (f.pagada && !f.fechaCobro.isValid()))
        throw typedbox::Refused(typedbox::notADate());
    auto db = bd();
    Database::Action accion(db);
    const QVariant total = QVariant::fromValue(f.total.rounded(2));
    if (f.pagada)
        db->execute(QStringLiteral("INSERT INTO Cobros (NFactura, Fecha, Cantidad) VALUES (?, ?, ?)"),
                    {f.numero, fmt::isoDate(f.fechaCobro), total});
    db->execute(QStringLiteral("INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) VALUES (?, ?, ?, ?, ?)"),
                {f.numero, f.idCliente, fmt::isoDate(f.fecha), f.pagada ? total : QVariant::fromValue(Decimal()), total});
    accion.commit();
}

void MoverStock(Database &db, qint64 idArt, const Decimal &unidades)
{
    if (idArt == 0 || unidades.isZero())
        return;
    const QVariant stock = db.scalar(QStringLiteral("Select StockInicial from Articulos where Id_Art=?"), {idArt});
    if (!stock.isValid())
        return;
    db.execute(QStringLiteral("update Articulos set StockInicial=? where Id_Art=?"),
               {QVariant::fromValue(Decimal::fromVariant(stock) + unidades), idArt});
}

QString formulaAlbaran(const QString &numero)
{
    return invoices::formula(QStringLiteral("{Albaranes.Id_Alb}"), numero);
}

QString formulaAlbaranes(const QStringList &numeros)
{
    return invoices::formula(QStringLiteral("{Albaranes.Id_Alb}"), numeros);
}

}  // namespace ventas
