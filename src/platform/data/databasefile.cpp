// The whole-file operations of a connection: the backup (the engine's online backup into a copy that is checked
// before it takes its name) and the compaction (VACUUM in place, or VACUUM INTO a new file that replaces the old
// one), with the connection's closing and opening again around a replacement. Apart from database.cpp because
// they run on connections of their own, mostly on another thread, and share with the rest of the connection only
// what databaseinternal.h declares.
#include "database.h"
#include "databaseinternal.h"

#include "jetsql.h"
#include "system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <optional>
#include <sqlite3.h>

// A copy and a compaction run on connections of their own, so that they may run on another thread while the
// windows keep working on theirs. Each tells how far it has gone from the pages SQLite has handled.

namespace {

// The compacted file while it is written, beside the file (the same file system, so that it can take its name).
QString compactionWork(const QString &path)
{
    return path + QStringLiteral("-compactada");
}

// What a backup or a compaction that has put its file in place tells when the disk failed writing the folder's
// entries after it (os::durableReplace): the file is whole under its name, which may not survive a power cut. Said as
// what follows the job's own "..., pero".
QString unsyncedFolder()
{
    return QStringLiteral("el disco ha dado un error al escribir la carpeta donde está. Compruebe el disco.");
}

// A rollback journal SQLite has finished with (its header zeroed: it is never applied) is removed. A connection in
// the exclusive locking mode leaves one beside the file when it closes.
void removeFinishedJournal(const QString &path)
{
    const QString journal = path + QStringLiteral("-journal");
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = f.read(28);
    f.close();
    if (head.size() == 28 && head.count('\0') == 28)
        QFile::remove(journal);
}

// A connection of the work's own to the file: the layer's wait for another program, pages read into its own
// cache (not mapped), the dialect's functions (an index may be built on them).
sqlite3 *openForWork(const QString &path, int flags)
{
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(os::enginePath(path).constData(), &h, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const DbError failure = h ? DbError::fromEngine(h) : DbError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
        sqlite3_close_v2(h);
        throw failure;
    }
    sqlite3_busy_handler(h, &dbinternal::busyWait, nullptr);
    sqlite3_exec(h, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    jetsql::registerFunctions(h);
    return h;
}

// Tells the progress of a statement that reads or writes about `pages` pages in all, from the pages its
// connection has read and written so far (every few thousand steps of the engine, when the percentage moves).
// The statement is the step's part up to `upTo` percent.
class PageProgress {
public:
    PageProgress(sqlite3 *h, const QString &step, qint64 pages, const Database::Progress &progress, int upTo = 100)
        : m_h(h), m_step(step), m_pages(qMax<qint64>(pages, 1)), m_progress(progress), m_upTo(upTo)
    {
        if (!m_progress)
            return;
        m_start = handled();
        m_progress(m_step, 0);
        sqlite3_progress_handler(m_h, 20000, &PageProgress::tick, this);
    }
    ~PageProgress()
    {
        if (m_progress)
            sqlite3_progress_handler(m_h, 0, nullptr, nullptr);
    }
    void finished()
    {
        if (m_progress && m_last < m_upTo)
            m_progress(m_step, m_upTo);
        m_last = m_upTo;
    }

private:
    qint64 handled() const
    {
        int read = 0, written = 0, highest = 0;
        sqlite3_db_status(m_h, SQLITE_DBSTATUS_CACHE_MISS, &read, &highest, 0);
        sqlite3_db_status(m_h, SQLITE_DBSTATUS_CACHE_WRITE, &written, &highest, 0);
        return qint64(read) + written;
    }
    static int tick(void *self)
    {
        auto *p = static_cast<PageProgress *>(self);
        // Never the end before the statement has ended: the count of pages is an estimate.
        const int percent = int(qMin<qint64>(p->m_upTo - 1, (p->handled() - p->m_start) * p->m_upTo / p->m_pages));
        if (percent > p->m_last) {
            p->m_last = percent;
            p->m_progress(p->m_step, percent);
        }
        return 0;
    }
    sqlite3 *m_h;
    QString m_step;
    qint64 m_pages;
    Database::Progress m_progress;
    int m_upTo;
    qint64 m_start = 0;
    int m_last = 0;
};

// The compaction: VACUUM in place on a connection of its own. SQLite rebuilds the file into a temporary one and
// writes it back through the rollback journal or the write-ahead log (WAL), so that a program killed meanwhile
// leaves the file as it was, and other programs that have it open keep their saves and go on working.
void compactFile(const QString &path, const Database::Progress &progress)
{
    sqlite3 *h = openForWork(path, SQLITE_OPEN_READWRITE);
    auto closing = qScopeGuard([h] { sqlite3_close_v2(h); });
    // Every page is read from the file, written to the temporary file, read back from it and written to the
    // file again (through the WAL or the rollback journal): about four handlings of each page in all.
    sqlite3_exec(h, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    const qint64 pages = dbinternal::pragmaNumber(h, "PRAGMA page_count");
    const bool wal = dbinternal::journalModeOf(h) == QLatin1String("wal");
    const QString step = QStringLiteral("Compactando la base de datos");
    {
        // In WAL mode, the pages go on from the WAL to the file afterwards (the checkpoint): about a third of the
        // time.
        PageProgress tell(h, step, 3 * pages, progress, wal ? 70 : 100);
        if (sqlite3_exec(h, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError::fromEngine(h);
        tell.finished();
    }
    // A truncating checkpoint gives the WAL's pages back to the file and shrinks the WAL (as far as other programs'
    // read transactions allow: a busy file is no failure, the pages stay in the WAL).
    if (wal) {
        const int rc = sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
            throw DbError::fromEngine(h);
        if (progress)
            progress(step, 100);
    }
}

// Whether a database file is one file as it lies on the disk: its header says the rollback journal (bytes 18 and 19
// are 1) and no rollback journal, write-ahead log or shared-memory index lies beside it. Empty when it is;
// otherwise what is wrong.
QString standsAlone(const QString &path)
{
    QByteArray head;
    if (!dbinternal::hasDatabaseHeader(path, &head))
        return QStringLiteral("the copy has no database header");
    if (quint8(head.at(18)) != 1 || quint8(head.at(19)) != 1)
        return QStringLiteral("header bytes 18-19 are %1, %2").arg(quint8(head.at(18))).arg(quint8(head.at(19)));
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        if (QFile::exists(path + QLatin1String(suffix)))
            return QStringLiteral("%1 beside the copy").arg(QLatin1String(suffix));
    return QString();
}

// The backup: SQLite's online backup into a work file beside the destination, inside one read transaction on
// the source (the copy is the file as one moment saw it, whatever other programs save meanwhile), then a check
// that the copy reads back whole; only then does it take the chosen name.
void backupFile(const QString &sourcePath, const QString &destination, const Database::Progress &progress)
{
    const QFileInfo target(destination);
    const QString work = target.absoluteFilePath() + QStringLiteral(".parcial");
    auto removeWork = [&work] {
        for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(work + suffix);
    };
    removeWork();
    const QByteArray workName = os::enginePath(work);
    sqlite3 *source = openForWork(sourcePath, SQLITE_OPEN_READONLY);
    auto closeSource = qScopeGuard([source] { sqlite3_close_v2(source); });
    sqlite3 *copy = nullptr;
    if (sqlite3_open_v2(workName.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        const QString why = copy ? QString::fromUtf8(sqlite3_errmsg(copy)) : QString();
        sqlite3_close_v2(copy);
        removeWork();
        throw DbError::fromFile(QStringLiteral("No se puede crear la copia en %1. Compruebe que la carpeta existe y "
                                               "que tiene permiso para escribir en ella.")
                                    .arg(QDir::toNativeSeparators(target.absolutePath())),
                                why);
    }
    sqlite3_busy_handler(copy, &dbinternal::busyWait, nullptr);
    std::optional<DbError> failure;
    auto fail = [&failure](const DbError &e) {
        if (!failure)
            failure = e;
    };
    // One read transaction on the source holds for the whole copy: the pages are copied a part at a time (to tell
    // the progress) but all from the same moment of the file, and a save of another program never makes the copy
    // start again.
    qint64 pages = -1;
    if (sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(DbError::fromEngine(source));
    } else if (sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main"); !backup) {
        fail(DbError::fromEngine(copy));
    } else {
        const QString step = QStringLiteral("Copiando la base de datos");
        if (progress)
            progress(step, 0);
        int rc = sqlite3_backup_step(backup, 0);
        const int total = qMax(1, sqlite3_backup_pagecount(backup));
        const int chunk = qMax(256, total / 100);
        int told = 0;
        while (rc == SQLITE_OK) {
            rc = sqlite3_backup_step(backup, chunk);
            const int percent = int(qint64(total - sqlite3_backup_remaining(backup)) * 100 / total);
            if (progress && percent > told && rc != SQLITE_DONE)
                progress(step, told = percent);
        }
        pages = sqlite3_backup_pagecount(backup);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            fail(DbError(rc, QString::fromUtf8(sqlite3_errstr(rc))));
        else if (progress)
            progress(step, 100);
    }
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    // The copy is read back from the disk, not from what the connection that wrote it keeps in memory.
    const auto closeCopy = [&copy, &fail] {
        if (copy && sqlite3_close(copy) != SQLITE_OK) {
            fail(DbError::fromEngine(copy));
            sqlite3_close_v2(copy);
        }
        copy = nullptr;
    };
    const auto openCopy = [&copy, &fail, &workName](int flags) {
        if (sqlite3_open_v2(workName.constData(), &copy, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail(copy ? DbError::fromEngine(copy) : DbError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file")));
        else
            sqlite3_busy_handler(copy, &dbinternal::busyWait, nullptr);
    };
    const QString notWhole = QStringLiteral("La copia no ha salido entera y se ha descartado. Inténtelo de nuevo.");
    // The copy of a file in WAL mode is in WAL mode too: it leaves it, so that it is one file a user can carry.
    if (!failure) {
        closeCopy();
        if (!failure)
            openCopy(SQLITE_OPEN_READWRITE);
        if (!failure && sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(DbError::fromEngine(copy));
        if (!failure && dbinternal::journalModeOf(copy) != QLatin1String("delete"))
            fail(DbError::fromFile(notWhole, QStringLiteral("the copy stays in the write-ahead log")));
        closeCopy();
    }
    // The copy as it is to be kept, read by a connection that has not written it: one file (its header says the
    // rollback journal, nothing lies beside it, and reading it makes nothing beside it), every page of every table
    // and index in its place and used once, and as many pages as the file had.
    if (!failure) {
        QString state = standsAlone(work);
        if (state.isEmpty()) {
            openCopy(SQLITE_OPEN_READONLY);
            if (!failure) {
                PageProgress tell(copy, QStringLiteral("Comprobando la copia"), pages, progress);
                PreparedStatement st;
                if (dbinternal::journalModeOf(copy) != QLatin1String("delete"))
                    state = QStringLiteral("journal mode %1").arg(dbinternal::journalModeOf(copy));
                else if (sqlite3_prepare_v2(copy, "PRAGMA quick_check", -1, &st.stmt, nullptr) == SQLITE_OK
                         && sqlite3_step(st.stmt) == SQLITE_ROW)
                    state = columnValue(st.stmt, 0).toString();
                else
                    state = QString::fromUtf8(sqlite3_errmsg(copy));
                if (state == QLatin1String("ok") && dbinternal::pragmaNumber(copy, "PRAGMA page_count") != pages)
                    state = QStringLiteral("%1 pages copied of %2").arg(dbinternal::pragmaNumber(copy, "PRAGMA page_count")).arg(pages);
                if (state == QLatin1String("ok"))
                    tell.finished();
            }
            closeCopy();
            if (state == QLatin1String("ok"))
                state = standsAlone(work);
            else if (state.isEmpty())
                state = QStringLiteral("the copy cannot be read");
        }
        if (!state.isEmpty() && state != QLatin1String("ok"))
            fail(DbError::fromFile(notWhole, state));
    }
    closeCopy();
    if (failure) {
        removeWork();
        throw *failure;
    }
    // The finished copy takes the chosen name in one step (same folder, so the same file system), so that a power cut
    // leaves it under that name once success is told (os::durableReplace); the rollback journal or write-ahead log of
    // a file that had that name goes first, so that it is never applied to the copy.
    Database::removeJournalFiles(target.absoluteFilePath());
    bool named = false;
    if (const QString error = os::durableReplace(work, target.absoluteFilePath(), &named); !error.isEmpty()) {
        removeWork();
        if (!named)
            throw DbError::fromFile(QStringLiteral("No se ha podido dar a la copia el nombre elegido (%1).")
                                        .arg(QDir::toNativeSeparators(target.absoluteFilePath())),
                                    error);
        // The copy has its name, whole, and stays: the file it replaced is gone, and removing the copy would be one
        // more change of the same folder. The user is told to look at the disk.
        DbError e = DbError::fromFile(unsyncedFolder(), error);
        e.completed = true;
        throw e;
    }
}

}  // namespace

void dbinternal::removeCompactionWork(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(compactionWork(path) + suffix);
}

namespace {

// The compacted copy of a file, written beside it while `writer` holds the file's write lock (nobody saves
// meanwhile), and then given the file's name. Whatever is left undone when it goes is undone: the lock is let go,
// and a copy that did not take the name is removed.
class CompactedCopy {
public:
    explicit CompactedCopy(const QString &path) : m_path(path), m_work(compactionWork(path)) {}
    ~CompactedCopy()
    {
        letGo();
        if (!m_named)
            dbinternal::removeCompactionWork(m_path);
    }
    CompactedCopy(const CompactedCopy &) = delete;
    CompactedCopy &operator=(const CompactedCopy &) = delete;

    // Lets go of the file (its locks go with the writer's connection).
    void letGo()
    {
        if (m_writer)
            sqlite3_close_v2(std::exchange(m_writer, nullptr));
    }

    // Writes the copy (on the work's thread): the file as it is once its write lock is held, on the disk.
    void write(const Database::Progress &progress)
    {
        m_writer = openForWork(m_path, SQLITE_OPEN_READWRITE);
        if (sqlite3_exec(m_writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError::fromEngine(m_writer);
        m_version = dbinternal::pragmaNumber(m_writer, "PRAGMA data_version");
        dbinternal::removeCompactionWork(m_path);
        sqlite3 *reader = openForWork(m_path, SQLITE_OPEN_READWRITE);
        auto closeReader = qScopeGuard([reader] { sqlite3_close_v2(reader); });
        const QString step = QStringLiteral("Compactando la base de datos");
        {
            // Every page is read from the file and written to the copy: two handlings of each; then the copy
            // goes to the disk.
            PageProgress tell(reader, step, 2 * dbinternal::pragmaNumber(reader, "PRAGMA page_count"), progress, 90);
            PreparedStatement vacuum;
            if (sqlite3_prepare_v2(reader, "VACUUM INTO ?", -1, &vacuum.stmt, nullptr) != SQLITE_OK)
                throw DbError::fromEngine(reader);
            const QByteArray work = m_work.toUtf8();
            sqlite3_bind_text(vacuum.stmt, 1, work.constData(), int(work.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(vacuum.stmt) != SQLITE_DONE)
                throw DbError::fromEngine(reader);
            tell.finished();
        }
        syncToDisk(m_work);
        if (progress)
            progress(step, 95);
    }

    // Gives the copy the file's name (on the windows' thread, with every connection of this workstation to the
    // file closed): only when no other program has the file open, so that nobody goes on with the file it replaces,
    // and nothing was saved in it since the copy. False when another program has it: the copy is dropped.
    bool takeName()
    {
        // The file leaves WAL mode only when this is its only connection (SQLite needs the file to itself),
        // and stays this connection's alone until it closes. Another program that has the file open (busy) makes
        // the copy go; any other failure is the compaction's.
        const auto step = [this](const char *sql) {
            const int rc = sqlite3_exec(m_writer, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
                throw DbError::fromEngine(m_writer);
            return rc == SQLITE_OK;
        };
        if (!step("COMMIT; PRAGMA locking_mode = EXCLUSIVE") || !step("PRAGMA journal_mode = DELETE")
            || dbinternal::journalModeOf(m_writer) == QLatin1String("wal") || !step("BEGIN EXCLUSIVE; COMMIT")
            || dbinternal::pragmaNumber(m_writer, "PRAGMA data_version") != m_version)
            return false;
        // The engine's files beside the file (none should be left) would be applied to the copy: they go first.
        Database::removeJournalFiles(m_path);
        if (const QString error = os::durableReplace(m_work, m_path, &m_named); !error.isEmpty()) {
            if (!m_named)
                throw DbError::fromFile(
                    QStringLiteral("No se ha podido poner la base de datos compactada en lugar de la anterior."), error);
            // The compacted file has the name: the compaction is done, and the disk's failure is told after it.
            m_unsynced = error;
        }
        return true;
    }

    // Whether the copy has taken the file's name.
    bool named() const { return m_named; }
    // The system's reason when the disk failed writing the folder's entries after the copy took the name; empty
    // when it did not.
    const QString &unsyncedName() const { return m_unsynced; }

private:
    // A file (or a folder: its entries) written through to the disk.
    static void syncToDisk(const QString &path)
    {
        if (const QString error = os::syncToDisk(path); !error.isEmpty())
            throw DbError::fromFile(QStringLiteral("No se ha podido escribir en el disco la base de datos compactada."), error);
    }

    QString m_path;
    QString m_work;
    sqlite3 *m_writer = nullptr;
    qint64 m_version = -1;
    bool m_named = false;
    QString m_unsynced;
};

}  // namespace

void Database::compact()
{
    compact([](const FileWork &work) {
        work({});
        return true;
    });
}

bool Database::compact(const Runner &run)
{
    if (isReadOnly() || os::readOnlyFile(m_path))
        throw DbError(QStringLiteral("La base de datos %1 es de solo lectura: no se puede compactar. "
                                     "Compruebe los permisos del fichero.").arg(QDir::toNativeSeparators(m_path)));
    // Lists still reading finish first: no read of this connection stays open while the file is rewritten.
    drainCursors();
    if (!sqlite3_get_autocommit(handle()))
        throw DbError(QStringLiteral("La base de datos no se puede compactar en medio de una operación. Inténtelo de nuevo."));
    const QString path = m_path;
    const FileWork inPlace = [path](const Progress &progress) { compactFile(path, progress); };
    // This workstation is alone with the file when it can hold both bytes of the lock file beside the database
    // ("NAME-red", whose byte-range locks the workstations agree through: see database.cpp) for itself: it keeps
    // them while it works, so that a workstation that comes meanwhile waits, and is refused should the work outlast
    // its wait.
    const bool alone = m_wal && m_mark >= 0 && os::lockByte(m_mark, os::ByteLock::Exclusive, dbinternal::ShareByte)
                       && os::lockByte(m_mark, os::ByteLock::Exclusive, dbinternal::LogByte);
    auto markBack = qScopeGuard([this] {
        // The workstation says again which journal mode it works in (see open()).
        os::lockByte(m_mark, os::ByteLock::Shared, m_wal ? dbinternal::LogByte : dbinternal::ShareByte);
        os::lockByte(m_mark, os::ByteLock::Unlocked, m_wal ? dbinternal::ShareByte : dbinternal::LogByte);
    });
    // In place, SQLite journals the rewrite: a rewrite that fails leaves its rollback journal beside the file, which
    // the windows' connection applies (and removes) at once, so that no rollback journal is left.
    const auto compactInPlace = [this, &run, &inPlace] {
        try {
            return run(inPlace);
        } catch (const DbError &) {
            sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            throw;
        }
    };
    if (!alone)
        return compactInPlace();
    CompactedCopy copy(m_path);
    if (!run([&copy](const Progress &progress) { copy.write(progress); }))
        return false;
    closeForReplacing();
    std::optional<DbError> failure;
    try {
        copy.takeName();
    } catch (const DbError &e) {
        failure = e;
    }
    copy.letGo();
    // The file left WAL mode on a connection in the exclusive locking mode, whose finished rollback journal SQLite
    // keeps beside the file instead of removing it; nobody else has the file while this workstation holds both bytes
    // of the lock file.
    removeFinishedJournal(m_path);
    // Whatever happened, the windows' connection opens again in the journal mode this workstation works in.
    std::optional<DbError> reopening;
    try {
        openAgain();
    } catch (const DbError &e) {
        reopening = e;
    }
    if (copy.named()) {
        // The compacted file has the name: the compaction is done, whatever came after it is told as what followed.
        if (!reopening && copy.unsyncedName().isEmpty())
            return true;
        const auto told = [&reopening](const QString &sentence) {
            return DbError::fromFile(sentence, reopening->engineText.isEmpty() ? reopening->sentence : reopening->engineText);
        };
        DbError after = !reopening ? DbError::fromFile(unsyncedFolder(), copy.unsyncedName())
                        : isClosed() ? told(QStringLiteral("no se ha podido volver a abrir. Cierre el programa y vuelva a abrirlo."))
                                     // Open on the compacted file: only the journal mode stayed behind.
                                     : told(QStringLiteral("no ha podido volver a su modo de trabajo habitual; lo recuperará la "
                                                           "próxima vez que se abra el programa."));
        if (reopening && !copy.unsyncedName().isEmpty())
            after.addNote(QStringLiteral("Además, el disco ha dado un error al escribir la carpeta donde está. Compruebe el disco."));
        after.completed = true;
        throw after;
    }
    if (failure)
        throw *failure;
    if (reopening)
        throw *reopening;
    // Another program had the file open (a program that is not a workstation of this one says so nowhere before):
    // in place, then.
    return compactInPlace();
}

// Every statement of this workstation on the file ends and its connections close (the lists keep their rows and
// read the rest later from short statements of their own), so that the file can be replaced.
void Database::closeForReplacing()
{
    endReading();
    for (Recordset *rs : std::as_const(m_recordsets))
        rs->pauseReading();
    // A statement still prepared elsewhere keeps the connection, and the file with it, until it is finished: the
    // file is then not this workstation's alone, and is not replaced.
    sqlite3_close_v2(std::exchange(m_db, nullptr));
}

// The connection opened again on the file at the same path (after it was replaced), set as before.
void Database::openAgain()
{
    const auto connect = [this] {
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(os::enginePath(m_path).constData(), &h,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            const DbError opening =
                h ? DbError::fromEngine(h) : DbError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
            sqlite3_close(h);
            throw opening;
        }
        setUpConnection(h);
        m_db = h;
    };
    connect();
    // The workstation goes on in WAL mode: the file leaves the rollback journal, believed only from its header
    // (switchJournalMode).
    std::optional<DbError> failure;
    if (!m_wal || switchJournalMode(true, connect, &failure) == true)
        return;
    // It stays in the rollback journal, and so does this workstation for the rest of its session.
    m_wal = false;
    announceRollbackJournal();
    throw failure.value_or(DbError(SQLITE_BUSY, QStringLiteral("the file stays in the rollback journal")));
}

void Database::backupTo(const QString &destination)
{
    backup(destination)({});
}

Database::FileWork Database::backup(const QString &destination) const
{
    handle();  // a closed connection is refused here, as every other use of it
    const QString path = m_path;
    return [path, destination](const Progress &progress) { backupFile(path, destination, progress); };
}
