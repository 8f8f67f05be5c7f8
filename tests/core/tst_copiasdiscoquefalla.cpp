// Backups and compactions from the main window's menu on a disk that fails each write and each sync they make, one
// at a time: what is told is true, and nothing is left half done.
#include "database.h"
#include "discoquefalla.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QTest>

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
        // Some clients, a third of them deleted: there is something to compact.
        db()->execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 150) "
                                     "insert into Clientes (Codigo, Nombre, Direccion) select printf('%05d', i), "
                                     "'CLIENTE ' || i, replace(printf('%.40c', '-'), '-', 'CALLE ' || i || ' ') from n"));
        db()->execute(QStringLiteral("delete from Clientes where Id_Cli % 3 = 0"));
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

};

TALLER_TEST_MAIN(TestCopiasDiscoQueFalla)
#include "tst_copiasdiscoquefalla.moc"
