// Prefix searches that an index can answer. A LIKE whose pattern begins with plain text ("GAR%") is given a
// range on the same column (>= 'gar' and < 'gas', compared without regard to case) in front of it, so SQLite
// reads only that stretch of the column's index instead of every row; the LIKE itself still decides.
#pragma once

#include <QString>
#include <QVariantList>

namespace likerange {

// What a user typed into a search box, as a LIKE pattern that matches it literally (with ESCAPE '\'):
// "%", "_" and "\" are escaped, so they find themselves and nothing else.
QString literal(const QString &typed);

// Rewrites a statement already in SQLite's form, with its bound values, in place. Only "column LIKE ?" with a
// text value is touched; everything else stays as it is. A pattern that is "%" alone (an empty search box)
// becomes "column IS NOT NULL", which is what it matches, with no LIKE to test on every row.
void addRanges(QString &sql, QVariantList &params);

}  // namespace likerange
