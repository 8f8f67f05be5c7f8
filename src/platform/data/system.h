// What the data layer asks of the operating system, in one place: byte-range locks on the lock file beside a
// database file, whether a path still names the file a connection has open, a durable replace of one file by
// another, the bytes SQLite opens a file by, whether a folder is on a network volume, whether a file or folder can be
// written, and a short sleep. The other layers that put a file in place (a new database made from the template) use
// its durable replace too.
// The rest of the data layer reaches the system only through Qt, the standard library (with fsPath) and SQLite.
//
// system_posix.cpp implements it for Linux and the other POSIX systems; system.cpp holds what is the same on every
// system (the durable replace, built on three calls of the system's file, and the seam of its syncs). A Windows build needs a system_windows.cpp
// beside them; each call below says what that file has to do ("Windows:"), and these points, which are no single
// call, complete the port's checklist:
// - Paths. The system's wide (UTF-16) functions take the QString's own text (QString::toStdWString, or fsPath for
//   std::filesystem); never QFile::encodeName, which is the ANSI code page there and names another file as soon as
//   a name has a letter outside it. SQLite's win32 file layer takes UTF-8: the file names the layer gives
//   sqlite3_open_v2 come from enginePath (below), which returns QString::toUtf8() there, not QFile::encodeName.
// - The journal mode protocol between workstations (database.h, the lock file "NAME-red") is built on two things
//   Windows does not have: a query of what another process holds (heldByOthers) and turning a shared lock into an
//   exclusive one in place (a workstation that holds its shared lock asks for the exclusive lock of the same byte).
//   LockFileEx locks are mandatory and cannot be converted: a port unlocks and locks again, and meanwhile another
//   workstation may take the byte, so the protocol needs its own design there (for example, probing with an
//   exclusive LOCKFILE_FAIL_IMMEDIATELY lock of a byte nobody keeps, and separate bytes for "announcing" and
//   "holding"), with the tests of tests/platform/tst_concurrencia.cpp run between two PCs.
// - Settings. A settings file beside the executable is not writable under "Program Files" (Windows redirects or
//   refuses the write): a port keeps settings in the user's profile (QStandardPaths::AppConfigLocation).
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

struct sqlite3;

namespace os {

// --- byte-range locks ----------------------------------------------------------------------------------------
//
// Locks on single bytes of a small file beside the database file, which network file systems (NFS, SMB) pass
// between machines. They are advisory and belong to the process: two descriptors of one process never conflict,
// and closing any descriptor of the file drops every lock the process holds on it, so a process keeps one
// descriptor of each lock file for as long as it holds locks on it. A lock asked of no file (the descriptor -1) is
// granted, and nobody holds one on it: a folder that takes no new files has no lock file.

enum class ByteLock { Unlocked, Shared, Exclusive };

// Opens the lock file at `path`, made when missing (readable and writable by everybody). -1 when it cannot be.
// Windows: CreateFileW with FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE and OPEN_ALWAYS; the handle
// type replaces int (Database::m_mark too).
int openLockFile(const QString &path);

// Closes it; its locks go.
// Windows: CloseHandle (the locks of the handle go with it, but only of that handle: other handles keep theirs).
void closeLockFile(int file);

// Takes, changes or (Unlocked) lets go of this process's lock on one byte. A shared lock already held becomes
// exclusive, and an exclusive one shared, in place. While another process's lock stands in the way it tries again
// every 10 ms for up to `waitMs` milliseconds; false when the lock is still refused then.
// Windows: LockFileEx (LOCKFILE_EXCLUSIVE_LOCK for Exclusive, LOCKFILE_FAIL_IMMEDIATELY) and UnlockFileEx. There
// is no change in place (unlock, then lock: see the protocol above): a byte the handle holds shared cannot be
// locked exclusively, shared locks stack (each needs its own unlock), and locks conflict between handles of one
// process too.
bool lockByte(int file, ByteLock lock, qint64 byte, int waitMs = 0);

// What other processes hold on one byte: Unlocked, Shared or Exclusive (Unlocked when the system cannot say).
// Windows: no such query. Only a try tells: an exclusive LockFileEx that succeeds (then unlocked at once) says
// nobody holds the byte, and it cannot tell a shared lock from an exclusive one.
ByteLock heldByOthers(int file, qint64 byte);

// --- the file behind a connection --------------------------------------------------------------------------------

// Whether the path a connection of the engine opened its main file by no longer names that file: the file was
// moved, removed, or replaced by another of the same name (SQLite's Unix file layer compares the device and inode
// of the open descriptor with those of the path). False when the engine cannot tell.
// Windows: check first that SQLite's Windows file layer answers SQLITE_FCNTL_HAS_MOVED (the Unix layer's
// device-and-inode test is its own; a layer that does not answer makes this false for ever, and a moved file would
// receive the action's writes). If not, a port compares the volume serial number and file index of
// GetFileInformationByHandle for the connection's handle (SQLITE_FCNTL_WIN32_GET_HANDLE) and for the path.
bool movedAway(sqlite3 *connection);

// The bytes of a file name that SQLite's open (sqlite3_open_v2) takes for the file QFile names `path`.
// Windows: UTF-8 (QString::toUtf8), which SQLite's win32 file layer turns into the system's wide text; never
// QFile::encodeName, the ANSI code page there.
QByteArray enginePath(const QString &path);

// --- durable replace -----------------------------------------------------------------------------------------

// Gives `from` the name `to` in one step, replacing the file that had it (both in one folder: one file system).
// Empty when done; otherwise the system's reason, and both files are as they were.
// Windows: std::filesystem::rename (MoveFileExW with MOVEFILE_REPLACE_EXISTING) fails while any process has `to`
// open without FILE_SHARE_DELETE, which SQLite's handles lack; a port uses ReplaceFileW, or retries while a virus
// scanner or the indexer holds the file for a moment.
QString replaceFile(const QString &from, const QString &to);

// Writes a file through to the disk. Empty when done; otherwise the system's reason.
// Windows: FlushFileBuffers on a handle opened for writing.
QString syncToDisk(const QString &path);

// Writes a folder's entries through to the disk (after a replace, so that the new name survives a power cut). Empty
// when done, and also when the folder cannot be opened for it (a folder this user may write in but not read, such as
// a drop folder for copies) or its file system does not sync folders: nothing more can be done for the name there,
// as the engine itself counts its own sync of a folder done in both cases. Otherwise the system's reason: the disk
// failed writing the folder.
// Windows: NTFS journals the rename itself, and a folder cannot be flushed like a file: a port returns empty.
QString syncFolder(const QString &folder);

// Gives `from` the name `to` so that, once it says so, a power cut leaves the new file under that name: `from`
// written through to the disk (syncToDisk), renamed over `to` in one step (replaceFile), then the folder's entries
// written through (syncFolder). Empty when done; otherwise the system's reason, and `named`, when given, says whether
// the rename was done (`to` is then the new file, whole, but the disk failed writing its name, which may not survive
// a power cut; the file that had the name is gone) or not (both files are as they were). The same on every system
// (system.cpp), built on the calls above.
QString durableReplace(const QString &from, const QString &to, bool *named = nullptr);

// For tests: the next sync of `path` (a file, or a folder's entries) fails as the system fails it: with an
// input/output error, as a failing disk does (Fails); at the opening of the path, as for a folder this user may not
// read (CannotOpen); or with the answer of a file system that does not sync it (NotSupported). An empty path takes it
// back. syncFailurePending: it has not come.
enum class SyncFault { Fails, CannotOpen, NotSupported };
void failNextSync(const QString &path, SyncFault fault = SyncFault::Fails);
bool syncFailurePending();
// For the system's own files: the failure failNextSync asked for `path`, taken (so that it comes once), or none.
std::optional<SyncFault> takeSyncFault(const QString &path);

// --- the volume and the permissions -----------------------------------------------------------------------------

// Whether a folder is on a network or user-space file system, whose locks and shared memory cannot be trusted
// between machines (so that no workstation reaching a file through it may work in the write-ahead log). `why`,
// when given, is told which file system it is, in the user's words.
// Windows: QStorageInfo::fileSystemType() reports the remote file system ("NTFS") for a mapped drive, so that a PC
// would take the write-ahead log over the network: a port tests GetDriveTypeW(root) == DRIVE_REMOTE for a drive
// letter, and any UNC path (\\server\share, also a mapped drive's QFileInfo::canonicalFilePath may give one) as
// remote; SUBST drives resolve through QueryDosDeviceW.
bool networkVolume(const QString &folder, QString *why = nullptr);

// Whether a file's permissions allow no writing: its permission bits allow nobody to write (so that a file marked
// read-only stays so for a user the system would let write anyway, root among them), or the system refuses this
// user. False when the file cannot be looked at.
// Windows: the read-only attribute (GetFileAttributesW, FILE_ATTRIBUTE_READONLY) for the bits, and for the user
// the access rights of the file's security descriptor (AccessCheck, or CreateFileW for GENERIC_WRITE that fails with
// ERROR_ACCESS_DENIED); _waccess looks at the attribute only.
bool readOnlyFile(const QString &path);

// Whether this user may make files in a folder (SQLite makes its rollback journal, write-ahead log and shared-memory
// index beside the database file).
// Windows: the folder's read-only attribute means nothing there; only making a file tells (CreateFileW with
// CREATE_NEW and FILE_FLAG_DELETE_ON_CLOSE), which also covers "Program Files" for a user without elevation.
bool writableFolder(const QString &folder);

// --- the system's errors ---------------------------------------------------------------------------------------

// Whether the system's error number beneath a failed call (the engine's sqlite3_system_errno) says that the disk is
// full or this user's quota on it is used up (ENOSPC, EDQUOT): room has to be made before the call can succeed.
// Windows: ERROR_DISK_FULL and ERROR_HANDLE_DISK_FULL (GetLastError, which the engine's win32 layer gives).
bool diskFull(int systemError);

// --- waiting ---------------------------------------------------------------------------------------------------

// Sleeps this thread for a few milliseconds (no events are handled meanwhile).
// Windows: Sleep (its granularity is the timer's, 15.6 ms unless timeBeginPeriod asked for less).
void sleepMs(int milliseconds);

}  // namespace os
