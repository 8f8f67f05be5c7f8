#include "database.h"
#include "databaseinternal.h"

#include "countworker.h"
#include "decimal.h"

#include "jetsql.h"
#include "likerange.h"
#include "readerpool.h"
#include "readmemory.h"
#include "recordset.h"
#include "system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QScopeGuard>
#include <QUrl>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace {

// Kept for the whole run and emptied when the application object goes (before Qt SQL's own globals do).
QHash<QString, std::shared_ptr<Database>> &openFiles()
{
    static auto *files = new QHash<QString, std::shared_ptr<Database>>;
    static const bool cleanup = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(&Database::closeAll);
        return true;
    }();
    Q_UNUSED(cleanup);
    return *files;
}

QString keyFor(const QString &path)
{
    // The same text names the same open file: asked for again and again (every data control's refresh), the
    // answer is not looked up on the disk each time while that file is open.
    static QHash<QString, QString> known;
    if (auto it = known.constFind(path); it != known.constEnd() && openFiles().contains(it.value()))
        return it.value();
    if (known.size() > 256)
        known.clear();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    const QString key = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    known.insert(path, key);
    return key;
}

// The wait cursor the window layer installed (Database::setWaitCursor).
Database::WaitCursor waitCursor;

// A wait of this thread shows the wait cursor: one is installed and this is the main thread.
bool showsWaitCursor()
{
    return waitCursor.show && waitCursor.restore && QCoreApplication::instance()
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

int userActionDepth = 0;
int pauses = 0;

// The seam where tests make the engine fail (Database::failNext).
Database::FailAt failAt = Database::FailAt::Nothing;
int failCode = 0;
int failSkip = 0;

// What the running user action changed in memory besides record sets, to put back should it fail.
struct MemoryUndo {
    const void *owner;
    std::function<void()> undo;
    std::function<void()> kept;
};

QList<MemoryUndo> &memoryUndos()
{
    static QList<MemoryUndo> undos;
    return undos;
}

// The action failed: what it changed goes back, the last change first. A restore that cannot read the file leaves
// the rest to be restored all the same. The list is taken before the files are undone: what the windows do when their
// lists are read again runs as actions of its own, whose changes are no part of it.
// Owners that went while their changes were taken out of the list (see UserAction::forget).
QSet<const void *> &goneOwners()
{
    static QSet<const void *> gone;
    return gone;
}

QList<MemoryUndo> takeMemory()
{
    goneOwners().clear();
    return std::exchange(memoryUndos(), {});
}

void undoMemory(const QList<MemoryUndo> &undos)
{
    for (auto it = undos.crbegin(); it != undos.crend(); ++it) {
        if (goneOwners().contains(it->owner))
            continue;
        try {
            if (it->undo)
                it->undo();
        } catch (const std::exception &) {
        }
    }
}

void keepMemory(const QList<MemoryUndo> &undos)
{
    for (const MemoryUndo &u : undos) {
        if (goneOwners().contains(u.owner))
            continue;
        try {
            if (u.kept)
                u.kept();
        } catch (const std::exception &) {
        }
    }
}

int busyTimeoutMs = 5000;

}  // namespace

// The first bytes of every database file of the engine.
bool dbinternal::hasDatabaseHeader(const QString &path, QByteArray *head)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = f.read(100);
    if (head)
        *head = first;
    return first.size() == 100 && first.startsWith(QByteArray("SQLite format 3\0", 16));
}

// The busy handler: while another program holds the file, wait, with the wait cursor, up to the busy timeout; then
// give up (the statement fails with SQLITE_BUSY, "database is locked", and the action is undone).
int dbinternal::busyWait(void *, int count)
{
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int steps = int(sizeof delays / sizeof delays[0]);
    int waited = 0;
    for (int i = 0; i < count && i < steps; ++i)
        waited += delays[i];
    if (count >= steps)
        waited += (count - steps + 1) * delays[steps - 1] - delays[steps - 1];
    int delay = count < steps ? delays[count] : delays[steps - 1];
    if (waited >= busyTimeoutMs)
        return 0;
    delay = qMin(delay, busyTimeoutMs - waited);
    if (count == 0 && showsWaitCursor()) {
        waitCursor.show();
        // Put back once control returns to the event loop: the statement has then succeeded or failed.
        QTimer::singleShot(0, [] { waitCursor.restore(); });
    }
    sqlite3_sleep(delay);
    return 1;
}

// The first column of a pragma's (or a query's) first row as a number; -1 when it cannot be read.
qint64 dbinternal::pragmaNumber(sqlite3 *h, const char *sql)
{
    PreparedStatement st;
    if (sqlite3_prepare_v2(h, sql, -1, &st.stmt, nullptr) != SQLITE_OK || sqlite3_step(st.stmt) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int64(st.stmt, 0);
}

void dbinternal::drainQuietly(Database &db)
{
    try {
        db.drainCursors();
    } catch (const DbError &) {
    }
}

int dbinternal::busyTimeout()
{
    return busyTimeoutMs;
}

dbinternal::WaitCursorShown::WaitCursorShown() : m_shown(showsWaitCursor())
{
    if (m_shown)
        waitCursor.show();
}

dbinternal::WaitCursorShown::~WaitCursorShown()
{
    if (m_shown)
        waitCursor.restore();
}

// A statement of the connection's cache, taken out while it runs and given back reset: the texts a handler runs
// for every document of a batch are prepared once.
struct CachedStatement {
    Database &db;
    QByteArray key;
    sqlite3_stmt *stmt = nullptr;

    CachedStatement(Database &owner, const QString &translated, const QVariantList &values) : db(owner)
    {
        BoundSql statement{translated, values};
        likerange::addRanges(statement);
        key = statement.sql.toUtf8();
        sqlite3 *h = db.handle();
        stmt = db.m_statements.take(key);
        if (!stmt) {
            if (sqlite3_prepare_v3(h, key.constData(), int(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
                sqlite3_finalize(stmt);
                stmt = nullptr;
                throw DbError::fromEngine(h);
            }
            if (!stmt)
                throw DbError(QStringLiteral("La consulta está vacía"));
        }
        try {
            bindAll(stmt, statement.values);
        } catch (...) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
            throw;
        }
    }
    ~CachedStatement()
    {
        if (!stmt)
            return;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (db.m_db && db.m_statements.size() < 128 && !db.m_statements.contains(key))
            db.m_statements.insert(key, stmt);
        else
            sqlite3_finalize(stmt);
    }
    CachedStatement(const CachedStatement &) = delete;
    CachedStatement &operator=(const CachedStatement &) = delete;
};

// --- values ----------------------------------------------------------------------------------------------

namespace {

// A join whose outer table is read in order through an index that begins with the ordering column (an ordered index
// read) and whose inner table is searched by key with a condition of its own (sales read by date, their client's
// name tested) would, once the file has the planner's figures (ANALYZE's), first read the whole inner table into a
// Bloom filter of the keys that pass: the whole client table before the first sale. Lists read only their first
// rows, so that filter is never made.
// SQLite offers no other switch for it: the statements are the windows' own, it has no query hints, a "+" before
// the key would lose the inner table's lookup, likely() moves other choices of the plan too, and the filter is
// made precisely where the planner's figures (which the lists need) are there. So this stays on SQLite's testing
// interface, which promises nothing. Turning an optimization off never changes an answer, only its cost: should
// SQLite drop the switch (the op unknown: the call does nothing; the name gone: not built), every statement reads
// the same rows, and only such a join reads its inner table first (tst_firstrows, bloomFilterOnlyCostsTime).
void keepFirstRowsCheap(sqlite3 *db)
{
#ifdef SQLITE_TESTCTRL_OPTIMIZATIONS
    constexpr int BloomFilter = 0x00080000;  // the engine's own flag for that optimization
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, BloomFilter);
#else
    (void)db;
#endif
}

}  // namespace

sqlite3 *openReader(const QByteArray &path, int cacheKiB, int threading)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | threading, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 1000);
    const QByteArray pragmas = QByteArrayLiteral("PRAGMA cache_size = -") + QByteArray::number(cacheKiB)
                               + QByteArrayLiteral("; PRAGMA mmap_size = 0");
    sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr);
    keepFirstRowsCheap(db);
    jetsql::registerFunctions(db);
    return db;
}

bool isRowKey(sqlite3 *h, const QString &table, const QString &column)
{
    const char *declared = nullptr, *collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(h, "main", table.toUtf8().constData(), column.toUtf8().constData(), &declared,
                                      &collation, &notNull, &primaryKey, &autoIncrement)
        != SQLITE_OK)
        return false;
    return primaryKey && declared && qstricmp(declared, "INTEGER") == 0;
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    // An amount is bound as the nearest binary number of it, as a REAL column keeps it.
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        sqlite3_bind_double(stmt, index, value.value<Decimal>().toDouble());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QDate:
        sqlite3_bind_text(stmt, index, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1, SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime:
        sqlite3_bind_text(stmt, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(),
                          -1, SQLITE_TRANSIENT);
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

void bindAll(sqlite3_stmt *stmt, const QVariantList &params)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size())
        throw DbError(QStringLiteral("La consulta espera %1 valores y recibió %2").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt, i + 1, params.at(i));
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

QVariantList rowValues(sqlite3_stmt *stmt, int columns)
{
    QVariantList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
        row.append(columnValue(stmt, i));
    return row;
}

Database::Database(const QString &path, sqlite3 *db) : m_path(path), m_db(db) {}

// What every connection of the windows to a file is set to, when it is opened and when it is opened again.
void Database::setUpConnection(sqlite3 *handle)
{
    // Every result code in full (SQLITE_BUSY_SNAPSHOT, SQLITE_IOERR_WRITE, SQLITE_CONSTRAINT_UNIQUE...): the
    // layer tells failures apart by them.
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_handler(handle, &dbinternal::busyWait, nullptr);
    // Which tables an action writes: after it is undone, the lists that read them read the file again.
    sqlite3_update_hook(
        handle,
        [](void *self, int, const char *, const char *table, sqlite3_int64) {
            static_cast<Database *>(self)->m_written.insert(QString::fromUtf8(table).toLower());
        },
        this);
    // Every acknowledged save is on the disk before the program goes on.
    sqlite3_exec(handle, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
    // Pages are read into the connection's own cache, not mapped: every page of a mapped file that a list or a
    // count touched stayed in the memory the system counts for the program (each connection mapped up to 256 MB
    // of the file, 350-430 MB with a long list open), while the system keeps the file's pages in its own cache
    // anyway, so that reading one costs a copy. The cache holds what the lists read again and again (the top of
    // the indexes, the rows of the first pages).
    sqlite3_exec(handle, "PRAGMA cache_size = -24576; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    keepFirstRowsCheap(handle);
    jetsql::registerFunctions(handle);
}

Database::~Database()
{
    shutdown();
}

sqlite3 *Database::handle() const
{
    if (!m_db)
        throw DbError(QStringLiteral("La conexión con la base de datos %1 está cerrada").arg(QDir::toNativeSeparators(m_path)));
    return m_db;
}

// The lists read what they still have to read; the kept statements, the counts, the readers beside the connection
// and what the layer remembers of its readings go.
void Database::endReading()
{
    dbinternal::drainQuietly(*this);
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
    countworker::forget(m_db);
    readerpool::close(m_db);
    readmemory::forget(m_db);
}

void Database::shutdown()
{
    if (!m_db)
        return;
    endReading();
    if (m_inUserAction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inUserAction = false;
    sqlite3_update_hook(m_db, nullptr, nullptr);
    sqlite3 *const handle = std::exchange(m_db, nullptr);
    // The descriptor of the lock file, and its locks, go once the connection is closed: a workstation on the machine
    // may then put the file in WAL mode.
    auto releaseMark = qScopeGuard([this] { os::closeLockFile(std::exchange(m_mark, -1)); });
    sqlite3_close(handle);
}

std::shared_ptr<Database> Database::open(const QString &path)
{
    if (path.trimmed().isEmpty())
        throw DbError(QStringLiteral("No se ha indicado el fichero de la base de datos"));
    const QString key = keyFor(path);
    auto &files = openFiles();
    if (auto it = files.find(key); it != files.end())
        return it.value();

    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(QStringLiteral("No se encuentra el fichero de la base de datos %1").arg(QDir::toNativeSeparators(path)));
    // A file of another kind is refused before the engine writes anything into it. (An empty file is an empty
    // database to the engine; the program's own checks refuse it before it comes here, see peek().)
    QByteArray head;
    if (!dbinternal::hasDatabaseHeader(info.absoluteFilePath(), &head) && info.size() > 0)
        throw DbError::fromFile(QStringLiteral("El fichero %1 no es una base de datos válida").arg(QDir::toNativeSeparators(path)),
                                QStringLiteral("file is not a database"));

    configureEngine();
    const QString file = info.absoluteFilePath();
    // A file whose permissions allow no writing is opened read-only: nothing can change it behind them.
    const bool readOnly = os::readOnlyFile(file);
    // Before SQLite reads the file, this workstation says on the lock file which journal mode it asks for, and waits,
    // when it is to use the rollback journal, for the file to leave WAL mode (journalmode.cpp).
    ModeHold hold = holdLockFile(file, path, readOnly);
    auto dropHold = qScopeGuard([&hold] { os::closeLockFile(hold.mark); });
    // The connection: its own page cache, used by one thread at a time (the layer's other threads have
    // connections of their own); a file whose permissions allow no writing, read-only. Opened again, and read
    // again, when a change of journal mode fails (switchJournalMode).
    std::shared_ptr<Database> db(new Database(file, nullptr));
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_PRIVATECACHE
                      | SQLITE_OPEN_NOMUTEX;
    const auto connect = [&db, &file, &path, flags] {
        sqlite3 *handle = nullptr;
        if (sqlite3_open_v2(os::enginePath(file).constData(), &handle, flags, nullptr) != SQLITE_OK) {
            // The engine reads the file's header as it opens it: a disk that fails there is told as at the first read.
            if (handle && ((sqlite3_errcode(handle) & 0xff) == SQLITE_IOERR || (sqlite3_errcode(handle) & 0xff) == SQLITE_FULL)) {
                const DbError failure = DbError::onOpening(DbError::fromEngine(handle), path);
                sqlite3_close(handle);
                throw failure;
            }
            // The engine's text, then "Error opening database" in Qt's words for it (Spanish where Qt's translations
            // are installed).
            const QString why = QString::fromUtf8(sqlite3_errmsg(handle)) + QLatin1Char(' ')
                                + QCoreApplication::translate("QSQLiteDriver", "Error opening database");
            sqlite3_close(handle);
            throw DbError(QStringLiteral("No se puede abrir la base de datos %1: %2").arg(QDir::toNativeSeparators(path), why));
        }
        db->m_db = handle;
        db->setUpConnection(handle);
        // A file that is not a database fails on its first read.
        if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError::onOpening(DbError::fromEngine(handle), path);
    };
    connect();
    // The journal mode this workstation works in, as the file's header says, said on the lock file; or it is refused
    // (journalmode.cpp).
    db->settleJournalMode(hold, connect);
    // A compaction killed while it wrote the new file left it: this workstation holds its byte of the lock file, so
    // no compaction is writing one now.
    if (db->m_mark >= 0)
        dbinternal::removeCompactionWork(db->m_path);
    if (userActionDepth > 0 && pauses == 0)
        db->beginUserAction();
    files.insert(key, db);
    return db;
}

void Database::removeJournalFiles(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void Database::setBusyTimeout(int milliseconds) { busyTimeoutMs = qMax(0, milliseconds); }
void Database::setWaitCursor(WaitCursor cursor) { waitCursor = cursor; }
void Database::configureEngine()
{
    // The engine keeps no figures of its memory use: they cost a lock shared by every connection on each
    // allocation, which the user's searches and the counts of the lists on the other thread would wait on.
    // Only possible before the first connection; later calls are refused and change nothing.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
}

Database::Peek Database::peek(const QString &path, const std::function<void(const Peek &)> &seen)
{
    configureEngine();
    Peek p;
    QByteArray head;
    if (!dbinternal::hasDatabaseHeader(path, &head)) {
        p.why = QFileInfo(path).size() == 0 ? QStringLiteral("el fichero está vacío")
                                            : QStringLiteral("el fichero no es una base de datos");
        if (seen)
            seen(p);
        return p;
    }
    p.database = true;
    // A file in WAL mode with no write-ahead log beside it is read as it lies on the disk: SQLite would otherwise
    // make the WAL's files to read it. Otherwise it reads the file (and its WAL) without writing.
    const bool logHeader = dbinternal::headerInLog(head);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QByteArray uri = QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded).toUtf8();
    uri += logHeader && !QFile::exists(absolute + QStringLiteral("-wal")) ? "?immutable=1" : "?mode=ro";
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                p.tables.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
            p.known = rc == SQLITE_DONE;
        }
        const int code = sqlite3_extended_errcode(db);
        sqlite3_finalize(st);
        // Only a file that is not a database or is damaged is called so; any other failure (a disk that fails
        // reading it, another program's hold) is told when the file is opened.
        if (!p.known && ((code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT)) {
            p.database = false;
            p.why = QStringLiteral("el fichero no es una base de datos válida (%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    if (!p.known)
        p.tables.clear();
    if (seen)
        seen(p);
    sqlite3_close_v2(db);
    return p;
}

QList<QVariantList> Database::rowsOfFile(const QString &path, const char *sql)
{
    QList<QVariantList> result;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(os::enginePath(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        PreparedStatement st;
        if (sqlite3_prepare_v2(db, sql, -1, &st.stmt, nullptr) == SQLITE_OK) {
            const int n = sqlite3_column_count(st.stmt);
            while (sqlite3_step(st.stmt) == SQLITE_ROW)
                result.append(rowValues(st.stmt, n));
        }
    }
    sqlite3_close_v2(db);
    return result;
}

QString Database::journalMode() const
{
    return m_db ? dbinternal::journalModeOf(m_db) : QString();
}

bool Database::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

QString Database::pathFromConnectionString(const QString &connectionString)
{
    // "Provider=...;Data Source=PATH;Persist Security Info=False": the path runs to the next ';'.
    const QString marker = QStringLiteral("Data Source=");
    const int at = connectionString.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const int start = at + marker.size();
    const int end = connectionString.indexOf(QLatin1Char(';'), start);
    return connectionString.mid(start, end < 0 ? -1 : end - start).trimmed();
}

std::shared_ptr<Database> Database::fromConnectionString(const QString &connectionString)
{
    return open(pathFromConnectionString(connectionString));
}

void Database::close(const QString &path)
{
    // The connection closes now even while record sets still hold it: their next use reports a closed
    // connection instead of writing to a file that is about to be replaced.
    if (auto db = openFiles().take(keyFor(path)))
        db->shutdown();
}

void Database::closeAll()
{
    const auto all = openFiles().values();
    openFiles().clear();
    for (const auto &db : all)
        db->shutdown();
}

QList<std::shared_ptr<Database>> Database::openDatabases()
{
    return openFiles().values();
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    return executeTranslated(jetsql::translate(sql), params);
}

void Database::addCursor(const Recordset *rs)
{
    if (!m_cursors.contains(rs))
        m_cursors.append(rs);
}

void Database::removeCursor(const Recordset *rs)
{
    m_cursors.removeAll(rs);
}

void Database::addRecordset(Recordset *rs)
{
    if (!m_recordsets.contains(rs))
        m_recordsets.append(rs);
}

void Database::removeRecordset(Recordset *rs)
{
    m_recordsets.removeAll(rs);
    m_changed.removeAll(rs);
}

QSet<QString> Database::tablesReadBy(const QString &sql) const
{
    QSet<QString> tables;
    if (!m_db)
        return tables;
    auto note = [](void *out, int action, const char *a, const char *, const char *, const char *) -> int {
        if (action == SQLITE_READ && a)
            static_cast<QSet<QString> *>(out)->insert(QString::fromUtf8(a).toLower());
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(m_db, note, &tables);
    PreparedStatement st;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st.stmt, nullptr);
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    return tables;
}

void Database::rereadAfterUndo(bool wrote)
{
    // The lists the undone action changed, and those that read a table it wrote (all of them when the engine did
    // not say which).
    const QSet<QString> written = m_written;
    const auto changed = std::exchange(m_changed, {});
    const auto all = m_recordsets;
    for (Recordset *rs : all) {
        if (!m_recordsets.contains(rs))
            continue;
        if (changed.contains(rs) || (wrote && (written.isEmpty() || tablesReadBy(rs->translatedSource()).intersects(written))))
            rs->rereadAfterUndo();
    }
    m_written.clear();
}

void Database::drainCursors()
{
    const auto cursors = m_cursors;
    for (const Recordset *rs : cursors)
        rs->fetchAll();
}

void Database::pauseReads()
{
    const auto cursors = m_cursors;
    for (const Recordset *rs : cursors)
        rs->pauseReading();
}

int Database::executeTranslated(const QString &sql, const QVariantList &params)
{
    const auto cursors = m_cursors;
    for (const Recordset *rs : cursors)
        rs->holdBeforeWrite();
    CachedStatement st(*this, sql, params);
    if (failAt == FailAt::Statement && !sqlite3_stmt_readonly(st.stmt) && failSkip-- <= 0) {
        failAt = FailAt::Nothing;
        throw DbError(failCode, QString::fromUtf8(sqlite3_errstr(failCode)));
    }
    if (!sqlite3_stmt_readonly(st.stmt) && writtenNothingYet())
        refuseIfMoved();
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw DbError::fromEngine(m_db);
    return sqlite3_changes(m_db);
}

void Database::executeNative(const QString &sql)
{
    drainCursors();
    char *error = nullptr;
    if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        DbError failure = DbError::fromEngine(m_db);
        if (error && failure.engineText.isEmpty())
            failure = DbError(sqlite3_extended_errcode(m_db), QString::fromUtf8(error));
        sqlite3_free(error);
        throw failure;
    }
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    CachedStatement st(*this, jetsql::translate(sql), params);
    const int rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_ROW)
        return columnValue(st.stmt, 0);
    if (rc != SQLITE_DONE)
        throw DbError::fromEngine(m_db);
    return QVariant();
}

QList<QVariantList> Database::rows(const QString &sql, const QVariantList &params)
{
    CachedStatement st(*this, jetsql::translate(sql), params);
    QList<QVariantList> result;
    const int n = sqlite3_column_count(st.stmt);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW)
        result.append(rowValues(st.stmt, n));
    if (rc != SQLITE_DONE)
        throw DbError::fromEngine(m_db);
    return result;
}

QStringList Database::columnNames(const QString &table) const
{
    QStringList names;
    PreparedStatement st;
    const QByteArray sql = "SELECT name FROM pragma_table_info(?) ORDER BY cid";
    if (!m_db || sqlite3_prepare_v2(m_db, sql.constData(), -1, &st.stmt, nullptr) != SQLITE_OK)
        return names;
    bindValue(st.stmt, 1, table);
    while (sqlite3_step(st.stmt) == SQLITE_ROW)
        names.append(columnValue(st.stmt, 0).toString());
    return names;
}

static bool hasObject(sqlite3 *db, const char *type, const QString &name)
{
    PreparedStatement st;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE", -1, &st.stmt,
                           nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(st.stmt, 1, type, -1, SQLITE_STATIC);
    bindValue(st.stmt, 2, name);
    return sqlite3_step(st.stmt) == SQLITE_ROW;
}

bool Database::hasTable(const QString &name) const { return m_db && hasObject(m_db, "table", name); }
bool Database::hasView(const QString &name) const { return m_db && hasObject(m_db, "view", name); }
qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(handle()); }

// --- actions ---------------------------------------------------------------------------------------------

// Undoes the open transaction back to a savepoint. When the engine refuses (the file is locked, the disk
// failed), the whole transaction is rolled back: the connection must never stay inside a transaction that
// nobody will end, holding the file and swallowing later saves. True when the connection is in autocommit
// afterwards, or still inside the transaction with only the savepoint's work undone.
bool Database::undoTransaction(const QByteArray &savepoint)
{
    if (!m_db)
        return true;
    if (sqlite3_get_autocommit(m_db))
        return true;
    const QByteArray undo = "ROLLBACK TO " + savepoint + "; RELEASE " + savepoint;
    if (sqlite3_exec(m_db, undo.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return sqlite3_get_autocommit(m_db) != 0;
}

Database::Action::Action(std::shared_ptr<Database> db) : m_db(std::move(db))
{
    // The first block of writes of a user action takes the write lock before its own savepoint.
    if (m_db->m_actionDepth == 0)
        m_db->lockForWriting();
    m_name = QStringLiteral("action%1").arg(++m_db->m_actionDepth);
    if (sqlite3_exec(m_db->handle(), ("SAVEPOINT " + m_name.toUtf8()).constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        --m_db->m_actionDepth;
        throw DbError::fromEngine(m_db->m_db);
    }
}

Database::Action::~Action()
{
    if (!m_done && m_db->m_db) {
        dbinternal::drainQuietly(*m_db);
        const bool wholeUserAction = m_db->m_inUserAction;
        m_db->undoTransaction(m_name.toUtf8());
        --m_db->m_actionDepth;
        if (sqlite3_get_autocommit(m_db->m_db) && wholeUserAction) {
            // The savepoint could not be undone alone: the user action it stood in is gone with it.
            m_db->m_inUserAction = false;
            m_db->m_actionDepth = 0;
        }
    }
}

void Database::Action::commit()
{
    if (m_done)
        return;
    m_db->handle();
    if (m_db->commitStep(("RELEASE " + m_name.toUtf8()).constData()) != SQLITE_OK) {
        // Read the failure before anything else touches the connection, then leave no transaction open.
        DbError failure = m_db->commitFailure();
        dbinternal::drainQuietly(*m_db);
        m_db->undoTransaction(m_name.toUtf8());
        --m_db->m_actionDepth;
        m_done = true;
        if (sqlite3_get_autocommit(m_db->m_db)) {
            m_db->m_inUserAction = false;
            m_db->m_actionDepth = 0;
            m_db->rereadAfterUndo();
        }
        failure.undone = true;
        throw failure;
    }
    --m_db->m_actionDepth;
    m_done = true;
}

void Database::beginUserAction()
{
    if (m_inUserAction || !m_db)
        return;
    // A list still reading keeps the file as it was when it started (its snapshot): the action must see
    // the file as it is now, or its first save would be refused. The lists finish their statements without
    // reading on; the rows they have not read yet come later from short statements of their own.
    if (sqlite3_get_autocommit(m_db))
        pauseReads();
    m_changesAtBegin = sqlite3_total_changes64(m_db);
    m_written.clear();
    if (sqlite3_exec(m_db, "SAVEPOINT useraction", nullptr, nullptr, nullptr) == SQLITE_OK)
        m_inUserAction = true;
}

void Database::endUserAction(bool keep)
{
    if (!m_db)
        return;
    if (!m_inUserAction) {
        // A savepoint of this layer that could not be undone may have taken the action with it.
        if (!sqlite3_get_autocommit(m_db) && m_actionDepth == 0)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!m_changed.isEmpty())
            rereadAfterUndo();
        return;
    }
    m_inUserAction = false;
    const bool wrote = sqlite3_total_changes64(m_db) != m_changesAtBegin;
    if (keep) {
        // With the rollback journal a list that is still reading would hold the file for the other workstations
        // until it is read to the end: lists read everything before control goes back to the user.
        if (!m_wal)
            dbinternal::drainQuietly(*this);
        // An action that took the write lock began with BEGIN IMMEDIATE: its savepoint sits inside that
        // transaction, which commits after it.
        const qint64 mark = wrote ? writeMark() : 0;
        bool stored = mark >= 0 && commitStep("RELEASE useraction") == SQLITE_OK;
        if (stored && !sqlite3_get_autocommit(m_db) && m_actionDepth == 0)
            stored = commitStep("COMMIT") == SQLITE_OK;
        if (stored) {
            keepChanges();
            return;
        }
        // A failed commit (the file locked, the disk full) loses the whole action rather than keeping half of
        // it, and every record set goes back to what it was before the action (a new row still new, an edit still
        // pending on its row): the same save can be made again. Its reason is read before the rollback, which
        // would replace it.
        DbError failure = commitFailure();
        dbinternal::drainQuietly(*this);
        undoTransaction("useraction");
        m_actionDepth = 0;
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // After an I/O error the commit may have reached the disk all the same: the file says.
        if (mark > 0 && (failure.code & 0xff) == SQLITE_IOERR && storedAfterAll(mark)) {
            keepChanges();
            return;
        }
        rereadAfterUndo();
        failure.undone = true;
        throw failure;
    }
    dbinternal::drainQuietly(*this);
    undoTransaction("useraction");
    m_actionDepth = 0;
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (wrote || !m_changed.isEmpty())
        rereadAfterUndo(wrote);
}

// Runs a statement that may commit; the seam makes the engine refuse the commit when a test asked for it.
int Database::commitStep(const char *sql)
{
    const bool refuse = failAt == FailAt::Commit;
    if (refuse) {
        sqlite3_commit_hook(
            m_db,
            [](void *self) {
                if (failAt != FailAt::Commit)
                    return 0;
                failAt = FailAt::Nothing;
                static_cast<Database *>(self)->m_refusingCommit = true;
                return 1;
            },
            this);
    }
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (refuse)
        sqlite3_commit_hook(m_db, nullptr, nullptr);
    return rc;
}

// Why a commit failed: the engine's reason, or the one the seam was asked for.
DbError Database::commitFailure()
{
    if (std::exchange(m_refusingCommit, false))
        return DbError(failCode, QString::fromUtf8(sqlite3_errstr(failCode)));
    return DbError::fromEngine(m_db);
}

// --- the outcome of a commit that failed ------------------------------------------------------------------
//
// A commit that fails with an I/O error (the system refused the sync of the write-ahead log or of the file: a disk or
// a share that gives way) may be on the disk all the same: the pages written to the WAL before the failed sync are
// applied by the next opening of the file, after a kill or a failed close. So every user action that writes leaves
// a commit number in the file inside its own transaction (the header's user version, PRAGMA user_version: a number
// drawn for it that differs from the one the file holds; "the mark" below), and after such a failure the connection
// closes and opens again (SQLite then applies what the WAL holds, or drops it) and reads the mark under the write
// lock: the action is stored or it is not, and the windows follow the file. When it is not, pages of the failed
// commit may still lie in the WAL past its end, where an opening after a kill would find them: a commit of a new
// mark writes over them.

qint64 Database::writeMark()
{
    if (sqlite3_txn_state(m_db, "main") != SQLITE_TXN_WRITE)
        return 0;
    const qint64 held = dbinternal::pragmaNumber(m_db, "PRAGMA user_version");
    qint64 mark = held;
    while (mark == held)
        mark = QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max());
    const QByteArray sql = "PRAGMA user_version = " + QByteArray::number(mark);
    return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK ? mark : -1;
}

bool Database::storedAfterAll(qint64 mark)
{
    try {
        closeForReplacing();
        openAgain();
    } catch (const DbError &) {
        return false;
    }
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const bool stored = dbinternal::pragmaNumber(m_db, "PRAGMA user_version") == mark;
    if (!stored && m_wal)
        writeMark();
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return stored;
}

// Before an action writes: the path the file was opened by still names it. A file moved, removed or replaced
// behind the program (a folder renamed, a stick pulled, a share mapped again) would take the action into a file
// nobody will open again.
void Database::refuseIfMoved() const
{
    if (!os::movedAway(m_db))
        return;
    DbError e = DbError::fromFile(QStringLiteral("El fichero de la base de datos %1 ya no está en el lugar donde se abrió: "
                                                 "se ha movido, borrado o sustituido, o su carpeta o su disco ya no están "
                                                 "disponibles. Vuelva a abrir la base de datos.")
                                      .arg(QDir::toNativeSeparators(m_path)),
                                  QStringLiteral("database file has moved"));
    e.code = SQLITE_READONLY_DBMOVED;
    throw e;
}

void Database::failNext(FailAt where, int code, int skip)
{
    failAt = where;
    failCode = code;
    failSkip = qMax(0, skip);
}

bool Database::failurePending() { return failAt != FailAt::Nothing; }

void Database::noteChanged(Recordset *rs)
{
    if (!m_changed.contains(rs))
        m_changed.append(rs);
}

// The user action is stored: what the record sets hold now is what the file holds.
void Database::keepChanges()
{
    const auto changed = std::exchange(m_changed, {});
    for (Recordset *rs : changed)
        rs->keepChanges();
}

void Database::lockForWriting()
{
    if (!m_db || !m_inUserAction || m_actionDepth > 0 || sqlite3_db_readonly(m_db, "main") == 1)
        return;
    if (holdsWriteLock())
        return;
    refuseIfMoved();
    // Nothing is written yet, so nothing is lost by starting again: what was read so far came from a moment
    // that may be gone (another workstation has saved since), and a transaction that read cannot wait for the write
    // lock (the engine refuses it at once). The lists still reading finish their statements first.
    pauseReads();
    if (sqlite3_exec(m_db, "RELEASE useraction", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError::fromEngine(m_db);
    m_inUserAction = false;
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        DbError failure = DbError::fromEngine(m_db);
        beginUserAction();
        throw failure;
    }
    if (sqlite3_exec(m_db, "SAVEPOINT useraction", nullptr, nullptr, nullptr) != SQLITE_OK) {
        DbError failure = DbError::fromEngine(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        beginUserAction();
        throw failure;
    }
    m_inUserAction = true;
}

bool Database::writtenNothingYet() const
{
    return m_db && (sqlite3_get_autocommit(m_db) || (m_inUserAction && sqlite3_total_changes64(m_db) == m_changesAtBegin));
}

bool Database::holdsWriteLock() const
{
    return m_db && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE;
}

QStringList Database::filesHoldingWrites()
{
    QStringList held;
    for (const auto &db : openFiles())
        if (db->holdsWriteLock())
            held.append(db->path());
    return held;
}

UserAction::UserAction()
{
    // A workstation waiting for this one to leave WAL mode is answered before the action starts.
    if (userActionDepth == 0 && pauses == 0)
        Database::answerWaitingDesks();
    if (userActionDepth++ == 0 && pauses == 0) {
        for (const auto &db : openFiles())
            db->beginUserAction();
    }
}

UserAction::~UserAction()
{
    rollback();
}

bool UserAction::rollback()
{
    if (m_done)
        return false;
    m_done = true;
    bool undone = false;
    if (--userActionDepth == 0) {
        const QList<MemoryUndo> undos = takeMemory();
        for (const auto &db : openFiles()) {
            if (db->m_inUserAction && !db->isClosed() && sqlite3_total_changes64(db->m_db) != db->m_changesAtBegin)
                undone = true;
            db->endUserAction(false);
        }
        undoMemory(undos);
    }
    return undone;
}

namespace {

// Ends the action on every open file (`store` keeps what it wrote in one); every file is tried, and the last
// refusal is returned.
template <typename Store>
std::optional<DbError> storeEveryFile(Store store)
{
    std::optional<DbError> failure;
    for (const auto &db : openFiles()) {
        try {
            store(*db);
        } catch (const DbError &e) {
            failure = e;
        }
    }
    return failure;
}

}  // namespace

void UserAction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (--userActionDepth == 0) {
        const QList<MemoryUndo> undos = takeMemory();
        const std::optional<DbError> failure = storeEveryFile([](Database &db) { db.endUserAction(true); });
        if (failure) {
            undoMemory(undos);
            throw *failure;
        }
        keepMemory(undos);
    }
}

void UserAction::keepForUndo(const void *owner, std::function<void()> undo, std::function<void()> kept)
{
    if (!nested())
        return;
    for (const MemoryUndo &u : std::as_const(memoryUndos()))
        if (u.owner == owner)
            return;
    goneOwners().remove(owner);
    memoryUndos().append({owner, std::move(undo), std::move(kept)});
}

void UserAction::forget(const void *owner)
{
    memoryUndos().removeIf([owner](const MemoryUndo &u) { return u.owner == owner; });
    goneOwners().insert(owner);
}

bool UserAction::active() { return userActionDepth > 0; }
bool UserAction::nested() { return userActionDepth > 0 && pauses == 0; }

void UserAction::lockForWriting()
{
    if (userActionDepth == 0 || pauses > 0)
        return;
    for (const auto &db : openFiles())
        db->lockForWriting();
}

void UserAction::storeNow()
{
    const UserActionPause stored;
}

UserActionPause::UserActionPause()
{
    if (pauses++ == 0 && userActionDepth > 0) {
        const QList<MemoryUndo> undos = takeMemory();
        const std::optional<DbError> failure = storeEveryFile([](Database &db) { db.endUserAction(true); });
        if (failure) {
            // Nothing of the action so far is kept: it goes on from the file as it is, and is told so.
            undoMemory(undos);
            --pauses;
            for (const auto &db : openFiles())
                db->beginUserAction();
            throw *failure;
        }
        keepMemory(undos);
    }
}

UserActionPause::~UserActionPause()
{
    if (--pauses == 0 && userActionDepth > 0) {
        for (const auto &db : openFiles())
            db->beginUserAction();
    }
}
