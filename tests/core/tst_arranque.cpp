// The road from start-up to the main window, on real files in a temporary program folder: the settings
// files, the open-or-create window, the company data, the structure check and the file actions.
#include "application.h"
#include "comprobardb.h"
#include "database.h"
#include "datosempresa.h"
#include "fixture.h"
#include "programa.h"
#include "inicial.h"
#include "inicial2.h"
#include "menu.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "system.h"
#include "testmain.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>

class TestArranque : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    void arrancar()
    {
        // Loads the start-up form, then runs the events already queued, so that whatever the
        // start-up left on the event loop has run before a test checks which window is visible.
        loadedForm<Inicial>();
        QCoreApplication::processEvents();
    }

    void rellenarEmpresa(const QString &nombre = QStringLiteral("TALLERES PÉREZ"))
    {
        DatosEmpresa *d = form<DatosEmpresa>();
        // The eleven values are given in the order of the boxes that boxes() returns. Later checks
        // read box 1 as the tax number ("B12345678"), box 9 as IVA ("16") and box 10 as Registro
        // ("R.I. 1234"), so that order must hold.
        const QStringList valores = {nombre, QStringLiteral("B12345678"), QStringLiteral("JUAN PÉREZ"),
                                     QStringLiteral("C/ MAYOR 1"), QStringLiteral("28001"), QStringLiteral("MADRID"),
                                     QStringLiteral("MADRID"), QStringLiteral("910000000"), QStringLiteral("910000001"),
                                     QStringLiteral("16"), QStringLiteral("R.I. 1234")};
        const auto cajas = d->boxes();
        // The index runs over the boxes, not the values, so boxes() must return at most eleven
        // boxes.
        for (int i = 0; i < cajas.size(); ++i)
            cajas[i]->setText(valores[i]);
    }

    void guardarEmpresa(const QString &nombre)
    {
        // Writes a company row straight into the program's database without going through any
        // form; with that row in place, start-up goes on to the main window rather than asking for
        // the company data.
        auto db = Database::open(programa->databasePath());
        // The name is bound as a parameter. Titular and Nif get fixed placeholders, because only
        // the name is checked afterwards.
        db->execute(QStringLiteral("insert into DatosEmpresa (Nombre, Titular, Nif) values (?, 'X', 'Y')"), {nombre});
    }

    // A failing QVERIFY here returns only from this helper: the failure is recorded, but the
    // calling slot carries on.
    void escribirRuta(const QString &ruta) { QVERIFY(settings::writeRuta(ruta)); }

    int filas(const QString &sql, const QString &ruta = QString())
    {
        // An empty ruta means the program's own database. The query's first column is read as an
        // int, so callers pass a single count.
        return Database::open(ruta.isEmpty() ? programa->databasePath() : ruta)->scalar(sql).toInt();
    }

private slots:
    // QTest calls this before every test slot. If the program folder cannot be prepared, the
    // pattern strings are left alone.
    void init()
    {
        if (!prepararPrograma())
            return;
        // These ten global pattern strings are cleared so that each test can see whether the road
        // it takes loads them again. For example, NumODT stays empty with no database and becomes
        // "ODT/&" once one is open.
        for (QString *p : {&NumAlbVentas, &NumAlbaranesODT, &NumArticulos, &NumEntradas, &NumFacVentas, &NumFacLibres,
                           &NumFacturasODT, &NumODT, &NumRecibos, &NumPartes})
            p->clear();
    }

    // Runs after every slot, even a failed one, and hands the program folder back to the fixture.
    void cleanup() { terminar(); }

    void firstStartInAnEmptyFolderShowsTheOpenOrCreateWindow()
    {
        // Nothing is scripted, so no message box is expected on the way to the open-or-create
        // window.
        ScriptedModal script;
        arrancar();
        QVERIFY(form<Inicial2>()->isVisible());
        QVERIFY(!form<Menu>()->isLoaded());
        // The settings file is written only once a database is about to be opened (compare the
        // good-database test), not when the user is only asked to choose one.
        QVERIFY(!QFile::exists(settings::confFile()));
        QVERIFY(NumODT.isEmpty());
        QVERIFY(!form<Inicial>()->isLoaded());
        script.verifyDone();
    }

    // ruta names a file that is not there (moved, or in a folder that is gone): the user is told which, and
    // chooses another; ruta is left as it is.
    void rutaNamingAMissingFileSaysWhichAndLeavesItAsItIs_data()
    {
        QTest::addColumn<QString>("relativa");
        // Each row is appended to the program folder. The second row names a folder that does not
        // exist at all, not just a missing file.
        QTest::newRow("file moved") << "/perdido.tvx";
        QTest::newRow("folder gone") << "/unidad-de-red/datos/taller.tvx";
    }

    void rutaNamingAMissingFileSaysWhichAndLeavesItAsItIs()
    {
        QFETCH(QString, relativa);
        ScriptedModal script;
        const QString perdido = programa->folder() + relativa;
        escribirRuta(perdido);
        // The message must name the path exactly, in the platform's native separators.
        script.answer(modal::Ok, QStringLiteral("No se encuentra el fichero de la base de datos ") + QDir::toNativeSeparators(perdido));
        arrancar();
        QVERIFY(form<Inicial2>()->isVisible());
        QCOMPARE(settings::readRuta(), perdido);
        script.verifyDone();
    }

    // A file that is refused (empty, or a database of another program) is left byte for byte as it was, with
    // nothing new beside it, and the message says why.
    void aRefusedFileStaysAsItWas_data()
    {
        // Each row produces a different file. The first stays zero bytes long; the other two are
        // written by SQLite itself into the empty file.
        QTest::addColumn<QString>("preparar");  // statements for a database of another program; "" for an empty file
        QTest::addColumn<QString>("motivo");
        QTest::newRow("empty file") << "" << "el fichero está vacío";
        QTest::newRow("another program's database") << "CREATE TABLE Recetas (id INTEGER, nombre TEXT); INSERT INTO Recetas VALUES (1, 'x')"
                                                     << "falta la tabla Clientes";
        // This row switches the file to the write-ahead log before writing. The listing checked at
        // the end would show any -wal or -shm file that the refusal left beside it.
        QTest::newRow("another program's database in the log")
            << "PRAGMA journal_mode = WAL; CREATE TABLE Recetas (id INTEGER); INSERT INTO Recetas VALUES (1)"
            << "falta la tabla Clientes";
    }

    void aRefusedFileStaysAsItWas()
    {
        QFETCH(QString, preparar);
        QFETCH(QString, motivo);
        // The file is put in a folder of its own, so the file listing shows only what this test
        // and the start-up leave there.
        const QString carpeta = programa->folder() + QStringLiteral("/otros");
        QVERIFY(QDir().mkpath(carpeta));
        const QString ajeno = carpeta + QStringLiteral("/ajeno.tvx");
        QFile f(ajeno);
        // Creating the file before SQLite opens it means the "empty file" row really is an
        // existing file of zero bytes.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        if (!preparar.isEmpty()) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(ajeno).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, preparar.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // A snapshot of the bytes before start-up; it is compared byte for byte after the program
        // has let the file go.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray antes = f.readAll();
        f.close();
        const QStringList ficheros = QDir(carpeta).entryList(QDir::Files);
        // Before start-up, the only file in the folder is the one made here.
        QCOMPARE(ficheros, QStringList{QStringLiteral("ajeno.tvx")});

        ScriptedModal script;
        escribirRuta(ajeno);
        // The expectation matches any critical message that contains the row's reason, so the rest
        // of the text is free to change.
        script.expect([&](const modal::Prompt &p) { return p.icon == modal::Critical && p.text.contains(motivo); }, modal::Ok,
                      QStringLiteral("critical message: ") + motivo);
        arrancar();
        QVERIFY(form<Inicial2>()->isVisible());
        script.verifyDone();
        // Every form and database connection is closed before the bytes are compared, so anything
        // the program would write when closing them is included in the comparison.
        FormRegistry::clear();
        Database::closeAll();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == antes);
        QCOMPARE(QDir(carpeta).entryList(QDir::Files), ficheros);

        // The look is told once, before the file is let go, as it is returned; and leaves nothing either.
        int veces = 0;
        Database::Peek contada;
        // The callback is called while the file is still held open. The checks below require it to
        // run exactly once, and to receive the same four fields that peek returns.
        const Database::Peek vista = Database::peek(ajeno, [&](const Database::Peek &p) {
            ++veces;
            contada = p;
        });
        QCOMPARE(veces, 1);
        QCOMPARE(contada.database, vista.database);
        QCOMPARE(contada.known, vista.known);
        QCOMPARE(contada.tables, vista.tables);
        QCOMPARE(contada.why, vista.why);
        // Peeking at the file also leaves no journal or other file beside it.
        QCOMPARE(QDir(carpeta).entryList(QDir::Files), ficheros);
    }

    void goodDatabaseGoesStraightToTheMainWindow()
    {
        ScriptedModal script;
        // A company row, together with ruta naming the program's database, is what lets start-up
        // skip both the open-or-create window and the company-data form.
        guardarEmpresa(QStringLiteral("TALLERES GÓMEZ"));
        escribirRuta(programa->databasePath());
        arrancar();
        Menu *menu = form<Menu>();
        QVERIFY(menu->isVisible());
        // The status panel, the global RutaBD and the settings all agree on the path that was
        // opened.
        QCOMPARE(menu->pathPanel(), programa->databasePath());
        QCOMPARE(RutaBD, programa->databasePath());
        QCOMPARE(menu->LblNombre->text(), QStringLiteral("TALLERES GÓMEZ"));
        // The exact caption is checked, separators included.
        QCOMPARE(menu->windowTitle(), QStringLiteral("Tarvex 2007 - Beta 1-"));
        QVERIFY(menu->clockPanel().isEmpty());  // the clock writes its first time after one second
        // conf was missing: written with the defaults before the database opened.
        QVERIFY(QFile::exists(settings::confFile()));
        // The patterns are loaded on this road as well.
        QCOMPARE(NumODT, QStringLiteral("ODT/&"));
        script.verifyDone();
    }

    // The planner's figures of a table that has grown are taken again once the main window is painted, not
    // before it shows.
    void plannersFiguresAreTakenOnceTheMainWindowIsPainted()
    {
        ScriptedModal script;
        guardarEmpresa(QStringLiteral("TALLERES GÓMEZ"));
        auto db = Database::open(programa->databasePath());
        // Adds 3000 vehicle rows. The recursive CTE counts i from 1 to 3000, and printf pads each
        // number to four digits, so the plates run from "0001-GRD" to "3000-GRD".
        db->executeNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
            " INSERT INTO Vehiculos (Id_Cli, Matricula) SELECT 1, printf('%04d-GRD', i) FROM n;"));
        // ANALYZE stores the row count of each index as the first number of sqlite_stat1.stat, and
        // the CAST keeps only that number. With no stat table yet, the figure is 0.
        const auto figura = [&db] {
            return db->hasTable(QStringLiteral("sqlite_stat1"))
                       ? db->scalar(QStringLiteral("SELECT max(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = 'Vehiculos'")).toInt()
                       : 0;
        };
        // Before start-up, the figures do not yet know about the 3000 rows.
        QVERIFY(figura() < 1000);
        escribirRuta(programa->databasePath());
        loadedForm<Inicial>();
        QVERIFY(form<Menu>()->isVisible());
        // The figures are still the old ones right after the main window is shown, so they are not
        // refreshed on the way to showing it.
        QVERIFY(figura() < 1000);
        // QTRY_VERIFY keeps the event loop running until the check passes or its timeout ends, so
        // the refresh must come from later event-loop work.
        QTRY_VERIFY(figura() > 2000);  // the 3 000 rows counted
        script.verifyDone();
    }

    void fileThatIsNotADatabaseFallsBackWithAMessage()
    {
        ScriptedModal script;
        const QString basura = programa->folder() + QStringLiteral("/basura.tvx");
        QFile f(basura);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 8192 bytes that do not start with SQLite's header string, so the file cannot be opened
        // as a database.
        f.write(QByteArray(8192, '\x7f'));
        f.close();
        escribirRuta(basura);
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical && p.text.contains(QLatin1String("basura.tvx")); },
                      modal::Ok, QStringLiteral("critical message naming the file"));
        arrancar();
        QVERIFY(form<Inicial2>()->isVisible());
        // The message names the file, and ruta keeps pointing at it for the next start.
        QCOMPARE(settings::readRuta(), basura);
        script.verifyDone();
    }

    void fileWhoseCompanyDataCannotBeReadFallsBackWithAMessage()
    {
        ScriptedModal script;
        // With the column renamed, the database opens but the company name can no longer be read.
        Database::open(programa->databasePath())
            ->executeNative(QStringLiteral("ALTER TABLE DatosEmpresa RENAME COLUMN Nombre TO Razon"));
        // Closed first, so start-up opens the file afresh and sees the new column name.
        Database::closeAll();
        escribirRuta(programa->databasePath());
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical && p.text.contains(QLatin1String("taller.tvx")); },
                      modal::Ok, QStringLiteral("critical message naming the file"));
        arrancar();
        QVERIFY(form<Inicial2>()->isVisible());
        QVERIFY(!form<Menu>()->isVisible());
        // RutaBD is set only on success, so after this failure no database is in use.
        QVERIFY(RutaBD.isEmpty());
        script.verifyDone();
    }

    void emptyCompanyTableAsksForTheCompanyData()
    {
        ScriptedModal script;
        // A file without one of the template's indexes gets it once the main window shows, also this way in.
        Database::open(programa->databasePath())->executeNative(QStringLiteral("DROP INDEX ODTS_Id_Cli"));
        const QString indice = QStringLiteral("select count(*) from sqlite_master where name = 'ODTS_Id_Cli'");
        escribirRuta(programa->databasePath());
        // An empty DatosEmpresa table leads start-up to this request, and then to the company-data
        // form instead of the main window.
        script.answer(modal::Ok, QStringLiteral("Por favor rellene los datos de la empresa"));
        arrancar();
        QCOMPARE(NumAlbVentas, QStringLiteral("AR&Año&/&Mes&/&"));  // loaded whatever comes next
        DatosEmpresa *d = form<DatosEmpresa>();
        QVERIFY(d->isVisible());
        QVERIFY(!form<Menu>()->isVisible());
        // While the company-data form is open, the index is still missing.
        QCOMPARE(filas(indice), 0);
        QVERIFY(!d->txtNombre->isReadOnly());
        QVERIFY(d->CmdGuardar->isEnabled());

        // An empty box refuses saving and cancelling; a blank counts as filled.
        rellenarEmpresa();
        // Clearing a single box is enough to refuse both Guardar and Cancelar, each with the same
        // message.
        d->TxtRegistro->clear();
        script.answer(modal::Ok, QStringLiteral("Debe completar todos los campos"));
        QTest::mouseClick(d->CmdGuardar, Qt::LeftButton);
        script.answer(modal::Ok, QStringLiteral("Debe completar todos los campos"));
        QTest::mouseClick(d->CmdCancelar, Qt::LeftButton);
        QVERIFY(d->isVisible());
        // A lone space counts as filled; it is stored as it is (checked below, Registro = ' ').
        d->TxtRegistro->setText(QStringLiteral(" "));

        QTest::mouseClick(d->CmdGuardar, Qt::LeftButton);
        // The form is unloaded once the row is saved, and the main window takes over, enabled,
        // showing the new company name.
        QVERIFY(!d->isLoaded());
        Menu *menu = form<Menu>();
        QVERIFY(menu->isVisible());
        QVERIFY(menu->isEnabled());
        QCOMPARE(menu->LblNombre->text(), QStringLiteral("TALLERES PÉREZ"));
        QCOMPARE(menu->pathPanel(), programa->databasePath());
        QCOMPARE(filas(QStringLiteral("select count(*) from DatosEmpresa where Registro = ' ' and Nif = 'B12345678'")), 1);
        // The missing index is made some time after the main window shows, hence the polling
        // compare.
        QTRY_COMPARE(filas(indice), 1);
        script.verifyDone();
    }

    // On an empty table, "Cancelar" drops the pending row; filling the boxes again and "Guardar" still
    // stores what is shown, and the window closes only once it is stored.
    void savingAfterCancellingTheNewRowStoresWhatIsShown()
    {
        ScriptedModal script;
        escribirRuta(programa->databasePath());
        script.answer(modal::Ok, QStringLiteral("Por favor rellene los datos de la empresa"));
        arrancar();
        DatosEmpresa *d = form<DatosEmpresa>();
        rellenarEmpresa(QStringLiteral("PRIMERO"));
        // Cancelling on an empty table stores nothing; Modificar then becomes the way back into
        // editing.
        QTest::mouseClick(d->CmdCancelar, Qt::LeftButton);
        QCOMPARE(filas(QStringLiteral("select count(*) from DatosEmpresa")), 0);
        QVERIFY(d->CmdModificar->isEnabled());

        QTest::mouseClick(d->CmdModificar, Qt::LeftButton);
        rellenarEmpresa(QStringLiteral("TALLERES GÓMEZ"));
        // This single click both stores the row and closes the form, so the row count is checked
        // before the form's state.
        QTest::mouseClick(d->CmdGuardar, Qt::LeftButton);
        QCOMPARE(filas(QStringLiteral("select count(*) from DatosEmpresa")), 1);
        // Every box was written to its own column: name, tax number, Registro and IVA all come
        // from the second filling.
        QCOMPARE(filas(QStringLiteral("select count(*) from DatosEmpresa where Nombre = 'TALLERES GÓMEZ' and "
                                      "Nif = 'B12345678' and Registro = 'R.I. 1234' and IVA = '16'")),
                 1);
        QVERIFY(!d->isLoaded());
        QCOMPARE(form<Menu>()->LblNombre->text(), QStringLiteral("TALLERES GÓMEZ"));
        script.verifyDone();
    }

    // "Registro Industrial" is a one-line box like the others.
    void tradeRegisterBoxIsOneLineOfNormalHeight()
    {
        ScriptedModal script;
        guardarEmpresa(QStringLiteral("TALLER"));
        DatosEmpresa *d = form<DatosEmpresa>();
        d->Show();
        // The window must be exposed before the heights are compared, so that the layout has given
        // both boxes their real sizes.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->TxtRegistro->height(), d->txtNombre->height());
        QVERIFY(d->TxtRegistro->alignment() & Qt::AlignVCenter);
        d->close();
        script.verifyDone();
    }

    void closingTheCompanyDataBeforeTheMainWindowEndsTheProgram()
    {
        ScriptedModal script;
        escribirRuta(programa->databasePath());
        // Ok answers the request for company data, whatever its text.
        script.answer(modal::Ok);
        arrancar();
        // With the main window never shown, Salir on the company-data form ends the program, and
        // the empty row is not stored.
        form<DatosEmpresa>()->CmdSalir->click();
        QVERIFY(programEnded());
        QCOMPARE(filas(QStringLiteral("select count(*) from DatosEmpresa")), 0);
        script.verifyDone();
    }

    void storedTaxNumberIsNotChangedByShowingIt()
    {
        ScriptedModal script;
        auto db = Database::open(programa->databasePath());
        // The stored tax number is eight digits with no letter.
        db->execute(QStringLiteral("insert into DatosEmpresa (Nombre, Nif) values ('TALLER', '12345678')"));
        escribirRuta(programa->databasePath());
        arrancar();
        DatosEmpresa *d = form<DatosEmpresa>();
        // With the form opened from the main window, leaving it must keep the main window enabled
        // (checked below).
        d->LlamadoDesde = form<Menu>();
        d->Show();
        // Showing the number does not complete it, and leaving the form writes back none of it
        // (checked in the database below).
        QCOMPARE(d->TxtNif->text(), QStringLiteral("12345678"));
        d->CmdSalir->click();
        QCOMPARE(db->scalar(QStringLiteral("select Nif from DatosEmpresa")).toString(), QStringLiteral("12345678"));
        QVERIFY(form<Menu>()->isEnabled());
        script.verifyDone();
    }

    void typingTheEighthDigitCompletesTheTaxNumber()
    {
        ScriptedModal script;
        guardarEmpresa(QStringLiteral("TALLER"));
        escribirRuta(programa->databasePath());
        arrancar();
        DatosEmpresa *d = form<DatosEmpresa>();
        d->Show();
        // Modificar makes the boxes editable before typing.
        d->CmdModificar_Click();
        d->TxtNif->clear();
        // The form is made the active window so that setFocus takes effect and the key clicks
        // reach the box.
        QApplication::setActiveWindow(d);
        d->TxtNif->setFocus();
        QTest::keyClicks(d->TxtNif, QStringLiteral("12345678"));
        // The eighth digit adds the letter and moves the focus on to the next box.
        QCOMPARE(d->TxtNif->text(), QStringLiteral("12345678Z"));
        QVERIFY(d->TxtTitular->hasFocus());
        // The row keeps the completed number, not the eight digits typed.
        QCOMPARE(d->Adodc1->recordset()->Fields(QStringLiteral("Nif")).toString(), QStringLiteral("12345678Z"));
        script.verifyDone();
    }

    void openActionChecksTheFileBeforeNamingIt_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("esBaseDeDatos");
        QTest::addColumn<bool>("abre");
        // The file here is a real database, yet the open action does not take it, because its
        // extension is in capitals.
        QTest::newRow("capital extension is ignored") << "OTRA.TVX" << true << false;
        QTest::newRow("not a database") << "rota.tvx" << false << false;
        QTest::newRow("good file") << "otra.tvx" << true << true;
    }

    void openActionChecksTheFileBeforeNamingIt()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, esBaseDeDatos);
        QFETCH(bool, abre);
        ScriptedModal script;
        const QString ruta = programa->folder() + QLatin1Char('/') + nombre;
        if (esBaseDeDatos) {
            QVERIFY(QFile::copy(programa->templatePath(), ruta));
            // The copy is given owner read and write, so that it is writable whatever permissions
            // the template has.
            QFile(ruta).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        } else {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("esto no es una base de datos");
        }
        arrancar();
        // The text answer is the path given to the file chooser.
        script.answerText(ruta);
        if (!esBaseDeDatos)
            script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok);
        form<Inicial2>()->cmdAbrir->click();
        QCoreApplication::processEvents();
        QCOMPARE(form<Menu>()->isVisible(), abre);
        // The ruta file is written only when the file is actually opened.
        QCOMPARE(QFile::exists(settings::rutaFile()), abre);
        if (abre) {
            QCOMPARE(settings::readRuta(), ruta);
            QCOMPARE(form<Menu>()->pathPanel(), ruta);
            QVERIFY(form<Menu>()->LblNombre->text().isEmpty());  // an empty company table is not reported here
            QCOMPARE(NumODT, QStringLiteral("ODT/&"));             // the patterns are loaded on this road too
            QVERIFY(!form<Inicial2>()->isLoaded());
        }
        script.verifyDone();
    }

    void oldFileIsUpgradedOnlyWhereItLacksAColumn()
    {
        ScriptedModal script;
        auto db = Database::open(programa->databasePath());
        db->executeNative(QStringLiteral("ALTER TABLE Articulos DROP COLUMN Id_Proveedor"));
        // The template's Articulos has eleven columns, so ten remain after the drop.
        QCOMPARE(db->columnNames(QStringLiteral("Articulos")).size(), 10);
        RutaBD = programa->databasePath();
        // ComprobarCampo is false for a column that is missing and true for one that exists, in
        // any table.
        QVERIFY(!ComprobarCampo(RutaBD, QStringLiteral("Articulos"), QStringLiteral("Id_Proveedor")));
        QVERIFY(ComprobarCampo(RutaBD, QStringLiteral("Facturas"), QStringLiteral("Total")));
        QVERIFY(!ComprobarCampo(RutaBD, QStringLiteral("Facturas"), QStringLiteral("Nombre")));
        script.answer(modal::Yes,
                      QStringLiteral("La base de datos no está en fomato Tarvex 2007. ¿Desea actualizarla al nuevo formato?"));
        script.answer(modal::Ok, QStringLiteral("Se ha actualizado la base de datos."));
        QVERIFY(checkAndUpgrade());
        // The upgrade appends the missing column as the eleventh, and leaves Facturas at its seven
        // columns.
        QCOMPARE(db->columnNames(QStringLiteral("Articulos")).value(10), QStringLiteral("Id_Proveedor"));
        QCOMPARE(db->columnNames(QStringLiteral("Facturas")).size(), 7);
        script.verifyDone();
    }

    // Without the template at hand (a program folder without "Nueva"), the two columns are still added, and only
    // then is the file said to be upgraded.
    void anOldFileGainsItsTwoColumnsWithoutTheTemplate()
    {
        ScriptedModal script;
        auto db = Database::open(programa->databasePath());
        db->executeNative(QStringLiteral("ALTER TABLE Articulos DROP COLUMN Id_Proveedor"));
        db->executeNative(QStringLiteral("ALTER TABLE Facturas DROP COLUMN Total"));
        // The template is moved aside so the upgrade has to add both columns without it.
        QVERIFY(QFile::rename(programa->templatePath(), programa->templatePath() + QStringLiteral(".aparte")));
        RutaBD = programa->databasePath();
        script.answer(modal::Yes,
                      QStringLiteral("La base de datos no está en fomato Tarvex 2007. ¿Desea actualizarla al nuevo formato?"));
        script.answer(modal::Ok, QStringLiteral("Se ha actualizado la base de datos."));
        // The result is kept and the template is put back before the check, so a failed check
        // still leaves the template in place for the next test.
        const bool abierto = checkAndUpgrade();
        QVERIFY(QFile::rename(programa->templatePath() + QStringLiteral(".aparte"), programa->templatePath()));
        QVERIFY(abierto);
        QVERIFY(ComprobarCampo(RutaBD, QStringLiteral("Articulos"), QStringLiteral("Id_Proveedor")));
        QVERIFY(ComprobarCampo(RutaBD, QStringLiteral("Facturas"), QStringLiteral("Total")));
        script.verifyDone();
    }

    void refusingTheUpgradeDeletesRutaAndEndsTheProgram()
    {
        ScriptedModal script;
        auto db = Database::open(programa->databasePath());
        db->executeNative(QStringLiteral("ALTER TABLE Facturas DROP COLUMN Total"));
        escribirRuta(programa->databasePath());
        RutaBD = programa->databasePath();
        // No refuses the upgrade; the second message follows the refusal.
        script.answer(modal::No);
        script.answer(modal::Ok, QStringLiteral("Para utilizar Tarvex 2007 debe Actualizar la Base de Datos"));
        QVERIFY(!checkAndUpgrade());
        // After the refusal the ruta file is gone and Facturas still has its six columns.
        QVERIFY(!QFile::exists(settings::rutaFile()));
        QVERIFY(programEnded());
        QCOMPARE(db->columnNames(QStringLiteral("Facturas")).size(), 6);
        script.verifyDone();
    }

    // A file made before the lists read their columns from the indexes gets them, on both roads that open a file;
    // a table without one of the columns keeps its old index.
    void oldFileGetsTheWiderIndexes()
    {
        // The five indexes the check widens, with the SQL that made them. Ordering by name keeps
        // the rows aligned with those from the template.
        const QString esquema = QStringLiteral(
            "select name, tbl_name, sql from sqlite_master where type = 'index' and name in ('Albaranes_NFactura', "
            "'Facturas_Id_Cli', 'FacturasLibres_Id_Cli', 'FacturasODT_NFactura', 'ODTS_Id_Cli') order by name");
        const QList<QVariantList> nueva = Database::open(programa->templatePath())->rows(esquema);
        QCOMPARE(nueva.size(), 5);
        // Turns the file back into an old one: each index is remade on the single column named
        // after the first underscore. For example, "FacturasLibres_Id_Cli" becomes an index on
        // Id_Cli. ANALYZE then writes planner figures for those old indexes.
        const auto envejecer = [&](const QString &ruta) {
            auto db = Database::open(ruta);
            for (const QVariantList &fila : nueva) {
                const QString indice = fila.at(0).toString();
                db->executeNative(QStringLiteral("DROP INDEX ") + indice);
                const QString columna = indice.mid(indice.indexOf(QLatin1Char('_')) + 1);
                db->executeNative(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(indice, fila.at(1).toString(), columna));
            }
            db->executeNative(QStringLiteral("ANALYZE"));
            // A failing QVERIFY here returns only from the lambda.
            QVERIFY(db->rows(esquema) != nueva);
        };
        const QString ruta = programa->databasePath();
        auto db = Database::open(ruta);
        // One row in each of these tables; the FacturasODT row is read back after its Pagado
        // column is dropped further down.
        db->execute(QStringLiteral("insert into FacturasLibres (NFactura, Id_Cli, Fecha, Total) values ('FL/00001', 1, #03/05/2008#, 10)"));
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/00001', #03/05/2008#, 10, 0)"));

        envejecer(ruta);
        // createIndexesIfMissing returns true when every index matches the template.
        QVERIFY(createIndexesIfMissing(ruta));
        QCOMPARE(db->rows(esquema), nueva);
        // The planner's figures cover the new indexes of a file that had them.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from sqlite_stat1 where idx = 'FacturasLibres_Id_Cli'")).toInt(), 1);
        // Asked again, it leaves the file as it is.
        QVERIFY(createIndexesIfMissing(ruta));
        QCOMPARE(db->rows(esquema), nueva);

        // A table without one of the columns keeps its old index; the others are made.
        envejecer(ruta);
        // Without Pagado, the wider FacturasODT_NFactura cannot be made, so the call reports false
        // and that index keeps the single-column SQL that envejecer gave it.
        db->executeNative(QStringLiteral("ALTER TABLE FacturasODT DROP COLUMN Pagado"));
        QVERIFY(!createIndexesIfMissing(ruta));
        const QList<QVariantList> ahora = db->rows(esquema);
        for (int i = 0; i < nueva.size(); ++i) {
            if (nueva.at(i).at(0) == QStringLiteral("FacturasODT_NFactura"))
                QCOMPARE(ahora.at(i).at(2).toString(),
                         QStringLiteral("CREATE INDEX FacturasODT_NFactura ON FacturasODT (NFactura)"));
            else
                QCOMPARE(ahora.at(i), nueva.at(i));
        }
        // Dropping the column and leaving that index alone kept the stored row.
        QCOMPARE(db->scalar(QStringLiteral("select NFactura from FacturasODT")).toString(), QStringLiteral("FR/00001"));
        // Putting the column back lets the later rounds make the wider index again.
        db->executeNative(QStringLiteral("ALTER TABLE FacturasODT ADD Pagado MONEY DEFAULT 0"));

        // The structure check, with and without its upgrade.
        RutaBD = ruta;
        envejecer(ruta);
        // A missing column makes the structure check ask about the upgrade, and the indexes are
        // widened along with it.
        db->executeNative(QStringLiteral("ALTER TABLE Articulos DROP COLUMN Id_Proveedor"));
        {
            ScriptedModal script;
            script.answer(modal::Yes,
                          QStringLiteral("La base de datos no está en fomato Tarvex 2007. ¿Desea actualizarla al nuevo formato?"));
            script.answer(modal::Ok, QStringLiteral("Se ha actualizado la base de datos."));
            QVERIFY(checkAndUpgrade());
            QCOMPARE(db->rows(esquema), nueva);
            script.verifyDone();
        }
        envejecer(ruta);
        {
            ScriptedModal script;
            // Nothing is scripted: with every column present no question is asked, yet the indexes
            // are still widened.
            QVERIFY(checkAndUpgrade());
            QCOMPARE(db->rows(esquema), nueva);
            script.verifyDone();
        }

        // Start-up with a good file: the indexes are made once the main window is painted, not before it shows.
        envejecer(ruta);
        ScriptedModal script;
        guardarEmpresa(QStringLiteral("TALLERES GÓMEZ"));
        escribirRuta(ruta);
        loadedForm<Inicial>();
        QVERIFY(form<Menu>()->isVisible());
        // Right after the main window shows, the indexes are still the old ones; the polling
        // compare below waits for them.
        QVERIFY(db->rows(esquema) != nueva);
        QTRY_COMPARE(db->rows(esquema), nueva);
        script.verifyDone();
    }

    // Rows found through one of those indexes by its first column come in the order they were stored, as through
    // an index of that column alone, whatever the other columns hold.
    void widerIndexesKeepTheStoredOrderOfALookUp_data()
    {
        QTest::addColumn<QString>("alta");
        QTest::addColumn<QString>("consulta");
        // In each row, ? becomes the loop number i, so later rows get smaller values in the other
        // columns: a Total of 100 - i, a date i days earlier, or "FR" followed by 100 - i.
        QTest::newRow("Albaranes") << "insert into Albaranes (Id_Alb, NFactura, Total) values ('A' || ?, 'FV1', 100 - ?)"
                                   << "select Id from Albaranes indexed by Albaranes_NFactura where NFactura = 'FV1'";
        QTest::newRow("Facturas") << "insert into Facturas (Id_Fac, Id_Cli, Fecha, Pagado) values ('F' || ?, 7, date('2008-01-01', '-' || ? || ' days'), 0)"
                                  << "select Id from Facturas indexed by Facturas_Id_Cli where Id_Cli = 7";
        QTest::newRow("FacturasLibres")
            << "insert into FacturasLibres (NFactura, Id_Cli, Fecha) values ('L' || ?, 7, date('2008-01-01', '-' || ? || ' days'))"
            << "select Id from FacturasLibres indexed by FacturasLibres_Id_Cli where Id_Cli = 7";
        QTest::newRow("FacturasODT")
            << "insert into FacturasODT (NFactura, Fecha) values ('FR1', date('2008-01-01', '-' || ? || ' days'))"
            << "select Id_FAct from FacturasODT indexed by FacturasODT_NFactura where NFactura = 'FR1'";
        QTest::newRow("ODTS") << "insert into ODTS (NODT, Id_Cli, NFactura) values ('O' || ?, 7, 'FR' || (100 - ?))"
                              << "select Id_ODT from ODTS indexed by ODTS_Id_Cli where Id_Cli = 7";
        QTest::newRow("ODTS by vehicle") << "insert into ODTS (NODT, Id_Coche, NFactura) values ('O' || ?, 7, 'FR' || (100 - ?))"
                                         << "select Id_ODT from ODTS indexed by ODTS_Id_Coche where Id_Coche = 7";
    }

    void widerIndexesKeepTheStoredOrderOfALookUp()
    {
        QFETCH(QString, alta);
        QFETCH(QString, consulta);
        auto db = Database::open(programa->databasePath());
        // Several invoice rows of one number stand in a file made before invoice numbers were unique.
        db->executeNative(QStringLiteral("DROP INDEX FacturasODT_Numero"));
        // Each row stored later holds smaller values in the other columns.
        for (int i = 1; i <= 5; ++i)
            db->executeNative(QString(alta).replace(QStringLiteral("?"), QString::number(i)));
        QList<QVariantList> esperadas;
        // The expected order is the same query without its index hint, sorted by the id column it
        // selects, which is the order the rows were stored in.
        for (const QVariantList &f : db->rows(QString(consulta).replace(QRegularExpression(QStringLiteral(" indexed by \\w+")), QString())
                                              + QStringLiteral(" order by 1")))
            esperadas << f;
        QCOMPARE(esperadas.size(), 5);
        // Through the wider index, the rows must come in that same order.
        QCOMPARE(db->rows(consulta), esperadas);
    }

    void savedQueriesAreMadeOnlyWhenThereAreNone()
    {
        ScriptedModal script;
        auto db = Database::open(programa->databasePath());
        // All five views are dropped, so the first call has to make every one.
        for (const char *v : {"ConUnion", "ConFacAlb", "ConFacCoches", "ConFacLibres", "ConFacOdt"})
            db->executeNative(QStringLiteral("DROP VIEW IF EXISTS %1").arg(QString::fromLatin1(v)));
        RutaBD = programa->databasePath();
        createQueriesIfMissing();
        for (const char *v : {"ConFacAlb", "ConFacCoches", "ConFacLibres", "ConFacOdt", "ConUnion"})
            QVERIFY2(db->hasView(QString::fromLatin1(v)), v);

        // ConFacLibres is left as the only view.
        db->executeNative(QStringLiteral("DROP VIEW ConUnion; DROP VIEW ConFacAlb; DROP VIEW ConFacCoches; DROP VIEW ConFacOdt"));
        createQueriesIfMissing();  // one saved query of any name: nothing is made
        // With a single view present, the call makes none of the others.
        QCOMPARE(filas(QStringLiteral("select count(*) from sqlite_master where type = 'view'")), 1);
        script.verifyDone();
    }

    void createActionCopiesTheTemplateAndAsksBeforeReplacing()
    {
        ScriptedModal script;
        arrancar();
        // An existing file of another content sits under the name that will be chosen.
        const QString nueva = programa->folder() + QStringLiteral("/nueva.tvx");
        QFile f(nueva);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("datos de otro taller");
        f.close();

        script.answerText(nueva);
        script.answer(modal::No);  // do not replace
        form<Inicial2>()->CmdNuevo_Click();
        QFile g(nueva);
        QVERIFY(g.open(QIODevice::ReadOnly));
        // Refusing to replace it leaves the file's bytes untouched.
        QCOMPARE(g.readAll(), QByteArray("datos de otro taller"));
        g.close();
        QCoreApplication::processEvents();
        QVERIFY(programEnded());  // the window was the only one

        // The program state is reset so the second attempt starts again from the open-or-create
        // window.
        resetProgramState();
        arrancar();
        script.answerText(nueva);
        script.answer(modal::Yes);
        script.answer(modal::Ok, QStringLiteral("Por favor rellene los datos de la empresa"));
        form<Inicial2>()->CmdNuevo_Click();
        QCOMPARE(settings::readRuta(), nueva);
        QCOMPARE(RutaBD, nueva);
        QVERIFY(form<DatosEmpresa>()->isVisible());
        QVERIFY(!form<DatosEmpresa>()->txtNombre->isReadOnly());
        // The new database is the template, with all five views.
        QCOMPARE(filas(QStringLiteral("select count(*) from sqlite_master where type = 'view'"), nueva), 5);
        script.verifyDone();
    }

    // A new database made from the template takes its name only once the copy is on the disk, and its name is
    // written to the disk before it is used (a power cut never leaves half a database under a name the program has
    // taken up): when the copy's sync before the rename fails, the user is told, nothing is left under the name nor
    // beside it, and "ruta" and the file in use stay as they were. Once it has the name the file is whole and stays:
    // when the folder's sync after the rename fails the user is told to look at the disk and the new database is
    // used; a folder that cannot be opened for its sync makes it as any other.
    void aNewDatabaseIsMadeOnlyOnceItsNameIsOnTheDisk_data()
    {
        QTest::addColumn<QString>("falla");  // the sync that fails: the copy's, the folder's, or the folder cannot be opened
        QTest::addColumn<bool>("hecha");     // the new database is made and used
        QTest::addColumn<bool>("aviso");     // the user is told to look at the disk
        QTest::newRow("the copy's sync fails") << "copia" << false << false;
        QTest::newRow("the folder's sync fails") << "carpeta" << true << true;
        QTest::newRow("a folder that cannot be read") << "sin abrir" << true << false;
    }

    void aNewDatabaseIsMadeOnlyOnceItsNameIsOnTheDisk()
    {
        QFETCH(QString, falla);
        QFETCH(bool, hecha);
        QFETCH(bool, aviso);
        ScriptedModal script;
        arrancar();
        // The ruta file's bytes before the attempt, or empty if it did not exist.
        const QByteArray rutaAntes = [] {
            QFile f(settings::rutaFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const QString rutaBDAntes = RutaBD;
        const QString nueva = programa->folder() + QStringLiteral("/nueva.tvx");
        // The copy is written under the name plus ".parcial"; making that file's sync fail must
        // stop the database before it gets its name.
        if (falla == QLatin1String("copia"))
            os::failNextSync(nueva + QStringLiteral(".parcial"));
        else
            os::failNextSync(programa->folder(), falla == QLatin1String("carpeta") ? os::SyncFault::Fails : os::SyncFault::CannotOpen);
        // The guard clears any failure not yet used on every way out of the test, so a failure set
        // here never carries over to the next test.
        auto sanar = qScopeGuard([] { os::failNextSync(QString()); });
        script.answerText(nueva);
        if (!hecha) {
            script.expect([&](const modal::Prompt &p) {
                return p.icon == modal::Critical
                    && p.text == QStringLiteral("No se ha podido crear la base de datos %1 a partir de la plantilla %2")
                                     .arg(QDir::toNativeSeparators(nueva), QDir::toNativeSeparators(programa->templatePath()));
            }, modal::Ok, QStringLiteral("the new database refused"));
        }
        if (aviso) {
            // Only this fixed part of the warning is matched; the technical detail after it is
            // left free.
            const QString dicho = QStringLiteral("La base de datos %1 se ha creado, pero el disco ha dado un error al escribir "
                                                 "la carpeta donde está. Compruebe el disco.\n\nDetalle técnico: ")
                                      .arg(QDir::toNativeSeparators(nueva));
            script.expect([&](const modal::Prompt &p) { return p.icon == modal::Exclamation && p.text.startsWith(dicho); },
                          modal::Ok, QStringLiteral("told to look at the disk"));
        }
        if (hecha)
            script.answer(modal::Ok, QStringLiteral("Por favor rellene los datos de la empresa"));
        form<Inicial2>()->CmdNuevo_Click();
        script.verifyDone();
        // The failure was used up, so the sync it aimed at was really attempted.
        QVERIFY2(!os::syncFailurePending(), "the sync was made");
        QVERIFY(!QFileInfo::exists(nueva + QStringLiteral(".parcial")));
        QCOMPARE(QFileInfo::exists(nueva), hecha);
        QCOMPARE(form<DatosEmpresa>()->isVisible(), hecha);
        if (hecha) {
            // The file under the name is the template's, whole, and it is the one in use.
            QCOMPARE(settings::readRuta(), nueva);
            QCOMPARE(RutaBD, nueva);
            // A whole file under the new name passes SQLite's integrity check.
            QCOMPARE(Database::open(nueva)->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const char *tablas = "select count(*) from sqlite_master where type = 'table'";
            // The table count matches the template's.
            QCOMPARE(filas(QString::fromLatin1(tablas), nueva),
                     Database::rowsOfFile(programa->templatePath(), tablas).value(0).value(0).toInt());
            // Asking for more than ten tables rules out a valid file that happens to be nearly
            // empty.
            QVERIFY(filas(QString::fromLatin1(tablas), nueva) > 10);
            return;
        }
        QFile f(settings::rutaFile());
        // On a refusal, the ruta file's bytes and the database in use are exactly as they were
        // before the attempt.
        QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), rutaAntes);
        QCOMPARE(RutaBD, rutaBDAntes);
    }

    // A new database whose name "ruta.cfx" cannot hold, or with "ruta.cfx" unwritable, is refused before
    // anything is made, from the open-or-create window and from File > New alike.
    void newDatabaseThatRutaCannotNameIsRefused_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("rutaEscribible");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("desdeMenu");
        // Each reason is tried from both entry points: three reasons by two ways in, six rows in
        // all.
        for (bool desdeMenu : {false, true}) {
            const QString donde = desdeMenu ? QStringLiteral(" (Archivo > Nuevo)") : QStringLiteral(" (abrir o crear)");
            QTest::newRow(qPrintable(QStringLiteral("double quote") + donde))
                << "taller \"2\".tvx" << true << "no puede contener comillas dobles" << desdeMenu;
            // Ω lies outside Windows-1252, and the message is expected to name both the encoding
            // and the character.
            QTest::newRow(qPrintable(QStringLiteral("outside Windows-1252") + donde))
                << QStringLiteral("taller Ω.tvx") << true << QStringLiteral("Windows-1252 (Ω)") << desdeMenu;
            QTest::newRow(qPrintable(QStringLiteral("ruta.cfx cannot be written") + donde))
                << "otro.tvx" << false << "ruta.cfx" << desdeMenu;
        }
    }

    void newDatabaseThatRutaCannotNameIsRefused()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, rutaEscribible);
        QFETCH(QString, motivo);
        QFETCH(bool, desdeMenu);
        ScriptedModal script;
        // The File > New road needs the main window, so a good database with company data is
        // opened first.
        if (desdeMenu) {
            guardarEmpresa(QStringLiteral("TALLER"));
            escribirRuta(programa->databasePath());
        }
        arrancar();
        const QByteArray rutaAntes = [] {
            QFile f(settings::rutaFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        if (!rutaEscribible) {
            QFile::remove(settings::rutaFile());
            QVERIFY(QDir().mkdir(settings::rutaFile()));  // a folder where the file should be
        }
        const QString nueva = programa->folder() + QLatin1Char('/') + nombre;
        script.answerText(nueva);
        // The reason is captured by value, since the script may call the predicate after this data
        // row's locals would otherwise be read.
        script.expect([motivo](const modal::Prompt &p) { return p.icon == modal::Critical && p.text.contains(motivo); },
                      modal::Ok, QStringLiteral("a refusal naming the reason: ") + motivo);
        if (desdeMenu)
            form<Menu>()->mNuevo_Click();
        else
            form<Inicial2>()->CmdNuevo_Click();
        QVERIFY2(!QFileInfo::exists(nueva), "no database is made");
        QVERIFY(!QFileInfo::exists(nueva + QStringLiteral(".parcial")));
        // The bytes are compared only where the ruta file is still a file, not the folder put in
        // its place.
        if (rutaEscribible) {
            QFile f(settings::rutaFile());
            QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), rutaAntes);
        }
        // From the main window, the open database and its status panel stay as they were.
        if (desdeMenu) {
            QCOMPARE(RutaBD, programa->databasePath());
            QCOMPARE(form<Menu>()->pathPanel(), programa->databasePath());
        }
        QVERIFY(!form<DatosEmpresa>()->isVisible());
        script.verifyDone();
    }

    void newFileCannotReplaceTheOpenDatabase()
    {
        ScriptedModal script;
        guardarEmpresa(QStringLiteral("TALLER"));
        escribirRuta(programa->databasePath());
        arrancar();
        // The chooser is answered with the path of the database already open.
        script.answerText(programa->databasePath());
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok);
        form<Menu>()->mNuevo_Click();
        // The open database keeps its company row; it was not overwritten.
        QCOMPARE(filas(QStringLiteral("select count(*) from DatosEmpresa")), 1);
        QCOMPARE(form<Menu>()->pathPanel(), programa->databasePath());
        script.verifyDone();
    }

    void backupAndCompactionKeepEveryRow()
    {
        ScriptedModal script;
        guardarEmpresa(QStringLiteral("TALLER"));
        auto db = Database::open(programa->databasePath());
        {
            // The 500 inserts are grouped in one Action and committed together.
            Database::Action a(db);
            for (int i = 0; i < 500; ++i)
                db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values (?, ?)"),
                            {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("CLIENTE %1").arg(i)});
            a.commit();
        }
        // If the ids run from 1 to 500, this leaves the 250 rows counted in the backup and after
        // compaction.
        db->execute(QStringLiteral("delete from Clientes where Id_Cli > 250"));
        // The test's own handle is released before start-up opens the file.
        db.reset();
        escribirRuta(programa->databasePath());
        arrancar();
        Menu *menu = form<Menu>();

        const QString copia = programa->folder() + QStringLiteral("/copia.tvx");
        script.answerText(copia);
        script.answer(modal::Ok, QStringLiteral("Copia de seguridad realizada con éxito"));
        menu->run([menu] { menu->mCopiaSeguridad_Click(); });
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes"), copia), 250);

        // With the write-ahead log the file's latest pages may still sit in the WAL file beside it.
        auto tamano = [&] {
            return QFileInfo(programa->databasePath()).size() + QFileInfo(programa->databasePath() + QStringLiteral("-wal")).size();
        };
        // The size counted before compaction includes the -wal file beside the database.
        const qint64 antes = tamano();
        script.answer(modal::Ok, QStringLiteral(" Base de datos compactada."));
        menu->run([menu] { menu->mCompactar_Click(); });
        QVERIFY(tamano() < antes);
        // Compaction must shrink the main file itself below the earlier total of both files.
        QVERIFY(QFileInfo(programa->databasePath()).size() < antes);
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), 250);
        // No compaction work file is left in the program folder.
        QVERIFY(QDir(programa->folder()).entryList({QStringLiteral("DBT_*")}).isEmpty());
        script.verifyDone();
    }

    // The database on another file system than the program folder (a USB stick, a network share, a separate
    // /home): compaction works in place beside it, and work files an earlier compaction left are removed.
    void compactionWorksOnAnotherFileSystemAndClearsOldWorkFiles()
    {
        // /dev/shm is a memory file system on Linux. The test is skipped where it cannot be made,
        // or where it shares a device with the program folder.
        QTemporaryDir otro(QStringLiteral("/dev/shm/taller-XXXXXX"));
        if (!otro.isValid())
            QSKIP("no second file system here");
        struct stat a, b;
        ::stat(QFile::encodeName(otro.path()).constData(), &a);
        ::stat(QFile::encodeName(programa->folder()).constData(), &b);
        // Equal st_dev values mean both paths are on one file system, which would not test the
        // case.
        if (a.st_dev == b.st_dev)
            QSKIP("/dev/shm is on the same file system as the program folder");
        const QString ruta = otro.filePath(QStringLiteral("taller.tvx"));
        QVERIFY(QFile::copy(programa->databasePath(), ruta));
        setRutaBD(ruta);
        Database::open(ruta)->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'ANA')"));
        // Old work files are named in the same way compaction names its own (see the name test
        // below): one in the program folder, and one beside the database.
        const QStringList restos = {programa->folder() + QStringLiteral("/DBT_0705.mdb"), otro.filePath(QStringLiteral("DBT_1122_1.mdb"))};
        for (const QString &r : restos) {
            QFile f(r);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ScriptedModal script;
        script.answer(modal::Ok, QStringLiteral(" Base de datos compactada."));
        Menu *menu = loadedForm<Menu>();
        menu->run([menu] { menu->mCompactar_Click(); });
        script.verifyDone();
        for (const QString &r : restos)
            QVERIFY2(!QFile::exists(r), qPrintable(r));
        // Compaction keeps the one row that was inserted.
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes"), ruta), 1);
        // Every connection is closed before the temporary folder is removed at the end of the
        // scope.
        Database::closeAll();
    }

    // A database file marked read-only is never replaced nor changed by compaction: it is refused.
    void compactionRefusesAReadOnlyFile()
    {
        const QString ruta = programa->databasePath();
        // No write permission is left for anyone.
        QVERIFY(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        struct stat antes;
        ::stat(QFile::encodeName(ruta).constData(), &antes);
        ScriptedModal script;
        script.expect([](const modal::Prompt &p) {
            return p.text.startsWith(QStringLiteral("Error al compactar la base de datos:\nLa base de datos "))
                && p.text.contains(QStringLiteral("es de solo lectura: no se puede compactar"));
        }, modal::Ok, QStringLiteral("refused: read-only"));
        // The refusal brings two messages, and both must be answered in this order.
        script.answer(modal::Ok, QStringLiteral(" *** Error al compactar la base de datos ***"));
        Menu *menu = loadedForm<Menu>();
        menu->run([menu] { menu->mCompactar_Click(); });
        script.verifyDone();
        Database::closeAll();
        struct stat despues;
        ::stat(QFile::encodeName(ruta).constData(), &despues);
        // The same inode, mode and modification time show the file was neither replaced nor
        // written.
        QCOMPARE(despues.st_ino, antes.st_ino);
        QCOMPARE(despues.st_mode, antes.st_mode);
        QCOMPARE(despues.st_mtime, antes.st_mtime);
        // The owner gets write access back after the checks.
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A backup that cannot be made is reported as such, never as a success, and leaves nothing behind.
    void aFailedBackupIsNotAnnouncedAsASuccess()
    {
        // The folders named in the destination do not exist, so the backup cannot be written.
        const QString destino = programa->folder() + QStringLiteral("/no/existe/copia.tvx");
        ScriptedModal script;
        script.answerText(destino);
        script.expect([](const modal::Prompt &p) {
            return p.text.startsWith(QStringLiteral("No se ha podido realizar la copia de seguridad")) && p.icon == modal::Critical;
        }, modal::Ok, QStringLiteral("the backup failed"));
        Menu *menu = loadedForm<Menu>();
        menu->run([menu] { menu->mCopiaSeguridad_Click(); });
        script.verifyDone();
        QVERIFY(!QFile::exists(destino));
        // Neither the backup nor its ".parcial" work copy is left behind.
        QVERIFY(!QFile::exists(destino + QStringLiteral(".parcial")));
    }

    void compactionWorkFileNeverMeetsAnEarlierOne()
    {
        // Only the time's minutes and seconds, two digits each, make the name: 10:07:05 gives
        // "DBT_0705.mdb".
        const QString primero = Menu::compactionFileName(QTime(10, 7, 5));
        QCOMPARE(QFileInfo(primero).fileName(), QStringLiteral("DBT_0705.mdb"));
        QFile f(primero);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // When that name is taken, "_1" is added to the same time's name.
        QCOMPARE(QFileInfo(Menu::compactionFileName(QTime(10, 7, 5))).fileName(), QStringLiteral("DBT_0705_1.mdb"));
    }

    void closingTheMainWindowOffersABackupAndEnds()
    {
        ScriptedModal script;
        guardarEmpresa(QStringLiteral("TALLER"));
        escribirRuta(programa->databasePath());
        arrancar();
        // The database's bytes before the main window is closed.
        const QByteArray antes = [&] {
            QFile f(programa->databasePath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // Answering No to the backup offer ends the program without a backup.
        script.answer(modal::No, QStringLiteral("¿Realizar copia de seguridad antes de salir?"));
        form<Menu>()->close();
        QVERIFY(programEnded());
        QVERIFY(!form<Menu>()->isVisible());
        QFile f(programa->databasePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Closing the main window leaves the database file byte for byte as it was.
        QCOMPARE(f.readAll(), antes);
        script.verifyDone();
    }

    void guidHasTheFixedShape()
    {
        const QString guid = GetGUID();
        // Groups of 8, 4, 4 and 16 hexadecimal digits with three dashes make 35 characters, and
        // the digits are upper case.
        QCOMPARE(guid.size(), 35);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{16}$")).match(guid).hasMatch());
    }
};

TALLER_TEST_MAIN(TestArranque)
#include "tst_arranque.moc"
