// A statement's text with the values it binds, in the order of its placeholders. The rewritings of a list's
// statement (likerange, wordindex, firstrows), its reading (listreading), the record set and the count worker pass a
// statement only in this form: a rewriting that moves, adds or drops a placeholder changes the values beside it, so
// the text and its values never part.
#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

struct BoundSql {
    QString sql;
    QVariantList values;

    bool isEmpty() const { return sql.isEmpty(); }
    bool operator==(const BoundSql &) const = default;
    // Prepared on the connection with its values bound, and `more` after them (a stretch's LIMIT and OFFSET);
    // null when it does not prepare (the connection holds the error).
    sqlite3_stmt *prepare(sqlite3 *h, const QVariantList &more = {}) const;
};
