// The client window on a real database: the client record, its vehicles and its history.
#include "application.h"
#include "busquedaclientes.h"
#include "clientes.h"
#include "database.h"
#include "fixture.h"
#include "programa.h"
#include "historialveh.h"
#include "menu.h"
#include "opcentrada.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <sqlite3.h>

// Drives the Clientes window against a real database. Helpers insert rows directly with SQL. A
// test then opens the window through abrir or abrirActiva, clicks its buttons or types into its
// boxes, and checks both the widgets and the stored rows. Each test that opens the window first
// declares a ScriptedModal and lists the prompts it expects, with expect or answer, before the
// action that raises them. It then calls verifyDone. db(), form, loadedForm, prepararPrograma and
// terminar come from ProgramaEnPrueba.
class TestClientes : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qlonglong cliente(const QString &codigo, const QString &nombre, const QString &nif = QStringLiteral("12345678Z"))
    {
        // Only Codigo, Nombre and NIF are given, so the other columns take the table's defaults.
        // The discount test below counts on a client made here having Descuento 0 and a null
        // DiaDePago. The default NIF keeps all three fields the window requires filled. The
        // returned id is the Id_Cli that vehiculo, odt and the document inserts link to.
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values (?, ?, ?)"), {codigo, nombre, nif});
        return db()->lastInsertId();
    }

    // Make and model have defaults, so a vehicle made here always has the plate, make and model
    // the window requires. It returns the vehicle's row id, which odt takes as the vehicle of a
    // work order and the owner search reports as IdCoche.
    qlonglong vehiculo(qlonglong idCli, const QString &matricula, const QString &marca = QStringLiteral("SEAT"),
                       const QString &modelo = QStringLiteral("IBIZA"))
    {
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (?, ?, ?, ?)"),
                      {idCli, matricula, marca, modelo});
        return db()->lastInsertId();
    }

    // A work order links both to the client and, through Id_Coche, to a vehicle. The delete tests
    // pass 0 as the vehicle because they only count orders by client. The date is stored as given,
    // in yyyy-MM-dd form, and the history grids show it as dd/MM/yyyy, so 2008-04-01 becomes
    // 01/04/2008.
    void odt(qlonglong idCli, qlonglong idVeh, const QString &nodt, const QString &fecha)
    {
        db()->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli, Id_Coche) values (?, ?, ?, ?)"),
                      {nodt, fecha, idCli, idVeh});
    }

    // Adds one work line and one material under the same work order number; MSHTrabajosODT and
    // MSHMateriales show these for the selected order.
    void lineasOdt(const QString &nodt, const QString &trabajo, const QString &material)
    {
        db()->execute(QStringLiteral("insert into TrabajosRealizadosODT (NODT, TRealizado) values (?, ?)"), {nodt, trabajo});
        db()->execute(QStringLiteral("insert into MaterialesODT (NODT, Descripcion) values (?, ?)"), {nodt, material});
    }

    // Reads the first value of a query as an int. Most calls count rows, but the discount test
    // also uses it to read a stored column of its single client.
    int filas(const QString &sql, const QVariantList &params = {}) { return db()->scalar(sql, params).toInt(); }

    // The next prompt is a critical message that begins with the text (a refused save may add that nothing of it
    // was stored).
    static void esperarRechazo(ScriptedModal &script, const QString &mensaje)
    {
        // Requiring both the prefix and the Critical icon keeps a prompt that merely opens with
        // the same words, but has another icon, from being taken for the refusal. The prompt is
        // answered Ok.
        script.expect([mensaje](const modal::Prompt &p) { return p.text.startsWith(mensaje) && p.icon == modal::Critical; },
                      modal::Ok, mensaje);
    }

    Clientes *abrir()
    {
        // After Show returns, the first client in code order is already in the boxes, which the
        // opening tests check straight away.
        Clientes *w = form<Clientes>();
        w->Show();
        return w;
    }

    // Key clicks and focus checks need the window to hold keyboard focus, so the tests that type
    // through QTest or check hasFocus open it here. If activation times out, only a warning is
    // printed and the test goes on.
    Clientes *abrirActiva()
    {
        Clientes *w = abrir();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the client window did not become active");
        return w;
    }

    // A user's click on a row of a grid (the column must be visible).
    static void pulsarFila(FlexGrid *grid, int fila, int columna)
    {
        // fila counts the fixed header rows, as TextMatrix does, while the model index does not,
        // so they are subtracted. With one fixed row, fila 2 is model row 1, the second vehicle.
        // The click lands on the centre of the cell in the viewport, the same path as a user's
        // click. A column of width 0 has no area to click.
        const QRect r = grid->visualRect(grid->model()->index(fila - grid->FixedRows(), columna));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }

    static QStringList columna(FlexGrid *grid, int col)
    {
        QStringList out;
        // Starting at row 1 skips one header row, so each data row gives one entry. A grid whose
        // Rows() is 0, such as an emptied vehicle list, gives an empty list.
        for (int r = 1; r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, col);
        return out;
    }

private slots:
    void init()
    {
        // The menu's panel path is only set once prepararPrograma has succeeded. Tests count on
        // starting with no clients; several compare row counts with exactly what they inserted
        // themselves.
        if (!prepararPrograma())
            return;
        loadedForm<Menu>()->setPathPanel(RutaBD);
    }

    // QtTest runs this after every test function, including one that stops at a failed check or
    // leaves a search window open, as the change-of-owner test does.
    void cleanup() { terminar(); }

    // ---- opening ----

    void opensOnTheFirstClientOfTheNumericOrder()
    {
        // The codes are inserted out of order, so the window's order can only come from sorting by
        // each code's numeric value. ABC counts as 0; 0009, 0010, 12 and 0013 follow as 9, 10, 12
        // and 13. Plain text order would put 12 after 0013 and ABC last. The navigation buttons
        // are indexed 0 first, 1 previous, 2 next and 3 last, and four presses of "next" walk the
        // remaining four clients.
        ScriptedModal script;
        for (const QString &c : {QStringLiteral("0010"), QStringLiteral("0009"), QStringLiteral("12"), QStringLiteral("0013"),
                                 QStringLiteral("ABC")})
            cliente(c, QStringLiteral("CLIENTE ") + c);
        Clientes *w = abrir();
        // Opening shows the client tab in browse mode: the client can be changed, deleted or given
        // a vehicle, nothing is waiting to be saved, and every client box is read-only.
        QCOMPARE(w->SSTab1->currentIndex(), 0);
        QStringList orden{w->TxtCodigo->text()};
        for (int i = 0; i < 4; ++i) {
            w->KewlButtons1[2]->click();
            orden << w->TxtCodigo->text();
        }
        // A code that does not begin with a digit counts as 0.
        QCOMPARE(orden, (QStringList{"ABC", "0009", "0010", "12", "0013"}));
        QVERIFY(w->CmdModificar->isEnabled());
        QVERIFY(w->CmdEliminar->isEnabled());
        QVERIFY(w->CmdNuevoV->isEnabled());
        QVERIFY(!w->CmdGuardar->isEnabled());
        for (QLineEdit *e : w->clientBoxes())
            QVERIFY(e->isReadOnly());
        script.verifyDone();
    }

    void anEmptyTableOpensWithNothingToChange()
    {
        // With no client only "Nuevo" is enabled. Pressing each navigation button over the empty
        // recordset leaves the code box empty, and no prompt is scripted for any of them.
        ScriptedModal script;
        Clientes *w = abrir();
        QVERIFY(w->TxtCodigo->text().isEmpty());
        QVERIFY(!w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdEliminar->isEnabled());
        QVERIFY(!w->CmdNuevoV->isEnabled());
        QVERIFY(w->CmdNuevo->isEnabled());
        for (int i = 0; i < 4; ++i)
            w->KewlButtons1[i]->click();
        QVERIFY(w->TxtCodigo->text().isEmpty());
        script.verifyDone();
    }

    // ---- new client, code, save, cancel ----

    void newClientGetsFirstFreeCode_data()
    {
        // Each row lists the codes stored before "Nuevo" and the code that must be proposed. That
        // code is the smallest four-digit, zero-padded number from 0001 up that no stored code
        // equals exactly.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << QStringList{} << "0001";
        QTest::newRow("after the first") << QStringList{"0001"} << "0002";
        QTest::newRow("a gap") << QStringList{"0001", "0002", "0004"} << "0003";
        QStringList once;
        for (int i = 1; i <= 11; ++i)
            once << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        // operator<< appends to the list and returns it, so this row stores twelve codes. The code
        // "12", written without zeros, is a different code from 0012, so 0012 is the first free
        // one.
        QTest::newRow("12 without zeros does not hold back 0012") << (once << "12") << "0012";
        // A1 and B are not numbers, and "0001 " carries a trailing space, so none of them takes
        // 0001.
        QTest::newRow("other codes do not count") << QStringList{"A1", "0001 ", "B"} << "0001";
    }

    // "Nuevo" only prepares the boxes. Every client box becomes editable, with just the code
    // filled in. The vehicle and history tabs and the second exit button stay disabled until the
    // client is saved or cancelled. The row count shows that nothing has been inserted yet.
    void newClientGetsFirstFreeCode()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, proposed);
        ScriptedModal script;
        for (const QString &c : stored)
            cliente(c, QStringLiteral("X"));
        Clientes *w = abrir();
        w->CmdNuevo->click();
        QCOMPARE(w->TxtCodigo->text(), proposed);
        for (QLineEdit *e : w->clientBoxes()) {
            QVERIFY(!e->isReadOnly());
            if (e != w->TxtCodigo)
                QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        }
        QVERIFY(!w->SSTab1->isTabEnabled(1));
        QVERIFY(!w->SSTab1->isTabEnabled(2));
        QVERIFY(!w->CmdNuevo->isEnabled());
        QVERIFY(!w->CmdSalir[1]->isEnabled());
        QVERIFY(w->CmdGuardar->isEnabled());
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), stored.size());
        script.verifyDone();
    }

    void newClientsAreSavedOneAfterTheOther()
    {
        ScriptedModal script;
        Clientes *w = abrir();
        for (const QString &esperado : {QStringLiteral("0001"), QStringLiteral("0002")}) {
            // The handler is called directly here rather than through a click. On the second pass
            // "Nuevo" must propose 0002 because 0001 is now stored.
            w->CmdNuevo_Click();
            QCOMPARE(w->TxtCodigo->text(), esperado);
            w->txtNombre->setText(QStringLiteral("TALLERES ") + esperado);
            w->TxtNif->setText(QStringLiteral("B12345674"));
            w->txtCalle->setText(QStringLiteral("MAYOR 1"));
            w->TxtDescuento->setText(QStringLiteral("5"));
            w->CmdGuardar->click();
            QCOMPARE(w->TxtCodigo->text(), esperado);  // the saved client is the current one
            QVERIFY(!w->TxtId->text().isEmpty());
        }
        // Ordering by Id_Cli returns the rows in insertion order. txtCalle is stored in Direccion,
        // and the discount typed as "5" comes back as the number 5.
        const auto guardados = db()->rows(QStringLiteral("select Codigo, Nombre, NIF, Direccion, Descuento from Clientes order by Id_Cli"));
        QCOMPARE(guardados.size(), 2);
        QCOMPARE(guardados[1], (QVariantList{"0002", "TALLERES 0002", "B12345674", "MAYOR 1", 5}));
        // After the save the window is back to the browse buttons for the saved client, and the
        // vehicle tab is open to it.
        QVERIFY(w->CmdNuevo->isEnabled());
        QVERIFY(w->CmdModificar->isEnabled());
        QVERIFY(w->CmdNuevoV->isEnabled());
        QVERIFY(!w->CmdGuardar->isEnabled());
        QVERIFY(w->SSTab1->isTabEnabled(1));
        QVERIFY(!w->txtNombre->isReadOnly());  // "Guardar" leaves the boxes as the edit had them
        script.verifyDone();
    }

    // The commit of a new client fails (the disk is full, the file is locked): the user is told that nothing
    // was stored, the window still shows the new client as typed, and "Guardar" again stores it with that code.
    void aClientWhoseCommitFailsIsNotShownAsStored()
    {
        // Inserted by SQL so that "Nuevo" proposes 0002 and the table already holds one row to
        // count against.
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0001', 'ANA', '1A')"));
        ScriptedModal script;
        Clientes *w = abrir();
        w->CmdNuevo_Click();
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("0002"));
        w->txtNombre->setText(QStringLiteral("LLENO 7"));
        w->TxtNif->setText(QStringLiteral("B12345674"));
        // The hook is set after the typing, so only the save's own commit meets it. In SQLite, a
        // commit hook that returns non-zero turns the commit into a rollback, so the save fails at
        // its last step.
        sqlite3_commit_hook(db()->handle(), [](void *) { return 1; }, nullptr);
        // The prompt must be critical, must say that no change was stored, and must not carry the
        // phrase "not an error".
        script.expect([](const modal::Prompt &p) {
            return p.icon == modal::Critical && p.text.contains(QStringLiteral("No se ha guardado ningún cambio"))
                && !p.text.contains(QStringLiteral("not an error"));
        }, modal::Ok, QStringLiteral("nothing stored"));
        w->CmdGuardar->click();
        // The hook is cleared right after the failed save so the second save below commits
        // normally.
        sqlite3_commit_hook(db()->handle(), nullptr, nullptr);
        script.verifyDone();
        // sqlite3_get_autocommit returns non-zero only when no transaction is open, so the failed
        // save has not left one behind for later statements to join.
        QVERIFY(sqlite3_get_autocommit(db()->handle()));
        // Only the client inserted at the start is stored. The boxes, the code 0002 and an enabled
        // Guardar still hold the edit.
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Clientes")).toInt(), 1);
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("0002"));
        QCOMPARE(w->txtNombre->text(), QStringLiteral("LLENO 7"));
        QVERIFY(w->CmdGuardar->isEnabled());
        // Nothing was used up: the same client is stored with the same code.
        w->CmdGuardar->click();
        script.verifyDone();
        // The second press stores, under 0002, the name typed before the failure.
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Clientes where Codigo = '0002'")).toString(), QStringLiteral("LLENO 7"));
    }

    // Every row leaves at least one of the three required boxes empty, and the last row leaves all
    // three empty.
    void savingRequiresCodeNameAndTaxNumber_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("nif");
        QTest::newRow("no code") << "" << "PEPE" << "12345678Z";
        QTest::newRow("no name") << "0001" << "" << "12345678Z";
        QTest::newRow("no tax number") << "0001" << "PEPE" << "";
        QTest::newRow("all three") << "" << "" << "";
    }

    void savingRequiresCodeNameAndTaxNumber()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, nombre);
        QFETCH(QString, nif);
        ScriptedModal script;
        Clientes *w = abrir();
        w->CmdNuevo->click();
        // "Nuevo" has already filled TxtCodigo with a proposed code, so the row's code overwrites
        // it; two rows set it empty.
        w->TxtCodigo->setText(codigo);
        w->txtNombre->setText(nombre);
        w->TxtNif->setText(nif);
        // The text must match exactly and the icon must be critical.
        script.expect([](const modal::Prompt &p) {
            return p.text == QLatin1String("Los campos Codigo Nombre y NIF son obligatorios") && p.icon == modal::Critical;
        }, modal::Ok);
        w->CmdGuardar->click();
        script.verifyDone();
        // The refusal leaves the edit open. Guardar and Cancelar stay enabled, nothing is
        // inserted, and the recordset is still in add mode, so the same pending row remains.
        QVERIFY(w->CmdGuardar->isEnabled());
        QVERIFY(w->CmdCancelar->isEnabled());
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), 0);
        QCOMPARE(w->AdodcClientes->recordset()->editMode(), Recordset::EditAdd);
    }

    void cancelAfterNewShowsTheFirstClientAgain()
    {
        ScriptedModal script;
        // 0002 is inserted first so that the first client in code order is not the first row
        // inserted. The test moves to the last client before "Nuevo", which shows that "Cancelar"
        // returns to the first client in code order and not to the one shown before.
        cliente(QStringLiteral("0002"), QStringLiteral("SEGUNDO"));
        cliente(QStringLiteral("0001"), QStringLiteral("PRIMERO"));
        Clientes *w = abrir();
        w->KewlButtons1[3]->click();
        w->CmdNuevo->click();
        w->txtNombre->setText(QStringLiteral("NO SE GUARDA"));
        w->CmdCancelar->click();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("PRIMERO"));
        // The cancelled row is gone from the recordset as well as the table, with two clients in
        // each. The boxes are read-only again and the history tab is enabled.
        QCOMPARE(w->AdodcClientes->recordset()->RecordCount(), 2);
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), 2);
        for (QLineEdit *e : w->clientBoxes())
            QVERIFY(e->isReadOnly());
        QVERIFY(w->CmdNuevo->isEnabled());
        QVERIFY(w->SSTab1->isTabEnabled(2));
        script.verifyDone();
    }

    void cancelAfterNewOverAnEmptyTableLeavesTheBoxesEmpty()
    {
        ScriptedModal script;
        Clientes *w = abrir();
        w->CmdNuevo->click();
        w->txtNombre->setText(QStringLiteral("NADA"));
        w->CmdCancelar->click();
        // Cancelling a new client over an empty table leaves the boxes empty; it does not keep the
        // proposed code.
        QVERIFY(w->TxtCodigo->text().isEmpty());
        QVERIFY(w->txtNombre->text().isEmpty());
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), 0);
        // With no client there is nothing to change or delete.
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        // After this cancel, a click on "Modificar" or "Eliminar" each raises the prompt that no
        // record is active, and Guardar stays disabled.
        w->CmdModificar->click();
        QVERIFY(!w->CmdGuardar->isEnabled());
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->CmdEliminar->click();
        script.verifyDone();
    }

    void changeAndCancelPutsBackTheStoredValues()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("ORIGINAL"));
        Clientes *w = abrir();
        // "Modificar" unlocks every box, the code included, and keeps "Nuevo" off. "Cancelar" puts
        // back the name read from the database, and a second edit saved with Guardar changes the
        // stored name.
        w->CmdModificar->click();
        QVERIFY(w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdNuevo->isEnabled());
        QVERIFY(!w->TxtCodigo->isReadOnly());
        w->txtNombre->setText(QStringLiteral("CAMBIADO"));
        w->CmdCancelar->click();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("ORIGINAL"));
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Clientes")).toString(), QStringLiteral("ORIGINAL"));
        w->CmdModificar->click();
        w->txtNombre->setText(QStringLiteral("CAMBIADO"));
        w->CmdGuardar->click();
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Clientes")).toString(), QStringLiteral("CAMBIADO"));
        script.verifyDone();
    }

    void movingWhileEditingDropsTheUnsavedRow()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("UNO"));
        const qlonglong dos = cliente(QStringLiteral("0002"), QStringLiteral("DOS"));
        vehiculo(dos, QStringLiteral("2222BBB"));
        Clientes *w = abrir();
        w->CmdModificar->click();
        w->txtNombre->setText(QStringLiteral("SIN GUARDAR"));
        // The next button moves to DOS while the edit is still open. UNO, shown at opening, has no
        // vehicle, so the grid's 0 rows show that DOS's vehicle was not loaded. The typed name
        // reaches no row.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("DOS"));
        QVERIFY(w->CmdCancelar->isEnabled());             // still editing
        QCOMPARE(w->MSHVehiculos->Rows(), 0);             // no reload while editing
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes where Nombre = 'SIN GUARDAR'")), 0);
        script.verifyDone();
    }

    void typingWhileBrowsingIsNotStored()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("UNO"));
        const qlonglong dos = cliente(QStringLiteral("0002"), QStringLiteral("DOS"));
        vehiculo(dos, QStringLiteral("1111AAA"));
        vehiculo(dos, QStringLiteral("2222BBB"));
        Clientes *w = abrir();
        // The test moves to DOS, the last client, and saves one unchanged edit of the client and
        // one of its first vehicle. Both sets of boxes are left unlocked.
        w->KewlButtons1[3]->click();
        w->CmdModificar->click();
        w->CmdGuardar->click();
        w->SSTab1->setCurrentIndex(1);
        w->CmdModificarV->click();
        w->CmdGuardarV->click();
        QVERIFY(!w->txtMatricula->isReadOnly());
        // "Guardar" leaves the boxes unlocked, but what is typed afterwards goes nowhere without another edit.
        w->txtNombre->clear();
        w->txtMatricula->setText(QStringLiteral("BORRADA"));
        // Clicking the second vehicle row loads 2222BBB over the typed plate. Moving to the first
        // client then leaves the blanked name behind. The stored name and plates stay unchanged.
        pulsarFila(w->MSHVehiculos, 2, 2);
        QCOMPARE(w->txtMatricula->text(), QStringLiteral("2222BBB"));
        w->KewlButtons1[0]->click();
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Clientes where Codigo = '0002'")).toString(), QStringLiteral("DOS"));
        QCOMPARE(filas(QStringLiteral("select count(*) from Vehiculos where Matricula = 'BORRADA'")), 0);
        script.verifyDone();
    }

    void closingWhileEditingStoresNothing()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("UNO"));
        Clientes *w = abrir();
        // Closing while a new client is pending hides the window and inserts nothing; the table
        // keeps only UNO.
        w->CmdNuevo->click();
        w->txtNombre->setText(QStringLiteral("A MEDIAS"));
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), 1);
        script.verifyDone();
    }

    // ---- delete ----

    void deleteIsRefusedWhileTheClientHasDocuments_data()
    {
        // Each row gives how many counter-sale invoices, vehicle-sale invoices, free invoices and
        // work orders the client has, and the exact refusal expected. Only kinds with a count
        // above 0 are named, in that order. "y" goes before the last kind and commas before the
        // others, so 1, 2, 3, 4 names all four kinds and 0, 0, 1, 0 names only the free invoices.
        QTest::addColumn<int>("facturas");
        QTest::addColumn<int>("coches");
        QTest::addColumn<int>("libres");
        QTest::addColumn<int>("odts");
        QTest::addColumn<QString>("mensaje");
        const QString a = QStringLiteral("No se puede eliminar este cliente porque tiene ");
        QTest::newRow("counter-sale invoices") << 2 << 0 << 0 << 0 << a + "2 Facturas a su nombre.";
        QTest::newRow("invoices and work orders") << 2 << 0 << 0 << 3 << a + "2 Facturas y 3 Ordenes de trabajo a su nombre.";
        QTest::newRow("every kind") << 1 << 2 << 3 << 4
                                    << a + "1 Facturas, 2 Facturas de venta de Vehiculos, 3 Facturas libres y 4 Ordenes de "
                                           "trabajo a su nombre.";
        QTest::newRow("free invoices") << 0 << 0 << 1 << 0 << a + "1 Facturas libres a su nombre.";
    }

    void deleteIsRefusedWhileTheClientHasDocuments()
    {
        QFETCH(int, facturas);
        QFETCH(int, coches);
        QFETCH(int, libres);
        QFETCH(int, odts);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("DEUDOR"));
        // With a second client stored, the count of 2 and the name DEUDOR below show that neither
        // the table nor the window moved.
        cliente(QStringLiteral("0002"), QStringLiteral("OTRO"));
        // Only Id_Cli and a document number are filled in, because the documents are counted by
        // client. F0, F1 and the like just make each row distinct.
        for (int i = 0; i < facturas; ++i)
            db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli) values (?, ?)"), {QStringLiteral("F%1").arg(i), id});
        for (int i = 0; i < coches; ++i)
            db()->execute(QStringLiteral("insert into FacturasCoches (NFactura, Id_Cli) values (?, ?)"), {QStringLiteral("C%1").arg(i), id});
        for (int i = 0; i < libres; ++i)
            db()->execute(QStringLiteral("insert into FacturasLibres (NFactura, Id_Cli) values (?, ?)"), {QStringLiteral("L%1").arg(i), id});
        // These work orders take vehicle 0, since only their client matters here.
        for (int i = 0; i < odts; ++i)
            odt(id, 0, QStringLiteral("ODT/%1").arg(i), QStringLiteral("2008-04-01"));
        Clientes *w = abrir();
        // The confirmation, which names the client, is answered Yes. The critical refusal with the
        // document counts is expected after it.
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar el registro DEUDOR"));
        script.expect([&](const modal::Prompt &p) { return p.text == mensaje && p.icon == modal::Critical; }, modal::Ok, mensaje);
        w->CmdEliminar->click();
        script.verifyDone();
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), 2);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("DEUDOR"));
    }

    void deleteAnsweredNoChangesNothing()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("PEPE"));
        Clientes *w = abrir();
        // The confirmation is recognised by its Yes/No buttons and lack of icon rather than by its
        // text. Answering No leaves both the row and the window as they were.
        script.expect([](const modal::Prompt &p) { return p.buttons == modal::YesNo && p.icon == modal::NoIcon; }, modal::No);
        w->CmdEliminar->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), 1);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("PEPE"));
        script.verifyDone();
    }

    void aClientWithOnlyVehiclesIsDeletedAndTheVehiclesStay()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("PRIMERO"));
        const qlonglong id = cliente(QStringLiteral("0002"), QStringLiteral("CON COCHES"));
        cliente(QStringLiteral("0003"), QStringLiteral("TERCERO"));
        vehiculo(id, QStringLiteral("1111AAA"));
        vehiculo(id, QStringLiteral("2222BBB"));
        Clientes *w = abrir();
        // The client deleted is the middle one of three. Afterwards the window shows PRIMERO, the
        // first client, not TERCERO, the next one. Its two vehicles stay and still carry its
        // Id_Cli.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("CON COCHES"));
        script.answer(modal::Yes);
        w->CmdEliminar->click();
        script.verifyDone();
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes where Id_Cli = ?"), {id}), 0);
        QCOMPARE(filas(QStringLiteral("select count(*) from Vehiculos where Id_Cli = ?"), {id}), 2);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("PRIMERO"));
    }

    void deletingTheLastClientEmptiesTheWindow()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("UNICO"));
        // The id must be 1, because after the last delete the history falls back on client id 1.
        // The vehicle and the Albaranes row below are linked to that id so the fallback has rows
        // to show.
        QCOMPARE(id, qlonglong(1));
        vehiculo(id, QStringLiteral("1234ABC"));
        db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, Id_Cli) values ('AR1', 1)"));
        // This Salidas line of AR1 is what MSHRecambios lists as FILTRO after the delete.
        db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Codigo, Descripcion, Cantidad, Precio) "
                                     "values ('AR1', 'FIL', 'FILTRO', 1, 10)"));
        Clientes *w = abrir();
        script.answer(modal::Yes);
        // Confirming deletes the only client, and the window then announces with an exclamation
        // that all clients were deleted.
        script.expect([](const modal::Prompt &p) {
            return p.text == QLatin1String("Se han eliminado todos los clientes") && p.icon == modal::Exclamation;
        }, modal::Ok);
        w->CmdEliminar->click();
        script.verifyDone();
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes")), 0);
        for (QLineEdit *e : w->clientBoxes())
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        // With no client left, "Eliminar", "Modificar", the vehicle "Nuevo" and the client search
        // are all disabled.
        QVERIFY(!w->CmdEliminar->isEnabled());
        QVERIFY(!w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdNuevoV->isEnabled());
        QVERIFY(!w->CmdBuscarCli->isEnabled());
        // With no client the history falls back on the client id 1: whatever still names it is shown.
        QCOMPARE(w->TxtId->text(), QStringLiteral("1"));
        QCOMPARE(columna(w->MSHVehiculos, 2), QStringList{"1234ABC"});
        QCOMPARE(columna(w->MSHRecambios, 5), QStringList{"FILTRO"});
        // "Nuevo" still works afterwards.
        w->CmdNuevo->click();
        // The table is empty again, so "Nuevo" proposes 0001.
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("0001"));
    }

    // ---- navigation ----

    void navigationButtons_data()
    {
        // desde and hasta are 1-based AbsolutePosition values among three clients, and boton
        // indexes KewlButtons1 as first, previous, next and last. On the first client "previous"
        // stays at 1, and on the last client "next" stays at 3.
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("boton");
        QTest::addColumn<int>("hasta");
        QTest::newRow("first") << 3 << 0 << 1;
        QTest::newRow("previous") << 2 << 1 << 1;
        QTest::newRow("previous on the first") << 1 << 1 << 1;
        QTest::newRow("next") << 1 << 2 << 2;
        QTest::newRow("next on the last") << 3 << 2 << 3;
        QTest::newRow("last") << 1 << 3 << 3;
    }

    void navigationButtons()
    {
        QFETCH(int, desde);
        QFETCH(int, boton);
        QFETCH(int, hasta);
        ScriptedModal script;
        QList<qlonglong> ids;
        for (int i = 1; i <= 3; ++i) {
            // Codes 0001 to 0003 sort in insertion order, so position i holds client Ci with
            // vehicle MATi.
            ids << cliente(QStringLiteral("000%1").arg(i), QStringLiteral("C%1").arg(i));
            vehiculo(ids.last(), QStringLiteral("MAT%1").arg(i));
        }
        Clientes *w = abrir();
        // The start is set on the recordset itself, without a click, so that only the single
        // button press is under test. The name check then shows the boxes follow the recordset.
        w->AdodcClientes->recordset()->setAbsolutePosition(desde);
        w->KewlButtons1[boton]->click();
        QCOMPARE(w->AdodcClientes->recordset()->AbsolutePosition(), hasta);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("C%1").arg(hasta));
        // Each move reloads the vehicles of the client shown.
        QCOMPARE(columna(w->MSHVehiculos, 2), QStringList{QStringLiteral("MAT%1").arg(hasta)});
        script.verifyDone();
    }

    // ---- tax number and keys ----

    void taxNumberIsCompletedAsItIsTyped_data()
    {
        // With OptNIF, the eighth digit completes the number with its letter and moves the focus
        // on to the accounting code. Z is the letter the NIF rule gives for 12345678, whose
        // remainder on division by 23 is 14. With OptCIF or OptLIBRE the text stays as typed and
        // the focus does not move.
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<bool>("focoMovido");
        QTest::newRow("NIF") << "OptNIF" << "12345678Z" << true;
        QTest::newRow("CIF") << "OptCIF" << "12345678" << false;
        QTest::newRow("LIBRE") << "OptLIBRE" << "12345678" << false;
    }

    void taxNumberIsCompletedAsItIsTyped()
    {
        QFETCH(QString, opcion);
        QFETCH(QString, mostrado);
        QFETCH(bool, focoMovido);
        ScriptedModal script;
        Clientes *w = abrirActiva();
        w->CmdNuevo->click();
        w->findChild<QRadioButton *>(opcion)->setChecked(true);
        w->TxtNif->setFocus();
        // keyClicks sends one key at a time, so the completion happens during typing, as it would
        // for a user's keys.
        QTest::keyClicks(w->TxtNif, QStringLiteral("12345678"));
        QCOMPARE(w->TxtNif->text(), mostrado);
        QCOMPARE(w->txtCodContable->hasFocus(), focoMovido);
        script.verifyDone();
    }

    void aStoredEightCharacterTaxNumberIsShownAsStored()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("A"), QStringLiteral("87654321"));
        cliente(QStringLiteral("0002"), QStringLiteral("B"), QStringLiteral("12345678"));
        // Completion happens only during typing. Stored eight-character numbers are shown
        // unchanged at opening and after moving, and the table still holds both at length 8.
        Clientes *w = abrir();
        QCOMPARE(w->TxtNif->text(), QStringLiteral("87654321"));
        w->KewlButtons1[2]->click();
        QCOMPARE(w->TxtNif->text(), QStringLiteral("12345678"));
        QCOMPARE(filas(QStringLiteral("select count(*) from Clientes where length(NIF) = 8")), 2);
        script.verifyDone();
    }

    void leavingAWrongTaxNumberWarnsWithoutBlocking()
    {
        ScriptedModal script;
        // A CIF whose control digit does not match is reported when Enter leaves the box and is
        // answered Ok, and the focus still moves on. Guardar then stores the number as typed.
        Clientes *w = abrirActiva();
        w->CmdNuevo->click();
        w->OptCIF->setChecked(true);
        w->TxtNif->setFocus();
        QTest::keyClicks(w->TxtNif, QStringLiteral("P12345674"));
        script.answer(modal::Ok, QStringLiteral("El cif no es correcto, el dígito de control no coincide"));
        QTest::keyClick(w->TxtNif, Qt::Key_Return);
        script.verifyDone();
        QVERIFY(w->txtCodContable->hasFocus());
        w->txtNombre->setText(QStringLiteral("EMPRESA"));
        w->CmdGuardar->click();
        QCOMPARE(db()->scalar(QStringLiteral("select NIF from Clientes")).toString(), QStringLiteral("P12345674"));
    }

    void keyFilters_data()
    {
        // Each row types into one client box and gives the text the box keeps. TxtCodigo keeps the
        // focus on Enter, and an empty trasEnter skips the focus check.
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("trasEnter");  // the box that has the focus after Enter
        QTest::newRow("name: upper case") << "txtNombre" << "jose perez" << "JOSE PEREZ" << "txtEmpresa";
        QTest::newRow("trade name: on to the tax number") << "txtEmpresa" << "taxis" << "TAXIS" << "TxtNif";
        QTest::newRow("accounting code: on to the street") << "txtCodContable" << "430" << "430" << "txtCalle";
        QTest::newRow("province: on to the postal code") << "txtProvincia" << "madrid" << "MADRID" << "txtCodPostal";
        QTest::newRow("fax: on to the discount") << "txtFax" << "91" << "91" << "TxtDescuento";
        QTest::newRow("code: upper case, Enter stays") << "TxtCodigo" << "ab1" << "AB1" << "TxtCodigo";
        // Letters are dropped from the postal code, so 28a0b1 keeps 2801; the discount and the
        // payment day drop them the same way.
        QTest::newRow("postal code: digits only") << "txtCodPostal" << "28a0b1" << "2801" << "txtTelefono";
        QTest::newRow("discount: digits only") << "TxtDescuento" << "1x5" << "15" << "txtFormaPago";
        QTest::newRow("bank: upper case") << "txtBanco" << "caja rural" << "CAJA RURAL" << "txtSucursal";
        QTest::newRow("payment day: digits") << "txtDiaPago" << "d15" << "15" << "";
    }

    void keyFilters()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(QString, trasEnter);
        ScriptedModal script;
        Clientes *w = abrirActiva();
        w->CmdNuevo->click();
        auto *box = w->findChild<QLineEdit *>(caja);
        QVERIFY(box);
        // The box is cleared first because "Nuevo" has already put the proposed code in TxtCodigo,
        // and the typed text must replace it.
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, tecleado);
        QCOMPARE(box->text(), queda);
        // Backspace removes the last character, so JOSE PEREZ becomes JOSE PERE. Enter then
        // changes nothing but the focus.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), queda.chopped(1));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), queda.chopped(1));
        if (!trasEnter.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), trasEnter);
        script.verifyDone();
    }

    // The discount and the payment day read what is typed as every number box does: leaving the box shows back
    // the value stored, or refuses a discount over 100 or a day beyond what its column holds; the save refuses it
    // again and stores nothing.
    void discountAndPaymentDayHoldValuesOfTheirKinds_data()
    {
        // Each row types into the discount or payment day of a stored client. It gives the text
        // shown after leaving the box, the refusal if there is one, and the column and value
        // stored; a refused row has no column and 0. "05" is shown back as 5, and a twenty-digit
        // day is shown cut to fourteen digits and refused as not a valid number.
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<int>("guardado");
        const QString noNumero = QStringLiteral("El valor introducido no es un número válido");
        QTest::newRow("discount") << "TxtDescuento" << "15" << "15" << "" << "Descuento" << 15;
        QTest::newRow("discount of 100") << "TxtDescuento" << "100" << "100" << "" << "Descuento" << 100;
        QTest::newRow("discount over 100") << "TxtDescuento" << "150" << "150"
                                           << QStringLiteral("El descuento debe ser un número entero entre 0 y 100") << "" << 0;
        // "2,5" uses the Spanish decimal comma. It is not a whole number, so the discount refuses
        // it with the same message as 150.
        QTest::newRow("discount with decimals") << "TxtDescuento" << "2,5" << "2,5"
                                                << QStringLiteral("El descuento debe ser un número entero entre 0 y 100") << "" << 0;
        QTest::newRow("payment day") << "txtDiaPago" << "05" << "5" << "" << "DiaDePago" << 5;
        QTest::newRow("payment day of twenty digits") << "txtDiaPago" << "99999999999999999999" << "99999999999999"
                                                      << noNumero << "" << 0;
    }

    void discountAndPaymentDayHoldValuesOfTheirKinds()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        QFETCH(QString, columna);
        QFETCH(int, guardado);
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        Clientes *w = abrirActiva();
        w->CmdModificar->click();
        auto *box = w->findChild<QLineEdit *>(caja);
        QVERIFY(box);
        // The refusal appears as the focus leaves the box, so it is scripted before the typing and
        // the move to txtNombre.
        if (!mensaje.isEmpty())
            esperarRechazo(script, mensaje);
        box->setFocus();
        // QTRY_VERIFY keeps processing events until the box holds the focus. selectAll then makes
        // the typed text replace the discount or day shown from the stored client.
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, tecleado);
        w->txtNombre->setFocus();
        QCOMPARE(box->text(), mostrado);
        if (!mensaje.isEmpty()) {
            // After the refusal the focus is back in the box. A second refusal is scripted for
            // Guardar, which keeps the edit open.
            QTRY_VERIFY(box->hasFocus());
            esperarRechazo(script, mensaje);
            w->CmdGuardar->click();
            QVERIFY(w->CmdGuardar->isEnabled());
            // Descuento 0 and a null DiaDePago are what cliente left in the row, so a count of 1
            // shows the refused value was not stored.
            QCOMPARE(filas(QStringLiteral("select count(*) from Clientes where Descuento = 0 and DiaDePago is null")), 1);
            script.verifyDone();
            return;
        }
        w->CmdGuardar->click();
        // With a single client, the first value of "select <column>" is its stored value, for
        // example 5 for a day typed as 05.
        QCOMPARE(filas(QStringLiteral("select %1 from Clientes").arg(columna)), guardado);
        script.verifyDone();
    }

    // ---- vehicles ----

    void enterGoesThroughTheVehicleBoxesInOrder_data()
    {
        // Enter moves from each vehicle box to the next in the form's order. OpcFechaVenta is a
        // date input, not a line edit.
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("siguiente");
        QTest::newRow("plate to make") << "txtMatricula" << "txtMarca";
        QTest::newRow("model to date of sale") << "txtModelo" << "OpcFechaVenta";
        QTest::newRow("colour to key code") << "txtColor" << "txtCodLlave";
        QTest::newRow("engine to colour code") << "TxtNumMotor" << "txtCodColor";
    }

    void enterGoesThroughTheVehicleBoxesInOrder()
    {
        QFETCH(QString, caja);
        QFETCH(QString, siguiente);
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        Clientes *w = abrirActiva();
        w->SSTab1->setCurrentIndex(1);
        w->CmdNuevoV->click();
        auto *box = w->findChild<QLineEdit *>(caja);
        QVERIFY(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        // A date input has the focus through the box inside it.
        QWidget *esperado = w->findChild<QWidget *>(siguiente);
        QWidget *foco = QApplication::focusWidget();
        QVERIFY(esperado);
        // On failure, the message names the widget that holds the focus, or nothing if no widget
        // does.
        QVERIFY2(foco == esperado || esperado->isAncestorOf(foco), qPrintable(foco ? foco->objectName() : QString()));
        script.verifyDone();
    }

    void aNewVehicleIsSavedWithItsDates()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("SIN COCHE"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);
        // Before "Nuevo" the client has no vehicle: the grid is empty, "Modificar" and "Eliminar"
        // are off, and Frame3[2] is hidden. "Nuevo" shows the date inputs, disables the first exit
        // and the grid, and enables the second exit.
        QCOMPARE(w->MSHVehiculos->Rows(), 0);
        QVERIFY(!w->CmdModificarV->isEnabled());
        QVERIFY(!w->CmdEliminarV->isEnabled());
        QVERIFY(w->Frame3[2]->isHidden());
        w->CmdNuevoV->click();
        QVERIFY(w->OpcFechaVenta->isVisible());
        QVERIFY(!w->CmdSalir[0]->isEnabled());
        QVERIFY(w->CmdSalir[1]->isEnabled());
        QVERIFY(!w->MSHVehiculos->isEnabled());
        QTest::keyClicks(w->txtMatricula, QStringLiteral("1234bcd"));
        // The plate is typed in lower case and upper-cased as the keys arrive.
        QCOMPARE(w->txtMatricula->text(), QStringLiteral("1234BCD"));
        w->txtMarca->setText(QStringLiteral("SEAT"));
        w->txtModelo->setText(QStringLiteral("LEON"));
        w->txtNotas->setText(QStringLiteral("RUIDO"));
        // The sale date is set as dd/MM/yyyy and stored as 2004-03-15. The ITV input, set to its
        // blank mask, stores null, which matches the QVariant() expected below.
        w->OpcFechaVenta->setText(QStringLiteral("15/03/2004"));
        w->OpcFechaItv->setText(QStringLiteral("__/__/____"));
        w->CmdGuardarV->click();
        script.verifyDone();
        const auto guardado = db()->rows(QStringLiteral("select Id_Cli, Matricula, Marca, Modelo, FechaVenta, FechaITV, Notas from Vehiculos"));
        QCOMPARE(guardado.size(), 1);
        QCOMPARE(guardado[0], (QVariantList{id, "1234BCD", "SEAT", "LEON", "2004-03-15", QVariant(), "RUIDO"}));
        // After the save, both the vehicle grid and the history's MSHVehiculos2 hold the new
        // plate. The buttons are back to browsing and the date inputs hide behind a read-only sale
        // date of 15/03/2004.
        QCOMPARE(columna(w->MSHVehiculos, 2), QStringList{"1234BCD"});
        QCOMPARE(columna(w->MSHVehiculos2, 2), QStringList{"1234BCD"});
        QVERIFY(w->CmdModificarV->isEnabled());
        QVERIFY(w->CmdEliminarV->isEnabled());
        QVERIFY(w->CmdSalir[0]->isEnabled());
        QVERIFY(!w->OpcFechaVenta->isVisible());
        QCOMPARE(w->txtFechaVenta->text(), QStringLiteral("15/03/2004"));
        // The client had no vehicle at the last reload: "Selec. para ODT" shows up with the next one.
        QVERIFY(w->Frame3[2]->isHidden());
        // Pressing "first" on the only client reloads it, which brings up the frame and
        // CmdSeleccionar.
        w->KewlButtons1[0]->click();
        QVERIFY(!w->Frame3[2]->isHidden());
        QVERIFY(w->CmdSeleccionar->isEnabled());
    }

    void savingAVehicleRequiresPlateMakeAndModel_data()
    {
        QTest::addColumn<QString>("matricula");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("modelo");
        // Every row leaves the plate, make or model empty.
        QTest::newRow("no plate") << "" << "SEAT" << "IBIZA";
        QTest::newRow("no make, no model") << "1234ABC" << "" << "";
        QTest::newRow("no model") << "1234ABC" << "SEAT" << "";
    }

    void savingAVehicleRequiresPlateMakeAndModel()
    {
        QFETCH(QString, matricula);
        QFETCH(QString, marca);
        QFETCH(QString, modelo);
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("X"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);
        w->CmdNuevoV->click();
        w->txtMatricula->setText(matricula);
        w->txtMarca->setText(marca);
        w->txtModelo->setText(modelo);
        script.answer(modal::Ok, QStringLiteral("Los campos Matrícula, Marca y Modelo son obligatorios"));
        w->CmdGuardarV->click();
        script.verifyDone();
        // The refusal keeps the vehicle edit open and stores no vehicle.
        QVERIFY(w->CmdGuardarV->isEnabled());
        QCOMPARE(filas(QStringLiteral("select count(*) from Vehiculos")), 0);
    }

    void cancelAfterNewVehicleShowsTheLastVehicle()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        vehiculo(id, QStringLiteral("1111AAA"));
        // 2222BBB is inserted second, with a sale date, so the vehicle shown after "Cancelar" can
        // be told apart from 1111AAA, which is shown at opening.
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo, FechaVenta) "
                                     "values (?, '2222BBB', 'FORD', 'KA', '2001-02-03')"), {id});
        Clientes *w = abrir();
        QCOMPARE(w->txtMatricula->text(), QStringLiteral("1111AAA"));
        w->CmdNuevoV->click();
        // The new vehicle starts without the dates of the one shown before.
        QCOMPARE(w->OpcFechaVenta->Text(), QStringLiteral("__/__/____"));
        w->txtMatricula->setText(QStringLiteral("NO"));
        w->CmdCancelarV->click();
        // "Cancelar" shows the last vehicle, 2222BBB, not the one shown before. Its stored
        // 2001-02-03 reads 03/02/2001, the boxes lock again, the date inputs hide and
        // CmdSeleccionar is enabled.
        QCOMPARE(w->txtMatricula->text(), QStringLiteral("2222BBB"));
        QCOMPARE(w->txtFechaVenta->text(), QStringLiteral("03/02/2001"));
        QCOMPARE(filas(QStringLiteral("select count(*) from Vehiculos")), 2);
        for (QLineEdit *e : w->vehicleBoxes())
            QVERIFY(e->isReadOnly());
        QVERIFY(!w->OpcFechaVenta->isVisible());
        QVERIFY(w->CmdSeleccionar->isEnabled());
        script.verifyDone();
    }

    void changingAVehicle()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo, FechaITV) "
                                     "values (?, '1111AAA', 'SEAT', 'IBIZA', '2009-06-30')"), {id});
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);
        w->CmdModificarV->click();
        // "Modificar" fills the ITV input from the stored 2009-06-30 as 30/06/2009, disables the
        // first exit and keeps "Modificar" enabled. The save writes the colour and stores the new
        // date as 2011-06-30, which is shown back in txtFechaItv.
        QCOMPARE(w->OpcFechaItv->Text(), QStringLiteral("30/06/2009"));
        QVERIFY(!w->CmdSalir[0]->isEnabled());
        QVERIFY(w->CmdSalir[1]->isEnabled());
        QVERIFY(w->CmdModificarV->isEnabled());
        w->txtColor->setText(QStringLiteral("ROJO"));
        w->OpcFechaItv->setText(QStringLiteral("30/06/2011"));
        w->CmdGuardarV->click();
        script.verifyDone();
        QCOMPARE(db()->rows(QStringLiteral("select Color, FechaITV from Vehiculos"))[0], (QVariantList{"ROJO", "2011-06-30"}));
        QVERIFY(w->CmdSalir[0]->isEnabled());
        QCOMPARE(w->txtFechaItv->text(), QStringLiteral("30/06/2011"));
    }

    // The vehicle's dates stored are those its date inputs show, whether or not they were left: an emptied one
    // stores no date, and one that is not a date refuses the save, which stores nothing.
    void theVehicleDatesShownAreTheDatesStored_data()
    {
        QTest::addColumn<QString>("venta");  // typed into its input; "-" left as shown
        QTest::addColumn<QString>("itv");
        QTest::addColumn<bool>("rechazado");
        QTest::addColumn<QString>("ventaGuardada");  // "" no date
        QTest::addColumn<QString>("itvGuardada");
        // 31022004 is 31 February, a date that does not exist, and 3006 fills only the day and
        // month. Both refuse the save and leave the stored dates as they were.
        QTest::newRow("left as shown") << "-" << "-" << false << "2001-02-03" << "2009-06-30";
        QTest::newRow("typed") << "15032004" << "30062011" << false << "2004-03-15" << "2011-06-30";
        QTest::newRow("inspection date emptied") << "-" << "" << false << "2001-02-03" << "";
        QTest::newRow("impossible date of sale") << "31022004" << "-" << true << "" << "";
        QTest::newRow("inspection date half typed") << "-" << "3006" << true << "" << "";
    }

    void theVehicleDatesShownAreTheDatesStored()
    {
        QFETCH(QString, venta);
        QFETCH(QString, itv);
        QFETCH(bool, rechazado);
        QFETCH(QString, ventaGuardada);
        QFETCH(QString, itvGuardada);
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo, FechaVenta, FechaITV) "
                                     "values (?, '1111AAA', 'SEAT', 'IBIZA', '2001-02-03', '2009-06-30')"), {id});
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);
        w->CmdModificarV->click();
        // Each pair binds a date input to its text, and "-" leaves the input as "Modificar" filled
        // it. Select-all followed by Backspace empties the mask before the typing, so an empty
        // text leaves the input blank.
        for (const auto &[entrada, texto] : {std::pair{w->OpcFechaVenta, venta}, {w->OpcFechaItv, itv}}) {
            if (texto == QLatin1String("-"))
                continue;
            entrada->MaskEd()->selectAll();
            QTest::keyClick(entrada->MaskEd(), Qt::Key_Backspace);
            QTest::keyClicks(entrada->MaskEd(), texto);
        }
        if (rechazado) {
            esperarRechazo(script, QStringLiteral("La fecha no es válida"));
            w->CmdGuardarV->click();
            QVERIFY(w->CmdGuardarV->isEnabled());
            // After the refusal, both stored dates are still those inserted at the start.
            QCOMPARE(db()->rows(QStringLiteral("select FechaVenta, FechaITV from Vehiculos"))[0],
                     (QVariantList{"2001-02-03", "2009-06-30"}));
            script.verifyDone();
            return;
        }
        w->CmdGuardarV->click();
        const QVariantList guardada = db()->rows(QStringLiteral("select FechaVenta, FechaITV from Vehiculos"))[0];
        QCOMPARE(guardada[0].toString(), ventaGuardada);
        QCOMPARE(guardada[1].toString(), itvGuardada);
        // toString gives "" for both a null and an empty string, so isNull checks that an emptied
        // inspection date is stored as null.
        QCOMPARE(guardada[1].isNull(), itvGuardada.isEmpty());
        script.verifyDone();
    }

    void selectingAVehicleInTheListShowsIt()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        vehiculo(id, QStringLiteral("1111AAA"));
        vehiculo(id, QStringLiteral("2222BBB"), QStringLiteral("FORD"), QStringLiteral("KA"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);
        // Clicking the second row shows the second vehicle's plate and make in the boxes.
        pulsarFila(w->MSHVehiculos, 2, 2);
        QCOMPARE(w->txtMatricula->text(), QStringLiteral("2222BBB"));
        QCOMPARE(w->txtMarca->text(), QStringLiteral("FORD"));
        script.verifyDone();
    }

    void deletingVehicles()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        const qlonglong primero = vehiculo(id, QStringLiteral("1111AAA"));
        vehiculo(id, QStringLiteral("2222BBB"));
        // The first vehicle has a work order, which shows that a work order does not block
        // deleting it.
        odt(id, primero, QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);

        // The confirmation names the plate of the vehicle shown, the first one; answering No keeps
        // both vehicles.
        script.answer(modal::No, QStringLiteral("Seguro que quiere eliminar el vehículo con matrícula 1111AAA"));
        w->CmdEliminarV->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from Vehiculos")), 2);

        // A vehicle with work orders goes all the same; its work orders stay.
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar el vehículo con matrícula 1111AAA"));
        w->CmdEliminarV->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from Vehiculos")), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), 1);
        // After the delete, the remaining vehicle is shown and is the grid's only row.
        QCOMPARE(w->txtMatricula->text(), QStringLiteral("2222BBB"));
        QCOMPARE(columna(w->MSHVehiculos, 2), QStringList{"2222BBB"});

        // Deleting the last vehicle also raises an exclamation that all of the client's vehicles
        // were deleted. It leaves empty boxes, an empty grid and the change and delete buttons
        // disabled.
        script.answer(modal::Yes);
        script.expect([](const modal::Prompt &p) {
            return p.text == QLatin1String("Se han eliminado todos los vehiculos para este cliente") && p.icon == modal::Exclamation;
        }, modal::Ok);
        w->CmdEliminarV->click();
        script.verifyDone();
        QCOMPARE(filas(QStringLiteral("select count(*) from Vehiculos")), 0);
        QVERIFY(w->txtMatricula->text().isEmpty());
        QVERIFY(!w->CmdEliminarV->isEnabled());
        QVERIFY(!w->CmdModificarV->isEnabled());
        QCOMPARE(w->MSHVehiculos->Rows(), 0);

        // Nothing left to delete, and no vehicle for the history or a change of owner.
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        // CmdEliminarV is disabled by now, and click() on a disabled button does nothing, so its
        // handler is called directly. "Historial" and the change of owner (KewlButtons2) still
        // respond to a click, each with the same prompt.
        w->CmdEliminarV_Click();
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->CmdHistorial->click();
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->KewlButtons2->click();
        script.verifyDone();
        // The window is still enabled, so neither the history nor the client search was opened;
        // both disable it when shown, as the tests below check.
        QVERIFY(w->isEnabled());
    }

    void aVehicleBeingWrittenIsDroppedWhenTheClientChanges()
    {
        ScriptedModal script;
        const qlonglong uno = cliente(QStringLiteral("0001"), QStringLiteral("UNO"));
        const qlonglong dos = cliente(QStringLiteral("0002"), QStringLiteral("DOS"));
        vehiculo(dos, QStringLiteral("2222BBB"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);
        w->CmdNuevoV->click();
        w->txtMatricula->setText(QStringLiteral("PENDIENTE"));
        // A new vehicle being typed for UNO is dropped when the next button moves to DOS. DOS's
        // vehicle is shown, the vehicle buttons are back to browsing, and UNO has no vehicle
        // stored.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->txtMatricula->text(), QStringLiteral("2222BBB"));
        QVERIFY(!w->CmdGuardarV->isEnabled());
        QVERIFY(w->CmdNuevoV->isEnabled());
        QVERIFY(w->MSHVehiculos->isEnabled());
        QCOMPARE(filas(QStringLiteral("select count(*) from Vehiculos where Id_Cli = ?"), {uno}), 0);
        script.verifyDone();
    }

    // ---- history ----

    void historyFollowsTheClientAndTheSelectedRows()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("CON HISTORIA"));
        const qlonglong otro = cliente(QStringLiteral("0002"), QStringLiteral("SIN COCHES"));
        vehiculo(id, QStringLiteral("1111AAA"));
        const qlonglong segundo = vehiculo(id, QStringLiteral("2222BBB"));
        odt(id, segundo, QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"));
        odt(id, segundo, QStringLiteral("ODT/00002"), QStringLiteral("2008-05-20"));
        lineasOdt(QStringLiteral("ODT/00001"), QStringLiteral("CAMBIO ACEITE"), QStringLiteral("ACEITE"));
        lineasOdt(QStringLiteral("ODT/00002"), QStringLiteral("FRENOS"), QStringLiteral("PASTILLAS"));
        // AR1 belongs to this client and AR2 to the other, so each client's MSHRecambios lists
        // only its own Salidas line.
        db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, Id_Cli) values ('AR1', ?), ('AR2', ?)"), {id, otro});
        db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Codigo, Descripcion, Cantidad, Precio) values "
                                     "('AR1', 'B1', 'BOMBILLA', 2, 3.5), ('AR2', 'E1', 'ESCOBILLA', 1, 9)"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(2);
        w->SSTab2->setCurrentIndex(1);

        // At opening, only this client's line is listed, with its Albaranes number. The history's
        // vehicle grid holds both vehicles, and the first one, 1111AAA, is the selected one.
        QCOMPARE(columna(w->MSHRecambios, 5), QStringList{"BOMBILLA"});
        QCOMPARE(columna(w->MSHRecambios, 1), QStringList{"AR1"});
        QCOMPARE(columna(w->MSHVehiculos2, 2), (QStringList{"1111AAA", "2222BBB"}));
        // The first vehicle has no work orders.
        QCOMPARE(w->MshOdts->Rows(), 0);
        QCOMPARE(w->MSHTrabajosODT->Rows(), 0);
        QCOMPARE(w->MSHMateriales->Rows(), 0);

        // Clicking the second vehicle loads both of its work orders with dd/MM/yyyy dates,
        // together with the lines of the first order.
        pulsarFila(w->MSHVehiculos2, 2, 2);
        QCOMPARE(columna(w->MshOdts, 1), (QStringList{"ODT/00001", "ODT/00002"}));
        QCOMPARE(columna(w->MshOdts, 2), (QStringList{"01/04/2008", "20/05/2008"}));
        QCOMPARE(columna(w->MSHTrabajosODT, 4), QStringList{"CAMBIO ACEITE"});
        QCOMPARE(columna(w->MSHMateriales, 6), QStringList{"ACEITE"});
        // The same vehicle is current on the tab "Vehículos".
        QCOMPARE(w->txtMatricula->text(), QStringLiteral("2222BBB"));

        // Clicking the second order row replaces the lines with that order's own.
        pulsarFila(w->MshOdts, 2, 1);
        QCOMPARE(columna(w->MSHTrabajosODT, 4), QStringList{"FRENOS"});
        QCOMPARE(columna(w->MSHMateriales, 6), QStringList{"PASTILLAS"});

        // Another client: its own lines, and no vehicles nor work orders.
        w->KewlButtons1[2]->click();
        QCOMPARE(columna(w->MSHRecambios, 5), QStringList{"ESCOBILLA"});
        QCOMPARE(w->MSHVehiculos2->Rows(), 0);
        QCOMPARE(w->MSHVehiculos->Rows(), 0);
        QCOMPARE(w->MshOdts->Rows(), 0);
        QCOMPARE(w->MSHTrabajosODT->Rows(), 0);
        // The other client has no vehicle, so Frame3[2] hides and CmdSeleccionar is disabled.
        QVERIFY(w->Frame3[2]->isHidden());
        QVERIFY(!w->CmdSeleccionar->isEnabled());
        script.verifyDone();
    }

    void theFirstVehiclesWorkOrdersAreShownOnReload()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        const qlonglong v = vehiculo(id, QStringLiteral("1111AAA"));
        odt(id, v, QStringLiteral("ODT/00007"), QStringLiteral("2008-12-31"));
        lineasOdt(QStringLiteral("ODT/00007"), QStringLiteral("EMBRAGUE"), QStringLiteral("KIT EMBRAGUE"));
        Clientes *w = abrir();
        // At opening, the first vehicle's only order and that order's lines are loaded without any
        // click.
        QCOMPARE(columna(w->MshOdts, 1), QStringList{"ODT/00007"});
        QCOMPARE(columna(w->MshOdts, 2), QStringList{"31/12/2008"});
        QCOMPARE(columna(w->MSHTrabajosODT, 4), QStringList{"EMBRAGUE"});
        QCOMPARE(columna(w->MSHMateriales, 6), QStringList{"KIT EMBRAGUE"});
        // Only the columns that mean something are shown.
        QCOMPARE(w->MSHVehiculos->ColWidth(0), 0);
        QVERIFY(w->MSHVehiculos->ColWidth(2) > 0);
        QCOMPARE(w->MshOdts->ColWidth(0), 0);
        QVERIFY(w->MshOdts->ColWidth(1) > 0);
        // A width of 0 hides a column. The work description is given a fixed width of 4800 in the
        // grid's ColWidth units.
        QCOMPARE(w->MSHTrabajosODT->ColWidth(4), 4800);
        QCOMPARE(w->MSHRecambios->ColWidth(0), 0);
        script.verifyDone();
    }

    // The history tab reads as the rest of the window: Spanish dates and decimals, and columns wide enough
    // for a whole work-order number and date.
    void historyGridsShowSpanishTextsInColumnsThatFit()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        const qlonglong v = vehiculo(id, QStringLiteral("1111AAA"));
        db()->execute(QStringLiteral("update Vehiculos set FechaITV = '2024-09-23' where Id_Veh = ?"), {v});
        odt(id, v, QStringLiteral("ODT24/02/0000123"), QStringLiteral("2024-02-20"));
        db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, Id_Cli) values ('AR1', ?)"), {id});
        db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Codigo, Descripcion, Cantidad, Precio) values "
                                     "('AR1', 'B1', 'BOMBILLA', 2, 5.9)"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(2);
        w->SSTab2->setCurrentIndex(1);
        // Finds a column by its header text in row 0, ignoring case, so the test does not depend
        // on column positions. It returns -1 when no header matches, and the QVERIFY after each
        // call rejects that.
        auto columnaLlamada = [](FlexGrid *g, const QString &nombre) {
            for (int c = 0; c < g->Cols(); ++c)
                if (g->TextMatrix(0, c).compare(nombre, Qt::CaseInsensitive) == 0)
                    return c;
            return -1;
        };
        const int itv = columnaLlamada(w->MSHVehiculos2, QStringLiteral("FechaITV"));
        QVERIFY(itv >= 0);
        // The stored 2024-09-23 reads 23/09/2024, and the price 5.9 reads 5,9 with a comma.
        QCOMPARE(w->MSHVehiculos2->TextMatrix(1, itv), QStringLiteral("23/09/2024"));
        const int precio = columnaLlamada(w->MSHRecambios, QStringLiteral("Precio"));
        QVERIFY(precio >= 0);
        QCOMPARE(w->MSHRecambios->TextMatrix(1, precio), QStringLiteral("5,9"));

        QCOMPARE(w->MshOdts->TextMatrix(1, 1), QStringLiteral("ODT24/02/0000123"));
        QCOMPARE(w->MshOdts->TextMatrix(1, 2), QStringLiteral("20/02/2024"));
        const QFontMetrics letra = w->MshOdts->fontMetrics();
        // Each column must be wider than its longest text in the grid's own font, so neither the
        // long order number nor its date is cut.
        QVERIFY(w->MshOdts->columnWidth(1) > letra.horizontalAdvance(QStringLiteral("ODT24/02/0000123")));
        QVERIFY(w->MshOdts->columnWidth(2) > letra.horizontalAdvance(QStringLiteral("20/02/2024")));
        script.verifyDone();
    }

    void historyButtonOpensTheVehicleHistory()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        vehiculo(id, QStringLiteral("1111AAA"));
        const qlonglong v = vehiculo(id, QStringLiteral("2222BBB"));
        odt(id, v, QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);
        // The second vehicle is selected before "Historial", so the history opens on 2222BBB. Its
        // recordset holds that vehicle's one work order, while the first vehicle has none.
        pulsarFila(w->MSHVehiculos, 2, 2);
        w->CmdHistorial->click();
        HistorialVeh *h = form<HistorialVeh>();
        QVERIFY(h->isVisible());
        // LlamadoDesde points back to the client window, which stays disabled until the history's
        // Unload enables it again.
        QCOMPARE(h->LlamadoDesde.data(), w);
        QCOMPARE(h->AdodcODT->recordset()->RecordCount(), 1);
        QVERIFY(!w->isEnabled());
        h->Unload();
        QVERIFY(w->isEnabled());
        script.verifyDone();
    }

    void changeOfOwnerGoesThroughTheClientSearch()
    {
        ScriptedModal script;
        const qlonglong id = cliente(QStringLiteral("0001"), QStringLiteral("X"));
        const qlonglong v = vehiculo(id, QStringLiteral("1111AAA"));
        Clientes *w = abrir();
        w->SSTab1->setCurrentIndex(1);
        script.expect([](const modal::Prompt &p) {
            return p.text == QLatin1String("Seleccione el nuevo propietario para este vehiculo.") && p.icon == modal::Information;
        }, modal::Ok);
        // The change of owner first tells the user to choose the new owner. It then opens the
        // client search with Destino CambioPropietario, the vehicle's id in IdCoche and the client
        // window disabled. The search is left open for cleanup's terminar.
        w->KewlButtons2->click();
        script.verifyDone();
        BusquedaClientes *b = form<BusquedaClientes>();
        QVERIFY(b->isVisible());
        QCOMPARE(b->Destino, QStringLiteral("CambioPropietario"));
        QCOMPARE(b->IdCoche, int(v));
        QCOMPARE(b->LlamadoDesde.data(), w);
        QVERIFY(!w->isEnabled());
    }

    void theSearchPositionsTheWindowOnTheChosenClient()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("UNO"));
        const qlonglong dos = cliente(QStringLiteral("0002"), QStringLiteral("DOS"));
        vehiculo(dos, QStringLiteral("2222BBB"));
        Clientes *w = abrir();
        w->CmdBuscarCli->click();
        BusquedaClientes *b = form<BusquedaClientes>();
        QVERIFY(b->isVisible());
        QVERIFY(!w->isEnabled());
        // The search is given the id of DOS as text, and CmdAcciones_Click(1) is called directly.
        // The client window is enabled again, shows DOS and has reloaded its vehicles.
        b->Text1->setText(QString::number(dos));
        b->CmdAcciones_Click(1);
        QVERIFY(w->isEnabled());
        QCOMPARE(w->txtNombre->text(), QStringLiteral("DOS"));
        QCOMPARE(columna(w->MSHVehiculos, 2), QStringList{"2222BBB"});
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestClientes)
#include "tst_clientes.moc"
