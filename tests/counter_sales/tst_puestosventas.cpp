// Counter sales made from two workstations on one file (this test program started again is the other workstation), and
// a workstation killed while it saves: every number is one sale's or one invoice's, every line belongs to its own sale,
// the stock follows the stored lines, and nothing shown on a preview is missing from the file.
#include "database.h"
#include "facturacionventas.h"
#include "flexgrid.h"
#include "lvrecambios.h"
#include "otraconexion.h"
#include "otropuesto.h"
#include "testmain.h"
#include "ventarecambios.h"
#include "ventasfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <sqlite3.h>

namespace {

constexpr int StockInicial = 100000;

// How a sale ends: one of the editor's buttons.
enum class Fin { Guardar, Facturar, Ticket, Albaran };

// Makes one sale through the editor as a person at the counter would: two articles and a line that names it (its
// tag), ended by a button. The number the sale was stored with, or "" when it was not stored.
QString hacerVenta(const QString &etiqueta, int n, Fin fin)
{
    Menu *menu = form<Menu>();
    auto db = Database::open(RutaBD);
    const int idCli = db->scalar(QStringLiteral("select min(Id_Cli) from Clientes")).toInt();
    menu->setEnabled(false);
    VentaRecambios::NuevaVenta(menu, idCli);
    VentaRecambios *v = form<VentaRecambios>();
    auto linea = [v](const QString &codigo, const QString &unidades, const QString &descripcion, const QString &precio) {
        v->TxtCodArt->setText(codigo);
        if (!descripcion.isEmpty()) {
            v->TxtArticulo->setText(descripcion);
            v->TxtPrecUnidad->setText(precio);
        }
        v->TxtUnidades->setText(unidades);
        v->KewlButtons5->click();
    };
    linea(QStringLiteral("A1"), QString::number(1 + n % 3), QString(), QString());
    linea(QStringLiteral("A2"), QStringLiteral("1"), QString(), QString());
    linea(QString(), QStringLiteral("1"), etiqueta, QStringLiteral("10"));
    QPushButton *boton = fin == Fin::Guardar    ? v->CmdGuardar
                         : fin == Fin::Facturar ? v->CmdFacturar
                         : fin == Fin::Ticket   ? v->KewlButtons2
                                                : v->CmdAlbaran;
    boton->click();
    if (v->isLoaded()) {
        // Refused: the window goes without its sale.
        v->Guardado = true;
        v->Unload();
    }
    menu->setEnabled(true);
    return db->scalar(QStringLiteral("select Id_Alb from Salidas where Descripcion=?"), {etiqueta}).toString();
}

QString etiquetaDe(const char *puesto, int n)
{
    return QStringLiteral("PUESTO %1 %2-%3").arg(QLatin1String(puesto)).arg(QCoreApplication::applicationPid()).arg(n);
}

VentasFixture &puesto()
{
    static VentasFixture f;
    return f;
}

// The other workstation's documents: sales ended by each button in turn, or sales invoiced in the editor (their invoice
// number).
void registrarPuestos()
{
    otropuesto::registrar(QStringLiteral("venta"),
                          {[](const QString &carpeta, const QString &ruta) { puesto().iniciarPuesto(carpeta, ruta); },
                           [] {
                               static int n = 0;
                               ++n;
                               return hacerVenta(etiquetaDe("B", n), n, Fin(n % 4));
                           }});
    otropuesto::registrar(QStringLiteral("factura"),
                          {[](const QString &carpeta, const QString &ruta) { puesto().iniciarPuesto(carpeta, ruta); },
                           [] {
                               static int n = 0;
                               ++n;
                               const QString albaran = hacerVenta(etiquetaDe("B", n), n, Fin::Facturar);
                               return Database::open(RutaBD)
                                   ->scalar(QStringLiteral("select NFactura from Albaranes where Id_Alb=?"), {albaran})
                                   .toString();
                           }});
}

// A plain connection to the file, beside the program's own.
struct Lector : OtraConexion {
    explicit Lector(const QString &ruta) : OtraConexion(ruta, 10000, SoloLectura) {}
};

// What must hold of the file whatever happened to the workstations: "" when it does, else the first fault found.
// `vistos` are the report and print requests shown ("template|formula").
QString comprobarFichero(const QString &ruta, const QStringList &vistos)
{
    Lector l(ruta);
    if (const QString r = l.texto(QStringLiteral("PRAGMA integrity_check")); r != QLatin1String("ok"))
        return QStringLiteral("integrity_check: ") + r;
    const QList<std::pair<const char *, QString>> ceros = {
        {"lines without their header", QStringLiteral("select count(*) from Salidas where Id_Alb not in (select Id_Alb from Albaranes)")},
        {"payments without their invoice", QStringLiteral("select count(*) from Cobros where NFactura not in (select Id_Fac from Facturas)")},
        {"invoices without their sale", QStringLiteral("select count(*) from Facturas where Id_Fac not in (select NFactura from Albaranes)")},
        {"sales invoiced without an invoice row",
         QStringLiteral("select count(*) from Albaranes where NFactura <> 'No' and NFactura not in (select Id_Fac from Facturas)")},
        {"sale numbers repeated", QStringLiteral("select count(*) - count(distinct Id_Alb) from Albaranes")},
        {"invoice numbers repeated", QStringLiteral("select count(*) - count(distinct Id_Fac) from Facturas")},
        {"sales without their three lines",
         QStringLiteral("select count(*) from Albaranes a where (select count(*) from Salidas s where s.Id_Alb = a.Id_Alb) <> 3")},
        {"sales without exactly one line of their own",
         QStringLiteral("select count(*) from Albaranes a where (select count(*) from Salidas s where s.Id_Alb = a.Id_Alb "
                        "and s.Descripcion like 'PUESTO %') <> 1")},
        {"a desk's line in two sales",
         QStringLiteral("select count(*) from (select Descripcion from Salidas where Descripcion like 'PUESTO %' "
                        "group by Descripcion having count(distinct Id_Alb) > 1)")},
        {"sales whose amount is not their lines'",
         QStringLiteral("select count(*) from Albaranes a where abs(a.Nominal * 1.0 - (select sum(Cantidad * Precio * "
                        "(1 - Dto / 100.0)) from Salidas s where s.Id_Alb = a.Id_Alb)) > 0.004")},
        {"invoices whose total is not their sale's",
         QStringLiteral("select count(*) from Facturas f where abs(f.Total - (select sum(Total * 1.0) from Albaranes a "
                        "where a.NFactura = f.Id_Fac)) > 0.004")},
    };
    for (const auto &[que, sql] : ceros)
        if (const qlonglong n = l.numero(sql); n != 0)
            return QStringLiteral("%1: %2").arg(QLatin1String(que)).arg(n);
    for (const QString &codigo : {QStringLiteral("A1"), QStringLiteral("A2")}) {
        const qlonglong stock = l.numero(QStringLiteral("select StockInicial from Articulos where Codigo=?"), codigo);
        const qlonglong vendido = l.numero(
            QStringLiteral("select coalesce(sum(Cantidad), 0) from Salidas where Id_Art = (select Id_Art from Articulos "
                           "where Codigo=?)"),
            codigo);
        if (stock + vendido != StockInicial)
            return QStringLiteral("stock of %1 is %2 with %3 sold").arg(codigo).arg(stock).arg(vendido);
    }
    static const QRegularExpression formula(QStringLiteral("\\{Albaranes\\.Id_Alb\\}='([^']*)'"));
    for (const QString &vista : vistos) {
        const QString numero = formula.match(vista).captured(1);
        if (numero.isEmpty())
            return QStringLiteral("a preview names no sale: ") + vista;
        if (l.numero(QStringLiteral("select count(*) from Albaranes where Id_Alb=?"), numero) != 1)
            return QStringLiteral("shown but not in the file: ") + vista;
        if (!vista.contains(QStringLiteral("vornaalbventa"), Qt::CaseInsensitive)
            && l.numero(QStringLiteral("select count(*) from Albaranes a join Facturas f on f.Id_Fac = a.NFactura "
                                       "where a.Id_Alb=?"),
                        numero)
                   != 1)
            return QStringLiteral("an invoice shown but not in the file: ") + vista;
    }
    return QString();
}

// The test's own workstation when it works beside the other: yes to every question, previews closed; keeps what it was
// shown and any prompt that came while the file was held.
class Mostrador : public modal::Handler {
public:
    Mostrador() : m_antes(modal::handler()) { modal::setHandler(this); }
    ~Mostrador() override { modal::setHandler(m_antes); }
    modal::Answer ask(const modal::Prompt &p, QWidget *) override
    {
        if (p.kind == modal::Prompt::Report || p.kind == modal::Prompt::Print) {
            vistos << p.text + QLatin1Char('|') + p.detail;
            return {modal::Cancel, QString()};
        }
        if (p.icon == modal::Critical)
            avisos << p.text;
        return {p.buttons == modal::YesNo ? modal::Yes : modal::Ok, QString()};
    }
    void shownWhileWriting(const modal::Prompt &p, const QStringList &) override { retenidos << p.text; }
    QStringList vistos, avisos, retenidos;

private:
    modal::Handler *m_antes;
};

}  // namespace

class TestPuestosVentas : public QObject {
    Q_OBJECT
    VentasFixture f;
    int ana = 0;

    QString carpeta() const { return f.programa->folder(); }
    QString ruta() const { return f.programa->databasePath(); }
    QStringList lineasDe(const QString &albaran) const
    {
        QStringList out;
        for (const QVariantList &fila : f.db()->rows(
                 QStringLiteral("select Codigo, Descripcion, Cantidad from Salidas where Id_Alb=? order by Id"), {albaran}))
            out << fila.value(0).toString() + QLatin1Char('|') + fila.value(1).toString() + QLatin1Char('|')
                       + fila.value(2).toString();
        return out;
    }
    static void elegir(LVRecambios *l, const QString &albaran)
    {
        for (int r = 2; r < l->MSHSalidas->Rows(); ++r) {
            if (l->MSHSalidas->TextMatrix(r, 1) == albaran) {
                l->MSHSalidas->setRow(r);
                l->MSHSalidas_EnterCell();
                return;
            }
        }
        QFAIL("sale not listed");
    }

private slots:
    void init()
    {
        f.iniciar();
        ana = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA LOPEZ"));
        f.articulo(QStringLiteral("A1"), QStringLiteral("FILTRO ACEITE"), 12.5, StockInicial);
        f.articulo(QStringLiteral("A2"), QStringLiteral("BUJIA"), 3, StockInicial);
    }
    void cleanup() { f.terminar(); }

    // The sale window shows a number; meanwhile the other workstation stores a sale with it. The save takes the next
    // free number without a question, shows it, and keeps only its own lines.
    void aSaleProposalTakenMeanwhileMovesOn()
    {
        ScriptedModal script;
        f.menu->setEnabled(false);
        VentaRecambios::NuevaVenta(f.menu, ana);
        VentaRecambios *v = form<VentaRecambios>();
        QCOMPARE(v->TxtNAlbaran->text(), QStringLiteral("AR08/04/00001"));
        v->TxtCodArt->setText(QStringLiteral("A1"));
        v->TxtUnidades->setText(QStringLiteral("2"));
        v->KewlButtons5->click();

        otropuesto::Puesto otro(QStringLiteral("venta"), carpeta(), ruta());
        QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
        otro.pedir(1);
        QVERIFY2(otro.esperar(1), qPrintable(otro.salidaDeError()));
        otro.terminar();
        QCOMPARE(otro.hechos(), QStringList{QStringLiteral("AR08/04/00001")});
        const QStringList suyas = lineasDe(QStringLiteral("AR08/04/00001"));

        QString enCaja;
        script.answerWith([&enCaja, v](const modal::Prompt &p) {
            enCaja = v->TxtNAlbaran->text();
            return modal::Answer{p.kind == modal::Prompt::Report ? modal::Ok : modal::Cancel, QString()};
        });
        v->CmdAlbaran->click();
        QCOMPARE(script.shown().value(0).detail, QStringLiteral("{Albaranes.Id_Alb}='AR08/04/00002'"));
        QCOMPARE(enCaja, QStringLiteral("AR08/04/00002"));
        QCOMPARE(lineasDe(QStringLiteral("AR08/04/00002")), QStringList{QStringLiteral("A1|FILTRO ACEITE|2")});
        QCOMPARE(lineasDe(QStringLiteral("AR08/04/00001")), suyas);
        QCOMPARE(f.valor(QStringLiteral("select Nominal from Albaranes where Id_Alb='AR08/04/00002'")).toString(),
                 QStringLiteral("25"));
        QCOMPARE(comprobarFicheroSinEtiquetas(), QString());
        script.verifyDone();
    }

    // Invoices alternately: the list proposes a number, the other workstation invoices a sale in its editor with it;
    // the list's "Facturar" and a batch from "Multi Factura" then take the next free numbers, without a question.
    void invoiceProposalsTakenMeanwhileMoveOn()
    {
        f.venta(QStringLiteral("AR08/03/00001"), ana, QStringLiteral("2008-03-01"), QStringLiteral("10"));
        f.venta(QStringLiteral("AR08/03/00002"), ana, QStringLiteral("2008-03-02"), QStringLiteral("20"));
        f.venta(QStringLiteral("AR08/03/00003"), ana, QStringLiteral("2008-03-03"), QStringLiteral("30"));
        ScriptedModal script;
        f.menu->openWindow(form<LVRecambios>());
        LVRecambios *l = form<LVRecambios>();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00001"));

        otropuesto::Puesto otro(QStringLiteral("factura"), carpeta(), ruta());
        QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
        otro.pedir(1);
        QVERIFY2(otro.esperar(1), qPrintable(otro.salidaDeError()));
        QCOMPARE(otro.hechos(), QStringList{QStringLiteral("FV08/04/00001")});

        elegir(l, QStringLiteral("AR08/03/00001"));
        script.answer(modal::No, QStringLiteral("¿Marcar como PAGADA?"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
        l->CmdFacturar->click();
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/03/00001'")).toString(),
                 QStringLiteral("FV08/04/00002"));
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00003"));

        l->CmdMultiFactura->click();
        MultiFacturaV *m = form<MultiFacturaV>();
        for (int r = 2; r < m->MshOdts->Rows(); ++r) {
            m->MshOdts->setRow(r);
            m->MshOdts_EnterCell();
            m->Cmd->click();
        }
        QCOMPARE(m->chosen(), (QStringList{QStringLiteral("AR08/03/00002"), QStringLiteral("AR08/03/00003")}));
        otro.pedir(1);
        QVERIFY2(otro.esperar(2), qPrintable(otro.salidaDeError()));
        otro.terminar();
        QCOMPARE(otro.hechos().value(1), QStringLiteral("FV08/04/00003"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        QStringList previas;
        for (int i = 0; i < 2; ++i)
            script.answerWith([&previas](const modal::Prompt &p) {
                previas << p.detail;
                return modal::Answer{modal::Ok, QString()};
            });
        m->CmdFacturar->click();
        QVERIFY(!m->isLoaded());
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/03/00002'")).toString(),
                 QStringLiteral("FV08/04/00004"));
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/03/00003'")).toString(),
                 QStringLiteral("FV08/04/00005"));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 5);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) - count(distinct Id_Fac) from Facturas")), 0);
        QCOMPARE(previas.size(), 2);
        script.verifyDone();
    }

    // Both workstations make sales at the same time, ended by every button: each attempt is stored whole or refused in
    // Spanish with nothing written, and nothing of one sale is mixed into another.
    void twoDesksSellAtOnce()
    {
        constexpr int Cada = 16;
        otropuesto::Puesto otro(QStringLiteral("venta"), carpeta(), ruta());
        QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
        Mostrador mostrador;
        otro.pedir(Cada);
        QStringList mios;
        int rehusadas = 0;
        for (int n = 1; n <= Cada; ++n) {
            const QString numero = hacerVenta(etiquetaDe("A", n), n, Fin((n + 1) % 4));
            if (numero.isEmpty())
                ++rehusadas;
            else
                mios << numero;
        }
        QVERIFY2(otro.esperar(Cada), qPrintable(otro.salidaDeError()));
        otro.terminar();
        QCOMPARE(mostrador.retenidos, QStringList());
        // Refused attempts said so, in Spanish, and left nothing.
        QVERIFY(mostrador.avisos.size() >= rehusadas);
        for (const QString &aviso : std::as_const(mostrador.avisos))
            QVERIFY2(aviso.contains(QStringLiteral("No se ha guardado ningún cambio")), qPrintable(aviso));
        for (const QString &aviso : otro.avisos())
            QVERIFY2(aviso.contains(QStringLiteral("No se ha guardado ningún cambio")), qPrintable(aviso));
        QStringList suyos;
        for (const QString &h : otro.hechos())
            if (!h.isEmpty())
                suyos << h;
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), int(mios.size() + suyos.size()));
        QStringList todos = mios + suyos;
        todos.removeDuplicates();
        QCOMPARE(todos.size(), int(mios.size() + suyos.size()));
        QCOMPARE(comprobarFichero(ruta(), mostrador.vistos + otro.vistos()), QString());
        QVERIFY(mios.size() + suyos.size() >= Cada);
    }

    // The other workstation is killed at random moments while it makes sales with lines, stock and invoices: each time
    // the file is whole, no line stands without its sale, the stock is what the stored lines took, and every sale or
    // invoice it had shown on a preview or sent to the printer is in the file.
    void killedWhileSellingLeavesWholeSalesOnly()
    {
        QRandomGenerator azar(1407);
        QStringList vistos;
        for (int vez = 0; vez < 14; ++vez) {
            otropuesto::Puesto otro(QStringLiteral("venta"), carpeta(), ruta());
            QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
            otro.pedir(0);
            QVERIFY2(otro.esperar(1 + vez % 3), qPrintable(otro.salidaDeError()));
            QThread::msleep(azar.bounded(2, 300));
            otro.matar();
            vistos += otro.vistos();
            const QString fallo = comprobarFichero(ruta(), vistos);
            QVERIFY2(fallo.isEmpty(), qPrintable(QStringLiteral("after kill %1: %2").arg(vez + 1).arg(fallo)));
        }
        QVERIFY(f.cuenta(QStringLiteral("select count(*) from Facturas")) > 0);
        QVERIFY(!vistos.isEmpty());
    }

private:
    // The file checks for a test whose sales carry no workstation's tag line (the parent's own sales).
    QString comprobarFicheroSinEtiquetas() const
    {
        Lector l(ruta());
        if (l.texto(QStringLiteral("PRAGMA integrity_check")) != QLatin1String("ok"))
            return QStringLiteral("integrity_check");
        if (l.numero(QStringLiteral("select count(*) from Salidas where Id_Alb not in (select Id_Alb from Albaranes)")) != 0)
            return QStringLiteral("lines without their header");
        if (l.numero(QStringLiteral("select StockInicial from Articulos where Codigo='A1'"))
                + l.numero(QStringLiteral("select sum(Cantidad) from Salidas where Codigo='A1'"))
            != StockInicial)
            return QStringLiteral("stock of A1");
        return QString();
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    registrarPuestos();
    if (const int codigo = otropuesto::ejecutarSiEsPuesto(argc, argv); codigo >= 0)
        return codigo;
    QApplication app(argc, argv);
    TestPuestosVentas test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_puestosventas.moc"
