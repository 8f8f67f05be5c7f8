// One open database file: a SQLite connection shared by every data control that names the same path.
// Statements are written in the windows' own SQL dialect and translated here before SQLite reads them (jetsql.h);
// text a user typed never becomes SQL: it reaches a statement as a bound value.
//
// The file. The ".tvx" file is a SQLite database. resources/schema.sql is the one definition of its schema; the
// build runs tools/mknueva on it to make the template "Nueva" in the program folder. Declared column types carry
// each column's kind (MONEY, DATE, YESNO, AMOUNTTEXT, ...), by which the data layer converts values (valuetext.h);
// text columns are COLLATE NOCASE, dates are ISO text (docs/schema.md).
//
// One connection per file. open() gives the one connection of a path (sqlite3_open_v2, extended result codes on,
// the dialect's functions registered); close() closes the handle at once, so nothing can write to a file that is
// being compacted or replaced, and a record set that still holds it reports a closed connection. The connection
// reads the file into a page cache of its own (24 MB; the readers beside it have theirs, readerpool.h) instead of
// mapping it: every mapped page a list or a count touched counted in the memory the system shows for the program,
// and the system keeps the file's pages in its own cache anyway. The statements execute, scalar and rows run are
// prepared once per text and kept ready (a batch runs the same few for every document), and the windows' texts are
// translated once. configureEngine turns SQLite's memory statistics off (SQLITE_CONFIG_MEMSTATUS, before the first
// connection): they cost a lock shared by every connection on each allocation. Every connection turns off SQLite's
// Bloom-filter optimization (SQLITE_TESTCTRL_OPTIMIZATIONS, keepFirstRowsCheap): with the planner's figures SQLite
// built a Bloom filter over a whole joined table before the first row (a sales search by client read every client
// for an ordered index read, the statement forced onto an index that begins with the ordering column, that needs a few
// rows; listreading.h). SQLite's testing interface is the only switch for it; without it the lists would read the same
// rows, only such a join at the filter's cost.
//
// Several programs on one file. A workshop opens its file from two workstations, twice on one workstation, or while
// a backup tool reads it. The rule: no read stays open between user events, and no save waits for ever.
// - Journal mode: one per file, handed over. On a local file system a workstation alone with the file runs it in the
//   write-ahead log (PRAGMA journal_mode = WAL): readers never block a save and a save never blocks readers, and the
//   lists read beside SQLite's plan and hold the file as it was (listreading.h, recordset.h). WAL needs its
//   shared-memory index beside the file ("-shm"), which network and user-space file systems do not share across
//   machines (onNetworkShare, os::networkVolume), so no workstation that reaches the file through a share ever works
//   in WAL. The journal mode belongs to the file, and a connection in WAL keeps the file in it for as long as it is
//   open (SQLite refuses journal_mode = DELETE then, even when the other connection is idle), so only the
//   workstations in WAL can take the file out of it.
//   The workstations agree through the lock file beside the database, "NAME-red" (byte-range locks, which network
//   file systems pass between machines: os::lockByte), "the lock file" below: every workstation that works in the
//   rollback journal holds a shared lock on byte 0 while it has the file open, every workstation in WAL one on
//   byte 1. A workstation puts the file in WAL (or joins those in it) only while it can lock byte 0 for itself. Any
//   other takes its lock on byte 0 before SQLite reads the file (its announcement) and, finding the file in WAL,
//   waits up to 8 s, with the wait cursor, for it to leave. A workstation in WAL sees the announcement at its next
//   idle moment (a 250 ms timer of the event loop while a file is in WAL, and before each user action: one
//   os::heldByOthers) and leaves WAL for the rest of its session (leaveLog: only outside any action; the lists read
//   what they still have to read, the count worker's count ends and the next ones wait, the readers of the pool
//   close, then journal_mode = DELETE, and the workstation moves its lock from byte 1 to byte 0, so nobody puts the
//   file back in WAL while it is open). A waiting workstation that finds nobody in WAL (byte 1 free: a program was
//   killed in it) holds byte 1 for itself and takes the file out; one still facing WAL after the wait (the
//   workstation in it is inside a long action, or two programs on one machine keep each other in WAL) is refused
//   with a message that says which program to close. A kill at any moment leaves the file whole: SQLite's own
//   write-ahead log and rollback journal see to it, and the data layer removes neither of a file in use
//   (removeJournalFiles clears a name for another file). Each workstation believes the journal mode it got only from
//   the file's header (SQLite's connection keeps the mode asked for when the disk refuses the change): a change that
//   fails is tried once more on a new connection, and then the workstation works in, and says on the lock file, the
//   mode the file stays in (a workstation on a share that still finds it in WAL is refused). A file
//   whose permissions allow no writing is opened read-only and its journal mode is left as it is. synchronous = FULL: a
//   save acknowledged is on the disk.
// - Lists. In WAL a list still reading keeps only its own snapshot; at the start of the next user action the lists
//   finish reading (beginUserAction), so the action sees the file as it is now (a save from a stale snapshot would
//   be refused). In the rollback journal a reading list holds a shared lock that blocks every other workstation's
//   commit, so there the lists read to the end before the action ends and control returns to the user. Why WAL,
//   when short statements alone would serve: both journal modes answer a keystroke and a whole list alike and a
//   save costs about the same, but only WAL lets another program save at once while a long list is open; in the
//   rollback journal the list must be read whole first (docs/benchmarks.md, taller_bench diario).
// - Waiting. A statement that meets the file held by another program waits up to the busy timeout (five seconds,
//   setBusyTimeout), with the wait cursor, then fails with the Spanish message, and the user action is undone.
//
// User actions. Every handler runs through Form::run inside a UserAction: all writes of one user action are kept
// together or undone together, and a database error shows a critical message and leaves the window usable instead
// of ending the program. A handler run inside another's action (a window closed by the handler that opens the next)
// belongs to it: its failure undoes the whole action. File copies and compaction pause the action
// (UserActionPause) so the file on the disk is whole. Every window that stores a document follows four rules:
//   1. Ask first, write after. No transaction is open while a person reads: the modal seam stores what the action
//      has written before it shows anything (modal.h), so no other workstation waits on a question; in the tests a
//      prompt shown while a file is held for writing fails the test (ScriptedModal::shownWhileWriting), so the
//      whole suite checks every path.
//   2. The write lock at the start of the writing (lockForWriting, BEGIN IMMEDIATE): after its questions, before it
//      reads what it decides on (the next number, whether a document is invoiced, stock), waiting up to the busy
//      timeout; what it reads then is what it writes over.
//   3. Numbers are taken in the write (numberOnSave, src/core/documentnumbers.h): the box shows the number stored.
//      Header numbers have unique indexes where the file holds no duplicates (createIndexesIfMissing adds them to
//      older files).
//   4. One document, one action, stored before it is shown: header, lines, stock and payment are written together,
//      then UserAction::storeNow() commits before any preview, print or question about the document. A crash leaves
//      the whole document or nothing: counter sales, free and commission invoices and tow-truck reports keep their
//      lines in the window until their save; the work-order editor stores each line as it is accepted, under a
//      number that its first line claims (src/workorders/odts.h).
//   Tested with a second workstation (tests/support/otropuesto.h: documents made through the real windows,
//   alternately and at once) and with that workstation killed while it saves.
//
// A failed action. When a statement or the commit fails, the reason is read from SQLite first (a rollback would
// replace it), then the action is undone: ROLLBACK TO the action's savepoint, and when SQLite refuses that too (the
// file locked, the disk failing) a plain ROLLBACK; the connection is always back in autocommit afterwards
// (sqlite3_get_autocommit), so a failure never leaves a transaction open that holds the file and swallows every
// later save. The action is undone before the message is shown (no lock is held while the user reads it). Every
// record set of the file then reads again what the file holds and stays on its position; a change the user typed
// and did not get stored (a new row, a changed row) stays pending on top of it, to be saved again or cancelled
// (Recordset::rereadAfterUndo). The message says that nothing of the operation was stored (DbError::undone).
// Windows the action disabled are enabled again when it fails before any new window appeared (UsableWindows,
// form.h): an opener whose window cannot load never leaves the main window disabled.
//
// A commit whose outcome is unknown. A commit that fails with an I/O error (the sync of the write-ahead log or of
// the file refused) may have left its pages on the disk, to be applied at the next opening. So every user action
// that writes sets the database header's user version to a number of its own in its transaction ("the action's
// number", writeMark). After such a failure the connection is closed and opened again, and the number is read under
// the write lock (storedAfterAll): there, the action is a success; not there, a failure, after the commit of a new
// number that writes over whatever the write-ahead log may hold past its end. A save that comes back after a
// restart is never told as "nothing stored".
//
// A moved file. Before the first write of an action, and before it takes the write lock, refuseIfMoved asks SQLite
// whether the path still names the open file (SQLITE_FCNTL_HAS_MOVED, os::movedAway): a file removed, renamed or
// replaced behind the program receives nothing, and the action is refused with a message that names the path.
//
// The rest of the data layer: docs/DATALAYER.md maps it.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;

// A database failure: the message is what the user is shown. DbError is the one place that turns a SQLite result
// code into a Spanish sentence that says what happened and what to do ("La base de datos está siendo usada por otro
// programa. Inténtelo de nuevo."), followed by SQLite's own text for support ("Detalle técnico: database is
// locked").
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), text(message), sentence(message) {}
    // The engine's failure with its extended result code and its own text.
    DbError(int engineCode, const QString &engineMessage);
    // The last failure of a connection, read at once (before anything else runs on it), with the system's error
    // beneath it as the engine last read it (after a failed commit, what its rollback met: see diskFull).
    static DbError fromEngine(sqlite3 *db);
    // The Spanish sentence for an engine result code (primary or extended).
    static QString explain(int engineCode, const QString &engineMessage = QString());
    // A failure of the file system (a copy, a rename) told the same way: the sentence, then the system's text.
    static DbError fromFile(const QString &sentence, const QString &systemMessage);
    // A failure of the engine that refused the opening of the file at `path` (its first read, or the change of
    // journal mode that a workstation needs), told for what it is: a file that is not a database or is damaged
    // (SQLITE_NOTADB, SQLITE_CORRUPT) is not a valid database; a full disk (diskFull) is told as full, a disk that
    // failed a write or a sync (undoing a save cut short, making the write-ahead log's index, changing the journal
    // mode) as one that failed writing, one that failed a read as one that failed reading, any other I/O error as a
    // disk that failed; each of those with the engine's text and that the file was not changed (what the engine
    // wrote is undone by its next reading). Any other failure is told as the engine's.
    static DbError onOpening(const DbError &failure, const QString &path);

    // The file is in use by another program: trying again later may succeed.
    bool busy() const;
    // The disk is full (SQLITE_FULL, or an I/O error whose system error says so: the write-ahead log's index that
    // cannot grow, a sync refused for want of room). The system's error is the engine's last one: it is what the
    // failure met at an opening, where nothing runs between them, but after a failed commit it is what the engine's
    // rollback met, so that only SQLITE_FULL (a write refused for want of room) tells a full disk there.
    bool diskFull() const;
    // The engine refused to write (read-only file, disk full, disk failure, a rule of the database).
    bool refusedWrite() const;
    // Adds a sentence after the explanation, before the engine's text.
    void addNote(const QString &note);

    QString text;
    QString sentence;     // the Spanish explanation alone (for the layer's own messages, the whole text)
    QString engineText;   // what the engine (or the system) said; empty for the layer's own messages
    int code = 0;         // the engine's extended result code; 0 for the layer's own messages
    int systemError = 0;  // the system's error number beneath an I/O error (sqlite3_system_errno); 0 when none
    bool undone = false;  // the writes of the user action were undone: nothing of it is stored
    // The operation itself was done (a backup's copy or a compacted file is whole under its name); what failed came
    // after it, and `sentence` says it as what follows the operation's own "..., pero" (see Database::compact and
    // Database::backupTo).
    bool completed = false;
private:
    void compose();
};

class Database {
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The open connection to the file at path, opened on first use. Throws DbError when the file is
    // missing or is not a database.
    static std::shared_ptr<Database> open(const QString &path);
    // The same, from a connection text "Provider=...;Data Source=PATH[;...]": only the path matters.
    static std::shared_ptr<Database> fromConnectionString(const QString &connectionString);
    static QString pathFromConnectionString(const QString &connectionString);
    // Closes the connection to one file (or to every file) once no record set uses it any more; a later
    // open makes a new one. Needed before the file is copied, compacted or replaced.
    static void close(const QString &path);
    static void closeAll();
    static QList<std::shared_ptr<Database>> openDatabases();
    // Removes the files SQLite keeps beside a database file (the write-ahead log "-wal", its shared-memory index
    // "-shm", the rollback journal "-journal"): before another file takes that name, so that what a program that
    // was killed left in them is never applied to it.
    static void removeJournalFiles(const QString &path);

    // How long a statement waits for another program that holds the file before it gives up with "the
    // database is in use" (milliseconds; the wait cursor shows meanwhile). Applies to connections opened after.
    static void setBusyTimeout(int milliseconds);
    // The wait cursor, shown while a statement of the main thread waits for another program (its lock, or the
    // file leaving the write-ahead log) and put back once it is done. The window layer installs it when the
    // program is loaded; without it (a program without windows) nothing is shown.
    struct WaitCursor {
        void (*show)() = nullptr;
        void (*restore)() = nullptr;
    };
    static void setWaitCursor(WaitCursor cursor);
    // The journal mode: the write-ahead log where the file sits on a local file system that can hold its
    // shared-memory index and no workstation works in the rollback journal (readers never block a save, and a save
    // never blocks readers), the rollback journal elsewhere. Rollback forces the rollback journal (for tests and for
    // measuring both).
    enum class JournalPolicy { Automatic, Rollback };
    static void setJournalPolicy(JournalPolicy policy);
    // Whether the write-ahead log is safe for a file at this path; when not, why (for the record).
    static bool walSafe(const QString &path, QString *why = nullptr);
    // The file is reached through a network or user-space file system (this workstation never works in WAL on it):
    // os::networkVolume (statfs: NFS, SMB/CIFS, FUSE, AFS, Ceph, 9P, ...; QStorageInfo elsewhere).
    static bool onNetworkShare(const QString &path, QString *why = nullptr);
    // Makes every file behave as one on a network share (for tests: a second workstation that reaches the file
    // through the network).
    static void setSimulatedNetworkShare(bool share);
    // A look at a file before it is accepted, which changes nothing in it nor makes anything beside it (a file
    // that is refused stays byte for byte as it was): whether it is a database (its header bytes), and its tables
    // (read on a read-only connection, or from the file as it lies when its write-ahead log is gone): an empty file
    // or another program's database is refused with nothing made beside it. `known` is false
    // when the engine must first mend the file (a save cut short left its rollback journal or write-ahead log),
    // another program holds it or the disk fails reading it: the tables are then read after opening it (which tells
    // a failure). Only a file that is not a database or is damaged is refused here.
    struct Peek {
        bool database = false;
        bool known = false;
        QStringList tables;
        QString why;  // why it is not a database
    };
    // seen, when given, is told the look before the engine lets the file go (which takes a third as long as the
    // look): whoever waits for it goes on meanwhile.
    static Peek peek(const QString &path, const std::function<void(const Peek &)> &seen = {});
    // The rows of one statement of SQLite's own (not translated) read from the file at `path`, opened read-only for
    // it alone and closed after: no connection is kept and nothing is written beside the file. The rows read
    // until a failure; none when the file cannot be opened. For a file the program reads but does not work on
    // (the template "Nueva").
    static QList<QVariantList> rowsOfFile(const QString &path, const char *sql);
    // Settings of the engine that only hold when made before its first use by any thread (called by peek and
    // open; a program that starts threads reading files calls it first).
    static void configureEngine();
    // A workstation that works in the rollback journal (one on a network share) is waiting for the file to leave the
    // write-ahead log: every open file in WAL on which one waits leaves it (see leaveLog and the top of this file).
    // Called at the event loop's idle moments (a timer while a file is in WAL) and before each user action.
    static void answerWaitingDesks();
    // Takes the file out of the write-ahead log for the rest of this connection's life, at a moment when no
    // action is open: the lists read what they still have to read and the connections that read beside this one
    // close first (countworker::hold, readerpool::close, countworker::resume). False when the file stays in WAL
    // (another program on this machine has it open in WAL, a statement is halfway, or the disk refused the change:
    // the file's header says so); tried again at the next idle moment.
    bool leaveLog();
    // The journal mode of this connection ("wal", "delete", ...).
    QString journalMode() const;
    // The connection works in the write-ahead log (as it found it when it opened, until it leaves it).
    bool usesWal() const { return m_wal; }
    // The file was opened read-only (its permissions allow no writing): every save is refused.
    bool isReadOnly() const;

    QString path() const { return m_path; }
    // The SQLite connection. Throws DbError once the connection has been closed.
    sqlite3 *handle() const;
    bool isClosed() const { return m_db == nullptr; }

    // Runs one statement in the windows' dialect with bound parameters (? or :name placeholders). Returns
    // the number of rows changed. Throws DbError.
    int execute(const QString &sql, const QVariantList &params = {});
    // The same for a statement already in SQLite's form.
    int executeTranslated(const QString &sql, const QVariantList &params = {});
    // Runs a statement exactly as SQLite reads it, without translation (schema work, pragmas).
    void executeNative(const QString &sql);
    // The first column of the first row of a query, or an invalid value when it returns no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Every row of a query, each as its list of values.
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {});

    // Column names of a table in their physical order; empty when there is no such table.
    QStringList columnNames(const QString &table) const;
    bool hasTable(const QString &name) const;
    bool hasView(const QString &name) const;
    qint64 lastInsertId() const;

    // Record sets still reading rows from this connection. Before anything writes, they read the rest, so
    // that what a list holds never mixes the file before and after a change.
    void addCursor(const class Recordset *rs);
    void removeCursor(const class Recordset *rs);
    void drainCursors();
    // Finishes the statements of every list still reading, without reading their rows: no read stays open.
    void pauseReads();

    // Every record set open on this connection: after a user action is undone, those without a pending
    // change read again what the file holds.
    void addRecordset(class Recordset *rs);
    void removeRecordset(class Recordset *rs);
    // The tables (lower case) a statement in SQLite's form reads, views resolved to their tables.
    QSet<QString> tablesReadBy(const QString &sql) const;
    // Whole-file work (a copy, a compaction) is told how far it has gone: what it is doing ("Copiando la base
    // de datos") and the percentage of that step done. Called on the thread the work runs on.
    using Progress = std::function<void(const QString &step, int percent)>;
    // The work itself, which may run on another thread: it opens connections of its own to the file, so that
    // this one stays free for the windows meanwhile. Throws DbError.
    using FileWork = std::function<void(const Progress &progress)>;
    // Compacts the file: its long parts are given to `run` (longwork::run, for one), which runs them to their end on
    // another thread while the windows keep painting (false: it ran nothing, and nothing was done); the rest runs here.
    // A read-only file and an operation in course are refused; the lists still reading finish first. When this
    // workstation is alone with the file (it can hold both bytes of the lock file for itself, and the file is in WAL),
    // a connection of its own holds the file's write lock, so that nothing is saved meanwhile, while another writes the
    // compacted copy beside the file (VACUUM INTO "FILE-compactada"), written through to the disk; then every
    // connection of this workstation to the file closes (the lists keep their rows), the file leaves WAL, which SQLite
    // allows only to its one connection, and the copy takes the file's name (CompactedCopy); this connection opens
    // again on it (openAgain), back in WAL: a change of journal mode that the disk refused, which SQLite's connection
    // may still take for done, is found out from the file's header and tried again on a new connection. A file that
    // stays in the rollback journal keeps this workstation in it for the rest of its session. Once the copy has the
    // file's name the compaction is done: what fails after it (the disk writing the folder's entries, the connection
    // that cannot open again and stays closed, the journal mode) is told as what followed it (DbError::completed). The
    // rollback journal that connection leaves behind (the exclusive locking mode keeps it, zeroed) is removed whatever
    // happened; a failure other than another program's hold is told, not taken for one. Meanwhile a workstation that
    // comes waits for its byte of the lock file and is refused as "in use" when the wait runs out. Otherwise (another
    // workstation, the rollback journal, or a program that is no workstation, which shows only when the file cannot
    // leave WAL) the file is compacted in place with VACUUM: SQLite journals the rewrite, so that other programs that
    // have the file open keep working and keep their saves. Either way a program killed at any moment leaves the file
    // whole, compacted or not; a copy left half-written goes when a workstation next opens the file. Work files of the
    // earlier compaction ("DBT_mmss.mdb") found beside the database or in the program folder are removed. Throws
    // DbError.
    using Runner = std::function<bool(const FileWork &work)>;
    bool compact(const Runner &run);
    // The same, all on this thread.
    void compact();
    // Makes a whole copy of the file at destination with SQLite's online backup, checks it and only then puts it in
    // place (os::durableReplace: the copy on the disk, the rename in one step, the folder's entries on the disk, so
    // that a copy announced survives a power cut under its name); a copy that failed before its rename leaves nothing
    // new at destination, and one that has its name stays: a failure of the folder's sync after it is told as what
    // followed a copy made (DbError::completed). The copy is made on connections of its own inside one read transaction
    // (the file as one moment saw it, whatever other programs save meanwhile; copied a part at a time only to tell the
    // progress) into "NAME.parcial" beside the destination, put in the rollback journal (one file), then read back from
    // the disk in that final form by a new connection and checked: its header says the rollback journal and nothing
    // lies beside it before or after the reading, its journal mode, quick_check (every page of every table and index in
    // its place and used once) and its page count. Success is announced only for a copy that passed. The full
    // integrity_check would also compare every index with its table, which a page-by-page copy cannot change (its cost:
    // docs/benchmarks.md, taller_bench copias). Throws DbError.
    void backupTo(const QString &destination);
    // The same as work for another thread.
    FileWork backup(const QString &destination) const;

    // One user action: every write between begin and commit is kept, or none. Actions nest; only the
    // outermost one commits. An action still open when its guard dies is rolled back.
    class Action {
    public:
        explicit Action(std::shared_ptr<Database> db);
        ~Action();
        void commit();
    private:
        std::shared_ptr<Database> m_db;
        QString m_name;
        bool m_done = false;
    };
    // The user action is about to write: it starts again holding the file's write lock (BEGIN IMMEDIATE),
    // waiting up to the busy timeout for another program, so that what it reads from here on to decide (the
    // next number, whether a document is invoiced yet) is what it writes over. Nothing when it has written
    // already, when the file is read-only or outside a user action. Throws DbError when the file stays busy.
    void lockForWriting();
    // This connection holds the file's write lock (an open transaction that has written or is about to).
    bool holdsWriteLock() const;
    // This connection has changed nothing that it has not committed: another connection that starts reading now
    // sees what it sees.
    bool writtenNothingYet() const;
    // The files whose connection holds the write lock now.
    static QStringList filesHoldingWrites();
    // A part of a user action is open on this connection (its writes are kept or undone together).
    bool inUserAction() const { return m_inUserAction; }
    // A record set is about to change its current or pending row inside the user action: should the action be
    // undone, it is put back as it was before (Recordset::rereadAfterUndo); kept otherwise.
    void noteChanged(class Recordset *rs);

    // For tests, the seam where the engine fails: the next statement that writes (after `skip` more that run), or
    // the next commit that stores something, fails with the engine's result code `code` (SQLITE_FULL,
    // SQLITE_IOERR, SQLITE_CONSTRAINT, SQLITE_BUSY, ...), on whichever file comes first. The engine refuses the
    // statement before it changes anything; the commit is refused by the engine itself, which rolls the
    // transaction back. One failure at a time; FailAt::Nothing takes it back.
    enum class FailAt { Nothing, Statement, Commit };
    static void failNext(FailAt where, int code = 0, int skip = 0);
    // The failure asked for has not come yet.
    static bool failurePending();

private:
    explicit Database(const QString &path, sqlite3 *db);
    void beginUserAction();
    void endUserAction(bool keep);
    bool undoTransaction(const QByteArray &savepoint);
    void rereadAfterUndo(bool wrote = true);
    void keepChanges();
    void setUpConnection(sqlite3 *handle);
    void endReading();
    void closeForReplacing();
    void openAgain();
    // Puts the file into the write-ahead log (toLog) or takes it out of it through this connection, and believes it
    // only from the file's header; on a failure of the disk the connection closes and `connect` opens a new one on
    // the file, set up as before, which tries once more; a refusal for another program's hold is not tried again.
    // The mode the file is in once done, as its header says (true: the write-ahead log), with the connection in it;
    // nothing when the header cannot be read. `failure`, when given, says why the file is not in the mode asked for.
    std::optional<bool> switchJournalMode(bool toLog, const std::function<void()> &connect,
                                          std::optional<DbError> *failure = nullptr);
    int commitStep(const char *sql);
    DbError commitFailure();
    // The action's number (see the top of this file) written to the header's user version in its transaction: the
    // number, 0 when the transaction writes nothing, -1 when SQLite refused it.
    qint64 writeMark();
    // After a commit that failed with an I/O error: whether the file holds the action of that number.
    bool storedAfterAll(qint64 mark);
    // Throws when the file's path no longer names the file the connection has open.
    void refuseIfMoved() const;
    // This workstation says on the lock file that it works in the rollback journal from now on.
    void announceRollbackJournal();
    // The opening's choice of journal mode (journalmode.cpp). Before the connection reads the file: this workstation's
    // descriptor of the lock file and the lock it holds there (none for a read-only file), and the mode it asks for,
    // having waited, when it is to use the rollback journal, for the file to leave WAL mode. `path` is the file as the
    // user named it, for the messages. Throws DbError when it is refused.
    struct ModeHold {
        int mark = -1;
        bool toLog = false;     // it puts the file in WAL mode (it holds byte 0 for itself meanwhile)
        bool share = false;     // it reaches the file through a network share
        bool readOnly = false;  // the file is opened read-only
        QString path;
    };
    static ModeHold holdLockFile(const QString &file, const QString &path, bool readOnly);
    // Once connected: the mode this workstation works in, as the file's header says after the change asked for, said
    // on the lock file, whose descriptor the connection keeps (hold.mark is then -1). Throws DbError when it is
    // refused: the file's header cannot be read, or a workstation on a share finds the file staying in WAL mode.
    void settleJournalMode(ModeHold &hold, const std::function<void()> &connect);
    void shutdown();
    QString m_path;
    sqlite3 *m_db = nullptr;
    int m_actionDepth = 0;
    bool m_inUserAction = false;
    QList<const Recordset *> m_cursors;
    QList<Recordset *> m_recordsets;
    QList<Recordset *> m_changed;  // record sets changed in the user action (see noteChanged)
    bool m_refusingCommit = false;  // the seam refuses the commit under way
    qint64 m_changesAtBegin = 0;
    // Statements run through execute, scalar and rows, prepared once per text and kept ready while not in use.
    QHash<QByteArray, struct sqlite3_stmt *> m_statements;
    friend struct CachedStatement;
    bool m_wal = false;
    int m_mark = -1;  // this process's descriptor of the file's lock file (see the top of this file)
    QSet<QString> m_written;  // tables (lower case) written since the user action began
    friend class Action;
    friend class UserAction;
    friend class UserActionPause;
};

// One user action across every open file (a handler run from a window): every write made while it is open
// is kept together, or none is. Actions nest; only the outermost one commits. A guard that dies without
// commit() rolls back.
class UserAction {
public:
    UserAction();
    ~UserAction();
    void commit();
    // Undoes the action now (as the guard's death would). True when writes were undone on some file.
    bool rollback();
    UserAction(const UserAction &) = delete;
    UserAction &operator=(const UserAction &) = delete;
    static bool active();
    // An action is open and running (not paused while a person reads a prompt): a new one is part of it.
    static bool nested();
    // Every open file: the action goes on holding the write lock (Database::lockForWriting).
    static void lockForWriting();
    // What the action has written so far is stored now (before a preview, a print or a question about it);
    // the action goes on, and what it writes after is kept or undone on its own. Throws DbError when the
    // commit fails: nothing of the action is then stored.
    static void storeNow();
    // Something the running action changes in memory besides record sets (a record editor's state, the record
    // set a data control replaced): registered by its owner before its first change in the action, `undo` puts it
    // back as it was should the action fail (after the files are undone), `kept` runs when the action is stored.
    // Nothing outside a running action, nor for an owner already registered. An owner that goes first forgets.
    static void keepForUndo(const void *owner, std::function<void()> undo, std::function<void()> kept = {});
    static void forget(const void *owner);
private:
    bool m_done = false;
};

// Keeps what the open user action has written so far and holds the files outside any transaction until it
// ends (a file is copied, compacted or replaced meanwhile); then the action goes on.
class UserActionPause {
public:
    UserActionPause();
    ~UserActionPause();
    UserActionPause(const UserActionPause &) = delete;
    UserActionPause &operator=(const UserActionPause &) = delete;
};

// A read-only connection of its own to a file, for reading beside the program's connection on another thread:
// a page cache of its own of cacheKiB (the file is not mapped), the dialect's functions, Bloom filters off (see the
// top of this file), a wait of up to a second for a file that another program holds. `threading` is SQLITE_OPEN_NOMUTEX
// or SQLITE_OPEN_FULLMUTEX. Null when it cannot be opened.
sqlite3 *openReader(const QByteArray &path, int cacheKiB, int threading);

// Binds a value to a prepared statement parameter (1-based), as SQLite stores our kinds; an amount
// (QVariant::fromValue of a Decimal) as the nearest binary number of it.
struct sqlite3_stmt;
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
// Binds every value in order; throws when the statement asks for another number of them.
void bindAll(sqlite3_stmt *stmt, const QVariantList &params);
// Reads column i of the current row of a stepped statement.
QVariant columnValue(sqlite3_stmt *stmt, int i);
// The first `columns` columns of the current row.
QVariantList rowValues(sqlite3_stmt *stmt, int columns);
// The column is the table's rowid (its INTEGER PRIMARY KEY): one row at most has each value.
bool isRowKey(sqlite3 *h, const QString &table, const QString &column);
