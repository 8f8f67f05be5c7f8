#include "listreading.h"

#include "database.h"
#include "firstrows.h"
#include "likerange.h"
#include "preparedstatement.h"
#include "readerpool.h"
#include "readmemory.h"
#include "settledlike.h"
#include "valuetext.h"
#include "wordindex.h"

#include <sqlite3.h>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace listreading {

Budgets &budgets()
{
    static Budgets b;
    return b;
}


namespace {

// Processor time of the calling thread, in microseconds: what the reading costs, not what other programs take.
qint64 threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace


struct RaceJob {
    sqlite3 *connection = nullptr;
    BoundSql walk;
    int columns = 0;
    int wanted = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};  // the ordered index read (listreading.h) has its rows: the result is complete
    // Written by the race's thread until `over`, then read by the caller.
    QVector<QVariantList> rows;
    int code = SQLITE_ERROR;
    sqlite3_stmt *statement = nullptr;
    bool over = false;  // guarded by the thread's mutex
};

namespace {

std::atomic<int> startedRaces{0};
std::atomic<int> wonRaces{0};

int stopWhenAsked(void *job)
{
    return static_cast<RaceJob *>(job)->stop.load(std::memory_order_relaxed) ? 1 : 0;
}

void runWalk(RaceJob &job)
{
    sqlite3_stmt *st = job.walk.prepare(job.connection);
    if (!st || sqlite3_bind_parameter_count(st) != job.walk.values.size()) {
        sqlite3_finalize(st);
        return;
    }
    sqlite3_progress_handler(job.connection, 1000, &stopWhenAsked, &job);
    int rc = SQLITE_ROW;
    while (job.rows.size() < job.wanted) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            break;
        job.rows.append(rowValues(st, job.columns));
    }
    sqlite3_progress_handler(job.connection, 0, nullptr, nullptr);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_finalize(st);
        job.rows.clear();
        return;
    }
    if (rc == SQLITE_DONE) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    job.code = rc;
    job.statement = st;
    job.done.store(true, std::memory_order_release);
}

// The thread the ordered index reads run on: one ordered index read at a time (the caller waits for its list).
class Runner {
public:
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::shared_ptr<RaceJob> pending;
    std::thread thread;
    bool stopping = false;

    ~Runner()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    void post(const std::shared_ptr<RaceJob> &job)
    {
        {
            std::lock_guard lock(mutex);
            if (!thread.joinable())
                thread = std::thread([this] { loop(); });
            pending = job;
        }
        wake.notify_all();
    }

    void wait(const std::shared_ptr<RaceJob> &job)
    {
        std::unique_lock lock(mutex);
        if (pending == job) {  // never started
            pending.reset();
            job->over = true;
            return;
        }
        finished.wait(lock, [&] { return job->over; });
    }

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || pending; });
            if (stopping)
                return;
            const std::shared_ptr<RaceJob> job = std::move(pending);
            pending.reset();
            lock.unlock();
            if (!job->stop.load())
                runWalk(*job);
            lock.lock();
            job->over = true;
            finished.notify_all();
        }
    }
};

Runner &runner()
{
    static Runner r;
    return r;
}

}  // namespace

std::unique_ptr<Race> Race::prepare(sqlite3 *h, const BoundSql &walk, int columns, int wanted)
{
    // What the connection has written and not yet committed, no other connection sees.
    if (!budgets().race || walk.isEmpty() || sqlite3_txn_state(h, nullptr) == SQLITE_TXN_WRITE)
        return nullptr;
    sqlite3 *c = readerpool::reader(h);
    if (!c)
        return nullptr;
    auto job = std::make_shared<RaceJob>();
    job->connection = c;
    job->walk = walk;
    job->columns = columns;
    job->wanted = wanted;
    return std::unique_ptr<Race>(new Race(std::move(job)));
}

Race::Race(std::shared_ptr<RaceJob> job) : m_job(std::move(job)) {}

Race::~Race()
{
    finish();
    sqlite3_finalize(m_job->statement);
}

void Race::start()
{
    if (m_started)
        return;
    m_started = true;
    ++startedRaces;
    runner().post(m_job);
}

bool Race::walkDone() const
{
    return m_job->done.load(std::memory_order_acquire);
}

void Race::finish()
{
    if (!m_started)
        return;
    m_job->stop = true;
    runner().wait(m_job);
}

bool Race::won() const
{
    return m_started && walkDone();
}

QVector<QVariantList> Race::takeRows()
{
    ++wonRaces;
    return std::move(m_job->rows);
}

int Race::code() const
{
    return m_job->code;
}

sqlite3_stmt *Race::takeStatement()
{
    return std::exchange(m_job->statement, nullptr);
}

int racesStarted()
{
    return startedRaces;
}

int racesWon()
{
    return wonRaces;
}

namespace {
std::atomic<int> keptReadings{0};
}  // namespace

int readsFromKept()
{
    return keptReadings;
}

Budget::Budget(sqlite3 *h, int microseconds, Race *race, Kind kind) : m_h(h), m_race(race), m_budget(microseconds)
{
    if (race)
        m_budget = kind == WalkFirst ? 0 : budgets().raceAfter;
    if (race && kind == WalkFirst)
        race->start();
    if (m_budget <= 0 && !race)
        return;
    m_start = threadMicroseconds();
    m_minSteps = kind == FirstReading ? budgets().minSteps : 0;
    // Reading the thread's clock costs about a microsecond.
    m_interval = budgets().minSteps < 4000 ? 100 : kind == ReadingOn ? 1000 : 4000;
    sqlite3_progress_handler(m_h, m_interval, &Budget::tick, this);
}

Budget::~Budget()
{
    sqlite3_progress_handler(m_h, 0, nullptr, nullptr);
}

int Budget::tick(void *self)
{
    auto *b = static_cast<Budget *>(self);
    if (b->m_race && b->m_race->started()) {
        // Racing: SQLite's plan goes on until the ordered index read has its rows.
        if (!b->m_race->walkDone())
            return 0;
        b->m_spent = true;
        return 1;
    }
    b->m_steps += b->m_interval;
    if (b->m_steps < b->m_minSteps || threadMicroseconds() - b->m_start < b->m_budget)
        return 0;
    if (b->m_race) {
        b->m_race->start();
        return 0;
    }
    b->m_spent = true;
    return 1;
}


namespace {

// The rowids first's first rows have a column more, after the list's, that is 0 for a row that is not the list's,
// and then the row's rowid: `stepped` counts every row the statement gave, `keys` their rowids.
struct Passes {
    bool column = false;
    int stepped = 0;
    QVector<qint64> keys;
};

int readFirst(sqlite3_stmt *stmt, int columns, int wanted, int budget, QVector<QVariantList> &rows,
              Race *race = nullptr, Budget::Kind kind = Budget::FirstReading, Passes *passes = nullptr)
{
    Budget limit(sqlite3_db_handle(stmt), budget, race, kind);
    while (rows.size() < wanted) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW)
            return rc == SQLITE_INTERRUPT && !limit.spent() ? SQLITE_ERROR : rc;
        if (passes && passes->column) {
            ++passes->stepped;
            passes->keys.append(sqlite3_column_int64(stmt, columns + 1));
            if (sqlite3_column_int(stmt, columns) == 0)
                continue;
        }
        rows.append(rowValues(stmt, columns));
    }
    return SQLITE_ROW;
}

// What each column holds, from the declared types of the base columns.
QVector<ColumnInfo> describe(sqlite3 *h, sqlite3_stmt *st, int n)
{
    QVector<ColumnInfo> columns(n);
    for (int i = 0; i < n; ++i) {
        ColumnInfo &c = columns[i];
        c.name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char *table = sqlite3_column_table_name(st, i);
        const char *origin = sqlite3_column_origin_name(st, i);
        if (table && origin) {
            c.table = QString::fromUtf8(table);
            c.origin = QString::fromUtf8(origin);
            const char *declared = nullptr;
            const char *collation = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            if (sqlite3_table_column_metadata(h, sqlite3_column_database_name(st, i), table, origin, &declared,
                                              &collation, &notNull, &primaryKey, &autoIncrement)
                == SQLITE_OK) {
                c.kind = valuetext::kindFromDeclaredType(QString::fromUtf8(declared ? declared : ""));
                if (primaryKey && c.kind == ColumnKind::Whole) {
                    c.kind = ColumnKind::Counter;
                    c.rowKey = true;
                }
            }
        } else {
            const char *declared = sqlite3_column_decltype(st, i);
            c.kind = valuetext::kindFromDeclaredType(QString::fromUtf8(declared ? declared : ""));
        }
    }
    return columns;
}

// What the memory holds in a place for the text, else what `find` finds, kept there.
template <typename T, typename Find, typename Keep>
T foundOnce(sqlite3 *h, const QString &sql, std::optional<T> (*held)(sqlite3 *, const QString &), Find find, Keep keep)
{
    if (std::optional<T> known = held(h, sql))
        return *known;
    const T found = find(h, sql);
    keep(h, sql, found);
    return found;
}

// The ordered index read of a statement's text, found once per connection and text.
firstrows::Forced walkOf(sqlite3 *h, const QString &sql)
{
    return foundOnce(h, sql, &readmemory::walk, &firstrows::findWalk, &readmemory::keepWalk);
}

// The texts of one statement that a reading may take, each with the values it binds.
struct Texts {
    BoundSql planned;        // with the words index and the ranges: what SQLite's plan reads
    BoundSql unranged;       // with the words index, without the ranges
    BoundSql count;          // what counts the rows (before the words index is read in table order)
    BoundSql walk;           // the ordered index read, empty when there is none
    bool words = false;      // read through the words index
    firstrows::Keys keys;    // the rowids first, when they serve
};

Texts rewrite(Database &db, const BoundSql &statement)
{
    sqlite3 *h = db.handle();
    Texts t;
    t.planned = statement;
    settledlike::settle(t.planned);
    t.words = wordindex::useWordIndex(db, t.planned);
    // The ordered index read tests every row it passes: the ranges only lead SQLite's plan to an index, and cost it
    // their tests.
    t.unranged = t.planned;
    likerange::addRanges(t.planned);
    // The count gathers the matching words; the rows may be read client by client.
    t.count = t.planned;
    if (t.words)
        wordindex::readInTableOrder(h, t.planned);
    // SQLite's plan reads the rowids first where that spares it the joined rows of every match.
    static_assert(FirstRows + 1 == firstrows::KeysFirstRows);
    if (!t.words)
        t.keys = keysFirst(h, t.planned);
    return t;
}

// The ordered index read, for a statement that only reads: on the text without ranges when it can be (not through the
// words index).
void findWalk(sqlite3 *h, Texts &t)
{
    t.walk = orderedWalk(h, t.planned);
    if (t.walk.isEmpty() || t.words || t.unranged.sql == t.planned.sql)
        return;
    BoundSql plain = firstrows::carryWalk(t.planned, walkOf(h, t.planned.sql), t.unranged);
    if (!plain.isEmpty())
        t.walk = std::move(plain);
}

}  // namespace

Reading read(Database &db, const BoundSql &statement)
{
    sqlite3 *h = db.handle();
    Texts t = rewrite(db, statement);
    const BoundSql &planned = t.keys.whole.isEmpty() ? t.planned : t.keys.first;
    // SQLite's plan (or a text of the rowids first) prepared with its values bound.
    auto prepareBound = [&](PreparedStatement &into, const BoundSql &text, const QVariant &last = QVariant()) {
        sqlite3_finalize(std::exchange(into.stmt, nullptr));
        const QByteArray utf8 = text.sql.toUtf8();
        if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &into.stmt, nullptr) != SQLITE_OK || !into.stmt)
            throw DbError::fromEngine(h);
        bindAll(into.stmt, last.isValid() ? text.values + QVariantList{last} : text.values);
    };
    PreparedStatement st;
    prepareBound(st, planned);
    Passes passes;
    passes.column = !t.keys.whole.isEmpty();
    const int n = sqlite3_column_count(st.stmt) - (passes.column ? 2 : 0);
    Reading r;
    r.columns = describe(h, st.stmt, n);

    QVector<QVariantList> &first = r.rows;
    PreparedStatement walkSt;
    sqlite3_stmt *reading = st.stmt;
    BoundSql read = planned;
    const bool readOnly = sqlite3_stmt_readonly(st.stmt);
    const readmemory::Values remembered = readmemory::valuesOf(statement);
    if (readOnly)
        findWalk(h, t);
    // Where SQLite's plan reads along the order, the matches first take the ordered index read's place.
    bool walkSorts = false;
    if (readOnly && t.walk.isEmpty() && !t.words) {
        t.walk = matchesFirst(h, t.planned);
        walkSorts = !t.walk.isEmpty();
    }
    const readmemory::Way expected = !readOnly ? readmemory::Way::Planned
        : readmemory::expectedWay(h, t.planned.sql, remembered, walkSorts ? readmemory::Way::Walk : readmemory::Way::Planned);
    // Reads through the ordered index read within the budget; false (and no rows) when there is none or the budget is
    // spent.
    auto walked = [&](int budget, int &code) {
        if (t.walk.isEmpty() || !(walkSt.stmt = t.walk.prepare(h))
            || sqlite3_bind_parameter_count(walkSt.stmt) != t.walk.values.size())
            return false;
        first.clear();
        code = readFirst(walkSt.stmt, n, FirstRows + 1, budget, first);
        if (code == SQLITE_INTERRUPT) {
            first.clear();
            return false;
        }
        reading = walkSt.stmt;
        read = t.walk;
        return true;
    };
    int rc = SQLITE_INTERRUPT;

    // 1. The kept rowids.
    const readmemory::FileState state = readOnly && passes.column ? readmemory::fileState(h) : readmemory::FileState{};
    bool fromKept = false;
    if (state.known()) {
        const QVector<qint64> kept = readmemory::keptKeys(h, t.planned.sql, remembered, state);
        if (!kept.isEmpty()) {
            QString array;
            for (qint64 k : kept)
                array += (array.isEmpty() ? QStringLiteral("[") : QStringLiteral(",")) + QString::number(k);
            // Read on a statement of its own: SQLite's plan stays prepared for when the kept ones do not serve.
            PreparedStatement again;
            prepareBound(again, t.keys.again, array + QLatin1Char(']'));
            rc = readFirst(again.stmt, n, FirstRows + 1, 0, first, nullptr, Budget::FirstReading, &passes);
            fromKept = (rc == SQLITE_ROW || rc == SQLITE_DONE)
                       && (kept.size() < firstrows::KeysFirstRows || passes.stepped == kept.size());
            if (fromKept) {
                ++keptReadings;
                std::swap(st.stmt, again.stmt);
                reading = st.stmt;
            } else {
                first.clear();
                passes.stepped = 0;
                passes.keys.clear();
                rc = SQLITE_INTERRUPT;
            }
        }
    }
    // 2. The race, beside SQLite's plan when the file allows (whatever way is expected: it costs the user nothing);
    // 3. else the turns, one after the other, unless SQLite's plan is expected. The matches first always take turns
    // (see the table), and when they are expected they come first, to their end: they only get cheaper.
    std::unique_ptr<Race> race;
    if (!fromKept && db.usesWal() && readOnly && !walkSorts)
        race = Race::prepare(h, t.walk, n, FirstRows + 1);
    bool walkTried = false;
    if (!fromKept && walkSorts && expected == readmemory::Way::Walk) {
        walkTried = true;
        walked(0, rc);
    }
    if (!fromKept && rc == SQLITE_INTERRUPT && (race || expected != readmemory::Way::Planned)) {
        // A search that narrows one the ordered index read answered starts the ordered index read at once: SQLite's
        // plan reads beside it. In turns the way along the order has the larger allowance.
        rc = readFirst(st.stmt, n, FirstRows + 1, walkSorts ? budgets().walk : budgets().planned, first, race.get(),
                       race && expected == readmemory::Way::Walk ? Budget::WalkFirst : Budget::FirstReading, &passes);
        if (race) {
            race->finish();
            if (rc == SQLITE_INTERRUPT && race->won()) {
                first = race->takeRows();
                rc = race->code();
                walkSt.stmt = race->takeStatement();
                reading = walkSt.stmt;
                read = t.walk;
            } else if (rc == SQLITE_INTERRUPT) {
                sqlite3_reset(st.stmt);
            }
        } else if (rc == SQLITE_INTERRUPT && (walkTried || !walked(walkSorts ? budgets().planned : budgets().walk, rc))) {
            sqlite3_reset(st.stmt);
        }
    }
    // 4. SQLite's plan to its end.
    if (rc == SQLITE_INTERRUPT && reading == st.stmt) {
        first.clear();
        passes.stepped = 0;
        passes.keys.clear();
        rc = readFirst(st.stmt, n, FirstRows + 1, 0, first, nullptr, Budget::FirstReading, &passes);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DbError::fromEngine(h);
    // The first rows of the rowids first: the rest come from the whole list when they are reached. Fewer rows
    // than asked are the whole list when fewer rowids than kept were found; otherwise (a joined row missing, or a
    // condition asked afterwards, passed over some) the whole list is read now.
    bool firstOnly = reading == st.stmt && passes.column;
    if (firstOnly) {
        read = t.keys.whole;
        if (rc == SQLITE_DONE && passes.stepped >= firstrows::KeysFirstRows) {
            firstOnly = false;
            prepareBound(st, t.keys.whole);
            reading = st.stmt;
            first.clear();
            rc = readFirst(st.stmt, n, FirstRows + 1, 0, first);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                throw DbError::fromEngine(h);
        }
    }
    readmemory::remember(h, t.planned.sql, remembered, reading == st.stmt ? readmemory::Way::Planned : readmemory::Way::Walk,
                         firstOnly && state.known() ? passes.keys : QVector<qint64>{}, state);

    r.read = std::move(read);
    r.count = std::move(t.count);
    r.statement = t.planned.sql;
    r.whole = rc == SQLITE_DONE;
    if (rc == SQLITE_ROW && !firstOnly) {
        r.cursor = reading;
        (reading == st.stmt ? st.stmt : walkSt.stmt) = nullptr;
    }
    return r;
}

firstrows::Keys keysFirst(sqlite3 *h, const BoundSql &statement)
{
    firstrows::Keys keys = foundOnce(h, statement.sql, &readmemory::keys, &firstrows::findKeys, &readmemory::keepKeys);
    if (!keys.whole.isEmpty())
        keys.whole.values = keys.first.values = keys.again.values = statement.values;
    return keys;
}

BoundSql orderedWalk(sqlite3 *h, const BoundSql &statement)
{
    return firstrows::throughIndex(statement, walkOf(h, statement.sql));
}

BoundSql matchesFirst(sqlite3 *h, const BoundSql &statement)
{
    return firstrows::throughIndex(
        statement, foundOnce(h, statement.sql, &readmemory::matchesFirst, &firstrows::findMatchesFirst, &readmemory::keepMatchesFirst));
}

bool readTail(sqlite3 *reader, const BoundSql &stretch, qint64 count, int pageRows, Tail &tail)
{
    const int lastPage = int((count - 1) / pageRows);
    tail.first = std::max(0, lastPage - 1) * pageRows;
    PreparedStatement st;
    st.stmt = stretch.prepare(reader, {2 * pageRows, tail.first});
    if (!st.stmt)
        return false;
    const int n = sqlite3_column_count(st.stmt);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW)
        tail.rows.append(rowValues(st.stmt, n));
    return rc == SQLITE_DONE;
}

int readOn(sqlite3_stmt *stmt, int columns, int wanted, int budget, QVector<QVariantList> &rows)
{
    return readFirst(stmt, columns, wanted, budget, rows, nullptr, Budget::ReadingOn);
}

}  // namespace listreading
