/*
 * Lists the counter sales that have at least one line, with their client, and acts on the row
 * chosen in the grid: reopens it in the sale editor, invoices it alone, invoices its client's
 * pending sales all at once or through UnifacturaV, hands over to the MultiFacturaV batch window,
 * deletes the sale or its invoice, or prints it. Two boxes hold the proposed next invoice number
 * and date, and m_propuesto keeps the proposal so a typed number can be told apart from it. Each
 * write first takes UserAction::lockForWriting, reads the affected rows again from the file,
 * writes, and calls UserAction::storeNow before any report is shown. Grid row r stands for
 * recordset position r-1, with row 1 kept at zero height.
 */
#include "lvrecambios.h"

#include "application.h"
#include "database.h"
#include "busquedaclientes.h"
#include "controls.h"
#include "choosedocuments.h"
#include "facturacionventas.h"
#include "format.h"
#include "informes.h"
#include "keys.h"
#include "likerange.h"
#include "modal.h"
#include "msgboxbotones.h"
#include "opcentrada.h"
#include "currentrecord.h"
#include "typedbox.h"
#include "documentnumbers.h"
#include "ventarecambios.h"
#include "countersales.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Each sale with a line, once: the line table is asked whether one exists, which its index answers.
const QString LVRecambios::Consulta = QStringLiteral(
    "SELECT Albaranes.Id, Albaranes.Id_Alb as Albaran, Albaranes.Fecha, Albaranes.Nominal, Albaranes.Total, "
    "Albaranes.NFactura as Factura, Clientes.Nombre as Cliente, Clientes.NIF, Clientes.Id_Cli FROM Albaranes "
    "INNER JOIN Clientes ON Albaranes.Id_Cli = Clientes.Id_Cli WHERE exists (select 1 from Salidas where "
    "Salidas.Id_Alb = Albaranes.Id_Alb)");
// Appended last, after any filter and search condition, so the newest sales come first.
const QString LVRecambios::Orden = QStringLiteral(" order by Albaranes.Fecha Desc");

namespace {

// The invoice filter never leads the plan (a unary plus keeps its index out): the typed prefix does.
const QString Filtros[] = {QString(), QStringLiteral(" and +Albaranes.NFactura <> 'No'"),
                           QStringLiteral(" and +Albaranes.NFactura = 'No'")};
// Indexed in the order of the Option1 buttons (Albaran, Factura, Cliente, NIF). Each condition
// takes one parameter, the typed prefix followed by '%'. The escape clause makes the backslash the
// pattern's escape character, so the text passed must be escaped with it.
const QString Columnas[] = {QStringLiteral(" and Albaranes.Id_Alb like ? escape '\\'"),
                            QStringLiteral(" and Albaranes.NFactura like ? escape '\\'"),
                            QStringLiteral(" and Clientes.Nombre like ? escape '\\'"),
                            QStringLiteral(" and Clientes.NIF like ? escape '\\'")};

}  // namespace

LVRecambios::LVRecambios()
{
    setObjectName(QStringLiteral("LVRecambios"));
    setWindowTitle(QStringLiteral("Albaranes y Facturas de recambios"));
}

void LVRecambios::createControls()
{
    // Builds a titled group whose radio buttons sit in one row. It fills arr under the given name
    // and checks the button at index marcada.
    auto grupo = [this](const QString &titulo, ControlArray<QRadioButton> &arr, const QString &nombre,
                        const QStringList &textos, int marcada) {
        auto *g = new QGroupBox(titulo, body());
        controls::options(g, new QHBoxLayout(g), arr, nombre, textos, marcada);
        return g;
    };
    // Button order matches Filtros: index 0 shows all sales, 1 only invoiced ones, 2 only
    // uninvoiced ones.
    QGroupBox *mostrar = grupo(QStringLiteral("Mostrar:"), Option2, QStringLiteral("Option2"),
                               {QStringLiteral("Todos"), QStringLiteral("Facturadas"), QStringLiteral("Sin Facturar")}, 0);
    // Index 2 (Cliente) is checked at start, the same column txtBusqueda_Change falls back to.
    QGroupBox *busqueda = grupo(QStringLiteral("Búsqueda por:"), Option1, QStringLiteral("Option1"),
                                {QStringLiteral("Albaran"), QStringLiteral("Factura"), QStringLiteral("Cliente"),
                                 QStringLiteral("NIF")}, 2);

    txtBusqueda = new QLineEdit(body());
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));
    txtProxFact = new QLineEdit(body());
    txtProxFact->setObjectName(QStringLiteral("txtProxFact"));
    txtProxFact->setAccessibleName(QStringLiteral("Proximo nº factura:"));
    OpcProxFecha = new OpcEntrada(body());
    OpcProxFecha->setObjectName(QStringLiteral("OpcProxFecha"));
    OpcProxFecha->setTypeInput(OpcEntrada::TipoFecha);
    OpcProxFecha->setAccessibleName(QStringLiteral("Fecha próxima fact:"));
    auto *proxima = new QFormLayout;
    auto *l1 = new QLabel(QStringLiteral("Proximo nº factura:"), body());
    l1->setBuddy(txtProxFact);
    proxima->addRow(l1, txtProxFact);
    auto *l2 = new QLabel(QStringLiteral("Fecha próxima fact:"), body());
    l2->setBuddy(OpcProxFecha);
    proxima->addRow(l2, OpcProxFecha);

    auto *arriba = new QHBoxLayout;
    auto *opciones = new QVBoxLayout;
    opciones->addWidget(mostrar);
    opciones->addWidget(busqueda);
    opciones->addWidget(txtBusqueda);
    arriba->addLayout(opciones, 1);
    arriba->addLayout(proxima);

    MSHSalidas = new FlexGrid(body());
    MSHSalidas->setObjectName(QStringLiteral("MSHSalidas"));
    MSHSalidas->setAccessibleName(QStringLiteral("Ventas"));
    MSHSalidas->setSpareRow(true);
    MSHSalidas->setMinimumSize(760, 320);

    CmdEditar = controls::button(body(), QStringLiteral("CmdEditar"), QStringLiteral("Editar Albaran"));
    CmdFacturar = controls::button(body(), QStringLiteral("CmdFacturar"), QStringLiteral("Facturar"));
    CmdFacturasPendientes =
        controls::button(body(), QStringLiteral("CmdFacturasPendientes"), QStringLiteral("Uni Factura"));
    CmdMultiFactura = controls::button(body(), QStringLiteral("CmdMultiFactura"), QStringLiteral("Multi Factura"));
    CmdEliminar = controls::button(body(), QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar Albaran"));
    CmdEliminarFact = controls::button(body(), QStringLiteral("CmdEliminarFact"), QStringLiteral("Eliminar Factura"));
    CmdImprimir = controls::button(body(), QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir Factura"));
    CmdImprimirAlb = controls::button(body(), QStringLiteral("CmdImprimirAlb"), QStringLiteral("Imprimir Albaran"));
    KewlButtons9 = controls::button(body(), QStringLiteral("KewlButtons9"), QStringLiteral("Factura interna"));
    KewlButtons2 = controls::button(body(), QStringLiteral("KewlButtons2"), QStringLiteral("Ticket"));
    CmdSalir = controls::button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *botones = new QGridLayout;
    const QList<QPushButton *> orden = {CmdEditar, CmdFacturar, CmdFacturasPendientes, CmdMultiFactura,
                                        CmdEliminar, CmdEliminarFact, CmdImprimir, CmdImprimirAlb,
                                        KewlButtons9, KewlButtons2, CmdSalir};
    // The buttons go in rows of six, at row i/6 and column i%6. For example, CmdEliminarFact
    // (index 5) ends the first row and CmdImprimir (index 6) starts the second at column 0. The
    // eleven buttons leave five in the second row.
    for (int i = 0; i < orden.size(); ++i)
        botones->addWidget(orden.at(i), i / 6, i % 6);

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(arriba);
    layout->addWidget(MSHSalidas, 1);
    layout->addLayout(botones);

    AdodcSalidas = new DataControl(body());
    AdodcAlbaranes2 = new DataControl(body());
    AdodcAlbaranes = new DataControl(body());
    AdodcTablaSalidas = new DataControl(body());
    AdodcFacturas = new DataControl(body());
    Cobros = new DataControl(body());
    AdodcMulti = new DataControl(body());
    // AdodcSalidas feeds the grid, and every list reload goes through it.
    MSHSalidas->setDataSource(AdodcSalidas);
    // Dates day first and amounts as money, converted as each cell is read: a list of any length costs
    // nothing more, and no cell is ever converted twice.
    MSHSalidas->setColFormat(3, ChooseDocuments::listAmount);
    MSHSalidas->setColFormat(4, ChooseDocuments::listAmount);
    MSHSalidas->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    MSHSalidas->setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);

    // Search text is turned to upper case as it is typed. The next-number box also turns Enter
    // into Tab.
    keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
    keys::install(txtProxFact, keys::EnterAsTab | keys::UpperCase);
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    Option2.connect(&QRadioButton::clicked, this, [this](int i) { Option2_Click(i); });
    // The typed number is checked when the box loses focus, not on every keystroke.
    keys::onLostFocus(txtProxFact, [this] { run([this] { txtProxFact_LostFocus(); }); });
    connect(MSHSalidas, &FlexGrid::EnterCell, this, handler([this] { MSHSalidas_EnterCell(); }));
    // A double click on a row does the same as the Editar button.
    connect(MSHSalidas, &FlexGrid::DblClick, this, handler([this] { CmdEditar_Click(); }));
    connect(CmdEditar, &QPushButton::clicked, this, handler([this] { CmdEditar_Click(); }));
    connect(CmdFacturar, &QPushButton::clicked, this, handler([this] { CmdFacturar_Click(); }));
    connect(CmdFacturasPendientes, &QPushButton::clicked, this, handler([this] { CmdFacturasPendientes_Click(); }));
    connect(CmdMultiFactura, &QPushButton::clicked, this, handler([this] { CmdMultiFactura_Click(); }));
    connect(CmdEliminar, &QPushButton::clicked, this, handler([this] { CmdEliminar_Click(); }));
    connect(CmdEliminarFact, &QPushButton::clicked, this, handler([this] { CmdEliminarFact_Click(); }));
    connect(CmdImprimir, &QPushButton::clicked, this, handler([this] { CmdImprimir_Click(); }));
    connect(KewlButtons9, &QPushButton::clicked, this, handler([this] { KewlButtons9_Click(); }));
    connect(KewlButtons2, &QPushButton::clicked, this, handler([this] { KewlButtons2_Click(); }));
    connect(CmdImprimirAlb, &QPushButton::clicked, this, handler([this] { CmdImprimirAlb_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(1000, 600);
}

void LVRecambios::Form_Load()
{
    centre();
    cargar(Consulta + Orden);
    // An empty list leaves only Salir enabled, because every other button needs a chosen sale.
    if (!AdodcSalidas->recordset()->hasRows()) {
        for (QPushButton *b : {CmdEditar, CmdEliminar, CmdFacturar, CmdImprimir, CmdEliminarFact, CmdImprimirAlb,
                               CmdMultiFactura, KewlButtons9, KewlButtons2, CmdFacturasPendientes})
            b->setEnabled(false);
    }
    CalcularProximaFactura();
}

// Column 0 (Id) and column 8 (Id_Cli) get zero width: they are read by the code but never shown.
// Columns 1 to 7 are the sale number, date, nominal, total, invoice, client name and NIF, in the
// order of Consulta.
void LVRecambios::Form_Activate()
{
    // Wide enough for a whole number, date, amount and name in the program's font.
    MSHSalidas->setRowHeight(1, 0);
    MSHSalidas->setColWidth(0, 0);
    MSHSalidas->setColWidth(1, 1800);
    MSHSalidas->setColWidth(2, 1300);
    MSHSalidas->setColWidth(3, 1300);
    MSHSalidas->setColWidth(4, 1300);
    MSHSalidas->setColWidth(5, 1800);
    MSHSalidas->setColWidth(6, 4200);
    MSHSalidas->setColWidth(7, 1500);
    MSHSalidas->setColWidth(8, 0);
}

// Every list load goes through here, and row 1 is set to zero height again after each refresh.
void LVRecambios::cargar(const QString &sql, const QVariantList &parametros)
{
    AdodcSalidas->setRecordSource(sql, parametros);
    AdodcSalidas->Refresh();
    MSHSalidas->setRowHeight(1, 0);
}

void LVRecambios::txtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void LVRecambios::txtBusqueda_Change()
{
    // With no Option2 button checked the filter stays 0 (all sales). Otherwise the last checked
    // index wins.
    int filtro = 0;
    for (int i : Option2.indexes())
        if (Option2[i]->isChecked())
            filtro = i;
    int columna = 2;
    for (int i : Option1.indexes())
        if (Option1[i]->isChecked())
            columna = i;
    // Example: typing "GAR" with Cliente and Sin Facturar checked gives Consulta + " and
    // +Albaranes.NFactura = 'No'" + " and Clientes.Nombre like ? escape '\\'" + Orden, with the
    // parameter being the escaped "GAR" followed by '%'. An empty box sends just "%".
    cargar(Consulta + Filtros[filtro] + Columnas[columna] + Orden,
           {likerange::literal(txtBusqueda->text()) + QStringLiteral("%")});
}

// The clicked index is not needed: txtBusqueda_Change reads the checked buttons itself and
// reloads.
void LVRecambios::Option2_Click(int Index)
{
    Q_UNUSED(Index);
    txtBusqueda_Change();
}

void LVRecambios::MSHSalidas_EnterCell()
{
    Recordset *rs = AdodcSalidas->recordset();
    // Example: grid row 5 moves the recordset to position 4.
    const int registro = MSHSalidas->Row() - 1;
    // The hidden row 1 names no sale: the chosen sale stays.
    if (rs && rs->hasPosition(registro))
        rs->setAbsolutePosition(registro);
}

// Returns null when currentrecord::require refuses the grid's current record. Every caller returns
// at once on null.
Recordset *LVRecambios::ventaElegida()
{
    if (!currentrecord::require(AdodcSalidas, modal::Exclamation))
        return nullptr;
    return AdodcSalidas->recordset();
}

// --- the next invoice number --------------------------------------------------------------------------------

void LVRecambios::CalcularProximaFactura()
{
    // The box and m_propuesto are set together, so a number in the box that differs from
    // m_propuesto was typed by hand. The date box is reset to today's text.
    m_propuesto = countersales::nextInvoice();
    txtProxFact->setText(m_propuesto);
    OpcProxFecha->setText(countersales::todayText());
}

void LVRecambios::txtProxFact_LostFocus()
{
    // A number is checked, shown and taken without the blanks typed or pasted around it.
    const QString numero = txtProxFact->text().trimmed();
    if (numero != txtProxFact->text())
        txtProxFact->setText(numero);
    // An emptied box gets a fresh proposal instead of being left blank.
    if (numero.isEmpty()) {
        CalcularProximaFactura();
        return;
    }
    // A number already in use is refused right away: error message, fresh proposal, and focus back
    // in the box.
    if (countersales::invoiceInUse(numero)) {
        modal::MsgBox(invoices::inUseMessage(numero), modal::Critical);
        CalcularProximaFactura();
        txtProxFact->setFocus();
    }
}

QDate LVRecambios::invoiceDate() const
{
    // Callers read the date before numeroLibre and before any question, so a bad date stops the
    // action before anything is asked.
    return typedbox::date(OpcProxFecha->Text(), true);
}

// False always leaves a fresh proposal in the box, and the caller stops without writing.
bool LVRecambios::numeroLibre()
{
    const QString numero = txtProxFact->text().trimmed();
    if (numero.isEmpty()) {
        CalcularProximaFactura();
        return false;
    }
    // A proposal taken meanwhile by another workstation moves on when the invoice is stored; a typed number is refused.
    if (invoices::refusedBefore(countersales::numbering(), numero, m_propuesto)) {
        CalcularProximaFactura();
        return false;
    }
    return true;
}

// Called inside the write lock, just before the invoice is written. An empty answer means nothing
// was written and a fresh proposal is shown, and the caller returns at once.
QString LVRecambios::numeroAlGuardar()
{
    const auto numero = invoices::onSave(countersales::numbering(), txtProxFact->text(), m_propuesto);
    if (numero)
        return *numero;
    CalcularProximaFactura();
    return QString();
}

// --- reopening and invoicing --------------------------------------------------------------------------------

void LVRecambios::CmdEditar_Click()
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    // The editor gets the sale number (field 1) and who opened this list, and then this list
    // closes.
    VentaRecambios::AbrirVenta(LlamadoDesde, rs->Fields(1).toString());
    Unload();
}

void LVRecambios::CmdFacturar_Click()
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    // A first check on the list's copy of the row. It is checked again under the write lock.
    if (rs->Fields(5).toString() != QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("Esta venta ya se ha facturado."), modal::Critical);
        return;
    }
    const QDate fecha = invoiceDate();
    if (!numeroLibre())
        return;
    // Fields 0, 1 and 8 are the sale's Id, its number and its client's Id_Cli, read before the
    // question.
    const qint64 id = rs->Fields(0).toLongLong();
    const QString albaran = rs->Fields(1).toString();
    const int idCliente = rs->Fields(8).toInt();
    // Asked first; the invoice, its payment and the sale are then written together.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como PAGADA?"), modal::YesNo) == modal::Yes;
    UserAction::lockForWriting();
    auto db = Database::fromConnectionString(connectionString());
    // The sale as the file holds it now: another workstation may have invoiced or deleted it since the list was read.
    const QVariantList venta = db->rows(QStringLiteral("select NFactura, Total from Albaranes where Id=?"), {id}).value(0);
    // No row means the sale was deleted. Any NFactura other than "No", in any letter case, means
    // it is already invoiced.
    if (venta.isEmpty() || venta.at(0).toString().compare(QLatin1String("No"), Qt::CaseInsensitive) != 0) {
        // storeNow is called before the message, even though nothing was written.
        UserAction::storeNow();
        modal::MsgBox(venta.isEmpty() ? QStringLiteral("La venta ") + albaran + QStringLiteral(" ya no existe.")
                                      : QStringLiteral("Esta venta ya se ha facturado."),
                      modal::Critical);
        // The list is reloaded so the stale row shows its current state.
        txtBusqueda_Change();
        return;
    }
    const QString numero = numeroAlGuardar();
    if (numero.isEmpty())
        return;
    // The total is the sale's Total rounded to two decimals, not passed through invoiceTotal as in
    // the other invoicing paths. The payment date is the invoice date.
    countersales::writeInvoice({.number = numero, .clientId = idCliente, .date = fecha,
                           .total = Decimal::fromVariant(venta.at(1)).rounded(2), .paid = pagada,
                           .paymentDate = fecha});
    // The sale takes the invoice's number and date.
    db->execute(QStringLiteral("update Albaranes set NFactura=?, Fecha=? where Id=?"),
                {numero, fmt::isoDate(fecha), id});
    UserAction::storeNow();
    // The box shows the number just used until CalcularProximaFactura replaces it at the end.
    txtProxFact->setText(numero);
    AdodcSalidas->Refresh();
    if (modal::MsgBox(QStringLiteral("¿Desea imprimir la factura ahora?"), modal::YesNo) == modal::Yes)
        InformeConFormula(countersales::deliveryNoteFormula(albaran), countersales::templatePath(QStringLiteral("vornafacventa.rpt")), true);
    // Reloads without the search filter, puts the column widths back, and proposes the next
    // number.
    cargar(Consulta + Orden);
    Form_Activate();
    CalcularProximaFactura();
}

void LVRecambios::CmdFacturasPendientes_Click()
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    const int idCliente = rs->Fields(8).toInt();
    const QDate fecha = invoiceDate();
    // Counts every uninvoiced sale of the client, including sales without lines, which Consulta
    // leaves out of the list.
    AdodcMulti->setRecordSource(QStringLiteral("Select * from Albaranes where Id_Cli=? and NFactura='No'"), {idCliente});
    AdodcMulti->Refresh();
    // askPending gets the count and answers with no choice, all of them, or let me choose.
    switch (ChooseDocuments::askPending(AdodcMulti->recordset()->RecordCount())) {
    case ChooseDocuments::Pending::NoChoice:
        return;
    case ChooseDocuments::Pending::All:
        invoiceAll(idCliente, fecha);
        return;
    case ChooseDocuments::Pending::Choose:
        // The proposal is handed over only when the window is not showing already, so an open
        // window keeps its own.
        if (UnifacturaV *u = form<UnifacturaV>(); !u->isVisible())
            u->NumPropuesto = m_propuesto;
        // The list closes only when openChoice reports that the choosing window was opened.
        if (ChooseDocuments::openChoice<UnifacturaV>(idCliente, txtProxFact->text().trimmed(), fmt::boxDate(fecha),
                                                         LlamadoDesde))
            Unload();
        return;
    }
}

// One invoice covers all of the client's sales that are still uninvoiced when the write lock is
// held. Each sale's Suma adds to the base, and invoiceTotal(base) gives the invoice total.
void LVRecambios::invoiceAll(int idCliente, const QDate &fecha)
{
    if (!numeroLibre())
        return;
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como PAGADA?"), modal::YesNo) == modal::Yes;
    UserAction::lockForWriting();
    auto db = Database::fromConnectionString(connectionString());
    // The client's sales still uninvoiced now, read under the write lock.
    const QList<QVariantList> pendientes = db->rows(
        QStringLiteral("Select Id, Id_Alb, Suma from Albaranes where Id_Cli=? and NFactura='No' order by Id"), {idCliente});
    // Another workstation may have invoiced them all since the count was taken. storeNow is called
    // and the user is told.
    if (pendientes.isEmpty()) {
        UserAction::storeNow();
        modal::MsgBox(QStringLiteral("Este cliente no tiene mas de una factura pendiente de facturar"), modal::Information);
        return;
    }
    const QString numero = numeroAlGuardar();
    if (numero.isEmpty())
        return;
    QStringList albaranes;
    Decimal base;
    for (const QVariantList &venta : pendientes) {
        // Each sale gets the same invoice number. Their numbers are collected for the report.
        db->execute(QStringLiteral("update Albaranes set NFactura=? where Id=?"), {numero, venta.at(0)});
        albaranes << venta.at(1).toString();
        base += Decimal::fromVariant(venta.at(2));
    }
    countersales::writeInvoice({.number = numero, .clientId = idCliente, .date = fecha,
                           .total = countersales::invoiceTotal(base), .paid = pagada, .paymentDate = fecha});
    UserAction::storeNow();
    txtProxFact->setText(numero);
    // One report lists all the invoiced sales, and then the list closes.
    InformeConFormula(countersales::deliveryNotesFormula(albaranes), countersales::templatePath(QStringLiteral("vornafacventa2.rpt")), true);
    Unload();
}

void LVRecambios::CmdMultiFactura_Click()
{
    // The one batch window is reused. If it is already showing, it is only brought to the front
    // and nothing is handed over.
    MultiFacturaV *m = form<MultiFacturaV>();
    if (m->isLoaded() && m->isVisible()) {
        m->raise();
        m->activateWindow();
        return;
    }
    const QDate fecha = invoiceDate();
    m->Id_Cli = 1;
    // The window gets the box number, the proposal and the date, so it can check a typed number
    // the same way numeroLibre does here.
    m->NumFact = txtProxFact->text().trimmed();
    m->NumPropuesto = m_propuesto;
    m->Fecha = fmt::boxDate(fecha);
    openChildFor(LlamadoDesde, m);
    Unload();
}

// --- deletions ----------------------------------------------------------------------------------------------

void LVRecambios::CmdEliminar_Click()
{
    if (!ventaElegida())
        return;
    if (modal::MsgBox(QStringLiteral("Se va a eliminar la venta seleccionada y su factura. ¿Esta seguro?"),
                      modal::YesNo) != modal::Yes)
        return;
    // The current record is required again after the question, and its fields are read only then.
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    // Id picks the header row, and the sale number n picks its lines in Salidas.
    const qint64 id = rs->Fields(0).toLongLong();
    const QString n = rs->Fields(1).toString();
    UserAction::lockForWriting();
    auto db = Database::fromConnectionString(connectionString());
    // The sale as the file holds it now: its invoice may have been made since the list was read.
    const QVariantList cab = db->rows(QStringLiteral("select NFactura from Albaranes where Id=?"), {id}).value(0);
    // What its lines took from stock goes back to their articles, as deleting one line in the editor does.
    for (const QVariantList &linea : db->rows(QStringLiteral("select Id_Art, Cantidad from Salidas where Id_Alb=?"), {n}))
        countersales::moveStock(*db, linea.value(0).toLongLong(), Decimal::fromVariant(linea.value(1)));
    // The lines go first, then the header.
    db->execute(QStringLiteral("delete from Salidas where Id_Alb=?"), {n});
    db->execute(QStringLiteral("delete from Albaranes where Id=?"), {id});
    // The invoice goes whole: its row, its payments, and the other sales it covered are released.
    const QString f = cab.value(0).toString();
    // Uses NFactura as the file holds it now, and does nothing when the sale's row was not found.
    if (!cab.isEmpty() && f.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0)
        invoices::deleteInvoice(invoices::CounterSales, f);
    // Reloads with the filter and search currently set.
    txtBusqueda_Change();
}

void LVRecambios::CmdEliminarFact_Click()
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    const QString f = rs->Fields(5).toString();
    if (f == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("La venta seleccionada no tiene factura"), modal::OkOnly);
        return;
    }
    UserAction::lockForWriting();
    // Run under the write lock like every other write in this list.
    invoices::deleteInvoice(invoices::CounterSales, f);
    cargar(Consulta + Orden);
    txtBusqueda_Change();
}

// --- prints -------------------------------------------------------------------------------------------------

void LVRecambios::imprimir(bool comprobarFactura, const QString &plantilla, bool vistaPrevia)
{
    // The shared path of the four prints. It prints one sale through a formula on its number, with
    // the chosen template, and closes the list afterwards.
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    // Three of the four prints need an invoice. Only the delivery note print (CmdImprimirAlb)
    // passes false.
    if (comprobarFactura && rs->Fields(5).toString() == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("Para poder imprimir la factura debe facturar primero"), modal::OkOnly);
        return;
    }
    InformeConFormula(countersales::deliveryNoteFormula(rs->Fields(1).toString()), countersales::templatePath(plantilla), vistaPrevia);
    Unload();
}

void LVRecambios::CmdImprimir_Click()
{
    imprimir(true, QStringLiteral("vornafacventa.rpt"), true);
}

void LVRecambios::KewlButtons9_Click()
{
    imprimir(true, QStringLiteral("vornafacventai.rpt"), true);
}

void LVRecambios::KewlButtons2_Click()
{
    // The ticket is the only print sent without a preview.
    imprimir(true, QStringLiteral("TICKETVENTA.rpt"), false);
}

void LVRecambios::CmdImprimirAlb_Click()
{
    imprimir(false, QStringLiteral("vornaalbventa.rpt"), true);
}

void LVRecambios::CmdSalir_Click()
{
    Unload();
}

void LVRecambios::Form_Unload(bool &cancel)
{
    // cancel is never set, so unloading always goes ahead.
    Q_UNUSED(cancel);
    // Closes the four data controls named here before the window goes.
    closeDataControls({AdodcAlbaranes, AdodcFacturas, AdodcSalidas, AdodcTablaSalidas});
}
