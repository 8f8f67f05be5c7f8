// The shape of the search windows on a real database, through a search of its own over the clients: the per-key
// query by option, what the grid shows without hits, the header sort and its direction across openings, the step
// from the row entered to its record, what closing does to the opener, a list that cannot be read, and a search
// whose option checked at opening is none of its options, which stops the program naming the window.
#include "platform/data/database.h"
#include "platform/datacontrol.h"
#include "platform/searchwindow.h"
#include "fixture.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>

namespace {

class BusquedaPrueba : public SearchWindow {
public:
    using SearchWindow::Shape;
    using SearchWindow::Option;
    using SearchWindow::Sorting;

    explicit BusquedaPrueba(Shape forma, QString inicial = QString())
        : SearchWindow(std::move(forma)), m_inicial(std::move(inicial))
    {
    }

    DataControl *AdodcLista = nullptr;
    QStringList aceptados;  // the ids handed on

protected:
    void createControls() override
    {
        AdodcLista = new DataControl(body());
        SearchWindow::createControls();
    }
    DataControl *list() const override { return AdodcLista; }
    QString initialQuery(QVariantList &) const override
    {
        return m_inicial.isEmpty() ? QStringLiteral("select Id_Cli,Codigo,Nombre from Clientes order by Codigo") : m_inicial;
    }
    void accept() override { aceptados << Text1->text(); }

private:
    QString m_inicial;
};

// A search of its own class, loaded with no file (it reads no list): its options are numbered as given ("0 2"), and
// `checked` is the one its shape checks.
class BusquedaMarcada : public SearchWindow {
    Q_OBJECT
public:
    BusquedaMarcada(const QList<int> &indices, int marcada)
        : SearchWindow({.options = opciones(indices), .checked = marcada, .gridName = QStringLiteral("Colores")})
    {
        setObjectName(QStringLiteral("BusquedaMarcada"));
    }

    DataControl *AdodcLista = nullptr;

protected:
    void createControls() override
    {
        AdodcLista = new DataControl(body());
        SearchWindow::createControls();
    }
    void Form_Load() override {}
    DataControl *list() const override { return AdodcLista; }
    QString initialQuery(QVariantList &) const override { return QString(); }

private:
    static QList<Option> opciones(const QList<int> &indices)
    {
        QList<Option> out;
        for (int i : indices)
            out.append({i, QStringLiteral("Opción %1").arg(i),
                        QStringLiteral("select Id_Color from Colores where Nombre like ? escape '\\'")});
        return out;
    }
};

// The process started by theCheckedOptionIsOneOfTheOptions: "--marcada INDICES CHECKED" loads the window and
// prints the name of the option checked.
int cargarMarcada(const QString &indices, int marcada)
{
    QList<int> lista;
    for (const QString &i : indices.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        lista.append(i.toInt());
    BusquedaMarcada b(lista, marcada);
    b.Load();
    for (int i : b.Option1.indexes())
        if (b.Option1[i]->isChecked())
            std::printf("%s\n", qPrintable(b.Option1[i]->objectName()));
    return 0;
}

// An opener that can be closed.
class Abridor : public Form {
protected:
    void createControls() override {}
};

using Shape = BusquedaPrueba::Shape;
using Sorting = BusquedaPrueba::Sorting;

const QString PorCodigo = QStringLiteral("select Id_Cli,Codigo,Nombre from Clientes where Codigo like ? escape '\\'");
const QString PorNombre = QStringLiteral("select Id_Cli,Codigo,Nombre from Clientes where Nombre like ? escape '\\'");

Shape forma(Sorting orden = Sorting::None, bool filaLibre = true)
{
    return Shape{
        .options = {{0, QStringLiteral("Código"), PorCodigo},
                    {2, QStringLiteral("Nombre"), PorNombre},
                    {3, QStringLiteral("Apellido"), PorNombre, QStringLiteral("% ")}},
        .checked = 2,
        .gridName = QStringLiteral("Clientes"),
        .spareRow = filaLibre,
        .idField = QStringLiteral("Id_Cli"),
        .hiddenName = QStringLiteral("Id_Cli"),
        .sorting = orden,
        .size = QSize(500, 400),
    };
}

QStringList columna(FlexGrid *g, int col)
{
    QStringList out;
    for (int r = g->FixedRows() + (g->SpareRow() ? 1 : 0); r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

void pulsarCabecera(FlexGrid *g, int col)
{
    QHeaderView *h = g->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
}

void pulsarFila(FlexGrid *g, int row)
{
    const QModelIndex i = g->model()->index(row - g->FixedRows(), 1);
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
}

}  // namespace

class TestVentanaBusqueda : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> programa;
    std::unique_ptr<Abridor> abridor;

    std::shared_ptr<Database> db() { return Database::open(programa->databasePath()); }

    qlonglong cliente(const QString &codigo, const QString &nombre)
    {
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values (?, ?)"), {codigo, nombre});
        return db()->lastInsertId();
    }

    // Opened as the openers do: the opener disabled, then the search shown.
    void abrir(BusquedaPrueba &b)
    {
        abridor->setEnabled(false);
        b.LlamadoDesde = abridor.get();
        b.Show();
    }

private slots:
    void init()
    {
        programa = std::make_unique<TempProgram>();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        DataControl::setOpenDatabase([path = programa->databasePath()] { return path; });
        cliente(QStringLiteral("A1"), QStringLiteral("ZOE GARCIA"));
        cliente(QStringLiteral("B2"), QStringLiteral("ANA 50% RUIZ"));
        cliente(QStringLiteral("C3"), QStringLiteral("MARIA_GARCIA"));
        cliente(QStringLiteral("A_4"), QStringLiteral("GARCIA PEREZ"));
        abridor = std::make_unique<Abridor>();
        abridor->Show();
    }

    void cleanup()
    {
        abridor.reset();
        DataControl::setOpenDatabase({});
        Database::closeAll();
        programa.reset();
    }

    // The option checked at opening is one of the search's options, by its index: one that is none of them (a code
    // and a name copied from the staff search, options 0 and 2, renumbered 0 and 1 with `.checked = 2` left as it
    // was) stops the program as the window loads, and what it says names the window, the option and the options it
    // has. The window loads in a process of its own, which the mistake ends.
    void theCheckedOptionIsOneOfTheOptions_data()
    {
        QTest::addColumn<QString>("indices");
        QTest::addColumn<int>("marcada");
        QTest::addColumn<QString>("dice");  // empty: the window loads with that option checked
        const QString ninguna =
            QStringLiteral("BusquedaMarcada: the option checked at opening, Option1_%1, is none of its options (%2)");
        QTest::newRow("0 and 2, checked 2") << "0 2" << 2 << "";
        QTest::newRow("0 and 1, checked 1") << "0 1" << 1 << "";
        QTest::newRow("0 and 1, checked 0") << "0 1" << 0 << "";
        QTest::newRow("0 and 1, checked 2") << "0 1" << 2 << ninguna.arg(2).arg("Option1_0, Option1_1");
        QTest::newRow("0 and 2, checked 1") << "0 2" << 1 << ninguna.arg(1).arg("Option1_0, Option1_2");
        QTest::newRow("0 and 1, checked -1") << "0 1" << -1 << ninguna.arg(-1).arg("Option1_0, Option1_1");
    }

    void theCheckedOptionIsOneOfTheOptions()
    {
        QFETCH(QString, indices);
        QFETCH(int, marcada);
        QFETCH(QString, dice);
        QProcess hijo;
        hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--marcada"), indices, QString::number(marcada)});
        QVERIFY2(hijo.waitForFinished(60000), "the window's process did not end");
        const QString salida = QString::fromUtf8(hijo.readAllStandardOutput()).trimmed();
        const QString errores = QString::fromUtf8(hijo.readAllStandardError());
        if (dice.isEmpty()) {
            QVERIFY2(hijo.exitStatus() == QProcess::NormalExit && hijo.exitCode() == 0, qPrintable(errores));
            QCOMPARE(salida, QStringLiteral("Option1_%1").arg(marcada));
        } else {
            const QString fin = hijo.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                         : QStringLiteral("exited");
            QVERIFY2(errores.contains(dice), qPrintable(QStringLiteral("the process %1 (code %2) saying: %3")
                                                            .arg(fin)
                                                            .arg(hijo.exitCode())
                                                            .arg(errores)));
            QCOMPARE(hijo.exitStatus(), QProcess::CrashExit);
            QCOMPARE(salida, QString());
        }
    }

    // The option's statement with the typed text as a literal beginning (of a later word for "Apellido"); without
    // hits the grid shows nothing, or the list's header when it stays on the list.
    void typingSearchesByTheOption_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("siempreEnLista");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("name") << 2 << "GAR" << false << QStringList{"A_4"};
        QTest::newRow("a later word") << 3 << "GAR" << false << QStringList{"A1"};
        QTest::newRow("code, underscore is itself") << 0 << "A_" << false << QStringList{"A_4"};
        QTest::newRow("a later word, percent is itself") << 3 << "50%" << false << QStringList{"B2"};
        QTest::newRow("no hits: nothing") << 2 << "XX" << false << QStringList{};
        QTest::newRow("no hits: the list's header") << 2 << "XX" << true << QStringList{};
    }

    void typingSearchesByTheOption()
    {
        QFETCH(int, opcion);
        QFETCH(QString, tecleado);
        QFETCH(bool, siempreEnLista);
        QFETCH(QStringList, codigos);
        ScriptedModal script;
        Shape f = forma();
        f.alwaysOnList = siempreEnLista;
        BusquedaPrueba b(f);
        abrir(b);
        QCOMPARE(columna(b.MSHFlexGrid1, 1), (QStringList{"A1", "A_4", "B2", "C3"}));
        b.Option1[opcion]->click();
        b.txtBusqueda->setText(tecleado);
        QCOMPARE(columna(b.MSHFlexGrid1, 1), codigos);
        if (!codigos.isEmpty() || siempreEnLista) {
            QCOMPARE(b.MSHFlexGrid1->DataSource(), b.AdodcLista);
            QCOMPARE(b.MSHFlexGrid1->RowHeight(1), 0);
            QCOMPARE(b.MSHFlexGrid1->Cols(), 3);
        } else {
            QCOMPARE(b.MSHFlexGrid1->DataSource(), b.AdodcInutil);
            QCOMPARE(b.MSHFlexGrid1->Rows(), 0);
        }
        script.verifyDone();
    }

    // One click on the name's header, the window opened again, one more click: the second click goes on from the
    // direction the first one left, starts upwards again, or a header does not sort at all.
    void headerClicksAcrossOpenings_data()
    {
        QTest::addColumn<int>("orden");
        QTest::addColumn<QStringList>("primero");
        QTest::addColumn<QStringList>("segundo");
        QTest::newRow("no sort") << int(Sorting::None) << QStringList{"A1", "A_4", "B2", "C3"}
                                 << QStringList{"A1", "A_4", "B2", "C3"};
        QTest::newRow("kept while the program runs") << int(Sorting::KeptWhileRunning) << QStringList{"B2", "A_4", "C3", "A1"}
                                                     << QStringList{"A1", "C3", "A_4", "B2"};
        QTest::newRow("again at each opening") << int(Sorting::AscendingAtOpening) << QStringList{"B2", "A_4", "C3", "A1"}
                                               << QStringList{"B2", "A_4", "C3", "A1"};
    }

    void headerClicksAcrossOpenings()
    {
        QFETCH(int, orden);
        QFETCH(QStringList, primero);
        QFETCH(QStringList, segundo);
        ScriptedModal script;
        BusquedaPrueba b(forma(Sorting(orden)));
        abrir(b);
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        pulsarCabecera(b.MSHFlexGrid1, 2);
        QCOMPARE(columna(b.MSHFlexGrid1, 1), primero);
        b.CmdAcciones[2]->click();
        abrir(b);
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        pulsarCabecera(b.MSHFlexGrid1, 2);
        QCOMPARE(columna(b.MSHFlexGrid1, 1), segundo);
        script.verifyDone();
    }

    // The record of the row entered becomes current (Text1 shows its id), whether the rows keep the list's order
    // under a spare row or not, or were sorted; "Seleccionar" hands that record on and closes.
    void theRowEnteredIsTheRecordHandedOn_data()
    {
        QTest::addColumn<int>("orden");
        QTest::addColumn<bool>("filaLibre");
        QTest::newRow("list order") << int(Sorting::None) << false;
        QTest::newRow("list order under a spare row") << int(Sorting::None) << true;
        QTest::newRow("sorted") << int(Sorting::KeptWhileRunning) << true;
    }

    void theRowEnteredIsTheRecordHandedOn()
    {
        QFETCH(int, orden);
        QFETCH(bool, filaLibre);
        ScriptedModal script;
        BusquedaPrueba b(forma(Sorting(orden), filaLibre));
        abrir(b);
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        FlexGrid *g = b.MSHFlexGrid1;
        if (Sorting(orden) != Sorting::None)
            pulsarCabecera(g, 2);
        const QString id = db()->scalar(QStringLiteral("select Id_Cli from Clientes where Codigo = 'C3'")).toString();
        const int fila = int(columna(g, 1).indexOf(QStringLiteral("C3"))) + (filaLibre ? 2 : 1);
        pulsarFila(g, fila);
        QCOMPARE(b.Text1->text(), id);
        QCOMPARE(b.AdodcLista->recordset()->Fields(QStringLiteral("Codigo")).toString(), QStringLiteral("C3"));
        b.CmdAcciones[1]->click();
        QCOMPARE(b.aceptados, QStringList{id});
        QVERIFY(!b.isLoaded());
        script.verifyDone();
    }

    // Closing gives the opener back its use while it is open; a search told so leaves it as it is.
    void closingAndTheOpener_data()
    {
        QTest::addColumn<bool>("devolverUso");
        QTest::addColumn<bool>("abridorAbierto");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("given back") << true << true << true;
        QTest::newRow("opener gone") << true << false << false;
        QTest::newRow("left as it is") << false << true << false;
    }

    void closingAndTheOpener()
    {
        QFETCH(bool, devolverUso);
        QFETCH(bool, abridorAbierto);
        QFETCH(bool, habilitado);
        ScriptedModal script;
        Shape f = forma();
        f.returnUse = devolverUso;
        BusquedaPrueba b(f);
        abrir(b);
        if (!abridorAbierto)
            abridor->Unload();
        b.CmdAcciones[2]->click();
        QVERIFY(!b.isLoaded());
        QCOMPARE(abridor->isEnabled(), habilitado);
        QVERIFY(!b.AdodcLista->recordset());
        QVERIFY(b.aceptados.isEmpty());
        script.verifyDone();
    }

    // A list that cannot be read: passed over (the window opens empty, the search leaves the list as it was)
    // or said, as the search chooses.
    void aListThatCannotBeRead_data()
    {
        QTest::addColumn<bool>("alAbrir");
        QTest::addColumn<bool>("avisar");
        QTest::newRow("opening, passed over") << true << false;
        QTest::newRow("opening, said") << true << true;
        QTest::newRow("a key, passed over") << false << false;
        QTest::newRow("a key, said") << false << true;
    }

    void aListThatCannotBeRead()
    {
        QFETCH(bool, alAbrir);
        QFETCH(bool, avisar);
        ScriptedModal script;
        const QString mala = QStringLiteral("select Id_Cli,Codigo,Nombre from NoHayTabla where Nombre like ? escape '\\'");
        Shape f = forma();
        f.reportOnOpen = avisar;
        f.reportOnSearch = avisar;
        f.noSelectWhenEmpty = true;
        if (!alAbrir)
            f.options.append({4, QStringLiteral("Otra"), mala});
        BusquedaPrueba b(f, alAbrir ? QStringLiteral("select Id_Cli,Codigo,Nombre from NoHayTabla") : QString());
        if (avisar)
            script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, "the error");
        abridor->setEnabled(false);
        b.LlamadoDesde = abridor.get();
        b.run([&] { b.Show(); });
        if (alAbrir) {
            QCOMPARE(b.isLoaded(), !avisar);
            if (!avisar) {
                QCOMPARE(b.MSHFlexGrid1->Rows(), 0);
                QVERIFY(!b.CmdAcciones[1]->isEnabled());
            }
        } else {
            b.Option1[4]->click();
            b.txtBusqueda->setText(QStringLiteral("A"));
            QVERIFY(b.isVisible());
            QCOMPARE(columna(b.MSHFlexGrid1, 1), (QStringList{"A1", "A_4", "B2", "C3"}));
        }
        script.verifyDone();
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--marcada") == 0) {
        QApplication app(argc, argv);
        return cargarMarcada(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    QApplication app(argc, argv);
    TestVentanaBusqueda test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ventanabusqueda.moc"
