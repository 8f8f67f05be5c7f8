#include "countworker.h"

#include "readerpool.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace countworker {

enum class State { Queued, Running, Done, Failed, Cancelled };

struct Job {
    Request request;
    std::function<void(qint64)> done;  // touched on the submitting thread only
    std::function<void()> afterRead;   // likewise
    QObject *receiver = nullptr;       // where `done` runs (the application object)
    State state = State::Queued;       // guarded by the worker's mutex
    qint64 result = -1;
    bool counted = false;              // the count is in result (the last rows may still be read)
};

namespace {

// What the worker knows of a file's orphans, for the reader it has them from.
struct Connection {
    sqlite3 *db = nullptr;
    qint64 dataVersion = -1;                // of the last orphan check
    QHash<QString, bool> orphansFound;      // by orphan statement, valid while dataVersion holds
};

class Worker {
public:
    std::mutex mutex;
    std::condition_variable wake;      // a job arrived, or stop
    std::condition_variable finished;  // a running job ended
    std::deque<std::shared_ptr<Job>> queue;
    std::shared_ptr<Job> running;
    sqlite3 *runningDb = nullptr;
    QHash<sqlite3 *, std::shared_ptr<Connection>> connections;  // by the connection the count is asked for
    QSet<sqlite3 *> held;              // connections whose counts wait (hold)
    std::thread thread;
    bool stopping = false;
    std::atomic<int> startedCount{0};
    std::atomic<int> interruptedCount{0};

    void start()
    {
        if (thread.joinable())
            return;
        stopping = false;
        thread = std::thread([this] { loop(); });
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            if (runningDb)
                sqlite3_interrupt(runningDb);
            for (auto &job : queue)
                job->state = State::Cancelled;
            queue.clear();
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
        std::lock_guard lock(mutex);
        connections.clear();
    }

    // The pool's counting reader of the file the job counts in. Called with the mutex held.
    std::shared_ptr<Connection> connectionFor(sqlite3 *owner)
    {
        sqlite3 *db = readerpool::counter(owner);
        if (!db)
            return nullptr;
        std::shared_ptr<Connection> &c = connections[owner];
        if (!c || c->db != db)
            c = std::make_shared<Connection>(Connection{db, -1, {}});
        return c;
    }

    static bool scalar(sqlite3 *db, const BoundSql &statement, qint64 *value)
    {
        sqlite3_stmt *st = statement.prepare(db);
        if (!st)
            return false;
        const int rc = sqlite3_step(st);
        const bool ok = rc == SQLITE_ROW;
        if (ok)
            *value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return ok;
    }

    // Runs one job on its connection, without the mutex. Returns false when it failed or was interrupted.
    bool count(sqlite3 *db, Connection &connection, const Request &r, qint64 *value)
    {
        const BoundSql *counted = &r.count;
        if (!r.orphans.isEmpty()) {
            // The driving table alone counts exactly while each of its rows has an owner; that is checked once
            // for each state of the file (PRAGMA data_version moves when any other connection commits).
            qint64 version = -1;
            if (!scalar(db, {QStringLiteral("PRAGMA data_version")}, &version))
                return false;
            if (version != connection.dataVersion) {
                connection.dataVersion = version;
                connection.orphansFound.clear();
            }
            auto found = connection.orphansFound.constFind(r.orphans);
            if (found == connection.orphansFound.cend()) {
                qint64 any = 1;
                if (!scalar(db, {r.orphans}, &any))
                    return false;
                found = connection.orphansFound.insert(r.orphans, any != 0);
            }
            if (*found)
                counted = &r.whole;
        }
        return scalar(db, *counted, value);
    }

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            auto next = queue.end();
            wake.wait(lock, [this, &next] {
                next = std::find_if(queue.begin(), queue.end(),
                                    [this](const std::shared_ptr<Job> &j) { return !held.contains(j->request.owner); });
                return stopping || next != queue.end();
            });
            if (stopping)
                return;
            std::shared_ptr<Job> job = *next;
            queue.erase(next);
            const std::shared_ptr<Connection> connection = connectionFor(job->request.owner);
            sqlite3 *db = connection ? connection->db : nullptr;
            if (!db) {
                job->state = State::Failed;
                finished.notify_all();
                continue;
            }
            job->state = State::Running;
            running = job;
            runningDb = db;
            ++startedCount;
            lock.unlock();
            qint64 value = -1;
            const bool ok = count(db, *connection, job->request, &value);
            lock.lock();
            running.reset();
            runningDb = nullptr;
            if (job->state == State::Cancelled) {
                ++interruptedCount;
            } else {
                job->state = ok ? State::Done : State::Failed;
                job->result = value;
                job->counted = ok;
                if (ok && job->receiver) {
                    // Back on the thread that asked; the job may have been cancelled meanwhile.
                    QMetaObject::invokeMethod(
                        job->receiver,
                        [job] {
                            if (job->done)
                                job->done(job->result);
                        },
                        Qt::QueuedConnection);
                }
            }
            finished.notify_all();
            if (job->state == State::Done && job->request.readAfter && value > job->request.readAfterAbove) {
                job->state = State::Running;
                running = job;
                runningDb = db;
                lock.unlock();
                const bool read = job->request.readAfter(db, value);
                lock.lock();
                running.reset();
                runningDb = nullptr;
                if (job->state == State::Cancelled) {
                    ++interruptedCount;
                } else {
                    job->state = State::Done;
                    if (read && job->receiver) {
                        QMetaObject::invokeMethod(
                            job->receiver,
                            [job] {
                                if (job->afterRead)
                                    job->afterRead();
                            },
                            Qt::QueuedConnection);
                    }
                }
                finished.notify_all();
            }
        }
    }
};

Worker &worker()
{
    static Worker *w = [] {
        auto *created = new Worker;
        qAddPostRoutine([] { worker().stop(); });
        return created;
    }();
    return *w;
}

}  // namespace

std::shared_ptr<Job> submit(const Request &request, std::function<void(qint64)> done, std::function<void()> afterRead)
{
    auto job = std::make_shared<Job>();
    job->request = request;
    job->done = std::move(done);
    job->afterRead = std::move(afterRead);
    job->receiver = QCoreApplication::instance();
    Worker &w = worker();
    {
        std::lock_guard lock(w.mutex);
        w.start();
        w.queue.push_back(job);
    }
    w.wake.notify_one();
    return job;
}

bool finish(const std::shared_ptr<Job> &job, qint64 *count)
{
    if (!job)
        return false;
    Worker &w = worker();
    std::unique_lock lock(w.mutex);
    if (job->state == State::Queued) {
        job->state = State::Cancelled;
        job->done = nullptr;
        std::erase(w.queue, job);
        return false;
    }
    w.finished.wait(lock, [&] { return job->counted || job->state != State::Running; });
    job->done = nullptr;
    if (!job->counted)
        return false;
    *count = job->result;
    return true;
}

void cancel(const std::shared_ptr<Job> &job)
{
    if (!job)
        return;
    Worker &w = worker();
    std::lock_guard lock(w.mutex);
    job->done = nullptr;
    job->afterRead = nullptr;
    if (job->state == State::Queued) {
        std::erase(w.queue, job);
        job->state = State::Cancelled;
    } else if (job->state == State::Running) {
        job->state = State::Cancelled;
        if (w.running == job && w.runningDb)
            sqlite3_interrupt(w.runningDb);
    }
}

void forget(sqlite3 *owner)
{
    Worker &w = worker();
    std::unique_lock lock(w.mutex);
    for (auto &job : w.queue) {
        if (job->request.owner == owner)
            job->state = State::Failed;
    }
    std::erase_if(w.queue, [&](const std::shared_ptr<Job> &job) { return job->request.owner == owner; });
    if (w.running && w.running->request.owner == owner) {
        w.running->state = State::Cancelled;
        sqlite3_interrupt(w.runningDb);
        w.finished.wait(lock, [&] { return !w.running || w.running->request.owner != owner; });
    }
    w.finished.notify_all();
    w.connections.remove(owner);
}

void hold(sqlite3 *owner)
{
    Worker &w = worker();
    std::unique_lock lock(w.mutex);
    w.held.insert(owner);
    w.finished.wait(lock, [&] { return !w.running || w.running->request.owner != owner; });
    w.connections.remove(owner);
}

void resume(sqlite3 *owner)
{
    Worker &w = worker();
    {
        std::lock_guard lock(w.mutex);
        w.held.remove(owner);
    }
    w.wake.notify_all();
}

int started() { return worker().startedCount; }
int interrupted() { return worker().interruptedCount; }

}  // namespace countworker
