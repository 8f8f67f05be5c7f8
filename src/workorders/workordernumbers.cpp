#include "workordernumbers.h"

#include <QStringList>

#include <limits>
#include <optional>

namespace {

QString identificador(const QString &nombre)
{
    QString n = nombre;
    n.remove(QLatin1Char(']'));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

}  // namespace

QString lastNumberIn(const std::shared_ptr<Database> &db, const QList<QPair<QString, QString>> &columnas,
                       const QString &prefijo)
{
    if (columnas.isEmpty())
        return QStringLiteral("a0");
    QStringList partes;
    QVariantList valores;
    for (const auto &c : columnas) {
        const QString col = identificador(c.second);
        partes.append(QStringLiteral("SELECT %1 AS N FROM %2 WHERE substr(%1, 1, length(?)) = ? COLLATE BINARY"
                                     " AND length(%1) > length(?) AND substr(%1, length(?) + 1) NOT GLOB '*[^0-9]*'")
                          .arg(col, identificador(c.first)));
        valores << prefijo << prefijo << prefijo << prefijo;
    }
    // The counter is what follows the prefix: without its leading zeros, the longest is the greatest.
    const QString sql = QStringLiteral("SELECT N FROM (%1) ORDER BY length(ltrim(substr(N, ?), '0')) DESC, "
                                       "ltrim(substr(N, ?), '0') COLLATE BINARY DESC, length(N) DESC LIMIT 1")
                            .arg(partes.join(QStringLiteral(" UNION ALL ")));
    valores << prefijo.length() + 1 << prefijo.length() + 1;
    const QVariant ultimo = db->scalar(sql, valores);
    return ultimo.isValid() && !ultimo.isNull() ? ultimo.toString() : QStringLiteral("a0");
}

namespace {

// A number under the prefix: its counter without leading zeros, and its whole length; the greater is the one with
// the longer counter, then the greater counter, then the longer number (more zeros), as lastNumberIn orders.
struct Candidato {
    QString numero, cifras;
    bool mayorQue(const Candidato &o) const
    {
        if (cifras.length() != o.cifras.length())
            return cifras.length() > o.cifras.length();
        if (cifras != o.cifras)
            return cifras > o.cifras;  // digits alone: compared as bytes
        return numero.length() > o.numero.length();
    }
};

}  // namespace

QString greatestNumberIn(const std::shared_ptr<Database> &db, const QList<QPair<QString, QString>> &columnas,
                      const QString &prefijo)
{
    // The prefix's length as SQLite counts it (characters), so that every length below is SQLite's own.
    const qint64 largoPrefijo = db->scalar(QStringLiteral("SELECT length(?)"), {prefijo}).toLongLong();
    std::optional<Candidato> mayor;
    for (const auto &c : columnas) {
        const QString col = identificador(c.second), tabla = identificador(c.first);
        const QString largoMayor = QStringLiteral("SELECT length(%1) FROM %2 WHERE length(%1) < ? AND length(%1) > ? "
                                                  "ORDER BY length(%1) DESC LIMIT 1")
                                       .arg(col, tabla);
        // Of one length, the numbers under the prefix lie between the prefix with zeros and with nines; in the
        // index's order (the column's, letter case aside) the greatest of them is the last that has the prefix
        // exactly and digits alone after it.
        const QString deUnLargo = QStringLiteral("SELECT %1 FROM %2 WHERE length(%1) = ? AND %1 >= ? AND %1 <= ? "
                                                 "AND substr(%1, 1, length(?)) = ? COLLATE BINARY "
                                                 "AND substr(%1, length(?) + 1) NOT GLOB '*[^0-9]*' "
                                                 "ORDER BY %1 DESC LIMIT 1")
                                      .arg(col, tabla);
        qint64 techo = std::numeric_limits<qint64>::max();
        for (;;) {
            const QVariant largo = db->scalar(largoMayor, {techo, largoPrefijo});
            if (!largo.isValid() || largo.isNull())
                break;
            techo = largo.toLongLong();
            const qint64 cifras = techo - largoPrefijo;
            // A shorter number cannot have a longer counter than the greatest found.
            if (mayor && cifras < mayor->cifras.length())
                break;
            const QString desde = prefijo + QString(cifras, QLatin1Char('0')), hasta = prefijo + QString(cifras, QLatin1Char('9'));
            const QVariant n = db->scalar(deUnLargo, {techo, desde, hasta, prefijo, prefijo, prefijo});
            if (!n.isValid() || n.isNull())
                continue;
            const QString numero = n.toString();
            QString resto = numero.mid(prefijo.length());
            qsizetype ceros = 0;
            while (ceros < resto.size() && resto.at(ceros) == QLatin1Char('0'))
                ++ceros;
            const Candidato candidato{numero, resto.mid(ceros)};
            if (!mayor || candidato.mayorQue(*mayor))
                mayor = candidato;
        }
    }
    return mayor ? mayor->numero : QStringLiteral("a0");
}

qint64 lastWorkOrderCounter(const std::shared_ptr<Database> &db, const QString &prefijo)
{
    const QString ultimo = greatestNumberIn(db,
                                          {{QStringLiteral("ODTS"), QStringLiteral("NODT")},
                                           {QStringLiteral("TrabajosRealizar_ODT"), QStringLiteral("NODT")},
                                           {QStringLiteral("TrabajosRealizadosODT"), QStringLiteral("NODT")},
                                           {QStringLiteral("MaterialesODT"), QStringLiteral("NODT")},
                                           {QStringLiteral("LineasLibresODT"), QStringLiteral("nODT")}},
                                          prefijo);
    if (ultimo == QLatin1String("a0"))
        return 0;
    return ultimo.mid(prefijo.length()).toLongLong();
}

QString newWorkOrderNumber(const std::shared_ptr<Database> &db, const QString &prefijo, int ancho)
{
    const qint64 contador = lastWorkOrderCounter(db, prefijo) + 1;
    return prefijo + QString::number(contador).rightJustified(ancho, QLatin1Char('0'));
}
