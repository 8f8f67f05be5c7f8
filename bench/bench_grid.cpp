// How long the grid takes to show a long list: binding a 10 000-row record set, reading it again after a
// re-query, painting it, reading a column through TextMatrix and sorting by a number, a date and a text column.
#include "database.h"
#include "datacontrol.h"
#include "flexgrid.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int ListRows = 10000;

}  // namespace

class GridBench : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;
    DataControl control;
    DataControl unused;

private slots:
    void initTestCase()
    {
        path = dir.filePath(QStringLiteral("bench.tvx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto db = Database::open(path);
        db->executeNative(QStringLiteral(
            "CREATE TABLE Piezas (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT, Nombre TEXT, Fecha DATE,"
            " Precio MONEY, Cantidad DOUBLE, Familia TEXT, Notas TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
            " INSERT INTO Piezas (Codigo, Nombre, Fecha, Precio, Cantidad, Familia, Notas)"
            " SELECT printf('%05d', (i * 7919) % 10007), 'PIEZA ' || ((i * 104729) % 9973),"
            " date('2000-01-01', '+' || ((i * 37) % 3650) || ' days'), ((i * 31) % 100000) / 100.0, i % 17,"
            " 'FAMILIA ' || (i % 40), 'NOTA ' || i FROM n;"));
        control.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        control.setRecordSource(QStringLiteral("select * from Piezas"));
        control.Refresh();
        QCOMPARE(control.recordset()->RecordCount(), ListRows);
    }

    void cleanupTestCase()
    {
        control.Close();
        Database::closeAll();
    }

    // The grid's share of showing a list: binding to a record set already read.
    void bindTenThousandRows()
    {
        FlexGrid grid;
        grid.setSpareRow(true);
        QBENCHMARK {
            grid.setDataSource(&unused);
            grid.setDataSource(&control);
        }
        QCOMPARE(grid.Rows(), ListRows + 2);
    }

    // Reading the list again when its data control opens a new record set (the grid's share only).
    void rereadAfterRequery()
    {
        FlexGrid grid;
        grid.setSpareRow(true);
        grid.setDataSource(&control);
        grid.setRowHeight(1, 0);
        grid.setColWidth(0, 0);
        QBENCHMARK {
            emit control.recordsetChanged();
        }
        QCOMPARE(grid.Rows(), ListRows + 2);
    }

    // The same with the query itself: SQLite reads the 10 000 rows again.
    void refreshWithQuery()
    {
        FlexGrid grid;
        grid.setDataSource(&control);
        QBENCHMARK {
            control.Refresh();
        }
        QCOMPARE(grid.Rows(), ListRows + 1);
    }

    // Reading again and painting the visible part of an 800 x 600 grid.
    void rereadAndPaint()
    {
        FlexGrid grid;
        grid.resize(800, 600);
        grid.setDataSource(&control);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QBENCHMARK {
            emit control.recordsetChanged();
            grid.viewport()->repaint();
        }
    }

    void readColumnThroughTextMatrix()
    {
        FlexGrid grid;
        grid.setDataSource(&control);
        qsizetype length = 0;
        QBENCHMARK {
            for (int r = 1; r < grid.Rows(); ++r)
                length += grid.TextMatrix(r, 3).size();
        }
        QVERIFY(length > 0);
    }

    void sortByColumn_data()
    {
        QTest::addColumn<int>("col");
        QTest::newRow("money") << 4;
        QTest::newRow("date") << 3;
        QTest::newRow("text") << 2;
    }

    void sortByColumn()
    {
        QFETCH(int, col);
        FlexGrid grid;
        grid.setDataSource(&control);
        bool ascending = true;
        QBENCHMARK {
            grid.sortByColumn(col, ascending);
            ascending = !ascending;
        }
    }
};

int runGridBench(int argc, char **argv)
{
    GridBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_grid.moc"
