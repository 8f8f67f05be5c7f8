#include "facturas.h"

#include "aplicacion.h"
#include "format.h"
#include "formula.h"
#include "likerange.h"
#include "modal.h"
#include "numeracion.h"
#include "settings.h"
#include "ultimonumero.h"

namespace facturas {

const Serie Ventas{QStringLiteral("Facturas"), QStringLiteral("Id_Fac"), QStringLiteral("Albaranes")};
const Serie Odts{QStringLiteral("FacturasODT"), QStringLiteral("NFactura"), QStringLiteral("ODTS")};

bool EnUso(const Serie &serie, const QString &numero)
{
    auto db = Database::open(RutaBD);
    return db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE NFactura=?").arg(serie.documentos), {numero}).isValid()
           || db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(serie.facturas, serie.numero), {numero})
                  .isValid();
}

void EliminarFactura(const Serie &serie, const QString &numero)
{
    auto db = Database::open(RutaBD);
    Database::Action accion(db);
    db->execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(serie.facturas, serie.numero), {numero});
    db->execute(QStringLiteral("DELETE FROM Cobros WHERE NFactura=?"), {numero});
    db->execute(QStringLiteral("UPDATE %1 SET NFactura='No' WHERE NFactura=?").arg(serie.documentos), {numero});
    accion.commit();
}

qint64 MayorContador(Database &db, const QList<QPair<QString, QString>> &columnas, const QString &prefijo,
                     Prefijo comparacion)
{
    qint64 mayor = 0;
    for (const auto &[tabla, columna] : columnas) {
        const QString sql = QStringLiteral("SELECT TOP 20 %1 FROM %2 WHERE %1 LIKE ? ESCAPE '\\' ORDER BY %1 DESC")
                                .arg(columna, tabla);
        for (const QVariantList &fila : db.rows(sql, {likerange::literal(prefijo) + QStringLiteral("%")})) {
            const QString numero = fila.value(0).toString();
            if (comparacion == Prefijo::Exacto && !numero.startsWith(prefijo, Qt::CaseSensitive))
                continue;
            const QString cola = numero.mid(prefijo.size());
            bool esNumero = !cola.isEmpty() && cola.size() <= 18;
            for (QChar c : cola)
                esNumero = esNumero && c.isDigit() && c.unicode() < 128;
            if (esNumero)
                mayor = std::max(mayor, cola.toLongLong());
        }
    }
    return mayor;
}

QString Siguiente(const QString &prefijo, qint64 mayor)
{
    return SiguienteNumero(mayor > 0 ? prefijo + QString::number(mayor) : QStringLiteral("a0"), prefijo, 0);
}

QString MensajeEnUso(const QString &numero)
{
    return QStringLiteral("El número de factura ") + numero.trimmed() + QStringLiteral(" ya está en uso.");
}

bool TecleadoEnUso(const Numeracion &numeracion, const QString &enCaja, const QString &propuesto)
{
    const QString numero = enCaja.trimmed();
    return !numero.isEmpty() && numero != propuesto.trimmed() && numeracion.enUso(numero);
}

bool RehusadoAntes(const Numeracion &numeracion, const QString &enCaja, const QString &propuesto)
{
    if (!TecleadoEnUso(numeracion, enCaja, propuesto))
        return false;
    modal::MsgBox(MensajeEnUso(enCaja), modal::Critical);
    return true;
}

std::optional<QString> AlGuardar(const Numeracion &numeracion, const QString &enCaja, const QString &propuesto)
{
    const std::optional<QString> numero = NumeroAlGuardar(enCaja, propuesto, numeracion.enUso, numeracion.siguiente);
    if (!numero)
        Rehusar(MensajeEnUso(enCaja), modal::Critical);
    return numero;
}

void Rehusar(const QString &mensaje, int estilo)
{
    UserAction::storeNow();
    modal::MsgBox(mensaje, estilo);
}

QString formula(const QString &campo, const QString &numero)
{
    return campo + QLatin1Char('=') + formula::quoted(numero);
}

QString formula(const QString &campo, const QStringList &numeros)
{
    // Each number between double quotes, a double quote inside doubled, separated by commas.
    QStringList literales;
    for (QString n : numeros)
        literales.append(QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    return campo + QStringLiteral(" like [") + literales.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString formula(const QString &campo, qint64 id)
{
    return campo + QLatin1Char('=') + QString::number(id);
}

QString plantilla(const QString &nombre)
{
    return settings::programFolder() + QLatin1Char('/') + nombre;
}

QString hoyTexto()
{
    return fmt::boxDate(numeracion::hoy());
}

}  // namespace facturas
