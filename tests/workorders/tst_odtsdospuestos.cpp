// Two workstations on one file making work orders through the editor: a new order with a job, labour, a material and a
// free line, its delivery note ("Crear albaran") and, opened again, its invoice ("Facturar", marked paid). One
// workstation after the other and both at once: every order, delivery-note and invoice number is one document's, and
// every order holds its own lines. Then a workstation killed at random moments while it works: the file stays whole and
// holds nothing half made.
#include "programamenu.h"

#include "busquedavehiculos.h"
#include "centimos.h"
#include "lineasodt.h"
#include "odts.h"
#include "otraconexion.h"
#include "otropuesto.h"
#include "testmain.h"
#include "workorders/registration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QTest>

#include <sqlite3.h>

using modal::Prompt;

namespace {

// The article every order takes one unit of, and its stock before any order.
const QString Articulo = QStringLiteral("A");
constexpr int StockInicial = 100000;

// The program as both workstations run it: patterns from "conf.cfx", the work-order openers registered, main window.
struct Taller : ProgramaConMenu {
    void comunes()
    {
        settings::loadConf();
        registerWorkOrders();
        mostrarMenu();
    }
    // The test's own workstation: a fresh file with a client, a vehicle, a member of staff and the article.
    void iniciar()
    {
        prepararPrograma();
        if (QTest::currentTestFailed())
            return;
        comunes();
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'JOSE GARCIA')"));
        const qlonglong idCli = db()->lastInsertId();
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (?, '1234ABC', 'SEAT', 'IBIZA')"),
                      {idCli});
        db()->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, Departamento) values ('01', 'JUAN', 'MECANICA')"));
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, PrecioVenta, StockInicial) values (?, 'FILTRO', 12.5, ?)"),
                      {Articulo, StockInicial});
    }
};

Taller *taller()
{
    static Taller t;
    return &t;
}

// A new order from the vehicle search, as "Ord. Trabajo" opens it.
ODTS *nuevaOrden()
{
    Menu *menu = form<Menu>();
    BusquedaVehiculos *b = form<BusquedaVehiculos>();
    menu->setEnabled(false);
    b->LlamadoDesde = menu;
    b->Show();
    b->run([b] { b->CmdSeleccionar_Click(); });
    ODTS *e = form<ODTS>();
    return e->isLoaded() ? e : nullptr;
}

// A job, a labour line, one unit of the article and a free line, each stored as it is accepted (the header with the
// first); the mark names the document: the header's fuel box, typed first, and every line carry it.
void lineas(ODTS *e, const QString &marca)
{
    e->SSTab1->setCurrentIndex(0);
    e->ComboCombustible->setCurrentText(marca);
    e->Combo2->setFocus();
    QTest::keyClicks(e->Combo2, marca);
    QTest::keyClick(e->Combo2, Qt::Key_Return);
    aceptarManoObra(e, marca);
    e->SSTab1->setCurrentIndex(2);
    e->TxtCodArt->setText(Articulo);
    e->TxtArticulo->setText(marca);
    e->TxtUnidades->setText(QStringLiteral("1"));
    e->TxtDescArt->setText(QStringLiteral("0"));
    e->KewlButtons5->click();
    e->SSTab1->setCurrentIndex(3);
    e->Text9->setText(marca);
    e->Text10->setText(QStringLiteral("1"));
    e->Text11->setText(QStringLiteral("10"));
    e->Text12->setText(QStringLiteral("0"));
    e->KewlButtons6->click();
    e->SSTab1->setCurrentIndex(0);
    e->txtKm->setText(QStringLiteral("1000"));
}

// The stored numbers of the document with that mark: order, delivery note, invoice ("" when it is not stored).
QStringList numeros(const QString &marca)
{
    const auto filas = taller()->db()->rows(QStringLiteral("select NODT, NAlbaran, NFactura from ODTS where Combustible=?"), {marca});
    if (filas.size() != 1)
        return {};
    return {filas[0][0].toString(), filas[0][1].toString(), filas[0][2].toString()};
}

// One whole document: the new order with its lines and its delivery note, then the order opened again and
// invoiced. Its numbers, blank-separated; "" when something was refused.
QString hacerDocumento(const QString &marca)
{
    ODTS *e = nuevaOrden();
    if (!e)
        return {};
    lineas(e, marca);
    e->CmdAlbaran->click();
    if (e->isLoaded())
        return {};
    const QStringList guardado = numeros(marca);
    if (guardado.isEmpty() || !openStoredWorkOrder(guardado.first(), form<Menu>(), WorkOrderTab::WorkOrder))
        return {};
    e = form<ODTS>();
    e->CmdFacturar->click();
    if (e->isLoaded())
        return {};
    return numeros(marca).join(QLatin1Char(' '));
}

// The order number a report request selects ("{ODTS.NODT}='X'" or "{ODTS.NODT} ='X'").
QString ordenDe(const QString &formula)
{
    static const QRegularExpression numero(QStringLiteral("'((?:[^']|'')*)'"));
    const auto m = numero.match(formula);
    return m.hasMatch() ? m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : QString();
}

// A plain connection of the test's own, apart from the program's (it only reads; read-write so that it can
// recover a rollback journal or write-ahead log left by a workstation that was killed).
struct Lectura : OtraConexion {
    explicit Lectura(const QString &ruta) : OtraConexion(ruta, 10000) {}
};

}  // namespace

class TestOdtsDosPuestos : public QObject {
    Q_OBJECT

    Taller &t = *taller();
    ScriptedModal *script = nullptr;
    QStringList vistasPropias;

    QString carpeta() const { return t.programa->folder(); }
    QString ruta() const { return t.programa->databasePath(); }

    // The prompts of one document of this workstation: the delivery note shown, "¿Marcar como pagada?" answered Yes,
    // the invoice shown. Each preview is checked against the file as another program reads it.
    void guion(ScriptedModal &s)
    {
        const auto vista = [this](const Prompt &p) {
            vistasPropias << p.text + QLatin1Char('|') + p.detail;
            return modal::Answer{p.kind == Prompt::Report ? modal::Ok : modal::Cancel, QString()};
        };
        s.answerWith(vista);
        s.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        s.answerWith(vista);
    }

    // What must hold of the file whatever happened to the workstations: whole, every number one document's, every order
    // with its own lines (all four kinds once saved; an order killed while it was filled holds those accepted
    // by then), no line without its order, no payment or invoice without its order, the stock as the stored
    // orders' material lines leave it, and every document that a preview showed (or a workstation said was made) stored
    // whole.
    void comprobarFichero(const QStringList &vistas, const QStringList &hechos)
    {
        Lectura l(ruta());
        QCOMPARE(l.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(l.numero(QStringLiteral("select count(*) - count(distinct NODT) from ODTS")), 0LL);
        QCOMPARE(l.numero(QStringLiteral("select count(*) - count(distinct NAlbaran) from ODTS where NAlbaran <> 'No'")), 0LL);
        QCOMPARE(l.numero(QStringLiteral("select count(*) - count(distinct NFactura) from FacturasODT")), 0LL);
        QCOMPARE(l.numero(QStringLiteral("select count(*) - count(distinct NFactura) from ODTS where NFactura <> 'No'")), 0LL);
        // Each order's lines carry its own mark, at most one of each kind and one of each once saved; no mark is
        // split over two numbers; no line is without its order.
        struct Linea {
            const char *tabla, *numero, *texto;
        };
        for (const Linea &ln : {Linea{"TrabajosRealizar_ODT", "NODT", "Trabajo"}, Linea{"TrabajosRealizadosODT", "NODT", "TRealizado"},
                                Linea{"MaterialesODT", "NODT", "Descripcion"}, Linea{"LineasLibresODT", "nODT", "TextoLibre"}}) {
            const QString tabla = QString::fromLatin1(ln.tabla), numero = QString::fromLatin1(ln.numero),
                          texto = QString::fromLatin1(ln.texto);
            QCOMPARE(l.numero(QStringLiteral("select count(*) from ODTS o join %1 x on x.%2 = o.NODT where x.%3 <> o.Combustible")
                                  .arg(tabla, numero, texto)),
                     0LL);
            QCOMPARE(l.numero(QStringLiteral("select count(*) from ODTS o where (select count(*) from %1 x where x.%2 = o.NODT) > 1")
                                  .arg(tabla, numero)),
                     0LL);
            QCOMPARE(l.numero(QStringLiteral("select count(*) from ODTS o where o.NAlbaran <> 'No' and "
                                             "(select count(*) from %1 x where x.%2 = o.NODT) <> 1")
                                  .arg(tabla, numero)),
                     0LL);
            QCOMPARE(l.numero(QStringLiteral("select count(*) from %1 x where x.%2 not in (select NODT from ODTS)").arg(tabla, numero)),
                     0LL);
            QCOMPARE(l.numero(QStringLiteral("select count(*) from (select %1 from %2 group by %1 having count(distinct %3) > 1)")
                                  .arg(texto, tabla, numero)),
                     0LL);
        }
        // Payments and invoices belong to an order's invoice; an order's invoice is stored.
        QCOMPARE(l.numero(QStringLiteral("select count(*) from Cobros where NFactura not in (select NFactura from FacturasODT)")), 0LL);
        QCOMPARE(l.numero(QStringLiteral("select count(*) from FacturasODT where NFactura not in (select NFactura from ODTS)")), 0LL);
        QCOMPARE(l.numero(QStringLiteral("select count(*) from ODTS where NFactura <> 'No' and NFactura not in "
                                         "(select NFactura from FacturasODT)")),
                 0LL);
        QCOMPARE(l.numero(QStringLiteral("select count(*) from FacturasODT f where Pagado <> Importe or "
                                         "(select count(*) from Cobros c where c.NFactura = f.NFactura) <> 1")),
                 0LL);
        // The stock is what the material lines of the stored orders took.
        QCOMPARE(l.numero(QStringLiteral("select cast(StockInicial + (select total(Unidades) from MaterialesODT m join ODTS o on "
                                         "o.NODT = m.NODT where NArticulo = 'A') as integer) from Articulos where Codigo = 'A'")),
                 qlonglong(StockInicial));
        // What a preview showed is in the file.
        for (const QString &v : vistas) {
            const QString nodt = ordenDe(v.section(QLatin1Char('|'), 1));
            QVERIFY2(!nodt.isEmpty(), qPrintable(v));
            if (v.section(QLatin1Char('|'), 0, 0).endsWith(QLatin1String("vornaalbodt.rpt")))
                QVERIFY2(l.numero(QStringLiteral("select count(*) from ODTS where NODT = ? and NAlbaran <> 'No'"), nodt) == 1, qPrintable(v));
            else
                QVERIFY2(l.numero(QStringLiteral("select count(*) from ODTS o join FacturasODT f on f.NFactura = o.NFactura "
                                                 "where o.NODT = ?"),
                                  nodt) == 1,
                         qPrintable(v));
        }
        // A document said made is stored with its three numbers.
        for (const QString &h : hechos) {
            const QStringList n = h.split(QLatin1Char(' '));
            QVERIFY2(n.size() == 3, qPrintable(h));
            QVERIFY2(l.numero(QStringLiteral("select count(*) from ODTS where NODT = ?"), n[0]) == 1, qPrintable(h));
            QVERIFY2(n[1] != QLatin1String("No") && n[2] != QLatin1String("No"), qPrintable(h));
        }
    }

private slots:
    void init()
    {
        t.iniciar();
        vistasPropias.clear();
    }
    void cleanup()
    {
        // No document either workstation made holds a fraction of a cent.
        t.terminar([this] { return importesConFraccionDeCentimo(*t.db()); });
    }

    // One workstation after the other. This workstation's new order is open with its proposal when the other
    // workstation makes a whole document: with no line stored yet here, the other workstation takes the proposal and
    // this order is stored under the next number, shown in the box when the save says so; with this workstation's lines
    // stored first, the proposal is this order's and the other workstation takes the next one. Then this order's
    // delivery note and invoice, each while the other workstation makes one of its own in between.
    void oneDeskAfterTheOther_data()
    {
        QTest::addColumn<bool>("lineasAntes");
        QTest::newRow("the other desk first") << false;
        QTest::newRow("this desk's lines first") << true;
    }
    void oneDeskAfterTheOther()
    {
        QFETCH(bool, lineasAntes);
        otropuesto::Puesto otro(QStringLiteral("orden"), carpeta(), ruta());
        QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
        ScriptedModal s;
        ODTS *e = nuevaOrden();
        QVERIFY(e);
        const QString propuesto = e->TxtNODT->text();
        if (lineasAntes)
            lineas(e, QStringLiteral("PROPIA"));
        otro.pedir(1);
        QVERIFY2(otro.esperar(1), qPrintable(otro.salidaDeError()));
        const QStringList suyo = otro.hechos().first().split(QLatin1Char(' '));
        QCOMPARE(suyo.size(), 3);
        if (!lineasAntes)
            lineas(e, QStringLiteral("PROPIA"));
        QString enCaja;
        s.answerWith([&](const Prompt &p) {
            enCaja = e->TxtNODT->text();
            return modal::Answer{p.text == QStringLiteral("ODT Guardada con éxito") ? modal::Ok : modal::Cancel, QString()};
        });
        s.answer(modal::No, QStringLiteral("¿Desea imprimirla ahora?"));
        e->CmdGuardar->click();
        QVERIFY(!e->isLoaded());
        const QString mio = numeros(QStringLiteral("PROPIA")).value(0);
        QCOMPARE(enCaja, mio);
        QCOMPARE(lineasAntes ? mio : suyo.first(), propuesto);
        QVERIFY(mio != suyo.first());

        // The delivery note, the other workstation's document, the invoice.
        QVERIFY(openStoredWorkOrder(mio, t.menu, WorkOrderTab::WorkOrder));
        s.answerWith([this](const Prompt &p) {
            vistasPropias << p.text + QLatin1Char('|') + p.detail;
            return modal::Answer{modal::Ok, QString()};
        });
        form<ODTS>()->CmdAlbaran->click();
        otro.pedir(1);
        QVERIFY2(otro.esperar(2), qPrintable(otro.salidaDeError()));
        QVERIFY(openStoredWorkOrder(mio, t.menu, WorkOrderTab::WorkOrder));
        s.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        s.answerWith([this](const Prompt &p) {
            vistasPropias << p.text + QLatin1Char('|') + p.detail;
            return modal::Answer{modal::Ok, QString()};
        });
        form<ODTS>()->CmdFacturar->click();
        s.verifyDone();
        otro.terminar();
        QVERIFY2(otro.avisos().isEmpty(), qPrintable(otro.avisos().join(QLatin1Char('\n'))));

        // Delivery notes and invoices in the order they were made: the other workstation's, this one's, the other's.
        const QStringList mios = numeros(QStringLiteral("PROPIA"));
        const QStringList segundo = otro.hechos().at(1).split(QLatin1Char(' '));
        QVERIFY(suyo[1] < mios[1] && mios[1] < segundo[1]);
        QVERIFY(suyo[2] < segundo[2] && segundo[2] < mios[2]);
        comprobarFichero(otro.vistos() + vistasPropias, otro.hechos() + QStringList{mios.join(QLatin1Char(' '))});
    }

    // Both workstations make documents at the same time: all of them stored, every number distinct, every order's lines
    // its own, the stock taken once per material line.
    void bothDesksAtOnce()
    {
        constexpr int Cada = 6;
        otropuesto::Puesto otro(QStringLiteral("orden"), carpeta(), ruta());
        QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
        otro.pedir(Cada);
        QStringList mios;
        for (int i = 0; i < Cada; ++i) {
            ScriptedModal s;
            guion(s);
            const QString hecho = hacerDocumento(QStringLiteral("PROPIA-%1").arg(i));
            s.verifyDone();
            QVERIFY2(!hecho.isEmpty(), qPrintable(s.texts().join(QLatin1Char('\n'))));
            mios << hecho;
        }
        QVERIFY2(otro.esperar(Cada), qPrintable(otro.salidaDeError()));
        otro.terminar();
        QVERIFY2(otro.avisos().isEmpty(), qPrintable(otro.avisos().join(QLatin1Char('\n'))));
        QVERIFY(!otro.hechos().contains(QString()));
        QCOMPARE(t.cuenta(QStringLiteral("select count(*) from ODTS")), 2 * Cada);
        QCOMPARE(t.cuenta(QStringLiteral("select count(*) from FacturasODT")), 2 * Cada);
        comprobarFichero(otro.vistos() + vistasPropias, otro.hechos() + mios);
    }

    // The other workstation makes documents without end and is killed at random moments (SIGKILL), twenty times: after
    // each kill the file is whole, holds no payment or invoice without its order, no line without its order, no
    // preview showed a document it does not hold, and the stock is what the stored orders' material lines took (an
    // order killed before its save is stored with the lines accepted by then, its header taken with the first).
    // This workstation then makes a document.
    void aDeskKilledWhileItWorks()
    {
        QRandomGenerator azar(2412);
        QStringList vistas, hechos;
        for (int vez = 0; vez < 20; ++vez) {
            otropuesto::Puesto otro(QStringLiteral("orden"), carpeta(), ruta());
            QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
            otro.pedir(0);
            QThread::msleep(azar.bounded(5, 500));
            otro.matar();
            vistas << otro.vistos();
            hechos << otro.hechos();
            comprobarFichero(vistas, hechos);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(!hechos.isEmpty(), "the other desk made no document at all");
        ScriptedModal s;
        guion(s);
        const QString hecho = hacerDocumento(QStringLiteral("PROPIA"));
        s.verifyDone();
        QVERIFY(!hecho.isEmpty());
        comprobarFichero(vistas + vistasPropias, hechos + QStringList{hecho});
    }
};

// The other workstation: the same program on the test's folder and file, making whole documents.
static void registrarPuestos()
{
    otropuesto::registrar(QStringLiteral("orden"),
                          {[](const QString &carpeta, const QString &ruta) {
                               taller()->prepararPuesto(carpeta, ruta);
                               taller()->comunes();
                           },
                           [] {
                               static int n = 0;
                               return hacerDocumento(QStringLiteral("OTRA-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n));
                           }});
}

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    registrarPuestos();
    if (const int codigo = otropuesto::ejecutarSiEsPuesto(argc, argv); codigo >= 0)
        return codigo;
    QApplication app(argc, argv);
    TestOdtsDosPuestos test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_odtsdospuestos.moc"
