// One open database file: a SQLite connection shared by every data control that names the same path.
// Statements are written in the windows' own SQL dialect and translated here before SQLite reads them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <stdexcept>

struct sqlite3;

// A database failure: the message is what the user is shown.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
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
    bool inAction() const { return m_actionDepth > 0; }

private:
    explicit Database(const QString &path, sqlite3 *db);
    void beginUserAction();
    void endUserAction(bool keep);
    void shutdown();
    QString m_path;
    QString m_connectionName;
    sqlite3 *m_db = nullptr;
    int m_actionDepth = 0;
    bool m_inUserAction = false;
    QList<const Recordset *> m_cursors;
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
    UserAction(const UserAction &) = delete;
    UserAction &operator=(const UserAction &) = delete;
    static bool active();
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

// Binds a value to a prepared statement parameter (1-based), as SQLite stores our kinds.
struct sqlite3_stmt;
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
// Reads column i of the current row of a stepped statement.
QVariant columnValue(sqlite3_stmt *stmt, int i);
