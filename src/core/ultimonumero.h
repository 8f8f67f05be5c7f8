// The last document number stored with a prefix, and the next number after it: the common first steps of
// every window that numbers a document.
#pragma once

#include "database.h"

#include <QString>
#include <memory>

// The stored number of that column that begins with the prefix (exactly, case included) and has the greatest
// counter after it (ODT/100000 comes after ODT/99999), or "a0" when there is none. The prefix is a bound
// value: quotes, "%" or "_" in a pattern neither break nor widen the search. Table and column are the
// program's own names.
QString UltimoNumero(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna,
                     const QString &prefijo);

// ExpandirPatron of the pattern, then SiguienteNumero after the last stored number with that prefix.
QString NuevoNumero(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna,
                    const QString &patron, int desplazamiento = 0);
