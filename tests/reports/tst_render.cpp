#include "platform/database.h"
#include "reports/render.h"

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

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(text);
}

QString allText(const Report &r)
{
    QStringList out;
    for (int i = 0; i < r.pageCount(); ++i)
        out += r.pageTexts(i);
    return out.join(QLatin1Char('\n'));
}

}  // namespace

class TestRender : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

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

private:
    void exec(const QString &sql);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
};

void TestRender::exec(const QString &sql)
{
    Database::open(m_db)->executeNative(sql);
}

void TestRender::init()
{
    Report::setToday(QDate(2024, 3, 15));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = m_dir->filePath(QStringLiteral("taller.tvx"));
    writeFile(m_db, QByteArray());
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
    writeFile(m_dir->filePath(QStringLiteral("LISTADO.rpt")), kListing);
    writeFile(m_dir->filePath(QStringLiteral("ORDEN.rpt")), kOrder);
    writeFile(m_dir->filePath(QStringLiteral("TR.rpt")), kLabour);
}

void TestRender::cleanup()
{
    Database::closeAll();
    m_dir.reset();
}

void TestRender::selectionPicksRecords_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("invoices");

    QTest::newRow("every record") << "" << QStringList{"F/00001", "F/00002", "F/00003", "F/00004"};
    QTest::newRow("both ends of the period")
        << "{FacturasODT.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)"
        << QStringList{"F/00002", "F/00003"};
    QTest::newRow("stored midnight on the last day")
        << "{FacturasODT.Fecha} in DateTime (2008,06,01,00, 00, 00) to DateTime (2008,06,01 ,00, 00, 00)"
        << QStringList{"F/00004"};
    QTest::newRow("one client") << "{ODTS.Id_Cli} =1 and {FacturasODT.Fecha} in DateTime (2008,01,01,00, 00, 00) to "
                                   "DateTime (2008,12,31 ,00, 00, 00)"
                                << QStringList{"F/00001", "F/00002"};
    QTest::newRow("pending, through a formula field") << "{@PENDIENTE}>0" << QStringList{"F/00002", "F/00003"};
    QTest::newRow("several orders") << "{ODTS.NODT} like [\"ODT/00003\",\"ODT/00004\"]" << QStringList{"F/00003"};
    QTest::newRow("nothing selected") << "{Clientes.Nombre}='NADIE'" << QStringList{};
}

void TestRender::selectionPicksRecords()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, invoices);

    const Report r = Report::run(m_dir->filePath(QStringLiteral("LISTADO.rpt")), m_db, formula);
    QStringList found;
    for (const QString &text : r.pageTexts(0)) {
        if (text.startsWith(QLatin1String("F/")))
            found.append(text);
    }
    QCOMPARE(found, invoices);
    QVERIFY(allText(r).contains(QStringLiteral("%1 facturas").arg(invoices.size())));
}

void TestRender::typedTextNeverReachesTheSql()
{
    const QString path = m_dir->filePath(QStringLiteral("LISTADO.rpt"));
    // A name with an apostrophe, doubled as the formula syntax wants, is looked up as the name it is.
    Report r = Report::run(path, m_db, QStringLiteral("{Clientes.Nombre}='O''BRIEN MOTOR'"));
    QVERIFY(allText(r).contains(QStringLiteral("F/00003")));
    QVERIFY(!allText(r).contains(QStringLiteral("F/00001")));

    // Text made to close the quote and add a condition selects nothing and changes nothing.
    r = Report::run(path, m_db, QStringLiteral("{Clientes.Nombre}='X'' OR ''1''=''1'"));
    QVERIFY(!allText(r).contains(QStringLiteral("F/0000")));
    r = Report::run(path, m_db, QStringLiteral("{Clientes.Nombre}='X''); DROP TABLE Clientes; --'"));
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
    QCOMPARE(texts.mid(ana + 1, 3), (QStringList{"F/00001", "30/04/2008", "116,00"}));
    const qsizetype anaTotal = texts.indexOf(QStringLiteral("Total ANA GARCÍA"));
    QVERIFY(anaTotal > ana && anaTotal < obrien);
    QCOMPARE(texts.at(anaTotal + 1), QStringLiteral("174,00"));
    const qsizetype obrienTotal = texts.indexOf(QStringLiteral("Total O'BRIEN MOTOR"));
    QCOMPARE(texts.at(obrienTotal + 1), QStringLiteral("1.443,62"));
    QCOMPARE(texts.count(QStringLiteral("F/00003")), 1);
    const qsizetype grand = texts.indexOf(QStringLiteral("TOTAL GENERAL"));
    QVERIFY(grand > obrienTotal);
    QCOMPARE(texts.at(grand + 1), QStringLiteral("1.617,62"));
    QCOMPARE(texts.last(), QStringLiteral("Página 1 de 1"));
}

void TestRender::companyDataInThePageHeader()
{
    const Report r = Report::run(m_dir->filePath(QStringLiteral("LISTADO.rpt")), m_db);
    const QStringList texts = r.pageTexts(0);
    QCOMPARE(texts.mid(0, 5), (QStringList{"TALLERES PÉREZ", "C/ MAYOR 1", "28001 MADRID", "Tel. 910000000", "NIF: B12345678"}));
    QVERIFY(texts.contains(QStringLiteral("Facturas de reparaciones")));
}

void TestRender::subreportShowsTheLinesOfItsRecord()
{
    const Report r = Report::run(m_dir->filePath(QStringLiteral("ORDEN.rpt")), m_db, QStringLiteral("{ODTS.NODT}= 'ODT/00001'"));
    const QStringList texts = r.pageTexts(0);
    const qsizetype head = texts.indexOf(QStringLiteral("MANO DE OBRA"));
    QVERIFY(head > texts.indexOf(QStringLiteral("Orden ODT/00001")));
    QVERIFY(texts.contains(QStringLiteral("CAMBIO DE ACEITE")));
    QVERIFY(texts.contains(QStringLiteral("ALINEADO")));
    QVERIFY(!texts.contains(QStringLiteral("REVISIÓN DE FRENOS")));
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("ALINEADO")) + 1), QStringLiteral("0,5"));
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("Total mano de obra")) + 1), QStringLiteral("50,00"));
    QVERIFY(texts.contains(QStringLiteral("Base imponible 100,00")));

    // An order without labour lines shows no labour section at all.
    const Report empty = Report::run(m_dir->filePath(QStringLiteral("ORDEN.rpt")), m_db, QStringLiteral("{ODTS.NODT}= 'ODT/00005'"));
    QVERIFY(!empty.pageTexts(0).contains(QStringLiteral("MANO DE OBRA")));
}

void TestRender::longListingContinuesOnNewPages()
{
    exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 309)"
        " INSERT INTO ODTS (Id_ODT, NODT, Id_Cli, NFactura, Nominal) SELECT i, 'ODT/' || i, 1, 'L/' || i, 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 309)"
        " INSERT INTO FacturasODT (Id_FAct, NFactura, Fecha, Importe, Pagado) SELECT i, 'L/' || i, '2009-01-01', 1, 0 FROM n;"));
    const Report r = Report::run(m_dir->filePath(QStringLiteral("LISTADO.rpt")), m_db);
    QVERIFY2(r.pageCount() >= 3, qPrintable(QString::number(r.pageCount())));
    int rows = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        const QStringList texts = r.pageTexts(p);
        QCOMPARE(texts.count(QStringLiteral("Factura")), 1);
        QCOMPARE(texts.last(), QStringLiteral("Página %1 de %2").arg(p + 1).arg(r.pageCount()));
        for (const QString &t : texts)
            rows += t.startsWith(QLatin1String("L/")) ? 1 : 0;
        // Nothing runs into the bottom margin.
        for (const report::PageItem &item : r.pages().at(p).items)
            QVERIFY(item.rect.bottom() <= (r.pageSizeMm().height() - 10) * Report::kUnitsPerMm);
    }
    QCOMPARE(rows, 300);
    QCOMPARE(r.pageTexts(r.pageCount() - 1).at(r.pageTexts(r.pageCount() - 1).indexOf(QStringLiteral("TOTAL GENERAL")) + 1),
             QStringLiteral("1.917,62"));
}

void TestRender::templateFoundAsTheOriginalSystemFoundIt_data()
{
    QTest::addColumn<QString>("asked");

    QTest::newRow("exact") << "/LISTADO.rpt";
    QTest::newRow("other letter case") << "/listado.RPT";
    QTest::newRow("backslash before the name") << "\\Listado.rpt";
}

void TestRender::templateFoundAsTheOriginalSystemFoundIt()
{
    QFETCH(QString, asked);
    const Template t = Template::load(m_dir->path() + asked);
    QCOMPARE(t.title, QStringLiteral("Facturas de reparaciones"));
}

void TestRender::faultsAreReportErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("message");

    const QByteArray ok = R"({"data": {"fields": {"N": "ODTS.NODT"}, "from": "ODTS"}})";
    QTest::newRow("not JSON") << QByteArray("{\"data\": {\n\"fields\": }") << "" << "en la línea 2";
    QTest::newRow("no table") << QByteArray(R"({"data": {"fields": {"N": "NODT"}}})") << "" << "falta data.from";
    QTest::newRow("unknown field in a column")
        << QByteArray(R"({"data": {"fields": {"N": "ODTS.NODT"}, "from": "ODTS"}, "columns": [{"caption": "X", "field": "Y"}]})")
        << "" << "campo desconocido {Y}";
    QTest::newRow("unknown company datum")
        << QByteArray(R"({"data": {"fields": {"N": "ODTS.NODT"}, "from": "ODTS"}, "detail": [{"text": "{Empresa.Web}"}]})") << ""
        << "la empresa no tiene el dato Web";
    QTest::newRow("formula the engine cannot read") << ok << "{ODTS.NODT}='ODT/1" << "posición 13";
    QTest::newRow("formula field the template lacks") << ok << "{@PENDIENTE}>0" << "{@PENDIENTE}";
    QTest::newRow("table the file lacks") << ok << "{Partes.NParte}='P/1'" << "Error al leer los datos del informe";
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
    writeFile(path, text);
    try {
        Report::run(path, m_db, formula);
        QFAIL("no error");
    } catch (const ReportError &e) {
        QVERIFY2(e.text.contains(message), qPrintable(e.text));
    }
}

void TestRender::pdfHasEveryPage()
{
    exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 209)"
        " INSERT INTO TrabajosRealizadosODT (NODT, TRealizado, TFacturado, Precio) SELECT 'ODT/00001', 'TRABAJO ' || i, 1, 1 FROM n;"));
    const Report r = Report::run(m_dir->filePath(QStringLiteral("ORDEN.rpt")), m_db, QStringLiteral("{ODTS.NODT}= 'ODT/00001'"));
    QVERIFY(r.pageCount() >= 2);
    // The labour columns' header is repeated on the page where the lines go on.
    QVERIFY(r.pageTexts(1).contains(QStringLiteral("Trabajo")));

    const QString pdf = m_dir->filePath(QStringLiteral("orden.pdf"));
    r.renderToPdf(pdf);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ")
                 + bytes.count("/Type /Page>")),
             r.pageCount());

    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY_THROWS_EXCEPTION(ReportError, r.renderToPdf(m_dir->filePath(QStringLiteral("no/such/folder/x.pdf"))));
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
