#include "countworker.h"

#include "database.h"
#include "readerpool.h"
#include "sqlstatement.h"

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

// The name a token gives, its double quotes undone.
QString nameOf(const jetsql::Token &t)
{
    if (t.kind != jetsql::Token::Name || !t.text.startsWith(QLatin1Char('"')))
        return t.text;
    return t.text.mid(1, t.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

// A count over "driving INNER JOIN owner ON driving.key = owner.rowid" whose conditions read the driving table
// only: the driving table alone gives the same number while every row of it has its owner (the plate, make
// and model indexes hold the owner's id, so such a count reads one index). Fills the request's cheap form. Read on
// the statement's tokens: a number ("1.5") is one token, a quoted text is never taken for a name.
void countDrivingTable(sqlite3 *h, const BoundSql &list, Request &r)
{
    const auto statement = SqlStatement::of(list.sql);
    // The tokens other than blanks, up to the final order (which changes no count).
    const int end = statement->orderAt() < 0 ? int(list.sql.size()) : statement->orderAt();
    std::vector<const jetsql::Token *> v;
    for (const jetsql::Token &t : statement->tokens()) {
        if (t.at >= end)
            break;
        if (t.kind != jetsql::Token::Space)
            v.push_back(&t);
    }
    const auto word = [&](size_t i, const char *key) {
        return i < v.size() && v[i]->kind == jetsql::Token::Word && v[i]->key == QLatin1String(key);
    };
    const auto op = [&](size_t i, const char *text) {
        return i < v.size() && v[i]->kind == jetsql::Token::Op && v[i]->text == QLatin1String(text);
    };
    const auto plain = [&](size_t i) { return i < v.size() && v[i]->kind == jetsql::Token::Word; };
    // "SELECT columns FROM first INNER JOIN second ON (a.x = b.y)", the FROM outside parentheses, then the end or
    // "WHERE conditions".
    if (!word(0, "SELECT"))
        return;
    size_t i = 1;
    for (int depth = 0; i < v.size() && !(depth == 0 && word(i, "FROM")); ++i)
        depth += op(i, "(") ? 1 : op(i, ")") ? -1 : 0;
    if (i == 1 || !plain(i + 1) || !word(i + 2, "INNER") || !word(i + 3, "JOIN") || !plain(i + 4) || !word(i + 5, "ON"))
        return;
    const QString first = v[i + 1]->text, second = v[i + 4]->text;
    size_t k = i + 6;
    const bool grouped = op(k, "(");
    k += grouped ? 1 : 0;
    if (!plain(k) || !op(k + 1, ".") || !plain(k + 2) || !op(k + 3, "=") || !plain(k + 4) || !op(k + 5, ".") || !plain(k + 6))
        return;
    const QString leftTable = v[k]->text, leftKey = v[k + 2]->text, rightTable = v[k + 4]->text, rightKey = v[k + 6]->text;
    k += 7;
    if (grouped && !op(k++, ")"))
        return;
    const size_t whereAt = k + 1;
    if (k < v.size() && (!word(k, "WHERE") || whereAt >= v.size()))
        return;
    const bool where = whereAt < v.size();
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    if (!((same(leftTable, first) && same(rightTable, second)) || (same(leftTable, second) && same(rightTable, first))))
        return;
    QString driving, drivingKey, owner, ownerKey;
    if (isRowKey(h, rightTable, rightKey) && !isRowKey(h, leftTable, leftKey)) {
        driving = leftTable, drivingKey = leftKey, owner = rightTable, ownerKey = rightKey;
    } else if (isRowKey(h, leftTable, leftKey) && !isRowKey(h, rightTable, rightKey)) {
        driving = rightTable, drivingKey = rightKey, owner = leftTable, ownerKey = leftKey;
    } else {
        return;
    }
    if (where) {
        const QStringList ownerColumns = [&] {
            QStringList names;
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(h, "SELECT name FROM pragma_table_info(?)", -1, &st, nullptr) == SQLITE_OK) {
                bindValue(st, 1, owner);
                while (sqlite3_step(st) == SQLITE_ROW)
                    names.append(columnValue(st, 0).toString());
            }
            sqlite3_finalize(st);
            return names;
        }();
        // Every qualified name is the driving table's, and no name without its table is a column of the owner.
        static const QStringList keywords = {QStringLiteral("AND"),    QStringLiteral("OR"),      QStringLiteral("NOT"),
                                             QStringLiteral("LIKE"),   QStringLiteral("ESCAPE"),  QStringLiteral("COLLATE"),
                                             QStringLiteral("NOCASE"), QStringLiteral("IS"),      QStringLiteral("NULL"),
                                             QStringLiteral("IN"),     QStringLiteral("BETWEEN"), QStringLiteral("BINARY")};
        for (size_t j = whereAt; j < v.size(); ++j) {
            const jetsql::Token &t = *v[j];
            if (t.kind != jetsql::Token::Word && t.kind != jetsql::Token::Name)
                continue;
            if (op(j + 1, ".")) {
                if (!same(nameOf(t), driving))
                    return;
            } else if (!op(j - 1, ".") && !op(j + 1, "(") && !(t.kind == jetsql::Token::Word && keywords.contains(t.key))
                       && ownerColumns.contains(nameOf(t), Qt::CaseInsensitive)) {
                return;
            }
        }
    }
    // The statement counted on the driving table alone: what comes before its conditions becomes "SELECT count(*) FROM
    // driving", and its order goes, each with the values it binds.
    const int size = int(list.sql.size());
    const QString count = QStringLiteral("SELECT count(*) FROM ") + driving;
    const jetsql::Token &last = *v.back();
    r.driving = SqlStatement::changed(list, where ? QList<SqlStatement::Change>{{0, v[whereAt]->at, count + QStringLiteral(" WHERE "), {}},
                                                                          {last.at + int(last.text.size()), size, QString(), {}}}
                                               : QList<SqlStatement::Change>{{0, size, count, {}}});
    r.orphans = QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE NOT EXISTS (SELECT 1 FROM %2 WHERE %2.%3 = %1.%4))")
                    .arg(driving, owner, ownerKey, drivingKey);
}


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
        if (!r.driving.isEmpty()) {
            // The driving table alone counts exactly while each of its rows has an owner; that is checked once
            // for each state of the file (PRAGMA data_version moves when any other connection commits).
            qint64 version = -1;
            if (!scalar(db, {QStringLiteral("PRAGMA data_version"), {}}, &version))
                return false;
            if (version != connection.dataVersion) {
                connection.dataVersion = version;
                connection.orphansFound.clear();
            }
            auto found = connection.orphansFound.constFind(r.orphans);
            if (found == connection.orphansFound.cend()) {
                qint64 any = 1;
                if (!scalar(db, {r.orphans, {}}, &any))
                    return false;
                found = connection.orphansFound.insert(r.orphans, any != 0);
            }
            if (!*found)
                counted = &r.driving;
        }
        return scalar(db, *counted, value);
    }

    // Runs a part of a job with the lock let go, as the job that reads the file now (cancel() interrupts it).
    // False when the job was cancelled meanwhile.
    template <typename Part>
    bool runUnlocked(std::unique_lock<std::mutex> &lock, const std::shared_ptr<Job> &job, sqlite3 *db, Part part)
    {
        job->state = State::Running;
        running = job;
        runningDb = db;
        lock.unlock();
        part();
        lock.lock();
        running.reset();
        runningDb = nullptr;
        if (job->state != State::Cancelled)
            return true;
        ++interruptedCount;
        return false;
    }

    // Back on the thread that asked; the job may have been cancelled meanwhile (its functions are then gone).
    static void onAskingThread(const std::shared_ptr<Job> &job, void (*what)(Job &))
    {
        if (!job->receiver)
            return;
        QMetaObject::invokeMethod(job->receiver, [job, what] { what(*job); }, Qt::QueuedConnection);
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
            ++startedCount;
            qint64 value = -1;
            bool ok = false;
            if (runUnlocked(lock, job, db, [&] { ok = count(db, *connection, job->request, &value); })) {
                job->state = ok ? State::Done : State::Failed;
                job->result = value;
                job->counted = ok;
                if (ok)
                    onAskingThread(job, [](Job &j) {
                        if (j.done)
                            j.done(j.result);
                    });
            }
            finished.notify_all();
            if (job->state == State::Done && job->request.readAfter && value > job->request.readAfterAbove) {
                bool read = false;
                if (runUnlocked(lock, job, db, [&] { read = job->request.readAfter(db, value); })) {
                    job->state = State::Done;
                    if (read)
                        onAskingThread(job, [](Job &j) {
                            if (j.afterRead)
                                j.afterRead();
                        });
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

BoundSql countOf(const BoundSql &list)
{
    // Without the final order (a statement that limits its rows keeps it): it changes no count, and without it SQLite
    // counts from the index alone.
    const int order = SqlStatement::of(list.sql)->orderAt();
    const int size = int(list.sql.size());
    return SqlStatement::changed(list, {{0, 0, QStringLiteral("SELECT count(*) FROM ("), {}},
                                     {order < 0 ? size : order, size, QStringLiteral(")"), {}}});
}

Request requestFor(sqlite3 *owner, const BoundSql &list)
{
    Request r;
    r.owner = owner;
    r.count = countOf(list);
    countDrivingTable(owner, list, r);
    return r;
}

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
