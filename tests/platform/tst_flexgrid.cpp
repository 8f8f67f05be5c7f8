// The grid filled by code and bound to a data control on a real SQLite file: texts by row and column, the three
// row layouts, hidden rows and columns, header sorting, cell colours, the user's events and re-reading.
#include "database.h"
#include "ficherovacio.h"
#include "datacontrol.h"
#include "flexgrid.h"
#include "recordset.h"
#include "testmain.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// QTest calls init before and cleanup after every test function and every data row, so each case
// gets a new database file with the same four parts; the grids and data controls are built fresh
// inside each case.
class TestFlexGrid : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Full name of the database file inside the temporary directory; init sets it and bindParts
    // puts it in the connection string.
    QString path;
    // Shared with whatever ficheroVacio returns; cleanup drops this reference before calling
    // Database::closeAll.
    std::shared_ptr<Database> db;

    // Ordered by Id so that record k is the part with id k; the ids() comparisons and the row
    // numbers in the data tables depend on this order.
    static QString allParts() { return QStringLiteral("select Id, Codigo, Nombre, Fecha, Precio, Cantidad from Piezas order by Id"); }

    // The control is given its connection and record source and read with Refresh before the grid
    // is bound, so every test starts with a grid that is already filled.
    void bindParts(DataControl &control, FlexGrid &grid, const QString &sql = allParts())
    {
        // The connection string ends with the temporary file's path, which ties the control to the
        // database that init created.
        control.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        control.setRecordSource(sql);
        control.Refresh();
        // Binding comes last: the tests that bind an unread control
        // (controlWithoutRecordsetShowsNothing) expect an empty grid instead.
        grid.setDataSource(&control);
    }

    // Column 0 (the id) of every row from the first record row on.
    static QStringList ids(const FlexGrid &grid, int firstRow = 1)
    {
        QStringList list;
        // With one header row the records start at row 1; with a spare row they start at row 2, so
        // callers pass firstRow to skip both.
        for (int r = firstRow; r < grid.Rows(); ++r)
            list << grid.TextMatrix(r, 0);
        return list;
    }

    static QPoint cellCentre(FlexGrid &grid, int row, int col)
    {
        // The header row is not a model row, so the grid row is shifted by FixedRows; for example
        // grid row 3 with one fixed row is model row 2, whose visual rect gives the point to
        // click.
        return grid.visualRect(grid.model()->index(row - grid.FixedRows(), col)).center();
    }

    // 200 more parts, named P001 ... P200 in the opposite order of their ids.
    void addManyParts()
    {
        // The recursive CTE yields x = 1 … 200. The four rows from init come first, so the new ids
        // follow them and the names run from P200 down to P001; sorting by name therefore reverses
        // their id order.
        db->executeNative(QStringLiteral(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200)"
            " INSERT INTO Piezas (Codigo, Nombre) SELECT 'C' || x, printf('P%03d', 201 - x) FROM n;"));
    }

    // A long list in a small grid, its column 1 hidden, scrolled to the bottom and to the right.
    void showLongListScrolled(FlexGrid &grid, DataControl &control, bool bound)
    {
        addManyParts();
        // 300 × 200 px is too small for 200 rows, so a vertical scroll bar appears.
        grid.resize(300, 200);
        // A width of 0 hides column 1; the widths are set before binding and must survive it.
        grid.setColWidth(1, 0);
        // 4500 twips is 300 px per column (4500 / 15), wider than the whole grid, so a horizontal
        // scroll bar appears.
        for (int c = 2; c < 6; ++c)
            grid.setColWidth(c, 4500);
        if (bound) {
            bindParts(control, grid);
        } else {
            // The unbound list has the same 204 records plus a header as the bound one. Column 1
            // is left empty, and its width of 0 still hides it.
            grid.setCols(3);
            grid.setRows(205);
            grid.setTextMatrix(0, 0, QStringLiteral("Id"));
            grid.setTextMatrix(0, 1, QStringLiteral("Codigo"));
            grid.setTextMatrix(0, 2, QStringLiteral("Nombre"));
            for (int r = 1; r < grid.Rows(); ++r) {
                grid.setTextMatrix(r, 0, QString::number(r));
                // Names use 205 − r, so row 1 gets P204 and row 204 gets P001, again in reverse
                // order.
                grid.setTextMatrix(r, 2, QStringLiteral("P%1").arg(205 - r, 3, 10, QLatin1Char('0')));
            }
        }
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // A bound list shows its first rows at once, and the rest of a short list once the event loop is free.
        QTRY_VERIFY(grid.model()->rowCount() >= 200);
        // Scrolling right to the maximum moves the header sections as well;
        // headerRowStaysWhenScrolled checks that they follow.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        // rowAt(0) is the model row at the top of the viewport; a value above 150 proves that the
        // scroll reached the end of the list.
        QVERIFY(grid.rowAt(0) > 150);
        QVERIFY(grid.horizontalScrollBar()->value() > 0);
    }

private slots:
    void init()
    {
        // Closes any connection left open by a failed case, so ficheroVacio can create the file
        // afresh at the same path.
        Database::closeAll();
        path = dir.filePath(QStringLiteral("grid.tvx"));
        // QVERIFY stops the test function when no database comes back, so the native SQL below
        // never runs on a null pointer.
        db = ficheroVacio(path);
        QVERIFY(db);
        // The four parts cover each case the tests rely on: accented and Ñ names for Spanish
        // ordering, codes that read as numbers ('9', '10', '100') next to a text code, and a
        // fourth row whose date, money and number are NULL.
        db->executeNative(QStringLiteral(
            "CREATE TABLE Piezas (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT, Nombre TEXT, Fecha DATE,"
            " Precio MONEY, Cantidad DOUBLE);"
            "INSERT INTO Piezas (Codigo, Nombre, Fecha, Precio, Cantidad) VALUES"
            " ('10', 'OSO', '2008-12-01', 12.5, 3),"
            " ('9', 'ÁRBOL', '2008-04-01', 1234.5, 0.5),"
            " ('100', 'ÑU', '2007-12-31', 9, 10),"
            " ('A1', 'NADA', NULL, NULL, NULL);"));
    }

    void cleanup()
    {
        // The reference held here is released before closeAll, so the file is not held open
        // between cases.
        db.reset();
        Database::closeAll();
    }

    // ---- filled by code ----

    void unboundTexts()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setRows(4);
        // The counts include the header row: 4 rows means a header and three body rows.
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(grid.Cols(), 3);
        grid.setTextMatrix(0, 1, QStringLiteral("Codigo"));
        grid.setTextMatrix(3, 2, QStringLiteral("5,00"));
        QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Codigo"));
        // Text written in row 0 is the model's horizontal header data, not a model row.
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Codigo"));
        QCOMPARE(grid.TextMatrix(3, 2), QStringLiteral("5,00"));
        QCOMPARE(grid.TextMatrix(2, 2), QString());

        // Outside the grid nothing is read or written.
        grid.setTextMatrix(4, 0, QStringLiteral("x"));
        grid.setTextMatrix(0, 3, QStringLiteral("x"));
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(grid.TextMatrix(4, 0), QString());
        // A negative row reads as empty, just as a row past the end does.
        QCOMPARE(grid.TextMatrix(-1, 0), QString());

        // Rows taken away lose their texts; rows added come empty; hidden rows stay hidden.
        grid.setRowHeight(1, 0);
        // Shrinking to 3 drops row 3 with its text "5,00"; growing back to 5 brings it back empty.
        grid.setRows(3);
        grid.setRows(5);
        QCOMPARE(grid.TextMatrix(3, 2), QString());
        QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Codigo"));
        QCOMPARE(grid.RowHeight(1), 0);
        // The row hidden before the resize stays hidden, while the new row 4 gets a nonzero
        // default height.
        QVERIFY(grid.isRowHidden(0));
        QVERIFY(grid.RowHeight(4) > 0);
    }

    void unboundSortIsGeneric_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        // Empty sorts first, then numbers by value with a decimal comma (2,5 < 9 < 10, not the
        // text order "10" < "2,5"), then text.
        QTest::newRow("ascending: empty, numbers by value, then text") << true
            << QStringList{QString(), QStringLiteral("2,5"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("abc")};
        // Descending is the exact reverse, which leaves the empty cell last.
        QTest::newRow("descending") << false
            << QStringList{QStringLiteral("abc"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("2,5"), QString()};
    }

    void unboundSortIsGeneric()
    {
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        FlexGrid grid;
        grid.setCols(1);
        grid.setRows(6);
        grid.setTextMatrix(0, 0, QStringLiteral("Valor"));
        const QStringList values{QStringLiteral("10"), QStringLiteral("abc"), QStringLiteral("9"), QString(), QStringLiteral("2,5")};
        // The five values fill rows 1…5; row 0 holds the header "Valor".
        for (int i = 0; i < values.size(); ++i)
            grid.setTextMatrix(i + 1, 0, values.at(i));
        // This is the grid's overload that takes a bool for ascending order; the header row must
        // not move.
        grid.sortByColumn(0, ascending);
        QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("Valor"));
        // ids() reads column 0, which here is the only column and holds the sorted values.
        QCOMPARE(ids(grid), expected);
    }

    // ---- bound ----

    void boundLayouts_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<bool>("spareRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("firstRecordRow");
        // Four records plus the header row make 5 rows.
        QTest::newRow("header row: record k in row k") << 1 << false << 5 << 1;
        // The spare row sits between the header and the records, so there are 6 rows and the first
        // record is at row 2.
        QTest::newRow("spare row: record k in row k + 1") << 1 << true << 6 << 2;
        // With no fixed row the four records are the only rows, and record 1 is at row 0.
        QTest::newRow("no header: record k in row k - 1") << 0 << false << 4 << 0;
    }

    void boundLayouts()
    {
        QFETCH(int, fixedRows);
        QFETCH(bool, spareRow);
        QFETCH(int, rows);
        QFETCH(int, firstRecordRow);
        DataControl control;
        FlexGrid grid;
        grid.setFixedRows(fixedRows);
        grid.setSpareRow(spareRow);
        bindParts(control, grid);
        QCOMPARE(grid.Rows(), rows);
        QCOMPARE(grid.Cols(), 6);
        // All three layouts list ids 1…4 in order from the first record row.
        QCOMPARE(ids(grid, firstRecordRow), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(grid.TextMatrix(firstRecordRow, 2), QStringLiteral("OSO"));
        if (fixedRows == 1) {
            QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("Nombre"));
            QVERIFY(grid.horizontalHeader()->isVisibleTo(&grid));
        } else {
            // Without a fixed row the horizontal header is not shown at all.
            QVERIFY(!grid.horizontalHeader()->isVisibleTo(&grid));
        }
        // The spare row is blank in every column.
        if (spareRow)
            QCOMPARE(grid.TextMatrix(1, 2), QString());
        // The first record is the current row.
        QCOMPARE(grid.Row(), firstRecordRow);
    }

    void boundTextsByKind_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        // Row 2 is the part ÁRBOL, stored as '2008-04-01' and shown as day/month/year.
        QTest::newRow("date day first") << 2 << 3 << "01/04/2008";
        // 1234.5 is shown with a decimal comma and without a thousands separator or trailing
        // zeros.
        QTest::newRow("money with a decimal comma") << 2 << 4 << "1234,5";
        QTest::newRow("number with a decimal comma") << 2 << 5 << "0,5";
        QTest::newRow("counter") << 3 << 0 << "3";
        QTest::newRow("text") << 3 << 2 << "ÑU";
        // Row 4 is the part whose date, money and number are all NULL; they read as empty text,
        // not "0" or a default date.
        QTest::newRow("null date") << 4 << 3 << "";
        QTest::newRow("null money") << 4 << 4 << "";
    }

    void boundTextsByKind()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        QCOMPARE(grid.TextMatrix(row, col), text);
        // The model answers with the same text as TextMatrix, one row lower because the header row
        // is not a model row.
        QCOMPARE(grid.model()->data(grid.model()->index(row - 1, col)).toString(), text);
    }

    // A width given is the least a column gets: it grows to show a whole date or document number, and a
    // name of several words may still be cut at a blank.
    void columnsGrowToShowWholeDatesAndNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("twips");
        QTest::addColumn<bool>("grows");
        QTest::newRow("document number in a narrow column") << "ODT/0000123" << 600 << true;
        QTest::newRow("date in a narrow column") << "20/02/2024" << 600 << true;
        QTest::newRow("amount") << "1.234.567,89" << 300 << true;
        QTest::newRow("default width") << "FV24/05/000123" << -1 << true;
        QTest::newRow("wide enough already") << "7" << 1500 << false;
        QTest::newRow("name of several words") << "JOSE GARCIA DE LA FUENTE MARTINEZ" << 1500 << false;
    }

    void columnsGrowToShowWholeDatesAndNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, twips);
        QFETCH(bool, grows);
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        grid.setTextMatrix(2, 1, text);
        grid.setColWidth(1, twips);
        // Twips become pixels by dividing by 15; a width of -1 means the default of 960 twips, so
        // 64 px; 600 twips gives 40 px.
        const int given = (twips < 0 ? 960 : twips) / 15;
        // ColWidth reports the twips that were given, not the widened pixel width.
        QCOMPARE(grid.ColWidth(1), twips < 0 ? 960 : twips);
        // The given width is a lower bound: a column may grow beyond it but never shrink below.
        QVERIFY(grid.columnWidth(1) >= given);
        if (grows)
            QVERIFY2(grid.columnWidth(1) > grid.fontMetrics().horizontalAdvance(text),
                     qPrintable(QStringLiteral("%1 px for %2").arg(grid.columnWidth(1)).arg(text)));
        else
            QCOMPARE(grid.columnWidth(1), given);
        // A bound list read again keeps the rule: the dates of the list fit.
        control.Refresh();
        // 300 twips is only 20 px, yet after the re-read the dates in column 3 must still fit
        // whole.
        grid.setColWidth(3, 300);
        QVERIFY(grid.columnWidth(3) > grid.fontMetrics().horizontalAdvance(QStringLiteral("31/12/2007")));
    }

    // A grid on screen gives the room it has free to a column whose text is cut, also when the text comes
    // after the grid is shown (a line added to a document), and takes it back when the text goes.
    void aLineAddedOnScreenGetsTheRoomBesideIt()
    {
        FlexGrid grid;
        grid.resize(700, 200);
        grid.setCols(3);
        grid.setRows(2);
        grid.setFixedRows(1);
        for (int c = 0; c < 3; ++c)
            grid.setColWidth(c, 1200);
        grid.setTextMatrix(1, 1, QStringLiteral("ACEITE"));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int before = grid.columnWidth(1);
        const QString largo = QStringLiteral("ACEITE MOTOR 5W30 (LITRO) (GAMA ECONOMICA)");
        // The row is added after the grid is shown, to cover text that arrives while the grid is
        // on screen.
        grid.setRows(3);
        grid.setTextMatrix(2, 1, largo);
        // QTRY allows the widening to happen after the event loop runs rather than at once.
        QTRY_VERIFY2(grid.columnWidth(1) > grid.fontMetrics().horizontalAdvance(largo),
                     qPrintable(QStringLiteral("%1 px").arg(grid.columnWidth(1))));
        // The room comes only from free space: the three columns together never exceed the
        // viewport.
        QVERIFY(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2) <= grid.viewport()->width());
        grid.setRows(2);
        // Removing the row with the long text gives the column back exactly its earlier width.
        QTRY_COMPARE(grid.columnWidth(1), before);
    }

    void controlWithoutRecordsetShowsNothing()
    {
        // This control is never read, so it has no record set to show.
        DataControl unused;
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        // Rebinding to a control without a record set empties the grid completely, header
        // included.
        grid.setDataSource(&unused);
        QCOMPARE(grid.Rows(), 0);
        QCOMPARE(grid.Cols(), 0);
        QCOMPARE(grid.TextMatrix(0, 0), QString());
        // Binding the list again shows it again.
        grid.setDataSource(&control);
        // Five rows: the header plus the four records.
        QCOMPARE(grid.Rows(), 5);
        // Emptied by code, it shows the list again at the next reading.
        grid.setRows(0);
        QCOMPARE(grid.Rows(), 0);
        QCOMPARE(grid.TextMatrix(1, 1), QString());
        QCOMPARE(grid.model()->rowCount(), 0);
        // The next reading of the bound control fills the grid again, even though it was emptied
        // by code.
        control.Refresh();
        QCOMPARE(grid.Rows(), 5);
    }

    void listThatFailsHalfWayIsDrawnUpToWhereItFails()
    {
        // The 300th of 400 rows cannot be read (its value overflows); the grid draws what it reaches.
        db->executeNative(QStringLiteral(
            "CREATE TABLE Numeros (Id INTEGER PRIMARY KEY, N INTEGER);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
            " INSERT INTO Numeros SELECT i, CASE WHEN i = 300 THEN -9223372036854775807 - 1 ELSE i END FROM n;"));
        DataControl control;
        FlexGrid grid;
        // abs() of the smallest 64-bit integer cannot be represented, so SQLite fails on the
        // record with id 300.
        bindParts(control, grid, QStringLiteral("select Id, abs(N) from Numeros order by Id"));
        // Before scrolling, the grid counts all 400 records plus its header, although the failing
        // row has not been read yet.
        QCOMPARE(grid.Rows(), 401);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Scrolling to model row 320 forces reading past record 300, where the failure happens.
        grid.scrollTo(grid.model()->index(320, 0));
        // Drawing must still produce an image after the failure.
        QVERIFY(!grid.grab().isNull());
        // After the failure the record set keeps only the 299 records read before it.
        QCOMPARE(control.recordset()->RecordCount(), 299);
        // Model row 298 is record 299, the last one read; rows past the failure read as empty
        // text.
        QCOMPARE(grid.model()->data(grid.model()->index(298, 1)).toString(), QStringLiteral("299"));
        QCOMPARE(grid.model()->data(grid.model()->index(320, 1)).toString(), QString());
    }

    void requeryToEmptySetLeavesHeaderOnly()
    {
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        // This text set by code must vanish when the list is read again.
        grid.setTextMatrix(1, 1, QStringLiteral("cambiado"));
        // The parameter fills the "?" with "nada"; no code matches it, so the set is empty.
        control.setRecordSource(QStringLiteral("select Id, Codigo, Nombre, Fecha, Precio, Cantidad from Piezas where Codigo = ?"),
                                {QStringLiteral("nada")});
        control.Refresh();
        // An empty set leaves only the header row, with all six column captions from the query.
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.Cols(), 6);
        QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Codigo"));
        // The row that held "cambiado" no longer exists, so reading it gives an empty string.
        QCOMPARE(grid.TextMatrix(1, 1), QString());
        QCOMPARE(grid.model()->rowCount(), 0);

        control.setRecordSource(allParts());
        control.Refresh();
        QCOMPARE(grid.Rows(), 5);
        // Reading the full list again shows the stored code "10", not the text set by code before.
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("10"));
    }

    void setTextMatrixOverridesBoundCellUntilReread()
    {
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        grid.setTextMatrix(1, 3, QStringLiteral("1 dic 2008"));
        // Writing into row 0 replaces the column caption in the model's header data.
        grid.setTextMatrix(0, 4, QStringLiteral("Importe"));
        QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("1 dic 2008"));
        QCOMPARE(grid.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Importe"));
        // Only the written cell changes; the record below it still shows its own formatted date.
        QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("01/04/2008"));
        // The record set keeps its value.
        QCOMPARE(control.recordset()->value(1, 3).toString(), QStringLiteral("2008-12-01"));

        // A requery through the record set, not through the control, also drops every text set by
        // code, both in cells and in the header.
        control.recordset()->Requery();
        QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("01/12/2008"));
        QCOMPARE(grid.TextMatrix(0, 4), QStringLiteral("Precio"));
    }

    // A column format changes what record cells show, as they are read, and outlives a new reading; the header,
    // texts set by code and the record set stay as they are.
    void columnFormatAppliesAsCellsAreRead()
    {
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        // Counts calls to the format function; their exact number depends on how often cells are
        // read, so only a lower bound is checked.
        int llamadas = 0;
        // The function receives the text the grid would show (the day-first date) and returns what
        // the cell displays.
        grid.setColFormat(3, [&llamadas](const QString &t) {
            ++llamadas;
            return QStringLiteral("<") + t + QStringLiteral(">");
        });
        QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("<01/04/2008>"));
        // The header caption is not passed through the format.
        QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("Fecha"));
        grid.setTextMatrix(1, 3, QStringLiteral("hoy"));
        // Text set by code is shown as it was written, without the format.
        QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("hoy"));
        QVERIFY(llamadas >= 1);
        control.recordset()->Requery();
        // After the requery the override is gone and the record's date goes through the format
        // again.
        QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("<01/12/2008>"));
        QCOMPARE(control.recordset()->value(1, 3).toString(), QStringLiteral("2008-12-01"));
        // An empty function removes the format, and record cells show their plain text again.
        grid.setColFormat(3, {});
        QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("01/12/2008"));
    }

    void pendingNewRowIsNotShown()
    {
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        grid.setTextMatrix(1, 4, QStringLiteral("12,50"));
        // Grid row 2 is hidden so the test can check that AddNew and CancelUpdate keep the hidden
        // row.
        grid.setRowHeight(2, 0);
        Recordset *rs = control.recordset();

        // The pending new record adds no row to the grid: there are still 5 rows, and row 4 is the
        // last stored record, NADA.
        rs->AddNew();
        QCOMPARE(grid.Rows(), 5);
        QCOMPARE(grid.TextMatrix(4, 2), QStringLiteral("NADA"));
        rs->CancelUpdate();
        QCOMPARE(grid.Rows(), 5);
        // Cancelling the new record does not re-read the grid, so texts set by code and hidden
        // rows stay.
        QCOMPARE(grid.TextMatrix(1, 4), QStringLiteral("12,50"));
        QCOMPARE(grid.RowHeight(2), 0);

        // A grid bound while the row is pending does not show it either.
        rs->AddNew();
        FlexGrid second;
        // A second grid bound while the new record is pending counts only the four stored records.
        second.setDataSource(&control);
        QCOMPARE(second.Rows(), 5);
        rs->CancelUpdate();
        QCOMPARE(second.Rows(), 5);
    }

    void deletedRecordIsReadAgain()
    {
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        grid.setTextMatrix(1, 4, QStringLiteral("12,50"));
        // Deleting re-reads the grid: one row fewer, and the override on row 1 is gone with the
        // record it covered.
        control.recordset()->Delete();  // the first record
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(ids(grid), (QStringList{"2", "3", "4"}));
        // Row 1 now shows record 2, whose price 1234.5 reads "1234,5".
        QCOMPARE(grid.TextMatrix(1, 4), QStringLiteral("1234,5"));
    }

    void detachingKeepsWhatIsShown()
    {
        DataControl control;
        FlexGrid grid;
        grid.setSpareRow(true);
        bindParts(control, grid);
        grid.setRowHeight(1, 0);
        grid.setRowHeight(3, 0);
        grid.setTextMatrix(2, 3, QStringLiteral("01/12/2008"));
        // Detaching leaves the grid with its rows, texts and hidden rows as they were.
        grid.setDataSource(nullptr);
        QVERIFY(!grid.DataSource());

        control.setRecordSource(QStringLiteral("select Id from Piezas where Id = 4"));
        // Reading the control again no longer reaches the grid, which still has the header, the
        // spare row and four records (6 rows).
        control.Refresh();
        QCOMPARE(grid.Rows(), 6);
        QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("Nombre"));
        QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("01/12/2008"));
        // Row 5 is the fourth record, NADA, which the new query would not return, proving the grid
        // was left alone.
        QCOMPARE(grid.TextMatrix(5, 2), QStringLiteral("NADA"));
        QCOMPARE(grid.RowHeight(1), 0);
        QCOMPARE(grid.RowHeight(3), 0);
    }

    // ---- widths and heights ----

    void widthZeroHidesColumn()
    {
        FlexGrid grid;
        // Widths may be given before the grid has the column.
        grid.setColWidth(0, 0);
        grid.setColWidth(2, 1500);
        DataControl control;
        bindParts(control, grid);
        QVERIFY(grid.isColumnHidden(0));
        QCOMPARE(grid.ColWidth(0), 0);
        // 1500 twips / 15 = 100 px.
        QCOMPARE(grid.columnWidth(2), 100);
        QCOMPARE(grid.ColWidth(2), 1500);
        QVERIFY(!grid.isColumnHidden(1));

        // Reading again keeps both the hidden column and the given width.
        control.Refresh();
        QVERIFY(grid.isColumnHidden(0));
        QCOMPARE(grid.columnWidth(2), 100);

        grid.setColWidth(0, 600);
        QVERIFY(!grid.isColumnHidden(0));
        // A nonzero width shows the column again: 600 twips / 15 = 40 px.
        QCOMPARE(grid.columnWidth(0), 40);
    }

    void rowHeightZeroHidesRow()
    {
        DataControl control;
        FlexGrid grid;
        // With the spare row, grid row 1 is model row 0 and grid row 3 is model row 2, as the
        // isRowHidden checks show.
        grid.setSpareRow(true);
        bindParts(control, grid);
        const int normal = grid.RowHeight(2);
        QVERIFY(normal > 0);
        grid.setRowHeight(1, 0);
        grid.setRowHeight(3, 0);
        // 250 twips is about 16.7 px; the model row below (grid row 4, model row 3) gets 17 px
        // after rounding.
        grid.setRowHeight(4, 250);
        QVERIFY(grid.isRowHidden(0));
        QVERIFY(grid.isRowHidden(2));
        // RowHeight takes grid rows in twips while rowHeight takes model rows in pixels, so the
        // two calls below look at different rows.
        QCOMPARE(grid.RowHeight(3), 0);
        QCOMPARE(grid.rowHeight(3), 17);
        QCOMPARE(grid.RowHeight(4), 250);
        // A row past the end reports height 0.
        QCOMPARE(grid.RowHeight(9), 0);

        // Reading the list again shows the records at their normal height; the spare row stays hidden.
        control.Refresh();
        // After Refresh the spare row (grid row 1) stays hidden while the records return to their
        // normal height.
        QCOMPARE(grid.RowHeight(1), 0);
        QVERIFY(grid.isRowHidden(0));
        QCOMPARE(grid.RowHeight(3), normal);
        QVERIFY(!grid.isRowHidden(2));
        // The 250-twip row is back to the normal height as well: normal / 15 in pixels.
        QCOMPARE(grid.rowHeight(3), normal / 15);

        // Also after an empty list in between.
        grid.setRowHeight(3, 0);
        control.setRecordSource(QStringLiteral("select Id, Codigo from Piezas where Id = -1"));
        control.Refresh();
        // An empty list leaves the header and the spare row.
        QCOMPARE(grid.Rows(), 2);
        control.setRecordSource(allParts());
        control.Refresh();
        // Hiding grid row 3 before the empty list does not carry over to the full list read after
        // it.
        QVERIFY(!grid.isRowHidden(2));
        QVERIFY(grid.isRowHidden(0));

        // Hiding the header row hides the header.
        grid.setRowHeight(0, 0);
        QVERIFY(!grid.horizontalHeader()->isVisibleTo(&grid));
    }

    void headerRowStaysWhenScrolled_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::newRow("bound list") << true;
        QTest::newRow("list filled by code") << false;
    }

    void headerRowStaysWhenScrolled()
    {
        QFETCH(bool, bound);
        DataControl control;
        FlexGrid grid;
        showLongListScrolled(grid, control, bound);
        // QVERIFY inside the helper only returns from the helper, so the test checks for a failure
        // and stops here itself.
        if (QTest::currentTestFailed())
            return;

        // The captions sit over the first visible line, in the grid's own frame, and nothing covers them.
        QHeaderView *h = grid.horizontalHeader();
        QVERIFY(h->isVisible());
        // The viewport begins on the pixel right below the header, so the captions take no line of
        // the body.
        QCOMPARE(grid.viewport()->geometry().top(), h->geometry().bottom() + 1);
        const QPoint captions = h->mapTo(&grid, QPoint(h->width() / 2, h->height() / 2));
        // The widget at the middle of the header is the header's viewport, so no other child
        // covers the captions.
        QCOMPARE(grid.childAt(captions), h->viewport());
        for (int c = 0; c < grid.Cols(); ++c)
            QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString(), grid.TextMatrix(0, c));
        QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("Nombre"));

        // The captions stay over their columns: the hidden one stays hidden, the others follow the scrolling.
        QVERIFY(h->isSectionHidden(1));
        for (int c : {0, 2}) {
            // The header sections scroll with their columns: each section starts where its column
            // starts and has the same width.
            QCOMPARE(h->sectionViewportPosition(c), grid.columnViewportPosition(c));
            QCOMPARE(h->sectionSize(c), grid.columnWidth(c));
        }
        // Column 2 now starts left of where column 0 ends, which shows that the horizontal scroll
        // moved the columns.
        QVERIFY(grid.columnViewportPosition(2) < grid.columnWidth(0));
    }

    void headerClickAfterScrollingSorts()
    {
        DataControl control;
        FlexGrid grid;
        showLongListScrolled(grid, control, true);
        if (QTest::currentTestFailed())
            return;
        // The handler sorts the clicked column ascending; the grid itself does not sort on a
        // header click in this test.
        connect(&grid, &FlexGrid::HeaderClick, &grid, [&grid](int col) { grid.sortByColumn(col, true); });
        QSignalSpy header(&grid, &FlexGrid::HeaderClick);
        QSignalSpy enter(&grid, &FlexGrid::EnterCell);
        QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("OSO"));

        QHeaderView *h = grid.horizontalHeader();
        // The point is given in the header viewport's coordinates, so it stays on section 2 after
        // horizontal scrolling.
        const QPoint pos(h->sectionViewportPosition(2) + h->sectionSize(2) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, pos);
        QCOMPARE(header.count(), 1);
        QCOMPARE(header.at(0).at(0).toInt(), 2);
        // A click on the header reports mouse row 0, the header row, and does not enter a cell.
        QCOMPARE(grid.MouseRow(), 0);
        QCOMPARE(grid.MouseCol(), 2);
        QCOMPARE(enter.count(), 0);
        // Names sort in Spanish order: ÁRBOL, NADA, ÑU, OSO, then P001 … P200, so row 5 is P001
        // and the last row is P200.
        QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("ÁRBOL"));
        QCOMPARE(grid.TextMatrix(5, 2), QStringLiteral("P001"));
        QCOMPARE(grid.TextMatrix(grid.Rows() - 1, 2), QStringLiteral("P200"));
        // The header stays visible after the sort.
        QVERIFY(h->isVisible());
    }

    void headerRowHeight_data()
    {
        QTest::addColumn<int>("fixedRows");
        QTest::addColumn<int>("twips");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("pixels");  // -1: the header's natural height
        QTest::newRow("default") << 1 << -1 << true << -1;
        // 600 twips / 15 = 40 px.
        QTest::newRow("taller") << 1 << 600 << true << 40;
        QTest::newRow("height 0") << 1 << 0 << false << 0;
        QTest::newRow("no header row") << 0 << -1 << false << 0;
    }

    void headerRowHeight()
    {
        QFETCH(int, fixedRows);
        QFETCH(int, twips);
        QFETCH(bool, shown);
        QFETCH(int, pixels);
        FlexGrid grid;
        grid.resize(300, 200);
        grid.setCols(2);
        grid.setRows(10);
        grid.setTextMatrix(0, 0, QStringLiteral("Codigo"));
        // A height given before goes back to the default.
        grid.setRowHeight(0, 300);
        grid.setRowHeight(0, twips);
        // The fixed rows are set after the heights, so the heights must hold whatever the order.
        grid.setFixedRows(fixedRows);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        QHeaderView *h = grid.horizontalHeader();
        QCOMPARE(h->isVisible(), shown);
        if (shown) {
            QCOMPARE(h->height(), pixels < 0 ? h->sizeHint().height() : pixels);
            QCOMPARE(grid.viewport()->geometry().top(), h->geometry().bottom() + 1);
        } else {
            // The rows start at the top; with no header row, row 0 is the first line.
            QCOMPARE(grid.viewport()->geometry().top(), grid.frameWidth());
            // Pixel 1 of the viewport falls in model row 0; with no header row that is grid row 0.
            QCOMPARE(grid.rowAt(1), 0);
            // Hiding the header does not erase the text written into row 0.
            QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("Codigo"));
        }
    }

    void spareRowHeightSetWhileEmptyHolds()
    {
        DataControl unused;
        DataControl control;
        FlexGrid grid;
        grid.setSpareRow(true);
        // Binding to an unread control empties the grid before the spare row is hidden.
        grid.setDataSource(&unused);
        grid.setRowHeight(1, 0);
        // The grid is emptied again; the spare row's height 0 must outlast this.
        grid.setRows(0);
        bindParts(control, grid);
        QCOMPARE(grid.RowHeight(1), 0);
        // Once bound, the spare row (model row 0) is still hidden.
        QVERIFY(grid.isRowHidden(0));
    }

    // ---- sorting ----

    void sortBound_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<QStringList>("expected");
        // By price: NULL first (id 4), then 9 (id 3), 12.5 (id 1), 1234.5 (id 2).
        QTest::newRow("money ascending, empty first") << 4 << true << false << QStringList{"4", "3", "1", "2"};
        QTest::newRow("money descending") << 4 << false << false << QStringList{"2", "1", "3", "4"};
        // By date: NULL, 2007-12-31 (id 3), 2008-04-01 (id 2), 2008-12-01 (id 1).
        QTest::newRow("date ascending") << 3 << true << false << QStringList{"4", "3", "2", "1"};
        QTest::newRow("date descending") << 3 << false << false << QStringList{"1", "2", "3", "4"};
        // With the dates written day first, plain text order would give ids 4, 2, 1, 3; the
        // expected 4, 3, 2, 1 shows they are compared as dates.
        QTest::newRow("date shown day first") << 3 << true << true << QStringList{"4", "3", "2", "1"};
        // '9' < '10' < '100' by value, then the text code 'A1'.
        QTest::newRow("codes that read as numbers") << 1 << true << false << QStringList{"2", "1", "3", "4"};
        // ÁRBOL, NADA, ÑU, OSO: Á sorts with A and Ñ comes after N.
        QTest::newRow("names in Spanish order") << 2 << true << false << QStringList{"2", "4", "3", "1"};
    }

    void sortBound()
    {
        QFETCH(int, col);
        QFETCH(bool, ascending);
        QFETCH(bool, dayFirst);
        QFETCH(QStringList, expected);
        DataControl control;
        FlexGrid grid;
        grid.setSpareRow(true);
        bindParts(control, grid);
        if (dayFirst) {
            const QStringList dates{"01/12/2008", "01/04/2008", "31/12/2007", ""};
            for (int i = 0; i < dates.size(); ++i)
                grid.setTextMatrix(i + 2, 3, dates.at(i));
        }
        grid.sortByColumn(col, ascending);
        QCOMPARE(ids(grid, 2), expected);
        // The header keeps the record set's field name after the sort.
        QCOMPARE(grid.TextMatrix(0, col), control.recordset()->fieldName(col));
        // The record set keeps its order.
        QCOMPARE(control.recordset()->value(1, 0).toLongLong(), 1);
    }

    void sortCarriesRowStateAndCurrentRow()
    {
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        // Grid row 2 is id 2 (1234.5), the highest price.
        grid.setRow(2);  // id 2, the dearest part
        grid.setCol(1);
        grid.setCellFontBold(true);
        grid.setRowHeight(1, 0);  // id 1
        // The text set by code equals id 3's stored price of 9, so it does not change the expected
        // order.
        grid.setTextMatrix(3, 4, QStringLiteral("9,00"));  // id 3

        // This is the view's overload with Qt::SortOrder.
        grid.sortByColumn(4, Qt::DescendingOrder);
        QCOMPARE(ids(grid), (QStringList{"2", "1", "3", "4"}));
        // The current row follows id 2 to the top, together with its bold cell.
        QCOMPARE(grid.Row(), 1);
        QVERIFY(grid.CellFontBold());
        // Id 1 is now at grid row 2, still at height 0, which is model row 1.
        QCOMPARE(grid.RowHeight(2), 0);
        QVERIFY(grid.isRowHidden(1));
        QVERIFY(!grid.isRowHidden(0));
        // The override moved with id 3 to row 3 and still reads "9,00".
        QCOMPARE(grid.TextMatrix(3, 4), QStringLiteral("9,00"));
        QCOMPARE(grid.selectionModel()->currentIndex().row(), 0);
    }

    // ---- cell look ----

    void cellColoursAndBold()
    {
        DataControl control;
        FlexGrid grid;
        bindParts(control, grid);
        grid.setRow(3);
        grid.setCol(2);
        // A cell with no colour of its own reports the grid's back and fore colours.
        QCOMPARE(grid.CellBackColor(), grid.BackColor());
        QCOMPARE(grid.CellForeColor(), grid.ForeColor());
        QVERIFY(!grid.CellFontBold());

        grid.setCellBackColor(grid.BackColorSel());
        grid.setCellForeColor(grid.BackColor());
        grid.setCellFontBold(true);
        QCOMPARE(grid.CellBackColor(), grid.BackColorSel());
        QCOMPARE(grid.CellForeColor(), grid.BackColor());
        QVERIFY(grid.CellFontBold());
        const QModelIndex cell = grid.model()->index(2, 2);
        // Model index (2, 2) is grid row 3, column 2, the current cell; the model gives its colour
        // and bold font.
        QCOMPARE(grid.model()->data(cell, Qt::BackgroundRole).value<QColor>(), grid.BackColorSel());
        QVERIFY(grid.model()->data(cell, Qt::FontRole).value<QFont>().bold());

        // Another cell of the row is untouched.
        grid.setCol(1);
        // Colour and bold belong to one cell, not to the whole row.
        QVERIFY(!grid.CellFontBold());

        // A new list starts plain.
        control.Refresh();
        grid.setRow(3);
        grid.setCol(2);
        QVERIFY(!grid.CellFontBold());
        QCOMPARE(grid.CellBackColor(), grid.BackColor());
    }

    // What is drawn: a cell's own colours, the chosen row in the selection colour, a number at the right edge of
    // its column and a word at the left, and a text longer than its column cut at the column's edge.
    void cellsAreDrawnAsTheyRead()
    {
        FlexGrid grid;
        grid.resize(420, 160);
        grid.setCols(3);
        grid.setRows(5);
        // Each column is 100 × 15 twips, exactly 100 px wide.
        grid.setColWidth(0, 100 * 15);
        grid.setColWidth(1, 100 * 15);
        grid.setColWidth(2, 100 * 15);
        grid.setColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        grid.setTextMatrix(1, 0, QStringLiteral("OSO"));
        grid.setTextMatrix(1, 1, QStringLiteral("5,00"));
        grid.setTextMatrix(2, 0, QStringLiteral("TRANSPORTES MORENO SOCIEDAD COOPERATIVA"));
        // Row 3, column 0 gets white text on red; row 4 then becomes current, so it is drawn in
        // the selection colour.
        grid.setRow(3);
        grid.setCol(0);
        grid.setCellBackColor(QColor(200, 0, 0));
        grid.setCellForeColor(QColor(255, 255, 255));
        grid.setTextMatrix(3, 0, QStringLiteral("ROJO"));
        grid.setRow(4);
        // Only the viewport is grabbed, so the rects below are in the same coordinates as the
        // image.
        const QImage image = grid.viewport()->grab().toImage();
        // The lambda takes grid rows and subtracts 1 for the header row.
        auto rect = [&](int row, int col) { return grid.visualRect(grid.model()->index(row - 1, col)); };
        // Dark pixels (text) in a part of a cell.
        auto ink = [&](const QRect &r) {
            int n = 0;
            // The border pixels of the rect are skipped, so grid lines do not count as ink; a
            // pixel counts when its grey level is below 100.
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                for (int x = r.left() + 1; x < r.right(); ++x)
                    n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
            return n;
        };
        auto leftHalf = [](QRect r) { r.setRight(r.left() + r.width() / 2); return r; };
        auto rightHalf = [](QRect r) { r.setLeft(r.left() + r.width() / 2); return r; };

        QVERIFY(ink(leftHalf(rect(1, 0))) > 0);
        // A word in a left-aligned column leaves the right half of its cell blank.
        QCOMPARE(ink(rightHalf(rect(1, 0))), 0);
        QVERIFY(ink(rightHalf(rect(1, 1))) > 0);
        // The right-aligned number leaves the left half of its cell blank.
        QCOMPARE(ink(leftHalf(rect(1, 1))), 0);
        QVERIFY(ink(rect(2, 0)) > 0);
        // The long text in row 2, column 0 is cut at the column edge and does not spill into
        // column 1.
        QCOMPARE(ink(rect(2, 1)), 0);  // the long text stops at its column's edge
        const QRect red = rect(3, 0);
        // The pixel is taken near the right edge of the red cell, away from its left-aligned text.
        QCOMPARE(QColor(image.pixel(red.right() - 2, red.center().y())), QColor(200, 0, 0));
        const QRect chosen = rect(4, 2);
        // The centre of a cell in the current row shows the selection colour.
        QCOMPARE(QColor(image.pixel(chosen.center())), grid.BackColorSel());
    }

    void coloursReadTheSameInAnyState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("in use") << QStringLiteral("active");
        QTest::newRow("disabled") << QStringLiteral("disabled");
        QTest::newRow("window not active") << QStringLiteral("inactive");
    }

    // The windows tell marked rows by comparing a cell's background with the grid's.
    void coloursReadTheSameInAnyState()
    {
        QFETCH(QString, state);
        DataControl control;
        FlexGrid grid;
        QPalette colours = grid.palette();
        const QList<QPalette::ColorRole> roles{QPalette::Base, QPalette::Highlight, QPalette::Text};
        for (QPalette::ColorRole role : roles) {
            // Every role gets a different colour in each state, and adding the role value keeps
            // the three roles apart.
            colours.setColor(QPalette::Active, role, QColor(10, 20, 30 + role));
            colours.setColor(QPalette::Inactive, role, QColor(110, 120, 130 + role));
            colours.setColor(QPalette::Disabled, role, QColor(210, 220, 230 + role));
        }
        grid.setPalette(colours);
        bindParts(control, grid);
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        QWidget other;
        if (state == QLatin1String("disabled")) {
            grid.setEnabled(false);
        } else if (state == QLatin1String("inactive")) {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        // The grid is drawn in the colours of its state.
        QCOMPARE(grid.palette().color(QPalette::Base) == colours.color(QPalette::Active, QPalette::Base),
                 state == QLatin1String("active"));

        // BackColor, BackColorSel and ForeColor always report the active colours, whatever the
        // state.
        QCOMPARE(grid.BackColor(), colours.color(QPalette::Active, QPalette::Base));
        QCOMPARE(grid.BackColorSel(), colours.color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(grid.ForeColor(), colours.color(QPalette::Active, QPalette::Text));
        grid.setRow(2);
        grid.setCol(1);
        QCOMPARE(grid.CellBackColor(), grid.BackColor());
        QCOMPARE(grid.CellForeColor(), grid.ForeColor());

        // Marking and clearing the mark.
        grid.setCellBackColor(grid.BackColorSel());
        // A marked cell differs from BackColor, and clearing the mark makes them equal again, even
        // while disabled or inactive.
        QVERIFY(grid.CellBackColor() != grid.BackColor());
        grid.setCellBackColor(grid.BackColor());
        QCOMPARE(grid.CellBackColor(), grid.BackColor());

        // A mark cleared in that state stays cleared in use.
        grid.setEnabled(true);
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        // Back in use, the cleared mark still reads as the grid's back colour, which is also the
        // palette's current Base.
        QCOMPARE(grid.CellBackColor(), grid.BackColor());
        QCOMPARE(grid.palette().color(QPalette::Base), grid.BackColor());
    }

    // ---- events ----

    void enterCellOnUserMovesOnly()
    {
        DataControl control;
        FlexGrid grid;
        grid.resize(700, 300);
        bindParts(control, grid);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy enter(&grid, &FlexGrid::EnterCell);
        QSignalSpy click(&grid, &FlexGrid::Click);

        // cellCentre turns grid row 3 into model row 2 for the click.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 2));
        QCOMPARE(enter.count(), 1);
        QCOMPARE(click.count(), 1);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.MouseRow(), 3);
        // A click selects the whole row: one selected row.
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);

        // The same cell again is no new entry; another cell of the row is.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 2));
        // Clicking the current cell again gives no new EnterCell, while another column of the same
        // row does.
        QCOMPARE(enter.count(), 1);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 3, 1));
        QCOMPARE(enter.count(), 2);
        QCOMPARE(grid.Col(), 1);

        // The keyboard enters cells too.
        QTest::keyClick(&grid, Qt::Key_Down);
        // A keyboard move to row 4 counts as one more entry.
        QCOMPARE(enter.count(), 3);
        QCOMPARE(grid.Row(), 4);

        // Moves from code do not.
        grid.setRow(1);
        grid.setCol(3);
        QCOMPARE(enter.count(), 3);
        // Code moves grid row 1 to model row 0; the current index follows with no EnterCell.
        QCOMPARE(grid.selectionModel()->currentIndex(), grid.model()->index(0, 3));
        control.Refresh();
        grid.sortByColumn(2, true);
        // Neither a re-read nor a sort emits EnterCell.
        QCOMPARE(enter.count(), 3);
    }

    void hiddenRowsAreSkippedByTheKeyboard()
    {
        DataControl control;
        FlexGrid grid;
        grid.setSpareRow(true);
        grid.resize(700, 300);
        bindParts(control, grid);
        grid.setRowHeight(1, 0);
        grid.setRowHeight(3, 0);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The spare row (1) is hidden, so the current row starts at the first record, row 2.
        QCOMPARE(grid.Row(), 2);
        QTest::keyClick(&grid, Qt::Key_Down);
        // Down skips hidden row 3 and lands on row 4.
        QCOMPARE(grid.Row(), 4);
        QTest::keyClick(&grid, Qt::Key_Up);
        QTest::keyClick(&grid, Qt::Key_Up);
        // Up from row 4 skips row 3 to row 2; a second Up stays there, since row 1 is hidden and
        // row 0 is the header.
        QCOMPARE(grid.Row(), 2);
    }

    void headerClick()
    {
        DataControl control;
        FlexGrid grid;
        grid.resize(700, 300);
        bindParts(control, grid);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setRow(3);
        QSignalSpy header(&grid, &FlexGrid::HeaderClick);
        QSignalSpy click(&grid, &FlexGrid::Click);
        QSignalSpy enter(&grid, &FlexGrid::EnterCell);

        QHeaderView *h = grid.horizontalHeader();
        const QPoint pos(h->sectionViewportPosition(2) + h->sectionSize(2) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, pos);
        QCOMPARE(header.count(), 1);
        QCOMPARE(header.at(0).at(0).toInt(), 2);
        // A header click also emits Click, with mouse row 0.
        QCOMPARE(click.count(), 1);
        QCOMPARE(grid.MouseRow(), 0);
        QCOMPARE(grid.MouseCol(), 2);
        QCOMPARE(enter.count(), 0);
        // The current row stays at 3; the header click does not move it.
        QCOMPARE(grid.Row(), 3);
    }

    void doubleClick()
    {
        DataControl control;
        FlexGrid grid;
        grid.resize(700, 300);
        bindParts(control, grid);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy dbl(&grid, &FlexGrid::DblClick);
        // Grid row 2 is model row 1; the double click makes it the current row as well.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 2, 1));
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(grid.Row(), 2);
    }

    void keyUp_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("shift");
        // Each row gives the key, its modifier, and the code and shift value that KeyUp must
        // carry; shift is 1 for Shift and 2 for Ctrl in these rows.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << 46 << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 13 << 0;
        QTest::newRow("shifted letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << 65 << 1;
        QTest::newRow("F2 with Ctrl") << int(Qt::Key_F2) << int(Qt::ControlModifier) << 113 << 2;
    }

    void keyUp()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, keyCode);
        QFETCH(int, shift);
        FlexGrid grid;
        grid.setCols(2);
        grid.setRows(3);
        QSignalSpy up(&grid, &FlexGrid::KeyUp);
        // keyClick presses the modifier, then the key, and releases them in reverse order, so the
        // key's own release comes first.
        QTest::keyClick(&grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The key itself is released first (a modifier key follows).
        QVERIFY(!up.isEmpty());
        // Only the first KeyUp is checked; it carries the key code and the modifier state while
        // the modifier is still down.
        QCOMPARE(up.at(0).at(0).toInt(), keyCode);
        QCOMPARE(up.at(0).at(1).toInt(), shift);
    }
};

TALLER_TEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
