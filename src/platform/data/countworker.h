// Counts the rows of a list away from the user-interface thread. One worker thread counts on the counting reader of
// the connection's pool (readerpool::counter), and runs one count statement at a time: a job that is no longer
// wanted (the list was read again after the next key) is dropped before it starts, or interrupted while it runs.
// Each count is a single statement, finished or interrupted, so the worker never holds a read open for longer
// than that statement.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;

namespace countworker {

struct Job;

// What to count: the statement (SQLite's form, one row with one number) and its bound values. When `driving`
// is set, the statement counts only the driving table of a many-to-one join, which is exact only while every
// row of it has its owner: `orphans` answers whether one has not, and the worker then runs `whole` instead.
struct Request {
    sqlite3 *owner = nullptr;  // the connection whose file is counted
    QByteArray sql;
    QVariantList params;
    QByteArray whole;       // the full count, when sql counts the driving table only
    QByteArray orphans;     // "SELECT EXISTS (...)": a driving row without its owner
    // After a count above tailAfter, the last two pages of pageRows rows of the list are read too, so that a jump
    // to the end finds them: tailSql is the list's query with two more bound values (LIMIT, OFFSET).
    QByteArray tailSql;
    QVariantList tailParams;
    int pageRows = 0;
    int tailAfter = 0;
};

// The last rows of a list, from position first (0-based).
struct Tail {
    int first = 0;
    QVector<QVariantList> rows;
};

// Queues a count. `done` runs on the thread that called submit (through its event loop) with the number,
// unless the job was cancelled first; it is not called when the count failed (ask for it again then).
// `tail`, when given, runs the same way afterwards with the last rows, when they were read.
std::shared_ptr<Job> submit(const Request &request, std::function<void(qint64)> done,
                            std::function<void(const Tail &)> tail = {});

// The job's number, waiting for it when the worker is counting it right now. A job not yet started is taken
// back (false): the caller counts on its own connection, which is faster than waiting in the queue. False too
// when the count failed or was interrupted.
bool finish(const std::shared_ptr<Job> &job, qint64 *count);

// Drops the job (its `done` will not run); interrupts it when it is running.
void cancel(const std::shared_ptr<Job> &job);

// Drops the counts of a connection's file (before the file is closed, copied, compacted or replaced), after
// interrupting a count that reads it; the pool's readers can be closed then.
void forget(sqlite3 *owner);

// Waits for the count that reads the connection's file (if any) to end, and keeps the next counts of that file
// waiting until resume(): meanwhile the pool's readers can close (while the file leaves the write-ahead log).
void hold(sqlite3 *owner);
void resume(sqlite3 *owner);

// Counts run so far and counts interrupted (for tests and the benchmark).
int started();
int interrupted();

}  // namespace countworker
