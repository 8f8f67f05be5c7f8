// A list is read a page at a time, so what the user waits for is its first rows, not its whole answer. SQLite
// plans a statement for the whole answer: a search read through the index of the searched column, in a list
// ordered by another column, sorts every match before it gives the first row. When the matches are many,
// walking the index of the ordering column and testing each row gives the first rows far sooner; when they are
// few, SQLite's own plan is the quick one. The record set tries SQLite's plan within a small budget of work;
// when that is spent, it reads the walk beside it on a connection and a thread of their own and keeps whichever
// gives the first rows first (a race). Where no race can run, it tries the walk within a larger budget, and only
// then lets SQLite's plan run to its end.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace firstrows {

// Work allowed to each try: processor time of the reading thread, in microseconds. A statement is never
// stopped before minSteps virtual machine instructions, so that a short list always takes SQLite's plan
// whatever else the machine is doing.
struct Budgets {
    int planned = 5000;
    int walk = 12000;
    int minSteps = 20000;
    // SQLite's plan works this long before the walk starts beside it, when a race can run; false: never race.
    int raceAfter = 1000;
    bool race = true;
};
// The budgets in force (tests make them tiny, so that every way of reading is taken).
Budgets &budgets();

// The statement with its ordering column's table read through an index that begins with that column
// ("INDEXED BY"), when SQLite's own plan sorts the answer and the forced one does not; empty otherwise. The
// same rows come out, in an order that differs at most among rows with the same ordering value. Answers are
// remembered per connection and text.
QString orderedWalk(sqlite3 *h, const QString &sql);

// The statement read in two steps, where SQLite's plan sorts the whole answer of a join: first the counters of
// the ordering table's rows that match, in the list's order, found through only the tables the conditions and the
// order name (each other table is joined on its counter, so it adds no row, and only its lookups are spared);
// then each row whole by its counter, in that order. The same rows in the same order, for the cost of sorting the
// counters instead of whole rows read from every table. Rows of one ordering value come in the order of their
// counters, so that the list has one order however much of it is read. A condition that asks a subquery of each
// row and takes no value ("EXISTS (SELECT ...)") is asked after the order, of the rows read whole, where a
// condition of the ordering table or a searched table is left to narrow the counters.
// `first` reads only the rows of the first KeysFirstRows counters: the engine keeps those while it sorts instead
// of sorting them all (a search that matches a whole year sorts 15 000 counters to show 65). It gives a row for
// each counter kept, with one more column last: 1 where the row is one of the list's, 0 where it is not (its
// joined row is missing, or a condition asked afterwards refuses it). Fewer rows than KeysFirstRows are the whole
// list; as many, of which some are not the list's, may not be. After that column comes the row's counter.
// `again` is `first` with one more value, bound last: a JSON array of counters, to which the counters are limited.
// A search narrowed by one more letter is read through it from the counters the broader one kept (see keptKeys).
struct Keys {
    QString whole;  // empty when the statement is not of that kind
    QString first;
    QString again;
};
constexpr int KeysFirstRows = 65;
Keys keysFirst(sqlite3 *h, const QString &sql);

// The same walk on another text of the statement, one that differs from it only after the table the walk names
// (the conditions: the walk tests every row it passes, so the ranges that only lead SQLite's plan to an index
// are of no use to it and cost their tests); empty when the texts differ before that point.
QString carryWalk(const QString &sql, const QString &walk, const QString &other);

// Searches as you type narrow. When the last reading of the same statement on the connection had values that
// match at least what these match (each value the same, or a LIKE pattern "AB%" where there is now "ABC%"),
// the way it took is the way expected now. SQLite's plan only gets cheaper as the matches get fewer, so a
// search expected to take it takes it at once; the walk gets dearer, so one that took the walk tries both again
// (SQLite's plan first, within its small budget: the narrower search may now be a quick one for it).
enum class Way { Unknown, Planned, Walk };
Way expectedWay(sqlite3 *h, const QString &sql, const QVariantList &values);
void remember(sqlite3 *h, const QString &sql, const QVariantList &values, Way way);
// The counters a first reading through `Keys::first` kept (fewer than KeysFirstRows when they are the whole list),
// with the state of the file it read (PRAGMA data_version, the connection's changes).
struct KeptKeys {
    QVector<qint64> keys;
    qint64 state[2] = {-1, -1};
};
void rememberKeys(sqlite3 *h, const QString &sql, const QVariantList &values, const KeptKeys &kept);
// Those counters, when the file is as it was and these values narrow that reading's (each the same, or the pattern
// of a LIKE with letters added, as `unranged`, the statement's text before the ranges, shows): the narrower
// search's matches are among the broader one's, so its first counters are among those kept when they are the
// whole list, and are all of them when every one still matches. Empty otherwise.
QVector<qint64> keptKeys(sqlite3 *h, const QString &sql, const QString &unranged, const QVariantList &values,
                         const qint64 state[2]);
// The count of that reading, once known: a search that narrows one of few rows (at most CheapRows) takes SQLite's
// plan at once, whatever way that one took.
constexpr int CheapRows = 4000;
void rememberCount(sqlite3 *h, const QString &sql, const QVariantList &values, int count);
// A read-only connection of the race's pool on which no statement is left unfinished (its next read sees the file
// as it is now), for the race's walk and for a list that goes on reading the file as it was while this connection
// writes; null when every one is busy (at most four per connection).
sqlite3 *readerConnection(sqlite3 *h);

// Closes the race's connections of a connection (the file leaves the write-ahead log); later races open new ones.
void closeReaders(sqlite3 *h);

// Drops what is remembered of a connection and closes its race connections (it closes).
void forget(sqlite3 *h);

struct RaceJob;

// The walk read beside SQLite's plan. It runs only while the file keeps a write-ahead log (a reader on another
// connection then never holds up a save) and the caller's connection has written nothing it has not committed
// (so that the other connection sees all it would see), on a connection of the race's own that no unfinished
// statement holds to an older state of the file. That connection is read-only; a statement left reading on it is finished before any
// save, as every list's is.
class Race {
public:
    // Null when no race can run for the connection (the caller checks the journal).
    static std::unique_ptr<Race> prepare(sqlite3 *h, const QString &walk, const QVariantList &params, int columns, int wanted);
    ~Race();
    Race(const Race &) = delete;
    Race &operator=(const Race &) = delete;
    // The walk starts on the race's thread.
    void start();
    bool started() const { return m_started; }
    // The walk has the rows wanted, or its whole answer (its result can be taken).
    bool walkDone() const;
    // Tells the walk to stop and waits until it has; a walk already done keeps its rows.
    void finish();
    bool won() const;
    // After the walk won: its rows, SQLITE_ROW when more follow (its statement, then the caller's to finish) or
    // SQLITE_DONE.
    QVector<QVariantList> takeRows();
    int code() const;
    sqlite3_stmt *takeStatement();

private:
    explicit Race(std::shared_ptr<RaceJob> job);
    std::shared_ptr<RaceJob> m_job;
    bool m_started = false;
};

// Races run so far, and those the walk won (for tests and the benchmark).
int racesStarted();
int racesWon();
// Readings made from the counters a broader search kept (for tests and the benchmark).
void readFromKept();
int readsFromKept();

// While it lives, a statement stepped on the connection stops with SQLITE_INTERRUPT once the work passes the
// budget (0: no limit). With a race, the budget starts the walk instead (after raceAfter; at once when `walkFirst`),
// and the statement stops once the walk is done. A first reading is never stopped before minSteps; reading on
// (`Budget::ReadingOn`) is stopped by the clock alone, since its first rows are already shown.
class Budget {
public:
    enum Kind { FirstReading, ReadingOn, WalkFirst };
    Budget(sqlite3 *h, int microseconds, Race *race = nullptr, Kind kind = FirstReading);
    ~Budget();
    Budget(const Budget &) = delete;
    Budget &operator=(const Budget &) = delete;
    bool spent() const { return m_spent; }

private:
    static int tick(void *self);
    sqlite3 *m_h;
    Race *m_race;
    qint64 m_budget;
    qint64 m_start = 0;
    int m_steps = 0;
    int m_interval = 1000;
    int m_minSteps = 0;
    bool m_spent = false;
};

}  // namespace firstrows
