// The article picker on a real database: the searches, the panel of the current article, the header sort and
// the hand-over to the window shown (work order, counter sale, purchase, article editor).
#include "application.h"
#include "articulos.h"
#include "busquedaarticulos.h"
#include "database.h"
#include "fixture.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QTest>

namespace {

// Stand-ins for the document editors of later modules, found by the picker by their names.
class ODTS : public Form {
    Q_OBJECT
public:
    // The object name is what the accept test's lookup of the TxtCodArt child and the picker's
    // hand-over rely on, so it must match the real editor's name exactly.
    ODTS() { setObjectName(QStringLiteral("ODTS")); }
    // The accept tests read these boxes after a hand-over: TxtCodArt should hold the chosen code,
    // bandera should turn from "False" to "True", and TxtUnidades should become "1".
    QLineEdit *bandera = nullptr, *TxtCodArt = nullptr, *TxtArticulo = nullptr, *TxtUnidades = nullptr;
    int cambios = 0;
    // Q_INVOKABLE makes the handler callable by name through the meta-object system, and each such
    // call adds one to cambios.
    Q_INVOKABLE void TxtCodArt_Change() { ++cambios; }
protected:
    void createControls() override
    {
        auto *l = new QVBoxLayout(body());
        // Each pair holds the address of a member pointer and an object name, so a single loop
        // both fills the member and names the box that findChild later searches for.
        for (auto [caja, nombre] : {std::pair{&bandera, "bandera"}, {&TxtCodArt, "TxtCodArt"}, {&TxtArticulo, "TxtArticulo"},
                                    {&TxtUnidades, "TxtUnidades"}}) {
            *caja = new QLineEdit(body());
            (*caja)->setObjectName(QString::fromLatin1(nombre));
            l->addWidget(*caja);
        }
        // Starting at "False" lets the work-order row prove that the hand-over switched the flag
        // to "True".
        bandera->setText(QStringLiteral("False"));
    }
};

class VentaRecambios : public Form {
    Q_OBJECT
public:
    VentaRecambios() { setObjectName(QStringLiteral("VentaRecambios")); }
    QLineEdit *TxtCodArt = nullptr;
    Q_INVOKABLE void TxtCodArt_Change() {}
protected:
    void createControls() override
    {
        TxtCodArt = new QLineEdit(body());
        TxtCodArt->setObjectName(QStringLiteral("TxtCodArt"));
    }
};

class Compras : public Form {
    Q_OBJECT
public:
    Compras() { setObjectName(QStringLiteral("Compras")); }
    QLineEdit *TxtCodArt = nullptr;
protected:
    void createControls() override
    {
        TxtCodArt = new QLineEdit(body());
        TxtCodArt->setObjectName(QStringLiteral("TxtCodArt"));
    }
};

}  // namespace

// Each private slot builds its rows in a fresh program database through db(), opens windows with
// form<>() and menu, and tears everything down in cleanup.
class TestBusquedaArticulos : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qlonglong articulo(const QString &codigo, const QString &nombre, const QVariant &stock = 10, const QVariant &minimo = 0,
                       const QVariant &precio = 1.0, const QVariant &dto = 0)
    {
        // The values are bound as parameters, so codes holding a quote or a percent sign are
        // stored as typed.
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial, StockMinimo, PrecioVenta, Descuento) "
                                     "values (?, ?, ?, ?, ?, ?)"),
                      {codigo, nombre, stock, minimo, precio, dto});
        return db()->lastInsertId();
    }

    // The eight codes are chosen to catch search wildcards taken literally: "A_1" beside "AX1" for
    // the underscore, "50%" beside "500" for the percent sign, and "O'B" for the quote.
    void catalogo()
    {
        articulo(QStringLiteral("AB1"), QStringLiteral("ACEITE 5W30"));
        articulo(QStringLiteral("AB2"), QStringLiteral("BUJIA"));
        articulo(QStringLiteral("AC1"), QStringLiteral("ABRAZADERA"));
        articulo(QStringLiteral("O'B"), QStringLiteral("JUNTA O'RING"));
        articulo(QStringLiteral("50%"), QStringLiteral("DESCUENTO 50%"));
        articulo(QStringLiteral("500"), QStringLiteral("TORNILLO"));
        articulo(QStringLiteral("A_1"), QStringLiteral("FILTRO_AIRE"));
        articulo(QStringLiteral("AX1"), QStringLiteral("FILTROXAIRE"));
    }

    // This opens the picker the way a calling window would, disabling the opener and recording it
    // in LlamadoDesde, so tests can then check that the picker enables it again.
    BusquedaArticulos *abrir(Form *opener)
    {
        BusquedaArticulos *b = form<BusquedaArticulos>();
        opener->setEnabled(false);
        b->LlamadoDesde = opener;
        b->Show();
        return b;
    }

    // The codes listed (grid row 1 holds no record).
    static QStringList codigos(BusquedaArticulos *b)
    {
        QStringList out;
        // When the grid is not bound to the article recordset, no codes are reported, so a grid
        // with no results reads as an empty list.
        if (b->MSHFlexGrid1->DataSource() != b->AdodcArticulos)
            return out;
        // Rows start at 2 because row 0 is the header; column 1 holds the code.
        for (int r = 2; r < b->MSHFlexGrid1->Rows(); ++r)
            out << b->MSHFlexGrid1->TextMatrix(r, 1);
        return out;
    }

    // The user's click on the row of a code.
    static void elegir(BusquedaArticulos *b, const QString &codigo)
    {
        FlexGrid *g = b->MSHFlexGrid1;
        for (int r = 2; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, 1) == codigo) {
                // Model rows leave out the fixed rows, so grid row r maps to model row r minus
                // FixedRows. For example, with one fixed row, grid row 2 is model row 1.
                const QRect rect = g->visualRect(g->model()->index(r - g->FixedRows(), 1));
                // A real mouse click runs the grid's own current-row handling, which is what
                // refreshes the article panel.
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        // Reaching this line means no listed row shows the code, and that is reported as the
        // test's failure.
        QFAIL(qPrintable(QStringLiteral("no row shows %1").arg(codigo)));
    }

    static void pulsarCabecera(FlexGrid *g, int col)
    {
        QHeaderView *h = g->horizontalHeader();
        // sectionViewportPosition takes any horizontal scroll into account, so the click lands in
        // the middle of column col's header.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    }

private slots:
    void init()
    {
        // If preparing the program fails, the menu is never shown.
        if (!prepararPrograma())
            return;
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    // Runs after every test function and every data row, so no window or database state carries
    // over.
    void cleanup() { terminar(); }

    // ---- searching ----

    void opensWithEveryArticleInCodeOrder()
    {
        ScriptedModal script;
        catalogo();
        BusquedaArticulos *b = abrir(menu);
        // The eight codes appear in the order the picker sorts them by code.
        QCOMPARE(codigos(b), (QStringList{"50%", "500", "A_1", "AB1", "AB2", "AC1", "AX1", "O'B"}));
        QCOMPARE(b->windowTitle(), QStringLiteral("Selección de Articulos"));
        // The code option starts checked, row 1 is collapsed to height 0, and columns 0 and 4 are
        // kept out of sight with zero width.
        QVERIFY(b->Option1[0]->isChecked());
        QCOMPARE(b->MSHFlexGrid1->RowHeight(1), 0);
        QCOMPARE(b->MSHFlexGrid1->ColWidth(0), 0);
        QCOMPARE(b->MSHFlexGrid1->ColWidth(4), 0);
        script.verifyDone();
    }

    // The list's columns share its width by their content: a name is cut only when no room is left beside it.
    void columnsShareTheListsWidth_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("entero");  // the list has room to show it whole
        QTest::newRow("short") << "BUJIA" << true;
        QTest::newRow("long") << "AMORTIGUADOR DELANTERO MICHELIN 185/65 R15 GAS" << true;
        // Repeated six times, the name runs to 138 characters, wider than any share of the list
        // the column can get.
        QTest::newRow("longer than the list") << QStringLiteral("AMORTIGUADOR DELANTERO ").repeated(6) << false;
    }

    void columnsShareTheListsWidth()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, entero);
        ScriptedModal script;
        catalogo();
        articulo(QStringLiteral("AM1"), nombre);
        BusquedaArticulos *b = abrir(menu);
        // Column widths are only real once the window is shown, and processing events lets any
        // pending resize finish before measuring.
        QVERIFY(QTest::qWaitForWindowExposed(b));
        FlexGrid *g = b->MSHFlexGrid1;
        QCoreApplication::processEvents();
        int usado = 0;
        QStringList cortados;
        for (int col = 0; col < g->Cols(); ++col) {
            if (g->isColumnHidden(col))
                continue;
            usado += g->columnWidth(col);
            // No visible column may be narrower than its ColWidth divided by 15. The header text
            // names the column that fails.
            QVERIFY2(g->columnWidth(col) >= g->ColWidth(col) / 15, qPrintable(g->TextMatrix(0, col)));
            for (int r = 2; r < g->Rows(); ++r) {
                const QString t = g->TextMatrix(r, col);
                // A cell counts as cut when its text plus an 8-pixel margin is wider than its
                // column.
                if (g->fontMetrics().horizontalAdvance(t) + 8 > g->columnWidth(col))
                    cortados << t;
            }
        }
        // Free space is the viewport width minus the widths of the visible columns. For example,
        // an 800-pixel viewport with columns summing to 799 leaves 1.
        const int libre = g->viewport()->width() - usado;
        qInfo("%d px free, cut: %s", libre, qPrintable(cortados.join(QLatin1String(" | "))));
        QVERIFY(libre >= 0);
        // Names that fit must show whole, while a name too long must use up the width, leaving at
        // most 1 pixel.
        if (entero)
            QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QLatin1String(" | "))));
        else
            QVERIFY2(libre <= 1, qPrintable(QString::number(libre)));
        script.verifyDone();
    }

    void typingNarrowsTheList_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("enCaja");
        QTest::addColumn<QStringList>("lista");
        // The typed text appears upper-cased in the box, and every row expects only exact matches.
        QTest::newRow("code ab") << 0 << "ab" << "AB" << QStringList{"AB1", "AB2"};
        QTest::newRow("code a quote") << 0 << "o'" << "O'" << QStringList{"O'B"};
        // The percent sign matches only "50%" and not "500", and the underscore matches only "A_1"
        // and not "AX1", so neither acts as a wildcard.
        QTest::newRow("code a percent sign") << 0 << "50%" << "50%" << QStringList{"50%"};
        QTest::newRow("code an underscore") << 0 << "a_" << "A_" << QStringList{"A_1"};
        QTest::newRow("code nothing matches") << 0 << "zz" << "ZZ" << QStringList{};
        // Only ABRAZADERA holds "AB" among the names, so a description search for "ab" lists just
        // AC1.
        QTest::newRow("description ab") << 1 << "ab" << "AB" << QStringList{"AC1"};
        QTest::newRow("description an underscore") << 1 << "filtro_" << "FILTRO_" << QStringList{"A_1"};
        QTest::newRow("description a quote") << 1 << "junta o'" << "JUNTA O'" << QStringList{"O'B"};
    }

    void typingNarrowsTheList()
    {
        QFETCH(int, opcion);
        QFETCH(QString, tecleado);
        QFETCH(QString, enCaja);
        QFETCH(QStringList, lista);
        ScriptedModal script;
        catalogo();
        BusquedaArticulos *b = abrir(menu);
        // The search option is chosen before typing, since the filter reads the option as each key
        // arrives.
        b->Option1[opcion]->click();
        QTest::keyClicks(b->txtBusqueda, tecleado);
        QCOMPARE(b->txtBusqueda->text(), enCaja);
        QCOMPARE(codigos(b), lista);
        // Emptying the box lists everything again.
        b->txtBusqueda->clear();
        // Clearing the box brings back all eight articles from catalogo.
        QCOMPARE(codigos(b).size(), 8);
        script.verifyDone();
    }

    void theOtherOptionAppliesFromTheNextKey()
    {
        ScriptedModal script;
        catalogo();
        BusquedaArticulos *b = abrir(menu);
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("a"));
        QCOMPARE(codigos(b), (QStringList{"A_1", "AB1", "AB2", "AC1", "AX1"}));
        b->Option1[1]->click();
        // Switching to description alone leaves the code-filtered list as it was.
        QCOMPARE(codigos(b), (QStringList{"A_1", "AB1", "AB2", "AC1", "AX1"}));
        // The next key searches the description for "AC", which only ACEITE 5W30 matches, so AB1
        // is listed.
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("c"));
        QCOMPARE(codigos(b), QStringList{"AB1"});
        script.verifyDone();
    }

    // ---- the panel ----

    void thePanelShowsTheArticleUnderTheCursor()
    {
        ScriptedModal script;
        // A1 is priced at 1234.5 with no discount, and B1 at 100 with 15, so B1's cost is 100 less
        // 15 percent, which gives 85.
        articulo(QStringLiteral("A1"), QStringLiteral("PRIMERO"), 3, 0, 1234.5, 0);
        articulo(QStringLiteral("B1"), QStringLiteral("SEGUNDO"), 2, 0, 100, 15);
        articulo(QStringLiteral("C1"), QStringLiteral("SIN PRECIO"), 1, 0, QVariant(), QVariant());
        BusquedaArticulos *b = abrir(menu);
        // At opening, the panel shows the first listed article, formatted with a dot for
        // thousands, a decimal comma and a euro sign.
        QCOMPARE(b->Label2[1]->text(), QStringLiteral("1.234,50 €"));
        QCOMPARE(b->LabelPC->text(), QStringLiteral("1.234,50 €"));
        elegir(b, QStringLiteral("B1"));
        // Stock shows two decimals, while the discount shows as a whole number.
        QCOMPARE(b->Label2[0]->text(), QStringLiteral("2,00"));
        QCOMPARE(b->Label2[1]->text(), QStringLiteral("100,00 €"));
        QCOMPARE(b->Label2[2]->text(), QStringLiteral("15"));
        QCOMPARE(b->LabelPC->text(), QStringLiteral("85,00 €"));
        // An article whose price is empty leaves the cost of the previous one.
        elegir(b, QStringLiteral("C1"));
        QVERIFY(b->Label2[1]->text().isEmpty());
        QCOMPARE(b->LabelPC->text(), QStringLiteral("85,00 €"));
        // Moving up shows the upper row's article.
        elegir(b, QStringLiteral("A1"));
        QCOMPARE(b->Label2[0]->text(), QStringLiteral("3,00"));
        script.verifyDone();
    }

    void lowStockWarning_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<bool>("aviso");
        // The warning appears only when stock is strictly below the minimum. At 5 against 5 it
        // stays hidden.
        QTest::newRow("2 under 5") << 2.0 << 5.0 << true;
        QTest::newRow("5 with 5") << 5.0 << 5.0 << false;
        QTest::newRow("7,5 over 7") << 7.5 << 7.0 << false;
    }

    void lowStockWarning()
    {
        QFETCH(double, stock);
        QFETCH(double, minimo);
        QFETCH(bool, aviso);
        ScriptedModal script;
        // A1 lists first and sits well above its minimum, so the warning starts hidden and only B1
        // can show it.
        articulo(QStringLiteral("A1"), QStringLiteral("PRIMERO"), 100, 1);
        articulo(QStringLiteral("B1"), QStringLiteral("SEGUNDO"), stock, minimo);
        BusquedaArticulos *b = abrir(menu);
        QVERIFY(b->Label3->isHidden());
        elegir(b, QStringLiteral("B1"));
        QCOMPARE(!b->Label3->isHidden(), aviso);
        // The warning text is set even when the label is hidden.
        QCOMPARE(b->Label3->text(), QStringLiteral("STOCK BAJO MINIMO"));
        script.verifyDone();
    }

    // ---- header sort ----

    void theSortFlagIsKeptAfterReopening()
    {
        ScriptedModal script;
        catalogo();
        BusquedaArticulos *b = abrir(menu);
        QVERIFY(QTest::qWaitForWindowExposed(b));
        // The first click on the name header sorts ascending, putting ABRAZADERA first.
        pulsarCabecera(b->MSHFlexGrid1, 2);
        QCOMPARE(b->MSHFlexGrid1->TextMatrix(2, 2), QStringLiteral("ABRAZADERA"));
        // CmdAcciones[2] closes the picker without handing anything on.
        b->CmdAcciones[2]->click();
        b = abrir(menu);
        QVERIFY(QTest::qWaitForWindowExposed(b));
        // The reopened picker's first click sorts descending, putting TORNILLO first. This shows
        // the sort direction survives closing the picker.
        pulsarCabecera(b->MSHFlexGrid1, 2);
        QCOMPARE(b->MSHFlexGrid1->TextMatrix(2, 2), QStringLiteral("TORNILLO"));
        script.verifyDone();
    }

    // ---- accepting ----

    void acceptHandsTheArticleToTheWindowShown_data()
    {
        QTest::addColumn<QStringList>("mostradas");
        QTest::addColumn<QString>("destino");
        QTest::newRow("work order") << QStringList{"ODTS"} << "ODTS";
        QTest::newRow("counter sale") << QStringList{"VentaRecambios"} << "VentaRecambios";
        QTest::newRow("purchase") << QStringList{"Compras"} << "Compras";
        // When several editors are shown, the work order takes precedence over a purchase, and a
        // counter sale over the article editor. With none shown, no box receives the code.
        QTest::newRow("work order before purchase") << QStringList{"Compras", "ODTS"} << "ODTS";
        QTest::newRow("counter sale before article editor") << QStringList{"Articulos", "VentaRecambios"} << "VentaRecambios";
        QTest::newRow("none") << QStringList{} << "";
    }

    void acceptHandsTheArticleToTheWindowShown()
    {
        QFETCH(QStringList, mostradas);
        QFETCH(QString, destino);
        ScriptedModal script;
        catalogo();
        // All four windows are created up front, but only those listed for the row are shown.
        QHash<QString, Form *> ventanas{{"ODTS", form<ODTS>()}, {"VentaRecambios", form<VentaRecambios>()},
                                        {"Compras", form<Compras>()}, {"Articulos", form<Articulos>()}};
        for (const QString &m : mostradas) {
            ventanas.value(m)->LlamadoDesde = menu;
            ventanas.value(m)->Show();
        }
        // Opened by the last window shown (or the main window), which disables itself.
        Form *opener = mostradas.isEmpty() ? static_cast<Form *>(menu) : ventanas.value(mostradas.first());
        for (const QString &m : mostradas)
            ventanas.value(m)->setEnabled(false);
        BusquedaArticulos *b = abrir(opener);
        elegir(b, QStringLiteral("AC1"));
        // Double-clicking the current cell accepts the chosen article.
        QTest::mouseDClick(b->MSHFlexGrid1->viewport(), Qt::LeftButton, {},
                           b->MSHFlexGrid1->visualRect(b->MSHFlexGrid1->currentIndex()).center());
        QVERIFY(!b->isVisible());
        QVERIFY(opener->isEnabled());
        for (const QString &m : {QStringLiteral("ODTS"), QStringLiteral("VentaRecambios"), QStringLiteral("Compras")}) {
            // Windows that are not loaded are skipped, so only windows that were built get their
            // code box read.
            if (!ventanas.value(m)->isLoaded())
                continue;
            const QString codArt = ventanas.value(m)->findChild<QLineEdit *>(QStringLiteral("TxtCodArt"))->text();
            // Only the target window receives AC1; any other loaded window's code box stays empty.
            QCOMPARE(codArt, m == destino ? QStringLiteral("AC1") : QString());
            if (m == destino)
                QVERIFY(ventanas.value(m)->isEnabled());
        }
        if (destino == QLatin1String("ODTS")) {
            ODTS *odts = form<ODTS>();
            QCOMPARE(odts->bandera->text(), QStringLiteral("True"));
            QCOMPARE(odts->TxtUnidades->text(), QStringLiteral("1"));
        }
        script.verifyDone();
    }

    void acceptRepositionsTheArticleEditor()
    {
        ScriptedModal script;
        catalogo();
        Articulos *w = form<Articulos>();
        // The editor opens on the first article in code order, which is "50%".
        menu->openWindow(w);
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("50%"));
        // The editor's own button shows the picker, which is then fetched with form<>() to drive
        // it.
        w->CmdBuscarArt->click();
        BusquedaArticulos *b = form<BusquedaArticulos>();
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("AC"));
        // CmdAcciones[1] accepts the current article, which the typed "AC" has narrowed to AC1.
        b->CmdAcciones[1]->click();
        QVERIFY(!b->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("AC1"));
        QCOMPARE(w->txtDescripcion->text(), QStringLiteral("ABRAZADERA"));
        script.verifyDone();
    }

    void repositioningDropsWhatWasBeingTyped()
    {
        ScriptedModal script;
        catalogo();
        Articulos *w = form<Articulos>();
        menu->openWindow(w);
        // The description is changed in modify mode but never saved.
        w->CmdModificar->click();
        w->txtDescripcion->setText(QStringLiteral("NO GUARDADO"));
        w->CmdBuscarArt->click();
        BusquedaArticulos *b = form<BusquedaArticulos>();
        elegir(b, QStringLiteral("AB2"));
        b->CmdAcciones[1]->click();
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("AB2"));
        // Moving the editor to AB2 discards the pending edit, so no row takes the typed name and
        // "50%" keeps its own.
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Articulos where Nombre = 'NO GUARDADO'")).toInt(), 0);
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Articulos where Codigo = '50%'")).toString(),
                 QStringLiteral("DESCUENTO 50%"));
        script.verifyDone();
    }

    void exitHandsNothingOn()
    {
        ScriptedModal script;
        catalogo();
        Compras *compras = form<Compras>();
        compras->Show();
        // A value set before opening lets the test show that exiting leaves the box untouched.
        compras->TxtCodArt->setText(QStringLiteral("ANTES"));
        BusquedaArticulos *b = abrir(compras);
        elegir(b, QStringLiteral("AB2"));
        b->CmdAcciones[2]->click();
        QVERIFY(!b->isVisible());
        QVERIFY(compras->isEnabled());
        QCOMPARE(compras->TxtCodArt->text(), QStringLiteral("ANTES"));
        script.verifyDone();
    }

    void withoutArticlesAcceptStillSetsTheUnits()
    {
        ScriptedModal script;
        ODTS *odts = form<ODTS>();
        odts->Show();
        // With an empty database, accept keeps the code already typed but still sets the units to
        // 1 and enables the work order again.
        odts->TxtCodArt->setText(QStringLiteral("X9"));
        BusquedaArticulos *b = abrir(odts);
        QVERIFY(codigos(b).isEmpty());
        b->CmdAcciones[1]->click();
        QCOMPARE(odts->TxtCodArt->text(), QStringLiteral("X9"));
        QCOMPARE(odts->TxtUnidades->text(), QStringLiteral("1"));
        QVERIFY(odts->isEnabled());
        script.verifyDone();
    }
};

// Classes with Q_OBJECT are declared in this .cpp, so the generated moc file is included at the
// end of it.
TALLER_TEST_MAIN(TestBusquedaArticulos)
#include "tst_busquedaarticulos.moc"
