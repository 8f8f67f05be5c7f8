// Two workstations on one file entering purchases through the real windows: this program and a second copy of it
// (otropuesto.h), taking turns and at once, and the second copy killed at random moments while it saves.
#include "busquedaproveedores.h"
#include "compras.h"
#include "otraconexion.h"
#include "otropuesto.h"
#include "programamenu.h"
#include "purchases/registration.h"
#include "settings.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <sqlite3.h>

using modal::Prompt;

namespace {

struct ComprasFixture : ProgramaConMenu {
    void iniciar()
    {
        prepararPrograma();
        if (QTest::currentTestFailed())
            return;
        settings::loadConf();  // writes "conf.cfx" with the default patterns
        registerPurchases();
        mostrarMenu();
        db()->execute(QStringLiteral("insert into Proveedores (Codigo_Pro, Nombre, NIF) values ('0001', 'RECAMBIOS SUR', 'B1')"));
        for (const char *codigo : {"A1", "B1"})
            db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial, PrecioVenta, Descuento) "
                                         "values (?, 'PIEZA', 100, 1, 0)"),
                          {QString::fromLatin1(codigo)});
    }
    // The same program on another workstation's folder and file, its settings as that workstation wrote them.
    void iniciarPuesto(const QString &carpeta, const QString &ruta)
    {
        prepararPuesto(carpeta, ruta);
        settings::loadConf();
        registerPurchases();
        mostrarMenu();
    }
    double stock(const QString &codigo) const
    {
        return valor(QStringLiteral("select StockInicial from Articulos where Codigo=?"), {codigo}).toDouble();
    }
};

// A purchase as a person enters it on a workstation: the supplier chosen, the delivery note's number (the purchase's
// mark) and two lines, A1 × 2 and B1 × 3. Everything but the save.
Compras *rellenar(Menu *menu, const QString &marca)
{
    menu->toolbarItem(QStringLiteral("Compras"))->trigger();
    form<BusquedaProveedores>()->CmdAcciones[1]->click();
    Compras *c = form<Compras>();
    c->TxtNAlbaran->setText(marca);
    for (const auto &[codigo, unidades] : {std::pair{"A1", "2"}, std::pair{"B1", "3"}}) {
        c->TxtCodArt->setText(QString::fromLatin1(codigo));
        c->TxtUnidades->setText(QString::fromLatin1(unidades));
        c->TxtPrecUnidad->setText(QStringLiteral("4"));
        c->KewlButtons5->click();
    }
    return c;
}

// The entry number the purchase was stored with, or "" when it was not stored (the window is then closed: this
// workstation answers No to saving on the way out, the other workstation Yes).
QString guardar(Compras *c)
{
    c->CmdGuardar->click();
    if (c->isLoaded())
        c->Command6->click();
    return c->Guardado ? c->TxtEntrada->text() : QString();
}

QString hacerCompra(Menu *menu, const QString &marca)
{
    // The windows closed by the last purchase go first (no event loop runs between purchases).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return guardar(rellenar(menu, marca));
}

// The file as another program sees it, on a connection of its own.
using Fichero = OtraConexion;

ComprasFixture &otroPuesto()
{
    static ComprasFixture f;
    return f;
}

}  // namespace

class TestPuestosCompras : public QObject {
    Q_OBJECT
    ComprasFixture f;

    std::unique_ptr<otropuesto::Puesto> otro() { return f.arrancarPuesto(QStringLiteral("compra")); }

    // Every entry holds exactly the two lines of one purchase, under the mark of the workstation that stored that
    // number, and the stock has grown by the units of the entries stored.
    void cadaEntradaConSusLineas(const QStringList &aqui, const QStringList &alli)
    {
        const QList<QVariantList> entradas = f.db()->rows(
            QStringLiteral("select NEntrada, count(*), count(distinct NAlbaran), min(NAlbaran), sum(Cantidad) from Entradas "
                           "group by NEntrada"));
        QCOMPARE(entradas.size(), aqui.size() + alli.size());
        for (const QVariantList &e : entradas) {
            const QString numero = e.value(0).toString();
            QVERIFY2(aqui.contains(numero) != alli.contains(numero), qPrintable(numero));
            QCOMPARE(e.value(1).toInt(), 2);
            QCOMPARE(e.value(2).toInt(), 1);
            QVERIFY2(e.value(3).toString().startsWith(aqui.contains(numero) ? QLatin1String("PADRE") : QLatin1String("HIJO")),
                     qPrintable(numero));
            QCOMPARE(e.value(4).toDouble(), 5.0);
        }
        QCOMPARE(f.stock(QStringLiteral("A1")), 100.0 + 2 * entradas.size());
        QCOMPARE(f.stock(QStringLiteral("B1")), 100.0 + 3 * entradas.size());
    }

private slots:
    void init() { f.iniciar(); }
    void cleanup() { f.terminar(); }

    // This workstation opens its purchase, the other stores one meanwhile: the proposal moves on, with this
    // workstation's lines only. Then the other way round.
    void desksTakingTurns()
    {
        auto alli = otro();
        ScriptedModal script;
        Compras *c = rellenar(f.menu, QStringLiteral("PADRE 1"));
        QCOMPARE(c->TxtEntrada->text(), QStringLiteral("EN08/04/00001"));
        alli->pedir(1);
        QVERIFY2(alli->esperar(1), qPrintable(alli->salidaDeError()));
        QCOMPARE(alli->hechos(), QStringList{"EN08/04/00001"});
        QCOMPARE(guardar(c), QStringLiteral("EN08/04/00002"));

        QCOMPARE(hacerCompra(f.menu, QStringLiteral("PADRE 2")), QStringLiteral("EN08/04/00003"));
        alli->pedir(1);
        QVERIFY2(alli->esperar(2), qPrintable(alli->salidaDeError()));
        alli->terminar();
        QCOMPARE(alli->hechos(), (QStringList{"EN08/04/00001", "EN08/04/00004"}));
        QCOMPARE(alli->avisos(), QStringList());
        cadaEntradaConSusLineas({"EN08/04/00002", "EN08/04/00003"}, alli->hechos());
        script.verifyDone();
    }

    // Both workstations enter purchases at the same time: every attempt is stored or refused in Spanish, all entry
    // numbers are distinct, every entry holds its own lines and the stock is right.
    void desksAtOnce()
    {
        const int n = 10;
        auto alli = otro();
        alli->pedir(n);
        ScriptedModal script;
        for (int i = 0; i < 3 * n; ++i)
            script.answerWith([](const Prompt &p) { return modal::Answer{p.buttons == modal::YesNo ? modal::No : modal::Ok, QString()}; });
        QStringList aqui;
        for (int i = 1; i <= n; ++i)
            aqui << hacerCompra(f.menu, QStringLiteral("PADRE %1").arg(i));
        QVERIFY2(alli->esperar(n), qPrintable(alli->salidaDeError()));
        alli->terminar();
        const QList<Prompt> mostrados = script.shown();
        script.clear();

        QStringList rechazos = alli->avisos();
        for (const Prompt &p : mostrados)
            if (p.icon == modal::Critical)
                rechazos << p.text;
        for (const QString &r : rechazos)
            QVERIFY2(r.contains(QStringLiteral("base de datos")) && r.contains(QStringLiteral("No se ha guardado")), qPrintable(r));
        QStringList guardadosAqui, guardadosAlli;
        for (const QString &h : aqui)
            if (!h.isEmpty())
                guardadosAqui << h;
        for (const QString &h : alli->hechos())
            if (!h.isEmpty())
                guardadosAlli << h;
        QCOMPARE(rechazos.isEmpty(), guardadosAqui.size() + guardadosAlli.size() == 2 * n);
        const QStringList todos = guardadosAqui + guardadosAlli;
        QCOMPARE(QSet<QString>(todos.cbegin(), todos.cend()).size(), todos.size());
        cadaEntradaConSusLineas(guardadosAqui, guardadosAlli);
    }

    // The other workstation is killed at random moments while it enters purchases: after each kill the file is whole,
    // every entry holds both its lines and the stock is the initial stock plus the units of the entries stored.
    void killedWhileSaving()
    {
        QRandomGenerator azar(803);
        qsizetype hechos = 0;
        for (int vez = 0; vez < 12; ++vez) {
            auto alli = otro();
            alli->pedir(0);
            QThread::msleep(azar.bounded(5, 400));
            alli->matar();
            hechos += alli->hechos().size();
            Fichero fichero(f.programa->databasePath());
            QCOMPARE(fichero.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QCOMPARE(fichero.texto(QStringLiteral("select count(*) from (select NEntrada from Entradas group by NEntrada "
                                                  "having count(*) <> 2)")),
                     QStringLiteral("0"));
            QCOMPARE(fichero.texto(QStringLiteral("select (select StockInicial from Articulos where Codigo='A1') - 100 "
                                                  "- (select total(Cantidad) from Entradas where Id_Art = "
                                                  "(select Id_Art from Articulos where Codigo='A1'))")),
                     QStringLiteral("0.0"));
            QCOMPARE(fichero.texto(QStringLiteral("select (select StockInicial from Articulos where Codigo='B1') - 100 "
                                                  "- (select total(Cantidad) from Entradas where Id_Art = "
                                                  "(select Id_Art from Articulos where Codigo='B1'))")),
                     QStringLiteral("0.0"));
        }
        QVERIFY(hechos > 0);
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    otropuesto::registrar(QStringLiteral("compra"),
                          {[](const QString &carpeta, const QString &ruta) { otroPuesto().iniciarPuesto(carpeta, ruta); },
                           [] {
                               static int n = 0;
                               return hacerCompra(otroPuesto().menu, QStringLiteral("HIJO %1").arg(++n));
                           }});
    if (const int codigo = otropuesto::ejecutarSiEsPuesto(argc, argv); codigo >= 0)
        return codigo;
    QApplication app(argc, argv);
    TestPuestosCompras test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_puestoscompras.moc"
