// A LIKE answered once where the list's own filter fixes its column: the same rows as the statement as written.
#include "boundsql.h"
#include "jetsql.h"
#include "settledlike.h"
#include "testmain.h"

#include <QTest>
#include <sqlite3.h>

// Runs settledlike::settle over each row of sameRows_data against one in-memory SQLite connection.
// It checks the rewritten text and also checks that the rewritten and unchanged statements return
// the same Ids.
class TestSettledLike : public QObject {
    Q_OBJECT

    sqlite3 *db = nullptr;

    // Runs a bound statement to completion and keeps only its first column. It sorts the Ids
    // ascending because, without ORDER BY, SQLite fixes no row order, so the settled and plain
    // forms may return rows in different orders.
    QList<QVariantList> rowsOf(const BoundSql &statement)
    {
        sqlite3_stmt *st = statement.prepare(db);
        // qFatal stops the whole run, since a statement that does not prepare leaves nothing to
        // compare.
        if (!st)
            qFatal("%s: %s", qPrintable(statement.sql), sqlite3_errmsg(db));
        QList<QVariantList> rows;
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.append(QVariantList{sqlite3_column_int64(st, 0)});
        sqlite3_finalize(st);
        std::sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) { return a[0].toLongLong() < b[0].toLongLong(); });
        return rows;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        jetsql::registerFunctions(db);
        // Each row covers one case. Two Nombre values differ only by ASCII case and two only by a
        // non-ASCII letter. NFactura holds 'No', 'no', a NULL and the literal wildcards 'N%' and
        // 'N_'. Num 12 appears where '012' must compare equal as a number. B serves the join and
        // subquery cases.
        const char *fill = "CREATE TABLE A (Id INTEGER PRIMARY KEY, NFactura TEXT, Num INTEGER, Nombre TEXT COLLATE NOCASE);"
                           "CREATE INDEX A_NFactura ON A (NFactura);"
                           "INSERT INTO A VALUES (1, 'No', 12, 'GARCIA'), (2, 'F001', 12, 'garcia'), (3, 'No', 5, 'Ñandú'),"
                           " (4, NULL, 7, 'ñandú'), (5, 'no', 12, 'Lopez'), (6, 'N%', 5, 'N_');"
                           "CREATE TABLE B (Id INTEGER PRIMARY KEY, NFactura TEXT);"
                           "INSERT INTO B VALUES (1, 'No'), (2, 'F001');";
        // sqlite3_exec runs every statement in the string in turn and stops at the first error.
        QCOMPARE(sqlite3_exec(db, fill, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void cleanupTestCase() { sqlite3_close(db); }

    // Each statement settled or left as written, and the rows of both the same.
    void sameRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("settled");  // the text after "WHERE ", empty when left as written
        const QString where = QStringLiteral("SELECT A.Id FROM A WHERE ");
        // The unary plus on the filtered column is kept in the settled text. 'No' LIKE 'F%' is
        // false, so the LIKE becomes 0 and both forms return no rows.
        QTest::newRow("the filter's value does not match") << where + "+A.NFactura = 'No' AND A.NFactura LIKE ? ESCAPE '\\'"
                                                           << "F%" << "+A.NFactura = 'No' AND 0";
        // SQLite's LIKE ignores ASCII case, so 'No' LIKE 'n%' is true. The filter alone then
        // returns rows 1 and 3; row 5's 'no' fails the binary '='.
        QTest::newRow("it does, by case") << where + "+A.NFactura = 'No' AND A.NFactura LIKE ? ESCAPE '\\'" << "n%"
                                          << "+A.NFactura = 'No' AND 1";
        // With the escape, N\% matches only the two characters "N%", which 'No' is not, so the
        // LIKE becomes 0.
        QTest::newRow("an escaped wildcard") << where + "A.NFactura = 'No' AND A.NFactura LIKE ? ESCAPE '\\'" << "N\\%"
                                             << "A.NFactura = 'No' AND 0";
        QTest::newRow("the literal holds the wildcard") << where + "A.NFactura = 'N%' AND A.NFactura LIKE ? ESCAPE '\\'"
                                                        << "N\\%" << "A.NFactura = 'N%' AND 1";
        // The AND inside BETWEEN and the OR inside the EXISTS parentheses are not top-level
        // conjunctions. Only the LIKE is replaced, here by 0, even though the filter comes after
        // it.
        QTest::newRow("before the filter, among others, with BETWEEN")
            << where + "A.Num BETWEEN 1 AND 20 AND NFactura LIKE ? AND EXISTS (SELECT 1 FROM B WHERE B.Id = A.Id OR 1) AND NFactura = 'No'"
            << "F0%" << "A.Num BETWEEN 1 AND 20 AND 0 AND EXISTS (SELECT 1 FROM B WHERE B.Id = A.Id OR 1) AND NFactura = 'No'";
        // Under NOCASE the filter keeps rows 1 and 2, and both match 'GAR%'.
        QTest::newRow("a column of case-blind texts") << where + "Nombre = 'garcia' AND Nombre LIKE ?" << "GAR%"
                                                      << "Nombre = 'garcia' AND 1";
        // NOCASE folds only ASCII, so the filter keeps row 4 alone. The expected 1 then requires
        // the connection's LIKE to match 'ñandú' against 'Ñ%'.
        QTest::newRow("letters beyond ASCII") << where + "Nombre = 'ñandú' AND Nombre LIKE ?" << "Ñ%" << "Nombre = 'ñandú' AND 1";
        QTest::newRow("an order after the conditions")
            << where + "NFactura = 'No' AND NFactura LIKE ? ORDER BY A.Id" << "X%" << "NFactura = 'No' AND 0 ORDER BY A.Id";
        // Left as written.
        QTest::newRow("a number compared as a number") << where + "Num = '012' AND Num LIKE ?" << "01%" << "";
        QTest::newRow("OR at the statement's level") << where + "NFactura = 'No' OR NFactura LIKE ?" << "F%" << "";
        QTest::newRow("the LIKE within a condition") << where + "NFactura = 'No' AND (NFactura LIKE ? OR 1)" << "F%" << "";
        // The filter fixes B's column while the LIKE reads A's.
        QTest::newRow("another table's column") << "SELECT A.Id FROM A, B WHERE B.NFactura = 'No' AND A.NFactura LIKE ?"
                                                << "F%" << "";
        // The filter inside the subquery limits B's rows, not A's.
        QTest::newRow("the filter inside a subquery")
            << where + "EXISTS (SELECT 1 FROM B WHERE NFactura = 'No') AND NFactura LIKE ?" << "F%" << "";
        QTest::newRow("NOT LIKE") << where + "NFactura = 'No' AND NFactura NOT LIKE ?" << "F%" << "";
        // The UNION adds rows from another select that the filter does not govern.
        QTest::newRow("a compound statement")
            << where + "NFactura = 'No' AND NFactura LIKE ? UNION SELECT Id FROM B" << "F%" << "";
    }

    void sameRows()
    {
        QFETCH(QString, sql);
        QFETCH(QString, pattern);
        QFETCH(QString, settled);
        // plain is the reference; settle changes its copy in place.
        const BoundSql plain{sql, {pattern}};
        BoundSql statement = plain;
        settledlike::settle(statement);
        if (settled.isEmpty()) {
            QCOMPARE(statement, plain);
        } else {
            // sql.left(... + 6) keeps the text up to and including the first "WHERE ", which is
            // the only part settle must leave intact.
            QCOMPARE(statement.sql, sql.left(sql.indexOf(QLatin1String("WHERE ")) + 6) + settled);
            // The single ? was the LIKE's pattern, so a settled statement has nothing left to
            // bind.
            QVERIFY(statement.values.isEmpty());
        }
        QCOMPARE(rowsOf(statement), rowsOf(plain));
    }
};

TALLER_TEST_GUILESS_MAIN(TestSettledLike)
#include "tst_settledlike.moc"
