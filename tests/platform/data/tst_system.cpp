// The data layer's calls to the operating system (system.h) as the connection uses them: the byte-range locks through
// which workstations agree on the journal mode, held by another process, the check that a connection's path still names
// its file, the replace that puts a backup or a compacted copy in place (and the durable replace built on it), and the
// tests of the volume and the permissions that decide how a file is opened.
#include "system.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#ifndef Q_OS_WIN
#include <sys/wait.h>
#include <unistd.h>
#endif

Q_DECLARE_METATYPE(os::ByteLock)

namespace {

#ifndef Q_OS_WIN
// Another workstation: a child process that opens the lock file, asks for a lock on one byte and keeps it until the
// object goes (or for `holdMs` milliseconds). Locks belong to a process, so a second descriptor of this one would
// never be refused.
class OtherProcess {
public:
    OtherProcess(const QString &path, os::ByteLock lock, qint64 byte, int holdMs = -1)
    {
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            const int file = os::openLockFile(path);
            const char granted = file >= 0 && os::lockByte(file, lock, byte) ? '1' : '0';
            if (::write(ready[1], &granted, 1) != 1)
                ::_exit(1);
            if (holdMs >= 0) {
                os::sleepMs(holdMs);
                os::lockByte(file, os::ByteLock::Unlocked, byte);
            }
            char end;
            while (::read(done[0], &end, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        m_done = done[1];
        char granted = '0';
        m_granted = ::read(ready[0], &granted, 1) == 1 && granted == '1';
        ::close(ready[0]);
    }
    ~OtherProcess()
    {
        if (m_done >= 0)
            ::close(m_done);
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
    }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;

    bool granted() const { return m_granted; }

private:
    pid_t m_pid = -1;
    int m_done = -1;
    bool m_granted = false;
};
#endif

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The new file ("nuevo") at `work`, and the file it is to replace ("viejo") at `to` when `existing`.
bool prepareReplace(const QString &work, const QString &to, bool existing)
{
    return writeFile(work, "nuevo") && (!existing || writeFile(to, "viejo"));
}

}  // namespace

class TstSystem : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString lockPath() const { return dir.filePath(QStringLiteral("taller.tvx-red")); }

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        QSKIP("the POSIX implementation");
#endif
        QVERIFY(dir.isValid());
    }

#ifndef Q_OS_WIN
    // A lock asked while another workstation holds one on a byte of the lock file, and what the query says it holds.
    void locksBetweenProcesses_data()
    {
        QTest::addColumn<os::ByteLock>("other");
        QTest::addColumn<qint64>("otherByte");
        QTest::addColumn<os::ByteLock>("asked");
        QTest::addColumn<qint64>("byte");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<os::ByteLock>("seen");
        using L = os::ByteLock;
        QTest::newRow("shared beside shared") << L::Shared << qint64(0) << L::Shared << qint64(0) << true << L::Shared;
        QTest::newRow("exclusive beside shared") << L::Shared << qint64(0) << L::Exclusive << qint64(0) << false << L::Shared;
        QTest::newRow("shared beside exclusive") << L::Exclusive << qint64(1) << L::Shared << qint64(1) << false << L::Exclusive;
        QTest::newRow("exclusive beside exclusive") << L::Exclusive << qint64(1) << L::Exclusive << qint64(1) << false
                                                    << L::Exclusive;
        QTest::newRow("the other byte") << L::Exclusive << qint64(0) << L::Exclusive << qint64(1) << true << L::Unlocked;
    }
    void locksBetweenProcesses()
    {
        QFETCH(os::ByteLock, other);
        QFETCH(qint64, otherByte);
        QFETCH(os::ByteLock, asked);
        QFETCH(qint64, byte);
        QFETCH(bool, granted);
        QFETCH(os::ByteLock, seen);
        const int file = os::openLockFile(lockPath());
        QVERIFY(file >= 0);
        auto closing = qScopeGuard([file] { os::closeLockFile(file); });
        const OtherProcess workstation(lockPath(), other, otherByte);
        QVERIFY(workstation.granted());
        QCOMPARE(os::heldByOthers(file, byte), seen);
        QCOMPARE(os::lockByte(file, asked, byte), granted);
        // Let go, another process takes the byte for itself.
        QVERIFY(os::lockByte(file, os::ByteLock::Unlocked, byte));
    }

    // A workstation that is to work in the rollback journal waits a few seconds for the byte: granted once the other
    // lets go within the wait, refused at once without one.
    void waitsForTheOtherToLetGo()
    {
        const int file = os::openLockFile(lockPath());
        auto closing = qScopeGuard([file] { os::closeLockFile(file); });
        const OtherProcess workstation(lockPath(), os::ByteLock::Exclusive, 0, 300);
        QVERIFY(workstation.granted());
        QVERIFY(!os::lockByte(file, os::ByteLock::Shared, 0));
        QVERIFY(os::lockByte(file, os::ByteLock::Shared, 0, 5000));
        QCOMPARE(os::heldByOthers(file, 0), os::ByteLock::Unlocked);
    }

    // A shared lock becomes exclusive in place when nobody else holds the byte (a workstation alone in the
    // write-ahead log compacting the file), and back. Refused while another holds it shared, the shared lock stays:
    // the byte is never free meanwhile for a third one.
    void sharedBecomesExclusiveInPlace()
    {
        const int file = os::openLockFile(lockPath());
        auto closing = qScopeGuard([file] { os::closeLockFile(file); });
        QVERIFY(os::lockByte(file, os::ByteLock::Shared, 1));
        QVERIFY(os::lockByte(file, os::ByteLock::Exclusive, 1));
        QVERIFY(!OtherProcess(lockPath(), os::ByteLock::Shared, 1).granted());
        QVERIFY(os::lockByte(file, os::ByteLock::Shared, 1));
        {
            const OtherProcess reader(lockPath(), os::ByteLock::Shared, 1);
            QVERIFY(reader.granted());
            QVERIFY(!os::lockByte(file, os::ByteLock::Exclusive, 1));
            QCOMPARE(os::heldByOthers(file, 1), os::ByteLock::Shared);
        }
        QVERIFY(!OtherProcess(lockPath(), os::ByteLock::Exclusive, 1).granted());
        QVERIFY(os::lockByte(file, os::ByteLock::Unlocked, 1));
        QVERIFY(OtherProcess(lockPath(), os::ByteLock::Exclusive, 1).granted());
    }

    // Closing any descriptor of the lock file drops every lock of the process on it: why a process keeps one
    // descriptor of each lock file.
    void closingAnotherDescriptorDropsTheLocks()
    {
        const int file = os::openLockFile(lockPath());
        auto closing = qScopeGuard([file] { os::closeLockFile(file); });
        QVERIFY(os::lockByte(file, os::ByteLock::Exclusive, 0));
        QVERIFY(!OtherProcess(lockPath(), os::ByteLock::Shared, 0).granted());
        os::closeLockFile(os::openLockFile(lockPath()));
        QVERIFY(OtherProcess(lockPath(), os::ByteLock::Shared, 0).granted());
    }
#endif

    // A folder that takes no new files has no lock file: every lock is granted, and nobody holds one.
    void noLockFileGrantsEveryLock()
    {
        QCOMPARE(os::openLockFile(dir.filePath(QStringLiteral("missing/taller.tvx-red"))), -1);
        QVERIFY(os::lockByte(-1, os::ByteLock::Exclusive, 0));
        QCOMPARE(os::heldByOthers(-1, 0), os::ByteLock::Unlocked);
    }

    // The path a connection opened still names its file, or not: an identity, not a name (a file put back is the
    // same, another file of the same name is not).
    void movedAway_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("moved");
        QTest::newRow("untouched") << QString() << false;
        QTest::newRow("renamed") << QStringLiteral("rename") << true;
        QTest::newRow("removed") << QStringLiteral("remove") << true;
        QTest::newRow("replaced by another of the same name") << QStringLiteral("replace") << true;
        QTest::newRow("renamed and put back") << QStringLiteral("rename back") << false;
    }
    void movedAway()
    {
        QFETCH(QString, change);
        QFETCH(bool, moved);
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("taller.tvx"));
        const QString away = here.filePath(QStringLiteral("otro.tvx"));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        auto closing = qScopeGuard([db] { sqlite3_close(db); });
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE T (n INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(!os::movedAway(db));
        if (change.startsWith(QLatin1String("rename")))
            QVERIFY(QFile::rename(path, away));
        if (change == QLatin1String("rename back"))
            QVERIFY(QFile::rename(away, path));
        if (change == QLatin1String("remove"))
            QVERIFY(QFile::remove(path));
        if (change == QLatin1String("replace")) {
            QVERIFY(writeFile(away, "otro"));
            QVERIFY(os::replaceFile(away, path).isEmpty());
        }
        QCOMPARE(os::movedAway(db), moved);
    }

    // The finished copy takes the chosen name in one step, over the file that had it (even one held open, whose
    // reader keeps the file it opened), and reaches the disk; a replace that cannot be done says why and leaves both
    // files as they were.
    void replaceFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("heldOpen");
        QTest::addColumn<bool>("done");
        QTest::newRow("over an existing file") << QStringLiteral("taller.tvx") << true << false << true;
        QTest::newRow("over a file held open") << QStringLiteral("taller.tvx") << true << true << true;
        QTest::newRow("a new name") << QStringLiteral("copia.tvx") << false << false << true;
        QTest::newRow("into a missing folder") << QStringLiteral("falta/taller.tvx") << false << false << false;
    }
    void replaceFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, existing);
        QFETCH(bool, heldOpen);
        QFETCH(bool, done);
        QTemporaryDir here;
        const QString work = here.filePath(QStringLiteral("taller.tvx-compactada"));
        const QString to = here.filePath(target);
        QVERIFY(prepareReplace(work, to, existing));
        QFile held(to);
        if (heldOpen)
            QVERIFY(held.open(QIODevice::ReadOnly));
        const QString error = os::replaceFile(work, to);
        QCOMPARE(error.isEmpty(), done);
        if (done) {
            QVERIFY(!QFile::exists(work));
            QCOMPARE(readFile(to), QByteArray("nuevo"));
            QVERIFY(os::syncToDisk(to).isEmpty());
            QVERIFY(os::syncFolder(here.path()).isEmpty());
        } else {
            QCOMPARE(readFile(work), QByteArray("nuevo"));
            QCOMPARE(readFile(to), existing ? QByteArray("viejo") : QByteArray("(missing)"));
        }
        if (heldOpen)
            QCOMPARE(held.readAll(), QByteArray("viejo"));
        QVERIFY(!os::syncToDisk(here.filePath(QStringLiteral("falta"))).isEmpty());
    }

    // The durable replace: the new file written through to the disk, then given the name, then the folder's entries
    // written through. Each step that fails says why and how far it got: before the rename both files are as they
    // were; after it the name holds the new file, and the caller is told that the disk failed writing the folder. A
    // folder that cannot be opened for its sync (a folder this user may write in but not read) or whose file system
    // does not sync folders has done all it can: the replace is done.
    void durableReplace_data()
    {
        QTest::addColumn<QString>("failing");  // the sync that fails: "file", "folder" or none
        QTest::addColumn<int>("fault");        // os::SyncFault
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("named");
        const int fails = int(os::SyncFault::Fails);
        const int cannotOpen = int(os::SyncFault::CannotOpen);
        const int notSupported = int(os::SyncFault::NotSupported);
        QTest::newRow("over an existing file") << QString() << fails << QStringLiteral("taller.tvx") << true << true << true;
        QTest::newRow("a new name") << QString() << fails << QStringLiteral("copia.tvx") << false << true << true;
        QTest::newRow("the new file's sync fails") << QStringLiteral("file") << fails << QStringLiteral("taller.tvx") << true << false << false;
        QTest::newRow("the new file cannot be opened for its sync")
            << QStringLiteral("file") << cannotOpen << QStringLiteral("taller.tvx") << true << false << false;
        QTest::newRow("the folder's sync fails") << QStringLiteral("folder") << fails << QStringLiteral("taller.tvx") << true << false << true;
        QTest::newRow("the folder's sync fails, a new name") << QStringLiteral("folder") << fails << QStringLiteral("copia.tvx") << false << false << true;
        QTest::newRow("the folder cannot be opened") << QStringLiteral("folder") << cannotOpen << QStringLiteral("taller.tvx") << true << true << true;
        QTest::newRow("the folder's file system does not sync folders")
            << QStringLiteral("folder") << notSupported << QStringLiteral("copia.tvx") << false << true << true;
        QTest::newRow("into a missing folder") << QString() << fails << QStringLiteral("falta/taller.tvx") << false << false << false;
    }
    void durableReplace()
    {
        QFETCH(QString, failing);
        QFETCH(int, fault);
        QFETCH(QString, target);
        QFETCH(bool, existing);
        QFETCH(bool, done);
        QFETCH(bool, named);
        QTemporaryDir here;
        const QString work = here.filePath(QStringLiteral("taller.tvx.parcial"));
        const QString to = here.filePath(target);
        QVERIFY(prepareReplace(work, to, existing));
        if (failing == QLatin1String("file"))
            os::failNextSync(work, os::SyncFault(fault));
        if (failing == QLatin1String("folder"))
            os::failNextSync(here.path(), os::SyncFault(fault));
        auto takeBack = qScopeGuard([] { os::failNextSync(QString()); });
        bool wasNamed = !named;
        const QString error = os::durableReplace(work, to, &wasNamed);
        QCOMPARE(error.isEmpty(), done);
        QCOMPARE(wasNamed, named);
        QVERIFY(!os::syncFailurePending());
        QCOMPARE(readFile(to), named ? QByteArray("nuevo") : existing ? QByteArray("viejo") : QByteArray("(missing)"));
        QCOMPARE(readFile(work), named ? QByteArray("(missing)") : QByteArray("nuevo"));
    }

    // A file whose permission bits let nobody write is read-only, whoever runs the program (the administrator too);
    // a file that cannot be looked at is not.
    void readOnlyFile_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QFile::Permissions>("permissions");
        QTest::addColumn<bool>("readOnly");
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        QTest::newRow("writable") << true << (read | QFile::WriteOwner | QFile::WriteUser) << false;
        QTest::newRow("marked read-only") << true << read << true;
        QTest::newRow("missing") << false << read << false;
    }
    void readOnlyFile()
    {
        QFETCH(bool, exists);
        QFETCH(QFile::Permissions, permissions);
        QFETCH(bool, readOnly);
        const QString path = dir.filePath(QStringLiteral("permisos.tvx"));
        QFile::remove(path);
        if (exists) {
            QVERIFY(writeFile(path, "x"));
            QVERIFY(QFile::setPermissions(path, permissions));
        }
        QCOMPARE(os::readOnlyFile(path), readOnly);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(path);
    }

    void writableFolder()
    {
        QVERIFY(os::writableFolder(dir.path()));
        QVERIFY(!os::writableFolder(dir.filePath(QStringLiteral("falta"))));
    }

    // A local folder is no network volume, and nothing is said of it.
    void localFolderIsNoNetworkVolume_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("temporary folder") << dir.path();
        QTest::newRow("working folder") << QDir::currentPath();
    }
    void localFolderIsNoNetworkVolume()
    {
        QFETCH(QString, folder);
        QString why = QStringLiteral("unchanged");
        QVERIFY2(!os::networkVolume(folder, &why), qPrintable(why));
        QCOMPARE(why, QStringLiteral("unchanged"));
    }
};

TALLER_TEST_APPLESS_MAIN(TstSystem)
#include "tst_system.moc"
