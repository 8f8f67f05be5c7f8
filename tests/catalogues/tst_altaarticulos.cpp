// The quick creation of an article on a real database, opened as the document editors open it, and what it
// hands back to them.
#include "altaarticulos.h"
#include "application.h"
#include "database.h"
#include "fixture.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "tecleo.h"
#include "testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>

namespace {

// Stand-ins for the document editors of later modules, found by the quick creation by their names.
class EditorFalso : public Form {
    Q_OBJECT
public:
    // The box the quick creation writes the code into; it stays null until createControls runs.
    QLineEdit *TxtCodArt = nullptr;
    QStringList cambios;  // the code box's text each time TxtCodArt_Change was called
    // Q_INVOKABLE lets the meta-object system call this by name. Each call appends the box's
    // current text, so the last entry is what the box held at the latest call, even when that text
    // is empty.
    Q_INVOKABLE void TxtCodArt_Change() { cambios << TxtCodArt->text(); }
protected:
    // The box is parented to body() and given the object name TxtCodArt, which is how it can be
    // found by name.
    void createControls() override
    {
        TxtCodArt = new QLineEdit(body());
        TxtCodArt->setObjectName(QStringLiteral("TxtCodArt"));
    }
};

// Only the object name ODTS sets this apart from VentaRecambios; both share EditorFalso's box and
// its record of change calls.
class ODTS : public EditorFalso {
    Q_OBJECT
public:
    ODTS() { setObjectName(QStringLiteral("ODTS")); }
};

// Carries the object name VentaRecambios, the other editor the save hands the code to.
class VentaRecambios : public EditorFalso {
    Q_OBJECT
public:
    VentaRecambios() { setObjectName(QStringLiteral("VentaRecambios")); }
};

// Purchase-entry window with the four boxes the purchase test reads after a save, and the article
// data control whose recordset it checks. Unlike EditorFalso, it has no change slot.
class Compras : public Form {
    Q_OBJECT
public:
    Compras() { setObjectName(QStringLiteral("Compras")); }
    QLineEdit *TxtCodArt = nullptr, *TxtArticulo = nullptr, *TxtPrecUnidad = nullptr, *TxtDescArt = nullptr;
    // After a save, the test expects this control's recordset to hold the new article.
    DataControl *AdodcArticulos = nullptr;
protected:
    void createControls() override
    {
        auto *l = new QVBoxLayout(body());
        // Each pair holds the address of a member pointer and its object name, so one loop
        // creates, names and lays out all four boxes.
        for (auto [caja, nombre] : {std::pair{&TxtCodArt, "TxtCodArt"}, {&TxtArticulo, "TxtArticulo"},
                                    {&TxtPrecUnidad, "TxtPrecUnidad"}, {&TxtDescArt, "TxtDescArt"}}) {
            *caja = new QLineEdit(body());
            (*caja)->setObjectName(QString::fromLatin1(nombre));
            l->addWidget(*caja);
        }
        // The data control is parented to body() and named AdodcArticulos, like the boxes.
        AdodcArticulos = new DataControl(body());
        AdodcArticulos->setObjectName(QStringLiteral("AdodcArticulos"));
    }
};

}  // namespace

// init prepares the program before each test and shows the menu; cleanup ends the program with
// terminar after each test.
class TestAltaArticulos : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qlonglong proveedor(const QString &nombre)
    {
        // Inserts a supplier with only a name and returns the row's id from lastInsertId, which
        // theSupplier later compares with the stored Id_Proveedor.
        db()->execute(QStringLiteral("insert into Proveedores (Nombre) values (?)"), {nombre});
        return db()->lastInsertId();
    }

    // As the work-order editor and the counter sale open it: they store themselves, show it, write their code
    // and disable themselves.
    AltaArticulos *abrirDesde(EditorFalso *editor, const QString &codigo)
    {
        // The opener is shown, then set as LlamadoDesde before the quick creation is shown, then
        // the code is written, then the opener is disabled.
        editor->Show();
        AltaArticulos *a = form<AltaArticulos>();
        a->LlamadoDesde = editor;
        a->Show();
        // The code is written after Show into a box the test expects to be read-only;
        // QLineEdit::setText changes the text regardless of read-only.
        a->TxtCodigo->setText(codigo);
        // The opener is disabled here by hand; the save and exit tests expect it to be enabled
        // again afterwards.
        editor->setEnabled(false);
        return a;
    }

    // As the purchase entry opens it: it stores itself and shows it, and stays enabled.
    AltaArticulos *abrirDesdeCompras(const QString &codigo)
    {
        // The purchase entry is shown with its code box filled before the quick creation opens.
        // thePurchaseEntryGetsTheLine expects TxtCodigo to hold that code without the test writing
        // it.
        Compras *compras = form<Compras>();
        compras->Show();
        compras->TxtCodArt->setText(codigo);
        AltaArticulos *a = form<AltaArticulos>();
        a->LlamadoDesde = compras;
        a->Show();
        return a;
    }

    // keyClicks sends real key events to each box; this fills the three required boxes other than
    // the code, with the price defaulting to 25.
    static void rellenar(AltaArticulos *a, const QString &precio = QStringLiteral("25"))
    {
        QTest::keyClicks(a->txtDescripcion, QStringLiteral("pastillas freno"));
        QTest::keyClicks(a->txtStockA, QStringLiteral("3"));
        QTest::keyClicks(a->txtPrecioVenta, precio);
    }

private slots:
    void init()
    {
        // If preparation fails, the menu is neither shown nor given RutaBD.
        if (!prepararPrograma())
            return;
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    // No reply is scripted, so no message is expected while opening.
    void theCodeIsTheOpenersAndLocked()
    {
        ScriptedModal script;
        AltaArticulos *a = abrirDesde(form<VentaRecambios>(), QStringLiteral("PF-204"));
        // The title is compared exactly, accent included.
        QCOMPARE(a->windowTitle(), QStringLiteral("Alta rapida de Artículos"));
        QCOMPARE(a->TxtCodigo->text(), QStringLiteral("PF-204"));
        // The box is read-only even though the test wrote the code into it, because setText
        // ignores read-only.
        QVERIFY(a->TxtCodigo->isReadOnly());
        script.verifyDone();
    }

    void saveHandsTheCodeToTheEditorsShown_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("counter sale") << "VentaRecambios";
        QTest::newRow("work order") << "ODTS";
    }

    void saveHandsTheCodeToTheEditorsShown()
    {
        QFETCH(QString, editor);
        ScriptedModal script;
        // The static_cast only gives both branches the common type EditorFalso*; both window
        // classes derive from it.
        EditorFalso *e = editor == QLatin1String("ODTS") ? static_cast<EditorFalso *>(form<ODTS>())
                                                         : static_cast<EditorFalso *>(form<VentaRecambios>());
        AltaArticulos *a = abrirDesde(e, QStringLiteral("PF-204"));
        // The price is typed with a decimal comma; after the save it must read as 12.5.
        rellenar(a, QStringLiteral("12,5"));
        // The price takes its decimals as the article editor's does.
        QCOMPARE(a->txtPrecioVenta->text(), QStringLiteral("12,5"));
        // A save is expected to hide the window, store exactly one row, enable the opener again
        // and hand it the code.
        a->CmdGuardar->click();
        QVERIFY(!a->isVisible());
        const QList<QVariantList> filas =
            db()->rows(QStringLiteral("select Codigo, Nombre, StockInicial, PrecioVenta, Descuento, Id_Proveedor from Articulos"));
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0].toString(), QStringLiteral("PF-204"));
        // The description was typed in lower case and is expected back in upper case.
        QCOMPARE(filas[0][1].toString(), QStringLiteral("PASTILLAS FRENO"));
        QCOMPARE(filas[0][2].toDouble(), 3.0);
        QCOMPARE(filas[0][3].toDouble(), 12.5);
        // An empty discount is stored as 0; no supplier chosen leaves it empty.
        QCOMPARE(filas[0][4].toInt(), 0);
        // A null Id_Proveedor is what an unchosen supplier is expected to leave.
        QVERIFY(filas[0][5].isNull());
        QVERIFY(e->isEnabled());
        QCOMPARE(e->TxtCodArt->text(), QStringLiteral("PF-204"));
        // The change slot ran while the box already held the new code.
        QCOMPARE(e->cambios.last(), QStringLiteral("PF-204"));
        script.verifyDone();
    }

    // The number boxes read what is typed as the article editor's do: leaving one shows back the value stored, or
    // refuses a text that is not a value of its kind; the save refuses it again and stores nothing.
    void everyNumberBoxReadsItsValueOneWay_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");  // when the box is left
        QTest::addColumn<QString>("mensaje");   // the refusal, "" when taken
        QTest::addColumn<QString>("columna");
        QTest::addColumn<double>("guardado");
        using namespace tecleo;
        QTest::newRow("price, grouping dot") << "txtPrecioVenta" << "1.234,5" << "1.234,50" << "" << "PrecioVenta" << 1234.5;
        QTest::newRow("price, a point as the decimal point") << "txtPrecioVenta" << "12.5" << "12,50" << "" << "PrecioVenta" << 12.5;
        // Several commas are refused, and the text stays as typed; columna is empty and guardado 0
        // because nothing is stored.
        QTest::newRow("price, several commas") << "txtPrecioVenta" << "1,234,5" << "1,234,5" << NoNumero << "" << 0.0;
        QTest::newRow("stock") << "txtStockA" << "1250" << "1250" << "" << "StockInicial" << 1250.0;
        // Eight digits are shown back with a dot every three digits from the right, and stored
        // unchanged.
        QTest::newRow("stock, grouped when shown") << "txtStockA" << "12345678" << "12.345.678" << "" << "StockInicial" << 12345678.0;
        QTest::newRow("minimum stock") << "txtStockM" << "40" << "40" << "" << "StockMinimo" << 40.0;
        // The leading zero of 015 is dropped when shown; 15 is stored.
        QTest::newRow("discount") << "TxtDescuento" << "015" << "15" << "" << "Descuento" << 15.0;
        // 101 is over 100, so it is refused with the discount message rather than the number one.
        QTest::newRow("discount over 100") << "TxtDescuento" << "101" << "101" << NoDescuento << "" << 0.0;
    }

    void everyNumberBoxReadsItsValueOneWay()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        QFETCH(QString, columna);
        QFETCH(double, guardado);
        ScriptedModal script;
        AltaArticulos *a = abrirDesde(form<VentaRecambios>(), QStringLiteral("PF-204"));
        // Focus only moves, and leaving the box is only seen, when the window is active, so the
        // test waits for activation before typing.
        a->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(a));
        rellenar(a);
        // The box is looked up by the object name in the data row; the QVERIFY fails on a name no
        // box has.
        auto *box = a->findChild<QLineEdit *>(caja);
        QVERIFY(box);
        // The refusal is scripted before typing because it appears as soon as the box is left.
        if (!mensaje.isEmpty())
            tecleo::esperarRechazo(script, mensaje);
        tecleo::teclearYSalir(box, tecleado, a->txtDescripcion);
        QCOMPARE(box->text(), mostrado);
        if (!mensaje.isEmpty()) {
            // QTRY_VERIFY polls until focus comes back to the refused box.
            QTRY_VERIFY(box->hasFocus());
            // A second refusal is expected, this time from the save.
            tecleo::esperarRechazo(script, mensaje);
            a->CmdGuardar->click();
            QVERIFY(a->isVisible());
            QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Articulos")).toInt(), 0);
            script.verifyDone();
            return;
        }
        a->CmdGuardar->click();
        QVERIFY(!a->isVisible());
        // The column name from the data row is spliced into the query with arg; only rows that
        // store something reach this line.
        QCOMPARE(db()->scalar(QStringLiteral("select %1 from Articulos").arg(columna)).toDouble(), guardado);
        script.verifyDone();
    }

    void aRequiredBoxEmptyStoresNothing()
    {
        ScriptedModal script;
        AltaArticulos *a = abrirDesde(form<VentaRecambios>(), QStringLiteral("PF-204"));
        QTest::keyClicks(a->txtStockA, QStringLiteral("3"));
        QTest::keyClicks(a->txtPrecioVenta, QStringLiteral("3"));
        // The reply to the required-fields message, whose text is compared exactly.
        script.answer(modal::Ok, QStringLiteral("Los campos Codigo, Descripción, Stock actual Y Precio de venta son obligatorios"));
        a->CmdGuardar->click();
        // The refusal must use the critical icon.
        QCOMPARE(script.shown().last().icon, int(modal::Critical));
        QVERIFY(a->isVisible());
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Articulos")).toInt(), 0);
        script.verifyDone();
    }

    void aCodeAnotherArticleHasIsRefused()
    {
        ScriptedModal script;
        // The existing article's code differs from the new one only in case, and the save is still
        // expected to refuse it.
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre) values ('pf-204', 'OTRO')"));
        AltaArticulos *a = abrirDesde(form<VentaRecambios>(), QStringLiteral("PF-204"));
        rellenar(a);
        script.answer(modal::Ok, QStringLiteral("Ya existe un artículo con este código"));
        a->CmdGuardar->click();
        QCOMPARE(script.shown().last().icon, int(modal::Critical));
        QVERIFY(a->isVisible());
        // The count stays at one, the row inserted above.
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Articulos")).toInt(), 1);
        script.verifyDone();
    }

    void thePurchaseEntryGetsTheLine()
    {
        ScriptedModal script;
        AltaArticulos *a = abrirDesdeCompras(QStringLiteral("ZAP-9"));
        QCOMPARE(a->TxtCodigo->text(), QStringLiteral("ZAP-9"));
        rellenar(a);
        a->CmdGuardar->click();
        Compras *compras = form<Compras>();
        QCOMPARE(compras->TxtArticulo->text(), QStringLiteral("PASTILLAS FRENO"));
        // The purchase line gets the price from rellenar's default and 0 for the discount left
        // empty.
        QCOMPARE(compras->TxtPrecUnidad->text(), QStringLiteral("25"));
        QCOMPARE(compras->TxtDescArt->text(), QStringLiteral("0"));
        QCOMPARE(compras->TxtCodArt->text(), QStringLiteral("ZAP-9"));
        // abrirDesdeCompras never disables the purchase entry, and the save must leave it enabled.
        QVERIFY(compras->isEnabled());
        // Its article list now holds the new article.
        Recordset *rs = compras->AdodcArticulos->recordset();
        // A null recordset would fail here before any record is read.
        QVERIFY(rs);
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->Fields(QStringLiteral("Codigo")).toString(), QStringLiteral("ZAP-9"));
        script.verifyDone();
    }

    void theSupplier_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("guardado");
        QTest::newRow("picked from the list") << "picked" << "TALLERES O'NEILL" << true;
        QTest::newRow("typed exactly") << "typed" << "TALLERES O'NEILL" << true;
        QTest::newRow("typed, no such supplier") << "typed" << "NADIE" << false;
        // The same name in another case is not matched, so no supplier is stored.
        QTest::newRow("typed, another case") << "typed" << "talleres o'neill" << false;
    }

    void theSupplier()
    {
        QFETCH(QString, como);
        QFETCH(QString, texto);
        QFETCH(bool, guardado);
        ScriptedModal script;
        // A second supplier makes the combo hold two entries, so the match has to pick the right
        // one.
        proveedor(QStringLiteral("AUTOPIEZAS"));
        const qlonglong id = proveedor(QStringLiteral("TALLERES O'NEILL"));
        AltaArticulos *a = abrirDesde(form<VentaRecambios>(), QStringLiteral("PF-204"));
        rellenar(a);
        QCOMPARE(a->ComboProveedor->count(), 2);
        if (como == QLatin1String("picked")) {
            // setCurrentIndex does not call ComboProveedor_Click, so the handler is called by
            // hand, as a user's pick would.
            a->ComboProveedor->setCurrentIndex(a->ComboProveedor->findText(texto));
            a->ComboProveedor_Click();
        } else {
            // Only the edit text changes; the save has to match it against the listed names.
            a->ComboProveedor->setEditText(texto);
        }
        a->CmdGuardar->click();
        const QVariant stored = db()->scalar(QStringLiteral("select Id_Proveedor from Articulos"));
        if (guardado)
            QCOMPARE(stored.toLongLong(), id);
        else
            QVERIFY(stored.isNull());
        script.verifyDone();
    }

    void exitStoresNothingAndHandsAnEmptyCode()
    {
        ScriptedModal script;
        // The same sale window opens both creations.
        VentaRecambios *venta = form<VentaRecambios>();
        // An earlier creation does not leak into this one.
        AltaArticulos *a = abrirDesde(venta, QStringLiteral("PF-1"));
        rellenar(a);
        // The first creation stores PF-1, the only row expected at the end.
        a->CmdGuardar->click();
        a = abrirDesde(venta, QStringLiteral("PF-2"));
        rellenar(a);
        // Exit after filling the boxes is expected to store nothing, enable the opener again and
        // hand it an empty code through its box and its change slot.
        a->CmdSalir->click();
        QVERIFY(!a->isVisible());
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Articulos")).toInt(), 1);
        QVERIFY(venta->isEnabled());
        QCOMPARE(venta->TxtCodArt->text(), QString());
        QCOMPARE(venta->cambios.last(), QString());
        script.verifyDone();
    }
};

// The macro supplies the test's main function.
TALLER_TEST_MAIN(TestAltaArticulos)
#include "tst_altaarticulos.moc"
