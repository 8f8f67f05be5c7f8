// What the operating-system module does the same way on every system (see system.h): the durable replace, built on
// the system's own replace and syncs, and the seam through which tests make a sync fail.
#include "system.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace os {

namespace {

QMutex seamLock;
QString failingSync;  // the path whose next sync fails (failNextSync), cleaned and absolute; empty: none
SyncFault failingAs = SyncFault::Fails;

QString seamPath(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

}  // namespace

QString durableReplace(const QString &from, const QString &to, bool *named)
{
    if (named)
        *named = false;
    if (const QString error = syncToDisk(from); !error.isEmpty())
        return error;
    if (const QString error = replaceFile(from, to); !error.isEmpty())
        return error;
    if (named)
        *named = true;
    return syncFolder(QFileInfo(to).absolutePath());
}

void failNextSync(const QString &path, SyncFault fault)
{
    QMutexLocker locked(&seamLock);
    failingSync = seamPath(path);
    failingAs = fault;
}

bool syncFailurePending()
{
    QMutexLocker locked(&seamLock);
    return !failingSync.isEmpty();
}

std::optional<SyncFault> takeSyncFault(const QString &path)
{
    QMutexLocker locked(&seamLock);
    if (failingSync.isEmpty() || failingSync != seamPath(path))
        return std::nullopt;
    failingSync.clear();
    return failingAs;
}

}  // namespace os
