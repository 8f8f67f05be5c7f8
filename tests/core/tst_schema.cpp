// The template database "Nueva": tables with their column order, saved queries, indexes for the searches;
// and the demonstration data generator that fills a copy of it.
#include "demodata.h"
#include "core/indexes.h"
#include "core/settings.h"
#include "platform/data/database.h"
#include "testmain.h"

#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A plain connection to a database file, for reading what the schema and the generator left there.
class Sql {
public:
    // Opens without SQLITE_OPEN_CREATE, so a path that does not exist fails here and sets the
    // error instead of leaving a new empty database behind.
    explicit Sql(const QString &path, bool readOnly = false)
    {
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    // sqlite3_close accepts a null handle, so this also holds when the open failed before a handle
    // was made.
    ~Sql() { sqlite3_close(m_db); }
    // Reflects only the last open or statement, because rows() clears the error before each
    // statement.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Runs one statement and returns every result row as a list of values in column order. On a
    // prepare failure it returns no rows; on a step failure it returns the rows read so far.
    // Either way it records the SQLite message followed by the statement text, so ok() and error()
    // describe this call.
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {})
    {
        QList<QVariantList> result;
        m_error.clear();
        sqlite3_stmt *stmt = nullptr;
        // A length of -1 reads up to the terminator, and with a null tail pointer only the first
        // statement of the text is compiled; any further statements are ignored.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in ") + sql;
            return result;
        }
        // Parameters bind by position, starting at 1: the first value in the list fills the first
        // '?'.
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &p = params.at(i);
            // Integer kinds bind as 64-bit integers and doubles as reals. A null value binds as
            // NULL, and anything else, such as a QString or a QDate, binds as its string form.
            if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(stmt, i + 1, p.toLongLong());
            else if (p.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, i + 1, p.toDouble());
            else if (p.isNull())
                sqlite3_bind_null(stmt, i + 1);
            else
                sqlite3_bind_text(stmt, i + 1, p.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        int rc;
        // Steps until SQLite stops returning rows; rc then says whether the statement finished or
        // stopped on an error.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Integers come back as qint64, reals as double and NULL as an invalid QVariant.
                // Text, and any blob, falls to the default branch and is read as UTF-8 text.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(stmt, c))); break;
                case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(stmt, c)); break;
                case SQLITE_NULL: row << QVariant(); break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
                }
            }
            result << row;
        }
        // Any ending other than SQLITE_DONE is recorded as a failure, even though the rows already
        // gathered are returned.
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in ") + sql;
        // The statement is finalized on every path that got past prepare, so no statement stays
        // open on the connection.
        sqlite3_finalize(stmt);
        return result;
    }

    QVariant value(const QString &sql, const QVariantList &params = {})
    {
        const auto r = rows(sql, params);
        // Yields the first column of the first row, or an invalid QVariant when the query returned
        // nothing; a failed query also gives the invalid value, so callers check ok() when the
        // difference matters.
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }

    bool exec(const QString &sql, const QVariantList &params = {})
    {
        // The rows are discarded; success is read back through ok(), which rows() has just reset
        // for this statement.
        rows(sql, params);
        return ok();
    }

    // name and declared type of each column, in physical order
    QList<QPair<QString, QString>> columns(const QString &table)
    {
        QList<QPair<QString, QString>> result;
        for (const auto &row : rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}))
            result.append({row.at(0).toString(), row.at(1).toString()});
        return result;
    }

private:
    // Owned by this object and closed in the destructor.
    sqlite3 *m_db = nullptr;
    // Empty while the last open or statement succeeded.
    QString m_error;
};

// The template file, found by its place in the program folder; tests that only read open it
// read-only, and tests that write work on a copy made by NewFile.
const QString kNueva = QStringLiteral(TALLER_PROGRAM_DIR "/Nueva");

// A new database file made from the template, as the create action makes one.
class NewFile {
public:
    // Each instance gets its own temporary folder, so tests that change data never touch the
    // template or each other. The first failing step is recorded, and later steps are skipped.
    NewFile()
    {
        if (!m_dir.isValid())
            m_error = QStringLiteral("no temporary folder");
        else if (!QFile::copy(kNueva, path()))
            m_error = QStringLiteral("cannot copy ") + kNueva;
        else
            QFile::setPermissions(path(), QFile::permissions(path()) | QFile::WriteOwner);
    }
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The same fixed name inside this object's own folder, so repeated calls return the same path.
    QString path() const { return m_dir.filePath(QStringLiteral("taller.tvx")); }

private:
    // Deleted together with the copy when the object goes out of scope, so every connection to the
    // file has to be closed before then.
    QTemporaryDir m_dir;
    QString m_error;
};

// Accepts exactly eight digits followed by one capital letter. The letter must be the character of
// the 23-letter string at the index given by the number modulo 23. For example, 12345678 leaves
// 14, so the letter must be the string's fifteenth character.
bool validNif(const QString &nif)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{8})([A-Z])$"));
    const auto m = form.match(nif);
    return m.hasMatch() && m.captured(2).at(0) == QLatin1Char("TRWAGMYFPDXBNJZSQVHLCKE"[m.captured(1).toUInt() % 23]);
}

bool validCompanyNumber(const QString &cif)
{
    // One leading letter from the listed set, seven digits, then a single control digit; a control
    // letter does not match this form.
    static const QRegularExpression form(QStringLiteral("^[ABCDEFGHJ](\\d{7})(\\d)$"));
    const auto m = form.match(cif);
    if (!m.hasMatch())
        return false;
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const int d = m.captured(1).at(i).digitValue();
        // Digits in positions 0, 2, 4 and 6 are doubled and their digits added; the others are
        // added as they are. For 1234567 that gives 2+2+6+4+1+6+5 = 26, so the control digit must
        // be (10 − 6) % 10 = 4.
        sum += i % 2 == 0 ? (2 * d) / 10 + (2 * d) % 10 : d;
    }
    // The outer % 10 turns a sum ending in 0 into control digit 0 instead of 10.
    return m.captured(2).toInt() == (10 - sum % 10) % 10;
}

}  // namespace

// QtTest runs the private slots as test functions in declaration order, and each slot with a _data
// companion runs once per row that the companion adds.
class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void tableLayout_data();
    void tableLayout();
    void newFileNeedsNoUpgrade();
    void declaredKinds_data();
    void declaredKinds();
    void textComparesWithoutCase();
    void documentNumbersStartAsNo();
    void savedQueriesInOrder();
    void conUnionMergesEqualRows_data();
    void conUnionMergesEqualRows();
    void searchesUseIndexes_data();
    void searchesUseIndexes();
    void olderFilesGetTheTemplatesIndexes();
    void largeTablesGetThePlannersFigures();
    void documentNumbersAreUniqueWhereTheFileAllows();

    void generatorFillsClientsAndVehicles();
    void generatedTaxNumbersAreValid();
    void generatedDocumentsHangTogether();
    void generatorIsDeterministic();
    void generatorMakesYearsOfDocuments();
    void generatorAddsAfterExistingData();
    void generatorRefusesForeignFile();
};

// Every table: its column count, the columns the windows reach by position, and those reached by name only.
void TestSchema::tableLayout_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("fixed");  // "position=name"
    QTest::addColumn<QStringList>("named");  // anywhere in the table

    // The fixed and named lists are written as space-separated words, and empty words are dropped,
    // so an empty string gives an empty list.
    const auto row = [](const char *table, int count, const QString &fixed, const QString &named = {}) {
        QTest::newRow(table) << QString::fromLatin1(table) << count << fixed.split(u' ', Qt::SkipEmptyParts)
                             << named.split(u' ', Qt::SkipEmptyParts);
    };
    // For example, "4=Id_Cli" requires the fifth column of Albaranes to be named Id_Cli; positions
    // not listed, such as 3, may hold any name.
    row("Albaranes", 14, "0=Id 1=Id_Alb 2=Fecha 4=Id_Cli 5=NFactura 6=Notas 7=Suma 10=Nominal 11=Iva 13=Total");
    row("Almacenes", 3, "0=Id_Alm 1=Almacen");
    row("Articulos", 11, "0=Id_Art 1=Codigo 2=Nombre 4=PrecioVenta 5=Descuento 9=StockInicial 10=Id_Proveedor",
        "Referencia StockMinimo Almacen Familia");
    row("Aseguradoras", 14, "",
        "Id_Ase Codigo Nombre NIF Referencia CodigoContable Direccion Localidad Provincia CP Telefono Movil Fax Notas");
    row("Clientes", 23,
        "0=Id_Cli 1=Codigo 2=NIF 3=Nombre 6=Direccion 7=Localidad 8=Provincia 9=CP 10=Telefono 11=Movil 22=DiaDePago",
        "Apellido1 Fax CodigoContable Descuento Forma_Pago NumeroCuenta Banco Sucursal");
    row("Cobros", 5, "2=NFactura 3=Fecha 4=Cantidad");
    row("Comisiones", 9, "0=Id 2=NFactura 3=Id_Cli", "Fecha Suma Iva Retencion Resto");
    row("DatosEmpresa", 11, "", "Nombre Titular Nif Direccion CP Localidad Provincia Telefono Fax IVA Registro");
    row("Entradas", 9, "0=Id_Ent 1=Id_Pro 2=Id_Art 3=Cantidad 4=Descuento 5=NEntrada 6=Fecha 7=NAlbaran 8=Precio");
    row("Facturas", 7, "0=Id 1=Id_Fac 2=Id_Cli 3=Fecha 5=Pagado 6=Total");
    row("FacturasCoches", 4, "", "NFactura Id_Cli Fecha Total");
    row("FacturasLibres", 11, "0=Id 1=Fecha 2=NFactura 3=Id_Cli 4=Suma 5=Iva 6=Total 8=Dto 9=TipoDto 10=TipoIVA");
    row("FacturasODT", 9, "0=Id_FAct 1=NFactura 2=Fecha 3=Nominal 4=Iva 7=Importe 8=Pagado");
    row("Familias", 3, "0=Id_Fam 1=Familia");
    row("LineasLibresODT", 7, "0=Id 1=nODT", "Referencia TextoLibre Unidades Precio Dto");
    row("LineasPartes", 6, "0=Id 1=NParte 2=Texto 3=Cantidad 4=Precio 5=Importe");
    row("MaterialesODT", 8, "0=Id 1=NODT 2=NArticulo 3=Unidades 4=Precio 5=Dto 6=Descripcion");
    row("ODTS", 17,
        "0=Id_ODT 1=NODT 2=Fecha 4=Id_Cli 5=Id_Coche 8=Kilometros 12=NAlbaran 13=NFactura 14=NPresupuesto 15=Interna "
        "16=Nominal",
        "FechaEntrega Combustible Presupuesto Recoge Imprevisto");
    row("Operarios", 18, "",
        "Id_Ope Codigo Nombre NIF SS Direccion Localidad Provincia CP Telefono1 Telefono2 Movil Fecha_Nac Fecha_Alta "
        "Departamento Categoria PrecioHora Notas");
    row("Partes", 33,
        "0=Id 1=NParte 3=Fecha 4=Compañia 5=Matricula 6=Marca 7=Modelo 20=Nombre 29=NFactura 30=FechaFactura "
        "31=Id_Ase");
    row("PreciosHora", 2, "0=Departamento 1=Precio");
    row("Proveedores", 13, "",
        "Id_Pro Codigo_Pro Nombre NIF CodigoContable Direccion Localidad Provincia CP Telefono1 Telefono2 Fax Notas");
    row("Recibos", 14, "0=id 1=NRecibo 2=Fecha 3=Vto 4=Importe 5=Id_cli 8=NCuenta", "NFactura");
    row("Salidas", 8, "0=Id 1=Id_Alb 2=Id_Art 5=Codigo", "Descripcion Cantidad Precio Dto");
    row("SalidasComisiones", 7, "0=Id 1=NFactura 2=Concepto 3=Unidades 4=Precio 5=Dto 6=Total");
    row("SalidasLibres", 7, "1=NFactura");
    row("Tarifas", 32,
        "1=Id_Ase 3=UTL 4=UTF 5=UFL 6=UFF 7=CTL 8=CTF 9=CFL 10=CFF 11=ITL 12=ITF 13=IFL 14=IFF 15=PTL 16=PTF "
        "17=PFL 18=PFF 19=SLTL 20=SLTF 21=SLFL 22=SLFF 23=KLTL 24=KLTF 25=KLFL 26=KLFF 27=P1 28=P2 29=Espera "
        "30=Rescate 31=Deposito");
    row("TrabajosRealizadosODT", 10, "0=Id 1=NODT 4=TRealizado",
        "NOperario Departamento Fecha TReal TFacturado Precio Dto");
    row("TrabajosRealizar_ODT", 3, "", "Id_Tr NODT Trabajo");
    row("Vehiculos", 16, "0=Id_Veh 1=Id_Cli 2=Matricula 3=Marca 4=Modelo",
        "FechaVenta FechaITV Color CodigoLLave CodigoRadio NChasis NMotor CodigoColor Notas");
}

void TestSchema::tableLayout()
{
    QFETCH(QString, table);
    QFETCH(int, count);
    QFETCH(QStringList, fixed);
    QFETCH(QStringList, named);

    // Read-only on the template itself, since this test only inspects its structure.
    Sql db(kNueva, true);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const auto columns = db.columns(table);
    QStringList names;
    for (const auto &c : columns)
        names << c.first;
    // The exact count catches a column added or removed anywhere, even one that is not named in
    // the row.
    QCOMPARE(names.size(), count);
    // Building a set from the names and comparing its size rejects a table that declares the same
    // column name twice.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), count);
    for (const QString &f : fixed) {
        // The part before '=' is the position and everything after it is the name.
        // QStringList::value returns an empty string past the end, so a table that is too short
        // fails the comparison instead of crashing.
        const int position = f.section(u'=', 0, 0).toInt();
        QCOMPARE(names.value(position), f.section(u'=', 1));
    }
    for (const QString &n : named)
        QVERIFY2(names.contains(n), qPrintable(n));
}

// The structure marks checked when a file is opened: a new file passes them, so it is not offered the upgrade.
void TestSchema::newFileNeedsNoUpgrade()
{
    Sql db(kNueva, true);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    // value() on a missing position yields an empty pair, so a table that is too short fails here
    // by name mismatch.
    QCOMPARE(db.columns(QStringLiteral("Articulos")).value(10).first, QStringLiteral("Id_Proveedor"));
    QCOMPARE(db.columns(QStringLiteral("Facturas")).value(6).first, QStringLiteral("Total"));
}

// Declared types that decide how the data layer converts values, where the choice matters to some window.
void TestSchema::declaredKinds_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");

    QTest::newRow("stock with decimals") << "Articulos" << "StockInicial" << "DOUBLE";
    QTest::newRow("supplier as the upgrade adds it") << "Articulos" << "Id_Proveedor" << "INTEGER";
    QTest::newRow("invoice total as the upgrade adds it") << "Facturas" << "Total" << "DOUBLE";
    QTest::newRow("material units with decimals") << "MaterialesODT" << "Unidades" << "DOUBLE";
    QTest::newRow("sale units with decimals") << "Salidas" << "Cantidad" << "DOUBLE";
    QTest::newRow("purchase units with decimals") << "Entradas" << "Cantidad" << "DOUBLE";
    // TEXT is needed here because the quantity can hold a time written as text, which a numeric
    // column would not keep as written.
    QTest::newRow("tow line quantity holds 01:30") << "LineasPartes" << "Cantidad" << "TEXT";
    QTest::newRow("sale total as text") << "Albaranes" << "Total" << "AMOUNTTEXT";
    QTest::newRow("order net") << "ODTS" << "Nominal" << "MONEY";
    QTest::newRow("estimate flag") << "ODTS" << "Presupuesto" << "YESNO";
    QTest::newRow("internal flag is text") << "ODTS" << "Interna" << "TEXT";
    QTest::newRow("invoice date") << "FacturasODT" << "Fecha" << "DATE";
    QTest::newRow("report invoice date") << "Partes" << "FechaFactura" << "DATE";
}

void TestSchema::declaredKinds()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, type);

    Sql db(kNueva, true);
    QString declared;
    // If the column does not exist, declared stays empty and the comparison below fails.
    for (const auto &c : db.columns(table)) {
        if (c.first == column)
            declared = c.second;
    }
    // Only the first space-separated word of the declared type is compared, upper-cased, so a
    // lower-case declaration still matches and any words after the first are ignored.
    QCOMPARE(declared.section(u' ', 0, 0).toUpper(), type);
}

void TestSchema::textComparesWithoutCase()
{
    // Works on a copy, so the template stays empty.
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    Sql db(program.path());
    QVERIFY(db.exec(QStringLiteral("INSERT INTO Clientes (Codigo, Nombre) VALUES ('0001', 'Jose Garcia')")));
    // Plain '=' in SQLite is case-sensitive unless the column's collation folds case, so this
    // count is 1 only when Nombre compares without case.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Clientes WHERE Nombre = 'JOSE GARCIA'")).toInt(), 1);
    // LIKE already ignores ASCII case by default, so this line checks the prefix search itself
    // rather than the collation.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Clientes WHERE Nombre LIKE 'jose g%'")).toInt(), 1);
    // Compared by bytes, 'Jose Garcia' sorts above 'JOSE H' because 'o' comes after 'O'. Only a
    // case-folding collation places it between the two bounds.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Clientes WHERE Nombre > 'JOSE A' AND Nombre < 'JOSE H'")).toInt(), 1);
}

// A work order stored without its documents, as a pending row gets them from the table.
void TestSchema::documentNumbersStartAsNo()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    Sql db(program.path());
    // Only the number, date, client and vehicle are given, so every other column takes the table's
    // declared default.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO ODTS (NODT, Fecha, Id_Cli, Id_Coche) VALUES ('ODT/00001', '2008-04-01', 1, 1)")));
    // SELECT * returns columns in physical order, which the fixed positions below rely on.
    const auto row = db.rows(QStringLiteral("SELECT * FROM ODTS")).value(0);
    QCOMPARE(row.size(), 17);
    QCOMPARE(row.at(1).toString(), QStringLiteral("ODT/00001"));
    // Positions 12 to 15 are the delivery note, invoice, estimate number and internal flag; each
    // starts as the text 'No', not NULL.
    QCOMPARE(row.at(12).toString(), QStringLiteral("No"));
    QCOMPARE(row.at(13).toString(), QStringLiteral("No"));
    QCOMPARE(row.at(14).toString(), QStringLiteral("No"));
    QCOMPARE(row.at(15).toString(), QStringLiteral("No"));
    QCOMPARE(row.at(7).toInt(), 0);  // not an estimate
}

void TestSchema::savedQueriesInOrder()
{
    Sql db(kNueva, true);
    QStringList views;
    // ORDER BY rowid lists schema entries in the order they were created, so this checks the order
    // as well as the names.
    for (const auto &r : db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid")))
        views << r.at(0).toString();
    QCOMPARE(views, (QStringList{"ConFacAlb", "ConFacCoches", "ConFacLibres", "ConFacOdt", "ConUnion"}));

    const auto names = [&](const QString &view) {
        QStringList result;
        for (const auto &c : db.columns(view))
            result << c.first;
        return result;
    };
    // The column names of the views are compared in order, since readers of these views may take
    // the columns by position.
    QCOMPARE(names("ConFacOdt"), (QStringList{"Id_Cli", "Fecha", "Importe", "tipo"}));
    QCOMPARE(names("ConUnion"), (QStringList{"Id_Cli", "Fecha", "Total", "tipo"}));
}

void TestSchema::conUnionMergesEqualRows_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("rows");

    // All three orders share a client and one invoice, so the invoice appears once in ConUnion
    // rather than once per order.
    QTest::newRow("three work orders of one invoice")
        << QStringList{"INSERT INTO FacturasODT (NFactura, Fecha, Nominal, Iva, Importe, Pagado) "
                       "VALUES ('FR08/04/00001', '2008-04-10', 300, 48, 348, 0)",
                       "INSERT INTO ODTS (NODT, Id_Cli, NFactura) VALUES ('ODT/00001', 7, 'FR08/04/00001')",
                       "INSERT INTO ODTS (NODT, Id_Cli, NFactura) VALUES ('ODT/00002', 7, 'FR08/04/00001')",
                       "INSERT INTO ODTS (NODT, Id_Cli, NFactura) VALUES ('ODT/00003', 7, 'FR08/04/00001')"}
        << 1;
    // The two notes have equal totals, so the rows they produce are identical and collapse into
    // one row.
    QTest::newRow("two delivery notes with equal totals")
        << QStringList{"INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) "
                       "VALUES ('FV08/04/00001', 7, '2008-04-10', 0, 232)",
                       "INSERT INTO Albaranes (Id_Alb, Id_Cli, NFactura, Total) VALUES ('AR08/04/00001', 7, "
                       "'FV08/04/00001', '116')",
                       "INSERT INTO Albaranes (Id_Alb, Id_Cli, NFactura, Total) VALUES ('AR08/04/00002', 7, "
                       "'FV08/04/00001', '116')"}
        << 1;
    // The same invoice with notes of 116 and 58 gives two different rows, which shows the
    // counter-sale rows carry each note's total rather than the invoice's.
    QTest::newRow("two delivery notes with different totals")
        << QStringList{"INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) "
                       "VALUES ('FV08/04/00001', 7, '2008-04-10', 0, 174)",
                       "INSERT INTO Albaranes (Id_Alb, Id_Cli, NFactura, Total) VALUES ('AR08/04/00001', 7, "
                       "'FV08/04/00001', '116')",
                       "INSERT INTO Albaranes (Id_Alb, Id_Cli, NFactura, Total) VALUES ('AR08/04/00002', 7, "
                       "'FV08/04/00001', '58')"}
        << 2;
    // Five invoice kinds are inserted besides the orders and notes, all for 116 on one date, yet
    // four rows are expected: one per kind the view combines, told apart by the tipo column. The
    // commission invoice adds no row.
    QTest::newRow("one invoice of each kind")
        << QStringList{"INSERT INTO FacturasODT (NFactura, Fecha, Importe) VALUES ('FR08/04/00001', '2008-04-10', 116)",
                       "INSERT INTO ODTS (NODT, Id_Cli, NFactura) VALUES ('ODT/00001', 7, 'FR08/04/00001')",
                       "INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Total) VALUES ('FV08/04/00001', 7, '2008-04-10', 116)",
                       "INSERT INTO Albaranes (Id_Alb, Id_Cli, NFactura, Total) VALUES ('AR08/04/00001', 7, "
                       "'FV08/04/00001', '116')",
                       "INSERT INTO FacturasLibres (NFactura, Id_Cli, Fecha, Total) VALUES ('FL1', 7, '2008-04-10', 116)",
                       "INSERT INTO FacturasCoches (NFactura, Id_Cli, Fecha, Total) VALUES ('FC1', 7, '2008-04-10', 116)",
                       "INSERT INTO Comisiones (NFactura, Id_Cli, Fecha, Resto) VALUES ('FC08/04/0001', 7, '2008-04-10', 116)"}
        << 4;
}

void TestSchema::conUnionMergesEqualRows()
{
    QFETCH(QStringList, statements);
    QFETCH(int, rows);

    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    Sql db(program.path());
    for (const QString &s : statements)
        QVERIFY2(db.exec(s), qPrintable(db.error()));
    // Each statement is checked on its own, so a failed insert is reported with its SQLite message
    // before the count is read.
    QCOMPARE(db.rows(QStringLiteral("SELECT * FROM ConUnion")).size(), rows);
    // The work-order invoice row is inserted without a client, so its Id_Cli can only come from
    // the order that carries its number; every row must resolve to client 7.
    QCOMPARE(db.value(QStringLiteral("SELECT count(DISTINCT Id_Cli) FROM ConUnion")).toInt(), 1);
}

// The statements the search windows run on every keystroke find their rows through an index.
void TestSchema::searchesUseIndexes_data()
{
    QTest::addColumn<QString>("query");

    // A LIKE prefix search can use an index only when the column compares without case. This ties
    // these rows to the column collations as well as to the indexes themselves.
    QTest::newRow("client by code") << "select Id_Cli,Codigo,NIF,Nombre from Clientes where Codigo like '00%'";
    QTest::newRow("client by tax number") << "select Id_Cli,Codigo,NIF,Nombre from Clientes where NIF like '12%'";
    QTest::newRow("client by name") << "select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like 'gar%'";
    QTest::newRow("client by trade name") << "select Id_Cli,Nombre from Clientes where Apellido1 like 'TRANS%'";
    QTest::newRow("client by plate")
        << "SELECT Clientes.Id_Cli,Codigo,NIF,Nombre FROM Clientes INNER JOIN Vehiculos ON Clientes.Id_Cli = "
           "Vehiculos.Id_Cli where Vehiculos.Matricula like '12%'";
    QTest::newRow("vehicles of a client") << "select * from Vehiculos where Id_Cli = 5";
    QTest::newRow("vehicle by make") << "select * from Vehiculos where Marca like 'SE%'";
    QTest::newRow("vehicle by model") << "select * from Vehiculos where Modelo like 'IB%'";
    QTest::newRow("orders of a vehicle") << "select * from ODTS where ODTS.Id_Coche = 5";
    QTest::newRow("order by number") << "SELECT * from ODTS where NODT = 'ODT/00001'";
    QTest::newRow("orders of an invoice") << "SELECT * from ODTS where NFactura like 'FR08/04/%'";
    QTest::newRow("labour of an order") << "select * from TrabajosRealizadosODT where NODT = 'ODT/00001'";
    QTest::newRow("materials of an order") << "select * from MaterialesODT where NODT = 'ODT/00001'";
    QTest::newRow("free lines of an order") << "select * from LineasLibresODT where nODT = 'ODT/00001'";
    QTest::newRow("jobs of an order") << "select * from TrabajosRealizar_ODT where NODT = 'ODT/00001'";
    QTest::newRow("article by code") << "select * from Articulos where Codigo like 'A08%'";
    QTest::newRow("article by description") << "select * from Articulos where Nombre like 'FILT%'";
    QTest::newRow("staff by code") << "select Id_Ope,Codigo,Nombre,Departamento from Operarios where Codigo like '00%'";
    QTest::newRow("staff by name") << "select Id_Ope,Codigo,Nombre,Departamento from Operarios where Nombre like 'GAR%'";
    QTest::newRow("staff by department") << "select Id_Ope,Codigo,Nombre,Departamento from Operarios where Departamento like 'MEC%'";
    QTest::newRow("supplier by code") << "select Id_Pro,Codigo_Pro,NIF,Nombre from Proveedores where Codigo_Pro like '00%'";
    QTest::newRow("supplier by tax number") << "select Id_Pro,Codigo_Pro,NIF,Nombre from Proveedores where NIF like 'B1%'";
    QTest::newRow("supplier by name") << "select Id_Pro,Codigo_Pro,NIF,Nombre from Proveedores where Nombre like 'GAR%'";
    QTest::newRow("purchases by delivery note") << "select * from Entradas where NAlbaran like 'ALB%'";
    QTest::newRow("sale by number") << "select * from Albaranes where Id_Alb like 'AR08/04/%'";
    QTest::newRow("lines of a sale") << "select * from Salidas where Id_Alb = 'AR08/04/00001'";
    QTest::newRow("sale invoice") << "SELECT * from Facturas where Id_Fac like 'FV08/04/%'";
    QTest::newRow("order invoice") << "SELECT * from FacturasODT where NFactura = 'FR08/04/00001'";
    QTest::newRow("payments of an invoice") << "SELECT * from Cobros where NFactura = 'FR08/04/00001'";
    // Each of the two tables gets one more row that searches by the date rebuilt as day/month/year
    // from the stored year-month-day text.
    for (const char *table : {"ODTS", "Entradas"}) {
        // For example, a stored Fecha of '2008-04-12' becomes '12/04/2008'. This text sits between
        // '12/0' and '12/1', so the row searches the 12th day of months 01 to 09.
        const QString dia = QStringLiteral("(substr(%1.Fecha, 9, 2) || '/' || substr(%1.Fecha, 6, 2) || '/' || substr(%1.Fecha, 1, 4))")
                                .arg(QLatin1String(table));
        // The row name is built from the table name, for example "ODTS by the date as it is
        // shown".
        QTest::addRow("%s by the date as it is shown", table)
            << QStringLiteral("select * from %1 where %2 >= '12/0' COLLATE NOCASE and %2 < '12/1' COLLATE NOCASE")
                   .arg(QLatin1String(table), dia);
    }
}

// A file made from an earlier template gets the indexes the template has now, on the tables it has.
void TestSchema::olderFilesGetTheTemplatesIndexes()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    {
        Sql db(program.path());
        // Dropping two indexes and a whole table makes the copy look like a file made from an
        // earlier template.
        QVERIFY(db.exec(QStringLiteral("DROP INDEX ODTS_FechaTexto")));
        QVERIFY(db.exec(QStringLiteral("DROP INDEX Entradas_NAlbaran")));
        QVERIFY(db.exec(QStringLiteral("DROP TABLE Recibos")));
    }
    // Points the settings at the folder that holds the template, so the code under test reads its
    // indexes from there.
    settings::setProgramFolder(QStringLiteral(TALLER_PROGRAM_DIR));
    // Returns true here, because every missing index can be created.
    QVERIFY(createIndexesIfMissing(program.path()));
    // Closes the connections the data layer keeps open, so the check below reads the file after
    // its changes.
    Database::closeAll();
    Sql db(program.path(), true);
    const QString cuantos = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
    QCOMPARE(db.value(cuantos, {QStringLiteral("ODTS_FechaTexto")}).toInt(), 1);
    QCOMPARE(db.value(cuantos, {QStringLiteral("Entradas_NAlbaran")}).toInt(), 1);
    // Recibos was dropped, so no index is made for it; an index whose table is missing is skipped
    // and causes no failure.
    QCOMPARE(db.value(cuantos, {QStringLiteral("Recibos_Fecha")}).toInt(), 0);
    // Nothing to do the second time.
    QVERIFY(createIndexesIfMissing(program.path()));
    Database::closeAll();
}

// A table of many rows gets the planner's figures when the file is opened, and again once it has grown more than
// twice: with them, a search by plate in the work-order list reads the plate index instead of every order in date
// order. Tables of a few rows get none.
void TestSchema::largeTablesGetThePlannersFigures()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    // Fills rows numbered from desde to hasta with a recursive counter, and closes its connection
    // when it returns so the data layer can open the file.
    auto llenar = [&](int desde, int hasta) {
        Sql db(program.path());
        // Vehicle i belongs to client 1 + i % 50 and has plate i padded to four digits plus
        // '-BCD'. For example, vehicle 12345 gets '12345-BCD', the only plate the plan query below
        // matches.
        QVERIFY(db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "INSERT INTO Vehiculos (Id_Veh, Id_Cli, Matricula, Marca, Modelo) SELECT i, 1 + i % 50, printf('%04d-BCD', i), "
            "'SEAT', 'IBIZA' FROM n").arg(desde).arg(hasta)));
        // Order i uses vehicle i and has a date i % 900 days before 2008-04-09. Every tenth order
        // is marked internal, and none is invoiced.
        QVERIFY(db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "INSERT INTO ODTS (NODT, Fecha, Id_Cli, Id_Coche, Interna, NFactura) SELECT printf('ODT/%05d', i), "
            "date('2008-04-09', '-' || (i % 900) || ' days'), 1 + i % 50, i, iif(i % 10 = 0, 'Si', 'No'), 'No' FROM n").arg(desde).arg(hasta)));
        // Clients are inserted only on the first fill, so there are always 50, too few to get
        // figures.
        if (desde == 1)
            QVERIFY(db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                                           "INSERT INTO Clientes (Id_Cli, Codigo, Nombre) SELECT i, i, 'CLIENTE ' || i FROM n")));
    };
    // Thirty thousand orders and vehicles make both tables large enough to be analysed when the
    // file is opened.
    llenar(1, 30000);
    settings::setProgramFolder(QStringLiteral(TALLER_PROGRAM_DIR));
    QVERIFY(createIndexesIfMissing(program.path()));
    Database::closeAll();
    // The stat column of sqlite_stat1 begins with a row count, and CAST keeps that leading number.
    // For example, '30000 1' becomes 30000, so the maximum per table approximates its size. A
    // table without figures gives NULL.
    const QString figura = QStringLiteral("SELECT max(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = ?");
    {
        Sql db(program.path(), true);
        QVERIFY(db.value(figura, {QStringLiteral("ODTS")}).toInt() > 1000);
        QVERIFY(db.value(figura, {QStringLiteral("Vehiculos")}).toInt() > 1000);
        // The 50 clients get no row in sqlite_stat1, so the maximum is NULL.
        QVERIFY(db.value(figura, {QStringLiteral("Clientes")}).isNull());
        QString plan;
        // The last column of each EXPLAIN QUERY PLAN row is its description. All the descriptions
        // are joined so the failure message shows the whole plan.
        for (const QVariantList &fila : db.rows(QStringLiteral(
                 "EXPLAIN QUERY PLAN SELECT ODTS.NODT, ODTS.Fecha, Clientes.Nombre, Vehiculos.Matricula FROM (ODTS INNER JOIN "
                 "Clientes ON ODTS.Id_Cli = Clientes.Id_Cli) INNER JOIN Vehiculos ON ODTS.Id_Coche = Vehiculos.Id_Veh WHERE "
                 "Vehiculos.Matricula >= '12345' AND Vehiculos.Matricula < '12346' AND Vehiculos.Matricula LIKE '12345%' "
                 "AND ODTS.Interna='No' ORDER BY ODTS.Fecha DESC")))
            plan += fila.last().toString() + QLatin1Char('\n');
        // The plan must reach the vehicle through the plate index instead of walking the orders in
        // date order.
        QVERIFY2(plan.contains(QLatin1String("Vehiculos_Matricula")), qPrintable(plan));
    }
    // Grown by little: the figures stay; grown more than twice: they are taken again.
    const int antes = Sql(program.path(), true).value(figura, {QStringLiteral("ODTS")}).toInt();
    llenar(30001, 40000);
    QVERIFY(createIndexesIfMissing(program.path()));
    Database::closeAll();
    // Going from 30000 to 40000 rows is less than double, so the stored figures stay exactly as
    // they were.
    QCOMPARE(Sql(program.path(), true).value(figura, {QStringLiteral("ODTS")}).toInt(), antes);
    llenar(40001, 100000);
    QVERIFY(createIndexesIfMissing(program.path()));
    Database::closeAll();
    // Going from 30000 to 100000 rows is more than double, so the figures are taken again and the
    // new count is above 60000.
    QVERIFY(Sql(program.path(), true).value(figura, {QStringLiteral("ODTS")}).toInt() > 2 * antes);
}

// A document's number is one document's: a new file refuses a second header with it; an older file gets the
// unique index where it holds no duplicates and keeps its plain index (and its rows) where it does.
void TestSchema::documentNumbersAreUniqueWhereTheFileAllows()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    // Each pair names a table and the column holding its document number; ODTS appears twice, for
    // the order number and its delivery note.
    const QList<std::pair<QString, QString>> numeros = {
        {QStringLiteral("Albaranes"), QStringLiteral("Id_Alb")},     {QStringLiteral("Facturas"), QStringLiteral("Id_Fac")},
        {QStringLiteral("FacturasLibres"), QStringLiteral("NFactura")}, {QStringLiteral("FacturasODT"), QStringLiteral("NFactura")},
        {QStringLiteral("Comisiones"), QStringLiteral("NFactura")},  {QStringLiteral("ODTS"), QStringLiteral("NODT")},
        {QStringLiteral("Partes"), QStringLiteral("NParte")},        {QStringLiteral("Recibos"), QStringLiteral("NRecibo")},
        {QStringLiteral("ODTS"), QStringLiteral("NAlbaran")},
    };
    {
        Sql db(program.path());
        for (const auto &[tabla, columna] : numeros) {
            // The first value inserted in each column must be accepted.
            QVERIFY(db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('X/00001')").arg(tabla, columna)));
            // The second value differs only in case, so a rejection shows a unique index that also
            // compares without case.
            QVERIFY2(!db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('x/00001')").arg(tabla, columna)), qPrintable(tabla));
        }
        // Orders without a delivery note are many.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO ODTS (NODT, NAlbaran) VALUES ('A', 'No'), ('B', 'No'), ('C', '')")));
    }
    // An older file: plain indexes, and two counter sales stored with one number.
    {
        Sql db(program.path());
        // Turns two unique indexes back into plain ones and drops a third. It then stores a second
        // counter sale under a number already used, which the plain index now allows.
        for (const char *paso : {"DROP INDEX Albaranes_Id_Alb", "CREATE INDEX Albaranes_Id_Alb ON Albaranes (Id_Alb)",
                                 "DROP INDEX Partes_NParte", "CREATE INDEX Partes_NParte ON Partes (NParte)",
                                 "DROP INDEX FacturasODT_Numero", "INSERT INTO Albaranes (Id_Alb) VALUES ('X/00001')"})
            QVERIFY2(db.exec(QString::fromLatin1(paso)), qPrintable(db.error()));
    }
    settings::setProgramFolder(QStringLiteral(TALLER_PROGRAM_DIR));
    // Returns false because one unique index cannot be built over the duplicate numbers, while the
    // other indexes are still made.
    QVERIFY(!createIndexesIfMissing(program.path()));
    Database::closeAll();
    Sql db(program.path(), true);
    const QString definicion = QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?");
    // Albaranes keeps its plain index exactly as it was defined.
    QCOMPARE(db.value(definicion, {QStringLiteral("Albaranes_Id_Alb")}).toString(),
             QStringLiteral("CREATE INDEX Albaranes_Id_Alb ON Albaranes (Id_Alb)"));
    // Both sales with the same number remain, so no rows are deleted to make room for the unique
    // index.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Albaranes")).toInt(), 2);
    // Partes holds no duplicates, so its plain index is replaced by a unique one. The dropped
    // FacturasODT index is recreated as unique as well.
    QVERIFY(db.value(definicion, {QStringLiteral("Partes_NParte")}).toString().startsWith(QLatin1String("CREATE UNIQUE INDEX")));
    QVERIFY(db.value(definicion, {QStringLiteral("FacturasODT_Numero")}).toString().startsWith(QLatin1String("CREATE UNIQUE INDEX")));
    Database::closeAll();
}

void TestSchema::searchesUseIndexes()
{
    QFETCH(QString, query);

    Sql db(kNueva, true);
    // The plan is run on the template's empty tables, so it depends only on the indexes and
    // collations, not on any statistics.
    const auto plan = db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + query);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    QVERIFY(!plan.isEmpty());
    // Any step starting with SCAN fails the row, including a scan through an index; only steps
    // that look up rows by key pass.
    for (const auto &step : plan) {
        const QString detail = step.last().toString();
        QVERIFY2(!detail.startsWith(QLatin1String("SCAN")), qPrintable(detail));
    }
}

void TestSchema::generatorFillsClientsAndVehicles()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    // With no catalogues and zero document months, only clients and their vehicles should be
    // generated.
    DemoDataOptions options;
    options.clients = 40;
    options.catalogues = false;
    options.documentMonths = 0;
    // A fixed reference date makes the generated dates independent of the day the test runs.
    options.referenceDate = QDate(2008, 4, 15);
    const DemoDataCounts counts = generateDemoData(program.path(), options);

    Sql db(program.path());
    QCOMPARE(counts.clients, 40);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Clientes")).toInt(), 40);
    // Client codes are four-digit, zero-padded numbers starting at 0001, so the text minimum and
    // maximum match the first and last numbers.
    QCOMPARE(db.value(QStringLiteral("SELECT min(Codigo) FROM Clientes")).toString(), QStringLiteral("0001"));
    QCOMPARE(db.value(QStringLiteral("SELECT max(Codigo) FROM Clientes")).toString(), QStringLiteral("0040"));
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Vehiculos")).toInt(), counts.vehicles);
    // The bounds allow between one and three vehicles per client for 40 clients.
    QVERIFY(counts.vehicles >= 40 && counts.vehicles <= 120);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Vehiculos WHERE Id_Cli NOT IN (SELECT Id_Cli FROM Clientes)"))
                 .toInt(),
             0);
    // No plate is given twice across the generated vehicles.
    QCOMPARE(db.value(QStringLiteral("SELECT count(DISTINCT Matricula) FROM Vehiculos")).toInt(), counts.vehicles);
    // Every plate has four digits, a dash and three capital letters from B to Z.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Vehiculos WHERE Matricula NOT GLOB "
                                     "'[0-9][0-9][0-9][0-9]-[B-Z][B-Z][B-Z]'"))
                 .toInt(),
             0);
    // The company row and the documents belong to the parts that this run turned off.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM DatosEmpresa")).toInt(), 0);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM ODTS")).toInt(), 0);
}

void TestSchema::generatedTaxNumbersAreValid()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    DemoDataOptions options;
    options.clients = 200;
    options.referenceDate = QDate(2008, 4, 15);
    // Other options keep their defaults, so staff, suppliers and the company row are generated too
    // and checked below.
    generateDemoData(program.path(), options);

    Sql db(program.path());
    int personal = 0;
    // Clients and staff may hold either form. A number starting with a digit is checked as a
    // personal number, and any other as a company number.
    for (const auto &r : db.rows(QStringLiteral("SELECT NIF FROM Clientes UNION ALL SELECT NIF FROM Operarios"))) {
        const QString nif = r.at(0).toString();
        if (nif.at(0).isDigit()) {
            QVERIFY2(validNif(nif), qPrintable(nif));
            ++personal;
        } else {
            QVERIFY2(validCompanyNumber(nif), qPrintable(nif));
        }
    }
    // More than 100 personal numbers among 200 clients and the staff shows both forms are
    // generated, not only company numbers.
    QVERIFY(personal > 100);
    // Suppliers and the company row must always carry the company form.
    for (const auto &r : db.rows(QStringLiteral("SELECT NIF FROM Proveedores UNION ALL SELECT Nif FROM DatosEmpresa")))
        QVERIFY2(validCompanyNumber(r.at(0).toString()), qPrintable(r.at(0).toString()));
}

void TestSchema::generatedDocumentsHangTogether()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    DemoDataOptions options;
    options.clients = 100;
    options.referenceDate = QDate(2008, 4, 15);
    const DemoDataCounts counts = generateDemoData(program.path(), options);

    Sql db(program.path());
    // With default options exactly one company row is written.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM DatosEmpresa")).toInt(), 1);
    QVERIFY(counts.workOrders > 50);
    QVERIFY(counts.workOrderInvoices > 20);
    QVERIFY(counts.counterSales > 20);
    QVERIFY(counts.counterSaleInvoices > 10);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM ODTS")).toInt(), counts.workOrders);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Albaranes")).toInt(), counts.counterSales);

    // Documents lie in the three months up to the reference date and carry the default number forms.
    QCOMPARE(db.value(QStringLiteral("SELECT min(Fecha) >= '2008-01-15' AND max(Fecha) <= '2008-04-15' FROM ODTS")).toInt(), 1);
    // Order numbers are 'ODT/' followed by exactly five digits.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM ODTS WHERE NODT NOT GLOB 'ODT/[0-9][0-9][0-9][0-9][0-9]'")).toInt(), 0);
    // Work-order invoices carry the prefix 'FR', a two-digit year of 08 or 09, a two-digit month
    // and a five-digit counter.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM FacturasODT WHERE NFactura NOT GLOB "
                                     "'FR0[89]/[01][0-9]/[0-9][0-9][0-9][0-9][0-9]'"))
                 .toInt(),
             0);
    // In LIKE each '_' matches one character, so a sale number is 'AR08/0', one character, '/',
    // then five characters.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Albaranes WHERE Id_Alb NOT LIKE 'AR08/0_/_____'")).toInt(), 0);

    // Every invoice is carried by its documents; every invoiced order has its invoice row.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM FacturasODT WHERE NFactura NOT IN (SELECT NFactura FROM ODTS)")).toInt(), 0);
    // Orders whose NFactura is not the default 'No' must name an invoice that exists.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM ODTS WHERE NFactura <> 'No' AND NFactura NOT IN "
                                     "(SELECT NFactura FROM FacturasODT)"))
                 .toInt(),
             0);
    // Every counter-sale invoice is referred to by at least one delivery note.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Facturas WHERE Id_Fac NOT IN (SELECT NFactura FROM Albaranes)")).toInt(), 0);

    // Amounts: 16 % VAT; what was paid equals the payments recorded.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM FacturasODT WHERE abs(Importe - Nominal * 1.16) > 0.001")).toInt(), 0);
    // coalesce turns an invoice with no payments into 0, so a payment recorded as made without any
    // Cobros rows is caught.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM FacturasODT f WHERE abs(f.Pagado - (SELECT coalesce(sum(Cantidad), 0) "
                                     "FROM Cobros c WHERE c.NFactura = f.NFactura)) > 0.001"))
                 .toInt(),
             0);
    // Same rule for counter-sale invoices, whose payments are found by Id_Fac instead of NFactura.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Facturas f WHERE abs(f.Pagado - (SELECT coalesce(sum(Cantidad), 0) "
                                     "FROM Cobros c WHERE c.NFactura = f.Id_Fac)) > 0.001"))
                 .toInt(),
             0);
    // Counter-sale amounts are texts with a decimal point, and the invoice total is the sale's total.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Albaranes WHERE Total LIKE '%,%' OR Suma <> Nominal")).toInt(), 0);
    // The delivery note's text total is cast to a number before comparing it with the invoice's
    // total.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Facturas f JOIN Albaranes a ON a.NFactura = f.Id_Fac "
                                     "WHERE abs(f.Total - CAST(a.Total AS REAL)) > 0.001"))
                 .toInt(),
             0);
    // A sale's lines sum to its net; each labour line's operator exists.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Albaranes a WHERE abs(CAST(a.Nominal AS REAL) - (SELECT "
                                     "sum(round(Cantidad * Precio - Cantidad * Precio * Dto / 100.0, 2)) FROM Salidas s "
                                     "WHERE s.Id_Alb = a.Id_Alb)) > 0.05"))
                 .toInt(),
             0);
    // Every operator code on a labour line matches a staff code.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM TrabajosRealizadosODT WHERE NOperario NOT IN (SELECT Codigo FROM Operarios)"))
                 .toInt(),
             0);
    // Every material line refers to an article code that exists.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM MaterialesODT WHERE NArticulo NOT IN (SELECT Codigo FROM Articulos)"))
                 .toInt(),
             0);
    // Enough invoices of the combined kinds appear in the union view.
    QVERIFY(db.rows(QStringLiteral("SELECT * FROM ConUnion")).size() > 20);
}

// A file after years of use: the totals asked for exactly, spread over every month of the period, every number
// carrying the year and month of its document's date as the default patterns give them, none given twice.
void TestSchema::generatorMakesYearsOfDocuments()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    // These figures are exact targets: each document count below must match exactly, not only
    // approximately.
    DemoDataOptions options;
    options.clients = 300;
    options.documentMonths = 30;
    options.referenceDate = QDate(2008, 4, 15);
    options.workOrders = 3000;
    options.counterSales = 2000;
    options.purchaseLines = 1500;
    options.receipts = 1000;
    options.towReports = 800;
    options.freeInvoices = 200;
    options.commissionInvoices = 100;
    options.articles = 5000;
    options.suppliers = 50;
    options.staff = 30;
    options.insurers = 12;
    const DemoDataCounts counts = generateDemoData(program.path(), options);
    QCOMPARE(counts.workOrders, 3000);
    QCOMPARE(counts.counterSales, 2000);
    QCOMPARE(counts.purchaseLines, 1500);
    QCOMPARE(counts.receipts, 1000);
    QCOMPARE(counts.towReports, 800);
    QCOMPARE(counts.freeInvoices, 200);
    QCOMPARE(counts.commissionInvoices, 100);
    QCOMPARE(counts.articles, 5000);
    // Order invoices are a result of the run rather than a target, so only a lower bound is set.
    QVERIFY(counts.workOrderInvoices > 2000);

    Sql db(program.path());
    // One row per document kind: the table, its number column, an SQL expression for the number's
    // expected prefix, and its expected row count.
    struct Table {
        const char *name;
        const char *number;
        const char *format;  // the number's prefix from the document's date
        int rows;
    };
    // For example, an Albaranes row dated '2008-04-10' must have a number starting 'AR08/04/';
    // Partes numbers carry only the month.
    const Table tables[] = {
        {"ODTS", "NODT", "'ODT/'", 3000},
        {"FacturasODT", "NFactura", "'FR' || strftime('%y/%m/', Fecha)", counts.workOrderInvoices},
        {"Albaranes", "Id_Alb", "'AR' || strftime('%y/%m/', Fecha)", 2000},
        {"Facturas", "Id_Fac", "'FV' || strftime('%y/%m/', Fecha)", counts.counterSaleInvoices},
        {"Recibos", "NRecibo", "strftime('%y/%m/', Fecha)", 1000},
        {"Partes", "NParte", "'PG' || strftime('%m/', Fecha)", 800},
        {"FacturasLibres", "NFactura", "'FL/'", 200},
        {"Comisiones", "NFactura", "'FC' || strftime('%y/%m/', Fecha)", 100},
    };
    for (const Table &t : tables) {
        const QString name = QString::fromLatin1(t.name), number = QString::fromLatin1(t.number);
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM %1").arg(name)).toInt(), t.rows);
        // Rejects a number whose start differs from the prefix built from its own date, or that is
        // not followed by at least four digits. For example, 'AR08/04/00001' on '2008-04-10'
        // passes.
        QVERIFY2(db.value(QStringLiteral("SELECT count(*) FROM %1 WHERE substr(%2, 1, length(%3)) <> %3 "
                                         "OR substr(%2, length(%3) + 1) NOT GLOB '[0-9][0-9][0-9][0-9]*'")
                              .arg(name, number, QString::fromLatin1(t.format)))
                         .toInt()
                     == 0,
                 t.name);
        // The distinct count equals the row count only when no number is used twice.
        QVERIFY2(db.value(QStringLiteral("SELECT count(DISTINCT %2) FROM %1").arg(name, number)).toInt() == t.rows, t.name);
        // Every month of the period has documents of the kind.
        QVERIFY2(db.value(QStringLiteral("SELECT count(DISTINCT strftime('%Y%m', Fecha)) FROM %1").arg(name)).toInt() >= 30,
                 t.name);
    }
    // Purchase entries are counted by line: 1500 rows in Entradas.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Entradas")).toInt(), 1500);
    // The first eight characters of an entry number must be 'EN' followed by the year and month of
    // its date.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Entradas WHERE substr(NEntrada, 1, 8) <> 'EN' || "
                                     "strftime('%y/%m/', Fecha)"))
                 .toInt(),
             0);
    // Purchase entries of two to six lines, one date and one supplier each.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM (SELECT NEntrada FROM Entradas GROUP BY NEntrada "
                                     "HAVING count(*) > 6 OR count(DISTINCT Fecha) > 1 OR count(DISTINCT Id_Pro) > 1)"))
                 .toInt(),
             0);
    // The counter of a prefix runs without a gap from 1, as numbers are given.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM (SELECT substr(Id_Alb, 1, 8) p, count(*) n, "
                                     "max(CAST(substr(Id_Alb, 9) AS INTEGER)) m FROM Albaranes GROUP BY p) WHERE n <> m"))
                 .toInt(),
             0);
    // Article codes are unique across all 5000 articles.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Articulos")).toInt(), 5000);
    QCOMPARE(db.value(QStringLiteral("SELECT count(DISTINCT Codigo) FROM Articulos")).toInt(), 5000);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Proveedores")).toInt(), 50);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Operarios")).toInt(), 30);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Aseguradoras")).toInt(), 12);
    // One rate row is expected for each of the 12 insurers.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM Tarifas")).toInt(), 12);
    // The references from orders to invoices and from materials to articles still hold at this
    // size.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM ODTS WHERE NFactura <> 'No' AND NFactura NOT IN "
                                     "(SELECT NFactura FROM FacturasODT)"))
                 .toInt(),
             0);
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM MaterialesODT WHERE NArticulo NOT IN (SELECT Codigo FROM Articulos)"))
                 .toInt(),
             0);
}

void TestSchema::generatorIsDeterministic()
{
    DemoDataOptions options;
    options.clients = 60;
    options.referenceDate = QDate(2008, 4, 15);
    // The dump joins the key fields of clients, vehicles, orders and sales into one text per
    // table, so two runs match only when all four texts match.
    const QString dump = QStringLiteral(
        "SELECT group_concat(Codigo || NIF || Nombre || coalesce(Movil, '')) FROM Clientes "
        "UNION ALL SELECT group_concat(Matricula || Marca) FROM Vehiculos "
        "UNION ALL SELECT group_concat(NODT || Nominal || NFactura) FROM ODTS "
        "UNION ALL SELECT group_concat(Id_Alb || Total) FROM Albaranes");
    QStringList first, second;
    // Each pass builds a fresh copy with the same options and default seed. The copy and its
    // folder are removed at the end of the pass.
    for (QStringList *out : {&first, &second}) {
        NewFile program;
        QVERIFY2(program.isValid(), qPrintable(program.error()));
        generateDemoData(program.path(), options);
        Sql db(program.path());
        for (const auto &r : db.rows(dump))
            *out << r.at(0).toString();
    }
    // Identical dumps show that the same options and seed produce the same data.
    QCOMPARE(first, second);
    // The orders text must be non-empty, so the equality is not trivially met by two runs that
    // made no orders.
    QVERIFY(!first.value(2).isEmpty());
}

// Client codes and document numbers go on from those already stored; the company row is not repeated.
void TestSchema::generatorAddsAfterExistingData()
{
    NewFile program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    DemoDataOptions options;
    options.clients = 20;
    options.referenceDate = QDate(2008, 4, 15);
    // The first run uses the default seed; the second run, on the same file, changes only the
    // seed.
    const DemoDataCounts first = generateDemoData(program.path(), options);
    options.seed = 7;
    const DemoDataCounts second = generateDemoData(program.path(), options);

    Sql db(program.path());
    // Forty distinct codes ending at 0040 show the second run continued numbering from 0021
    // instead of starting again at 0001.
    QCOMPARE(db.value(QStringLiteral("SELECT count(DISTINCT Codigo) FROM Clientes")).toInt(), 40);
    QCOMPARE(db.value(QStringLiteral("SELECT max(Codigo) FROM Clientes")).toString(), QStringLiteral("0040"));
    // The company row is written only when the file has none, so there is still one after two
    // runs.
    QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM DatosEmpresa")).toInt(), 1);
    // The distinct number counts equal the sum of both runs, so no document number from the second
    // run repeats one from the first.
    QCOMPARE(db.value(QStringLiteral("SELECT count(DISTINCT NODT) FROM ODTS")).toInt(), first.workOrders + second.workOrders);
    QCOMPARE(db.value(QStringLiteral("SELECT count(DISTINCT Id_Alb) FROM Albaranes")).toInt(),
             first.counterSales + second.counterSales);
    QCOMPARE(db.value(QStringLiteral("SELECT count(DISTINCT NFactura) FROM FacturasODT")).toInt(),
             first.workOrderInvoices + second.workOrderInvoices);
    QCOMPARE(db.value(QStringLiteral("SELECT count(DISTINCT Id_Fac) FROM Facturas")).toInt(),
             first.counterSaleInvoices + second.counterSaleInvoices);
}

void TestSchema::generatorRefusesForeignFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("otro.tvx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Plain text written to the file, so it cannot be opened as a database.
    file.write("esto no es una base de datos");
    file.close();
    // Called with default options, the generator must throw DbError instead of writing into a file
    // that is not a database.
    QVERIFY_THROWS_EXCEPTION(DbError, generateDemoData(path));
    // A path with no file also throws; the generator does not create a new database there.
    QVERIFY_THROWS_EXCEPTION(DbError, generateDemoData(dir.filePath(QStringLiteral("no-existe.tvx"))));
}

// Expands to the program's entry point for this test class, without a graphical application.
TALLER_TEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
