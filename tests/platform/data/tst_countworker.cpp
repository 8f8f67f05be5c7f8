// Counting a list away from the window: what counts it (the driving table of a join alone, where that gives the same
// number), and a reading that follows a long count on the worker's reader (the list's last rows), handed back through
// the event loop.
#include "boundsql.h"
#include "countworker.h"
#include "database.h"
#include "ficherovacio.h"
#include "listreading.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

class TestCountWorker : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::shared_ptr<Database> db;

    // The one number a counting statement gives, on the program's connection.
    qint64 counted(const BoundSql &statement)
    {
        // Prepares the statement with its values bound, steps once and reads the first column as a
        // 64-bit number. It gives -1 when preparing fails or no row comes back, so a broken
        // statement never matches a real count. The statement is finalized on every path.
        sqlite3_stmt *st = statement.prepare(db->handle());
        const qint64 n = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

private slots:
    void initTestCase()
    {
        Database::closeAll();
        const QString path = dir.filePath(QStringLiteral("cuentas.tvx"));
        db = ficheroVacio(path);
        // The case stops if the file could not be made. In the data below, vehicle i belongs to
        // client 1 + i % 50 (vehicle 50 to client 1) and weighs i / 100 (vehicle 150 weighs 1.5).
        // So every vehicle meets its owner in the inner join, and the join counts the same as
        // Vehiculos alone.
        QVERIFY(db);
        // 1 000 vehicles of 50 clients, every one with its owner.
        db->executeNative(QStringLiteral(
            "CREATE TABLE Clientes (Id_Cli INTEGER PRIMARY KEY, Nombre TEXT);"
            "CREATE TABLE Vehiculos (Id_Veh INTEGER PRIMARY KEY, Id_Cli INTEGER, Matricula TEXT, Peso REAL);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)"
            " INSERT INTO Clientes SELECT i, printf('CLIENTE %02d', i) FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
            " INSERT INTO Vehiculos SELECT i, 1 + i % 50, printf('%04dABC', i), i / 100.0 FROM n;"));
    }

    void cleanupTestCase()
    {
        // The fixture's pointer is dropped before closeAll, so it no longer holds the connection
        // when the connections are closed.
        db.reset();
        Database::closeAll();
    }

    // Only conditions that read the driving table let it be counted alone; a number, a quoted text, a function or
    // the order are no name of the owner's.
    void aJoinIsCountedOnItsDrivingTableOnlyWhereThatIsExact_data()
    {
        QTest::addColumn<QString>("sql");
        // Whether a count on the driving table alone, with its statement of orphans, is expected
        // for that list.
        QTest::addColumn<bool>("driving");
        const QString join = QStringLiteral("SELECT Vehiculos.Matricula, Clientes.Nombre FROM Vehiculos INNER JOIN Clientes ON "
                                            "Vehiculos.Id_Cli = Clientes.Id_Cli");
        QTest::newRow("no conditions") << join << true;
        QTest::newRow("the driving table's column") << join + QStringLiteral(" WHERE Vehiculos.Matricula LIKE ?") << true;
        QTest::newRow("its column without its table") << join + QStringLiteral(" WHERE Matricula LIKE ?") << true;
        QTest::newRow("a number with decimals") << join + QStringLiteral(" WHERE Vehiculos.Peso > 1.5") << true;
        // The quoted 'Clientes.Nombre' is text, not a column, so it must not stop the driving
        // count.
        QTest::newRow("a text that reads like a name")
            << join + QStringLiteral(" WHERE Vehiculos.Matricula <> 'Clientes.Nombre' AND Vehiculos.Peso > 2.5") << true;
        QTest::newRow("a function of its column") << join + QStringLiteral(" WHERE Upper(Vehiculos.Matricula) LIKE ?") << true;
        QTest::newRow("ordered, the join in parentheses")
            << QStringLiteral("SELECT Vehiculos.Matricula FROM Vehiculos INNER JOIN Clientes ON (Vehiculos.Id_Cli = Clientes.Id_Cli)"
                              " WHERE Vehiculos.Matricula LIKE ? ORDER BY Clientes.Nombre")
            << true;
        QTest::newRow("the owner first")
            << QStringLiteral("SELECT Clientes.Nombre FROM Clientes INNER JOIN Vehiculos ON Clientes.Id_Cli = Vehiculos.Id_Cli"
                              " WHERE Vehiculos.Matricula LIKE ?")
            << true;
        QTest::newRow("the owner's column") << join + QStringLiteral(" WHERE Clientes.Nombre LIKE ?") << false;
        QTest::newRow("the owner's column without its table") << join + QStringLiteral(" WHERE Nombre LIKE ?") << false;
        QTest::newRow("the owner's column quoted") << join + QStringLiteral(" WHERE \"Nombre\" LIKE ?") << false;
        // With the driving table under an alias, or with a left join, or with no join at all, no
        // driving count is expected.
        QTest::newRow("an alias")
            << QStringLiteral("SELECT v.Matricula FROM Vehiculos v INNER JOIN Clientes ON v.Id_Cli = Clientes.Id_Cli") << false;
        QTest::newRow("a left join")
            << QStringLiteral("SELECT Vehiculos.Matricula FROM Vehiculos LEFT JOIN Clientes ON Vehiculos.Id_Cli = Clientes.Id_Cli")
            << false;
        QTest::newRow("one table") << QStringLiteral("SELECT Matricula FROM Vehiculos WHERE Matricula LIKE ?") << false;
    }

    void aJoinIsCountedOnItsDrivingTableOnlyWhereThatIsExact()
    {
        QFETCH(QString, sql);
        QFETCH(bool, driving);
        // Lists with a placeholder get "%0%", plates holding a zero. Lists without one get no
        // values.
        const BoundSql list{sql, sql.contains(QLatin1Char('?')) ? QVariantList{QStringLiteral("%0%")} : QVariantList{}};
        const countworker::Request r = countworker::requestFor(db->handle(), list);
        QCOMPARE(r.owner, db->handle());
        QCOMPARE(r.count, countworker::countOf(list));
        // The reference number: the whole list wrapped in count(*), with the same values.
        const qint64 rows = counted({QStringLiteral("SELECT count(*) FROM (") + sql + QLatin1Char(')'), list.values});
        QVERIFY(rows > 0);
        QCOMPARE(counted(r.count), rows);
        QCOMPARE(!r.driving.isEmpty(), driving);
        // The orphans statement comes with the driving count and only with it.
        QCOMPARE(r.orphans.isEmpty(), !driving);
        if (driving) {
            QCOMPARE(r.driving.values, list.values);
            QCOMPARE(counted(r.driving), rows);
            // Run with no values, the orphans statement counts 0 here, since every vehicle's
            // client exists.
            QCOMPARE(counted({r.orphans, {}}), 0);
        }
    }

    // The driving table's count keeps the conditions' values only: a value bound in the columns, or in the order, goes
    // with its text.
    void theDrivingCountBindsTheValuesOfItsConditions()
    {
        // Four values: one in the columns, two in the conditions and one in the order.
        const BoundSql list{QStringLiteral("SELECT ? || Vehiculos.Matricula, Clientes.Nombre FROM Vehiculos INNER JOIN Clientes ON "
                                           "Vehiculos.Id_Cli = Clientes.Id_Cli WHERE Vehiculos.Matricula LIKE ? AND Vehiculos.Peso < ? "
                                           "ORDER BY instr(Vehiculos.Matricula, ?)"),
                            {QStringLiteral("X"), QStringLiteral("%1%"), 5, QStringLiteral("A")}};
        const countworker::Request r = countworker::requestFor(db->handle(), list);
        QCOMPARE(r.driving.sql, QStringLiteral("SELECT count(*) FROM Vehiculos WHERE Vehiculos.Matricula LIKE ? AND Vehiculos.Peso < ?"));
        QCOMPARE(r.driving.values, (QVariantList{QStringLiteral("%1%"), 5}));
        // The full count keeps the columns' value "X" and drops only the order's "A".
        QCOMPARE(r.count.values, (QVariantList{QStringLiteral("X"), QStringLiteral("%1%"), 5}));
        const qint64 rows = counted(r.count);
        // Plates holding a 1 with Peso < 5 are vehicles 1 to 499. Of these, 323 have no digit 1: 4
        // × 9 × 9 = 324 digit strings from 000 to 499, less 000. That leaves 499 − 323 = 176.
        QCOMPARE(rows, 176);
        QCOMPARE(counted(r.driving), rows);
    }

    // The last rows of a list are its last two pages, whole, from the first row of a page.
    void theLastRowsAreTheLastTwoPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("first");
        // Pages of 128: 1000 rows make 7 whole pages (896) and 104 more. The last two pages start
        // at 768, giving 232 rows.
        QTest::newRow("pages and a part") << 1000 << 768;
        QTest::newRow("two pages exactly") << 256 << 0;
        QTest::newRow("less than a page") << 100 << 0;
    }

    void theLastRowsAreTheLastTwoPages()
    {
        QFETCH(int, rows);
        QFETCH(int, first);
        // The first placeholder limits the list to `rows` ids. The values hold nothing for LIMIT
        // and OFFSET.
        const BoundSql stretch{QStringLiteral("SELECT Id_Veh FROM Vehiculos WHERE Id_Veh <= ? ORDER BY Id_Veh LIMIT ? OFFSET ?"), {rows}};
        listreading::Tail tail;
        QVERIFY(listreading::readTail(db->handle(), stretch, rows, 128, tail));
        QCOMPARE(tail.first, first);
        QCOMPARE(tail.rows.size(), rows - first);
        // Ids run from 1 in order, so the row at position `first` has id first + 1.
        QCOMPARE(tail.rows.first().first().toInt(), first + 1);
        QCOMPARE(tail.rows.last().first().toInt(), rows);
    }

    // The reading after a count runs on the worker's reader only after a count above its bound, and what it read
    // comes back after the count.
    void aReadingFollowsALongCountOnly_data()
    {
        QTest::addColumn<int>("above");
        QTest::addColumn<bool>("read");
        // The list has 1000 rows: 1000 is above 999, but not above 1000.
        QTest::newRow("a long count") << 999 << true;
        QTest::newRow("a count within the bound") << 1000 << false;
    }

    void aReadingFollowsALongCountOnly()
    {
        QFETCH(int, above);
        QFETCH(bool, read);
        countworker::Request r = countworker::requestFor(db->handle(), {QStringLiteral("SELECT Id_Veh FROM Vehiculos"), {}});
        // Shared, and captured by value in readAfter, so the callback and the test write and read
        // the same Tail.
        auto tail = std::make_shared<listreading::Tail>();
        r.readAfter = [tail](sqlite3 *reader, qint64 count) {
            return listreading::readTail(reader, {QStringLiteral("SELECT Id_Veh FROM Vehiculos ORDER BY Id_Veh LIMIT ? OFFSET ?"), {}},
                                         count, 128, *tail);
        };
        r.readAfterAbove = above;
        qint64 count = -1;
        int handed = 0;
        // The first callback receives the count. The second sets handed to 1 only if the count has
        // already arrived, and to -1 otherwise, so the test checks the order in which they are
        // handed back.
        const auto job = countworker::submit(r, [&](qint64 n) { count = n; }, [&] { handed = count == 1000 ? 1 : -1; });
        QTRY_COMPARE(count, 1000);
        // A further wait gives a hand-back time to arrive. Without a reading, handed must stay 0.
        QTest::qWait(100);
        QCOMPARE(handed, read ? 1 : 0);
        if (read) {
            QCOMPARE(tail->first, 768);
            QCOMPARE(tail->rows.size(), 232);
            QCOMPARE(tail->rows.last().first().toInt(), 1000);
        }
        // The job is cancelled before the test ends.
        countworker::cancel(job);
    }
};

TALLER_TEST_GUILESS_MAIN(TestCountWorker)
#include "tst_countworker.moc"
