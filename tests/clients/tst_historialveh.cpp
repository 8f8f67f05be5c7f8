// The vehicle history window on a real database, opened as its openers open it.
#include "application.h"
#include "database.h"
#include "fixture.h"
#include "programa.h"
#include "historialveh.h"
#include "menu.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QLabel>
#include <QTest>

// Any window that opens the history: it is disabled while the history is open.
class Abridor : public Form {
    Q_OBJECT
protected:
    // Left empty: the tests only read whether this window is enabled, so it needs no controls.
    void createControls() override {}
};

// A second plain window, shown and closed so that activation leaves the history window and then
// returns to it.
class Otra : public Form {
    Q_OBJECT
protected:
    void createControls() override {}
};

class TestHistorialVeh : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    int antiguo = 0, actual = 0, coche = 0, otroCoche = 0;

    // Runs one parameterised insert and returns the new row's id as an int, so client and vehicle
    // ids can be used as foreign keys in later inserts; the inserts for jobs and materials ignore
    // it.
    int insertar(const QString &sql, const QVariantList &valores)
    {
        db()->execute(sql, valores);
        return int(db()->lastInsertId());
    }

    // Kilometres come as a QVariant so that a null value stores NULL; OT/00003 uses this and shows
    // an empty cell.
    void odt(const QString &nodt, const QString &fecha, int idCli, int idCoche, const QString &albaran,
             const QString &factura, const QVariant &km)
    {
        insertar(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli, Id_Coche, NAlbaran, NFactura, Kilometros) "
                                "values (?, ?, ?, ?, ?, ?, ?)"),
                 {nodt, fecha, idCli, idCoche, albaran, factura, km});
    }

    void trabajo(const QString &nodt, const QString &texto)
    {
        insertar(QStringLiteral("insert into TrabajosRealizadosODT (NODT, TRealizado) values (?, ?)"), {nodt, texto});
    }

    void material(const QString &nodt, const QString &texto)
    {
        insertar(QStringLiteral("insert into MaterialesODT (NODT, Descripcion) values (?, ?)"), {nodt, texto});
    }

    // A vehicle that changed hands after its first work order, with three work orders in all.
    void historia()
    {
        // One statement serves both clients: the old owner has every field, while the current
        // owner has a null CP and a null Fax, which the address and fax labels are checked
        // against.
        const QString cli = QStringLiteral(
            "insert into Clientes (Codigo, NIF, Nombre, Direccion, CP, Localidad, Provincia, Telefono, Movil, Fax) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        antiguo = insertar(cli, {"0001", "11111111H", "JOSE GARCIA", "C/ SOL 1", "28001", "MADRID", "MADRID", "910000001",
                                 "600000001", "910000009"});
        actual = insertar(cli, {"0002", "22222222J", "ANA LOPEZ", "C/ LUNA 2", QVariant(), "GETAFE", "MADRID", "910000002",
                                "600000002", QVariant()});
        coche = insertar(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (?, ?, ?, ?)"),
                         {actual, "1234ABC", "SEAT", "IBIZA"});
        otroCoche = insertar(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (?, ?, ?, ?)"),
                             {antiguo, "5678XYZ", "FORD", "FOCUS"});
        // OT/00001 was made for the old owner but on the same vehicle, so it still belongs to that
        // vehicle's history; OT/00004 is on the other vehicle and must not appear. Dates are
        // stored as ISO text and shown day first.
        odt(QStringLiteral("OT/00001"), QStringLiteral("2008-04-01"), antiguo, coche, QStringLiteral("AL/00001"),
            QStringLiteral("FR/00001"), 15000);
        odt(QStringLiteral("OT/00002"), QStringLiteral("2008-05-20"), actual, coche, QStringLiteral("No"), QStringLiteral("No"),
            21000);
        odt(QStringLiteral("OT/00003"), QStringLiteral("2008-11-03"), actual, coche, QStringLiteral("No"),
            QStringLiteral("FR/00007"), QVariant());
        odt(QStringLiteral("OT/00004"), QStringLiteral("2008-06-01"), antiguo, otroCoche, QStringLiteral("No"),
            QStringLiteral("No"), 100);
        trabajo(QStringLiteral("OT/00001"), QStringLiteral("CAMBIO DE ACEITE"));
        trabajo(QStringLiteral("OT/00002"), QStringLiteral("PASTILLAS DE FRENO"));
        trabajo(QStringLiteral("OT/00002"), QStringLiteral("REVISAR LUCES"));
        material(QStringLiteral("OT/00001"), QStringLiteral("ACEITE 5W30"));
        material(QStringLiteral("OT/00002"), QStringLiteral("JUEGO PASTILLAS"));
    }

    // Collects the text of one column from row `desde` to the last row: 2 for the work-order grid
    // skips its header and the hidden row 1, and 1 for the small lists skips their hidden row 0.
    static QStringList columna(const FlexGrid *g, int col, int desde)
    {
        QStringList out;
        for (int r = desde; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }

    static void elegirFila(FlexGrid *g, int row)
    {
        // The model has no fixed rows, so the grid row is shifted by FixedRows() to find the model
        // index; column 1 is used because column 0 has width 0 and its rectangle would be empty.
        const QPoint p = g->visualRect(g->model()->index(row - g->FixedRows(), 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    }

    HistorialVeh *abrir(Abridor *&abridor, int idVeh)
    {
        abridor = form<Abridor>();
        abridor->Show();
        // Abrir is given the opener, and the window it opens is then fetched from the form
        // registry; a window that never gets exposed only raises a warning and does not fail the
        // test.
        HistorialVeh::Abrir(abridor, idVeh);
        HistorialVeh *h = form<HistorialVeh>();
        if (!QTest::qWaitForWindowExposed(h))
            qWarning("window not exposed");
        return h;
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

    void listsTheWorkOrdersOfTheVehicle()
    {
        historia();
        ScriptedModal script;
        Abridor *abridor = nullptr;
        HistorialVeh *h = abrir(abridor, coche);
        QCOMPARE(h->windowTitle(), QStringLiteral("Historial de Vehículo"));
        // The opener stays disabled while the history is open, and it is enabled again on close.
        QVERIFY(!abridor->isEnabled());
        FlexGrid *g = h->MshOdts;
        // Row 1 is hidden with height 0, so the data starts at row 2: the vehicle's three orders
        // in date order, without OT/00004.
        QCOMPARE(g->RowHeight(1), 0);
        QCOMPARE(columna(g, 1, 2), QStringList({"OT/00001", "OT/00002", "OT/00003"}));
        QCOMPARE(columna(g, 2, 2), QStringList({"01/04/2008", "20/05/2008", "03/11/2008"}));
        QCOMPARE(columna(g, 4, 2), QStringList({"AL/00001", "No", "No"}));
        QCOMPARE(columna(g, 5, 2), QStringList({"FR/00001", "No", "FR/00007"}));
        // OT/00003 has NULL kilometres, which show as an empty text.
        QCOMPARE(columna(g, 6, 2), QStringList({"15000", "21000", ""}));
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("NODT"));
        // Every column that is not checked for a width below is hidden with width 0.
        for (int c : {0, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
            QCOMPARE(g->ColWidth(c), 0);
        QCOMPARE(g->ColWidth(1), 1200);
        QCOMPARE(g->ColWidth(2), 1000);
        QCOMPARE(g->ColWidth(4), 1300);
        QCOMPARE(g->ColWidth(5), 1300);
        QCOMPARE(h->LblMatricula->text(), QStringLiteral("1234ABC"));
        QCOMPARE(h->LblMarca->text(), QStringLiteral("SEAT"));
        QCOMPARE(h->LblModelo->text(), QStringLiteral("IBIZA"));
        // The owner now, also for the work order made for the old owner; empty parts keep the rest.
        QCOMPARE(h->LblNombre->text(), QStringLiteral("ANA LOPEZ"));
        // Parts are joined with two blanks, and the null CP keeps its place: "C/ LUNA 2" + two
        // blanks + "" + two blanks + "GETAFE" + two blanks + "MADRID" gives four blanks before
        // GETAFE.
        QCOMPARE(h->LblDireccion->text(), QStringLiteral("C/ LUNA 2    GETAFE  MADRID"));
        QCOMPARE(h->LblNIF->text(), QStringLiteral("22222222J"));
        QCOMPARE(h->LblTelefono->text(), QStringLiteral("910000002"));
        QCOMPARE(h->LblMovil->text(), QStringLiteral("600000002"));
        // A null Fax gives an empty label rather than any placeholder text.
        QCOMPARE(h->LblFax->text(), QString());
        // The first work order's lines.
        QCOMPARE(columna(h->MSHTrabajosODT, 1, 1), QStringList{"CAMBIO DE ACEITE"});
        QCOMPARE(columna(h->MSHMateriales, 1, 1), QStringList{"ACEITE 5W30"});
        for (FlexGrid *l : {h->MSHTrabajosODT, h->MSHMateriales}) {
            QCOMPARE(l->RowHeight(0), 0);
            QCOMPARE(l->ColWidth(0), 0);
            QCOMPARE(l->ColWidth(1), 4800);
        }
        h->close();
        QVERIFY(!h->isVisible());
        QVERIFY(abridor->isEnabled());
        // Closing the window releases the record sets of all three data controls.
        QVERIFY(!h->AdodcODT->recordset());
        QVERIFY(!h->AdodcTrabajos->recordset());
        QVERIFY(!h->AdodcMateriales->recordset());
        script.verifyDone();
    }

    // The widths given are the least a column gets: a long work-order number and the date show whole.
    void workOrderNumbersAndDatesShowWhole()
    {
        historia();
        // The added order is dated 2024, so it sorts after the three from 2008 and lands in grid
        // row 5: header 0, hidden 1, rows 2 to 4, then this one.
        odt(QStringLiteral("ODT24/02/0000123"), QStringLiteral("2024-02-20"), actual, coche, QStringLiteral("AL24/02/0000123"),
            QStringLiteral("FR24/02/0000123"), 123456);
        ScriptedModal script;
        Abridor *abridor = nullptr;
        HistorialVeh *h = abrir(abridor, coche);
        FlexGrid *g = h->MshOdts;
        QCOMPARE(g->TextMatrix(5, 2), QStringLiteral("20/02/2024"));
        const QFontMetrics letra = g->fontMetrics();
        // A ColWidth of 1200 must give at least 1200 / 15 = 80 pixels; the checks that follow ask
        // for more than the text's own advance.
        QVERIFY(g->columnWidth(1) >= 1200 / 15);
        QVERIFY(g->columnWidth(1) > letra.horizontalAdvance(QStringLiteral("ODT24/02/0000123")));
        QVERIFY(g->columnWidth(2) > letra.horizontalAdvance(QStringLiteral("20/02/2024")));
        QVERIFY(g->columnWidth(4) > letra.horizontalAdvance(QStringLiteral("AL24/02/0000123")));
        QVERIFY(g->columnWidth(5) > letra.horizontalAdvance(QStringLiteral("FR24/02/0000123")));
        h->close();
        script.verifyDone();
    }

    void selectingAWorkOrderListsItsJobsAndMaterials()
    {
        historia();
        ScriptedModal script;
        Abridor *abridor = nullptr;
        HistorialVeh *h = abrir(abridor, coche);
        // Grid row 3 holds OT/00002, the second record, which is why the position is 2: rows 2, 3
        // and 4 map to positions 1, 2 and 3.
        elegirFila(h->MshOdts, 3);
        QCOMPARE(h->AdodcODT->recordset()->AbsolutePosition(), 2);
        QCOMPARE(columna(h->MSHTrabajosODT, 1, 1), QStringList({"PASTILLAS DE FRENO", "REVISAR LUCES"}));
        QCOMPARE(columna(h->MSHMateriales, 1, 1), QStringList{"JUEGO PASTILLAS"});
        // The layout of the small lists survives the new lists.
        QCOMPARE(h->MSHTrabajosODT->RowHeight(0), 0);
        QCOMPARE(h->MSHTrabajosODT->ColWidth(0), 0);
        // A work order without jobs or materials leaves both lists empty.
        elegirFila(h->MshOdts, 4);
        QCOMPARE(columna(h->MSHTrabajosODT, 1, 1), QStringList());
        QCOMPARE(columna(h->MSHMateriales, 1, 1), QStringList());
        script.verifyDone();
    }

    void datesStayDayFirstWhenTheWindowIsActivatedAgain()
    {
        historia();
        ScriptedModal script;
        Abridor *abridor = nullptr;
        HistorialVeh *h = abrir(abridor, coche);
        // Showing and closing another window moves activation away from the history and back; the
        // dates must still read day first afterwards.
        Otra *otra = form<Otra>();
        otra->Show();
        otra->close();
        QCOMPARE(Form::activeForm(), static_cast<Form *>(h));
        QCOMPARE(columna(h->MshOdts, 2, 2), QStringList({"01/04/2008", "20/05/2008", "03/11/2008"}));
        script.verifyDone();
    }

    void aVehicleWithoutWorkOrdersShowsNothing()
    {
        historia();
        // The new vehicle has a plate but no work orders; even so, the plate label is checked to
        // stay empty.
        const int nuevo = insertar(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) values (?, '0000BBB')"), {actual});
        ScriptedModal script;
        Abridor *abridor = nullptr;
        HistorialVeh *h = abrir(abridor, nuevo);
        QCOMPARE(h->AdodcODT->recordset()->RecordCount(), 0);
        // With no records the grid keeps only its header and the hidden row.
        QCOMPARE(h->MshOdts->Rows(), 2);
        QCOMPARE(h->LblMatricula->text(), QString());
        QCOMPARE(h->LblNombre->text(), QString());
        QCOMPARE(columna(h->MSHTrabajosODT, 1, 1), QStringList());
        QCOMPARE(columna(h->MSHMateriales, 1, 1), QStringList());
        h->close();
        QVERIFY(abridor->isEnabled());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestHistorialVeh)
#include "tst_historialveh.moc"
