// What the files of the connection (database.cpp, journalmode.cpp, databasefile.cpp) share: internal to them, not
// installed for the rest of the data layer nor for other layers, which go through database.h. Each function is defined
// once, in database.cpp unless said otherwise; the state they read (the busy timeout, the wait cursor) stays in
// database.cpp.
#pragma once

#include <QByteArray>
#include <QString>
#include "database.h"
#include "preparedstatement.h"

#include <optional>
#include <sqlite3.h>

namespace dbinternal {

// The two bytes of the lock file beside a database file ("NAME-red") that the workstations lock to agree on the
// journal mode (the protocol is described at the top of journalmode.cpp): byte 0 is held shared by every
// workstation in the rollback journal, byte 1 by every workstation in the write-ahead log.
enum LockFileByte : qint64 { ShareByte = 0, LogByte = 1 };

// Whether a file begins with the header of a SQLite database (its first 100 bytes, given in `head` when asked).
bool hasDatabaseHeader(const QString &path, QByteArray *head = nullptr);

// Whether a file's header (its first bytes, as hasDatabaseHeader gives them) says the write-ahead log: byte 18 or 19
// (its read and write versions) is 2 (journalmode.cpp).
bool headerInLog(const QByteArray &head);

// The busy handler of every connection of the layer: while another program holds the file it waits, with the wait
// cursor, up to the busy timeout (Database::setBusyTimeout); then the statement fails with SQLITE_BUSY.
int busyWait(void *, int count);
// The busy timeout, in milliseconds.
int busyTimeout();

// The wait cursor shown while it lives, when the window layer installed one and this is the main thread.
class WaitCursorShown {
public:
    WaitCursorShown();
    ~WaitCursorShown();
    WaitCursorShown(const WaitCursorShown &) = delete;
    WaitCursorShown &operator=(const WaitCursorShown &) = delete;
private:
    bool m_shown;
};

// Reads what the lists of a connection still have to read where no error can be passed on (an action undone, a
// connection closing, a file leaving WAL mode): a list whose rest cannot be read keeps the rows it has.
void drainQuietly(Database &db);

// The journal mode of a connection ("wal", "delete", ...), empty when it cannot be read (journalmode.cpp, as the next
// one). What the connection believes:
// after a change of journal mode whose commit failed it names the mode asked for while the file stays in the other,
// so whether the file is in the write-ahead log is asked of fileInLog.
QString journalModeOf(sqlite3 *h);

// Whether the file the connection `h` has open is in the write-ahead log, as its header on the disk says (read through
// the connection's own descriptor of the file: see the definition). The connection reads the file first, so that what a
// transaction cut short left in the rollback journal (a change of journal mode whose commit failed) is undone, its
// header with it. Nothing when that read fails other than for another program's hold (the header may then hold what is
// still to be undone), or the header cannot be read; `failure`, when given, is then told why.
std::optional<bool> fileInLog(sqlite3 *h, std::optional<DbError> *failure = nullptr);

// The first column of a pragma's (or a query's) first row as a number; -1 when it cannot be read.
qint64 pragmaNumber(sqlite3 *h, const char *sql);

// Removes the file a compaction writes beside the database file, and the engine's files beside it, left by a
// compaction that was killed (defined in databasefile.cpp).
void removeCompactionWork(const QString &path);

}  // namespace dbinternal
