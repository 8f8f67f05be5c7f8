// The tow-truck report window on a real file: numbering, the insurer, owner and vehicle, typed lines, saving and
// printing, closing unsaved, and the entries of the main window.
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "gestorpartes.h"
#include "gruasfixture.h"
#include "testmain.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

using modal::Prompt;

// Every test slot runs between f.iniciar() and f.terminar(). Each case seeds the file through the
// fixture, drives a PartesGrua window, and answers its dialogs with a ScriptedModal. verifyDone at
// the end makes each case fail if an expected prompt never came.
class TestPartesGrua : public QObject {
    Q_OBJECT
    GruasFixture f;

    // Triggers the main menu's "Nuevo Parte" action, found by object name, and returns the report
    // window it opens. The action pointer is used without a check, so the menu must carry an
    // action with exactly that name.
    PartesGrua *nuevoDesdeMenu()
    {
        QAction *entrada = f.menu->findChild<QAction *>(QStringLiteral("Nuevo Parte"));
        entrada->trigger();
        return form<PartesGrua>();
    }
    // Queues one expected prompt: a Critical-icon message whose text equals texto exactly. It is
    // answered with Ok, and texto also labels the expectation when it is not met.
    static void critico(ScriptedModal &script, const QString &texto)
    {
        script.expect([texto](const Prompt &p) { return p.text == texto && p.icon == modal::Critical; }, modal::Ok, texto);
    }
    // A whole report: insurer, owner by the client search, vehicle by the vehicle search, service and notes.
    void rellenar(PartesGrua *p, int idCli)
    {
        Q_UNUSED(idCli);
        // Choosing the insurer comes first, because both searches below refuse to open without
        // one.
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        p->Text1[1]->setText(QStringLiteral("SIN-77"));
        // The client search opens on the report window, and CmdAcciones_Click(1) hands its chosen
        // client back into the owner boxes. The idCli argument plays no part in which client that
        // is.
        p->CmdBuscar->click();
        form<BusquedaClientes>()->CmdAcciones_Click(1);
        // The vehicle search lists only the owner's vehicles, and CmdSeleccionar_Click copies the
        // selected one into the plate, make, model and colour boxes.
        p->cmdBuscarVehiculo->click();
        form<BusquedaVehiculos>()->CmdSeleccionar_Click();
        p->Combo2->setEditText(QStringLiteral("TURISMO"));
        p->Text1[10]->setText(QStringLiteral("POL-9"));
        p->Text1[19]->setText(QStringLiteral("PACO"));
        p->Combo3->setEditText(QStringLiteral("LABORABLE"));
        p->Combo4->setEditText(QStringLiteral("URBANA"));
        p->Text1[20]->setText(QStringLiteral("LORCA"));
        p->Text1[21]->setText(QStringLiteral("TALLER"));
        // OpcEntrada1 is the waiting-time box, stored as typed ("01:30" appears among the saved
        // columns).
        p->OpcEntrada1->setText(QStringLiteral("01:30"));
        p->Text1[23]->setText(QStringLiteral("2"));
        p->Text2->setPlainText(QStringLiteral("SIN NOVEDAD"));
    }

private slots:
    void init() { f.iniciar(); }
    void cleanup() { f.terminar(); }

    // The two report actions are looked up by object name and the other two entries by menu and
    // toolbar item name. QVERIFY2 prints the action name so a failure says which one.
    void entriesAreEnabled()
    {
        for (const char *e : {"Nuevo Parte", "Gestor de Partes"}) {
            QAction *a = f.menu->findChild<QAction *>(QString::fromUtf8(e));
            QVERIFY2(a && a->isEnabled(), e);
        }
        QVERIFY(f.menu->menuItem(QStringLiteral("mGruasporcompañia"))->isEnabled());
        QVERIFY(f.menu->toolbarItem(QStringLiteral("Partes Grúa"))->isEnabled());
    }

    // Opening from the menu proposes the prefix plus four digits and takes the lowest free
    // counter, so {0002} alone gives 0001. Opening by Show uses five digits and the greatest
    // counter of the current prefix plus one, so PG03/00009 is ignored and PG04/00001 comes out.
    void numbering_data()
    {
        QTest::addColumn<bool>("desdeMenu");
        QTest::addColumn<QStringList>("guardados");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Nuevo Parte: first free four-digit number")
            << true << QStringList{"PG04/0001", "PG04/0002"} << "PG04/0003";
        QTest::newRow("Nuevo Parte: a gap is taken") << true << QStringList{"PG04/0002"} << "PG04/0001";
        QTest::newRow("load: first of the prefix") << false << QStringList{"PG03/00009"} << "PG04/00001";
        QTest::newRow("load: greatest counter + 1")
            << false << QStringList{"PG04/00001", "PG04/00002"} << "PG04/00003";
    }

    // Besides the number, a new window shows the date 15/04/2008, a VAT rate of 16 and a single
    // space in Text1[1]. Its insurer combo holds one empty entry, save (KewlButtons1) is disabled
    // and CmdCancelar is hidden. These are the same for both ways of opening.
    void numbering()
    {
        QFETCH(bool, desdeMenu);
        QFETCH(QStringList, guardados);
        QFETCH(QString, esperado);
        f.aseguradora();
        for (const QString &n : guardados)
            f.parte(n, QStringLiteral("2008-04-01"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("ANA"));
        ScriptedModal script;
        PartesGrua *p = nullptr;
        if (desdeMenu) {
            p = nuevoDesdeMenu();
            // Opening from the menu disables the main menu until the report window is closed.
            QVERIFY(!f.menu->isEnabled());
        } else {
            p = form<PartesGrua>();
            p->Show();
        }
        QVERIFY(p->isVisible());
        QCOMPARE(p->Text1[0]->text(), esperado);
        QCOMPARE(p->OpcEntrada3->Text(), QStringLiteral("15/04/2008"));
        QCOMPARE(p->Text1[24]->text(), QStringLiteral("16"));
        QCOMPARE(p->Text1[1]->text(), QStringLiteral(" "));
        QCOMPARE(p->Combo1->count(), 1);
        QCOMPARE(p->Combo1->currentText(), QString());
        QVERIFY(!p->KewlButtons1->isEnabled());
        QVERIFY(!p->CmdCancelar->isVisible());
        // Command6 closes the window unsaved and gives the main menu back.
        p->Command6->click();
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // With conf.cfx removed from the program folder, opening the window shows a plain OK-only
    // message. That message names the folder followed by "/", and the number proposal falls back
    // to "1".
    void missingSettingsFileGivesOne()
    {
        QVERIFY(QFile::remove(f.programa->folder() + QStringLiteral("/conf.cfx")));
        ScriptedModal script;
        const QString texto = QStringLiteral("No se encuentra el archivo en la ruta ") + f.programa->folder() + QStringLiteral("/");
        script.expect([texto](const Prompt &p) { return p.text == texto && p.icon == modal::NoIcon && p.buttons == modal::OkOnly; },
                      modal::Ok, texto);
        PartesGrua *p = form<PartesGrua>();
        p->Show();
        QCOMPARE(p->Text1[0]->text(), QStringLiteral("1"));
        script.verifyDone();
    }

    // Each row names which search button is pressed and what is set beforehand. Without an insurer
    // both searches give the same message; with an insurer but no owner, only the vehicle search
    // is tried.
    void searchesNeedInsurerAndOwner_data()
    {
        QTest::addColumn<bool>("compania");
        QTest::addColumn<bool>("vehiculo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("client search, no insurer") << false << false << "Seleccione primero la compañia.";
        QTest::newRow("vehicle search, no insurer") << false << true << "Seleccione primero la compañia.";
        QTest::newRow("vehicle search, no owner") << true << true << "Introduzca primero el propietario del vehículo.";
    }

    void searchesNeedInsurerAndOwner()
    {
        QFETCH(bool, compania);
        QFETCH(bool, vehiculo);
        QFETCH(QString, mensaje);
        f.aseguradora();
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        if (compania)
            GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        // The critical message is queued before the click because it comes up synchronously inside
        // it.
        critico(script, mensaje);
        (vehiculo ? p->cmdBuscarVehiculo : p->CmdBuscar)->click();
        // A refused search leaves neither search form loaded, and the report window stays enabled
        // rather than waiting.
        QVERIFY(!form<BusquedaClientes>()->isLoaded());
        QVERIFY(!form<BusquedaVehiculos>()->isLoaded());
        QVERIFY(p->isEnabled());
        script.verifyDone();
    }

    // Two clients with one vehicle each: the later owner's vehicle being the only one listed shows
    // that the search filters by owner, not by order of insertion.
    void insurerClientAndVehicleFillTheBoxes()
    {
        f.aseguradora();
        const int ana = f.cliente(QStringLiteral("ANA LOPEZ"));
        const int otro = f.cliente(QStringLiteral("ZOE"));
        f.vehiculo(otro, QStringLiteral("9999ZZZ"), QStringLiteral("FORD"), QStringLiteral("KA"), QStringLiteral("AZUL"));
        f.vehiculo(ana, QStringLiteral("1234BCD"), QStringLiteral("SAN JUAN"), QStringLiteral("TIPO 2 PLUS"), QStringLiteral("ROJO"));
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        // Choosing the insurer writes its code, 7 here, into Text1[27] and positions the tariff
        // recordset on a row whose UTL field is 40.
        QCOMPARE(p->Text1[27]->text(), QStringLiteral("7"));
        QVERIFY(p->AdodcTarifas->recordset()->hasCurrent());
        QCOMPARE(p->AdodcTarifas->recordset()->Fields(QStringLiteral("UTL")).toDouble(), 40.0);

        // The client search: the report window waits for it.
        p->CmdBuscar->click();
        BusquedaClientes *bc = form<BusquedaClientes>();
        QVERIFY(bc->isVisible());
        // Destino tells the search which window receives the result; while it is open the report
        // window is disabled.
        QCOMPARE(bc->Destino, QStringLiteral("PartesGrua"));
        QVERIFY(!p->isEnabled());
        bc->CmdAcciones_Click(1);
        QVERIFY(!bc->isLoaded());
        QVERIFY(p->isEnabled());
        QCOMPARE(p->TxtIdCli->text(), QString::number(ana));
        QStringList cliente;
        // Boxes 11 to 18 take the client's name, street, postcode, town, province, ID, phone and
        // mobile in that order.
        for (int i = 11; i <= 18; ++i)
            cliente << p->Text1[i]->text();
        QCOMPARE(cliente, (QStringList{"ANA LOPEZ", "C/ MAYOR 1", "30800", "LORCA", "MURCIA", "12345678Z", "968000001",
                                       "600000001"}));

        // The vehicle search lists the owner's vehicles only; make and model come whole.
        p->cmdBuscarVehiculo->click();
        BusquedaVehiculos *bv = form<BusquedaVehiculos>();
        QVERIFY(bv->isVisible());
        QVERIFY(!p->isEnabled());
        // Two vehicles exist in the file, but only ANA's is in the list.
        QCOMPARE(bv->AdodcVehiculos->recordset()->RecordCount(), 1);
        bv->CmdSeleccionar_Click();
        QVERIFY(!bv->isLoaded());
        QVERIFY(p->isEnabled());
        QCOMPARE(p->Text1[6]->text(), QStringLiteral("1234BCD"));
        QCOMPARE(p->Text1[7]->text(), QStringLiteral("SAN JUAN"));
        QCOMPARE(p->Text1[8]->text(), QStringLiteral("TIPO 2 PLUS"));
        QCOMPARE(p->Text1[9]->text(), QStringLiteral("ROJO"));
        script.verifyDone();
    }

    // A vehicle of someone else, reached by searching all vehicles, is not taken into the report.
    void anotherOwnersVehicleIsNotTaken()
    {
        // Only ZOE owns a vehicle, so any plate reaching the report here would be someone else's.
        f.aseguradora();
        const int ana = f.cliente(QStringLiteral("ANA LOPEZ"));
        const int zoe = f.cliente(QStringLiteral("ZOE"));
        f.vehiculo(zoe, QStringLiteral("9999ZZZ"), QStringLiteral("FORD"), QStringLiteral("KA"), QStringLiteral("AZUL"));
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        // setClient sets the owner directly, without going through the client search.
        p->setClient(ana);
        p->cmdBuscarVehiculo->click();
        BusquedaVehiculos *bv = form<BusquedaVehiculos>();
        // Option1[0] together with the text 9999 brings ZOE's vehicle into the list even though
        // ANA is the owner.
        bv->Option1[0]->setChecked(true);
        bv->TxtBusqueda->setText(QStringLiteral("9999"));
        QCOMPARE(bv->AdodcVehiculos->recordset()->RecordCount(), 1);
        bv->CmdSeleccionar_Click();
        // The selection is ignored: the plate box stays empty and the report window is enabled
        // again.
        QCOMPARE(p->Text1[6]->text(), QString());
        QVERIFY(p->isEnabled());
        script.verifyDone();
    }

    // No insurer is chosen here, since these boxes react to typing on their own.
    void boxesAsTyped()
    {
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        p->SSTab1->setCurrentIndex(1);
        p->Text1[22]->setText(QStringLiteral("12"));
        // Emptying the kilometres box puts "0" back in it.
        p->Text1[22]->clear();
        QCOMPARE(p->Text1[22]->text(), QStringLiteral("0"));
        p->Text1[19]->setFocus();
        // keyClicks sends real key events, so the upper-casing is done as each key is typed rather
        // than on setText.
        QTest::keyClicks(p->Text1[19], QStringLiteral("paco 2a"));
        QCOMPARE(p->Text1[19]->text(), QStringLiteral("PACO 2A"));
        p->SSTab1->setCurrentIndex(2);
        p->Text2->setFocus();
        QTest::keyClicks(p->Text2, QStringLiteral("sin novedad"));
        QCOMPARE(p->Text2->toPlainText(), QStringLiteral("SIN NOVEDAD"));
        script.verifyDone();
    }

    // Adding a line without an insurer is refused first; the same boxes then succeed once ALLIANZ
    // is chosen.
    void manualLine()
    {
        f.aseguradora();
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        p->Text1[3]->setText(QStringLiteral("2"));
        p->Text1[4]->setText(QStringLiteral("LAVADO"));
        p->Text1[5]->setText(QStringLiteral("12,50"));
        critico(script, QStringLiteral("Seleccione primero la compañia."));
        p->KewlButtons4->click();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        p->KewlButtons4->click();
        // The window's line keeps units 2, price 12,5 and amount 25 (2 × 12,50), while the grid
        // below shows the price and amount with two decimals.
        QCOMPARE(f.lineasVentana(p), QStringList{"LAVADO|2|12,5|25"});
        // Kept in the window: the file gets the line with the report's save.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes")), 0);
        // The line boxes keep their text after the add, so the same line can be entered again.
        QCOMPARE(p->Text1[3]->text(), QStringLiteral("2"));
        QCOMPARE(p->Text1[4]->text(), QStringLiteral("LAVADO"));
        QCOMPARE(p->Text1[5]->text(), QStringLiteral("12,50"));
        QCOMPARE(p->MSHLineas->TextMatrix(1, 4), QStringLiteral("12,50"));
        QCOMPARE(p->MSHLineas->TextMatrix(1, 5), QStringLiteral("25,00"));
        // A typed line alone does not enable saving.
        QVERIFY(!p->KewlButtons1->isEnabled());
        script.verifyDone();
    }

    // foco is the object name of the box that must hold the focus after the refusal: units for a
    // blank concept or bad units, price for a bad price.
    void manualLineRefusals_data()
    {
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<QString>("concepto");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        QTest::newRow("blank concept") << "2" << "" << "12,50" << "Debe completar todos los campos" << "Text1_3";
        QTest::newRow("units not a number") << "DOS" << "LAVADO" << "12,50" << "El valor introducido no es un número válido"
                                            << "Text1_3";
        QTest::newRow("price not a number") << "2" << "LAVADO" << "12,5O" << "El valor introducido no es un número válido"
                                            << "Text1_5";
    }

    void manualLineRefusals()
    {
        QFETCH(QString, unidades);
        QFETCH(QString, concepto);
        QFETCH(QString, precio);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        f.aseguradora();
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        // The window must be active for hasFocus to report true after the refusal moves the focus.
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p));
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        // Focus starts on the concept box, so ending on Text1_3 or Text1_5 shows the refusal moved
        // it there.
        p->Text1[4]->setFocus();
        p->Text1[3]->setText(unidades);
        p->Text1[4]->setText(concepto);
        p->Text1[5]->setText(precio);
        critico(script, mensaje);
        p->KewlButtons4->click();
        // A refused line writes nothing to LineasPartes, as a good one would not either before the
        // save.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes")), 0);
        QVERIFY(p->findChild<QLineEdit *>(foco)->hasFocus());
        script.verifyDone();
    }

    void saveStoresByPositionAndPrints()
    {
        f.aseguradora();
        f.parte(QStringLiteral("PG04/0001"), QStringLiteral("2008-04-01"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("X"));
        f.parte(QStringLiteral("PG04/0002"), QStringLiteral("2008-04-02"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("Y"));
        const int ana = f.cliente(QStringLiteral("ANA LOPEZ"));
        f.vehiculo(ana, QStringLiteral("1234BCD"), QStringLiteral("SEAT"), QStringLiteral("IBIZA"), QStringLiteral("ROJO"));
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        // With 0001 and 0002 stored, the menu proposes 0003.
        QCOMPARE(p->Text1[0]->text(), QStringLiteral("PG04/0003"));
        rellenar(p, ana);
        // KewlButtons2 builds the tariff lines from the service choices. Here these are the exit,
        // the waiting and the storage days, as the printed text below shows.
        p->KewlButtons2->click();
        QString texto;
        // QCOMPARE and QVERIFY expand to a bare return on failure, so they sit in an inner void
        // lambda called at once. The outer lambda can then still return the Answer that aPdf
        // builds, and aPdf writes the printed text into texto.
        script.answerWith([&](const Prompt &pr) {
            [&] {
                QCOMPARE(pr.kind, Prompt::Report);
                QVERIFY(pr.text.endsWith(QStringLiteral("/VORNApgrua.rpt")));
                QCOMPARE(pr.detail, QStringLiteral("{Partes.NParte}='PG04/0003'"));
            }();
            return f.aPdf(texto, QStringLiteral("parte"))(pr);
        });
        // Saving also prints, through the prompt answered above, and then closes the window and
        // re-enables the menu.
        p->KewlButtons1->click();
        QVERIFY(!p->isLoaded());
        QVERIFY(f.menu->isEnabled());

        const QList<QVariantList> filas = f.db()->rows(QStringLiteral("select * from Partes where NParte='PG04/0003'"));
        QCOMPARE(filas.size(), 1);
        const QVariantList &r = filas.first();
        // The row has 33 columns. Column 0 is left out, and columns 1 to 32 are checked by
        // position, including the ISO date and Km "0" for a box never typed in.
        QCOMPARE(r.size(), 33);
        QStringList textos;
        for (int i = 1; i <= 32; ++i)
            textos << r.value(i).toString();
        QCOMPARE(textos, (QStringList{"PG04/0003", "SIN-77", "2008-04-15", "ALLIANZ", "1234BCD", "SEAT", "IBIZA", "ROJO",
                                      "TURISMO", "POL-9", "PACO", "LABORABLE", "URBANA", "LORCA", "TALLER", "0", "01:30",
                                      "00:00", "2", "ANA LOPEZ", "C/ MAYOR 1", "LORCA", "MURCIA", "30800", "12345678Z",
                                      "968000001", "600000001", "SIN NOVEDAD", "No", "", "7", "16"}));
        // toString of a NULL is empty too, so this tells a stored NULL apart from an empty string
        // in column 30.
        QVERIFY(r.value(30).isNull());
        // Column 31 holds the insurer's code 7 as a number.
        QCOMPARE(r.value(31).toInt(), 7);
        // The printed report: its lines, the VAT and the total. 40 + 45 + 24 = 109; VAT 17,44; total 126,44.
        QVERIFY2(texto.contains(QStringLiteral("SALIDA URBANA DIA LABORABLE TURISMO")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("ESPERA PARA REALIZAR EL SERVICIO")));
        QVERIFY(texto.contains(QStringLiteral("DIAS DE DEPÓSITO")));
        QVERIFY(texto.contains(QStringLiteral("109,00")));
        QVERIFY(texto.contains(QStringLiteral("IVA 16 %")));
        QVERIFY(texto.contains(QStringLiteral("17,44")));
        QVERIFY(texto.contains(QStringLiteral("126,44")));
        // The printed text carries no other report, so the selection formula limits printing to
        // PG04/0003.
        QVERIFY(!texto.contains(QStringLiteral("PG04/0001")));
        script.verifyDone();
    }

    // Kilometres, storage days, the VAT rate and the typed line's units and price read as every typed number is
    // read: leaving the box shows back what will be stored, or refuses a text that is not a value (a key pressed
    // twice, twenty digits, a rate outside 0 to 100) and keeps the focus there.
    void typedBoxesShowBackOrRefuseWhenLeft_data()
    {
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensaje");  // "" when taken
        const QString n = QStringLiteral("El valor introducido no es un número válido");
        const QString pct = QStringLiteral("El porcentaje debe estar entre 0 y 100");
        QTest::newRow("km, grouped") << 22 << "1234567" << "1.234.567" << "";
        QTest::newRow("km, a decimal point") << 22 << "12.5" << "12,5" << "";
        QTest::newRow("km, minus pressed twice") << 22 << "3--" << "3--" << n;
        QTest::newRow("km, twenty digits") << 22 << "99999999999999999999" << "99999999999999999999" << n;
        QTest::newRow("storage days") << 23 << "2,50" << "2,5" << "";
        QTest::newRow("storage days, a letter") << 23 << "2x" << "2X" << n;
        QTest::newRow("VAT rate, a decimal point") << 24 << "7.5" << "7,5" << "";
        QTest::newRow("VAT rate above 100") << 24 << "150" << "150" << pct;
        QTest::newRow("VAT rate below 0") << 24 << "-5" << "-5" << pct;
        QTest::newRow("units, several commas") << 3 << "1,2,3" << "1,2,3" << n;
        QTest::newRow("price") << 5 << "1.234,5" << "1.234,50" << "";
        QTest::newRow("price, a minus inside") << 5 << "1-2" << "1-2" << n;
    }

    void typedBoxesShowBackOrRefuseWhenLeft()
    {
        QFETCH(int, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        // Rows only touch typed boxes, so no insurer is needed here.
        PartesGrua *p = nuevoDesdeMenu();
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p));
        // Tab 1 is shown so the kilometres, storage and VAT boxes are visible and can take focus.
        p->SSTab1->setCurrentIndex(1);
        QLineEdit *box = p->Text1[caja];
        box->setFocus();
        box->selectAll();
        // selectAll first makes the keys replace the box's starting text, such as 16 in the VAT
        // box, instead of adding to it.
        QTest::keyClicks(box, tecleado);
        // The refusal appears when focus leaves the box, so it is queued before moving the focus
        // away. Boxes 3 and 5 hand focus to Text1[19] and the others to Text1[4], so the target is
        // never the edited box itself.
        if (!mensaje.isEmpty())
            critico(script, mensaje);
        (caja == 3 || caja == 5 ? p->Text1[19] : p->Text1[4])->setFocus();
        // QTRY waits for the reformat or the refused focus to settle through the event loop.
        QTRY_COMPARE(box->text(), mostrado);
        if (!mensaje.isEmpty())
            QTRY_VERIFY(box->hasFocus());
        script.verifyDone();
    }

    // The service's figures are read again by the save: a text that is not a value, a rate outside 0 to 100, a time
    // that is not hh:mm or a date that is not one refuses it, with nothing stored.
    void saveRefusesWhatIsNotAValue_data()
    {
        QTest::addColumn<int>("caja");  // Text1 index; -1 the waiting time, -2 the date
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        const QString n = QStringLiteral("El valor introducido no es un número válido");
        const QString pct = QStringLiteral("El porcentaje debe estar entre 0 y 100");
        QTest::newRow("km, minus pressed twice") << 22 << "3--" << n;
        QTest::newRow("storage days, a minus inside") << 23 << "1-2" << n;
        QTest::newRow("VAT rate 150") << 24 << "150" << pct;
        QTest::newRow("VAT rate -5") << 24 << "-5" << pct;
        QTest::newRow("VAT rate 1234,5") << 24 << "1234,5" << pct;
        QTest::newRow("waiting time emptied") << -1 << "" << "La hora no es válida";
        QTest::newRow("date 31022026") << -2 << "31022026" << "La fecha no es válida";
    }

    void saveRefusesWhatIsNotAValue()
    {
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        f.aseguradora();
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        // A complete urban service is set up, and its lines are built before any box is spoiled.
        // This way the refusal must come from the save's own check, not from building lines.
        GruasFixture::servicioUrbano(p);
        p->KewlButtons2->click();
        if (caja >= 0)
            p->Text1[caja]->setText(texto);
        else if (caja == -1)
            p->OpcEntrada1->setText(texto);
        else
            p->OpcEntrada3->setText(texto);
        critico(script, mensaje);
        // The refused save leaves the window open and writes neither the report nor its lines.
        p->KewlButtons1->click();
        QVERIFY(p->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes")), 0);
        script.verifyDone();
    }

    // What the boxes show is what is stored, and the printed report adds up: the base to the cent, the VAT on that
    // base at the rate stored (a rate with decimals included), the total their sum.
    void figuresAreStoredAsShownAndThePaperAddsUp_data()
    {
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("ivaGuardado");
        QTest::addColumn<QStringList>("papel");  // base, VAT line, total
        // 7,5 % of 10,00 is 0,75, and the total is 10,75. A rate typed with a point is stored with
        // a comma as 7,5.
        QTest::newRow("a rate with a comma") << "7,5" << "10" << "7,5" << QStringList{"10,00", "IVA 7,5 %", "0,75", "10,75"};
        QTest::newRow("a rate with a point") << "7.5" << "10" << "7,5" << QStringList{"10,00", "IVA 7,5 %", "0,75", "10,75"};
        // 10,034 is rounded to a base of 10,03. 16 % of 10,03 is 1,6048, which becomes 1,60, so
        // the total is 10,03 + 1,60 = 11,63 rather than 16 % of the unrounded price.
        QTest::newRow("VAT on the base to the cent") << "16" << "10,034" << "16" << QStringList{"10,03", "IVA 16 %", "1,60", "11,63"};
    }

    void figuresAreStoredAsShownAndThePaperAddsUp()
    {
        QFETCH(QString, iva);
        QFETCH(QString, precio);
        QFETCH(QString, ivaGuardado);
        QFETCH(QStringList, papel);
        f.aseguradora();
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        p->Text1[3]->setText(QStringLiteral("1"));
        p->Text1[4]->setText(QStringLiteral("SERVICIO"));
        p->Text1[5]->setText(precio);
        p->KewlButtons4->click();
        // 1234567,0 is stored as 1.234.567 and 2.5 as 2,5.
        p->Text1[22]->setText(QStringLiteral("1234567,0"));
        p->Text1[23]->setText(QStringLiteral("2.5"));
        p->Text1[24]->setText(iva);
        // Enabling save by hand skips building the tariff lines, so the only line printed is the
        // typed one.
        p->KewlButtons1->setEnabled(true);  // as the report list leaves it
        QString texto;
        script.answerWith(f.aPdf(texto, QStringLiteral("parte")));
        p->KewlButtons1->click();
        QVERIFY(!p->isLoaded());
        const QVariantList fila = f.db()->rows(QStringLiteral("select Km, DiasDeposito, IVA from Partes")).value(0);
        QCOMPARE(fila, (QVariantList{QStringLiteral("1.234.567"), QStringLiteral("2,5"), ivaGuardado}));
        // Each figure is escaped and anchored by its label, the whitespace before it and the line
        // end. This way 10,75 cannot match inside a longer number on the same line.
        const QRegularExpression base(QStringLiteral("Base imponible\\s+") + QRegularExpression::escape(papel.at(0)) + QStringLiteral("\\n"));
        const QRegularExpression cuota(QRegularExpression::escape(papel.at(1)) + QStringLiteral("\\s+") + QRegularExpression::escape(papel.at(2)) + QStringLiteral("\\n"));
        const QRegularExpression total(QStringLiteral("TOTAL\\s+") + QRegularExpression::escape(papel.at(3)) + QStringLiteral("\\n"));
        QVERIFY2(texto.contains(base), qPrintable(texto));
        QVERIFY2(texto.contains(cuota), qPrintable(texto));
        QVERIFY2(texto.contains(total), qPrintable(texto));
        script.verifyDone();
    }

    // A typed line whose amount goes beyond what an amount holds is refused: the report keeps the lines it had.
    void aLineBeyondTheTypeIsRefused()
    {
        f.aseguradora();
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        // 999999999 × 999999999 is about 10^18, an amount beyond what the line can hold.
        p->Text1[3]->setText(QStringLiteral("999999999"));
        p->Text1[4]->setText(QStringLiteral("LAVADO"));
        p->Text1[5]->setText(QStringLiteral("999999999"));
        critico(script, QStringLiteral("El valor introducido no es un número válido"));
        p->KewlButtons4->click();
        // The refused line leaves the window's line list empty and the grid at its header row
        // alone.
        QVERIFY(p->lineas().isEmpty());
        QCOMPARE(p->MSHLineas->Rows(), 1);
        script.verifyDone();
    }

    // Quotes in an insurer's name and in the report number change no statement and no report selection.
    void quotesAreValues()
    {
        // Insurer code 12, with a quote in its name.
        f.aseguradora(12, QStringLiteral("L'ASSURANCE"));
        // With this NumPartes the proposal comes out as P'G0001, quote kept, as the next check
        // shows.
        NumPartes = QStringLiteral("P'G&");
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        QCOMPARE(p->Text1[0]->text(), QStringLiteral("P'G0001"));
        GruasFixture::elegirCompania(p, QStringLiteral("L'ASSURANCE"));
        QCOMPARE(p->Text1[27]->text(), QStringLiteral("12"));
        p->Combo2->setEditText(QStringLiteral("TURISMO"));
        p->Combo3->setEditText(QStringLiteral("LABORABLE"));
        p->Combo4->setEditText(QStringLiteral("URBANA"));
        p->KewlButtons2->click();
        // Inside the report selection formula the quote is doubled.
        script.expect([](const Prompt &pr) { return pr.detail == QStringLiteral("{Partes.NParte}='P''G0001'"); }, modal::Ok,
                      "the report of P'G0001");
        p->KewlButtons1->click();
        // The service's two lines are stored under the quoted number, and the insurer's name is
        // read back with the quote intact.
        QCOMPARE(f.lineas(QStringLiteral("P'G0001")).size(), 2);
        QCOMPARE(f.valor(QStringLiteral("select Compañia from Partes where NParte=?"), {QStringLiteral("P'G0001")}).toString(),
                 QStringLiteral("L'ASSURANCE"));
        script.verifyDone();
    }

    void saveRefusals_data()
    {
        QTest::addColumn<bool>("compania");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no insurer") << false << "15/04/2008" << "Seleccione primero la compañia.";
        QTest::newRow("no date") << true << "" << "La fecha no es válida";
        QTest::newRow("impossible date") << true << "31/02/2008" << "La fecha no es válida";
    }

    void saveRefusals()
    {
        QFETCH(bool, compania);
        QFETCH(QString, fecha);
        QFETCH(QString, mensaje);
        f.aseguradora();
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        GruasFixture::servicioUrbano(p);
        // The lines are built while the form is complete. The insurer or date is spoiled
        // afterwards, so the refusal comes from the save.
        p->KewlButtons2->click();
        if (!compania)
            p->Combo1->setCurrentIndex(-1);
        p->OpcEntrada3->setText(fecha);
        critico(script, mensaje);
        p->KewlButtons1->click();
        QVERIFY(p->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes")), 0);
        script.verifyDone();
    }

    void newReportClosedUnsavedLeavesNoLines_data()
    {
        // Closing unsaved is tried straight away, and after a client search whose return
        // reactivates the window.
        QTest::addColumn<bool>("busqueda");
        QTest::newRow("Salir") << false;
        QTest::newRow("after a client search") << true;
    }

    void newReportClosedUnsavedLeavesNoLines()
    {
        QFETCH(bool, busqueda);
        f.aseguradora();
        f.cliente(QStringLiteral("ANA LOPEZ"));
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        GruasFixture::servicioUrbano(p);
        p->KewlButtons2->click();
        // The two service lines live only in the window; LineasPartes has none until the report is
        // saved.
        QCOMPARE(p->lineas().size(), 2);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes")), 0);
        if (busqueda) {
            // Coming back to the window from the search activates it with lines in the grid.
            p->CmdBuscar->click();
            form<BusquedaClientes>()->CmdAcciones_Click(1);
            p->activateWindow();
            QCoreApplication::processEvents();
            // Reactivating after the search must not keep a copy of the grid's lines in
            // CopiaLineas.
            QVERIFY(p->CopiaLineas.isEmpty());
        }
        // Closing unsaved writes no lines and gives the menu back.
        p->Command6->click();
        QVERIFY(!p->isLoaded());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes")), 0);
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // A number typed over the proposal that another report has: that report is never touched, neither by the
    // lines made here nor by closing, and saving is refused with nothing written. A free number is taken as typed.
    void aTypedNumberInUseIsRefused_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("guardar");
        QTest::addColumn<QString>("guardado");  // "" when nothing is stored
        // Rows give the typed number, whether save is pressed, and the number stored, if any.
        // Lower case and surrounding blanks still count as PG04/0001, while " PG04/0050 " is
        // stored trimmed.
        QTest::newRow("another report's number, closed unsaved") << "PG04/0001" << false << "";
        QTest::newRow("another report's number, saved") << "PG04/0001" << true << "";
        QTest::newRow("the same in lower case, saved") << "pg04/0001" << true << "";
        QTest::newRow("a free number with blanks around") << " PG04/0050 " << true << "PG04/0050";
        QTest::newRow("another report's number with blanks around") << " PG04/0001 " << true << "";
    }

    void aTypedNumberInUseIsRefused()
    {
        QFETCH(QString, tecleado);
        QFETCH(bool, guardar);
        QFETCH(QString, guardado);
        f.aseguradora();
        // The stored report has two lines of its own, and these must survive untouched.
        f.parte(QStringLiteral("PG04/0001"), QStringLiteral("2008-04-01"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("ANA"),
                QStringLiteral("No"), {{"SALIDA", "1", 50, 50}, {"KM", "3", 1, 3}});
        // Row ids are kept so that deleting and re-inserting the same lines would also fail the
        // check.
        const QList<qlonglong> ids = f.ids(QStringLiteral("PG04/0001"));
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        QCOMPARE(p->Text1[0]->text(), QStringLiteral("PG04/0002"));
        p->Text1[0]->setText(tecleado);
        GruasFixture::servicioUrbano(p);
        // With storage days emptied, the service gives only the exit line, so the grid has its
        // header row plus one line.
        p->Text1[23]->clear();
        // No question: the stored report's lines are not this window's.
        p->KewlButtons2->click();
        QCOMPARE(p->MSHLineas->Rows(), 2);
        QCOMPARE(p->MSHLineas->TextMatrix(1, 3), QStringLiteral("SALIDA URBANA DIA LABORABLE TURISMO"));
        if (guardar) {
            // A taken number is refused with the critical message. A free one saves and prints,
            // which the prompt's selection formula shows.
            if (guardado.isEmpty())
                critico(script, QStringLiteral("Ya existe un parte con este número"));
            else
                script.expect([guardado](const Prompt &pr) { return pr.detail == QStringLiteral("{Partes.NParte}='%1'").arg(guardado); },
                              modal::Ok, "the report of the number typed");
            p->KewlButtons1->click();
        }
        // After a refusal, or with no save, the window still shows its line and is closed unsaved.
        if (guardado.isEmpty()) {
            QVERIFY(p->isVisible());
            QCOMPARE(p->MSHLineas->Rows(), 2);
            p->Command6->click();
        }
        QVERIFY(!p->isLoaded());
        // The other report keeps the same row ids and the same two lines.
        QCOMPARE(f.ids(QStringLiteral("PG04/0001")), ids);
        QCOMPARE(f.lineas(QStringLiteral("PG04/0001")), (QStringList{"SALIDA|1|50|50", "KM|3|1|3"}));
        // A free number adds one report and one line; otherwise the counts stay at the seeded 1
        // and 2.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes")), guardado.isEmpty() ? 1 : 2);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes")), guardado.isEmpty() ? 2 : 3);
        if (!guardado.isEmpty())
            QCOMPARE(f.lineas(guardado), QStringList{"SALIDA URBANA DIA LABORABLE TURISMO|1|40|40"});
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // The proposal is settled when the report is stored: taken meanwhile by another workstation, or standing over lines
    // left without their report, it moves on to the next free number, which the box and the preview show; the
    // report is in the file, with its own lines only, before the preview comes.
    void aProposalTakenMeanwhileMovesOn_data()
    {
        // conCabecera chooses whether the other desk stores a whole report or only a line under
        // the proposed number.
        QTest::addColumn<bool>("desdeMenu");
        QTest::addColumn<bool>("conCabecera");
        QTest::addColumn<QString>("propuesto");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("Nuevo Parte: stored by another desk") << true << true << "PG04/0001" << "PG04/0002";
        QTest::newRow("Nuevo Parte: lines without their report") << true << false << "PG04/0001" << "PG04/0002";
        QTest::newRow("load: stored by another desk") << false << true << "PG04/00001" << "PG04/00002";
    }

    void aProposalTakenMeanwhileMovesOn()
    {
        QFETCH(bool, desdeMenu);
        QFETCH(bool, conCabecera);
        QFETCH(QString, propuesto);
        QFETCH(QString, guardado);
        f.aseguradora();
        ScriptedModal script;
        PartesGrua *p = nullptr;
        if (desdeMenu) {
            p = nuevoDesdeMenu();
        } else {
            p = form<PartesGrua>();
            p->Show();
        }
        // The other desk's rows are written only after the lines are built below, so the proposal
        // is still free when the window opens.
        QCOMPARE(p->Text1[0]->text(), propuesto);
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        p->Combo2->setEditText(QStringLiteral("FURGON"));
        p->Combo3->setEditText(QStringLiteral("LABORABLE"));
        p->Combo4->setEditText(QStringLiteral("URBANA"));
        p->Text1[23]->clear();
        p->KewlButtons2->click();
        // Meanwhile, on another workstation.
        if (conCabecera)
            f.parte(propuesto, QStringLiteral("2008-04-15"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("OTRO"), QStringLiteral("No"),
                    {{"OTRA SALIDA", "1", 9, 9}});
        else
            f.db()->execute(QStringLiteral("insert into LineasPartes (NParte, Texto, Cantidad, Precio, Importe) values (?, 'OTRA SALIDA', '1', 9, 9)"),
                            {propuesto});
        QStringList enLaVista;
        // At preview time this records the formula, the number box, how many reports hold the new
        // number and their lines. A count of 1 there proves the report was stored before the
        // preview.
        script.answerWith([&](const Prompt &pr) {
            enLaVista << pr.detail << p->Text1[0]->text()
                      << f.valor(QStringLiteral("select count(*) from Partes where NParte=?"), {guardado}).toString()
                      << f.lineas(guardado).join(QLatin1Char(';'));
            return modal::Answer{modal::Ok, QString()};
        });
        p->KewlButtons1->click();
        QVERIFY(!p->isLoaded());
        QCOMPARE(enLaVista, (QStringList{QStringLiteral("{Partes.NParte}='%1'").arg(guardado), guardado, QStringLiteral("1"),
                                         QStringLiteral("SALIDA URBANA DIA LABORABLE FURGÓN|1|60|60")}));
        QCOMPARE(f.lineas(propuesto), QStringList{"OTRA SALIDA|1|9|9"});
        // The other desk's report is counted only when it stored one.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes")), conCabecera ? 2 : 1);
        script.verifyDone();
    }

    // While a report is being written, the openers only bring it forward.
    void openReportIsBroughtForward()
    {
        // PG04/0007 exists so that there is a report EditarParte could open.
        f.aseguradora();
        f.parte(QStringLiteral("PG04/0007"), QStringLiteral("2008-04-01"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("X"));
        ScriptedModal script;
        PartesGrua *p = nuevoDesdeMenu();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        p->Text1[3]->setText(QStringLiteral("1"));
        p->Text1[4]->setText(QStringLiteral("LAVADO"));
        p->Text1[5]->setText(QStringLiteral("8"));
        // A typed line is added so the window has something that replacing it would lose.
        p->KewlButtons4->click();
        const QString numero = p->Text1[0]->text();
        // The menu is enabled by hand so its action can be triggered a second time while the
        // window is open.
        f.menu->setEnabled(true);
        // A second Nuevo Parte brings the same window forward with its number unchanged, and
        // leaves the menu enabled.
        nuevoDesdeMenu();
        QCOMPARE(p->Text1[0]->text(), numero);
        QVERIFY(f.menu->isEnabled());
        // EditarParte returns false and does not load PG04/0007 over the open report.
        QVERIFY(!PartesGrua::EditarParte(f.menu, QStringLiteral("PG04/0007")));
        QCOMPARE(p->Text1[0]->text(), numero);
        // The grid still holds its header row and the one typed line.
        QCOMPARE(p->MSHLineas->Rows(), 2);
        QCOMPARE(f.lineasVentana(p), QStringList{"LAVADO|1|8|8"});
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestPartesGrua)
#include "tst_partesgrua.moc"
