/*
 * Makes bank receipts for one client. The chosen client's record is loaded, together with that
 * client's unpaid repair and parts invoices, into two grids. Marking rows in either grid sums
 * their amounts into LblTotal. A change in that total, the payment plan, the receipt date or the
 * payment day recomputes the plan, which splits the total into one to three receipts with due
 * dates and proposed numbers. CmdCrearRecibos stays disabled until a plan is computed and is
 * disabled again once the plan is stored. Storing takes the write lock, settles each receipt's
 * number against the file and adds rows through AdodcRecibos.
 */
#include "recibos.h"

#include "collections.h"
#include "controls.h"

#include "busquedaclientes.h"
#include "application.h"
#include "database.h"
#include "format.h"
#include "keys.h"
#include "amountinwords.h"
#include "likerange.h"
#include "menu.h"
#include "modal.h"
#include "numbering.h"
#include "opcentrada.h"
#include "settings.h"
#include "typedbox.h"
#include "documentnumbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each unpaid invoice of the client once, with its whole amount.
const QString ConsultaReparaciones = QStringLiteral(
    "SELECT Id_FAct,FacturasODT.NFactura as [Nº Factura],FacturasODT.Fecha,Importe FROM FacturasODT "
    "WHERE FacturasODT.Pagado=0 AND EXISTS (SELECT 1 FROM ODTS WHERE ODTS.NFactura = FacturasODT.NFactura "
    "AND ODTS.Id_Cli=?)");
// Selects the client's unpaid parts invoices, keeping only those for which some delivery note
// billed under the invoice has a line in Salidas. The column order is id, number, date, amount, as
// in the repairs query, so both grids share maquetar and use column 3 for money.
const QString ConsultaRecambios = QStringLiteral(
    "SELECT Facturas.Id, Facturas.Id_Fac as [Nº Factura],Facturas.Fecha, Facturas.Total as Importe FROM Facturas "
    "WHERE Facturas.Id_Cli=? AND Facturas.Pagado=0 AND EXISTS (SELECT 1 FROM Salidas INNER JOIN Albaranes ON "
    "Salidas.Id_Alb = Albaranes.Id_Alb WHERE Albaranes.NFactura = Facturas.Id_Fac)");

// A payment plan makes one receipt for each entry of dias, so from one to three receipts.
struct Plazo {
    QList<int> dias;  // days after the receipt date of each receipt
    int altura;       // height of the plan's frame, twips
};

// The map is keyed by the combo's exact texts. A text missing from it makes ComboFormaPago_Click
// and CmdCrearRecibos return without doing anything.
const QHash<QString, Plazo> &plazos()
{
    static const QHash<QString, Plazo> p = {
        {QStringLiteral("A LA VISTA"), {{0}, 1200}},
        {QStringLiteral("30 DÍAS"), {{30}, 1200}},
        {QStringLiteral("45 DÍAS"), {{45}, 1200}},
        {QStringLiteral("60 DÍAS"), {{60}, 1200}},
        {QStringLiteral("90 DÍAS"), {{90}, 1200}},
        {QStringLiteral("30-60 DÍAS"), {{30, 60}, 1650}},
        {QStringLiteral("60-90 DÍAS"), {{60, 90}, 1650}},
        {QStringLiteral("30-60-90 DÍAS"), {{30, 60, 90}, 2190}},
    };
    return p;
}

}  // namespace

// These are the combo's entries, in this order. Index 0, A LA VISTA, is selected when the controls
// are made.
const QStringList Recibos::FormasPago = {
    QStringLiteral("A LA VISTA"), QStringLiteral("30 DÍAS"),    QStringLiteral("45 DÍAS"),
    QStringLiteral("60 DÍAS"),    QStringLiteral("90 DÍAS"),    QStringLiteral("30-60 DÍAS"),
    QStringLiteral("60-90 DÍAS"), QStringLiteral("30-60-90 DÍAS"),
};

Recibos::Recibos()
{
    setObjectName(QStringLiteral("Recibos"));
    setWindowTitle(QStringLiteral("Recibos Bancarios"));
}

namespace {
// Boxes are read-only unless told otherwise. Here only the payment-day box is made editable; the
// others are filled by bindings or by the plan.
QLineEdit *caja(QWidget *parent, const QString &nombre, bool soloLectura = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nombre);
    e->setReadOnly(soloLectura);
    return e;
}
void fila(QFormLayout *f, QWidget *parent, const QString &texto, QWidget *w)
{
    auto *l = new QLabel(texto, parent);
    l->setBuddy(w);
    f->addRow(l, w);
}
// Column 3 is the amount column of both queries. It is formatted as money and is the column
// CalcularTotalSeleccion sums.
FlexGrid *lista(QWidget *parent, const QString &nombre, const QString &titulo)
{
    auto *g = new FlexGrid(parent);
    g->setObjectName(nombre);
    g->setAccessibleName(titulo);
    g->setMinimumSize(420, 200);
    collections::moneyColumn(g, 3);
    return g;
}
}  // namespace

void Recibos::createControls()
{
    auto *cliente = new QGroupBox(QStringLiteral("Cliente"), body());
    TxtCodigo = caja(cliente, QStringLiteral("TxtCodigo"));
    TxtNombre = caja(cliente, QStringLiteral("TxtNombre"));
    // The box is hidden but bound to Id_Cli; GrabarRecibo stores its text as the receipt's client.
    TxtIdCli = caja(cliente, QStringLiteral("TxtIdCli"));
    TxtIdCli->setAccessibleName(QStringLiteral("Id_Cli"));
    TxtIdCli->hide();
    CmdBuscar = new QPushButton(cliente->style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), cliente);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    CmdBuscar->setAccessibleName(QStringLiteral("Buscar cliente"));
    CmdBuscar->setToolTip(QStringLiteral("Buscar cliente"));
    auto *fc = new QFormLayout(cliente);
    fila(fc, cliente, QStringLiteral("Codigo:"), TxtCodigo);
    fila(fc, cliente, QStringLiteral("Nombre:"), TxtNombre);
    fc->addRow(CmdBuscar);

    auto *banco = new QGroupBox(QStringLiteral("Datos Bancarios"), body());
    txtNumCuenta = caja(banco, QStringLiteral("txtNumCuenta"));
    txtBanco = caja(banco, QStringLiteral("txtBanco"));
    txtSucursal = caja(banco, QStringLiteral("txtSucursal"));
    auto *fb = new QFormLayout(banco);
    fila(fb, banco, QStringLiteral("Número de Cuenta:"), txtNumCuenta);
    fila(fb, banco, QStringLiteral("Banco:"), txtBanco);
    fila(fb, banco, QStringLiteral("Sucursal:"), txtSucursal);
    for (QLineEdit *e : {txtNumCuenta, txtBanco, txtSucursal})
        keys::install(e, keys::UpperCase);

    ComboFormaPago = new QComboBox(body());
    ComboFormaPago->setObjectName(QStringLiteral("ComboFormaPago"));
    ComboFormaPago->addItems(FormasPago);
    ComboFormaPago->setCurrentIndex(0);
    // This is the one box the user types into here. Its changes recompute the plan through
    // txtDiaPago_Change.
    txtDiaPago = caja(body(), QStringLiteral("txtDiaPago"), false);
    typedbox::attach(txtDiaPago, typedbox::Kind::Whole);
    txtDiaPago->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    keys::install(txtDiaPago, keys::Number);
    OpcFecha = new OpcEntrada(body());
    OpcFecha->setObjectName(QStringLiteral("OpcFecha"));
    OpcFecha->setTypeInput(OpcEntrada::TipoFecha);
    auto *condiciones = new QFormLayout;
    fila(condiciones, body(), QStringLiteral("Forma de pago:"), ComboFormaPago);
    fila(condiciones, body(), QStringLiteral("Día de pago:"), txtDiaPago);
    auto *lFecha = new QLabel(QStringLiteral("Fecha Recibo:"), body());
    lFecha->setBuddy(OpcFecha->MaskEd());
    OpcFecha->setAccessibleName(QStringLiteral("Fecha Recibo:"));
    condiciones->addRow(lFecha, OpcFecha);

    QWidget *tabRep = nullptr;
    QWidget *tabRec = nullptr;
    SSTab1 = collections::invoiceTabs(body(), tabRep, tabRec);
    MSHReparaciones = lista(tabRep, QStringLiteral("MSHReparaciones"), QStringLiteral("Facturas de Reparaciones"));
    MSHRecambios = lista(tabRec, QStringLiteral("MSHRecambios"), QStringLiteral("Facturas de Recambios"));
    (new QVBoxLayout(tabRep))->addWidget(MSHReparaciones);
    (new QVBoxLayout(tabRec))->addWidget(MSHRecambios);

    auto *lTotal = new QLabel(QStringLiteral("Importe total seleccionado:"), body());
    LblTotal = new QLabel(QStringLiteral("0,00"), body());
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblTotal->setAccessibleName(QStringLiteral("Importe total seleccionado:"));
    auto *total = new QHBoxLayout;
    total->addWidget(lTotal);
    total->addWidget(LblTotal, 1);

    Frame1 = new QGroupBox(QStringLiteral("Recibos"), body());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *fr = new QGridLayout(Frame1);
    // The arrays are emptied first, so each index from 0 to 2 is added exactly once below.
    TxtRecibo.clear();
    TxtVencimiento.clear();
    TxtImporte.clear();
    const QStringList titulos = {QStringLiteral("Nº Recibo:"), QStringLiteral("Vencimiento:"), QStringLiteral("Importe:")};
    for (int i = 0; i < 3; ++i) {
        // Row i of the frame holds receipt i. Label and box pairs sit in columns 0-1, 2-3 and 4-5.
        // Labels are named LblRecibo_i_k so that mostrarRecibos can find and hide them.
        QLineEdit *cajas[3] = {caja(Frame1, QStringLiteral("TxtRecibo_%1").arg(i)),
                               caja(Frame1, QStringLiteral("TxtVencimiento_%1").arg(i)),
                               caja(Frame1, QStringLiteral("TxtImporte_%1").arg(i))};
        TxtRecibo.add(i, cajas[0]);
        TxtVencimiento.add(i, cajas[1]);
        TxtImporte.add(i, cajas[2]);
        cajas[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (int k = 0; k < 3; ++k) {
            auto *l = new QLabel(titulos.at(k), Frame1);
            l->setObjectName(QStringLiteral("LblRecibo_%1_%2").arg(i).arg(k));
            l->setBuddy(cajas[k]);
            fr->addWidget(l, i, 2 * k);
            fr->addWidget(cajas[k], i, 2 * k + 1);
        }
    }

    CmdCrearRecibos = controls::button(body(), QStringLiteral("CmdCrearRecibos"), QStringLiteral("Crear Recibo/s"));
    CmdSalir = controls::button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    CmdBuscar->setAutoDefault(false);

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(cliente, 1);
    arriba->addWidget(banco, 1);
    auto *medio = new QHBoxLayout;
    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(SSTab1, 1);
    izquierda->addLayout(total);
    medio->addLayout(izquierda, 3);
    medio->addLayout(condiciones, 2);
    QHBoxLayout *botones = collections::buttonRow({CmdCrearRecibos, CmdSalir});
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(arriba);
    layout->addLayout(medio, 1);
    layout->addWidget(Frame1);
    layout->addLayout(botones);
    layout->addWidget(TxtIdCli);

    // AdodcRecibos has no source until ProximoRec sets one. GrabarRecibo adds rows to the record
    // set that ProximoRec opened.
    AdodcClientes = new DataControl(body());
    AdodcReparaciones = new DataControl(body());
    AdodcRecambios = new DataControl(body());
    AdodcRecibos = new DataControl(body());
    AdodcClientes->bind(TxtCodigo, QStringLiteral("Codigo"));
    AdodcClientes->bind(TxtNombre, QStringLiteral("Nombre"));
    AdodcClientes->bind(TxtIdCli, QStringLiteral("Id_Cli"));
    AdodcClientes->bind(txtNumCuenta, QStringLiteral("NumeroCuenta"));
    AdodcClientes->bind(txtBanco, QStringLiteral("Banco"));
    AdodcClientes->bind(txtSucursal, QStringLiteral("Sucursal"));

    for (FlexGrid *g : {MSHReparaciones, MSHRecambios}) {
        // A row is marked when its cell becomes the current one, by the mouse or by the keys alike; the total
        // follows the marks at once either way.
        connect(g, &FlexGrid::EnterCell, this, handler([this, g] { MarcarFila(g); }));
        connect(g, &FlexGrid::Click, this, handler([this] { CalcularTotalSeleccion(); }));
    }
    connect(txtDiaPago, &QLineEdit::textChanged, this, handler([this] { txtDiaPago_Change(); }));
    connect(ComboFormaPago, &QComboBox::activated, this, handler([this] { ComboFormaPago_Click(); }));
    // The due dates depend on the receipt date, so the date box losing focus recomputes the plan,
    // just as a change of plan does.
    connect(OpcFecha, &OpcEntrada::LostFocus, this, handler([this] { ComboFormaPago_Click(); }));
    connect(CmdBuscar, &QPushButton::clicked, this, handler([this] { CmdBuscar_Click(); }));
    connect(CmdCrearRecibos, &QPushButton::clicked, this, handler([this] { CmdCrearRecibos_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(900, 640);
}

// The window starts with no storable plan and with a single receipt row shown. DiaPago is set to
// 0, so the day of the receipt date applies.
void Recibos::Form_Load()
{
    centre();
    // The main window stays usable while receipts are made.
    if (Menu *menu = qobject_cast<Menu *>(FormRegistry::byName(QStringLiteral("Menu"))))
        menu->setEnabled(true);
    OpcFecha->setText(fmt::boxDate(numbering::today()));
    DiaPago = 0;
    m_planGrabable = 0;
    CmdCrearRecibos->setEnabled(false);
    mostrarRecibos(1);
}

// Widths are in twips, and column 0, the invoice id, is hidden with width 0. This runs on
// activation and again after each grid is given its data source.
void Recibos::maquetar(FlexGrid *grid)
{
    grid->setColWidth(0, 0);
    grid->setColWidth(1, 1780);
    grid->setColWidth(2, 1300);
    grid->setColWidth(3, 1780);
}

void Recibos::Form_Activate()
{
    // Dates and amounts are shown day first and as money by the grids' column formats, once per reading.
    maquetar(MSHReparaciones);
    maquetar(MSHRecambios);
}

void Recibos::cargarCliente(BusquedaClientes *busqueda, int idCliente)
{
    using collections::tryStep;
    // The window takes the search's opener, unless it opened the search itself; the main window stays usable.
    if (busqueda->LlamadoDesde == this)
        Show();
    else
        busqueda->handOver(this, true);
    // The client is read by its Id_Cli, and the same id is bound into both invoice queries.
    tryStep([&] { collections::openSource(AdodcClientes, QStringLiteral("SELECT * from Clientes where Id_Cli=?"), {idCliente}); });
    tryStep([&] { collections::openSource(AdodcReparaciones, ConsultaReparaciones, {idCliente}); });
    tryStep([&] { collections::openSource(AdodcRecambios, ConsultaRecambios, {idCliente}); });
    MSHReparaciones->setDataSource(AdodcReparaciones);
    MSHRecambios->setDataSource(AdodcRecambios);
    maquetar(MSHReparaciones);
    maquetar(MSHRecambios);
    tryStep([&] {
        const Recordset *rs = AdodcClientes->recordset();
        // Field 22 of the client's record is the text placed in the payment-day box. With no
        // current record or a null value the box is left empty, which reads as 0.
        const QVariant dia = rs && rs->hasCurrent() ? rs->Fields(22) : QVariant();
        const QString texto = dia.isNull() ? QString() : dia.toString();
        if (txtDiaPago->text() == texto)
            txtDiaPago_Change();  // the same text raises no change: the plan is laid out all the same
        else
            txtDiaPago->setText(texto);
    });
}

void Recibos::MarcarFila(FlexGrid *grid)
{
    collections::MarcarFila(grid);
    CalcularTotalSeleccion();
}

void Recibos::CalcularTotalSeleccion()
{
    // Sums column 3 of every marked row in both grids, starting at row 1 because row 0 holds the
    // headings.
    Decimal total;
    for (FlexGrid *g : {MSHReparaciones, MSHRecambios}) {
        for (int r = 1; r < g->Rows(); ++r) {
            if (collections::isMarked(g, r))
                total += collections::readAmount(g->TextMatrix(r, 3));
        }
    }
    const QString texto = total.fixed(2);
    // The plan is recomputed only when the two-decimal text changes. Recomputing reads receipt
    // numbers from the file, and one action can pass through here twice, since EnterCell and Click
    // both call this.
    if (LblTotal->text() != texto) {
        LblTotal->setText(texto);
        ComboFormaPago_Click();
    }
}

// A payment day set through txtDiaPago_Change takes priority. Until one is set, the day of the
// receipt date is used, or today's day when the date box does not read as a date.
int Recibos::diaPago() const
{
    if (DiaPago >= 1)
        return DiaPago;
    const typedbox::Reading fecha = typedbox::read(typedbox::Kind::Date, OpcFecha->Text());
    return fecha.valid && !fecha.empty ? fecha.date.day() : numbering::today().day();
}

// For example, "15" sets DiaPago to 15, and 0 or an empty box takes the receipt date's day, such
// as 7 for a date on the 7th. "32", a negative value or unreadable text shows the message and
// keeps the focus in the box, leaving the plan alone. When the box reads 0 and the date cannot be
// read, dia stays 0 and DiaPago keeps its earlier value.
void Recibos::txtDiaPago_Change()
{
    // Empty is 0, the day of the receipt date.
    const typedbox::Reading leido = typedbox::read(txtDiaPago);
    const bool ok = leido.valid;
    const Decimal valor = leido.number;
    int dia = 0;
    if (ok && valor == Decimal(0)) {
        const typedbox::Reading fecha = typedbox::read(typedbox::Kind::Date, OpcFecha->Text());
        dia = fecha.valid && !fecha.empty ? fecha.date.day() : 0;
    } else if (ok && valor >= Decimal(1) && valor <= Decimal(31)) {
        // This takes the whole part of the value: the raw units divided by Decimal::Scale.
        dia = int(valor.units() / Decimal::Scale);
    }
    if (!ok || valor < Decimal(0) || valor > Decimal(31)) {
        modal::MsgBox(QStringLiteral("El nº de dia que ha introducido no es posible"), modal::Critical);
        txtDiaPago->setFocus();
        return;
    }
    if (dia >= 1)
        DiaPago = dia;
    ComboFormaPago_Click();
}

// Shows the first n receipt rows with their labels and hides the rest. Heights are twips, turned
// into pixels by dividing by 15: one row is 1200, giving 80; two rows are 1650, giving 110; and
// any other n gives 2190, which is 146.
void Recibos::mostrarRecibos(int n)
{
    m_recibos = n;
    m_altura = n == 1 ? 1200 : n == 2 ? 1650 : 2190;
    for (int i = 0; i < 3; ++i) {
        const bool visible = i < n;
        for (QLineEdit *e : {TxtRecibo[i], TxtVencimiento[i], TxtImporte[i]})
            e->setVisible(visible);
        for (int k = 0; k < 3; ++k) {
            if (auto *l = Frame1->findChild<QLabel *>(QStringLiteral("LblRecibo_%1_%2").arg(i).arg(k)))
                l->setVisible(visible);
        }
    }
    Frame1->setFixedHeight(m_altura / 15);
}

void Recibos::ComboFormaPago_Click()
{
    // An unknown plan text returns silently. An unreadable or empty receipt date disables storing
    // and reports the problem.
    const auto it = plazos().constFind(ComboFormaPago->currentText());
    if (it == plazos().cend())
        return;
    const typedbox::Reading leida = typedbox::read(typedbox::Kind::Date, OpcFecha->Text());
    const std::optional<QDate> fecha = leida.valid && !leida.empty ? std::optional<QDate>(leida.date) : std::nullopt;
    if (!fecha) {
        m_planGrabable = 0;
        CmdCrearRecibos->setEnabled(false);
        modal::MsgBox(QStringLiteral("La fecha no es válida"), modal::Critical);
        return;
    }
    const Plazo &plazo = *it;
    const int n = int(plazo.dias.size());
    // Receipts are stored to the cent: the total is taken to the cent (an invoice stored with more decimals
    // collects what was printed), each receipt but the last is its share rounded to the cent, the last the rest.
    const Decimal total = collections::readAmount(LblTotal->text()).rounded(2);
    // For example, 100,00 split over three receipts gives parte = 33,33. The first two receipts
    // take 33,33 each and the last takes 100,00 − 2 × 33,33 = 33,34, so the receipts add up
    // exactly to the total.
    const Decimal parte = n == 1 ? total : (total / Decimal(n)).rounded(2);
    const int dia = diaPago();
    mostrarRecibos(n);
    m_fechaPlan = *fecha;
    m_vencimientos.clear();
    m_importes.clear();
    for (int i = 0; i < n; ++i) {
        // With payment day 31 and a base date in a 30-day month, the receipt falls due on the
        // 30th. With day 5, it falls on the 5th of the base date's month, which can come before
        // the base date itself.
        const QDate base = fecha->addDays(plazo.dias.at(i));
        // The payment day replaces the day of the base date; past the month's end it is its last day.
        const QDate vence(base.year(), base.month(), std::min(dia, base.daysInMonth()));
        const QString texto = fmt::boxDate(vence);
        // The box shows the due day without padding, followed by the last eight characters of the
        // formatted date text.
        TxtVencimiento[i]->setText(QString::number(vence.day()) + texto.right(8));
        const Decimal importe = i < n - 1 ? parte : total - Decimal(n - 1) * (parte);
        TxtImporte[i]->setText(importe.fixed(2));
        m_vencimientos.append(vence);
        m_importes.append(importe);
        QString numero;
        // ProximoRec(i) proposes the number i places after the last stored one, so a plan's
        // receipts get consecutive proposals. The actual numbers are settled when the plan is
        // stored.
        collections::tryStep([&] { numero = ProximoRec(i); });
        TxtRecibo[i]->setText(numero);
    }
    // The plan's receipt count is kept as the bound for storing; 0 means nothing may be stored.
    m_planGrabable = n;
    CmdCrearRecibos->setEnabled(true);
}

// Reopens AdodcRecibos on the receipts whose number starts with the expanded pattern, highest
// number first. likerange::literal makes any LIKE wildcard in the prefix match literally, with the
// backslash as escape. The last number with that prefix is then read from the control's database
// and advanced by Incremento.
QString Recibos::ProximoRec(int Incremento)
{
    const QString prefijo = ExpandirPatron(NumRecibos);
    AdodcRecibos->setRecordSource(QStringLiteral("select * from Recibos where NRecibo like ? escape '\\' order by NRecibo desc"),
                                  {likerange::literal(prefijo) + QLatin1Char('%')});
    AdodcRecibos->Refresh();
    const QString ultimo = lastNumber(Database::open(AdodcRecibos->databasePath()),
                                        QStringLiteral("Recibos"), QStringLiteral("NRecibo"), prefijo);
    return SiguienteNumero(ultimo, prefijo, Incremento);
}

void Recibos::CmdBuscar_Click()
{
    BusquedaClientes *busqueda = form<BusquedaClientes>();
    openChild(busqueda);
    // Destino names this window as the destination for the client chosen in the search.
    busqueda->Destino = QStringLiteral("Recibos");
}

// Adds receipt i to the record set ProximoRec opened. It writes the plan's date, due date and
// amount, the client id and bank data from the boxes, and the amount in words in euros, which is
// empty when NumeroEnLetras gives nothing. It throws when no record set is open. After each
// Update, Refresh re-reads the control's rows.
void Recibos::GrabarRecibo(int i)
{
    const QString numero = TxtRecibo[i]->text();
    const Decimal importe = m_importes.at(i);
    Recordset *rs = AdodcRecibos->recordset();
    if (!rs)
        throw DbError(QStringLiteral("No se pueden grabar los recibos"));
    rs->AddNew();
    rs->setField(1, numero);
    rs->setField(2, m_fechaPlan);
    rs->setField(3, m_vencimientos.at(i));
    rs->setField(4, importe);
    rs->setFieldText(5, TxtIdCli->text());
    rs->setField(6, txtBanco->text());
    rs->setField(7, txtSucursal->text());
    rs->setField(8, txtNumCuenta->text());
    rs->setField(13, NumeroEnLetras(importe.toDouble(), QStringLiteral("Euros")).value_or(QString()));
    rs->Update();
    AdodcRecibos->Refresh();
}

void Recibos::CmdCrearRecibos_Click()
{
    const auto it = plazos().constFind(ComboFormaPago->currentText());
    // Nothing is stored without a recognised plan text and a computed plan.
    if (it == plazos().cend() || m_planGrabable == 0)
        return;
    // Receipts are made for the invoices marked: with none there is nothing to collect.
    bool marcadas = false;
    for (FlexGrid *g : {MSHReparaciones, MSHRecambios}) {
        // Scanning stops at the first marked row found; the outer loop then runs the inner
        // condition once per grid without reading more rows.
        for (int r = 1; r < g->Rows() && !marcadas; ++r)
            marcadas = collections::isMarked(g, r);
    }
    if (!marcadas) {
        modal::MsgBox(QStringLiteral("No hay ninguna factura seleccionada"), modal::Critical);
        return;
    }
    // The receipt date is checked once more: the plan follows the date the box shows.
    if (typedbox::date(OpcFecha->Text(), true) != m_fechaPlan) {
        ComboFormaPago_Click();
        // A recomputation that found the date unreadable leaves nothing to store.
        if (m_planGrabable == 0)
            return;
    }
    // n is bounded by all three sizes, so the loops below only index receipts that the plan
    // filled.
    const int n = std::min({m_planGrabable, int(it->dias.size()), int(m_importes.size())});
    // A receipt collects something: a plan with a receipt of 0,00 is not stored.
    for (int i = 0; i < n; ++i) {
        if (m_importes.at(i) == Decimal(0)) {
            modal::MsgBox(QStringLiteral("No se puede crear un recibo de importe 0,00"), modal::Critical);
            return;
        }
    }

    // The receipts of a plan are one action, which holds the file from here on: each number is settled inside it.
    // The plan's numbers were proposals; one another workstation took meanwhile moves on to the next free one.
    UserAction::lockForWriting();
    auto db = Database::open(RutaBD);
    const QString prefijo = ExpandirPatron(NumRecibos);
    // GrabarRecibo needs an open record set; ProximoRec(0) opens one when the window has none yet.
    if (!AdodcRecibos->recordset())
        ProximoRec(0);
    for (int i = 0; i < n; ++i) {
        // Each receipt starts its own candidate count at 0. The last number is read through db
        // inside the action, so once receipt i is stored, the candidates for the next receipt
        // start past it.
        int siguientes = 0;
        // The number in the box is passed both as the wanted number and as the proposal. The first
        // lambda tells whether that number already exists in Recibos; the second yields further
        // candidates, one step further on each call.
        const auto numero = numberOnSave(
            TxtRecibo[i]->text(), TxtRecibo[i]->text(),
            [&](const QString &numero) {
                return db->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Recibos WHERE NRecibo = ?)"), {numero}).toBool();
            },
            [&] {
                return SiguienteNumero(lastNumber(db, QStringLiteral("Recibos"), QStringLiteral("NRecibo"), prefijo),
                                       prefijo, siguientes++);
            });
        if (!numero)
            throw DbError(QStringLiteral("No se ha encontrado un número libre para el recibo. Inténtelo de nuevo."));
        TxtRecibo[i]->setText(*numero);
        GrabarRecibo(i);
    }
    // A plan is stored once (stored now, before the window says so); the button waits for the plan to be computed
    // again.
    UserAction::storeNow();
    // The plan is spent once stored; storing is allowed again only after ComboFormaPago_Click
    // recomputes a plan.
    m_planGrabable = 0;
    CmdCrearRecibos->setEnabled(false);
}

void Recibos::CmdSalir_Click()
{
    Unload();
}
