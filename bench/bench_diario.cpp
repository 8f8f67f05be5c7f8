// The journal mode of the file, measured both ways on a workshop of 100 000 clients: the write-ahead log (local
// file systems) and the rollback journal (network shares). A keystroke of the client search, the whole client
// list, one save of the program, and a save of another program while a long list stays open in this one.
#include "database.h"
#include "datacontrol.h"
#include "demodata.h"
#include "medidas.h"
#include "system.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

int runJournalBench()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.tvx"));
    if (!QFile::copy(QStringLiteral(TALLER_PROGRAM_DIR "/Nueva"), path))
        return 1;
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    DemoDataOptions options;
    options.clients = 100000;
    options.vehiclesPerClient = 2.0;
    options.documentMonths = 0;
    options.referenceDate = QDate(2008, 4, 9);
    generateDemoData(path, options);

    std::printf("| journal | keystroke \"A\" (ms) | whole client list (ms) | one save (ms) | other program's save, list open (ms) |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const auto politica : {Database::JournalPolicy::Automatic, Database::JournalPolicy::Rollback}) {
        Database::closeAll();
        Database::setJournalPolicy(politica);
        auto db = Database::open(path);
        const QString modo = db->journalMode();
        DataControl control;
        control.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);

        QList<double> tecla, lista, guardar;
        for (int i = 0; i < 15; ++i) {
            UserAction accion;
            QElapsedTimer t;
            t.start();
            control.setRecordSource(QStringLiteral("select * from Clientes where Nombre like ? order by Nombre"), {QStringLiteral("A%")});
            control.Refresh();
            accion.commit();
            tecla.append(t.nsecsElapsed() / 1e6);
        }
        for (int i = 0; i < 5; ++i) {
            UserAction accion;
            QElapsedTimer t;
            t.start();
            control.setRecordSource(QStringLiteral("select * from Clientes order by Val(Codigo)"));
            control.Refresh();
            accion.commit();
            lista.append(t.nsecsElapsed() / 1e6);
        }
        control.Close();
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer t;
            t.start();
            UserAction accion;
            db->execute(QStringLiteral("update Clientes set Nombre = ? where Id_Cli = ?"), {QStringLiteral("CLIENTE %1").arg(i), i + 1});
            accion.commit();
            guardar.append(t.nsecsElapsed() / 1e6);
        }
        // A list of every client stays on screen (opened in one action, control back with the user); another
        // program saves meanwhile.
        {
            UserAction accion;
            control.setRecordSource(QStringLiteral("select * from Clientes order by Nombre"));
            control.Refresh();
            accion.commit();
        }
        sqlite3 *otra = nullptr;
        sqlite3_open_v2(os::enginePath(path).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(otra, 5000);
        QElapsedTimer t;
        t.start();
        const int rc = sqlite3_exec(otra, "update Clientes set Nombre = 'OTRA' where Id_Cli = 7", nullptr, nullptr, nullptr);
        const double otraMs = t.nsecsElapsed() / 1e6;
        sqlite3_close_v2(otra);
        control.Close();
        std::printf("| %s | %.1f | %.1f | %.1f | %s |\n", qPrintable(modo), mediana(tecla), mediana(lista), mediana(guardar),
                    rc == SQLITE_OK ? qPrintable(QString::number(otraMs, 'f', 1)) : "refused");
    }
    Database::closeAll();
    Database::setJournalPolicy(Database::JournalPolicy::Automatic);
    return 0;
}
