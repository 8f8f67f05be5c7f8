// What the operating-system module does the same way on every system (see system.h): the durable replace, built on
// the system's own replace and sync, and its seam for tests.
#include "system.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <cerrno>
#include <cstring>

namespace os {

namespace {

QMutex seamLock;
QString failingSync;  // the path whose next sync fails (failNextSync), cleaned and absolute; empty: none

QString seamPath(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// A sync of durableReplace, which the seam may fail.
QString sync(const QString &path)
{
    {
        QMutexLocker locked(&seamLock);
        if (!failingSync.isEmpty() && failingSync == seamPath(path)) {
            failingSync.clear();
            return QString::fromLocal8Bit(std::strerror(EIO));
        }
    }
    return syncToDisk(path);
}

}  // namespace

QString durableReplace(const QString &from, const QString &to, bool *named)
{
    if (named)
        *named = false;
    if (const QString error = sync(from); !error.isEmpty())
        return error;
    if (const QString error = replaceFile(from, to); !error.isEmpty())
        return error;
    if (named)
        *named = true;
    return sync(QFileInfo(to).absolutePath());
}

void failNextSync(const QString &path)
{
    QMutexLocker locked(&seamLock);
    failingSync = seamPath(path);
}

bool syncFailurePending()
{
    QMutexLocker locked(&seamLock);
    return !failingSync.isEmpty();
}

}  // namespace os
