// The insurer editor and its tow-truck tariff row: two records with their own buttons.
#include "application.h"
#include "busquedaaseguradoras.h"
#include "database.h"
#include "fixture.h"
#include "frmaseguradoras.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "tecleo.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Each slot starts from init and ends with terminar in cleanup. The helpers write rows straight
// into the database before the form is opened, so the form reads them as it loads.
class TestFrmAseguradoras : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qlonglong aseguradora(const QString &codigo, const QString &nombre)
    {
        // Every insurer gets the same non-empty NIF. This lets each save pass the required-field
        // check, and aRefusedSaveLosesWhatWasTyped compares against this exact stored value. The
        // id returned is lastInsertId, read right after this insert.
        db()->execute(QStringLiteral("insert into Aseguradoras (Codigo, Nombre, NIF) values (?, ?, 'A28000000')"), {codigo, nombre});
        return db()->lastInsertId();
    }

    void tarifa(qlonglong id, double utl)
    {
        // Only Id_Ase and UTL are given. The other rate columns take whatever the Tarifas table
        // supplies for them.
        db()->execute(QStringLiteral("insert into Tarifas (Id_Ase, UTL) values (?, ?)"), {id, utl});
    }

    // The table name is joined into the SQL text, so callers pass only literal table names such as
    // Tarifas and Aseguradoras.
    int cuenta(const QString &tabla) { return db()->scalar(QStringLiteral("select count(*) from ") + tabla).toInt(); }

    frmAseguradoras *abrir()
    {
        // Opening through the menu is what shows the first insurer.
        // anInsurerWithoutTariffShowsZerosSavedWithItsId reads that insurer's UTL from Text1[0]
        // straight after opening.
        frmAseguradoras *w = form<frmAseguradoras>();
        menu->openWindow(w);
        return w;
    }

    static bool tarifaEnCeros(frmAseguradoras *w)
    {
        // The 29 boxes are Text1[0] to Text1[28], the same range theTariffBoxesSitOnTheirColumns
        // checks rateColumn over. A box counts only when its text is exactly "0", so a shown
        // "0,00" would make this false.
        for (int i = 0; i < 29; ++i)
            if (w->Text1[i]->text() != QLatin1String("0"))
                return false;
        return true;
    }

    static bool tarifaBloqueada(frmAseguradoras *w)
    {
        // True only when all 29 boxes are read-only, the state they are in outside a CmdModificar2
        // edit.
        for (int i = 0; i < 29; ++i)
            if (!w->Text1[i]->isReadOnly())
                return false;
        return true;
    }

private slots:
    void init()
    {
        // If preparation fails, the slot returns before the menu is shown; cleanup still calls
        // terminar.
        if (!prepararPrograma())
            return;
        mostrarMenu();
        // The menu is pointed at RutaBD before any form is opened from it.
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void theTariffBoxesSitOnTheirColumns()
    {
        // Spot checks of the box-to-column mapping at both ends and around index 3.
        QCOMPARE(frmAseguradoras::rateColumn(0), QStringLiteral("UTL"));
        QCOMPARE(frmAseguradoras::rateColumn(1), QStringLiteral("Espera"));
        QCOMPARE(frmAseguradoras::rateColumn(3), QStringLiteral("Deposito"));
        QCOMPARE(frmAseguradoras::rateColumn(4), QStringLiteral("UTF"));
        QCOMPARE(frmAseguradoras::rateColumn(26), QStringLiteral("KLFF"));
        QCOMPARE(frmAseguradoras::rateColumn(28), QStringLiteral("P2"));
        QStringList todas;
        for (int i = 0; i < 29; ++i)
            todas << frmAseguradoras::rateColumn(i);
        // mid(3) drops the first three columns of Tarifas, which no box maps to. Comparing the
        // sorted lists then proves the 29 boxes and the remaining columns are the same set,
        // whatever their order.
        const QStringList tabla = db()->columnNames(QStringLiteral("Tarifas")).mid(3);
        QStringList a = todas, b = tabla;
        a.sort();
        b.sort();
        QCOMPARE(a, b);
    }

    void anInsurerWithoutTariffShowsZerosSavedWithItsId()
    {
        aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        const qlonglong id = aseguradora(QStringLiteral("A2"), QStringLiteral("ALLIANZ"));
        // The tariff goes to id 1, the first insurer inserted, so ALLIANZ starts with no Tarifas
        // row.
        tarifa(1, 50);
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("50"));
        // KewlButtons1[2] moves from MAPFRE to ALLIANZ. The next checks show that a missing tariff
        // is displayed as zeros without any row being written.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("ALLIANZ"));
        QVERIFY(tarifaEnCeros(w));
        QCOMPARE(cuenta(QStringLiteral("Tarifas")), 1);
        QVERIFY(tarifaBloqueada(w));
        // CmdModificar2 unlocks the tariff boxes only; the insurer fields stay as they were.
        w->CmdModificar2->click();
        QVERIFY(!w->Text1[7]->isReadOnly());
        w->Text1[7]->selectAll();
        // The decimal comma is read as the decimal point, so "85,5" is expected in the database as
        // 85.5 in CTL.
        QTest::keyClicks(w->Text1[7], QStringLiteral("85,5"));
        w->CmdGuardar2->click();
        // Rows come in Id order. Row 0 is MAPFRE's original tariff, left at UTL 50. Row 1 is the
        // new one, written with ALLIANZ's id, its typed CTL and the untouched boxes stored as 0.
        const QList<QVariantList> guardadas = db()->rows(QStringLiteral("select Id_Ase, CTL, UTL from Tarifas order by Id"));
        QCOMPARE(guardadas.size(), 2);
        QCOMPARE(guardadas.at(0).at(2).toDouble(), 50.0);
        QCOMPARE(guardadas.at(1).at(0).toLongLong(), id);
        QCOMPARE(guardadas.at(1).at(1).toDouble(), 85.5);
        QCOMPARE(guardadas.at(1).at(2).toDouble(), 0.0);
        // After a successful save the boxes are locked again and the two tariff buttons return to
        // their idle state.
        QVERIFY(tarifaBloqueada(w));
        QVERIFY(w->CmdModificar2->isEnabled());
        QVERIFY(!w->CmdGuardar2->isEnabled());
        script.verifyDone();
    }

    void aNewInsurersTariffChangesNoOtherRow()
    {
        const qlonglong id = aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        tarifa(id, 50);
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        // CmdNuevo blanks the insurer and shows a zero tariff. CmdModificar2 is disabled because
        // the blank insurer has no id yet.
        w->CmdNuevo->click();
        QVERIFY(w->TxtCodigo->text().isEmpty());
        QVERIFY(tarifaEnCeros(w));
        QVERIFY(!w->CmdModificar2->isEnabled());
        // Even reached from code, the tariff of an insurer without id is not written.
        w->CmdModificar2_Click();
        w->CmdGuardar2_Click();
        // MAPFRE's tariff row is neither overwritten with the zeros on screen nor joined by a
        // second row.
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Tarifas where Id_Ase = ? and UTL = 50"), {id}).toInt(), 1);
        QCOMPARE(cuenta(QStringLiteral("Tarifas")), 1);
        // Keys typed in lower case reach the database in capitals, as the stored Codigo "B7" from
        // "b7" shows.
        QTest::keyClicks(w->TxtCodigo, QStringLiteral("b7"));
        QTest::keyClicks(w->txtNombre, QStringLiteral("axa"));
        QTest::keyClicks(w->TxtNif, QStringLiteral("b123"));
        QCOMPARE(w->txtNombre->text(), QStringLiteral("AXA"));
        w->CmdGuardar->click();
        QCOMPARE(db()->scalar(QStringLiteral("select Codigo from Aseguradoras where Nombre = 'AXA'")).toString(), QStringLiteral("B7"));
        // The first insurer is shown again, with its own tariff.
        QCOMPARE(w->txtNombre->text(), QStringLiteral("MAPFRE"));
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("50"));
        // Saving the new insurer creates no Tarifas row for it and leaves MAPFRE's row as it was.
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Tarifas where Id_Ase = ? and UTL = 50"), {id}).toInt(), 1);
        QCOMPARE(cuenta(QStringLiteral("Tarifas")), 1);
        script.verifyDone();
    }

    void aTariffThatIsNotANumberIsRefused()
    {
        aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        w->CmdModificar2_Click();
        // setText puts the text in without typing it, so the only check it meets is the one made
        // on save. The text ends in a letter, which makes it no number.
        w->Text1[5]->setText(QStringLiteral("12O"));
        // The expected refusal is queued in script before the click that raises the prompt.
        tecleo::esperarRechazo(script, tecleo::NoNumero);
        w->CmdGuardar2->click();
        // A refused save leaves the text as it was, the box editable, CmdGuardar2 enabled and no
        // tariff row stored.
        QCOMPARE(w->Text1[5]->text(), QStringLiteral("12O"));
        QVERIFY(w->CmdGuardar2->isEnabled());
        QVERIFY(!w->Text1[5]->isReadOnly());
        QCOMPARE(cuenta(QStringLiteral("Tarifas")), 0);
        w->Text1[5]->setText(QStringLiteral("12"));
        w->CmdGuardar2->click();
        // After the corrected text is saved, box 5's value is found in the UFL column.
        QCOMPARE(db()->scalar(QStringLiteral("select UFL from Tarifas")).toDouble(), 12.0);
        script.verifyDone();
    }

    // Each tariff box reads what is typed as every number box does: leaving it shows back the value stored, or
    // refuses a text that is not a value of its kind (the surcharges are percentages); the save refuses it again,
    // and an empty box too, storing nothing.
    void everyTariffBoxReadsItsValueOneWay_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("alSalir");    // the refusal when the box is left, "" when taken
        QTest::addColumn<QString>("alGuardar");  // the refusal of the save, "" when stored
        QTest::addColumn<double>("guardado");
        using namespace tecleo;
        // A dot followed by a comma is read as grouping plus decimal, and the value is shown back
        // with two decimals and grouping.
        QTest::newRow("call-out, grouping dot") << 0 << "1.234,5" << "1.234,50" << "" << "" << 1234.5;
        // A single dot is taken as the decimal point and is shown back with a comma.
        QTest::newRow("storage, a point as the decimal point") << 3 << "12.5" << "12,50" << "" << "" << 12.5;
        QTest::newRow("waiting, decimal comma") << 1 << "22,75" << "22,75" << "" << "" << 22.75;
        // Whole values are shown without decimals, as typed.
        QTest::newRow("kilometres included") << 11 << "25" << "25" << "" << "" << 25.0;
        QTest::newRow("surcharge") << 27 << "20" << "20" << "" << "" << 20.0;
        // Box 27 is a surcharge, so 150 is refused as a percentage over 100, both when leaving the
        // box and on save.
        QTest::newRow("surcharge over 100") << 27 << "150" << "150" << NoPorcentaje << NoPorcentaje << 0.0;
        // More than one comma cannot be read as a number, so the text stays as typed and is
        // refused.
        QTest::newRow("several commas") << 5 << "1,234,5" << "1,234,5" << NoNumero << NoNumero << 0.0;
        QTest::newRow("letters") << 7 << "doce" << "doce" << NoNumero << NoNumero << 0.0;
        QTest::newRow("a sign pressed twice") << 15 << "3--" << "3--" << NoNumero << NoNumero << 0.0;
        // An emptied box passes when it is left, but the save refuses it and stores no row.
        QTest::newRow("emptied") << 19 << "" << "" << "" << NoNumero << 0.0;
    }

    void everyTariffBoxReadsItsValueOneWay()
    {
        QFETCH(int, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, alSalir);
        QFETCH(QString, alGuardar);
        QFETCH(double, guardado);
        aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        // The window must be active before typing, so that the focus change in teclearYSalir
        // actually leaves the box and runs its check.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->SSTab1->setCurrentIndex(1);
        w->CmdModificar2->click();
        QLineEdit *box = w->Text1[caja];
        if (!alSalir.isEmpty())
            tecleo::esperarRechazo(script, alSalir);
        // The box is left by focusing box 2, or box 1 when the box under test is 2 itself, so
        // focus always moves to a different box.
        tecleo::teclearYSalir(box, tecleado, w->Text1[caja == 2 ? 1 : 2]);
        QCOMPARE(box->text(), mostrado);
        // After a refusal, focus goes back to the refused box; QTRY waits for that to happen.
        if (!alSalir.isEmpty())
            QTRY_VERIFY(box->hasFocus());
        if (!alGuardar.isEmpty()) {
            tecleo::esperarRechazo(script, alGuardar);
            w->CmdGuardar2->click();
            QVERIFY(w->CmdGuardar2->isEnabled());
            QCOMPARE(box->text(), mostrado);
            QCOMPARE(cuenta(QStringLiteral("Tarifas")), 0);
            script.verifyDone();
            return;
        }
        w->CmdGuardar2->click();
        QVERIFY(!w->CmdGuardar2->isEnabled());
        // The stored value is read from whichever column rateColumn gives for the box under test.
        QCOMPARE(db()->scalar(QStringLiteral("select %1 from Tarifas").arg(frmAseguradoras::rateColumn(caja))).toDouble(),
                 guardado);
        script.verifyDone();
    }

    void aRefusedSaveLosesWhatWasTyped()
    {
        aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        aseguradora(QStringLiteral("A2"), QStringLiteral("ALLIANZ"));
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        // Moves to ALLIANZ, whose NIF is then cleared so that the required-field check fails.
        w->KewlButtons1_Click(3);
        w->CmdModificar_Click();
        w->TxtNif->clear();
        script.expect([](const modal::Prompt &p) {
            return p.text == QStringLiteral("Los campos Código, Nombre y Nif son obligatorios") && p.icon == modal::Critical;
        }, modal::Ok);
        w->CmdGuardar_Click();
        // The refused save writes nothing and drops the edit. The form goes back to MAPFRE with
        // its fields locked and CmdGuardar disabled.
        QCOMPARE(db()->scalar(QStringLiteral("select NIF from Aseguradoras where Codigo = 'A2'")).toString(), QStringLiteral("A28000000"));
        QCOMPARE(w->txtNombre->text(), QStringLiteral("MAPFRE"));
        QVERIFY(w->TxtNif->isReadOnly());
        QVERIFY(!w->CmdGuardar->isEnabled());
        script.verifyDone();
    }

    void deletingAsksWithoutABlankBeforeTheName()
    {
        const qlonglong id = aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        tarifa(id, 50);
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        // The prompt joins "aseguradora" and the name with no space, and the expected text matches
        // that exactly. Answering No keeps the row.
        script.answer(modal::No, QStringLiteral("¿Seguro que quiere eliminar la aseguradoraMAPFRE?"));
        w->CmdEliminar->click();
        QCOMPARE(cuenta(QStringLiteral("Aseguradoras")), 1);
        script.answer(modal::Yes, QStringLiteral("¿Seguro que quiere eliminar la aseguradoraMAPFRE?"));
        w->CmdEliminar->click();
        QCOMPARE(cuenta(QStringLiteral("Aseguradoras")), 0);
        // Deleting the insurer leaves its Tarifas row in place.
        QCOMPARE(cuenta(QStringLiteral("Tarifas")), 1);
        // No insurer: the actions on one do nothing, and say nothing.
        w->CmdEliminar_Click();
        w->CmdModificar_Click();
        w->CmdGuardar_Click();
        w->CmdModificar2_Click();
        w->CmdGuardar2_Click();
        QVERIFY(!w->CmdGuardar->isEnabled());
        QCOMPARE(cuenta(QStringLiteral("Tarifas")), 1);
        script.verifyDone();
    }

    void theTariffBoxesAreLockedAgainOnActivation()
    {
        aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        w->CmdModificar2->click();
        // CmdModificar2 has unlocked at least one box.
        QVERIFY(!tarifaBloqueada(w));
        w->CmdBuscar->click();
        BusquedaAseguradoras *b = form<BusquedaAseguradoras>();
        QVERIFY(b->isVisible());
        // The search window opens without disabling the editor.
        QVERIFY(w->isEnabled());
        b->CmdAcciones[2]->click();
        // When the editor is activated again, the boxes are relocked; QTRY waits for that
        // activation. CmdGuardar2 and CmdCancelar2 stay enabled, so only the boxes change, not the
        // buttons.
        QTRY_VERIFY(tarifaBloqueada(w));
        QVERIFY(w->CmdGuardar2->isEnabled());
        QVERIFY(w->CmdCancelar2->isEnabled());
        script.verifyDone();
    }

    void typedLettersBecomeCapitalsInTheInsurerBoxesOnly()
    {
        aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        w->CmdModificar_Click();
        QTest::keyClicks(w->txtNotas, QStringLiteral("avisar antes"));
        // Insurer fields such as txtNotas turn typed letters into capitals.
        QCOMPARE(w->txtNotas->text(), QStringLiteral("AVISAR ANTES"));
        w->CmdModificar2_Click();
        w->Text1[0]->clear();
        QTest::keyClicks(w->Text1[0], QStringLiteral("1e"));
        // A tariff box keeps letters as typed, so "1e" is not turned into "1E".
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("1e"));
        script.verifyDone();
    }

    void movingAndClosingDropWhatWasTyped()
    {
        aseguradora(QStringLiteral("A1"), QStringLiteral("MAPFRE"));
        aseguradora(QStringLiteral("A2"), QStringLiteral("ALLIANZ"));
        ScriptedModal script;
        frmAseguradoras *w = abrir();
        w->CmdModificar_Click();
        // Puts an unsaved change in the name.
        QTest::keyClicks(w->txtNombre, QStringLiteral("X"));
        w->CmdModificar2_Click();
        // Puts an unsaved change in the tariff, not by typing.
        w->Text1[0]->setText(QStringLiteral("99"));
        // Moving to the next record drops both pending edits and leaves both save buttons
        // disabled.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("ALLIANZ"));
        QVERIFY(!w->CmdGuardar->isEnabled());
        QVERIFY(!w->CmdGuardar2->isEnabled());
        w->CmdNuevo_Click();
        QTest::keyClicks(w->TxtCodigo, QStringLiteral("Z"));
        // CmdSalir closes the form while a new record is being typed; the menu is enabled again
        // and nothing is inserted.
        w->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        // Both insurers are still present, in id order, with their original names, and no tariff
        // row has been created.
        QCOMPARE(db()->rows(QStringLiteral("select Nombre from Aseguradoras order by Id_Ase")),
                 (QList<QVariantList>{{"MAPFRE"}, {"ALLIANZ"}}));
        QCOMPARE(cuenta(QStringLiteral("Tarifas")), 0);
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestFrmAseguradoras)
#include "tst_frmaseguradoras.moc"
