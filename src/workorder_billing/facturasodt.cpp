#include "facturasodt.h"

#include "aplicacion.h"
#include "database.h"
#include "datacontrol.h"
#include "format.h"
#include "formula.h"
#include "importesodt.h"
#include "likerange.h"
#include "modal.h"
#include "numeracion.h"
#include "numerosodt.h"
#include "settings.h"
#include "typedbox.h"
#include "ultimonumero.h"

namespace facturasodt {

namespace {

std::shared_ptr<Database> bd()
{
    return Database::open(RutaBD);
}

}  // namespace

namespace {

// The greatest counter that follows the prefix (exactly, case included) in a column, 0 when none. The column's
// index answers: the numbers of the prefix are read from the greatest down, and the first few decide (counters
// of one prefix have the same width while they stay under 100 000).
qint64 mayorContador(Database &db, const QString &tabla, const QString &prefijo)
{
    const QString sql = QStringLiteral("SELECT TOP 20 NFactura FROM %1 WHERE NFactura LIKE ? ESCAPE '\\' "
                                       "ORDER BY NFactura DESC").arg(tabla);
    qint64 mayor = 0;
    for (const QVariantList &fila : db.rows(sql, {likerange::literal(prefijo) + QStringLiteral("%")})) {
        const QString numero = fila.value(0).toString();
        if (!numero.startsWith(prefijo, Qt::CaseSensitive))
            continue;
        const QString cola = numero.mid(prefijo.size());
        bool esNumero = !cola.isEmpty() && cola.size() <= 18;
        for (QChar c : cola)
            esNumero = esNumero && c.isDigit() && c.unicode() < 128;
        if (esNumero)
            mayor = std::max(mayor, cola.toLongLong());
    }
    return mayor;
}

}  // namespace

QString SiguienteFactura()
{
    auto db = bd();
    const QString prefijo = ExpandirPatron(NumFacturasODT);
    const qint64 mayor = std::max(mayorContador(*db, QStringLiteral("ODTS"), prefijo),
                                  mayorContador(*db, QStringLiteral("FacturasODT"), prefijo));
    if (mayor == 0)
        return SiguienteNumero(QStringLiteral("a0"), prefijo, 0);
    // A counter of more digits than the top rows show (past 99 999) is left to the full rule.
    if (mayor >= 99999)
        return NuevoNumeroFacturaOdt(db);
    return SiguienteNumero(prefijo + QString::number(mayor), prefijo, 0);
}

bool FacturaEnUso(const QString &numero)
{
    auto db = bd();
    return db->scalar(QStringLiteral("SELECT 1 FROM ODTS WHERE NFactura=?"), {numero}).isValid()
           || db->scalar(QStringLiteral("SELECT 1 FROM FacturasODT WHERE NFactura=?"), {numero}).isValid();
}

std::optional<QString> NumeroAlGuardarFactura(const QString &enCaja, const QString &propuesto)
{
    QString numero = enCaja.trimmed();
    if (numero.isEmpty())
        numero = propuesto.trimmed().isEmpty() ? SiguienteFactura() : propuesto;
    return NumeroAlGuardar(numero, propuesto, FacturaEnUso, SiguienteFactura);
}

bool TecleadoEnUso(const QString &enCaja, const QString &propuesto)
{
    const QString numero = enCaja.trimmed();
    return !numero.isEmpty() && numero != propuesto.trimmed() && FacturaEnUso(numero);
}

QString MensajeEnUso(const QString &numero)
{
    return QStringLiteral("El número de factura ") + numero.trimmed() + QStringLiteral(" ya está en uso.");
}

void Rehusar(const QString &mensaje, int estilo)
{
    UserAction::storeNow();
    modal::MsgBox(mensaje, estilo);
}

QString SiguienteAlbaran()
{
    const QString prefijo = ExpandirPatron(NumAlbaranesODT);
    return SiguienteNumero(UltimoNumero(bd(), QStringLiteral("ODTS"), QStringLiteral("NAlbaran"), prefijo), prefijo, 0);
}

void GrabarFactura(DataControl *facturas, DataControl *cobros, const QString &numero, const QDate &fecha,
                   const Decimal &neto, bool pagada, const QDate &fechaCobro)
{
    const ImportesFacturaOdt importes = ImportesFacturaOdtDe(neto);
    const Decimal total = importes.total;
    // Opened to add a row: only the rows of this number are read, never the whole table.
    facturas->setConnectionString(conexion());
    facturas->setRecordSource(QStringLiteral("SELECT * from FacturasODT where NFactura=?"), {numero});
    facturas->Refresh();
    Recordset *fila = facturas->recordset();
    fila->AddNew();
    fila->setField(1, numero);
    fila->setField(2, fecha);
    fila->setField(3, importes.base.toDouble());
    fila->setField(4, importes.iva.toDouble());
    fila->setField(7, total.toDouble());
    if (pagada) {
        cobros->setConnectionString(conexion());
        cobros->setRecordSource(QStringLiteral("SELECT * From Cobros where NFactura=?"), {numero});
        cobros->Refresh();
        Recordset *cobro = cobros->recordset();
        cobro->AddNew();
        cobro->setField(2, numero);
        cobro->setField(3, fechaCobro);
        cobro->setField(4, total.toDouble());
        cobro->Update();
        fila->setField(8, total.toDouble());
    } else {
        fila->setField(8, 0.0);
    }
    fila->Update();
}

void EliminarFactura(const QString &numero)
{
    auto db = bd();
    Database::Action accion(db);
    db->execute(QStringLiteral("UPDATE ODTS SET NFactura='No' WHERE NFactura=?"), {numero});
    db->execute(QStringLiteral("DELETE FROM FacturasODT WHERE NFactura=?"), {numero});
    db->execute(QStringLiteral("DELETE FROM Cobros WHERE NFactura=?"), {numero});
    accion.commit();
}

void DevolverMateriales(const QString &nodt)
{
    auto db = bd();
    const QList<QVariantList> lineas =
        db->rows(QStringLiteral("SELECT NArticulo, Unidades FROM MaterialesODT WHERE NODT=? ORDER BY Id"), {nodt});
    for (const QVariantList &linea : lineas) {
        const QString codigo = linea.value(0).toString();
        const Decimal unidades = Decimal::fromVariant(linea.value(1));
        if (codigo.trimmed().isEmpty() || unidades.isZero())
            continue;
        const QVariantList articulo =
            db->rows(QStringLiteral("SELECT TOP 1 Id_Art, StockInicial FROM Articulos WHERE Codigo=? ORDER BY Id_Art"),
                     {codigo}).value(0);
        if (articulo.isEmpty())
            continue;
        const Decimal stock = Decimal::fromVariant(articulo.value(1)) + unidades;
        db->execute(QStringLiteral("UPDATE Articulos SET StockInicial=? WHERE Id_Art=?"), {stock.toDouble(), articulo.value(0)});
    }
}

QString formulaOdt(const QString &numero)
{
    return QStringLiteral("{ODTS.NODT}=") + formula::quoted(numero);
}

QString formulaOdts(const QStringList &numeros)
{
    QString f = QStringLiteral("{ODTS.NODT} like [");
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

std::optional<QDate> FechaFactura(const QString &texto)
{
    const typedbox::Reading r = typedbox::read(typedbox::Kind::Date, texto);
    if (r.valid && !r.empty)
        return r.date;
    modal::MsgBox(typedbox::notADate(), modal::Critical);
    return std::nullopt;
}

}  // namespace facturasodt
