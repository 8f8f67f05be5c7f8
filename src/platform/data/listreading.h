// Reading a list: how its first rows come, and from what statement the rest follow. A list is read a page at a
// time, so what the user waits for is its first rows, not its whole answer; SQLite plans a statement for the whole
// answer. A search read through the index of the searched column, in a list ordered by another column (sales by
// client name, newest first), sorts every match before it gives the first row (USE TEMP B-TREE FOR ORDER BY in its
// plan): when the matches are many, an ordered index read gives the first rows far sooner. An "ordered index read"
// (orderedWalk below; the code calls it the walk) is the same statement with the ordering column's table forced
// with INDEXED BY onto an index that begins with the ordering column, so rows come in order as they are found, each
// tested against the conditions; when the matches are few, SQLite's own plan is the quick one. Where the file's
// statistics are missing or mislead, SQLite may also take the other road where it is the slow one: a tab of work
// orders searched by plate is read along ODTS_Interna_Fecha (its Interna = 'No' looks selective to a planner that
// knows no figures), each order's vehicle looked up, passing every order to find the handful of one plate. Reading
// the matches first (matchesFirst below: the ordering table forced onto an index the searched table leads to,
// ODTS_Id_Coche, so SQLite reads the plate's range, its orders, and sorts them) gives the first rows far sooner then.
//
// read() rewrites the statement once: a search of a column the list's own filter fixes is answered once
// (settledlike), a search by a later word of a name reads the words index (wordindex::useWordIndex), a LIKE of plain
// text gets a range on its column (likerange), a words search that matches many rows goes through the table in order
// (wordindex::readInTableOrder). Then come the texts a reading may take, each found once per text: the rowids first
// (keysFirst) and the ordered index read (orderedWalk, carried to the text without the LIKE ranges by
// firstrows::carryWalk, since it tests every row it passes and the ranges only lead SQLite's plan to an index), or,
// where SQLite's plan reads along the order, the matches first (matchesFirst), never through the words index. Each
// is asked of the memory first (readmemory); what it does not hold, firstrows finds, and the memory keeps. Then
// read() takes the first way that serves, in this order:
//
//   way             | taken when                                          | reads
//   ----------------|-----------------------------------------------------|--------------------------------------------
//   kept rowids     | the statement reads the rowids first, its values    | the kept rowids alone (Keys::again); it
//                   | narrow its last reading's and the file is unchanged | serves when they were the whole list or all
//                   | (readmemory::keptKeys)                              | still match, else the next way is taken
//   race            | the file keeps a write-ahead log, the statement     | SQLite's plan for raceAfter (at once the
//                   | only reads, it has an ordered index read along the  | ordered index read when it is expected),
//                   | ordering index, nothing is uncommitted and the pool | then that read beside it on the reader:
//                   | has a free reader                                   | first to its rows
//   turns           | no race, and SQLite's plan is not expected          | SQLite's plan within `planned`, then the
//                   | (readmemory::expectedWay: the way of the last       | ordered index read within `walk`. The
//                   | reading, where it only gets cheaper as a search     | matches first: when they are expected, first
//                   | narrows: the way that sorts the matches)            | and to their end; else SQLite's plan within
//                   |                                                     | `walk`, then they within `planned` (the way
//                   |                                                     | along the order has the larger allowance)
//   SQLite's plan   | always, when nothing before gave the rows           | to its end
//
// "The race": SQLite's plan and the ordered index read run at once, the latter on a reader of the pool
// (readerpool::reader) and a thread of its own, once SQLite's plan has used raceAfter of the thread's processor
// time (never before minSteps instructions, so short lists always take it alone); the first to have its first rows
// wins, the other is stopped, and an ordered index read that won goes on reading on its reader. "Turns": where no
// race can run (the rollback journal, or this connection has written in the open action), the two ways one after the
// other within budgets of the thread's processor time (Budgets; the tests make them tiny, so that every way is
// taken). The matches first never race: they look up a row of each joined table for every match, rows that a
// reader's own cache seldom holds, while the list's connection has them from the lists read before (the cost on a
// reader: docs/benchmarks.md, "The work-order list searched by plate: the matches first").
//
// The rows after the first ones come from the statement chosen, so a list keeps one order; the ordered index read's
// order and SQLite's can differ only among rows with equal ordering values. read() describes the columns from the
// schema's declared types (valuetext::kindFromDeclaredType). The way taken, and the rowids of the first rows, are
// remembered for the next reading of the same statement (readmemory).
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
    // SQLite's plan works this long before the ordered index read starts beside it, when a race can run; false: never
    // race.
    int raceAfter = 1000;
    bool race = true;
};
// The budgets in force (tests make them tiny, so that every way of reading is taken).
Budgets &budgets();

struct RaceJob;

// The ordered index read run beside SQLite's plan. It runs only while the file keeps a write-ahead log (a reader on
// another connection then never holds up a save) and the caller's connection has written nothing it has not committed
// (so that the other connection sees all it would see), on a reader of the connection's pool (readerpool::reader) that
// no unfinished statement holds to an older state of the file. That connection is read-only; a statement left reading
// on it is finished before any save, as every list's is.
class Race {
public:
    // Null when no race can run for the connection (the caller checks the journal mode).
    static std::unique_ptr<Race> prepare(sqlite3 *h, const BoundSql &walk, int columns, int wanted);
    ~Race();
    Race(const Race &) = delete;
    Race &operator=(const Race &) = delete;
    // The ordered index read starts on the race's thread.
    void start();
    bool started() const { return m_started; }
    // The ordered index read has the rows wanted, or its whole answer (its result can be taken).
    bool walkDone() const;
    // Tells the ordered index read to stop and waits until it has; an ordered index read already done keeps its rows.
    void finish();
    bool won() const;
    // After the ordered index read won: its rows, SQLITE_ROW when more follow (its statement, then the caller's to
    // finish) or SQLITE_DONE.
    QVector<QVariantList> takeRows();
    int code() const;
    sqlite3_stmt *takeStatement();

private:
    explicit Race(std::shared_ptr<RaceJob> job);
    std::shared_ptr<RaceJob> m_job;
    bool m_started = false;
};

// Races run so far, and those the ordered index read won (for tests and the benchmark).
int racesStarted();
int racesWon();
// Readings made from the rowids a broader search kept (for tests and the benchmark).
int readsFromKept();

// While it lives, a statement stepped on the connection stops with SQLITE_INTERRUPT once the work passes the
// budget (0: no limit). With a race, the budget starts the ordered index read instead (after raceAfter; at once when
// `walkFirst`), and the statement stops once the ordered index read is done. A first reading is never stopped before
// minSteps; reading on (`Budget::ReadingOn`) is stopped by the clock alone, since its first rows are already shown.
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
    BoundSql count;                  // what counts them (without the rowids first)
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
