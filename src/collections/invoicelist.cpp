// Lists of sundry invoices. The free-invoice and commission-invoice lists derive from `InvoiceList`
// (`src/collections/invoicelist.h`): the search by client or number, the grid, reprint and delete live there; each
// kind gives its statement, grid, listing and how an invoice is removed, and keeps its own data control's name.

#include "invoicelist.h"

#include "collections.h"

#include "application.h"
#include "controls.h"
#include "database.h"
#include "invoices.h"

#include "busquedaclientes.h"
#include "informes.h"
#include "keys.h"
#include "likerange.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The kind is kept by value in m_kind. createControls, cargar, the search, printing and deleting
// all read it from there.
InvoiceList::InvoiceList(const QString &nombre, const QString &titulo, const ListKind &kind)
    : Form(OpenerOnClose::Always), m_kind(kind)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
}

void InvoiceList::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Búsqueda por:"), body());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Option1 is emptied before the two radio buttons are added at indexes 0 and 1, so it holds
    // only the buttons made here.
    Option1.clear();
    auto *lf = new QHBoxLayout(Frame1);
    const QStringList textos = {QStringLiteral("Cliente"), QStringLiteral("Factura")};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(textos.at(i), Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        lf->addWidget(o);
    }
    // The search starts on the client's name; txtBusqueda_Change reads Option1[1] to switch to the
    // invoice column.
    Option1[0]->setChecked(true);
    txtBusqueda = new QLineEdit(Frame1);
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda por:"));
    lf->addWidget(txtBusqueda, 1);

    MSHFacturas = new FlexGrid(body());
    MSHFacturas->setObjectName(QStringLiteral("MSHFacturas"));
    MSHFacturas->setAccessibleName(m_kind.gridName);
    MSHFacturas->setMinimumSize(m_kind.gridMinimum);
    // Each width is a pair of column index and width in twips: {2, 1500} sets column 2 to 1500.
    for (const auto &[columna, ancho] : m_kind.widths)
        MSHFacturas->setColWidth(columna, ancho);
    for (int c : m_kind.moneyColumns)
        collections::moneyColumn(MSHFacturas, c);

    CmdImprimir = controls::button(body(), QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir Factura"));
    CmdEliminarFact = controls::button(body(), QStringLiteral("CmdEliminarFact"), QStringLiteral("Eliminar Factura"));
    CmdSalir = controls::button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(Frame1);
    layout->addWidget(MSHFacturas, 1);
    layout->addLayout(collections::buttonRow({CmdImprimir, CmdEliminarFact, CmdSalir}));

    // lista holds the list that is shown. AdodcEliminar opens the rows borrar removes. AdodcInutil
    // is where the grid is parked while a search runs, and it stays there when the search finds
    // nothing.
    lista = new DataControl(body());
    AdodcEliminar = new DataControl(body());
    AdodcInutil = new DataControl(body());

    keys::install(txtBusqueda, keys::UpperCase);
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHFacturas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHFacturas_KeyUp(k, s); }));
    connect(CmdImprimir, &QPushButton::clicked, this, handler([this] { CmdImprimir_Click(); }));
    connect(CmdEliminarFact, &QPushButton::clicked, this, handler([this] { CmdEliminarFact_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(m_kind.size);
}

// Opens the whole list (the statement and its order, with no condition) and binds the grid to it.
// An empty list always switches both buttons off. They are switched on only for kinds with
// buttonsFollowRows; for other kinds, rows leave the buttons as they were.
void InvoiceList::cargar()
{
    centre();
    collections::tryStep([this] { collections::openSource(lista, m_kind.statement + m_kind.order); });
    MSHFacturas->setDataSource(lista);
    const bool filas = collections::hasRows(lista);
    if (m_kind.buttonsFollowRows || !filas) {
        CmdImprimir->setEnabled(filas);
        CmdEliminarFact->setEnabled(filas);
    }
}

void InvoiceList::Form_Load()
{
    cargar();
}

// Runs each time the window becomes active and applies widthsOnActivate then, after Form_Load has
// bound the grid.
void InvoiceList::Form_Activate()
{
    // Dates and amounts are converted by the grid's column formats, once per reading.
    for (const auto &[columna, ancho] : m_kind.widthsOnActivate)
        MSHFacturas->setColWidth(columna, ancho);
}

// Every change to the text queries again. The grid is first detached onto AdodcInutil and emptied.
// lista then gets the statement with a LIKE on the chosen column, and the grid goes back to lista
// only when rows came back; otherwise it stays empty.
void InvoiceList::txtBusqueda_Change()
{
    MSHFacturas->setDataSource(AdodcInutil);
    MSHFacturas->setRows(0);
    // likerange::literal prepares the typed text for a LIKE that uses backslash as its escape, and
    // the trailing % makes it a prefix search: typing "GAR" gives "GAR%".
    const QString patron = likerange::literal(txtBusqueda->text()) + QLatin1Char('%');
    const QString columna = Option1[1]->isChecked() ? m_kind.invoiceColumn : QStringLiteral("Clientes.Nombre");
    collections::tryStep([&] {
        // The condition goes between the statement and its order, so statement must carry neither
        // a where nor an order by of its own.
        lista->setRecordSource(m_kind.statement + QStringLiteral(" where ") + columna
                                     + QStringLiteral(" like ? escape '\\'") + m_kind.order,
                                 {patron});
        lista->Refresh();
    });
    const bool filas = collections::hasRows(lista);
    if (filas)
        MSHFacturas->setDataSource(lista);
    // A search changes the buttons only for kinds with buttonsFollowRows.
    if (m_kind.buttonsFollowRows) {
        CmdImprimir->setEnabled(filas);
        CmdEliminarFact->setEnabled(filas);
    }
}

// A row counts only while the grid is bound to lista rather than AdodcInutil, lista has rows, and
// the current row is past header row 0.
bool InvoiceList::hayFila() const
{
    return MSHFacturas->DataSource() == lista && collections::hasRows(lista) && MSHFacturas->Row() >= 1;
}

void InvoiceList::CmdImprimir_Click()
{
    if (!hayFila())
        return;
    // The invoice number in column 1 of the current row is put into the kind's listing formula.
    const QString numero = MSHFacturas->TextMatrix(MSHFacturas->Row(), 1);
    InformeConFormula(invoices::formula(m_kind.formula, numero), invoices::templatePath(m_kind.reportTemplate), true);
}

void InvoiceList::CmdEliminarFact_Click()
{
    // Nothing to delete on an empty list.
    if (!hayFila())
        return;
    // What is deleted is read holding the file.
    UserAction::lockForWriting();
    // Column 1 gives the number shown and column 0 the rowid; eliminar uses the rowid only for
    // kinds with rowIsHeader.
    const int fila = MSHFacturas->Row();
    eliminar(MSHFacturas->TextMatrix(fila, 1), MSHFacturas->TextMatrix(fila, 0).toLongLong());
    // After the deletes, AdodcEliminar is refreshed and cargar reopens the whole list without the
    // search condition, even though the search box keeps its text.
    AdodcEliminar->Refresh();
    cargar();
}

void InvoiceList::eliminar(const QString &numeroMostrado, qlonglong id)
{
    // Lines and header go together or not at all.
    QString numero = numeroMostrado;
    if (m_kind.rowIsHeader) {
        // The lines are those of the header's own number, as the file holds it now (another workstation may have
        // deleted the invoice since the list was read).
        const QVariant guardado = Database::open(RutaBD)->scalar(
            QStringLiteral("SELECT NFactura FROM %1 WHERE Id=?").arg(m_kind.headerTable), {id});
        // If the header is gone (no value, or a null one), nothing at all is deleted.
        if (!guardado.isValid() || guardado.isNull())
            return;
        numero = guardado.toString();
    }
    // Lines go first, then the header. A header row is deleted by its Id; a line row deletes every
    // header that carries the number shown.
    borrar(QStringLiteral("Select * from %1 where NFactura=?").arg(m_kind.lineTable), numero);
    if (m_kind.rowIsHeader)
        borrar(QStringLiteral("SELECT * FROM %1 where Id=?").arg(m_kind.headerTable), id);
    else
        borrar(QStringLiteral("Select * from %1 where NFactura=?").arg(m_kind.headerTable), numero);
}

void InvoiceList::borrar(const QString &consulta, const QVariant &valor)
{
    // Opens the statement with its one parameter, then moves to the first record and deletes it,
    // once for each record counted. Three lines take three passes. Without a recordset, nothing is
    // deleted.
    collections::openSource(AdodcEliminar, consulta, {valor});
    Recordset *rs = AdodcEliminar->recordset();
    for (int n = rs ? rs->RecordCount() : 0; n > 0; --n) {
        rs->MoveFirst();
        rs->Delete();
    }
}

void InvoiceList::MSHFacturas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // Key code 46 (Delete) on the grid does what the "Eliminar Factura" button does, including its
    // check for an empty list.
    if (KeyCode == 46)
        CmdEliminarFact_Click();
}

void InvoiceList::CmdSalir_Click()
{
    Unload();
}

void InvoiceList::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Closes the form's data controls as the window unloads. cancel is never set, so the unload
    // always goes ahead.
    closeDataControls();
}
