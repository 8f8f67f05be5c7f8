/*
 * Prepares the held SQL on a SQLite connection and binds its own values, then the extra ones; the
 * caller owns the returned statement and finalizes it.
 */
#include "boundsql.h"

#include "database.h"

#include <sqlite3.h>

sqlite3_stmt *BoundSql::prepare(sqlite3 *h, const QVariantList &more) const
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK || !st) {
        // Finalizing a null statement is a no-op in SQLite, so this is safe on either failure.
        sqlite3_finalize(st);
        return nullptr;
    }
    int i = 0;
    // SQLite numbers parameters from 1, so with two values and one more they bind to 1, 2 and 3.
    for (const QVariant &v : values)
        bindValue(st, ++i, v);
    for (const QVariant &v : more)
        bindValue(st, ++i, v);
    return st;
}
