/*
 * Parses the statement once with SqlStatement, then looks for each plain LIKE of a column against
 * a bound text that stands as a whole condition beside an equality of the same column to a text.
 * It tests that text against the pattern with jetsql::like and rewrites the LIKE's span to 1 or 0
 * through SqlStatement::changed.
 */
#include "settledlike.h"

#include "jetsql.h"
#include "sqlstatement.h"

#include <QMetaType>

namespace settledlike {

void settle(BoundSql &statement)
{
    // A cheap text test spares parsing statements that cannot hold a LIKE.
    if (!statement.sql.contains(QLatin1String("like"), Qt::CaseInsensitive))
        return;
    const auto read = SqlStatement::of(statement.sql);
    QList<SqlStatement::Change> changes;
    for (const SqlStatement::Like &like : read->likes()) {
        if (like.operand != SqlStatement::Like::Column || like.negated || like.notLike || like.parameter >= statement.values.size()
            || statement.values.at(like.parameter).typeId() != QMetaType::QString)
            continue;
        bool whole = false;  // the LIKE is one of the conditions, not part of one
        const SqlStatement::Condition *fixing = nullptr;
        for (const SqlStatement::Condition &c : read->conditions()) {
            whole = whole || (c.from == like.from && c.end == like.end);
            if (c.equalsText && !fixing && c.column.compare(like.column, Qt::CaseInsensitive) == 0
                && c.table.compare(like.table, Qt::CaseInsensitive) == 0)
                fixing = &c;
        }
        bool number = false;
        if (!whole || !fixing || (fixing->text.trimmed().toDouble(&number), number))
            continue;
        const bool matches = jetsql::like(fixing->text, statement.values.at(like.parameter).toString(), like.escape);
        changes.append({like.from, like.end, matches ? QStringLiteral("1") : QStringLiteral("0"), {}});
    }
    // Applied even when no LIKE was settled.
    statement = SqlStatement::changed(statement, changes);
}

}  // namespace settledlike
