/*
 * Keeps one shared SQLite connection per file, keyed by its canonical path in a process-wide table
 * and opened through Qt's SQLite driver, so Qt SQL and the direct sqlite3 calls here use the same
 * handle. Each statement is translated by jetsql, rewritten by likerange, bound and stepped, and
 * every write first makes the record sets still reading from that file read their remaining rows.
 * Writes are grouped in two ways: Action nests numbered savepoints on one file, while UserAction
 * and UserActionPause use the counters userActionDepth and pauses to open, keep or undo a
 * "useraction" savepoint on every open file, including files opened while one is in progress.
 */
#include "database.h"

#include "countworker.h"

#include "jetsql.h"
#include "likerange.h"
#include "recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <sqlite3.h>

namespace {

// Kept for the whole run and emptied when the application object goes (before Qt SQL's own globals do).
QHash<QString, std::shared_ptr<Database>> &openFiles()
{
    // The table is allocated and never deleted, so it outlives static destructors; the post
    // routine is registered once, and only if an application object exists on the first call.
    static auto *files = new QHash<QString, std::shared_ptr<Database>>;
    static const bool cleanup = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(&Database::closeAll);
        return true;
    }();
    Q_UNUSED(cleanup);
    return *files;
}

// canonicalFilePath is empty for a file that does not exist, so the key falls back to the absolute
// path; for an existing file, a relative path and a symlink to it give the same key and so the
// same connection.
QString keyFor(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// userActionDepth counts nested UserAction guards and pauses counts nested UserActionPause guards;
// a file holds the "useraction" savepoint only while depth > 0 and pauses == 0.
int userActionDepth = 0;
int pauses = 0;

// A prepared statement that finalizes itself.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    // Finalizing a null statement does nothing in SQLite, so a prepare that throws before setting
    // stmt leaves nothing to clean up.
    ~Statement() { sqlite3_finalize(stmt); }
};

QString lastError(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// Reads what the lists still have to read where no error can be passed on (an action undone, a connection
// closing): a list whose rest cannot be read keeps the rows it has.
void drainQuietly(Database &db)
{
    try {
        db.drainCursors();
    } catch (const DbError &) {
    }
}

// Works on copies because likerange::addRanges may change both the text and the values; the
// parameter count is checked after that rewrite, so two placeholders with three values fails with
// "espera 2 valores y recibió 3". Text holding only whitespace or comments prepares without error
// but yields a null statement.
void prepare(sqlite3 *db, const QString &text, const QVariantList &values, Statement &st)
{
    QString sql = text;
    QVariantList params = values;
    likerange::addRanges(sql, params);
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st.stmt, nullptr) != SQLITE_OK)
        throw DbError(lastError(db));
    if (!st.stmt)
        throw DbError(QStringLiteral("La consulta está vacía"));
    const int expected = sqlite3_bind_parameter_count(st.stmt);
    if (expected != params.size())
        throw DbError(QStringLiteral("La consulta espera %1 valores y recibió %2").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        bindValue(st.stmt, i + 1, params.at(i));
}

}  // namespace

// Invalid and null values both bind NULL. Dates bind as "yyyy-MM-dd" text and date-times as
// "yyyy-MM-dd HH:mm:ss" text, so they sort correctly as strings. Any other kind binds as its
// toString text.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the temporary UTF-8 array is
        // destroyed at the end of this statement.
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

// Integers always come back as qlonglong, whatever kind was bound, and dates come back as text;
// NULL gives an invalid QVariant. Text is read with its byte count, so embedded NUL characters are
// kept.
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

Database::Database(const QString &path, sqlite3 *db) : m_path(path), m_db(db) {}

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

// A second call returns at once. Lists read their rest before the rollback, so they hold the rows
// as they were during the action. The QSqlDatabase copy is scoped so that it is destroyed before
// removeDatabase; Qt warns when a connection that is still referenced is removed.
void Database::shutdown()
{
    if (!m_db)
        return;
    drainQuietly(*this);
    countworker::forget(m_path);
    if (m_inUserAction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inUserAction = false;
    m_db = nullptr;
    const QString name = m_connectionName;
    {
        QSqlDatabase qdb = QSqlDatabase::database(name, false);
        qdb.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// An already open file is returned without checking it again. Each new connection gets a UUID
// name, so reopening after close never collides with a Qt connection name that is still
// registered.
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

    const QString name = QStringLiteral("taller-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    sqlite3 *handle = nullptr;
    {
        QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        qdb.setDatabaseName(info.absoluteFilePath());
        if (qdb.open()) {
            const QVariant v = qdb.driver()->handle();
            // The raw handle is taken only when the driver reports it as "sqlite3*"; any other
            // value counts as a failed open.
            if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
                handle = *static_cast<sqlite3 *const *>(v.constData());
        }
        if (!handle) {
            const QString why = qdb.lastError().text();
            qdb.close();
            // The local handle is released before removeDatabase, for the same reason as in
            // shutdown.
            qdb = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(QStringLiteral("No se puede abrir la base de datos %1: %2").arg(QDir::toNativeSeparators(path), why));
        }
    }
    std::shared_ptr<Database> db(new Database(info.absoluteFilePath(), handle));
    // Set before validation so that db.reset(), through the destructor and shutdown, also removes
    // the Qt connection.
    db->m_connectionName = name;
    // A file that is not a database fails on its first read.
    if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString why = lastError(handle);
        db.reset();
        throw DbError(QStringLiteral("El fichero %1 no es una base de datos válida (%2)").arg(QDir::toNativeSeparators(path), why));
    }
    // Waits up to 2000 ms on a locked file before failing. A negative cache_size is in KiB: -65536
    // is 64 MiB, and mmap_size 268435456 is 256 MiB.
    sqlite3_busy_timeout(handle, 2000);
    sqlite3_exec(handle, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
    // A workshop's whole file fits in memory: searches then read pages without asking the disk again.
    sqlite3_exec(handle, "PRAGMA cache_size = -65536; PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    jetsql::registerFunctions(handle);
    // A file opened during an unpaused user action joins it, so its writes are kept or undone
    // together with those of the other files.
    if (userActionDepth > 0 && pauses == 0)
        db->beginUserAction();
    files.insert(key, db);
    return db;
}

// "Provider=X;Data Source= C:\a.mdb ;Persist..." gives "C:\a.mdb". Without the marker the result
// is empty, which open then rejects.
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
    // The table is emptied before any connection shuts down, so an open called meanwhile starts a
    // new connection.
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
    // A record set is listed only once, however often it is added.
    if (!m_cursors.contains(rs))
        m_cursors.append(rs);
}

void Database::removeCursor(const Recordset *rs)
{
    m_cursors.removeAll(rs);
}

void Database::drainCursors()
{
    // Loops over a copy, so m_cursors may change during fetchAll without disturbing the loop.
    const auto cursors = m_cursors;
    for (const Recordset *rs : cursors)
        rs->fetchAll();
}

int Database::executeTranslated(const QString &sql, const QVariantList &params)
{
    drainCursors();
    Statement st;
    prepare(handle(), sql, params, st);
    int rc;
    // Rows a statement returns are stepped through and discarded.
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw DbError(lastError(m_db));
    // sqlite3_changes reports the most recent INSERT, UPDATE or DELETE, so a statement that
    // changes nothing returns the count from an earlier write.
    return sqlite3_changes(m_db);
}

void Database::executeNative(const QString &sql)
{
    drainCursors();
    char *error = nullptr;
    // sqlite3_exec runs every ';'-separated statement in the text, with no parameters and no
    // likerange rewriting. SQLite's allocated message is freed before throwing.
    if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString why = error ? QString::fromUtf8(error) : lastError(m_db);
        sqlite3_free(error);
        throw DbError(why);
    }
}

// Reads only, so record sets still reading are not drained. Only the first row is stepped;
// finalizing discards the rest.
QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement st;
    prepare(handle(), jetsql::translate(sql), params, st);
    const int rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_ROW)
        return columnValue(st.stmt, 0);
    if (rc != SQLITE_DONE)
        throw DbError(lastError(m_db));
    return QVariant();
}

QList<QVariantList> Database::rows(const QString &sql, const QVariantList &params)
{
    Statement st;
    prepare(handle(), jetsql::translate(sql), params, st);
    QList<QVariantList> result;
    const int n = sqlite3_column_count(st.stmt);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(columnValue(st.stmt, i));
        result.append(row);
    }
    if (rc != SQLITE_DONE)
        throw DbError(lastError(m_db));
    return result;
}

QStringList Database::columnNames(const QString &table) const
{
    QStringList names;
    Statement st;
    const QByteArray sql = "SELECT name FROM pragma_table_info(?) ORDER BY cid";
    // A closed connection or a failed prepare gives an empty list instead of throwing.
    if (!m_db || sqlite3_prepare_v2(m_db, sql.constData(), -1, &st.stmt, nullptr) != SQLITE_OK)
        return names;
    bindValue(st.stmt, 1, table);
    while (sqlite3_step(st.stmt) == SQLITE_ROW)
        names.append(columnValue(st.stmt, 0).toString());
    return names;
}

static bool hasObject(sqlite3 *db, const char *type, const QString &name)
{
    Statement st;
    // The type must match exactly; the name matches without regard to case.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE", -1, &st.stmt,
                           nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(st.stmt, 1, type, -1, SQLITE_STATIC);
    bindValue(st.stmt, 2, name);
    return sqlite3_step(st.stmt) == SQLITE_ROW;
}

bool Database::hasTable(const QString &name) const { return m_db && hasObject(m_db, "table", name); }
bool Database::hasView(const QString &name) const { return m_db && hasObject(m_db, "view", name); }
// Unlike hasTable, this throws when the connection is closed.
qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(handle()); }

// --- actions ---------------------------------------------------------------------------------------------

Database::Action::Action(std::shared_ptr<Database> db) : m_db(std::move(db))
{
    // Names come from the incremented depth: the outermost action on a file is "action1" and one
    // nested inside it is "action2". The depth is restored if the savepoint cannot be opened.
    m_name = QStringLiteral("action%1").arg(++m_db->m_actionDepth);
    if (sqlite3_exec(m_db->handle(), ("SAVEPOINT " + m_name.toUtf8()).constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        --m_db->m_actionDepth;
        throw DbError(lastError(m_db->m_db));
    }
}

Database::Action::~Action()
{
    if (!m_done && m_db->m_db) {
        drainQuietly(*m_db);
        // ROLLBACK TO leaves the savepoint on SQLite's stack, and RELEASE then removes it.
        sqlite3_exec(m_db->m_db, ("ROLLBACK TO " + m_name.toUtf8() + "; RELEASE " + m_name.toUtf8()).constData(), nullptr,
                     nullptr, nullptr);
        --m_db->m_actionDepth;
    }
}

void Database::Action::commit()
{
    if (m_done)
        return;
    // Releasing an inner savepoint only merges it into the enclosing one, so nothing is durable
    // until the outermost action and any user action are released. On failure m_done stays false
    // and the destructor rolls back.
    if (sqlite3_exec(m_db->handle(), ("RELEASE " + m_name.toUtf8()).constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(lastError(m_db->m_db));
    --m_db->m_actionDepth;
    m_done = true;
}

void Database::beginUserAction()
{
    if (m_inUserAction || !m_db)
        return;
    // If the savepoint cannot be opened, the file quietly stays outside the user action.
    if (sqlite3_exec(m_db, "SAVEPOINT useraction", nullptr, nullptr, nullptr) == SQLITE_OK)
        m_inUserAction = true;
}

void Database::endUserAction(bool keep)
{
    if (!m_inUserAction || !m_db)
        return;
    // Keeping the action leaves lists that are still reading untouched; undoing it first lets them read the rest.
    if (!keep)
        drainQuietly(*this);
    m_inUserAction = false;
    if (keep) {
        if (sqlite3_exec(m_db, "RELEASE useraction", nullptr, nullptr, nullptr) == SQLITE_OK)
            return;
        // A failed commit (disk full, say) loses the action rather than leaving it half kept.
    }
    // Reached when undoing the action, and also after a failed RELEASE.
    sqlite3_exec(m_db, "ROLLBACK TO useraction; RELEASE useraction", nullptr, nullptr, nullptr);
    if (keep)
        throw DbError(lastError(m_db));
}

UserAction::UserAction()
{
    // Only the outermost guard opens savepoints, and only when no pause holds the files.
    if (userActionDepth++ == 0 && pauses == 0) {
        for (const auto &db : openFiles())
            db->beginUserAction();
    }
}

UserAction::~UserAction()
{
    if (!m_done) {
        // When the outermost guard ends uncommitted, every file rolls back, including writes made
        // under inner guards that did commit.
        if (--userActionDepth == 0) {
            for (const auto &db : openFiles())
                db->endUserAction(false);
        }
    }
}

void UserAction::commit()
{
    if (m_done)
        return;
    // Set before the loop, so the destructor does not decrement the depth a second time if a file
    // fails. Every file is still attempted, and the text of the last failure is thrown.
    m_done = true;
    if (--userActionDepth == 0) {
        QString failure;
        for (const auto &db : openFiles()) {
            try {
                db->endUserAction(true);
            } catch (const DbError &e) {
                failure = e.text;
            }
        }
        if (!failure.isEmpty())
            throw DbError(failure);
    }
}

bool UserAction::active() { return userActionDepth > 0; }

UserActionPause::UserActionPause()
{
    // The first pause during a user action keeps each file's writes so far; the last pause to end
    // reopens the savepoints if the action is still open.
    if (pauses++ == 0 && userActionDepth > 0) {
        for (const auto &db : openFiles())
            db->endUserAction(true);
    }
}

UserActionPause::~UserActionPause()
{
    if (--pauses == 0 && userActionDepth > 0) {
        for (const auto &db : openFiles())
            db->beginUserAction();
    }
}

