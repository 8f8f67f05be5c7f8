// One database file used by two programs at once (another workstation, a backup tool, a second copy of the
// program): locks, failed commits, backups and compaction never wedge the file nor lose a save. The other
// program is a second connection (in another thread or another process) on the same file.
#include "database.h"
#include "form.h"
#include "modal.h"
#include "otraconexion.h"
#include "otropuesto.h"
#include "recordset.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Another program's connection to the file; it does not wait for a file held unless told.
struct Otra : OtraConexion {
    explicit Otra(const QString &ruta, int esperaMs = 0) : OtraConexion(ruta, esperaMs) {}
};

// Another program saving in a loop until told to stop; every save it counts was committed.
struct EscritorEnBucle {
    std::atomic<bool> parar{false};
    std::atomic<int> guardados{0};
    std::atomic<int> fallos{0};
    QString error;
    std::thread hilo;
    explicit EscritorEnBucle(const QString &ruta)
    {
        hilo = std::thread([this, ruta] {
            Otra otra(ruta, 10000);
            QRandomGenerator azar(7);
            while (!parar) {
                if (otra.exec(QStringLiteral("BEGIN IMMEDIATE")) != SQLITE_OK) {
                    ++fallos;
                    continue;
                }
                bool ok = true;
                for (int i = 0; i < 20 && ok; ++i) {
                    const QString relleno(int(azar.bounded(20, 400)), QLatin1Char('x'));
                    ok = otra.exec(QStringLiteral("INSERT INTO Prueba (n, texto) VALUES (%1, '%2')").arg(azar.bounded(1000000)).arg(relleno))
                        == SQLITE_OK;
                }
                ok = ok && otra.exec(QStringLiteral("UPDATE Total SET filas = filas + 20")) == SQLITE_OK;
                if (ok && otra.exec(QStringLiteral("COMMIT")) == SQLITE_OK) {
                    ++guardados;
                    // A workstation saves often, not without pause: with the rollback journal a program that
                    // writes without pause shuts every reader out.
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                } else {
                    const int code = sqlite3_extended_errcode(otra.db);
                    if ((code & 0xff) != SQLITE_BUSY && error.isEmpty())
                        error = QString::fromUtf8(sqlite3_errmsg(otra.db));
                    otra.exec(QStringLiteral("ROLLBACK"));
                    ++fallos;
                }
            }
        });
    }
    void terminar()
    {
        parar = true;
        if (hilo.joinable())
            hilo.join();
    }
    ~EscritorEnBucle() { terminar(); }
};

// A window of the program with one list on the file.
class Ventana : public Form {
public:
    std::unique_ptr<Recordset> rs;
protected:
    void createControls() override {}
};

QString modoTexto(Database::JournalPolicy p) { return p == Database::JournalPolicy::Automatic ? QStringLiteral("wal") : QStringLiteral("delete"); }

const QString Ocupada = QStringLiteral("La base de datos está siendo usada por otro programa. Inténtelo de nuevo.");
const QString NadaGuardado = QStringLiteral("No se ha guardado ningún cambio de esta operación.");

}  // namespace

class TestConcurrencia : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString ruta;

    // A fresh file with a table of numbered rows and a total kept with them.
    void crear(int filas = 5)
    {
        dir = std::make_unique<QTemporaryDir>();
        ruta = dir->filePath(QStringLiteral("taller.tvx"));
        Otra otra(ruta);
        sqlite3_close_v2(otra.db);
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &otra.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        QCOMPARE(otra.exec(QStringLiteral("CREATE TABLE Prueba (id INTEGER PRIMARY KEY, n INTEGER, texto TEXT);"
                                          "CREATE INDEX PruebaN ON Prueba (n);"
                                          "CREATE TABLE Total (filas INTEGER)")),
                 SQLITE_OK);
        otra.exec(QStringLiteral("BEGIN"));
        for (int i = 1; i <= filas; ++i)
            otra.exec(QStringLiteral("INSERT INTO Prueba (n, texto) VALUES (%1, 'A')").arg(i));
        otra.exec(QStringLiteral("INSERT INTO Total VALUES (%1)").arg(filas));
        QCOMPARE(otra.exec(QStringLiteral("COMMIT")), SQLITE_OK);
    }

    // Another workstation started as a program of its own ("--compartido": through the network; "--puesto": on this
    // machine): what it says once it has tried to open the file (this workstation idles meanwhile, as a program waiting
    // for its user does). It keeps the file open until a line reaches it.
    QString otroPuesto(QProcess &hijo, const QString &como)
    {
        hijo.start(QCoreApplication::applicationFilePath(), {como, ruta});
        if (!hijo.waitForStarted())
            return QString();
        QElapsedTimer reloj;
        reloj.start();
        while (!hijo.canReadLine() && reloj.elapsed() < 20000)
            QTest::qWait(20);
        return QString::fromUtf8(hijo.readLine()).trimmed();
    }

private slots:
    void init()
    {
        Database::setBusyTimeout(300);
        Database::setJournalPolicy(Database::JournalPolicy::Automatic);
    }

    void cleanup()
    {
        FormRegistry::clear();
        Database::closeAll();
        Database::setBusyTimeout(5000);
        Database::setJournalPolicy(Database::JournalPolicy::Automatic);
        if (dir && QFile::exists(ruta))
            QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        dir.reset();
    }

    void journalFollowsTheFileSystem_data()
    {
        QTest::addColumn<int>("politica");
        QTest::addColumn<QString>("modo");
        QTest::newRow("local file system: write-ahead log") << int(Database::JournalPolicy::Automatic) << "wal";
        QTest::newRow("rollback journal asked for") << int(Database::JournalPolicy::Rollback) << "delete";
    }

    void journalFollowsTheFileSystem()
    {
        QFETCH(int, politica);
        QFETCH(QString, modo);
        crear();
        Database::setJournalPolicy(Database::JournalPolicy(politica));
        QCOMPARE(Database::open(ruta)->journalMode(), modo);
        Database::closeAll();
        // A file left in one mode is put back in the other when the file system asks for it.
        Database::setJournalPolicy(politica ? Database::JournalPolicy::Automatic : Database::JournalPolicy::Rollback);
        QCOMPARE(Database::open(ruta)->journalMode(), politica ? QStringLiteral("wal") : QStringLiteral("delete"));
    }

    void walIsRefusedWhereItsIndexCannotBeMade()
    {
        crear();
        QString porque;
        QVERIFY(Database::walSafe(ruta, &porque));
        QVERIFY(!Database::walSafe(QStringLiteral("/no/existe/taller.tvx"), &porque));
        QVERIFY(!porque.isEmpty());
    }

    // While another program holds the file, a statement waits with the wait cursor over the windows (the window
    // layer gives it to the connection), put back once control returns to the event loop.
    void theWaitCursorShowsWhileTheFileIsHeld()
    {
        crear();
        auto db = Database::open(ruta);
        Otra otra(ruta);
        QCOMPARE(otra.exec(QStringLiteral("BEGIN IMMEDIATE")), SQLITE_OK);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY_THROWS_EXCEPTION(DbError, db->execute(QStringLiteral("INSERT INTO Prueba (n) VALUES (99)")));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QCoreApplication::processEvents();
        QVERIFY(!QGuiApplication::overrideCursor());
        otra.exec(QStringLiteral("ROLLBACK"));
    }

    // Another program holds the file past the busy timeout: the save is refused with the Spanish message and
    // the whole action undone; the connection is left out of any transaction, so the file is free for the
    // other program at once and later saves reach the file.
    void aLockNeverWedgesTheFile_data()
    {
        QTest::addColumn<int>("politica");
        QTest::addColumn<QString>("retencion");
        QTest::addColumn<bool>("rechazado");
        QTest::newRow("rollback journal, a reader held") << int(Database::JournalPolicy::Rollback) << "BEGIN; SELECT count(*) FROM Prueba" << true;
        QTest::newRow("rollback journal, a writer held") << int(Database::JournalPolicy::Rollback) << "BEGIN IMMEDIATE" << true;
        QTest::newRow("write-ahead log, a writer held") << int(Database::JournalPolicy::Automatic) << "BEGIN IMMEDIATE" << true;
        QTest::newRow("write-ahead log, a reader held") << int(Database::JournalPolicy::Automatic) << "BEGIN; SELECT count(*) FROM Prueba" << false;
    }

    void aLockNeverWedgesTheFile()
    {
        QFETCH(int, politica);
        QFETCH(QString, retencion);
        QFETCH(bool, rechazado);
        crear();
        Database::setJournalPolicy(Database::JournalPolicy(politica));
        auto db = Database::open(ruta);
        QCOMPARE(db->journalMode(), modoTexto(Database::JournalPolicy(politica)));
        Ventana *v = form<Ventana>();
        v->Load();
        v->run([&] { v->rs = std::make_unique<Recordset>(db, QStringLiteral("select id, n, texto from Prueba order by id")); });

        ScriptedModal script;
        {
            Otra otra(ruta);
            sqlite3_stmt *lectura = nullptr;
            // A reader keeps its statement open (a backup tool reading the file).
            const QStringList partes = retencion.split(QStringLiteral("; "));
            QCOMPARE(otra.exec(partes.first()), SQLITE_OK);
            if (partes.size() > 1) {
                sqlite3_prepare_v2(otra.db, partes.at(1).toUtf8().constData(), -1, &lectura, nullptr);
                QCOMPARE(sqlite3_step(lectura), SQLITE_ROW);
            }
            if (rechazado)
                script.expect([](const modal::Prompt &p) {
                    return p.text.startsWith(Ocupada) && p.text.contains(NadaGuardado) && p.text.contains(QStringLiteral("database is locked"));
                }, modal::Ok, QStringLiteral("the file is in use; nothing stored"));
            QElapsedTimer reloj;
            reloj.start();
            v->run([&] {
                v->rs->MoveFirst();
                v->rs->setField(QStringLiteral("texto"), QStringLiteral("CAMBIADO"));
                v->rs->Update();
                v->rs->AddNew();
                v->rs->setField(QStringLiteral("n"), 100);
                v->rs->setField(QStringLiteral("texto"), QStringLiteral("NUEVO"));
                v->rs->Update();
            });
            QVERIFY2(reloj.elapsed() < 3000, "no save waits for ever");
            script.verifyDone();
            QVERIFY2(sqlite3_get_autocommit(db->handle()), "the connection is back in autocommit");
            if (rechazado) {
                // The window shows what the file holds; a change whose own write was refused stays typed, to
                // be saved again.
                if (v->rs->editMode() == Recordset::EditInProgress) {
                    QCOMPARE(v->rs->Fields(QStringLiteral("texto")).toString(), QStringLiteral("CAMBIADO"));
                    v->rs->CancelUpdate();
                }
                QCOMPARE(v->rs->editMode(), Recordset::EditNone);
                QCOMPARE(v->rs->RecordCount(), 5);
                QCOMPARE(v->rs->value(1, 2).toString(), QStringLiteral("A"));
            }
            // The file is free for the other program at once.
            sqlite3_finalize(lectura);
            otra.exec(QStringLiteral("COMMIT"));
            QCOMPARE(otra.exec(QStringLiteral("BEGIN IMMEDIATE")), SQLITE_OK);
            QCOMPARE(otra.exec(QStringLiteral("INSERT INTO Prueba (n, texto) VALUES (200, 'OTRA')")), SQLITE_OK);
            QCOMPARE(otra.exec(QStringLiteral("COMMIT")), SQLITE_OK);
        }
        // Later saves land, as a third program reads them.
        v->run([&] {
            v->rs->Requery();
            v->rs->AddNew();
            v->rs->setField(QStringLiteral("n"), 300);
            v->rs->setField(QStringLiteral("texto"), QStringLiteral("DESPUES"));
            v->rs->Update();
        });
        script.verifyDone();
        Otra tercera(ruta);
        QCOMPARE(tercera.numero(QStringLiteral("select count(*) from Prueba where n in (200, 300)")), 2LL);
        QCOMPARE(tercera.numero(QStringLiteral("select count(*) from Prueba where texto = 'CAMBIADO' or n = 100")), rechazado ? 0LL : 2LL);
        FormRegistry::clear();
    }

    // A list of 10 000 rows left open in a window never keeps another program from saving.
    void anOpenListDoesNotBlockAnotherDesk_data()
    {
        QTest::addColumn<int>("politica");
        QTest::newRow("write-ahead log") << int(Database::JournalPolicy::Automatic);
        QTest::newRow("rollback journal") << int(Database::JournalPolicy::Rollback);
    }

    void anOpenListDoesNotBlockAnotherDesk()
    {
        QFETCH(int, politica);
        crear(10000);
        Database::setJournalPolicy(Database::JournalPolicy(politica));
        auto db = Database::open(ruta);
        Ventana *v = form<Ventana>();
        v->Load();
        v->run([&] { v->rs = std::make_unique<Recordset>(db, QStringLiteral("select id, n, texto from Prueba order by n")); });
        QCOMPARE(v->rs->RecordCount(), 10000);
        // Control is back with the user, the list on screen. The other workstation saves within the busy timeout.
        // The other workstation waits at most 300 ms for a lock: a list that held one would make it fail.
        Otra otra(ruta, 300);
        QCOMPARE(otra.exec(QStringLiteral("INSERT INTO Prueba (n, texto) VALUES (-1, 'OTRA')")), SQLITE_OK);
        // The list still reads its rows, and the next action sees the other workstation's save.
        QCOMPARE(v->rs->value(10000, 1).toLongLong(), 10000LL);
        v->run([&] { v->rs->Requery(); });
        QCOMPARE(v->rs->RecordCount(), 10001);
        FormRegistry::clear();
    }

    // A commit the engine refuses, or a write a rule refuses after others in the same action: nothing of the
    // action is stored, the user is told so (never "not an error"), and the window shows what the file holds.
    void aFailedActionShowsWhatTheFileHolds_data()
    {
        QTest::addColumn<int>("politica");
        QTest::addColumn<bool>("alConfirmar");
        QTest::newRow("write-ahead log, commit refused") << int(Database::JournalPolicy::Automatic) << true;
        QTest::newRow("rollback journal, commit refused") << int(Database::JournalPolicy::Rollback) << true;
        QTest::newRow("write-ahead log, a trigger raises") << int(Database::JournalPolicy::Automatic) << false;
    }

    void aFailedActionShowsWhatTheFileHolds()
    {
        QFETCH(int, politica);
        QFETCH(bool, alConfirmar);
        crear();
        Database::setJournalPolicy(Database::JournalPolicy(politica));
        auto db = Database::open(ruta);
        if (!alConfirmar)
            db->executeNative(QStringLiteral("CREATE TRIGGER NoSeAdmite BEFORE INSERT ON Prueba WHEN new.n = 99 "
                                             "BEGIN SELECT RAISE(ABORT, 'no se admite'); END"));
        Ventana *v = form<Ventana>();
        v->Load();
        v->run([&] { v->rs = std::make_unique<Recordset>(db, QStringLiteral("select id, n, texto from Prueba order by id")); });
        if (alConfirmar)
            sqlite3_commit_hook(db->handle(), [](void *) { return 1; }, nullptr);

        ScriptedModal script;
        script.expect([](const modal::Prompt &p) {
            return p.text.contains(NadaGuardado) && !p.text.contains(QStringLiteral("not an error")) && p.icon == modal::Critical;
        }, modal::Ok, QStringLiteral("nothing stored, with the reason"));
        v->run([&] {
            v->rs->setAbsolutePosition(2);
            v->rs->setField(QStringLiteral("texto"), QStringLiteral("CAMBIADO"));
            v->rs->Update();
            v->rs->AddNew();
            v->rs->setField(QStringLiteral("n"), alConfirmar ? 7 : 99);
            v->rs->setField(QStringLiteral("texto"), QStringLiteral("LLENO 7"));
            v->rs->Update();
            v->rs->Requery();
        });
        sqlite3_commit_hook(db->handle(), nullptr, nullptr);
        script.verifyDone();
        QVERIFY(sqlite3_get_autocommit(db->handle()));
        Otra otra(ruta);
        QCOMPARE(otra.numero(QStringLiteral("select count(*) from Prueba")), 5LL);
        QCOMPARE(otra.numero(QStringLiteral("select count(*) from Prueba where texto <> 'A'")), 0LL);
        // The list holds the file's rows and is as it was before the action: the row changed and the new row
        // added inside it went with it, and the same row is current.
        QCOMPARE(v->rs->value(2, 2).toString(), QStringLiteral("A"));
        QCOMPARE(v->rs->RecordCount(), 5);
        QCOMPARE(v->rs->editMode(), Recordset::EditNone);
        QCOMPARE(v->rs->AbsolutePosition(), 1);
        FormRegistry::clear();
    }

    void backupsTakenWhileAnotherProgramSavesAreWhole_data()
    {
        QTest::addColumn<int>("politica");
        QTest::newRow("write-ahead log") << int(Database::JournalPolicy::Automatic);
        QTest::newRow("rollback journal") << int(Database::JournalPolicy::Rollback);
    }

    void backupsTakenWhileAnotherProgramSavesAreWhole()
    {
        QFETCH(int, politica);
        crear(2000);
        Database::setJournalPolicy(Database::JournalPolicy(politica));
        Database::setBusyTimeout(10000);
        auto db = Database::open(ruta);
        EscritorEnBucle escritor(ruta);
        int hechas = 0;
        for (int i = 0; i < 12; ++i) {
            const QString copia = dir->filePath(QStringLiteral("copia%1.tvx").arg(i));
            try {
                db->backupTo(copia);
                ++hechas;
            } catch (const DbError &e) {
                QVERIFY2(e.busy(), qPrintable(e.text));
                QVERIFY(!QFile::exists(copia));
                continue;
            }
            Otra leida(copia);
            QCOMPARE(leida.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QCOMPARE(leida.numero(QStringLiteral("select filas from Total")), leida.numero(QStringLiteral("select count(*) from Prueba")));
            QCOMPARE(leida.texto(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
            QVERIFY(!QFile::exists(copia + QStringLiteral(".parcial")));
            QTest::qWait(20);
        }
        escritor.terminar();
        QVERIFY2(escritor.error.isEmpty(), qPrintable(escritor.error));
        QVERIFY(escritor.guardados > 0);
        QVERIFY(hechas >= 10);
    }

    // A backup over a file a killed program left with its rollback journal beside it: the journal belongs to the old
    // file and is never applied to the copy.
    void aBackupOverAFileWithALeftoverJournalIsWhole()
    {
        crear();
        const QString copia = dir->filePath(QStringLiteral("copia.tvx"));
        {
            // A hot journal: a transaction of another file whose changed pages already reached that file.
            const QString otraRuta = dir->filePath(QStringLiteral("otra.tvx"));
            sqlite3 *h = nullptr;
            sqlite3_open_v2(QFile::encodeName(otraRuta).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            QCOMPARE(sqlite3_exec(h, "CREATE TABLE Ajena (x TEXT); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                     "WHERE i < 3000) INSERT INTO Ajena SELECT hex(randomblob(100)) FROM c;"
                                     "PRAGMA cache_size = 2; BEGIN; UPDATE Ajena SET x = hex(randomblob(120))",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            QVERIFY(QFile::exists(otraRuta + QStringLiteral("-journal")));
            QVERIFY(QFile::copy(otraRuta + QStringLiteral("-journal"), copia + QStringLiteral("-journal")));
            QVERIFY(QFile::copy(otraRuta, copia));
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(h);
        }
        auto db = Database::open(ruta);
        db->backupTo(copia);
        QVERIFY(!QFile::exists(copia + QStringLiteral("-journal")));
        Otra leida(copia);
        QCOMPARE(leida.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(leida.numero(QStringLiteral("select count(*) from Prueba")), 5LL);
    }

    void aBackupThatCannotBeMadeSaysSoAndLeavesNothing()
    {
        crear();
        auto db = Database::open(ruta);
        const QString copia = dir->filePath(QStringLiteral("no/existe/copia.tvx"));
        try {
            db->backupTo(copia);
            QFAIL("the backup cannot be made there");
        } catch (const DbError &e) {
            QVERIFY(e.text.startsWith(QStringLiteral("No se puede crear la copia")));
        }
        QVERIFY(!QFile::exists(copia));
        QVERIFY(!QFile::exists(copia + QStringLiteral(".parcial")));
    }

    // Compaction while another program has the file open and saves: it refuses with its message or
    // completes, and every save of the other program is there; the other program goes on saving after it.
    void compactionKeepsAnotherProgramsSaves_data()
    {
        QTest::addColumn<int>("politica");
        QTest::newRow("write-ahead log") << int(Database::JournalPolicy::Automatic);
        QTest::newRow("rollback journal") << int(Database::JournalPolicy::Rollback);
    }

    void compactionKeepsAnotherProgramsSaves()
    {
        QFETCH(int, politica);
        crear(3000);
        Database::setJournalPolicy(Database::JournalPolicy(politica));
        Database::setBusyTimeout(10000);
        auto db = Database::open(ruta);
        db->execute(QStringLiteral("delete from Prueba where n > 1000"));
        db->execute(QStringLiteral("update Total set filas = 1000"));
        const qint64 inodo = [&] {
            struct stat st;
            ::stat(QFile::encodeName(ruta).constData(), &st);
            return qint64(st.st_ino);
        }();
        EscritorEnBucle escritor(ruta);
        QTest::qWait(50);
        int compactadas = 0;
        for (int i = 0; i < 3; ++i) {
            try {
                db->compact();
                ++compactadas;
            } catch (const DbError &e) {
                QVERIFY2(e.busy() && e.text.startsWith(Ocupada), qPrintable(e.text));
            }
            QTest::qWait(30);
        }
        QTest::qWait(50);
        escritor.terminar();
        QVERIFY2(escritor.error.isEmpty(), qPrintable(escritor.error));
        QVERIFY(compactadas > 0);
        Otra tercera(ruta);
        QCOMPARE(tercera.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(tercera.numero(QStringLiteral("select count(*) from Prueba")), 1000LL + 20LL * escritor.guardados);
        QCOMPARE(tercera.numero(QStringLiteral("select filas from Total")), 1000LL + 20LL * escritor.guardados);
        // The same file, compacted in place: no work file beside it.
        struct stat st;
        ::stat(QFile::encodeName(ruta).constData(), &st);
        QCOMPARE(qint64(st.st_ino), inodo);
        const QStringList quedan = QDir(dir->path()).entryList(QDir::Files);
        for (const QString &f : quedan)
            QVERIFY2(f.startsWith(QStringLiteral("taller.tvx")), qPrintable(f));
        // Our own connection goes on saving too.
        QCOMPARE(db->execute(QStringLiteral("insert into Prueba (n, texto) values (-5, 'DESPUES')")), 1);
    }

    // A workstation alone with the file compacts it into a new file that takes its name, and goes on with it: its lists
    // read on, it saves, the file is back in WAL mode (the write-ahead log). With another workstation or another
    // program on the file, the file is compacted in place, and the other one keeps working on it. A workstation that
    // comes while the new file is written waits, and is refused when the work outlasts its wait.
    void compactionTakesANewFileOnlyWhenAlone_data()
    {
        QTest::addColumn<QString>("acompanado");
        QTest::addColumn<bool>("nuevo");
        QTest::newRow("alone") << QString() << true;
        QTest::newRow("another desk") << QStringLiteral("desk") << false;
        QTest::newRow("another program") << QStringLiteral("program") << false;
    }

    void compactionTakesANewFileOnlyWhenAlone()
    {
        QFETCH(QString, acompanado);
        QFETCH(bool, nuevo);
        crear(3000);
        auto db = Database::open(ruta);
        QCOMPARE(db->journalMode(), QStringLiteral("wal"));
        db->execute(QStringLiteral("delete from Prueba where n > 1000"));
        db->execute(QStringLiteral("update Total set filas = 1000"));
        Recordset lista(db, QStringLiteral("select * from Prueba order by n"));
        QCOMPARE(lista.value(1, 1).toLongLong(), 1LL);
        auto inodo = [this] {
            struct stat st;
            ::stat(QFile::encodeName(ruta).constData(), &st);
            return qint64(st.st_ino);
        };
        const qint64 antes = inodo();
        auto local = [this](QProcess &hijo) { return otroPuesto(hijo, QStringLiteral("--puesto")); };
        QProcess puesto;
        std::unique_ptr<Otra> programa;
        if (acompanado == QLatin1String("desk")) {
            QCOMPARE(local(puesto), QStringLiteral("abierta wal"));
        } else if (acompanado == QLatin1String("program")) {
            programa = std::make_unique<Otra>(ruta, 1000);
            QCOMPARE(programa->numero(QStringLiteral("select count(*) from Prueba")), 1000LL);
        }
        QString llegado;
        const bool hecho = db->compact([&](const Database::FileWork &trabajo) {
            // A workstation that comes now, while the file is this workstation's alone, waits for it and is then
            // refused.
            if (nuevo && llegado.isEmpty()) {
                QProcess tarde;
                llegado = local(tarde);
                tarde.closeWriteChannel();
                tarde.waitForFinished();
            }
            trabajo({});
            return true;
        });
        QVERIFY(hecho);
        if (nuevo)
            QVERIFY2(llegado.startsWith(QStringLiteral("rechazada ") + Ocupada), qPrintable(llegado));
        QCOMPARE(inodo() != antes, nuevo);
        QVERIFY(!QFile::exists(ruta + QStringLiteral("-compactada")));
        {
            Otra tercera(ruta, 1000);
            QCOMPARE(tercera.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QCOMPARE(tercera.numero(QStringLiteral("select count(*) from Prueba")), 1000LL);
            QCOMPARE(tercera.numero(QStringLiteral("PRAGMA freelist_count")), 0LL);
        }
        // This workstation goes on: in WAL mode, its list reads on, it saves.
        QCOMPARE(db->journalMode(), QStringLiteral("wal"));
        QCOMPARE(lista.value(901, 1).toLongLong(), 901LL);
        QCOMPARE(db->execute(QStringLiteral("insert into Prueba (n, texto) values (-1, 'DESPUES')")), 1);
        // The other one too, on the same file.
        if (programa) {
            QCOMPARE(programa->exec(QStringLiteral("insert into Prueba (n, texto) values (-2, 'OTRO')")), SQLITE_OK);
            QCOMPARE(db->scalar(QStringLiteral("select count(*) from Prueba where n < 0")).toLongLong(), 2LL);
        }
        if (puesto.state() == QProcess::Running) {
            puesto.write("\n");
            puesto.closeWriteChannel();
            QVERIFY(puesto.waitForFinished(20000));
            QCOMPARE(QString::fromUtf8(puesto.readAll()).trimmed(), QStringLiteral("filas 1001"));
        }
        // And a workstation that comes afterwards opens the file as usual.
        QProcess despues;
        QCOMPARE(local(despues), QStringLiteral("abierta wal"));
        despues.closeWriteChannel();
        despues.waitForFinished();
    }

    // A file marked read-only stays as it is: saves are refused with the Spanish message, compaction
    // refuses, a backup is still made.
    void aReadOnlyFileIsNeverChanged()
    {
        crear();
        QVERIFY(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        struct stat antes;
        ::stat(QFile::encodeName(ruta).constData(), &antes);
        auto db = Database::open(ruta);
        QVERIFY(db->isReadOnly());
        try {
            UserAction accion;
            db->execute(QStringLiteral("insert into Prueba (n, texto) values (9, 'X')"));
            accion.commit();
            QFAIL("a read-only file took a save");
        } catch (const DbError &e) {
            QVERIFY2(e.text.startsWith(QStringLiteral("La base de datos es de solo lectura")), qPrintable(e.text));
            QVERIFY(e.text.contains(QStringLiteral("attempt to write a readonly database")));
        }
        try {
            db->compact();
            QFAIL("a read-only file was compacted");
        } catch (const DbError &e) {
            QVERIFY2(e.text.contains(QStringLiteral("solo lectura: no se puede compactar")), qPrintable(e.text));
        }
        const QString copia = dir->filePath(QStringLiteral("copia.tvx"));
        db->backupTo(copia);
        QCOMPARE(Otra(copia).numero(QStringLiteral("select count(*) from Prueba")), 5LL);
        Database::closeAll();
        struct stat despues;
        ::stat(QFile::encodeName(ruta).constData(), &despues);
        QCOMPARE(despues.st_ino, antes.st_ino);
        QCOMPARE(despues.st_mode, antes.st_mode);
        QCOMPARE(despues.st_size, antes.st_size);
        QCOMPARE(despues.st_mtime, antes.st_mtime);
    }

    // Engine texts reach the user after a Spanish sentence that says what happened and what to do.
    void engineErrorsAreToldInSpanish_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("frase");
        QTest::newRow("locked") << int(SQLITE_BUSY) << "database is locked" << Ocupada;
        QTest::newRow("snapshot") << int(SQLITE_BUSY_SNAPSHOT) << "database is locked" << Ocupada;
        QTest::newRow("read-only") << int(SQLITE_READONLY) << "attempt to write a readonly database"
                                   << "La base de datos es de solo lectura";
        QTest::newRow("replaced") << int(SQLITE_READONLY_DBMOVED) << "attempt to write a readonly database"
                                  << "Otro programa ha sustituido el fichero";
        QTest::newRow("disk full") << int(SQLITE_FULL) << "database or disk is full" << "No queda espacio en el disco";
        QTest::newRow("damaged") << int(SQLITE_CORRUPT) << "database disk image is malformed" << "El fichero de la base de datos está dañado";
        QTest::newRow("foreign schema") << int(SQLITE_ERROR) << "no such table: Clientes"
                                        << "La base de datos no tiene la estructura que el programa espera";
    }

    void engineErrorsAreToldInSpanish()
    {
        QFETCH(int, codigo);
        QFETCH(QString, motor);
        QFETCH(QString, frase);
        const DbError e(codigo, motor);
        QVERIFY2(e.text.startsWith(frase), qPrintable(e.text));
        QVERIFY(e.text.endsWith(QStringLiteral("Detalle técnico: ") + motor));
    }

    // An action that writes takes the write lock when it starts and waits for a workstation that holds it: what it
    // reads after the lock (the next number) is what that workstation stored, and its save goes through.
    void aWritingActionWaitsForTheWriteLock_data()
    {
        QTest::addColumn<int>("politica");
        QTest::newRow("write-ahead log") << int(Database::JournalPolicy::Automatic);
        QTest::newRow("rollback journal") << int(Database::JournalPolicy::Rollback);
    }

    void aWritingActionWaitsForTheWriteLock()
    {
        QFETCH(int, politica);
        Database::setJournalPolicy(Database::JournalPolicy(politica));
        Database::setBusyTimeout(5000);
        crear(5);
        auto db = Database::open(ruta);
        std::atomic<bool> tomado{false};
        std::thread otroPuesto([&] {
            Otra otra(ruta, 1000);
            otra.exec(QStringLiteral("BEGIN IMMEDIATE"));
            otra.exec(QStringLiteral("INSERT INTO Prueba (n, texto) VALUES (6, 'B')"));
            tomado = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            otra.exec(QStringLiteral("COMMIT"));
        });
        while (!tomado)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QElapsedTimer reloj;
        reloj.start();
        qlonglong siguiente = 0;
        try {
            UserAction accion;
            // Read before deciding to write, as a window does (its list, the proposal it shows).
            QCOMPARE(db->scalar(QStringLiteral("select count(*) from Prueba")).toLongLong(), 5LL);
            UserAction::lockForWriting();
            siguiente = db->scalar(QStringLiteral("select max(n) from Prueba")).toLongLong() + 1;
            db->execute(QStringLiteral("insert into Prueba (n, texto) values (?, 'A')"), {siguiente});
            accion.commit();
        } catch (const DbError &e) {
            otroPuesto.join();
            QFAIL(qPrintable(e.text));
        }
        otroPuesto.join();
        QVERIFY2(reloj.elapsed() >= 1000, "the action waited for the other desk");
        QCOMPARE(siguiente, 7LL);
        Otra otra(ruta, 1000);
        QCOMPARE(otra.numero(QStringLiteral("select count(*) from Prueba where n = 7")), 1LL);
        QCOMPARE(otra.numero(QStringLiteral("select count(*) from Prueba")), 7LL);
    }

    // The file held longer than the wait: the action is refused in Spanish and nothing of it is stored.
    void aWriteLockThatNeverComesRefusesTheAction()
    {
        crear(5);
        auto db = Database::open(ruta);
        Otra otra(ruta);
        QCOMPARE(otra.exec(QStringLiteral("BEGIN IMMEDIATE")), SQLITE_OK);
        ScriptedModal script;
        script.expect([](const modal::Prompt &p) { return p.text.startsWith(Ocupada) && p.text.contains(NadaGuardado); },
                      modal::Ok, QStringLiteral("the busy message"));
        Ventana ventana;
        ventana.run([&] {
            db->scalar(QStringLiteral("select count(*) from Prueba"));
            UserAction::lockForWriting();
            db->execute(QStringLiteral("insert into Prueba (n, texto) values (99, 'A')"));
        });
        script.verifyDone();
        QCOMPARE(otra.exec(QStringLiteral("ROLLBACK")), SQLITE_OK);
        QCOMPARE(otra.numero(QStringLiteral("select count(*) from Prueba")), 5LL);
        QVERIFY(sqlite3_get_autocommit(db->handle()));
    }

    // What an action stored with storeNow() stays when the rest of it fails; the rest is undone.
    void storeNowKeepsWhatCameBefore()
    {
        crear(0);
        auto db = Database::open(ruta);
        ScriptedModal script;
        script.answer(modal::Ok);
        Ventana ventana;
        ventana.run([&] {
            UserAction::lockForWriting();
            db->execute(QStringLiteral("insert into Prueba (n, texto) values (1, 'documento')"));
            UserAction::storeNow();
            db->execute(QStringLiteral("insert into Prueba (n, texto) values (2, 'después')"));
            throw DbError(QStringLiteral("falla después"));
        });
        script.verifyDone();
        Otra otra(ruta);
        QCOMPARE(otra.texto(QStringLiteral("select group_concat(n) from Prueba")), QStringLiteral("1"));
    }

    // A prompt never shows while a file is held: the seam stores what was written first (a document on a
    // preview is in the file, and another workstation can save while the person reads), and tells the handler of
    // the test that the action asked while writing.
    void aPromptNeverShowsWhileTheFileIsHeld_data()
    {
        QTest::addColumn<int>("politica");
        QTest::newRow("write-ahead log") << int(Database::JournalPolicy::Automatic);
        QTest::newRow("rollback journal") << int(Database::JournalPolicy::Rollback);
    }

    void aPromptNeverShowsWhileTheFileIsHeld()
    {
        QFETCH(int, politica);
        Database::setJournalPolicy(Database::JournalPolicy(politica));
        crear(0);
        auto db = Database::open(ruta);
        struct Lector : modal::Handler {
            QString ruta;
            QStringList avisos;
            QStringList visto;
            modal::Answer ask(const modal::Prompt &p, QWidget *) override
            {
                Otra otra(ruta);
                visto << otra.texto(QStringLiteral("select group_concat(n) from Prueba"));
                visto << QString::number(otra.exec(QStringLiteral("insert into Prueba (n, texto) values (100, 'otro puesto')")));
                Q_UNUSED(p);
                return {modal::Ok, QString()};
            }
            void shownWhileWriting(const modal::Prompt &p, const QStringList &files) override { avisos << p.text + QLatin1Char('|') + files.join(QLatin1Char(',')); }
        } lector;
        lector.ruta = ruta;
        modal::Handler *antes = modal::handler();
        modal::setHandler(&lector);
        Ventana ventana;
        ventana.run([&] {
            db->execute(QStringLiteral("insert into Prueba (n, texto) values (1, 'factura')"));
            modal::MsgBox(QStringLiteral("¿Imprimir?"), modal::YesNo);
            // Asked first, written after: nothing to tell.
            db->scalar(QStringLiteral("select count(*) from Prueba"));
            modal::MsgBox(QStringLiteral("Leída"), modal::OkOnly);
        });
        modal::setHandler(antes);
        QCOMPARE(lector.avisos, QStringList{QStringLiteral("¿Imprimir?|") + QFileInfo(ruta).absoluteFilePath()});
        QCOMPARE(lector.visto, (QStringList{QStringLiteral("1"), QString::number(SQLITE_OK), QStringLiteral("1,100"),
                                            QString::number(SQLITE_OK)}));
    }

    // Another workstation (this program started again) makes documents on the same file and says what it stored and
    // what it showed.
    void anotherDeskMakesDocumentsOnTheSameFile()
    {
        crear(0);
        otropuesto::Puesto puesto(QStringLiteral("fila"), dir->path(), ruta);
        QVERIFY2(puesto.listo(), qPrintable(puesto.salidaDeError()));
        puesto.pedir(3);
        QVERIFY2(puesto.esperar(3), qPrintable(puesto.salidaDeError()));
        puesto.terminar();
        QCOMPARE(puesto.hechos(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(puesto.vistos(), (QStringList{QStringLiteral("informe|1"), QStringLiteral("informe|2"), QStringLiteral("informe|3")}));
        Otra otra(ruta);
        QCOMPARE(otra.texto(QStringLiteral("select group_concat(n) from Prueba")), QStringLiteral("1,2,3"));
    }

    // The journal mode belongs to the file: a workstation that reaches it through a network share never works in the
    // write-ahead log, whichever workstation opened it first, and a workstation on the machine that cannot switch works
    // in the file's mode and knows it.
    void aDeskOnAShareNeverWorksInTheLog()
    {
        crear(3);
        auto compartido = [this](QProcess &hijo) { return otroPuesto(hijo, QStringLiteral("--compartido")); };
        // The workstation on the machine first, in the middle of an action: the file stays in WAL mode (the write-ahead
        // log), so the workstation on the share waits, then is refused, and says which program to close.
        {
            auto local = Database::open(ruta);
            QCOMPARE(local->journalMode(), QStringLiteral("wal"));
            UserAction accion;
            local->execute(QStringLiteral("insert into Prueba (n, texto) values (4, 'A')"));
            QProcess hijo;
            const QString dicho = compartido(hijo);
            QVERIFY2(dicho.startsWith(QLatin1String("rechazada ")) && dicho.contains(QLatin1String("Cierre Tarvex en ese equipo")),
                     qPrintable(dicho));
            hijo.write("\n");
            QVERIFY(hijo.waitForFinished());
            QCOMPARE(local->journalMode(), QStringLiteral("wal"));
            accion.commit();
        }
        Database::closeAll();
        // The workstation on the machine first, idle: it takes the file out of WAL mode for the workstation on the
        // share, which opens the file; both save, and the workstation on the machine stays in the rollback journal.
        {
            auto local = Database::open(ruta);
            QCOMPARE(local->journalMode(), QStringLiteral("wal"));
            QProcess hijo;
            QCOMPARE(compartido(hijo), QStringLiteral("abierta delete"));
            QCOMPARE(local->journalMode(), QStringLiteral("delete"));
            QVERIFY(!local->usesWal());
            local->execute(QStringLiteral("insert into Prueba (n, texto) values (5, 'A')"));
            hijo.write("\n");
            QVERIFY(hijo.waitForFinished());
            QCOMPARE(QString::fromUtf8(hijo.readAllStandardOutput()).trimmed(), QStringLiteral("filas 5"));
            QVERIFY(!QFile::exists(ruta + QStringLiteral("-wal")));
        }
        Database::closeAll();
        // The workstation on the share first (the file in WAL mode as the other workstation left it): it puts the file
        // back to the rollback journal; the workstation on the machine that comes later keeps that journal while the
        // share workstation has the file open, and works.
        {
            QProcess hijo;
            QCOMPARE(compartido(hijo), QStringLiteral("abierta delete"));
            auto local = Database::open(ruta);
            QCOMPARE(local->journalMode(), QStringLiteral("delete"));
            QVERIFY(!local->usesWal());
            local->execute(QStringLiteral("insert into Prueba (n, texto) values (6, 'A')"));
            hijo.write("\n");
            QVERIFY(hijo.waitForFinished());
            QCOMPARE(QString::fromUtf8(hijo.readAllStandardOutput()).trimmed(), QStringLiteral("filas 6"));
        }
        Database::closeAll();
        // Nobody on the share any more: the workstation on the machine puts the file in WAL mode again.
        QCOMPARE(Database::open(ruta)->journalMode(), QStringLiteral("wal"));
    }

    // The workshop's usual set-up: the file in a shared folder of the office PC, which is a workstation too, and two
    // workstations on other PCs that reach it through the network. In either order of opening, every workstation opens
    // the file and saves documents, one after another and all at once; nobody works in the write-ahead log (there is no
    // WAL file nor its shared-memory index beside the file while they work) and nobody is told to close the program
    // elsewhere.
    void everyDeskOfTheWorkshopOpensAndSaves_data()
    {
        QTest::addColumn<bool>("maquinaPrimero");
        QTest::newRow("the office PC first, then two desks through the network") << true;
        QTest::newRow("two desks through the network first, then the office PC") << false;
    }

    void everyDeskOfTheWorkshopOpensAndSaves()
    {
        QFETCH(bool, maquinaPrimero);
        using otropuesto::Acceso;
        crear(0);
        const QList<Acceso> orden = maquinaPrimero ? QList<Acceso>{Acceso::Local, Acceso::Red, Acceso::Red}
                                                   : QList<Acceso>{Acceso::Red, Acceso::Red, Acceso::Local};
        std::vector<std::unique_ptr<otropuesto::Puesto>> puestos;
        // Each workstation has the file open before the next one starts.
        for (const Acceso acceso : orden) {
            puestos.push_back(std::make_unique<otropuesto::Puesto>(QStringLiteral("fila"), dir->path(), ruta, acceso));
            QVERIFY2(puestos.back()->listo(), qPrintable(puestos.back()->salidaDeError()));
        }
        auto sinRegistro = [this] {
            return !QFile::exists(ruta + QStringLiteral("-wal")) && !QFile::exists(ruta + QStringLiteral("-shm"));
        };
        QVERIFY(sinRegistro());
        // One after another: each document is the next number.
        int hechos = 0;
        for (int vuelta = 1; vuelta <= 3; ++vuelta) {
            for (auto &puesto : puestos) {
                puesto->pedir(1);
                QVERIFY2(puesto->esperar(vuelta), qPrintable(puesto->salidaDeError()));
                QCOMPARE(puesto->hechos().constLast(), QString::number(++hechos));
            }
        }
        QVERIFY(sinRegistro());
        // All at once.
        constexpr int AlaVez = 8;
        for (auto &puesto : puestos)
            puesto->pedir(AlaVez);
        for (auto &puesto : puestos)
            QVERIFY2(puesto->esperar(3 + AlaVez), qPrintable(puesto->salidaDeError()));
        QVERIFY(sinRegistro());
        QStringList numeros;
        for (auto &puesto : puestos) {
            puesto->terminar();
            QCOMPARE(puesto->avisos(), QStringList());
            numeros += puesto->hechos();
        }
        QStringList esperados;
        for (int n = 1; n <= 3 * (3 + AlaVez); ++n)
            esperados << QString::number(n);
        std::sort(numeros.begin(), numeros.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(numeros, esperados);
        Otra otra(ruta);
        QCOMPARE(otra.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(otra.texto(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
        QCOMPARE(otra.texto(QStringLiteral("select group_concat(n) from (select n from Prueba order by n)")), esperados.join(QLatin1Char(',')));
    }

    // A program saving in a loop is killed at random moments: the file is whole after each kill and every
    // save the program had acknowledged is in it, with everything saved in the same action.
    void killedWhileSavingLosesNothingAcknowledged_data()
    {
        QTest::addColumn<int>("politica");
        QTest::newRow("write-ahead log") << int(Database::JournalPolicy::Automatic);
        QTest::newRow("rollback journal") << int(Database::JournalPolicy::Rollback);
    }

    void killedWhileSavingLosesNothingAcknowledged()
    {
        QFETCH(int, politica);
        crear(0);
        QRandomGenerator azar(2024 + politica);
        qlonglong confirmados = 0;
        for (int vez = 0; vez < 20; ++vez) {
            QProcess hijo;
            hijo.setProcessChannelMode(QProcess::SeparateChannels);
            hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--escritor"), ruta, QString::number(politica)});
            QVERIFY(hijo.waitForStarted());
            // Wait until it has started saving, then a random moment more.
            QElapsedTimer reloj;
            reloj.start();
            while (!hijo.canReadLine() && reloj.elapsed() < 10000)
                hijo.waitForReadyRead(50);
            QThread::msleep(azar.bounded(1, 120));
            hijo.kill();
            QVERIFY(hijo.waitForFinished());
            const QList<QByteArray> lineas = hijo.readAllStandardOutput().split('\n');
            for (const QByteArray &l : lineas) {
                bool ok = false;
                const qlonglong n = l.trimmed().toLongLong(&ok);
                if (ok)
                    confirmados = qMax(confirmados, n);
            }
            Otra otra(ruta, 1000);
            QCOMPARE(otra.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            const qlonglong enFichero = otra.numero(QStringLiteral("select count(*) from Prueba"));
            QVERIFY2(enFichero >= confirmados, qPrintable(QStringLiteral("%1 acknowledged, %2 stored").arg(confirmados).arg(enFichero)));
            QCOMPARE(otra.numero(QStringLiteral("select max(n) from Prueba")), enFichero);
            QCOMPARE(otra.numero(QStringLiteral("select filas from Total")), enFichero);
            confirmados = enFichero;
        }
        QVERIFY(confirmados > 20);
    }

    // A compaction killed midway leaves the file whole, every row in it, and no work file of its own.
    void aCompactionKilledMidwayLeavesTheFileWhole_data()
    {
        QTest::addColumn<int>("politica");
        QTest::newRow("write-ahead log") << int(Database::JournalPolicy::Automatic);
        QTest::newRow("rollback journal") << int(Database::JournalPolicy::Rollback);
    }

    void aCompactionKilledMidwayLeavesTheFileWhole()
    {
        QFETCH(int, politica);
        crear(20000);
        {
            Otra otra(ruta);
            QCOMPARE(otra.exec(QStringLiteral("DELETE FROM Prueba WHERE n % 3 = 0; UPDATE Total SET filas = (SELECT count(*) FROM Prueba)")),
                     SQLITE_OK);
        }
        const qlonglong filas = Otra(ruta).numero(QStringLiteral("select count(*) from Prueba"));
        QRandomGenerator azar(99 + politica);
        for (int vez = 0; vez < 8; ++vez) {
            QProcess hijo;
            hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--compactador"), ruta, QString::number(politica)});
            QVERIFY(hijo.waitForStarted());
            QElapsedTimer reloj;
            reloj.start();
            while (!hijo.canReadLine() && reloj.elapsed() < 10000)
                hijo.waitForReadyRead(50);
            QThread::msleep(azar.bounded(1, 60));
            hijo.kill();
            QVERIFY(hijo.waitForFinished());
            Otra otra(ruta, 1000);
            QCOMPARE(otra.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QCOMPARE(otra.numero(QStringLiteral("select count(*) from Prueba")), filas);
            QCOMPARE(otra.numero(QStringLiteral("select filas from Total")), filas);
        }
        // Nothing but the file, the lock file beside it through which the workstations agree on the journal mode
        // ("taller.tvx-red", empty, kept) and, when the kill came as the engine began its rollback journal, that empty
        // journal (the engine's own, harmless, reused by the next save), once a workstation has opened the file again:
        // a compacted copy that a killed run was writing beside it goes then.
        Database::open(ruta);
        Database::closeAll();
        for (const QString &f : QDir(dir->path()).entryList(QDir::Files))
            QVERIFY2(f == QStringLiteral("taller.tvx") || f == QStringLiteral("taller.tvx-journal") || f == QStringLiteral("taller.tvx-red"),
                     qPrintable(f));
    }
};

// The child of the crash test: saves numbered rows one action at a time, and says each one once it is stored.
static int escritor(const QString &ruta, int politica)
{
    Database::setJournalPolicy(Database::JournalPolicy(politica));
    auto db = Database::open(ruta);
    qlonglong n = db->scalar(QStringLiteral("select count(*) from Prueba")).toLongLong();
    for (;;) {
        ++n;
        UserAction accion;
        db->execute(QStringLiteral("insert into Prueba (n, texto) values (?, ?)"), {n, QString(int(n % 300) + 10, QLatin1Char('z'))});
        db->execute(QStringLiteral("update Total set filas = filas + 1"));
        accion.commit();
        std::printf("%lld\n", n);
        std::fflush(stdout);
    }
}

// Another workstation (on a network share, or on this machine with a short wait for a file in use): opens the file,
// says in which journal mode or why not, and keeps it open until told.
static int puesto(const QString &ruta, bool enLaRed)
{
    Database::setSimulatedNetworkShare(enLaRed);
    if (!enLaRed)
        Database::setBusyTimeout(300);
    std::shared_ptr<Database> db;
    try {
        db = Database::open(ruta);
        std::printf("abierta %s\n", qPrintable(db->journalMode()));
    } catch (const DbError &e) {
        std::printf("rechazada %s\n", e.text.toUtf8().replace('\n', ' ').constData());
    }
    std::fflush(stdout);
    char linea[8];
    if (!std::fgets(linea, sizeof linea, stdin))
        return 1;
    if (db)
        std::printf("filas %lld\n", db->scalar(QStringLiteral("select count(*) from Prueba")).toLongLong());
    return 0;
}

// The child of the compaction crash test: compacts the file again and again.
static int compactador(const QString &ruta, int politica)
{
    Database::setJournalPolicy(Database::JournalPolicy(politica));
    auto db = Database::open(ruta);
    for (;;) {
        db->compact();
        std::printf("compactada\n");
        std::fflush(stdout);
    }
}

// The other workstation's document: the next numbered row, stored, then shown on a "preview".
static void registrarPuestos()
{
    otropuesto::registrar(QStringLiteral("fila"),
                          {[](const QString &, const QString &ruta) { Database::open(ruta); },
                           [] {
                               auto db = Database::openDatabases().constFirst();
                               QString numero;
                               Ventana ventana;
                               ventana.run([&] {
                                   UserAction::lockForWriting();
                                   const qlonglong n = db->scalar(QStringLiteral("select count(*) from Prueba")).toLongLong() + 1;
                                   db->execute(QStringLiteral("insert into Prueba (n, texto) values (?, 'doc')"), {n});
                                   UserAction::storeNow();
                                   modal::Prompt informe;
                                   informe.kind = modal::Prompt::Report;
                                   informe.text = QStringLiteral("informe");
                                   informe.detail = QString::number(n);
                                   modal::ask(informe);
                                   numero = QString::number(n);
                               });
                               return numero;
                           }});
}

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    registrarPuestos();
    if (const int codigo = otropuesto::ejecutarSiEsPuesto(argc, argv); codigo >= 0)
        return codigo;
    if (argc == 4 && qstrcmp(argv[1], "--compactador") == 0) {
        QCoreApplication app(argc, argv);
        return compactador(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    if (argc == 3 && (qstrcmp(argv[1], "--compartido") == 0 || qstrcmp(argv[1], "--puesto") == 0)) {
        QCoreApplication app(argc, argv);
        return puesto(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[1], "--compartido") == 0);
    }
    if (argc == 4 && qstrcmp(argv[1], "--escritor") == 0) {
        QCoreApplication app(argc, argv);
        return escritor(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    QApplication app(argc, argv);
    TestConcurrencia test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concurrencia.moc"
