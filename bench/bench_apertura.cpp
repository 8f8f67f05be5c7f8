// The opening of a file when nothing fails, in each of the ways a workstation meets it: an office workstation that
// finds the file in the write-ahead log or puts it there, and a workstation on a network share that finds it in the
// rollback journal or takes it out of the log. Each file named is measured as it is (its journal mode set before each
// opening by a connection of the engine's own, which then lets it go); only Database::open is timed, the closing is
// not. `taller_bench apertura FILE [FILE...] [--vueltas N]`.
#include "database.h"
#include "medidas.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Puts the file in the journal mode given ("wal" or "delete") and closes it cleanly: its header says the mode, no
// write-ahead log lies beside it.
bool ponerModo(const QString &ruta, const char *modo)
{
    sqlite3 *h = nullptr;
    const QByteArray sql = QByteArray("PRAGMA journal_mode = ") + modo;
    bool hecho = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                 && sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(h);
    return hecho;
}

struct Caso {
    const char *nombre;
    bool red;            // the workstation reaches the file through a network share
    const char *modo;    // the file's journal mode before the opening
};

}  // namespace

int runAperturaBench(const QStringList &args)
{
    int vueltas = 21;
    QStringList ficheros;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--vueltas") && i + 1 < args.size())
            vueltas = qMax(1, args.at(++i).toInt());
        else
            ficheros << args.at(i);
    }
    if (ficheros.isEmpty()) {
        std::fprintf(stderr, "taller_bench apertura FILE [FILE...] [--vueltas N]\n");
        return 1;
    }
    const Caso casos[] = {
        {"oficina, el fichero en el registro", false, "wal"},
        {"oficina, el fichero pasa al registro", false, "delete"},
        {"red, el fichero en el diario", true, "delete"},
        {"red, el fichero sale del registro", true, "wal"},
    };
    int rc = 0;
    for (const QString &ruta : std::as_const(ficheros)) {
        std::printf("\n%s (%.0f MB), %d openings each, median and 90th percentile (ms)\n\n", qPrintable(ruta),
                    QFileInfo(ruta).size() / 1e6, vueltas);
        std::printf("| case | median | p90 | mode worked in |\n|---|---:|---:|---|\n");
        for (const Caso &caso : casos) {
            Database::setSimulatedNetworkShare(caso.red);
            QList<double> tiempos;
            QString modo;
            for (int v = 0; v < vueltas; ++v) {
                if (!ponerModo(ruta, caso.modo)) {
                    std::fprintf(stderr, "%s: the journal mode cannot be set\n", qPrintable(ruta));
                    return 1;
                }
                QElapsedTimer reloj;
                reloj.start();
                try {
                    const auto db = Database::open(ruta);
                    tiempos << reloj.nsecsElapsed() / 1e6;
                    modo = db->journalMode();
                } catch (const DbError &e) {
                    std::fprintf(stderr, "%s: %s\n", caso.nombre, qPrintable(e.text));
                    rc = 1;
                    break;
                }
                Database::close(ruta);
            }
            std::printf("| %s | %.2f | %.2f | %s |\n", caso.nombre, mediana(tiempos), percentil(tiempos, 0.9), qPrintable(modo));
        }
        Database::setSimulatedNetworkShare(false);
    }
    return rc;
}
