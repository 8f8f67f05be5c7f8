// Prefix searches that an index can answer. A LIKE whose pattern begins with plain text ("GAR%") is given a
// range on the same column (>= 'gar' and < 'gas', compared without regard to case) in front of it, so SQLite
// reads only that stretch of the column's index instead of every row; the LIKE itself still decides.
#pragma once

#include "boundsql.h"

#include <QString>
#include <QVariantList>

namespace likerange {

// What a user typed into a search box, as a LIKE pattern that matches it literally (with ESCAPE '\'):
// "%", "_" and "\" are escaped, so they find themselves and nothing else.
QString literal(const QString &typed);

// A date column as the lists show it, day first ("dd/mm/yyyy"), from the stored "yyyy-mm-dd": written the same
// way everywhere, so that the file's index of that very expression answers a search of it.
QString dayFirstText(const QString &column);

// A date column searched as the lists show it, by what was typed: the condition (to go after WHERE or AND) and its
// bound values. The LIKE on the day-first text decides (the index of that text answers it); in front of it, the
// digits typed of the day and of the month are compared with their own places in the stored date, which that LIKE
// implies: a list that reads its dates in order (an ordered index read: the statement forced onto an index that
// begins with the ordering column) tests two characters of a row first instead of building its whole text.
using Condition = BoundSql;
Condition dayFirstDate(const QString &column, const QString &typed);

// Rewrites a statement already in SQLite's form, with its bound values, in place. Only "column LIKE ?" (or
// "(expression) LIKE ?": the day-first text of a date, which has an index of its own) with a text value is touched;
// everything else stays as it is. A pattern that is "%" alone (an empty search box) becomes "column IS NOT NULL", which
// is what it matches, with no LIKE to test on every row. "Left(column, n) = 'TEXT'" gets the range of its prefix in
// front of it too.
void addRanges(BoundSql &statement);

}  // namespace likerange
