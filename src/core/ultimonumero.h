// The last document number stored with a prefix, and the next number after it: the common first steps of
// every window that numbers a document.
#pragma once

#include "database.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The stored number of that column that begins with the prefix (exactly, case included) and has the greatest
// counter after it (ODT/100000 comes after ODT/99999), or "a0" when there is none. The prefix is a bound
// value: quotes, "%" or "_" in a pattern neither break nor widen the search. Table and column are the
// program's own names.
QString UltimoNumero(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna,
                     const QString &prefijo);

// ExpandirPatron of the pattern, then SiguienteNumero after the last stored number with that prefix.
QString NuevoNumero(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna,
                    const QString &patron, int desplazamiento = 0);

// The number a document is stored with, settled inside the action that stores it (after
// UserAction::lockForWriting(), so that no other desk can take it before the commit). `enCaja` is what the
// window's number box holds and `propuesto` what the window proposed in it. A proposal left as it was is kept
// while it is free; when another desk has stored it meanwhile, the next free number (`siguiente()`) takes its
// place without a question. A number the user typed is taken without the blanks around it while it is free; when
// it is in use the answer is empty, and the window shows its own refusal.
std::optional<QString> NumeroAlGuardar(const QString &enCaja, const QString &propuesto,
                                       const std::function<bool(const QString &)> &enUso,
                                       const std::function<QString()> &siguiente);
