/*
 * Finds the greatest number stored under a prefix across several (table, column) pairs with a
 * single UNION ALL query. It returns "a0" when no number is found. From that, the work-order
 * counter is read from the order headers and the four line tables, and a new number is made as
 * that counter plus one, zero-padded.
 */
#include "numerosodt.h"

#include <QStringList>

namespace {

// Every ']' is removed, so a name cannot end the bracketed identifier early.
QString identificador(const QString &nombre)
{
    QString n = nombre;
    n.remove(QLatin1Char(']'));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

}  // namespace

QString UltimoNumeroEn(const std::shared_ptr<Database> &db, const QList<QPair<QString, QString>> &columnas,
                       const QString &prefijo)
{
    if (columnas.isEmpty())
        return QStringLiteral("a0");
    QStringList partes;
    QVariantList valores;
    for (const auto &c : columnas) {
        const QString col = identificador(c.second);
        // A value is kept only if it starts with the prefix (compared byte for byte), is longer
        // than the prefix, and has nothing but digits after the prefix.
        partes.append(QStringLiteral("SELECT %1 AS N FROM %2 WHERE substr(%1, 1, length(?)) = ? COLLATE BINARY"
                                     " AND length(%1) > length(?) AND substr(%1, length(?) + 1) NOT GLOB '*[^0-9]*'")
                          .arg(col, identificador(c.first)));
        // Each part binds the prefix to its four placeholders.
        valores << prefijo << prefijo << prefijo << prefijo;
    }
    // The counter is what follows the prefix: without its leading zeros, the longest is the greatest.
    const QString sql = QStringLiteral("SELECT N FROM (%1) ORDER BY length(ltrim(substr(N, ?), '0')) DESC, "
                                       "ltrim(substr(N, ?), '0') COLLATE BINARY DESC, length(N) DESC LIMIT 1")
                            .arg(partes.join(QStringLiteral(" UNION ALL ")));
    // Counters are compared without the prefix and without leading zeros. For example, with prefix
    // "OT", "OT0099" gives "99" and "OT100" gives "100", so "OT100" wins because its counter is
    // longer. When "OT007" and "OT07" tie, the longer stored value, "OT007", is kept.
    valores << prefijo.length() + 1 << prefijo.length() + 1;
    const QVariant ultimo = db->scalar(sql, valores);
    // A missing result or a NULL result both give "a0".
    return ultimo.isValid() && !ultimo.isNull() ? ultimo.toString() : QStringLiteral("a0");
}

qint64 UltimoContadorOdt(const std::shared_ptr<Database> &db, const QString &prefijo)
{
    const QString ultimo = UltimoNumeroEn(db,
                                          {{QStringLiteral("ODTS"), QStringLiteral("NODT")},
                                           {QStringLiteral("TrabajosRealizar_ODT"), QStringLiteral("NODT")},
                                           {QStringLiteral("TrabajosRealizadosODT"), QStringLiteral("NODT")},
                                           {QStringLiteral("MaterialesODT"), QStringLiteral("NODT")},
                                           {QStringLiteral("LineasLibresODT"), QStringLiteral("nODT")}},
                                          prefijo);
    if (ultimo == QLatin1String("a0"))
        return 0;
    // For example, "OT0041" under prefix "OT" gives the counter 41.
    return ultimo.mid(prefijo.length()).toLongLong();
}

QString NumeroNuevaOdt(const std::shared_ptr<Database> &db, const QString &prefijo, int ancho)
{
    const qint64 contador = UltimoContadorOdt(db, prefijo) + 1;
    // For example, with prefix "OT", last counter 41 and width 4, the new number is "OT0042". A
    // counter with more digits than the width is not cut.
    return prefijo + QString::number(contador).rightJustified(ancho, QLatin1Char('0'));
}
