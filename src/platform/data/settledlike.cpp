#include "settledlike.h"

#include "jetsql.h"
#include "sentencia.h"

#include <QMetaType>

namespace settledlike {

void settle(BoundSql &statement)
{
    if (!statement.sql.contains(QLatin1String("like"), Qt::CaseInsensitive))
        return;
    const auto read = Sentencia::of(statement.sql);
    QList<Sentencia::Change> changes;
    for (const Sentencia::Like &like : read->likes()) {
        if (like.operand != Sentencia::Like::Column || like.negated || like.notLike || like.parameter >= statement.values.size()
            || statement.values.at(like.parameter).typeId() != QMetaType::QString)
            continue;
        bool whole = false;  // the LIKE is one of the conditions, not part of one
        const Sentencia::Condition *fixing = nullptr;
        for (const Sentencia::Condition &c : read->conditions()) {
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
    statement = Sentencia::changed(statement, changes);
}

}  // namespace settledlike
