/*
 * Shows the collections manager. Two tabs list repair invoices (FacturasODT) and parts invoices
 * (Facturas) with their amount, paid and owed figures, each grid bound to its own DataControl.
 * Typing in the client box replaces the current tab's reading with a search by client name. A
 * click on a grid's header row sorts that grid, and each grid alternates its direction. Cobrar, or
 * a double-click on the repairs list, puts the selected invoice's number into the hidden box of
 * its tab and opens Entregas as a child window.
 */
#include "gestorcobros.h"

#include "collections.h"
#include "controls.h"
#include "entregas.h"
#include "keys.h"
#include "likerange.h"

#include "busquedaclientes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each invoice once, paid ones too, newest first, with the client of its orders or delivery notes.
const QString ConsultaReparaciones = QStringLiteral(
    "SELECT FacturasODT.Id_FAct, FacturasODT.NFactura AS PrimeroDeNFactura, FacturasODT.Fecha, Clientes.Nombre, "
    "FacturasODT.Importe, FacturasODT.Pagado, CCur([FacturasODT]![Importe]-[FacturasODT]![Pagado]) AS Debido "
    "FROM FacturasODT INNER JOIN Clientes ON Clientes.Id_Cli = "
    "(SELECT ODTS.Id_Cli FROM ODTS WHERE ODTS.NFactura = FacturasODT.NFactura LIMIT 1) "
    "order by FacturasODT.Fecha Desc");
// Only invoices with at least one delivery note are listed. Debido is Total less Pagado: a total
// of 150.00 with 50.00 paid shows 100.00 owed.
const QString ConsultaRecambios = QStringLiteral(
    "SELECT Facturas.Id, Facturas.Id_Fac, Facturas.Fecha, Clientes.Nombre, Facturas.Total as Importe, Facturas.Pagado, "
    "CCur([Facturas]![Total]-[Facturas]![Pagado]) AS Debido FROM Facturas INNER JOIN Clientes ON Facturas.Id_Cli = "
    "Clientes.Id_Cli WHERE EXISTS (SELECT 1 FROM Albaranes WHERE Albaranes.NFactura = Facturas.Id_Fac) "
    "ORDER BY Facturas.Fecha DESC");

// The searches list an invoice once per work order, or once per delivery note with that note's total.
const QString BusquedaReparaciones = QStringLiteral(
    "SELECT FacturasODT.Id_FAct,FacturasODT.NFactura, FacturasODT.Fecha, Clientes.Nombre, FacturasODT.Importe, "
    "FacturasODT.Pagado, CCur(FacturasODT!Importe)-CCur(FacturasODT!Pagado) AS debido FROM (ODTS INNER JOIN Clientes "
    "ON ODTS.Id_Cli = Clientes.Id_Cli) INNER JOIN FacturasODT ON ODTS.NFactura = FacturasODT.NFactura "
    "where Clientes.Nombre like ? escape '\\' order by FacturasODT.Fecha Desc");
// Column 4 holds the delivery note's total, and debido subtracts the whole invoice's Pagado from
// that one note's total.
const QString BusquedaRecambios = QStringLiteral(
    "SELECT Facturas.Id,Albaranes.NFactura, Facturas.Fecha, Clientes.Nombre, Albaranes.Total, Facturas.Pagado, "
    "CCur(CCur(Albaranes!Total)-CCur(Facturas!Pagado)) AS debido FROM (Albaranes INNER JOIN Facturas ON "
    "Albaranes.NFactura = Facturas.Id_Fac) INNER JOIN Clientes ON Facturas.Id_Cli = Clientes.Id_Cli "
    "where Clientes.Nombre like ? escape '\\' order by Facturas.Fecha Desc");

// The list of a tab, under its title.
FlexGrid *nuevaLista(QWidget *parent, const QString &nombre, const QString &titulo)
{
    // The readings put the amount, paid and owed figures in columns 4 to 6. Those columns get
    // equal widths and the money format.
    FlexGrid *g = controls::grid(parent, nombre);
    g->setMinimumSize(640, 300);
    for (int c = 4; c <= 6; ++c)
        g->setColWidth(c, 1150);
    for (int c = 4; c <= 6; ++c)
        collections::moneyColumn(g, c);
    g->setAccessibleName(titulo);
    auto *layout = new QVBoxLayout(parent);
    layout->addWidget(controls::label(parent, titulo, g));
    layout->addWidget(g, 1);
    return g;
}

}  // namespace

GestorCobros::GestorCobros() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("GestorCobros"));
    setWindowTitle(QStringLiteral("Gestor de Cobros"));
}

void GestorCobros::createControls()
{
    QWidget *tabRep = nullptr;
    QWidget *tabRec = nullptr;
    // invoiceTabs returns the two tab pages through tabRep and tabRec. currentList, currentData
    // and the search rely on tab index 1 being parts.
    SSTab1 = collections::invoiceTabs(body(), tabRep, tabRec);

    MSHFactRep = nuevaLista(tabRep, QStringLiteral("MSHFactRep"), QStringLiteral("Facturas de reparaciones"));
    MSHFactRec = nuevaLista(tabRec, QStringLiteral("MSHFactRec"), QStringLiteral("Facturas de recambios"));

    Frame1 = new QGroupBox(QStringLiteral("Búsqueda por cliente"), body());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text1 = controls::box(Frame1, QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Búsqueda por cliente"));
    auto *lf = new QHBoxLayout(Frame1);
    lf->addWidget(Text1);

    CmdCobrar = controls::button(body(), QStringLiteral("CmdCobrar"), QStringLiteral("Cobrar    Ver pagos"));
    Command2 = controls::button(body(), QStringLiteral("Command2"), QStringLiteral("Salir"));

    // The hidden boxes carry the chosen invoice number. Each tab writes only its own box.
    TxtfactRep = controls::hiddenBox(body(), QStringLiteral("TxtfactRep"));
    TxtfactRep->setAccessibleName(QStringLiteral("Factura de reparaciones elegida"));
    TxtFactRec = controls::hiddenBox(body(), QStringLiteral("TxtFactRec"));
    TxtFactRec->setAccessibleName(QStringLiteral("Factura de recambios elegida"));

    auto *abajo = new QHBoxLayout;
    abajo->addWidget(Frame1, 1);
    abajo->addWidget(CmdCobrar);
    abajo->addWidget(Command2);
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(SSTab1, 1);
    layout->addLayout(abajo);

    AdodcReparaciones = new DataControl(body());
    AdodcRecambios = new DataControl(body());

    // Every key typed in the search box is upper-cased, and each change to its text runs the
    // search again on the current tab.
    keys::onKeyPress(Text1, [this](int &k) { Text1_KeyPress(k); });
    connect(Text1, &QLineEdit::textChanged, this, handler([this] { Text1_Change(); }));
    connect(MSHFactRep, &FlexGrid::Click, this, handler([this] { MSHFactRep_Click(); }));
    connect(MSHFactRec, &FlexGrid::Click, this, handler([this] { MSHFactRec_Click(); }));
    connect(MSHFactRep, &FlexGrid::DblClick, this, handler([this] { MSHFactRep_DblClick(); }));
    connect(CmdCobrar, &QPushButton::clicked, this, handler([this] { CmdCobrar_Click(); }));
    connect(Command2, &QPushButton::clicked, this, handler([this] { Command2_Click(); }));
    // Switching tab checks again whether the new tab has an invoice for Cobrar to open.
    connect(SSTab1, &QTabWidget::currentChanged, this, handler([this] { actualizarCobrar(); }));
    resize(800, 540);
}

void GestorCobros::Form_Load()
{
    using collections::tryStep;
    centre();
    // Both sort flags start false, so the first header click on each grid calls sortByColumn with
    // true.
    m_ordenRep = false;
    m_ordenRec = false;
    tryStep([this] { collections::openSource(AdodcReparaciones, ConsultaReparaciones); });
    tryStep([this] { collections::openSource(AdodcRecambios, ConsultaRecambios); });
    MSHFactRep->setDataSource(AdodcReparaciones);
    MSHFactRec->setDataSource(AdodcRecambios);
    actualizarCobrar();
}

void GestorCobros::maquetar(FlexGrid *grid, DataControl *datos, bool primeraFila)
{
    // An empty reading leaves the grid with no rows at all, header included, and nothing else is
    // laid out.
    if (!collections::hasRows(datos)) {
        grid->setRows(0);
        return;
    }
    // A width given again measures the column's first rows again: a new reading has already been measured with
    // the widths it keeps.
    const auto ancho = [grid](int col, int twips) {
        if (grid->ColWidth(col) != twips)
            grid->setColWidth(col, twips);
    };
    // Column 0 holds the invoice key and is given width zero.
    ancho(0, 0);
    ancho(1, 1500);
    ancho(2, 1200);  // wide enough for a whole date in our font
    ancho(3, 3750);
    // The headers of columns 1 and 3 are set by hand, since the readings name those columns
    // PrimeroDeNFactura, Id_Fac, NFactura and Nombre.
    grid->setTextMatrix(0, 1, QStringLiteral("Factura"));
    grid->setTextMatrix(0, 3, QStringLiteral("Cliente"));
    // Only activation moves the selection to row 1, column 1. A refresh or a search leaves the
    // selection where the grid has it.
    if (primeraFila) {
        grid->setRow(1);
        grid->setCol(1);
    }
}

void GestorCobros::Form_Activate()
{
    // The rows of each reading are shown day first and as money by the grids' column formats, once per reading.
    maquetar(MSHFactRep, AdodcReparaciones, true);
    maquetar(MSHFactRec, AdodcRecambios, true);
    actualizarCobrar();
}

FlexGrid *GestorCobros::currentList() const
{
    // Tab index 1 is parts; any other index, 0 included, is repairs.
    return SSTab1->currentIndex() == 1 ? MSHFactRec : MSHFactRep;
}

DataControl *GestorCobros::currentData() const
{
    return SSTab1->currentIndex() == 1 ? AdodcRecambios : AdodcReparaciones;
}

void GestorCobros::actualizarCobrar()
{
    // The payments work on the invoice of the current tab: without one there is nothing to open.
    if (CmdCobrar)
        CmdCobrar->setEnabled(collections::hasRows(currentData()));
}

void GestorCobros::refreshCurrent()
{
    DataControl *datos = currentData();
    FlexGrid *grid = currentList();
    // Only the current tab is re-read. It is laid out without moving to row 1, and the viewport is
    // repainted so the new rows show.
    collections::tryStep([datos] { datos->Refresh(); });
    maquetar(grid, datos, false);
    actualizarCobrar();
    grid->viewport()->update();
}

void GestorCobros::Text1_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void GestorCobros::Text1_Change()
{
    // The typed text is taken literally and followed by %, so it matches names that begin with it:
    // typing GAR searches GAR%. An empty box gives % alone.
    const QString patron = likerange::literal(Text1->text()) + QLatin1Char('%');
    FlexGrid *grid = currentList();
    DataControl *datos = currentData();
    // Only the current tab's reading changes. The other tab keeps its last reading until the text
    // changes while that tab is shown.
    const QString &consulta = SSTab1->currentIndex() == 1 ? BusquedaRecambios : BusquedaReparaciones;
    collections::tryStep([&] {
        datos->setRecordSource(consulta, {patron});
        datos->Refresh();
    });
    maquetar(grid, datos, false);
    actualizarCobrar();
}

void GestorCobros::ordenar(FlexGrid *grid, bool &descendente)
{
    // Only a click on the header row over a column sorts; a click on a data row just selects it.
    if (grid->MouseRow() != 0 || grid->MouseCol() < 0)
        return;
    grid->setCol(grid->MouseCol());
    // The flag belongs to the grid, not to a column, so each header click flips the direction
    // whichever column was sorted before.
    grid->sortByColumn(grid->Col(), !descendente);
    descendente = !descendente;
}

void GestorCobros::MSHFactRep_Click()
{
    ordenar(MSHFactRep, m_ordenRep);
}

void GestorCobros::MSHFactRec_Click()
{
    ordenar(MSHFactRec, m_ordenRec);
}

void GestorCobros::MSHFactRep_DblClick()
{
    // A double-click opens payments only on the repairs tab and only on a data row. The parts list
    // has no double-click handler.
    if (SSTab1->currentIndex() == 0 && MSHFactRep->MouseRow() >= 1)
        CmdCobrar_Click();
}

void GestorCobros::CmdCobrar_Click()
{
    // Only the invoice of the current tab is taken; the other box is left as it was.
    FlexGrid *grid = currentList();
    // Nothing opens when the reading has no rows, when the header row is selected, or when the
    // number cell is empty.
    if (!collections::hasRows(currentData()) || grid->Row() < 1)
        return;
    const QString numero = grid->TextMatrix(grid->Row(), 1);
    if (numero.isEmpty())
        return;
    (SSTab1->currentIndex() == 1 ? TxtFactRec : TxtfactRep)->setText(numero);
    openChild(form<Entregas>());
}

void GestorCobros::Command2_Click()
{
    Unload();
}

void GestorCobros::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Closing releases the window's data controls. cancel is never set, so this never refuses the
    // unload.
    closeDataControls();
}
