// The staff search: the list narrows on every key by the chosen field and the choice moves the staff editor.
#include "application.h"
#include "busquedaoperarios.h"
#include "catalogues/registration.h"
#include "database.h"
#include "fixture.h"
#include "listas.h"
#include "menu.h"
#include "operarios.h"
#include "programa.h"
#include "rejillas.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Each init inserts six staff members: two share MECANICA and two share OTRO. The fifth holds a
// quote, a percent sign and an underscore. The sixth, DXANGELO 1000 AXB, would match the fifth's
// patterns if those characters acted as wildcards.
class TestBusquedaOperarios : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    void operario(const QString &codigo, const QString &nombre, const QString &departamento)
    {
        // NIF and the first phone are the same for every row.
        db()->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, NIF, Telefono1, Departamento) values (?, ?, 'X', '600', ?)"),
                      {codigo, nombre, departamento});
    }

    // Opening through the staff editor's search button disables the editor until the search
    // closes.
    BusquedaOperarios *abrirDesdeEditor()
    {
        Operarios *editor = form<Operarios>();
        menu->openWindow(editor);
        editor->CmdBuscarCli->click();
        return form<BusquedaOperarios>();
    }

    // The codes in column 1 are sorted so the comparison does not depend on the grid's order.
    static QStringList codigos(BusquedaOperarios *b)
    {
        QStringList out = rejillas::columna(b->MSHFlexGrid1, 1, 1);
        out.sort();
        return out;
    }

private slots:
    void init()
    {
        // The module's start-up: its search by a later word reads the file's index of words.
        registerCatalogues();
        if (!prepararPrograma())
            return;
        mostrarMenu();
        menu->setPathPanel(RutaBD);
        operario(QStringLiteral("03"), QStringLiteral("GARCIA LOPEZ JUAN"), QStringLiteral("CHAPA"));
        operario(QStringLiteral("01"), QStringLiteral("PEREZ GARRIDO ANA"), QStringLiteral("MECANICA"));
        operario(QStringLiteral("02"), QStringLiteral("RUIZ DEL GARAJE"), QStringLiteral("MECANICA"));
        operario(QStringLiteral("04"), QStringLiteral("SANZ ROMERO"), QStringLiteral("ELECTRICIDAD"));
        // This code starts with a letter, so it lists after 06 in code order and is not matched by
        // a code search for "0".
        operario(QStringLiteral("O'5"), QStringLiteral("D'ANGELO 100% A_B"), QStringLiteral("OTRO"));
        operario(QStringLiteral("06"), QStringLiteral("DXANGELO 1000 AXB"), QStringLiteral("OTRO"));
    }

    void cleanup() { terminar(); }

    // A key shows the first rows of a long list at once and leaves its count to the count worker, whatever
    // the option; the count then comes.
    void aKeyDoesNotWaitForTheCount_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("texto");
        // Each row picks an option index and one character; index 1 does not exist among the
        // options.
        QTest::newRow("Código") << 0 << "1";
        QTest::newRow("Nombre") << 2 << "A";
        QTest::newRow("Apellido") << 3 << "G";
        QTest::newRow("Departamento") << 4 << "C";
    }

    void aKeyDoesNotWaitForTheCount()
    {
        QFETCH(int, opcion);
        QFETCH(QString, texto);
        ScriptedModal script;
        // A single recursive native statement adds 600 staff with codes 1001 to 1600, names 'ANA
        // GIL n' and department CARROCERIA, making the list long enough that its count is not
        // known when the first rows appear.
        db()->executeNative(QStringLiteral(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 600)"
            " INSERT INTO Operarios (Codigo, Nombre, NIF, Telefono1, Departamento)"
            " SELECT 1000 + x, 'ANA GIL ' || x, 'X', '600', 'CARROCERIA' FROM n"));
        BusquedaOperarios *b = abrirDesdeEditor();
        b->Option1[opcion]->click();
        const TeclaEnLista t = teclearEnLista(b->txtBusqueda, texto, b->AdodcOperarios, b->MSHFlexGrid1);
        QVERIFY(t.rs && t.conFilas);
        QVERIFY(!t.cuentaSabida);
        QVERIFY(t.enRejilla);
        QVERIFY(t.cuentaLlega);
        // Every option's text matches all the added rows (code 1001 has a 1, names start with A, a
        // later word is GIL, the department starts with C), so the count reaches at least 600.
        QVERIFY(t.rs->RecordCount() >= 600);
        b->CmdAcciones[2]->click();
    }

    void opensWithEveryStaffMemberByCode()
    {
        ScriptedModal script;
        BusquedaOperarios *b = abrirDesdeEditor();
        QVERIFY(b->isVisible());
        QVERIFY(!form<Operarios>()->isEnabled());
        // The search opens in code order with all six rows, the name option checked and the search
        // box empty.
        QCOMPARE(rejillas::columna(b->MSHFlexGrid1, 1, 1), (QStringList{"01", "02", "03", "04", "06", "O'5"}));
        QVERIFY(b->Option1[2]->isChecked());
        QVERIFY(!b->Option1.contains(1));
        QVERIFY(b->txtBusqueda->text().isEmpty());
        QCOMPARE(b->MSHFlexGrid1->ColWidth(0), 0);
        b->CmdAcciones[2]->click();
        QVERIFY(form<Operarios>()->isEnabled());
        script.verifyDone();
    }

    void typingNarrowsTheListByTheOption_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("code") << 0 << "0" << QStringList{"01", "02", "03", "04", "06"};
        QTest::newRow("name") << 2 << "gar" << QStringList{"03"};
        // "gar" by name finds only GARCIA, so a name matches from its start. "GAR" by surname
        // finds GARRIDO and GARAJE but not GARCIA, the first word.
        QTest::newRow("surname: later words only") << 3 << "GAR" << QStringList{"01", "02"};
        QTest::newRow("department") << 4 << "mec" << QStringList{"01", "02"};
        // "D'", "100%" and "A_" each find only O'5 and never DXANGELO 1000 AXB, so the quote,
        // percent sign and underscore match only themselves.
        QTest::newRow("a quote finds itself") << 2 << "D'" << QStringList{"O'5"};
        QTest::newRow("a percent finds itself") << 3 << "100%" << QStringList{"O'5"};
        QTest::newRow("an underscore finds itself") << 3 << "A_" << QStringList{"O'5"};
        QTest::newRow("nothing found") << 2 << "ZZ" << QStringList{};
    }

    void typingNarrowsTheListByTheOption()
    {
        QFETCH(int, opcion);
        QFETCH(QString, tecleado);
        QFETCH(QStringList, esperados);
        ScriptedModal script;
        BusquedaOperarios *b = abrirDesdeEditor();
        b->Option1[opcion]->click();
        QTest::keyClicks(b->txtBusqueda, tecleado);
        // Typed letters are shown in upper case.
        QCOMPARE(b->txtBusqueda->text(), tecleado.toUpper());
        QCOMPARE(codigos(b), esperados);
        script.verifyDone();
    }

    void acceptingMovesTheEditor_data()
    {
        QTest::addColumn<bool>("doble");
        QTest::newRow("Seleccionar") << false;
        QTest::newRow("double click") << true;
    }

    void acceptingMovesTheEditor()
    {
        QFETCH(bool, doble);
        ScriptedModal script;
        BusquedaOperarios *b = abrirDesdeEditor();
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("SANZ"));
        // "SANZ" under the default name option leaves the header plus one row.
        QCOMPARE(b->MSHFlexGrid1->Rows(), 2);
        if (doble) {
            rejillas::dobleClic(b->MSHFlexGrid1, 1, 1);
        } else {
            rejillas::pulsarFila(b->MSHFlexGrid1, 1, 1);
            b->CmdAcciones[1]->click();
        }
        QVERIFY(!b->isLoaded());
        Operarios *editor = form<Operarios>();
        QVERIFY(editor->isEnabled());
        QCOMPARE(editor->TxtCodigo->text(), QStringLiteral("04"));
        script.verifyDone();
    }

    void acceptingAnEmptyListChangesNothing()
    {
        ScriptedModal script;
        BusquedaOperarios *b = abrirDesdeEditor();
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("ZZZ"));
        b->CmdAcciones_Click(1);
        // An empty list leaves the editor on 03, the first staff member inserted.
        QCOMPARE(form<Operarios>()->TxtCodigo->text(), QStringLiteral("03"));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestBusquedaOperarios)
#include "tst_busquedaoperarios.moc"
