#include "discoquefalla.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <cerrno>
#include <cstddef>

namespace {

// The engine's file wrapped: ours first (its methods forward to the engine's file, which follows it in memory).
struct Fichero {
    sqlite3_file base;
    sqlite3_file *real;
    char nombre[512];  // the full name, to tell whether it is watched
};

constexpr int Cabecera = int((sizeof(Fichero) + 7) / 8 * 8);

sqlite3_vfs *motor = nullptr;  // the engine's default, wrapped
sqlite3_vfs propio;

QMutex cerrojo;
QByteArray prefijo;       // the files watched (empty: none)
int cuentas[4] = {0, 0, 0, 0};
int fallaEn[4] = {0, 0, 0, 0};  // the nth call of each kind that fails (0: none)
bool enAdelante = false;
bool malo = false;           // the disk has gone bad: every write and sync fails
bool ciego = false;          // and every read too
bool sinSitio = false;       // the failures are for want of room (fallar's `lleno`)
bool lleno = false;          // the disk is full: every write, sync and growth of a log's index fails
bool sinCabecera = false;    // every read of a header alone fails
bool ocurrido = false;
QStringList registro;
QStringList abiertos;

// The call is counted when its file is watched; true when it must fail.
bool falla(const char *fichero, DiscoQueFalla::Llamada llamada)
{
    QMutexLocker bloqueo(&cerrojo);
    const QByteArray nombre(fichero);
    if (prefijo.isEmpty() || !nombre.startsWith(prefijo))
        return false;
    const int n = ++cuentas[llamada];
    const bool lectura = llamada == DiscoQueFalla::Lectura;
    const QString cual = QFile::decodeName(nombre.mid(prefijo.size()));
    if (llamada == DiscoQueFalla::Apertura)
        abiertos.append(cual);
    else if (!lectura)
        registro.append(QString::fromLatin1(llamada == DiscoQueFalla::Escritura ? "write " : "sync ") + cual);
    if ((malo || lleno) && llamada != DiscoQueFalla::Apertura && (!lectura || ciego)) {
        ocurrido = true;
        return true;
    }
    if (fallaEn[llamada] != n)
        return false;
    ocurrido = true;
    malo = enAdelante && !sinSitio;
    lleno = enAdelante && sinSitio;
    ciego = enAdelante && lectura;
    return true;
}

bool falla(const Fichero *f, DiscoQueFalla::Llamada llamada) { return falla(f->nombre, llamada); }

// Whether the failure now is for want of room: the system's error beneath it is ENOSPC.
bool porSitio()
{
    QMutexLocker bloqueo(&cerrojo);
    return sinSitio || lleno;
}

// A read of the watched database's header alone (not its journals'), which fails while fallarCabecera() holds.
bool fallaCabecera(const Fichero *f, int n, sqlite3_int64 o)
{
    QMutexLocker bloqueo(&cerrojo);
    if (!sinCabecera || o != 0 || n >= 100 || prefijo.isEmpty() || QByteArray(f->nombre) != prefijo)
        return false;
    ocurrido = true;
    return true;
}

// The log's index of a watched file on a full disk has to grow: it fails as the engine's own index does when the
// system finds no room for its last byte.
bool fallaIndice(const Fichero *f, int pagina, int tamano)
{
    QMutexLocker bloqueo(&cerrojo);
    if (!lleno || prefijo.isEmpty() || !QByteArray(f->nombre).startsWith(prefijo))
        return false;
    if (QFileInfo(QFile::decodeName(f->nombre) + QStringLiteral("-shm")).size() >= qint64(pagina + 1) * tamano)
        return false;
    ocurrido = true;
    return true;
}

sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<Fichero *>(f)->real; }

int cerrar(sqlite3_file *f)
{
    sqlite3_file *r = real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
// The system's error beneath a failure, where the engine's layer reads it (sqlite3_system_errno).
int conError(int rc, int error)
{
    errno = error;
    return rc;
}

// Whether the call fails, asked with the system's error left as it was: the engine reads it after a failure, and the
// calls it makes meanwhile (a rollback's reads, counted here) must not change it, as the system's own do not.
template <class Pregunta>
bool fallaSinTocarErrno(Pregunta pregunta)
{
    const int antes = errno;
    const bool falla = pregunta();
    errno = antes;
    return falla;
}

int leer(sqlite3_file *f, void *d, int n, sqlite3_int64 o)
{
    const auto *p = reinterpret_cast<Fichero *>(f);
    if (fallaSinTocarErrno([&] { return fallaCabecera(p, n, o) || falla(p, DiscoQueFalla::Lectura); }))
        return conError(SQLITE_IOERR_READ, EIO);
    return real(f)->pMethods->xRead(real(f), d, n, o);
}
int escribir(sqlite3_file *f, const void *d, int n, sqlite3_int64 o)
{
    if (fallaSinTocarErrno([&] { return falla(reinterpret_cast<Fichero *>(f), DiscoQueFalla::Escritura); }))
        return porSitio() ? conError(SQLITE_FULL, ENOSPC) : conError(SQLITE_IOERR_WRITE, EIO);
    return real(f)->pMethods->xWrite(real(f), d, n, o);
}
int truncar(sqlite3_file *f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
int sincronizar(sqlite3_file *f, int flags)
{
    if (fallaSinTocarErrno([&] { return falla(reinterpret_cast<Fichero *>(f), DiscoQueFalla::Sincronizacion); }))
        return conError(SQLITE_IOERR_FSYNC, porSitio() ? ENOSPC : EIO);
    return real(f)->pMethods->xSync(real(f), flags);
}
int tamano(sqlite3_file *f, sqlite3_int64 *n) { return real(f)->pMethods->xFileSize(real(f), n); }
int bloquear(sqlite3_file *f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int desbloquear(sqlite3_file *f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int reservado(sqlite3_file *f, int *r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int control(sqlite3_file *f, int op, void *a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int sector(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int capacidades(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int shmMap(sqlite3_file *f, int i, int n, int w, void volatile **p)
{
    if (w && fallaSinTocarErrno([&] { return fallaIndice(reinterpret_cast<Fichero *>(f), i, n); }))
        return conError(SQLITE_IOERR_SHMSIZE, ENOSPC);
    return real(f)->pMethods->xShmMap(real(f), i, n, w, p);
}
int shmLock(sqlite3_file *f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
void shmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shmUnmap(sqlite3_file *f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int traer(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int soltar(sqlite3_file *f, sqlite3_int64 o, void *p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

const sqlite3_io_methods metodos = {3,       cerrar,  leer,     escribir,   truncar,   sincronizar, tamano,
                                    bloquear, desbloquear, reservado, control, sector, capacidades, shmMap,
                                    shmLock, shmBarrier, shmUnmap, traer, soltar};

int abrir(sqlite3_vfs *, sqlite3_filename nombre, sqlite3_file *f, int flags, int *salida)
{
    auto *p = reinterpret_cast<Fichero *>(f);
    p->base.pMethods = nullptr;
    p->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + Cabecera);
    p->nombre[0] = '\0';
    if (nombre)
        qstrncpy(p->nombre, nombre, sizeof p->nombre);
    if (fallaSinTocarErrno([p] { return falla(p->nombre, DiscoQueFalla::Apertura); }))
        return SQLITE_CANTOPEN;
    const int rc = motor->xOpen(motor, nombre, p->real, flags, salida);
    if (p->real->pMethods)
        p->base.pMethods = &metodos;
    return rc;
}

}  // namespace

DiscoQueFalla::DiscoQueFalla()
{
    motor = sqlite3_vfs_find(nullptr);
    propio = *motor;
    propio.zName = "disco-que-falla";
    propio.szOsFile = Cabecera + motor->szOsFile;
    propio.xOpen = &abrir;
    propio.pNext = nullptr;
    sqlite3_vfs_register(&propio, 1);
    vigilar(QString());
}

DiscoQueFalla::~DiscoQueFalla()
{
    sanar();
    vigilar(QString());
    sqlite3_vfs_unregister(&propio);
    sqlite3_vfs_register(motor, 1);
}

void DiscoQueFalla::vigilar(const QString &nuevo)
{
    QMutexLocker bloqueo(&cerrojo);
    prefijo = QFile::encodeName(nuevo);
    cuentas[0] = cuentas[1] = cuentas[2] = cuentas[3] = 0;
    registro.clear();
    abiertos.clear();
    ocurrido = false;
}

void DiscoQueFalla::fallar(Llamada llamada, int n, bool adelante, bool porFaltaDeSitio)
{
    QMutexLocker bloqueo(&cerrojo);
    fallaEn[0] = fallaEn[1] = fallaEn[2] = fallaEn[3] = 0;
    fallaEn[llamada] = n;
    enAdelante = adelante;
    sinSitio = porFaltaDeSitio;
    malo = ciego = lleno = sinCabecera = false;
    ocurrido = false;
}

void DiscoQueFalla::llenar()
{
    fallar(Escritura, 0);
    QMutexLocker bloqueo(&cerrojo);
    lleno = true;
}

void DiscoQueFalla::fallarCabecera()
{
    fallar(Escritura, 0);
    QMutexLocker bloqueo(&cerrojo);
    sinCabecera = true;
}

void DiscoQueFalla::sanar()
{
    QMutexLocker bloqueo(&cerrojo);
    fallaEn[0] = fallaEn[1] = fallaEn[2] = fallaEn[3] = 0;
    enAdelante = false;
    malo = ciego = sinSitio = lleno = sinCabecera = false;
}

int DiscoQueFalla::cuenta(Llamada llamada) const
{
    QMutexLocker bloqueo(&cerrojo);
    return cuentas[llamada];
}

bool DiscoQueFalla::hafallado() const
{
    QMutexLocker bloqueo(&cerrojo);
    return ocurrido;
}

QStringList DiscoQueFalla::llamadas() const
{
    QMutexLocker bloqueo(&cerrojo);
    return registro;
}

QStringList DiscoQueFalla::aperturas() const
{
    QMutexLocker bloqueo(&cerrojo);
    return abiertos;
}

std::pair<DiscoQueFalla::Llamada, int> DiscoQueFalla::enesima(const QStringList &llamadas, qsizetype i)
{
    const auto clase = [&llamadas](qsizetype j) { return llamadas.at(j).section(QLatin1Char(' '), 0, 0); };
    int n = 0;
    for (qsizetype j = 0; j <= i; ++j)
        n += clase(j) == clase(i);
    return {clase(i) == QLatin1String("write") ? Escritura : Sincronizacion, n};
}

QString DiscoQueFalla::fallo(const QStringList &llamadas, qsizetype i, bool enAdelante, const QString &falta)
{
    return QStringLiteral("call %1 of %2 (%3)%4: %5")
        .arg(i + 1)
        .arg(llamadas.size())
        .arg(llamadas.at(i), enAdelante ? QStringLiteral(" and every later one") : QString(), falta);
}
