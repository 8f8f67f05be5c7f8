// The report list on a real file: the list in table order, a report reopened whole and saved over its own row,
// the restore of its lines, the removal of its invoice, and the tow-truck listing by insurer.
#include "busquedaaseguradoras.h"
#include "fechas.h"
#include "gestorpartes.h"
#include "gruasfixture.h"
#include "informes.h"
#include "testmain.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>

using modal::Prompt;

// Each slot works on a new database: it opens the report list from the menu, then checks the list,
// the report window it opens and the rows left in the file.
class TestGestorPartes : public QObject {
    Q_OBJECT
    GruasFixture f;

    // Opens the list through its menu action, found by object name, and returns the window that
    // was created.
    GestorPartes *abrir()
    {
        f.menu->findChild<QAction *>(QStringLiteral("Gestor de Partes"))->trigger();
        return form<GestorPartes>();
    }
    // Three reports are inserted out of number order (0002, then 0001, then 0003), so a list in
    // number order would show a different sequence. Insurers 7 and 9 are used.
    void tresPartes()
    {
        f.aseguradora();
        f.aseguradora(9, QStringLiteral("MAPFRE"));
        // PG04/0002 has one stored line. PG04/0001 carries the invoice number FV08/04/00003; the
        // other two carry No in that place.
        f.parte(QStringLiteral("PG04/0002"), QStringLiteral("2008-04-02"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("BEA"),
                QStringLiteral("No"), {{"SALIDA", "1", 50, 50}});
        f.parte(QStringLiteral("PG04/0001"), QStringLiteral("2008-04-01"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("ANA"),
                QStringLiteral("FV08/04/00003"));
        // PG04/0003 has three lines, including an amount of 1234 and a price with three decimals,
        // 1.234; these serve later for the cent formatting and for the restore.
        f.parte(QStringLiteral("PG04/0003"), QStringLiteral("2008-04-09"), QStringLiteral("MAPFRE"), 9, QStringLiteral("CARLOS"),
                QStringLiteral("No"),
                {{"SALIDA CARRETERA DIA LABORABLE TURISMO", "1", 12.5, 12.5}, {"KM. EXTRA", "1000", 1.234, 1234},
                 {"ESPERA PARA REALIZAR EL SERVICIO", "01:30", 30, 45}});
    }

private slots:
    void init() { f.iniciar(); }
    void cleanup() { f.terminar(); }

    // With no reports the list shows only its header row, every action button is disabled, and
    // leaving is the only thing that works.
    void emptyListOnlyLeaves()
    {
        ScriptedModal script;
        GestorPartes *g = abrir();
        QVERIFY(g->isVisible());
        // The main menu is disabled while the list is open, and closing the list enables it again.
        QVERIFY(!f.menu->isEnabled());
        QCOMPARE(g->MSHPartes->Rows(), 1);
        for (QPushButton *b : {g->CmdEditar, g->CmdEliminarP, g->CmdImprimirP, g->CmdFacturar, g->CmdEliminarF, g->CmdImprimirF})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(g->CmdSalir[1]->isEnabled());
        g->CmdSalir[1]->click();
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // At 1 024 x 768 the list is on the screen whole and every column is in sight with its title, the last one
    // ("FecFac") included, without the scroll bar.
    void everyColumnInSightAt1024x768()
    {
        // Long texts in PG04/0001 give the widest content each column must fit. The thirty reports
        // added next, PG04/0010 to PG04/0039, make the vertical scroll bar appear.
        tresPartes();
        f.db()->execute(QStringLiteral("update Partes set FechaFactura = '2008-04-30', NFactura = 'FV08/04/00123', "
                                       "Compañia = 'MUTUA GENERAL DE SEGUROS', Nombre = 'JOSE ANTONIO FERNANDEZ GARCIA', "
                                       "Marca = 'VOLKSWAGEN', Modelo = 'PASSAT VARIANT' where NParte = 'PG04/0001'"));
        // Enough reports for the vertical scroll bar.
        for (int i = 10; i < 40; ++i)
            f.parte(QStringLiteral("PG04/00%1").arg(i), QStringLiteral("2008-04-10"), QStringLiteral("ALLIANZ"), 7, QStringLiteral("ANA"));
        ScriptedModal script;
        GestorPartes *g = abrir();
        // The sizes checked below only hold once the window is shown and its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(g));
        QCoreApplication::processEvents();
        // The frame, title bar included, must fit within 1024 × 768.
        const QSize marco = g->frameGeometry().size();
        QVERIFY2(marco.width() <= 1024 && marco.height() <= 768, qPrintable(QStringLiteral("%1 x %2").arg(marco.width()).arg(marco.height())));
        FlexGrid *grid = g->MSHPartes;
        // A horizontal maximum of 0 means the columns fit and there is nothing to scroll sideways.
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        QVERIFY(grid->verticalScrollBar()->isVisible());
        // Only columns 1 to 8 are checked; column 0 has zero width.
        for (int col = 1; col <= 8; ++col) {
            const QString titulo = grid->TextMatrix(0, col);
            // Each column ends inside the visible area, and its title plus an 8-pixel margin fits
            // within its width.
            QVERIFY2(grid->columnViewportPosition(col) + grid->columnWidth(col) <= grid->viewport()->width(), qPrintable(titulo));
            QVERIFY2(grid->horizontalHeader()->fontMetrics().horizontalAdvance(titulo) + 8 <= grid->columnWidth(col), qPrintable(titulo));
        }
        // Row 2 is PG04/0001, the second report inserted, whose invoice date was set above; column
        // 8 shows it as dd/MM/yyyy.
        QCOMPARE(grid->TextMatrix(2, 8), QStringLiteral("30/04/2008"));
        // Column 7 holds the invoice number, which must fit with the same margin.
        QVERIFY(grid->fontMetrics().horizontalAdvance(grid->TextMatrix(2, 7)) + 8 <= grid->columnWidth(7));
        // If the CAPTURA environment variable is set, the window's image is saved to the path it
        // names.
        if (!qEnvironmentVariableIsEmpty("CAPTURA"))
            g->grab().save(qEnvironmentVariable("CAPTURA"));
        script.verifyDone();
    }

    void listInTableOrder()
    {
        tresPartes();
        ScriptedModal script;
        GestorPartes *g = abrir();
        // Header plus three reports.
        QCOMPARE(g->MSHPartes->Rows(), 4);
        QStringList filas;
        for (int r = 1; r <= 3; ++r) {
            QStringList celdas;
            for (int c = 1; c <= 8; ++c)
                celdas << g->MSHPartes->TextMatrix(r, c);
            filas << celdas.join(QLatin1Char('|'));
        }
        // Rows follow insertion order. The last column, the invoice date, is empty because none
        // was set.
        QCOMPARE(filas, (QStringList{"PG04/0002|02/04/2008|ALLIANZ|BEA|1234BCD|SEAT IBIZA|No|",
                                     "PG04/0001|01/04/2008|ALLIANZ|ANA|1234BCD|SEAT IBIZA|FV08/04/00003|",
                                     "PG04/0003|09/04/2008|MAPFRE|CARLOS|1234BCD|SEAT IBIZA|No|"}));
        // Column 0 exists but has zero width, so it is never seen.
        QCOMPARE(g->MSHPartes->ColWidth(0), 0);
        // With reports listed, editing and invoice removal are enabled.
        QVERIFY(g->CmdEditar->isEnabled());
        QVERIFY(g->CmdEliminarF->isEnabled());
        // Buttons without an action stay disabled.
        for (QPushButton *b : {g->CmdEliminarP, g->CmdImprimirP, g->CmdFacturar, g->CmdImprimirF})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        script.verifyDone();
    }

    // Takes a reopened report through regenerate, cancel and save, and checks that the stored
    // lines change only on saving.
    void editThirdReportRestoreAndSaveOverItsRow()
    {
        tresPartes();
        ScriptedModal script;
        GestorPartes *g = abrir();
        // Setting row 3 and calling the cell handler stands for a click on the third report,
        // PG04/0003.
        g->MSHPartes->setRow(3);
        g->MSHPartes_EnterCell();
        g->CmdEditar->click();
        // Opening a report closes the list and enables the menu again.
        QVERIFY(!g->isLoaded());
        QVERIFY(f.menu->isEnabled());
        PartesGrua *p = form<PartesGrua>();
        QVERIFY(p->isVisible());
        QCOMPARE(p->Text1[0]->text(), QStringLiteral("PG04/0003"));
        // The number of a reopened report is read-only.
        QVERIFY(p->Text1[0]->isReadOnly());
        QCOMPARE(p->Aseg, QStringLiteral("MAPFRE"));
        // The stored header, with the insurer and its tariff row.
        QCOMPARE(p->Combo1->currentText(), QStringLiteral("MAPFRE"));
        // Text1[27] shows the insurer id, 9, and the tariff recordset is placed on a row.
        QCOMPARE(p->Text1[27]->text(), QStringLiteral("9"));
        QVERIFY(p->AdodcTarifas->recordset()->hasCurrent());
        QCOMPARE(p->OpcEntrada3->Text(), QStringLiteral("09/04/2008"));
        QCOMPARE(p->Text1[1]->text(), QStringLiteral("REF-PG04/0003"));
        QCOMPARE(p->Text1[6]->text(), QStringLiteral("1234BCD"));
        QCOMPARE(p->Text1[11]->text(), QStringLiteral("CARLOS"));
        QCOMPARE(p->Text1[13]->text(), QStringLiteral("30800"));
        QCOMPARE(p->Text1[14]->text(), QStringLiteral("LORCA"));
        QCOMPARE(p->Combo4->currentText(), QStringLiteral("CARRETERA"));
        QCOMPARE(p->OpcEntrada1->Text(), QStringLiteral("01:30"));
        QCOMPARE(p->Text1[22]->text(), QStringLiteral("32"));
        QCOMPARE(p->Text2->toPlainText(), QStringLiteral("SIN NOVEDAD"));
        // Its lines, amounts to the cent.
        QCOMPARE(p->MSHLineas->Rows(), 4);
        QCOMPARE(p->MSHLineas->TextMatrix(1, 4), QStringLiteral("12,50"));
        QCOMPARE(p->MSHLineas->TextMatrix(2, 5), QStringLiteral("1.234,00"));
        QCOMPARE(p->MSHLineas->TextMatrix(3, 2), QStringLiteral("01:30"));
        // CmdCancelar is shown for a reopened report, and saving is enabled at once because the
        // report already has lines.
        QVERIFY(p->CmdCancelar->isVisible());
        QVERIFY(p->KewlButtons1->isEnabled());
        // CopiaLineas holds one entry for each of the three stored lines.
        QCOMPARE(p->CopiaLineas.size(), 3);

        // Generated anew, then "Cancelar": the stored lines come back, with new ids, the duration as it was.
        const QStringList antes = f.lineas(QStringLiteral("PG04/0003"));
        // Ids of the stored lines, used to tell a kept row from a rewritten one.
        const QList<qlonglong> idsAntes = f.ids(QStringLiteral("PG04/0003"));
        // Vehicle and day type are set here, while the zone CARRETERA and the 32 km come from the
        // stored report.
        p->Combo2->setEditText(QStringLiteral("TURISMO"));
        p->Combo3->setEditText(QStringLiteral("LABORABLE"));
        script.answer(modal::Yes, QStringLiteral("Ya se han generado lineas, ¿desea volver a crearlas?"));
        // The window has lines, so the regenerate question comes, and Yes replaces them.
        p->KewlButtons2->click();
        QVERIFY(f.lineasVentana(p) != antes);
        // Until the report is saved the file keeps its stored lines, untouched.
        QCOMPARE(f.ids(QStringLiteral("PG04/0003")), idsAntes);
        // Cancelar restores the window's lines to the stored ones, the database rows keep their
        // ids, and the window stays open.
        p->CmdCancelar->click();
        QCOMPARE(f.lineasVentana(p), antes);
        QCOMPARE(f.lineas(QStringLiteral("PG04/0003")), antes);
        QCOMPARE(f.ids(QStringLiteral("PG04/0003")), idsAntes);
        QCOMPARE(p->MSHLineas->Rows(), 4);
        QVERIFY(p->isVisible());

        // Saved: the same row, changed.
        p->Text1[19]->setText(QStringLiteral("LUIS"));
        // Saving shows the report, which the script answers with Ok.
        script.expect(GruasFixture::esInforme, modal::Ok, "the report");
        p->KewlButtons1->click();
        QVERIFY(!p->isLoaded());
        // Saving updates the existing row instead of adding one: there is still one row for this
        // number and three rows in total.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes where NParte='PG04/0003'")), 1);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Partes")), 3);
        QCOMPARE(f.valor(QStringLiteral("select Autor from Partes where NParte='PG04/0003'")).toString(), QStringLiteral("LUIS"));
        QCOMPARE(f.valor(QStringLiteral("select Compañia from Partes where NParte='PG04/0003'")).toString(), QStringLiteral("MAPFRE"));
        // The line texts equal the stored ones, because Cancelar put them back before saving.
        QCOMPARE(f.lineas(QStringLiteral("PG04/0003")), antes);
        // Stored again with the report, as new rows, the duration as it was.
        const QList<qlonglong> idsDespues = f.ids(QStringLiteral("PG04/0003"));
        // Each of the three saved lines has an id not seen before, so saving deletes the report's
        // lines and inserts them again.
        QCOMPARE(idsDespues.size(), 3);
        for (qlonglong id : idsDespues)
            QVERIFY(!idsAntes.contains(id));
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // A report removed after the list was read: the window opens as it does for a new report, with the number
    // the load proposes.
    void reportRemovedMeanwhileOpensAsANewOne()
    {
        // Row 3 is selected, and only then is its report deleted, so the list still shows a row
        // the database no longer holds.
        tresPartes();
        ScriptedModal script;
        GestorPartes *g = abrir();
        g->MSHPartes->setRow(3);
        g->MSHPartes_EnterCell();
        f.db()->execute(QStringLiteral("delete from Partes where NParte='PG04/0003'"));
        g->CmdEditar->click();
        PartesGrua *p = form<PartesGrua>();
        QVERIFY(p->isVisible());
        // The window is not in the reopened state: its number is editable and no insurer is
        // chosen.
        QVERIFY(!p->reopened());
        // The proposed number is compared as exact text.
        QCOMPARE(p->Text1[0]->text(), QStringLiteral("PG04/00003"));
        QVERIFY(!p->Text1[0]->isReadOnly());
        QCOMPARE(p->Combo1->currentText(), QString());
        // Command6 closes the window without saving, and the menu comes back.
        p->Command6->click();
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // A reopened report closed without saving keeps the lines it was opened with.
    void reopenedReportClosedUnsavedKeepsItsLines()
    {
        // Row 1 is PG04/0002, with a single stored line.
        tresPartes();
        ScriptedModal script;
        GestorPartes *g = abrir();
        g->MSHPartes->setRow(1);
        g->MSHPartes_EnterCell();
        g->CmdEditar->click();
        PartesGrua *p = form<PartesGrua>();
        // A typed line is added to the window only: the window shows two lines while the database
        // still holds one.
        p->Text1[3]->setText(QStringLiteral("1"));
        p->Text1[4]->setText(QStringLiteral("EXTRA"));
        p->Text1[5]->setText(QStringLiteral("3"));
        p->KewlButtons4->click();
        QCOMPARE(f.lineasVentana(p).size(), 2);
        QCOMPARE(f.lineas(QStringLiteral("PG04/0002")).size(), 1);
        // Closing with Command6 leaves the stored line as it was.
        p->Command6->click();
        QCOMPARE(f.lineas(QStringLiteral("PG04/0002")), QStringList{"SALIDA|1|50|50"});
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // Removing an invoice deletes it together with its payments and clears the Albaranes row that
    // pointed to it, while the report keeps its number.
    void removeInvoice()
    {
        tresPartes();
        // An invoice, one payment and one Albaranes row, all tied to the number that PG04/0001
        // carries.
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Total) values ('FV08/04/00003', 1, '2008-04-05', 116)"));
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FV08/04/00003', '2008-04-05', 116)"));
        f.db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, NFactura) values ('AR08/04/00001', 'FV08/04/00003')"));
        ScriptedModal script;
        GestorPartes *g = abrir();
        // The first report has no invoice.
        script.expect([](const Prompt &p) {
            return p.text == QStringLiteral("El parte seleccionado no tiene factura para eliminar") && p.icon == modal::Critical;
        }, modal::Ok, "no invoice");
        // The current row is still row 1, PG04/0002, whose invoice column holds No.
        g->CmdEliminarF->click();
        // Row 2 is PG04/0001, which carries FV08/04/00003.
        g->MSHPartes->setRow(2);
        g->MSHPartes_EnterCell();
        // No: nothing goes.
        script.answer(modal::No, QStringLiteral("Seguro que quiere eliminar la factura FV08/04/00003"));
        // The question names the invoice, and No leaves the invoice table unchanged.
        g->CmdEliminarF->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 1);
        // Yes: the invoice with its payments, and its sale released.
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar la factura FV08/04/00003"));
        g->CmdEliminarF->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        // The Albaranes row is kept; only its invoice number becomes No.
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes")).toString(), QStringLiteral("No"));
        // The report keeps its number; asked again, there is nothing to remove.
        QCOMPARE(g->MSHPartes->TextMatrix(2, 7), QStringLiteral("FV08/04/00003"));
        // Both the list and the report row keep FV08/04/00003.
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Partes where NParte='PG04/0001'")).toString(),
                 QStringLiteral("FV08/04/00003"));
        script.expect([](const Prompt &p) { return p.text == QStringLiteral("El parte seleccionado no tiene factura para eliminar"); },
                      modal::Ok, "already removed");
        // With the invoice row gone, the message for a report without an invoice comes back,
        // although the report still carries the number.
        g->CmdEliminarF->click();
        script.verifyDone();
    }

    // Follows the menu to the tow-truck listing by insurer and checks the report file and the
    // selection formula it is given.
    void listingByInsurer()
    {
        f.aseguradora();
        ScriptedModal script;
        f.menu->menuItem(QStringLiteral("mGruasporcompañia"))->trigger();
        BusquedaAseguradoras *b = form<BusquedaAseguradoras>();
        QVERIFY(b->isVisible());
        // Destino is what the search window is opened with for this listing.
        QCOMPARE(b->Destino, QStringLiteral("informes"));
        // CmdAcciones[1] accepts the insurer (id 7, the only one here) and opens the date window.
        b->CmdAcciones[1]->click();
        Fechas *fechas = form<Fechas>();
        QVERIFY(fechas->isVisible());
        // Dates are typed as dd/MM/yyyy.
        fechas->opcDesde->setText(QStringLiteral("01/05/2008"));
        fechas->OpcHasta->setText(QStringLiteral("31/05/2008"));
        script.expect(GruasFixture::esInforme, modal::Ok, "the listing");
        fechas->CmdSeleccionar->click();
        // The listing prompt carries the report file in its text and the selection formula in its
        // detail.
        QVERIFY(script.shown().last().text.endsWith(QStringLiteral("/vornalgrua.rpt")));
        // The formula filters by insurer id and by invoice date between the two days. The expected
        // text is compared character for character, spacing included.
        QCOMPARE(script.shown().last().detail,
                 QStringLiteral("{Partes.Id_Ase}=7and {Partes.FechaFactura} in DateTime (2008,05,01,00, 00, 00) to "
                                "DateTime (2008,05,31 ,00, 00, 00)"));
        // CmdAcciones[2] closes the search and the menu is enabled again.
        b->CmdAcciones[2]->click();
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // Reports made here carry no invoice date: the invoiced-services listing leaves them out.
    void invoicedListingLeavesReportsWithoutInvoiceDate()
    {
        // Only PG04/0001 gets an invoice date, and it falls in May.
        tresPartes();
        f.db()->execute(QStringLiteral("update Partes set FechaFactura='2008-05-10' where NParte='PG04/0001'"));
        QString texto;
        ScriptedModal script;
        // The listing prompt is answered through f.aPdf, which gathers the listing's text into
        // texto.
        script.answerWith(f.aPdf(texto, QStringLiteral("listado")));
        // Runs the listing directly with the same formula the previous slot produced, without
        // going through the windows.
        InformeConFormula(QStringLiteral("{Partes.Id_Ase}=7and {Partes.FechaFactura} in DateTime (2008,05,01,00, 00, 00) to "
                                         "DateTime (2008,05,31 ,00, 00, 00)"),
                          f.programa->folder() + QStringLiteral("/vornalgrua.rpt"), true);
        QVERIFY2(texto.contains(QStringLiteral("PG04/0001")), qPrintable(texto));
        // PG04/0002 has no invoice date, so it is left out.
        QVERIFY(!texto.contains(QStringLiteral("PG04/0002")));
        script.verifyDone();
    }
};

// The class is declared with Q_OBJECT inside this .cpp, so the moc output for it is included at
// the end of the file.
TALLER_TEST_MAIN(TestGestorPartes)
#include "tst_gestorpartes.moc"
