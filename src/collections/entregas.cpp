/*
 * Records and deletes payments on one invoice chosen in the GestorCobros window, which must be
 * loaded while this window is open. On load it takes the invoice number from the manager's current
 * tab (repairs or parts) and opens four data sources: the invoice's payments, its total, and the
 * paid amount from either FacturasODT or Facturas. The pending amount is read once from the
 * manager's list and then kept in m_pendiente. Each payment or deletion locks the file, writes the
 * payment row and adjusts the invoice's paid amount, stores both together, and then refreshes the
 * manager and the list.
 */
#include "entregas.h"

#include "collections.h"
#include "controls.h"
#include "database.h"
#include "gestorcobros.h"

#include "format.h"
#include "keys.h"
#include "modal.h"
#include "numbering.h"
#include "opcentrada.h"
#include "typedbox.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The payments of the invoice; the key goes last, hidden, so that a deletion removes exactly the chosen row.
const QString ConsultaCobros = QStringLiteral(
    "SELECT Cobros.NFactura,Cobros.Fecha, CCur([Cantidad]) AS Cantidad, Cobros.Cantidad AS Cantidad2, Cobros.Id "
    "FROM Cobros where Cobros.NFactura =? and Cobros.Cantidad>0");
// The repair invoice's amount, matched by its number.
const QString TotalReparaciones =
    QStringLiteral("SELECT FacturasODT.Importe From FacturasODT WHERE (([FacturasODT]![NFactura]=?))");
// The largest delivery-note total, read as a number (the totals are stored as text).
const QString TotalRecambios = QStringLiteral(
    "SELECT Max(CCur(Albaranes.Total)) AS MáxDeTotal From Albaranes WHERE (([Albaranes]![NFactura]=?))");
// The paid amount of a repair invoice, matched by its number.
const QString PagadoReparaciones =
    QStringLiteral("SELECT FacturasODT.Pagado From FacturasODT WHERE (((FacturasODT.NFactura)=?))");
// The paid amount of a parts invoice; Id_Fac is bound to the same number text taken from the
// manager.
const QString PagadoRecambios = QStringLiteral("SELECT Facturas.Pagado From Facturas WHERE (([Facturas]![Id_Fac]=?))");

}  // namespace

using namespace controls;

Entregas::Entregas()
{
    setObjectName(QStringLiteral("Entregas"));
    setWindowTitle(QStringLiteral("Entregas para la factura "));
}

void Entregas::createControls()
{
    // List columns are 0 NFactura, 1 Fecha, 2 Cantidad (money), 3 Cantidad2 and 4 Id; columns 0, 3
    // and 4 are hidden in Form_Activate.
    MSHCobros = grid(body(), QStringLiteral("MSHCobros"), QStringLiteral("Entregas"));
    MSHCobros->setMinimumSize(300, 220);
    collections::moneyColumn(MSHCobros, 2);

    TxtTotal = collections::box(body(), QStringLiteral("TxtTotal"), QString(), true);
    TxtPendiente = collections::box(body(), QStringLiteral("TxtPendiente"), QString(), true);
    for (QLineEdit *e : {TxtTotal, TxtPendiente})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Frame1 = new QGroupBox(QStringLiteral("Nueva entrega:"), body());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    OpcFecha = new OpcEntrada(Frame1);
    OpcFecha->setObjectName(QStringLiteral("OpcFecha"));
    OpcFecha->setTypeInput(OpcEntrada::TipoFecha);
    TxtCantidad = box(Frame1, QStringLiteral("TxtCantidad"));
    TxtCantidad->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A payment is stored to the cent: the box shows it so when it is left. It is never below zero: the box takes
    // no sign, typed or pasted.
    collections::centAmountBox(TxtCantidad);
    keys::install(TxtCantidad, keys::Number);
    CmdHacer = controls::button(Frame1, QStringLiteral("CmdHacer"), QStringLiteral("Hacer entrega"));
    auto *lf = new QFormLayout(Frame1);
    OpcFecha->setAccessibleName(QStringLiteral("Fecha:"));
    lf->addRow(label(Frame1, QStringLiteral("Fecha:"), OpcFecha->MaskEd()), OpcFecha);
    lf->addRow(label(Frame1, QStringLiteral("Cantidad:"), TxtCantidad), TxtCantidad);
    lf->addRow(CmdHacer);

    CmdEliminar = controls::button(body(), QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar entrega"));
    CmdSalir = controls::button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));

    // The hidden invoice number goes into each new payment and into the error message when the
    // invoice is missing.
    TxtNFactura = box(body(), QStringLiteral("TxtNFactura"));
    TxtNFactura->setAccessibleName(QStringLiteral("Factura"));
    TxtNFactura->hide();

    auto *totales = new QFormLayout;
    totales->addRow(label(body(), QStringLiteral("Total:"), TxtTotal), TxtTotal);
    totales->addRow(label(body(), QStringLiteral("Pendiente de cobro:"), TxtPendiente), TxtPendiente);

    auto *derecha = new QVBoxLayout;
    derecha->addLayout(totales);
    derecha->addWidget(Frame1);
    derecha->addStretch(1);
    derecha->addWidget(CmdEliminar);
    derecha->addWidget(CmdSalir);
    auto *layout = new QHBoxLayout(body());
    layout->addWidget(MSHCobros, 1);
    layout->addLayout(derecha);
    layout->addWidget(TxtNFactura);

    // These hold, in order, the payments, the total, the paid amount of a repair invoice and the
    // paid amount of a parts invoice.
    AdodcCobros = new DataControl(body());
    AdodcTotal = new DataControl(body());
    AdodcFacturasODT = new DataControl(body());
    AdodcFacturas = new DataControl(body());

    // Whenever the pending amount changes, the entry controls are enabled or disabled to match.
    connect(TxtPendiente, &QLineEdit::textChanged, this, handler([this] { TxtPendiente_Change(); }));
    connect(OpcFecha, &OpcEntrada::GotFocus, this, handler([this] { OpcFecha_GotFocus(); }));
    connect(CmdHacer, &QPushButton::clicked, this, handler([this] { CmdHacer_Click(); }));
    connect(CmdEliminar, &QPushButton::clicked, this, handler([this] { CmdEliminar_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(560, 340);
}

bool Entregas::deRecambios() const
{
    // Read again on every call, so it follows the manager's tab as it is now; tab 1 is taken to
    // mean parts invoices.
    return loadedForm<GestorCobros>()->SSTab1->currentIndex() == 1;
}

DataControl *Entregas::datosPagado() const
{
    return deRecambios() ? AdodcFacturas : AdodcFacturasODT;
}

void Entregas::leerCobros()
{
    // If the refresh fails the grid still binds to whatever the control holds. Row 1 is selected
    // only when there are rows.
    collections::tryStep([this] { AdodcCobros->Refresh(); });
    MSHCobros->setDataSource(AdodcCobros);
    if (Recordset *rs = AdodcCobros->recordset(); rs && rs->hasRows())
        MSHCobros->setRow(1);
}

void Entregas::Form_Load()
{
    using collections::tryStep;
    centre();
    GestorCobros *gestor = loadedForm<GestorCobros>();
    const bool recambios = deRecambios();
    const QString numero = recambios ? gestor->TxtFactRec->text() : gestor->TxtfactRep->text();
    setWindowTitle(QStringLiteral("Entregas para la factura ") + numero);
    TxtNFactura->setText(numero);

    // Sets the source without reading; the refresh in leerCobros that follows is what reads the
    // rows.
    tryStep([&] { AdodcCobros->setRecordSource(ConsultaCobros, {numero}); });
    leerCobros();
    tryStep([&] {
        collections::openSource(AdodcTotal, recambios ? TotalRecambios : TotalReparaciones, {numero});
        // The invoice's total as money, to the cent.
        Recordset *rs = AdodcTotal->recordset();
        // No row, or a null total, leaves the total box empty.
        const QVariant total = rs && rs->hasCurrent() ? rs->Fields(0) : QVariant();
        TxtTotal->setText(total.isNull() ? QString() : Decimal::fromVariant(total).fixed(2));
    });

    // The pending amount of the row chosen in the manager; from here on this window keeps it itself.
    FlexGrid *lista = gestor->currentList();
    // The amount comes from column 6 of the manager's current row. Later payments and deletions
    // adjust this copy instead of reading it again.
    m_pendiente = collections::readAmount(lista->TextMatrix(lista->Row(), 6));
    TxtPendiente->setText(m_pendiente.fixed(2));
    TxtPendiente_Change();

    // Opens the invoice's paid record now; cambiarPagado refreshes it again before each change.
    tryStep([&] { collections::openSource(datosPagado(), recambios ? PagadoRecambios : PagadoReparaciones, {numero}); });
}

void Entregas::Form_Activate()
{
    centre();
    MSHCobros->setColWidth(0, 0);
    MSHCobros->setColWidth(1, 1200);  // a whole date in our font
    MSHCobros->setColWidth(2, 1000);
    MSHCobros->setColWidth(3, 0);
    MSHCobros->setColWidth(4, 0);
}

// Only a pending amount above zero enables the entry: "0,00", a negative value or unreadable text
// (read as 0) disables it.
void Entregas::TxtPendiente_Change()
{
    const bool abierto = collections::readAmount(TxtPendiente->text()) > Decimal();
    OpcFecha->setEnabled(abierto);
    TxtCantidad->setEnabled(abierto);
    CmdHacer->setEnabled(abierto);
}

void Entregas::OpcFecha_GotFocus()
{
    // Each time the date gets focus it is replaced with today's date, even if a date was typed
    // before.
    OpcFecha->setText(fmt::boxDate(numbering::today()));
}

void Entregas::cambiarPagado(Decimal cambio)
{
    // Refreshed under the caller's lock, so the change is added to the paid amount as it is now.
    // Example: paid 100 plus a payment of 25 stores 125; a deletion passes a negative change.
    DataControl *datos = datosPagado();
    datos->Refresh();
    Recordset *rs = datos->recordset();
    if (!rs || !rs->hasCurrent())
        throw DbError(QStringLiteral("No se encuentra la factura ") + TxtNFactura->text());
    const Decimal pagado = Decimal::fromVariant(rs->Fields(0)) + cambio;
    rs->setField(0, pagado);
    rs->Update();
}

void Entregas::refrescarGestor()
{
    GestorCobros *gestor = loadedForm<GestorCobros>();
    collections::tryStep([gestor] { gestor->refreshCurrent(); });
}

void Entregas::CmdHacer_Click()
{
    QString fechaTexto = OpcFecha->Text();
    // The date mask's '_' and '/' are removed, so an untouched mask counts as no date.
    const bool sinFecha = fechaTexto.remove(QLatin1Char('_')).remove(QLatin1Char('/')).trimmed().isEmpty();
    if (sinFecha || TxtCantidad->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Debe introducir una fecha y una cantidad para la entrega"), modal::Critical);
        return;
    }
    const QDate fecha = typedbox::date(OpcFecha->Text(), true);
    const Decimal cantidad = collections::readToTheCent(TxtCantidad);
    // The box shows the amount exactly as it will be stored.
    TxtCantidad->setText(typedbox::show(typedbox::Kind::Amount, cantidad));
    // The payment and the invoice's paid amount belong to one action: both are stored or neither. It holds the
    // file from here on, so the paid amount it adds to is the one it stores over.
    UserAction::lockForWriting();
    Recordset *rs = AdodcCobros->recordset();
    if (!rs)
        throw DbError(QStringLiteral("No se pueden leer las entregas"));
    rs->AddNew();
    rs->setField(QStringLiteral("NFactura"), TxtNFactura->text());
    rs->setField(QStringLiteral("Fecha"), fecha);
    // The amount goes to Cantidad2, the column itself, not to the computed Cantidad.
    rs->setField(QStringLiteral("Cantidad2"), cantidad);
    rs->Update();
    cambiarPagado(cantidad);
    // Stored before the window counts it: a payment the file refuses leaves the pending amount as it was.
    UserAction::storeNow();

    refrescarGestor();
    leerCobros();
    // Example: 200 pending less a payment of 50 leaves 150; at zero the entry controls turn off.
    m_pendiente = m_pendiente - cantidad;
    TxtPendiente->setText(m_pendiente.fixed(2));
}

void Entregas::CmdEliminar_Click()
{
    Recordset *rs = AdodcCobros->recordset();
    const int fila = MSHCobros->Row();
    // The grid row is used as the record position; with no rows or no such position, nothing
    // happens.
    if (!rs || !rs->hasRows() || !rs->hasPosition(fila))
        return;
    UserAction::lockForWriting();
    rs->setAbsolutePosition(fila);
    const Decimal cantidad = Decimal::fromVariant(rs->Fields(QStringLiteral("Cantidad2")));
    // The paid amount is lowered before the row is deleted, while the amount just read from it is
    // still at hand.
    cambiarPagado(-cantidad);
    rs->Delete();
    UserAction::storeNow();

    refrescarGestor();
    leerCobros();
    m_pendiente = m_pendiente + cantidad;
    TxtPendiente->setText(m_pendiente.fixed(2));
}

void Entregas::CmdSalir_Click()
{
    Unload();
}

void Entregas::Form_Unload(bool &cancel)
{
    // The window never refuses to close; it only closes its data controls.
    Q_UNUSED(cancel);
    closeDataControls();
}
