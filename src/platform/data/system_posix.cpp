// The data layer's calls to the operating system on Linux and the other POSIX systems (see system.h).
#include "system.h"

#ifndef Q_OS_WIN

#include "fspath.h"

#include <QFile>
#include <QStorageInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace os {

namespace {

// One byte of a lock file, for a lock of the given type (F_RDLCK, F_WRLCK, F_UNLCK).
struct flock oneByte(short type, qint64 byte)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(byte);
    fl.l_len = 1;
    return fl;
}

}  // namespace

int openLockFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

void closeLockFile(int file)
{
    if (file >= 0)
        ::close(file);
}

bool lockByte(int file, ByteLock lock, qint64 byte, int waitMs)
{
    if (file < 0)
        return true;
    const short type = lock == ByteLock::Exclusive ? F_WRLCK : lock == ByteLock::Shared ? F_RDLCK : F_UNLCK;
    struct flock fl = oneByte(type, byte);
    for (int waited = 0;; waited += 10) {
        if (::fcntl(file, F_SETLK, &fl) == 0)
            return true;
        if (waited >= waitMs)
            return false;
        sleepMs(10);
    }
}

ByteLock heldByOthers(int file, qint64 byte)
{
    if (file < 0)
        return ByteLock::Unlocked;
    struct flock fl = oneByte(F_WRLCK, byte);
    if (::fcntl(file, F_GETLK, &fl) != 0)
        return ByteLock::Unlocked;
    return fl.l_type == F_WRLCK ? ByteLock::Exclusive : fl.l_type == F_RDLCK ? ByteLock::Shared : ByteLock::Unlocked;
}

bool movedAway(sqlite3 *connection)
{
    int moved = 0;
    return sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}

QByteArray enginePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return error ? QString::fromLocal8Bit(error.message().c_str()) : QString();
}

namespace {

// Opens `path` and writes it through to the disk: 0 when done, otherwise the system's error number, and `opened`
// says whether the path could be opened at all. The seam of the tests (failNextSync) fails the step it names.
int syncPath(const QString &path, bool *opened)
{
    const std::optional<SyncFault> fault = takeSyncFault(path);
    *opened = false;
    if (fault == SyncFault::CannotOpen)
        return EACCES;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    *opened = true;
    int why = 0;
    if (fault == SyncFault::Fails)
        why = EIO;
    else if (fault == SyncFault::NotSupported)
        why = EINVAL;
    else if (::fsync(fd) != 0)
        why = errno;
    ::close(fd);
    return why;
}

}  // namespace

QString syncToDisk(const QString &path)
{
    bool opened = false;
    const int why = syncPath(path, &opened);
    return why == 0 ? QString() : QString::fromLocal8Bit(std::strerror(why));
}

QString syncFolder(const QString &folder)
{
    bool opened = false;
    const int why = syncPath(folder, &opened);
    // A folder that cannot be opened (a folder this user may write in but not read), or whose file system does not
    // sync folders (EINVAL, ENOTSUP), has done all it can for the name.
    if (why == 0 || !opened || why == EINVAL || why == ENOTSUP || why == EOPNOTSUPP)
        return QString();
    return QString::fromLocal8Bit(std::strerror(why));
}

bool networkVolume(const QString &folder, QString *why)
{
    auto network = [why](const QString &reason) {
        if (why)
            *why = reason;
        return true;
    };
#ifdef __linux__
    struct statfs fs;
    if (::statfs(QFile::encodeName(folder).constData(), &fs) == 0) {
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x6969UL:      // NFS
        case 0x517BUL:      // SMB
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2/3
        case 0x65735546UL:  // FUSE (sshfs, network drives, ...)
        case 0x564CUL:      // NCP
        case 0x73757245UL:  // Coda
        case 0x6B414653UL:  // AFS
        case 0x5346414FUL:  // OpenAFS
        case 0x00C36400UL:  // Ceph
        case 0x01021997UL:  // 9P
        case 0x47504653UL:  // GPFS
        case 0x7461636FUL:  // OCFS2
        case 0x01161970UL:  // GFS2
            return network(QStringLiteral("sistema de ficheros de red (tipo 0x%1)").arg(qulonglong(fs.f_type), 0, 16));
        default:
            break;
        }
    }
#endif
    // Elsewhere (and for what the kernel's numbers miss), the name of the file system as the mount table gives it.
    const QString type = QString::fromLatin1(QStorageInfo(folder).fileSystemType()).toLower();
    static const QStringList remote = {QStringLiteral("nfs"), QStringLiteral("cifs"), QStringLiteral("smb"),
                                       QStringLiteral("fuse"), QStringLiteral("afp"), QStringLiteral("webdav"),
                                       QStringLiteral("9p"), QStringLiteral("sshfs")};
    for (const QString &n : remote) {
        if (type.startsWith(n))
            return network(QStringLiteral("sistema de ficheros de red (%1)").arg(type));
    }
    return false;
}

bool readOnlyFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(native.constData(), W_OK) != 0;
}

bool writableFolder(const QString &folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

void sleepMs(int milliseconds)
{
    ::usleep(useconds_t(milliseconds) * 1000);
}

bool diskFull(int systemError)
{
    return systemError == ENOSPC || systemError == EDQUOT;
}

}  // namespace os

#endif
