#include "ultimonumero.h"

#include "numeracion.h"

// A name as the windows' SQL writes it: in brackets (double quotes would make it a text).
static QString identificador(const QString &nombre)
{
    QString n = nombre;
    n.remove(QLatin1Char(']'));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

QString UltimoNumero(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna,
                     const QString &prefijo)
{
    const QString c = identificador(columna);
    // The counter is what follows the prefix; the longest counter is the greatest, then the text order.
    // The range in front (in the column's own collation) lets an index on the column read only the numbers
    // that begin with the prefix; the exact comparison after it decides, as before.
    const QString sql = QStringLiteral(
                            "SELECT %1 FROM %2 WHERE %1 >= ? AND %1 < ? || char(1114111)"
                            " AND substr(%1, 1, length(?)) = ? COLLATE BINARY"
                            " AND length(%1) > length(?)"
                            " AND substr(%1, length(?) + 1) NOT GLOB '*[^0-9]*'"
                            " ORDER BY length(%1) DESC, %1 COLLATE BINARY DESC LIMIT 1")
                            .arg(c, identificador(tabla));
    const QVariant ultimo = db->scalar(sql, {prefijo, prefijo, prefijo, prefijo, prefijo, prefijo});
    return ultimo.isValid() && !ultimo.isNull() ? ultimo.toString() : QStringLiteral("a0");
}

QString NuevoNumero(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna,
                    const QString &patron, int desplazamiento)
{
    const QString prefijo = ExpandirPatron(patron);
    return SiguienteNumero(UltimoNumero(db, tabla, columna, prefijo), prefijo, desplazamiento);
}

std::optional<QString> NumeroAlGuardar(const QString &enCaja, const QString &propuesto,
                                       const std::function<bool(const QString &)> &enUso,
                                       const std::function<QString()> &siguiente)
{
    const QString numero = enCaja.trimmed();
    if (!enUso(numero))
        return numero;
    if (numero != propuesto.trimmed())
        return std::nullopt;
    // Taken by another desk since it was proposed: the next free one, checked as well (a number typed by hand
    // elsewhere may stand after the last one counted).
    for (int intento = 0; intento < 1000; ++intento) {
        const QString otro = siguiente();
        if (!enUso(otro))
            return otro;
    }
    return std::nullopt;
}
