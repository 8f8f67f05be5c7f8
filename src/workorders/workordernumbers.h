// Numbers of work orders: each follows the greatest counter already stored under its prefix, wherever the program
// keeps such numbers.
#pragma once

#include "database.h"

#include <QPair>
#include <QString>
#include <memory>

// The stored number, among the columns given as (table, column), that begins with the prefix (exactly, case,
// quotes, "%" and "_" included) and has the greatest counter after it; "a0" when there is none.
QString lastNumberIn(const std::shared_ptr<Database> &db, const QList<QPair<QString, QString>> &columns,
                       const QString &prefix);

// The same number as lastNumberIn, found on an index of each column by its length (length(column), column):
// the longest numbers under the prefix first, the greatest of one length read from the index's end, so that only
// a few rows are read whatever the number of orders. Without such an index it is as right, and slower.
QString greatestNumberIn(const std::shared_ptr<Database> &db, const QList<QPair<QString, QString>> &columns,
                      const QString &prefix);

// The greatest counter stored under the prefix in the order headers and in the four line tables (lines can be
// stored before their header is); 0 when there is none.
qint64 lastWorkOrderCounter(const std::shared_ptr<Database> &db, const QString &prefix);

// A new work-order number: the prefix followed by the greatest counter plus one, zero-padded to `width` digits
// (4 from the client window, 5 from the vehicle search).
QString newWorkOrderNumber(const std::shared_ptr<Database> &db, const QString &prefix, int width);
