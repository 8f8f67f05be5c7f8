// The tariff line generator on the real report window and a real file: the decision table over a fixture tariff
// row, the extra lines, the questions and messages, and the refusals that write nothing.
#include "gruasfixture.h"
#include "testmain.h"

#include <QCheckBox>
#include <QPushButton>

// Each slot drives a new report window through clicks and checks the outcome on screen and in the
// database. Each slot whose name ends in _data feeds its twin slot one row at a time.
class TestGenerarLineas : public QObject {
    Q_OBJECT
    GruasFixture f;

    // Opens a new report through the fixture's menu and returns the window that was created, so
    // every slot starts from an empty report.
    PartesGrua *nuevo()
    {
        PartesGrua::NuevoParte(f.menu);
        return form<PartesGrua>();
    }
    // Fills every input the generator reads: vehicle, day type, zone, the box in Check1,
    // kilometres, waiting and rescue times as hh:mm, and storage days. The defaults give zero
    // kilometres, no waiting, no rescue and an empty storage field.
    static void servicio(PartesGrua *p, const QString &salida, const QString &vehiculo, const QString &dia, bool check,
                         const QString &km = QStringLiteral("0"), const QString &espera = QStringLiteral("00:00"),
                         const QString &rescate = QStringLiteral("00:00"), const QString &deposito = QString())
    {
        p->Combo2->setEditText(vehiculo);
        p->Combo3->setEditText(dia);
        p->Combo4->setEditText(salida);
        p->Check1->setChecked(check);
        p->Text1[22]->setText(km);
        p->OpcEntrada1->setText(espera);
        p->OpcEntrada2->setText(rescate);
        p->Text1[23]->setText(deposito);
    }

private slots:
    // Besides the new fixture, each slot gets the insurer that the tests pick as ALLIANZ, with the
    // tariff row the expected figures below come from.
    void init()
    {
        f.iniciar();
        f.aseguradora();
    }
    void cleanup() { f.terminar(); }

    // Each row gives the inputs and the expected report lines in window order, written as
    // text|quantity|price|amount with decimal commas.
    void decisionTable_data()
    {
        QTest::addColumn<QString>("salida");
        QTest::addColumn<QString>("vehiculo");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("espera");
        QTest::addColumn<QString>("rescate");
        QTest::addColumn<QString>("deposito");
        QTest::addColumn<QStringList>("lineas");
        const QString L = QStringLiteral("LABORABLE"), F = QStringLiteral("FESTIVO/NOCTURNO");
        const QString T = QStringLiteral("TURISMO"), V = QStringLiteral("FURGON");
        const QString U = QStringLiteral("URBANA"), C = QStringLiteral("CARRETERA"), R = QStringLiteral("LARGO RECORRIDO");
        const QString km = QStringLiteral("32"), z = QStringLiteral("00:00");
        // Builds one row. Kilometres default to 32, waiting and rescue to 00:00 and storage to
        // empty, so only the rows that need other values pass them.
        auto row = [&](const char *name, const QString &salida, const QString &veh, const QString &dia, bool check,
                       const QStringList &lineas, const QString &k = QStringLiteral("32"), const QString &espera = QStringLiteral("00:00"),
                       const QString &rescate = QStringLiteral("00:00"), const QString &deposito = QString()) {
            QTest::newRow(name) << salida << veh << dia << check << k << espera << rescate << deposito << lineas;
        };
        // Urban.
        row("urban car working", U, T, L, false, {"SALIDA URBANA DIA LABORABLE TURISMO|1|40|40"});
        // With the box on a holiday, the exit keeps the working-day price of 40 and a separate
        // surcharge line is added: 40 × 25 % = 10.
        row("urban car %", U, T, F, true,
            {"SALIDA URBANA DIA FEST./NOCT. TURISMO|1|40|40", "RECARGO FEST./NOCT. (25%)|1|10|10"});
        // Without the box, the holiday price itself is charged (50 instead of 40) and no surcharge
        // line appears.
        row("urban car holiday", U, T, F, false, {"SALIDA URBANA DIA FEST./NOCT. TURISMO|1|50|50"});
        row("urban van working", U, V, L, false, {"SALIDA URBANA DIA LABORABLE FURGÓN|1|60|60"});
        // For a van the surcharge rate is 12,5 %: 60 × 12,5 % = 7,5.
        row("urban van %", U, V, F, true,
            {"SALIDA URBANA DIA FEST./NOCT. FURGÓN|1|60|60", "RECARGO FEST./NOCT. (12,5%)|1|7,5|7,5"});
        row("urban van holiday", U, V, F, false, {"SALIDA URBANA DIA FEST./NOCT. FURGÓN|1|70|70"});
        // Road, 32 km: beyond every included figure (20, 15, 25, 30).
        row("road car working", C, T, L, false,
            {"SALIDA CARRETERA DIA LABORABLE TURISMO|1|80|80", "KM. EXTRA CARRETERA DIA LABORABLE TURISMO|12|1,1|13,2"});
        // The extra kilometres use the holiday figures: 32 - 15 = 17, and 17 × 1,3 = 22,1. The
        // surcharge is taken on exit plus kilometres: (80 + 22,1) × 25 % = 25,525, kept with three
        // decimals.
        row("road car %", C, T, F, true,
            {"SALIDA CARRETERA DIA FEST./NOCT. TURISMO|1|80|80", "KM. EXTRA CARRETERA DIA FEST./NOCT. TURISMO|17|1,3|22,1",
             "RECARGO FEST./NOCT. (25%)|1|25,525|25,525"});
        // The kilometre line is the same as with the box, but the exit is the holiday price of 90,
        // with no surcharge.
        row("road car holiday", C, T, F, false,
            {"SALIDA CARRETERA DIA FEST./NOCT. TURISMO|1|90|90", "KM. EXTRA CARRETERA DIA FEST./NOCT. TURISMO|17|1,3|22,1"});
        // A van on the road on a working day includes 25 km: 32 - 25 = 7 extra, and 7 × 1,5 =
        // 10,5.
        row("road van working", C, V, L, false,
            {"SALIDA CARRETERA DIA LABORABLE FURGÓN|1|100|100", "KM. EXTRA CARRETERA DIA LABORABLE FURGÓN|7|1,5|10,5"});
        // Van on the road with the box: 32 - 30 = 2 extra, and 2 × 1,7 = 3,4. The surcharge is
        // then (100 + 3,4) × 12,5 % = 12,925.
        row("road van %", C, V, F, true,
            {"SALIDA CARRETERA DIA FEST./NOCT. FURGÓN|1|100|100", "KM. EXTRA CARRETERA DIA FEST./NOCT. FURGÓN|2|1,7|3,4",
             "RECARGO FEST./NOCT. (12,5%)|1|12,925|12,925"});
        // The expected kilometre line spells the vehicle FURGON while the exit line spells FURGÓN.
        // The comparison is exact, so both texts must stay as written.
        row("road van holiday (no accent)", C, V, F, false,
            {"SALIDA CARRETERA DIA FEST./NOCT. FURGÓN|1|110|110", "KM. EXTRA CARRETERA DIA FEST./NOCT. FURGON|2|1,7|3,4"});
        // Long distance.
        row("long car working", R, T, L, false,
            {"SALIDA LARGO RECORRIDO DIA LABORABLE TURISMO|1|120|120", "KM. LARGO RECORRIDO DIA LABORABLE TURISMO|32|0,9|28,8"});
        // Long distance charges every kilometre, with no included figure: 32 × 0,9 = 28,8. With
        // the box the kilometre price stays the working-day one, and the surcharge is (120 + 28,8)
        // × 25 % = 37,2.
        row("long car %", R, T, F, true,
            {"SALIDA LARGO RECORRIDO DIA FEST./NOCT. TURISMO|1|120|120", "KM. LARGO RECORRIDO DIA FEST./NOCT. TURISMO|32|0,9|28,8",
             "RECARGO FEST./NOCT. (25%)|1|37,2|37,2"});
        // On a holiday without the box, both the exit (130) and the kilometre price (1,05) change:
        // 32 × 1,05 = 33,6.
        row("long car holiday", R, T, F, false,
            {"SALIDA LARGO RECORRIDO DIA FEST./NOCT. TURISMO|1|130|130", "KM. LARGO RECORRIDO DIA FEST./NOCT. TURISMO|32|1,05|33,6"});
        // Van prices for long distance: 32 × 1,15 = 36,8 on top of an exit of 140.
        row("long van working", R, V, L, false,
            {"SALIDA LARGO RECORRIDO DIA LABORABLE FURGÓN|1|140|140", "KM. LARGO RECORRIDO DIA LABORABLE FURGÓN|32|1,15|36,8"});
        // The surcharge covers exit and kilometres: (140 + 36,8) × 12,5 % = 22,1.
        row("long van %", R, V, F, true,
            {"SALIDA LARGO RECORRIDO DIA FEST./NOCT. FURGÓN|1|140|140", "KM. LARGO RECORRIDO DIA FEST./NOCT. FURGÓN|32|1,15|36,8",
             "RECARGO FEST./NOCT. (12,5%)|1|22,1|22,1"});
        // 32 × 1,25 = 40, which is shown without decimals.
        row("long van holiday", R, V, F, false,
            {"SALIDA LARGO RECORRIDO DIA FEST./NOCT. FURGÓN|1|150|150", "KM. LARGO RECORRIDO DIA FEST./NOCT. FURGÓN|32|1,25|40"});
        // What the table settles.
        row("working day ignores the box", U, T, L, true, {"SALIDA URBANA DIA LABORABLE TURISMO|1|40|40"});
        // The zone is matched exactly, so the lower-case word matches neither URBANA nor CARRETERA
        // and falls through to the long-distance prices.
        row("lower-case zone is long distance", QStringLiteral("urbana"), T, L, false,
            {"SALIDA LARGO RECORRIDO DIA LABORABLE TURISMO|1|120|120", "KM. LARGO RECORRIDO DIA LABORABLE TURISMO|32|0,9|28,8"});
        // Only TURISMO takes the car prices; any other text takes the van prices, 60 in town.
        row("any other vehicle is a van", U, QStringLiteral("CAMION"), L, false, {"SALIDA URBANA DIA LABORABLE FURGÓN|1|60|60"});
        // Likewise only LABORABLE counts as a working day, so DOMINGO takes the holiday exit of
        // 50.
        row("any other day is holiday", U, T, QStringLiteral("DOMINGO"), false, {"SALIDA URBANA DIA FEST./NOCT. TURISMO|1|50|50"});
        // 20 km equals the included kilometres for a car on a working day, so no kilometre line is
        // written at all.
        row("road km = ITL: exit only", C, T, L, false, {"SALIDA CARRETERA DIA LABORABLE TURISMO|1|80|80"}, "20");
        // One kilometre over gives a line of quantity 1: 21 - 20 = 1, and 1 × 1,1 = 1,1.
        row("road km = ITL + 1", C, T, L, false,
            {"SALIDA CARRETERA DIA LABORABLE TURISMO|1|80|80", "KM. EXTRA CARRETERA DIA LABORABLE TURISMO|1|1,1|1,1"}, "21");
        // 30 km is exactly what a van includes on a holiday, so there is no kilometre line and the
        // surcharge rests on the exit alone: 100 × 12,5 % = 12,5.
        row("road van % within IFF", C, V, F, true,
            {"SALIDA CARRETERA DIA FEST./NOCT. FURGÓN|1|100|100", "RECARGO FEST./NOCT. (12,5%)|1|12,5|12,5"}, "30");
        // Kilometres keep their decimals: 22,5 - 20 = 2,5, and 2,5 × 1,1 = 2,75.
        row("road km with decimals", C, T, L, false,
            {"SALIDA CARRETERA DIA LABORABLE TURISMO|1|80|80", "KM. EXTRA CARRETERA DIA LABORABLE TURISMO|2,5|1,1|2,75"}, "22,5");
        // Unlike the road, long distance writes its kilometre line even at zero kilometres, with
        // an amount of 0.
        row("long distance with 0 km", R, T, L, false,
            {"SALIDA LARGO RECORRIDO DIA LABORABLE TURISMO|1|120|120", "KM. LARGO RECORRIDO DIA LABORABLE TURISMO|0|0,9|0"}, "0");
        // Extras, for every zone.
        row("waiting 01:30, rescue 00:20, storage 3", U, T, L, false,
            {"SALIDA URBANA DIA LABORABLE TURISMO|1|40|40", "ESPERA PARA REALIZAR EL SERVICIO|01:30|30|45",
             "RESCATE DEL VEHÍCULO|00:20|45|15", "DIAS DE DEPÓSITO|3|12|36"},
            "0", "01:30", "00:20", "3");
        // An explicit 0 in storage still gives a storage line, while the empty field of the other
        // rows gives none. Waiting and rescue at 00:00 give no line.
        row("storage 0 gives a zero line", C, T, L, false,
            {"SALIDA CARRETERA DIA LABORABLE TURISMO|1|80|80", "DIAS DE DEPÓSITO|0|12|0"}, "0", "00:00", "00:00", "0");
        // Times are charged by the hour: 10 minutes at 45 an hour is 7,5. The row above works the
        // same way: 1,5 h × 30 = 45 for waiting, and 20 min × 45 = 15 for rescue.
        row("rescue 00:10 is a third of the hour", R, V, L, false,
            {"SALIDA LARGO RECORRIDO DIA LABORABLE FURGÓN|1|140|140", "KM. LARGO RECORRIDO DIA LABORABLE FURGÓN|0|1,15|0",
             "RESCATE DEL VEHÍCULO|00:10|45|7,5"},
            "0", "00:00", "00:10", "");
        Q_UNUSED(km);
        Q_UNUSED(z);
    }

    // Runs one row: fills a new report, generates, and checks the lines both as the fixture reads
    // them from the window and in the grid.
    void decisionTable()
    {
        QFETCH(QString, salida);
        QFETCH(QString, vehiculo);
        QFETCH(QString, dia);
        QFETCH(bool, check);
        QFETCH(QString, km);
        QFETCH(QString, espera);
        QFETCH(QString, rescate);
        QFETCH(QString, deposito);
        QFETCH(QStringList, lineas);
        // Only expected prompts may appear. No expectation is set here, so generating must raise
        // no question or message, which verifyDone confirms at the end.
        ScriptedModal script;
        PartesGrua *p = nuevo();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        servicio(p, salida, vehiculo, dia, check, km, espera, rescate, deposito);
        // Saving stays disabled until lines are generated; the click on KewlButtons2 is what
        // enables it.
        QVERIFY(!p->KewlButtons1->isEnabled());
        p->KewlButtons2->click();
        QCOMPARE(f.lineasVentana(p), lineas);
        QVERIFY(p->KewlButtons1->isEnabled());
        // The grid shows the report's lines, amounts to the cent.
        QCOMPARE(p->MSHLineas->Rows(), int(lineas.size()) + 1);
        // Row 0 of the grid is the header, so row 1, column 3 holds the text of the first
        // generated line.
        QCOMPARE(p->MSHLineas->TextMatrix(1, 3), lineas.first().section(QLatin1Char('|'), 0, 0));
        script.verifyDone();
    }

    // Shows the gap between the rounded amounts the grid displays and the exact amount stored on
    // saving.
    void amountsShownToTheCent()
    {
        ScriptedModal script;
        PartesGrua *p = nuevo();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        // 1250 km on the road on a holiday with the box, enough for the thousands separator to
        // appear in the grid.
        servicio(p, QStringLiteral("CARRETERA"), QStringLiteral("TURISMO"), QStringLiteral("FESTIVO/NOCTURNO"), true,
                 QStringLiteral("1250"));
        p->KewlButtons2->click();
        // 1235 extra km × 1,3 = 1.605,50; the surcharge (80 + 1.605,50) × 25 % = 421,375 is stored whole, shown 421,38.
        QCOMPARE(p->MSHLineas->TextMatrix(2, 5), QStringLiteral("1.605,50"));
        // Column 5 is the amount and column 4 the price. The surcharge line has quantity 1, so its
        // price is the surcharge itself.
        QCOMPARE(p->MSHLineas->TextMatrix(3, 4), QStringLiteral("421,38"));
        script.expect(GruasFixture::esInforme, modal::Ok, "the report");
        p->KewlButtons1->click();
        // The stored amount is compared exactly to three decimals, so any rounding before storing
        // would fail here.
        QCOMPARE(f.valor(QStringLiteral("select Importe from LineasPartes where Texto like 'RECARGO%'")).toDouble(), 421.375);
        script.verifyDone();
    }

    // llenos counts how many of the required choices are made, in the order insurer, vehicle, day
    // type; the zone is never filled.
    void messagesInOrder_data()
    {
        QTest::addColumn<int>("llenos");
        QTest::addColumn<QString>("mensaje");
        // Messages come one at a time in a fixed order. Each row makes exactly the choices before
        // the one whose message it expects.
        QTest::newRow("nothing chosen") << 0 << "Debe seleccionar la compañia";
        QTest::newRow("insurer only") << 1 << "Debe seleccionar el tipo de vehículo";
        QTest::newRow("no day type") << 2 << "Debe seleccionar el tipo de servicio";
        QTest::newRow("no zone") << 3 << "Debe seleccionar el tipo de salida";
    }

    void messagesInOrder()
    {
        QFETCH(int, llenos);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        PartesGrua *p = nuevo();
        // The conditions add up, so with llenos = 3 all three earlier choices are made and only
        // the zone is missing.
        if (llenos >= 1)
            GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        if (llenos >= 2)
            p->Combo2->setEditText(QStringLiteral("TURISMO"));
        if (llenos >= 3)
            p->Combo3->setEditText(QStringLiteral("LABORABLE"));
        // The prompt must carry this exact text with the critical icon; any other prompt fails
        // verifyDone.
        script.expect([mensaje](const modal::Prompt &pr) { return pr.text == mensaje && pr.icon == modal::Critical; },
                      modal::Ok, mensaje);
        p->KewlButtons2->click();
        // The refusal comes before anything is written, and saving stays disabled.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes")), 0);
        QVERIFY(!p->KewlButtons1->isEnabled());
        script.verifyDone();
    }

    // Checked before anything is deleted: a report with lines keeps them, and no question comes.
    void refusalsWriteNothing_data()
    {
        // sinTarifa switches to an insurer without tariffs instead of the one init prepared. The
        // text columns feed the generator's inputs.
        QTest::addColumn<bool>("sinTarifa");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("espera");
        QTest::addColumn<QString>("rescate");
        QTest::addColumn<QString>("deposito");
        QTest::addColumn<QString>("mensaje");
        const QString numero = QStringLiteral("El valor introducido no es un número válido");
        // Every other input is valid here, so the only fault is the missing tariff row.
        QTest::newRow("no tariff row") << true << "0" << "00:00" << "00:00" << "0" << "La compañia seleccionada no tiene tarifas";
        // Letters in kilometres, like letters in storage below, fail the same number check.
        QTest::newRow("km letters") << false << "DIEZ" << "00:00" << "00:00" << "0" << numero;
        QTest::newRow("storage letters") << false << "0" << "00:00" << "00:00" << "2X" << numero;
        // 75 is not a valid minute value, and an emptied time field fails the same check.
        QTest::newRow("waiting 01:75") << false << "0" << "01:75" << "00:00" << "0" << "La hora no es válida";
        QTest::newRow("rescue emptied") << false << "0" << "00:00" << "" << "0" << "La hora no es válida";
    }

    // A line is stored under the number the new window takes before the click, and it must still
    // be there afterwards, unchanged.
    void refusalsWriteNothing()
    {
        QFETCH(bool, sinTarifa);
        QFETCH(QString, km);
        QFETCH(QString, espera);
        QFETCH(QString, rescate);
        QFETCH(QString, deposito);
        QFETCH(QString, mensaje);
        // Insurer 8 is added with false as the third argument; the row expects this insurer to
        // have no tariffs.
        if (sinTarifa)
            f.aseguradora(8, QStringLiteral("MAPFRE"), false);
        ScriptedModal script;
        PartesGrua *p = nuevo();
        GruasFixture::elegirCompania(p, sinTarifa ? QStringLiteral("MAPFRE") : QStringLiteral("ALLIANZ"));
        // Inserted straight into the database under PG04/0001, the number the new window proposes,
        // so any deletion of that report's lines would show up here.
        f.db()->execute(QStringLiteral("insert into LineasPartes (NParte, Texto, Cantidad, Precio, Importe) values "
                                       "('PG04/0001', 'A MANO', '1', 5, 5)"));
        servicio(p, QStringLiteral("URBANA"), QStringLiteral("TURISMO"), QStringLiteral("LABORABLE"), false, km, espera,
                 rescate, deposito);
        script.expect([mensaje](const modal::Prompt &pr) { return pr.text == mensaje && pr.icon == modal::Critical; },
                      modal::Ok, mensaje);
        p->KewlButtons2->click();
        // The hand-made line is still the only one. No regenerate question came, because the
        // script expected only the critical message.
        QCOMPARE(f.lineas(QStringLiteral("PG04/0001")), QStringList{"A MANO|1|5|5"});
        QVERIFY(!p->KewlButtons1->isEnabled());
        script.verifyDone();
    }

    // A kilometre price that takes the amount beyond what the type holds refuses the run, before any question:
    // the window keeps its lines.
    void anAmountBeyondTheTypeIsRefused()
    {
        // With this kilometre price for insurer 7, the long-distance amount, 999999999 × 999999,
        // is far beyond what the amount can hold.
        f.db()->execute(QStringLiteral("update Tarifas set KLTL = 999999 where Id_Ase = 7"));
        ScriptedModal script;
        PartesGrua *p = nuevo();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        // Text1[3], [4] and [5] take the quantity, text and price of a typed line, and
        // KewlButtons4 adds it to the window.
        p->Text1[3]->setText(QStringLiteral("1"));
        p->Text1[4]->setText(QStringLiteral("LAVADO"));
        p->Text1[5]->setText(QStringLiteral("8"));
        p->KewlButtons4->click();
        servicio(p, QStringLiteral("LARGO RECORRIDO"), QStringLiteral("TURISMO"), QStringLiteral("LABORABLE"), false,
                 QStringLiteral("999999999"));
        const QString n = QStringLiteral("El valor introducido no es un número válido");
        // The refusal uses the same message as a field that is not a number.
        script.expect([n](const modal::Prompt &pr) { return pr.text == n && pr.icon == modal::Critical; }, modal::Ok, n);
        p->KewlButtons2->click();
        // The typed line is still the window's only line, and the regenerate question was never
        // asked.
        QCOMPARE(f.lineasVentana(p), QStringList{"LAVADO|1|8|8"});
        QVERIFY(!p->KewlButtons1->isEnabled());
        script.verifyDone();
    }

    void regenerateAsks_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    // A window that already holds a line asks before generating, and the answer decides whether
    // its lines are replaced.
    void regenerateAsks()
    {
        QFETCH(bool, si);
        ScriptedModal script;
        PartesGrua *p = nuevo();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        p->Text1[3]->setText(QStringLiteral("1"));
        p->Text1[4]->setText(QStringLiteral("LAVADO"));
        p->Text1[5]->setText(QStringLiteral("8"));
        p->KewlButtons4->click();
        servicio(p, QStringLiteral("URBANA"), QStringLiteral("TURISMO"), QStringLiteral("LABORABLE"), false);
        // answer expects this exact text and replies with the given button.
        script.answer(si ? modal::Yes : modal::No, QStringLiteral("Ya se han generado lineas, ¿desea volver a crearlas?"));
        p->KewlButtons2->click();
        // The question offers Yes and No and shows no icon.
        QCOMPARE(script.shown().last().buttons, int(modal::YesNo));
        QCOMPARE(script.shown().last().icon, int(modal::NoIcon));
        // Yes: the typed line goes too. No: nothing changes, but saving becomes possible all the same.
        QCOMPARE(f.lineasVentana(p),
                 si ? QStringList{"SALIDA URBANA DIA LABORABLE TURISMO|1|40|40"} : QStringList{"LAVADO|1|8|8"});
        // Even after No, saving is enabled, and the grid holds the header plus one line in both
        // cases.
        QVERIFY(p->KewlButtons1->isEnabled());
        QCOMPARE(p->MSHLineas->Rows(), 2);
        QCOMPARE(p->MSHLineas->TextMatrix(1, 5), si ? QStringLiteral("40,00") : QStringLiteral("8,00"));
        script.verifyDone();
    }

    // A save that fails part-way through the lines leaves the file as it was, and the window with its report.
    void savingIsOneAction()
    {
        ScriptedModal script;
        PartesGrua *p = nuevo();
        GruasFixture::elegirCompania(p, QStringLiteral("ALLIANZ"));
        p->Text1[3]->setText(QStringLiteral("1"));
        p->Text1[4]->setText(QStringLiteral("A MANO"));
        p->Text1[5]->setText(QStringLiteral("5"));
        p->KewlButtons4->click();
        // A temporary trigger makes the database abort the insert of the waiting line, which comes
        // after the exit line, so the failure falls part-way through saving.
        f.db()->executeNative(QStringLiteral("CREATE TEMP TRIGGER falla BEFORE INSERT ON LineasPartes "
                                             "WHEN NEW.Texto LIKE 'ESPERA%' BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        servicio(p, QStringLiteral("URBANA"), QStringLiteral("TURISMO"), QStringLiteral("LABORABLE"), false,
                 QStringLiteral("0"), QStringLiteral("01:00"));
        // The typed A MANO line is in the window, so generating asks first. Yes replaces it with
        // the exit and a one-hour waiting line: 1 × 30 = 30.
        script.answer(modal::Yes, QStringLiteral("Ya se han generado lineas, ¿desea volver a crearlas?"));
        p->KewlButtons2->click();
        const QStringList generadas = f.lineasVentana(p);
        QCOMPARE(generadas, (QStringList{"SALIDA URBANA DIA LABORABLE TURISMO|1|40|40", "ESPERA PARA REALIZAR EL SERVICIO|01:00|30|30"}));
        // The first save must show a critical message; its text is not checked.
        script.expect([](const modal::Prompt &pr) { return pr.icon == modal::Critical; }, modal::Ok, "the database error");
        p->KewlButtons1->click();
        // After the failure there is no report row, and the exit line inserted before the aborted
        // one is gone too. The window stays open with the same lines, ready for another try.
        QVERIFY(p->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from LineasPartes")), 0);
        QCOMPARE(f.lineasVentana(p), generadas);
        // Mended, the same report is stored whole.
        f.db()->executeNative(QStringLiteral("DROP TRIGGER falla"));
        // With the trigger dropped, the second save succeeds: it closes the window and stores both
        // lines under PG04/0001.
        script.expect(GruasFixture::esInforme, modal::Ok, "the report");
        p->KewlButtons1->click();
        QVERIFY(!p->isLoaded());
        QCOMPARE(f.lineas(QStringLiteral("PG04/0001")), generadas);
        script.verifyDone();
    }
};

// The class is declared with Q_OBJECT inside this .cpp, so the moc output for it is included at
// the end of the file.
TALLER_TEST_MAIN(TestGenerarLineas)
#include "tst_generarlineas.moc"
