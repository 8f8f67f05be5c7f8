// The record set and the data control on a real SQLite file: positions, the pending new row, cancel, find,
// delete, writes through joins, bound boxes and one user action's writes kept together.
#include "countworker.h"
#include "datacontrol.h"
#include "database.h"
#include "ficherovacio.h"
#include "format.h"
#include "likerange.h"
#include "recordset.h"
#include "testmain.h"
#include "valuetext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

class TestRecordset : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Database> db;

    std::unique_ptr<Recordset> open(const QString &sql, const QVariantList &params = {})
    {
        return std::make_unique<Recordset>(db, sql, params);
    }

    // A long list whose 300th row cannot be read (its value overflows): the first rows are read at once,
    // the rest only when they are reached or before something writes.
    void makeAListThatFailsHalfWay()
    {
        db->executeNative(QStringLiteral(
            "CREATE TABLE Numeros (Id INTEGER PRIMARY KEY, N INTEGER);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
            " INSERT INTO Numeros SELECT i, CASE WHEN i = 300 THEN -9223372036854775807 - 1 ELSE i END FROM n;"));
    }

    // Invoices whose paid amounts repeat: every unpaid one holds 0.
    void makeInvoices()
    {
        db->executeNative(QStringLiteral(
            "CREATE TABLE Facturas (Id_Fac INTEGER PRIMARY KEY AUTOINCREMENT, NFactura TEXT, Pagado MONEY);"
            "INSERT INTO Facturas (NFactura, Pagado) VALUES ('F1', 0), ('F2', 0), ('F3', 0), ('F4', 5);"
            "CREATE TABLE Palabras (Id INTEGER PRIMARY KEY, Palabra TEXT) WITHOUT ROWID;"
            "INSERT INTO Palabras VALUES (1, 'A'), (2, 'B');"
            "UPDATE Clientes SET Nombre = 'ANA';"));
    }

    // Every row of a table with its rowid first, in rowid order.
    QStringList dump(const QString &table)
    {
        QStringList out;
        // A table without rowid is in the order of its key.
        const QString key = table == QLatin1String("Palabras") ? QStringLiteral("Id") : QStringLiteral("rowid");
        for (const QVariantList &row : db->rows(QStringLiteral("select %2, * from %1 order by %2").arg(table, key))) {
            QStringList values;
            for (const QVariant &v : row)
                values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

private slots:
    void init()
    {
        Database::closeAll();
        path = dir.filePath(QStringLiteral("prueba.tvx"));
        db = ficheroVacio(path);
        QVERIFY(db);
        db->executeNative(QStringLiteral(
            "CREATE TABLE Clientes (Id_Cli INTEGER PRIMARY KEY AUTOINCREMENT, Codigo TEXT COLLATE NOCASE,"
            " Nombre TEXT COLLATE NOCASE, Alta DATE, Descuento INTEGER, Saldo MONEY, Moroso YESNO DEFAULT 0);"
            "CREATE TABLE Vehiculos (Id_Veh INTEGER PRIMARY KEY AUTOINCREMENT, Id_Cli INTEGER, Matricula TEXT COLLATE NOCASE);"
            "CREATE TABLE Departamentos (Departamento TEXT COLLATE NOCASE, Precio MONEY);"
            "INSERT INTO Clientes (Codigo, Nombre, Alta, Descuento, Saldo) VALUES"
            " ('0001','ANA','2024-01-31',5,10.5), ('0002','LUIS','2024-02-01',0,0), ('0004','PEDRO',NULL,NULL,NULL);"
            "INSERT INTO Vehiculos (Id_Cli, Matricula) VALUES (1,'1234-BCD'), (2,'5678-FGH');"
            "INSERT INTO Departamentos VALUES ('MECANICA', 30), ('CHAPA', 28), ('MECANICA', 30);"));
    }

    void cleanup()
    {
        db.reset();
        Database::closeAll();
    }

    // The navigation buttons of the record windows over three clients: where each button leaves the list, from a
    // row, from the ends, and from no row (past the last) with and without moving from there.
    // A typed amount reaches the file once, as the nearest binary number of its digits: in a money column and
    // a number column, from setField, from a bound box's text and as a statement's value alike; what the
    // windows show of it reads the same digits back. Amounts a binary number cannot hold exactly are shown
    // rounded as typed (1,005 is held as 1.00499999...). With more than 15 significant digits an amount is
    // stored as nearly as a binary number holds it, no longer first cut to 15 digits.
    void anAmountIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // 17 significant digits
        QTest::addColumn<QString>("money");   // "#,##0.00"
        QTest::addColumn<QString>("box");     // what a bound box shows
        QTest::newRow("half a cent") << "0,005" << "0.0050000000000000001" << "0,01" << "0,005";
        QTest::newRow("1,005") << "1,005" << "1.0049999999999999" << "1,01" << "1,005";
        QTest::newRow("2,675") << "2,675" << "2.6749999999999998" << "2,68" << "2,675";
        QTest::newRow("-1,005") << "-1,005" << "-1.0049999999999999" << "-1,01" << "-1,005";
        QTest::newRow("0,015") << "0,015" << "0.014999999999999999" << "0,02" << "0,015";
        QTest::newRow("8,345") << "8,345" << "8.3450000000000006" << "8,35" << "8,345";
        QTest::newRow("grouped") << "1.234,565" << "1234.5650000000001" << "1.234,57" << "1234,565";
        QTest::newRow("fifth decimal") << "1,00005" << "1.0001" << "1,00" << "1,0001";
        QTest::newRow("fifth decimal, negative") << "-0,00005" << "-0.0001" << "0,00" << "-0,0001";
        QTest::newRow("small negative") << "-0,004" << "-0.0040000000000000001" << "0,00" << "-0,004";
        QTest::newRow("below 10^11") << "99999999999,9999" << "99999999999.999893" << "100.000.000.000,00"
                                     << "99999999999,9999";
        QTest::newRow("10^12 and half a cent") << "1000000000000,005" << "1000000000000.005" << "1.000.000.000.000,01"
                                               << "1000000000000,01";
        QTest::newRow("16 digits") << "123456789012,3456" << "123456789012.3456" << "123.456.789.012,35"
                                   << "123456789012,346";
    }
    void anAmountIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, money);
        QFETCH(QString, box);
        db->executeNative(QStringLiteral("CREATE TABLE Importes (Id INTEGER PRIMARY KEY, Dinero MONEY, Cifra DOUBLE)"));
        const Decimal amount = *Decimal::parse(typed);
        auto rs = open(QStringLiteral("select * from Importes"));
        rs->AddNew();
        rs->setField(QStringLiteral("Dinero"), amount);
        rs->setField(2, amount);
        rs->Update();
        rs->AddNew();
        rs->setFieldText(1, typed);
        rs->Update();
        db->execute(QStringLiteral("INSERT INTO Importes (Dinero, Cifra) VALUES (?, ?)"),
                    {QVariant::fromValue(amount), QVariant::fromValue(amount)});
        const auto rows = db->rows(QStringLiteral("select Dinero, Cifra, typeof(Dinero), typeof(Cifra) from Importes"));
        QCOMPARE(rows.size(), 3);
        for (const QVariantList &row : rows) {
            QCOMPARE(row.at(2).toString(), QStringLiteral("real"));
            QCOMPARE(QString::number(row.at(0).toDouble(), 'g', 17), stored);
            if (!row.at(1).isNull()) {
                QCOMPARE(row.at(3).toString(), QStringLiteral("real"));
                QCOMPARE(QString::number(row.at(1).toDouble(), 'g', 17), stored);
            }
            QCOMPARE(fmt::money(row.at(0).toDouble()), money);
            QCOMPARE(valuetext::boxText(row.at(0), ColumnKind::Money), box);
        }
        // The row the record set holds is what the file holds.
        rs->Requery();
        QCOMPARE(rs->Fields(1), rows.at(0).at(0));
        QCOMPARE(Decimal::fromVariant(rs->Fields(1)).fixed(2), money);
    }

    void navigationButtons_data()
    {
        QTest::addColumn<int>("desde");  // position, 0 for past the last row
        QTest::addColumn<int>("boton");
        QTest::addColumn<bool>("sinRegistroMueve");
        QTest::addColumn<int>("hasta");  // position, 0 for no row
        QTest::newRow("first") << 2 << 0 << false << 1;
        QTest::newRow("previous") << 2 << 1 << false << 1;
        QTest::newRow("previous at the first stays") << 1 << 1 << false << 1;
        QTest::newRow("next") << 2 << 2 << false << 3;
        QTest::newRow("next at the last stays") << 3 << 2 << false << 3;
        QTest::newRow("last") << 1 << 3 << false << 3;
        QTest::newRow("previous from no row stays") << 0 << 1 << false << 0;
        QTest::newRow("previous from no row moves") << 0 << 1 << true << 3;
    }

    void navigationButtons()
    {
        QFETCH(int, desde);
        QFETCH(int, boton);
        QFETCH(bool, sinRegistroMueve);
        QFETCH(int, hasta);
        auto rs = open(QStringLiteral("select * from Clientes order by Codigo"));
        if (desde > 0) {
            rs->setAbsolutePosition(desde);
        } else {
            rs->MoveLast();
            rs->MoveNext();
        }
        moverRegistro(rs.get(), boton, sinRegistroMueve);
        QCOMPARE(rs->hasCurrent() ? rs->AbsolutePosition() : 0, hasta);
    }

    // Next and previous over a long list whose count is not known yet move at once: the count (every row of the
    // list read, from the disk when the file is not in memory) is made only to move past the rows known to exist.
    void navigationDoesNotWaitForTheCount()
    {
        db->executeNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
            " INSERT INTO Vehiculos (Id_Cli, Matricula) SELECT 1, printf('%04d-NAV', i) FROM n;"));
        auto rs = open(QStringLiteral("select * from Vehiculos where Matricula like ? order by Matricula"), {QStringLiteral("%-NAV")});
        QVERIFY(!rs->countKnown());
        moverRegistro(rs.get(), 2);
        moverRegistro(rs.get(), 2);
        moverRegistro(rs.get(), 1);
        QCOMPARE(rs->AbsolutePosition(), 2);
        QCOMPARE(rs->Fields(2).toString(), QStringLiteral("0002-NAV"));
        QVERIFY(!rs->countKnown());
        // Past the rows read so far, and at the end, the list moves as ever.
        rs->setAbsolutePosition(rs->knownCount());
        moverRegistro(rs.get(), 2);
        QCOMPARE(rs->Fields(2).toString(), QStringLiteral("%1-NAV").arg(rs->AbsolutePosition(), 4, 10, QLatin1Char('0')));
        moverRegistro(rs.get(), 3);
        moverRegistro(rs.get(), 2);
        QCOMPARE(rs->AbsolutePosition(), 1000);
        // An empty list does not move.
        auto vacia = open(QStringLiteral("select * from Vehiculos where Matricula = ?"), {QStringLiteral("NINGUNA")});
        moverRegistro(vacia.get(), 2);
        QVERIFY(!vacia->hasCurrent());
    }

    void positionsAndMoves()
    {
        auto rs = open(QStringLiteral("select * from Clientes order by Codigo"));
        QCOMPARE(rs->RecordCount(), 3);
        QCOMPARE(rs->fieldCount(), 7);
        QCOMPARE(rs->AbsolutePosition(), 1);
        QVERIFY(!rs->Bof() && !rs->Eof());
        QCOMPARE(rs->Fields(1).toString(), QStringLiteral("0001"));
        QCOMPARE(rs->Fields(QStringLiteral("nombre")).toString(), QStringLiteral("ANA"));
        rs->MoveLast();
        QCOMPARE(rs->AbsolutePosition(), 3);
        rs->MoveNext();
        QVERIFY(rs->Eof());
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Fields(0));
        rs->MoveFirst();
        rs->MovePrevious();
        QVERIFY(rs->Bof());
        rs->setAbsolutePosition(2);
        QCOMPARE(rs->Fields(QStringLiteral("Codigo")).toString(), QStringLiteral("0002"));
        QCOMPARE(rs->column(0).kind, ColumnKind::Counter);
        QCOMPARE(rs->column(3).kind, ColumnKind::Date);
        QCOMPARE(rs->column(5).kind, ColumnKind::Money);
    }

    void emptyResultStandsAtBothEnds()
    {
        auto rs = open(QStringLiteral("select * from Clientes where Codigo = ?"), {QStringLiteral("9999")});
        QCOMPARE(rs->RecordCount(), 0);
        QVERIFY(rs->Eof() && rs->Bof());
        QVERIFY(!rs->hasCurrent());
        QCOMPARE(rs->AbsolutePosition(), -1);
    }

    void addNewIsPendingUntilUpdate()
    {
        auto rs = open(QStringLiteral("select * from Clientes"));
        rs->MoveFirst();
        rs->AddNew();
        QCOMPARE(rs->editMode(), Recordset::EditAdd);
        QCOMPARE(rs->RecordCount(), 4);
        QVERIFY(rs->Fields(0).isNull());
        rs->setFieldText(1, QStringLiteral("0003"));
        rs->setFieldText(2, QStringLiteral("MARÍA"));
        rs->setFieldText(3, QStringLiteral("5/3/2024"));
        rs->setFieldText(5, QStringLiteral("1.234,56789"));
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Clientes")).toInt(), 3);
        rs->Update();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Clientes")).toInt(), 4);
        QCOMPARE(rs->Fields(0).toLongLong(), 4);  // the rowid the database gave it
        QCOMPARE(rs->Fields(QStringLiteral("Moroso")).toLongLong(), 0);  // the column's default, read back
        const auto row = db->rows(QStringLiteral("select Alta, Saldo from Clientes where Codigo = '0003'")).value(0);
        QCOMPARE(row.value(0).toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(row.value(1).toDouble(), 1234.5679);
    }

    void cancelUpdateRestoresTheRowBefore()
    {
        auto rs = open(QStringLiteral("select * from Clientes order by Codigo"));
        rs->setAbsolutePosition(2);
        rs->AddNew();
        rs->setFieldText(2, QStringLiteral("NADIE"));
        rs->CancelUpdate();
        QCOMPARE(rs->RecordCount(), 3);
        QCOMPARE(rs->AbsolutePosition(), 2);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Clientes")).toInt(), 3);

        rs->setFieldText(2, QStringLiteral("CAMBIADO"));
        QCOMPARE(rs->editMode(), Recordset::EditInProgress);
        rs->CancelUpdate();
        QCOMPARE(rs->Fields(2).toString(), QStringLiteral("LUIS"));
        QCOMPARE(db->scalar(QStringLiteral("select Nombre from Clientes where Codigo='0002'")).toString(), QStringLiteral("LUIS"));
    }

    // A pending row is stored only by Update(): every move made while a row is pending drops the change, a
    // new row as much as a changed one, whoever makes the move.
    void movingAwayDropsAPendingChange_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("adding");
        const QStringList moves = {QStringLiteral("MoveFirst"), QStringLiteral("MoveLast"), QStringLiteral("MoveNext"),
                                   QStringLiteral("MovePrevious"), QStringLiteral("setAbsolutePosition"),
                                   QStringLiteral("Find"), QStringLiteral("Requery"), QStringLiteral("AddNew"),
                                   QStringLiteral("Close")};
        for (const QString &m : moves) {
            QTest::newRow(qPrintable(m + QStringLiteral(", changed row"))) << m << false;
            QTest::newRow(qPrintable(m + QStringLiteral(", new row"))) << m << true;
        }
    }

    void movingAwayDropsAPendingChange()
    {
        QFETCH(QString, move);
        QFETCH(bool, adding);
        auto rs = open(QStringLiteral("select * from Clientes order by Codigo"));
        rs->setAbsolutePosition(2);
        if (adding) {
            rs->AddNew();
            rs->setFieldText(1, QStringLiteral("0009"));
        }
        rs->setFieldText(2, QStringLiteral("SIN GUARDAR"));
        QVERIFY(rs->editMode() != Recordset::EditNone);

        if (move == QLatin1String("MoveFirst"))
            rs->MoveFirst();
        else if (move == QLatin1String("MoveLast"))
            rs->MoveLast();
        else if (move == QLatin1String("MoveNext"))
            rs->MoveNext();
        else if (move == QLatin1String("MovePrevious"))
            rs->MovePrevious();
        else if (move == QLatin1String("setAbsolutePosition"))
            rs->setAbsolutePosition(1);
        else if (move == QLatin1String("Find"))
            QVERIFY(rs->Find(QStringLiteral("Codigo = '0004'"), Recordset::FromFirst));
        else if (move == QLatin1String("Requery"))
            rs->Requery();
        else if (move == QLatin1String("AddNew"))
            rs->AddNew();
        else
            rs->Close();

        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Clientes")).toInt(), 3);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Clientes where Nombre = 'SIN GUARDAR'")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("select Nombre from Clientes where Codigo='0002'")).toString(), QStringLiteral("LUIS"));
        if (move == QLatin1String("Close"))
            return;
        // The list holds the stored rows (and, after AddNew, one fresh empty row).
        QCOMPARE(rs->RecordCount(), move == QLatin1String("AddNew") ? 4 : 3);
        QCOMPARE(rs->editMode(), move == QLatin1String("AddNew") ? Recordset::EditAdd : Recordset::EditNone);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(rs->value(i, 2).toString() != QLatin1String("SIN GUARDAR"));
        // What the move was asked for is where it ends.
        if (move == QLatin1String("MoveFirst") || move == QLatin1String("setAbsolutePosition"))
            QCOMPARE(rs->Fields(1).toString(), QStringLiteral("0001"));
        else if (move == QLatin1String("MoveLast") || move == QLatin1String("Find"))
            QCOMPARE(rs->Fields(1).toString(), QStringLiteral("0004"));
        else if (move == QLatin1String("MoveNext"))
            QCOMPARE(rs->Fields(1).toString(), QStringLiteral("0004"));
        else if (move == QLatin1String("MovePrevious"))
            QCOMPARE(rs->Fields(1).toString(), QStringLiteral("0001"));
        else if (move == QLatin1String("AddNew"))
            QVERIFY(rs->Fields(2).isNull());
    }

    // The explicit Update() is the one way a pending row reaches the file.
    void updateStoresThenMovesKeepIt()
    {
        auto rs = open(QStringLiteral("select * from Clientes order by Codigo"));
        rs->setFieldText(2, QStringLiteral("ANA MARÍA"));
        rs->Update();
        rs->MoveNext();
        QCOMPARE(db->scalar(QStringLiteral("select Nombre from Clientes where Codigo='0001'")).toString(),
                 QStringLiteral("ANA MARÍA"));
    }

    void find_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("position");  // -1: EOF
        QTest::newRow("id") << "Id_Cli = 2" << int(Recordset::FromFirst) << 2;
        QTest::newRow("glued id") << "Id_Cli =3" << int(Recordset::FromFirst) << 3;
        QTest::newRow("text ignores case") << "Nombre = 'pedro'" << int(Recordset::FromFirst) << 3;
        QTest::newRow("code text") << "Codigo='0001'" << int(Recordset::FromFirst) << 1;
        QTest::newRow("forward from current") << "Codigo='0001'" << int(Recordset::FromCurrent) << -1;
        QTest::newRow("no match") << "Id_Cli = 99" << int(Recordset::FromFirst) << -1;
        QTest::newRow("like") << "Nombre LIKE 'LU%'" << int(Recordset::FromFirst) << 2;
        QTest::newRow("date") << "Alta = #2/1/2024#" << int(Recordset::FromFirst) << 2;
    }

    void find()
    {
        QFETCH(QString, criteria);
        QFETCH(int, start);
        QFETCH(int, position);
        auto rs = open(QStringLiteral("select * from Clientes order by Codigo"));
        rs->setAbsolutePosition(2);
        const bool found = rs->Find(criteria, Recordset::FindStart(start));
        QCOMPARE(found, position > 0);
        if (position > 0)
            QCOMPARE(rs->AbsolutePosition(), position);
        else
            QVERIFY(rs->Eof());
    }

    void deleteRemovesOnlyThatRowAndKeepsMovesInStep()
    {
        auto rs = open(QStringLiteral("select * from Clientes order by Codigo"));
        rs->setAbsolutePosition(2);
        rs->Delete();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Clientes")).toInt(), 2);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Vehiculos")).toInt(), 2);
        QVERIFY(!rs->Eof());
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Fields(0));
        rs->MoveNext();  // from the deleted row to the one that followed it
        QCOMPARE(rs->Fields(1).toString(), QStringLiteral("0004"));
    }

    void tableWithoutCounterIsLocatedByItsValues()
    {
        auto rs = open(QStringLiteral("select * from Departamentos"));
        rs->setAbsolutePosition(3);
        rs->setFieldText(1, QStringLiteral("32,5"));
        rs->Update();
        // Only one of the two identical rows changes: the one read.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Departamentos where Precio = 32.5")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Departamentos where Precio = 30")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("select rowid from Departamentos where Precio = 32.5")).toInt(), 3);
        // The rowid read to find it again is no field.
        QCOMPARE(rs->fieldCount(), 2);
        QCOMPARE(rs->fieldIndex(QStringLiteral("rowid")), -1);
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Fields(2));
    }

    // A write lands on the stored row that was read, whatever the statement selects: here every row written has
    // another row before it (a lower rowid) that holds every value the statement selects of it, as an unpaid
    // invoice holds the paid amount 0 of every other. Only the row read changes, in the one field written.
    void aWriteLandsOnTheRowItRead_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rowid");  // the row of that table that must change
        const QVariantList f3{QStringLiteral("F3")};
        QTest::newRow("no key selected") << "SELECT Facturas.Pagado From Facturas WHERE (((Facturas.NFactura)=?))" << f3 << 1
                                         << "Pagado" << "Facturas" << 3;
        QTest::newRow("key in the WHERE only") << "SELECT Facturas.Pagado From Facturas WHERE (([Facturas]![Id_Fac]=?))"
                                               << QVariantList{3} << 1 << "Pagado" << "Facturas" << 3;
        QTest::newRow("an alias") << "select F.Pagado from Facturas AS F where F.NFactura = ?" << f3 << 1 << "Pagado"
                                  << "Facturas" << 3;
        QTest::newRow("an alias without AS") << "select F.Pagado from Facturas F where F.NFactura = ?" << f3 << 1
                                             << "Pagado" << "Facturas" << 3;
        QTest::newRow("the second of equal rows") << "select Pagado from Facturas where NFactura < 'F4' order by NFactura" << QVariantList{}
                                                  << 2 << "Pagado" << "Facturas" << 2;
        QTest::newRow("a join, the joined table") << "select Vehiculos.Matricula, Clientes.Nombre from (Vehiculos inner join"
                                                     " Clientes on Clientes.Id_Cli = Vehiculos.Id_Cli) where Matricula = ?"
                                                  << QVariantList{QStringLiteral("5678-FGH")} << 1 << "Nombre" << "Clientes" << 2;
        QTest::newRow("tables after a comma") << "select Facturas.Pagado, Departamentos.Precio from Departamentos, Facturas"
                                                 " where Facturas.NFactura = ? and Departamentos.rowid = 3"
                                              << f3 << 1 << "Precio" << "Departamentos" << 3;
        QTest::newRow("tables after a comma, the second") << "select Departamentos.Precio, Facturas.Pagado from Departamentos, Facturas"
                                                             " where Facturas.NFactura = ? and Departamentos.rowid = 3"
                                                          << f3 << 1 << "Pagado" << "Facturas" << 3;
        QTest::newRow("a subquery in the WHERE") << "select Pagado from Facturas where Id_Fac in (select max(Id_Fac) - 1 from Facturas)"
                                                 << QVariantList{} << 1 << "Pagado" << "Facturas" << 3;
        QTest::newRow("a table without rowid, its key selected") << "select Id, Palabra from Palabras where Id = 2"
                                                                 << QVariantList{} << 1 << "Palabra" << "Palabras" << 2;
        QTest::newRow("every column") << "select * from Departamentos where Departamento = 'MECANICA'"
                                      << QVariantList{} << 2 << "Precio" << "Departamentos" << 3;
    }

    void aWriteLandsOnTheRowItRead()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(int, position);
        QFETCH(QString, field);
        QFETCH(QString, table);
        QFETCH(int, rowid);
        makeInvoices();
        // Changed, then deleted: each time the row read and no other.
        const QStringList before = dump(table);
        {
            auto rs = open(sql, params);
            rs->setAbsolutePosition(position);
            QCOMPARE(rs->rowidOf(table).toInt(), rowid);
            rs->setFieldText(rs->fieldIndex(field), QStringLiteral("77"));
            rs->Update();
        }
        const QStringList after = dump(table);
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            if (before.at(i).section(QLatin1Char('|'), 0, 0).toInt() == rowid)
                QVERIFY2(after.at(i) != before.at(i), qPrintable(after.at(i)));
            else
                QCOMPARE(after.at(i), before.at(i));
        }
        // A row deleted is of the table of the first field.
        QString first;
        QVariant gone;
        QStringList kept;
        {
            auto rs = open(sql, params);
            rs->setAbsolutePosition(position);
            first = rs->column(0).table;
            gone = rs->rowidOf(first);
            kept = dump(first);
            rs->Delete();
        }
        if (first == table)
            QCOMPARE(gone.toInt(), rowid);
        kept.removeIf([&](const QString &row) { return row.section(QLatin1Char('|'), 0, 0) == gone.toString(); });
        QCOMPARE(dump(first), kept);
    }

    // A record set whose rows are not single stored rows, or whose stored row cannot be told, is not written
    // through: the write is refused with a message, and the file is as it was.
    void aWriteWithoutTheRowItReadIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("field");
        QTest::newRow("DISTINCT") << "select distinct Departamento, Precio from Departamentos" << "Precio";
        QTest::newRow("GROUP BY") << "select Departamento, Precio from Departamentos group by Departamento, Precio" << "Precio";
        QTest::newRow("an aggregate") << "select Departamento, max(Precio) AS M, Precio from Departamentos" << "Precio";
        QTest::newRow("UNION") << "select Departamento, Precio from Departamentos union all select NFactura, Pagado from Facturas"
                               << "Precio";
        QTest::newRow("a view") << "select Departamento, Precio from VistaDepartamentos" << "Precio";
        QTest::newRow("a subquery in the FROM") << "select Departamento, Precio from (select * from Departamentos)" << "Precio";
        QTest::newRow("a table named twice") << "select A.Precio, B.Precio AS P2 from Departamentos A inner join Departamentos B"
                                                " on A.Departamento = B.Departamento"
                                             << "Precio";
        QTest::newRow("a LEFT JOIN that found no row") << "select Vehiculos.Matricula, Clientes.Nombre from Clientes left join"
                                                          " Vehiculos on Vehiculos.Id_Cli = Clientes.Id_Cli where Clientes.Id_Cli = 3"
                                                       << "Matricula";
    }

    void aWriteWithoutTheRowItReadIsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, field);
        makeInvoices();
        db->executeNative(QStringLiteral("CREATE VIEW VistaDepartamentos AS SELECT * FROM Departamentos"));
        const QStringList departamentos = dump(QStringLiteral("Departamentos")), vehiculos = dump(QStringLiteral("Vehiculos"));
        auto rs = open(sql);
        QVERIFY(rs->hasRows());
        rs->setFieldText(rs->fieldIndex(field), QStringLiteral("77"));
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Update());
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Delete());
        QCOMPARE(dump(QStringLiteral("Departamentos")), departamentos);
        QCOMPARE(dump(QStringLiteral("Vehiculos")), vehiculos);
    }

    void joinWritesGoToTheColumnsTable()
    {
        auto rs = open(QStringLiteral("select Vehiculos.Id_Veh, Vehiculos.Matricula, Clientes.Nombre AS Dueno,"
                                      " Vehiculos.Id_Cli from Vehiculos inner join Clientes on Clientes.Id_Cli = Vehiculos.Id_Cli"
                                      " order by Matricula"));
        QCOMPARE(rs->column(2).table, QStringLiteral("Clientes"));
        rs->setField(QStringLiteral("Matricula"), QStringLiteral("0000-XYZ"));
        rs->setField(QStringLiteral("Dueno"), QStringLiteral("ANA B."));
        rs->Update();
        QCOMPARE(db->scalar(QStringLiteral("select Matricula from Vehiculos where Id_Veh = 1")).toString(), QStringLiteral("0000-XYZ"));
        // Without the client's rowid in the set, the client row is found by its shown values.
        QCOMPARE(db->scalar(QStringLiteral("select Nombre from Clientes where Id_Cli = 1")).toString(), QStringLiteral("ANA B."));
        QCOMPARE(db->scalar(QStringLiteral("select Nombre from Clientes where Id_Cli = 2")).toString(), QStringLiteral("LUIS"));
    }

    void computedColumnsAreReadOnly()
    {
        auto rs = open(QStringLiteral("select Codigo, Nombre || '!' AS Grito from Clientes"));
        QVERIFY_THROWS_EXCEPTION(DbError, rs->setField(1, QStringLiteral("X")));
    }

    void requeryReadsAgain()
    {
        auto rs = open(QStringLiteral("select * from Clientes"));
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0005', 'EVA')"));
        QCOMPARE(rs->RecordCount(), 3);
        rs->Requery();
        QCOMPARE(rs->RecordCount(), 4);
        QCOMPARE(rs->AbsolutePosition(), 1);
    }

    void badQueryAndMissingFileAreErrors()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, open(QStringLiteral("select * from NoExiste")));
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(dir.filePath(QStringLiteral("falta.tvx"))));
        const QString junk = dir.filePath(QStringLiteral("basura.tvx"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        QVERIFY_THROWS_EXCEPTION(DbError, Database::open(junk));
    }

    void connectionTextNamesTheFile()
    {
        const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path
            + QStringLiteral(";Persist Security Info=False");
        QCOMPARE(Database::pathFromConnectionString(cs), path);
        QCOMPARE(Database::fromConnectionString(cs).get(), db.get());
    }

    void boundBoxesShowAndWrite()
    {
        DataControl adodc;
        adodc.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        adodc.setRecordSource(QStringLiteral("select * from Clientes order by Codigo"));
        QLineEdit nombre, alta, saldo, id;
        QCheckBox moroso;
        int idChanges = 0;
        connect(&id, &QLineEdit::textChanged, this, [&] { ++idChanges; });
        adodc.bind(&nombre, QStringLiteral("Nombre"));
        adodc.bind(&alta, QStringLiteral("Alta"));
        adodc.bind(&saldo, QStringLiteral("Saldo"));
        adodc.bind(&id, QStringLiteral("Id_Cli"));
        adodc.bind(&moroso, QStringLiteral("Moroso"));
        adodc.Refresh();
        QCOMPARE(nombre.text(), QStringLiteral("ANA"));
        QCOMPARE(alta.text(), QStringLiteral("31/01/2024"));
        QCOMPARE(saldo.text(), QStringLiteral("10,5"));
        QCOMPARE(idChanges, 1);
        adodc.Refresh();  // the same row again still raises the change handler
        QCOMPARE(idChanges, 2);

        adodc.recordset()->MoveNext();
        QCOMPARE(nombre.text(), QStringLiteral("LUIS"));
        QCOMPARE(idChanges, 3);

        nombre.setText(QStringLiteral("LUISA"));  // from code, as typing does
        moroso.setChecked(true);
        QCOMPARE(adodc.recordset()->editMode(), Recordset::EditInProgress);
        adodc.recordset()->Update();
        QCOMPARE(db->scalar(QStringLiteral("select Nombre || Moroso from Clientes where Id_Cli = 2")).toString(), QStringLiteral("LUISA1"));

        adodc.recordset()->AddNew();
        QCOMPARE(nombre.text(), QString());
        QCOMPARE(id.text(), QString());
        adodc.recordset()->CancelUpdate();
        QCOMPARE(nombre.text(), QStringLiteral("LUISA"));
    }

    void deletingThroughABoundControlShowsNoRow()
    {
        DataControl adodc;
        adodc.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        adodc.setRecordSource(QStringLiteral("select * from Clientes order by Codigo"));
        QLineEdit nombre;
        adodc.bind(&nombre, QStringLiteral("Nombre"));
        adodc.Refresh();
        adodc.recordset()->Delete();
        QVERIFY(!adodc.recordset()->hasCurrent());
        QCOMPARE(nombre.text(), QString());
        adodc.recordset()->MoveNext();
        QCOMPARE(nombre.text(), QStringLiteral("LUIS"));
        nombre.setText(QStringLiteral("LUISA"));  // typing writes again
        adodc.recordset()->Update();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Clientes where Nombre = 'LUISA'")).toInt(), 1);
    }

    void aChangeHandlerThatRewritesTheBoxIsWhatIsStored()
    {
        DataControl adodc;
        adodc.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        adodc.setRecordSource(QStringLiteral("select * from Clientes order by Codigo"));
        QLineEdit nombre;
        // The window's own handler is connected before the binding, as windows do.
        connect(&nombre, &QLineEdit::textChanged, this, [&](const QString &t) {
            if (!adodc.showing() && t == QStringLiteral("ANITA"))
                nombre.setText(QStringLiteral("ANITA LA HUERFANITA"));
        });
        adodc.bind(&nombre, QStringLiteral("Nombre"));
        adodc.Refresh();
        nombre.setText(QStringLiteral("ANITA"));
        QCOMPARE(nombre.text(), QStringLiteral("ANITA LA HUERFANITA"));
        adodc.recordset()->Update();
        QCOMPARE(db->scalar(QStringLiteral("select Nombre from Clientes where Codigo = '0001'")).toString(),
                 QStringLiteral("ANITA LA HUERFANITA"));
    }

    void queryLessControlYieldsNothing()
    {
        DataControl inutil;
        inutil.Refresh();
        QVERIFY(!inutil.recordset());
        inutil.Close();
    }

    void oneUserActionKeepsAllOrNothing()
    {
        {
            UserAction action;
            db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) values (1, 'A')"));
            db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) values (1, 'B')"));
            // No commit: an error ended the action.
        }
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Vehiculos")).toInt(), 2);
        {
            UserAction action;
            db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) values (1, 'A')"));
            {
                UserAction inner;  // a handler called from another handler
                db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) values (1, 'B')"));
                inner.commit();
            }
            action.commit();
        }
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Vehiculos")).toInt(), 4);
    }

    // A save that fails (a statement refused, or the commit: the disk full, an I/O error, a rule, the file busy)
    // leaves the record set as it was before it: a new row still new and pending, a changed row still changed, the
    // same row current, even when the save had stored the row and read the list again before it failed. Doing the
    // same save again then stores what was typed, and no other row changes.
    void aFailedSaveLeavesTheRecordSetAsItWas_data()
    {
        QTest::addColumn<bool>("nuevo");
        QTest::addColumn<int>("donde");   // Database::FailAt
        QTest::addColumn<int>("saltar");  // writes that go through before the one that fails
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("releer");  // the save reads the list again and finds the row stored
        for (const bool nuevo : {true, false}) {
            for (const bool releer : {false, true}) {
                const char *registro = nuevo ? "new" : "edited";
                const char *lista = releer ? ", list read again" : "";
                QTest::addRow("%s, disk full at the commit%s", registro, lista)
                    << nuevo << int(Database::FailAt::Commit) << 0 << int(SQLITE_FULL) << releer;
                QTest::addRow("%s, file busy at the commit%s", registro, lista)
                    << nuevo << int(Database::FailAt::Commit) << 0 << int(SQLITE_BUSY) << releer;
                QTest::addRow("%s, I/O error at its own statement%s", registro, lista)
                    << nuevo << int(Database::FailAt::Statement) << 0 << int(SQLITE_IOERR_WRITE) << releer;
                QTest::addRow("%s, a rule refuses the statement after it%s", registro, lista)
                    << nuevo << int(Database::FailAt::Statement) << 1 << int(SQLITE_CONSTRAINT) << releer;
            }
        }
    }

    void aFailedSaveLeavesTheRecordSetAsItWas()
    {
        QFETCH(bool, nuevo);
        QFETCH(int, donde);
        QFETCH(int, saltar);
        QFETCH(int, codigo);
        QFETCH(bool, releer);
        const QString todas = QStringLiteral("select Id_Cli, Codigo, Nombre, Descuento from Clientes order by Id_Cli");
        const QList<QVariantList> antes = db->rows(todas);
        auto rs = open(QStringLiteral("select * from Clientes order by Codigo"));
        // What the user typed before "Guardar": a new client, or a change of the second one.
        if (nuevo) {
            rs->AddNew();
            rs->setField(QStringLiteral("Codigo"), QStringLiteral("0009"));
        } else {
            rs->setAbsolutePosition(2);
            rs->setField(QStringLiteral("Codigo"), QStringLiteral("0002B"));
        }
        const Recordset::EditMode modo = rs->editMode();
        const int posicion = rs->AbsolutePosition();
        const QVariantList fila = [&] {
            QVariantList f;
            for (int i = 0; i < rs->fieldCount(); ++i)
                f.append(rs->Fields(i));
            return f;
        }();
        // "Guardar": the name set from its box, the row stored, a line of its own stored after it, the list read
        // again on the row stored.
        auto guardar = [&] {
            UserAction accion;
            rs->setField(QStringLiteral("Nombre"), QStringLiteral("TECLEADO"));
            rs->Update();
            db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) values (?, 'NUEVA')"),
                        {rs->Fields(QStringLiteral("Id_Cli"))});
            if (releer) {
                const QString codigo = rs->Fields(QStringLiteral("Codigo")).toString();
                rs->Requery();
                QVERIFY(rs->Find(QStringLiteral("Codigo = '%1'").arg(codigo), Recordset::FromFirst));
            }
            accion.commit();
        };
        Database::failNext(Database::FailAt(donde), codigo, saltar);
        try {
            guardar();
            QFAIL("the save did not fail");
        } catch (const DbError &e) {
            QCOMPARE(e.code, codigo);
        }
        QVERIFY(!Database::failurePending());
        QVERIFY(sqlite3_get_autocommit(db->handle()));
        QCOMPARE(db->rows(todas), antes);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Vehiculos")).toInt(), 2);
        // As before "Guardar".
        QCOMPARE(rs->editMode(), modo);
        QCOMPARE(rs->AbsolutePosition(), posicion);
        QCOMPARE(rs->RecordCount(), nuevo ? 4 : 3);
        for (int i = 0; i < rs->fieldCount(); ++i)
            QCOMPARE(rs->Fields(i), fila.at(i));
        // The same "Guardar" again stores what was typed, and nothing else changes.
        guardar();
        QList<QVariantList> despues = antes;
        if (nuevo)
            despues.append({4, QStringLiteral("0009"), QStringLiteral("TECLEADO"), QVariant()});
        else
            despues[1] = {2, QStringLiteral("0002B"), QStringLiteral("TECLEADO"), 0};
        QCOMPARE(db->rows(todas), despues);
        QCOMPARE(rs->editMode(), Recordset::EditNone);
        QCOMPARE(rs->Fields(QStringLiteral("Nombre")).toString(), QStringLiteral("TECLEADO"));
    }

    void prefixSearchesFindWhatTheyFind_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("rows");
        const QString like = QStringLiteral("select * from Nombres where Nombre like ?");
        QTest::newRow("lower case prefix") << like << "gar%" << 4;
        QTest::newRow("escaped underscore") << like + QStringLiteral(" escape '\\'") << "GAR\\_%" << 1;
        QTest::newRow("ascii prefix before ñ") << like << "muñ%" << 2;
        QTest::newRow("upper ñ") << like << "MUÑ%" << 2;
        QTest::newRow("leading wildcard") << like << "%cia" << 2;
        QTest::newRow("accented first letter") << like << "á%" << 2;
        QTest::newRow("negated") << QStringLiteral("select * from Nombres where not Nombre like ?") << "gar%" << 5;
        QTest::newRow("qualified column") << QStringLiteral("select * from Nombres where Nombres.Nombre like ? order by Nombre")
                                          << "G%" << 4;
        QTest::newRow("quote in the text") << like << "O'B%" << 1;
        const QString expression = QStringLiteral("select * from Nombres where (substr(Nombre, 1, 3) || '-') like ? escape '\\'");
        QTest::newRow("expression in parentheses") << expression << "gar-%" << 4;
        QTest::newRow("expression, empty box") << expression << "%" << 9;
        QTest::newRow("expression, escaped wildcard") << expression << "GAR\\_%" << 0;
        QTest::newRow("function call, not a group") << QStringLiteral("select * from Nombres where lower(Nombre) like ?") << "gar%" << 4;
        QTest::newRow("subquery") << QStringLiteral("select * from Nombres where (select max(Nombre) from Nombres) like ?") << "%ez" << 9;
        // The first letters of a column compared with a text: exactly, letter case included.
        const QString left = QStringLiteral("select * from Nombres where Left(Nombre, 3) = '%1' and Nombre like ?");
        QTest::newRow("left, upper case") << left.arg(QStringLiteral("GAR")) << "%" << 3;
        QTest::newRow("left, lower case") << left.arg(QStringLiteral("gar")) << "%" << 1;
        QTest::newRow("left, with a search") << left.arg(QStringLiteral("GAR")) << "garc%" << 1;
        QTest::newRow("left, longer text") << left.arg(QStringLiteral("GARC")) << "%" << 0;
        QTest::newRow("left, quote") << left.arg(QStringLiteral("O''B")) << "%" << 1;
        QTest::newRow("left, wildcard letters")
            << QStringLiteral("select * from Nombres where Left(Nombre, 4) = 'GAR_' and Nombre like ?") << "%" << 1;
        QTest::newRow("left, negated") << QStringLiteral("select * from Nombres where not Left(Nombre, 3) = 'GAR' and Nombre like ?") << "%" << 6;
        QTest::newRow("left, in a text") << QStringLiteral("select * from Nombres where Nombre <> 'Left(Nombre, 3) = ''GAR''' and Nombre like ?")
                                         << "gar%" << 4;
    }

    void prefixSearchesFindWhatTheyFind()
    {
        QFETCH(QString, sql);
        QFETCH(QString, pattern);
        QFETCH(int, rows);
        db->executeNative(QStringLiteral(
            "CREATE TABLE Nombres (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nombre TEXT COLLATE NOCASE);"
            "CREATE INDEX Nombres_Nombre ON Nombres (Nombre);"
            "INSERT INTO Nombres (Nombre) VALUES ('MUÑOZ'), ('muñoz'), ('GARCÍA'), ('garcia'), ('GAR_CIA'), ('GAR%X'),"
            " ('ÁLVAREZ'), ('álvarez'), ('O''BRIEN');"));
        auto rs = open(sql, {pattern});
        QCOMPARE(rs->RecordCount(), rows);
        QCOMPARE(db->rows(sql, {pattern}).size(), rows);
    }

    // A date searched as the lists show it: the same rows as the day-first text begins with what was typed,
    // whatever was typed (the day and month compared in front of the text only ever agree with it).
    void datesAreSearchedAsTheyAreShown_data()
    {
        QTest::addColumn<QString>("typed");
        for (const char *t : {"", "2", "26", "26/", "26/0", "26/05", "26/05/2", "26/05/2008", "0", "06/1", "3", "31/12",
                              "x", "2x", "26/x", "26-05", "%", "_6", "2_/0", "\\", "٢"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }

    void datesAreSearchedAsTheyAreShown()
    {
        QFETCH(QString, typed);
        db->executeNative(QStringLiteral(
            "CREATE TABLE Fechas (Id INTEGER PRIMARY KEY AUTOINCREMENT, Fecha DATE);"
            "CREATE INDEX Fechas_Texto ON Fechas ((substr(Fecha, 9, 2) || '/' || substr(Fecha, 6, 2) || '/' || substr(Fecha, 1, 4)) COLLATE NOCASE);"
            "INSERT INTO Fechas (Fecha) VALUES ('2008-05-26'), ('2007-05-26'), ('2008-06-26'), ('2008-05-02'), ('2008-10-06'),"
            " ('2008-01-06'), ('2008-12-31'), ('2008-05-20'), ('2008-02-29'), (NULL), ('2008-5-6');"));
        QStringList expected;
        for (const QVariantList &row : db->rows(QStringLiteral("select Fecha from Fechas"))) {
            const QString f = row.at(0).toString();
            const QString shown = f.isNull() ? QString() : f.mid(8, 2) + QLatin1Char('/') + f.mid(5, 2) + QLatin1Char('/') + f.left(4);
            if (!row.at(0).isNull() && shown.startsWith(typed, Qt::CaseInsensitive))
                expected << f;
        }
        const likerange::Condition c = likerange::dayFirstDate(QStringLiteral("Fechas.Fecha"), typed);
        auto rs = open(QStringLiteral("select Fecha from Fechas where ") + c.sql + QStringLiteral(" order by Fecha"), c.values);
        QStringList got;
        for (int i = 1; i <= rs->RecordCount(); ++i)
            got << rs->value(i, 0).toString();
        expected.sort();
        QCOMPARE(got, expected);
    }

    void longListsAreReadAsTheyAreReached()
    {
        db->executeNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
            " INSERT INTO Vehiculos (Id_Cli, Matricula) SELECT 1, printf('%04d-AAA', i) FROM n;"));
        auto rs = open(QStringLiteral("select * from Vehiculos where Matricula like ? order by Matricula"), {QStringLiteral("0%")});
        QCOMPARE(rs->RecordCount(), 999);  // 0001-AAA to 0999-AAA
        QCOMPARE(rs->value(500, 2).toString(), QStringLiteral("0500-AAA"));
        rs->MoveLast();
        QCOMPARE(rs->AbsolutePosition(), 999);
        QCOMPARE(rs->Fields(2).toString(), QStringLiteral("0999-AAA"));
        QVERIFY(rs->Find(QStringLiteral("Matricula = '0700-AAA'"), Recordset::FromFirst));
        QCOMPARE(rs->AbsolutePosition(), 700);

        // A write while a long list is still being read: the list keeps what it showed before the change.
        auto other = open(QStringLiteral("select * from Vehiculos order by Matricula"));
        const int before = other->RecordCount();
        db->execute(QStringLiteral("delete from Vehiculos where Matricula like '08%'"));
        QCOMPARE(other->RecordCount(), before);
        other->MoveLast();
        QCOMPARE(other->AbsolutePosition(), before);
        other->Requery();
        QCOMPARE(other->RecordCount(), before - 100);
    }

    // A short list shows its first rows at once; the rest come once the event loop is free again (after the list
    // is painted), and it is then whole without a count.
    void aShortListIsWholeOnceShownWithoutACount()
    {
        db->executeNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)"
            " INSERT INTO Vehiculos (Id_Cli, Matricula) SELECT 1, printf('%04d-CORTA', i) FROM n;"));
        const int counts = countworker::started();
        auto rs = open(QStringLiteral("select * from Vehiculos where Matricula like ? order by Matricula"), {QStringLiteral("%-CORTA")});
        QVERIFY(rs->knownCount() < 150);
        QVERIFY(!rs->countKnown());
        QTRY_VERIFY(rs->countKnown());
        QCOMPARE(rs->knownCount(), 150);
        QCOMPARE(countworker::started(), counts);
        QCOMPARE(rs->value(150, 2).toString(), QStringLiteral("0150-CORTA"));
    }

    // An action that writes while long lists are open: a list read before the action (a window behind) and the
    // handler's own list, walked row by row while each row is changed, both give the rows of the file as it was
    // before the first write, each once and in order, with their count; after the action the file is as written.
    void listsOpenWhileAnActionWritesKeepTheFileAsItWas_data()
    {
        QTest::addColumn<bool>("leidaAntes");
        QTest::newRow("a list read before the action") << true;
        QTest::newRow("the handler's own list") << false;
    }

    void listsOpenWhileAnActionWritesKeepTheFileAsItWas()
    {
        QFETCH(bool, leidaAntes);
        db->executeNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)"
            " INSERT INTO Vehiculos (Id_Cli, Matricula) SELECT 1, printf('%05d-OLD', i) FROM n;"));
        const QString sql = QStringLiteral("select Id_Veh, Matricula from Vehiculos where Matricula like '%-OLD' order by Matricula desc");
        std::unique_ptr<Recordset> rs;
        if (leidaAntes)
            rs = open(sql);
        {
            UserAction accion;
            if (!leidaAntes)
                rs = open(sql);
            int vistas = 0;
            QString anterior = QStringLiteral("99999");
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                const QString matricula = rs->Fields(1).toString();
                QVERIFY2(matricula.endsWith(QLatin1String("-OLD")) && matricula < anterior, qPrintable(matricula));
                anterior = matricula;
                db->execute(QStringLiteral("update Vehiculos set Matricula = replace(Matricula, 'OLD', 'NEW') where Id_Veh = ?"),
                            {rs->Fields(0)});
                ++vistas;
            }
            QCOMPARE(vistas, 6000);
            QCOMPARE(rs->RecordCount(), 6000);
            accion.commit();
        }
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Vehiculos where Matricula like '%-NEW'")).toInt(), 6000);
        rs->Requery();
        QCOMPARE(rs->RecordCount(), 0);
    }

    // A list about to be read again stops counting what it held: the count never arrives, and asked for, it is
    // still exact.
    void aListReadAgainStopsItsCount()
    {
        db->executeNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
            " INSERT INTO Vehiculos (Id_Cli, Matricula) SELECT 1 + i % 3, printf('%05d-AAA', i) FROM n;"));
        const QString sql = QStringLiteral("select * from Vehiculos order by Matricula");
        auto rs = open(sql);
        QVERIFY(!rs->countKnown());
        rs->stopCounting();
        QTest::qWait(300);
        QVERIFY(!rs->countKnown());
        QCOMPARE(rs->RecordCount(), 5002);
    }

    void endingAnActionWhileAListFailsHalfWay_data()
    {
        QTest::addColumn<bool>("userAction");
        QTest::newRow("user action undone") << true;
        QTest::newRow("file action undone") << false;
    }

    void endingAnActionWhileAListFailsHalfWay()
    {
        QFETCH(bool, userAction);
        makeAListThatFailsHalfWay();
        std::unique_ptr<Recordset> rs;
        {
            std::unique_ptr<UserAction> user;
            std::unique_ptr<Database::Action> file;
            if (userAction)
                user = std::make_unique<UserAction>();
            else
                file = std::make_unique<Database::Action>(db);
            db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) values (1, 'A')"));
            rs = open(QStringLiteral("select abs(N) from Numeros order by Id"));
            QCOMPARE(rs->RecordCount(), 400);
            // No commit: an error ended the action, and undoing it reads the rest of the list first.
        }
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Vehiculos")).toInt(), 2);
        // The list ends with the last row it could read.
        QCOMPARE(rs->RecordCount(), 299);
        QVERIFY(!rs->value(350, 0).isValid());
        rs->MoveLast();
        QCOMPARE(rs->Fields(0).toInt(), 299);
    }

    // Reached through a page of its own (the reading in order stopped first), the row that cannot be read ends
    // the list as it does when the rows are read in order: the rows before it stay, the count is cut there.
    void readingAPageWithARowThatFailsCutsTheList()
    {
        makeAListThatFailsHalfWay();
        auto rs = open(QStringLiteral("select abs(N) from Numeros order by Id"));
        QCOMPARE(rs->RecordCount(), 400);
        rs->pauseReading();
        QVERIFY_THROWS_EXCEPTION(DbError, rs->value(350, 0));
        QCOMPARE(rs->RecordCount(), 299);
        QCOMPARE(rs->value(299, 0).toInt(), 299);
        QCOMPARE(rs->value(280, 0).toInt(), 280);
        QVERIFY(!rs->value(300, 0).isValid());
        rs->MoveLast();
        QCOMPARE(rs->AbsolutePosition(), 299);
    }

    void readingPastTheRowThatFailsCutsTheList()
    {
        makeAListThatFailsHalfWay();
        auto rs = open(QStringLiteral("select abs(N) from Numeros order by Id"));
        QCOMPARE(rs->value(299, 0).toInt(), 299);
        QVERIFY_THROWS_EXCEPTION(DbError, rs->value(300, 0));
        QCOMPARE(rs->RecordCount(), 299);
        QVERIFY(!rs->value(300, 0).isValid());
        rs->MoveLast();
        QCOMPARE(rs->AbsolutePosition(), 299);
        // Closing the file with such a list open closes it.
        auto other = open(QStringLiteral("select abs(N) from Numeros order by Id"));
        Database::close(path);
        QVERIFY(db->isClosed());
    }

    void fileOpenedDuringAnActionJoinsIt()
    {
        db.reset();
        Database::closeAll();
        {
            UserAction action;
            auto late = Database::open(path);
            late->execute(QStringLiteral("delete from Vehiculos"));
        }
        db = Database::open(path);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Vehiculos")).toInt(), 2);
    }
};

TALLER_TEST_MAIN(TestRecordset)
#include "tst_recordset.moc"
