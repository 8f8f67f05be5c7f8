/*
 * Runs the supplier window. The Proveedores rows are loaded through AdodcProveedores in code order
 * and bound box by box to the twelve data boxes and the hidden TxtId, while the RecordEditor
 * m_proveedor drives locking, navigation and the editor buttons. CmdNuevo_Click points
 * AdodcProveedores at another query to read the codes, then sets it back to the ordered list
 * before adding a row. The second tab shows the current supplier's purchase lines. cargarHistorial
 * runs a parameterised query on AdodcEntradasArticulos and binds the grid to it, or leaves the
 * grid on AdodcInutil when there is nothing to show; changes of TxtId, saving and the search
 * hand-over all trigger that reload.
 */
#include "proveedores.h"

#include "database.h"
#include "busquedaproveedores.h"
#include "passover.h"
#include "controls.h"
#include "recordwindow.h"
#include "format.h"
#include "keys.h"
#include "modal.h"
#include "recordnavigation.h"
#include "currentrecord.h"
#include "taxnumber.h"
#include "numbering.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace controls;

namespace {

// The list every browse starts from. Form_Load, CmdNuevo_Click and the delete-all branch of
// CmdEliminar_Click all set it back as the record source.
const QString ListaProveedores = QStringLiteral("select * from Proveedores order by Codigo_Pro asc");
// The single ? is bound to the supplier id in cargarHistorial. The seven result columns, from
// Id_Ent to Precio, match the seven widths below and the column indexes used in formatoHistorial:
// 4 is Cantidad and 6 is Precio.
const QString Historial = QStringLiteral(
    "SELECT Entradas.Id_Ent, Entradas.NEntrada AS Entrada, Entradas.Fecha, Articulos.Nombre, Entradas.Cantidad, "
    "Articulos.Descuento As Dto, CCur([Precio]) AS Precio FROM Entradas INNER JOIN Articulos ON Entradas.Id_Art = "
    "Articulos.Id_Art where Entradas.Id_Pro = ?");
// One width per result column of Historial, in query order; column 0 (Id_Ent) gets width 0.
const int AnchosHistorial[] = {0, 1950, 1250, 4975, 1000, 800, 1100};

using currentrecord::idOf;

// The code the window proposes for the n-th supplier: four digits with leading zeros, longer numbers as they are.
QString codigoPropuesto(qlonglong n)
{
    // For example, n = 7 gives "0007" and n = 12345 gives "12345". Because CmdNuevo_Click compares
    // these as text, a stored code "7" does not count as taken for "0007".
    return n < 10000 ? QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : QString::number(n);
}

}  // namespace

Proveedores::Proveedores() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("Proveedores"));
    setWindowTitle(QStringLiteral("Proveedores"));
}

QList<QLineEdit *> Proveedores::boxes() const
{
    // TxtId is left out, so the loops that clear these boxes in CmdNuevo_Click and
    // CmdEliminar_Click never touch the hidden id.
    return {TxtCodigo,    txtNombre,    TxtNif,      txtCodContable, txtCalle, txtLocalidad,
            txtProvincia, txtCodPostal, txtTelefono, txtMovil,       txtFax,   txtNotas};
}

void Proveedores::createControls()
{
    KewlButtons1.clear();
    TxtCodigo = box(body(), QStringLiteral("TxtCodigo"));
    txtNombre = box(body(), QStringLiteral("txtNombre"));
    TxtId = hiddenBox(body(), QStringLiteral("TxtId"));
    CmdBuscar = pictureButton(body(), QStringLiteral("CmdBuscar"), QStyle::SP_FileDialogContentsView,
                            QStringLiteral("Buscar proveedor"));
    QHBoxLayout *codigo = recordwindow::codeRow(body(), *this, CmdBuscar,
                                            {QStringLiteral("Primer proveedor"), QStringLiteral("Proveedor anterior"),
                                             QStringLiteral("Proveedor siguiente"), QStringLiteral("Último proveedor")});

    // The head layout takes the code row built just above, so codeRow must run first.
    QGridLayout *cabecera =
        recordwindow::head(body(), *this, codigo, QStringLiteral("Código:"), QStringLiteral("Nombre:"));

    // Tab "Datos".
    auto *datos = new QWidget(body());
    TxtNif = box(datos, QStringLiteral("TxtNif"));
    txtCodContable = box(datos, QStringLiteral("txtCodContable"));
    // txtCalle, txtLocalidad, txtProvincia, txtCodPostal and txtTelefono, txtMovil, txtFax are not
    // assigned anywhere else in this file. The binding list, boxes() and the key installs below
    // use them, so these two calls have to come before those steps.
    recordwindow::addressBoxes(datos, *this, {0, 0, 0, 0});
    recordwindow::phoneBoxes(datos, *this, 0);
    txtNotas = box(datos, QStringLiteral("txtNotas"));
    txtNotas->setMinimumHeight(48);

    // nifBlock is built after TxtNif exists, and the form row puts its result beside the NIF
    // label.
    QVBoxLayout *nif = nifBlock(datos, *this);
    auto *fiscal = new QFormLayout;
    fiscal->addRow(label(datos, QStringLiteral("NIF / CIF:"), TxtNif), nif);
    fiscal->addRow(QStringLiteral("Cod. Contable:"), txtCodContable);
    QGroupBox *direccion = recordwindow::address(datos, *this);
    QFormLayout *telefonos = recordwindow::phones(*this);
    telefonos->addRow(QStringLiteral("Notas:"), txtNotas);
    auto *columnas = new QHBoxLayout;
    auto *izquierda = new QVBoxLayout;
    izquierda->addLayout(fiscal);
    izquierda->addWidget(direccion);
    izquierda->addStretch(1);
    auto *derecha = new QVBoxLayout;
    derecha->addLayout(telefonos);
    derecha->addStretch(1);
    columnas->addLayout(izquierda, 1);
    columnas->addLayout(derecha, 1);
    auto *datosLayout = new QVBoxLayout(datos);
    datosLayout->addLayout(columnas);

    // Tab "Historial".
    auto *historial = new QWidget(body());
    MSHEntradasArticulos = grid(historial, QStringLiteral("MSHEntradasArticulos"));
    MSHEntradasArticulos->setAccessibleName(QStringLiteral("Historial de compras"));
    auto *histLayout = new QVBoxLayout(historial);
    histLayout->addWidget(MSHEntradasArticulos);

    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(datos, QStringLiteral("Datos"));
    SSTab1->addTab(historial, QStringLiteral("Historial"));

    QHBoxLayout *botones = recordwindow::buttons(body(), *this);

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(botones);
    layout->addWidget(TxtId);

    AdodcProveedores = new DataControl(body());
    AdodcEntradasArticulos = new DataControl(body());
    AdodcInutil = new DataControl(body());
    // Each box is tied to the column of the same position in the Proveedores row. TxtId gets
    // Id_Pro, and its textChanged signal (connected at the end) is what makes the history follow
    // the record.
    const QList<std::pair<QLineEdit *, const char *>> columnasProveedor = {
        {TxtCodigo, "Codigo_Pro"}, {txtNombre, "Nombre"},  {TxtNif, "NIF"},        {txtCodContable, "CodigoContable"},
        {txtCalle, "Direccion"},   {txtLocalidad, "Localidad"}, {txtProvincia, "Provincia"}, {txtCodPostal, "CP"},
        {txtTelefono, "Telefono1"}, {txtMovil, "Telefono2"}, {txtFax, "Fax"},        {txtNotas, "Notas"},
        {TxtId, "Id_Pro"}};
    for (const auto &[box, columna] : columnasProveedor)
        AdodcProveedores->bind(box, QString::fromLatin1(columna));

    // As designed: the boxes locked; "Modificar", "Guardar", "Cancelar" and "Eliminar" wait for a supplier.
    m_proveedor.attach(AdodcProveedores, recordwindow::editorButtons(*this));
    // CmdBuscar_Click is handed over here as the search action, so the editor can tell when
    // searching is allowed.
    recordwindow::navigationAndSearch(*this, m_proveedor, CmdBuscar, &Proveedores::CmdBuscar_Click);
    m_proveedor.setBoxes(boxes());
    // Tab 1 is "Historial"; the editor keeps it frozen while a supplier is being written.
    m_proveedor.setFrozenTab(SSTab1, 1);

    // The text boxes upper-case what is typed and turn Enter into Tab. The postcode and phone
    // boxes below accept digits only.
    for (QLineEdit *e : {TxtCodigo, txtNombre, TxtNif, txtCodContable, txtCalle, txtLocalidad, txtProvincia, txtNotas})
        keys::install(e, keys::EnterAsTab | keys::UpperCase);
    for (QLineEdit *e : {txtCodPostal, txtTelefono, txtMovil, txtFax})
        keys::install(e, keys::EnterAsTab | keys::DigitsOnly);

    m_proveedor.connect(this, recordwindow::handlers<Proveedores>());
    m_nif.connect(this, AdodcProveedores, txtCodContable);
    // handler wraps the call so each text change runs as one user action.
    connect(TxtId, &QLineEdit::textChanged, this, handler([this] { TxtId_Change(); }));
    resize(900, 560);
}

// ---- opening and closing ----

void Proveedores::Form_Load()
{
    centre();
    AdodcProveedores->setRecordSource(ListaProveedores);
    AdodcProveedores->Refresh();
    // The history is loaded only when there is at least one supplier; otherwise the grid stays as
    // created.
    const bool hay = AdodcProveedores->recordset()->hasRows();
    m_proveedor.loaded(hay);
    if (hay)
        cargarHistorial(TxtId->text());
}

void Proveedores::Form_Unload(bool &cancel)
{
    // The close is never refused here.
    Q_UNUSED(cancel);
    // The close box while editing drops what was being typed (the close drops the row): only "Guardar" stores a
    // supplier.
    closeDataControls({AdodcProveedores, AdodcEntradasArticulos, AdodcInutil});
}

void Proveedores::CmdSalir_Click()
{
    Unload();
}

// ---- the record ----

void Proveedores::CmdNuevo_Click()
{
    // The first free code: 0001, 0002 ... compared as exact text with the stored codes, read in one query.
    AdodcProveedores->setRecordSource(QStringLiteral("select Codigo_Pro from Proveedores"));
    // After this query the recordset has one column, so value(i, 0) is the code. Rows are read
    // from 1 to RecordCount.
    AdodcProveedores->Refresh();
    QSet<QString> usados;
    const Recordset *codigos = AdodcProveedores->recordset();
    for (int i = 1; i <= codigos->RecordCount(); ++i)
        usados.insert(codigos->value(i, 0).toString());
    // Counts up from 1 until the proposed text is free. With stored codes {"0001", "0002", "0004"}
    // the loop stops at n = 3 and proposes "0003". The set is finite, so the loop ends.
    qlonglong n = 1;
    while (usados.contains(codigoPropuesto(n)))
        ++n;

    // The full ordered list is restored before AddNew, so the new row is added to the recordset
    // the boxes are bound to.
    AdodcProveedores->setRecordSource(ListaProveedores);
    AdodcProveedores->Refresh();
    AdodcProveedores->recordset()->AddNew();
    m_proveedor.startNew();
    // The proposed code is written after startNew and the clearing loop skips TxtCodigo, so the
    // code is the only box left filled.
    TxtCodigo->setText(codigoPropuesto(n));
    for (QLineEdit *e : boxes()) {
        if (e != TxtCodigo)
            e->clear();
    }
    txtNombre->setFocus();
}

void Proveedores::CmdModificar_Click()
{
    if (m_proveedor.modify())
        txtNombre->setFocus();
}

void Proveedores::CmdGuardar_Click()
{
    // All three fields are checked before anything is written. On a missing one the focus goes to
    // txtNombre whichever field is empty, and nothing is stored.
    if (txtNombre->text().isEmpty() || TxtCodigo->text().isEmpty() || TxtNif->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Los campos Codigo Nombre y NIF son obligatorios"), modal::Critical);
        txtNombre->setFocus();
        return;
    }
    Recordset *rs = AdodcProveedores->recordset();
    // Update runs only when the recordset is adding or editing a row; otherwise the save just
    // refreshes.
    if (rs->editMode() != Recordset::EditNone)
        rs->Update();
    // The refresh, then saved(), then the history reload from TxtId, in that order. The reload
    // reads the id the refreshed record shows.
    AdodcProveedores->Refresh();
    m_proveedor.saved();
    cargarHistorial(TxtId->text());
}

void Proveedores::CmdCancelar_Click()
{
    // cancel() comes first, then showAgain() shows the record again.
    m_proveedor.cancel();
    m_proveedor.showAgain();
}

void Proveedores::CmdEliminar_Click()
{
    // Leaves at once unless the current supplier is a stored row. The confirmation is asked only
    // after that check.
    if (!m_proveedor.requireStored())
        return;
    Recordset *rs = AdodcProveedores->recordset();
    if (modal::MsgBox(QStringLiteral("Seguro que quiere eliminar el proveedor ") + txtNombre->text(), modal::YesNo) != modal::Yes)
        return;
    rs->Delete();
    // When other suppliers remain, the first one becomes current and the handler ends.
    if (rs->hasRows()) {
        rs->MoveFirst();
        return;
    }
    // With no suppliers left, the boxes are emptied by hand and the editor is told the list is
    // empty before the list is queried again.
    for (QLineEdit *e : boxes())
        e->clear();
    m_proveedor.allDeleted();
    UserAction::storeNow();  // the deletion is stored before the message
    modal::MsgBox(QStringLiteral("Se han eliminado todos los proveedores"), modal::Exclamation);
    AdodcProveedores->setRecordSource(ListaProveedores);
    AdodcProveedores->Refresh();
}

void Proveedores::KewlButtons1_Click(int Index)
{
    m_proveedor.move(Index);
}

void Proveedores::CmdBuscar_Click()
{
    // Desde tells the search which window asked. The value "Proveedores" is the one whose choice
    // comes back through goToRecord.
    BusquedaProveedores *busqueda = form<BusquedaProveedores>();
    busqueda->Desde = QStringLiteral("Proveedores");
    openChild(busqueda);
}

void Proveedores::goToRecord(qint64 idPro)
{
    Recordset *rs = AdodcProveedores->recordset();
    // Nothing happens if the list is not open.
    if (!rs || !rs->isOpen())
        return;
    // The filter text becomes, for example, "Id_Pro =42", searched from the first row. The history
    // is then loaded from the id given, not from TxtId, so it does not depend on the editor state
    // test in TxtId_Change.
    rs->Find(QStringLiteral("Id_Pro =%1").arg(idPro), Recordset::FromFirst);
    cargarHistorial(QString::number(idPro));
}

// ---- tax number ----

void Proveedores::TxtNif_Change()
{
    // Changes made while the window is still loading are not passed to the tax-number group.
    if (isLoaded())
        m_nif.changed();
}

void Proveedores::TxtNif_LostFocus() { m_nif.left(); }
void Proveedores::OptNIF_Click() { m_nif.nifChosen(); }
void Proveedores::OptCIF_Click() { m_nif.cifChosen(); }

// ---- purchase history ----

void Proveedores::TxtId_Change()
{
    // The history follows the supplier shown while browsing or changed; a new supplier being typed has none yet,
    // nor has an empty list.
    const RecordEditor::State estado = m_proveedor.state();
    // Also ignored before the window has loaded, when TxtId is filled as the rows are bound.
    if (!isLoaded() || estado == RecordEditor::State::Empty || estado == RecordEditor::State::New)
        return;
    cargarHistorial(TxtId->text());
}

void Proveedores::cargarHistorial(const QString &id)
{
    // The grid is first put on the empty AdodcInutil with no rows. An empty id, a failed query or
    // a supplier with no purchases therefore all end with an empty grid.
    MSHEntradasArticulos->setDataSource(AdodcInutil);
    MSHEntradasArticulos->setRows(0);
    if (!id.isEmpty()) {
        try {
            // idOf turns the id text into the value bound to the query's ?.
            AdodcEntradasArticulos->setRecordSource(Historial, {idOf(id)});
            AdodcEntradasArticulos->Refresh();
            if (AdodcEntradasArticulos->recordset()->hasRows())
                MSHEntradasArticulos->setDataSource(AdodcEntradasArticulos);
        } catch (const DbError &) {
            // A history that cannot be read leaves the grid empty.
        }
    }
    // The formatting runs in every case, including an empty grid.
    formatoHistorial();
}

void Proveedores::formatoHistorial()
{
    // Row 0 is set to height 0.
    MSHEntradasArticulos->setRowHeight(0, 0);
    for (int c = 0; c < 7; ++c)
        MSHEntradasArticulos->setColWidth(c, AnchosHistorial[c]);
    // Dates day first, units and prices in Spanish form.
    MSHEntradasArticulos->setColFormat(4, [](const QString &t) {
        const auto n = fmt::parseNumber(t);
        return n ? fmt::plainNumber(*n) : t;
    });
    MSHEntradasArticulos->setColAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    // Column 6 is Precio, shown as money and right-aligned; text that does not parse is left
    // unchanged.
    MSHEntradasArticulos->setColFormat(6, [](const QString &t) {
        const auto n = fmt::parseNumber(t);
        return n ? fmt::money(*n) : t;
    });
}
