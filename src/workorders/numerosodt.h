// Numbers of work orders: each follows the greatest counter already stored under its prefix, wherever the program
// keeps such numbers.
#pragma once

#include "database.h"

#include <QPair>
#include <QString>
#include <memory>

// The stored number, among the columns given as (table, column), that begins with the prefix (exactly, case,
// quotes, "%" and "_" included) and has the greatest counter after it; "a0" when there is none.
QString UltimoNumeroEn(const std::shared_ptr<Database> &db, const QList<QPair<QString, QString>> &columnas,
                       const QString &prefijo);

// The same number as UltimoNumeroEn, found on an index of each column by its length (length(column), column):
// the longest numbers under the prefix first, the greatest of one length read from the index's end, so that only
// a few rows are read whatever the number of orders. Without such an index it is as right, and slower.
QString MayorNumeroEn(const std::shared_ptr<Database> &db, const QList<QPair<QString, QString>> &columnas,
                      const QString &prefijo);

// The greatest counter stored under the prefix in the order headers and in the four line tables (lines can be
// stored before their header is); 0 when there is none.
qint64 UltimoContadorOdt(const std::shared_ptr<Database> &db, const QString &prefijo);

// A new work-order number: the prefix followed by the greatest counter plus one, zero-padded to `ancho` digits
// (4 from the client window, 5 from the vehicle search).
QString NumeroNuevaOdt(const std::shared_ptr<Database> &db, const QString &prefijo, int ancho);
