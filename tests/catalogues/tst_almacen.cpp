// The warehouse and family windows on a real database: the list of names and the articles that carry them.
#include "application.h"
#include "almacen.h"
#include "database.h"
#include "fixture.h"
#include "menu.h"
#include "programa.h"
#include "rejillas.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Runs the warehouse and family windows, both seen through NameList, on the program's database;
// each test writes its rows straight into the tables, drives the window and reads the stored
// values back.
class TestAlmacen : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    void entrada(const QString &tabla, const QString &nombre)
    {
        // Any table but Almacenes is taken as Familias: entrada("Familias", "ACEITES") runs
        // "insert into Familias (Familia) values (?)" with ACEITES bound.
        const QString columna = tabla == QLatin1String("Almacenes") ? QStringLiteral("Almacen") : QStringLiteral("Familia");
        db()->execute(QStringLiteral("insert into %1 (%2) values (?)").arg(tabla, columna), {nombre});
    }

    void articulo(const QString &codigo, const QString &columna, const QString &valor)
    {
        // The column is put into the SQL text because only values can be bound; the article's name
        // is "PIEZA " plus its code, so A1 is stored as "PIEZA A1".
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, %1) values (?, ?, ?)").arg(columna),
                      {codigo, QStringLiteral("PIEZA ") + codigo, valor});
    }

    QString valorDe(const QString &codigo, const QString &columna)
    {
        return db()->scalar(QStringLiteral("select %1 from Articulos where Codigo = ?").arg(columna), {codigo}).toString();
    }

    NameList *abrir(bool familias)
    {
        // The cast gives both arms of the conditional the one type NameList.
        NameList *w = familias ? static_cast<NameList *>(form<Familias>()) : form<Almacen>();
        menu->openWindow(w);
        return w;
    }

    // Box and list are found by the object names in the window's settings, so these helpers serve
    // both windows.
    static QLineEdit *caja(NameList *w) { return w->findChild<QLineEdit *>(w->settings().boxName); }
    static FlexGrid *lista(NameList *w) { return w->findChild<FlexGrid *>(w->settings().listName); }

    // Makes current the entry with this name, as a click on its row of the list.
    static void elegir(NameList *w, const QString &nombre)
    {
        // Rows are searched from 0, fixed rows included, and the first whose column 1 equals the
        // name is clicked; a QCOMPARE or QFAIL here records the failure and leaves only this
        // helper.
        FlexGrid *g = lista(w);
        for (int r = 0; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, 1) == nombre) {
                rejillas::pulsarFila(g, r, 1);
                QCOMPARE(caja(w)->text(), nombre);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no row for %1").arg(nombre)));
    }

    static void escribir(NameList *w, const QString &texto)
    {
        // Selecting all and pressing Delete empties the box, so the typed text replaces the old
        // name instead of being added to it.
        caja(w)->selectAll();
        QTest::keyClick(caja(w), Qt::Key_Delete);
        QTest::keyClicks(caja(w), texto);
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        // The windows are opened through this menu, so each test starts with it on show.
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void renameChangesEveryArticleOfTheOldNameInAnyCase_data()
    {
        QTest::addColumn<bool>("familias");
        QTest::addColumn<QString>("nuevo");  // as stored after typing "Centro Sur"
        QTest::newRow("warehouse") << false << "Centro Sur";
        QTest::newRow("family") << true << "CENTRO SUR";
    }

    void renameChangesEveryArticleOfTheOldNameInAnyCase()
    {
        QFETCH(bool, familias);
        QFETCH(QString, nuevo);
        const QString tabla = familias ? QStringLiteral("Familias") : QStringLiteral("Almacenes");
        const QString columna = familias ? QStringLiteral("Familia") : QStringLiteral("Almacen");
        // Only A1 and A2 match "Almacén" with letter case aside: A3 adds " 2" and A4 lacks the
        // accent, so the list of the entry must hold 2 articles.
        entrada(tabla, QStringLiteral("Almacén"));
        entrada(tabla, QStringLiteral("Otro"));
        articulo(QStringLiteral("A1"), columna, QStringLiteral("ALMACÉN"));
        articulo(QStringLiteral("A2"), columna, QStringLiteral("almacén"));
        articulo(QStringLiteral("A3"), columna, QStringLiteral("Almacén 2"));
        articulo(QStringLiteral("A4"), columna, QStringLiteral("ALMACEN"));
        articulo(QStringLiteral("A5"), columna, QStringLiteral("Otro"));
        ScriptedModal script;
        NameList *w = abrir(familias);
        elegir(w, QStringLiteral("Almacén"));
        // The articles of the name, letter case aside, and no other.
        QCOMPARE(w->AdodcArticulos->recordset()->RecordCount(), 2);
        w->CmdModificar_Click();
        escribir(w, QStringLiteral("Centro Sur"));
        w->CmdGuardar_Click();
        QCOMPARE(valorDe(QStringLiteral("A1"), columna), nuevo);
        QCOMPARE(valorDe(QStringLiteral("A2"), columna), nuevo);
        QCOMPARE(valorDe(QStringLiteral("A3"), columna), QStringLiteral("Almacén 2"));
        QCOMPARE(valorDe(QStringLiteral("A4"), columna), QStringLiteral("ALMACEN"));
        QCOMPARE(valorDe(QStringLiteral("A5"), columna), QStringLiteral("Otro"));
        // The count is 1: the entry is renamed rather than a second one added next to it.
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(tabla, columna), {nuevo}).toInt(), 1);
        // A save leaves the window browsing again: nothing to save, and the box read-only.
        QVERIFY(!w->CmdGuardar->isEnabled());
        QVERIFY(caja(w)->isReadOnly());
        script.verifyDone();
    }

    void aRenameThatCannotBeStoredChangesNoArticle()
    {
        entrada(QStringLiteral("Almacenes"), QStringLiteral("NAVE 1"));
        articulo(QStringLiteral("A1"), QStringLiteral("Almacen"), QStringLiteral("NAVE 1"));
        articulo(QStringLiteral("A2"), QStringLiteral("Almacen"), QStringLiteral("nave 1"));
        // The trigger makes every update of Almacenes fail, so the save is refused; both
        // spellings, "NAVE 1" and "nave 1", must keep their name.
        db()->executeNative(QStringLiteral(
            "CREATE TRIGGER bloqueo BEFORE UPDATE ON Almacenes BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
        ScriptedModal script;
        NameList *w = abrir(false);
        // Here the buttons are clicked rather than their _Click methods called, so the path goes
        // through the button itself.
        w->CmdModificar->click();
        escribir(w, QStringLiteral("NAVE 2"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, "the store error");
        w->CmdGuardar->click();
        QCOMPARE(valorDe(QStringLiteral("A1"), QStringLiteral("Almacen")), QStringLiteral("NAVE 1"));
        QCOMPARE(valorDe(QStringLiteral("A2"), QStringLiteral("Almacen")), QStringLiteral("nave 1"));
        script.verifyDone();
    }

    void deletingAnEntryKeepsItsArticles()
    {
        entrada(QStringLiteral("Almacenes"), QStringLiteral("NAVE 1"));
        entrada(QStringLiteral("Almacenes"), QStringLiteral("NAVE 2"));
        articulo(QStringLiteral("A1"), QStringLiteral("Almacen"), QStringLiteral("NAVE 1"));
        ScriptedModal script;
        NameList *w = abrir(false);
        // The first entry is current on opening; after the delete the other one, NAVE 2, is shown.
        QCOMPARE(caja(w)->text(), QStringLiteral("NAVE 1"));
        // The confirmation is answered Yes; the article A1 keeps its warehouse name, as nothing
        // cascades to Articulos.
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar el almacen NAVE 1"));
        w->CmdEliminar_Click();
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Almacenes")).toInt(), 1);
        QCOMPARE(valorDe(QStringLiteral("A1"), QStringLiteral("Almacen")), QStringLiteral("NAVE 1"));
        QCOMPARE(caja(w)->text(), QStringLiteral("NAVE 2"));
        script.verifyDone();
    }

    void deletingTheLastEntrySaysSo_data()
    {
        QTest::addColumn<bool>("familias");
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("warehouse") << false << "Seguro que quiere eliminar el almacen UNO" << "Se han eliminado todos los almacenes";
        // Both texts are compared whole, so their exact wording for each window is part of the
        // test.
        QTest::newRow("family") << true << "Seguro que quiere eliminar la familia UNO" << "Se han eliminado todos las familias";
    }

    void deletingTheLastEntrySaysSo()
    {
        QFETCH(bool, familias);
        QFETCH(QString, pregunta);
        QFETCH(QString, aviso);
        entrada(familias ? QStringLiteral("Familias") : QStringLiteral("Almacenes"), QStringLiteral("UNO"));
        ScriptedModal script;
        NameList *w = abrir(familias);
        // With one stored entry the window opens on it, so Modificar is enabled before the delete.
        QVERIFY(w->CmdModificar->isEnabled());
        script.answer(modal::Yes, pregunta);
        script.expect([&](const modal::Prompt &p) { return p.text == aviso && p.icon == modal::Exclamation; }, modal::Ok, aviso);
        w->CmdEliminar_Click();
        QVERIFY(caja(w)->text().isEmpty());
        QVERIFY(!w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdEliminar->isEnabled());
        // With no entry, the actions on the current one say so and do nothing else.
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->CmdModificar_Click();
        QVERIFY(!w->CmdGuardar->isEnabled());
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->CmdEliminar_Click();
        script.verifyDone();
    }

    void newEntriesKeepOrUpperCaseTheTypedName_data()
    {
        QTest::addColumn<bool>("familias");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("warehouse keeps the case") << false << "Nave Norte";
        QTest::newRow("family upper-cased") << true << "NAVE NORTE";
    }

    void newEntriesKeepOrUpperCaseTheTypedName()
    {
        QFETCH(bool, familias);
        QFETCH(QString, guardado);
        ScriptedModal script;
        NameList *w = abrir(familias);
        // On an empty table the window opens with nothing current, so Modificar and Eliminar start
        // disabled.
        QVERIFY(!w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdEliminar->isEnabled());
        w->CmdNuevo->click();
        QVERIFY(!caja(w)->isReadOnly());
        // The box of a new entry starts empty, so the name is typed without clearing it first.
        QTest::keyClicks(caja(w), QStringLiteral("Nave Norte"));
        w->CmdGuardar->click();
        const QString tabla = familias ? QStringLiteral("Familias") : QStringLiteral("Almacenes");
        const QString columna = familias ? QStringLiteral("Familia") : QStringLiteral("Almacen");
        // No where is needed: the table holds only the entry just saved.
        QCOMPARE(db()->scalar(QStringLiteral("select %1 from %2").arg(columna, tabla)).toString(), guardado);
        QCOMPARE(caja(w)->text(), guardado);
        QVERIFY(w->CmdModificar->isEnabled());
        script.verifyDone();
    }

    void anEmptyNameIsRefusedAndTheEditGoesOn()
    {
        ScriptedModal script;
        NameList *w = abrir(false);
        w->CmdNuevo_Click();
        script.expect([](const modal::Prompt &p) {
            return p.text == QLatin1String("Debe introducir un nombre para el nuevo almacen") && p.icon == modal::Critical;
        }, modal::Ok);
        // Saving with an empty box shows a critical prompt and keeps the edit open: Guardar stays
        // enabled and nothing is stored.
        w->CmdGuardar_Click();
        QVERIFY(w->CmdGuardar->isEnabled());
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Almacenes")).toInt(), 0);
        script.verifyDone();
    }

    void cancellingANewEntryReturnsToTheLastOne()
    {
        entrada(QStringLiteral("Familias"), QStringLiteral("ACEITES"));
        entrada(QStringLiteral("Familias"), QStringLiteral("FILTROS"));
        ScriptedModal script;
        NameList *w = abrir(true);
        // ACEITES is current on opening, yet cancelling a new entry shows FILTROS, the last entry,
        // not the one current before.
        QCOMPARE(caja(w)->text(), QStringLiteral("ACEITES"));
        w->CmdNuevo_Click();
        QTest::keyClicks(caja(w), QStringLiteral("X"));
        w->CmdCancelar_Click();
        QCOMPARE(caja(w)->text(), QStringLiteral("FILTROS"));
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Familias")).toInt(), 2);
        // A cancelled rename shows the stored name again.
        w->CmdModificar_Click();
        escribir(w, QStringLiteral("OTRA"));
        w->CmdCancelar_Click();
        QCOMPARE(caja(w)->text(), QStringLiteral("FILTROS"));
        QVERIFY(caja(w)->isReadOnly());
        // Closing drops a pending entry.
        w->CmdNuevo_Click();
        QTest::keyClicks(caja(w), QStringLiteral("NUEVA"));
        // Unloading while a new entry is pending gives the menu back and stores nothing, so the
        // count stays 2.
        w->Unload();
        QVERIFY(menu->isEnabled());
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Familias")).toInt(), 2);
        script.verifyDone();
    }

    void theWarehouseArticleListSortsByItsHeader()
    {
        entrada(QStringLiteral("Almacenes"), QStringLiteral("NAVE"));
        for (const char *c : {"B2", "A10", "C1"})
            articulo(QString::fromLatin1(c), QStringLiteral("Almacen"), QStringLiteral("NAVE"));
        ScriptedModal script;
        NameList *w = abrir(false);
        FlexGrid *g = w->MSHArticulos;
        QCOMPARE(g->Rows(), 5);  // header, the hidden row, three articles
        // The hidden row has height 0, so the data rows start at row 2 and columna reads from
        // there.
        QCOMPARE(g->RowHeight(1), 0);
        // Codes are sorted as text, so A10 comes before B2; each header click turns the direction,
        // and the click on column 2 gives the names from top to bottom, which lists the codes C1,
        // B2, A10.
        rejillas::pulsarCabecera(g, 1);
        QCOMPARE(rejillas::columna(g, 1, 2), (QStringList{"A10", "B2", "C1"}));
        rejillas::pulsarCabecera(g, 2);
        QCOMPARE(rejillas::columna(g, 1, 2), (QStringList{"C1", "B2", "A10"}));
        // The flag is kept when the window is opened again: the next click goes upwards.
        w->Unload();
        w = abrir(false);
        g = w->MSHArticulos;
        // After the window is opened again, the direction goes on from the last click, so this
        // click sorts upwards.
        rejillas::pulsarCabecera(g, 1);
        QCOMPARE(rejillas::columna(g, 1, 2), (QStringList{"A10", "B2", "C1"}));
        // A click on a data row sorts nothing.
        rejillas::pulsarFila(g, 3, 1);
        QCOMPARE(rejillas::columna(g, 1, 2), (QStringList{"A10", "B2", "C1"}));
        script.verifyDone();
    }

    void namesWithQuotesFindTheirArticles()
    {
        // The name holds a quote, an underscore and a percent sign; A2's "D'ALBAX1" is what it
        // would match if "_" and "%" were read as LIKE wildcards, so only A1 may be listed.
        entrada(QStringLiteral("Almacenes"), QStringLiteral("D'ALBA_%"));
        articulo(QStringLiteral("A1"), QStringLiteral("Almacen"), QStringLiteral("D'ALBA_%"));
        articulo(QStringLiteral("A2"), QStringLiteral("Almacen"), QStringLiteral("D'ALBAX1"));
        ScriptedModal script;
        NameList *w = abrir(false);
        QCOMPARE(w->AdodcArticulos->recordset()->RecordCount(), 1);
        QCOMPARE(w->MSHArticulos->TextMatrix(2, 1), QStringLiteral("A1"));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestAlmacen)
#include "tst_almacen.moc"
