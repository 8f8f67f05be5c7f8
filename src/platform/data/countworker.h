// Counts the rows of a list away from the user-interface thread. One worker thread counts on the counting reader of
// the connection's pool (readerpool::counter), and runs one count statement at a time: a job that is no longer
// wanted (the list was read again after the next key) is dropped before it starts, or interrupted while it runs.
// Each count is a single statement, finished or interrupted, so the worker never holds a read open for longer
// than that statement. What counts a list, the cheaper count of a join's driving table included, is chosen here
// (requestFor); what the worker reads after a count is the caller's (Request::readAfter).
#pragma once

#include "boundsql.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

struct sqlite3;

namespace countworker {

struct Job;

// What to count: the statement (SQLite's form, one row with one number) with its bound values. When `driving` is
// set, it counts only the driving table of a many-to-one join, which is exact only while every row of it has its
// owner: `orphans` answers whether one has not (asked once per state of the file), and the worker runs `driving` only
// when none has; else it counts the whole join.
struct Request {
    sqlite3 *owner = nullptr;  // the connection whose file is counted
    BoundSql count;
    BoundSql driving;
    QString orphans;        // "SELECT EXISTS (...)": a driving row without its owner
    // A reading that follows a count above readAfterAbove on the same reader, while the job is still wanted (the
    // last rows of a long list, listreading::readTail): it is given the number, and says whether it read something
    // to hand over (submit's `afterRead`). Still one short statement at a time, dropped like the count when the
    // list goes.
    std::function<bool(sqlite3 *reader, qint64 count)> readAfter;
    qint64 readAfterAbove = 0;
};

// What counts the rows of a list (its statement in SQLite's form, with its values): the statement without its final
// order, counted.
BoundSql countOf(const BoundSql &list);
// The request that counts a list on the connection's file: countOf, and the driving table alone where the
// statement is "SELECT ... FROM driving INNER JOIN owner ON driving.key = owner.rowid" (the owner's
// INTEGER PRIMARY KEY), its conditions reading the driving table only.
Request requestFor(sqlite3 *owner, const BoundSql &list);

// Queues a count. `done` runs on the thread that called submit (through its event loop) with the number,
// unless the job was cancelled first; it is not called when the count failed (ask for it again then).
// `afterRead` runs the same way afterwards, when the request's readAfter read something.
std::shared_ptr<Job> submit(const Request &request, std::function<void(qint64)> done, std::function<void()> afterRead = {});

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
