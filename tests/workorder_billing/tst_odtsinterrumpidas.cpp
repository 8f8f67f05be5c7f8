// A workstation killed (SIGKILL) while it fills a new work order: the file holds the order as far as it was filled, its
// header with its lines and the stock they took, or nothing of it; never a line without its header. An order in the
// file is one the list shows and the user can open or delete, and the next order follows the numbers stored. The
// other workstation is this program started again (otropuesto.h).
#include "busquedavehiculos.h"
#include "flexgrid.h"
#include "lineasodt.h"
#include "listodt.h"
#include "odts.h"
#include "ordenesfixture.h"
#include "otraconexion.h"
#include "otropuesto.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

namespace {

// The workstation this process plays: the test's own fixture, or the child's.
OrdenesFixture *puesto = nullptr;

// The article the material lines take, two units each.
const QString Articulo = QStringLiteral("A");

// A plain connection of a third program that reads the file as it is on disk (read-write, so that it can recover
// what a killed workstation left in its rollback journal or write-ahead log).
struct Fichero : OtraConexion {
    explicit Fichero(const QString &ruta) : OtraConexion(ruta, 10000) {}
};

// The order-number column of each line table.
const QList<QPair<QString, QString>> TablasLineas = {{QStringLiteral("TrabajosRealizar_ODT"), QStringLiteral("NODT")},
                                                     {QStringLiteral("TrabajosRealizadosODT"), QStringLiteral("NODT")},
                                                     {QStringLiteral("MaterialesODT"), QStringLiteral("NODT")},
                                                     {QStringLiteral("LineasLibresODT"), QStringLiteral("nODT")}};

// A new order from the vehicle search, as "Ord. Trabajo" opens it.
ODTS *nuevaOrden()
{
    Menu *menu = puesto->menu;
    BusquedaVehiculos *b = form<BusquedaVehiculos>();
    menu->setEnabled(false);
    b->LlamadoDesde = menu;
    b->Show();
    b->run([b] { b->CmdSeleccionar_Click(); });
    ODTS *e = form<ODTS>();
    return e->isLoaded() ? e : nullptr;
}

void trabajo(ODTS *e)
{
    e->SSTab1->setCurrentIndex(0);
    e->Combo2->setFocus();
    QTest::keyClicks(e->Combo2, QStringLiteral("REVISION"));
    QTest::keyClick(e->Combo2, Qt::Key_Return);
}

void manoObra(ODTS *e)
{
    aceptarManoObra(e, QStringLiteral("CAMBIO DE ACEITE"));
}

void material(ODTS *e)
{
    e->SSTab1->setCurrentIndex(2);
    e->TxtCodArt->setText(Articulo);
    e->TxtUnidades->setText(QStringLiteral("2"));
    e->TxtDescArt->setText(QStringLiteral("0"));
    e->KewlButtons5->click();
}

void libre(ODTS *e)
{
    e->SSTab1->setCurrentIndex(3);
    e->Text9->setText(QStringLiteral("GRUA"));
    e->Text10->setText(QStringLiteral("1"));
    e->Text11->setText(QStringLiteral("10"));
    e->Text12->setText(QStringLiteral("0"));
    e->KewlButtons6->click();
}

// A new order with a job and a material line of two units, left open without "Guardar ODT": its number.
QString aMedias()
{
    ODTS *e = nuevaOrden();
    if (!e)
        return QString();
    trabajo(e);
    material(e);
    return e->TxtNODT->text();
}

// One step of filling new orders one after another, as a person fills them: the order opened, a job, a labour
// line, two units of the article, a free line, then the kilometres and "Crear albaran" (which saves it). The
// number the step worked on.
QString paso()
{
    static int n = 0;
    static ODTS *e = nullptr;
    const int p = n++ % 6;
    if (p == 0) {
        e = nuevaOrden();
        return e ? e->TxtNODT->text() : QString();
    }
    if (!e || !e->isLoaded())
        return QString();
    const QString numero = e->TxtNODT->text();
    switch (p) {
    case 1:
        trabajo(e);
        break;
    case 2:
        manoObra(e);
        break;
    case 3:
        material(e);
        break;
    case 4:
        libre(e);
        break;
    default:
        e->SSTab1->setCurrentIndex(0);
        e->txtKm->setText(QStringLiteral("1000"));
        e->CmdAlbaran->click();
        break;
    }
    return numero;
}

void registrarPuestos()
{
    const auto preparar = [](const QString &carpeta, const QString &ruta) {
        static OrdenesFixture propio;
        propio.iniciarPuesto(carpeta, ruta);
        NumODT = QStringLiteral("ODT/&");
        puesto = &propio;
    };
    otropuesto::registrar(QStringLiteral("a medias"), {preparar, [] { return aMedias(); }});
    otropuesto::registrar(QStringLiteral("rellenando"), {preparar, [] { return paso(); }});
}

}  // namespace

class TestOdtsInterrumpidas : public QObject {
    Q_OBJECT
    OrdenesFixture f;

    QString carpeta() const { return f.programa->folder(); }
    QString ruta() const { return f.programa->databasePath(); }

    void iniciar(int stock)
    {
        f.iniciar();
        // Work-order numbers under "ODT/", the settings file in the program folder as an installation has it.
        NumODT = QStringLiteral("ODT/&");
        QVERIFY(settings::saveConf());
        puesto = &f;
        const int cli = f.cliente(QStringLiteral("0001"), QStringLiteral("JOSE GARCIA"));
        f.vehiculo(cli, QStringLiteral("SEAT"), QStringLiteral("IBIZA"), QStringLiteral("1234ABC"));
        f.db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, PrecioVenta, StockInicial) values (?, 'FILTRO', 12.5, ?)"),
                        {Articulo, stock});
    }

    ListOdt *abrirLista()
    {
        f.menu->toolbarButton(QStringLiteral("List. ODT"))->click();
        return form<ListOdt>();
    }
    static QStringList listados(FlexGrid *g)
    {
        QStringList out;
        for (int r = 2; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 1);
        out.sort();
        return out;
    }
    static void elegir(ListOdt *l, const QString &nodt)
    {
        for (int r = 2; r < l->MshOdts->Rows(); ++r) {
            if (l->MshOdts->TextMatrix(r, 1) == nodt) {
                l->MshOdts->setRow(r);
                l->MshOdts_EnterCell();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("not listed: ") + nodt));
    }

    // What must hold of the file whatever moment the workstation was killed at: whole; no line without its header;
    // every header one the list can show (its client and vehicle) under a number of its own, with the net amount of the
    // lines it holds; the article's stock what the material lines of the stored orders took; and the orders a
    // preview showed stored with their delivery note.
    void comprobarFichero(int stockInicial, const QStringList &vistas = {})
    {
        Fichero l(ruta());
        QCOMPARE(l.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        for (const auto &t : TablasLineas)
            QCOMPARE(l.columna(QStringLiteral("select distinct %2 from %1 where %2 not in (select NODT from ODTS)").arg(t.first, t.second)),
                     QStringList());
        QCOMPARE(l.numero(QStringLiteral("select count(*) - count(distinct NODT) from ODTS")), 0LL);
        QCOMPARE(l.numero(QStringLiteral("select count(*) from ODTS o where not exists (select 1 from Clientes c, Vehiculos v "
                                         "where c.Id_Cli = o.Id_Cli and v.Id_Veh = o.Id_Coche) or o.Interna not in ('No', 'Si')")),
                 0LL);
        QCOMPARE(l.numero(QStringLiteral(
                     "select count(*) from ODTS o where abs(coalesce(o.Nominal, 0) - "
                     "(select total(TFacturado * Precio * (100 - Dto) / 100) from TrabajosRealizadosODT x where x.NODT = o.NODT) - "
                     "(select total(Unidades * Precio * (100 - Dto) / 100) from MaterialesODT x where x.NODT = o.NODT) - "
                     "(select total(Unidades * Precio * (100 - Dto) / 100) from LineasLibresODT x where x.nODT = o.NODT)) > 0.005")),
                 0LL);
        QCOMPARE(l.numero(QStringLiteral("select cast(StockInicial + (select total(Unidades) from MaterialesODT m join ODTS o "
                                         "on o.NODT = m.NODT where m.NArticulo = ?) as integer) from Articulos where Codigo = ?"),
                          {Articulo, Articulo}),
                 qlonglong(stockInicial));
        for (const QString &v : vistas) {
            const QString formula = v.section(QLatin1Char('|'), 1);
            const QString nodt = formula.section(QLatin1Char('\''), 1, 1);
            QVERIFY2(l.numero(QStringLiteral("select count(*) from ODTS where NODT = ? and NAlbaran <> 'No'"), nodt) == 1,
                     qPrintable(v));
        }
    }

private slots:
    void cleanup() { f.terminarAlCentimo(); }

    // A new order, a job, a material line of 2 units (stock 100 -> 98), the program killed before "Guardar ODT",
    // twice: both orders are in the file with their lines, the stock is 96 as they account for it, the list shows
    // them; one is opened and saved, the other deleted (its units back); the next order follows the numbers stored.
    void aNewOrderKilledBeforeItsSaveIsStoredWhole()
    {
        iniciar(100);
        QStringList numeros;
        for (int vez = 0; vez < 2; ++vez) {
            otropuesto::Puesto otro(QStringLiteral("a medias"), carpeta(), ruta());
            QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
            otro.pedir(1);
            QVERIFY2(otro.esperar(1), qPrintable(otro.salidaDeError()));
            otro.matar();
            numeros << otro.hechos().first();
            QVERIFY2(otro.avisos().isEmpty(), qPrintable(otro.avisos().join(QLatin1Char('\n'))));
        }
        QCOMPARE(numeros, (QStringList{QStringLiteral("ODT/00001"), QStringLiteral("ODT/00002")}));
        comprobarFichero(100);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f.valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 96.0);
        for (const QString &n : numeros) {
            QCOMPARE(f.valor(QStringLiteral("select Nominal from ODTS where NODT=?"), {n}).toDouble(), 25.0);
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from TrabajosRealizar_ODT where NODT=?"), {n}), 1);
            QCOMPARE(f.valor(QStringLiteral("select total(Unidades) from MaterialesODT where NODT=?"), {n}).toDouble(), 2.0);
        }

        ScriptedModal script;
        ListOdt *l = abrirLista();
        QCOMPARE(listados(l->MshOdts), numeros);
        elegir(l, numeros[1]);
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar esta ODT"));
        l->CmdEliminar->click();
        QCOMPARE(f.valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 98.0);
        QCOMPARE(listados(l->MshOdts), QStringList{numeros[0]});
        elegir(l, numeros[0]);
        l->CmdEditar->click();
        ODTS *e = form<ODTS>();
        QVERIFY(e->isVisible());
        QCOMPARE(e->TxtNODT->text(), numeros[0]);
        QCOMPARE(e->MSHFlexGrid1->TextMatrix(0, 2), QStringLiteral("REVISION"));
        QCOMPARE(e->MSHMateriales->TextMatrix(1, 1), Articulo);
        QCOMPARE(e->TxtTotal->text().isEmpty(), false);
        e->SSTab1->setCurrentIndex(0);
        e->txtKm->setText(QStringLiteral("1000"));
        script.answer(modal::Ok, QStringLiteral("ODT Guardada con éxito"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        e->CmdGuardar->click();
        QVERIFY(!e->isLoaded());
        QCOMPARE(f.valor(QStringLiteral("select Nominal from ODTS where NODT=?"), {numeros[0]}).toDouble(), 25.0);
        comprobarFichero(100);

        // The next order takes the number after the highest stored: no number is lost to a killed order.
        e = nuevaOrden();
        QVERIFY(e);
        QCOMPARE(e->TxtNODT->text(), QStringLiteral("ODT/00002"));
        script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
        e->Command6->click();
        script.verifyDone();
    }

    // The crash test: a workstation filling new orders one after another is killed a dozen times at moments spread over
    // the filling (after a given number of steps, and at random): after each kill the file is whole, holds no line
    // without its header, and the stock is what the stored orders took. Then the list shows every order in the
    // file, and this workstation's next order follows the highest number stored.
    void aDeskKilledWhileItFillsNewOrders()
    {
        constexpr int Stock = 100000;
        iniciar(Stock);
        QRandomGenerator azar(3712);
        QStringList vistas;
        int pasos = 0;
        for (int vez = 0; vez < 12; ++vez) {
            otropuesto::Puesto otro(QStringLiteral("rellenando"), carpeta(), ruta());
            QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
            otro.pedir(0);
            // Half the kills once the order holds a given number of lines, the other half at any moment.
            if (vez % 2 == 0)
                QVERIFY2(otro.esperar(azar.bounded(2, 6)), qPrintable(otro.salidaDeError()));
            QThread::msleep(azar.bounded(0, vez % 2 == 0 ? 40 : 600));
            otro.matar();
            vistas << otro.vistos();
            pasos += otro.hechos().size();
            QVERIFY2(otro.avisos().isEmpty(), qPrintable(otro.avisos().join(QLatin1Char('\n'))));
            comprobarFichero(Stock, vistas);
            if (QTest::currentTestFailed())
                return;
        }
        // Some kill left an order being filled, some order was saved, and every order holds what it was given.
        QVERIFY(f.cuenta(QStringLiteral("select count(*) from ODTS where NAlbaran = 'No'")) > 0);
        QVERIFY(f.cuenta(QStringLiteral("select count(*) from ODTS where NAlbaran <> 'No'")) > 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS o where NAlbaran <> 'No' and "
                                         "(select total(Unidades) from MaterialesODT m where m.NODT = o.NODT) <> 2")),
                 0);
        ScriptedModal script;
        ListOdt *l = abrirLista();
        QStringList enFichero;
        for (const QVariantList &fila : f.db()->rows(QStringLiteral("select NODT from ODTS")))
            enFichero << fila.value(0).toString();
        enFichero.sort();
        QCOMPARE(listados(l->MshOdts), enFichero);
        l->CmdSalir[0]->click();
        ODTS *e = nuevaOrden();
        QVERIFY(e);
        QCOMPARE(e->TxtNODT->text(), QStringLiteral("ODT/%1").arg(enFichero.size() + 1, 5, 10, QLatin1Char('0')));
        script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
        e->Command6->click();
        script.verifyDone();
        qInfo("12 kills after %d steps, %lld orders in the file, %lld previews", pasos,
              static_cast<long long>(enFichero.size()), static_cast<long long>(vistas.size()));
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    registrarPuestos();
    if (const int codigo = otropuesto::ejecutarSiEsPuesto(argc, argv); codigo >= 0)
        return codigo;
    QApplication app(argc, argv);
    TestOdtsInterrumpidas test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_odtsinterrumpidas.moc"
