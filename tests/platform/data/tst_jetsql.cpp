// The windows' SQL texts run on SQLite: each case translates a text, runs it on a small in-memory workshop
// database with the engine's functions registered, and compares the rows it returns.
#include "jetsql.h"
#include "testmain.h"

#include <sqlite3.h>

#include <QTest>

#include <algorithm>

namespace {

// init runs this text against a fresh database before every test. The declared types follow
// SQLite's affinity rules, so AMOUNTTEXT columns keep their amounts as text ('116', '1160'), while
// the dates stay ISO text.
const char *const kSchema = R"(
CREATE TABLE Clientes (Id_Cli INTEGER PRIMARY KEY, Codigo TEXT, NIF TEXT, Nombre TEXT, Apellido1 TEXT, Fax TEXT,
    Direccion TEXT, Localidad TEXT, Provincia TEXT, CP TEXT, Telefono TEXT, Movil TEXT);
INSERT INTO Clientes VALUES (1, '0010', '11111111H', 'Ñoño Pérez', NULL, NULL, 'C/ Mayor 1', 'Ávila', 'Ávila', '05001', '920000000', NULL);
INSERT INTO Clientes VALUES (2, '9', '22222222J', 'ñandú SL', NULL, NULL, NULL, 'Madrid', 'Madrid', '28001', NULL, NULL);
INSERT INTO Clientes VALUES (3, '0002', '33333333P', 'Álvaro Gil', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO Clientes VALUES (4, '', '44444444A', 'alvaro Ruiz', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);

CREATE TABLE Vehiculos (Id_Veh INTEGER PRIMARY KEY, Id_Cli INTEGER, Matricula TEXT, Marca TEXT, Modelo TEXT, color TEXT);
INSERT INTO Vehiculos VALUES (1, 1, '1234ABC', 'SEAT', 'IBIZA', 'ROJO');
INSERT INTO Vehiculos VALUES (2, 1, '5678DEF', 'RENAULT', NULL, 'AZUL');
INSERT INTO Vehiculos VALUES (3, 2, '9999XYZ', 'FORD', 'FOCUS', NULL);

CREATE TABLE ODTS (Id_ODT INTEGER PRIMARY KEY, NODT TEXT, Fecha DATE, Presupuesto YESNO, Id_Cli INTEGER,
    Id_Coche INTEGER, Kilometros INTEGER, NAlbaran TEXT, NFactura TEXT, Interna TEXT, Nominal MONEY);
INSERT INTO ODTS VALUES (1, 'ODT/2024/00001', '2024-01-30', 0, 1, 1, 1000, 'No', 'FO1', 'No', 100);
INSERT INTO ODTS VALUES (2, 'ODT/2024/00002', '2024-01-31', 0, 1, 2, 2000, 'No', 'FO1', 'No', 50);
INSERT INTO ODTS VALUES (3, 'TEMP00001', '2024-02-01', 1, 2, 3, 0, 'No', 'No', 'No', 200);
INSERT INTO ODTS VALUES (4, 'ODT/2024/00003', '2024-02-02', 0, 2, 3, 0, 'No', 'No', 'No', 80);
INSERT INTO ODTS VALUES (5, 'ODT/2024/00004', '2024-02-03', 0, 1, 1, 0, 'No', 'No', 'Si', 10);

CREATE TABLE Albaranes (Id INTEGER PRIMARY KEY, Id_Alb TEXT, Fecha DATE, Id_Cli INTEGER, NFactura TEXT,
    Nominal AMOUNTTEXT, Total AMOUNTTEXT);
INSERT INTO Albaranes VALUES (1, 'AV00001', '2024-01-10', 1, 'F00001', '100', '116');
INSERT INTO Albaranes VALUES (2, 'AV00002', '2024-01-11', 1, 'F00001', '1000', '1160');
INSERT INTO Albaranes VALUES (3, 'AV00003', '2024-01-12', 2, 'No', '10.5', '12.18');

CREATE TABLE Salidas (Id INTEGER PRIMARY KEY, Id_Alb TEXT, Id_Art INTEGER, Descripcion TEXT, Cantidad INTEGER,
    Codigo TEXT, Precio DOUBLE, Dto INTEGER);
INSERT INTO Salidas VALUES (1, 'AV00001', 1, 'Filtro', 2, 'A1', 50, 0);
INSERT INTO Salidas VALUES (2, 'AV00001', 0, 'Varios', 1, 'X', 16, 0);
INSERT INTO Salidas VALUES (3, 'AV00002', 1, 'Filtro', 20, 'A1', 50, 0);
INSERT INTO Salidas VALUES (4, 'AV00003', 2, 'Bujía', 3, 'B2', 3.5, 10);

CREATE TABLE Facturas (Id INTEGER PRIMARY KEY, Id_Fac TEXT, Id_Cli INTEGER, Fecha DATE, Importe DOUBLE,
    Pagado MONEY, Total DOUBLE);
INSERT INTO Facturas VALUES (1, 'F00001', 1, '2024-01-15', 1276, 100.25, 1276);

CREATE TABLE FacturasODT (Id_FAct INTEGER PRIMARY KEY, NFactura TEXT, Fecha DATE, Nominal MONEY, Iva MONEY,
    Importe MONEY, Pagado MONEY);
INSERT INTO FacturasODT VALUES (1, 'FO1', '2024-02-05', 150, 24, 174, 0);

CREATE TABLE FacturasLibres (Id INTEGER PRIMARY KEY, Fecha DATE, NFactura TEXT, Id_Cli INTEGER, Total MONEY);
CREATE TABLE FacturasCoches (NFactura TEXT, Id_Cli INTEGER, Fecha DATE, Total DOUBLE);

CREATE TABLE Cobros (Id INTEGER PRIMARY KEY, NFactura TEXT, Fecha DATE, Cantidad DOUBLE);
INSERT INTO Cobros VALUES (1, 'F00001', '2024-01-20', 100.25);
INSERT INTO Cobros VALUES (2, 'F00001', '2024-01-21', 0);
INSERT INTO Cobros VALUES (3, 'FO1', '2024-02-06', 50);

CREATE TABLE MaterialesODT (Id INTEGER PRIMARY KEY, NODT TEXT, NArticulo TEXT, Unidades INTEGER, Precio MONEY,
    Dto INTEGER, Descripcion TEXT);
INSERT INTO MaterialesODT VALUES (1, 'ODT/2024/00001', 'A1', 3, 10.5, 10, 'Filtro');
INSERT INTO MaterialesODT VALUES (2, 'ODT/2024/00001', 'B2', 1, '7.25', 0, 'Bujía');

CREATE TABLE Operarios (Id_Ope INTEGER PRIMARY KEY, Codigo TEXT, Nombre TEXT, Departamento TEXT);
INSERT INTO Operarios VALUES (1, '01', 'Pepe', 'MECANICA');

CREATE TABLE TrabajosRealizadosODT (Id INTEGER PRIMARY KEY, NODT TEXT, NOperario TEXT, Departamento TEXT,
    TRealizado TEXT, Fecha DATE, TReal DOUBLE, TFacturado DOUBLE, Precio DOUBLE, Dto INTEGER);
INSERT INTO TrabajosRealizadosODT VALUES (1, 'ODT/2024/00001', '01', 'MECANICA', 'Cambio aceite', '2024-01-30', 1.5, 1.25, 33.33, 5);

CREATE TABLE Partes (Id INTEGER PRIMARY KEY, NParte TEXT, Fecha DATE, Compañia TEXT, Matricula TEXT, Marca TEXT,
    Modelo TEXT, Nombre TEXT, NFactura TEXT, FechaFactura DATE);
INSERT INTO Partes VALUES (1, 'P00001', '2024-03-01', 'MAPFRE', '1234ABC', 'SEAT', NULL, 'Ñoño Pérez', 'No', NULL);
)";

// Renders one result cell by its storage class. NULL becomes the word NULL, integers are written
// in full and other values as UTF-8 text. Floats keep fifteen significant digits, which hides
// binary noise, so 200*(16/100) prints 32 and 80*(16/100) prints 12.8.
QString cellText(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_column_double(st, c), 'g', 15);
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
    }
}

}  // namespace

// init opens a new in-memory database for each test function, so statements that delete or insert
// rows never affect another test.
class TestJetSql : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowQueries_data();
    void windowQueries();
    void constructs_data();
    void constructs();
    void functions_data();
    void functions();
    void like_data();
    void like();
    void likeEscapeMustBeOneCharacter();
    void statements_data();
    void statements();
    void translatedText_data();
    void translatedText();
    void aliasesNameTheColumns();
    void savedQueriesMergeIdenticalRows();
    void dateAndNowFollowTheInjectedDay();

private:
    // Runs a statement as SQLite reads it; fails the test on an error.
    void exec(const QString &sql);
    // Every row of a statement, each as its cells joined by '|'. Sets error on failure.
    QStringList rows(const QString &sql, QString *error = nullptr, const QVariantList &params = {});
    void addQueryColumns();
    void compareRows(const QString &jet, const QStringList &expected);

    // Owned by the test: opened in init and closed and cleared in cleanup.
    sqlite3 *m_db = nullptr;
};

void TestJetSql::init()
{
    // Each ":memory:" connection has its own database, so every test starts from the rows in
    // kSchema.
    QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
    // The engine's functions are registered on this connection before any translated text runs,
    // since translated SQL calls them (jet_concat, for one).
    jetsql::registerFunctions(m_db);
    // The schema is plain SQLite SQL and is run without translation.
    exec(QString::fromUtf8(kSchema));
}

void TestJetSql::cleanup()
{
    sqlite3_close(m_db);
    m_db = nullptr;
    // Clearing the injected day stops a date set by one test from reaching the next.
    jetsql::setToday(QDate());
}

// sqlite3_exec runs every statement in the text, which is how the whole schema goes in with one
// call. After a failure here QVERIFY2 leaves only this helper, and the test records the failure.
void TestJetSql::exec(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // On success error stays null, so the message is empty.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message + QLatin1String(" in ") + sql));
}

// Prepares only the first statement of sql, binds params, and steps through every row. A prepare
// error returns an empty list, while a step error keeps the rows read before it.
QStringList TestJetSql::rows(const QString &sql, QString *error, const QVariantList &params)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return out;
    }
    // SQLite numbers its parameters from 1, hence p + 1.
    for (int p = 0; p < params.size(); ++p) {
        const QVariant &v = params.at(p);
        if (v.isNull())
            sqlite3_bind_null(st, p + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, p + 1, v.toLongLong());
        else
            sqlite3_bind_text(st, p + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells << cellText(st, c);
        out << cells.join(QLatin1Char('|'));
    }
    // Any code other than SQLITE_DONE means stepping stopped on an error.
    if (rc != SQLITE_DONE && error)
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
    // The statement is finalized on both the success and the error path.
    sqlite3_finalize(st);
    return out;
}

// Columns shared by windowQueries and constructs: the Jet text and the rows it should give.
void TestJetSql::addQueryColumns()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QStringList>("expected");
}

// Each expected row gives the first columns of an actual row (as many as it names). Texts without an
// ORDER BY are compared as sets.
void TestJetSql::compareRows(const QString &jet, const QStringList &expected)
{
    // Each text goes through jetsql::translate before SQLite sees it, so a row fails if the
    // translation does not parse or gives other rows.
    const QString sql = jetsql::translate(jet);
    QString error;
    QStringList actual = rows(sql, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error + QLatin1String(" in ") + sql));
    QStringList wanted = expected;
    // Each actual row is cut to as many cells as the expected row names. The expected "1|0010" has
    // one bar, so fields is 2 and section keeps cells 0 and 1. Actual rows beyond the expected
    // count stay whole and make the compare fail.
    for (int r = 0; r < actual.size() && r < wanted.size(); ++r) {
        const int fields = int(wanted.at(r).count(QLatin1Char('|'))) + 1;
        actual[r] = actual.at(r).section(QLatin1Char('|'), 0, fields - 1);
    }
    // The check is a plain text search, so an ORDER BY anywhere in the text, even in a sub-select,
    // keeps the row order; otherwise both lists are sorted after trimming.
    if (!jet.contains(QLatin1String("order by"), Qt::CaseInsensitive)) {
        std::sort(actual.begin(), actual.end());
        std::sort(wanted.begin(), wanted.end());
    }
    QCOMPARE(actual, wanted);
}

void TestJetSql::windowQueries_data()
{
    addQueryColumns();
    // Val gives the codes '', '0002', '9' and '0010' the values 0, 2, 9 and 10, which orders
    // clients 4, 3, 2, 1. Ordered as text, the codes would give another order.
    QTest::newRow("clients by the numeric value of their code")
        << "select * from Clientes order by Val(Codigo) asc" << QStringList{"4", "3", "2", "1"};
    // & treats a NULL model as empty text, so the vehicle with no model shows its make followed by
    // the lone space.
    QTest::newRow("work-order list: make & \" \" & model, NULL model")
        << "SELECT ODTS.Interna, ODTS.NODT, ODTS.Fecha, Clientes.Nombre, [Vehiculos]![Marca] & \" \" & [Modelo] AS "
           "Vehiculo, Vehiculos.Matricula, ODTS.NAlbaran, ODTS.NFactura, ODTS.Id_ODT, Vehiculos.Id_Veh FROM (ODTS "
           "INNER JOIN Clientes ON ODTS.Id_Cli = Clientes.Id_Cli) INNER JOIN Vehiculos ON ODTS.Id_Coche = "
           "Vehiculos.Id_Veh where ODTS.Interna='No' Order by ODTS.Fecha Desc"
        << QStringList{"No|ODT/2024/00003|2024-02-02|ñandú SL|FORD FOCUS|9999XYZ",
                       "No|TEMP00001|2024-02-01|ñandú SL|FORD FOCUS|9999XYZ",
                       "No|ODT/2024/00002|2024-01-31|Ñoño Pérez|RENAULT |5678DEF",
                       "No|ODT/2024/00001|2024-01-30|Ñoño Pérez|SEAT IBIZA|1234ABC"};
    // A YESNO column stores 1 and 0, and True must compare equal to the stored 1.
    QTest::newRow("estimates: Presupuesto=true")
        << "SELECT ODTS.NODT, ODTS.Fecha, Clientes.Nombre, [Vehiculos]![Marca] & \" \" & [Modelo] AS Vehiculo, "
           "Vehiculos.Matricula, ODTS.NAlbaran, ODTS.NFactura, ODTS.Id_ODT FROM (ODTS INNER JOIN Clientes ON "
           "ODTS.Id_Cli = Clientes.Id_Cli) INNER JOIN Vehiculos ON ODTS.Id_Coche = Vehiculos.Id_Veh where "
           "Presupuesto=true Order by ODTS.Fecha Desc"
        << QStringList{"TEMP00001|2024-02-01|ñandú SL|FORD FOCUS|9999XYZ|No|No|3"};
    // LIKE ignores ASCII case, so 'temp%' finds the code that Left shows as 'TEMP'.
    QTest::newRow("estimates search: Left([ODTS]![NODT], 4)")
        << "SELECT ODTS.NODT, ODTS.Fecha, Clientes.Nombre, [Vehiculos]![Marca] & \" \" & [Modelo] AS Vehiculo, "
           "Vehiculos.Matricula, ODTS.NAlbaran, ODTS.NFactura, ODTS.Id_ODT FROM (ODTS INNER JOIN Clientes ON "
           "ODTS.Id_Cli = Clientes.Id_Cli) INNER JOIN Vehiculos ON ODTS.Id_Coche = Vehiculos.Id_Veh Where "
           "(Left([ODTS]![NODT], 4)= 'TEMP') and ODTS.NODT like 'temp%'"
        << QStringList{"TEMP00001"};
    QTest::newRow("vehicle history: address & space(2) & ...")
        << "SELECT ODTS.Id_ODT, ODTS.NODT, ODTS.Fecha, ODTS.Presupuesto, ODTS.NAlbaran, ODTS.NFactura, "
           "ODTS.Kilometros, Vehiculos.Marca, Vehiculos.Modelo, Vehiculos.Matricula, Clientes.Codigo, Clientes.NIF, "
           "Clientes.Nombre,[Clientes]![Direccion] & space(2) & [Clientes]![CP]& space(2) & "
           "[Clientes]![Localidad]& space(2) & [Clientes]![Provincia] AS Direccion, Clientes.Telefono, "
           "Clientes.Movil, Clientes.Fax FROM (ODTS INNER JOIN Vehiculos ON ODTS.Id_Coche = Vehiculos.Id_Veh) "
           "INNER JOIN Clientes ON Vehiculos.Id_Cli = Clientes.Id_Cli Where ODTS.Id_Coche =2"
        << QStringList{"2|ODT/2024/00002|2024-01-31|0|No|FO1|2000|RENAULT|NULL|5678DEF|0010|11111111H|Ñoño "
                       "Pérez|C/ Mayor 1  05001  Ávila  Ávila|920000000|NULL|NULL"};
    // The NULL address is dropped by &, so the text starts with the two spaces of space(2).
    QTest::newRow("vehicle history: NULL address is left out")
        << "SELECT ODTS.Id_ODT, [Clientes]![Direccion] & space(2) & [Clientes]![CP]& space(2) & "
           "[Clientes]![Localidad] AS Direccion FROM (ODTS INNER JOIN Vehiculos ON ODTS.Id_Coche = "
           "Vehiculos.Id_Veh) INNER JOIN Clientes ON Vehiculos.Id_Cli = Clientes.Id_Cli Where ODTS.Id_Coche =3"
        << QStringList{"3|  28001  Madrid", "4|  28001  Madrid"};
    // 16/100 must divide with decimals: 200*0.16 gives 32 and 80*0.16 gives 12.8, where SQLite's
    // integer division would give 0.
    QTest::newRow("orders to invoice: Nominal*(16/100)")
        << "SELECT ODTS.Id_Odt,ODTS.NODT, ODTS.Fecha, ODTS.Nominal, [ODTS]![Nominal]*(16/100) AS Total, "
           "Clientes.Nombre, Clientes.NIF FROM Clientes INNER JOIN ODTS ON Clientes.Id_Cli = ODTS.Id_Cli where "
           "ODTS.NFactura='No'and ODTS.Interna='No'"
        << QStringList{"3|TEMP00001|2024-02-01|200|32|ñandú SL|22222222J",
                       "4|ODT/2024/00003|2024-02-02|80|12.8|ñandú SL|22222222J"};
    // HAVING without GROUP BY becomes a WHERE, so Max runs over the two delivery notes of F00001,
    // whose totals '116' and '1160' give 1160.
    QTest::newRow("sale invoice total: Max(...) HAVING without GROUP BY")
        << "SELECT Max(Albaranes.Total) AS MáxDeTotal From Albaranes HAVING (([Albaranes]![NFactura]='F00001'))"
        << QStringList{"1160"};
    // With no matching row the aggregate still returns one row, holding NULL.
    QTest::newRow("sale invoice total of an unknown invoice")
        << "SELECT Max(Albaranes.Total) AS MáxDeTotal From Albaranes HAVING (([Albaranes]![NFactura]='F9'))"
        << QStringList{"NULL"};
    // CCur turns the text total and the money paid into numbers: 116 - 100.25 = 15.75 and 1160 -
    // 100.25 = 1059.75.
    QTest::newRow("collections: CCur(amount text) - CCur(money)")
        << "SELECT Facturas.Id,Albaranes.NFactura, Facturas.Fecha, Clientes.Nombre, Albaranes.Total, "
           "Facturas.Pagado, CCur(Albaranes!Total)-CCur(Facturas!Pagado) AS debido FROM (Albaranes INNER JOIN "
           "Facturas ON Albaranes.NFactura = Facturas.Id_Fac) INNER JOIN Clientes ON Facturas.Id_Cli = "
           "Clientes.Id_Cli where Clientes.Nombre like 'ñ%'"
        << QStringList{"1|F00001|2024-01-15|Ñoño Pérez|116|100.25|15.75",
                       "1|F00001|2024-01-15|Ñoño Pérez|1160|100.25|1059.75"};
    // First is an aggregate function registered on the connection; here each group holds one
    // invoice, so it returns FO1.
    QTest::newRow("collections: First() with GROUP BY")
        << "SELECT FacturasODT.Id_FAct, First(FacturasODT.NFactura) AS PrimeroDeNFactura, FacturasODT.Fecha, "
           "Clientes.Nombre, FacturasODT.Importe, FacturasODT.Pagado, "
           "CCur([FacturasODT]![Importe]-[FacturasODT]![Pagado]) AS Debido FROM FacturasODT INNER JOIN (ODTS "
           "INNER JOIN Clientes ON ODTS.Id_Cli = Clientes.Id_Cli) ON FacturasODT.NFactura = ODTS.NFactura GROUP "
           "BY FacturasODT.Id_FAct, FacturasODT.Fecha, Clientes.Nombre, FacturasODT.Importe, FacturasODT.Pagado, "
           "CCur([FacturasODT]![Importe]-[FacturasODT]![Pagado])order by FacturasODT.Fecha Desc"
        << QStringList{"1|FO1|2024-02-05|Ñoño Pérez|174|0|174"};
    // Delivery note AV00001 has two sale lines, but DISTINCTROW folds its two joined rows into
    // one, so three rows remain.
    QTest::newRow("sales list: DISTINCTROW over the lines")
        << "SELECT DISTINCTROW Albaranes.Id, Albaranes.Id_Alb as Albaran, Albaranes.Fecha, Albaranes.Nominal, "
           "Albaranes.Total, Albaranes.NFactura as Factura, Clientes.Nombre as Cliente, Clientes.NIF, "
           "Clientes.Id_Cli FROM (Albaranes INNER JOIN Salidas ON Albaranes.Id_Alb = Salidas.Id_Alb) INNER JOIN "
           "Clientes ON Albaranes.Id_Cli = Clientes.Id_Cli order by Albaranes.Fecha Desc"
        << QStringList{"3|AV00003|2024-01-12|10.5|12.18|No|ñandú SL", "2|AV00002|2024-01-11|1000|1160|F00001",
                       "1|AV00001|2024-01-10|100|116|F00001"};
    // 3 units at 3.5 give 10.5, and a 10 percent discount takes off 1.05, leaving 9.45.
    QTest::newRow("sale lines: amount with discount")
        << "SELECT Salidas.Id, Salidas.Codigo, Salidas.Descripcion, Salidas.Cantidad as Unidades, Salidas.Precio, "
           "Salidas.Dto, ([Salidas]![Cantidad]*[Salidas]![Precio])-(([Salidas]![Cantidad]*[Salidas]![Precio])*"
           "[Salidas]![Dto]/100) AS Importe FROM Salidas WHERE Salidas.Id_Alb='AV00003'"
        << QStringList{"4|B2|Bujía|3|3.5|10|9.45"};
    // 1.25 * 33.33 = 41.6625, and Dto/100 must be 0.05, which takes off 2.083125 and leaves
    // 39.579375. CCur then keeps four decimals, giving 39.5794.
    QTest::newRow("labour lines: whole discount /100 and CCur")
        << "SELECT TrabajosRealizadosODT.Id, Operarios.Nombre as Operario, TrabajosRealizadosODT.Departamento, "
           "TrabajosRealizadosODT.TRealizado as Trabajo, TrabajosRealizadosODT.Fecha, TrabajosRealizadosODT.TReal "
           "as TR, TrabajosRealizadosODT.TFacturado as TF, CCur([TrabajosRealizadosODT]![Precio]) AS Prec, "
           "TrabajosRealizadosODT.Dto, CCur(([TrabajosRealizadosODT]![TFacturado]*[TrabajosRealizadosODT]!["
           "Precio])-(([TrabajosRealizadosODT]![TFacturado]*[TrabajosRealizadosODT]![Precio])*(["
           "TrabajosRealizadosODT]![Dto]/100))) AS Importe FROM TrabajosRealizadosODT LEFT JOIN Operarios ON "
           "TrabajosRealizadosODT.NOperario = Operarios.Codigo Where NODT='ODT/2024/00001'"
        << QStringList{"1|Pepe|MECANICA|Cambio aceite|2024-01-30|1.5|1.25|33.33|5|39.5794"};
    // The * after the named columns repeats every column of the table, so the seventh cell is the
    // Id again and the eighth the NODT.
    QTest::newRow("labour lines with every column after the named ones")
        << "SELECT TrabajosRealizadosODT.Id,TrabajosRealizadosODT.NODT,TRealizado as "
           "Trabajo,TrabajosRealizadosODT.TReal as TR, TrabajosRealizadosODT.TFacturado as TF, "
           "TrabajosRealizadosODT.Precio as PH,* from TrabajosRealizadosODT Where NODT='ODT/2024/00001'"
        << QStringList{"1|ODT/2024/00001|Cambio aceite|1.5|1.25|33.33|1|ODT/2024/00001"};
    // 3 * 10.5 = 31.5, less 10 percent, gives 28.35. The second line's price was inserted as the
    // text '7.25' and still multiplies to 7.25.
    QTest::newRow("material lines: amount text price")
        << "SELECT MaterialesODT.NODT, MaterialesODT.NArticulo, MaterialesODT.Descripcion, MaterialesODT.Unidades, "
           "MaterialesODT.Precio, MaterialesODT.Dto, ([MaterialesODT]![Unidades]*[MaterialesODT]![Precio])-(("
           "[MaterialesODT]![Unidades]*[MaterialesODT]![Precio])*[MaterialesODT]![Dto]/100) AS "
           "Importe,MaterialesODT.Id FROM MaterialesODT where NODT='ODT/2024/00001'"
        << QStringList{"ODT/2024/00001|A1|Filtro|3|10.5|10|28.35|1", "ODT/2024/00001|B2|Bujía|1|7.25|0|7.25|2"};
    // The join in parentheses on the right-hand side must keep its grouping when translated.
    QTest::newRow("article history: nested join")
        << "Select Id,Clientes.Nombre,MaterialesODT.NODT,Unidades,Precio,Dto from MaterialesODT Inner Join "
           "(Clientes Inner Join ODTS On Clientes.Id_CLi = ODTS.Id_Cli) On MaterialesODT.NODT = ODTS.NODT where "
           "MaterialesODT.NArticulo='A1'"
        << QStringList{"1|Ñoño Pérez|ODT/2024/00001|3|10.5|10"};
    // Aliases containing º must survive translation, and the NULL model again leaves a trailing
    // space after the make.
    QTest::newRow("tow-truck reports: Marca & ' ' & Modelo, names with º")
        << "SELECT Partes.Id, Partes.NParte as NºParte, Partes.Fecha, Partes.Compañia, Partes.Nombre as Cliente, "
           "Partes.Matricula, [Partes]![Marca] & ' ' & [Partes]![Modelo] AS Vehículo, Partes.NFactura as "
           "NºFactura, Partes.FechaFactura as FecFac From Partes"
        << QStringList{"1|P00001|2024-03-01|MAPFRE|Ñoño Pérez|1234ABC|SEAT |No|NULL"};
    // With no DISTINCT, each of the two sale lines of AV00001 gives its own row, so the 116 row
    // appears twice.
    QTest::newRow("client's sale invoices: [Nº Factura]")
        << "SELECT Facturas.Id, Facturas.Id_Fac as [Nº Factura],Facturas.Fecha, Albaranes.Total as Importe FROM "
           "(Salidas INNER JOIN Albaranes ON Salidas.Id_Alb = Albaranes.Id_Alb) INNER JOIN Facturas ON "
           "Albaranes.NFactura = Facturas.Id_Fac WHERE Facturas.Id_Cli=1"
        << QStringList{"1|F00001|2024-01-15|116", "1|F00001|2024-01-15|116", "1|F00001|2024-01-15|1160"};
    // The zero payment is filtered out by Cantidad>0, leaving one row.
    QTest::newRow("payments of an invoice")
        << "SELECT Cobros.NFactura,Cobros.Fecha, CCur([Cantidad]) AS Cantidad, Cobros.Cantidad AS Cantidad2 FROM "
           "Cobros where Cobros.NFactura ='F00001' and Cobros.Cantidad>0"
        << QStringList{"F00001|2024-01-20|100.25|100.25"};
    QTest::newRow("invoice total: (([T]![C]='x'))")
        << "SELECT FacturasODT.Importe From FacturasODT WHERE (([FacturasODT]![NFactura]='FO1'))"
        << QStringList{"174"};
    // The extra parentheses around T.C must not break translation; only the first cell, the Id, is
    // compared.
    QTest::newRow("orders not invoiced: (((T.C)='No'))")
        << "SELECT * From ODTS WHERE (((ODTS.NFactura)='No'))" << QStringList{"3", "4", "5"};
    // The pattern finds a word other than the first one in the name.
    QTest::newRow("client search by a later word of the name")
        << "select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like '% pé%'"
        << QStringList{"1|0010|11111111H|Ñoño Pérez"};
    // ñ and Ñ match each other in LIKE, as ASCII letters do, while a plain a never matches an
    // accented Á.
    QTest::newRow("client search: ñ finds Ñ and ñ")
        << "select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like 'ñ%'" << QStringList{"1", "2"};
    QTest::newRow("client search: a does not find Á")
        << "select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like 'a%'" << QStringList{"4"};
    QTest::newRow("client search: á finds Á")
        << "select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like 'á%'" << QStringList{"3"};
    QTest::newRow("client search by plate, any case")
        << "SELECT Clientes.Id_Cli,Codigo,NIF,Nombre FROM Clientes INNER JOIN Vehiculos ON Clientes.Id_Cli = "
           "Vehiculos.Id_Cli where Vehiculos.Matricula like '1234abc%'"
        << QStringList{"1|0010"};
    // The LIKE literal must still be recognised with no blank on either side of it.
    QTest::newRow("last delivery note of a prefix: like'P%'order by")
        << "select * from Albaranes where Id_Alb like'AV%'order by Id_Alb asc" << QStringList{"1", "2", "3"};
}

void TestJetSql::windowQueries()
{
    QFETCH(QString, jet);
    QFETCH(QStringList, expected);
    compareRows(jet, expected);
}

void TestJetSql::constructs_data()
{
    addQueryColumns();
    // & skips NULL operands, unlike SQLite's ||, which would give NULL.
    QTest::newRow("& skips a NULL operand") << "SELECT 'a' & Null & 'b'" << QStringList{"ab"};
    QTest::newRow("& of NULLs only is NULL") << "SELECT Null & Null" << QStringList{"NULL"};
    // & binds looser than arithmetic, so 'n' & 1 + 2 is 'n' & 3, giving n3.
    QTest::newRow("& binds looser than +") << "SELECT 'n' & 1 + 2" << QStringList{"n3"};
    QTest::newRow("& binds looser than unary minus and *") << "SELECT 'x' & -2 * 3" << QStringList{"x-6"};
    // & binds tighter than =, so the test is '12' = '12', which is 1.
    QTest::newRow("& binds tighter than =") << "SELECT 1 & 2 = '12'" << QStringList{"1"};
    QTest::newRow("& binds tighter than LIKE") << "SELECT 'ab' LIKE 'a' & '%'" << QStringList{"1"};
    QTest::newRow("& inside a call") << "SELECT UCase('a' & 'b')" << QStringList{"AB"};
    QTest::newRow("& of numbers") << "SELECT 1.5 & ';' & 3" << QStringList{"1.5;3"};
    QTest::newRow("& in a WHERE")
        << "SELECT Id_Veh FROM Vehiculos WHERE Marca & ' ' & Modelo = 'SEAT IBIZA'" << QStringList{"1"};
    // / gives decimals even between integers: 16/100 is 0.16 and 7/2 is 3.5.
    QTest::newRow("division gives decimals") << "SELECT 16/100, 7/2" << QStringList{"0.16|3.5"};
    // 6/4 is 1.5, times 2 is 3, and 10 - 3 is 7, so / keeps the precedence of *.
    QTest::newRow("division keeps its precedence") << "SELECT 10 - 6/4*2" << QStringList{"7"};
    // In SQLite -- starts a comment, so 5--3 must come out as 5 minus -3, giving 8.
    QTest::newRow("two minus signs are no comment") << "SELECT 5--3" << QStringList{"8"};
    // #1/31/2024# is read month first; the four orders dated on or after 2024-01-31 are counted.
    QTest::newRow("date literal in a comparison")
        << "SELECT Count(*) FROM ODTS WHERE Fecha >= #1/31/2024#" << QStringList{"4"};
    QTest::newRow("date literal equals a stored date")
        << "SELECT Id_ODT FROM ODTS WHERE Fecha = #1/31/2024#" << QStringList{"2"};
    QTest::newRow("date literal between")
        << "SELECT Id_ODT FROM ODTS WHERE Fecha BETWEEN #1/31/2024# AND #2/1/2024#" << QStringList{"2", "3"};
    // A time in the literal is kept in hh:mm:ss form, PM adds twelve hours, and a midnight time
    // leaves the date alone.
    QTest::newRow("date literal with time") << "SELECT #1/31/2024 10:05:00#" << QStringList{"2024-01-31 10:05:00"};
    QTest::newRow("date literal with PM") << "SELECT #2/3/2024 3:05 PM#" << QStringList{"2024-02-03 15:05:00"};
    QTest::newRow("date literal at midnight") << "SELECT #1/31/2024 00:00:00#" << QStringList{"2024-01-31"};
    QTest::newRow("ISO date literal") << "SELECT #2024-01-31#" << QStringList{"2024-01-31"};
    // A first number that cannot be a month is read as the day.
    QTest::newRow("date literal with the day first") << "SELECT #31/1/2024#" << QStringList{"2024-01-31"};
    // Two-digit years read 24 as 2024 and 99 as 1999.
    QTest::newRow("date literal with two-digit years") << "SELECT #1/2/24#, #1/2/99#"
                                                       << QStringList{"2024-01-02|1999-01-02"};
    // TOP n becomes a LIMIT placed after the ORDER BY.
    QTest::newRow("TOP 1 with ORDER BY")
        << "SELECT TOP 1 NODT FROM ODTS ORDER BY Fecha DESC" << QStringList{"ODT/2024/00004"};
    QTest::newRow("TOP 2 with WHERE and ORDER BY")
        << "SELECT TOP 2 NODT FROM ODTS WHERE Interna='No' ORDER BY Fecha"
        << QStringList{"ODT/2024/00001", "ODT/2024/00002"};
    QTest::newRow("TOP in a sub-select")
        << "SELECT Nombre FROM Clientes WHERE Id_Cli = (SELECT TOP 1 Id_Cli FROM ODTS ORDER BY Fecha DESC)"
        << QStringList{"Ñoño Pérez"};
    // TOP applies only to its own SELECT, so the union has one row from each member.
    QTest::newRow("TOP in the first member of a UNION")
        << "SELECT TOP 1 NODT FROM ODTS WHERE Id_Cli = 2 UNION SELECT Id_Alb FROM Albaranes WHERE Id = 1"
        << QStringList{"AV00001", "TEMP00001"};
    // DISTINCT and TOP combine: the highest client id, 2, is the only row.
    QTest::newRow("DISTINCT TOP") << "SELECT DISTINCT TOP 1 Id_Cli FROM ODTS ORDER BY Id_Cli DESC"
                                  << QStringList{"2"};
    QTest::newRow("DISTINCTROW") << "SELECT DISTINCTROW Vehiculos.Id_Cli FROM Vehiculos" << QStringList{"1", "2"};
    QTest::newRow("bang with and without brackets")
        << "SELECT Clientes!Nombre FROM Clientes WHERE [Clientes]![Id_Cli] = 2" << QStringList{"ñandú SL"};
    // Double-quoted texts become string literals, since SQLite would read double quotes as names;
    // doubled quotes inside them stand for one quote.
    QTest::newRow("double-quoted literal with a single quote") << "SELECT \"O'Brien\"" << QStringList{"O'Brien"};
    QTest::newRow("double-quoted literal with doubled quotes")
        << "SELECT \"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
    QTest::newRow("double-quoted literal in a WHERE")
        << "SELECT Nombre FROM Clientes WHERE Codigo = \"9\"" << QStringList{"ñandú SL"};
    // Nothing inside a literal is translated: &, #, !, --, brackets, True and 1/2 all pass through
    // as written.
    QTest::newRow("literal with & # ! and -- untouched")
        << "SELECT 'a & b # c ! d -- e'" << QStringList{"a & b # c ! d -- e"};
    QTest::newRow("literal with names, True and a division untouched")
        << "SELECT '[T]![C] True 1/2 \"q\"'" << QStringList{"[T]![C] True 1/2 \"q\""};
    QTest::newRow("literal with a date untouched") << "SELECT '#1/31/2024#'" << QStringList{"#1/31/2024#"};
    QTest::newRow("literal with a doubled quote") << "SELECT 'it''s' & ' ok'" << QStringList{"it's ok"};
    QTest::newRow("double-quoted literal with -- and &")
        << "SELECT \"x -- y & z\"" << QStringList{"x -- y & z"};
    // True compares as 1 and False as 0, so they find the stored yes and no values.
    QTest::newRow("True finds stored yes")
        << "SELECT Id_ODT FROM ODTS WHERE Presupuesto = True" << QStringList{"3"};
    QTest::newRow("False finds stored no")
        << "SELECT Count(*) FROM ODTS WHERE Presupuesto = False" << QStringList{"4"};
    QTest::newRow("True and False as values") << "SELECT True, false" << QStringList{"1|0"};
    QTest::newRow("NOT LIKE") << "SELECT Count(*) FROM Clientes WHERE Nombre NOT LIKE 'ñ%'" << QStringList{"2"};
    // HAVING stays a HAVING when there is a GROUP BY or when it tests an aggregate; client 1 has
    // three orders.
    QTest::newRow("HAVING with GROUP BY stays")
        << "SELECT Id_Cli, Count(*) FROM ODTS GROUP BY Id_Cli HAVING Count(*) > 2" << QStringList{"1|3"};
    QTest::newRow("HAVING on an aggregate stays")
        << "SELECT Count(*) FROM ODTS HAVING Count(*) > 2" << QStringList{"5"};
    // Here HAVING joins the WHERE: orders 1 and 2 of client 1 are not internal, and the larger
    // Nominal is 100.
    QTest::newRow("HAVING without GROUP BY joins the WHERE")
        << "SELECT Max(Nominal) FROM ODTS WHERE Interna = 'No' HAVING Id_Cli = 1" << QStringList{"100"};
    // First gives each group's value from its first row; client 1's orders give ODT/2024/00001.
    QTest::newRow("First of each group")
        << "SELECT Id_Cli, First(NODT) FROM ODTS GROUP BY Id_Cli ORDER BY Id_Cli"
        << QStringList{"1|ODT/2024/00001", "2|TEMP00001"};
    // A NULL in the first row is returned as is, not passed over for a later value.
    QTest::newRow("First keeps a NULL first value")
        << "SELECT First(Modelo) FROM Vehiculos WHERE Id_Veh >= 2" << QStringList{"NULL"};
    // With no rows First gives NULL.
    QTest::newRow("First of no rows") << "SELECT First(NODT) FROM ODTS WHERE Id_ODT = 99" << QStringList{"NULL"};
}

void TestJetSql::constructs()
{
    QFETCH(QString, jet);
    QFETCH(QStringList, expected);
    compareRows(jet, expected);
}

// Each expression runs as a one-column SELECT, and its single cell is compared as text.
void TestJetSql::functions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // Val follows fmt::val: it reads the leading digits with a point as the decimal point, skips
    // blanks and gives 0 for NULL.
    QTest::newRow("Val of leading digits") << "Val('12abc')" << "12";
    QTest::newRow("Val of empty text") << "Val('')" << "0";
    QTest::newRow("Val with a decimal point") << "Val('1.5')" << "1.5";
    QTest::newRow("Val of NULL") << "Val(Null)" << "0";
    QTest::newRow("Val skips blanks") << "Val(' 1 2 3')" << "123";
    QTest::newRow("Val with sign and exponent") << "Val('-3.5e2x')" << "-350";
    QTest::newRow("Val of a word") << "Val('abc')" << "0";
    QTest::newRow("Val stops at a comma") << "Val('1,5')" << "1";
    QTest::newRow("Val of a code with zeros") << "Val('0010')" << "10";
    QTest::newRow("Val of a number") << "Val(12)" << "12";
    QTest::newRow("Val of a lone point") << "Val('.5')" << "0.5";
    QTest::newRow("Val ignores an exponent without digits") << "Val('7e')" << "7";
    // CCur rounds halves to even at the fourth decimal. 2.03125 and 1.09375 are exact halves in
    // binary; the first keeps its even 2, giving 2.0312, and the second rounds up to 1.0938.
    QTest::newRow("CCur rounds half to even (down)") << "CCur(2.03125)" << "2.0312";
    QTest::newRow("CCur rounds half to even (up)") << "CCur(1.09375)" << "1.0938";
    QTest::newRow("CCur of negative half") << "CCur(-2.03125)" << "-2.0312";
    QTest::newRow("CCur keeps four decimals") << "CCur(39.579374)" << "39.5794";
    QTest::newRow("CCur of amount text") << "CCur('1234.5')" << "1234.5";
    // CCur of a word or of NULL gives NULL, not 0.
    QTest::newRow("CCur of a word") << "CCur('abc')" << "NULL";
    QTest::newRow("CCur of NULL") << "CCur(Null)" << "NULL";
    QTest::newRow("CDbl of text") << "CDbl('2.5')" << "2.5";
    // CInt rounds halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    QTest::newRow("CInt rounds half to even (down)") << "CInt(2.5)" << "2";
    QTest::newRow("CInt rounds half to even (up)") << "CInt(3.5)" << "4";
    QTest::newRow("CInt of negative half") << "CInt(-2.5)" << "-2";
    // 40000 is outside CInt's range of -32768 to 32767, and 2147483648 is one past CLng's largest
    // value; both give NULL.
    QTest::newRow("CInt out of range") << "CInt(40000)" << "NULL";
    QTest::newRow("CLng out of range") << "CLng(2147483648)" << "NULL";
    // CLng reads the text as a number and rounds 12.5 to the even 12.
    QTest::newRow("CLng of text") << "CLng('12.5')" << "12";
    QTest::newRow("CStr of a decimal") << "CStr(1.5)" << "1.5";
    QTest::newRow("CStr of a whole number") << "CStr(12)" << "12";
    QTest::newRow("IIf false branch") << "IIf(1 > 2, 'a', 'b')" << "b";
    QTest::newRow("IIf with NULL condition") << "IIf(Null, 'a', 'b')" << "b";
    // Mid counts from 1 and counts characters, not bytes, so 'Ñandú' from 2 for 3 gives 'and'.
    QTest::newRow("Mid with length") << "Mid('Ñandú', 2, 3)" << "and";
    QTest::newRow("Mid to the end") << "Mid('abc', 2)" << "bc";
    QTest::newRow("Mid past the end") << "Mid('abc', 5)" << "";
    // A start of 0 gives NULL, while a start past the end gives empty text.
    QTest::newRow("Mid from zero") << "Mid('abc', 0)" << "NULL";
    QTest::newRow("Mid of NULL") << "Mid(Null, 1)" << "NULL";
    QTest::newRow("Left") << "Left('Ñandú', 2)" << "Ña";
    QTest::newRow("Left longer than the text") << "Left('ab', 5)" << "ab";
    QTest::newRow("Left of NULL") << "Left(Null, 1)" << "NULL";
    // A negative count gives NULL, while a count past the end gives the whole text.
    QTest::newRow("Left of a negative count") << "Left('ab', -1)" << "NULL";
    QTest::newRow("Right") << "Right('Ñandú', 2)" << "dú";
    QTest::newRow("Right of zero") << "Right('ab', 0)" << "";
    QTest::newRow("Right longer than the text") << "Right('ab', 3)" << "ab";
    // 'Ñandú' takes seven bytes in UTF-8 but Len gives 5, one for each character.
    QTest::newRow("Len counts characters") << "Len('Ñandú')" << "5";
    QTest::newRow("Len of empty text") << "Len('')" << "0";
    QTest::newRow("Len of NULL") << "Len(Null)" << "NULL";
    QTest::newRow("Len of a number") << "Len(123)" << "3";
    QTest::newRow("Trim") << "Trim('  a b  ')" << "a b";
    QTest::newRow("UCase of accents") << "UCase('ñandú')" << "ÑANDÚ";
    QTest::newRow("UCase of ASCII") << "UCase('abc1')" << "ABC1";
    QTest::newRow("LCase of accents") << "LCase('ÁLVARO')" << "álvaro";
    QTest::newRow("Space") << "'[' & Space(3) & ']'" << "[   ]";
    QTest::newRow("Space(0)") << "Space(0)" << "";
    QTest::newRow("Space of a negative count") << "Space(-1)" << "NULL";
    // Year, Month and Day accept ISO text, with or without a time, and date literals.
    QTest::newRow("Year of ISO text") << "Year('2024-01-31')" << "2024";
    QTest::newRow("Month of ISO text with time") << "Month('2024-01-31 10:00:00')" << "1";
    QTest::newRow("Day of a date literal") << "Day(#1/31/2024#)" << "31";
    // A plain number is read as a day number, and the fraction in 45322.75 does not change the
    // day.
    QTest::newRow("Year of a day number") << "Year(45322)" << "2024";
    QTest::newRow("Month of a day number") << "Month(45322)" << "1";
    QTest::newRow("Day of a day number with time") << "Day(45322.75)" << "31";
    // Screen-form dates and impossible dates both give NULL.
    QTest::newRow("Year of a date in screen form") << "Year('31/01/2024')" << "NULL";
    QTest::newRow("Month of an impossible date") << "Month('2024-02-30')" << "NULL";
    QTest::newRow("Year of NULL") << "Year(Null)" << "NULL";
    QTest::newRow("Nz with a default") << "Nz(Null, 'x')" << "x";
    // Without a default, Nz turns NULL into empty text.
    QTest::newRow("Nz without a default") << "Nz(Null)" << "";
    QTest::newRow("Nz of a value") << "Nz(5, 0)" << "5";
    // Str leaves a leading space for a non-negative number, where the minus of a negative one
    // would stand.
    QTest::newRow("Str of a positive number") << "Str(12)" << " 12";
    QTest::newRow("Str of a negative number") << "Str(-1.5)" << "-1.5";
    QTest::newRow("Str of NULL") << "Str(Null)" << "NULL";
    // Int rounds toward minus infinity: -8.4 gives -9.
    QTest::newRow("Int of a negative decimal") << "Int(-8.4)" << "-9";
    QTest::newRow("Int of a positive decimal") << "Int(8.9)" << "8";
    QTest::newRow("Int of text") << "Int('8.4')" << "8";
    QTest::newRow("Int of NULL") << "Int(Null)" << "NULL";
    QTest::newRow("Abs") << "Abs(-3)" << "3";
}

void TestJetSql::functions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    compareRows(QLatin1String("SELECT ") + expression, QStringList{expected});
}

void TestJetSql::like_data()
{
    // The text and the pattern are bound as parameters, so these rows test LIKE's matching rather
    // than how literals are translated.
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("pattern");
    QTest::addColumn<QString>("escape");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ñ finds Ñ") << QVariant("Ñoño") << QVariant("ñ%") << "" << "1";
    QTest::newRow("Ñ finds ñ") << QVariant("ñandú") << QVariant("Ñ%") << "" << "1";
    QTest::newRow("á finds Á") << QVariant("Álvaro") << QVariant("á%") << "" << "1";
    // Only the case of a letter is ignored; an accent is not, so a and Á never match each other.
    QTest::newRow("a does not find Á") << QVariant("Álvaro") << QVariant("a%") << "" << "0";
    QTest::newRow("Á does not find a") << QVariant("alvaro") << QVariant("Á%") << "" << "0";
    QTest::newRow("ASCII in any case") << QVariant("PRESUPUESTO") << QVariant("pre%") << "" << "1";
    QTest::newRow("_ is one character") << QVariant("abc") << QVariant("a_c") << "" << "1";
    QTest::newRow("_ is one accented character") << QVariant("añc") << QVariant("a_c") << "" << "1";
    QTest::newRow("_ is not zero characters") << QVariant("ac") << QVariant("a_c") << "" << "0";
    QTest::newRow("later word") << QVariant("x Pérez y") << QVariant("% pé%") << "" << "1";
    QTest::newRow("% then a last letter") << QVariant("abc") << QVariant("%c") << "" << "1";
    QTest::newRow("% then a letter that is not last") << QVariant("abcd") << QVariant("%c") << "" << "0";
    QTest::newRow("% needs to back up") << QVariant("aXbXc") << QVariant("%x%c") << "" << "1";
    QTest::newRow("% of empty text") << QVariant("") << QVariant("%") << "" << "1";
    QTest::newRow("_ of empty text") << QVariant("") << QVariant("_") << "" << "0";
    QTest::newRow("whole text") << QVariant("abc") << QVariant("ABC") << "" << "1";
    QTest::newRow("longer text") << QVariant("abcd") << QVariant("abc") << "" << "0";
    // [ has no special meaning in the pattern and matches only itself.
    QTest::newRow("[ is an ordinary character") << QVariant("[a]") << QVariant("[a]%") << "" << "1";
    QTest::newRow("escaped %") << QVariant("50%") << QVariant("50!%") << "!" << "1";
    QTest::newRow("escaped % is not a wildcard") << QVariant("500") << QVariant("50!%") << "!" << "0";
    QTest::newRow("escaped _") << QVariant("a_b") << QVariant("%!_%") << "!" << "1";
    QTest::newRow("escaped _ is not a wildcard") << QVariant("ab") << QVariant("%!_%") << "!" << "0";
    QTest::newRow("escaped escape") << QVariant("a!b") << QVariant("a!!b") << "!" << "1";
    // An escaped letter still matches in either case, and ñ can be the escape character.
    QTest::newRow("escaped letter in any case") << QVariant("Ñ%") << QVariant("\\ñ\\%") << "\\" << "1";
    QTest::newRow("ñ as escape") << QVariant("a%") << QVariant("añ%") << "ñ" << "1";
    // A pattern that ends with the escape character matches nothing rather than raising an error.
    QTest::newRow("pattern ending in escape") << QVariant("a") << QVariant("a!") << "!" << "0";
    // A NULL text or pattern gives NULL, not 0.
    QTest::newRow("NULL text") << QVariant() << QVariant("a%") << "" << "NULL";
    QTest::newRow("NULL pattern") << QVariant("a") << QVariant() << "" << "NULL";
    // An integer text is compared by its digits, so 123 matches '12%'.
    QTest::newRow("number as text") << QVariant(123) << QVariant("12%") << "" << "1";
}

void TestJetSql::like()
{
    QFETCH(QVariant, text);
    QFETCH(QVariant, pattern);
    QFETCH(QString, escape);
    QFETCH(QString, expected);
    QString error;
    // An empty escape column means the statement has no ESCAPE clause at all.
    const QStringList result = escape.isEmpty()
        ? rows(jetsql::translate(QStringLiteral("SELECT ? LIKE ?")), &error, {text, pattern})
        : rows(jetsql::translate(QStringLiteral("SELECT ? LIKE ? ESCAPE ?")), &error, {text, pattern, escape});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(result, QStringList{expected});
}

void TestJetSql::likeEscapeMustBeOneCharacter()
{
    QString error;
    rows(jetsql::translate(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE '!!'")), &error);
    // An escape of two characters makes the statement fail with this exact message, which rows
    // reports through error.
    QCOMPARE(error, QStringLiteral("ESCAPE expression must be a single character"));
}

void TestJetSql::statements_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("DELETE * FROM")
        << "DELETE * FROM Cobros WHERE NFactura='F00001'" << "SELECT Id FROM Cobros" << QStringList{"3"};
    QTest::newRow("DELETE T.* FROM T")
        << "DELETE Cobros.* FROM Cobros WHERE Cantidad = 0" << "SELECT Id FROM Cobros ORDER BY Id"
        << QStringList{"1", "3"};
    QTest::newRow("UPDATE with True")
        << "UPDATE ODTS SET Presupuesto = True WHERE Id_ODT = 1" << "SELECT Presupuesto FROM ODTS WHERE Id_ODT = 1"
        << QStringList{"1"};
    QTest::newRow("INSERT with a double-quoted text, a date and a division")
        << "INSERT INTO Cobros (NFactura, Fecha, Cantidad) VALUES (\"F9\", #2/29/2024#, 16/100)"
        << "SELECT NFactura, Fecha, Cantidad FROM Cobros WHERE Id = 4" << QStringList{"F9|2024-02-29|0.16"};
    QTest::newRow("UPDATE with & and bound values")
        << "UPDATE Clientes SET Nombre = Nombre & ' SA' WHERE Id_Cli = 2"
        << "SELECT Nombre FROM Clientes WHERE Id_Cli = 2" << QStringList{"ñandú SL SA"};
}

void TestJetSql::statements()
{
    QFETCH(QString, jet);
    QFETCH(QString, check);
    QFETCH(QStringList, expected);
    // The statement runs translated, but the check is plain SQLite text and runs untranslated.
    exec(jetsql::translate(jet));
    QCOMPARE(rows(check), expected);
}

void TestJetSql::translatedText_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain text passes unchanged")
        << "select * from Clientes where Codigo='0001'" << "select * from Clientes where Codigo='0001'";
    // Placeholders in any form pass through unchanged, even :True, which is not taken for the word
    // True.
    QTest::newRow("placeholders untouched")
        << "SELECT * FROM Clientes WHERE Codigo = ? AND Id_Cli = ?1 AND Nombre = :True AND NIF = @nif"
        << "SELECT * FROM Clientes WHERE Codigo = ? AND Id_Cli = ?1 AND Nombre = :True AND NIF = @nif";
    // & becomes a jet_concat call, whose arguments may include a placeholder.
    QTest::newRow("placeholder in a concatenation")
        << "SELECT * FROM Clientes WHERE Nombre LIKE :nombre & '%'"
        << "SELECT * FROM Clientes WHERE Nombre LIKE jet_concat(:nombre, '%')";
    QTest::newRow("TOP becomes LIMIT")
        << "SELECT TOP 1 NODT FROM ODTS ORDER BY Fecha DESC;" << "SELECT NODT FROM ODTS ORDER BY Fecha DESC LIMIT 1;";
    QTest::newRow("DELETE * FROM") << "DELETE * FROM Cobros WHERE NFactura='F1'"
                                   << "DELETE FROM Cobros WHERE NFactura='F1'";
    // Bracketed names become double-quoted identifiers, and ! becomes a point.
    QTest::newRow("bang") << "SELECT [Facturas]![Total]-[Facturas]![Pagado] FROM Facturas"
                          << "SELECT \"Facturas\".\"Total\"-\"Facturas\".\"Pagado\" FROM Facturas";
    // Left used as a function is quoted so SQLite parses it as a call, while the LEFT of LEFT JOIN
    // stays a keyword.
    QTest::newRow("Left as a function") << "SELECT Left([ODTS]![NODT], 4) FROM ODTS LEFT JOIN Clientes"
                                        << "SELECT \"Left\"(\"ODTS\".\"NODT\", 4) FROM ODTS LEFT JOIN Clientes";
    QTest::newRow("SQLite's own concatenation and substr pass unchanged")
        << "SELECT * FROM ODTS WHERE (substr(ODTS.Fecha, 9, 2) || '/' || substr(ODTS.Fecha, 1, 4)) LIKE ?"
        << "SELECT * FROM ODTS WHERE (substr(ODTS.Fecha, 9, 2) || '/' || substr(ODTS.Fecha, 1, 4)) LIKE ?";
    // With no GROUP BY the HAVING keyword itself becomes WHERE.
    QTest::newRow("HAVING without GROUP BY") << "SELECT Max(Total) From Albaranes HAVING NFactura='F1'"
                                             << "SELECT Max(Total) From Albaranes WHERE NFactura='F1'";
}

void TestJetSql::translatedText()
{
    QFETCH(QString, jet);
    QFETCH(QString, expected);
    QCOMPARE(jetsql::translate(jet), expected);
}

void TestJetSql::aliasesNameTheColumns()
{
    // SQLite names each result column after its alias, with the brackets removed. A bang column
    // with no alias is named after its column, Pagado.
    const QString sql = jetsql::translate(QStringLiteral(
        "SELECT Facturas.Id_Fac as [Nº Factura], Facturas.Total-Facturas.Pagado AS [Prec F], Facturas.Fecha AS "
        "NºFecha, [Facturas]![Pagado] FROM Facturas"));
    sqlite3_stmt *st = nullptr;
    // The temporary QByteArray lives until the end of this statement, which covers the prepare
    // call.
    QCOMPARE(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        names << QString::fromUtf8(sqlite3_column_name(st, c));
    sqlite3_finalize(st);
    QCOMPARE(names, (QStringList{"Nº Factura", "Prec F", "NºFecha", "Pagado"}));
}

void TestJetSql::savedQueriesMergeIdenticalRows()
{
    // Each saved query becomes a view through a translated CREATE VIEW. ConUnion reads the other
    // four views, so it is created last.
    const QStringList views{
        "ConFacAlb AS SELECT Facturas.Id_Cli, Facturas.Fecha, Albaranes.Total, 'Fac' AS tipo FROM Facturas INNER "
        "JOIN Albaranes ON Facturas.Id_Fac = Albaranes.NFactura",
        "ConFacCoches AS SELECT FacturasCoches.Id_Cli, FacturasCoches.Fecha, FacturasCoches.Total, 'Coch' AS tipo "
        "FROM FacturasCoches",
        "ConFacLibres AS SELECT FacturasLibres.Id_Cli, FacturasLibres.Fecha, FacturasLibres.Total, 'Libr' AS tipo "
        "FROM FacturasLibres",
        "ConFacOdt AS SELECT ODTS.Id_Cli, FacturasODT.Fecha, FacturasODT.Importe, 'Odt' AS tipo FROM ODTS INNER "
        "JOIN FacturasODT ON ODTS.NFactura = FacturasODT.NFactura",
        "ConUnion AS select * from ConFacAlb union select * from ConFacCoches union select * from ConFacLibres "
        "UNION select * from ConFacOdt"};
    for (const QString &view : views)
        exec(jetsql::translate(QLatin1String("CREATE VIEW ") + view));
    // The two work orders of invoice FO1 give one row; the two delivery notes of F00001 differ in total.
    compareRows(QStringLiteral("select * from ConUnion"),
                {"1|2024-01-15|116|Fac", "1|2024-01-15|1160|Fac", "1|2024-02-05|174|Odt"});
}

void TestJetSql::dateAndNowFollowTheInjectedDay()
{
    // The injected day replaces the system date for Date(), Now() and jetsql::today() until it is
    // cleared.
    jetsql::setToday(QDate(2024, 2, 29));
    QCOMPARE(jetsql::today(), QDate(2024, 2, 29));
    QCOMPARE(rows(jetsql::translate(QStringLiteral("SELECT Date(), Year(Date())"))),
             QStringList{"2024-02-29|2024"});
    const QStringList now = rows(jetsql::translate(QStringLiteral("SELECT Now()")));
    QCOMPARE(now.size(), 1);
    // Only the date part of Now() is fixed; the time is checked for its form, not its value.
    QVERIFY2(QRegularExpression(QStringLiteral("^2024-02-29 \\d\\d:\\d\\d:\\d\\d$")).match(now.first()).hasMatch(),
             qPrintable(now.first()));
    // Translating just "Date()" gives a fragment that can be spliced into plain SQL. The five
    // stored dates are ISO texts before 2024-02-29, so all five orders are found.
    QCOMPARE(rows(QStringLiteral("SELECT Id_ODT FROM ODTS WHERE Fecha < ") + jetsql::translate("Date()")
                  + QStringLiteral(" ORDER BY Id_ODT")),
             (QStringList{"1", "2", "3", "4", "5"}));
    jetsql::setToday(QDate());
    // Clearing with a null date makes today() return a real date again, not a null one.
    QCOMPARE(jetsql::today().isNull(), false);
}

TALLER_TEST_GUILESS_MAIN(TestJetSql)
#include "tst_jetsql.moc"
