// A search of a column that the list's own filter already fixes: "Sin Facturar" is NFactura = 'No', and a search
// of that list by invoice number is NFactura LIKE ?. Whether such a row matches depends on the typed pattern alone
// ('No' LIKE 'F%' is false for every row), yet SQLite tests it row by row, reading the index range of every row
// the filter lets in to find none. Here the LIKE is answered once, for the whole statement.
#pragma once

#include "boundsql.h"

namespace settledlike {

// Where the statement's own WHERE joins with AND a "column = 'TEXT'" and a "column LIKE ?" of the same column, the
// LIKE is replaced by its answer for that text: 0 (the statement gives no row, at once) or 1 (the filter alone
// decides), and its value taken away. A text that reads as a number is left alone: a column of numbers compares it
// as one, so that the stored value's text may differ from the literal's.
void settle(BoundSql &statement);

}  // namespace settledlike
