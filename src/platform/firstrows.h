// A list is read a page at a time, so what the user waits for is its first rows, not its whole answer. SQLite
// plans a statement for the whole answer: a search read through the index of the searched column, in a list
// ordered by another column, sorts every match before it gives the first row. When the matches are many,
// walking the index of the ordering column and testing each row gives the first rows far sooner; when they are
// few, SQLite's own plan is the quick one. The record set tries SQLite's plan within a small budget of work,
// then the walk within a larger one, and only then lets SQLite's plan run to its end.
#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>

struct sqlite3;

namespace firstrows {

// Work allowed to each try: processor time of the reading thread, in microseconds. A statement is never
// stopped before minSteps virtual machine instructions, so that a short list always takes SQLite's plan
// whatever else the machine is doing.
struct Budgets {
    int planned = 5000;
    int walk = 12000;
    int minSteps = 20000;
};
// The budgets in force (tests make them tiny, so that every way of reading is taken).
Budgets &budgets();

// The statement with its ordering column's table read through an index that begins with that column
// ("INDEXED BY"), when SQLite's own plan sorts the answer and the forced one does not; empty otherwise. The
// same rows come out, in an order that differs at most among rows with the same ordering value. Answers are
// remembered per connection and text.
QString orderedWalk(sqlite3 *h, const QString &sql);

// Searches as you type narrow. When the last reading of the same statement on the connection had values that
// match at least what these match (each value the same, or a LIKE pattern "AB%" where there is now "ABC%"),
// the way it took is the way expected now. SQLite's plan only gets cheaper as the matches get fewer, so a
// search expected to take it takes it at once; the walk gets dearer, so one that took the walk tries both again
// (SQLite's plan first, within its small budget: the narrower search may now be a quick one for it).
enum class Way { Unknown, Planned, Walk };
Way expectedWay(sqlite3 *h, const QString &sql, const QVariantList &values);
void remember(sqlite3 *h, const QString &sql, const QVariantList &values, Way way);
// The count of that reading, once known: a search that narrows one of few rows (at most CheapRows) takes SQLite's
// plan at once, whatever way that one took.
constexpr int CheapRows = 4000;
void rememberCount(sqlite3 *h, const QString &sql, const QVariantList &values, int count);
// Drops what is remembered of a connection (it closes).
void forget(sqlite3 *h);

// While it lives, a statement stepped on the connection stops with SQLITE_INTERRUPT once the work passes the
// budget (0: no limit).
class Budget {
public:
    Budget(sqlite3 *h, int microseconds);
    ~Budget();
    Budget(const Budget &) = delete;
    Budget &operator=(const Budget &) = delete;
    bool spent() const { return m_spent; }

private:
    static int tick(void *self);
    sqlite3 *m_h;
    qint64 m_budget;
    qint64 m_start = 0;
    int m_steps = 0;
    int m_interval = 1000;
    bool m_spent = false;
};

}  // namespace firstrows
