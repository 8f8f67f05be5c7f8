// Documents stored to the cent: the amounts of the work-order invoices (base, VAT, total, amount paid) and of
// their payments that the program made hold no fraction of a cent.
#pragma once

#include "database.h"

#include <QStringList>

// The amounts of more than two decimals in the invoice rows and payments of a file, one line each
// ("FacturasODT FR08/04/00001 Iva 1.6016"), leaving out the invoice numbers given (rows a test put there as an
// older file holds them).
inline QStringList importesConFraccionDeCentimo(Database &db, const QStringList &salvo = {})
{
    QStringList out;
    const auto revisar = [&](const QString &tabla, const QString &columna) {
        const QString sql = QStringLiteral("SELECT NFactura, %2 FROM %1 WHERE %2 IS NOT NULL AND abs(round(%2, 2) - %2) > 0.000001")
                                .arg(tabla, columna);
        for (const QVariantList &f : db.rows(sql)) {
            if (!salvo.contains(f.value(0).toString()))
                out << QStringLiteral("%1 %2 %3 %4").arg(tabla, f.value(0).toString(), columna, f.value(1).toString());
        }
    };
    for (const char *c : {"Nominal", "Iva", "Importe", "Pagado"})
        revisar(QStringLiteral("FacturasODT"), QString::fromLatin1(c));
    revisar(QStringLiteral("Cobros"), QStringLiteral("Cantidad"));
    return out;
}
