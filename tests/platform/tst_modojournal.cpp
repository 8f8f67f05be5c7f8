// The first read of a file as it is opened fails: it is told for what it is (a file that is not a database, a
// damaged one, a disk that fails reading it), and the file is left as it was with nothing of it held.
#include "database.h"
#include "discoquefalla.h"
#include "system.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Rows of the files the tests open.
constexpr int FilasModo = 200;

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

}  // namespace

class TestModoJournal : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString ruta;

    // The message of a disk that fails reading the file as it is opened.
    QString discoNoLee() const
    {
        return QStringLiteral("No se ha podido leer la base de datos %1: el disco ha dado un error al leerla. El fichero no se "
                              "ha modificado. Compruebe el disco e inténtelo de nuevo.")
            .arg(QDir::toNativeSeparators(ruta));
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

    // The first read of a file as it is opened fails: only a file that is not a database or is damaged is called
    // so; a disk that fails reading it is told as such, with the engine's text for support. Either way the file is
    // left byte for byte as it was, and nothing of it is held. The look before opening (Database::peek) refuses a
    // file that is not a database or is damaged itself, and leaves a disk that fails to the opening, which tells it.
    void aFirstReadThatFailsIsToldForWhatItIs_data()
    {
        QTest::addColumn<QString>("fichero");  // what is done to a good file
        QTest::addColumn<int>("lectura");      // the first of the file's reads that fails, every later one too (0: none)
        QTest::addColumn<int>("codigo");       // the engine's primary result code
        QTest::addColumn<bool>("esBase");      // what the look says
        QTest::newRow("not a database") << "page size" << 0 << SQLITE_NOTADB << false;
        QTest::newRow("damaged") << "first page" << 0 << SQLITE_CORRUPT << false;
        QTest::newRow("a disk that fails reading its header") << "" << 1 << SQLITE_IOERR << true;
        QTest::newRow("a disk that fails reading its tables") << "" << 2 << SQLITE_IOERR << true;
    }

    void aFirstReadThatFailsIsToldForWhatItIs()
    {
        QFETCH(QString, fichero);
        QFETCH(int, lectura);
        QFETCH(int, codigo);
        QFETCH(bool, esBase);
        QVERIFY(hacerFicheroModo(ruta, false));
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The page size (bytes 16 and 17) that no database has; the first page's kind (byte 100) that none is.
            if (fichero == QLatin1String("page size"))
                QVERIFY(f.seek(16) && f.write(QByteArray("\x00\x03", 2)) == 2);
            else if (fichero == QLatin1String("first page"))
                QVERIFY(f.seek(100) && f.write(QByteArray("\x07", 1)) == 1);
        }
        const QByteArray antes = [this] {
            QFile f(ruta);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        DiscoQueFalla disco;
        const bool discoMalo = lectura > 0;
        const auto fallar = [&] {
            disco.vigilar(ruta);
            disco.fallar(DiscoQueFalla::Lectura, lectura, true);
        };
        fallar();
        try {
            Database::open(ruta);
            QFAIL("the file was opened");
        } catch (const DbError &e) {
            QVERIFY2((e.code & 0xff) == codigo, qPrintable(e.text));
            if (discoMalo) {
                QCOMPARE(e.sentence, discoNoLee());
                QCOMPARE(e.text, discoNoLee() + QStringLiteral("\n\nDetalle técnico: ") + e.engineText);
                QVERIFY(!e.engineText.isEmpty());
            } else {
                QVERIFY2(e.text.startsWith(QStringLiteral("El fichero %1 no es una base de datos válida (").arg(QDir::toNativeSeparators(ruta))),
                         qPrintable(e.text));
            }
        }
        fallar();
        const Database::Peek vista = Database::peek(ruta);
        QCOMPARE(vista.database, esBase);
        if (esBase)
            QVERIFY2(!vista.known && vista.why.isEmpty(), qPrintable(vista.why));
        else
            QVERIFY2(vista.why.startsWith(QStringLiteral("el fichero no es una base de datos válida (")), qPrintable(vista.why));
        QVERIFY(disco.hafallado() == discoMalo);
        disco.sanar();
        QVERIFY(Database::openDatabases().isEmpty());
        QCOMPARE(bloqueosModo(ruta), QStringLiteral("byte 0 free, byte 1 free"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.readAll() == antes, "the file was changed");
        QVERIFY(!QFile::exists(ruta + QStringLiteral("-wal")) && !QFile::exists(ruta + QStringLiteral("-journal")));
        // The disk well again, the file opens.
        if (discoMalo)
            QCOMPARE(Database::open(ruta)->scalar(QStringLiteral("select count(*) from Prueba")).toLongLong(), qlonglong(FilasModo));
    }
};

TALLER_TEST_GUILESS_MAIN(TestModoJournal)
#include "tst_modojournal.moc"
