// The journal mode a workstation works in when it opens a file, on a disk that fails each write and each sync of the
// change of journal mode, one at a time: the workstation works in the mode the file's header says, says that mode and
// only that one on the lock file ("NAME-red"), and a workstation on a network share never works in the write-ahead
// log (it is refused, holding nothing of the file). And the first read of a file that fails is told for what it is.
#include "database.h"
#include "discoquefalla.h"
#include "otraconexion.h"
#include "system.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <optional>
#include <variant>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Rows of the files the tests open.
constexpr int FilasModo = 200;

// Where a workstation reaches the file from and which journal mode it asks for.
enum class PuestoModo {
    Red,            // through a network share: the rollback journal, or refused
    OficinaDiario,  // on the machine, the rollback journal asked for (Database::JournalPolicy::Rollback)
    Oficina,        // on the machine, alone: the write-ahead log
};

// The journal mode a file's header says: "wal" or "delete" (bytes 18 and 19 are 2 in the write-ahead log, 1 in the
// rollback journal); what else it holds, otherwise. While a connection of this process has the file open the header
// is read through that connection's descriptor of it: closing another would drop every lock the process holds on the
// file, the connection's too.
QString cabeceraModo(const QString &ruta, sqlite3 *abierta = nullptr)
{
    QByteArray cabecera(20, '\0');
    sqlite3_file *fichero = nullptr;
    if (abierta) {
        if (sqlite3_file_control(abierta, "main", SQLITE_FCNTL_FILE_POINTER, &fichero) != SQLITE_OK || !fichero
            || !fichero->pMethods || fichero->pMethods->xRead(fichero, cabecera.data(), int(cabecera.size()), 0) != SQLITE_OK)
            return QStringLiteral("(no header)");
    } else {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("(no file)");
        cabecera = f.read(20);
        if (cabecera.size() < 20)
            return QStringLiteral("(no header)");
    }
    if (cabecera.at(18) == 2 && cabecera.at(19) == 2)
        return QStringLiteral("wal");
    if (cabecera.at(18) == 1 && cabecera.at(19) == 1)
        return QStringLiteral("delete");
    return QStringLiteral("(bytes %1 %2)").arg(int(cabecera.at(18))).arg(int(cabecera.at(19)));
}

// What another process finds held on one byte of a lock file (os::heldByOthers in a child of this one: the locks
// belong to a process, so none of this one's descriptors would see them). The child only opens, asks and writes.
os::ByteLock vistoDesdeOtroProceso(const QString &marca, qint64 byte)
{
    const QByteArray nombre = QFile::encodeName(marca);
    int tubo[2];
    if (::pipe(tubo) != 0)
        return os::ByteLock::Exclusive;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        const int fd = ::open(nombre.constData(), O_RDWR | O_CLOEXEC);
        const char visto = char('0' + int(os::heldByOthers(fd, byte)));
        const bool escrito = ::write(tubo[1], &visto, 1) == 1;
        ::_exit(escrito ? 0 : 1);
    }
    ::close(tubo[1]);
    char visto = '9';
    const bool leido = hijo > 0 && ::read(tubo[0], &visto, 1) == 1;
    ::close(tubo[0]);
    int estado = 0;
    if (hijo > 0)
        ::waitpid(hijo, &estado, 0);
    return leido && visto >= '0' && visto <= '2' ? os::ByteLock(visto - '0') : os::ByteLock::Exclusive;
}

QString textoBloqueo(os::ByteLock b)
{
    return b == os::ByteLock::Unlocked ? QStringLiteral("free") : b == os::ByteLock::Shared ? QStringLiteral("shared") : QStringLiteral("exclusive");
}

// What the lock file says of this process: "byte 0 shared, byte 1 free".
QString bloqueosModo(const QString &ruta)
{
    const QString marca = ruta + QStringLiteral("-red");
    return QStringLiteral("byte 0 %1, byte 1 %2")
        .arg(textoBloqueo(vistoDesdeOtroProceso(marca, 0)), textoBloqueo(vistoDesdeOtroProceso(marca, 1)));
}

// A file of FilasModo rows made by a connection of the engine's own. In the write-ahead log it is left as a program
// killed in it leaves it: its header says WAL and its rows lie in the write-ahead log beside it (copied while that
// connection has it open, before any checkpoint).
bool hacerFicheroModo(const QString &ruta, bool enRegistro)
{
    const QString trabajo = ruta + QStringLiteral(".haciendo");
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(trabajo).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    const QByteArray modo = enRegistro ? "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;" : "PRAGMA journal_mode = DELETE;";
    const QByteArray sql = modo
                           + "CREATE TABLE Prueba (id INTEGER PRIMARY KEY, texto TEXT);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                           + QByteArray::number(FilasModo) + ") INSERT INTO Prueba (texto) SELECT printf('%.300c', 'x') FROM n";
    bool hecho = sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    hecho = hecho && QFile::copy(trabajo, ruta);
    if (enRegistro)
        hecho = hecho && QFile::copy(trabajo + QStringLiteral("-wal"), ruta + QStringLiteral("-wal"));
    sqlite3_close_v2(h);
    Database::removeJournalFiles(trabajo);
    QFile::remove(trabajo);
    return hecho;
}

// Every byte of a file; empty when it cannot be read (or is not there).
QByteArray contenido(const QString &ruta)
{
    QFile fichero(ruta);
    return fichero.open(QIODevice::ReadOnly) ? fichero.readAll() : QByteArray();
}

// The file at `ruta` (in the rollback journal) as a program killed halfway through a save leaves it: part of the
// save written into it, and the rollback journal that undoes it beside it (copied while that program's connection,
// with a cache of a few pages that the save overflows, holds its transaction open).
bool cortarGuardado(const QString &ruta)
{
    const QString trabajo = ruta + QStringLiteral(".cortando");
    if (!QFile::copy(ruta, trabajo))
        return false;
    sqlite3 *h = nullptr;
    bool hecho = sqlite3_open_v2(QFile::encodeName(trabajo).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                 && sqlite3_exec(h, "PRAGMA cache_size = 2; BEGIN; INSERT INTO Prueba (texto) SELECT texto FROM Prueba;"
                                    "UPDATE Prueba SET texto = 'y' WHERE id <= 20",
                                 nullptr, nullptr, nullptr)
                        == SQLITE_OK;
    // The save reached the file: the copy differs from the file before it.
    hecho = hecho && contenido(trabajo) != contenido(ruta) && QFile::remove(ruta) && QFile::copy(trabajo, ruta)
            && QFile::copy(trabajo + QStringLiteral("-journal"), ruta + QStringLiteral("-journal"));
    sqlite3_close_v2(h);
    Database::removeJournalFiles(trabajo);
    QFile::remove(trabajo);
    return hecho;
}

}  // namespace

class TestModoJournal : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString ruta;

    // The message that refuses a workstation on a share while the file stays in the write-ahead log.
    QString enUso() const
    {
        return QStringLiteral("La base de datos %1 está abierta en el equipo donde se guarda, de un modo que no se puede usar "
                              "a través de la red. Cierre Tarvex en ese equipo y vuelva a abrirla aquí; después podrá "
                              "abrirla también en ese equipo.")
            .arg(QDir::toNativeSeparators(ruta));
    }

    // The message of a disk that fails reading the file as it is opened.
    QString discoNoLee() const
    {
        return QStringLiteral("No se ha podido leer la base de datos %1: el disco ha dado un error al leerla. El fichero no se "
                              "ha modificado. Compruebe el disco e inténtelo de nuevo.")
            .arg(QDir::toNativeSeparators(ruta));
    }

    // The message of a disk that fails a write or a sync as the file is opened.
    QString discoNoEscribe() const
    {
        return QStringLiteral("No se ha podido abrir la base de datos %1: el disco ha dado un error al escribir en ella. El "
                              "fichero no se ha modificado. Compruebe el disco e inténtelo de nuevo.")
            .arg(QDir::toNativeSeparators(ruta));
    }

    // The message of a full disk as the file is opened.
    QString discoLleno() const
    {
        return QStringLiteral("No se ha podido abrir la base de datos %1. El fichero no se ha modificado. No queda espacio en "
                              "el disco de la base de datos. Libere espacio e inténtelo de nuevo.")
            .arg(QDir::toNativeSeparators(ruta));
    }

    // A refusal's message as the tests count it.
    QString clase(const DbError &e) const
    {
        return e.sentence == enUso()            ? QStringLiteral("refused: in use through the network")
               : e.sentence == discoNoLee()     ? QStringLiteral("refused: the disk failed reading the file")
               : e.sentence == discoNoEscribe() ? QStringLiteral("refused: the disk failed writing the file")
               : e.sentence == discoLleno()     ? QStringLiteral("refused: the disk is full")
                                                : QStringLiteral("refused: ") + e.sentence;
    }

    // The file at `ruta` as `inicial` holds it, nothing else beside it.
    bool ficheroNuevo(const QString &inicial)
    {
        Database::closeAll();
        const QDir carpeta(dir->path());
        for (const QString &f : carpeta.entryList({QStringLiteral("taller.tvx*")}, QDir::Files))
            QFile::remove(carpeta.filePath(f));
        for (const QString &sufijo : {QString(), QStringLiteral("-wal")}) {
            if (QFile::exists(inicial + sufijo) && !QFile::copy(inicial + sufijo, ruta + sufijo))
                return false;
        }
        return true;
    }

    // The file whole, with `filas` rows, read by a connection of the engine's own once this workstation has let it
    // go; empty when so, the fault otherwise.
    QString enteroModo(qlonglong filas)
    {
        Database::closeAll();
        OtraConexion otra(ruta);
        if (const QString estado = otra.texto(QStringLiteral("PRAGMA quick_check")); estado != QLatin1String("ok"))
            return QStringLiteral("quick_check: ") + estado;
        if (const qlonglong hay = otra.numero(QStringLiteral("select count(*) from Prueba")); hay != filas)
            return QStringLiteral("%1 rows of %2").arg(hay).arg(filas);
        return QString();
    }

    // What is wrong with a workstation that has the file open: the first fault found, empty when none. It works in
    // the journal mode the file's header says, its connection too (also after a read), it says that mode alone on
    // the lock file, and a save goes through that mode's journal alone and is kept.
    QString revisarAbierto(const std::shared_ptr<Database> &db, DiscoQueFalla &disco, bool compartido)
    {
        const QString modo = db->usesWal() ? QStringLiteral("wal") : QStringLiteral("delete");
        if (compartido && db->usesWal())
            return QStringLiteral("a desk on a share works in the write-ahead log");
        if (const QString cabecera = cabeceraModo(ruta, db->handle()); cabecera != modo)
            return QStringLiteral("the desk works in %1, the file's header says %2").arg(modo, cabecera);
        if (db->journalMode() != modo)
            return QStringLiteral("the desk works in %1, its connection in %2").arg(modo, db->journalMode());
        if (db->scalar(QStringLiteral("select count(*) from Prueba")).toLongLong() != FilasModo)
            return QStringLiteral("the rows are not all there");
        if (db->journalMode() != modo)
            return QStringLiteral("the desk works in %1, its connection after a read in %2").arg(modo, db->journalMode());
        if (!db->usesWal() && QFile::exists(ruta + QStringLiteral("-wal")))
            return QStringLiteral("the desk works in the rollback journal beside a write-ahead log");
        const QString dicho = db->usesWal() ? QStringLiteral("byte 0 free, byte 1 shared") : QStringLiteral("byte 0 shared, byte 1 free");
        if (const QString bloqueos = bloqueosModo(ruta); bloqueos != dicho)
            return QStringLiteral("the desk works in %1, the lock file says %2").arg(modo, bloqueos);
        disco.vigilar(ruta);
        db->execute(QStringLiteral("insert into Prueba (texto) values ('guardado')"));
        const QString otroDiario = db->usesWal() ? QStringLiteral("-journal") : QStringLiteral("-wal");
        const QStringList porOtro = disco.llamadas().filter(otroDiario);
        disco.vigilar(QString());
        if (!porOtro.isEmpty())
            return QStringLiteral("the desk works in %1, a save went through %2").arg(modo, otroDiario);
        return enteroModo(FilasModo + 1);
    }

    // What is wrong with a workstation that was refused: the message is one of those allowed, and it holds nothing
    // of the file (no open file, the lock file free) and left it whole.
    QString revisarRechazado(const DbError &e, const QStringList &admitidos)
    {
        if (!admitidos.contains(e.sentence))
            return QStringLiteral("refused with ") + e.text;
        if (!Database::openDatabases().isEmpty())
            return QStringLiteral("refused, the file still open");
        if (const QString bloqueos = bloqueosModo(ruta); bloqueos != QLatin1String("byte 0 free, byte 1 free"))
            return QStringLiteral("refused, the lock file says ") + bloqueos;
        return enteroModo(FilasModo);
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        ruta = dir->filePath(QStringLiteral("taller.tvx"));
        Database::setBusyTimeout(300);
    }

    void cleanup()
    {
        Database::closeAll();
        Database::setSimulatedNetworkShare(false);
        Database::setJournalPolicy(Database::JournalPolicy::Automatic);
        Database::setBusyTimeout(5000);
        dir.reset();
    }

    // A workstation opens a file that is in the other journal mode than the one it asks for (left in the write-ahead
    // log by a program killed in it, or in the rollback journal), and the disk fails at each write and each sync of
    // that opening, one at a time, in a run of its own on a fresh copy of the file; then again with the disk gone bad
    // from that call on, so that the change tried again on a new connection fails too. The disk fails as one that
    // gives way (an I/O error) or as a full one. After each run the workstation works in the mode the file's header
    // says and says it alone on the lock file (a later save goes through that mode's journal alone), or it is refused
    // holding nothing of the file, told what failed: the disk that failed writing, or that is full (a workstation on
    // a share that still finds the file in the write-ahead log because the disk refused the change; any workstation
    // whose new connection cannot undo what the failed change left); a workstation on a share never works in the
    // write-ahead log; the file is always whole.
    void theDeskWorksInTheJournalModeTheFileIsIn_data()
    {
        QTest::addColumn<int>("puesto");  // PuestoModo
        QTest::addColumn<bool>("enRegistro");
        QTest::addColumn<bool>("lleno");
        for (const bool lleno : {false, true}) {
            const char *disco = lleno ? ", the disk full" : "";
            QTest::addRow("a desk on a share, the file left in the log%s", disco) << int(PuestoModo::Red) << true << lleno;
            QTest::addRow("an office desk in the rollback journal, the file left in the log%s", disco)
                << int(PuestoModo::OficinaDiario) << true << lleno;
            QTest::addRow("an office desk alone, the file in the rollback journal%s", disco) << int(PuestoModo::Oficina) << false << lleno;
        }
    }

    void theDeskWorksInTheJournalModeTheFileIsIn()
    {
        QFETCH(int, puesto);
        QFETCH(bool, enRegistro);
        QFETCH(bool, lleno);
        const auto como = PuestoModo(puesto);
        const bool compartido = como == PuestoModo::Red;
        const QString inicial = dir->filePath(QStringLiteral("inicial.tvx"));
        QVERIFY(hacerFicheroModo(inicial, enRegistro));
        QCOMPARE(cabeceraModo(inicial), enRegistro ? QStringLiteral("wal") : QStringLiteral("delete"));
        Database::setSimulatedNetworkShare(compartido);
        Database::setJournalPolicy(como == PuestoModo::OficinaDiario ? Database::JournalPolicy::Rollback
                                                                     : Database::JournalPolicy::Automatic);
        DiscoQueFalla disco;
        // The opening on a fresh copy of the file with the nth call of that kind failing (0: none): the workstation,
        // or the error that refused it.
        const auto abrir = [&](DiscoQueFalla::Llamada tipo, int n, bool enAdelante) -> std::variant<std::shared_ptr<Database>, DbError> {
            if (!ficheroNuevo(inicial))
                return DbError(QStringLiteral("(no fresh file)"));
            disco.vigilar(ruta);
            disco.fallar(tipo, n, enAdelante, lleno);
            auto sano = qScopeGuard([&disco] { disco.sanar(); });
            try {
                return Database::open(ruta);
            } catch (const DbError &e) {
                return e;
            }
        };
        auto sinFallo = abrir(DiscoQueFalla::Escritura, 0, false);
        QVERIFY(std::holds_alternative<std::shared_ptr<Database>>(sinFallo));
        const QStringList llamadas = disco.llamadas();
        QCOMPARE(std::get<std::shared_ptr<Database>>(sinFallo)->usesWal(), como == PuestoModo::Oficina);
        QVERIFY2(revisarAbierto(std::get<std::shared_ptr<Database>>(sinFallo), disco, compartido).isEmpty(), "nothing fails");
        sinFallo = DbError(QString());
        qInfo("the opening makes %d writes and syncs: %s", int(llamadas.size()), qPrintable(llamadas.join(QStringLiteral(", "))));
        QVERIFY(llamadas.size() >= 4);
        int corridas = 0;
        QMap<QString, int> resultados;
        QStringList fallos;
        for (qsizetype i = 0; i < llamadas.size(); ++i) {
            const auto [tipo, n] = DiscoQueFalla::enesima(llamadas, i);
            for (const bool enAdelante : {false, true}) {
                auto abierto = abrir(tipo, n, enAdelante);
                const bool fallo = disco.hafallado();
                ++corridas;
                QString falta;
                if (!fallo) {
                    falta = QStringLiteral("the call did not fail");
                } else if (auto *db = std::get_if<std::shared_ptr<Database>>(&abierto)) {
                    ++resultados[(*db)->usesWal() ? QStringLiteral("works in the log") : QStringLiteral("works in the rollback journal")];
                    falta = revisarAbierto(*db, disco, compartido);
                } else {
                    const DbError &e = std::get<DbError>(abierto);
                    ++resultados[clase(e)];
                    QStringList admitidos;
                    if (compartido || enAdelante)
                        admitidos << (lleno ? discoLleno() : discoNoEscribe());
                    falta = revisarRechazado(e, admitidos);
                }
                abierto = DbError(QString());
                Database::closeAll();
                if (!falta.isEmpty())
                    fallos.append(DiscoQueFalla::fallo(llamadas, i, enAdelante, falta));
            }
        }
        qInfo("%d runs, one for each write and sync of the opening failing alone and one for the disk gone bad from it "
              "on; %d of them left a fault", corridas, int(fallos.size()));
        for (auto it = resultados.cbegin(); it != resultados.cend(); ++it)
            qInfo("%s: %d", qPrintable(it.key()), it.value());
        QCOMPARE(corridas, 2 * int(llamadas.size()));
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // A workstation in the write-ahead log leaves it for one that waits (Database::leaveLog) on a disk that fails
    // each write and each sync of the change, one at a time, in a run of its own: it says it has left only when the
    // file's header says so, and then works in the rollback journal and says so on the lock file; otherwise it works
    // on in the log, says that, and leaves it once the disk is well.
    void aDeskLeavesTheLogOnlyWhenTheFileHasLeftIt()
    {
        const QString inicial = dir->filePath(QStringLiteral("inicial.tvx"));
        QVERIFY(hacerFicheroModo(inicial, false));
        DiscoQueFalla disco;
        // The workstation on a fresh copy of the file, in the log, leaving it with the nth call of that kind failing.
        const auto dejar = [&](DiscoQueFalla::Llamada tipo, int n, bool *dejado) -> std::shared_ptr<Database> {
            if (!ficheroNuevo(inicial))
                return nullptr;
            auto db = Database::open(ruta);
            if (!db->usesWal())
                return nullptr;
            disco.vigilar(ruta);
            disco.fallar(tipo, n);
            *dejado = db->leaveLog();
            disco.sanar();
            return db;
        };
        bool dejado = false;
        auto db = dejar(DiscoQueFalla::Escritura, 0, &dejado);
        QVERIFY(db && dejado);
        const QStringList llamadas = disco.llamadas();
        QVERIFY2(revisarAbierto(db, disco, false).isEmpty(), "nothing fails");
        db.reset();
        QVERIFY(llamadas.size() >= 4);
        int corridas = 0;
        QStringList fallos;
        for (qsizetype i = 0; i < llamadas.size(); ++i) {
            const auto [tipo, n] = DiscoQueFalla::enesima(llamadas, i);
            db = dejar(tipo, n, &dejado);
            ++corridas;
            QString falta;
            if (!db)
                falta = QStringLiteral("no desk in the log");
            else if (!disco.hafallado())
                falta = QStringLiteral("the call did not fail");
            else if (dejado == db->usesWal())
                falta = QStringLiteral("left the log: %1, works in the log: %2").arg(dejado).arg(db->usesWal());
            else if (const QString cabecera = cabeceraModo(ruta, db->handle()); cabecera != (dejado ? QLatin1String("delete") : QLatin1String("wal")))
                falta = QStringLiteral("left the log: %1, the file's header says %2").arg(dejado).arg(cabecera);
            else if (!dejado && !db->leaveLog())
                falta = QStringLiteral("the log is not left once the disk is well");
            else
                falta = revisarAbierto(db, disco, false);
            db.reset();
            Database::closeAll();
            if (!falta.isEmpty())
                fallos.append(DiscoQueFalla::fallo(llamadas, i, false, falta));
        }
        qInfo("%d runs, one for each write and sync of leaving the log failing; %d of them left a fault", corridas,
              int(fallos.size()));
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // The first read of a file as it is opened fails: only a file that is not a database or is damaged is called
    // so; a disk that fails is told for what it failed at, with the engine's text for support: reading the file,
    // writing it as it undoes a save cut short, or full as it makes the write-ahead log's index of a file closed in
    // the log (the system's ENOSPC beneath the engine's I/O error). Either way the file is left byte for byte as it
    // was, with what lay beside it (an empty write-ahead log and its index may be made beside it), and nothing of it
    // is held. The look before opening (Database::peek) refuses a file that is not a database or is damaged itself,
    // and leaves a disk that fails to the opening, which tells it.
    void aFirstReadThatFailsIsToldForWhatItIs_data()
    {
        QTest::addColumn<QString>("fichero");  // what is done to a good file
        QTest::addColumn<QString>("disco");    // how the disk fails: "reads from N" (the Nth read and every later one),
                                               // "writes" (every write and sync), "full"
        QTest::addColumn<int>("codigo");       // the engine's primary result code
        QTest::addColumn<QString>("mensaje");  // "not valid", "read", "write", "full"
        QTest::addColumn<bool>("esBase");      // what the look says
        QTest::addColumn<bool>("conocida");    // and whether it reads the tables
        QTest::newRow("not a database") << "page size" << "" << SQLITE_NOTADB << "not valid" << false << false;
        QTest::newRow("damaged") << "first page" << "" << SQLITE_CORRUPT << "not valid" << false << false;
        QTest::newRow("a disk that fails reading its header") << "" << "reads from 1" << SQLITE_IOERR << "read" << true << false;
        QTest::newRow("a disk that fails reading its tables") << "" << "reads from 2" << SQLITE_IOERR << "read" << true << false;
        QTest::newRow("a disk that fails writing as a save cut short is undone")
            << "cut short" << "writes" << SQLITE_IOERR << "write" << true << false;
        // The look comes after the opening, which left an empty write-ahead log beside the file: it is read with the
        // log, whose index the full disk cannot make either.
        QTest::newRow("a full disk that cannot make the log's index") << "closed in the log" << "full" << SQLITE_IOERR << "full"
                                                                       << true << false;
    }

    void aFirstReadThatFailsIsToldForWhatItIs()
    {
        QFETCH(QString, fichero);
        QFETCH(QString, disco);
        QFETCH(int, codigo);
        QFETCH(QString, mensaje);
        QFETCH(bool, esBase);
        QFETCH(bool, conocida);
        QVERIFY(hacerFicheroModo(ruta, fichero == QLatin1String("closed in the log")));
        if (fichero == QLatin1String("closed in the log")) {
            // Closed cleanly: its header says the log, and no write-ahead log lies beside it.
            QVERIFY(enteroModo(FilasModo).isEmpty());
            QVERIFY(!QFile::exists(ruta + QStringLiteral("-wal")));
            QCOMPARE(cabeceraModo(ruta), QStringLiteral("wal"));
        } else if (fichero == QLatin1String("cut short")) {
            QVERIFY(cortarGuardado(ruta));
        } else if (!fichero.isEmpty()) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The page size (bytes 16 and 17) that no database has; the first page's kind (byte 100) that none is.
            if (fichero == QLatin1String("page size"))
                QVERIFY(f.seek(16) && f.write(QByteArray("\x00\x03", 2)) == 2);
            else if (fichero == QLatin1String("first page"))
                QVERIFY(f.seek(100) && f.write(QByteArray("\x07", 1)) == 1);
        }
        const QByteArray antes = contenido(ruta);
        const QByteArray diarioAntes = contenido(ruta + QStringLiteral("-journal"));
        DiscoQueFalla averiado;
        const auto fallar = [&] {
            averiado.vigilar(ruta);
            if (disco.startsWith(QLatin1String("reads from ")))
                averiado.fallar(DiscoQueFalla::Lectura, disco.section(QLatin1Char(' '), 2).toInt(), true);
            else if (disco == QLatin1String("writes"))
                averiado.fallar(DiscoQueFalla::Escritura, 1, true);
            else if (disco == QLatin1String("full"))
                averiado.llenar();
        };
        const QMap<QString, QString> mensajes = {{QStringLiteral("read"), discoNoLee()},
                                                 {QStringLiteral("write"), discoNoEscribe()},
                                                 {QStringLiteral("full"), discoLleno()}};
        fallar();
        try {
            Database::open(ruta);
            QFAIL("the file was opened");
        } catch (const DbError &e) {
            QVERIFY2((e.code & 0xff) == codigo, qPrintable(e.text));
            if (mensajes.contains(mensaje)) {
                QCOMPARE(e.sentence, mensajes.value(mensaje));
                QCOMPARE(e.text, mensajes.value(mensaje) + QStringLiteral("\n\nDetalle técnico: ") + e.engineText);
                QVERIFY(!e.engineText.isEmpty());
            } else {
                QVERIFY2(e.text.startsWith(QStringLiteral("El fichero %1 no es una base de datos válida (").arg(QDir::toNativeSeparators(ruta))),
                         qPrintable(e.text));
            }
        }
        QVERIFY(averiado.hafallado() == !disco.isEmpty());
        fallar();
        const Database::Peek vista = Database::peek(ruta);
        QCOMPARE(vista.database, esBase);
        QCOMPARE(vista.known, conocida);
        if (esBase)
            QVERIFY2(vista.why.isEmpty(), qPrintable(vista.why));
        else
            QVERIFY2(vista.why.startsWith(QStringLiteral("el fichero no es una base de datos válida (")), qPrintable(vista.why));
        averiado.sanar();
        QVERIFY(Database::openDatabases().isEmpty());
        QCOMPARE(bloqueosModo(ruta), QStringLiteral("byte 0 free, byte 1 free"));
        // Undoing a save cut short first cuts the file back to its size before the save (the disk fails the writes
        // after it): what is left is as it was, and the rollback journal still undoes the rest.
        QVERIFY2(contenido(ruta) == antes || (fichero == QLatin1String("cut short") && antes.startsWith(contenido(ruta))),
                 "the file was changed");
        QVERIFY2(contenido(ruta + QStringLiteral("-journal")) == diarioAntes, "the rollback journal beside it was changed");
        QVERIFY2(contenido(ruta + QStringLiteral("-wal")).isEmpty(), "a write-ahead log with something in it lies beside it");
        // The disk well again, the file opens, with what it held (a save cut short undone).
        if (esBase)
            QCOMPARE(Database::open(ruta)->scalar(QStringLiteral("select count(*) from Prueba")).toLongLong(), qlonglong(FilasModo));
    }

    // A change of journal mode refused because another program holds the file is not tried again: the workstation
    // waits for it once (about one busy timeout) and then works in the mode the file stays in, or, on a share facing
    // a file that stays in the write-ahead log, is refused as a file in use, holding nothing of it.
    void aBusyFileIsWaitedOnOnce_data()
    {
        QTest::addColumn<bool>("compartido");
        QTest::addColumn<bool>("enRegistro");
        QTest::newRow("an office desk putting the file in the log") << false << false;
        QTest::newRow("a desk on a share taking the file out of the log") << true << true;
    }

    void aBusyFileIsWaitedOnOnce()
    {
        QFETCH(bool, compartido);
        QFETCH(bool, enRegistro);
        constexpr int espera = 1000;
        Database::setBusyTimeout(espera);
        Database::setSimulatedNetworkShare(compartido);
        QVERIFY(hacerFicheroModo(ruta, enRegistro));
        DiscoQueFalla disco;  // only watches
        std::optional<DbError> rechazo;
        qint64 tardado = 0;
        {
            // Another program reads the file meanwhile.
            OtraConexion otra(ruta, 0);
            sqlite3_stmt *lectura = nullptr;
            QCOMPARE(sqlite3_prepare_v2(otra.db, "SELECT texto FROM Prueba", -1, &lectura, nullptr), SQLITE_OK);
            auto fin = qScopeGuard([lectura] { sqlite3_finalize(lectura); });
            QCOMPARE(sqlite3_step(lectura), SQLITE_ROW);
            QElapsedTimer reloj;
            reloj.start();
            try {
                Database::open(ruta);
            } catch (const DbError &e) {
                rechazo = e;
            }
            tardado = reloj.elapsed();
        }
        qInfo("the opening took %lld ms with a busy timeout of %d ms", tardado, espera);
        QVERIFY2(tardado < espera * 3 / 2, qPrintable(QStringLiteral("%1 ms").arg(tardado)));
        if (compartido) {
            QVERIFY2(rechazo, "a desk on a share opened a file in the log");
            QVERIFY2(revisarRechazado(*rechazo, {enUso()}).isEmpty(), qPrintable(revisarRechazado(*rechazo, {enUso()})));
        } else {
            QVERIFY2(!rechazo, qPrintable(rechazo ? rechazo->text : QString()));
            const auto db = Database::open(ruta);
            QVERIFY(!db->usesWal());
            const QString falta = revisarAbierto(db, disco, false);
            QVERIFY2(falta.isEmpty(), qPrintable(falta));
        }
    }

    // A file whose header cannot be read after the tries of the change of journal mode is on a disk that fails: the
    // workstation is refused with the message of a disk that fails reading, holding nothing of the file, never left
    // to work in a mode guessed for it.
    void aHeaderThatCannotBeReadRefusesTheOpening_data()
    {
        QTest::addColumn<int>("puesto");  // PuestoModo
        QTest::addColumn<bool>("enRegistro");
        QTest::newRow("a desk on a share, the file left in the log") << int(PuestoModo::Red) << true;
        QTest::newRow("an office desk in the rollback journal, the file left in the log") << int(PuestoModo::OficinaDiario) << true;
        QTest::newRow("an office desk alone, the file in the rollback journal") << int(PuestoModo::Oficina) << false;
    }

    void aHeaderThatCannotBeReadRefusesTheOpening()
    {
        QFETCH(int, puesto);
        QFETCH(bool, enRegistro);
        const auto como = PuestoModo(puesto);
        Database::setSimulatedNetworkShare(como == PuestoModo::Red);
        Database::setJournalPolicy(como == PuestoModo::OficinaDiario ? Database::JournalPolicy::Rollback
                                                                     : Database::JournalPolicy::Automatic);
        QVERIFY(hacerFicheroModo(ruta, enRegistro));
        DiscoQueFalla disco;
        disco.vigilar(ruta);
        disco.fallarCabecera();
        std::optional<DbError> rechazo;
        try {
            Database::open(ruta);
        } catch (const DbError &e) {
            rechazo = e;
        }
        QVERIFY(disco.hafallado());
        disco.sanar();
        QVERIFY2(rechazo, "the file was opened");
        QCOMPARE(rechazo->text, discoNoLee() + QStringLiteral("\n\nDetalle técnico: ") + rechazo->engineText);
        const QString falta = revisarRechazado(*rechazo, {discoNoLee()});
        QVERIFY2(falta.isEmpty(), qPrintable(falta));
    }

    // What an opening that failed is told, by the engine's result code and the system's error beneath it: a full
    // disk (the engine's SQLITE_FULL, or an I/O error for want of room: ENOSPC, EDQUOT) as full, a failed write or
    // sync (the write-ahead log's index that cannot grow among them) as a failed write, a failed read as one, any
    // other I/O error as a disk that failed; each keeps the engine's code and text. A file that is not a database is
    // called so, and any other failure (another program's hold) keeps the engine's own sentence.
    void aFailedOpeningIsToldByWhatFailed_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("sistema");  // errno beneath
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("the engine's full disk") << SQLITE_FULL << 0 << "full";
        QTest::newRow("the log's index that cannot grow for want of room") << SQLITE_IOERR_SHMSIZE << ENOSPC << "full";
        QTest::newRow("a sync refused for the user's quota") << SQLITE_IOERR_FSYNC << EDQUOT << "full";
        QTest::newRow("a write that fails") << SQLITE_IOERR_WRITE << EIO << "write";
        QTest::newRow("a sync that fails") << SQLITE_IOERR_FSYNC << EIO << "write";
        QTest::newRow("the log's index that cannot grow") << SQLITE_IOERR_SHMSIZE << EIO << "write";
        QTest::newRow("a read that fails") << SQLITE_IOERR_READ << EIO << "read";
        QTest::newRow("a read cut short") << SQLITE_IOERR_SHORT_READ << 0 << "read";
        QTest::newRow("a lock that fails") << SQLITE_IOERR_LOCK << EIO << "other";
        QTest::newRow("not a database") << SQLITE_NOTADB << 0 << "not valid";
        QTest::newRow("another program's hold") << SQLITE_BUSY << 0 << "as the engine's";
    }

    void aFailedOpeningIsToldByWhatFailed()
    {
        QFETCH(int, codigo);
        QFETCH(int, sistema);
        QFETCH(QString, mensaje);
        DbError motor(codigo, QStringLiteral("what the engine said"));
        motor.systemError = sistema;
        const DbError e = DbError::onOpening(motor, ruta);
        const QString fichero = QDir::toNativeSeparators(ruta);
        const QMap<QString, QString> esperados = {
            {QStringLiteral("full"), discoLleno()},
            {QStringLiteral("write"), discoNoEscribe()},
            {QStringLiteral("read"), discoNoLee()},
            {QStringLiteral("other"), QStringLiteral("No se ha podido abrir la base de datos %1: el disco ha dado un error. El "
                                                     "fichero no se ha modificado. Compruebe el disco e inténtelo de nuevo.")
                                          .arg(fichero)},
            {QStringLiteral("not valid"), QStringLiteral("El fichero %1 no es una base de datos válida (what the engine said)").arg(fichero)},
            {QStringLiteral("as the engine's"), DbError::explain(codigo)}};
        QCOMPARE(e.sentence, esperados.value(mensaje));
        QCOMPARE(e.code, codigo);
        if (mensaje != QLatin1String("not valid"))
            QCOMPARE(e.text, e.sentence + QStringLiteral("\n\nDetalle técnico: what the engine said"));
    }
};

TALLER_TEST_GUILESS_MAIN(TestModoJournal)
#include "tst_modojournal.moc"
