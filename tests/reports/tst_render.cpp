/*
 * Checks the report engine end to end against a throwaway database. Each test writes JSON report
 * templates and table rows, then runs Report::run with a template path or a loaded Template, a
 * database path and an optional selection formula. It then inspects the texts and item rectangles
 * of the resulting pages, or the PDF file they render to. Before every test, init builds a fresh
 * temporary folder holding the database and the templates LISTADO.rpt, ORDEN.rpt and TR.rpt;
 * cleanup closes all databases before deleting that folder. ORDEN.rpt pulls in TR.rpt by name from
 * the same folder as a sub-report. The shipped-template tests instead load templates from the
 * resources folder and fill a TempProgram's database with the kWorkshop rows.
 */
#include "fixture.h"
#include "platform/data/database.h"
#include "reports/render.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using report::Report;
using report::ReportError;
using report::Template;

namespace {

// A listing of work-order invoices with their client, grouped by client, with totals.
const char *kListing = R"({
  "title": "Facturas de reparaciones",
  "data": {
    "fields": [["NFactura", "FacturasODT.NFactura"], ["Fecha", "FacturasODT.Fecha"],
               ["Codigo", "Clientes.Codigo"], ["Cliente", "Clientes.Nombre"], ["Importe", "FacturasODT.Importe"]],
    "formulas": {"PENDIENTE": "FacturasODT.Importe - FacturasODT.Pagado"},
    "from": "FacturasODT INNER JOIN ODTS ON ODTS.NFactura = FacturasODT.NFactura INNER JOIN Clientes ON Clientes.Id_Cli = ODTS.Id_Cli",
    "distinct": true,
    "orderBy": "Clientes.Codigo, FacturasODT.Fecha, FacturasODT.NFactura"
  },
  "groups": [{"key": "{Codigo}", "header": [{"text": "Cliente {Codigo} {Cliente}", "bold": true}],
              "totalCaption": "Total {Cliente}"}],
  "columns": [
    {"caption": "Factura", "field": "NFactura", "width": 40},
    {"caption": "Fecha", "field": "Fecha", "width": 30},
    {"caption": "Importe", "field": "Importe", "width": 30, "format": "#,##0.00", "total": true}
  ],
  "totalCaption": "TOTAL GENERAL",
  "reportFooter": [{"text": "{count} facturas", "y": 2}]
})";

// A work order with its labour lines as a sub-report.
const char *kOrder = R"({
  "title": "ORDEN DE TRABAJO",
  "data": {
    "fields": {"NODT": "ODTS.NODT", "Cliente": "Clientes.Nombre", "Nominal": "ODTS.Nominal"},
    "from": "ODTS LEFT JOIN Clientes ON Clientes.Id_Cli = ODTS.Id_Cli"
  },
  "detail": [{"text": "Orden {NODT}", "bold": true}, {"text": "Cliente: {Cliente}", "y": 5}],
  "subreports": [{"name": "TR.rpt", "field": "NODT", "column": "TrabajosRealizadosODT.NODT"}],
  "reportFooter": [{"text": "Base imponible {Nominal}", "format": "#,##0.00", "y": 2}]
})";

// Sub-report template that ORDEN.rpt loads as TR.rpt; it carries no link to a parent record
// itself, because the parent's subreports entry supplies the NODT value and the
// TrabajosRealizadosODT.NODT column to match. Its Importe is computed in the query as hours times
// price, so for ODT/00001 the two lines give 1 × 30 = 30 and 0.5 × 40 = 20, a total of 50.
const char *kLabour = R"({
  "data": {
    "fields": [["Trabajo", "TrabajosRealizadosODT.TRealizado"], ["Horas", "TrabajosRealizadosODT.TFacturado"],
               ["Importe", "TrabajosRealizadosODT.TFacturado * TrabajosRealizadosODT.Precio"]],
    "from": "TrabajosRealizadosODT",
    "orderBy": "TrabajosRealizadosODT.Id"
  },
  "reportHeader": [{"text": "MANO DE OBRA", "bold": true}],
  "columns": [
    {"caption": "Trabajo", "field": "Trabajo", "width": 100, "wrap": true},
    {"caption": "Horas", "field": "Horas", "width": 20, "align": "right"},
    {"caption": "Importe", "field": "Importe", "width": 30, "format": "#,##0.00", "total": true}
  ],
  "totalCaption": "Total mano de obra"
})";

// Replaces the whole content of the file at path, so a template rewritten later in a test takes
// the place of the earlier one; an empty array leaves an empty file.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // A failed open records a failure with the path in the message; QVERIFY2 returns from this
    // helper only, so the calling test goes on.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(text);
}

// Joins the texts of every page, in page order, with a newline between items, for checks that
// don't care which page a text landed on.
QString allText(const Report &r)
{
    QStringList out;
    for (int i = 0; i < r.pageCount(); ++i)
        out += r.pageTexts(i);
    return out.join(QLatin1Char('\n'));
}

}  // namespace

// Qt Test case whose private slots run in declaration order; init and cleanup run around every
// test function, so each test starts from the same database and templates, and each _data slot
// supplies the rows for the test of the same name without the suffix.
class TestRender : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, including once before every data row.
    void init();
    void cleanup();

    // Each _data slot builds a QTest table; the test slot below it runs once per row and reads the
    // columns with QFETCH.
    void selectionPicksRecords_data();
    void selectionPicksRecords();
    void typedTextNeverReachesTheSql();
    void groupsWithTotals();
    void companyDataInThePageHeader();
    void subreportShowsTheLinesOfItsRecord();
    void longListingContinuesOnNewPages();
    void templateFoundAsTheOriginalSystemFoundIt_data();
    void templateFoundAsTheOriginalSystemFoundIt();
    void faultsAreReportErrors_data();
    void faultsAreReportErrors();
    void pdfHasEveryPage();
    void headingsStayWithTheirLines();
    void shippedTemplatesAcceptTheirCallersFormulas_data();
    void shippedTemplatesAcceptTheirCallersFormulas();
    void printedTotalsAddThePrintedAmounts_data();
    void printedTotalsAddThePrintedAmounts();
    void periodListingPrintsItsPeriod_data();
    void periodListingPrintsItsPeriod();
    void namesAndCaptionsAreNotCutShort();
    void towTruckReportShowsItsFieldsWhole_data();
    void towTruckReportShowsItsFieldsWhole();
    void labelsWithoutAValueAreLeftOut_data();
    void labelsWithoutAValueAreLeftOut();

private:
    // Runs raw SQL, possibly several statements separated by semicolons, on the test database
    // opened by its path.
    void exec(const QString &sql);

    // Held through a pointer so init can make a new folder for each test and cleanup can delete it
    // by resetting, after the databases in it are closed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the database file inside m_dir, passed to every Report::run and to exec.
    QString m_db;
};

void TestRender::exec(const QString &sql)
{
    // Opens by path on each call, so it reaches the same file that Report::run reads.
    Database::open(m_db)->executeNative(sql);
}

void TestRender::init()
{
    // Fixes the engine's notion of today before any report runs, so anything a template derives
    // from the current day comes out the same on every run.
    Report::setToday(QDate(2024, 3, 15));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = m_dir->filePath(QStringLiteral("taller.tvx"));
    // The database file exists, empty, before the first open; the tables are then created through
    // exec.
    writeFile(m_db, QByteArray());
    // The rows are chosen for the totals the tests expect: client 1 has invoices of 116 and 58
    // (174), client 2 has 1432.02 and 11.6 (1443.62), and orders 3 and 4 share invoice F/00003, so
    // the join yields it twice before DISTINCT. F/00004's date carries a time part, and the
    // doubled apostrophe stores O'BRIEN MOTOR with a single one.
    exec(QStringLiteral(
        "CREATE TABLE DatosEmpresa (Nombre TEXT, Titular TEXT, Nif TEXT, Direccion TEXT, CP TEXT, Localidad TEXT,"
        " Provincia TEXT, Telefono TEXT, Fax TEXT, IVA TEXT, Registro TEXT);"
        "CREATE TABLE Clientes (Id_Cli INTEGER PRIMARY KEY, Codigo TEXT, Nombre TEXT COLLATE NOCASE);"
        "CREATE TABLE ODTS (Id_ODT INTEGER PRIMARY KEY, NODT TEXT COLLATE NOCASE, Id_Cli INTEGER, NFactura TEXT, Nominal MONEY);"
        "CREATE TABLE FacturasODT (Id_FAct INTEGER PRIMARY KEY, NFactura TEXT COLLATE NOCASE, Fecha DATE, Importe MONEY,"
        " Pagado MONEY);"
        "CREATE TABLE TrabajosRealizadosODT (Id INTEGER PRIMARY KEY, NODT TEXT COLLATE NOCASE, TRealizado TEXT,"
        " TFacturado DOUBLE, Precio DOUBLE);"
        "INSERT INTO DatosEmpresa (Nombre, Nif, Direccion, CP, Localidad, Provincia, Telefono) VALUES"
        " ('TALLERES PÉREZ', 'B12345678', 'C/ MAYOR 1', '28001', 'MADRID', 'MADRID', '910000000');"
        "INSERT INTO Clientes VALUES (1, '0001', 'ANA GARCÍA'), (2, '0002', 'O''BRIEN MOTOR');"
        "INSERT INTO ODTS VALUES (1, 'ODT/00001', 1, 'F/00001', 100), (2, 'ODT/00002', 1, 'F/00002', 50),"
        " (3, 'ODT/00003', 2, 'F/00003', 1000), (4, 'ODT/00004', 2, 'F/00003', 234.5), (5, 'ODT/00005', 2, 'F/00004', 10);"
        "INSERT INTO FacturasODT VALUES (1, 'F/00001', '2008-04-30', 116, 116), (2, 'F/00002', '2008-05-01', 58, 0),"
        " (3, 'F/00003', '2008-05-31', 1432.02, 0), (4, 'F/00004', '2008-06-01 00:00:00', 11.6, 11.6);"
        "INSERT INTO TrabajosRealizadosODT VALUES (1, 'ODT/00001', 'CAMBIO DE ACEITE', 1, 30),"
        " (2, 'ODT/00002', 'REVISIÓN DE FRENOS', 2, 25), (3, 'ODT/00001', 'ALINEADO', 0.5, 40);"));
    // LISTADO.rpt groups invoices by client code, totals Importe, counts records in its footer and
    // defines PENDIENTE, which a selection formula can name as {@PENDIENTE}.
    writeFile(m_dir->filePath(QStringLiteral("LISTADO.rpt")), kListing);
    writeFile(m_dir->filePath(QStringLiteral("ORDEN.rpt")), kOrder);
    // Written under the name that ORDEN.rpt's subreports entry asks for, in the same folder as
    // ORDEN.rpt.
    writeFile(m_dir->filePath(QStringLiteral("TR.rpt")), kLabour);
}

void TestRender::cleanup()
{
    // Closed before the folder goes, so no open handle holds the database file while it is
    // deleted.
    Database::closeAll();
    // Destroying the QTemporaryDir removes the folder with the database and templates.
    m_dir.reset();
}

void TestRender::selectionPicksRecords_data()
{
    // formula is the selection text as a caller builds it; invoices are the numbers expected on
    // page 0, in the template's orderBy order of client code, date and number.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("invoices");

    // An empty formula selects every row of the join.
    QTest::newRow("every record") << "" << QStringList{"F/00001", "F/00002", "F/00003", "F/00004"};
    // Both bounds are inclusive: F/00002, dated on the first day, and F/00003, dated on the last,
    // are kept, while F/00001 from the day before is not.
    QTest::newRow("both ends of the period")
        << "{FacturasODT.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)"
        << QStringList{"F/00002", "F/00003"};
    // F/00004 is stored with a midnight time part; a range of that one day still matches it, so
    // the stored time doesn't put the value outside the range.
    QTest::newRow("stored midnight on the last day")
        << "{FacturasODT.Fecha} in DateTime (2008,06,01,00, 00, 00) to DateTime (2008,06,01 ,00, 00, 00)"
        << QStringList{"F/00004"};
    // Mixes a field of the joined ODTS table with a date range; client 1 owns F/00001 and F/00002.
    QTest::newRow("one client") << "{ODTS.Id_Cli} =1 and {FacturasODT.Fecha} in DateTime (2008,01,01,00, 00, 00) to "
                                   "DateTime (2008,12,31 ,00, 00, 00)"
                                << QStringList{"F/00001", "F/00002"};
    // PENDIENTE is Importe - Pagado: F/00001 and F/00004 are fully paid (0), while F/00002 (58)
    // and F/00003 (1432.02) remain, so only those two pass >0.
    QTest::newRow("pending, through a formula field") << "{@PENDIENTE}>0" << QStringList{"F/00002", "F/00003"};
    // Both orders lead to F/00003, which still appears once because the listing's data is
    // distinct.
    QTest::newRow("several orders") << "{ODTS.NODT} like [\"ODT/00003\",\"ODT/00004\"]" << QStringList{"F/00003"};
    // No client has that name, so no invoice is listed and the footer reads 0 facturas.
    QTest::newRow("nothing selected") << "{Clientes.Nombre}='NADIE'" << QStringList{};
}

void TestRender::selectionPicksRecords()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, invoices);

    const Report r = Report::run(m_dir->filePath(QStringLiteral("LISTADO.rpt")), m_db, formula);
    QStringList found;
    // Only page 0 is searched, which holds the whole listing for this data; the texts starting
    // with F/ are the invoice cells.
    for (const QString &text : r.pageTexts(0)) {
        if (text.startsWith(QLatin1String("F/")))
            found.append(text);
    }
    QCOMPARE(found, invoices);
    // The footer's {count} is the number of selected records, e.g. 2 for the period row.
    QVERIFY(allText(r).contains(QStringLiteral("%1 facturas").arg(invoices.size())));
}

void TestRender::typedTextNeverReachesTheSql()
{
    const QString path = m_dir->filePath(QStringLiteral("LISTADO.rpt"));
    // A name with an apostrophe, doubled as the formula syntax wants, is looked up as the name it is.
    Report r = Report::run(path, m_db, QStringLiteral("{Clientes.Nombre}='O''BRIEN MOTOR'"));
    // Only O'BRIEN MOTOR's invoice F/00003 is listed, so the doubled quote became a single one in
    // the compared value.
    QVERIFY(allText(r).contains(QStringLiteral("F/00003")));
    QVERIFY(!allText(r).contains(QStringLiteral("F/00001")));

    // Text made to close the quote and add a condition selects nothing and changes nothing.
    r = Report::run(path, m_db, QStringLiteral("{Clientes.Nombre}='X'' OR ''1''=''1'"));
    // Everything between the outer quotes is one name that matches no client, so no invoice number
    // appears at all.
    QVERIFY(!allText(r).contains(QStringLiteral("F/0000")));
    r = Report::run(path, m_db, QStringLiteral("{Clientes.Nombre}='X''); DROP TABLE Clientes; --'"));
    // The table is still there: the text was compared as a value, not run as a statement.
    QVERIFY(Database::open(m_db)->hasTable(QStringLiteral("Clientes")));

    // The same text not doubled is a formula the engine refuses.
    QVERIFY_THROWS_EXCEPTION(ReportError, Report::run(path, m_db, QStringLiteral("{Clientes.Nombre}='O'BRIEN MOTOR'")));
}

void TestRender::groupsWithTotals()
{
    const Report r = Report::run(m_dir->filePath(QStringLiteral("LISTADO.rpt")), m_db);
    const QStringList texts = r.pageTexts(0);
    // Group header, detail rows, the group's totals row; the invoice of two orders appears once.
    const qsizetype ana = texts.indexOf(QStringLiteral("Cliente 0001 ANA GARCÍA"));
    const qsizetype obrien = texts.indexOf(QStringLiteral("Cliente 0002 O'BRIEN MOTOR"));
    QVERIFY(ana >= 0 && obrien > ana);
    // The first row's three cells follow the header in column order; the date prints as
    // day/month/year and the amount uses #,##0.00 with a comma for decimals.
    QCOMPARE(texts.mid(ana + 1, 3), (QStringList{"F/00001", "30/04/2008", "116,00"}));
    const qsizetype anaTotal = texts.indexOf(QStringLiteral("Total ANA GARCÍA"));
    QVERIFY(anaTotal > ana && anaTotal < obrien);
    // 116 + 58 = 174, printed as 174,00 right after the caption.
    QCOMPARE(texts.at(anaTotal + 1), QStringLiteral("174,00"));
    const qsizetype obrienTotal = texts.indexOf(QStringLiteral("Total O'BRIEN MOTOR"));
    // 1432.02 + 11.6 = 1443.62; the dot is the thousands separator.
    QCOMPARE(texts.at(obrienTotal + 1), QStringLiteral("1.443,62"));
    // The join gives F/00003 once per order (two orders), but it is printed once.
    QCOMPARE(texts.count(QStringLiteral("F/00003")), 1);
    const qsizetype grand = texts.indexOf(QStringLiteral("TOTAL GENERAL"));
    QVERIFY(grand > obrienTotal);
    // 174 + 1443.62 = 1617.62, printed after the last group's total.
    QCOMPARE(texts.at(grand + 1), QStringLiteral("1.617,62"));
    // The page footer with the page number is the page's last text.
    QCOMPARE(texts.last(), QStringLiteral("Página 1 de 1"));
}

void TestRender::companyDataInThePageHeader()
{
    const Report r = Report::run(m_dir->filePath(QStringLiteral("LISTADO.rpt")), m_db);
    const QStringList texts = r.pageTexts(0);
    // The first five texts are the company's name, address, postcode with town, phone and NIF, in
    // that order, all taken from the DatosEmpresa row.
    QCOMPARE(texts.mid(0, 5), (QStringList{"TALLERES PÉREZ", "C/ MAYOR 1", "28001 MADRID", "Tel. 910000000", "NIF: B12345678"}));
    // The template's title appears after the company block.
    QVERIFY(texts.contains(QStringLiteral("Facturas de reparaciones")));
}

void TestRender::subreportShowsTheLinesOfItsRecord()
{
    // Selects one order; its NODT is matched against TrabajosRealizadosODT.NODT to fill the labour
    // sub-report.
    const Report r = Report::run(m_dir->filePath(QStringLiteral("ORDEN.rpt")), m_db, QStringLiteral("{ODTS.NODT}= 'ODT/00001'"));
    const QStringList texts = r.pageTexts(0);
    // The sub-report's header comes after the parent's detail text.
    const qsizetype head = texts.indexOf(QStringLiteral("MANO DE OBRA"));
    QVERIFY(head > texts.indexOf(QStringLiteral("Orden ODT/00001")));
    QVERIFY(texts.contains(QStringLiteral("CAMBIO DE ACEITE")));
    QVERIFY(texts.contains(QStringLiteral("ALINEADO")));
    // That line belongs to ODT/00002, so it must not appear under ODT/00001.
    QVERIFY(!texts.contains(QStringLiteral("REVISIÓN DE FRENOS")));
    // Horas has no format, so 0.5 prints with the comma and without padding to two decimals.
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("ALINEADO")) + 1), QStringLiteral("0,5"));
    // 30 + 20 = 50 from kLabour's computed Importe.
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("Total mano de obra")) + 1), QStringLiteral("50,00"));
    // The footer's format applies to the Nominal value of 100.
    QVERIFY(texts.contains(QStringLiteral("Base imponible 100,00")));

    // An order without labour lines shows no labour section at all.
    const Report empty = Report::run(m_dir->filePath(QStringLiteral("ORDEN.rpt")), m_db, QStringLiteral("{ODTS.NODT}= 'ODT/00005'"));
    // ODT/00005 has no labour rows, so not even the sub-report's report header is printed.
    QVERIFY(!empty.pageTexts(0).contains(QStringLiteral("MANO DE OBRA")));
}

void TestRender::longListingContinuesOnNewPages()
{
    // Adds orders and invoices 10 to 309, 300 of each, for client 1 with amount 1, linked through
    // NFactura L/ followed by the number, so the listing runs over several pages.
    exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 309)"
        " INSERT INTO ODTS (Id_ODT, NODT, Id_Cli, NFactura, Nominal) SELECT i, 'ODT/' || i, 1, 'L/' || i, 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 309)"
        " INSERT INTO FacturasODT (Id_FAct, NFactura, Fecha, Importe, Pagado) SELECT i, 'L/' || i, '2009-01-01', 1, 0 FROM n;"));
    const Report r = Report::run(m_dir->filePath(QStringLiteral("LISTADO.rpt")), m_db);
    // The failure message shows the page count actually produced.
    QVERIFY2(r.pageCount() >= 3, qPrintable(QString::number(r.pageCount())));
    int rows = 0;
    // Item rectangles are in report units: the lowest allowed bottom is the page height in
    // millimetres minus 10, times kUnitsPerMm.
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList texts = r.pageTexts(p);
        // The column captions repeat at the top of every page, and no other text on a page equals
        // Factura.
        QCOMPARE(texts.count(QStringLiteral("Factura")), 1);
        // Every page ends with its number out of the total.
        QCOMPARE(texts.last(), QStringLiteral("Página %1 de %2").arg(p + 1).arg(r.pageCount()));
        for (const QString &t : texts)
            rows += t.startsWith(QLatin1String("L/")) ? 1 : 0;
        // Nothing runs into the bottom margin.
        for (const report::PageItem &item : r.pages().at(p).items)
            QVERIFY(item.rect.bottom() <= (r.pageSizeMm().height() - 10) * Report::kUnitsPerMm);
    }
    // Each of the 300 added invoices appears exactly once across the pages, so none is lost or
    // repeated at a page break.
    QCOMPARE(rows, 300);
    // 1617.62 from init's invoices plus 300 × 1 gives 1917.62, printed on the last page.
    QCOMPARE(r.pageTexts(r.pageCount() - 1).at(r.pageTexts(r.pageCount() - 1).indexOf(QStringLiteral("TOTAL GENERAL")) + 1),
             QStringLiteral("1.917,62"));
}

void TestRender::templateFoundAsTheOriginalSystemFoundIt_data()
{
    // asked is appended directly to the folder path, separator included.
    QTest::addColumn<QString>("asked");

    QTest::newRow("exact") << "/LISTADO.rpt";
    // Differs from the file on disk only in letter case, so the lookup has to ignore case.
    QTest::newRow("other letter case") << "/listado.RPT";
    // Uses a backslash as separator and mixed case; load must still find LISTADO.rpt.
    QTest::newRow("backslash before the name") << "\\Listado.rpt";
}

void TestRender::templateFoundAsTheOriginalSystemFoundIt()
{
    QFETCH(QString, asked);
    const Template t = Template::load(m_dir->path() + asked);
    // The title is the one in kListing, so the right file was read.
    QCOMPARE(t.title, QStringLiteral("Facturas de reparaciones"));
}

void TestRender::faultsAreReportErrors_data()
{
    // text is the template written as MALO.rpt, formula the selection, and message a fragment the
    // error text must contain.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message");

    // A minimal valid template for the rows whose fault lies in the formula.
    const QByteArray ok = R"({"data": {"fields": {"N": "ODTS.NODT"}, "from": "ODTS"}})";
    QTest::newRow("not JSON") << QByteArray("{\"data\": {\n\"fields\": }") << "" << "en la línea 2";
    // Fields are given without data.from, so there is no table to read.
    QTest::newRow("no table") << QByteArray(R"({"data": {"fields": {"N": "NODT"}}})") << "" << "falta data.from";
    // A column names a field Y that is not among data.fields.
    QTest::newRow("unknown field in a column")
        << QByteArray(R"({"data": {"fields": {"N": "ODTS.NODT"}, "from": "ODTS"}, "columns": [{"caption": "X", "field": "Y"}]})")
        << "" << "campo desconocido {Y}";
    // Empresa.Web names a company datum the engine doesn't have.
    QTest::newRow("unknown company datum")
        << QByteArray(R"({"data": {"fields": {"N": "ODTS.NODT"}, "from": "ODTS"}, "detail": [{"text": "{Empresa.Web}"}]})") << ""
        << "la empresa no tiene el dato Web";
    // The quote that is never closed is the 13th character of the formula, the position the
    // message gives.
    QTest::newRow("formula the engine cannot read") << ok << "{ODTS.NODT}='ODT/1" << "posición 13";
    // This template has no formulas entry, so {@PENDIENTE} is unknown.
    QTest::newRow("formula field the template lacks") << ok << "{@PENDIENTE}>0" << "{@PENDIENTE}";
    // Partes is not a table of this test database, so the failure comes when the data is read.
    QTest::newRow("table the file lacks") << ok << "{Partes.NParte}='P/1'" << "Error al leer los datos del informe";
    // No NO.rpt exists in the folder for the sub-report to load.
    QTest::newRow("sub-report missing")
        << QByteArray(R"({"data": {"fields": {"N": "ODTS.NODT"}, "from": "ODTS"},
                         "subreports": [{"name": "NO.rpt", "field": "N", "column": "X.NODT"}]})")
        << "" << "No se encuentra la plantilla de informe";
}

void TestRender::faultsAreReportErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, formula);
    QFETCH(QString, message);

    const QString path = m_dir->filePath(QStringLiteral("MALO.rpt"));
    // Overwrites MALO.rpt for each row.
    writeFile(path, text);
    try {
        Report::run(path, m_db, formula);
        // Reached only if run returned normally.
        QFAIL("no error");
    } catch (const ReportError &e) {
        // On failure, the message shows the whole error text.
        QVERIFY2(e.text.contains(message), qPrintable(e.text));
    }
}

void TestRender::pdfHasEveryPage()
{
    // Adds 200 lines to ODT/00001, making 202 with the two from init, enough to carry the
    // sub-report past one page.
    exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 209)"
        " INSERT INTO TrabajosRealizadosODT (NODT, TRealizado, TFacturado, Precio) SELECT 'ODT/00001', 'TRABAJO ' || i, 1, 1 FROM n;"));
    const Report r = Report::run(m_dir->filePath(QStringLiteral("ORDEN.rpt")), m_db, QStringLiteral("{ODTS.NODT}= 'ODT/00001'"));
    QVERIFY(r.pageCount() >= 2);
    // The labour columns' header is repeated on the page where the lines go on.
    QVERIFY(r.pageTexts(1).contains(QStringLiteral("Trabajo")));

    const QString pdf = m_dir->filePath(QStringLiteral("orden.pdf"));
    // Writes one PDF page for each report page.
    r.renderToPdf(pdf);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Every PDF file starts with this header.
    QVERIFY(bytes.startsWith("%PDF"));
    // Counts page objects; the four possible following characters leave out /Type /Pages, the page
    // tree, whose next character is s.
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ")
                 + bytes.count("/Type /Page>")),
             r.pageCount());

    // Expects the warning QPainter prints when it can't open the file; QTest fails the test if the
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    // A folder that doesn't exist makes rendering fail, and the failure is raised as ReportError.
    QVERIFY_THROWS_EXCEPTION(ReportError, r.renderToPdf(m_dir->filePath(QStringLiteral("no/such/folder/x.pdf"))));
}

void TestRender::headingsStayWithTheirLines()
{
    // Whatever the length of the first order, the second order's labour heading is followed on its page by the
    // column captions and a first line, and no page shows the captions twice in a row.
    const QString path = m_dir->filePath(QStringLiteral("ORDEN.rpt"));
    // Both orders in one run, ODT/00001 first, so the second order's labour section starts
    // wherever the first one ends.
    const QString formula = QStringLiteral("{ODTS.NODT} like [\"ODT/00001\",\"ODT/00002\"]");
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 49)"
                        " INSERT INTO TrabajosRealizadosODT (NODT, TRealizado, TFacturado, Precio) SELECT 'ODT/00001', 'X', 1, 1 FROM n;"));
    // Each pass adds one line before running, so ODT/00001 has exactly lines labour lines, 50 to
    // 79, and the second heading moves down one line per pass.
    for (int lines = 50; lines < 80; ++lines) {
        exec(QStringLiteral("INSERT INTO TrabajosRealizadosODT (NODT, TRealizado, TFacturado, Precio) VALUES ('ODT/00001', 'X', 1, 1)"));
        const Report r = Report::run(path, m_db, formula);
        for (int p = 0; p < r.pageCount(); ++p) {
            const QStringList texts = r.pageTexts(p);
            const QString where = QStringLiteral("%1 lines, page %2").arg(lines).arg(p + 1);
            // texts.value gives an empty string outside the list, so looking at i - 1 when i is 0
            // or at i + 1 on the last text needs no range check.
            for (qsizetype i = 0; i < texts.size(); ++i) {
                // Captions follow their heading, or open a page where the lines go on (after the five company
                // lines and the title).
                if (texts.at(i) == QLatin1String("Trabajo"))
                    QVERIFY2(texts.value(i - 1) == QLatin1String("MANO DE OBRA") || i == 6, qPrintable(where));
                // Only the heading itself is checked further.
                if (texts.at(i) != QLatin1String("MANO DE OBRA"))
                    continue;
                // After the heading at i come the captions Trabajo, Horas and Importe, then the
                // first line's cells; i + 5 < size - 1 requires texts up to i + 5 before the
                // page's last text.
                QVERIFY2(texts.value(i + 1) == QLatin1String("Trabajo") && i + 5 < texts.size() - 1, qPrintable(where));
            }
        }
    }
}

// A small workshop in a database file made from the template "Nueva".
const char *kWorkshop = R"(
INSERT INTO DatosEmpresa (Nombre, Nif, Direccion, CP, Localidad, Provincia, Telefono, Registro)
  VALUES ('TALLER PRUEBA', 'B11111111', 'C/ TALLER 1', '28001', 'MADRID', 'MADRID', '910000000', 'REG. MERC. MADRID');
INSERT INTO Clientes (Id_Cli, Codigo, NIF, Nombre, Direccion, Localidad, Provincia, CP, Telefono)
  VALUES (1, '0001', '12345678Z', 'ANA GARCÍA', 'C/ SOL 2', 'ALCALÁ', 'MADRID', '28801', '600000001'),
         (2, '0002', 'B22222222', 'O''BRIEN MOTOR', 'C/ LUNA 3', 'GETAFE', 'MADRID', '28901', '600000002');
INSERT INTO Vehiculos (Id_Veh, Id_Cli, Matricula, Marca, Modelo, Color) VALUES (1, 1, '1234-BCD', 'SEAT', 'IBIZA', 'ROJO'),
  (2, 2, '5678-FGH', 'O''NEILL', 'CAMPER', 'BLANCO');
INSERT INTO ODTS (NODT, Fecha, FechaEntrega, Id_Cli, Id_Coche, Kilometros, Combustible, NAlbaran, NFactura, NPresupuesto, Interna, Nominal)
  VALUES ('ODT/00001', '2008-05-10', '2008-05-12', 1, 1, 120500, 'Desconocido', 'AO/00001', 'F/00001', 'No', 'No', 52.5),
         ('ODT/00002', '2008-05-20', '2008-05-21', 2, 2, 80000, 'Depósito lleno', 'No', 'F/00002', 'No', 'No', 200),
         ('ODT/00003', '2008-05-22', '2008-05-23', 2, 2, 80100, 'Depósito lleno', 'No', 'F/00002', 'No', 'No', 100);
INSERT INTO FacturasODT (NFactura, Fecha, Nominal, Iva, Importe, Pagado)
  VALUES ('F/00001', '2008-05-12', 52.5, 8.4, 60.9, 0), ('F/00002', '2008-05-31', 300, 48, 348, 348);
INSERT INTO TrabajosRealizar_ODT (NODT, Trabajo) VALUES ('ODT/00001', 'REVISAR FRENOS');
INSERT INTO TrabajosRealizadosODT (NODT, NOperario, Departamento, TRealizado, Fecha, TReal, TFacturado, Precio, Dto)
  VALUES ('ODT/00001', '01', 'MECANICA', 'CAMBIO DE ACEITE', '2008-05-11', 1, 1, 30, 0);
INSERT INTO MaterialesODT (NODT, NArticulo, Unidades, Precio, Dto, Descripcion) VALUES ('ODT/00001', 'FIL01', 2, 10, 10, 'FILTRO');
INSERT INTO LineasLibresODT (nODT, Referencia, TextoLibre, Unidades, Precio, Dto) VALUES ('ODT/00001', '', 'GRÚA', 1.5, 3, 0);
INSERT INTO Albaranes (Id_Alb, Fecha, Id_Cli, NFactura, Suma, Nominal, Iva, Total)
  VALUES ('AV/00001', '2008-05-13', 1, 'FV/00001', '50', '50', '8', '58'), ('AV/00002', '2008-05-14', 1, 'No', '10', '10', '1.6', '11.6');
INSERT INTO Salidas (Id_Alb, Id_Art, Descripcion, Cantidad, Codigo, Precio, Dto) VALUES ('AV/00001', 0, 'ESCOBILLAS', 2, 'ESC', 25, 0);
INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Importe, Pagado, Total) VALUES ('FV/00001', 1, '2008-05-13', 58, 0, 58);
INSERT INTO FacturasLibres (Fecha, NFactura, Id_Cli, Suma, Iva, Total, Dto, TipoDto, TipoIVA)
  VALUES ('2008-05-15', 'FL/00001', 2, 100, 16, 116, 0, 0, 16);
INSERT INTO SalidasLibres (NFactura, Concepto, Unidades, Precio, Dto, Importe) VALUES ('FL/00001', 'ALQUILER', 1, 100, 0, 100);
INSERT INTO Comisiones (NFactura, Id_Cli, Fecha, Suma, Iva, Retencion, Resto) VALUES ('FC08050001', 2, '2008-05-16', 200, 32, 30, 202);
INSERT INTO SalidasComisiones (NFactura, Concepto, Unidades, Precio, Dto, Total) VALUES ('FC08050001', 'COMISIÓN', 1, 200, 0, 200);
INSERT INTO Recibos (id, NRecibo, Fecha, Vto, Importe, Id_cli, NCuenta, NFactura, ImporteLetras)
  VALUES (7, 'R/00001', '2008-05-17', '2008-06-17', 60.9, 1, '3058 0000 00 0000000000', 'F/00001', 'Sesenta Euros con noventa céntimos');
INSERT INTO Aseguradoras (Id_Ase, Codigo, Nombre) VALUES (3, '0003', 'MAPFRE');
INSERT INTO Partes (NParte, Fecha, Compañia, Matricula, Marca, Modelo, Nombre, NFactura, FechaFactura, Id_Ase, IVA)
  VALUES ('PG/0001', '2008-05-18', 'MAPFRE', '9999-XYZ', 'FORD', 'FOCUS', 'LUIS PÉREZ', 'FG/0001', '2008-05-19', 3, '16');
INSERT INTO LineasPartes (NParte, Texto, Cantidad, Precio, Importe) VALUES ('PG/0001', 'SALIDA URBANA', '1', 60, 60),
  ('PG/0001', 'ESPERA', '01:30', 20, 30);
INSERT INTO Proveedores (Id_Pro, Codigo_Pro, Nombre, NIF) VALUES (4, '0004', 'RECAMBIOS SUR', 'B33333333');
INSERT INTO Articulos (Codigo, Nombre, PrecioVenta, Descuento, StockInicial, Familia, Almacen, Id_Proveedor)
  VALUES ('FIL01', 'FILTRO DE ACEITE', 10, 0, 5, 'FILTROS', 'A1', 4);
INSERT INTO Entradas (Id_Pro, Id_Art, Cantidad, Descuento, NEntrada, Fecha, NAlbaran, Precio)
  VALUES (4, 1, 5, 0, 'E/00001', '2008-05-15', 'ALB-9', 4);
)";

void TestRender::shippedTemplatesAcceptTheirCallersFormulas_data()
{
    // name is a file in resources/reports, formula the selection as a caller composes it, and
    // shown the texts that must each occur somewhere in the report.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("shown");

    // The month range in the DateTime form the callers use; every dated row of kWorkshop that the
    // listings select falls inside it.
    const QString may = QStringLiteral(" in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)");

    // Documents.
    QTest::newRow("work-order invoice") << "VORNAFACODT.rpt" << "{ODTS.NODT} ='ODT/00001'"
                                        << QStringList{"F/00001", "CAMBIO DE ACEITE", "18,00", "4,50", "52,50", "8,40", "60,90"};
    // ODT/00002 and ODT/00003 share invoice F/00002, whose 348 is 300 plus 48 VAT.
    QTest::newRow("several orders, one invoice")
        << "VORNAFACODT2.rpt" << "{ODTS.NODT} like [\"ODT/00002\",\"ODT/00003\"]" << QStringList{"F/00002", "ODT/00003", "348,00"};
    QTest::newRow("internal invoice") << "VORNAFACODTI.rpt" << "{ODTS.NODT} ='ODT/00001'" << QStringList{"FACTURA INTERNA"};
    QTest::newRow("work-order ticket") << "TICKETODT.rpt" << "{ODTS.NODT} ='ODT/00001'"
                                       << QStringList{"CAMBIO DE ACEITE", "FILTRO", "GRÚA", "60,90"};
    // AO/00001 is the delivery note number stored on the order.
    QTest::newRow("work-order delivery note") << "vornaalbodt.rpt" << "{ODTS.NODT}='ODT/00001'"
                                              << QStringList{"AO/00001", "52,50", "8,40", "60,90"};
    // The workshop copy shows the work to do from TrabajosRealizar_ODT and the order's mileage.
    QTest::newRow("workshop copy") << "VORNAODTTALLER.rpt" << "{ODTS.NODT}= 'ODT/00001'"
                                   << QStringList{"ODT/00001", "REVISAR FRENOS", "120500"};
    QTest::newRow("client copy") << "vornaodtcli.rpt" << "{ODTS.NODT}='ODT/00001'" << QStringList{"REVISAR FRENOS"};
    // Delivery note AV/00001 is invoiced as FV/00001: a line of 2 at 25 makes 50, plus 8 VAT,
    // giving 58.
    QTest::newRow("counter-sale invoice") << "vornafacventa.rpt" << "{Albaranes.Id_Alb}='AV/00001'"
                                          << QStringList{"FV/00001", "ESCOBILLAS", "50,00", "8,00", "58,00"};
    // like takes a list of one note here.
    QTest::newRow("grouped counter-sale invoice") << "vornafacventa2.rpt" << "{Albaranes.Id_Alb} like [\"AV/00001\"]"
                                                  << QStringList{"FV/00001"};
    QTest::newRow("counter-sale internal invoice") << "vornafacventai.rpt" << "{Albaranes.Id_Alb}='AV/00001'"
                                                   << QStringList{"FACTURA INTERNA"};
    // AV/00002 has no invoice and totals 11.6.
    QTest::newRow("counter-sale delivery note") << "vornaalbventa.rpt" << "{Albaranes.Id_Alb}='AV/00002'"
                                                << QStringList{"AV/00002", "11,60"};
    QTest::newRow("counter-sale ticket") << "TICKETVENTA.rpt" << "{Albaranes.Id_Alb}='AV/00001'" << QStringList{"ESCOBILLAS"};
    // 100 plus 16 % VAT gives 116.
    QTest::newRow("free invoice") << "vornafli.rpt" << "{FacturasLibres.NFactura}='FL/00001'" << QStringList{"ALQUILER", "116,00"};
    // 202 equals Resto: 200 + 32 − 30.
    QTest::newRow("commission invoice") << "vornafaccomi.rpt" << "{Comisiones.NFactura}='FC08050001'"
                                        << QStringList{"COMISIÓN", "202,00"};
    // Selected by the numeric id 7, written without quotes; the amount in words is printed as
    // stored.
    QTest::newRow("receipt") << "vornarecibo.rpt" << "{Recibos.id}=7" << QStringList{"R/00001", "60,90", "Sesenta Euros con noventa céntimos"};
    // Lines of 60 and 30 make 90; 16 % of that is 14.40, total 104.40. The quantity 01:30 is
    // printed as its stored text.
    QTest::newRow("tow-truck report") << "VORNApgrua.rpt" << "{Partes.NParte}='PG/0001'"
                                      << QStringList{"PG/0001", "01:30", "90,00", "14,40", "104,40"};

    // Period listings, as the date-range dialog and the supplier search compose them.
    QTest::newRow("work-order invoices") << "VORNALFAC.rpt" << "{FacturasODT.Fecha}" + may << QStringList{"F/00001", "408,90"};
    // Both May invoices are selected, 60.9 + 348 = 408.90 as the previous row checks, and this
    // listing also names the client.
    QTest::newRow("work-order invoices with clients") << "VORNALFACCC.rpt" << "{FacturasODT.Fecha}" + may
                                                      << QStringList{"O'BRIEN MOTOR"};
    // Client 2's only work-order invoice is F/00002, at 348.
    QTest::newRow("work-order invoices of one client") << "VORNALFAC2.rpt" << "{ODTS.Id_Cli} =2 and {FacturasODT.Fecha}" + may
                                                       << QStringList{"F/00002", "348,00"};
    // The leading space is kept as the dialog composes the formula.
    QTest::newRow("counter-sale invoices") << "vornalfacven.rpt" << " {Facturas.Fecha}" + may << QStringList{"FV/00001"};
    QTest::newRow("counter-sale invoices of one client") << "vornalfacven2.rpt" << "{Facturas.Id_Cli} =1 and {Facturas.Fecha}" + may
                                                         << QStringList{"FV/00001"};
    QTest::newRow("counter-sale invoices with clients") << "vornalfacven3.rpt" << " {Facturas.Fecha}" + may
                                                        << QStringList{"ANA GARCÍA"};
    // FV/00001 has Pagado 0, so its whole 58 is pending; PENDIENTE here is a formula of that
    // template.
    QTest::newRow("pending invoices") << "vornalfacvenpend.rpt" << " {Facturas.Fecha}" + may + " and {@PENDIENTE}>0"
                                      << QStringList{"FV/00001", "58,00"};
    QTest::newRow("tow-truck services") << "vornalgrua.rpt" << " {Partes.FechaFactura}" + may << QStringList{"PG/0001", "MAPFRE"};
    // There is no space between 3 and and, kept as a caller sends it.
    QTest::newRow("tow-truck services of one insurer") << "vornalgrua.rpt" << "{Partes.Id_Ase}=3and {Partes.FechaFactura}" + may
                                                       << QStringList{"PG/0001"};
    QTest::newRow("commission invoices") << "vornalfaccomi.rpt" << "{Comisiones.Fecha}" + may << QStringList{"FC08050001"};
    // 52.5 + 200 + 100 = 352.50, the nominal of the three orders.
    QTest::newRow("work orders") << "vornalodt.rpt" << "{ODTS.Fecha}" + may << QStringList{"ODT/00003", "352,50"};
    // 5 units at 4 make 20.
    QTest::newRow("purchases") << "vornalentrp.rpt" << "{Entradas.Fecha}" + may << QStringList{"E/00001", "20,00"};
    QTest::newRow("purchases of one supplier") << "vornalentrp.rpt" << "{Entradas.Fecha}" + may + " and {Proveedores.Id_Pro}=4"
                                               << QStringList{"RECAMBIOS SUR"};
    QTest::newRow("purchase totals") << "vornalentrprotot.rpt" << "{Entradas.Fecha}" + may << QStringList{"RECAMBIOS SUR", "20,00"};
    // 118,90 = 60.9 + 58 and 464,00 = 348 + 116, matching each client's work-order, counter-sale
    // and free invoice totals in kWorkshop.
    QTest::newRow("clients up to 3000") << "VORNACLIENTESIMPMEN.rpt" << "{ConUnion.Fecha}" + may
                                        << QStringList{"ANA GARCÍA", "118,90", "O'BRIEN MOTOR", "464,00"};
    // No client reaches the threshold this row is named after, so the count is 0.
    QTest::newRow("clients above 3000") << "VORNACLIENTESIMPMAS.rpt" << "{ConUnion.Fecha}" + may << QStringList{"0 clientes"};
    // 118.90 + 464 = 582.90 for both clients.
    QTest::newRow("clients by amount") << "VORNACLIENTESIMPORTE.rpt" << "{ConUnion.Fecha}" + may << QStringList{"582,90"};
    QTest::newRow("suppliers up to 3000") << "VORNALPROIMPMEN.rpt" << "{Entradas.Fecha}" + may << QStringList{"RECAMBIOS SUR"};
    QTest::newRow("suppliers above 3000") << "VORNALPROIMPMAS.rpt" << "{Entradas.Fecha}" + may << QStringList{"0 proveedores"};
    QTest::newRow("suppliers by amount") << "VORNALPROIMPORTE.rpt" << "{Entradas.Fecha}" + may << QStringList{"20,00"};

    // Listings without a formula, or with the formula of a search.
    QTest::newRow("clients") << "VORNACLIENTES2.rpt" << "" << QStringList{"ANA GARCÍA", "O'BRIEN MOTOR"};
    QTest::newRow("clients in full") << "VORNACLIENTES.rpt" << "" << QStringList{"1234-BCD"};
    QTest::newRow("suppliers") << "VORNALPRO.rpt" << "" << QStringList{"RECAMBIOS SUR"};
    QTest::newRow("suppliers in full") << "VORNALPRO2.rpt" << "" << QStringList{"NIF B33333333"};
    QTest::newRow("vehicles") << "VORNAVEHICULOS.rpt" << "" << QStringList{"1234-BCD", "5678-FGH"};
    // The make O'NEILL, with its apostrophe doubled in the formula.
    QTest::newRow("vehicles of one make") << "VORNAVEHICULOS.rpt" << "{Vehiculos.Marca}='O''NEILL'" << QStringList{"5678-FGH"};
    QTest::newRow("vehicles of one client") << "VORNAVEHICULOSCLI.rpt" << "{Clientes.Id_Cli}=1" << QStringList{"1234-BCD"};
    QTest::newRow("articles") << "VORNAARTICULOS.rpt" << "" << QStringList{"FIL01"};
    QTest::newRow("articles of one supplier") << "VORNAARTICULOS.rpt" << "{Proveedores.Id_Pro}=4" << QStringList{"FIL01", "50,00"};
    QTest::newRow("article prices") << "VORNAARTICULOS2.rpt" << "" << QStringList{"FILTRO DE ACEITE", "10,00"};
}

void TestRender::shippedTemplatesAcceptTheirCallersFormulas()
{
    QFETCH(QString, name);
    QFETCH(QString, formula);
    QFETCH(QStringList, shown);

    // Finds one known shipped template and keeps its folder by dropping everything after the last
    // slash; an empty result means it was not found.
    const QString folder = QFINDTESTDATA("../../resources/reports/VORNAFACODT.rpt").section(QLatin1Char('/'), 0, -2);
    QVERIFY(!folder.isEmpty());
    // kWorkshop only inserts rows, so the tables it fills come from the database TempProgram
    // provides.
    TempProgram program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    Database::open(program.databasePath())->executeNative(QString::fromUtf8(kWorkshop));

    const Report r = Report::run(folder + QLatin1Char('/') + name, program.databasePath(), formula);
    const QString text = allText(r);
    // On failure, the message lists the missing text and the whole report.
    for (const QString &s : shown)
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + text));
}

// Amounts stored with four decimals print with two: the totals a reader checks by hand are the sums of what
// is printed, in the groups' rows, the report's row and a {sum(...)} of a band.
void TestRender::printedTotalsAddThePrintedAmounts_data()
{
    // importes are the stored amounts of the single group A; total is the expected text of both
    // total rows and of the footer sum.
    QTest::addColumn<QList<double>>("importes");
    QTest::addColumn<QString>("total");
    // 10.0049 prints 10,00; three make 30,00, whereas the raw sum 30.0147 would print 30,01.
    QTest::newRow("each rounds down") << QList<double>{10.0049, 10.0049, 10.0049} << "30,00";
    // 0.0051 prints 0,01; four make 0,04, whereas the raw sum 0.0204 would print 0,02.
    QTest::newRow("each rounds up") << QList<double>{0.0051, 0.0051, 0.0051, 0.0051} << "0,04";
    // Each 1.005 prints 1,01, rounding the half away from zero, so the total is 2,02.
    QTest::newRow("halves away from zero") << QList<double>{1.005, 1.005} << "2,02";
    // 7066.8533 prints 7.066,85; three make 21.200,55, whereas the raw 21200.5599 would print
    // 21.200,56.
    QTest::newRow("a column of invoices") << QList<double>{7066.8533, 7066.8533, 7066.8533} << "21.200,55";
}

void TestRender::printedTotalsAddThePrintedAmounts()
{
    QFETCH(QList<double>, importes);
    QFETCH(QString, total);
    exec(QStringLiteral("CREATE TABLE Lineas (Id INTEGER PRIMARY KEY, Grupo TEXT, Importe MONEY)"));
    // Bound as a parameter, so the double reaches the MONEY column without going through SQL text.
    for (int i = 0; i < importes.size(); ++i)
        Database::open(m_db)->execute(QStringLiteral("INSERT INTO Lineas (Grupo, Importe) VALUES ('A', ?)"), {importes.at(i)});
    // company false leaves out the company block; with a single group, the group total and the
    // report total hold the same sum.
    writeFile(m_dir->filePath(QStringLiteral("SUMAS.rpt")), R"({
      "title": "SUMAS", "company": false,
      "data": {"fields": [["Id", "Lineas.Id"], ["Grupo", "Lineas.Grupo"], ["Importe", "Lineas.Importe"]],
               "from": "Lineas", "orderBy": "Lineas.Grupo, Lineas.Id"},
      "groups": [{"key": "{Grupo}", "totalCaption": "Total grupo"}],
      "columns": [{"caption": "Línea", "field": "Id", "width": 20},
                  {"caption": "Importe", "field": "Importe", "width": 30, "format": "#,##0.00", "total": true}],
      "totalCaption": "TOTAL",
      "reportFooter": [{"text": "Suma {sum(Importe)}", "format": "#,##0.00", "y": 2}]
    })");
    const Report r = Report::run(m_dir->filePath(QStringLiteral("SUMAS.rpt")), m_db);
    const QStringList texts = r.pageTexts(0);
    // The group's total and the report's total, then the footer's sum.
    QCOMPARE(texts.count(total), 2);
    // The footer's {sum(Importe)} must give the same printed sum.
    QVERIFY2(texts.contains(QStringLiteral("Suma ") + total), qPrintable(texts.join(QLatin1String(" | "))));
}

void TestRender::periodListingPrintsItsPeriod_data()
{
    // company switches the company block on or off; period is the expected line under the title,
    // empty when none is expected.
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("period");
    const QString mayo = QStringLiteral("{FacturasODT.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)");
    // The range's two ends print as day/month/year after Del and al.
    QTest::newRow("under the title beside the company") << true << mayo << "Del 01/05/2008 al 31/05/2008";
    QTest::newRow("under a title alone") << false << mayo << "Del 01/05/2008 al 31/05/2008";
    QTest::newRow("a client in a period")
        << true << "{ODTS.Id_Cli} =1 and {FacturasODT.Fecha} in DateTime (2024,04,01,00, 00, 00) to DateTime (2024,05,20 ,00, 00, 00)"
        << "Del 01/04/2024 al 20/05/2024";
    // A formula with no date range gives no period line.
    QTest::newRow("no period") << true << "{ODTS.Id_Cli} =1" << "";
}

void TestRender::periodListingPrintsItsPeriod()
{
    QFETCH(bool, company);
    QFETCH(QString, formula);
    QFETCH(QString, period);
    Template t = Template::load(m_dir->filePath(QStringLiteral("LISTADO.rpt")));
    // The loaded template is changed in memory and passed to the Report::run overload that takes a
    // Template, with no file written.
    t.company = company;
    const Report r = Report::run(t, m_db, formula);
    const QStringList texts = r.pageTexts(0);
    const int title = int(texts.indexOf(QStringLiteral("Facturas de reparaciones")));
    QVERIFY(title >= 0);
    // Without a range, no text starts with Del.
    if (period.isEmpty()) {
        for (const QString &text : texts)
            QVERIFY2(!text.startsWith(QLatin1String("Del ")), qPrintable(text));
        return;
    }
    // The period is the text that comes straight after the title.
    QCOMPARE(texts.value(title + 1), period);
    // Under the title, not beside it.
    const auto &items = r.pages().first().items;
    QRectF titulo, periodo;
    for (const report::PageItem &item : items) {
        if (item.text == QLatin1String("Facturas de reparaciones"))
            titulo = item.rect;
        if (item.text == period)
            periodo = item.rect;
    }
    // Its top is at or below the title's bottom, with half a unit of slack for rounding.
    QVERIFY(periodo.top() >= titulo.bottom() - 0.5);
}

void TestRender::namesAndCaptionsAreNotCutShort()
{
    // A name far wider than the 40-wide Cliente column.
    exec(QStringLiteral("UPDATE Clientes SET Nombre = 'TRANSPORTES Y EXCAVACIONES HERMANOS FERNÁNDEZ DE LA TORRE' WHERE Id_Cli = 2"));
    // The caption Intervención is wider than the 12-wide Codigo column.
    writeFile(m_dir->filePath(QStringLiteral("ESTRECHO.rpt")), R"({
      "title": "CLIENTES",
      "data": {"fields": [["Codigo", "Clientes.Codigo"], ["Cliente", "Clientes.Nombre"]], "from": "Clientes",
               "orderBy": "Clientes.Codigo"},
      "columns": [{"caption": "Intervención", "field": "Codigo", "width": 12},
                  {"caption": "Cliente", "field": "Cliente", "width": 40}]
    })");
    const Report r = Report::run(m_dir->filePath(QStringLiteral("ESTRECHO.rpt")), m_db);
    const QStringList texts = r.pageTexts(0);
    QVERIFY2(texts.contains(QStringLiteral("Intervención")), qPrintable(texts.join(QLatin1String(" | "))));
    QVERIFY(texts.contains(QStringLiteral("TRANSPORTES Y EXCAVACIONES HERMANOS FERNÁNDEZ DE LA TORRE")));
    // U+2026 is the ellipsis character; no text may be shortened with it.
    for (const QString &text : texts)
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
    // The long name takes more than one line: the next row starts below it.
    const auto &items = r.pages().first().items;
    QRectF nombre, otro;
    // Stays 0 if the caption item is never found, and the check below rejects 0.
    double letraIntervencion = 0;
    for (const report::PageItem &item : items) {
        if (item.text.startsWith(QLatin1String("TRANSPORTES")))
            nombre = item.rect;
        if (item.text == QStringLiteral("ANA GARCÍA"))
            otro = item.rect;
        if (item.text == QStringLiteral("Intervención"))
            letraIntervencion = item.size;
    }
    // The wrapped name's box is more than one and a half times as tall as a one-line name's box.
    QVERIFY(nombre.height() > otro.height() * 1.5);
    // The one-word caption fits its column whole, in a smaller letter.
    QVERIFY(letraIntervencion > 0 && letraIntervencion < 8);
}

// The printed tow-truck report shows who did the service, and its other one-line fields, whole.
void TestRender::towTruckReportShowsItsFieldsWhole_data()
{
    QTest::addColumn<QString>("autor");
    // Three lengths of author, up to one longer than a line.
    QTest::newRow("short") << "PEDRO";
    QTest::newRow("name and surname") << "PEDRO GRUAS MARTIN";
    QTest::newRow("long") << "FRANCISCO JAVIER MARTINEZ GOMEZ DE LA FUENTE";
}

void TestRender::towTruckReportShowsItsFieldsWhole()
{
    QFETCH(QString, autor);
    const QString folder = QFINDTESTDATA("../../resources/reports/VORNApgrua.rpt").section(QLatin1Char('/'), 0, -2);
    QVERIFY(!folder.isEmpty());
    TempProgram program;
    QVERIFY2(program.isValid(), qPrintable(program.error()));
    auto db = Database::open(program.databasePath());
    db->executeNative(QString::fromUtf8(kWorkshop));
    // Autor is bound as a parameter; the other one-line fields get fixed values.
    db->execute(QStringLiteral("UPDATE Partes SET Autor = ?, TipoServicio = 'FESTIVO/NOCTURNO', TipoSalida = 'LARGO RECORRIDO', "
                               "Km = '120', TEspera = '01:30', TRescate = '00:45', DiasDeposito = '3' WHERE NParte = 'PG/0001'"),
                {autor});
    const Report r = Report::run(folder + QStringLiteral("/VORNApgrua.rpt"), program.databasePath(),
                                 QStringLiteral("{Partes.NParte}='PG/0001'"));
    const QStringList texts = r.pageTexts(0);
    const QString junto = texts.join(QLatin1String(" | "));
    // Each label and its value form one text, so a value cut short would fail the exact match.
    QVERIFY2(texts.contains(QStringLiteral("Realizado por: ") + autor), qPrintable(junto));
    QVERIFY2(texts.contains(QStringLiteral("Día: FESTIVO/NOCTURNO")), qPrintable(junto));
    QVERIFY2(texts.contains(QStringLiteral("Salida: LARGO RECORRIDO")), qPrintable(junto));
    for (const QString &text : texts)
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
}

void TestRender::labelsWithoutAValueAreLeftOut_data()
{
    // movil and banco are stored as NULL when empty; telefonos and pago are the exact lines
    // expected.
    QTest::addColumn<QString>("movil");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("telefonos");
    QTest::addColumn<QString>("pago");
    QTest::newRow("every value") << "600111222" << "CAJA" << "Tel. 910000000   Móvil 600111222   Fax 910000009"
                                 << "Forma de pago: CONTADO   Banco: CAJA   Cuenta: 0049";
    // With Movil and Banco NULL, the labels Móvil and Banco: drop out together with their fields,
    // and the rest keep their spacing.
    QTest::newRow("no mobile, no bank") << "" << "" << "Tel. 910000000   Fax 910000009" << "Forma de pago: CONTADO   Cuenta: 0049";
}

void TestRender::labelsWithoutAValueAreLeftOut()
{
    QFETCH(QString, movil);
    QFETCH(QString, banco);
    QFETCH(QString, telefonos);
    QFETCH(QString, pago);
    exec(QStringLiteral("CREATE TABLE Fichas (Telefono TEXT, Movil TEXT, Fax TEXT, FormaPago TEXT, Banco TEXT, Cuenta TEXT, "
                        "Empresa TEXT)"));
    // An empty string becomes a null QVariant, so the column is NULL rather than an empty text;
    // Empresa is NULL in every row.
    Database::open(m_db)->execute(QStringLiteral("INSERT INTO Fichas VALUES ('910000000', ?, '910000009', 'CONTADO', ?, '0049', NULL)"),
                                  {movil.isEmpty() ? QVariant() : QVariant(movil), banco.isEmpty() ? QVariant() : QVariant(banco)});
    writeFile(m_dir->filePath(QStringLiteral("FICHA.rpt")), R"({
      "title": "FICHA", "company": false,
      "data": {"fields": [["Telefono", "Telefono"], ["Movil", "Movil"], ["Fax", "Fax"], ["FormaPago", "FormaPago"],
                          ["Banco", "Banco"], ["Cuenta", "Cuenta"], ["Empresa", "Empresa"]], "from": "Fichas"},
      "detail": [{"text": "Tel. {Telefono}   Móvil {Movil}   Fax {Fax}", "y": 0},
                 {"text": "Forma de pago: {FormaPago}   Banco: {Banco}   Cuenta: {Cuenta}", "y": 5},
                 {"text": "Empresa: {Empresa}", "y": 10},
                 {"text": "Sin datos", "y": 15}]
    })");
    const Report r = Report::run(m_dir->filePath(QStringLiteral("FICHA.rpt")), m_db);
    const QStringList texts = r.pageTexts(0);
    QVERIFY2(texts.contains(telefonos), qPrintable(texts.join(QLatin1String(" | "))));
    QVERIFY2(texts.contains(pago), qPrintable(texts.join(QLatin1String(" | "))));
    // A label alone with no value prints nothing; a text without fields stays.
    QVERIFY(!texts.contains(QStringLiteral("Empresa:")));
    QVERIFY(!texts.contains(QStringLiteral("Empresa: ")));
    // Sin datos has no field, so it prints as written.
    QVERIFY(texts.contains(QStringLiteral("Sin datos")));
}

// Expands to the test program's main for this class; the moc include below supplies the Q_OBJECT
// code for a class defined in a .cpp file.
TALLER_TEST_MAIN(TestRender)
#include "tst_render.moc"
