// Free invoices, commission invoices and bank receipts made from two workstations on one file (this program started
// again as a second workstation), one after the other and at the same time, and a workstation killed while it saves
// invoices.
#include "ayuda.h"
#include "factcomisiones.h"
#include "factlibres.h"
#include "otropuesto.h"
#include "programamenu.h"
#include "recibos.h"
#include "settings.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <QSet>

#include <algorithm>

using namespace prueba;

namespace {

const QString NadaGuardado = QStringLiteral("No se ha guardado ningún cambio de esta operación.");

// The numbering and the entries both workstations work with.
void prepararEntradas()
{
    NumFacLibres = QStringLiteral("FL/&");
    NumRecibos = QStringLiteral("Año&/&Mes&/&");
    registerReports();
    registerClients();
    registerCollections();
}

// The client search open on the main window: the client with that id accepted.
bool elegirCliente(int id)
{
    BusquedaClientes *b = form<BusquedaClientes>();
    if (!b->isVisible())
        return false;
    Recordset *rs = b->AdodcClientes->recordset();
    if (!rs || !rs->Find(QStringLiteral("Id_Cli=%1").arg(id), Recordset::FromFirst))
        return false;
    b->CmdAcciones[1]->click();
    return true;
}

void anadir(QLineEdit *concepto, QLineEdit *unidades, QLineEdit *precio, QPushButton *boton, const QString &c,
            const QString &u, const QString &p)
{
    concepto->setText(c);
    unidades->setText(u);
    precio->setText(p);
    boton->click();
}

// A document open in its window for a client, ready to be stored. An invoice has two lines, "MARK A" and
// "MARK B"; a receipt is made for the client's first unpaid invoice.
struct Documento {
    bool abierto = false;
    std::function<QString()> enCaja;   // the number its box shows
    std::function<QString()> guardar;  // stores it and closes: the number stored, or "" when it was refused
};

// What the box shows when the window stores (the last number it was given before it closed).
QString guardarMirando(QLineEdit *caja, QPushButton *boton, Form *ventana, QPushButton *salir)
{
    QString visto = caja->text();
    const auto c = QObject::connect(caja, &QLineEdit::textChanged, [&visto](const QString &t) { visto = t; });
    boton->click();
    QObject::disconnect(c);
    if (!ventana->isLoaded())
        return visto;
    salir->click();  // refused: the window is closed unsaved
    return QString();
}

Documento abrir(const QString &tipo, int cliente, const QString &marca)
{
    Documento d;
    Menu *menu = form<Menu>();
    if (tipo == QLatin1String("libre")) {
        menu->Toolbar1_ButtonClick(QStringLiteral("Facturas Libres"));
        if (!elegirCliente(cliente))
            return d;
        FactLibres *f = form<FactLibres>();
        anadir(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->KewlButtons5, marca + QStringLiteral(" A"), "1", "10");
        anadir(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->KewlButtons5, marca + QStringLiteral(" B"), "2", "5");
        d.enCaja = [f] { return f->TxtNFactura->text(); };
        d.guardar = [f] { return guardarMirando(f->TxtNFactura, f->CmdFacturar, f, f->Command6); };
    } else if (tipo == QLatin1String("comision")) {
        menu->Toolbar1_ButtonClick(QStringLiteral("Facturas Comisiones"));
        if (!elegirCliente(cliente))
            return d;
        FactComisiones *f = form<FactComisiones>();
        anadir(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->KewlButtons5, marca + QStringLiteral(" A"), "1", "10");
        anadir(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->KewlButtons5, marca + QStringLiteral(" B"), "2", "5");
        d.enCaja = [f] { return f->TxtNFactura->text(); };
        d.guardar = [f] { return guardarMirando(f->TxtNFactura, f->CmdFacturar, f, f->Command6); };
    } else {
        menu->Toolbar1_ButtonClick(QStringLiteral("Recibos Bancarios"));
        if (!elegirCliente(cliente))
            return d;
        Recibos *w = form<Recibos>();
        clicCelda(w->MSHReparaciones, 1, 1);
        d.enCaja = [w] { return w->TxtRecibo[0]->text(); };
        d.guardar = [w] {
            w->CmdCrearRecibos->click();
            // A plan stored waits for the next one.
            const QString numero = w->CmdCrearRecibos->isEnabled() ? QString() : w->TxtRecibo[0]->text();
            w->CmdSalir->click();
            return numero;
        };
    }
    d.abierto = true;
    return d;
}

// The second workstation: the program on the test's folder and file; each document it makes is for client 2 and carries
// the mark "H" and its count.
ProgramaConMenu puesto;

void registrarPuestos()
{
    const auto preparar = [](const QString &carpeta, const QString &ruta) {
        puesto.prepararPuesto(carpeta, ruta);
        prepararEntradas();
        puesto.mostrarMenu();
    };
    for (const QString &tipo : {QStringLiteral("libre"), QStringLiteral("comision"), QStringLiteral("recibo"),
                                QStringLiteral("mezcla")}) {
        otropuesto::registrar(tipo, {preparar, [tipo] {
                                          static int hechos = 0;
                                          ++hechos;
                                          QString cual = tipo;
                                          if (tipo == QLatin1String("mezcla"))
                                              cual = hechos % 2 ? QStringLiteral("libre") : QStringLiteral("comision");
                                          Documento d = abrir(cual, 2, QStringLiteral("H%1").arg(hechos));
                                          return d.abierto ? d.guardar() : QString();
                                      }});
    }
}

// Answers the test's own workstation as a person would (previews closed, Ok, Yes), keeps what it showed, and notes a
// prompt shown while the file was held.
struct Respondedor : modal::Handler {
    QStringList avisos;
    QStringList vistas;
    QStringList retenidos;
    std::function<void(const modal::Prompt &)> alVer;
    modal::Handler *antes = nullptr;
    Respondedor() : antes(modal::handler()) { modal::setHandler(this); }
    ~Respondedor() override { modal::setHandler(antes); }
    modal::Answer ask(const modal::Prompt &p, QWidget *) override
    {
        if (p.kind == modal::Prompt::Report || p.kind == modal::Prompt::Print) {
            vistas << p.detail;
            if (alVer)
                alVer(p);
            return {modal::Ok, QString()};
        }
        if (p.icon == modal::Critical)
            avisos << p.text;
        return {p.buttons == modal::YesNo || p.buttons == modal::YesNoCancel ? modal::Yes : modal::Ok, QString()};
    }
    void shownWhileWriting(const modal::Prompt &p, const QStringList &) override { retenidos << p.text; }
};

struct Tablas {
    QString cabeceras;
    QString lineas;  // "" for receipts
    QString numero;
};

Tablas tablas(const QString &tipo)
{
    if (tipo == QLatin1String("libre"))
        return {QStringLiteral("FacturasLibres"), QStringLiteral("SalidasLibres"), QStringLiteral("NFactura")};
    if (tipo == QLatin1String("comision"))
        return {QStringLiteral("Comisiones"), QStringLiteral("SalidasComisiones"), QStringLiteral("NFactura")};
    return {QStringLiteral("Recibos"), QString(), QStringLiteral("NRecibo")};
}

// The number inside the quotes of a selection formula.
QString numeroDe(const QString &formula)
{
    const auto m = QRegularExpression(QStringLiteral("'(.*)'")).match(formula);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

class TestCobrosPuestos : public QObject, public ProgramaConMenu {
    Q_OBJECT

    // Documents made by each workstation: the number stored ("" when refused) for each mark.
    using Hechos = QList<QPair<QString, QString>>;

    // Every document of the file is whole and its own: numbers distinct, an invoice's two lines its own and none
    // without its header, the documents each workstation stored are in the file, the ones refused left nothing, and
    // receipts belong to the client of the workstation that made them.
    void comprobar(const QString &tipo, const Hechos &padre, const Hechos &hijo)
    {
        const Tablas t = tablas(tipo);
        OtraConexion otra(programa->databasePath());
        QCOMPARE(otra.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const QStringList numeros = otra.columna(QStringLiteral("select %1 from %2").arg(t.numero, t.cabeceras));
        QCOMPARE(QSet<QString>(numeros.cbegin(), numeros.cend()).size(), numeros.size());
        int guardados = 0;
        for (const Hechos *h : {&padre, &hijo}) {
            const int cliente = h == &padre ? 1 : 2;
            for (const auto &[marca, numero] : *h) {
                if (numero.isEmpty())
                    continue;
                ++guardados;
                QVERIFY2(numeros.contains(numero), qPrintable(numero));
                if (t.lineas.isEmpty()) {
                    QCOMPARE(otra.texto(QStringLiteral("select Id_cli from Recibos where NRecibo='%1'").arg(numero)),
                             QString::number(cliente));
                    continue;
                }
                QStringList conceptos = otra.columna(QStringLiteral("select Concepto from %1 where NFactura='%2'").arg(t.lineas, numero));
                conceptos.sort();
                QCOMPARE(conceptos, (QStringList{marca + QStringLiteral(" A"), marca + QStringLiteral(" B")}));
                QCOMPARE(otra.texto(QStringLiteral("select Id_Cli from %1 where NFactura='%2'").arg(t.cabeceras, numero)),
                         QString::number(cliente));
            }
            for (const auto &[marca, numero] : *h) {
                if (numero.isEmpty() && !t.lineas.isEmpty())
                    QCOMPARE(otra.numero(QStringLiteral("select count(*) from %1 where Concepto like '%2 %'").arg(t.lineas, marca)), 0LL);
            }
        }
        QCOMPARE(numeros.size(), guardados);
        if (!t.lineas.isEmpty())
            QCOMPARE(otra.numero(QStringLiteral("select count(*) from %1 where NFactura not in (select NFactura from %2)")
                                     .arg(t.lineas, t.cabeceras)),
                     0LL);
    }

    static void tiposDeDocumento()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("segundo");
        QTest::newRow("free invoices") << "libre" << "FL/00001" << "FL/00002";
        QTest::newRow("commission invoices") << "comision" << "FC08/04/0001" << "FC08/04/0002";
        QTest::newRow("bank receipts") << "recibo" << "08/04/00001" << "08/04/00002";
    }

private slots:
    void init()
    {
        prepararPrograma();
        if (QTest::currentTestFailed())
            return;
        auto base = db();
        base->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'ANA GARCIA')"));
        base->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0002', 'BEATRIZ RUIZ')"));
        base->execute(QStringLiteral("insert into DatosEmpresa (Nombre) values ('TALLER')"));
        // An unpaid work-order invoice for each client, for their receipts.
        for (int c = 1; c <= 2; ++c) {
            base->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values (?, '2008-04-01', 100, 0)"),
                          {QStringLiteral("FR/%1").arg(c)});
            base->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values (?, ?, ?)"),
                          {QStringLiteral("OR/%1").arg(c), c, QStringLiteral("FR/%1").arg(c)});
        }
        prepararEntradas();
        mostrarMenu();
    }

    void cleanup()
    {
        // Whatever either workstation stored is stored to the cent.
        terminar([this] { return DocumentosAlCentimo::todos(programa->databasePath()).conMasDeDosDecimales(); });
    }

    // This workstation opens its document and gets a proposal; the other workstation makes one meanwhile and takes it;
    // this workstation's save stores the next number, shows it, and keeps its own lines. The preview (of an invoice)
    // comes once the invoice is in the file.
    void oneDeskAfterTheOther_data() { tiposDeDocumento(); }
    void oneDeskAfterTheOther()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, primero);
        QFETCH(QString, segundo);
        Respondedor respuestas;
        otropuesto::Puesto otro(tipo, programa->folder(), programa->databasePath());
        QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));

        Documento d = abrir(tipo, 1, QStringLiteral("P1"));
        QVERIFY(d.abierto);
        QCOMPARE(d.enCaja(), primero);
        otro.pedir(1);
        QVERIFY2(otro.esperar(1), qPrintable(otro.salidaDeError()));
        QCOMPARE(otro.hechos(), QStringList{primero});

        QString enFichero;
        respuestas.alVer = [&](const modal::Prompt &p) {
            OtraConexion lectura(programa->databasePath());
            enFichero = lectura.texto(QStringLiteral("select count(*) from %1 where NFactura='%2'")
                                          .arg(tablas(tipo).cabeceras, numeroDe(p.detail)));
        };
        const QString numero = d.guardar();
        QCOMPARE(numero, segundo);
        if (tipo != QLatin1String("recibo")) {
            QCOMPARE(respuestas.vistas.size(), 1);
            QCOMPARE(numeroDe(respuestas.vistas.first()), segundo);
            QCOMPARE(enFichero, QStringLiteral("1"));
        }
        QCOMPARE(respuestas.avisos, QStringList());
        QCOMPARE(respuestas.retenidos, QStringList());
        otro.terminar();
        comprobar(tipo, {{QStringLiteral("P1"), numero}}, {{QStringLiteral("H1"), primero}});
    }

    // Both workstations make documents at the same time: every attempt is stored whole under a number of its own or
    // refused in Spanish with nothing written.
    void bothDesksAtOnce_data() { tiposDeDocumento(); }
    void bothDesksAtOnce()
    {
        QFETCH(QString, tipo);
        const int porPuesto = 12;
        Respondedor respuestas;
        otropuesto::Puesto otro(tipo, programa->folder(), programa->databasePath());
        QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
        otro.pedir(porPuesto);
        Hechos padre;
        for (int k = 1; k <= porPuesto; ++k) {
            const QString marca = QStringLiteral("P%1").arg(k);
            Documento d = abrir(tipo, 1, marca);
            QVERIFY(d.abierto);
            padre.append({marca, d.guardar()});
        }
        QVERIFY2(otro.esperar(porPuesto), qPrintable(otro.salidaDeError()));
        otro.terminar();
        Hechos hijo;
        const QStringList suyos = otro.hechos();
        for (int k = 0; k < suyos.size(); ++k)
            hijo.append({QStringLiteral("H%1").arg(k + 1), suyos.at(k)});
        const int rechazadosPadre = int(std::count_if(padre.cbegin(), padre.cend(), [](const auto &h) { return h.second.isEmpty(); }));
        const int rechazadosHijo = int(suyos.count(QString()));
        QCOMPARE(respuestas.avisos.size(), rechazadosPadre);
        QCOMPARE(otro.avisos().size(), rechazadosHijo);
        for (const QString &aviso : respuestas.avisos + otro.avisos())
            QVERIFY2(aviso.contains(NadaGuardado), qPrintable(aviso));
        QCOMPARE(respuestas.retenidos, QStringList());
        comprobar(tipo, padre, hijo);
        // Most attempts go through: a workstation waits for the other instead of failing at once.
        QVERIFY2(rechazadosPadre + rechazadosHijo <= porPuesto / 2,
                 qPrintable(QStringLiteral("%1 + %2 refused").arg(rechazadosPadre).arg(rechazadosHijo)));
    }

    // A workstation killed at any moment while it saves free and commission invoices leaves each invoice whole or
    // absent, and every number it showed on a preview is in the file.
    void aDeskKilledWhileSaving()
    {
        QRandomGenerator azar(20080415);
        QStringList vistas, hechos;
        for (int vez = 0; vez < 16; ++vez) {
            otropuesto::Puesto otro(QStringLiteral("mezcla"), programa->folder(), programa->databasePath());
            QVERIFY2(otro.listo(), qPrintable(otro.salidaDeError()));
            otro.pedir(0);
            QThread::msleep(azar.bounded(5, 600));
            otro.matar();
            vistas += otro.vistos();
            hechos += otro.hechos();

            OtraConexion otra(programa->databasePath());
            QCOMPARE(otra.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            for (const QString &tipo : {QStringLiteral("libre"), QStringLiteral("comision")}) {
                const Tablas t = tablas(tipo);
                QCOMPARE(otra.numero(QStringLiteral("select count(*) from %1 where NFactura not in (select NFactura from %2)")
                                         .arg(t.lineas, t.cabeceras)),
                         0LL);
                QCOMPARE(otra.numero(QStringLiteral("select count(*) from %1 c where (select count(*) from %2 l where "
                                                    "l.NFactura = c.NFactura) <> 2")
                                         .arg(t.cabeceras, t.lineas)),
                         0LL);
            }
            for (const QString &vista : std::as_const(vistas)) {
                const QString tabla = vista.contains(QLatin1String("{FacturasLibres.")) ? QStringLiteral("FacturasLibres")
                                                                                        : QStringLiteral("Comisiones");
                QCOMPARE(otra.numero(QStringLiteral("select count(*) from %1 where NFactura='%2'").arg(tabla, numeroDe(vista))), 1LL);
            }
            for (const QString &numero : std::as_const(hechos)) {
                if (!numero.isEmpty())
                    QCOMPARE(otra.numero(QStringLiteral("select (select count(*) from FacturasLibres where NFactura='%1') + "
                                                        "(select count(*) from Comisiones where NFactura='%1')")
                                             .arg(numero)),
                             1LL);
            }
        }
        QVERIFY2(!vistas.isEmpty(), "some invoice reached its preview");
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    registrarPuestos();
    if (const int codigo = otropuesto::ejecutarSiEsPuesto(argc, argv); codigo >= 0)
        return codigo;
    QApplication app(argc, argv);
    TestCobrosPuestos test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cobrospuestos.moc"
