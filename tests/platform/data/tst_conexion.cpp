// The connection to a file, opened by the layer itself: the engine tells every failure by its full result code,
// and a file whose permissions allow no writing is opened read-only. Nothing of the screen is linked.
#include "database.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

class TestConexion : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString ruta;

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        ruta = dir->filePath(QStringLiteral("taller.tvx"));
        QFile(ruta).open(QIODevice::WriteOnly);
        Database::open(ruta)->executeNative(QStringLiteral("CREATE TABLE T (n INTEGER UNIQUE); INSERT INTO T VALUES (1)"));
        Database::closeAll();
    }

    void cleanup()
    {
        Database::closeAll();
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        dir.reset();
    }

    // The statements of the connection answer with the extended result code (a repeated key is
    // SQLITE_CONSTRAINT_UNIQUE, not the bare SQLITE_CONSTRAINT), and the layer's error carries it.
    void failuresComeWithTheirFullCode()
    {
        auto db = Database::open(ruta);
        QVERIFY(!db->isReadOnly());
        QCOMPARE(sqlite3_exec(db->handle(), "INSERT INTO T VALUES (1)", nullptr, nullptr, nullptr), SQLITE_CONSTRAINT_UNIQUE);
        try {
            db->execute(QStringLiteral("INSERT INTO T VALUES (?)"), {1});
            QFAIL("a repeated key was stored");
        } catch (const DbError &e) {
            QCOMPARE(e.code, SQLITE_CONSTRAINT_UNIQUE);
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    }

    // A file marked read-only is opened read-only: it is read, and a write is refused, even for a user the system
    // would let write.
    void aReadOnlyFileIsOpenedReadOnly()
    {
        QVERIFY(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        auto db = Database::open(ruta);
        QVERIFY(db->isReadOnly());
        QCOMPARE(db->scalar(QStringLiteral("SELECT n FROM T")).toInt(), 1);
        try {
            db->execute(QStringLiteral("INSERT INTO T VALUES (?)"), {2});
            QFAIL("a read-only file was written");
        } catch (const DbError &e) {
            QVERIFY(e.refusedWrite());
        }
    }
};

TALLER_TEST_GUILESS_MAIN(TestConexion)
#include "tst_conexion.moc"
