// Reading a list: how its first rows come, and from what statement the rest follow. A list is read a page at a
// time, so what the user waits for is its first rows, not its whole answer; SQLite plans a statement for the whole
// answer. A search read through the index of the searched column, in a list ordered by another column, sorts every
// match before it gives the first row: when the matches are many, walking the index of the ordering column and
// testing each row gives the first rows far sooner; when they are few, SQLite's own plan is the quick one. Without
// the file's statistics SQLite may also take the other road where it is the slow one: walking the ordering index,
// it passes every row of the order to find a handful of matches (a plate's among years of work orders); reading
// the matches first, through the searched column's index, and sorting them gives the first rows far sooner then.
//
// read() rewrites the statement once (the words index, the LIKE ranges, the counters first, the walk; see
// firstrows, likerange, wordindex) and then takes the first way that serves, in this order. "The walk" is the other
// road from SQLite's plan: where that plan sorts, the walk along the ordering index (orderedWalk below); where it
// reads along the order, the matches first (matchesFirst below), not through the words index. What firstrows finds
// for a text is asked of the memory first (readmemory), and kept there once found.
//
//   way             | taken when                                          | reads
//   ----------------|-----------------------------------------------------|--------------------------------------------
//   kept counters   | the statement reads the counters first, its values  | the kept counters alone (Keys::again); it
//                   | narrow its last reading's and the file is unchanged | serves when they were the whole list or all
//                   | (readmemory::keptKeys)                              | still match, else the next way is taken
//   race            | the file keeps a write-ahead log, the statement     | SQLite's plan for raceAfter (at once the walk
//                   | only reads, its walk is along the ordering index,   | when it is expected), then the walk beside it
//                   | nothing is uncommitted and the pool has a free      | on the reader: first to its rows
//                   | reader                                              |
//   turns           | no race, and SQLite's plan is not expected          | SQLite's plan within `planned`, then the walk
//                   | (readmemory::expectedWay: the way of the last       | within `walk`. The matches first: when they
//                   | reading, where it only gets cheaper as a search     | are expected, first and to their end; else
//                   | narrows: the way that sorts the matches)            | SQLite's plan within `walk`, then they
//                   |                                                     | within `planned` (the way along the order
//                   |                                                     | has the larger allowance)
//   SQLite's plan   | always, when nothing before gave the rows           | to its end
//
// The matches first never race: they look up a row of each joined table for every match, rows that a reader's own
// cache seldom holds (five to ten times slower there than on the list's connection, whose cache has them from the
// lists read before).
//
// The rows after the first ones come from the statement chosen, so a list keeps one order; the walk's order and
// SQLite's can differ only among rows with equal ordering values. The way taken, and the counters of the first rows,
// are remembered for the next reading of the same statement (readmemory).
#pragma once

#include "boundsql.h"
#include "columns.h"
#include "firstrows.h"

#include <QString>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>
#include <memory>

class Database;
struct sqlite3;
struct sqlite3_stmt;

namespace listreading {

// The rows a first reading gives: what a grid shows and measures its columns by, and one more to tell whether more
// follow.
constexpr int FirstRows = 64;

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

struct RaceJob;

// The walk read beside SQLite's plan. It runs only while the file keeps a write-ahead log (a reader on another
// connection then never holds up a save) and the caller's connection has written nothing it has not committed
// (so that the other connection sees all it would see), on a reader of the connection's pool (readerpool::reader) that no unfinished
// statement holds to an older state of the file. That connection is read-only; a statement left reading on it is finished before any
// save, as every list's is.
class Race {
public:
    // Null when no race can run for the connection (the caller checks the journal).
    static std::unique_ptr<Race> prepare(sqlite3 *h, const BoundSql &walk, int columns, int wanted);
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

// A list's first reading.
struct Reading {
    QVector<ColumnInfo> columns;
    QVector<QVariantList> rows;      // its first rows, at most FirstRows + 1
    sqlite3_stmt *cursor = nullptr;  // the statement that gives the rows after those, in order (the caller's to
                                     // finish); null when the rows are the whole list or come from `read` alone
    bool whole = false;              // the rows are the whole list
    BoundSql read;                   // what gives the list's rows from any point (as SQLite reads it)
    BoundSql count;                  // what counts them (without the counters first)
    QString statement;               // the statement as the memory knows it (readmemory)
};

// Reads the first rows of a statement in SQLite's form, with its bound values. Throws DbError.
Reading read(Database &db, const BoundSql &statement);

// The rewritings a reading takes (firstrows), each found once per connection and text: what the memory holds for the
// text (readmemory), else what firstrows finds, kept there. Each binds the statement's values.
firstrows::Keys keysFirst(sqlite3 *h, const BoundSql &statement);
BoundSql orderedWalk(sqlite3 *h, const BoundSql &statement);
BoundSql matchesFirst(sqlite3 *h, const BoundSql &statement);

// The last rows of a long list, read with its count so that a jump to its end finds them: its last two pages.
struct Tail {
    int first = 0;  // the position (from 0) of the first of them
    QVector<QVariantList> rows;
};
// Reads them on a reader beside the connection (the count worker's), given the list's count: `stretch` is what
// gives the list's rows with two more values bound last, LIMIT and OFFSET; pages of pageRows rows. False when they
// could not be read.
bool readTail(sqlite3 *reader, const BoundSql &stretch, qint64 count, int pageRows, Tail &tail);

// Reads rows of a statement until it has the number wanted (SQLITE_ROW), the statement ends (SQLITE_DONE), the
// budget of work is spent (SQLITE_INTERRUPT) or reading fails (its code). For reading on past the first rows.
int readOn(sqlite3_stmt *stmt, int columns, int wanted, int budget, QVector<QVariantList> &rows);

}  // namespace listreading
