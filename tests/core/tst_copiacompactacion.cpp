// The backup and the compaction from the main window's menu, on real files: long work shows what it is doing
// while the windows keep painting and cannot be started twice; a copy that is not whole is refused; a
// compaction that fails says why on a line of its own.
#include "database.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "system.h"
#include "testmain.h"
#include "longwork.h"

#include <QAction>
#include <QLabel>
#include <QMutex>
#include <QTimer>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

namespace {

// The disk under the engine, as a test wants it: while `lleno`, every write to any file (the database, its
// rollback journal or write-ahead log, a temporary file) is refused as the system refuses it when no space is left;
// while `estropeaCopias`, the disk writes one page of every backup's work file wrong and says nothing. It stands in
// the engine's way to the files for every connection opened while it is installed.
// The engine's own ways to each kind of file, and ours in their place (the same but for writing).
struct Metodos {
    const sqlite3_io_methods *reales = nullptr;
    sqlite3_io_methods propios{};
};

class Disco {
public:
    static inline std::atomic<bool> lleno{false};
    static inline std::atomic<bool> estropeaCopias{false};

    Disco()
    {
        real = sqlite3_vfs_find(nullptr);
        propio = *real;
        propio.zName = "disco-de-prueba";
        propio.szOsFile = real->szOsFile + int(sizeof(int));
        propio.xOpen = &abrir;
        sqlite3_vfs_register(&propio, 1);
    }
    ~Disco()
    {
        lleno = false;
        estropeaCopias = false;
        sqlite3_vfs_register(real, 1);
    }

private:
    static inline sqlite3_vfs *real = nullptr;
    static inline sqlite3_vfs propio;
    static inline Metodos metodos[8];
    static inline QMutex cerrojo;

    // Whether the file is a backup's work file: kept after the engine's own part of the file.
    static int &esCopia(sqlite3_file *f) { return *reinterpret_cast<int *>(reinterpret_cast<char *>(f) + real->szOsFile); }

    static int escribir(sqlite3_file *f, const void *datos, int cuantos, sqlite3_int64 donde)
    {
        const Metodos *m = std::find_if(std::begin(metodos), std::end(metodos), [f](const Metodos &x) { return &x.propios == f->pMethods; });
        if (lleno)
            return SQLITE_FULL;
        if (estropeaCopias && esCopia(f) && donde == 9 * 4096) {
            const QByteArray basura(cuantos, '\x5a');
            return m->reales->xWrite(f, basura.constData(), cuantos, donde);
        }
        return m->reales->xWrite(f, datos, cuantos, donde);
    }
    static int abrir(sqlite3_vfs *, sqlite3_filename nombre, sqlite3_file *f, int flags, int *salida)
    {
        const int rc = real->xOpen(real, nombre, f, flags, salida);
        if (rc != SQLITE_OK || !f->pMethods)
            return rc;
        esCopia(f) = nombre && QByteArray(nombre).endsWith(".parcial");
        QMutexLocker cerrado(&cerrojo);
        for (Metodos &m : metodos) {
            if (!m.reales) {
                m.reales = f->pMethods;
                m.propios = *f->pMethods;
                m.propios.xWrite = &escribir;
            }
            if (m.reales == f->pMethods) {
                f->pMethods = &m.propios;
                break;
            }
        }
        return rc;
    }
};

// Watches the long work from the test: every text the dialog shows, and the work held halfway (on its own
// thread) while the test looks at the windows (on theirs, from a timer of the windows' event loop).
class Mirada : public longwork::Observer {
public:
    std::function<void()> enMedio;  // run on the windows' thread once, with the work held halfway
    QStringList textos;
    QList<bool> visibles;
    bool mirado = false;

    Mirada()
    {
        longwork::setObserver(this);
        QObject::connect(&reloj, &QTimer::timeout, [this] {
            if (mirado || !retenido.load())
                return;
            mirado = true;
            if (enMedio)
                enMedio();
            seguir.release();
        });
        reloj.start(10);
    }
    ~Mirada() override
    {
        longwork::setObserver(nullptr);
        seguir.release(100);
    }

    void shown(const QString &texto, bool visible) override
    {
        textos.append(texto);
        visibles.append(visible);
    }
    void told(const QString &, int porcentaje) override
    {
        if (porcentaje > 0 && porcentaje < 100 && !retenido.exchange(true))
            seguir.tryAcquire(1, 20000);
    }

private:
    std::atomic<bool> retenido{false};
    QSemaphore seguir;
    QTimer reloj;
};

// Counts what reaches a widget: paint events and clicks.
class Cuenta : public QObject {
public:
    int pintados = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++pintados;
        return QObject::eventFilter(o, e);
    }
};

}  // namespace

class TestCopiaCompactacion : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qint64 filas(const QString &sql, const QString &ruta = QString())
    {
        return Database::open(ruta.isEmpty() ? programa->databasePath() : ruta)->scalar(sql).toLongLong();
    }

    // A file of some megabytes: the copy and the compaction go through many steps of the engine.
    void llenar(int clientes)
    {
        auto base = db();
        Database::Action a(base);
        for (int i = 0; i < clientes; ++i)
            base->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, Direccion) values (?, ?, ?)"),
                          {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("CLIENTE %1").arg(i),
                           QStringLiteral("CALLE %1 ").arg(i).repeated(8)});
        a.commit();
        base->execute(QStringLiteral("delete from Clientes where Id_Cli % 3 = 0"));
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        longwork::setDelay(500);
    }

    void cleanup()
    {
        longwork::setDelay(500);
        terminar();
    }

    // The backup and the compaction, started from the menu: the busy cursor and a dialog that says what is
    // done and how far, the windows painting meanwhile, the action not started again by a click, a key or
    // the menu entry, and the result as the work without a dialog gives it.
    void longWorkShowsItsProgressAndCannotStartTwice_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<QString>("pasos");  // the steps the dialog may show, in order
        QTest::newRow("backup") << "mCopiaSeguridad" << "Copiando la base de datos|Comprobando la copia";
        QTest::newRow("compaction") << "mCompactar" << "Compactando la base de datos";
    }

    void longWorkShowsItsProgressAndCannotStartTwice()
    {
        QFETCH(QString, accion);
        QFETCH(QString, pasos);
        llenar(30000);
        const qint64 clientes = filas(QStringLiteral("select count(*) from Clientes"));
        const qint64 tamano = QFileInfo(programa->databasePath()).size();
        mostrarMenu(true);
        longwork::setDelay(0);
        const QString copia = programa->folder() + QStringLiteral("/copia.tvx");

        ScriptedModal script;
        if (accion == QLatin1String("mCopiaSeguridad")) {
            script.answerText(copia);
            script.answer(modal::Ok, QStringLiteral("Copia de seguridad realizada con éxito"));
        } else {
            script.answer(modal::Ok, QStringLiteral(" Base de datos compactada."));
        }
        QAction *entrada = menu->findChild<QAction *>(accion);
        QVERIFY(entrada);
        Cuenta cuenta;
        menu->installEventFilter(&cuenta);
        Mirada mirada;
        bool cursorOcupado = false, dialogoVisible = false, pintado = false;
        mirada.enMedio = [&] {
            cursorOcupado = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // The dialog shows the step held halfway.
            dialogoVisible = QTest::qWaitFor([] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    auto *paso = w->findChild<QLabel *>(QStringLiteral("Paso"));
                    if (w->objectName() == QLatin1String("TrabajoLargo") && w->isVisible() && paso
                        && QRegularExpression(QStringLiteral("… ([1-9]|[1-9][0-9]) %$")).match(paso->text()).hasMatch())
                        return true;
                }
                return false;
            }, 5000);
            // Started again: by the entry, by a click on the menu bar, by a key; none asks anything nor runs.
            entrada->trigger();
            QTest::mouseClick(menu->MenuBar, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::keyClick(menu, Qt::Key_F10);
            // The window paints while the work goes on.
            const int antes = cuenta.pintados;
            menu->update();
            pintado = QTest::qWaitFor([&] { return cuenta.pintados > antes; }, 5000);
        };
        entrada->trigger();
        menu->removeEventFilter(&cuenta);

        QVERIFY(mirada.mirado);
        QVERIFY(cursorOcupado);
        QVERIFY(dialogoVisible);
        QVERIFY(pintado);
        script.verifyDone();
        // What the dialog showed: its steps in order, each with a percentage that only grows, some halfway.
        const QStringList orden = pasos.split(QLatin1Char('|'));
        const QRegularExpression forma(QStringLiteral("^(.+)… (\\d+) %$"));
        int paso = 0, ultimo = -1;
        bool aMedias = false;
        for (const QString &t : std::as_const(mirada.textos)) {
            const auto m = forma.match(t);
            QVERIFY2(m.hasMatch(), qPrintable(t));
            const int i = int(orden.indexOf(m.captured(1)));
            QVERIFY2(i >= paso, qPrintable(mirada.textos.join(QStringLiteral(" / "))));
            if (i > paso)
                ultimo = -1;
            paso = i;
            const int porcentaje = m.captured(2).toInt();
            QVERIFY2(porcentaje >= ultimo && porcentaje <= 100, qPrintable(mirada.textos.join(QStringLiteral(" / "))));
            ultimo = porcentaje;
            aMedias = aMedias || (porcentaje > 0 && porcentaje < 100);
        }
        QVERIFY(aMedias);
        QVERIFY(!mirada.visibles.contains(false));
        // Afterwards: the cursor as it was, no dialog, and the result.
        QVERIFY(!QGuiApplication::overrideCursor());
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(w->objectName() == QLatin1String("TrabajoLargo") && w->isVisible()));
        QVERIFY(!longwork::running());
        if (accion == QLatin1String("mCopiaSeguridad")) {
            QCOMPARE(filas(QStringLiteral("select count(*) from Clientes"), copia), clientes);
            QCOMPARE(Database::open(copia)->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        } else {
            QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), clientes);
            QVERIFY(QFileInfo(programa->databasePath()).size() + QFileInfo(programa->databasePath() + QStringLiteral("-wal")).size()
                    < tamano);
        }
        // The window takes input again: the same entry starts the work anew.
        if (accion == QLatin1String("mCopiaSeguridad")) {
            script.answerText(QString());
            entrada->trigger();
            script.verifyDone();
        }
    }

    // A copy that does not read back whole is refused: nothing takes the chosen name, nothing is left beside
    // it, and the user is told.
    void aCopyThatIsNotWholeIsRefused_data()
    {
        QTest::addColumn<QString>("dano");
        QTest::newRow("a page of a table overwritten") << "tabla";
        QTest::newRow("a page of an index overwritten") << "indice";
        QTest::newRow("a page of the copy written wrong") << "copia";
    }

    void aCopyThatIsNotWholeIsRefused()
    {
        QFETCH(QString, dano);
        Disco disco;
        llenar(3000);
        const QString ruta = programa->databasePath();
        qint64 pagina = 0;
        {
            auto base = db();
            base->executeNative(QStringLiteral("PRAGMA journal_mode = DELETE"));
            const char *sql = dano == QLatin1String("tabla")
                                  ? "select max(pageno) from dbstat where name = 'Clientes'"
                                  : "select max(pageno) from dbstat where name in "
                                    "(select name from sqlite_master where type = 'index' and tbl_name = 'Clientes')";
            sqlite3_stmt *st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(base->handle(), sql, -1, &st, nullptr), SQLITE_OK);
            if (sqlite3_step(st) == SQLITE_ROW)
                pagina = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        Database::closeAll();
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (dano == QLatin1String("copia")) {
                Disco::estropeaCopias = true;
            } else {
                QVERIFY(pagina > 1);
                QVERIFY(f.seek((pagina - 1) * 4096));
                f.write(QByteArray(4096, '\x5a'));
            }
        }
        const QString copia = programa->folder() + QStringLiteral("/copia.tvx");
        ScriptedModal script;
        script.answerText(copia);
        script.expect([&](const modal::Prompt &p) {
            return p.icon == modal::Critical
                && p.text.startsWith(QStringLiteral("No se ha podido realizar la copia de seguridad en %1.\n\n"
                                                    "La copia no ha salido entera y se ha descartado.")
                                         .arg(QDir::toNativeSeparators(copia)));
        }, modal::Ok, QStringLiteral("the copy refused"));
        Menu *m = loadedForm<Menu>();
        m->run([m] { m->mCopiaSeguridad_Click(); });
        script.verifyDone();
        QVERIFY(!QFile::exists(copia));
        QVERIFY(QDir(programa->folder()).entryList({QStringLiteral("copia*")}).isEmpty());
        // The damaged file itself is left as it is, for the user to restore a good copy over.
        Database::closeAll();
        QFile::remove(ruta);
        Database::removeJournalFiles(ruta);
        QVERIFY(QFile::copy(programa->templatePath(), ruta));
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A backup is told made only once the copy and its name are on the disk (a power cut never takes away a copy
    // announced), and a copy that has its name is never taken away: when the copy's sync before it takes the name
    // fails, the user is told the backup failed, no work file is left, and a file that had the name stays as it was;
    // when the folder's sync after the rename fails, the copy stays whole under the name (the earlier copy it replaced
    // is gone) and the user is told to look at the disk, with no "con éxito"; a folder the user may write in but not
    // read (a drop folder, which cannot be opened for its sync) takes the backup as any other.
    void aBackupIsToldMadeOnlyOnceItsNameIsOnTheDisk_data()
    {
        QTest::addColumn<QString>("falla");  // the sync that fails: the copy's, the folder's, or the folder cannot be opened
        QTest::addColumn<bool>("habia");     // an earlier file had the chosen name
        QTest::addColumn<int>("icono");
        QTest::addColumn<QString>("frase");  // how what the user is told begins (%1: the copy's name)
        QTest::addColumn<QString>("queda");  // what the name holds after: "anterior", "copia" or nothing
        const QString sinNombre = QStringLiteral("No se ha podido realizar la copia de seguridad en %1.\n\n"
                                                 "No se ha podido dar a la copia el nombre elegido");
        const QString sinCarpeta = QStringLiteral("La copia de seguridad se ha hecho en %1 y está entera, pero el disco ha "
                                                  "dado un error al escribir la carpeta donde está. Compruebe el disco.");
        const QString hecha = QStringLiteral("Copia de seguridad realizada con éxito");
        const int critico = modal::Critical, aviso = modal::Exclamation, info = modal::Information;
        QTest::newRow("the copy's sync fails") << "copia" << false << critico << sinNombre << QString();
        QTest::newRow("the copy's sync fails, an earlier file") << "copia" << true << critico << sinNombre << "anterior";
        QTest::newRow("the folder's sync fails") << "carpeta" << false << aviso << sinCarpeta << "copia";
        QTest::newRow("the folder's sync fails, an earlier file") << "carpeta" << true << aviso << sinCarpeta << "copia";
        QTest::newRow("a folder that cannot be read") << "sin abrir" << false << info << hecha << "copia";
        QTest::newRow("a folder that cannot be read, an earlier file") << "sin abrir" << true << info << hecha << "copia";
    }

    void aBackupIsToldMadeOnlyOnceItsNameIsOnTheDisk()
    {
        QFETCH(QString, falla);
        QFETCH(bool, habia);
        QFETCH(int, icono);
        QFETCH(QString, frase);
        QFETCH(QString, queda);
        llenar(50);
        const QString copia = programa->folder() + QStringLiteral("/copia.tvx");
        if (habia) {
            QFile f(copia);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("copia anterior");
        }
        if (falla == QLatin1String("copia"))
            os::failNextSync(copia + QStringLiteral(".parcial"));
        else
            os::failNextSync(programa->folder(), falla == QLatin1String("carpeta") ? os::SyncFault::Fails : os::SyncFault::CannotOpen);
        auto sanar = qScopeGuard([] { os::failNextSync(QString()); });
        const QString esperado = frase.contains(QLatin1String("%1")) ? frase.arg(QDir::toNativeSeparators(copia)) : frase;
        ScriptedModal script;
        script.answerText(copia);
        script.expect([&](const modal::Prompt &p) { return p.icon == icono && p.text.startsWith(esperado); }, modal::Ok,
                      QStringLiteral("told ") + esperado);
        Menu *m = loadedForm<Menu>();
        m->run([m] { m->mCopiaSeguridad_Click(); });
        script.verifyDone();
        QVERIFY2(!os::syncFailurePending(), "the sync was made");
        const QStringList quedan = QDir(programa->folder()).entryList({QStringLiteral("copia*")}, QDir::Files);
        QCOMPARE(quedan, queda.isEmpty() ? QStringList() : QStringList{QStringLiteral("copia.tvx")});
        if (queda == QLatin1String("anterior")) {
            QFile f(copia);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("copia anterior"));
        } else if (queda == QLatin1String("copia")) {
            // The copy under the name is whole: every client of the file, every page in its place.
            const qint64 clientes = db()->scalar(QStringLiteral("select count(*) from Clientes")).toLongLong();
            QCOMPARE(Database::open(copia)->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            QCOMPARE(Database::open(copia)->scalar(QStringLiteral("select count(*) from Clientes")).toLongLong(), clientes);
            QVERIFY(clientes > 30);
            Database::close(copia);
        }
    }

    // The name typed for a backup: without any extension the copy is given ".tvx", which "Abrir" lists; an
    // extension typed is kept, and a dot in a folder's name is no extension of the file.
    void aBackupNameWithoutExtensionGetsTvx_data()
    {
        QTest::addColumn<QString>("tecleado");  // under the program folder
        QTest::addColumn<QString>("guardado");
        QTest::newRow("no extension") << "copia" << "copia.tvx";
        QTest::newRow(".tvx typed") << "copia.tvx" << "copia.tvx";
        QTest::newRow("another extension") << "copia.bak" << "copia.bak";
        QTest::newRow("two dots") << "copia.2024.01" << "copia.2024.01";
        QTest::newRow("a folder with a dot") << "copias.v2/copia" << "copias.v2/copia.tvx";
    }

    void aBackupNameWithoutExtensionGetsTvx()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, guardado);
        QVERIFY(QDir(programa->folder()).mkpath(QStringLiteral("copias.v2")));
        const qint64 clientes = filas(QStringLiteral("select count(*) from Clientes"));
        ScriptedModal script;
        script.answerText(programa->folder() + QLatin1Char('/') + tecleado);
        script.answer(modal::Ok, QStringLiteral("Copia de seguridad realizada con éxito"));
        Menu *m = loadedForm<Menu>();
        m->run([m] { m->mCopiaSeguridad_Click(); });
        script.verifyDone();
        const QString copia = programa->folder() + QLatin1Char('/') + guardado;
        QVERIFY(QFile::exists(copia));
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes"), copia), clientes);
        if (guardado != tecleado)
            QVERIFY(!QFile::exists(programa->folder() + QLatin1Char('/') + tecleado));
        Database::closeAll();
    }

    // A compaction that fails says so in the message's own form: the sentence, a line break, then what went
    // wrong (no number of its own before it, no carriage return); the file keeps every row.
    void aFailedCompactionSaysWhyOnALineOfItsOwn_data()
    {
        QTest::addColumn<QString>("causa");
        QTest::addColumn<QString>("frase");
        QTest::newRow("disk full") << "lleno" << "No queda espacio en el disco de la base de datos.";
        QTest::newRow("read-only file") << "soloLectura" << "La base de datos %1 es de solo lectura: no se puede compactar.";
    }

    void aFailedCompactionSaysWhyOnALineOfItsOwn()
    {
        QFETCH(QString, causa);
        QFETCH(QString, frase);
        Disco disco;
        llenar(2000);
        const QString ruta = programa->databasePath();
        const qint64 clientes = filas(QStringLiteral("select count(*) from Clientes"));
        Database::closeAll();
        if (causa == QLatin1String("soloLectura"))
            QVERIFY(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (frase.contains(QLatin1String("%1")))
            frase = frase.arg(QDir::toNativeSeparators(ruta));
        const QString esperado = QStringLiteral("Error al compactar la base de datos:\n") + frase;
        ScriptedModal script;
        QString mostrado;
        script.expect([&](const modal::Prompt &p) {
            mostrado = p.text;
            return p.text.startsWith(esperado) && !p.text.contains(QLatin1Char('\r')) && p.icon == modal::Exclamation
                && p.title == QLatin1String("Error al compactar la base de datos");
        }, modal::Ok, QStringLiteral("the reason, on a line of its own"));
        script.answer(modal::Ok, QStringLiteral(" *** Error al compactar la base de datos ***"));
        Menu *m = loadedForm<Menu>();
        db();
        Disco::lleno = causa == QLatin1String("lleno");
        m->run([m] { m->mCompactar_Click(); });
        Disco::lleno = false;
        QVERIFY2(script.failures().isEmpty(), qPrintable(mostrado));
        script.verifyDone();
        // Nothing of the compacted copy is left, and the windows' connection goes on with the file.
        QVERIFY(!QFile::exists(ruta + QStringLiteral("-compactada")));
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Clientes")).toLongLong(), clientes);
        Database::closeAll();
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), clientes);
        QCOMPARE(db()->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
};

TALLER_TEST_MAIN(TestCopiaCompactacion)
#include "tst_copiacompactacion.moc"
