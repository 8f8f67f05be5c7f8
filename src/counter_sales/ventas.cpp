#include "ventas.h"

#include "aplicacion.h"
#include "database.h"
#include "format.h"
#include "formula.h"
#include "likerange.h"
#include "numeracion.h"
#include "settings.h"
#include "typedbox.h"

namespace ventas {

namespace {

std::shared_ptr<Database> bd()
{
    return Database::open(RutaBD);
}

// The greatest counter that follows the prefix in a column, 0 when none. The column's index answers: the
// numbers of the prefix are read from the greatest down, and the first few that are the prefix followed by
// digits decide (counters of one prefix have the same width while they stay under 100 000).
qint64 mayorContador(Database &db, const QString &tabla, const QString &columna, const QString &prefijo)
{
    const QString sql = QStringLiteral("SELECT TOP 20 %1 FROM %2 WHERE %1 LIKE ? ESCAPE '\\' ORDER BY %1 DESC")
                            .arg(columna, tabla);
    qint64 mayor = 0;
    for (const QVariantList &fila : db.rows(sql, {likerange::literal(prefijo) + QStringLiteral("%")})) {
        const QString numero = fila.value(0).toString();
        const QString cola = numero.mid(prefijo.size());
        if (cola.isEmpty() || cola.size() > 18)
            continue;
        bool esNumero = true;
        for (QChar c : cola)
            esNumero = esNumero && c.isDigit() && c.unicode() < 128;
        if (esNumero)
            mayor = std::max(mayor, cola.toLongLong());
    }
    return mayor;
}

QString siguiente(const QString &prefijo, qint64 mayor)
{
    return SiguienteNumero(mayor > 0 ? prefijo + QString::number(mayor) : QStringLiteral("a0"), prefijo, 0);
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
    auto db = bd();
    const QString prefijo = ExpandirPatron(NumAlbVentas);
    const qint64 mayor = std::max(mayorContador(*db, QStringLiteral("Albaranes"), QStringLiteral("Id_Alb"), prefijo),
                                  mayorContador(*db, QStringLiteral("Salidas"), QStringLiteral("Id_Alb"), prefijo));
    return siguiente(prefijo, mayor);
}

QString SiguienteFactura()
{
    auto db = bd();
    const QString prefijo = ExpandirPatron(NumFacVentas);
    const qint64 mayor = std::max(mayorContador(*db, QStringLiteral("Albaranes"), QStringLiteral("NFactura"), prefijo),
                                  mayorContador(*db, QStringLiteral("Facturas"), QStringLiteral("Id_Fac"), prefijo));
    return siguiente(prefijo, mayor);
}

bool FacturaEnUso(const QString &numero)
{
    auto db = bd();
    return db->scalar(QStringLiteral("SELECT 1 FROM Albaranes WHERE NFactura=?"), {numero}).isValid()
           || db->scalar(QStringLiteral("SELECT 1 FROM Facturas WHERE Id_Fac=?"), {numero}).isValid();
}

void GrabarFactura(const Factura &f)
{
    // An invoice is never stored without its date.
    if (!f.fecha.isValid() || (f.pagada && !f.fechaCobro.isValid()))
        throw typedbox::Refused(typedbox::notADate());
    auto db = bd();
    Database::Action accion(db);
    const double total = f.total.rounded(2).toDouble();
    if (f.pagada)
        db->execute(QStringLiteral("INSERT INTO Cobros (NFactura, Fecha, Cantidad) VALUES (?, ?, ?)"),
                    {f.numero, fmt::isoDate(f.fechaCobro), total});
    db->execute(QStringLiteral("INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) VALUES (?, ?, ?, ?, ?)"),
                {f.numero, f.idCliente, fmt::isoDate(f.fecha), f.pagada ? total : 0.0, total});
    accion.commit();
}

void EliminarFactura(const QString &numero)
{
    auto db = bd();
    Database::Action accion(db);
    db->execute(QStringLiteral("DELETE FROM Facturas WHERE Id_Fac=?"), {numero});
    db->execute(QStringLiteral("DELETE FROM Cobros WHERE NFactura=?"), {numero});
    db->execute(QStringLiteral("UPDATE Albaranes SET NFactura='No' WHERE NFactura=?"), {numero});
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
               {(Decimal::fromVariant(stock) + unidades).toDouble(), idArt});
}

QString formulaAlbaran(const QString &numero)
{
    return QStringLiteral("{Albaranes.Id_Alb}=") + formula::quoted(numero);
}

QString formulaAlbaranes(const QStringList &numeros)
{
    // Each number between double quotes, a double quote inside doubled, separated by commas.
    QString f = QStringLiteral("{Albaranes.Id_Alb} like [");
    for (const QString &n : numeros)
        f += QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\",");
    if (f.endsWith(QLatin1Char(',')))
        f.chop(1);
    return f + QLatin1Char(']');
}

QString plantilla(const QString &nombre)
{
    return settings::programFolder() + QLatin1Char('/') + nombre;
}

QString hoyTexto()
{
    return fmt::boxDate(numeracion::hoy());
}

}  // namespace ventas
