// The work-order editor on a real database: numbering of new orders, jobs and labour, materials with their stock,
// free lines, totals, saving and closing, the documents, the print options and opening a stored order.
#include "application.h"
#include "busquedavehiculos.h"
#include "centimos.h"
#include "clientes.h"
#include "database.h"
#include "fixture.h"
#include "frmimprodt.h"
#include "importes.h"
#include "lineasodt.h"
#include "menu.h"
#include "numbering.h"
#include "workordernumbers.h"
#include "odts.h"
#include "opcentrada.h"
#include "programa.h"
#include "registration.h"
#include "render.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

using modal::Prompt;

// Each test starts from a fresh program with one client, one vehicle, an operator in MECANICA,
// hour prices for two departments and two articles. It drives the ODTS editor through its controls
// and slots, while ScriptedModal answers the prompts queued on it.
class TestOdts : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qlonglong idCli = 0, idVeh = 0;

    // filas turns a single scalar from valor into an int. Callers pass count(*) queries.
    int filas(const QString &sql, const QVariantList &params = {}) { return valor(sql, params).toInt(); }
    double stock(const QString &codigo)
    {
        // StockInicial is the article's stock as the editor keeps it: each material line subtracts
        // its units from it, and removing the line gives them back.
        return valor(QStringLiteral("select StockInicial from Articulos where Codigo=?"), {codigo}).toDouble();
    }
    void articulo(const QString &codigo, const QString &nombre, double existencias, double precio)
    {
        // The price and the stock are bound as doubles, so they are stored as numbers.
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, PrecioVenta, StockInicial) values (?,?,?,?)"),
                      {codigo, nombre, precio, existencias});
    }
    // This inserts a stored header for the setup's client and vehicle: entry 23/09, exit 25/09,
    // 12000 km, Recoge 1, Presupuesto 1. NFactura defaults to 'No', meaning not invoiced, and
    // passing an invoice number makes the order an invoiced one.
    void cabecera(const QString &nodt, const QString &factura = QStringLiteral("No"))
    {
        db()->execute(QStringLiteral("insert into ODTS (NODT, Fecha, FechaEntrega, Id_Cli, Id_Coche, Kilometros, Combustible, "
                                     "Recoge, Imprevisto, Presupuesto, NFactura) values (?, '2024-09-23', '2024-09-25', ?, ?, "
                                     "12000, 'DEPÓSITO LLENO', 1, 0, 1, ?)"),
                      {nodt, idCli, idVeh, factura});
    }

    // A new order from the vehicle search, as "Ord. Trabajo" opens it.
    ODTS *nueva()
    {
        // The menu is disabled and named as the caller, as the Ord. Trabajo entry does, before the
        // vehicle search accepts its only vehicle.
        BusquedaVehiculos *b = form<BusquedaVehiculos>();
        menu->setEnabled(false);
        b->LlamadoDesde = menu;
        b->Show();
        // CmdSeleccionar_Click is called directly with no row chosen. With a vehicle on file, this
        // opens the editor for a new order.
        b->CmdSeleccionar_Click();
        ODTS *e = form<ODTS>();
        // This returns null when no editor was loaded, for example with no vehicle on file
        // (noVehicleNoOrder).
        return e->isLoaded() ? e : nullptr;
    }
    // A new order with one job and the kilometres typed, ready to be saved.
    ODTS *nuevaLista()
    {
        ODTS *e = nueva();
        // A save refuses an order without a job or without kilometres (saveRefusals), so both are
        // supplied here.
        trabajo(e, QStringLiteral("REVISION"));
        e->txtKm->setText(QStringLiteral("12345"));
        return e;
    }
    static void trabajo(ODTS *e, const QString &texto)
    {
        // Tab 0 holds the jobs. Return in Combo2 accepts what was typed as a new job, which is
        // stored at once (jobIsStoredUpperCaseAtOnce).
        e->SSTab1->setCurrentIndex(0);
        e->Combo2->setFocus();
        QTest::keyClicks(e->Combo2, texto);
        QTest::keyClick(e->Combo2, Qt::Key_Return);
    }
    static void manoObra(ODTS *e, const QString &horas, const QString &precio, const QString &dto = QStringLiteral("0"),
                         const QString &texto = QStringLiteral("CAMBIO DE ACEITE"))
    {
        // Tab 1 holds labour. The line's date is not typed: OpcEntrada3 is entered and left, and
        // the line then shows 23/09/2024, the day set in init.
        e->SSTab1->setCurrentIndex(1);
        e->Combo4->setText(texto);
        e->OpcEntrada3_GotFocus();
        e->OpcEntrada3_LostFocus();
        // The real and the billed time both get horas. The amount is computed from the billed
        // time, the price and the discount, and KewlButtons4 accepts the line.
        e->TxtTReal->setText(horas);
        e->TxtTFact->setText(horas);
        e->TxtPrecioHr->setText(precio);
        e->TxtDesc->setText(dto);
        e->KewlButtons4->click();
    }
    static void material(ODTS *e, const QString &codigo, const QString &unidades, const QString &descripcion = QString(),
                         const QString &precio = QString())
    {
        // Tab 2 holds materials. Setting the code of a known article fills its name and price.
        // Description and price are typed only for codes with no article.
        e->SSTab1->setCurrentIndex(2);
        e->TxtCodArt->setText(codigo);
        if (!descripcion.isEmpty())
            e->TxtArticulo->setText(descripcion);
        if (!precio.isEmpty())
            e->TxtPrecUnidad->setText(precio);
        e->TxtUnidades->setText(unidades);
        // An empty discount box is given 0, so the accept on KewlButtons5 has a discount to read.
        if (e->TxtDescArt->text().isEmpty())
            e->TxtDescArt->setText(QStringLiteral("0"));
        e->KewlButtons5->click();
    }
    static void libre(ODTS *e, const QString &unidades, const QString &precio, const QString &concepto = QStringLiteral("GRUA"))
    {
        // Tab 3 holds free lines: Text9 concept, Text10 units, Text11 price, Text12 discount.
        // KewlButtons6 accepts the line.
        e->SSTab1->setCurrentIndex(3);
        e->Text9->setText(concepto);
        e->Text10->setText(unidades);
        e->Text11->setText(precio);
        e->Text12->setText(QStringLiteral("0"));
        e->KewlButtons6->click();
    }
    // The three shown totals in the order net, VAT, total, as the grids and totals tests compare
    // them.
    static QStringList totales(ODTS *e) { return {e->TxtTotal->text(), e->TxtIVA->text(), e->TxtImporte->text()}; }
    // The editor as the active window, so that the focus moves between its boxes as the user moves it.
    static bool activa(ODTS *e)
    {
        // activateWindow only asks the window system. qWaitForWindowActive waits for it and
        // returns false if the editor never becomes active, and callers QVERIFY that.
        e->activateWindow();
        return QTest::qWaitForWindowActive(e);
    }
    // A report request answered by rendering it to PDF and reading the text back.
    ScriptedModal::Responder enPapel(QString &texto)
    {
        // The document is rendered into the program's temporary folder, and each request
        // overwrites the same file.
        const QString pdf = programa->folder() + QStringLiteral("/documento.pdf");
        // The prompt's text is the report path and its detail the selection formula. texto is
        // captured by reference, so it must outlive the script's use of this responder.
        return [pdf, &texto](const Prompt &p) {
            report::Report::run(p.text, RutaBD, p.detail).renderToPdf(pdf);
            QProcess proc;
            // pdftotext with -layout writes the text to standard output (-). The process gets up
            // to 30 s, and whatever it printed is taken as the document's text.
            proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            proc.waitForFinished(30000);
            texto = QString::fromUtf8(proc.readAllStandardOutput());
            return modal::Answer{modal::Ok, QString()};
        };
    }
    static ScriptedModal::Matcher critico(const QString &inicio)
    {
        // This matches only a prompt with the critical icon whose text begins with inicio.
        return [inicio](const Prompt &p) { return p.icon == modal::Critical && p.text.startsWith(inicio); };
    }
    static auto reporte(const QString &plantilla, const QString &formula)
    {
        return [plantilla, formula](const Prompt &p) {
            // The path must end in /plantilla and the formula must match exactly, spaces and
            // doubled quotes included.
            return p.kind == Prompt::Report && p.text.endsWith(QLatin1Char('/') + plantilla) && p.detail == formula;
        };
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        // The settings are loaded from the prepared program before any window is opened.
        settings::loadConf();
        menu = loadedForm<Menu>();
        menu->setPathPanel(RutaBD);
        // The work-order windows are registered before any test opens them (see reachableByName).
        registerWorkOrders();
        // The day is fixed at 23/09/2024, so dates and the document numbers expected below
        // (AL24/09/…, FR24/09/…) come out the same on any day.
        numbering::setToday(QDate(2024, 9, 23));
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, Apellido1, Telefono) values ('0001', 'JOSE GARCIA', 'TALLERES GARCIA', '912345678')"));
        // The ids are kept for comparison with the Id_Cli and Id_Coche stored on headers.
        idCli = db()->lastInsertId();
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (?, '1234ABC', 'SEAT', 'IBIZA')"), {idCli});
        idVeh = db()->lastInsertId();
        db()->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, Departamento) values ('01', 'JUAN', 'MECANICA')"));
        // There are two departments, so ComboDepartamento lists 2, with CHAPA at index 0 and
        // MECANICA at index 1 (30 per hour).
        db()->execute(QStringLiteral("insert into PreciosHora (Departamento, Precio) values ('CHAPA', 25), ('MECANICA', 30)"));
        // Article A has 5 in stock at 12,5. Most stock checks below start from these 5.
        articulo(QStringLiteral("A"), QStringLiteral("FILTRO ACEITE"), 5, 12.5);
        // Article B has none in stock at 4, which triggers the no-stock notice.
        articulo(QStringLiteral("B"), QStringLiteral("BUJIA"), 0, 4);
    }
    void cleanup()
    {
        // No document the program made holds a fraction of a cent.
        terminar([this] { return importesConFraccionDeCentimo(*db()); });
    }

    // ---- new orders ----

    void numbering_data()
    {
        QTest::addColumn<QStringList>("cabeceras");
        QTest::addColumn<QStringList>("lineasSueltas");
        QTest::addColumn<bool>("desdeClientes");
        QTest::addColumn<bool>("conConf");
        QTest::addColumn<QString>("esperado");
        // The editor opened from the vehicle search numbers in five digits. With no order on file
        // it proposes ODT/00001.
        QTest::newRow("first") << QStringList{} << QStringList{} << false << true << "ODT/00001";
        QTest::newRow("after ODT/00007") << QStringList{"ODT/00007"} << QStringList{} << false << true << "ODT/00008";
        // ODT/0001 and ODT/00002 give a greatest counter of 2, not the last inserted, so the
        // proposal is ODT/00003.
        QTest::newRow("highest, not last") << QStringList{"ODT/0001", "ODT/00002"} << QStringList{} << false << true << "ODT/00003";
        // Opened from the client window, the editor numbers in four digits: after 1, 2 and 4 it
        // proposes ODT/0005.
        QTest::newRow("client window") << QStringList{"ODT/0001", "ODT/0002", "ODT/0004"} << QStringList{} << true << true << "ODT/0005";
        QTest::newRow("client window first") << QStringList{} << QStringList{} << true << true << "ODT/0001";
        // A material line under ODT/00009 with no header still counts, so the proposal is 00010.
        QTest::newRow("headerless lines") << QStringList{"ODT/00007"} << QStringList{"ODT/00009"} << false << true << "ODT/00010";
        // Numbers under ODTX/ or lower-case odt/ are not under the prefix, so numbering starts at
        // 00001.
        QTest::newRow("other prefix") << QStringList{"ODTX/00050", "odt/00040"} << QStringList{} << false << true << "ODT/00001";
        // Without conf.cfx the editor shows the path message and still proposes the next
        // five-digit number.
        QTest::newRow("no conf.cfx") << QStringList{"ODT/00003"} << QStringList{} << false << false << "ODT/00004";
    }
    void numbering()
    {
        QFETCH(QStringList, cabeceras);
        QFETCH(QStringList, lineasSueltas);
        QFETCH(bool, desdeClientes);
        QFETCH(bool, conConf);
        QFETCH(QString, esperado);
        for (const QString &n : cabeceras)
            cabecera(n);
        // These lines go into MaterialesODT with no header of their own.
        for (const QString &n : lineasSueltas)
            db()->execute(QStringLiteral("insert into MaterialesODT (NODT, Descripcion) values (?, 'X')"), {n});
        if (!conConf)
            QVERIFY(QFile::remove(programa->folder() + QStringLiteral("/conf.cfx")));
        ScriptedModal script;
        if (!conConf)
            script.expect([](const Prompt &p) { return p.text.startsWith(QStringLiteral("No se encuentra el archivo en la ruta ")); },
                          modal::Ok, QStringLiteral("missing conf.cfx"));
        ODTS *e = nullptr;
        // The client window's Seleccionar on tab 1 opens the editor for the client's vehicle and
        // unloads the client window.
        if (desdeClientes) {
            Clientes *c = form<Clientes>();
            c->LlamadoDesde = menu;
            menu->setEnabled(false);
            c->Show();
            c->SSTab1->setCurrentIndex(1);
            c->CmdSeleccionar_Click();
            e = form<ODTS>();
            QVERIFY(!c->isLoaded());
            // The client window's own opener is the editor's.
            QCOMPARE(e->LlamadoDesde.data(), static_cast<QWidget *>(menu));
        } else {
            e = nueva();
        }
        QVERIFY(e && e->isVisible());
        // The proposed number, the new-order flag and the vehicle and client fields come from the
        // chosen vehicle.
        QCOMPARE(e->TxtNODT->text(), esperado);
        QVERIFY(e->Nuevo);
        QCOMPARE(e->Text1->text(), QStringLiteral("SEAT"));
        QCOMPARE(e->Text3->text(), QStringLiteral("1234ABC"));
        QCOMPARE(e->Text4->text(), QStringLiteral("JOSE GARCIA"));
        QCOMPARE(e->TxtIdCli->text().toLongLong(), idCli);
        // The entry date is the day set in init, and the fuel starts as Desconocido.
        QCOMPARE(e->OpcEntrada1->Text(), QStringLiteral("23/09/2024"));
        QCOMPARE(e->ComboCombustible->currentText(), QStringLiteral("Desconocido"));
        // A new order hides the invoice box and keeps the estimate button disabled.
        QVERIFY(!e->TxtNFactura->isVisible());
        QVERIFY(!e->CmdPresupuesto->isEnabled());
        // Combo1 lists the one operator, and ComboDepartamento lists the two departments of
        // PreciosHora.
        QCOMPARE(e->Combo1->count(), 1);
        QCOMPARE(e->ComboDepartamento->count(), 2);
        // The proposal is not stored yet: a header is stored only with the first line
        // (aNewOrderIsStoredWithItsFirstLine).
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where NODT=?"), {esperado}), 0);
        script.verifyDone();
    }

    void prefixMatchesExactly()
    {
        // A pattern whose prefix holds "%", "_" and a quote counts only the numbers that begin with it as typed.
        const QString antes = NumODT;
        // Of the three headers below, only O%_'00004 begins with the prefix as typed and has a
        // numeric counter. OXY'00009 would match only if % or _ acted as wildcards, and O%_'X0012
        // has a letter in its counter. So the proposal is 00005.
        NumODT = QStringLiteral("O%_'&");
        cabecera(QStringLiteral("O%_'00004"));
        cabecera(QStringLiteral("OXY'00009"));
        cabecera(QStringLiteral("O%_'X0012"));
        ScriptedModal script;
        ODTS *e = nueva();
        // NumODT is restored right after the editor opens, before the QCOMPARE that could return
        // early and leave it changed for later tests.
        NumODT = antes;
        QCOMPARE(e->TxtNODT->text(), QStringLiteral("O%_'00005"));
        script.verifyDone();
    }

    void noVehicleNoOrder()
    {
        // With no vehicle on file the search accepts nothing: no editor is loaded and no prompt is
        // shown.
        db()->execute(QStringLiteral("delete from Vehiculos"));
        ScriptedModal script;
        QVERIFY(!nueva());
        script.verifyDone();
    }

    void typedStoredNumberIsRefused()
    {
        cabecera(QStringLiteral("ODT/0001"));
        ScriptedModal script;
        ODTS *e = nueva();
        e->TxtNODT->setText(QStringLiteral("ODT/0001"));
        // The answer is queued before the box is left, since leaving it shows the critical message
        // for a stored number.
        script.answer(modal::Ok, QStringLiteral("La orden de trabajo ODT/0001 ya existe"));
        e->TxtNODT_LostFocus();
        e->TxtNODT->setText(QStringLiteral("ODT/0777"));
        // A free number passes silently, since no further answer is queued.
        e->TxtNODT_LostFocus();
        script.verifyDone();
        QCOMPARE(script.shown().first().icon, int(modal::Critical));
    }

    void anOpenUnsavedOrderIsClosedFirst()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        trabajo(e, QStringLiteral("uno"));
        const QString primero = e->TxtNODT->text();
        // A refused save keeps the order and prepares nothing.
        script.answer(modal::Yes, QStringLiteral("¿Desea guardar esta ODT?"));
        script.answer(modal::Ok, QStringLiteral("Compruebe los KM del vehículo"));
        // The refused save leaves the first order on screen with its number and its stored job.
        nueva();
        QCOMPARE(e->TxtNODT->text(), primero);
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 1);
        // No drops the first order's lines, and the new order is prepared with the operators listed once.
        script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
        nueva();
        QVERIFY(form<ODTS>()->isVisible());
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 0);
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), 0);
        // The operator list is refilled, not appended to, so it still holds one entry.
        QCOMPARE(form<ODTS>()->Combo1->count(), 1);
        script.verifyDone();
    }

    // ---- jobs and labour ----

    void jobIsStoredUpperCaseAtOnce()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        trabajo(e, QStringLiteral("cambiar aceite"));
        // The job is stored as soon as Return is pressed, upper-cased.
        QCOMPARE(valor(QStringLiteral("select Trabajo from TrabajosRealizar_ODT where NODT=?"), {e->TxtNODT->text()}).toString(),
                 QStringLiteral("CAMBIAR ACEITE"));
        // The job grid has no header row: the first job is at row 0, with its text in column 2.
        QCOMPARE(e->MSHFlexGrid1->TextMatrix(0, 2), QStringLiteral("CAMBIAR ACEITE"));
        QVERIFY(e->Combo2->text().isEmpty());
        // Return on the emptied box adds no further job.
        QTest::keyClick(e->Combo2, Qt::Key_Return);
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 1);
        script.verifyDone();
    }

    void operatorAndDepartmentFillTheLine()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        e->SSTab1->setCurrentIndex(1);
        e->Combo1->setCurrentIndex(0);
        // Choosing the operator fills its code and department but leaves the hour price empty.
        e->Combo1_Click();
        QCOMPARE(e->ComboDepartamento->currentText(), QStringLiteral("MECANICA"));
        QVERIFY(e->TxtPrecioHr->text().isEmpty());
        QCOMPARE(e->TxtCodigoOperario->text(), QStringLiteral("01"));
        e->ComboDepartamento->setCurrentIndex(1);
        // Only the department's own click fills the price: MECANICA, index 1, gives 30.
        e->ComboDepartamento_Click();
        QCOMPARE(e->TxtPrecioHr->text(), QStringLiteral("30"));
        script.verifyDone();
    }

    void labourLineAmountsAndTotals()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        e->SSTab1->setCurrentIndex(1);
        e->Combo1->setCurrentIndex(0);
        e->Combo1_Click();
        // 2,5 h × 30 = 75, less 10 % = 67,50. VAT at 16 % is 10,80, and the total is 78,30.
        manoObra(e, QStringLiteral("2,5"), QStringLiteral("30"), QStringLiteral("10"));
        // The labour grid has a header row, so one line makes 2 rows.
        QCOMPARE(e->MSHTrabajosRealizados->Rows(), 2);
        QCOMPARE(e->MSHTrabajosRealizados->TextMatrix(1, 1), QStringLiteral("JUAN"));
        QCOMPARE(e->MSHTrabajosRealizados->TextMatrix(1, 6), QStringLiteral("2,50"));
        QCOMPARE(e->MSHTrabajosRealizados->TextMatrix(1, 9), QStringLiteral("67,50"));
        QCOMPARE(e->MSHTrabajosRealizados->TextMatrix(1, 4), QStringLiteral("23/09/2024"));
        QCOMPARE(totales(e), (QStringList{"67,50", "10,80", "78,30"}));
        // The line is stored with the operator's code, not its name.
        QCOMPARE(valor(QStringLiteral("select NOperario from TrabajosRealizadosODT")).toString(), QStringLiteral("01"));
        // The operator stays for the next line; the rest starts empty.
        QCOMPARE(e->TxtCodigoOperario->text(), QStringLiteral("01"));
        // TxtTFact is emptied and the discount goes back to 0 for the next line.
        QVERIFY(e->TxtTFact->text().isEmpty());
        QCOMPARE(e->TxtDesc->text(), QStringLiteral("0"));
        script.verifyDone();
    }

    void labourLineNeedsEveryField()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        // The line is filled directly, with no operator chosen, so TxtTFact and TxtDesc are still
        // empty.
        e->Combo4->setText(QStringLiteral("X"));
        e->TxtFecha->setText(QStringLiteral("23/09/2024"));
        e->TxtTReal->setText(QStringLiteral("1"));
        e->TxtPrecioHr->setText(QStringLiteral("30"));
        script.answer(modal::Ok, QStringLiteral("Debe completar todos los campos"));
        // The accept is refused with a message, nothing is stored, and the typed values stay in
        // their boxes.
        e->KewlButtons4->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizadosODT")), 0);
        QCOMPARE(e->TxtTReal->text(), QStringLiteral("1"));
        script.verifyDone();
    }

    void editingALabourLineChangesThatLine()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        manoObra(e, QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("PRIMERO"));
        manoObra(e, QStringLiteral("2"), QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("SEGUNDO"));
        // Row 2 is the second line, since row 1 is the first line under the header. A double-click
        // loads it into the boxes for editing.
        e->MSHTrabajosRealizados->setRow(2);
        e->MSHTrabajosRealizados_DblClick();
        QCOMPARE(e->Combo4->text(), QStringLiteral("SEGUNDO"));
        e->TxtTFact->setText(QStringLiteral("3"));
        // Accepting replaces the loaded line instead of adding one: 3 h × 30 = 90,00, while the
        // first line keeps 1.
        e->KewlButtons4->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizadosODT")), 2);
        QCOMPARE(valor(QStringLiteral("select TFacturado from TrabajosRealizadosODT where TRealizado='SEGUNDO'")).toDouble(), 3.0);
        QCOMPARE(valor(QStringLiteral("select TFacturado from TrabajosRealizadosODT where TRealizado='PRIMERO'")).toDouble(), 1.0);
        QCOMPARE(e->MSHTrabajosRealizados->TextMatrix(2, 9), QStringLiteral("90,00"));
        QVERIFY(e->Combo4->text().isEmpty());
        script.verifyDone();
    }

    void repeatedStaffCodeListsALineOnce()
    {
        // A second operator shares code 01, so Combo1 lists two names for one code.
        db()->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, Departamento) values ('01', 'OTRO', 'CHAPA')"));
        ScriptedModal script;
        ODTS *e = nueva();
        QCOMPARE(e->Combo1->count(), 2);
        e->Combo1->setCurrentIndex(0);
        e->Combo1_Click();
        manoObra(e, QStringLiteral("1"), QStringLiteral("30"));
        // The labour list still holds one line under its header, named JUAN, and the total counts
        // it once: 1 h × 30.
        QCOMPARE(e->MSHTrabajosRealizados->Rows(), 2);
        QCOMPARE(e->MSHTrabajosRealizados->TextMatrix(1, 1), QStringLiteral("JUAN"));
        QCOMPARE(e->TxtTotal->text(), QStringLiteral("30,00"));
        script.verifyDone();
    }

    // ---- materials and stock ----

    void unknownCodeAsksUnderItsTitle()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        e->SSTab1->setCurrentIndex(2);
        // The code holds a quote and matches no article.
        e->TxtCodArt->setText(QStringLiteral("ZZ'9"));
        // The question comes with its own title and Yes/No buttons. No answers it as a line with
        // no stock control.
        script.expect([](const Prompt &p) {
            return p.title == QStringLiteral("Articulo no registrado") && p.buttons == modal::YesNo
                && p.text.startsWith(QStringLiteral("No existe ningún articulo en la base de datos con este código."));
        }, modal::No, QStringLiteral("unknown code"));
        e->TxtCodArt_LostFocus();
        // The editor then shows the no-stock label and puts 0 in the discount box.
        QVERIFY(e->LabelSinAlmacen->isVisibleTo(e));
        QCOMPARE(e->TxtDescArt->text(), QStringLiteral("0"));
        e->TxtArticulo->setText(QStringLiteral("TORNILLO"));
        e->TxtPrecUnidad->setText(QStringLiteral("1"));
        e->TxtUnidades->setText(QStringLiteral("3"));
        e->KewlButtons5->click();
        // The line is stored with the code exactly as typed, quote included.
        QCOMPARE(valor(QStringLiteral("select NArticulo from MaterialesODT")).toString(), QStringLiteral("ZZ'9"));
        script.verifyDone();
    }

    void articleWithoutStockInforms()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        // Setting B's code shows the notice straight away, so the answer is queued before the code
        // is set.
        script.answer(modal::Ok, QStringLiteral("No hay ninguna unidad del artículo en stock"));
        e->TxtCodArt->setText(QStringLiteral("B"));
        QCOMPARE(e->TxtArticulo->text(), QStringLiteral("BUJIA"));
        // The article's name and 1 unit are filled in from the code.
        QCOMPARE(e->TxtUnidades->text(), QStringLiteral("1"));
        e->KewlButtons5->click();
        // The notice does not stop the line: the unit is taken anyway and the stock goes to -1.
        QCOMPARE(stock(QStringLiteral("B")), -1.0);
        script.verifyDone();
    }

    void stockChanges_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<double>("esperadoA");
        QTest::addColumn<double>("esperadoB");
        // Taking 2 of 5 leaves 3.
        QTest::newRow("2 of 5 leaves 3") << "tomar" << 3.0 << 0.0;
        // Editing the line from 2 to 5 takes only the difference, so 5 units are taken in all and
        // the stock ends at 0, not -2.
        QTest::newRow("edit from 2 to 5 with stock 3") << "editar" << 0.0 << 0.0;
        // Switching the line to B gives A's 2 back (5) and takes 2 from B (0 − 2 = -2).
        QTest::newRow("edit to another code") << "otroCodigo" << 5.0 << -2.0;
        // Stock 9, take 1,5 to 7,5. Deleting the line keeps 7,5 until the save, which gives the
        // units back: 9.
        QTest::newRow("deleted and saved") << "borrar" << 9.0 << 0.0;
        // Stock 9, take 2,5 to 6,5. No on closing a new order gives them back: 9.
        QTest::newRow("No on a new order") << "noNueva" << 9.0 << 0.0;
        // Stock 1 less three lines of 0,1 gives 0,7.
        QTest::newRow("three lines of 0,1") << "decimas" << 0.7 << 0.0;
        // A line with an unknown code moves no stock.
        QTest::newRow("no stock control") << "sinControl" << 5.0 << 0.0;
        // A trigger aborts the line's insert, so no stock is taken either.
        QTest::newRow("failed store") << "fallo" << 5.0 << 0.0;
    }
    void stockChanges()
    {
        QFETCH(QString, caso);
        QFETCH(double, esperadoA);
        QFETCH(double, esperadoB);
        ScriptedModal script;
        if (caso == QLatin1String("borrar") || caso == QLatin1String("noNueva"))
            db()->execute(QStringLiteral("update Articulos set StockInicial = 7.5 + 1.5 where Codigo='A'"));
        if (caso == QLatin1String("decimas"))
            db()->execute(QStringLiteral("update Articulos set StockInicial = 1 where Codigo='A'"));
        if (caso == QLatin1String("fallo"))
            db()->execute(QStringLiteral("create trigger nolines before insert on MaterialesODT begin "
                                         "select raise(abort, 'disco lleno'); end"));
        // Only borrar needs a ready order, since it saves.
        ODTS *e = caso == QLatin1String("borrar") ? nuevaLista() : nueva();
        if (caso == QLatin1String("tomar")) {
            material(e, QStringLiteral("A"), QStringLiteral("2"));
            // The line's amount is 2 × 12,5 = 25,00.
            QCOMPARE(e->MSHMateriales->TextMatrix(1, 6), QStringLiteral("25,00"));
        } else if (caso == QLatin1String("editar")) {
            material(e, QStringLiteral("A"), QStringLiteral("2"));
            e->MSHMateriales->setRow(1);
            e->MSHMateriales_DblClick();
            QCOMPARE(e->TxtUnidades->text(), QStringLiteral("2"));
            e->TxtUnidades->setText(QStringLiteral("5"));
            e->KewlButtons5->click();
            QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT")), 1);
            QCOMPARE(valor(QStringLiteral("select Unidades from MaterialesODT")).toDouble(), 5.0);
        } else if (caso == QLatin1String("otroCodigo")) {
            script.answer(modal::Ok, QStringLiteral("No hay ninguna unidad del artículo en stock"));
            material(e, QStringLiteral("A"), QStringLiteral("2"));
            e->MSHMateriales->setRow(1);
            e->MSHMateriales_DblClick();
            e->TxtCodArt->setText(QStringLiteral("B"));
            e->TxtUnidades->setText(QStringLiteral("2"));
            e->KewlButtons5->click();
        } else if (caso == QLatin1String("borrar")) {
            material(e, QStringLiteral("A"), QStringLiteral("1,5"));
            QCOMPARE(stock(QStringLiteral("A")), 7.5);
            e->MSHMateriales->setRow(1);
            // The key event the materials grid handles to remove the chosen line. The stock stays
            // at 7,5 until the order is saved.
            e->MSHMateriales_KeyUp(46, 0);
            QCOMPARE(stock(QStringLiteral("A")), 7.5);
            script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
            script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
            // The save removes the deleted line and gives its units back.
            e->CmdGuardar->click();
            QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT")), 0);
        } else if (caso == QLatin1String("noNueva")) {
            material(e, QStringLiteral("A"), QStringLiteral("2,5"));
            QCOMPARE(stock(QStringLiteral("A")), 6.5);
            script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
            // Command6 closes the editor, and No on a new order removes its lines and returns
            // their stock.
            e->Command6->click();
            QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT")), 0);
        } else if (caso == QLatin1String("decimas")) {
            for (int i = 0; i < 3; ++i)
                material(e, QStringLiteral("A"), QStringLiteral("0,1"));
            // This is checked in SQL as exact equality. Subtracting 0,1 three times in binary
            // floating point would give 0,7000000000000001, and the QCOMPARE of doubles further
            // down is fuzzy.
            QCOMPARE(valor(QStringLiteral("select StockInicial = 0.7 from Articulos where Codigo='A'")).toInt(), 1);
        } else if (caso == QLatin1String("sinControl")) {
            // The answer No goes to the unknown-article question that leaving TxtCodArt raises.
            script.answer(modal::No);
            e->TxtCodArt->setText(QStringLiteral("NOEXISTE"));
            e->TxtCodArt_LostFocus();
            material(e, QStringLiteral("NOEXISTE"), QStringLiteral("2"), QStringLiteral("TORNILLO"), QStringLiteral("1"));
            QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT")), 1);
        } else if (caso == QLatin1String("fallo")) {
            // The aborted insert is reported with a critical message, no line is stored and the
            // stock is untouched.
            script.expect([](const Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("store error"));
            material(e, QStringLiteral("A"), QStringLiteral("2"));
            QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT")), 0);
        }
        QCOMPARE(stock(QStringLiteral("A")), esperadoA);
        QCOMPARE(stock(QStringLiteral("B")), esperadoB);
        script.verifyDone();
    }

    // ---- totals ----

    // Every amount the editor shows reads "#,##0.00", whatever the lines add up to.
    void everyAmountShownReadsAsMoney_data()
    {
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QStringList>("esperado");
        // 977,67 × 1 h: the VAT of 156,4272 is shown as 156,43, and the total of 1.134,10 needs a
        // thousands point.
        QTest::newRow("thousands") << "1" << "977,67" << QStringList{"977,67", "156,43", "1.134,10"};
        // 41,15 h × 100 = 4.115,00, the VAT is 658,40 and the total 4.773,40.
        QTest::newRow("whole") << "41,15" << "100" << QStringList{"4.115,00", "658,40", "4.773,40"};
        // With no line, every total still reads 0,00 instead of an empty box.
        QTest::newRow("no line") << "" << "" << QStringList{"0,00", "0,00", "0,00"};
    }
    void everyAmountShownReadsAsMoney()
    {
        QFETCH(QString, horas);
        QFETCH(QString, precio);
        QFETCH(QStringList, esperado);
        ScriptedModal script;
        ODTS *e = nueva();
        QVERIFY(e);
        if (!horas.isEmpty())
            manoObra(e, horas, precio);
        e->SSTab1->setCurrentIndex(0);
        // The tab's click handler is called as well as setting the index, and the totals are read
        // after it.
        e->SSTab1_Click(0);
        QCOMPARE(totales(e), esperado);
        int vistos = 0;
        for (int tab = 0; tab < e->SSTab1->count(); ++tab) {
            e->SSTab1->setCurrentIndex(tab);
            // importesMostrados gathers the titled amounts on the current tab. Every tab must show
            // at least three.
            const QList<prueba::ImporteMostrado> importes = prueba::importesMostrados(e);
            QVERIFY(importes.size() >= 3);
            for (const prueba::ImporteMostrado &i : importes) {
                // An empty amount passes. Otherwise the text must have the money form, and a
                // failure names the amount's title and text.
                QVERIFY2(i.texto.isEmpty() || prueba::formaDeDinero(i.texto), qPrintable(i.titulo + QLatin1Char(' ') + i.texto));
                ++vistos;
            }
        }
        qInfo("%d amounts seen on %d tabs", vistos, int(e->SSTab1->count()));
        script.verifyDone();
    }

    void totals_data()
    {
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<QString>("precioLibre");
        QTest::addColumn<bool>("ocultarLibre");
        QTest::addColumn<QStringList>("esperado");
        // 1 h × 100 + 4 × 12,5 + 10 gives 160,00, VAT 25,60 and total 185,60.
        QTest::newRow("100/50/10") << "1" << "4" << "10" << false << QStringList{"160,00", "25,60", "185,60"};
        // Removing the free line leaves 150,00, 24,00 and 174,00.
        QTest::newRow("hidden line left out") << "1" << "4" << "10" << true << QStringList{"150,00", "24,00", "174,00"};
        // 1,05 × 16 % = 0,168, shown as 0,17, for a total of 1,22.
        QTest::newRow("1,05") << "" << "" << "1,05" << false << QStringList{"1,05", "0,17", "1,22"};
        // The labour cell is overwritten with 1.234,50, and the totals follow the grid's text: VAT
        // 197,52 and total 1.432,02.
        QTest::newRow("grouped cell") << "41,15" << "" << "" << false << QStringList{"1.234,50", "197,52", "1.432,02"};
        QTest::newRow("no line") << "" << "" << "" << false << QStringList{"0,00", "0,00", "0,00"};
    }
    void totals()
    {
        QFETCH(QString, horas);
        QFETCH(QString, unidades);
        QFETCH(QString, precioLibre);
        QFETCH(bool, ocultarLibre);
        QFETCH(QStringList, esperado);
        ScriptedModal script;
        ODTS *e = nueva();
        if (!horas.isEmpty())
            manoObra(e, horas, QStringLiteral("100"));
        if (horas == QLatin1String("41,15"))
            e->MSHTrabajosRealizados->setTextMatrix(1, 9, QStringLiteral("1.234,50"));
        if (!unidades.isEmpty())
            material(e, QStringLiteral("A"), unidades);
        if (!precioLibre.isEmpty())
            libre(e, QStringLiteral("1"), precioLibre);
        if (ocultarLibre) {
            e->MSHLibres->setRow(1);
            // The free line is removed through the grid's key handler, so it must drop out of the
            // totals.
            e->MSHLibres_KeyUp(46, 0);
        }
        e->SSTab1->setCurrentIndex(0);
        e->SSTab1_Click(0);
        QCOMPARE(totales(e), esperado);
        script.verifyDone();
    }

    // ---- saving and closing ----

    void saveRefusals_data()
    {
        QTest::addColumn<bool>("conKm");
        QTest::addColumn<bool>("conTrabajo");
        QTest::addColumn<QString>("mensaje");
        // A job but no kilometres refuses the save with the km message.
        QTest::newRow("no kilometres") << false << true << "Compruebe los KM del vehículo";
        // No job at all refuses it with the no-jobs message.
        QTest::newRow("no job") << true << false << "No hay trabajos a realizar";
        // A job accepted and then removed counts as no job.
        QTest::newRow("every job deleted") << true << true << "No hay trabajos a realizar";
    }
    void saveRefusals()
    {
        QFETCH(bool, conKm);
        QFETCH(bool, conTrabajo);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        ODTS *e = nueva();
        if (conTrabajo)
            trabajo(e, QStringLiteral("uno"));
        if (conKm)
            e->txtKm->setText(QStringLiteral("100"));
        if (conKm && conTrabajo) {
            e->MSHFlexGrid1->setRow(0);
            // Row 0 is the only job and is removed through the grid's key handler.
            e->MSHFlexGrid1_KeyUp(46, 0);
        }
        script.answer(modal::Ok, mensaje);
        e->CmdGuardar->click();
        // A refused save keeps the editor open.
        QVERIFY(e->isVisible());
        // The header stored with the job holds nothing the refused save would have written.
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), conTrabajo ? 1 : 0);
        // The header that the first line stored is left without kilometres, since the refused save
        // wrote nothing.
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where Kilometros is not null")), 0);
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), conTrabajo ? 1 : 0);
        script.verifyDone();
    }

    void saveStoresTheHeaderAndOffersThePrint()
    {
        ScriptedModal script;
        ODTS *e = nuevaLista();
        // This second job, at row 1, is removed below, so only REVISION is stored.
        trabajo(e, QStringLiteral("borrado"));
        manoObra(e, QStringLiteral("1"), QStringLiteral("100"));
        material(e, QStringLiteral("A"), QStringLiteral("4"));
        libre(e, QStringLiteral("1"), QStringLiteral("10"));
        // This second free line, at row 2, is removed below.
        libre(e, QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("QUITADA"));
        e->MSHFlexGrid1->setRow(1);
        e->MSHFlexGrid1_KeyUp(46, 0);
        e->MSHLibres->setRow(2);
        e->MSHLibres_KeyUp(46, 0);
        // CheckOrden ticked is stored as Interna = 'Si'.
        e->CheckOrden->setChecked(true);
        const QString n = e->TxtNODT->text();
        script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
        // Yes to printing opens the print window with the order's number.
        script.answer(modal::Yes, QStringLiteral("¿Desea imprimirla ahora?"));
        e->CmdGuardar->click();
        // The editor unloads after the save.
        QVERIFY(!e->isLoaded());
        const auto fila = db()->rows(QStringLiteral("select NODT, Id_Cli, Id_Coche, NAlbaran, NFactura, NPresupuesto, Interna, "
                                                    "Nominal, Kilometros, Combustible, Fecha from ODTS"));
        // One header holds everything.
        QCOMPARE(fila.size(), 1);
        QCOMPARE(fila[0][0].toString(), n);
        QCOMPARE(fila[0][1].toLongLong(), idCli);
        QCOMPARE(fila[0][2].toLongLong(), idVeh);
        QCOMPARE(fila[0][3].toString(), QStringLiteral("No"));
        QCOMPARE(fila[0][4].toString(), QStringLiteral("No"));
        QCOMPARE(fila[0][5].toString(), QStringLiteral("No"));
        // The internal flag comes from CheckOrden.
        QCOMPARE(fila[0][6].toString(), QStringLiteral("Si"));
        // The net amount is 100 labour + 4 × 12,5 material + 10 from the remaining free line =
        // 160.
        QCOMPARE(fila[0][7].toDouble(), 160.0);
        QCOMPARE(fila[0][8].toInt(), 12345);
        QCOMPARE(fila[0][9].toString(), QStringLiteral("Desconocido"));
        QCOMPARE(fila[0][10].toString().left(10), QStringLiteral("2024-09-23"));
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from LineasLibresODT")), 1);
        FrmImprODT *impr = form<FrmImprODT>();
        QVERIFY(impr->isVisible());
        QCOMPARE(impr->Nodt, n);
        QCOMPARE(impr->windowTitle(), QStringLiteral("Caption"));
        // The menu stays disabled while the print window is open.
        QVERIFY(!menu->isEnabled());
        script.verifyDone();
    }

    void closingANewOrderWithNoRemovesEverything()
    {
        ScriptedModal script;
        ODTS *e = nuevaLista();
        manoObra(e, QStringLiteral("1"), QStringLiteral("30"));
        libre(e, QStringLiteral("1"), QStringLiteral("10"));
        // No on a new order removes its header and every line in all five tables, and the menu is
        // enabled again.
        script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
        e->Command6->click();
        QVERIFY(!e->isLoaded());
        for (const QString &t : {QStringLiteral("ODTS"), QStringLiteral("TrabajosRealizar_ODT"), QStringLiteral("TrabajosRealizadosODT"),
                                 QStringLiteral("MaterialesODT"), QStringLiteral("LineasLibresODT")})
            QCOMPARE(filas(QStringLiteral("select count(*) from ") + t), 0);
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void closingYesWithARefusedSaveKeepsTheEditor()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        trabajo(e, QStringLiteral("uno"));
        // Yes starts a save, which is refused for lack of kilometres, so the editor stays open.
        script.answer(modal::Yes, QStringLiteral("¿Desea guardar esta ODT?"));
        script.answer(modal::Ok, QStringLiteral("Compruebe los KM del vehículo"));
        e->Command6->click();
        QVERIFY(e->isVisible());
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 1);
        // The job and its header from the first line remain, with no kilometres.
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where Kilometros is null")), 1);
        script.verifyDone();
    }

    void closingAStoredOrderWithNoRemovesOnlyItsNewJobsAndLabour()
    {
        cabecera(QStringLiteral("ODT/0001"));
        // The stored order has one job (VIEJO) and three labour lines (ANTES) before it is opened.
        db()->execute(QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values ('ODT/0001', 'VIEJO')"));
        for (int i = 0; i < 3; ++i)
            db()->execute(QStringLiteral("insert into TrabajosRealizadosODT (NODT, TRealizado, TFacturado, Precio, Dto, NOperario) "
                                         "values ('ODT/0001', 'ANTES', 1, 10, 0, '99')"));
        ScriptedModal script;
        QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/0001"), menu, WorkOrderTab::WorkOrder));
        ODTS *e = form<ODTS>();
        // The count of stored labour lines is kept separate from those added in this session.
        QCOMPARE(e->RegistrosTrabajosRealizados, 3);
        // The labour grid is the header row plus the three stored lines.
        QCOMPARE(e->MSHTrabajosRealizados->Rows(), 4);
        trabajo(e, QStringLiteral("nuevo"));
        manoObra(e, QStringLiteral("1"), QStringLiteral("30"));
        manoObra(e, QStringLiteral("2"), QStringLiteral("30"));
        material(e, QStringLiteral("A"), QStringLiteral("1"));
        libre(e, QStringLiteral("1"), QStringLiteral("10"));
        script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
        e->Command6->click();
        // No removes only the labour and jobs added in this session: back to 3 and 1.
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizadosODT")), 3);
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 1);
        // The material and free line added to a stored order stay on file, and so do the units
        // taken: A is at 4.
        QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT")), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from LineasLibresODT")), 1);
        QCOMPARE(stock(QStringLiteral("A")), 4.0);
        script.verifyDone();
    }

    // ---- the number a new order is stored with ----

    // Another workstation stores an order (under the number it is given, as a workstation numbers), or a line is on
    // file under the number this editor proposed (an older version left it), or the user types a number before the
    // first line: the order is stored under a number nobody else has, taken with its first line (the header stored with
    // it and the number box locked), with exactly its own lines; a line on file stays where it is.
    void aNewOrderKeepsItsOwnLinesUnderItsOwnNumber_data()
    {
        QTest::addColumn<QString>("otro");       // meanwhile: "cabecera" (another workstation's order) or "linea"
        QTest::addColumn<bool>("antesDeLineas");  // before this editor's first line (else before its save)
        QTest::addColumn<QString>("tecleado");    // a number typed over the proposal, before the first line
        QTest::addColumn<bool>("guardar");        // saved (else closed without saving)
        QTest::addColumn<QString>("esperado");    // the number the order is stored with
        // Another desk stores ODT/00001, the proposal, before the first line, so this order's
        // first line moves it to ODT/00002.
        QTest::newRow("another order before the first line") << "cabecera" << true << "" << true << "ODT/00002";
        // A stray line under the proposal also makes the first line move to ODT/00002.
        QTest::newRow("line before the first line") << "linea" << true << "" << true << "ODT/00002";
        // After this order's first line has taken ODT/00001, another desk gets ODT/00002, and this
        // order keeps 00001.
        QTest::newRow("another order before the save") << "cabecera" << false << "" << true << "ODT/00001";
        // A free number typed over the proposal is kept.
        QTest::newRow("nobody, a free number typed") << "" << false << "ODT/0777" << true << "ODT/0777";
        // The first line takes ODT/00002, since the proposal has a line on file. Closing unsaved
        // then removes everything of this order.
        QTest::newRow("line before the first line, closed unsaved") << "linea" << true << "" << false << "";
    }
    void aNewOrderKeepsItsOwnLinesUnderItsOwnNumber()
    {
        QFETCH(QString, otro);
        QFETCH(bool, antesDeLineas);
        QFETCH(QString, tecleado);
        QFETCH(bool, guardar);
        QFETCH(QString, esperado);
        const QString propuesto = QStringLiteral("ODT/00001");
        QString suyo;
        // cabecera numbers the way another desk would, five-digit, through newWorkOrderNumber, and
        // stores a header. linea stores a job under the proposal with no header.
        const auto otroPuesto = [&] {
            if (otro == QLatin1String("cabecera")) {
                suyo = newWorkOrderNumber(db(), QStringLiteral("ODT/"), 5);
                cabecera(suyo);
            } else if (otro == QLatin1String("linea")) {
                db()->execute(QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values (?, 'AJENO')"), {propuesto});
            }
        };
        ScriptedModal script;
        ODTS *e = nueva();
        QCOMPARE(e->TxtNODT->text(), propuesto);
        if (antesDeLineas)
            otroPuesto();
        if (!tecleado.isEmpty())
            e->TxtNODT->setText(tecleado);
        trabajo(e, QStringLiteral("propio"));
        // The first line took the number: its header is stored with it and the number box is locked.
        const QString tomado = guardar ? esperado : QStringLiteral("ODT/00002");
        QCOMPARE(e->TxtNODT->text(), tomado);
        QVERIFY(e->TxtNODT->isReadOnly());
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where NODT=?"), {tomado}), 1);
        manoObra(e, QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("0"), QStringLiteral("PROPIO"));
        material(e, QStringLiteral("A"), QStringLiteral("2"), QString(), QString());
        libre(e, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("PROPIO"));
        // The lists show this editor's lines alone.
        QCOMPARE(e->MSHFlexGrid1->Rows(), 1);
        QCOMPARE(e->MSHFlexGrid1->TextMatrix(0, 2), QStringLiteral("PROPIO"));
        if (!antesDeLineas)
            otroPuesto();
        // Another workstation numbering after this order's first line takes the next number.
        if (!antesDeLineas && otro == QLatin1String("cabecera"))
            QCOMPARE(suyo, QStringLiteral("ODT/00002"));
        e->txtKm->setText(QStringLiteral("100"));
        QString enCaja;
        if (guardar) {
            // The answerer records the box's text at the moment of the prompt and answers Ok only
            // to the success message. Any other prompt gets Cancel.
            script.answerWith([&](const Prompt &p) {
                enCaja = e->TxtNODT->text();
                return modal::Answer{p.text == QStringLiteral("ODT Guardada con éxito") ? modal::Ok : modal::Cancel, QString()};
            });
            script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
            e->CmdGuardar->click();
            QVERIFY(!e->isLoaded());
            // The box showed the number stored when the save said so.
            QCOMPARE(enCaja, esperado);
            QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where NODT=? and Kilometros=100"), {esperado}), 1);
        } else {
            script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
            e->Command6->click();
            // Closing unsaved gives back the 2 units taken.
            QCOMPARE(stock(QStringLiteral("A")), 5.0);
            QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), 0);
        }
        // Every line of this editor is under its number, and nothing else is.
        for (const QString &t : {QStringLiteral("TrabajosRealizar_ODT where Trabajo"), QStringLiteral("TrabajosRealizadosODT where TRealizado"),
                                 QStringLiteral("LineasLibresODT where TextoLibre")}) {
            QCOMPARE(filas(QStringLiteral("select count(*) from %1 = 'PROPIO'").arg(t)), guardar ? 1 : 0);
            QCOMPARE(filas(QStringLiteral("select count(*) from %1 = 'PROPIO' and %2 = ?")
                               .arg(t, t.contains(QLatin1String("Libres")) ? QStringLiteral("nODT") : QStringLiteral("NODT")),
                           {esperado}),
                     guardar ? 1 : 0);
        }
        // Materials are counted apart, since their description is the article's name (no
        // description was typed), not PROPIO.
        QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT where NODT=?"), {esperado}), guardar ? 1 : 0);
        QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT")), guardar ? 1 : 0);
        // The line on file stays where it was stored.
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT where Trabajo='AJENO' and NODT=?"), {propuesto}),
                 otro == QLatin1String("linea") ? 1 : 0);
        script.verifyDone();
    }

    // A new order is stored with its first line, whatever kind of line that is: the header, with what the header
    // boxes show (the kilometres not typed yet left empty), in the same action as the line and the stock it takes.
    // The file refusing that line stores neither: the window is as it was, its number still a proposal, and the
    // next accept stores both.
    void aNewOrderIsStoredWithItsFirstLine_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("falla");
        // Each kind of first line appears twice: stored directly, and first refused by a trigger.
        for (const char *l : {"TrabajosRealizar_ODT", "TrabajosRealizadosODT", "MaterialesODT", "LineasLibresODT"}) {
            QTest::addRow("%s", l) << QString::fromLatin1(l) << false;
            QTest::addRow("%s refused", l) << QString::fromLatin1(l) << true;
        }
    }
    void aNewOrderIsStoredWithItsFirstLine()
    {
        QFETCH(QString, linea);
        QFETCH(bool, falla);
        ScriptedModal script;
        ODTS *e = nueva();
        const QString propuesto = e->TxtNODT->text();
        // Check1 and the fuel are set before the first line, so the stored header already carries
        // them: Recoge 1 and 1/2 depósito.
        e->Check1->setChecked(true);
        e->ComboCombustible->setCurrentText(QStringLiteral("1/2 depósito"));
        const auto aceptar = [&] {
            if (linea == QLatin1String("TrabajosRealizar_ODT"))
                trabajo(e, QStringLiteral("uno"));
            else if (linea == QLatin1String("TrabajosRealizadosODT"))
                manoObra(e, QStringLiteral("1"), QStringLiteral("30"));
            else if (linea == QLatin1String("MaterialesODT"))
                material(e, QStringLiteral("A"), QStringLiteral("2"));
            else
                libre(e, QStringLiteral("1"), QStringLiteral("10"));
        };
        if (falla) {
            // The trigger aborts any insert into the line's table. Header, line and stock are one
            // action, so none of them is stored.
            db()->execute(QStringLiteral("create trigger lleno before insert on %1 begin select raise(abort, 'disco lleno'); end").arg(linea));
            script.expect([](const Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("store error"));
            aceptar();
            QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), 0);
            QCOMPARE(filas(QStringLiteral("select count(*) from %1").arg(linea)), 0);
            QCOMPARE(stock(QStringLiteral("A")), 5.0);
            // The number is still the proposal and the box stays editable.
            QCOMPARE(e->TxtNODT->text(), propuesto);
            QVERIFY(!e->TxtNODT->isReadOnly());
            db()->execute(QStringLiteral("drop trigger lleno"));
        }
        // With the trigger dropped, the same accept stores both.
        aceptar();
        QCOMPARE(filas(QStringLiteral("select count(*) from %1").arg(linea)), 1);
        // Only a material line takes stock: 2 of A's 5.
        QCOMPARE(stock(QStringLiteral("A")), linea == QLatin1String("MaterialesODT") ? 3.0 : 5.0);
        // Taking the number with the first line locks the box.
        QVERIFY(e->TxtNODT->isReadOnly());
        const auto fila = db()->rows(QStringLiteral("select NODT, Id_Cli, Id_Coche, Fecha, FechaEntrega, Kilometros, Combustible, "
                                                    "Recoge, NAlbaran, NFactura, NPresupuesto, Interna from ODTS"));
        QCOMPARE(fila.size(), 1);
        QCOMPARE(fila[0][0].toString(), propuesto);
        QCOMPARE(fila[0][1].toLongLong(), idCli);
        QCOMPARE(fila[0][2].toLongLong(), idVeh);
        QCOMPARE(fila[0][3].toString().left(10), QStringLiteral("2024-09-23"));
        QCOMPARE(fila[0][4].toString().left(10), QStringLiteral("2024-09-23"));
        // The kilometres are not typed yet, so they are stored as NULL.
        QVERIFY(fila[0][5].isNull());
        QCOMPARE(fila[0][6].toString(), QStringLiteral("1/2 depósito"));
        QCOMPARE(fila[0][7].toInt(), 1);
        // NAlbaran, NFactura, NPresupuesto and Interna all read 'No'.
        for (int c = 8; c <= 11; ++c)
            QCOMPARE(fila[0][c].toString(), QStringLiteral("No"));
        // The net amount of what it holds, as the save would store it.
        const double neto = linea == QLatin1String("TrabajosRealizadosODT") ? 30.0
                            : linea == QLatin1String("MaterialesODT")       ? 25.0
                            : linea == QLatin1String("LineasLibresODT")     ? 10.0
                                                                            : 0.0;
        QCOMPARE(valor(QStringLiteral("select coalesce(Nominal, 0) from ODTS")).toDouble(), neto);
        // Saved, the order keeps that row, with what the boxes show by then.
        if (linea != QLatin1String("TrabajosRealizar_ODT"))
            trabajo(e, QStringLiteral("uno"));
        e->SSTab1->setCurrentIndex(0);
        e->txtKm->setText(QStringLiteral("100"));
        script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        e->CmdGuardar->click();
        QVERIFY(!e->isLoaded());
        // The save updates the same row with the kilometres instead of adding a second header.
        QCOMPARE(db()->rows(QStringLiteral("select NODT, Kilometros from ODTS")), (QList<QVariantList>{{propuesto, 100}}));
        script.verifyDone();
    }

    // An order deleted from another workstation while it is open takes no more lines: each would be a line without its
    // header. The line is refused with a message and nothing is written, for a new order stored with its first
    // line as for an order opened from the list.
    void anOrderDeletedMeanwhileTakesNoLine_data()
    {
        QTest::addColumn<bool>("esNueva");
        QTest::newRow("new order") << true;
        QTest::newRow("stored order") << false;
    }
    void anOrderDeletedMeanwhileTakesNoLine()
    {
        QFETCH(bool, esNueva);
        ScriptedModal script;
        ODTS *e = nullptr;
        if (esNueva) {
            e = nueva();
            trabajo(e, QStringLiteral("uno"));
        } else {
            cabecera(QStringLiteral("ODT/0001"));
            QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/0001"), menu, WorkOrderTab::WorkOrder));
            e = form<ODTS>();
        }
        const QString n = e->TxtNODT->text();
        for (const char *t : {"ODTS", "TrabajosRealizar_ODT"})
            db()->execute(QStringLiteral("delete from %1 where NODT=?").arg(QLatin1String(t)), {n});
        const QString aviso = QStringLiteral("La orden de trabajo ") + n + QStringLiteral(" ya no existe: se ha eliminado desde otro puesto.");
        script.answer(modal::Ok, aviso);
        // The material line is refused with the message naming the number. Nothing is inserted and
        // A keeps its 5.
        material(e, QStringLiteral("A"), QStringLiteral("2"));
        QCOMPARE(filas(QStringLiteral("select count(*) from MaterialesODT")), 0);
        QCOMPARE(stock(QStringLiteral("A")), 5.0);
        // Closing without saving leaves nothing either.
        script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
        e->Command6->click();
        QVERIFY(!e->isLoaded());
        for (const QString &t : {QStringLiteral("ODTS"), QStringLiteral("TrabajosRealizar_ODT"), QStringLiteral("MaterialesODT")})
            QCOMPARE(filas(QStringLiteral("select count(*) from ") + t), 0);
        script.verifyDone();
    }

    // The first line moves the order to the next number (its proposal was taken meanwhile) and the file refuses
    // it: nothing is stored, the box shows the proposal again, and the next accept stores the order with the line
    // under the next free number.
    void aRefusedFirstLineAfterTheNumberMovedStoresNothing()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        const QString propuesto = e->TxtNODT->text();
        // Another desk has taken the proposal before the first line.
        cabecera(propuesto);
        // The trigger makes the first line's insert fail after the number has moved.
        db()->execute(QStringLiteral("create trigger lleno before insert on TrabajosRealizar_ODT "
                                     "begin select raise(abort, 'disco lleno'); end"));
        script.expect([](const Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("store error"));
        trabajo(e, QStringLiteral("uno"));
        // On the refusal the box goes back to the proposal and stays editable.
        QCOMPARE(e->TxtNODT->text(), propuesto);
        QVERIFY(!e->TxtNODT->isReadOnly());
        // The one header is the other desk's, and no job was stored.
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 0);
        db()->execute(QStringLiteral("drop trigger lleno"));
        // The second attempt moves to the next free number and stores header and job under it.
        trabajo(e, QStringLiteral("uno"));
        const QString guardado = e->TxtNODT->text();
        QVERIFY(guardado != propuesto);
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where NODT=?"), {guardado}), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT where NODT=?"), {guardado}), 1);
        e->txtKm->setText(QStringLiteral("12345"));
        script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        e->CmdGuardar->click();
        // If the editor is still loaded, the message lists every prompt text shown.
        QVERIFY2(!e->isLoaded(), qPrintable(script.texts().join(QLatin1Char('\n'))));
        QCOMPARE(valor(QStringLiteral("select NODT from ODTS where Kilometros=12345")).toString(), guardado);
        script.verifyDone();
    }

    // A number typed over the proposal that another editor's new order already holds lines under is refused before
    // anything is written.
    void aTypedNumberWithAnotherEditorsLinesIsRefused()
    {
        // A line is stored under ODT/0555 with no header, as if another editor's new order held
        // it.
        db()->execute(QStringLiteral("insert into MaterialesODT (NODT, Descripcion) values ('ODT/0555', 'AJENO')"));
        ScriptedModal script;
        ODTS *e = nueva();
        const QString propuesto = e->TxtNODT->text();
        e->TxtNODT->setText(QStringLiteral("ODT/0555"));
        script.answer(modal::Ok, QStringLiteral("La orden de trabajo ODT/0555 ya existe"));
        // The typed number is refused with "ya existe" when the first line would take it, and no
        // job is written.
        trabajo(e, QStringLiteral("propio"));
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 0);
        // The proposal given back is taken, with the line.
        e->TxtNODT->setText(propuesto);
        // The proposal typed back is free, and the job is stored under it.
        trabajo(e, QStringLiteral("propio"));
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT where NODT=?"), {propuesto}), 1);
        script.verifyDone();
    }

    // ---- existing orders ----

    void existingOrderShowsItsLines()
    {
        cabecera(QStringLiteral("ODT/0001"));
        db()->execute(QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values ('ODT/0001', 'FRENOS')"));
        db()->execute(QStringLiteral("insert into MaterialesODT (NODT, NArticulo, Descripcion, Unidades, Precio, Dto) "
                                     "values ('ODT/0001', 'A', 'FILTRO', 2, 1234.5, 0)"));
        ScriptedModal script;
        // The stored order is opened from the estimates tab.
        QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/0001"), menu, WorkOrderTab::Estimate));
        ODTS *e = form<ODTS>();
        // The number box is read-only and CheckOrden is disabled for a stored order.
        QVERIFY(!e->Nuevo);
        QCOMPARE(e->TxtNODT->text(), QStringLiteral("ODT/0001"));
        QVERIFY(e->TxtNODT->isReadOnly());
        QVERIFY(!e->CheckOrden->isEnabled());
        // Although the header holds Presupuesto 1, the estimate box shows unticked and disabled,
        // and the save below stores 0.
        QVERIFY(!e->CheckPresupuesto->isChecked());
        QVERIFY(!e->CheckPresupuesto->isEnabled());
        // Check1 shows the stored Recoge = 1.
        QVERIFY(e->Check1->isChecked());
        QCOMPARE(e->txtKm->text(), QStringLiteral("12000"));
        QCOMPARE(e->OpcEntrada1->Text(), QStringLiteral("23/09/2024"));
        QCOMPARE(e->OpcEntrada2->Text(), QStringLiteral("25/09/2024"));
        QCOMPARE(e->Text4->text(), QStringLiteral("JOSE GARCIA"));
        QCOMPARE(e->TxtIdCli->text().toLongLong(), idCli);
        QCOMPARE(e->MSHFlexGrid1->TextMatrix(0, 2), QStringLiteral("FRENOS"));
        // The unit price 1234,5 is shown with a thousands point, and 2 × 1234,5 = 2.469,00.
        QCOMPARE(e->MSHMateriales->TextMatrix(1, 4), QStringLiteral("1.234,50"));
        QCOMPARE(e->MSHMateriales->TextMatrix(1, 6), QStringLiteral("2.469,00"));
        // One stored material line is counted.
        QCOMPARE(e->RegistrosMateriales, 1);
        QCOMPARE(e->TxtTotal->text(), QStringLiteral("2.469,00"));
        // Saving stores the estimate option unticked.
        script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        e->CmdGuardar->click();
        QCOMPARE(valor(QStringLiteral("select Presupuesto from ODTS")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select Recoge from ODTS")).toInt(), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), 1);
        script.verifyDone();
    }

    void aStoredOrderWhoseVehicleIsGoneKeepsItsIds()
    {
        cabecera(QStringLiteral("ODT/0001"));
        db()->execute(QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values ('ODT/0001', 'FRENOS')"));
        db()->execute(QStringLiteral("delete from Vehiculos"));
        ScriptedModal script;
        QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/0001"), menu, WorkOrderTab::WorkOrder));
        ODTS *e = form<ODTS>();
        // The vehicle row is gone, so the plate box is empty.
        QVERIFY(e->Text3->text().isEmpty());
        script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        e->CmdGuardar->click();
        // The save keeps the ids the header had, not the empty vehicle boxes.
        QCOMPARE(valor(QStringLiteral("select Id_Cli from ODTS")).toLongLong(), idCli);
        QCOMPARE(valor(QStringLiteral("select Id_Coche from ODTS")).toLongLong(), idVeh);
        script.verifyDone();
    }

    void invoicedOrderIsRefused_data()
    {
        QTest::addColumn<int>("pestana");
        QTest::newRow("work orders") << int(WorkOrderTab::WorkOrder);
        QTest::newRow("estimates") << int(WorkOrderTab::Estimate);
        QTest::newRow("internal orders") << int(WorkOrderTab::InternalOrder);
    }
    void invoicedOrderIsRefused()
    {
        QFETCH(int, pestana);
        cabecera(QStringLiteral("ODT/0001"), QStringLiteral("FR24/09/00001"));
        ScriptedModal script;
        // Every tab refuses an invoiced order with the same message.
        script.answer(modal::Ok, QStringLiteral("No se puede editar una Orden de Trabajo ya facturada"));
        // openStoredWorkOrder returns false and no editor is left loaded.
        QVERIFY(!openStoredWorkOrder(QStringLiteral("ODT/0001"), menu, WorkOrderTab(pestana)));
        QVERIFY(!form<ODTS>()->isLoaded());
        script.verifyDone();
    }

    // ---- documents ----

    void deliveryNote()
    {
        cabecera(QStringLiteral("ODT/X"));
        // The only header already holds delivery note 00004.
        db()->execute(QStringLiteral("update ODTS set NAlbaran='AL24/09/00004'"));
        ScriptedModal script;
        ODTS *e = nueva();
        // The typed number holds a quote, which the report formula must double.
        e->TxtNODT->setText(QStringLiteral("ODT/O'1"));
        trabajo(e, QStringLiteral("otro"));
        e->txtKm->setText(QStringLiteral("12345"));
        script.expect(reporte(QStringLiteral("vornaalbodt.rpt"), QStringLiteral("{ODTS.NODT}='ODT/O''1'")), modal::Ok,
                      QStringLiteral("delivery note preview"));
        // The delivery note stores the header, sets its next number and opens the preview. The
        // editor then unloads.
        e->CmdAlbaran->click();
        QVERIFY(!e->isLoaded());
        // The next note follows the greatest stored under the same prefix: 00004 gives 00005.
        QCOMPARE(valor(QStringLiteral("select NAlbaran from ODTS where NODT=?"), {QStringLiteral("ODT/O'1")}).toString(),
                 QStringLiteral("AL24/09/00005"));
        script.verifyDone();
    }

    void invoice_data()
    {
        QTest::addColumn<int>("boton");
        QTest::addColumn<bool>("pagada");
        QTest::addColumn<QString>("plantilla");
        QTest::newRow("invoice paid") << 0 << true << "VORNAFACODT.rpt";
        QTest::newRow("invoice unpaid") << 0 << false << "VORNAFACODT.rpt";
        QTest::newRow("internal invoice") << 1 << false << "VORNAFACODTI.rpt";
        QTest::newRow("ticket") << 2 << true << "TICKETODT.rpt";
    }
    void invoice()
    {
        QFETCH(int, boton);
        QFETCH(bool, pagada);
        QFETCH(QString, plantilla);
        // The greatest counter of the prefix over the invoices and the orders together.
        db()->execute(QStringLiteral("insert into FacturasODT (NFactura) values ('FR24/09/00003'), ('FR24/09/00001')"));
        cabecera(QStringLiteral("ODT/9"), QStringLiteral("FR24/09/00006"));
        // The order in which the rows reach the file.
        db()->executeNative(QStringLiteral(
            "create table Orden (Paso integer primary key autoincrement, Tabla text);"
            "create trigger c after insert on Cobros begin insert into Orden (Tabla) values ('Cobros'); end;"
            "create trigger f after insert on FacturasODT begin insert into Orden (Tabla) values ('FacturasODT'); end;"
            "create trigger o after update of NFactura on ODTS begin insert into Orden (Tabla) values ('ODTS'); end;"));
        ScriptedModal script;
        // The order is new, so its header exists only from its first line.
        ODTS *e = nuevaLista();
        manoObra(e, QStringLiteral("1"), QStringLiteral("100"));
        const QString n = e->TxtNODT->text();
        QStringList orden;
        script.answer(pagada ? modal::Yes : modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.expect([&](const Prompt &p) {
            // The header's count is recorded when the document is requested. "1" means the order
            // is already on file by then.
            orden << QString::number(filas(QStringLiteral("select count(*) from ODTS where NODT=?"), {n}));
            // The ticket (boton 2) prints directly and the others open a preview. This formula has
            // a space before the equals sign.
            return p.kind == (boton == 2 ? Prompt::Print : Prompt::Report) && p.text.endsWith(QLatin1Char('/') + plantilla)
                && p.detail == QStringLiteral("{ODTS.NODT} ='") + n + QLatin1Char('\'');
        }, modal::Ok, QStringLiteral("the document"));
        QPushButton *b = boton == 0 ? e->CmdFacturar : boton == 1 ? e->KewlButtons1 : e->KewlButtons2;
        b->click();
        QVERIFY(!e->isLoaded());
        QCOMPARE(orden, QStringList{"1"});
        const auto fact = db()->rows(QStringLiteral("select Fecha, Nominal, Iva, Importe, Pagado from FacturasODT where NFactura='FR24/09/00007'"));
        QCOMPARE(fact.size(), 1);
        QCOMPARE(fact[0][0].toString().left(10), QStringLiteral("2024-09-23"));
        // 1 h × 100 = 100, VAT 16, total 116. Pagado holds 116 only when the invoice was marked
        // paid.
        QCOMPARE(fact[0][1].toDouble(), 100.0);
        QCOMPARE(fact[0][2].toDouble(), 16.0);
        QCOMPARE(fact[0][3].toDouble(), 116.0);
        QCOMPARE(fact[0][4].toDouble(), pagada ? 116.0 : 0.0);
        QCOMPARE(filas(QStringLiteral("select count(*) from Cobros where NFactura='FR24/09/00007' and Cantidad=116")), pagada ? 1 : 0);
        // A paid invoice's payment row gets a positive Id.
        if (pagada)
            QVERIFY(valor(QStringLiteral("select min(Id) from Cobros")).toInt() > 0);
        QCOMPARE(valor(QStringLiteral("select NFactura from ODTS where NODT=?"), {n}).toString(), QStringLiteral("FR24/09/00007"));
        QStringList pasos;
        for (const QVariantList &f : db()->rows(QStringLiteral("select Tabla from Orden order by Paso")))
            pasos << f.value(0).toString();
        // The payment comes first, then the invoice, then the header's invoice number. Without
        // payment, only the last two are written.
        QCOMPARE(pasos, pagada ? (QStringList{"Cobros", "FacturasODT", "ODTS"}) : (QStringList{"FacturasODT", "ODTS"}));
        script.verifyDone();
    }

    void anInvoiceButtonRefusesAnInvoicedOrder()
    {
        cabecera(QStringLiteral("ODT/0001"));
        db()->execute(QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values ('ODT/0001', 'FRENOS')"));
        ScriptedModal script;
        QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/0001"), menu, WorkOrderTab::WorkOrder));
        ODTS *e = form<ODTS>();
        // Only the box is set: the stored header still says 'No', yet the ticket button refuses.
        e->TxtNFactura->setText(QStringLiteral("FR24/09/00001"));
        script.answer(modal::Ok, QStringLiteral("No se puede editar una Orden de Trabajo ya facturada"));
        e->KewlButtons2->click();
        QVERIFY(e->isVisible());
        QCOMPARE(filas(QStringLiteral("select count(*) from FacturasODT")), 0);
        script.verifyDone();
    }

    // A stored order that another workstation invoiced while it was open here is not invoiced a second time.
    void anOrderInvoicedMeanwhileIsNotInvoicedAgain()
    {
        cabecera(QStringLiteral("ODT/0001"));
        db()->execute(QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values ('ODT/0001', 'FRENOS')"));
        ScriptedModal script;
        QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/0001"), menu, WorkOrderTab::WorkOrder));
        ODTS *e = form<ODTS>();
        // Another desk invoices the order while it is open here.
        db()->execute(QStringLiteral("update ODTS set NFactura='FR24/09/00009' where NODT='ODT/0001'"));
        // The paid question is asked before the refusal, and its Yes changes nothing.
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        script.answer(modal::Ok, QStringLiteral("No se puede editar una Orden de Trabajo ya facturada"));
        e->CmdFacturar->click();
        QVERIFY(e->isVisible());
        QCOMPARE(filas(QStringLiteral("select count(*) from FacturasODT")), 0);
        QCOMPARE(filas(QStringLiteral("select count(*) from Cobros")), 0);
        // The header keeps the other desk's invoice number.
        QCOMPARE(valor(QStringLiteral("select NFactura from ODTS")).toString(), QStringLiteral("FR24/09/00009"));
        script.verifyDone();
    }

    // Another program holds the file for a moment (its own save): the order, its delivery note and its invoice
    // wait for it and are stored, instead of being refused at once.
    void aDocumentWaitsForAnotherDesk_data()
    {
        QTest::addColumn<int>("boton");
        QTest::newRow("Guardar ODT") << 0;
        QTest::newRow("Crear albaran") << 1;
        QTest::newRow("Facturar") << 2;
    }
    void aDocumentWaitsForAnotherDesk()
    {
        QFETCH(int, boton);
        ScriptedModal script;
        ODTS *e = nuevaLista();
        manoObra(e, QStringLiteral("1"), QStringLiteral("100"));
        if (boton == 0) {
            script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
            script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        } else if (boton == 2) {
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        }
        if (boton != 0)
            script.expect([](const Prompt &p) { return p.kind == Prompt::Report; }, modal::Ok, QStringLiteral("the document"));
        // The other program holds the write lock when the button is pressed, and keeps it 1,5 s.
        std::atomic<bool> tomado{false};
        // The thread opens its own SQLite connection. BEGIN IMMEDIATE takes the write lock at
        // once, the insert goes into Familias, and the lock is held for 1,5 s before COMMIT.
        std::thread otro([&] {
            sqlite3 *h = nullptr;
            sqlite3_open_v2(QFile::encodeName(programa->databasePath()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            // The 5 s busy timeout only lets this connection wait for its own BEGIN. The editor's
            // wait is what the test checks.
            sqlite3_busy_timeout(h, 5000);
            sqlite3_exec(h, "BEGIN IMMEDIATE; INSERT INTO Familias (Familia) VALUES ('OTRO PUESTO')", nullptr, nullptr, nullptr);
            tomado = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(h);
        });
        // The main thread waits until the lock is held, so the click always meets it.
        while (!tomado)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QPushButton *b = boton == 0 ? e->CmdGuardar : boton == 1 ? e->CmdAlbaran : e->CmdFacturar;
        b->click();
        // By the time join returns, the click has finished. The order must be stored rather than
        // refused for the lock.
        otro.join();
        QVERIFY(!e->isLoaded());
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from FacturasODT")), boton == 2 ? 1 : 0);
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where NAlbaran <> 'No'")), boton == 1 ? 1 : 0);
        // The other program's row was committed as well.
        QCOMPARE(filas(QStringLiteral("select count(*) from Familias where Familia='OTRO PUESTO'")), 1);
        script.verifyDone();
    }

    void vehicleButtonStartsANewOrderInTheSameEditor()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        QCOMPARE(e->LlamadoDesde.data(), static_cast<QWidget *>(menu));
        const QString primero = e->TxtNODT->text();
        // Command1 opens the vehicle search and disables the editor.
        e->Command1->click();
        BusquedaVehiculos *b = form<BusquedaVehiculos>();
        QVERIFY(b->isVisible());
        QVERIFY(!e->isEnabled());
        // Closing the search gives the editor back.
        b->CmdSalir->click();
        QVERIFY(e->isEnabled());
        QCOMPARE(e->TxtNODT->text(), primero);
        // A vehicle accepted there starts a new order in the editor, which keeps the window it returns to.
        trabajo(e, QStringLiteral("uno"));
        e->Command1->click();
        // Accepting a vehicle with an unsaved job asks to save it first, and No drops the job.
        script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
        form<BusquedaVehiculos>()->CmdSeleccionar_Click();
        QVERIFY(e->isVisible() && e->isEnabled());
        QVERIFY(e->Nuevo);
        // The new order keeps the menu as the window it returns to.
        QCOMPARE(e->LlamadoDesde.data(), static_cast<QWidget *>(menu));
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 0);
        script.verifyDone();
    }

    void namesWithQuotesAreLookedUp()
    {
        // The operator's name and department hold quotes, doubled here in SQL.
        db()->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, Departamento) values ('02', 'O''NEIL', 'CHAPA''S')"));
        db()->execute(QStringLiteral("insert into PreciosHora (Departamento, Precio) values ('CHAPA''S', 27.5)"));
        ScriptedModal script;
        ODTS *e = nueva();
        // Choosing the name looks up the code and department, quotes included.
        e->Combo1->setCurrentText(QStringLiteral("O'NEIL"));
        e->Combo1_Click();
        QCOMPARE(e->TxtCodigoOperario->text(), QStringLiteral("02"));
        QCOMPARE(e->ComboDepartamento->currentText(), QStringLiteral("CHAPA'S"));
        e->ComboDepartamento_Click();
        // The department's 27,5 is shown with a decimal comma.
        QCOMPARE(e->TxtPrecioHr->text(), QStringLiteral("27,5"));
        script.verifyDone();
    }

    void keyFilters()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        e->SSTab1->setCurrentIndex(2);
        e->TxtDescArt->setFocus();
        // Letters are dropped; a comma stays, for the box to refuse when it is left ("2,5" is no 25 %).
        QTest::keyClicks(e->TxtDescArt, QStringLiteral("2a,5"));
        QCOMPARE(e->TxtDescArt->text(), QStringLiteral("2,5"));
        e->TxtDescArt->clear();
        // A point stays as typed: the box reads it, and shows the value back when it is left (see
        // typedNumbersOfTheLines).
        e->TxtUnidades->clear();
        QTest::keyClicks(e->TxtUnidades, QStringLiteral("-1.5x"));
        QCOMPARE(e->TxtUnidades->text(), QStringLiteral("-1.5"));
        // A minus sign is typed into the units box, not into the price box.
        e->TxtPrecUnidad->clear();
        QTest::keyClicks(e->TxtPrecUnidad, QStringLiteral("-2.5"));
        QCOMPARE(e->TxtPrecUnidad->text(), QStringLiteral("2.5"));
        e->SSTab1->setCurrentIndex(0);
        // Letters typed into the kilometres are dropped.
        QTest::keyClicks(e->txtKm, QStringLiteral("12a3"));
        QCOMPARE(e->txtKm->text(), QStringLiteral("123"));
        e->ComboCombustible->setFocus();
        e->ComboCombustible->setCurrentText(QString());
        // Fuel typed into the combo is upper-cased as it goes.
        QTest::keyClicks(e->ComboCombustible, QStringLiteral("lleno"));
        QCOMPARE(e->ComboCombustible->currentText(), QStringLiteral("LLENO"));
        script.verifyDone();
    }

    void badExitDateNumbersNothing()
    {
        ScriptedModal script;
        ODTS *e = nuevaLista();
        // An empty exit date refuses the invoice before anything is numbered.
        e->OpcEntrada2->setText(QString());
        script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
        e->CmdFacturar->click();
        QVERIFY(e->isVisible());
        // The invoice box still reads No and no invoice row exists.
        QCOMPARE(e->TxtNFactura->text(), QStringLiteral("No"));
        QCOMPARE(filas(QStringLiteral("select count(*) from FacturasODT")), 0);
        script.verifyDone();
    }

    void aFailedInvoiceLeavesNothing()
    {
        ScriptedModal script;
        ODTS *e = nuevaLista();
        // Any update of the header fails, and invoicing must update it.
        db()->execute(QStringLiteral("create trigger noheader before update on ODTS begin select raise(abort, 'disco lleno'); end"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("store error"));
        e->CmdFacturar->click();
        QVERIFY(e->isVisible());
        QCOMPARE(filas(QStringLiteral("select count(*) from FacturasODT")), 0);
        QCOMPARE(filas(QStringLiteral("select count(*) from Cobros")), 0);
        // The payment, the invoice and the header update are one action: nothing is stored, and
        // the header keeps NFactura 'No' and no kilometres.
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where NFactura='No' and Kilometros is null")), 1);
        QCOMPARE(e->TxtNFactura->text(), QStringLiteral("No"));
        script.verifyDone();
    }

    // ---- typed values ----

    // What is typed into a line's number boxes is read one way: shown back as it will be stored when the box is
    // left and stored as that number, or refused (when the box is left, and again by the accept) with nothing
    // stored and no stock moved.
    void typedNumbersOfTheLines_data()
    {
        QTest::addColumn<QString>("caja");       // the box typed into, through its keys
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QStringList>("antes");  // other boxes of the line set first, "Box=text"
        QTest::addColumn<QString>("mostrado");   // the box once left; "" when it refuses the text there
        QTest::addColumn<QString>("columna");    // Table.Column where the value is stored
        QTest::addColumn<double>("guardado");
        QTest::addColumn<QString>("rechazo");    // the refusal of the accept; "" when the line is stored
        const QString nn = QStringLiteral("El valor introducido no es un número válido");
        const QString np = QStringLiteral("El descuento debe ser un número entero entre 0 y 100");
        const QString tf = QStringLiteral("TrabajosRealizadosODT.TFacturado");
        // 1.234,5 is read with a grouping point as 1234,5 and shown back as typed.
        QTest::newRow("Tpo. Fact: a grouping point") << "TxtTFact" << "1.234,5" << QStringList() << "1.234,5" << tf << 1234.5 << "";
        // A lone point is read as the decimal sign: 1,5.
        QTest::newRow("Tpo. Fact: a lone point") << "TxtTFact" << "1.5" << QStringList() << "1,5" << tf << 1.5 << "";
        // Two commas are no number, so the box refuses it when left.
        QTest::newRow("Tpo. Fact: two commas") << "TxtTFact" << "1,234,5" << QStringList() << "" << tf << 0.0 << nn;
        // The price box shows its value back with two decimals.
        QTest::newRow("Precio Hr: grouped") << "TxtPrecioHr" << "1.234,5" << QStringList() << "1.234,50"
                                            << "TrabajosRealizadosODT.Precio" << 1234.5 << "";
        // A discount must be a whole number from 0 to 100, so 150 is refused.
        QTest::newRow("labour discount of 150") << "TxtDesc" << "150" << QStringList() << "" << "" << 0.0 << np;
        QTest::newRow("units: the sign pressed twice") << "TxtUnidades" << "3--" << QStringList() << "" << "" << 0.0 << nn;
        QTest::newRow("units: a sign in the middle") << "TxtUnidades" << "1-2" << QStringList() << "" << "" << 0.0 << nn;
        // The units box takes a leading minus: -2 is stored.
        QTest::newRow("units given back") << "TxtUnidades" << "-2" << QStringList() << "-2" << "MaterialesODT.Unidades" << -2.0 << "";
        QTest::newRow("material price of 20 digits") << "TxtPrecUnidad" << "99999999999999999999" << QStringList() << "" << ""
                                                     << 0.0 << nn;
        QTest::newRow("material discount of 150") << "TxtDescArt" << "150" << QStringList() << "" << "" << 0.0 << np;
        QTest::newRow("free units of 20 digits") << "Text10" << "99999999999999999999" << QStringList() << "" << "" << 0.0 << nn;
        // Each box accepts its value, but 99999999 × 9999999 is beyond any amount, so the accept
        // refuses the line.
        QTest::newRow("free line beyond any amount") << "Text11" << "9999999" << QStringList{"Text10=99999999"} << "9.999.999,00"
                                                     << "" << 0.0 << nn;
        QTest::newRow("free price grouped") << "Text11" << "1.234,5" << QStringList() << "1.234,50" << "LineasLibresODT.Precio"
                                            << 1234.5 << "";
    }
    void typedNumbersOfTheLines()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QStringList, antes);
        QFETCH(QString, mostrado);
        QFETCH(QString, columna);
        QFETCH(double, guardado);
        QFETCH(QString, rechazo);
        ScriptedModal script;
        ODTS *e = nueva();
        QVERIFY(activa(e));
        // The line filled with good values first.
        QPushButton *aceptar = nullptr;
        // The labour boxes are filled with a valid line, and KewlButtons4 accepts it.
        if (QStringList{"TxtTReal", "TxtTFact", "TxtPrecioHr", "TxtDesc"}.contains(caja)) {
            rellenarManoObra(e, QStringLiteral("CAMBIO DE ACEITE"));
            aceptar = e->KewlButtons4;
        } else if (caja.startsWith(QLatin1String("Txt"))) {
            e->SSTab1->setCurrentIndex(2);
            e->TxtCodArt->setText(QStringLiteral("A"));  // 5 in stock, at 12,5
            aceptar = e->KewlButtons5;
        } else {
            e->SSTab1->setCurrentIndex(3);
            e->Text9->setText(QStringLiteral("GRUA"));
            e->Text10->setText(QStringLiteral("1"));
            e->Text11->setText(QStringLiteral("10"));
            e->Text12->setText(QStringLiteral("0"));
            aceptar = e->KewlButtons6;
        }
        for (const QString &a : antes)
            e->findChild<QLineEdit *>(a.section(QLatin1Char('='), 0, 0))->setText(a.section(QLatin1Char('='), 1));
        QLineEdit *box = e->findChild<QLineEdit *>(caja);
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, tecleado);
        // A box that refuses shows its message as soon as it is left, so the answer is queued
        // first.
        if (mostrado.isEmpty())
            script.answer(modal::Ok, rechazo);
        aceptar->setFocus();  // the box is left
        if (!mostrado.isEmpty())
            QCOMPARE(box->text(), mostrado);
        // The accept refuses the same text again, with a critical message.
        if (!rechazo.isEmpty())
            script.expect(critico(rechazo), modal::Ok, rechazo);
        aceptar->click();
        script.verifyDone();
        const QString tabla = columna.isEmpty() ? QString() : columna.section(QLatin1Char('.'), 0, 0);
        if (rechazo.isEmpty()) {
            // typeof shows how the value was stored. A numeric column that reads as text would
            // fail the check.
            const auto fila = db()->rows(QStringLiteral("select %1, typeof(%1) from %2").arg(columna.section(QLatin1Char('.'), 1), tabla));
            QCOMPARE(fila.size(), 1);
            QCOMPARE(fila[0][0].toDouble(), guardado);
            QVERIFY2(fila[0][1].toString() != QLatin1String("text"), qPrintable(fila[0][1].toString()));
        } else {
            // A refusal leaves all three line tables empty, A's stock at 5 and the editor open.
            for (const char *t : {"TrabajosRealizadosODT", "MaterialesODT", "LineasLibresODT"})
                QCOMPARE(filas(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0);
            QCOMPARE(stock(QStringLiteral("A")), 5.0);
            QVERIFY(e->isVisible());
        }
    }

    // The price a department gives a labour line is a number: a price the file holds as text that is none leaves
    // the box to be typed, instead of putting 0 or that text into the line.
    void departmentPriceReachesTheLineAsANumber_data()
    {
        QTest::addColumn<QVariant>("precio");
        QTest::addColumn<QString>("enCaja");
        // A real 27,5 reaches the box as 27,5.
        QTest::newRow("a number") << QVariant(27.5) << "27,5";
        // Text that reads as a number arrives without the grouping point: 1234,5.
        QTest::newRow("text that reads as a number") << QVariant(QStringLiteral("1.234,5")) << "1234,5";
        // Text with two commas is no number and leaves the box empty.
        QTest::newRow("text that is none") << QVariant(QStringLiteral("1,234,5")) << "";
        QTest::newRow("no price") << QVariant() << "";
    }
    void departmentPriceReachesTheLineAsANumber()
    {
        QFETCH(QVariant, precio);
        QFETCH(QString, enCaja);
        // An older file's department prices, as the department window stored them.
        programa->allowValuesOfOtherKinds();
        // The price is bound as the given QVariant, so it is stored as a real, as text or as NULL.
        db()->execute(QStringLiteral("insert into PreciosHora (Departamento, Precio) values ('TALLER', ?)"), {precio});
        ScriptedModal script;
        ODTS *e = nueva();
        e->SSTab1->setCurrentIndex(1);
        e->ComboDepartamento->setCurrentText(QStringLiteral("TALLER"));
        e->ComboDepartamento_Click();
        QCOMPARE(e->TxtPrecioHr->text(), enCaja);
        e->Combo4->setText(QStringLiteral("CHAPA"));
        e->OpcEntrada3_GotFocus();
        e->OpcEntrada3_LostFocus();
        e->TxtTReal->setText(QStringLiteral("1"));
        e->TxtTFact->setText(QStringLiteral("1"));
        // An empty price makes the accept refuse the line.
        if (enCaja.isEmpty())
            script.answer(modal::Ok, QStringLiteral("Debe completar todos los campos"));
        e->KewlButtons4->click();
        script.verifyDone();
        const auto lineas = db()->rows(QStringLiteral("select Precio, typeof(Precio) from TrabajosRealizadosODT"));
        if (enCaja.isEmpty()) {
            QCOMPARE(lineas.size(), 0);
        } else {
            QCOMPARE(lineas.size(), 1);
            // The stored price must read as the box showed it and be stored as a real.
            QCOMPARE(Decimal::fromVariant(lineas[0][0]).plain(), enCaja);
            QCOMPARE(lineas[0][1].toString(), QStringLiteral("real"));
        }
    }

    // After a material line is accepted its boxes are empty again; entering the discount box puts 0 in it, so
    // that a line accepted without typing a discount is stored.
    void materialDiscountReadsZeroWhenEntered()
    {
        ScriptedModal script;
        ODTS *e = nueva();
        QVERIFY(activa(e));
        // After the first line, the boxes are empty again, discount included.
        material(e, QStringLiteral("A"), QStringLiteral("1"));
        QVERIFY(e->TxtDescArt->text().isEmpty());
        e->TxtArticulo->setFocus();
        QTest::keyClicks(e->TxtArticulo, QStringLiteral("tornillos"));
        // Return moves the focus on from the description to the units, then to the price, then to
        // the discount.
        QTest::keyClick(e->TxtArticulo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), e->TxtUnidades);
        QTest::keyClicks(e->TxtUnidades, QStringLiteral("2"));
        QTest::keyClick(e->TxtUnidades, Qt::Key_Return);
        QTest::keyClicks(e->TxtPrecUnidad, QStringLiteral("1,5"));
        QTest::keyClick(e->TxtPrecUnidad, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), e->TxtDescArt);
        // Entering the discount box put 0 in it.
        QCOMPARE(e->TxtDescArt->text(), QStringLiteral("0"));
        e->KewlButtons5->click();
        // The description is stored upper-cased, and 2, 1,5 and 0 are stored as numbers.
        QCOMPARE(db()->rows(QStringLiteral("select Unidades, Precio, Dto from MaterialesODT where Descripcion='TORNILLOS'")),
                 (QList<QVariantList>{{2.0, 1.5, 0}}));
        script.verifyDone();
    }

    // The order is stored with the dates and kilometres its boxes show, as they show them; an empty or impossible
    // date, or kilometres beyond the column, refuse the save and the invoice with nothing stored.
    void headerIsStoredAsShown_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("rechazo");
        const QString nf = QStringLiteral("La fecha no es válida");
        // A date typed but never left is still stored as shown.
        QTest::newRow("exit date typed, box not left") << "OpcEntrada2" << "30/09/2024" << "Guardar ODT" << "FechaEntrega" << "2024-09-30" << "";
        QTest::newRow("entry date typed, box not left") << "OpcEntrada1" << "20/09/2024" << "Guardar ODT" << "Fecha" << "2024-09-20" << "";
        // 31/02 is no date, and the save is refused.
        QTest::newRow("impossible exit date") << "OpcEntrada2" << "31/02/2026" << "Guardar ODT" << "" << "" << nf;
        QTest::newRow("exit date emptied") << "OpcEntrada2" << "" << "Guardar ODT" << "" << "" << nf;
        QTest::newRow("entry date emptied") << "OpcEntrada1" << "" << "Guardar ODT" << "" << "" << nf;
        QTest::newRow("impossible exit date, invoice") << "OpcEntrada2" << "31/02/2026" << "Facturar" << "" << "" << nf;
        QTest::newRow("exit date typed, invoice") << "OpcEntrada2" << "30/09/2024" << "Facturar" << "FechaEntrega" << "2024-09-30" << "";
        // Twenty digits do not fit the kilometres column.
        QTest::newRow("kilometres of 20 digits") << "txtKm" << "99999999999999999999" << "Guardar ODT" << "" << ""
                                                 << "El valor introducido no es un número válido";
        QTest::newRow("kilometres") << "txtKm" << "125000" << "Guardar ODT" << "Kilometros" << "125000" << "";
    }
    void headerIsStoredAsShown()
    {
        QFETCH(QString, caja);
        QFETCH(QString, texto);
        QFETCH(QString, boton);
        QFETCH(QString, columna);
        QFETCH(QString, guardado);
        QFETCH(QString, rechazo);
        ScriptedModal script;
        ODTS *e = nuevaLista();
        manoObra(e, QStringLiteral("1"), QStringLiteral("30"));
        // Kilometres go straight into the line edit, and dates into the named OpcEntrada.
        if (caja == QLatin1String("txtKm"))
            e->txtKm->setText(texto);
        else
            e->findChild<OpcEntrada *>(caja)->setText(texto);
        const bool factura = boton == QLatin1String("Facturar");
        if (!rechazo.isEmpty()) {
            // A refusal is a critical message starting with the expected text, and no other prompt
            // is expected.
            script.expect(critico(rechazo), modal::Ok, rechazo);
        } else if (factura) {
            script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
            script.expect([](const Prompt &p) { return p.kind == Prompt::Report; }, modal::Ok, QStringLiteral("the invoice"));
        } else {
            script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
            script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        }
        (factura ? e->CmdFacturar : e->CmdGuardar)->click();
        script.verifyDone();
        if (!rechazo.isEmpty()) {
            QVERIFY(e->isVisible());
            // The refused save left the header from the first line untouched: no kilometres, and
            // the exit date still equals the entry date.
            QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where Kilometros is null and FechaEntrega = Fecha")), 1);
            QCOMPARE(filas(QStringLiteral("select count(*) from FacturasODT")), 0);
            QCOMPARE(filas(QStringLiteral("select count(*) from Cobros")), 0);
            return;
        }
        QVERIFY(!e->isLoaded());
        // Only the first ten characters are compared, the date part of a stored date.
        QCOMPARE(valor(QStringLiteral("select %1 from ODTS").arg(columna)).toString().left(10), guardado);
        // The invoice and its payment take the exit date stored.
        if (factura)
            QCOMPARE(db()->rows(QStringLiteral("select f.Fecha, c.Fecha from FacturasODT f, Cobros c")),
                     (QList<QVariantList>{{guardado, guardado}}));
    }

    // A number typed into "Nº ODT:" with blanks around it is that number: in use, it is refused when the box is left
    // and when the first line would take it; free, the order is stored under it without the blanks.
    void aTypedNumberIsTakenWithoutBlanks()
    {
        cabecera(QStringLiteral("ODT/0001"));
        ScriptedModal script;
        ODTS *e = nueva();
        e->TxtNODT->setText(QStringLiteral("ODT/0001 "));
        // A trailing blank does not hide a stored number: the box refuses it when left.
        script.answer(modal::Ok, QStringLiteral("La orden de trabajo ODT/0001 ya existe"));
        e->TxtNODT_LostFocus();
        // It is refused again when the first line would take it, and no job is stored.
        script.answer(modal::Ok, QStringLiteral("La orden de trabajo ODT/0001 ya existe"));
        trabajo(e, QStringLiteral("revision"));
        QVERIFY(e->isVisible());
        // The one header is the stored ODT/0001.
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS")), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT")), 0);
        // Blanks on both sides are dropped, and the order is stored under ODT/0777.
        e->TxtNODT->setText(QStringLiteral(" ODT/0777 "));
        e->TxtNODT_LostFocus();
        trabajo(e, QStringLiteral("revision"));
        e->txtKm->setText(QStringLiteral("12345"));
        script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        e->CmdGuardar->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from ODTS where NODT='ODT/0777'")), 1);
        QCOMPARE(filas(QStringLiteral("select count(*) from TrabajosRealizar_ODT where NODT='ODT/0777'")), 1);
        script.verifyDone();
    }

    // The editor's invoice is stored to the cent, the VAT taken on the rounded base and the total their sum, and
    // the paper prints the row: a payment of the printed total leaves nothing pending.
    void editorInvoiceIsStoredToTheCentAsPrinted()
    {
        ScriptedModal script;
        ODTS *e = nuevaLista();
        // A free line of 10,005 gives a base of 10,01.
        libre(e, QStringLiteral("1"), QStringLiteral("10,005"));
        QString texto;
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        script.answerWith(enPapel(texto));
        e->CmdFacturar->click();
        script.verifyDone();
        const auto fila = db()->rows(QStringLiteral("select Nominal, Iva, Importe, Pagado from FacturasODT"));
        // The VAT of 16 % on 10,01 is 1,6016, stored as 1,60. The total is 10,01 + 1,60 = 11,61,
        // and the payment is the same 11,61.
        QCOMPARE(fila, (QList<QVariantList>{{10.01, 1.6, 11.61, 11.61}}));
        QCOMPARE(valor(QStringLiteral("select Cantidad from Cobros")).toDouble(), 11.61);
        QVERIFY2(!texto.isEmpty(), "nothing read back from the PDF");
        // The base, VAT and total, each as Decimal::fixed(2) writes it, must appear in the printed
        // text.
        for (const QVariant &v : fila[0].mid(0, 3)) {
            const QString impreso = Decimal::fromVariant(v).fixed(2);
            QVERIFY2(texto.contains(impreso), qPrintable(impreso + QStringLiteral(" not in:\n") + texto));
        }
    }

    // ---- print options ----

    void printOptions_data()
    {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<bool>("previa");
        QTest::addColumn<int>("informes");
        QTest::addColumn<QString>("nodt");
        QTest::addColumn<QString>("enFormula");
        // With the defaults, only the workshop copy is shown, as a preview.
        QTest::newRow("defaults") << false << true << 1 << "ODT/00001" << "'ODT/00001'";
        // ChkCliente adds the client copy, and ChkPrevis chooses between preview and direct print.
        QTest::newRow("both copies") << true << true << 2 << "ODT/00001" << "'ODT/00001'";
        QTest::newRow("both printed") << true << false << 2 << "ODT/00001" << "'ODT/00001'";
        // A quote in the number is doubled in the formula.
        QTest::newRow("a quote in the number") << true << true << 2 << "ODT/O'1" << "'ODT/O''1'";
    }
    void printOptions()
    {
        QFETCH(bool, cliente);
        QFETCH(bool, previa);
        QFETCH(int, informes);
        QFETCH(QString, nodt);
        QFETCH(QString, enFormula);
        ScriptedModal script;
        FrmImprODT *f = form<FrmImprODT>();
        f->Nodt = nodt;
        // Opening the print window as the menu's child disables the menu, and the accept must
        // enable it again.
        menu->openChild(f);
        QVERIFY(!menu->isEnabled());
        f->ChkCliente->setChecked(cliente);
        f->ChkPrevis->setChecked(previa);
        const Prompt::Kind tipo = previa ? Prompt::Report : Prompt::Print;
        script.expect([tipo, enFormula](const Prompt &p) {
            // The workshop copy's formula has a space after the equals sign, while the client
            // copy's has none.
            return p.kind == tipo && p.text.endsWith(QStringLiteral("/VORNAODTTALLER.rpt"))
                && p.detail == QStringLiteral("{ODTS.NODT}= ") + enFormula;
        }, modal::Ok, QStringLiteral("workshop copy"));
        if (informes == 2)
            script.expect([tipo, enFormula](const Prompt &p) {
                return p.kind == tipo && p.text.endsWith(QStringLiteral("/vornaodtcli.rpt"))
                    && p.detail == QStringLiteral("{ODTS.NODT}=") + enFormula;
            }, modal::Ok, QStringLiteral("client copy"));
        f->CmdAceptar->click();
        QVERIFY(!f->isLoaded());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void printOptionsCancel()
    {
        ScriptedModal script;
        FrmImprODT *f = form<FrmImprODT>();
        menu->openChild(f);
        // Cancelar prints nothing and gives the menu back.
        f->CmdCancelar->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    // ---- documents on paper ----

    void documentsExportedToPdf_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QStringList>("textos");
        const QStringList comunes = {"JOSE GARCIA", "1234ABC", "SEAT"};
        // 2 h × 30 + 2 × 12,5 + 10 = 95,00, VAT 15,20 and total 110,20. This is the first delivery
        // note and the first invoice of the month.
        QTest::newRow("delivery note") << "albaran" << comunes + QStringList{"AL24/09/00001", "CAMBIO DE ACEITE", "FILTRO ACEITE", "GRUA", "95,00", "15,20", "110,20"};
        QTest::newRow("invoice") << "factura" << comunes + QStringList{"FR24/09/00001", "CAMBIO DE ACEITE", "FILTRO ACEITE", "GRUA", "95,00", "15,20", "110,20"};
        // The workshop copy shows the job and the kilometres typed by nuevaLista.
        QTest::newRow("workshop copy") << "taller" << comunes + QStringList{"REVISION", "12345"};
    }
    void documentsExportedToPdf()
    {
        QFETCH(QString, documento);
        QFETCH(QStringList, textos);
        ScriptedModal script;
        ODTS *e = nuevaLista();
        manoObra(e, QStringLiteral("2"), QStringLiteral("30"));
        material(e, QStringLiteral("A"), QStringLiteral("2"));
        libre(e, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("GRUA"));
        const QString n = e->TxtNODT->text();
        QString texto;
        const QString pdf = programa->folder() + QStringLiteral("/documento.pdf");
        // The same export as enPapel: render to PDF, then read the text back through pdftotext.
        const auto exportar = [&](const Prompt &p) {
            report::Report::run(p.text, RutaBD, p.detail).renderToPdf(pdf);
            QProcess proc;
            proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            proc.waitForFinished(30000);
            texto = QString::fromUtf8(proc.readAllStandardOutput());
            return modal::Answer{modal::Ok, QString()};
        };
        if (documento == QLatin1String("albaran")) {
            script.answerWith(exportar);
            e->CmdAlbaran->click();
        } else if (documento == QLatin1String("factura")) {
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
            script.answerWith(exportar);
            e->CmdFacturar->click();
        } else {
            script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
            // Yes to printing opens the print window, whose accept then requests the workshop
            // copy.
            script.answer(modal::Yes, QStringLiteral("¿Desea imprimirla ahora?"));
            e->CmdGuardar->click();
            script.answerWith(exportar);
            form<FrmImprODT>()->CmdAceptar->click();
        }
        QVERIFY2(!texto.isEmpty(), "nothing read back from the PDF");
        // The order's own number must be printed as well.
        for (const QString &t : textos + QStringList{n})
            QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + texto));
        script.verifyDone();
    }

    // ---- reached by other windows ----

    void reachableByName()
    {
        ScriptedModal script;
        nueva();
        // Other windows reach the open editor through the registry, by the name ODTS.
        Form *w = FormRegistry::byName(QStringLiteral("ODTS"));
        QVERIFY(w && w->isLoaded() && w->isVisible());
        // They also use these child line edits by object name, so those names must stay.
        for (const QString &n : {QStringLiteral("TxtCodArt"), QStringLiteral("TxtArticulo"), QStringLiteral("TxtUnidades"),
                                 QStringLiteral("bandera"), QStringLiteral("banListOdt")})
            QVERIFY2(w->findChild<QLineEdit *>(n), qPrintable(n));
        w->findChild<QLineEdit *>(QStringLiteral("TxtCodArt"))->setText(QStringLiteral("A"));
        // TxtCodArt_Change is invoked by name through the meta-object system, and it fills the
        // description from the code.
        QVERIFY(QMetaObject::invokeMethod(w, "TxtCodArt_Change"));
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("TxtArticulo"))->text(), QStringLiteral("FILTRO ACEITE"));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestOdts)
#include "tst_odts.moc"
