// The journal mode of an open file (Database, declared in database.h): the protocol between workstations on the lock
// file beside the database, the choice of journal mode a workstation makes as it opens the file, the change of
// journal mode believed only from the file's header, and the hand-over of a file in WAL mode to a workstation that
// must use the rollback journal. Apart from database.cpp, the connection's life, because it is one mechanism with one
// set of rules, described below.
#include "database.h"
#include "databaseinternal.h"

#include "countworker.h"
#include "readerpool.h"
#include "system.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <sqlite3.h>

namespace {

// The journal mode belongs to the file. The write-ahead log (WAL) needs memory shared between the programs that use
// it, which a network cannot give, so no workstation that reaches the file through a network share may ever work in
// WAL mode. A lone workstation on the machine that holds the file works in WAL mode (its lists read beside its
// saves); when a workstation that must use the rollback journal comes, the workstations in WAL mode leave it for the
// rest of their session (a connection in WAL mode holds the file in it as long as it is open, so only the
// workstations in it can take it out). The workstations agree through the lock file beside the database
// ("NAME-red", "the lock file" below) and the system's byte-range locks on it, which network file systems pass
// between machines:
// - byte 0: every workstation that uses the rollback journal holds a shared lock on it while it has the file open
//   (a workstation on a share always does). A workstation on the machine puts the file in WAL mode, or joins the
//   workstations in it, only while it can lock that byte for itself; otherwise it uses the rollback journal.
// - byte 1: every workstation in WAL mode holds a shared lock on it while it has the file open.
// - both bytes: a workstation that compacts the file into a new one holds them for itself while it does (it could
//   take them: no other workstation had the file); a workstation that comes meanwhile cannot take its byte and is
//   refused.
// A workstation that is to use the rollback journal takes its lock on byte 0 before SQLite reads the file: that is
// its announcement. Finding the file in WAL mode, it waits (with the wait cursor, a few seconds) while each
// workstation in WAL mode, at its next idle moment (a timer of its event loop, and before each user action), sees
// the announcement and leaves WAL mode; a workstation that finds nobody in WAL mode (byte 1 free: a program was
// killed in it) holds byte 1 for itself and takes the file out. A workstation still facing WAL mode after the wait
// is refused.
// Each process keeps one descriptor of the lock file per database (closing another would drop its locks). A folder
// that takes no new files has no lock file: its workstations keep the journal mode they find, and a workstation on
// a share takes the file out of WAL mode or is refused.
// The locks are os::lockByte's (a descriptor of -1, no lock file, grants every lock); the two bytes are
// dbinternal::ShareByte and dbinternal::LogByte (databaseinternal.h).

// How long a workstation that is to use the rollback journal waits for the workstations in WAL mode to leave it.
constexpr int HandOverWaitMs = 8000;
// How often a workstation in WAL mode looks at the lock file for a workstation waiting for it (besides before each
// user action).
constexpr int HandOverCheckMs = 250;

// A workstation that is to use the rollback journal (its shared lock on byte 0 taken) and finds the file in WAL
// mode waits, with the wait cursor, until the workstations in WAL mode have left it. When nobody works in WAL mode (a
// program was killed in it) this workstation holds byte 1 for itself and takes the file out (true); settleJournalMode
// lets the byte go once it knows which journal mode it works in. Throws `refused` when the file is still in WAL mode after
// the wait.
bool waitOutOfLog(const QString &file, int mark, const QString &refused)
{
    QByteArray head;
    if (!dbinternal::hasDatabaseHeader(file, &head) || !dbinternal::headerInLog(head))
        return false;
    const dbinternal::WaitCursorShown waiting;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (os::lockByte(mark, os::ByteLock::Exclusive, dbinternal::LogByte)) {
            // Read again under the byte: the workstations in WAL mode may have left it meanwhile.
            if (dbinternal::hasDatabaseHeader(file, &head) && dbinternal::headerInLog(head))
                return true;
            os::lockByte(mark, os::ByteLock::Unlocked, dbinternal::LogByte);
            return false;
        }
        if (!dbinternal::hasDatabaseHeader(file, &head) || !dbinternal::headerInLog(head))
            return false;
        if (clock.elapsed() >= HandOverWaitMs)
            throw DbError(refused);
        os::sleepMs(20);
    }
}

// The lock file of the database at `path` (see above).
int openMark(const QString &path)
{
    return os::openLockFile(path + QStringLiteral("-red"));
}

// The timer of the event loop on which a workstation in WAL mode looks for a workstation waiting for it to leave
// WAL mode.
QPointer<QTimer> &handOverTimer()
{
    static QPointer<QTimer> timer;
    return timer;
}

void watchForWaitingDesks()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    QPointer<QTimer> &timer = handOverTimer();
    if (!timer) {
        timer = new QTimer(app);
        timer->setInterval(HandOverCheckMs);
        QObject::connect(timer, &QTimer::timeout, [] { Database::answerWaitingDesks(); });
    }
    if (!timer->isActive())
        timer->start();
}

// The message that refuses a workstation on a share while the file stays in WAL mode for another workstation or
// program.
QString inUse(const QString &path)
{
    return QStringLiteral("La base de datos %1 está abierta en el equipo donde se guarda, de un modo que no se puede usar a "
                          "través de la red. Cierre Tarvex en ese equipo y vuelva a abrirla aquí; después podrá abrirla "
                          "también en ese equipo.")
        .arg(QDir::toNativeSeparators(path));
}

bool simulatedShare = false;

Database::JournalPolicy policy = Database::JournalPolicy::Automatic;

}  // namespace

bool dbinternal::headerInLog(const QByteArray &head)
{
    return head.size() >= 20 && (quint8(head.at(18)) == 2 || quint8(head.at(19)) == 2);
}

// The journal mode of a connection ("wal", "delete", ...), empty when it cannot be read.
QString dbinternal::journalModeOf(sqlite3 *h)
{
    PreparedStatement st;
    if (sqlite3_prepare_v2(h, "PRAGMA journal_mode", -1, &st.stmt, nullptr) != SQLITE_OK || sqlite3_step(st.stmt) != SQLITE_ROW)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0))).toLower();
}

std::optional<bool> dbinternal::fileInLog(sqlite3 *h, std::optional<DbError> *failure)
{
    // A read held off by another program leaves the header to be believed: whoever holds the file undid any
    // transaction cut short before it read the file.
    const int rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
        if (failure)
            *failure = DbError::fromEngine(h);
        return std::nullopt;
    }
    // Read through the connection's own descriptor of the file: another descriptor, closed, would drop every lock
    // this process holds on the file (the system's byte-range locks belong to the process), the connection's among
    // them; a connection in WAL mode would lose the lock that keeps another program from taking the write-ahead log
    // away as it closes the file.
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods) {
        if (failure)
            *failure = DbError(SQLITE_IOERR, QStringLiteral("the file's header cannot be reached"));
        return std::nullopt;
    }
    char head[20];
    const int read = file->pMethods->xRead(file, head, int(sizeof head), 0);
    if (read == SQLITE_IOERR_SHORT_READ)
        return false;  // an empty file: no header yet
    if (read != SQLITE_OK) {
        if (failure) {
            *failure = DbError(read, QStringLiteral("disk I/O error reading the file's header"));
            sqlite3_vfs *vfs = nullptr;
            if (sqlite3_file_control(h, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) == SQLITE_OK && vfs && vfs->xGetLastError)
                (*failure)->systemError = vfs->xGetLastError(vfs, 0, nullptr);
        }
        return std::nullopt;
    }
    return headerInLog(QByteArray(head, int(sizeof head)));
}

Database::ModeHold Database::holdLockFile(const QString &file, const QString &path, bool readOnly)
{
    ModeHold hold;
    hold.path = path;
    hold.readOnly = readOnly;
    // A workstation on a share takes its lock on the lock file before SQLite reads the file, and never reads a file
    // that a workstation on the machine works on in WAL mode (see the lock file above).
    hold.share = !readOnly && onNetworkShare(file);
    hold.mark = readOnly ? -1 : openMark(file);
    auto dropMark = qScopeGuard([&hold] { os::closeLockFile(std::exchange(hold.mark, -1)); });
    // Which journal mode this workstation asks for (see the lock file above). A workstation on the machine that can
    // lock byte 0 for itself (no workstation uses the rollback journal) puts the file in WAL mode, and holds that
    // byte meanwhile. Every other workstation uses the rollback journal: it says so on byte 0 before SQLite reads the
    // file, and when it finds the file in WAL mode it waits for the workstations in it to leave it (or takes it out
    // itself when nobody is in it).
    if (hold.mark >= 0) {
        hold.toLog = !hold.share && policy == JournalPolicy::Automatic && walSafe(file)
                     && os::lockByte(hold.mark, os::ByteLock::Exclusive, dbinternal::ShareByte);
        if (!hold.toLog) {
            // Byte 0 is held for a moment by a workstation putting the file in WAL mode, and for the whole of it by
            // a compaction that gives the file a new copy: a workstation that cannot say it is there is refused, as
            // a file in use, rather than read a file that is about to be replaced.
            if (!os::lockByte(hold.mark, os::ByteLock::Shared, dbinternal::ShareByte, dbinternal::busyTimeout()))
                throw DbError(SQLITE_BUSY, QStringLiteral("the file is being replaced by its compacted copy"));
            waitOutOfLog(file, hold.mark, inUse(path));
        }
    }
    dropMark.dismiss();
    return hold;
}

void Database::settleJournalMode(ModeHold &hold, const std::function<void()> &connect)
{
    // The journal mode this workstation works in, as the file's header says (see switchJournalMode): a workstation
    // that holds byte 0 for itself puts the file in WAL mode; any other takes it out: byte 1 is this workstation's
    // meanwhile (nobody was in WAL mode), or the workstations in it have just left it. A change that fails leaves the
    // workstation in the mode the file stays in; a file whose header cannot be read after the tries is on a disk that
    // fails, and is refused as one. A workstation on a share never works in WAL mode; it is refused when the file
    // stays there: for the disk that refused the change, or as a file in use (another program, or a workstation with
    // an earlier version of the program, has it open in WAL mode).
    std::optional<DbError> failure;
    const std::optional<bool> inLog =
        hold.readOnly ? dbinternal::fileInLog(m_db, &failure) : switchJournalMode(hold.toLog, connect, &failure);
    if (!inLog)
        throw DbError::onOpening(failure.value_or(DbError(SQLITE_IOERR_READ, QStringLiteral("the file's header cannot be read"))),
                                 hold.path);
    if (hold.share && *inLog)
        throw failure && !failure->busy() ? DbError::onOpening(*failure, hold.path) : DbError(inUse(hold.path));
    m_wal = *inLog;
    // The workstation says on the lock file, for as long as it has the file open, which journal mode it works in (a
    // workstation that held a byte for itself turns its lock into that shared one at once), and only that one.
    if (m_wal) {
        os::lockByte(hold.mark, os::ByteLock::Shared, dbinternal::LogByte);
        os::lockByte(hold.mark, os::ByteLock::Unlocked, dbinternal::ShareByte);
    } else {
        os::lockByte(hold.mark, os::ByteLock::Shared, dbinternal::ShareByte);
        os::lockByte(hold.mark, os::ByteLock::Unlocked, dbinternal::LogByte);
    }
    m_mark = std::exchange(hold.mark, -1);
    if (m_wal && m_mark >= 0)
        watchForWaitingDesks();
}

void Database::answerWaitingDesks()
{
    bool inLog = false;
    for (const auto &db : openDatabases()) {
        if (db->isClosed() || !db->m_wal)
            continue;
        if (os::heldByOthers(db->m_mark, dbinternal::ShareByte) == os::ByteLock::Shared)
            db->leaveLog();
        inLog = inLog || db->m_wal;
    }
    if (!inLog && handOverTimer())
        handOverTimer()->stop();
}

bool Database::leaveLog()
{
    if (!m_db || !m_wal)
        return true;
    // Never in the middle of an action: only while the file is held outside any transaction.
    if (m_actionDepth > 0 || UserAction::nested() || !sqlite3_get_autocommit(m_db))
        return false;
    // No connection of this workstation but this one may have the file open, and no statement on it may be halfway:
    // the lists read what they still have to read (a list held on the file as it was, from there; a list read with
    // the rollback journal is read whole before each save anyway), the count worker closes its connection
    // once its count ends and keeps the next ones waiting, the readers beside the connection close.
    dbinternal::drainQuietly(*this);
    countworker::hold(m_db);
    auto resume = qScopeGuard([this] { countworker::resume(m_db); });
    readerpool::close(m_db);
    for (sqlite3_stmt *st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st)) {
        if (sqlite3_stmt_busy(st))
            return false;
    }
    // SQLite checkpoints what the write-ahead log holds into the file and removes the WAL (a kill meanwhile leaves
    // the file in WAL mode, whole, for the next workstation to take out). The file is out only when the statement
    // succeeded and its header says so (see switchJournalMode); a change the disk refused is tried again at the next
    // idle moment. The file is read first: after such a change the connection names the rollback journal until it
    // reads the file again, and is then back in WAL mode.
    const auto out = [this] {
        return dbinternal::fileInLog(m_db) == false && journalMode() == QLatin1String("delete");
    };
    if (!out() && (sqlite3_exec(m_db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK || !out()))
        return false;
    m_wal = false;
    announceRollbackJournal();
    return true;
}

// From now on this workstation uses the rollback journal and says so: no workstation puts the file back in WAL mode
// while it has it open.
void Database::announceRollbackJournal()
{
    os::lockByte(m_mark, os::ByteLock::Shared, dbinternal::ShareByte);
    os::lockByte(m_mark, os::ByteLock::Unlocked, dbinternal::LogByte);
}

// The file leaves one journal mode for the other in a transaction of its own, written through the rollback journal.
// SQLite sets the connection's journal mode before that transaction commits, and keeps it when the commit fails: a
// connection whose change a failing disk undid names the mode asked for while the file stays in the other (and, taken
// out of WAL, goes back into it at its next read; taken into it, saves through a WAL the file's header does not name).
// So the change holds only when the statement succeeded and the file's header, and the connection, say the mode asked
// for; otherwise the connection closes (what the failed transaction left in the rollback journal is undone by the next
// connection) and a new one, which reads the journal mode from the file, tries once more. A third opening only reads the
// mode the file is in. A change refused because another program holds the file (SQLITE_BUSY, SQLITE_LOCKED: the
// refusal came after the busy timeout, and left the connection in the mode it had) is not tried again: the file stays
// in its mode, and the wait is paid once.
std::optional<bool> Database::switchJournalMode(bool toLog, const std::function<void()> &connect, std::optional<DbError> *failure)
{
    const QLatin1String asked = toLog ? QLatin1String("wal") : QLatin1String("delete");
    std::optional<DbError> why;
    auto tell = qScopeGuard([&] {
        if (failure)
            *failure = why;
    });
    for (int attempt = 0;; ++attempt) {
        std::optional<DbError> unread;
        const std::optional<bool> inLog = dbinternal::fileInLog(m_db, &unread);
        if (inLog == toLog && journalMode() == asked) {
            why.reset();
            return toLog;
        }
        if (attempt == 2) {
            if (!inLog)
                why = unread;
            return inLog;
        }
        if (sqlite3_exec(m_db, toLog ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr)
            == SQLITE_OK) {
            const std::optional<bool> now = dbinternal::fileInLog(m_db, &unread);
            if (now == toLog && journalMode() == asked) {
                why.reset();
                return toLog;
            }
            why = now ? DbError(SQLITE_IOERR_WRITE, toLog ? QStringLiteral("the file's header stays in the rollback journal")
                                                          : QStringLiteral("the file's header stays in the write-ahead log"))
                      : unread;
        } else {
            why = DbError::fromEngine(m_db);
            if (why->busy())
                return dbinternal::fileInLog(m_db);
        }
        sqlite3_close_v2(std::exchange(m_db, nullptr));
        connect();
    }
}

void Database::setJournalPolicy(JournalPolicy p) { policy = p; }

void Database::setSimulatedNetworkShare(bool share) { simulatedShare = share; }

bool Database::onNetworkShare(const QString &path, QString *why)
{
    if (simulatedShare) {
        if (why)
            *why = QStringLiteral("sistema de ficheros de red (simulado)");
        return true;
    }
    return os::networkVolume(QFileInfo(path).absolutePath(), why);
}

bool Database::walSafe(const QString &path, QString *why)
{
    if (onNetworkShare(path, why))
        return false;
    // The shared-memory index "-shm" and the write-ahead log "-wal" are made beside the file.
    if (!os::writableFolder(QFileInfo(path).absolutePath())) {
        if (why)
            *why = QStringLiteral("la carpeta no admite ficheros nuevos");
        return false;
    }
    return true;
}
