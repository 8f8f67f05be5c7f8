// The report launchers, the report window and the listing entries of the main window.
#include "application.h"
#include "database.h"
#include "etiquetas.h"
#include "fechas.h"
#include "fixture.h"
#include "programa.h"
#include "frminfexternos.h"
#include "informes.h"
#include "menu.h"
#include "registration.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "template.h"
#include "testmain.h"

#include <QAction>
#include <QFile>
#include <QPrinterInfo>
#include <optional>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

// Relies on `ProgramaEnPrueba` for `prepararPrograma`, `terminar`, `programa` and `form<>`. `ruta`
// joins the program folder and a template name into the full path that the prompts are expected to
// carry.
class TestInformes : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    QString ruta(const QString &nombre) const { return settings::programFolder() + QLatin1Char('/') + nombre; }

private slots:
    // QTest runs `init` before and `cleanup` after every test function and every data row, so each
    // row works on a program prepared afresh.
    void init() { prepararPrograma(); }

    void cleanup() { terminar(); }

    // `launcher` picks the function called in the switch. `kind` is stored as an int, and the
    // expected formula is what the prompt must carry as its detail.
    void launchersAskForTheirTemplateAndFormula_data()
    {
        QTest::addColumn<int>("launcher");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("formula");
        QTest::newRow("InformeConFormula prints") << 0 << "{Clientes.Id_Cli} = 5" << "VORNALFAC2.rpt" << false
                                                  << int(modal::Prompt::Print) << "{Clientes.Id_Cli} = 5";
        QTest::newRow("InformeConFormula1 previews") << 1 << "{Vehiculos.Marca}='SEAT'" << "VORNAVEHICULOS.rpt" << true
                                                     << int(modal::Prompt::Report) << "{Vehiculos.Marca}='SEAT'";
        QTest::newRow("VerListado2 sets no formula") << 2 << "" << "VORNACLIENTES2.rpt" << true << int(modal::Prompt::Report) << "";
        // Given a bare work-order number and the single-order template, `InformeFacturaODT` builds
        // an equality on `ODTS.NODT`, with a blank before the `=`.
        QTest::newRow("invoice of one work order") << 3 << "ODT/00012" << "VORNAFACODT.rpt" << true
                                                   << int(modal::Prompt::Report) << "{ODTS.NODT} ='ODT/00012'";
        // With the several-orders template the argument is already a formula and is passed
        // unchanged.
        QTest::newRow("invoice of several work orders") << 3 << "{ODTS.NFactura}='FR08/04/00001'" << "VORNAFACODT2.rpt"
                                                        << false << int(modal::Prompt::Print) << "{ODTS.NFactura}='FR08/04/00001'";
        // Only the exact upper-case name of the several-orders template passes the argument
        // through. In lower case, the same name is treated as a single work order.
        QTest::newRow("other letter case is one work order") << 3 << "X" << "vornafacodt2.rpt" << true
                                                             << int(modal::Prompt::Report) << "{ODTS.NODT} ='X'";
        QTest::newRow("work order copy") << 4 << "ODT/00012" << "VORNAODTTALLER.rpt" << true << int(modal::Prompt::Report)
                                         << "{ODTS.NODT}= 'ODT/00012'";
        // A number made from a pattern holding a quote stays one text of the formula.
        QTest::newRow("quote in the invoiced number") << 3 << "O'1' or 'A'='A" << "VORNAFACODT.rpt" << true
                                                      << int(modal::Prompt::Report) << "{ODTS.NODT} ='O''1'' or ''A''=''A'";
        // The work-order copy writes the `=` right after the brace and doubles apostrophes in the
        // same way.
        QTest::newRow("quote in the copied number") << 4 << "O'1" << "VORNAODTTALLER.rpt" << true << int(modal::Prompt::Report)
                                                    << "{ODTS.NODT}= 'O''1'";
    }

    void launchersAskForTheirTemplateAndFormula()
    {
        QFETCH(int, launcher);
        QFETCH(QString, argument);
        QFETCH(QString, plantilla);
        QFETCH(bool, preview);
        QFETCH(int, kind);
        QFETCH(QString, formula);
        // One Ok answer is queued. A count of 1 afterwards shows the launcher opened exactly one
        // prompt, which is then inspected field by field.
        ScriptedModal script;
        script.answer(modal::Ok);
        const QString path = ruta(plantilla);
        switch (launcher) {
        case 0: InformeConFormula(argument, path, preview); break;
        case 1: InformeConFormula1(argument, path, preview); break;
        case 2: VerListado2(path); break;
        case 3: InformeFacturaODT(argument, path, preview); break;
        default: InformeOrdenTrabajo(argument, path, preview); break;
        }
        QCOMPARE(script.count(), 1);
        const modal::Prompt &p = script.shown().first();
        QCOMPARE(int(p.kind), kind);
        QCOMPARE(p.text, path);
        QCOMPARE(p.detail, formula);
        // The prompt also carries, under `database`, the path of the program's database.
        QCOMPARE(p.extra.value(QStringLiteral("database")).toString(), programa->databasePath());
        script.verifyDone();
    }

    void printingWithoutAPrinterSaysSo()
    {
        // Skipped on any machine with a default printer, since the message must only appear when
        // none exists.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a printer: the message is for machines without one");
        // The report reaches its engine. The queued Ok is paired with the message text the test
        // expects to be shown.
        registerReportEngine();
        ScriptedModal script;
        script.answerWithEngine();
        script.answer(modal::Ok, QStringLiteral("No hay ninguna impresora instalada en el sistema: no se puede imprimir."));
        InformeConFormula(QString(), ruta(QStringLiteral("VORNACLIENTES2.rpt")), false);
        script.verifyDone();
    }

    void aFormulaThatCannotBeReadNamesItsTemplate()
    {
        registerReportEngine();
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        script.answerWithEngine();
        script.expect(
            [](const modal::Prompt &p) {
                return p.icon == modal::Critical && p.text.contains(QLatin1String("VORNACLIENTES2.rpt"));
            },
            modal::Ok, QStringLiteral("critical message naming the template"));
        // The formula ends right after its operator, so it cannot be compiled. The critical prompt
        // must name the template, and the menu must be enabled again once `run` returns.
        menu->run([this] { InformeConFormula(QStringLiteral("{Clientes.Nombre} = "), ruta(QStringLiteral("VORNACLIENTES2.rpt")), true); });
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void reportWindowShowsPagesAtEightyEightPerCent()
    {
        ScriptedModal script;
        auto db = Database::open(programa->databasePath());
        // 120 clients with codes padded to four digits, so the listing spans at least two pages.
        for (int i = 1; i <= 120; ++i)
            db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values (?, ?)"),
                        {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("CLIENTE NÚMERO %1").arg(i)});
        modal::Prompt p;
        p.kind = modal::Prompt::Report;
        p.text = ruta(QStringLiteral("VORNACLIENTES2.rpt"));
        std::optional<report::Report> informe;
        try {
            // A `ReportError` fails the test with its own text instead of escaping the test
            // function.
            informe = report::Report::run(p.text, programa->databasePath());
        } catch (const report::ReportError &e) {
            QFAIL(qPrintable(e.text));
        }
        frmInfExternos ventana(*informe, p);
        // The window opens at an 88 per cent zoom.
        QCOMPARE(ventana.zoom(), 88);
        // On a screen of 1024 x 768 every button of the bar shows, "Cerrar" the last on the right, none in the
        // bar's overflow menu; every one has a name for assistive technology.
        ventana.setGeometry(0, 0, 1024, 768);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        auto *barra = ventana.findChild<QToolBar *>();
        QVERIFY(barra);
        // After the loop, this holds the widget of the last action that is not a separator.
        QWidget *ultimo = nullptr;
        for (QAction *a : barra->actions()) {
            if (a->isSeparator())
                continue;
            QWidget *w = barra->widgetForAction(a);
            QVERIFY2(w && w->isVisible(), qPrintable(a->text()));
            // A right edge inside the bar's width means the button has not moved to the overflow
            // menu.
            QVERIFY2(w->geometry().right() <= barra->width(), qPrintable(a->text()));
            if (qobject_cast<QToolButton *>(w))
                QVERIFY2(!w->accessibleName().isEmpty() || !a->text().isEmpty(), qPrintable(a->text()));
            ultimo = w;
        }
        QCOMPARE(qobject_cast<QToolButton *>(ultimo)->defaultAction()->text(), QStringLiteral("Cerrar"));
        ventana.hide();
        QVERIFY(ventana.shownReport().pageCount() >= 2);
        // `find` returns whether the text exists and moves to the page holding it. The 120th
        // client lies past the first page, so the current page becomes greater than 0.
        QVERIFY(ventana.find(QStringLiteral("CLIENTE NÚMERO 120")));
        QVERIFY(ventana.currentPage() > 0);
        QVERIFY(!ventana.find(QStringLiteral("NADIE SE LLAMA ASÍ")));

        const QString pdf = programa->folder() + QStringLiteral("/listado.pdf");
        // The queued text answers the save prompt with the file name. A PDF over 1000 bytes shows
        // real pages were written.
        script.answerText(pdf);
        ventana.exportPdf();
        QVERIFY(QFileInfo(pdf).size() > 1000);

        // Printing from the window sends the same report to the printer.
        script.answer(modal::Ok);
        ventana.print();
        QCOMPARE(int(script.shown().last().kind), int(modal::Prompt::Print));
        QCOMPARE(script.shown().last().text, p.text);
        script.verifyDone();
    }

    // Each menu entry opens its template at once with no formula. The prompt's `extra` records
    // which launcher ran it.
    void directListingsRunAtOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("launcher");
        QTest::newRow("clients simple") << "mClientesSimple" << "VORNACLIENTES2.rpt" << "VerListado2";
        QTest::newRow("clients complete") << "mClientesCompleto" << "VORNACLIENTES.rpt" << "VerListado3";
        QTest::newRow("suppliers simple") << "mProvSimple" << "VORNALPRO.rpt" << "VerListado1";
        QTest::newRow("suppliers complete") << "mProvCom" << "VORNALPRO2.rpt" << "VerListado1";
        QTest::newRow("all vehicles") << "mVehTodos" << "VORNAVEHICULOS.rpt" << "VerListado3";
        QTest::newRow("articles complete") << "mArticulosCompleto" << "VORNAARTICULOS.rpt" << "VerListado2";
        QTest::newRow("article prices") << "mArticulosPrecios" << "VORNAARTICULOS2.rpt" << "VerListado2";
    }

    void directListingsRunAtOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, plantilla);
        QFETCH(QString, launcher);
        registerReports();
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        script.answer(modal::Ok);
        menu->menuItem(item)->trigger();
        QCOMPARE(script.count(), 1);
        const modal::Prompt &p = script.shown().first();
        QCOMPARE(int(p.kind), int(modal::Prompt::Report));
        QCOMPARE(p.text, ruta(plantilla));
        QVERIFY(p.detail.isEmpty());
        QCOMPARE(p.extra.value(QStringLiteral("launcher")).toString(), launcher);
        QVERIFY(menu->isEnabled());
        // The template the entry points at must exist in the program folder.
        QVERIFY(QFile::exists(p.text));
        script.verifyDone();
    }

    // Each menu entry is paired with the key the date window must receive in `Opcion`. The
    // purchase entries use keys without `.rpt`.
    void periodListingsOpenTheDateRangeWithTheirKey_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("clave");
        const QList<QPair<const char *, const char *>> filas = {
            {"mH3000", "VORNACLIENTESIMPMEN.rpt"}, {"mM3000", "VORNACLIENTESIMPMAS.rpt"},
            {"mImpTodos", "VORNACLIENTESIMPORTE.rpt"}, {"mProvHasta", "VORNALPROIMPMEN.rpt"},
            {"mProvMas", "VORNALPROIMPMAS.rpt"}, {"mProvTodos", "VORNALPROIMPORTE.rpt"},
            {"mReparacionesfechatotales", "VORNALFAC.rpt"}, {"mReparacionesfechaclientes", "VORNALFACCC.rpt"},
            {"mReparacionesporcliente", "VORNALFAC22.rpt"}, {"reppendcobro", "VORNALFACpend.rpt"},
            {"mRecambiosporfecha", "vornalfacven.rpt"}, {"Mfeccli", "vornalfacven3.rpt"},
            {"mRecambiosagrupadascliente", "vornalfacven22.rpt"}, {"mGruasporfecha", "vornalgrua.rpt"},
            {"mComisionesporfecha", "vornalfaccomi.rpt"}, {"mComprasgeneral", "Comprasgeneral"},
            {"mtotgen", "Comprasgeneraltot"}, {"mOdts2", "vornalodt.rpt"}};
        // Each row is named after its menu entry.
        for (const auto &[item, clave] : filas)
            QTest::newRow(item) << QString::fromLatin1(item) << QString::fromLatin1(clave);
    }

    void periodListingsOpenTheDateRangeWithTheirKey()
    {
        QFETCH(QString, item);
        QFETCH(QString, clave);
        registerReports();
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        menu->menuItem(item)->trigger();
        Fechas *fechas = form<Fechas>();
        QVERIFY(fechas->isVisible());
        QCOMPARE(fechas->Opcion, clave);
        // While the date window is open the menu stays disabled, and `LlamadoDesde` points back to
        // it. Closing the window with `CmdSalir` enables the menu again.
        QVERIFY(!menu->isEnabled());
        QVERIFY(fechas->LlamadoDesde == menu);
        fechas->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    // Each listing by date holds what its caption says: "con clientes" the clients' code, tax number and town;
    // "con totales" the amounts and no tax numbers. The two pairs (repairs, spare parts) agree.
    void listingsByDateMatchTheirCaptions_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("conClientes");
        QTest::newRow("Reparaciones, con totales") << "mReparacionesfechatotales" << false;
        QTest::newRow("Reparaciones, con clientes") << "mReparacionesfechaclientes" << true;
        QTest::newRow("Recambios, con totales") << "mRecambiosporfecha" << false;
        QTest::newRow("Recambios, con clientes") << "Mfeccli" << true;
    }

    void listingsByDateMatchTheirCaptions()
    {
        QFETCH(QString, item);
        QFETCH(bool, conClientes);
        registerReports();
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        menu->menuItem(item)->trigger();
        Fechas *fechas = form<Fechas>();
        // The template is loaded from the key the date window received, so the check follows
        // whatever the menu entry chose.
        const report::Template t = report::Template::load(settings::programFolder() + QLatin1Char('/') + fechas->Opcion);
        QStringList captions;
        bool totales = false;
        for (const report::Column &c : t.columns) {
            captions << c.caption;
            totales = totales || c.total;
        }
        // Both kinds of listing must total at least one column; only the client columns and the
        // title tell them apart.
        QVERIFY(totales);
        QCOMPARE(t.title.endsWith(QLatin1String("CON CLIENTES")), conClientes);
        QCOMPARE(captions.contains(QStringLiteral("NIF")), conClientes);
        QCOMPARE(captions.contains(QStringLiteral("Localidad")), conClientes);
        fechas->CmdSalir->click();
        script.verifyDone();
    }

    // One session drives four kinds of entry in turn: a direct listing, a question followed by a
    // listing, the date window, and the labels window.
    void listingEntriesOfTheMainWindow()
    {
        registerReports();
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();

        script.answer(modal::Ok);
        menu->menuItem(QStringLiteral("mClientesSimple"))->trigger();
        QCOMPARE(script.shown().last().text, ruta(QStringLiteral("VORNACLIENTES2.rpt")));
        QCOMPARE(script.shown().last().extra.value(QStringLiteral("launcher")).toString(), QStringLiteral("VerListado2"));
        QVERIFY(menu->isEnabled());

        // A make with an apostrophe stays one text of the formula.
        script.answerText(QStringLiteral("o'brien"));
        script.answer(modal::Ok);
        menu->menuItem(QStringLiteral("mVehMarca"))->trigger();
        // The first prompt was the clients listing, so the question for the make is the second one
        // shown.
        QCOMPARE(script.shown().at(1).text, QStringLiteral("Introduce Marca:"));
        QCOMPARE(script.shown().last().detail, QStringLiteral("{Vehiculos.Marca}='o''brien'"));
        const int antes = script.count();
        // An empty answer to the question cancels the entry.
        script.answerText(QString());
        menu->menuItem(QStringLiteral("mVehMarca"))->trigger();
        QCOMPARE(script.count(), antes + 1);  // only the question: nothing runs

        menu->menuItem(QStringLiteral("mH3000"))->trigger();
        QVERIFY(form<Fechas>()->isVisible());
        QCOMPARE(form<Fechas>()->Opcion, QStringLiteral("VORNACLIENTESIMPMEN.rpt"));
        QVERIFY(!menu->isEnabled());
        form<Fechas>()->CmdSalir->click();
        QVERIFY(menu->isEnabled());

        menu->menuItem(QStringLiteral("mEtiquetas"))->trigger();
        // On failure, the message joins the texts of all prompts shown so far.
        QVERIFY2(form<Etiquetas>()->isVisible(), qPrintable(script.texts().join(QLatin1String(" | "))));
        QVERIFY(!menu->isEnabled());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestInformes)
#include "tst_informes.moc"
