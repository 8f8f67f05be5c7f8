// A list's first rows: which statements may get an ordered index read (the statement forced with INDEXED BY onto an
// index that begins with the ordering column, so that rows come in order), which may read their matches first where
// SQLite's plan reads along that index, and that a list read either way (SQLite's own plan, the ordered index read,
// SQLite's plan after both budgets are spent, or the two side by side) holds the same rows in the order asked for,
// from its first page to its last. An ordered index read beside SQLite's plan on a connection of its own sees what
// the file holds, and never runs where that connection would not see it. "The rowids first": the rowids of the
// matching rows sorted, each whole row read afterwards; "matches first", "race" and "narrows" as in DATALAYER.md.
#include "database.h"
#include "ficherovacio.h"
#include "firstrows.h"
#include "listreading.h"
#include "readerpool.h"
#include "readmemory.h"
#include "recordset.h"
#include "testmain.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

class TestFirstRows : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::shared_ptr<Database> db;
    listreading::Budgets saved;

private slots:
    void initTestCase()
    {
        Database::closeAll();
        const QString path = dir.filePath(QStringLiteral("filas.tvx"));
        db = ficheroVacio(path);
        QVERIFY(db);
        // 6 000 sales over 300 days (20 a day, so many share a date), a tenth of them with an "X" number.
        db->executeNative(QStringLiteral(
            "CREATE TABLE Clientes (Id_Cli INTEGER PRIMARY KEY, Nombre TEXT);"
            "CREATE INDEX Clientes_Nombre ON Clientes (Nombre);"
            "CREATE TABLE Ventas (Id INTEGER PRIMARY KEY, Numero TEXT, Fecha DATE, Id_Cli INTEGER, Factura TEXT);"
            "CREATE INDEX Ventas_Numero ON Ventas (Numero);"
            "CREATE INDEX Ventas_Fecha ON Ventas (Fecha);"
            "CREATE INDEX Ventas_Id_Cli ON Ventas (Id_Cli);"
            "CREATE INDEX Ventas_Factura ON Ventas (Factura);"
            "CREATE INDEX Ventas_Pendientes ON Ventas (Fecha) WHERE Factura = 'No';"
            "CREATE TABLE Lineas (Id INTEGER PRIMARY KEY, Numero TEXT);"
            "CREATE INDEX Lineas_Numero ON Lineas (Numero);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
            " INSERT INTO Clientes SELECT i, printf('%s %03d', CASE i % 3 WHEN 0 THEN 'ANA' WHEN 1 THEN 'LUIS' ELSE 'PEDRO' END, i) FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)"
            " INSERT INTO Ventas SELECT i, printf('%s%05d', CASE WHEN i % 10 = 0 THEN 'X' ELSE 'AR' END, i),"
            " date('2024-01-01', printf('+%d days', i % 300)), 1 + i % 200, CASE WHEN i % 3 = 0 THEN 'FV' || i ELSE 'No' END FROM n;"
            "INSERT INTO Lineas (Numero) SELECT Numero FROM Ventas WHERE Id % 7 <> 0;"
            // 20 000 work orders over 700 days, ten for each of 2 000 vehicles, one in ten internal: a list of the
            // orders that are not, newest first, that SQLite reads along (Interna, Fecha) whatever is searched.
            "CREATE TABLE Coches (Id INTEGER PRIMARY KEY, Matricula TEXT COLLATE NOCASE);"
            "CREATE INDEX Coches_Matricula ON Coches (Matricula);"
            "CREATE TABLE Ordenes (Id INTEGER PRIMARY KEY, Fecha DATE, Interna TEXT, Id_Coche INTEGER, Nota TEXT);"
            "CREATE INDEX Ordenes_Interna_Fecha ON Ordenes (Interna, Fecha);"
            "CREATE INDEX Ordenes_Id_Coche ON Ordenes (Id_Coche);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
            " INSERT INTO Coches SELECT i, printf('%04d-BC', i) FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
            " INSERT INTO Ordenes SELECT i, date('2020-01-01', printf('+%d days', i % 700)),"
            " CASE WHEN i % 10 = 5 THEN 'Si' ELSE 'No' END, 1 + i % 2000, 'n' || i FROM n;"));
        saved = listreading::budgets();
    }

    void init() { readmemory::forget(db->handle()); }
    void cleanup() { listreading::budgets() = saved; }

    void cleanupTestCase()
    {
        db.reset();
        Database::closeAll();
    }

    // Which statements get an ordered index read, and where the index is named.
    void walkIsOfferedOnlyWhereItAvoidsTheSort_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("walk");  // empty: none
        const QString where = QStringLiteral(" WHERE Ventas.Numero >= 'ar' AND Ventas.Numero < 'as'");
        QTest::newRow("search led by another index")
            << QStringLiteral("SELECT * FROM Ventas") + where + QStringLiteral(" ORDER BY Ventas.Fecha DESC")
            << QStringLiteral("SELECT * FROM Ventas INDEXED BY \"Ventas_Fecha\"") + where + QStringLiteral(" ORDER BY Ventas.Fecha DESC");
        QTest::newRow("unqualified, one table")
            << QStringLiteral("SELECT * FROM Ventas WHERE Numero >= 'AR' AND Numero < 'AS' ORDER BY Fecha")
            << QStringLiteral("SELECT * FROM Ventas INDEXED BY \"Ventas_Fecha\" WHERE Numero >= 'AR' AND Numero < 'AS' ORDER BY Fecha");
        QTest::newRow("nested joins, subquery of another table")
            << QStringLiteral("SELECT Ventas.Numero, Clientes.Nombre FROM (Ventas INNER JOIN Clientes ON Ventas.Id_Cli = Clientes.Id_Cli)"
                              " WHERE EXISTS (SELECT 1 FROM Lineas WHERE Lineas.Numero = Ventas.Numero) AND Ventas.Factura = 'No'"
                              " ORDER BY Ventas.Fecha DESC")
            << QStringLiteral("SELECT Ventas.Numero, Clientes.Nombre FROM (Ventas INDEXED BY \"Ventas_Pendientes\" INNER JOIN Clientes ON Ventas.Id_Cli = Clientes.Id_Cli)"
                              " WHERE EXISTS (SELECT 1 FROM Lineas WHERE Lineas.Numero = Ventas.Numero) AND Ventas.Factura = 'No'"
                              " ORDER BY Ventas.Fecha DESC");
        QTest::newRow("alias, and the same table in a subquery")
            << QStringLiteral("SELECT v.Numero FROM Ventas AS v WHERE v.Factura = 'No' AND v.Id_Cli IN (SELECT Id_Cli FROM Ventas WHERE Numero LIKE 'X%') ORDER BY v.Fecha")
            << QStringLiteral("SELECT v.Numero FROM Ventas AS v INDEXED BY \"Ventas_Pendientes\" WHERE v.Factura = 'No' AND v.Id_Cli IN (SELECT Id_Cli FROM Ventas WHERE Numero LIKE 'X%') ORDER BY v.Fecha");
        QTest::newRow("the part of the table the conditions name")
            << QStringLiteral("SELECT * FROM Ventas") + where + QStringLiteral(" AND Factura = 'No' ORDER BY Fecha")
            << QStringLiteral("SELECT * FROM Ventas INDEXED BY \"Ventas_Pendientes\"") + where + QStringLiteral(" AND Factura = 'No' ORDER BY Fecha");
        QTest::newRow("another part: the whole index")
            << QStringLiteral("SELECT * FROM Ventas") + where + QStringLiteral(" AND Factura <> 'No' ORDER BY Fecha")
            << QStringLiteral("SELECT * FROM Ventas INDEXED BY \"Ventas_Fecha\"") + where + QStringLiteral(" AND Factura <> 'No' ORDER BY Fecha");
        QTest::newRow("ordered by the index it reads") << QStringLiteral("SELECT * FROM Ventas") + where + QStringLiteral(" ORDER BY Ventas.Numero") << QString();
        QTest::newRow("no index on the ordering column") << QStringLiteral("SELECT * FROM Ventas") + where + QStringLiteral(" ORDER BY Ventas.Id") << QString();
        QTest::newRow("ordered by an expression") << QStringLiteral("SELECT * FROM Ventas") + where + QStringLiteral(" ORDER BY lower(Fecha)") << QString();
        QTest::newRow("ordering column of a table not read here")
            << QStringLiteral("SELECT * FROM Ventas") + where + QStringLiteral(" ORDER BY Lineas.Numero") << QString();
        QTest::newRow("limited after ordering") << QStringLiteral("SELECT * FROM Ventas") + where + QStringLiteral(" ORDER BY Fecha LIMIT 10") << QString();
        QTest::newRow("no order") << QStringLiteral("SELECT * FROM Ventas") + where << QString();
    }

    void walkIsOfferedOnlyWhereItAvoidsTheSort()
    {
        QFETCH(QString, sql);
        QFETCH(QString, walk);
        QCOMPARE(listreading::orderedWalk(db->handle(), {sql}).sql, walk);
        QCOMPARE(listreading::orderedWalk(db->handle(), {sql}).sql, walk);  // remembered: the same answer
    }

    // What the lists remember of a text answers before anything is looked for, and what is found is remembered:
    // the ordered index read, the matches first and the rowids first, per connection and text.
    void theMemoryAnswersFirst()
    {
        sqlite3 *h = db->handle();
        const QString sql = QStringLiteral("SELECT * FROM Ventas WHERE Numero >= 'AR' AND Numero < 'AS' ORDER BY Fecha");
        QVERIFY(!readmemory::walk(h, sql) && !readmemory::matchesFirst(h, sql) && !readmemory::keys(h, sql));
        QVERIFY(!listreading::orderedWalk(h, {sql}).isEmpty());
        QVERIFY(listreading::matchesFirst(h, {sql}).isEmpty());
        QVERIFY(listreading::keysFirst(h, {sql}).whole.isEmpty());
        QCOMPARE(readmemory::walk(h, sql)->index, QStringLiteral("Ventas_Fecha"));
        QVERIFY(readmemory::matchesFirst(h, sql)->isEmpty() && readmemory::keys(h, sql)->whole.isEmpty());
        // Kept answers are taken as they are.
        readmemory::keepWalk(h, sql, {0, QStringLiteral("Ventas_Numero")});
        readmemory::keepMatchesFirst(h, sql, {0, QStringLiteral("Ventas_Id_Cli")});
        readmemory::keepKeys(h, sql, {{QStringLiteral("SELECT ?"), {}}, {QStringLiteral("SELECT ?, 1"), {}}, {QStringLiteral("SELECT ?, ?"), {}}});
        const QString through = QStringLiteral("SELECT * FROM Ventas INDEXED BY \"%1\" WHERE Numero >= 'AR' AND Numero < 'AS' ORDER BY Fecha");
        QCOMPARE(listreading::orderedWalk(h, {sql, {7}}), BoundSql({through.arg(QStringLiteral("Ventas_Numero")), {7}}));
        QCOMPARE(listreading::matchesFirst(h, {sql, {7}}), BoundSql({through.arg(QStringLiteral("Ventas_Id_Cli")), {7}}));
        QCOMPARE(listreading::keysFirst(h, {sql, {7}}).again, BoundSql({QStringLiteral("SELECT ?, ?"), {7}}));
    }

    // The ordered index read carried to the statement's text without the ranges added in front of its LIKEs: only
    // where the two texts agree up to the table the read names; the other text's values go with it.
    void walkIsCarriedToTheTextWithoutRanges_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("table");  // the ordered index read: which table, -1 for none
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("carried");  // empty: none
        const QString ranged = QStringLiteral("SELECT * FROM Ventas WHERE (Numero >= ? AND Numero < ? AND Numero LIKE ?) ORDER BY Fecha");
        const QString plain = QStringLiteral("SELECT * FROM Ventas WHERE Numero LIKE ? ORDER BY Fecha");
        QTest::newRow("conditions differ")
            << ranged << 0 << "Ventas_Fecha" << plain
            << QStringLiteral("SELECT * FROM Ventas INDEXED BY \"Ventas_Fecha\" WHERE Numero LIKE ? ORDER BY Fecha");
        QTest::newRow("a quote in the index name")
            << QStringLiteral("SELECT * FROM V WHERE a >= ?") << 0 << "V\"x" << QStringLiteral("SELECT * FROM V WHERE b")
            << QStringLiteral("SELECT * FROM V INDEXED BY \"V\"\"x\" WHERE b");
        QTest::newRow("texts differ before the table")
            << ranged << 0 << "Ventas_Fecha" << QStringLiteral("SELECT Id FROM Ventas WHERE Numero LIKE ? ORDER BY Fecha") << QString();
        QTest::newRow("no walk") << ranged << -1 << QString() << plain << QString();
        QTest::newRow("not a table of that statement") << plain << 1 << "Ventas_Fecha" << plain << QString();
        QTest::newRow("the words in a literal")
            << QStringLiteral("SELECT ' INDEXED BY \"x\"' FROM V WHERE a >= ?") << 0 << "i"
            << QStringLiteral("SELECT ' INDEXED BY \"x\"' FROM V WHERE b")
            << QStringLiteral("SELECT ' INDEXED BY \"x\"' FROM V INDEXED BY \"i\" WHERE b");
        QTest::newRow("the other names a longer table")
            << QStringLiteral("SELECT * FROM V WHERE a >= ?") << 0 << "i" << QStringLiteral("SELECT * FROM Vx WHERE b") << QString();
        QTest::newRow("a range after the table, in its join")
            << QStringLiteral("SELECT * FROM U INNER JOIN V ON V.u = U.Id AND (U.n >= ? AND U.n < ? AND U.n LIKE ?) ORDER BY V.f")
            << 1 << "i" << QStringLiteral("SELECT * FROM U INNER JOIN V ON V.u = U.Id AND U.n LIKE ? ORDER BY V.f")
            << QStringLiteral("SELECT * FROM U INNER JOIN V INDEXED BY \"i\" ON V.u = U.Id AND U.n LIKE ? ORDER BY V.f");
        QTest::newRow("a range before the table")
            << QStringLiteral("SELECT * FROM U INNER JOIN W ON W.u = U.Id AND (U.n >= ? AND U.n < ? AND U.n LIKE ?) INNER JOIN V ON "
                              "V.w = W.Id ORDER BY V.f")
            << 2 << "i" << QStringLiteral("SELECT * FROM U INNER JOIN W ON W.u = U.Id AND U.n LIKE ? INNER JOIN V ON V.w = W.Id ORDER BY V.f")
            << QString();
    }

    void walkIsCarriedToTheTextWithoutRanges()
    {
        QFETCH(QString, sql);
        QFETCH(int, table);
        QFETCH(QString, index);
        QFETCH(QString, other);
        QFETCH(QString, carried);
        const QVariantList values{QStringLiteral("AR%")};
        const BoundSql walk = firstrows::carryWalk({sql}, {table, index}, {other, values});
        QCOMPARE(walk.sql, carried);
        QCOMPARE(walk.values, carried.isEmpty() ? QVariantList() : values);
    }

    // A search that narrows the last one starts the way that one took; anything else tries both.
    void narrowingSearchesStartTheWayTheLastOneTook_data()
    {
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<bool>("planned");  // the way the last one took: SQLite's plan, else the ordered index read
        QTest::addColumn<QVariantList>("now");
        QTest::addColumn<bool>("keep");
        const QVariant ab = QStringLiteral("AB%");
        QTest::newRow("one more letter") << QVariantList{ab, 5} << true << QVariantList{QStringLiteral("ABC%"), 5} << true;
        QTest::newRow("the same values") << QVariantList{ab, 5} << true << QVariantList{ab, 5} << true;
        QTest::newRow("a letter less") << QVariantList{ab, 5} << true << QVariantList{QStringLiteral("A%"), 5} << false;
        QTest::newRow("another word") << QVariantList{ab, 5} << true << QVariantList{QStringLiteral("XY%"), 5} << false;
        QTest::newRow("another number") << QVariantList{ab, 5} << true << QVariantList{QStringLiteral("ABC%"), 6} << false;
        QTest::newRow("the walk, one more letter") << QVariantList{ab, 5} << false << QVariantList{QStringLiteral("ABC%"), 5} << true;
        QTest::newRow("the walk, a letter less") << QVariantList{ab, 5} << false << QVariantList{QStringLiteral("A%"), 5} << false;
        QTest::newRow("a wildcard before") << QVariantList{QStringLiteral("A_%")} << true << QVariantList{QStringLiteral("A_B%")} << false;
        QTest::newRow("more values") << QVariantList{ab} << true << QVariantList{ab, 5} << false;
        QTest::newRow("the walk, few rows counted") << QVariantList{ab, 5} << false << QVariantList{QStringLiteral("ABC%"), 5} << true;
        // One rule of narrowing for the way and the rowids kept: only a LIKE's pattern narrows as it grows.
        QTest::newRow("a value compared, not a pattern")
            << QVariantList{ab, QStringLiteral("X5%")} << true << QVariantList{ab, QStringLiteral("X55%")} << false;
    }

    void narrowingSearchesStartTheWayTheLastOneTook()
    {
        QFETCH(QVariantList, before);
        QFETCH(bool, planned);
        QFETCH(QVariantList, now);
        QFETCH(bool, keep);
        using readmemory::Way;
        const QString sql = QStringLiteral("SELECT * FROM Ventas WHERE Numero LIKE ? AND Id_Cli <> ? ORDER BY Fecha");
        const Way way = planned ? Way::Planned : Way::Walk;
        readmemory::remember(db->handle(), sql, readmemory::valuesOf({sql, before}), way);
        // The count of the last reading, when it came: few rows send the next, narrower search to SQLite's plan.
        const bool few = QByteArray(QTest::currentDataTag()) == "the walk, few rows counted";
        readmemory::rememberCount(db->handle(), sql, before, few ? readmemory::CheapRows : readmemory::CheapRows + 1);
        readmemory::rememberCount(db->handle(), sql, now, 1);  // another reading's count changes nothing
        QCOMPARE(readmemory::expectedWay(db->handle(), sql + QStringLiteral(" DESC"), readmemory::valuesOf({sql, now})), Way::Unknown);
        QCOMPARE(readmemory::expectedWay(db->handle(), sql, readmemory::valuesOf({sql, now})), keep ? (few ? Way::Planned : way) : Way::Unknown);
    }

    // Where the ordered index read is the matches first, it is the way that gets cheaper as a search narrows: a
    // narrower search expects it when the last one took it, and nothing after SQLite's plan read along the order,
    // however few rows that one counted.
    void narrowingSearchesExpectTheMatchesFirst_data()
    {
        QTest::addColumn<bool>("walked");  // the last reading took the ordered index read, else SQLite's plan
        QTest::addColumn<int>("counted");  // its count, -1 when none came
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("expected");
        using readmemory::Way;
        QTest::newRow("the walk, one more letter") << true << -1 << QStringLiteral("ABC%") << int(Way::Walk);
        QTest::newRow("SQLite's plan, one more letter") << false << -1 << QStringLiteral("ABC%") << int(Way::Unknown);
        QTest::newRow("SQLite's plan, few rows counted") << false << readmemory::CheapRows << QStringLiteral("ABC%") << int(Way::Unknown);
        QTest::newRow("the walk, few rows counted") << true << 10 << QStringLiteral("ABC%") << int(Way::Walk);
        QTest::newRow("SQLite's plan, many rows counted") << false << readmemory::CheapRows + 1 << QStringLiteral("ABC%") << int(Way::Unknown);
        QTest::newRow("the walk, a letter less") << true << 10 << QStringLiteral("A%") << int(Way::Unknown);
    }

    void narrowingSearchesExpectTheMatchesFirst()
    {
        QFETCH(bool, walked);
        QFETCH(int, counted);
        QFETCH(QString, now);
        QFETCH(int, expected);
        using readmemory::Way;
        const QString sql = QStringLiteral("SELECT * FROM Ventas WHERE Numero LIKE ? ORDER BY Fecha");
        const QVariantList before{QStringLiteral("AB%")};
        readmemory::remember(db->handle(), sql, readmemory::valuesOf({sql, before}), walked ? Way::Walk : Way::Planned);
        if (counted >= 0)
            readmemory::rememberCount(db->handle(), sql, before, counted);
        QCOMPARE(int(readmemory::expectedWay(db->handle(), sql, readmemory::valuesOf({sql, {now}}), Way::Walk)), expected);
    }

    // The rowids first: only where a joined table can be left out of the sorting (joined on its rowid, named
    // by no condition nor the order) and SQLite's plan sorts; a statement of any other shape is read as it is.
    void keysFirstOnlyWhereATableCanBeLeftOut_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("rewritten");
        const QString cols = QStringLiteral("SELECT Ventas.Id, Ventas.Numero, Ventas.Fecha, Clientes.Nombre ");
        const QString join = QStringLiteral("FROM Ventas INNER JOIN Clientes ON Ventas.Id_Cli = Clientes.Id_Cli ");
        const QString range = QStringLiteral("WHERE Ventas.Numero >= 'X' AND Ventas.Numero < 'Y' ");
        const QString order = QStringLiteral("ORDER BY Ventas.Fecha DESC");
        QTest::newRow("search of the ordering table") << cols + join + range + order << true;
        QTest::newRow("the client first, in parentheses")
            << cols + QStringLiteral("FROM (Clientes INNER JOIN Ventas ON Clientes.Id_Cli = Ventas.Id_Cli) ") + range + order << true;
        QTest::newRow("aliases") << QStringLiteral("SELECT v.Id, v.Numero, v.Fecha, c.Nombre FROM Ventas AS v INNER JOIN Clientes c ON "
                                                   "v.Id_Cli = c.Id_Cli WHERE v.Numero >= 'X' AND v.Numero < 'Y' ORDER BY v.Fecha DESC")
                                 << true;
        QTest::newRow("a subquery of the ordering table")
            << cols + join + range + QStringLiteral("AND EXISTS (SELECT 1 FROM Lineas WHERE Lineas.Numero = Ventas.Numero) ") + order << true;
        QTest::newRow("the client searched") << cols + join + QStringLiteral("WHERE Clientes.Nombre >= 'LUIS' AND Clientes.Nombre < 'LUIT' ") + order
                                             << false;
        QTest::newRow("the client searched, a subquery of each row")
            << cols + join + QStringLiteral("WHERE Clientes.Nombre >= 'LUIS' AND Clientes.Nombre < 'LUIT' AND EXISTS (SELECT 1 FROM Lineas WHERE "
                                            "Lineas.Numero = Ventas.Numero) ") + order
            << true;
        QTest::newRow("a column without its table") << cols + join + QStringLiteral("WHERE Numero >= 'X' AND Numero < 'Y' ") + order << false;
        QTest::newRow("joined on a column that is not its counter")
            << QStringLiteral("SELECT Ventas.Id, Ventas.Fecha FROM Ventas INNER JOIN Lineas ON Lineas.Numero = Ventas.Numero ") + range + order
            << false;
        // A searched table that may give a sale several rows (its lines): the rowids would come once for each.
        QTest::newRow("a searched table with several rows for one")
            << QStringLiteral("SELECT Ventas.Id, Lineas.Id, Ventas.Fecha, Clientes.Nombre FROM (Ventas INNER JOIN Clientes ON "
                              "Ventas.Id_Cli = Clientes.Id_Cli) INNER JOIN Lineas ON Lineas.Numero = Ventas.Numero WHERE "
                              "Lineas.Numero >= 'X' AND Lineas.Numero < 'Y' ") + order
            << false;
        QTest::newRow("a left join") << cols + QStringLiteral("FROM Ventas LEFT JOIN Clientes ON Ventas.Id_Cli = Clientes.Id_Cli ") + range + order
                                     << false;
        QTest::newRow("a left join, aliases")
            << QStringLiteral("SELECT v.Id, c.Nombre FROM Ventas v LEFT JOIN Clientes c ON v.Id_Cli = c.Id_Cli WHERE v.Numero >= 'X' AND "
                              "v.Numero < 'Y' ORDER BY v.Fecha DESC")
            << false;
        QTest::newRow("every column") << QStringLiteral("SELECT * ") + join + range + order << false;
        QTest::newRow("every column after another") << QStringLiteral("SELECT Ventas.Id, * ") + join + range + order << false;
        QTest::newRow("quoted names and aliases")
            << QStringLiteral("SELECT \"v\".Id, c.Nombre FROM \"Ventas\" AS \"v\" INNER JOIN \"Clientes\" c ON \"v\".Id_Cli = c.Id_Cli WHERE "
                              "\"v\".Numero >= 'X' AND \"v\".Numero < 'Y' ORDER BY \"v\".Fecha DESC")
            << true;
        QTest::newRow("joined on two conditions")
            << cols + QStringLiteral("FROM Ventas INNER JOIN Clientes ON Ventas.Id_Cli = Clientes.Id_Cli AND Clientes.Id_Cli > 0 ") + range + order
            << false;
        QTest::newRow("a product among the columns")
            << QStringLiteral("SELECT Ventas.Id * 2, Clientes.Nombre ") + join + range + order << true;
        QTest::newRow("no sort to spare") << cols + join + order << false;
        QTest::newRow("ordered by the client") << cols + join + range + QStringLiteral("ORDER BY Clientes.Nombre") << false;
        QTest::newRow("distinct") << QStringLiteral("SELECT DISTINCT Ventas.Fecha ") + join + range + order << false;
        QTest::newRow("one table") << QStringLiteral("SELECT Ventas.Id FROM Ventas ") + range + order << false;
    }

    void keysFirstOnlyWhereATableCanBeLeftOut()
    {
        QFETCH(QString, sql);
        QFETCH(bool, rewritten);
        QCOMPARE(!listreading::keysFirst(db->handle(), {sql}).whole.isEmpty(), rewritten);
    }

    // The same rows in the same order as the statement, with values bound, whatever the budgets; a sale whose
    // client is missing is left out as the join leaves it out.
    void keysFirstReadsTheSameList_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        const QString sql = QStringLiteral(
            "SELECT Ventas.Id, Ventas.Numero, Ventas.Fecha, Clientes.Nombre FROM (Ventas INNER JOIN Clientes ON Ventas.Id_Cli ="
            " Clientes.Id_Cli) WHERE Ventas.Numero LIKE ? AND Ventas.Numero >= ? AND Ventas.Numero < ? AND Ventas.Factura = ?"
            " ORDER BY Ventas.Fecha DESC, Ventas.Id");
        QTest::newRow("many") << sql << QVariantList{QStringLiteral("AR%"), QStringLiteral("AR"), QStringLiteral("AS"), QStringLiteral("No")};
        QTest::newRow("some") << sql << QVariantList{QStringLiteral("X%"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("No")};
        QTest::newRow("none") << sql << QVariantList{QStringLiteral("Z%"), QStringLiteral("Z"), QStringLiteral("["), QStringLiteral("No")};
        // A subquery of each row is asked of the rows read whole, after the order: one that most rows pass; one
        // that none of the newest rows pass (the first rows' reading ends with none, the list does not); one that
        // no row passes. Conditions joined by BETWEEN's AND or by OR stay whole.
        const QString head = QStringLiteral(
            "SELECT Ventas.Id, Ventas.Numero, Ventas.Fecha, Clientes.Nombre FROM Ventas INNER JOIN Clientes ON Ventas.Id_Cli ="
            " Clientes.Id_Cli WHERE ");
        const QString tail = QStringLiteral(" ORDER BY Ventas.Fecha DESC, Ventas.Id");
        const QString lines = QStringLiteral("EXISTS (SELECT 1 FROM Lineas WHERE Lineas.Numero = Ventas.Numero)");
        QTest::newRow("asked after the order, most pass")
            << head + lines + QStringLiteral(" AND Ventas.Numero LIKE ? AND Ventas.Numero >= ? AND Ventas.Numero < ?") + tail
            << QVariantList{QStringLiteral("AR%"), QStringLiteral("AR"), QStringLiteral("AS")};
        QTest::newRow("asked after the order, only old rows pass")
            << head + QStringLiteral("Ventas.Numero LIKE ? AND Ventas.Numero >= ? AND Ventas.Numero < ? AND EXISTS (SELECT 1 FROM Lineas WHERE "
                                     "Lineas.Numero = Ventas.Numero AND Ventas.Fecha < '2024-01-20')") + tail
            << QVariantList{QStringLiteral("AR%"), QStringLiteral("AR"), QStringLiteral("AS")};
        QTest::newRow("asked after the order, none pass")
            << head + QStringLiteral("Ventas.Numero LIKE ? AND Ventas.Numero >= ? AND Ventas.Numero < ? AND NOT ") + lines
                   + QStringLiteral(" AND Ventas.Id % 7 <> 0") + tail
            << QVariantList{QStringLiteral("AR%"), QStringLiteral("AR"), QStringLiteral("AS")};
        QTest::newRow("the client searched, asked after the order")
            << head + QStringLiteral("Clientes.Nombre >= ? AND Clientes.Nombre < ? AND ") + lines + tail
            << QVariantList{QStringLiteral("LUIS"), QStringLiteral("LUIT")};
        QTest::newRow("between")
            << head + QStringLiteral("Ventas.Numero BETWEEN ? AND ? AND ") + lines + tail
            << QVariantList{QStringLiteral("AR00100"), QStringLiteral("AR03000")};
        QTest::newRow("or")
            << head + QStringLiteral("Ventas.Numero >= ? AND Ventas.Numero < ? OR ") + lines + QStringLiteral(" AND Ventas.Numero = ?") + tail
            << QVariantList{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("AR00001")};
    }

    void keysFirstReadsTheSameList()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        db->executeNative(QStringLiteral("INSERT INTO Ventas (Id, Numero, Fecha, Id_Cli, Factura) VALUES "
                                         "(90001, 'X90001', '2024-06-01', 9999, 'No'), (90002, 'AR90002', '2030-01-01', 9999, 'No');"
                                         "INSERT INTO Lineas (Id, Numero) SELECT 90000 + Id, Numero FROM Ventas WHERE Id % 20 = 0;"));
        const auto gone = qScopeGuard([this] {
            db->executeNative(QStringLiteral("DELETE FROM Ventas WHERE Id > 90000; DELETE FROM Lineas WHERE Id > 90000"));
        });
        QVERIFY(!listreading::keysFirst(db->handle(), {sql}).whole.isEmpty());
        const QList<QVariantList> expected = db->rows(sql, values);
        for (const listreading::Budgets &b : {listreading::Budgets{0, 0, 10, 0, false}, listreading::Budgets{1, 0, 10, 0, false},
                                            listreading::Budgets{1, 1, 10, 0, false}, listreading::Budgets{1, 0, 10, 0, true}}) {
            listreading::budgets() = b;
            readmemory::forget(db->handle());
            Recordset rs(db, sql, values);
            QCOMPARE(rs.RecordCount(), int(expected.size()));
            for (int i = 0; i < rs.RecordCount(); ++i) {
                const QVariantList row{rs.value(i + 1, 0), rs.value(i + 1, 1), rs.value(i + 1, 2), rs.value(i + 1, 3)};
                QCOMPARE(row, expected.at(i));
            }
        }
    }

    // A search narrowed by a letter, read again on a file as it was, takes its first rowids from those the broader
    // one kept where that gives its list: all of them still match, or they were the whole list. Where a kept one no
    // longer matches, a value changed is not a LIKE's pattern, or the file changed between, it is read as ever. The
    // list is the plain statement's every time.
    void aNarrowerSearchReadsFromTheCountersKept_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("broad");
        QTest::addColumn<QVariantList>("narrow");
        QTest::addColumn<QString>("between");  // written between the two readings ("otra:" on another connection)
        QTest::addColumn<bool>("fromKept");
        const QString newest = QStringLiteral(
            "SELECT Ventas.Id, Ventas.Numero, Ventas.Fecha, Clientes.Nombre FROM Ventas INNER JOIN Clientes ON Ventas.Id_Cli ="
            " Clientes.Id_Cli WHERE Ventas.Numero LIKE ? AND Ventas.Factura = ? ORDER BY Ventas.Fecha DESC, Ventas.Id");
        const QVariantList ar{QStringLiteral("AR%"), QStringLiteral("No")};
        const QVariantList ar0{QStringLiteral("AR0%"), QStringLiteral("No")};
        const QString newer = QStringLiteral(
            "INSERT INTO Ventas (Id, Numero, Fecha, Id_Cli, Factura) VALUES (90003, 'AR09999', '2030-01-01', 1, 'No')");
        QTest::newRow("every one kept still matches") << newest << ar << ar0 << QString() << true;
        QTest::newRow("the same search again") << newest << ar << ar << QString() << true;
        QTest::newRow("the broad one was the whole list")
            << newest << QVariantList{QStringLiteral("X001%"), QStringLiteral("No")}
            << QVariantList{QStringLiteral("X0012%"), QStringLiteral("No")} << QString() << true;
        QTest::newRow("some kept no longer match")
            << newest << ar << QVariantList{QStringLiteral("AR001%"), QStringLiteral("No")} << QString() << false;
        QTest::newRow("written here between") << newest << ar << ar0 << newer << false;
        QTest::newRow("written on another connection between")
            << newest << ar << ar0 << QStringLiteral("otra:") + newer << false;
        // "X055%" grows "X05%" as a pattern would, but compared it lets in the newest sale of all (X05100 < 'X055%'
        // and not < 'X05%'), which no rowid kept holds, while every one kept still matches.
        QTest::newRow("a value compared, not a pattern")
            << QStringLiteral("SELECT Ventas.Id, Ventas.Numero, Ventas.Fecha, Clientes.Nombre FROM Ventas INNER JOIN "
                              "Clientes ON Ventas.Id_Cli = Clientes.Id_Cli WHERE Ventas.Numero LIKE ? AND Ventas.Numero < ? "
                              "AND Ventas.Factura = ? ORDER BY Ventas.Fecha DESC, Ventas.Id")
            << QVariantList{QStringLiteral("X%"), QStringLiteral("X05%"), QStringLiteral("No")}
            << QVariantList{QStringLiteral("X%"), QStringLiteral("X055%"), QStringLiteral("No")} << QString() << false;
    }

    void aNarrowerSearchReadsFromTheCountersKept()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, broad);
        QFETCH(QVariantList, narrow);
        QFETCH(QString, between);
        QFETCH(bool, fromKept);
        db->executeNative(QStringLiteral(
            "INSERT INTO Ventas (Id, Numero, Fecha, Id_Cli, Factura) VALUES (90004, 'X05100', '2031-01-01', 1, 'No')"));
        const auto gone = qScopeGuard([this] { db->executeNative(QStringLiteral("DELETE FROM Ventas WHERE Id > 90000")); });
        QVERIFY(!listreading::keysFirst(db->handle(), {sql}).whole.isEmpty());
        // SQLite's plan has all the time it needs: the rowids first are what it reads.
        listreading::budgets() = {1000000, 1000000, 10, 1000000, false};
        { Recordset first(db, sql, broad); }
        if (between.startsWith(QStringLiteral("otra:"))) {
            sqlite3 *otra = nullptr;
            QCOMPARE(sqlite3_open(db->path().toUtf8().constData(), &otra), SQLITE_OK);
            QCOMPARE(sqlite3_exec(otra, between.mid(5).toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(otra);
        } else if (!between.isEmpty()) {
            db->executeNative(between);
        }
        const QList<QVariantList> expected = db->rows(sql, narrow);
        const int before = listreading::readsFromKept();
        Recordset rs(db, sql, narrow);
        QCOMPARE(listreading::readsFromKept(), before + (fromKept ? 1 : 0));
        QCOMPARE(rs.RecordCount(), int(expected.size()));
        for (int i = 0; i < rs.RecordCount(); ++i) {
            const QVariantList row{rs.value(i + 1, 0), rs.value(i + 1, 1), rs.value(i + 1, 2), rs.value(i + 1, 3)};
            QCOMPARE(row, expected.at(i));
        }
    }

    // The same rows in the order asked for, whichever way the first rows were read: many matches, a few, none,
    // a join with a subquery; read to the end through the first rows, the rows kept in order and the pages.
    void everyWayReadsTheSameList_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("planned");  // budgets in microseconds: 0 means none
        QTest::addColumn<int>("walk");
        QTest::addColumn<bool>("race");
        const QString ventas = QStringLiteral(
            "SELECT Ventas.Id, Ventas.Numero, Ventas.Fecha, Clientes.Nombre FROM Ventas INNER JOIN Clientes ON Ventas.Id_Cli ="
            " Clientes.Id_Cli WHERE EXISTS (SELECT 1 FROM Lineas WHERE Lineas.Numero = Ventas.Numero) AND Ventas.Numero LIKE ?"
            " ORDER BY Ventas.Fecha DESC");
        const QString porCliente = QStringLiteral(
            "SELECT Ventas.Id, Ventas.Numero, Ventas.Fecha, Clientes.Nombre FROM Ventas INNER JOIN Clientes ON Ventas.Id_Cli ="
            " Clientes.Id_Cli WHERE Clientes.Nombre LIKE ? ORDER BY Ventas.Fecha");
        for (const auto &[name, sql, typed] : {std::tuple{"many", ventas, "A%"}, std::tuple{"some", ventas, "X%"},
                                               std::tuple{"none", ventas, "Z%"}, std::tuple{"by client", porCliente, "LUIS%"}}) {
            QTest::addRow("%s, SQLite's plan", name) << sql << QString::fromLatin1(typed) << 0 << 0 << false;
            QTest::addRow("%s, walk", name) << sql << QString::fromLatin1(typed) << 1 << 0 << false;
            QTest::addRow("%s, both spent", name) << sql << QString::fromLatin1(typed) << 1 << 1 << false;
            QTest::addRow("%s, side by side", name) << sql << QString::fromLatin1(typed) << 1 << 0 << true;
        }
    }

    void everyWayReadsTheSameList()
    {
        QFETCH(QString, sql);
        QFETCH(QString, typed);
        QFETCH(int, planned);
        QFETCH(int, walk);
        QFETCH(bool, race);
        // What SQLite gives for the statement, ordered by the date and then the rowid to compare.
        QList<QVariantList> expected = db->rows(sql, {typed});
        auto byDateThenId = [&](const QVariantList &a, const QVariantList &b) {
            const bool desc = sql.endsWith(QLatin1String("DESC"));
            if (a.at(2) != b.at(2))
                return desc ? a.at(2).toString() > b.at(2).toString() : a.at(2).toString() < b.at(2).toString();
            return a.at(0).toInt() < b.at(0).toInt();
        };
        std::sort(expected.begin(), expected.end(), byDateThenId);

        listreading::budgets() = {planned, walk, 10, 0, race};
        const int races = listreading::racesStarted();
        Recordset rs(db, sql, {typed});
        QCOMPARE(listreading::racesStarted() > races, race && !listreading::orderedWalk(db->handle(), {sql}).sql.isEmpty());
        QCOMPARE(rs.RecordCount(), int(expected.size()));
        QList<QVariantList> got;
        for (int i = 0; i < rs.RecordCount(); ++i)
            got.append({rs.value(i + 1, 0), rs.value(i + 1, 1), rs.value(i + 1, 2), rs.value(i + 1, 3)});
        // The list's own order is by date; among rows of one date any order will do.
        for (int i = 1; i < got.size(); ++i)
            QVERIFY2(!byDateThenId(got.at(i), got.at(i - 1)) || got.at(i).at(2) == got.at(i - 1).at(2),
                     qPrintable(QStringLiteral("row %1 out of order").arg(i + 1)));
        std::sort(got.begin(), got.end(), byDateThenId);
        QCOMPARE(got, expected);
    }

    // Where SQLite's plan reads the ordering table along the order (every order passed to find one plate's), the
    // matches first: that table read through the index a searched table leads to. Nowhere else.
    void matchesFirstOnlyWhereThePlanReadsAlongTheOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sorted");  // empty: none
        const QString plate = QStringLiteral(" WHERE (Coches.Matricula >= ? AND Coches.Matricula < ? AND Coches.Matricula LIKE ?)"
                                             " AND Ordenes.Interna = 'No' ORDER BY Ordenes.Fecha DESC");
        QTest::newRow("a plate among the orders")
            << QStringLiteral("SELECT Ordenes.Id FROM Ordenes INNER JOIN Coches ON Ordenes.Id_Coche = Coches.Id") + plate
            << QStringLiteral("SELECT Ordenes.Id FROM Ordenes INDEXED BY \"Ordenes_Id_Coche\" INNER JOIN Coches ON Ordenes.Id_Coche = Coches.Id") + plate;
        QTest::newRow("a column no index leads to")
            << QStringLiteral("SELECT Ordenes.Id FROM Ordenes INNER JOIN Coches ON Ordenes.Id_Coche = Coches.Id"
                              " WHERE Ordenes.Nota LIKE ? AND Ordenes.Interna = 'No' ORDER BY Ordenes.Fecha DESC")
            << QString();
        QTest::newRow("the whole list")
            << QStringLiteral("SELECT Ordenes.Id FROM Ordenes INNER JOIN Coches ON Ordenes.Id_Coche = Coches.Id"
                              " WHERE Ordenes.Interna = 'No' ORDER BY Ordenes.Fecha DESC")
            << QString();
        QTest::newRow("SQLite's plan sorts already")
            << QStringLiteral("SELECT * FROM Ventas WHERE Ventas.Numero >= 'ar' AND Ventas.Numero < 'as' ORDER BY Ventas.Fecha DESC")
            << QString();
        QTest::newRow("no order")
            << QStringLiteral("SELECT Ordenes.Id FROM Ordenes INNER JOIN Coches ON Ordenes.Id_Coche = Coches.Id"
                              " WHERE Coches.Matricula >= ? AND Ordenes.Interna = 'No'")
            << QString();
    }

    void matchesFirstOnlyWhereThePlanReadsAlongTheOrder()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sorted);
        QCOMPARE(listreading::matchesFirst(db->handle(), {sql}).sql, sorted);
        QCOMPARE(listreading::matchesFirst(db->handle(), {sql}).sql, sorted);  // remembered: the same answer
    }

    // A plate's orders read through the matches first (after SQLite's plan spent its allowance, also where a race
    // could run: they never race) or through SQLite's plan: the rows of the plain statement in its order, whichever
    // way; a plate's, a few plates', many, none.
    void matchesFirstReadTheSameList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("way");  // 0 SQLite's plan, 1 the matches first after it, 2 the same with races allowed
        for (const char *typed : {"0012-%", "001%", "0%", "9%"}) {
            QTest::addRow("%s, SQLite's plan", typed) << QString::fromLatin1(typed) << 0;
            QTest::addRow("%s, matches first", typed) << QString::fromLatin1(typed) << 1;
            QTest::addRow("%s, races allowed", typed) << QString::fromLatin1(typed) << 2;
        }
    }

    void matchesFirstReadTheSameList()
    {
        QFETCH(QString, typed);
        QFETCH(int, way);
        const QString sql = QStringLiteral(
            "SELECT Ordenes.Id, Coches.Matricula, Ordenes.Fecha FROM Ordenes INNER JOIN Coches ON Ordenes.Id_Coche = Coches.Id"
            " WHERE Coches.Matricula LIKE ? AND Ordenes.Interna = 'No' ORDER BY Ordenes.Fecha DESC");
        const QList<QVariantList> plain = db->rows(sql, {typed});
        const QList<listreading::Budgets> budgets = {{1000000, 1000000, 10, 1000000, false}, {0, 1, 10, 0, false},
                                                     {0, 1, 10, 0, true}};
        listreading::budgets() = budgets.at(way);
        const int races = listreading::racesStarted();
        {
            const listreading::Reading r = listreading::read(*db, {sql, {typed}});
            const auto finished = qScopeGuard([&] { sqlite3_finalize(r.cursor); });
            QCOMPARE(listreading::racesStarted(), races);
            // Taken, the matches first are the list's statement from its first row to its last.
            QCOMPARE(r.read.sql.contains(QLatin1String("INDEXED BY \"Ordenes_Id_Coche\"")), way != 0);
        }
        readmemory::forget(db->handle());
        Recordset rs(db, sql, {typed});
        QCOMPARE(rs.RecordCount(), int(plain.size()));
        // The dates in the statement's sequence; among the orders of one date any order will do.
        QList<QVariantList> got, expected = plain;
        for (int i = 0; i < rs.RecordCount(); ++i) {
            got.append({rs.value(i + 1, 0), rs.value(i + 1, 1), rs.value(i + 1, 2)});
            QCOMPARE(got.last().at(2), plain.at(i).at(2));
        }
        auto byDateThenId = [](const QVariantList &a, const QVariantList &b) {
            return a.at(2) != b.at(2) ? a.at(2).toString() > b.at(2).toString() : a.at(0).toInt() < b.at(0).toInt();
        };
        std::sort(got.begin(), got.end(), byDateThenId);
        std::sort(expected.begin(), expected.end(), byDateThenId);
        QCOMPARE(got, expected);
    }

    // SQLite's plan, reading along the order, gets dearer as a search narrows: its having answered a broader search
    // does not keep a narrower one from the matches first (the ordered index read would). Once they
    // answered, a narrower search reads them first, however long SQLite's plan would be let work.
    void aNarrowerSearchTriesTheMatchesFirstAgain()
    {
        const QString sql = QStringLiteral(
            "SELECT Ordenes.Id, Coches.Matricula, Ordenes.Fecha FROM Ordenes INNER JOIN Coches ON Ordenes.Id_Coche = Coches.Id"
            " WHERE Coches.Matricula LIKE ? AND Ordenes.Interna = 'No' ORDER BY Ordenes.Fecha DESC");
        auto taken = [&](const QString &typed) {
            const listreading::Reading r = listreading::read(*db, {sql, {typed}});
            sqlite3_finalize(r.cursor);
            return r.read.sql.contains(QLatin1String("INDEXED BY"));
        };
        listreading::budgets() = {1000000, 1000000, 10, 1000000, false};
        QVERIFY(!taken(QStringLiteral("0%")));
        listreading::budgets() = {0, 1, 10, 0, false};
        QVERIFY(taken(QStringLiteral("0012-%")));
        listreading::budgets() = {1000000, 1000000, 10, 1000000, false};
        QVERIFY(taken(QStringLiteral("0012-B%")));
        QVERIFY(!taken(QStringLiteral("00%")));  // broader: nothing expected, SQLite's plan has the time it needs
    }

    // 200 000 rows that all match: SQLite's plan sorts them all, the ordered index read gives the first ones at
    // once. What it read on its own connection is the list, to its last row; a save made afterwards is in the next
    // reading (that connection is not held to the file as it was).
    void walkReadBesideIsTheListAndSeesLaterSaves()
    {
        db->executeNative(QStringLiteral(
            "CREATE TABLE Muchas (Id INTEGER PRIMARY KEY, Numero TEXT COLLATE NOCASE, Fecha DATE);"
            "CREATE INDEX Muchas_Numero ON Muchas (Numero);"
            "CREATE INDEX Muchas_Fecha ON Muchas (Fecha);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)"
            " INSERT INTO Muchas SELECT i, printf('AR%06d', i), date('2020-01-01', printf('+%d days', i % 1500)) FROM n;"));
        const QString walkable = QStringLiteral("SELECT Id, Numero, Fecha FROM Muchas WHERE Numero LIKE ? ORDER BY Fecha DESC");
        listreading::budgets() = {0, 0, 10, 0, true};
        const int won = listreading::racesWon();
        {
            Recordset rs(db, walkable, {QStringLiteral("AR%")});
            QCOMPARE(listreading::racesWon(), won + 1);
            QCOMPARE(rs.value(1, 2).toString(), QStringLiteral("2024-02-08"));
            QCOMPARE(rs.RecordCount(), 200000);
            // Its own order to the last row: newest first.
            QString last = QStringLiteral("9999");
            for (int i = 1; i <= 600; ++i) {
                const QString fecha = rs.value(i, 2).toString();
                QVERIFY2(fecha <= last, qPrintable(QStringLiteral("row %1").arg(i)));
                last = fecha;
            }
            QCOMPARE(rs.value(200000, 2).toString(), QStringLiteral("2020-01-01"));
            // A save while the list is open: the list keeps reading; the next reading has the new row first.
            db->execute(QStringLiteral("INSERT INTO Muchas (Id, Numero, Fecha) VALUES (200001, 'AR200001', '2030-01-01')"));
        }
        Recordset again(db, walkable, {QStringLiteral("AR%")});
        QCOMPARE(listreading::racesWon(), won + 2);
        QCOMPARE(again.value(1, 1).toString(), QStringLiteral("AR200001"));
    }

    // What the connection has written and not committed no other connection sees: no race then, and the list
    // holds the unsaved row. A list read inside an action that has written nothing may race.
    void noRaceOverUnsavedWrites()
    {
        const QString sql = QStringLiteral("SELECT Id, Numero, Fecha FROM Muchas WHERE Numero LIKE ? ORDER BY Fecha DESC");
        listreading::budgets() = {0, 0, 10, 0, true};
        const int races = listreading::racesStarted();
        Database::Action action(db);
        {
            Recordset rs(db, sql, {QStringLiteral("AR%")});
            QCOMPARE(listreading::racesStarted(), races + 1);
        }
        db->execute(QStringLiteral("INSERT INTO Muchas (Id, Numero, Fecha) VALUES (200002, 'AR200002', '2031-01-01')"));
        {
            Recordset rs(db, sql, {QStringLiteral("AR%")});
            QCOMPARE(listreading::racesStarted(), races + 1);
            QCOMPARE(rs.value(1, 1).toString(), QStringLiteral("AR200002"));
        }
        // Undone: the row was never saved.
    }

    // A search again, or a narrower one, after one the ordered index read answered starts that read beside SQLite's
    // plan at once, whatever the plan's allowance; after one SQLite's plan answered it does not. The list is the same.
    void searchingAgainAfterTheWalkStartsItAtOnce_data()
    {
        QTest::addColumn<bool>("walkedBefore");
        QTest::newRow("the walk before") << true;
        QTest::newRow("SQLite's plan before") << false;
    }

    void searchingAgainAfterTheWalkStartsItAtOnce()
    {
        QFETCH(bool, walkedBefore);
        // The 200 000 rows of the test above, all of them matching the first search.
        const QString sql = QStringLiteral("SELECT Id, Numero, Fecha FROM Muchas WHERE Numero LIKE ? ORDER BY Fecha DESC");
        const QVariantList values{QStringLiteral("AR%")}, narrower{QStringLiteral("AR00001%")};
        const QList<QVariantList> plain = db->rows(sql, narrower);
        // The first time the ordered index read wins a race that starts at once, or SQLite's plan has all the time it
        // needs.
        const listreading::Budgets ample = {1000000, 1000000, 10, 1000000, true};
        listreading::budgets() = walkedBefore ? listreading::Budgets{0, 0, 10, 0, true} : ample;
        const int won = listreading::racesWon();
        { Recordset first(db, sql, values); }
        QCOMPARE(listreading::racesWon(), won + (walkedBefore ? 1 : 0));
        // Then SQLite's plan is let work far longer than this list takes it: only the way taken before starts
        // the ordered index read.
        listreading::budgets() = ample;
        const int races = listreading::racesStarted();
        Recordset rs(db, sql, narrower);
        QCOMPARE(listreading::racesStarted(), races + (walkedBefore ? 1 : 0));
        QCOMPARE(rs.RecordCount(), int(plain.size()));
        QSet<int> ids, plainIds;
        for (int i = 1; i <= rs.RecordCount(); ++i) {
            ids.insert(rs.value(i, 0).toInt());
            if (i > 1)
                QVERIFY(rs.value(i - 1, 2).toString() >= rs.value(i, 2).toString());
        }
        for (const QVariantList &r : plain)
            plainIds.insert(r.at(0).toInt());
        QCOMPARE(ids, plainIds);
    }
    // Every connection keeps SQLite from filtering a join's inner table before the first row, through a switch of
    // SQLite's testing interface. It holds on this SQLite; were it gone, the list would read the same rows, only
    // at the filter's cost. (A file of its own: the planner's figures would change the plans of the other tests.)
    // The readers beside a connection: an idle one is handed out again, a busy one is not, there are at most
    // MaxReaders, and closing the pool (the connection closes, the file leaves WAL mode) lets new ones open.
    void theReadersBesideAConnection()
    {
        sqlite3 *h = db->handle();
        readerpool::close(h);
        sqlite3 *first = readerpool::reader(h);
        QVERIFY(first);
        QCOMPARE(readerpool::reader(h), first);
        QVector<sqlite3_stmt *> open;
        const auto finish = qScopeGuard([&] {
            for (sqlite3_stmt *st : std::as_const(open))
                sqlite3_finalize(st);
            readerpool::close(h);
        });
        QSet<sqlite3 *> busy;
        for (sqlite3 *c = readerpool::reader(h); c; c = readerpool::reader(h)) {
            QVERIFY(!busy.contains(c));
            busy.insert(c);
            sqlite3_stmt *st = nullptr;
            QCOMPARE(sqlite3_prepare_v2(c, "SELECT Id FROM Ventas", -1, &st, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);  // left unfinished: the reader is busy
            open.append(st);
            QVERIFY(busy.size() <= readerpool::MaxReaders);
        }
        QCOMPARE(busy.size(), readerpool::MaxReaders);
        // The count worker's reader is apart from them.
        sqlite3 *counter = readerpool::counter(h);
        QVERIFY(counter && !busy.contains(counter));
        QCOMPARE(readerpool::counter(h), counter);
        for (sqlite3_stmt *st : std::as_const(open))
            sqlite3_finalize(st);
        open.clear();
        readerpool::close(h);
        QVERIFY(readerpool::reader(h));
    }

    void bloomFilterOnlyCostsTime()
    {
        const QString path = dir.filePath(QStringLiteral("filtro.tvx"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto other = Database::open(path);
        other->executeNative(QStringLiteral(
            "CREATE TABLE Clientes (Id_Cli INTEGER PRIMARY KEY, Nombre TEXT);"
            "CREATE TABLE Ventas (Id INTEGER PRIMARY KEY, Fecha DATE, Id_Cli INTEGER);"
            "CREATE INDEX Ventas_Fecha ON Ventas (Fecha);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
            " INSERT INTO Clientes SELECT i, printf('%s %03d', CASE i % 3 WHEN 0 THEN 'ANA' WHEN 1 THEN 'LUIS' ELSE 'PEDRO' END, i) FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)"
            " INSERT INTO Ventas SELECT i, date('2024-01-01', printf('+%d days', i % 300)), 1 + i % 200 FROM n;"
            "ANALYZE"));
        // Sales read along the date index, their client's name tested.
        const QString sql = QStringLiteral("SELECT Ventas.Id, Ventas.Fecha, Clientes.Nombre FROM Ventas INNER JOIN Clientes"
                                           " ON Clientes.Id_Cli = Ventas.Id_Cli WHERE Clientes.Nombre LIKE ?"
                                           " ORDER BY Ventas.Fecha, Ventas.Id");
        const QVariantList values{QStringLiteral("LUIS 1%")};
        sqlite3 *h = other->handle();
        auto filters = [h, &sql] {
            sqlite3_stmt *st = nullptr;
            const QByteArray text = (QStringLiteral("EXPLAIN ") + sql).toUtf8();
            if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
                return -1;
            int made = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                made += qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), "FilterAdd") == 0;
            sqlite3_finalize(st);
            return made;
        };
        auto list = [&] {
            readmemory::forget(h);
            Recordset rs(other, sql, values);
            QList<QVariantList> rows;
            for (int i = 0; i < rs.RecordCount(); ++i)
                rows.append({rs.value(i + 1, 0), rs.value(i + 1, 1), rs.value(i + 1, 2)});
            return rows;
        };
        // On this SQLite the switch holds: no filter is made.
        QCOMPARE(filters(), 0);
        const QList<QVariantList> kept = list();
        QCOMPARE(kept, other->rows(sql, values));
        QCOMPARE(kept.size(), 34 * 30);  // LUIS 100 to LUIS 199, 30 sales each
        // SQLite without the switch: every optimization on. The join makes its filter, and the list is the same.
        QCOMPARE(sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, h, 0), SQLITE_OK);
        QVERIFY(filters() > 0);
        QCOMPARE(list(), kept);
        other.reset();
    }
};

TALLER_TEST_MAIN(TestFirstRows)
#include "tst_firstrows.moc"
