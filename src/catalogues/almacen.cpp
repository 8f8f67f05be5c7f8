/*
 * Builds the one list-of-names editor that the warehouse and family windows share, each window
 * passing its own Settings record. createControls lays out the name list, the name box under it
 * and the articles grid, binding the list's data control to the name and hidden id boxes so the
 * current list record fills them. Form_Load reads the list sorted by name. Moving in the list or
 * changing the name box reloads the articles whose name column matches, unless m_entrada reports
 * an entry being written. The buttons drive m_entrada through new, modify, save, cancel and
 * delete, and a saved rename rewrites the name in every matching article before the list record is
 * stored.
 */
#include "almacen.h"

#include "database.h"
#include "passover.h"
#include "controls.h"
#include "recordwindow.h"
#include "keys.h"
#include "modal.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using passover::step;

namespace {

using controls::button;
using controls::hiddenBox;

// Warehouse settings: the list grid has no header row, so grid row 0 is record 1. Enter in the
// name box moves on. The articles grid has a header row and sorts on click, and articles are read
// with three columns only.
NameList::Settings ajustesAlmacen()
{
    NameList::Settings a;
    a.windowName = QStringLiteral("Almacen");
    a.caption = QStringLiteral("Almacen");
    a.listFrame = QStringLiteral("Almacenes");
    a.articlesFrame = QStringLiteral("Artículos del almacen:");
    a.nameLabel = QStringLiteral("*Almacen:");
    a.table = QStringLiteral("Almacenes");
    a.column = QStringLiteral("Almacen");
    a.idColumn = QStringLiteral("Id_Alm");
    a.listName = QStringLiteral("MSHAlmacenes");
    a.listSourceName = QStringLiteral("AdodcAlmacenes");
    a.boxName = QStringLiteral("txtAlmacen");
    a.idBoxName = QStringLiteral("TxtIdAlm");
    a.articleBoxName = QStringLiteral("TxtArticuloAlmacen");
    a.listHasHeader = false;
    a.upperCase = false;
    a.enterMovesOn = true;
    a.fullArticleRows = false;
    a.articlesHaveHeader = true;
    a.reloadOnActivate = false;
    a.emptyNameMessage = QStringLiteral("Debe introducir un nombre para el nuevo almacen");
    a.deleteQuestion = QStringLiteral("Seguro que quiere eliminar el almacen ");
    a.allDeletedMessage = QStringLiteral("Se han eliminado todos los almacenes");
    return a;
}

// Family settings: the list grid has a header row, typed letters become capitals, a name change
// reads full article rows, and each activation reloads the articles of the shown name.
NameList::Settings ajustesFamilias()
{
    NameList::Settings a;
    a.windowName = QStringLiteral("Familias");
    a.caption = QStringLiteral("Familias");
    a.listFrame = QStringLiteral("Familias");
    a.articlesFrame = QStringLiteral("Artículos del la familia");
    a.nameLabel = QStringLiteral("*Familia:");
    a.table = QStringLiteral("Familias");
    a.column = QStringLiteral("Familia");
    a.idColumn = QStringLiteral("Id_Fam");
    a.listName = QStringLiteral("MSHFamilia");
    a.listSourceName = QStringLiteral("AdodcFamilia");
    a.boxName = QStringLiteral("txtFamilia");
    a.idBoxName = QStringLiteral("TxtIdFam");
    a.articleBoxName = QStringLiteral("TxtArticulosFamilia");
    a.listHasHeader = true;
    a.upperCase = true;
    a.enterMovesOn = false;
    a.fullArticleRows = true;
    a.articlesHaveHeader = false;
    a.reloadOnActivate = true;
    a.emptyNameMessage = QStringLiteral("Debe introducir un nombre para la nueva familia");
    a.deleteQuestion = QStringLiteral("Seguro que quiere eliminar la familia ");
    a.allDeletedMessage = QStringLiteral("Se han eliminado todos las familias");
    return a;
}

}  // namespace

Almacen::Almacen() : NameList(ajustesAlmacen()) {}

Familias::Familias() : NameList(ajustesFamilias()) {}

NameList::NameList(Settings settings) : Form(OpenerOnClose::Always), m_settings(std::move(settings))
{
    setObjectName(m_settings.windowName);
    setWindowTitle(m_settings.caption);
}

// The table and column come from the settings, not from the name box; with the warehouse settings
// this reads "select * from Almacenes order by Almacen asc".
QString NameList::sqlLista() const
{
    return QStringLiteral("select * from %1 order by %2 asc").arg(m_settings.table, m_settings.column);
}

void NameList::createControls()
{
    FrameLista = new QGroupBox(m_settings.listFrame, body());
    m_lista = new FlexGrid(FrameLista);
    m_lista->setObjectName(m_settings.listName);
    m_lista->setAccessibleName(m_settings.listFrame);
    // One fixed row when the list has a header, none otherwise; lista_EnterCell relies on this to
    // turn a grid row into a record number.
    m_lista->setFixedRows(m_settings.listHasHeader ? 1 : 0);
    m_lista->setMinimumSize(300, 280);
    m_nombre = new QLineEdit(FrameLista);
    m_nombre->setObjectName(m_settings.boxName);
    m_nombre->setMaxLength(30);
    auto *etiqueta = new QLabel(m_settings.nameLabel, FrameLista);
    etiqueta->setBuddy(m_nombre);
    m_id = hiddenBox(FrameLista, m_settings.idBoxName);
    auto *nombre = new QHBoxLayout;
    nombre->addWidget(etiqueta);
    nombre->addWidget(m_nombre, 1);
    auto *izquierda = new QVBoxLayout(FrameLista);
    izquierda->addWidget(m_lista, 1);
    izquierda->addLayout(nombre);
    izquierda->addWidget(m_id);

    FrameArticulos = new QGroupBox(m_settings.articlesFrame, body());
    MSHArticulos = new FlexGrid(FrameArticulos);
    MSHArticulos->setObjectName(QStringLiteral("MSHArticulos"));
    MSHArticulos->setAccessibleName(m_settings.articlesFrame);
    MSHArticulos->setMinimumSize(320, 280);
    // In this case only, anchosArticulos later gives row 1 a height of 0.
    if (m_settings.articlesHaveHeader) {
        MSHArticulos->setFixedRows(1);
        MSHArticulos->setSpareRow(true);
    } else {
        MSHArticulos->setFixedRows(0);
    }
    m_cajaArticulo = hiddenBox(FrameArticulos, m_settings.articleBoxName);
    auto *derecha = new QVBoxLayout(FrameArticulos);
    derecha->addWidget(MSHArticulos, 1);
    derecha->addWidget(m_cajaArticulo);

    QHBoxLayout *botones = recordwindow::buttons(body(), *this);

    auto *columnas = new QHBoxLayout;
    columnas->addWidget(FrameLista, 1);
    columnas->addWidget(FrameArticulos, 1);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(columnas, 1);
    layout->addLayout(botones);

    // AdodcInutil is given no record source here; it becomes the articles grid's source whenever
    // no article matches, so the grid shows nothing from an earlier name.
    m_adodcLista = new DataControl(body());
    m_adodcLista->setObjectName(m_settings.listSourceName);
    AdodcArticulos = new DataControl(body());
    AdodcArticulos->setObjectName(QStringLiteral("AdodcArticulos"));
    AdodcInutil = new DataControl(body());
    AdodcInutil->setObjectName(QStringLiteral("AdodcInutil"));
    // The name and id boxes follow the list's current record; the hidden article box follows the
    // articles source's current row through the same name column.
    m_adodcLista->bind(m_nombre, m_settings.column);
    m_adodcLista->bind(m_id, m_settings.idColumn);
    AdodcArticulos->bind(m_cajaArticulo, m_settings.column);
    m_lista->setDataSource(m_adodcLista);

    // As designed: the name locked, only "Nuevo" and "Salir" enabled.
    m_entrada.attach(m_adodcLista, recordwindow::editorButtons(*this));
    // Only the name box unlocks while an entry is written, and the list grid is locked meanwhile
    // so the current record cannot move under it.
    m_entrada.setBoxes({m_nombre});
    m_entrada.setFrozen({m_lista});

    keys::onKeyPress(m_nombre, [this](int &k) { nombre_KeyPress(k); });
    connect(m_nombre, &QLineEdit::textChanged, this, handler([this] { nombre_Change(); }));
    connect(m_lista, &FlexGrid::EnterCell, this, handler([this] { lista_EnterCell(); }));
    connect(MSHArticulos, &FlexGrid::Click, this, handler([this] { MSHArticulos_Click(); }));
    m_entrada.connect(this, recordwindow::handlers<NameList>());
    resize(760, 460);
}

// ---- opening, activation, closing ----

void NameList::Form_Load()
{
    centre();
    m_marcaBorrado = false;
    // The list is read sorted by name. The articles source has been given no query before this, so
    // the second step shows the empty source unless it finds rows.
    step([this] {
        m_adodcLista->setRecordSource(sqlLista());
        m_adodcLista->Refresh();
    });
    step([this] {
        const Recordset *rs = AdodcArticulos->recordset();
        if (!rs || !rs->hasRows())
            MSHArticulos->setDataSource(AdodcInutil);
    });
}

void NameList::Form_Activate()
{
    // Only families reload here, and not while an entry is written or when the name box is empty.
    if (m_settings.reloadOnActivate && !m_entrada.editing() && !m_nombre->text().isEmpty())
        step([this] { abrirArticulos(true); });
    // List column 0 is hidden; the widths are set again on every activation.
    m_lista->setColWidth(0, 0);
    m_lista->setColWidth(1, 3225);
    m_lista->setColWidth(2, 900);
    const Recordset *rs = m_adodcLista->recordset();
    // An entry being written keeps its buttons: "Modificar" enabled would turn a new entry into a rename.
    if (rs && rs->isOpen() && rs->hasRows() && !m_entrada.editing())
        m_entrada.loaded(true);
}

void NameList::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // What was being typed is dropped with the list: only "Guardar" stores.
    closeDataControls({m_adodcLista, AdodcArticulos});
}

void NameList::CmdSalir_Click()
{
    Unload();
}

// ---- the list and its articles ----

void NameList::anchosArticulos()
{
    // Code and name show; every other column of the article, to the last, is hidden.
    MSHArticulos->setColWidth(0, 0);
    MSHArticulos->setColWidth(1, 1500);
    MSHArticulos->setColWidth(2, 3080);
    // Columns from 3 to the last are hidden, so a full row read with "*" shows the same two
    // columns as the three-column read.
    for (int c = 3; c < MSHArticulos->Cols(); ++c)
        MSHArticulos->setColWidth(c, 0);
    if (m_settings.articlesHaveHeader)
        MSHArticulos->setRowHeight(1, 0);
}

// The articles whose name equals the current one, letter case aside (accented capitals and Ñ included); the
// name reaches the query as a value.
void NameList::abrirArticulos(bool completos)
{
    // completos picks every column ("*") or only Id_art, Codigo and Nombre; the column name is
    // inserted from the settings.
    const QString columnas = completos ? QStringLiteral("*") : QStringLiteral("Id_art,Codigo,Nombre");
    AdodcArticulos->setRecordSource(
        QStringLiteral("select %1 from Articulos where UCase(%2) = UCase(?)").arg(columnas, m_settings.column),
        {m_nombre->text()});
    AdodcArticulos->Refresh();
    // A query with rows is shown with its widths set; one with none switches the grid to the empty
    // source.
    if (AdodcArticulos->recordset()->hasRows()) {
        MSHArticulos->setDataSource(AdodcArticulos);
        anchosArticulos();
    } else {
        MSHArticulos->setDataSource(AdodcInutil);
    }
}

void NameList::lista_EnterCell()
{
    Recordset *rs = m_adodcLista->recordset();
    // Nothing moves while an entry is written, when the list is closed, or when the row has no
    // record.
    if (!rs || !rs->isOpen() || m_entrada.editing())
        return;
    // Grid row to record: for families (header) grid row 3 is record 3; for warehouses (no header)
    // grid row 2 is record 3.
    const int registro = m_lista->Row() + (m_settings.listHasHeader ? 0 : 1);
    if (!rs->hasPosition(registro))
        return;
    // What m_entrada holds pending is dropped before the record moves; then the full articles of
    // the new record are loaded.
    m_entrada.dropPending();
    rs->setAbsolutePosition(registro);
    step([this] { abrirArticulos(true); });
}

void NameList::nombre_Change()
{
    // Changes that come before the window is loaded are ignored.
    if (!isLoaded())
        return;
    if (m_marcaBorrado) {
        m_marcaBorrado = false;
        step([this] { m_adodcLista->recordset()->Requery(); });
    }
    // While a new entry or a rename is being typed nothing is loaded.
    if (m_entrada.editing())
        return;
    // An empty name box empties the articles grid without a query.
    if (m_nombre->text().isEmpty()) {
        MSHArticulos->setDataSource(AdodcInutil);
        return;
    }
    // Families read full article rows here, warehouses the three-column read.
    abrirArticulos(m_settings.fullArticleRows);
}

void NameList::nombre_KeyPress(int &KeyAscii)
{
    // Warehouses turn Enter into a move to the next field and families turn each typed letter into
    // a capital; KeyAscii is changed in place.
    if (m_settings.enterMovesOn)
        keys::enterAsTab(KeyAscii, m_nombre);
    if (m_settings.upperCase)
        keys::upperCase(KeyAscii);
}

void NameList::MSHArticulos_Click()
{
    // Only a grid with a header row sorts on click; m_orden keeps its sort flag between clicks.
    if (m_settings.articlesHaveHeader)
        m_orden.click(MSHArticulos);
}

// ---- the buttons ----

void NameList::CmdNuevo_Click()
{
    // The new row is added after the last record; MoveLast is skipped on an empty list, which has
    // no last record. The name box is cleared so the new row starts with no name.
    m_entrada.startNew();
    Recordset *rs = m_adodcLista->recordset();
    m_entrada.dropPending();
    if (rs->hasRows())
        rs->MoveLast();
    rs->AddNew();
    m_nombre->clear();
    m_nombre->setFocus();
}

void NameList::CmdModificar_Click()
{
    // m_entrada refuses when there is nothing to modify. The stored name is kept, not the box
    // text, because the box is about to be retyped and CmdGuardar needs the old name to find the
    // articles.
    if (!m_entrada.modify())
        return;
    m_nombreAnterior = m_adodcLista->recordset()->Fields(m_settings.column).toString();
    m_nombre->setFocus();
}

void NameList::CmdGuardar_Click()
{
    // An empty name is refused before anything is stored, with focus back in the name box.
    if (m_nombre->text().isEmpty()) {
        modal::MsgBox(m_settings.emptyNameMessage, modal::Critical);
        m_nombre->setFocus();
        return;
    }
    if (!m_entrada.requireCurrent())
        return;
    const QString nuevo = m_nombre->text();
    // The Editing state means a rename; a new entry skips this. Example: renaming "Norte" to "Sur"
    // finds articles holding "NORTE" or "norte" through the UCase comparison and stores "Sur" in
    // each, one Update per row over positions 1 to RecordCount.
    if (m_entrada.state() == RecordEditor::State::Editing) {
        // A rename: every article of the old name takes the new one. The articles and the entry are stored
        // in one action, so a failing store leaves every article as it was.
        AdodcArticulos->setRecordSource(
            QStringLiteral("select * from Articulos where UCase(%1) = UCase(?)").arg(m_settings.column),
            {m_nombreAnterior});
        AdodcArticulos->Refresh();
        Recordset *articulos = AdodcArticulos->recordset();
        for (int i = 1; i <= articulos->RecordCount(); ++i) {
            articulos->setAbsolutePosition(i);
            articulos->setField(m_settings.column, nuevo);
            articulos->Update();
        }
    }
    // The list record is stored after its articles. The refresh then reads the list again in name
    // order, and the grid is bound to it anew.
    m_adodcLista->recordset()->Update();

    m_adodcLista->Refresh();
    m_entrada.saved();
    m_lista->setDataSource(m_adodcLista);
    // The first entry is current: its articles are listed.
    if (m_adodcLista->recordset()->hasRows())
        nombre_Change();
}

void NameList::CmdCancelar_Click()
{
    // Cancel drops the entry; the articles are reloaded only when m_entrada says the current
    // record is to be shown again.
    m_entrada.cancel();
    if (m_entrada.showAgain())
        nombre_Change();
}

void NameList::CmdEliminar_Click()
{
    // Only a stored entry can be deleted. The question ends with the name, as in "Seguro que
    // quiere eliminar el almacen Norte". Articles keep the deleted name.
    if (!m_entrada.requireStored())
        return;
    if (modal::MsgBox(m_settings.deleteQuestion + m_nombre->text(), modal::YesNo) != modal::Yes)
        return;
    Recordset *rs = m_adodcLista->recordset();
    rs->Delete();
    m_adodcLista->Refresh();
    // When the last entry goes, the box, the editor and the grid are emptied and the deletion is
    // stored before the message; the list is then opened again on its empty table.
    if (!m_adodcLista->recordset()->hasRows()) {
        m_nombre->clear();
        m_entrada.allDeleted();
        MSHArticulos->setDataSource(AdodcInutil);
        UserAction::storeNow();  // the deletion is stored before the message
        modal::MsgBox(m_settings.allDeletedMessage, modal::Exclamation);
        m_adodcLista->setRecordSource(sqlLista());
        m_adodcLista->Refresh();
        return;
    }
    // Otherwise the articles of the record now current are loaded.
    nombre_Change();
}
