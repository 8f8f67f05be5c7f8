// Client address labels: where ImprimirEtiqueta puts each line of a label on the sheet, and the labels
// window driven on a real database, its printed pages read back from a PDF file.
#include "application.h"
#include "database.h"
#include "etiquetas.h"
#include "fixture.h"
#include "programa.h"
#include "flexgrid.h"
#include "menu.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// A page that keeps what is written on it: each text with the top left corner of its line, in centimetres.
constexpr int kDpi = 1200;

// One text item caught by MotorGrabador: its string, the top-left corner of its line in
// centimetres, and whether its font was bold. The tests compare positions to within 0.001 cm.
struct TextoEscrito {
    QString texto;
    double xCm = 0;
    double yCm = 0;
    bool negrita = false;
};

// Paint engine that draws nothing and only records each text item handed to drawTextItem. begin
// and end always succeed so QPainter accepts the device. State changes and pixmaps are ignored.
class MotorGrabador : public QPaintEngine {
public:
    explicit MotorGrabador(QPaintDevice *hoja) : QPaintEngine(QPaintEngine::AllFeatures), m_hoja(hoja) {}
    QList<TextoEscrito> textos;
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        // The font is measured on the sheet, so the ascent is in the same 1200-dots-per-inch units
        // as p.
        const QFontMetricsF medidas(ti.font(), m_hoja);
        // p is the text's baseline origin in device dots. Subtracting the ascent gives the top of
        // the line, and dividing by 1200 dots per inch then multiplying by 2.54 gives centimetres.
        // For example, x = 5550 dots gives 5550 / 1200 * 2.54 ≈ 11.75 cm.
        textos.append({ti.text(), p.x() / kDpi * 2.54, (p.y() - medidas.ascent()) / kDpi * 2.54, ti.font().bold()});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QPaintDevice *m_hoja;
};

// A4 paint device at kDpi whose engine is a MotorGrabador. textos() returns what the engine has
// recorded so far.
class HojaGrabada : public QPaintDevice {
public:
    HojaGrabada() : m_motor(this) {}
    QList<TextoEscrito> textos() const { return m_motor.textos; }
    // paintEngine is const in QPaintDevice but must hand out a writable engine, hence the mutable
    // member below.
    QPaintEngine *paintEngine() const override { return &m_motor; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        // Millimetres are converted to dots in integer arithmetic, multiplying before dividing to
        // keep precision. Width: 210 * 1200 * 10 / 254 = 2520000 / 254 = 9921. Height: 297 gives
        // 3564000 / 254 = 14031.
        case PdmWidth: return 210 * kDpi * 10 / 254;
        case PdmHeight: return 297 * kDpi * 10 / 254;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return kDpi;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this scaled metric by devicePixelRatioFScale(), so the ratio read back is 1,
        // matching PdmDevicePixelRatio.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable MotorGrabador m_motor;
};

// Paints one label at cell posicion on a fresh recording sheet and returns the texts written.
// Entries missing from lineas reach ImprimirEtiqueta as empty strings through value(). The order
// is name, address, town, province, postcode.
QList<TextoEscrito> escribirEtiqueta(int posicion, const QStringList &lineas)
{
    HojaGrabada hoja;
    QPainter p(&hoja);
    ImprimirEtiqueta(p, posicion, lineas.value(0), lineas.value(1), lineas.value(2), lineas.value(3), lineas.value(4));
    // Painting is finished before the recorded texts are copied out of the sheet.
    p.end();
    return hoja.textos();
}

// A word of a printed page as pdftotext reads it, with its top left corner in centimetres.
struct Palabra {
    QString texto;
    double xCm = 0;
    double yCm = 0;
};
using Pagina = QList<Palabra>;

// Runs pdftotext with -bbox, writing its HTML to standard output ("-"), and splits the word
// elements into pages. If the process does not finish within 30 s or exits non-zero, the result is
// an empty list, so a test then fails on the page count.
QList<Pagina> leerPdf(const QString &pdf)
{
    QProcess proc;
    proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(proc.readAllStandardOutput());
    QList<Pagina> paginas;
    // Matches either the start of a page element or a word element. The word's xMin and yMin are
    // captured as groups 1 and 2 and its text as group 3. It is static so it is compiled only
    // once.
    static const QRegularExpression etiqueta(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    auto it = etiqueta.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        // Each page tag opens a new page. Words met before any page tag are skipped below, since
        // there is no page to put them on.
        if (m.captured(0) == QStringLiteral("<page ")) {
            paginas.append(Pagina());
            continue;
        }
        if (paginas.isEmpty())
            continue;
        // pdftotext positions are in points, 72 to the inch, so /72 * 2.54 gives centimetres. For
        // example, xMin 28.35 pt gives 1.0 cm, the left column.
        paginas.last().append(Palabra{m.captured(3), m.captured(1).toDouble() / 72 * 2.54, m.captured(2).toDouble() / 72 * 2.54});
    }
    return paginas;
}

// The words of a page that lie in a cell of the sheet (two columns from 1.0 and 11.2 cm, eight rows).
QStringList palabrasEnCelda(const Pagina &pagina, int celda)
{
    // Top of the first line of each row of cells in centimetres. These are the same values as the
    // first entries in eachCellHasItsLines_data.
    const double tops[8] = {2.0, 5.5, 8.8, 12.2, 15.6, 19.1, 22.4, 25.7};
    // Cells are numbered 1 to 16 across and then down, odd ones on the left. Cell 15 gives fila 7
    // with x0 1.0, and cell 16 gives fila 7 with x0 11.2.
    const int fila = (celda - 1) / 2;
    const double x0 = celda % 2 == 1 ? 1.0 : 11.2;
    QStringList out;
    for (const Palabra &w : pagina) {
        // The window allows 0.2 cm of slack to the left and 0.3 cm above the first line. It
        // reaches 2 cm down, enough for four lines spanning up to 1.6 cm in the last row. Words
        // come out in pdftotext's order.
        if (w.xCm >= x0 - 0.2 && w.xCm < x0 + 10.0 && w.yCm >= tops[fila] - 0.3 && w.yCm < tops[fila] + 2.0)
            out.append(w.texto);
    }
    return out;
}

}  // namespace

// Each test starts from a fresh temporary program and database made in init. menu is the main
// window that opens the labels window.
class TestEtiquetas : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> programa;
    Menu *menu = nullptr;

    // Inserts a client straight into the database. The default address is what BEATRIZ and DIANA
    // print in the PDF tests: C/ MAYOR 1, then 28001 MADRID, then MADRID.
    void cliente(const QString &codigo, const QString &nombre, const QString &nif = QString(),
                 const QString &direccion = QStringLiteral("C/ MAYOR 1"), const QString &localidad = QStringLiteral("MADRID"),
                 const QString &provincia = QStringLiteral("MADRID"), const QString &cp = QStringLiteral("28001"))
    {
        Database::open(programa->databasePath())
            ->execute(QStringLiteral("insert into Clientes (Codigo, NIF, Nombre, Direccion, Localidad, Provincia, CP) "
                                     "values (?, ?, ?, ?, ?, ?, ?)"),
                      {codigo, nif, nombre, direccion, localidad, provincia, cp});
    }

    // Adds a vehicle to the client with that code. If no client has the code, the select yields no
    // row and nothing is inserted.
    void vehiculo(const QString &codigoCliente, const QString &matricula)
    {
        Database::open(programa->databasePath())
            ->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) select Id_Cli, ? from Clientes where Codigo = ?"),
                      {matricula, codigoCliente});
    }

    // As the menu opens it: the main window disabled and stored as the opener.
    Etiquetas *abrir()
    {
        Etiquetas *e = form<Etiquetas>();
        menu->openWindow(e);
        return e;
    }

    // Client codes in the grid's order, read from column 1 starting at row 2, the first row the
    // tests treat as a client.
    static QStringList codigos(Etiquetas *e)
    {
        QStringList out;
        for (int fila = 2; fila < e->MSHFlexGrid1->Rows(); ++fila)
            out.append(e->MSHFlexGrid1->TextMatrix(fila, 1));
        return out;
    }

    // The marked rows; the grid's current cell stays where the user left it.
    static QList<int> marcadas(Etiquetas *e)
    {
        FlexGrid *g = e->MSHFlexGrid1;
        const int fila0 = g->Row();
        const int col0 = g->Col();
        QList<int> out;
        for (int fila = 2; fila < g->Rows(); ++fila)
            if (e->rowMarked(fila))
                out.append(fila);
        // The current row and column are put back after the scan. The next click or arrow key in a
        // test then starts from the cell the user last entered.
        g->setRow(fila0);
        g->setCol(col0);
        return out;
    }

    static bool esImpresion(const modal::Prompt &p) { return p.kind == modal::Prompt::Print; }

    // Answers the print prompt by writing the pages into a PDF file and reading them back.
    ScriptedModal::Responder imprimirEnPdf(QList<Pagina> &paginas)
    {
        // The PDF goes into the program's temporary folder. The lambda holds paginas by reference,
        // and each test declares paginas before its ScriptedModal, so the list outlives the
        // responder.
        const QString pdf = programa->folder() + QStringLiteral("/etiquetas.pdf");
        return [pdf, &paginas](const modal::Prompt &p) {
            // Any prompt other than printing is cancelled.
            if (p.kind != modal::Prompt::Print)
                return modal::Answer{modal::Cancel, QString()};
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            // A4 with no margins at kDpi makes page coordinates match those of HojaGrabada. This
            // lets palabrasEnCelda use the same centimetre grid as eachCellHasItsLines.
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(kDpi);
            // If drawing fails, the print counts as cancelled and paginas is left as it was.
            if (!paintDrawing(p, writer))
                return modal::Answer{modal::Cancel, QString()};
            paginas = leerPdf(pdf);
            return modal::Answer{modal::Ok, QString()};
        };
    }

    void hacerClic(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

    void clicEnCelda(Etiquetas *e, int fila, int col)
    {
        FlexGrid *g = e->MSHFlexGrid1;
        // The FlexGrid's row numbers count the header row, while its model does not. The click
        // lands in the middle of the cell's rectangle on the viewport.
        const QRect r = g->visualRect(g->model()->index(fila - 1, col));  // the model starts under the header
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

private slots:
    void init()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        menu = loadedForm<Menu>();
        // The settings point at the new database before any window reads it.
        setRutaBD(programa->databasePath());
        menu->Show();
    }

    void cleanup()
    {
        programa.reset();
        menu = nullptr;
    }

    // ---- One label

    void eachCellHasItsLines_data()
    {
        // Each of the 16 cells expects x = 1.0 when odd and 11.2 when even, and the four line tops
        // of its row (celda - 1) / 2. For example, cell 6 is row 2: x 11.2, lines at 8.8, 9.3, 9.8
        // and 10.3. Lines are 0.5 cm apart, except the last row, whose first gap is 0.6.
        QTest::addColumn<int>("celda");
        QTest::addColumn<double>("x");
        QTest::addColumn<QList<double>>("lineas");
        const QList<QList<double>> filas = {
            {2.0, 2.5, 3.0, 3.5},     {5.5, 6.0, 6.5, 7.0},     {8.8, 9.3, 9.8, 10.3},    {12.2, 12.7, 13.2, 13.7},
            {15.6, 16.1, 16.6, 17.1}, {19.1, 19.6, 20.1, 20.6}, {22.4, 22.9, 23.4, 23.9}, {25.7, 26.3, 26.8, 27.3},
        };
        for (int celda = 1; celda <= 16; ++celda)
            QTest::addRow("cell %d", celda) << celda << (celda % 2 ? 1.0 : 11.2) << filas.at((celda - 1) / 2);
    }
    void eachCellHasItsLines()
    {
        QFETCH(int, celda);
        QFETCH(double, x);
        QFETCH(QList<double>, lineas);
        const auto textos = escribirEtiqueta(celda, {QStringLiteral("ANA"), QStringLiteral("C/ SOL 2"), QStringLiteral("LEON"),
                                                      QStringLiteral("LEON"), QStringLiteral("24001")});
        // With every field filled, exactly one text item per line is expected, the postcode and
        // town sharing the third.
        QCOMPARE(textos.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(qAbs(textos[i].xCm - x) < 0.001, qPrintable(QString::number(textos[i].xCm)));
            QVERIFY2(qAbs(textos[i].yCm - lineas[i]) < 0.001,
                     qPrintable(QStringLiteral("line %1 at %2").arg(i + 1).arg(textos[i].yCm)));
        }
    }

    void aLabelPrintsNameAddressPostcodeTownAndProvince_data()
    {
        // The third printed line is the postcode, three spaces, then the town. The province is
        // alone on the fourth line. An empty postcode or town still leaves the three spaces.
        QTest::addColumn<QStringList>("campos");  // name, address, town, province, postcode
        QTest::addColumn<QStringList>("escrito");
        QTest::newRow("whole address")
            << QStringList{"TALLERES PÉREZ S.L.", "C/ MAYOR 1", "MADRID", "MADRID", "28001"}
            << QStringList{"TALLERES PÉREZ S.L.", "C/ MAYOR 1", "28001   MADRID", "MADRID"};
        QTest::newRow("no postcode")
            << QStringList{"ANA", "C/ SOL 2", "LEON", "LEON", ""} << QStringList{"ANA", "C/ SOL 2", "   LEON", "LEON"};
        QTest::newRow("no town") << QStringList{"ANA", "C/ SOL 2", "", "LEON", "24001"}
                                 << QStringList{"ANA", "C/ SOL 2", "24001   ", "LEON"};
        QTest::newRow("only a name") << QStringList{"ANA", "", "", "", ""} << QStringList{"ANA", "", "   ", ""};
    }
    void aLabelPrintsNameAddressPostcodeTownAndProvince()
    {
        QFETCH(QStringList, campos);
        QFETCH(QStringList, escrito);
        // Cell 3 is the left cell of row 1, whose lines start at 5.5, 6.0, 6.5 and 7.0 cm.
        const auto textos = escribirEtiqueta(3, campos);
        const double tops[4] = {5.5, 6.0, 6.5, 7.0};
        for (int i = 0; i < 4; ++i) {
            QString enLinea;
            for (const TextoEscrito &t : textos) {
                // All items on a line are joined, so the test does not depend on how the line is
                // split. Only the name line may be bold.
                if (qAbs(t.yCm - tops[i]) < 0.001) {
                    enLinea += t.texto;
                    QCOMPARE(t.negrita, i == 0);
                }
            }
            QCOMPARE(enLinea, escrito[i]);
        }
    }

    void aCellOffTheSheetDrawsNothing_data()
    {
        QTest::addColumn<int>("celda");
        // Cells 0, 17 and -1 lie outside 1 to 16 and must draw nothing at all.
        QTest::newRow("0") << 0;
        QTest::newRow("17") << 17;
        QTest::newRow("-1") << -1;
    }
    void aCellOffTheSheetDrawsNothing()
    {
        QFETCH(int, celda);
        QVERIFY(escribirEtiqueta(celda, {QStringLiteral("ANA"), QStringLiteral("C/ SOL 2"), QStringLiteral("LEON"),
                                         QStringLiteral("LEON"), QStringLiteral("24001")})
                    .isEmpty());
    }

    // ---- The window

    void openingListsTheClientsByCodeAndMarksTheFirst()
    {
        ScriptedModal script;
        // Clients are inserted out of order to show that the list is sorted by code.
        cliente(QStringLiteral("0003"), QStringLiteral("CARLOS"));
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        cliente(QStringLiteral("0002"), QStringLiteral("BEATRIZ"));
        Etiquetas *e = abrir();
        QCOMPARE(e->windowTitle(), QStringLiteral("Creación de etiquetas"));
        QCOMPARE(codigos(e), (QStringList{"0001", "0002", "0003"}));
        QCOMPARE(e->MSHFlexGrid1->RowHeight(1), 0);
        QCOMPARE(e->MSHFlexGrid1->ColWidth(0), 0);
        QCOMPARE(e->MSHFlexGrid1->ColWidth(3), 3700);
        QCOMPARE(e->MSHFlexGrid1->ColWidth(7), 0);
        // On opening, the first client is already marked and cell 1 is highlighted as the start
        // position.
        QCOMPARE(marcadas(e), QList<int>{2});
        QVERIFY(e->CmdImprimir->isEnabled());
        QCOMPARE(e->Shape1[1]->palette().color(QPalette::Window), QColor(176, 224, 238));
        QCOMPARE(e->Shape1[2]->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(e->labelPosition(), 1);
        script.verifyDone();
    }

    void withNoClientsThereIsNothingToPrint()
    {
        ScriptedModal script;
        Etiquetas *e = abrir();
        // With no clients the grid has no rows at all, not even the two above the clients, and
        // printing is disabled.
        QCOMPARE(e->MSHFlexGrid1->Rows(), 0);
        QVERIFY(!e->CmdImprimir->isEnabled());
        script.verifyDone();
    }

    void enteringCellsTogglesTheirRows()
    {
        ScriptedModal script;
        for (int i = 1; i <= 4; ++i)
            cliente(QStringLiteral("000%1").arg(i), QStringLiteral("CLIENTE %1").arg(i));
        Etiquetas *e = abrir();
        QVERIFY(QTest::qWaitForWindowActive(e));
        // Entering a cell of an unmarked row marks it. Entering another cell of the same row
        // unmarks it again.
        clicEnCelda(e, 3, 1);
        QCOMPARE(marcadas(e), (QList<int>{2, 3}));
        clicEnCelda(e, 3, 2);  // another cell of the same row
        QCOMPARE(marcadas(e), QList<int>{2});
        // Arrow keys toggle every row passed.
        e->MSHFlexGrid1->setFocus();
        // Clicking row 2 while it is marked unmarks it. Each Down arrow then enters the next row,
        // marking rows 3 and 4.
        clicEnCelda(e, 2, 1);
        QCOMPARE(marcadas(e), QList<int>{});
        QTest::keyClick(e->MSHFlexGrid1, Qt::Key_Down);
        QTest::keyClick(e->MSHFlexGrid1, Qt::Key_Down);
        QCOMPARE(marcadas(e), (QList<int>{3, 4}));
        script.verifyDone();
    }

    void allClientsMarksEveryRowAndClearingStartsAgain()
    {
        ScriptedModal script;
        for (int i = 1; i <= 3; ++i)
            cliente(QStringLiteral("000%1").arg(i), QStringLiteral("CLIENTE %1").arg(i));
        Etiquetas *e = abrir();
        // All clients marks every row and locks the grid. Going back to manual keeps the marks,
        // while KewlButtons1 clears them and returns to manual.
        hacerClic(e->OptionTodos);
        QVERIFY(!e->MSHFlexGrid1->isEnabled());
        QCOMPARE(marcadas(e), (QList<int>{2, 3, 4}));
        hacerClic(e->OptionManual);  // the marks stay
        QVERIFY(e->MSHFlexGrid1->isEnabled());
        QCOMPARE(marcadas(e), (QList<int>{2, 3, 4}));
        hacerClic(e->OptionTodos);
        hacerClic(e->KewlButtons1);
        QCOMPARE(marcadas(e), QList<int>{});
        QVERIFY(e->OptionManual->isChecked());
        QVERIFY(e->MSHFlexGrid1->isEnabled());
        script.verifyDone();
    }

    void comingBackToTheWindowTogglesTheFirstClient()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        cliente(QStringLiteral("0002"), QStringLiteral("BEATRIZ"));
        Etiquetas *e = abrir();
        QCOMPARE(marcadas(e), QList<int>{2});
        // Coming back to the labels window once the main window is active again toggles row 2,
        // here from marked to unmarked.
        menu->setEnabled(true);
        menu->Show();
        e->Show();
        QCOMPARE(marcadas(e), QList<int>{});
        script.verifyDone();
    }

    void searching_data()
    {
        // opcion picks the search radio: 0 code, 1 tax number, 2 name, 3 surname, 4 plate. Code
        // matches only from the start, so 02 finds nothing. % and _ are matched as plain
        // characters. A plate search lists a client once per matching vehicle, so 0002 appears
        // twice.
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("lista");
        QTest::newRow("code") << 0 << "000" << QStringList{"0001", "0002", "0003", "0004"};
        QTest::newRow("code prefix only") << 0 << "02" << QStringList{};
        QTest::newRow("tax number") << 1 << "12" << QStringList{"0002"};
        QTest::newRow("name") << 2 << "ju" << QStringList{"0001"};
        QTest::newRow("surname: a later word") << 3 << "gar" << QStringList{"0001", "0003"};
        QTest::newRow("surname is not the first word") << 3 << "ju" << QStringList{};
        QTest::newRow("plate: once per matching vehicle") << 4 << "M" << QStringList{"0002", "0002", "0004"};
        QTest::newRow("apostrophe stays a text") << 2 << "O'B" << QStringList{"0004"};
        QTest::newRow("injection stays a text") << 2 << "x' or '1'='1" << QStringList{};
        QTest::newRow("nothing found") << 2 << "ZZZ" << QStringList{};
        QTest::newRow("percent finds itself") << 0 << "%" << QStringList{};
        QTest::newRow("underscore finds itself") << 0 << "00_" << QStringList{};
    }
    void searching()
    {
        QFETCH(int, opcion);
        QFETCH(QString, texto);
        QFETCH(QStringList, lista);
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("JUAN GARCIA"), QStringLiteral("99X"));
        cliente(QStringLiteral("0002"), QStringLiteral("PEDRO LOPEZ"), QStringLiteral("12345678Z"));
        cliente(QStringLiteral("0003"), QStringLiteral("ANA GARRIDO"), QStringLiteral("88Y"));
        cliente(QStringLiteral("0004"), QStringLiteral("O'BRIEN"), QStringLiteral("77W"));
        vehiculo(QStringLiteral("0002"), QStringLiteral("M-1234-AB"));
        vehiculo(QStringLiteral("0002"), QStringLiteral("M-9999-ZZ"));
        vehiculo(QStringLiteral("0004"), QStringLiteral("M-5555-CC"));
        // B-1111-DD does not start with M, so client 0001 has no plate that the M search finds.
        vehiculo(QStringLiteral("0001"), QStringLiteral("B-1111-DD"));
        Etiquetas *e = abrir();
        e->Option1[opcion]->setChecked(true);
        QTest::keyClicks(e->txtBusqueda, texto);
        QStringList encontrados = codigos(e);
        if (opcion == 4)
            encontrados.sort();  // a plate search has no order of its own
        QCOMPARE(encontrados, lista);
        // Every new search result starts with no row marked, not even the first.
        QCOMPARE(marcadas(e), QList<int>{});  // a new list starts unmarked
        script.verifyDone();
    }

    void threeLabelsFromCell15GoOnToASecondPage()
    {
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"), QString(), QStringLiteral("C/ SOL 2"),
                QStringLiteral("LEON"), QStringLiteral("LEON"), QStringLiteral("24001"));
        cliente(QStringLiteral("0002"), QStringLiteral("BEATRIZ"));
        cliente(QStringLiteral("0003"), QStringLiteral("CARLOS"), QString(), QStringLiteral("AV. PAZ 7"),
                QStringLiteral("TOLEDO"), QStringLiteral("TOLEDO"), QString());
        cliente(QStringLiteral("0004"), QStringLiteral("DIANA"));
        QList<Pagina> paginas;
        ScriptedModal script;
        script.answerWith(imprimirEnPdf(paginas));
        Etiquetas *e = abrir();
        QVERIFY(QTest::qWaitForWindowActive(e));
        // ANA is marked on opening. CARLOS and DIANA are rows 4 and 5, so three labels print in
        // code order.
        clicEnCelda(e, 4, 1);  // ANA is marked already; CARLOS
        clicEnCelda(e, 5, 1);  // DIANA
        // Starting at cell 15 moves the highlight from cell 1 to 15. ANA fills cell 15, CARLOS
        // cell 16, and DIANA goes on to cell 1 of a second page.
        hacerClic(e->Label1[15]);
        QCOMPARE(e->Shape1[15]->palette().color(QPalette::Window), QColor(176, 224, 238));
        QCOMPARE(e->Shape1[1]->palette().color(QPalette::Window), QColor(Qt::white));
        hacerClic(e->CmdImprimir);

        QCOMPARE(script.count(), 1);
        QCOMPARE(script.shown().first().kind, modal::Prompt::Print);
        QCOMPARE(paginas.size(), 2);
        QCOMPARE(palabrasEnCelda(paginas[0], 15), (QStringList{"ANA", "C/", "SOL", "2", "24001", "LEON", "LEON"}));
        QCOMPARE(palabrasEnCelda(paginas[0], 16), (QStringList{"CARLOS", "AV.", "PAZ", "7", "TOLEDO", "TOLEDO"}));
        QCOMPARE(palabrasEnCelda(paginas[1], 1), (QStringList{"DIANA", "C/", "MAYOR", "1", "28001", "MADRID", "MADRID"}));
        // ANA's 7 words plus CARLOS's 6 (he has no postcode) make 13 on the first page. DIANA's 7
        // are the only words on the second.
        QCOMPARE(paginas[0].size(), 13);
        QCOMPARE(paginas[1].size(), 7);
        QVERIFY(!e->isLoaded());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void sixteenLabelsFromCellOneFillOnePage()
    {
        for (int i = 1; i <= 16; ++i)
            cliente(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("CLIENTE%1").arg(i));
        QList<Pagina> paginas;
        ScriptedModal script;
        script.answerWith(imprimirEnPdf(paginas));
        Etiquetas *e = abrir();
        hacerClic(e->OptionTodos);
        hacerClic(e->CmdImprimir);
        QCOMPARE(paginas.size(), 1);
        for (int celda = 1; celda <= 16; ++celda)
            QCOMPARE(palabrasEnCelda(paginas[0], celda).value(0), QStringLiteral("CLIENTE%1").arg(celda));
        script.verifyDone();
    }

    void allClientsAfterAPlateSearchPrintsAClientOncePerVehicle()
    {
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        cliente(QStringLiteral("0002"), QStringLiteral("BEATRIZ"));
        vehiculo(QStringLiteral("0002"), QStringLiteral("M-1234-AB"));
        vehiculo(QStringLiteral("0002"), QStringLiteral("M-9999-ZZ"));
        QList<Pagina> paginas;
        ScriptedModal script;
        script.answerWith(imprimirEnPdf(paginas));
        Etiquetas *e = abrir();
        e->Option1[4]->setChecked(true);
        QTest::keyClicks(e->txtBusqueda, QStringLiteral("M-"));
        // After searching plates for M-, the list holds BEATRIZ once per vehicle and ANA, who has
        // none, not at all. All clients then prints two labels and leaves cell 3 empty.
        hacerClic(e->OptionTodos);
        hacerClic(e->CmdImprimir);
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(palabrasEnCelda(paginas[0], 1).value(0), QStringLiteral("BEATRIZ"));
        QCOMPARE(palabrasEnCelda(paginas[0], 2).value(0), QStringLiteral("BEATRIZ"));
        QVERIFY(palabrasEnCelda(paginas[0], 3).isEmpty());
        script.verifyDone();
    }

    void printingAnEmptyListSendsNothingAndCloses()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        Etiquetas *e = abrir();
        QTest::keyClicks(e->txtBusqueda, QStringLiteral("ZZZ"));
        QCOMPARE(e->MSHFlexGrid1->Rows(), 0);
        // Printing an empty list shows no print prompt, yet still closes the window and re-enables
        // the main window.
        hacerClic(e->CmdImprimir);
        QCOMPARE(script.count(), 0);
        QVERIFY(!e->isLoaded());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void aPrintThatDidNotGoOutKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("error");
        QTest::newRow("cancelled") << false;
        QTest::newRow("printer error") << true;
    }
    void aPrintThatDidNotGoOutKeepsTheWindow()
    {
        QFETCH(bool, error);
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        ScriptedModal script;
        // The responder throws a DbError as the printer would, and the window must then show it as
        // a Critical message. Otherwise the print prompt is simply cancelled.
        if (error) {
            script.answerWith([](const modal::Prompt &) -> modal::Answer {
                throw DbError(QStringLiteral("No se ha podido imprimir en HP"));
            });
            script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok,
                          QStringLiteral("the printer's error"));
        } else {
            script.expect(esImpresion, modal::Cancel, QStringLiteral("the labels"));
        }
        Etiquetas *e = abrir();
        hacerClic(e->Label1[5]);
        hacerClic(e->CmdImprimir);
        // After either outcome the window stays open with its start cell still 5, and the main
        // window stays disabled.
        QVERIFY(e->isVisible());
        QCOMPARE(e->labelPosition(), 5);
        QVERIFY(!menu->isEnabled());
        script.verifyDone();
    }

    void salirEnablesTheMainWindow()
    {
        ScriptedModal script;
        cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        Etiquetas *e = abrir();
        QVERIFY(!menu->isEnabled());
        // Salir unloads the window and re-enables the main window without showing any prompt.
        hacerClic(e->CmdSalir);
        QVERIFY(!e->isLoaded());
        QVERIFY(menu->isEnabled());
        QCOMPARE(script.count(), 0);
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestEtiquetas)
#include "tst_etiquetas.moc"
