// The staff editor on a real database: the record, the tax number, the dates and the labour history.
#include "application.h"
#include "busquedaoperarios.h"
#include "database.h"
#include "fixture.h"
#include "menu.h"
#include "operarios.h"
#include "opcentrada.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "tecleo.h"
#include "testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class TestOperarios : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qlonglong operario(const QString &codigo, const QString &nombre, const QString &nif = QStringLiteral("12345678Z"))
    {
        // Telefono1 and Departamento are filled in so stored rows already meet the required
        // fields. The default NIF is the one the form produces from "12345678", as
        // eightDigitsTypedGetTheirLetter shows.
        db()->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, NIF, Telefono1, Departamento) values (?, ?, ?, '600', 'CHAPA')"),
                      {codigo, nombre, nif});
        return db()->lastInsertId();
    }

    void linea(const QString &codigo, const QString &trabajo)
    {
        // All lines belong to the same order. NOperario holds the staff member's code, not the row
        // id.
        db()->execute(QStringLiteral("insert into TrabajosRealizadosODT (NODT, NOperario, TRealizado) values ('ODT/1', ?, ?)"),
                      {codigo, trabajo});
    }

    Operarios *abrir()
    {
        Operarios *w = form<Operarios>();
        menu->openWindow(w);
        return w;
    }

    static QStringList historial(Operarios *w)
    {
        QStringList out;
        // The recordset may be null, in which case the list is empty. Rows are numbered from 1 to
        // RecordCount, and field 4 holds the TRealizado text, as the expected lists show.
        const Recordset *rs = w->AdodcTrabajosRealizados->recordset();
        for (int i = 1; rs && i <= rs->RecordCount(); ++i)
            out << rs->value(i, 4).toString();
        return out;
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void newProposesTheNextCodeOfTheLastCreated_data()
    {
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("propuesta");
        // With no rows, no code is proposed.
        QTest::newRow("empty table") << QStringList{} << "";
        // The code of the last row is read as a number and incremented, so "0007" gives "8"
        // without its leading zeros.
        QTest::newRow("0007 gives 8") << QStringList{"0003", "0007"} << "8";
        // A last code that is not a number gives no proposal.
        QTest::newRow("A12 gives nothing") << QStringList{"0003", "A12"} << "";
        // "0007" was inserted after "0050", so the proposal follows the last created row, not the
        // highest code.
        QTest::newRow("the last created, not the highest") << QStringList{"0050", "0007"} << "8";
    }

    void newProposesTheNextCodeOfTheLastCreated()
    {
        QFETCH(QStringList, codigos);
        QFETCH(QString, propuesta);
        for (const QString &c : codigos)
            operario(c, QStringLiteral("PEPE ") + c);
        ScriptedModal script;
        Operarios *w = abrir();
        // Modificar and Eliminar are enabled only when there is at least one staff member.
        QCOMPARE(w->CmdModificar->isEnabled(), !codigos.isEmpty());
        QCOMPARE(w->CmdEliminar->isEnabled(), !codigos.isEmpty());
        w->CmdNuevo->click();
        QCOMPARE(w->TxtCodigo->text(), propuesta);
        QVERIFY(w->txtNombre->text().isEmpty());
        QVERIFY(!w->txtNombre->isReadOnly());
        // While a new record is being entered, both CmdNuevo and CmdSalir are disabled.
        QVERIFY(!w->CmdNuevo->isEnabled());
        QVERIFY(!w->CmdSalir->isEnabled());
        script.verifyDone();
    }

    void aNewStaffMemberIsStoredByGuardarOnly()
    {
        operario(QStringLiteral("1"), QStringLiteral("ANA"));
        ScriptedModal script;
        Operarios *w = abrir();
        w->CmdNuevo_Click();
        // The required fields, one missing.
        QTest::keyClicks(w->txtNombre, QStringLiteral("luis gomez"));
        // Typed letters become capitals in the name.
        QCOMPARE(w->txtNombre->text(), QStringLiteral("LUIS GOMEZ"));
        w->OptLIBRE->setChecked(true);
        QTest::keyClicks(w->TxtNif, QStringLiteral("X1"));
        script.expect([](const modal::Prompt &p) {
            return p.text == QStringLiteral("Los campos Codigo, Nombre, NIF y Teléfono1 son obligatorios") && p.icon == modal::Critical;
        }, modal::Ok);
        // The first save is refused because Telefono1 is still empty. The form stays in edit mode
        // and only the seeded row exists.
        w->CmdGuardar_Click();
        QVERIFY(w->CmdGuardar->isEnabled());
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Operarios")).toInt(), 1);
        QTest::keyClicks(w->txtTelefono1, QStringLiteral("9a1"));
        // The telephone box drops the letter: "9a1" becomes "91".
        QCOMPARE(w->txtTelefono1->text(), QStringLiteral("91"));
        // A typed point stays as typed: it is read as the decimal point.
        QTest::keyClicks(w->TxtCoste, QStringLiteral("12.5"));
        QCOMPARE(w->TxtCoste->text(), QStringLiteral("12.5"));
        // The department is set as edit text, so it need not already be one of the combo's items.
        w->ComboDepartamento->setEditText(QStringLiteral("MECANICA"));
        w->CmdGuardar_Click();
        // The proposed code "2" follows the last created code "1", and the typed "12.5" is stored
        // in PrecioHora as 12.5.
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Operarios where Codigo = '2'")).toString(), QStringLiteral("LUIS GOMEZ"));
        QCOMPARE(db()->scalar(QStringLiteral("select PrecioHora from Operarios where Codigo = '2'")).toDouble(), 12.5);
        QCOMPARE(db()->scalar(QStringLiteral("select Departamento from Operarios where Codigo = '2'")).toString(), QStringLiteral("MECANICA"));
        // The first staff member is shown again, locked.
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("1"));
        QVERIFY(w->txtNombre->isReadOnly());
        script.verifyDone();
    }

    void movingOrClosingDropsWhatWasTyped()
    {
        operario(QStringLiteral("1"), QStringLiteral("ANA"));
        operario(QStringLiteral("2"), QStringLiteral("LUIS"));
        ScriptedModal script;
        Operarios *w = abrir();
        w->CmdModificar_Click();
        QTest::keyClicks(w->txtNombre, QStringLiteral("XX"));
        // Moving to the next record drops the typed "XX"; the database still holds ANA.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("LUIS"));
        QVERIFY(!w->CmdGuardar->isEnabled());
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Operarios where Codigo = '1'")).toString(), QStringLiteral("ANA"));
        w->CmdNuevo_Click();
        QTest::keyClicks(w->txtNombre, QStringLiteral("NUEVO"));
        // Unload while a new record is being typed inserts nothing, and the menu is enabled again.
        w->Unload();
        QVERIFY(menu->isEnabled());
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Operarios")).toInt(), 2);
        script.verifyDone();
    }

    void theNavigationStopsAtBothEnds()
    {
        operario(QStringLiteral("1"), QStringLiteral("ANA"));
        operario(QStringLiteral("2"), QStringLiteral("LUIS"));
        ScriptedModal script;
        Operarios *w = abrir();
        // From the first record, button 1 stays on ANA and button 3 goes to LUIS.
        w->KewlButtons1_Click(1);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("ANA"));
        w->KewlButtons1_Click(3);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("LUIS"));
        // At the last record, button 2 stays on LUIS; button 0 goes back to ANA.
        w->KewlButtons1_Click(2);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("LUIS"));
        w->KewlButtons1_Click(0);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("ANA"));
        script.verifyDone();
    }

    void eightDigitsTypedGetTheirLetter()
    {
        ScriptedModal script;
        Operarios *w = abrir();
        w->CmdNuevo_Click();
        w->TxtNif->setFocus();
        QTest::keyClicks(w->TxtNif, QStringLiteral("12345678"));
        // The letter is appended while typing, as soon as the eighth digit arrives, without the
        // box having to be left.
        QCOMPARE(w->TxtNif->text(), QStringLiteral("12345678Z"));
        script.verifyDone();
    }

    void aStoredEightCharacterNifIsShownAsStored()
    {
        // This stored NIF has no letter. Showing it, moving away and back, and unloading neither
        // add a letter nor write the record.
        operario(QStringLiteral("1"), QStringLiteral("ANA"), QStringLiteral("12345678"));
        operario(QStringLiteral("2"), QStringLiteral("LUIS"));
        ScriptedModal script;
        Operarios *w = abrir();
        QCOMPARE(w->TxtNif->text(), QStringLiteral("12345678"));
        w->KewlButtons1_Click(2);
        w->KewlButtons1_Click(0);
        QCOMPARE(w->TxtNif->text(), QStringLiteral("12345678"));
        w->Unload();
        QCOMPARE(db()->scalar(QStringLiteral("select NIF from Operarios where Codigo = '1'")).toString(), QStringLiteral("12345678"));
        script.verifyDone();
    }

    void theHistoryFollowsTheStaffMemberShown()
    {
        // These codes contain a quote and a percent sign. The history must match the code exactly:
        // if "B%" were used as a LIKE pattern, the "BX" line would also show.
        operario(QStringLiteral("A'1"), QStringLiteral("ANA"));
        operario(QStringLiteral("B%"), QStringLiteral("LUIS"));
        linea(QStringLiteral("A'1"), QStringLiteral("CAMBIO ACEITE"));
        linea(QStringLiteral("A'1"), QStringLiteral("FRENOS"));
        linea(QStringLiteral("B%"), QStringLiteral("CHAPA PUERTA"));
        linea(QStringLiteral("BX"), QStringLiteral("OTRO OPERARIO"));
        ScriptedModal script;
        Operarios *w = abrir();
        // On opening.
        QCOMPARE(historial(w), (QStringList{"CAMBIO ACEITE", "FRENOS"}));
        // On a move.
        w->KewlButtons1_Click(2);
        // Only the line for "B%" appears; the "BX" line stays out.
        QCOMPARE(historial(w), (QStringList{"CHAPA PUERTA"}));
        // After Guardar, the first staff member is shown with its own lines.
        w->CmdModificar_Click();
        w->CmdGuardar_Click();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("ANA"));
        QCOMPARE(historial(w), (QStringList{"CAMBIO ACEITE", "FRENOS"}));
        // Rows is 3: one header row plus ANA's two lines.
        QCOMPARE(w->MSHTrabajosODT->Rows(), 3);
        script.verifyDone();
    }

    void theHistoryShowsDatesAndNumbersInSpanish()
    {
        operario(QStringLiteral("1"), QStringLiteral("ANA"));
        // One line with a date, a fractional time, a whole number and an amount, to check how each
        // is formatted.
        db()->execute(QStringLiteral("insert into TrabajosRealizadosODT (NODT, NOperario, TRealizado, Fecha, TReal, TFacturado, Precio) "
                                     "values ('ODT/1', '1', 'FRENOS', '2008-03-04', 1.25, 2, 1234.5)"));
        ScriptedModal script;
        Operarios *w = abrir();
        FlexGrid *g = w->MSHTrabajosODT;
        // Rows is 2: the header row plus the single line.
        QCOMPARE(g->Rows(), 2);
        // Dates appear as day/month/year and fractions with a decimal comma. Whole values have no
        // decimals, and amounts carry a grouping dot and two decimals.
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("04/03/2008"));
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("1,25"));
        QCOMPARE(g->TextMatrix(1, 7), QStringLiteral("2"));
        QCOMPARE(g->TextMatrix(1, 8), QStringLiteral("1.234,50"));
        script.verifyDone();
    }

    void actionsWithNoStaffMemberSaySo()
    {
        operario(QStringLiteral("1"), QStringLiteral("ANA"));
        ScriptedModal script;
        Operarios *w = abrir();
        // This delete prompt has no question marks. After the last staff member is deleted, a
        // second prompt reports it with an exclamation icon.
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar el operario ANA"));
        script.expect([](const modal::Prompt &p) {
            return p.text == QLatin1String("Se han eliminado todos los operarios") && p.icon == modal::Exclamation;
        }, modal::Ok);
        w->CmdEliminar_Click();
        QVERIFY(w->txtNombre->text().isEmpty());
        // With no record left, the actions that need one are disabled.
        QVERIFY(!w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdEliminar->isEnabled());
        QVERIFY(!w->CmdBuscarCli->isEnabled());
        // Each action is called directly, bypassing its disabled button. Each one answers with
        // "Ningún registro activo" and does not enter edit mode.
        for (auto accion : {&Operarios::CmdModificar_Click, &Operarios::CmdGuardar_Click, &Operarios::CmdEliminar_Click}) {
            script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
            (w->*accion)();
            QVERIFY(!w->CmdGuardar->isEnabled());
        }
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Operarios")).toInt(), 0);
        script.verifyDone();
    }

    // The cost per hour reads what is typed as every amount box does: leaving it shows back the value stored, or
    // refuses a text that is not an amount; the save refuses it again and stores nothing.
    void theCostPerHourReadsItsValueOneWay_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<double>("guardado");
        QTest::newRow("grouping dot") << "1.234,5" << "1.234,50" << "" << 1234.5;
        QTest::newRow("a point as the decimal point") << "12.5" << "12,50" << "" << 12.5;
        // Four decimals are kept and shown as typed.
        QTest::newRow("four decimals") << "18,1275" << "18,1275" << "" << 18.1275;
        // The letter is dropped while typing, so "2o" is read as 2 and shown as "2,00".
        QTest::newRow("letters dropped") << "2o" << "2,00" << "" << 2.0;
        QTest::newRow("several commas") << "1,234,5" << "1,234,5" << tecleo::NoNumero << 0.0;
        // A comma followed by a dot is not read as grouping plus decimal, so the text is refused.
        QTest::newRow("a comma as grouping") << "1,234.5" << "1,234.5" << tecleo::NoNumero << 0.0;
    }

    void theCostPerHourReadsItsValueOneWay()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        QFETCH(double, guardado);
        operario(QStringLiteral("1"), QStringLiteral("ANA"));
        ScriptedModal script;
        Operarios *w = abrir();
        // The window must be active for the focus change in teclearYSalir to leave TxtCoste and
        // trigger its check.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->CmdModificar->click();
        if (!mensaje.isEmpty())
            tecleo::esperarRechazo(script, mensaje);
        tecleo::teclearYSalir(w->TxtCoste, tecleado, w->txtObservaciones);
        QCOMPARE(w->TxtCoste->text(), mostrado);
        if (!mensaje.isEmpty()) {
            QTRY_VERIFY(w->TxtCoste->hasFocus());
            tecleo::esperarRechazo(script, mensaje);
            w->CmdGuardar->click();
            QVERIFY(w->CmdGuardar->isEnabled());
            // PrecioHora is still null because operario never sets it and the refused save wrote
            // nothing.
            QVERIFY(db()->scalar(QStringLiteral("select PrecioHora from Operarios")).isNull());
            script.verifyDone();
            return;
        }
        w->CmdGuardar->click();
        QCOMPARE(db()->scalar(QStringLiteral("select PrecioHora from Operarios")).toDouble(), guardado);
        script.verifyDone();
    }

    // The dates stored are the dates the date inputs show, entered and left or not: a new staff member's start
    // date shows today and is stored as such; an emptied date stores no date; a date that is not one refuses the
    // save, which stores nothing.
    void theDatesShownAreTheDatesStored_data()
    {
        QTest::addColumn<QString>("nacimiento");  // typed into its input; "-" left as shown
        QTest::addColumn<QString>("alta");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("nacGuardado");  // "" no date
        QTest::addColumn<QString>("altaGuardado");
        // Birth date left empty is stored as null. The start date keeps the fixed today and is
        // stored as 2008-04-15.
        QTest::newRow("left as shown") << "-" << "-" << "" << "" << "2008-04-15";
        // The digits are typed as day, month and year: "01021980" is stored as 1980-02-01.
        QTest::newRow("both typed") << "01021980" << "01032008" << "" << "1980-02-01" << "2008-03-01";
        QTest::newRow("start date emptied") << "-" << "" << "" << "" << "";
        // 31 February is not a date, so the save is refused.
        QTest::newRow("impossible birth date") << "31021980" << "-" << tecleo::NoFecha << "" << "";
        // A date with only day and month typed is refused on save.
        QTest::newRow("start date half typed") << "-" << "1504" << tecleo::NoFecha << "" << "";
    }

    void theDatesShownAreTheDatesStored()
    {
        QFETCH(QString, nacimiento);
        QFETCH(QString, alta);
        QFETCH(QString, mensaje);
        QFETCH(QString, nacGuardado);
        QFETCH(QString, altaGuardado);
        // Fixing today makes the default start date of a new record predictable.
        OpcEntrada::setToday(QDate(2008, 4, 15));
        ScriptedModal script;
        Operarios *w = abrir();
        w->CmdNuevo->click();
        QCOMPARE(w->OpcFechaAlta->Text(), QStringLiteral("15/04/2008"));
        QTest::keyClicks(w->TxtCodigo, QStringLiteral("7"));
        QTest::keyClicks(w->txtNombre, QStringLiteral("ANA"));
        w->OptLIBRE->setChecked(true);
        QTest::keyClicks(w->TxtNif, QStringLiteral("X1"));
        QTest::keyClicks(w->txtTelefono1, QStringLiteral("600"));
        // Each date input is cleared and retyped unless its row holds "-", which leaves it as
        // shown.
        for (const auto &[entrada, texto] : {std::pair{w->OpcFechaNac, nacimiento}, {w->OpcFechaAlta, alta}}) {
            if (texto == QLatin1String("-"))
                continue;
            // Selecting everything and pressing Backspace empties the mask before the digits are
            // typed.
            entrada->MaskEd()->selectAll();
            QTest::keyClick(entrada->MaskEd(), Qt::Key_Backspace);
            QTest::keyClicks(entrada->MaskEd(), texto);
        }
        if (!mensaje.isEmpty()) {
            tecleo::esperarRechazo(script, mensaje);
            w->CmdGuardar->click();
            QVERIFY(w->CmdGuardar->isEnabled());
            QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Operarios")).toInt(), 0);
            script.verifyDone();
            return;
        }
        w->CmdGuardar->click();
        const QList<QVariantList> filas = db()->rows(QStringLiteral("select Fecha_Nac, Fecha_Alta from Operarios"));
        QCOMPARE(filas.size(), 1);
        // Checking both text and null makes an expected "" mean a stored NULL and not an empty
        // string.
        QCOMPARE(filas[0][0].toString(), nacGuardado);
        QCOMPARE(filas[0][1].toString(), altaGuardado);
        QCOMPARE(filas[0][0].isNull(), nacGuardado.isEmpty());
        QCOMPARE(filas[0][1].isNull(), altaGuardado.isEmpty());
        script.verifyDone();
    }

    void aTaxNumberLeftShortIsReportedButMayBeSaved()
    {
        operario(QStringLiteral("1"), QStringLiteral("ANA"));
        ScriptedModal script;
        Operarios *w = abrir();
        w->CmdModificar_Click();
        w->TxtNif->clear();
        QTest::keyClicks(w->TxtNif, QStringLiteral("123"));
        script.answer(modal::Ok, QStringLiteral("El NIF introducido no es correcto"));
        // The length check runs when the box is left; it is called directly here. It only reports
        // the problem.
        w->TxtNif_LostFocus();
        w->CmdGuardar_Click();
        // Despite the report, the save stores the three-character NIF as typed.
        QCOMPARE(db()->scalar(QStringLiteral("select NIF from Operarios")).toString(), QStringLiteral("123"));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestOperarios)
#include "tst_operarios.moc"
