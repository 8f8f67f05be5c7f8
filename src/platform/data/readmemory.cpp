/*
 * Keeps, for each connection and statement text, what earlier readings learnt, in one
 * mutex-guarded hash. The `kept` and `keep` templates read and write the rewritings through a
 * pointer to the member, so `walk`, `matchesFirst` and `keys` share one path. `remember` replaces
 * the last reading, and `rememberCount` later adds its count only while the values are still that
 * reading's. `expectedWay` and `keptKeys` answer only when the new values narrow the remembered
 * ones. Counts made are a separate short list, matched by values and file state.
 */
#include "readmemory.h"

#include "sqlstatement.h"

#include <QHash>
#include <QMutex>
#include <sqlite3.h>

namespace readmemory {

namespace {

// One count made: `count` stays -1 until one is set, and it is found again only with equal values
// and an equal file state.
struct Count {
    QVariantList values;
    FileState state;
    qint64 count = -1;
};

// What is remembered of one statement on one connection.
struct Memory {
    // Empty until firstrows finds the rewriting; once kept, it is never replaced by a later
    // reading of the same text.
    std::optional<firstrows::Forced> walk;
    std::optional<firstrows::Forced> matchesFirst;
    std::optional<firstrows::Keys> keys;
    // The last reading.
    bool read = false;
    Values values;
    Way way = Way::Unknown;
    // -1 until `rememberCount` fills it. `remember` resets it, so a count never outlives the
    // reading it belongs to.
    int count = -1;
    QVector<qint64> keptKeys;
    // Left unknown when no rowids were kept.
    FileState keptState;
    // Counts made, the latest last.
    QList<Count> counts;
};

// Not a least-recently-used cache: when a connection holds more than 512 texts and a new one
// arrives, all of that connection's memory is dropped at once.
constexpr int StatementsKept = 512;  // per connection
constexpr int CountsKept = 8;        // per statement

// The memory is read and written by the thread that reads the lists; the race's thread reads none of it.
QMutex mutex;
QHash<sqlite3 *, QHash<QString, Memory>> memories;

// Creates the entry when it is missing, unlike `found`. The caller must hold the mutex.
Memory &memoryOf(sqlite3 *h, const QString &sql)
{
    QHash<QString, Memory> &mine = memories[h];
    if (mine.size() > StatementsKept && !mine.contains(sql))
        mine.clear();
    return mine[sql];
}

const Memory *found(sqlite3 *h, const QString &sql)
{
    const auto c = memories.constFind(h);
    if (c == memories.constEnd())
        return nullptr;
    const auto m = c->constFind(sql);
    return m == c->constEnd() ? nullptr : &*m;
}

// A LIKE pattern that can match only what the one before matched ("AB%" then "ABC%").
bool patternNarrows(const QVariant &now, const QVariant &before)
{
    // Worked case: before "GA%" gives the stem "GA", and now "GAR%" starts with it, so it narrows.
    // A stem that ends in a backslash, or holds "%" or "_", is refused.
    if (now.typeId() != QMetaType::QString || before.typeId() != QMetaType::QString)
        return false;
    const QString a = now.toString();
    const QString b = before.toString();
    if (!b.endsWith(QLatin1Char('%')) || !a.endsWith(QLatin1Char('%')))
        return false;
    const QString stem = b.chopped(1);
    if (stem.endsWith(QLatin1Char('\\')) || stem.contains(QLatin1Char('%')) || stem.contains(QLatin1Char('_')))
        return false;
    return a.startsWith(stem);
}

}  // namespace

Values valuesOf(const BoundSql &statement)
{
    const QVariantList &values = statement.values;
    Values v{values, QVector<bool>(values.size(), false)};
    const auto read = SqlStatement::of(statement.sql);
    for (int i = 0; i < values.size(); ++i)
        v.patterns[i] = read->likePattern(i);
    return v;
}

bool narrows(const Values &now, const Values &before)
{
    // Both readings must treat the same positions as LIKE patterns; only those values may differ,
    // and only by growing.
    if (now.values.size() != before.values.size() || now.patterns != before.patterns)
        return false;
    for (int i = 0; i < now.values.size(); ++i) {
        if (now.values.at(i) != before.values.at(i)
            && (!now.patterns.value(i) || !patternNarrows(now.values.at(i), before.values.at(i))))
            return false;
    }
    return true;
}

FileState fileState(sqlite3 *h)
{
    FileState state;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &st, nullptr) != SQLITE_OK)
        return state;
    if (sqlite3_step(st) == SQLITE_ROW) {
        state.version = sqlite3_column_int64(st, 0);
        state.changes = sqlite3_total_changes64(h);
    }
    sqlite3_finalize(st);
    return state;
}

namespace {

// What is kept in that place of a text's memory, when anything is.
template <typename T>
std::optional<T> kept(sqlite3 *h, const QString &sql, std::optional<T> Memory::*place)
{
    QMutexLocker lock(&mutex);
    const Memory *m = found(h, sql);
    return m ? m->*place : std::nullopt;
}

template <typename T>
void keep(sqlite3 *h, const QString &sql, std::optional<T> Memory::*place, const T &value)
{
    QMutexLocker lock(&mutex);
    memoryOf(h, sql).*place = value;
}

}  // namespace

std::optional<firstrows::Forced> walk(sqlite3 *h, const QString &sql)
{
    return kept(h, sql, &Memory::walk);
}

std::optional<firstrows::Forced> matchesFirst(sqlite3 *h, const QString &sql)
{
    return kept(h, sql, &Memory::matchesFirst);
}

std::optional<firstrows::Keys> keys(sqlite3 *h, const QString &sql)
{
    return kept(h, sql, &Memory::keys);
}

void keepWalk(sqlite3 *h, const QString &sql, const firstrows::Forced &walk)
{
    keep(h, sql, &Memory::walk, walk);
}

void keepMatchesFirst(sqlite3 *h, const QString &sql, const firstrows::Forced &matchesFirst)
{
    keep(h, sql, &Memory::matchesFirst, matchesFirst);
}

void keepKeys(sqlite3 *h, const QString &sql, const firstrows::Keys &keys)
{
    keep(h, sql, &Memory::keys, keys);
}

void remember(sqlite3 *h, const QString &sql, const Values &values, Way way, const QVector<qint64> &keys, FileState state)
{
    QMutexLocker lock(&mutex);
    Memory &m = memoryOf(h, sql);
    m.read = true;
    m.values = values;
    m.way = way;
    m.count = -1;
    m.keptKeys = keys;
    m.keptState = keys.isEmpty() ? FileState{} : state;
}

void rememberCount(sqlite3 *h, const QString &sql, const QVariantList &values, int count)
{
    QMutexLocker lock(&mutex);
    const auto c = memories.find(h);
    if (c == memories.end())
        return;
    const auto m = c->find(sql);
    // A reading replaced since then, or other values, drops the count silently.
    if (m != c->end() && m->read && m->values.values == values)
        m->count = count;
}

Way expectedWay(sqlite3 *h, const QString &sql, const Values &values, Way sorting)
{
    QMutexLocker lock(&mutex);
    const Memory *m = found(h, sql);
    if (!m || !m->read || !narrows(values, m->values))
        return Way::Unknown;
    // With matches-first as the alternative, only a matches-first answer is carried forward; a
    // planned one or few rows expect nothing.
    if (sorting == Way::Walk)
        return m->way == Way::Walk ? Way::Walk : Way::Unknown;
    // Worked case: a last reading counted at 3,000 rows is at most CheapRows (4,000), so a
    // narrower search goes straight to SQLite's plan.
    if (m->count >= 0 && m->count <= CheapRows)
        return Way::Planned;
    return m->way;
}

QVector<qint64> keptKeys(sqlite3 *h, const QString &sql, const Values &values, FileState state)
{
    QMutexLocker lock(&mutex);
    const Memory *m = found(h, sql);
    // The file state must match exactly: any commit by another connection, or any change on this
    // one, discards the rowids.
    if (!m || !m->read || m->keptKeys.isEmpty() || !state.known() || !(m->keptState == state)
        || !narrows(values, m->values))
        return {};
    return m->keptKeys;
}

std::optional<qint64> countMade(sqlite3 *h, const QString &sql, const QVariantList &values, FileState state)
{
    QMutexLocker lock(&mutex);
    const Memory *m = found(h, sql);
    if (!m || !state.known())
        return std::nullopt;
    for (const Count &c : m->counts) {
        if (c.state == state && c.values == values)
            return c.count;
    }
    return std::nullopt;
}

void keepCount(sqlite3 *h, const QString &sql, const QVariantList &values, FileState state, qint64 count)
{
    if (!state.known())
        return;
    QMutexLocker lock(&mutex);
    QList<Count> &counts = memoryOf(h, sql).counts;
    // An older count with the same values is dropped first. Then, when eight remain, the oldest
    // one goes, so the list never exceeds CountsKept.
    counts.removeIf([&values](const Count &c) { return c.values == values; });
    if (counts.size() >= CountsKept)
        counts.removeFirst();
    counts.append({values, state, count});
}

void forget(sqlite3 *h)
{
    QMutexLocker lock(&mutex);
    memories.remove(h);
}

}  // namespace readmemory
