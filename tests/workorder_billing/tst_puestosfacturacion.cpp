// Two workstations on one file invoicing work orders from the list ("Facturar", "Multi Factura") and making delivery
// notes, one after the other and at the same time, and a workstation killed while it invoices: numbers stay distinct,
// no order is invoiced twice, every attempt is stored or refused in Spanish with nothing written, and nothing is shown
// that the file does not hold. The other workstation is this program started again (otropuesto.h).
#include "facturacionodt.h"
#include "flexgrid.h"
#include "listodt.h"
#include "ordenesfixture.h"
#include "otraconexion.h"
#include "otropuesto.h"
#include "testmain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QToolButton>
#include <sqlite3.h>

namespace {

// The workstation this process plays: the test's own fixture, or the child's.
OrdenesFixture *puesto = nullptr;

// A plain connection of a third program that reads the file as it is on disk.
struct Fichero : OtraConexion {
    explicit Fichero(const QString &ruta) : OtraConexion(ruta, 5000, SoloLectura) {}
    int numero(const QString &sql, const QStringList &valores = {}) const { return int(OtraConexion::numero(sql, valores)); }
};

// The order a preview of one work order selects ("{ODTS.NODT} ='ODT/00001'", a quote inside doubled).
QString ordenDe(const QString &formula)
{
    const int desde = formula.indexOf(QLatin1Char('\''));
    const int hasta = formula.lastIndexOf(QLatin1Char('\''));
    if (desde < 0 || hasta <= desde)
        return QString();
    return formula.mid(desde + 1, hasta - desde - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// What a preview of an order must find in the file: the order carries an invoice number and that invoice is
// stored. Empty when it does; otherwise what is missing.
QString facturaEnFichero(const Fichero &fichero, const QString &formula)
{
    const QString nodt = ordenDe(formula);
    const QString numero = fichero.texto(QStringLiteral("select NFactura from ODTS where NODT = ?"), {nodt});
    if (numero.isEmpty() || numero == QLatin1String("No"))
        return QStringLiteral("%1 shown on a preview without its invoice").arg(nodt);
    if (fichero.numero(QStringLiteral("select count(*) from FacturasODT where NFactura = ?"), {numero}) != 1)
        return QStringLiteral("%1 shown on a preview, its invoice %2 not in the file").arg(nodt, numero);
    return QString();
}

// The refusals a workstation may meet when the other workstation was quicker.
const QStringList Rehusos = {QStringLiteral("Ya se ha facturado esta ODT, no puede volver a facturarla"),
                             QStringLiteral("No se puede crear el albarán después de haber facturado"),
                             QStringLiteral("Ningún registro activo"),
                             QStringLiteral("No existen trabajos pendientes de facturar")};

// Watches one action of a workstation, passing every prompt on to the handler installed before it: the critical
// messages shown (a refusal) and the selection formulas of the previews.
class Vigia : public modal::Handler {
public:
    Vigia() : m_antes(modal::handler()) { modal::setHandler(this); }
    ~Vigia() override { modal::setHandler(m_antes); }
    Vigia(const Vigia &) = delete;
    Vigia &operator=(const Vigia &) = delete;
    modal::Answer ask(const modal::Prompt &p, QWidget *padre) override
    {
        if (p.kind == modal::Prompt::Message && p.icon == modal::Critical)
            avisos << p.text;
        if (p.kind == modal::Prompt::Report || p.kind == modal::Prompt::Print)
            vistas << p.detail;
        return m_antes ? m_antes->ask(p, padre) : modal::Answer{modal::Cancel, QString()};
    }
    void shownWhileWriting(const modal::Prompt &p, const QStringList &files) override
    {
        if (m_antes)
            m_antes->shownWhileWriting(p, files);
    }
    QStringList avisos, vistas;

private:
    modal::Handler *m_antes;
};

// The test's own workstation when it works at the same time as the other: answers as a person in a hurry would (yes to
// every question, previews closed), keeps the refusals, and at each preview looks in the file for what it shows.
class Escritorio : public modal::Handler {
public:
    explicit Escritorio(const QString &ruta) : m_ruta(ruta), m_antes(modal::handler()) { modal::setHandler(this); }
    ~Escritorio() override { modal::setHandler(m_antes); }
    Escritorio(const Escritorio &) = delete;
    Escritorio &operator=(const Escritorio &) = delete;
    modal::Answer ask(const modal::Prompt &p, QWidget *) override
    {
        if (p.kind == modal::Prompt::Report || p.kind == modal::Prompt::Print) {
            const QString falta = facturaEnFichero(Fichero(m_ruta), p.detail);
            if (!falta.isEmpty())
                problemas << falta;
            return {modal::Cancel, QString()};
        }
        if (p.kind != modal::Prompt::Message && p.kind != modal::Prompt::Custom)
            return {modal::Cancel, QString()};
        if (p.icon == modal::Critical)
            avisos << p.text;
        return {p.buttons == modal::YesNo || p.buttons == modal::YesNoCancel ? modal::Yes : modal::Ok, QString()};
    }
    void shownWhileWriting(const modal::Prompt &p, const QStringList &) override
    {
        problemas << QStringLiteral("\"%1\" shown while the file was held for writing").arg(p.text);
    }
    QStringList avisos, problemas;

private:
    QString m_ruta;
    modal::Handler *m_antes;
};

// --- what a workstation does, through the list as a person would -----------------------------------------------------

ListOdt *lista()
{
    ListOdt *l = form<ListOdt>();
    if (!l->isLoaded() || !l->isVisible())
        puesto->menu->toolbarButton(QStringLiteral("List. ODT"))->click();
    return form<ListOdt>();
}

// The grid row of the first order (newest first, or from the oldest end) whose delivery-note and invoice columns
// show "No" where asked; -1 when there is none.
int libre(FlexGrid *g, bool sinAlbaran, bool desdeLaMasAntigua)
{
    QList<int> filas;
    for (int r = 2; r < g->Rows(); ++r)
        filas << r;
    if (desdeLaMasAntigua)
        std::reverse(filas.begin(), filas.end());
    for (int r : std::as_const(filas))
        if (g->TextMatrix(r, 7) == QLatin1String("No") && (!sinAlbaran || g->TextMatrix(r, 6) == QLatin1String("No")))
            return r;
    return -1;
}

// Chooses the first order that the list shows free, reading the list again when it shows none.
QString elegirLibre(ListOdt *l, bool sinAlbaran, bool desdeLaMasAntigua)
{
    int r = libre(l->MshOdts, sinAlbaran, desdeLaMasAntigua);
    if (r < 0) {
        l->run([l] { l->txtBusqueda_Change(); });
        r = libre(l->MshOdts, sinAlbaran, desdeLaMasAntigua);
    }
    if (r < 0)
        return QString();
    l->MshOdts->setRow(r);
    l->MshOdts_EnterCell();
    return l->MshOdts->TextMatrix(r, 1);
}

QString columnaDe(const QString &columna, const QString &nodt)
{
    return Database::open(RutaBD)->scalar(QStringLiteral("select %1 from ODTS where NODT=?").arg(columna), {nodt}).toString();
}

// "Facturar" on the first order the list shows without an invoice: the number stored, or "" when refused (the
// list is then read again, as a person would look at it again).
QString facturar()
{
    ListOdt *l = lista();
    const QString nodt = elegirLibre(l, false, false);
    if (nodt.isEmpty())
        return QString();
    Vigia vigia;
    l->CmdFacturar->click();
    if (!vigia.avisos.isEmpty()) {
        l->run([l] { l->txtBusqueda_Change(); });
        return QString();
    }
    return columnaDe(QStringLiteral("NFactura"), nodt);
}

// "Multi Factura" of the first two orders the batch window offers: the numbers stored, comma-separated (an order
// invoiced meanwhile by the other workstation is passed over), or "" when nothing was.
QString multiFactura()
{
    ListOdt *l = lista();
    Vigia vigia;
    l->CmdMultiFactura->click();
    MultiFacturaODT *m = form<MultiFacturaODT>();
    if (!vigia.avisos.isEmpty() || !m->isVisible())
        return QString();
    m->Cmd->click();
    m->Cmd->click();
    if (m->chosen().isEmpty()) {
        m->CmdSalir->click();
        return QString();
    }
    m->CmdFacturar->click();
    if (m->isVisible())
        m->CmdSalir->click();
    QStringList numeros;
    for (const QString &formula : std::as_const(vigia.vistas))
        numeros << columnaDe(QStringLiteral("NFactura"), ordenDe(formula));
    return numeros.join(QLatin1Char(','));
}

// "Crear Albaran" on the first order the list shows without a delivery note or an invoice.
QString albaran(bool desdeLaMasAntigua)
{
    ListOdt *l = lista();
    const QString nodt = elegirLibre(l, true, desdeLaMasAntigua);
    if (nodt.isEmpty())
        return QString();
    Vigia vigia;
    l->CmdCrearAlb->click();
    if (!vigia.avisos.isEmpty()) {
        l->run([l] { l->txtBusqueda_Change(); });
        return QString();
    }
    return columnaDe(QStringLiteral("NAlbaran"), nodt);
}

void registrarPuestos()
{
    const auto preparar = [](const QString &carpeta, const QString &ruta) {
        static OrdenesFixture propio;
        propio.iniciarPuesto(carpeta, ruta);
        puesto = &propio;
    };
    otropuesto::registrar(QStringLiteral("facturar"), {preparar, [] { return facturar(); }});
    otropuesto::registrar(QStringLiteral("multifactura"), {preparar, [] { return multiFactura(); }});
    otropuesto::registrar(QStringLiteral("albaran"), {preparar, [] { return albaran(false); }});
}

QStringList numerosDe(const QStringList &hechos)
{
    QStringList out;
    for (const QString &h : hechos)
        if (!h.isEmpty())
            out << h.split(QLatin1Char(','));
    return out;
}

}  // namespace

class TestPuestosFacturacion : public QObject {
    Q_OBJECT
    OrdenesFixture f;

    QString ruta() const { return f.programa->databasePath(); }

    // Orders ODT/00001 … of one client, one a day from 1 April (the newest is listed first).
    void ordenes(int cuantas)
    {
        const int cliente = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA LOPEZ"), QStringLiteral("12345678Z"));
        const int coche = f.vehiculo(cliente, QStringLiteral("SEAT"), QStringLiteral("IBIZA"), QStringLiteral("1234ABC"));
        Database::Action lote(f.db());
        for (int i = 1; i <= cuantas; ++i)
            f.orden(QStringLiteral("ODT/%1").arg(i, 5, 10, QLatin1Char('0')),
                    QDate(2008, 4, 1).addDays(i).toString(Qt::ISODate), cliente, coche, 100 + i);
        lote.commit();
    }

    std::unique_ptr<otropuesto::Puesto> otroPuesto(const QString &tipo) { return f.arrancarPuesto(tipo); }

    static void elegirOdt(ListOdt *l, const QString &nodt)
    {
        for (int r = 2; r < l->MshOdts->Rows(); ++r) {
            if (l->MshOdts->TextMatrix(r, 1) == nodt) {
                l->MshOdts->setRow(r);
                l->MshOdts_EnterCell();
                return;
            }
        }
        QFAIL(qPrintable(nodt + QStringLiteral(" not listed")));
    }
    static QString enRejilla(ListOdt *l, const QString &nodt, int columna)
    {
        for (int r = 2; r < l->MshOdts->Rows(); ++r)
            if (l->MshOdts->TextMatrix(r, 1) == nodt)
                return l->MshOdts->TextMatrix(r, columna);
        return QString();
    }
    // A preview answered after looking in the file for the invoice it shows.
    ScriptedModal::Responder vistaConFactura(QStringList &problemas)
    {
        const QString r = ruta();
        return [r, &problemas](const modal::Prompt &p) {
            const QString falta = facturaEnFichero(Fichero(r), p.detail);
            if (!falta.isEmpty())
                problemas << falta;
            return modal::Answer{modal::Cancel, QString()};
        };
    }

    // The invoices in the file hold together: each number on one invoice row, carried by the orders it covers
    // (one each here), paid with one payment of its total when paid; no payment or order number without its invoice.
    void facturasEnteras(const Fichero &fichero)
    {
        QCOMPARE(fichero.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(fichero.numero(QStringLiteral(
                     "select count(*) from Cobros c where not exists (select 1 from FacturasODT f where f.NFactura = c.NFactura)")),
                 0);
        QCOMPARE(fichero.numero(QStringLiteral(
                     "select count(*) from ODTS o where o.NFactura <> 'No' and not exists "
                     "(select 1 from FacturasODT f where f.NFactura = o.NFactura)")),
                 0);
        QCOMPARE(fichero.numero(QStringLiteral(
                     "select count(*) from FacturasODT f where (select count(*) from ODTS o where o.NFactura = f.NFactura) <> 1")),
                 0);
        QCOMPARE(fichero.numero(QStringLiteral("select count(*) - count(distinct NFactura) from FacturasODT")), 0);
        QCOMPARE(fichero.numero(QStringLiteral(
                     "select count(*) from FacturasODT f where Pagado <> 0 and (Pagado <> Importe or "
                     "(select count(*) from Cobros c where c.NFactura = f.NFactura and c.Cantidad = f.Importe) <> 1)")),
                 0);
    }

private slots:
    void init() { f.iniciar(); }
    void cleanup() { f.terminarAlCentimo(); }

    // "Facturar": the other workstation takes the number this list proposes; this workstation's invoice takes the next
    // free one without a question, and an order the other workstation invoiced while this list still shows it free is
    // refused.
    void invoicesOneDeskAfterTheOther()
    {
        ordenes(6);
        ScriptedModal script;
        puesto = &f;
        ListOdt *l = lista();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00001"));
        auto otro = otroPuesto(QStringLiteral("facturar"));
        otro->pedir(1);
        QVERIFY2(otro->esperar(1), qPrintable(otro->salidaDeError()));
        QCOMPARE(otro->hechos(), QStringList{QStringLiteral("FR08/04/00001")});
        QCOMPARE(columnaDe(QStringLiteral("NFactura"), QStringLiteral("ODT/00006")), QStringLiteral("FR08/04/00001"));

        QStringList problemas;
        elegirOdt(l, QStringLiteral("ODT/00001"));
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.answer(modal::Yes, QStringLiteral("¿Desea imprimir la factura ahora?"));
        script.answerWith(vistaConFactura(problemas));
        l->CmdFacturar->click();
        QCOMPARE(columnaDe(QStringLiteral("NFactura"), QStringLiteral("ODT/00001")), QStringLiteral("FR08/04/00002"));
        QCOMPARE(enRejilla(l, QStringLiteral("ODT/00001"), 7), QStringLiteral("FR08/04/00002"));
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00003"));

        // The other workstation's proposal is one behind now: it moves on as well.
        otro->pedir(1);
        QVERIFY2(otro->esperar(2), qPrintable(otro->salidaDeError()));
        QCOMPARE(otro->hechos().value(1), QStringLiteral("FR08/04/00003"));
        QCOMPARE(columnaDe(QStringLiteral("NFactura"), QStringLiteral("ODT/00005")), QStringLiteral("FR08/04/00003"));
        QCOMPARE(enRejilla(l, QStringLiteral("ODT/00005"), 7), QStringLiteral("No"));
        elegirOdt(l, QStringLiteral("ODT/00005"));
        script.answer(modal::Ok, QStringLiteral("Ya se ha facturado esta ODT, no puede volver a facturarla"));
        l->CmdFacturar->click();
        QCOMPARE(columnaDe(QStringLiteral("NFactura"), QStringLiteral("ODT/00005")), QStringLiteral("FR08/04/00003"));

        elegirOdt(l, QStringLiteral("ODT/00002"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
        l->CmdFacturar->click();
        QCOMPARE(columnaDe(QStringLiteral("NFactura"), QStringLiteral("ODT/00002")), QStringLiteral("FR08/04/00004"));
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00005"));
        otro->terminar();
        QCOMPARE(otro->avisos(), QStringList());
        QCOMPARE(problemas, QStringList());
        Fichero fichero(ruta());
        facturasEnteras(fichero);
        QCOMPARE(fichero.numero(QStringLiteral("select count(*) from FacturasODT")), 4);
        script.verifyDone();
    }

    // "Multi Factura": the batch window opened with the list's number; the other workstation invoices two orders, one
    // of them chosen here too. The batch starts at the next free number and passes over the order taken.
    void batchesOneDeskAfterTheOther()
    {
        ordenes(6);
        ScriptedModal script;
        puesto = &f;
        ListOdt *l = lista();
        l->CmdMultiFactura->click();
        MultiFacturaODT *m = form<MultiFacturaODT>();
        QVERIFY(m->isVisible());
        QCOMPARE(m->NumFact, QStringLiteral("FR08/04/00001"));
        // ODT/00002, ODT/00003 and ODT/00004 (the batch lists the orders as they were made).
        m->MshOdts->setRow(3);
        m->MshOdts_EnterCell();
        for (int i = 0; i < 3; ++i)
            m->Cmd->click();
        QCOMPARE(m->chosen(), (QStringList{QStringLiteral("ODT/00002"), QStringLiteral("ODT/00003"), QStringLiteral("ODT/00004")}));

        auto otro = otroPuesto(QStringLiteral("multifactura"));
        otro->pedir(1);
        QVERIFY2(otro->esperar(1), qPrintable(otro->salidaDeError()));
        QCOMPARE(otro->hechos(), QStringList{QStringLiteral("FR08/04/00001,FR08/04/00002")});

        // Each preview looks in the file for the invoice it shows.
        QStringList problemas;
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        for (const QString &n : {QStringLiteral("ODT/00003"), QStringLiteral("ODT/00004")}) {
            const QString r = ruta();
            script.expect([n, r, &problemas](const modal::Prompt &p) {
                const QString falta = facturaEnFichero(Fichero(r), p.detail);
                if (!falta.isEmpty())
                    problemas << falta;
                return ordenDe(p.detail) == n;
            }, modal::Cancel, QStringLiteral("preview of ") + n);
        }
        m->CmdFacturar->click();
        QVERIFY(!m->isVisible());
        const QStringList esperadas = {QStringLiteral("FR08/04/00001"), QStringLiteral("FR08/04/00002"),
                                       QStringLiteral("FR08/04/00003"), QStringLiteral("FR08/04/00004")};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(columnaDe(QStringLiteral("NFactura"), QStringLiteral("ODT/%1").arg(i + 1, 5, 10, QLatin1Char('0'))),
                     esperadas.at(i));
        otro->terminar();
        QCOMPARE(otro->avisos(), QStringList());
        QCOMPARE(problemas, QStringList());
        Fichero fichero(ruta());
        facturasEnteras(fichero);
        QCOMPARE(fichero.numero(QStringLiteral("select count(*) from FacturasODT")), 4);
        QCOMPARE(fichero.numero(QStringLiteral("select count(*) from Cobros")), 4);
        script.verifyDone();
    }

    // "Crear Albaran" on both workstations in turn: each note takes the next number of the file, whoever made the last.
    void deliveryNotesOneDeskAfterTheOther()
    {
        ordenes(4);
        ScriptedModal script;
        puesto = &f;
        ListOdt *l = lista();
        auto otro = otroPuesto(QStringLiteral("albaran"));
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            otro->pedir(1);
            QVERIFY2(otro->esperar(vuelta + 1), qPrintable(otro->salidaDeError()));
            QCOMPARE(otro->hechos().value(vuelta), QStringLiteral("AL08/04/%1").arg(2 * vuelta + 1, 5, 10, QLatin1Char('0')));
            const QString nodt = QStringLiteral("ODT/%1").arg(vuelta + 1, 5, 10, QLatin1Char('0'));
            elegirOdt(l, nodt);
            l->CmdCrearAlb->click();
            const QString numero = QStringLiteral("AL08/04/%1").arg(2 * vuelta + 2, 5, 10, QLatin1Char('0'));
            QCOMPARE(columnaDe(QStringLiteral("NAlbaran"), nodt), numero);
            QCOMPARE(enRejilla(l, nodt, 6), numero);
        }
        otro->terminar();
        QCOMPARE(otro->avisos(), QStringList());
        QCOMPARE(Fichero(ruta()).numero(QStringLiteral("select count(distinct NAlbaran) from ODTS where NAlbaran <> 'No'")), 4);
        script.verifyDone();
    }

    // Both workstations make documents at the same time, each through its own list: every number is taken once, no
    // order is invoiced twice, every attempt is stored or refused with one of the list's messages and nothing written.
    void documentsAtOnce_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("Facturar") << "facturar";
        QTest::newRow("Multi Factura") << "multifactura";
        QTest::newRow("Crear Albaran") << "albaran";
    }

    void documentsAtOnce()
    {
        QFETCH(QString, tipo);
        constexpr int Intentos = 8;
        ordenes(60);
        puesto = &f;
        auto otro = otroPuesto(tipo);
        QStringList propios;
        QStringList avisos, problemas;
        {
            Escritorio escritorio(ruta());
            lista();
            otro->pedir(Intentos);
            for (int i = 0; i < Intentos; ++i) {
                // This workstation takes delivery notes from the oldest end: a note made twice for one order replaces
                // the first, as the list does, and would leave nothing to compare.
                propios << (tipo == QLatin1String("facturar")       ? facturar()
                            : tipo == QLatin1String("multifactura") ? multiFactura()
                                                                    : albaran(true));
            }
            avisos = escritorio.avisos;
            problemas = escritorio.problemas;
        }
        QVERIFY2(otro->esperar(Intentos), qPrintable(otro->salidaDeError()));
        otro->terminar();
        QCOMPARE(problemas, QStringList());
        for (const QString &a : avisos + otro->avisos())
            QVERIFY2(Rehusos.contains(a), qPrintable(QStringLiteral("not a refusal of the list: ") + a));
        // Each attempt that stored nothing was told so (a batch passes over an order silently).
        if (tipo != QLatin1String("multifactura")) {
            QCOMPARE(int(propios.count(QString())), int(avisos.size()));
            QCOMPARE(int(otro->hechos().count(QString())), int(otro->avisos().size()));
        }
        const QStringList nuestros = numerosDe(propios), suyos = numerosDe(otro->hechos());
        QVERIFY2(!nuestros.isEmpty() && !suyos.isEmpty(), "both desks stored documents");
        const QStringList todos = nuestros + suyos;
        QCOMPARE(int(QSet<QString>(todos.begin(), todos.end()).size()), int(todos.size()));

        Fichero fichero(ruta());
        QCOMPARE(fichero.texto(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        if (tipo == QLatin1String("albaran")) {
            QCOMPARE(fichero.numero(QStringLiteral("select count(*) from ODTS where NAlbaran <> 'No'")), int(todos.size()));
            for (const QString &n : todos)
                QCOMPARE(fichero.numero(QStringLiteral("select count(*) from ODTS where NAlbaran = ?"), {n}), 1);
            return;
        }
        facturasEnteras(fichero);
        // Nothing but the invoices the workstations were told of.
        QCOMPARE(fichero.numero(QStringLiteral("select count(*) from FacturasODT")), int(todos.size()));
        for (const QString &n : todos)
            QCOMPARE(fichero.numero(QStringLiteral("select count(*) from FacturasODT where NFactura = ?"), {n}), 1);
        for (const QString &v : otro->vistos())
            QCOMPARE(facturaEnFichero(fichero, v.section(QLatin1Char('|'), 1)), QString());
    }

    // The other workstation invoices with payment and preview without end and is killed at random moments: after each
    // kill the file is whole, every invoice has its order and its payment, and every order a preview showed
    // carries an invoice the file holds.
    void killedWhileInvoicing()
    {
        ordenes(1000);
        QRandomGenerator azar(2008);
        QStringList numeros, vistos;
        int vez = 0;
        for (; vez < 15; ++vez) {
            auto otro = otroPuesto(QStringLiteral("facturar"));
            otro->pedir(0);
            // Now and then after its first invoice, otherwise anywhere from the start.
            if (vez % 3 == 2)
                QVERIFY2(otro->esperar(1), qPrintable(otro->salidaDeError()));
            QThread::msleep(azar.bounded(5, 400));
            otro->matar();
            numeros << numerosDe(otro->hechos());
            for (const QString &v : otro->vistos())
                vistos << v.section(QLatin1Char('|'), 1);
            Fichero fichero(ruta());
            facturasEnteras(fichero);
            for (const QString &n : std::as_const(numeros))
                QCOMPARE(fichero.numero(QStringLiteral("select count(*) from FacturasODT where NFactura = ?"), {n}), 1);
            for (const QString &v : std::as_const(vistos))
                QCOMPARE(facturaEnFichero(fichero, v), QString());
            if (QTest::currentTestFailed())
                break;
        }
        QVERIFY2(!numeros.isEmpty() && !vistos.isEmpty(), "the desk invoiced and showed invoices between the kills");
        qInfo("%d kills, %lld invoices told, %lld previews", vez, static_cast<long long>(numeros.size()),
              static_cast<long long>(vistos.size()));
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    registrarPuestos();
    if (const int codigo = otropuesto::ejecutarSiEsPuesto(argc, argv); codigo >= 0)
        return codigo;
    QApplication app(argc, argv);
    TestPuestosFacturacion test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_puestosfacturacion.moc"
