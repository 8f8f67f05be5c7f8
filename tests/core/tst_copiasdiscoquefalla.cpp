// Backups and compactions from the main window's menu on a disk that fails each write and each sync they make, one
// at a time: what is told is true, and nothing is left half done.
#include "database.h"
#include "discoquefalla.h"
#include "system.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QTest>
#include <functional>

class TestCopiasDiscoQueFalla : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

private slots:
    void init() { prepararPrograma(); }

    void cleanup()
    {
        Database::setJournalPolicy(Database::JournalPolicy::Automatic);
        terminar();
    }

    // The disk fails at each write and at each sync that a backup makes to its copy, or a compaction to the file
    // (the file, its write-ahead log and rollback journal, the compacted copy beside it), one at a time, from the menu.
    // Success is told only for a whole job: a copy that is one file (the rollback journal in its header, nothing made
    // beside it when it is opened) with every row, a file compacted; every failure is told with its message and leaves
    // no copy and no work file, and the file in the journal mode this workstation works in. The same job again then
    // succeeds, and the file opened again holds every row.
    void aDiskThatFailsIsToldAndLeavesNothingHalfDone_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("llamada");  // DiscoQueFalla::Llamada
        QTest::addColumn<bool>("diario");  // the workstation works in the rollback journal
        for (const char *accion : {"backup", "compaction"}) {
            for (const bool diario : {false, true}) {
                const char *modo = diario ? "rollback journal" : "log";
                QTest::addRow("%s, %s, each write", accion, modo) << QString::fromLatin1(accion) << int(DiscoQueFalla::Escritura) << diario;
                QTest::addRow("%s, %s, each sync", accion, modo) << QString::fromLatin1(accion) << int(DiscoQueFalla::Sincronizacion) << diario;
            }
        }
    }

    void aDiskThatFailsIsToldAndLeavesNothingHalfDone()
    {
        QFETCH(QString, accion);
        QFETCH(int, llamada);
        QFETCH(bool, diario);
        const auto tipo = DiscoQueFalla::Llamada(llamada);
        const bool copiar = accion == QLatin1String("backup");
        Database::setJournalPolicy(diario ? Database::JournalPolicy::Rollback : Database::JournalPolicy::Automatic);
        DiscoQueFalla disco;
        const QString ruta = programa->databasePath();
        llenarParaCompactar();
        const qint64 clientes = cuenta(QStringLiteral("select count(*) from Clientes"));
        Database::closeAll();
        const QString original = programa->folder() + QStringLiteral("/original.tvx");
        QVERIFY(QFile::copy(ruta, original));
        const QString copia = programa->folder() + QStringLiteral("/copia.tvx");
        const QString modo = diario ? QStringLiteral("delete") : QStringLiteral("wal");
        const QDir carpeta(programa->folder());
        Menu *m = loadedForm<Menu>();
        // The job with the nth call failing (0: none): whether success was told, and what was told.
        QStringList dicho;
        qint64 tamano = 0;
        const auto hacer = [&](int n) {
            Database::closeAll();
            for (const QString &f : carpeta.entryList({QStringLiteral("taller.tvx*"), QStringLiteral("copia*")}, QDir::Files))
                QFile::remove(carpeta.filePath(f));
            if (!QFile::copy(original, ruta))
                return false;
            QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
            tamano = db()->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
            disco.vigilar(copiar ? copia : ruta);
            disco.fallar(tipo, n);
            ScriptedModal script;
            if (copiar)
                script.answerText(copia);
            for (int i = 0; i < 2; ++i)
                script.answerWith([](const modal::Prompt &p) { return modal::Answer{modal::Ok, QString()}; });
            if (copiar)
                m->run([m] { m->mCopiaSeguridad_Click(); });
            else
                m->run([m] { m->mCompactar_Click(); });
            disco.sanar();
            dicho = script.texts();
            if (copiar)
                dicho.removeFirst();
            script.clear();
            return dicho == QStringList{copiar ? QStringLiteral("Copia de seguridad realizada con éxito") : QStringLiteral(" Base de datos compactada.")};
        };
        // What is left after the job, whatever it told: the file whole and in this workstation's journal mode, no work
        // file; the copy, when it was told made, one whole file.
        const auto comprobar = [&](const QString &caso, bool exito) {
            auto base = db();
            QVERIFY2(base->journalMode() == modo, qPrintable(caso + QStringLiteral(": journal ") + base->journalMode()));
            QCOMPARE(base->scalar(QStringLiteral("select count(*) from Clientes")).toLongLong(), clientes);
            QStringList sobran = carpeta.entryList({QStringLiteral("taller.tvx-journal"), QStringLiteral("taller.tvx-compactada*"),
                                                    QStringLiteral("copia*")}, QDir::Files);
            if (copiar && exito)
                sobran.removeAll(QStringLiteral("copia.tvx"));
            QVERIFY2(sobran.isEmpty(), qPrintable(caso + QStringLiteral(": left ") + sobran.join(QStringLiteral(", "))));
            if (!exito)
                return;
            if (!copiar) {
                QVERIFY2(base->scalar(QStringLiteral("PRAGMA page_count")).toLongLong() < tamano, qPrintable(caso));
                return;
            }
            QFile f(copia);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray cabecera = f.read(20);
            QVERIFY2(cabecera.size() == 20 && cabecera.at(18) == 1 && cabecera.at(19) == 1, qPrintable(caso + QStringLiteral(": the copy's header")));
            QCOMPARE(Database::open(copia)->scalar(QStringLiteral("select count(*) from Clientes")).toLongLong(), clientes);
            QCOMPARE(Database::open(copia)->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            Database::close(copia);
            QVERIFY2(!QFile::exists(copia + QStringLiteral("-wal")) && !QFile::exists(copia + QStringLiteral("-shm")),
                     qPrintable(caso + QStringLiteral(": the copy made files beside it when opened")));
        };
        QVERIFY(hacer(0));
        const int llamadas = disco.cuenta(tipo);
        QStringList llamadasHechas;
        for (const QString &l : disco.llamadas())
            if (l.startsWith(tipo == DiscoQueFalla::Escritura ? QLatin1String("write") : QLatin1String("sync")))
                llamadasHechas.append(l);
        qInfo("%s in the %s: %d writes, %d syncs", qPrintable(accion), diario ? "rollback journal" : "log",
              disco.cuenta(DiscoQueFalla::Escritura), disco.cuenta(DiscoQueFalla::Sincronizacion));
        comprobar(QStringLiteral("nothing fails"), true);
        QVERIFY(llamadas > 0);
        int dichosBien = 0;
        for (int n = 1; n <= llamadas; ++n) {
            const QString caso = QStringLiteral("call %1 of %2").arg(n).arg(llamadas);
            const bool exito = hacer(n);
            QVERIFY2(disco.hafallado(), qPrintable(caso));
            if (!exito) {
                const QString esperado = copiar ? QStringLiteral("No se ha podido realizar la copia de seguridad en %1.\n\n").arg(QDir::toNativeSeparators(copia))
                                                : QStringLiteral("Error al compactar la base de datos:\n");
                QVERIFY2(!dicho.isEmpty() && dicho.first().startsWith(esperado), qPrintable(caso + QStringLiteral(": told ") + dicho.join(QStringLiteral(" / "))));
            }
            dichosBien += exito;
            if (exito)
                qInfo("%s: told done after the failed %s", qPrintable(caso), qPrintable(llamadasHechas.value(n - 1)));
            comprobar(caso, exito);
            if (QTest::currentTestFailed())
                return;
            // The same job again, the disk well.
            Database::closeAll();
            QFile::remove(copia);
            disco.vigilar(QString());
            ScriptedModal script;
            if (copiar) {
                script.answerText(copia);
                script.answer(modal::Ok, QStringLiteral("Copia de seguridad realizada con éxito"));
                m->run([m] { m->mCopiaSeguridad_Click(); });
            } else {
                script.answer(modal::Ok, QStringLiteral(" Base de datos compactada."));
                m->run([m] { m->mCompactar_Click(); });
            }
            script.verifyDone();
            comprobar(caso + QStringLiteral(", again"), true);
            Database::closeAll();
            QCOMPARE(db()->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Clientes")).toLongLong(), clientes);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo("%d failures, %d of them told done (the engine did the step again)", llamadas, dichosBien);
    }

    // The compaction's last steps, where the compacted file, under the file's name, goes back into the write-ahead
    // log: each of its last ten writes and syncs fails in a run of its own, on a fresh file. What is told is true (a
    // compaction told done or told half done has compacted the file, one told failed has left it as it was), the file is
    // whole and in the journal mode this workstation works in, as a new connection reads it from the file (the
    // rollback journal only when the message said so), no work file is left, and a later save goes through that
    // journal mode.
    void theLastStepsOfACompactionLeaveTheFileInItsJournalMode()
    {
        DiscoQueFalla disco;
        const QString ruta = programa->databasePath();
        const QString inicial = copiaInicial();
        QVERIFY(!inicial.isEmpty());
        const QDir carpeta(programa->folder());
        const QString hecho = QStringLiteral(" Base de datos compactada.");
        qint64 paginas = 0;
        // The compaction on a fresh copy of the file with the nth call of that kind failing (0: none): what it told.
        const auto compactar = [&](DiscoQueFalla::Llamada tipo, int n, bool enAdelante = false) {
            return compactarCopia(disco, inicial, paginas, [&] { disco.fallar(tipo, n, enAdelante); });
        };
        QCOMPARE(compactar(DiscoQueFalla::Escritura, 0), QStringList{hecho});
        const QStringList llamadas = disco.llamadas();
        QVERIFY(llamadas.size() >= 10);
        // What a run told: the compaction done, done with the file left out of the write-ahead log, or failed.
        const QString sinRegistro = QStringLiteral("done, out of the write-ahead log");
        const auto resultado = [&](const QStringList &dicho) {
            if (dicho == QStringList{hecho})
                return QStringLiteral("done");
            if (dicho.size() == 1 && dicho.first().startsWith(QStringLiteral(" Base de datos compactada, pero no ha podido volver a su modo de trabajo habitual")))
                return sinRegistro;
            if (dicho.size() == 2 && dicho.first().startsWith(QStringLiteral("Error al compactar la base de datos:\n"))
                && dicho.last() == QStringLiteral(" *** Error al compactar la base de datos ***"))
                return QStringLiteral("failed");
            return QStringLiteral("told ") + dicho.join(QStringLiteral(" / "));
        };
        // What is wrong after a run that told `dicho`: the first fault found, empty when none.
        const auto revisar = [&](const QStringList &dicho) -> QString {
            if (!disco.hafallado())
                return QStringLiteral("the call did not fail");
            const QString dijo = resultado(dicho);
            const bool fallo = dijo == QLatin1String("failed");
            if (dijo.startsWith(QLatin1String("told")))
                return dijo;
            auto base = db();
            // Compacted when told so, as it was when told it failed.
            const qint64 ahora = base->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
            if (fallo ? ahora != paginas : ahora >= paginas)
                return QStringLiteral("told %1, %2 pages of %3").arg(dijo).arg(ahora).arg(paginas);
            if (const QString estado = base->scalar(QStringLiteral("PRAGMA quick_check")).toString(); estado != QLatin1String("ok"))
                return QStringLiteral("quick_check: ") + estado;
            // The journal mode: the workstation's, the connection's and the file's as a new connection reads it agree;
            // the rollback journal only when the message said so.
            const QString modo = base->usesWal() ? QStringLiteral("wal") : QStringLiteral("delete");
            if (base->usesWal() == (dijo == sinRegistro))
                return QStringLiteral("told %1, the workstation works in %2").arg(dijo, modo);
            if (base->journalMode() != modo)
                return QStringLiteral("the connection reads %1, the workstation works in %2").arg(base->journalMode(), modo);
            const QString leido = Database::rowsOfFile(ruta, "PRAGMA journal_mode").value(0).value(0).toString();
            if (leido != modo)
                return QStringLiteral("told %1, the file read anew is in %2, the workstation works in %3").arg(dijo, leido, modo);
            const QStringList sobran = carpeta.entryList({QStringLiteral("taller.tvx-journal"), QStringLiteral("taller.tvx-compactada*")}, QDir::Files);
            if (!sobran.isEmpty())
                return QStringLiteral("left ") + sobran.join(QStringLiteral(", "));
            // A later save, through the workstation's journal mode alone.
            disco.vigilar(ruta);
            if (base->execute(QStringLiteral("update Clientes set Nombre = 'GUARDADO' where Id_Cli = 1")) != 1)
                return QStringLiteral("a later save changed nothing");
            const QString otroDiario = base->usesWal() ? QStringLiteral("-journal") : QStringLiteral("-wal");
            const QStringList porOtro = disco.llamadas().filter(otroDiario);
            disco.vigilar(QString());
            if (!porOtro.isEmpty())
                return QStringLiteral("a later save went through ") + otroDiario;
            base.reset();
            Database::closeAll();
            if (db()->scalar(QStringLiteral("select Nombre from Clientes where Id_Cli = 1")).toString() != QLatin1String("GUARDADO"))
                return QStringLiteral("a later save is not in the file");
            return QString();
        };
        // Each call fails in a run of its own; then, in another, the disk goes bad at that call (it and every later
        // call fail), so that the retry fails too.
        int corridas = 0;
        QMap<QString, int> dichos;
        QStringList fallos;
        for (qsizetype i = llamadas.size() - 10; i < llamadas.size(); ++i) {
            const auto [tipo, n] = DiscoQueFalla::enesima(llamadas, i);
            for (const bool enAdelante : {false, true}) {
                const QStringList dicho = compactar(tipo, n, enAdelante);
                ++corridas;
                ++dichos[resultado(dicho)];
                if (const QString fallo = revisar(dicho); !fallo.isEmpty())
                    fallos.append(DiscoQueFalla::fallo(llamadas, i, enAdelante, fallo));
            }
        }
        qInfo("%d runs, one for each of the compaction's last ten writes and syncs failing alone and one for the disk "
              "gone bad from it on; %d of them left a fault", corridas, int(fallos.size()));
        for (auto it = dichos.cbegin(); it != dichos.cend(); ++it)
            qInfo("told %s: %d", qPrintable(it.key()), it.value());
        QCOMPARE(corridas, 20);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    // Once the compacted copy has the file's name the compaction is done, whatever fails after it: the disk writing the
    // folder's entries (told as done, with a word to look at the disk; a folder that cannot be opened for its sync has
    // done all it can), the opening of the file again (told as done, with the program to be opened again: the
    // workstation's connection stays closed, and nothing is saved anywhere meanwhile), or both. "Error al compactar"
    // is never told for a file that was replaced. Each case in a run of its own on a fresh file; after it the file,
    // read anew, is compacted, whole and in the write-ahead log, and a later save goes into it.
    void aCompactionIsToldDoneWheneverTheFileWasReplaced_data()
    {
        QTest::addColumn<int>("carpeta");   // how the folder's sync after the rename fails (os::SyncFault), -1: it does not
        QTest::addColumn<bool>("abrir");    // the file's opening again fails
        QTest::addColumn<QString>("dicho");  // how the message begins
        QTest::addColumn<QString>("ademas");  // what it says besides, when anything
        const QString hecho = QStringLiteral(" Base de datos compactada.");
        const QString disco = QStringLiteral(" Base de datos compactada, pero el disco ha dado un error al escribir la carpeta "
                                             "donde está. Compruebe el disco.\n\nDetalle técnico: ");
        const QString cerrada = QStringLiteral(" Base de datos compactada, pero no se ha podido volver a abrir. Cierre el "
                                               "programa y vuelva a abrirlo.\n");
        const QString tambienDisco = QStringLiteral("\nAdemás, el disco ha dado un error al escribir la carpeta donde está. "
                                                    "Compruebe el disco.\n\nDetalle técnico: ");
        QTest::newRow("the folder's sync fails") << int(os::SyncFault::Fails) << false << disco << QString();
        QTest::newRow("the folder cannot be opened") << int(os::SyncFault::CannotOpen) << false << hecho << QString();
        QTest::newRow("the folder is not synced by its file system") << int(os::SyncFault::NotSupported) << false << hecho << QString();
        QTest::newRow("the file cannot be opened again") << -1 << true << cerrada << QString();
        QTest::newRow("both") << int(os::SyncFault::Fails) << true << cerrada << tambienDisco;
    }

    void aCompactionIsToldDoneWheneverTheFileWasReplaced()
    {
        QFETCH(int, carpeta);
        QFETCH(bool, abrir);
        QFETCH(QString, dicho);
        QFETCH(QString, ademas);
        DiscoQueFalla disco;
        const QString ruta = programa->databasePath();
        const QString inicial = copiaInicial();
        QVERIFY(!inicial.isEmpty());
        qint64 paginas = 0;
        // The compaction on a fresh copy of the file, with what the row asks failing (none at first): what it told.
        const auto compactar = [&](bool fallar) {
            const QStringList texto = compactarCopia(disco, inicial, paginas, [&] {
                if (fallar && carpeta >= 0)
                    os::failNextSync(programa->folder(), os::SyncFault(carpeta));
                // The file opened again: the last opening of the file itself a compaction makes.
                if (fallar && abrir)
                    disco.fallar(DiscoQueFalla::Apertura, aperturaDeNuevo);
            });
            os::failNextSync(QString());
            return texto;
        };
        QCOMPARE(compactar(false), QStringList{QStringLiteral(" Base de datos compactada.")});
        aperturaDeNuevo = int(disco.aperturas().lastIndexOf(QString())) + 1;
        QVERIFY(aperturaDeNuevo > 1);

        const QStringList texto = compactar(true);
        QVERIFY2(!os::syncFailurePending(), "the folder's sync was made");
        QVERIFY2(!abrir || disco.hafallado(), "the file's opening again failed");
        QVERIFY2(texto.size() == 1 && texto.first().startsWith(dicho), qPrintable(texto.join(QStringLiteral(" / "))));
        QVERIFY2(ademas.isEmpty() || texto.first().contains(ademas), qPrintable(texto.first()));
        // The workstation's connection: open on the compacted file, or closed when it could not open again.
        QCOMPARE(Database::open(ruta)->isClosed(), abrir);
        Database::closeAll();
        // The file read anew: compacted, whole, in the write-ahead log, and a later save goes into it.
        auto base = db();
        QVERIFY(base->scalar(QStringLiteral("PRAGMA page_count")).toLongLong() < paginas);
        QCOMPARE(base->scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(base->journalMode(), QStringLiteral("wal"));
        QCOMPARE(base->execute(QStringLiteral("update Clientes set Nombre = 'GUARDADO' where Id_Cli = 1")), 1);
        base.reset();
        Database::closeAll();
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Clientes where Id_Cli = 1")).toString(), QStringLiteral("GUARDADO"));
        QVERIFY(QDir(programa->folder()).entryList({QStringLiteral("taller.tvx-compactada*"), QStringLiteral("taller.tvx-journal")},
                                                   QDir::Files).isEmpty());
    }

private:
    // The compaction from the main window's menu on a fresh copy of `inicial` under the file's name, the disk watching
    // the file, with what `preparar` makes fail: what it told. `paginas` is given the fresh file's page count.
    QStringList compactarCopia(DiscoQueFalla &disco, const QString &inicial, qint64 &paginas, const std::function<void()> &preparar)
    {
        const QString ruta = programa->databasePath();
        Database::closeAll();
        const QDir carpeta(programa->folder());
        for (const QString &f : carpeta.entryList({QStringLiteral("taller.tvx*")}, QDir::Files))
            QFile::remove(carpeta.filePath(f));
        if (!QFile::copy(inicial, ruta))
            return QStringList{QStringLiteral("(no fresh file)")};
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        paginas = db()->scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
        disco.vigilar(ruta);
        preparar();
        ScriptedModal script;
        for (int i = 0; i < 2; ++i)
            script.answerWith([](const modal::Prompt &) { return modal::Answer{modal::Ok, QString()}; });
        Menu *m = loadedForm<Menu>();
        m->run([m] { m->mCompactar_Click(); });
        disco.sanar();
        const QStringList dicho = script.texts();
        script.clear();
        return dicho;
    }

    // Which opening of the file itself is the compaction's opening again (counted in a run where nothing fails).
    int aperturaDeNuevo = 0;

    // The file with something to compact, closed and copied beside it as each run's starting point: the copy's path,
    // empty when it could not be made.
    QString copiaInicial()
    {
        llenarParaCompactar();
        Database::closeAll();
        const QString inicial = programa->folder() + QStringLiteral("/inicial.tvx");
        return QFile::copy(programa->databasePath(), inicial) ? inicial : QString();
    }

    // Some clients, a third of them deleted: there is something to compact.
    void llenarParaCompactar()
    {
        db()->execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150) "
                                     "insert into Clientes (Codigo, Nombre, Direccion) select printf('%05d', i), "
                                     "'CLIENTE ' || i, replace(printf('%.40c', '-'), '-', 'CALLE ' || i || ' ') from n"));
        db()->execute(QStringLiteral("delete from Clientes where Id_Cli % 3 = 0"));
    }
};

TALLER_TEST_MAIN(TestCopiasDiscoQueFalla)
#include "tst_copiasdiscoquefalla.moc"
