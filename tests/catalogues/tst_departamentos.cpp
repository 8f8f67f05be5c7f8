// The departments with their price per hour: a list and two boxes, acting on the row shown.
#include "application.h"
#include "database.h"
#include "departamentos.h"
#include "fixture.h"
#include "menu.h"
#include "programa.h"
#include "rejillas.h"
#include "scriptedmodal.h"
#include "tecleo.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// PreciosHora has no key shown here; filas reads rows in rowid order, so identical rows can be
// told apart by their position.
class TestDepartamentos : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    void departamento(const QString &nombre, const QVariant &precio)
    {
        db()->execute(QStringLiteral("insert into PreciosHora (Departamento, Precio) values (?, ?)"), {nombre, precio});
    }

    Departamentos *abrir()
    {
        Departamentos *w = form<Departamentos>();
        menu->openChild(w);
        return w;
    }

    QList<QVariantList> filas()
    {
        // Ordering by rowid gives insertion order, so a row changed in place keeps its position.
        return db()->rows(QStringLiteral("select Departamento, Precio from PreciosHora order by rowid"));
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

    void pricesShowInSpanish_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("escrito");  // the box as typed
        QTest::addColumn<QString>("caja");     // the box showing the stored row
        QTest::addColumn<QString>("lista");
        // Columns: typed text, box while typing, box after saving, grid text. Letters are dropped
        // as typed ("3a0,25" gives "30,25"), the grid adds thousands dots and two decimals ("1234"
        // gives "1.234,00"), and an empty price stays empty everywhere.
        QTest::newRow("12.5") << "12.5" << "12.5" << "12,5" << "12,50";
        QTest::newRow("1234") << "1234" << "1234" << "1234" << "1.234,00";
        QTest::newRow("letters dropped") << "3a0,25" << "30,25" << "30,25" << "30,25";
        QTest::newRow("empty") << "" << "" << "" << "";
    }

    void pricesShowInSpanish()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, escrito);
        QFETCH(QString, caja);
        QFETCH(QString, lista);
        ScriptedModal script;
        Departamentos *w = abrir();
        // With no department, Modificar is disabled; the department typed after Nuevo is
        // upper-cased.
        QVERIFY(!w->CmdModificar->isEnabled());
        w->CmdNuevo->click();
        QTest::keyClicks(w->txtDepartamento, QStringLiteral("chapa"));
        QCOMPARE(w->txtDepartamento->text(), QStringLiteral("CHAPA"));
        QTest::keyClicks(w->TxtPrecio, tecleado);
        QCOMPARE(w->TxtPrecio->text(), escrito);
        w->CmdGuardar->click();
        // The first record sits in grid row 2 because row 1 has height 0; column 0 is hidden too,
        // and after saving the price box is read-only.
        QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 1), QStringLiteral("CHAPA"));
        QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 2), lista);
        QCOMPARE(w->MSHFlexGrid1->RowHeight(1), 0);
        QCOMPARE(w->MSHFlexGrid1->ColWidth(0), 0);
        QCOMPARE(w->TxtPrecio->text(), caja);
        QVERIFY(w->TxtPrecio->isReadOnly());
        script.verifyDone();
    }

    // The price per hour reads what is typed as every amount box does: leaving it shows back the value stored, or
    // refuses a text that is not an amount; the save refuses it again and stores nothing.
    void thePriceReadsItsValueOneWay_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<double>("guardado");
        // A grouping dot and a point used as decimal point both store a value; several commas, or
        // a dot grouping only two digits, are refused and the text is left as typed.
        QTest::newRow("grouping dot") << "1.234,5" << "1.234,50" << "" << 1234.5;
        QTest::newRow("a point as the decimal point") << "12.5" << "12,50" << "" << 12.5;
        QTest::newRow("whole") << "35" << "35,00" << "" << 35.0;
        QTest::newRow("several commas") << "1,234,5" << "1,234,5" << tecleo::NoNumero << 0.0;
        QTest::newRow("grouping of two") << "12.34,5" << "12.34,5" << tecleo::NoNumero << 0.0;
    }

    void thePriceReadsItsValueOneWay()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        QFETCH(double, guardado);
        departamento(QStringLiteral("CHAPA"), 20.0);
        ScriptedModal script;
        Departamentos *w = abrir();
        // Waiting for the window to be active lets the focus really leave the price box, which is
        // what triggers the reading.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->CmdModificar->click();
        // The refusal is queued before leaving the box because leaving it raises the message at
        // once.
        if (!mensaje.isEmpty())
            tecleo::esperarRechazo(script, mensaje);
        tecleo::teclearYSalir(w->TxtPrecio, tecleado, w->txtDepartamento);
        QCOMPARE(w->TxtPrecio->text(), mostrado);
        if (!mensaje.isEmpty()) {
            // After a refusal, focus goes back to the price box; saving refuses again, keeps
            // Guardar enabled, and leaves the row at 20.
            QTRY_VERIFY(w->TxtPrecio->hasFocus());
            tecleo::esperarRechazo(script, mensaje);
            w->CmdGuardar->click();
            QVERIFY(w->CmdGuardar->isEnabled());
            QCOMPARE(filas(), (QList<QVariantList>{{"CHAPA", 20.0}}));
            script.verifyDone();
            return;
        }
        w->CmdGuardar->click();
        QCOMPARE(filas(), (QList<QVariantList>{{"CHAPA", guardado}}));
        QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 2), mostrado);
        script.verifyDone();
    }

    void theRowShownIsTheOneChangedAndDeleted()
    {
        // Two rows alike: only the row on show is touched.
        departamento(QStringLiteral("CHAPA"), 20.0);
        departamento(QStringLiteral("CHAPA"), 20.0);
        departamento(QStringLiteral("PINTURA"), 30.0);
        ScriptedModal script;
        Departamentos *w = abrir();
        QVERIFY(w->CmdModificar->isEnabled());
        QVERIFY(w->CmdEliminar->isEnabled());
        // Grid row 3 is the second CHAPA, since row 1 is hidden and row 2 holds the first.
        rejillas::pulsarFila(w->MSHFlexGrid1, 3, 1);
        QCOMPARE(w->txtDepartamento->text(), QStringLiteral("CHAPA"));
        w->CmdModificar->click();
        w->TxtPrecio->selectAll();
        QTest::keyClicks(w->TxtPrecio, QStringLiteral("25"));
        w->CmdGuardar->click();
        QCOMPARE(filas(), (QList<QVariantList>{{"CHAPA", 20.0}, {"CHAPA", 25.0}, {"PINTURA", 30.0}}));
        // The delete asks nothing and takes the row shown.
        rejillas::pulsarFila(w->MSHFlexGrid1, 3, 1);
        w->CmdEliminar->click();
        QCOMPARE(filas(), (QList<QVariantList>{{"CHAPA", 20.0}, {"PINTURA", 30.0}}));
        // After the delete, PINTURA moves up into grid row 3.
        QCOMPARE(w->MSHFlexGrid1->TextMatrix(3, 2), QStringLiteral("30,00"));
        script.verifyDone();
    }

    void cancelAndCloseDropWhatWasTyped()
    {
        departamento(QStringLiteral("CHAPA"), 20.0);
        ScriptedModal script;
        Departamentos *w = abrir();
        // The handlers are called directly rather than through button clicks.
        w->CmdModificar_Click();
        QTest::keyClicks(w->txtDepartamento, QStringLiteral("X"));
        w->CmdCancelar_Click();
        QCOMPARE(w->txtDepartamento->text(), QStringLiteral("CHAPA"));
        w->CmdNuevo_Click();
        QTest::keyClicks(w->txtDepartamento, QStringLiteral("OTRO"));
        // Closing during Nuevo saves nothing and re-enables the menu.
        w->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        QCOMPARE(filas(), (QList<QVariantList>{{"CHAPA", 20.0}}));
        script.verifyDone();
    }

    void withNoDepartmentTheActionsSaySo()
    {
        ScriptedModal script;
        Departamentos *w = abrir();
        // Nuevo then Cancelar on an empty table leaves Modificar enabled, and each action then
        // reports that no record is active.
        w->CmdNuevo_Click();
        w->CmdCancelar_Click();
        QVERIFY(w->CmdModificar->isEnabled());
        // Member-function pointers let the same Ok answer be queued before each of the three
        // calls.
        for (auto accion : {&Departamentos::CmdModificar_Click, &Departamentos::CmdGuardar_Click, &Departamentos::CmdEliminar_Click}) {
            script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
            (w->*accion)();
        }
        QVERIFY(!w->CmdGuardar->isEnabled());
        QVERIFY(filas().isEmpty());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestDepartamentos)
#include "tst_departamentos.moc"
