// One open database file: a SQLite connection shared by every data control that names the same path.
// Statements are written in the windows' own SQL dialect and translated here before SQLite reads them.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;

// A database failure: the message is what the user is shown. A failure of the engine is told in Spanish
// (what happened and what to do), followed by the engine's own text for support.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), text(message), sentence(message) {}
    // The engine's failure with its extended result code and its own text.
    DbError(int engineCode, const QString &engineMessage);
    // The last failure of a connection, read at once (before anything else runs on it).
    static DbError fromEngine(sqlite3 *db);
    // The Spanish sentence for an engine result code (primary or extended).
    static QString explain(int engineCode, const QString &engineMessage = QString());
    // A failure of the file system (a copy, a rename) told the same way: the sentence, then the system's text.
    static DbError fromFile(const QString &sentence, const QString &systemMessage);

    // The file is in use by another program: trying again later may succeed.
    bool busy() const;
    // The engine refused to write (read-only file, disk full, disk failure, a rule of the database).
    bool refusedWrite() const;
    // Adds a sentence after the explanation, before the engine's text.
    void addNote(const QString &note);

    QString text;
    QString sentence;     // the Spanish explanation alone (for the layer's own messages, the whole text)
    QString engineText;   // what the engine (or the system) said; empty for the layer's own messages
    int code = 0;         // the engine's extended result code; 0 for the layer's own messages
    bool undone = false;  // the writes of the user action were undone: nothing of it is stored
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
    // Removes the journal files the engine keeps beside a database file ("-wal", "-shm", "-journal"): before
    // another file takes that name, so that a log left by a program that was killed is never applied to it.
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
    // The journal: write-ahead log where the file sits on a local file system that can hold its shared-memory
    // index and no desk works in the rollback journal (readers never block a save, and a save never blocks
    // readers), the rollback journal elsewhere. Rollback forces the rollback journal (for tests and for
    // measuring both).
    enum class JournalPolicy { Automatic, Rollback };
    static void setJournalPolicy(JournalPolicy policy);
    // Whether the write-ahead log is safe for a file at this path; when not, why (for the record).
    static bool walSafe(const QString &path, QString *why = nullptr);
    // The file is reached through a network or user-space file system (its desk never works in the log).
    static bool onNetworkShare(const QString &path, QString *why = nullptr);
    // Makes every file behave as one on a network share (for tests: a second desk that reaches the file
    // through the network).
    static void setSimulatedNetworkShare(bool share);
    // A look at a file before it is accepted, which changes nothing in it nor makes anything beside it (a file
    // that is refused stays byte for byte as it was): whether it is a database, and its tables. `known` is false
    // when the engine must first mend the file (a save cut short left its journal) or another program holds it:
    // the tables are then read after opening it.
    struct Peek {
        bool database = false;
        bool known = false;
        QStringList tables;
        QString why;  // why it is not a database
    };
    // seen, when given, is told the look before the engine lets the file go (which takes a third as long as the
    // look): whoever waits for it goes on meanwhile.
    static Peek peek(const QString &path, const std::function<void(const Peek &)> &seen = {});
    // Settings of the engine that only hold when made before its first use by any thread (called by peek and
    // open; a program that starts threads reading files calls it first).
    static void configureEngine();
    // A desk that works in the rollback journal (a desk on a network share) is waiting for the file to leave the
    // write-ahead log: every open file in the log on which one waits leaves it (see leaveLog). Called at the
    // event loop's idle moments (a timer while a file is in the log) and before each user action.
    static void answerWaitingDesks();
    // Takes the file out of the write-ahead log for the rest of this connection's life, at a moment when no
    // action is open: the lists read what they still have to read and the connections that read beside this one
    // close first. False when the file stays in the log (another program on this machine has it open in the
    // log, or a statement is halfway); tried again at the next idle moment.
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
    // Compacts the file: its long parts are given to `run`, which runs them to their end on another thread while
    // the windows keep painting (false: it ran nothing, and nothing was done); the rest runs here. A read-only
    // file and an operation in course are refused; the lists still reading finish first.
    // When this desk is alone with the file (no other desk holds the mark and the file is in the log), the work
    // writes the compacted file beside it (VACUUM INTO) while it holds the file's write lock, so that nothing is
    // saved meanwhile, and the new file then takes the file's name, once it is on the disk and no other program
    // has the file open; this connection is opened again on it. Otherwise (another desk, the rollback journal, or
    // a program that came meanwhile) the file is compacted in place with VACUUM: the engine journals the rewrite,
    // so that other programs that have the file open keep working and keep their saves. Either way a program
    // killed at any moment leaves the file whole, compacted or not. Throws DbError.
    using Runner = std::function<bool(const FileWork &work)>;
    bool compact(const Runner &run);
    // The same, all on this thread.
    void compact();
    // Makes a whole copy of the file at destination with the engine's online backup, checks it and only
    // then puts it in place (atomic rename); a failed copy leaves nothing at destination. Throws DbError.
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
    int commitStep(const char *sql);
    DbError commitFailure();
    // The user action's mark written in its transaction: the number, 0 when the transaction writes nothing, -1 when
    // the engine refused it.
    qint64 writeMark();
    // After a commit that failed with an I/O error: whether the file holds the action of that mark.
    bool storedAfterAll(qint64 mark);
    // Throws when the file's path no longer names the file the connection has open.
    void refuseIfMoved() const;
    // The desk says on the file's mark that it works in the rollback journal from now on.
    void announceRollbackJournal();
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
    int m_mark = -1;  // this process's descriptor of the file's journal mark (see open())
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
// a page cache of its own of cacheKiB (the file is not mapped), the dialect's functions, a wait of up to a second for a file that
// another program holds. `threading` is SQLITE_OPEN_NOMUTEX or SQLITE_OPEN_FULLMUTEX. Null when it cannot be
// opened.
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
// The column is the table's counter (its INTEGER PRIMARY KEY): one row at most has each value.
bool isRowKey(sqlite3 *h, const QString &table, const QString &column);
