/*
 * Builds a search window from a Forma description: optional radio options with a search box, a
 * grid over the list's data control, an optional hidden box bound to the id field, and a footer
 * with "Seleccionar" and "Salir". On loading, the query from `consultaInicial()` is run. Each
 * change to the search box binds the list to the checked option's statement with a LIKE pattern
 * and reads it again. The grid switches between the list and the empty AdodcInutil control
 * depending on whether there is anything to show. Entering a row moves the list's current record
 * and calls `registroElegido`. Choosing runs `aceptar()` and then unloads.
 */
#include "ventanabusqueda.h"

#include "busqueda.h"
#include "controles.h"
#include "keys.h"
#include "likerange.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Runs a step that reads the list: a database error is passed over, or shown when the search says so.
void leer(bool avisar, const std::function<void()> &paso)
{
    // With avisar the step runs directly, so its exceptions reach the caller; `txtBusqueda_Change`
    // depends on this to restore the grid before rethrowing.
    if (avisar)
        paso();
    else
        busqueda::paso(paso);
}

}  // namespace

// The base is built before `m_forma`, so `devolverUso` is read from `forma` before the move.
VentanaBusqueda::VentanaBusqueda(Forma forma)
    : Form(forma.devolverUso ? OpenerOnClose::Always : OpenerOnClose::WhenDisabledByOpening), m_forma(std::move(forma))
{
}

void VentanaBusqueda::createControls()
{
    QHBoxLayout *opciones = nullptr;
    // The options frame and the search box exist only when options are given. Every later use of
    // `Frame1` or `txtBusqueda` checks for it.
    if (!m_forma.opciones.isEmpty()) {
        Frame1 = new QGroupBox(m_forma.marco, body());
        opciones = new QHBoxLayout(Frame1);
        QList<std::pair<int, QString>> botones;
        for (const Opcion &o : std::as_const(m_forma.opciones))
            botones.append({o.indice, o.texto});
        controles::opciones(Frame1, opciones, Option1, QStringLiteral("Option1"), botones, m_forma.marcada);
        // The box either sits in the options row, where it stretches, or is added below the frame
        // in the main layout.
        txtBusqueda = new QLineEdit(m_forma.cajaEnMarco ? static_cast<QWidget *>(Frame1) : body());
        txtBusqueda->setObjectName(m_forma.caja);
        txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));
        if (m_forma.cajaEnMarco)
            opciones->addWidget(txtBusqueda, 1);
    }

    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(m_forma.rejilla);
    // The spare row is row 1. `mostrarLista` and `Form_Activate` hide it, and
    // `MSHFlexGrid1_EnterCell` subtracts it when mapping rows to records.
    MSHFlexGrid1->setSpareRow(m_forma.filaLibre);
    MSHFlexGrid1->setMinimumSize(m_forma.minimo);

    // Once bound to `campoId`, this hidden box follows the id of the list's current record.
    if (!m_forma.oculto.isEmpty()) {
        Text1 = new QLineEdit(body());
        Text1->setObjectName(QStringLiteral("Text1"));
        Text1->setAccessibleName(m_forma.oculto);
        Text1->hide();
    }

    // The array is cleared before `pie` fills it, because `botonSeleccionar` and `Form_Load` rely
    // on index 1.
    CmdAcciones.clear();
    auto *layout = new QVBoxLayout(body());
    if (Frame1)
        layout->addWidget(Frame1);
    if (txtBusqueda && !m_forma.cajaEnMarco)
        layout->addWidget(txtBusqueda);
    layout->addWidget(MSHFlexGrid1, 1);
    if (Text1)
        layout->addWidget(Text1);
    pie(layout);

    if (txtBusqueda) {
        // AdodcInutil is given no record source here. The grid shows it in place of the list when
        // there is nothing to show, or while the list is read again.
        AdodcInutil = new DataControl(body());
        AdodcInutil->setObjectName(QStringLiteral("AdodcInutil"));
    }
    if (Text1)
        lista()->bind(Text1, m_forma.campoId);

    if (txtBusqueda) {
        keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
        connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    }
    if (m_forma.orden != Orden::No)
        connect(MSHFlexGrid1, &FlexGrid::Click, this, handler([this] { MSHFlexGrid1_Click(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    // Enter on a row presses "Seleccionar", when it can be pressed.
    connect(MSHFlexGrid1, &FlexGrid::EnterKey, this, [this] {
        if (QPushButton *seleccionar = botonSeleccionar(); seleccionar && seleccionar->isEnabled())
            seleccionar->click();
    });
    // A sorted list without an id column has no row step: its accepting reads the grid.
    if (m_forma.orden == Orden::No || !m_forma.campoId.isEmpty())
        connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    // Both footer buttons route to `CmdAcciones_Click` with their index.
    CmdAcciones.connect(&QPushButton::clicked, this, [this](int i) { CmdAcciones_Click(i); });
    resize(m_forma.tamano);
}

QPushButton *VentanaBusqueda::botonSeleccionar() const
{
    // If index 1 is empty, any button visible in the body whose caption reads "Seleccionar",
    // ignoring '&', is used instead.
    if (CmdAcciones[1])
        return CmdAcciones[1];
    for (QPushButton *b : body()->findChildren<QPushButton *>())
        if (QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Seleccionar") && b->isVisibleTo(body()))
            return b;
    return nullptr;
}

void VentanaBusqueda::pie(QVBoxLayout *layout)
{
    auto *fila = new QHBoxLayout;
    botonesAcciones(fila);
    layout->addLayout(fila);
}

void VentanaBusqueda::botonesAcciones(QHBoxLayout *fila)
{
    // The stretch pushes both buttons to the right. Index 1 is "Seleccionar" and index 2 is
    // "Salir".
    fila->addStretch(1);
    const QStringList captions = {QStringLiteral("Seleccionar"), QStringLiteral("Salir")};
    for (int i = 1; i <= 2; ++i) {
        auto *b = new QPushButton(captions.at(i - 1), body());
        b->setObjectName(QStringLiteral("CmdAcciones_%1").arg(i));
        b->setAutoDefault(false);
        CmdAcciones.add(i, b);
        fila->addWidget(b);
    }
}

// ---- opening, activation, closing ----

void VentanaBusqueda::Form_Load()
{
    centre();
    // With `Orden::Apertura`, every opening starts from a fresh `OrdenCabecera`.
    if (m_forma.orden == Orden::Apertura)
        m_orden = OrdenCabecera();
    leer(m_forma.avisarAlAbrir, [this] {
        QVariantList parametros;
        const QString sql = consultaInicial(parametros);
        lista()->setRecordSource(sql, parametros);
        lista()->Refresh();
    });
    // With rows, the grid shows the list. Without rows, it shows AdodcInutil when that control
    // exists, and otherwise keeps its source.
    if (hayRegistros())
        mostrarLista();
    else if (AdodcInutil)
        MSHFlexGrid1->setDataSource(AdodcInutil);
    // This assumes "Seleccionar" sits at index 1.
    if (!hayRegistros() && m_forma.sinRegistrosNoSelecciona)
        CmdAcciones[1]->setEnabled(false);
}

void VentanaBusqueda::Form_Activate()
{
    // Each activation hides the spare row again and reapplies the column widths from the (column,
    // width) pairs.
    if (m_forma.filaLibre)
        MSHFlexGrid1->setRowHeight(1, 0);
    for (const auto &[columna, ancho] : std::as_const(m_forma.anchos))
        MSHFlexGrid1->setColWidth(columna, ancho);
}

void VentanaBusqueda::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // `cancel` is never set, so unloading is never refused here.
    busqueda::paso([this] { lista()->Close(); });
}

bool VentanaBusqueda::hayRegistros() const
{
    const Recordset *rs = lista()->recordset();
    // A missing, closed or empty recordset counts as having no records.
    return rs && rs->isOpen() && rs->hasRows();
}

void VentanaBusqueda::mostrarLista()
{
    if (MSHFlexGrid1->DataSource() != lista())
        MSHFlexGrid1->setDataSource(lista());
    if (m_forma.filaLibre)
        MSHFlexGrid1->setRowHeight(1, 0);
}

void VentanaBusqueda::mostrarResultado()
{
    // `siempreEnLista` keeps the grid on the list even when it is empty.
    if (hayRegistros() || m_forma.siempreEnLista)
        mostrarLista();
    else if (MSHFlexGrid1->DataSource() != AdodcInutil)
        MSHFlexGrid1->setDataSource(AdodcInutil);
}

// ---- searching ----

const VentanaBusqueda::Opcion *VentanaBusqueda::opcionMarcada() const
{
    // The first checked option in `opciones` order is returned. The result is null when there are
    // no options or none is checked.
    for (const Opcion &o : m_forma.opciones) {
        if (Option1[o.indice] && Option1[o.indice]->isChecked())
            return &o;
    }
    return nullptr;
}

void VentanaBusqueda::txtBusqueda_Change()
{
    // The grid lets go of the list while it is read again, unless it stays on it.
    if (!m_forma.siempreEnLista)
        MSHFlexGrid1->setDataSource(AdodcInutil);
    if (const Opcion *o = opcionMarcada()) {
        // The pattern is the option's prefix `delante`, then the typed text made literal by
        // `likerange::literal`, then a trailing '%'.
        const QString patron = o->delante + likerange::literal(txtBusqueda->text()) + QLatin1Char('%');
        // With no option checked, the record source stays as it was and the list is only read
        // again.
        lista()->setRecordSource(o->consulta, {patron});
    }
    try {
        leer(m_forma.avisarAlBuscar, [this] { lista()->Refresh(); });
    } catch (...) {
        // The list that could not be read again stays as it was.
        mostrarResultado();
        // The grid is put back on a consistent source before the error goes on to the caller.
        throw;
    }
    mostrarResultado();
}

void VentanaBusqueda::txtBusqueda_KeyPress(int &KeyAscii)
{
    // Typed keys are upper-cased before they reach the box.
    keys::upperCase(KeyAscii);
}

// ---- the grid ----

void VentanaBusqueda::MSHFlexGrid1_Click()
{
    if (m_forma.orden != Orden::No)
        m_orden.clic(MSHFlexGrid1);
}

void VentanaBusqueda::MSHFlexGrid1_EnterCell()
{
    Recordset *rs = lista()->recordset();
    if (!rs || !rs->isOpen() || MSHFlexGrid1->DataSource() != lista())
        return;
    if (m_forma.orden == Orden::No) {
        // Rows keep the list's order: the record of a row is its place under the header (and the spare row).
        const int registro = MSHFlexGrid1->Row() - (m_forma.filaLibre ? 1 : 0);
        if (!rs->hasPosition(registro))
            return;
        rs->setAbsolutePosition(registro);
    } else {
        // The rows may have been sorted: the record is found by the id the row shows.
        bool ok = false;
        // A row whose column 0 is not a number, such as the header, moves nothing.
        const qlonglong id = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 0).toLongLong(&ok);
        if (!ok)
            return;
        // `antes` is 0 when there is no current record, and then nothing is restored.
        const int antes = rs->hasCurrent() ? rs->AbsolutePosition() : 0;
        // The filter takes the form "campoId=id", for example "Id_Pro=42", and the search starts
        // from the first record.
        if (!rs->Find(QStringLiteral("%1=%2").arg(m_forma.campoId).arg(id), Recordset::FromFirst)) {
            // No record has that id: the current one stays.
            if (antes > 0)
                rs->setAbsolutePosition(antes);
            return;
        }
    }
    // This is reached only after the current record has moved to the row.
    registroElegido();
}

void VentanaBusqueda::MSHFlexGrid1_DblClick()
{
    // A double click acts like "Seleccionar", including the unload that follows.
    CmdAcciones_Click(1);
}

// ---- accept and exit ----

void VentanaBusqueda::CmdAcciones_Click(int Index)
{
    // "Salir" hands nothing on.
    if (Index == 1)
        aceptar();
    // Unload follows either button. An exception from `aceptar()` skips it, so the window stays
    // open.
    Unload();
}
