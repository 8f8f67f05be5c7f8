#include "readerpool.h"

#include "database.h"

#include <QHash>
#include <QMutex>
#include <QVector>
#include <sqlite3.h>

namespace readerpool {

namespace {

struct Pool {
    QVector<sqlite3 *> readers;
    sqlite3 *counter = nullptr;
};

// Used from the thread that reads the lists, from the race's thread while that one waits for it, and from the count
// worker's thread.
QMutex mutex;
QHash<sqlite3 *, Pool> pools;

// No statement on it has started without finishing: its next read sees the file as it is now.
bool idle(sqlite3 *c)
{
    for (sqlite3_stmt *s = sqlite3_next_stmt(c, nullptr); s; s = sqlite3_next_stmt(c, s)) {
        if (sqlite3_stmt_busy(s))
            return false;
    }
    return true;
}

QByteArray fileOf(sqlite3 *owner)
{
    const char *file = sqlite3_db_filename(owner, "main");
    return file ? QByteArray(file) : QByteArray();
}

}  // namespace

sqlite3 *reader(sqlite3 *owner)
{
    QMutexLocker lock(&mutex);
    QVector<sqlite3 *> &pool = pools[owner].readers;
    for (sqlite3 *c : std::as_const(pool)) {
        if (idle(c))
            return c;
    }
    if (pool.size() >= MaxReaders)
        return nullptr;
    const QByteArray file = fileOf(owner);
    if (file.isEmpty())
        return nullptr;
    // An ordered index read (the statement forced onto an index that begins with the ordering column) tests a joined
    // row for each row it passes (a vehicle, a client), pages spread over the whole table: its cache holds those of a
    // few searches.
    sqlite3 *c = openReader(file, 16384, SQLITE_OPEN_FULLMUTEX);
    if (!c)
        return nullptr;
    sqlite3_busy_timeout(c, 0);
    pool.append(c);
    return c;
}

sqlite3 *counter(sqlite3 *owner)
{
    QMutexLocker lock(&mutex);
    Pool &pool = pools[owner];
    if (!pool.counter) {
        const QByteArray file = fileOf(owner);
        if (!file.isEmpty())
            pool.counter = openReader(file, 12288, SQLITE_OPEN_NOMUTEX);
    }
    return pool.counter;
}

void close(sqlite3 *owner)
{
    QMutexLocker lock(&mutex);
    const Pool pool = pools.take(owner);
    for (sqlite3 *c : pool.readers)
        sqlite3_close_v2(c);
    sqlite3_close_v2(pool.counter);
}

}  // namespace readerpool
