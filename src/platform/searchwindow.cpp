/*
 * Builds a search window from its Shape and opens the list on load. It reads the list again with a
 * LIKE pattern on each change of the search box, and moves the list's current record as the grid's
 * rows are entered. The grid is pointed either at the list or at AdodcInutil, which holds no list,
 * so it shows nothing when there are no hits. Accepting goes through CmdAcciones_Click, which is
 * reached from button 1, a double click, or Enter through selectButton().
 */
#include "searchwindow.h"

#include "passover.h"
#include "controls.h"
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
    // When told to report, an error leaves the step and ends the calling handler.
    if (avisar)
        paso();
    else
        passover::step(paso);
}

}  // namespace

// With returnUse the opener gets its use back on every close; otherwise only when the opening had
// disabled it.
SearchWindow::SearchWindow(Shape shape)
    : Form(shape.returnUse ? OpenerOnClose::Always : OpenerOnClose::WhenDisabledByOpening), m_shape(std::move(shape))
{
}

void SearchWindow::createControls()
{
    QHBoxLayout *opciones = nullptr;
    // The frame, the radio buttons, the search box and AdodcInutil exist only when the shape has
    // options.
    if (!m_shape.options.isEmpty()) {
        Frame1 = new QGroupBox(m_shape.frame, body());
        opciones = new QHBoxLayout(Frame1);
        QList<std::pair<int, QString>> botones;
        for (const Option &o : std::as_const(m_shape.options))
            botones.append({o.index, o.text});
        controls::options(Frame1, opciones, Option1, QStringLiteral("Option1"), botones, m_shape.checked);
        // Inside the frame the box follows the options with stretch 1; otherwise it is laid out
        // under the frame.
        txtBusqueda = new QLineEdit(m_shape.boxInFrame ? static_cast<QWidget *>(Frame1) : body());
        txtBusqueda->setObjectName(m_shape.boxName);
        txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));
        if (m_shape.boxInFrame)
            opciones->addWidget(txtBusqueda, 1);
    }

    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(m_shape.gridName);
    MSHFlexGrid1->setSpareRow(m_shape.spareRow);
    MSHFlexGrid1->setMinimumSize(m_shape.minimumSize);

    if (!m_shape.hiddenName.isEmpty()) {
        Text1 = new QLineEdit(body());
        Text1->setObjectName(QStringLiteral("Text1"));
        Text1->setAccessibleName(m_shape.hiddenName);
        Text1->hide();
    }

    // Emptied before footer() runs, so a footer that builds its own buttons leaves it empty and
    // selectButton() looks up "Seleccionar" by caption.
    CmdAcciones.clear();
    auto *layout = new QVBoxLayout(body());
    if (Frame1)
        layout->addWidget(Frame1);
    if (txtBusqueda && !m_shape.boxInFrame)
        layout->addWidget(txtBusqueda);
    layout->addWidget(MSHFlexGrid1, 1);
    if (Text1)
        layout->addWidget(Text1);
    footer(layout);

    if (txtBusqueda) {
        AdodcInutil = new DataControl(body());
        AdodcInutil->setObjectName(QStringLiteral("AdodcInutil"));
    }
    // Binding makes Text1 hold the current record's id as the record moves.
    if (Text1)
        list()->bind(Text1, m_shape.idField);

    if (txtBusqueda) {
        keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
        connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    }
    if (m_shape.sorting != Sorting::None)
        connect(MSHFlexGrid1, &FlexGrid::Click, this, handler([this] { MSHFlexGrid1_Click(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    // Enter on a row presses "Seleccionar", when it can be pressed.
    connect(MSHFlexGrid1, &FlexGrid::EnterKey, this, [this] {
        if (QPushButton *seleccionar = selectButton(); seleccionar && seleccionar->isEnabled())
            seleccionar->click();
    });
    // A sorted list without an id column has no row step: its accepting reads the grid.
    if (m_shape.sorting == Sorting::None || !m_shape.idField.isEmpty())
        connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    // The handler receives the button's index, 1 or 2.
    CmdAcciones.connect(&QPushButton::clicked, this, [this](int i) { CmdAcciones_Click(i); });
    resize(m_shape.size);
}

QPushButton *SearchWindow::selectButton() const
{
    // Without CmdAcciones, the caption is compared with its '&' removed, so "&Seleccionar"
    // matches; the button must be visible within the body.
    if (CmdAcciones[1])
        return CmdAcciones[1];
    for (QPushButton *b : body()->findChildren<QPushButton *>())
        if (QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Seleccionar") && b->isVisibleTo(body()))
            return b;
    return nullptr;
}

void SearchWindow::footer(QVBoxLayout *layout)
{
    auto *fila = new QHBoxLayout;
    actionButtons(fila);
    layout->addLayout(fila);
}

void SearchWindow::actionButtons(QHBoxLayout *fila)
{
    fila->addStretch(1);
    const QStringList captions = {QStringLiteral("Seleccionar"), QStringLiteral("Salir")};
    for (int i = 1; i <= 2; ++i) {
        auto *b = new QPushButton(captions.at(i - 1), body());
        b->setObjectName(QStringLiteral("CmdAcciones_%1").arg(i));
        // A focused button does not become the default, so Enter reaches the grid's EnterKey
        // handler instead of pressing it.
        b->setAutoDefault(false);
        CmdAcciones.add(i, b);
        fila->addWidget(b);
    }
}

// ---- opening, activation, closing ----

void SearchWindow::Form_Load()
{
    centre();
    // A fresh HeaderSort restarts the direction at each load; otherwise the existing one is kept.
    if (m_shape.sorting == Sorting::AscendingAtOpening)
        m_headerSort = HeaderSort();
    leer(m_shape.reportOnOpen, [this] {
        QVariantList parametros;
        const QString sql = initialQuery(parametros);
        list()->setRecordSource(sql, parametros);
        list()->Refresh();
    });
    // A plain list with no rows leaves the grid without a data source, because AdodcInutil exists
    // only with a search box.
    if (hasRecords())
        showList();
    else if (AdodcInutil)
        MSHFlexGrid1->setDataSource(AdodcInutil);
    // A disabled "Seleccionar" is also skipped by Enter on the grid, which checks isEnabled().
    if (!hasRecords() && m_shape.noSelectWhenEmpty)
        CmdAcciones[1]->setEnabled(false);
}

void SearchWindow::Form_Activate()
{
    // Row 1 is the spare row under the header; its zero height and the column widths are set again
    // on every activation.
    if (m_shape.spareRow)
        MSHFlexGrid1->setRowHeight(1, 0);
    for (const auto &[columna, ancho] : std::as_const(m_shape.widths))
        MSHFlexGrid1->setColWidth(columna, ancho);
}

void SearchWindow::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // An error while closing is passed over and cancel is left alone, so closing is never refused.
    passover::step([this] { list()->Close(); });
}

bool SearchWindow::hasRecords() const
{
    const Recordset *rs = list()->recordset();
    return rs && rs->isOpen() && rs->hasRows();
}

void SearchWindow::showList()
{
    // The grid is rebound only when it shows something else.
    if (MSHFlexGrid1->DataSource() != list())
        MSHFlexGrid1->setDataSource(list());
    if (m_shape.spareRow)
        MSHFlexGrid1->setRowHeight(1, 0);
}

void SearchWindow::showResult()
{
    // With alwaysOnList the grid stays on the list even with no hits, showing just its header.
    if (hasRecords() || m_shape.alwaysOnList)
        showList();
    else if (MSHFlexGrid1->DataSource() != AdodcInutil)
        MSHFlexGrid1->setDataSource(AdodcInutil);
}

// ---- searching ----

const SearchWindow::Option *SearchWindow::checkedOption() const
{
    // The first checked option in Shape order; null when none is checked or there are no options.
    for (const Option &o : m_shape.options) {
        if (Option1[o.index] && Option1[o.index]->isChecked())
            return &o;
    }
    return nullptr;
}

void SearchWindow::txtBusqueda_Change()
{
    // The grid lets go of the list while it is read again, unless it stays on it.
    if (!m_shape.alwaysOnList)
        MSHFlexGrid1->setDataSource(AdodcInutil);
    // With no option checked the record source stays as it was, and the list is only refreshed.
    if (const Option *o = checkedOption()) {
        // The typed text goes in as a literal: before "% " and typed "AB" give the bound pattern
        // "% AB%".
        const QString patron = o->before + likerange::literal(txtBusqueda->text()) + QLatin1Char('%');
        list()->setRecordSource(o->query, {patron});
    }
    // The grid was detached before the refresh, so it is pointed back at a result even when the
    // refresh throws.
    try {
        leer(m_shape.reportOnSearch, [this] { list()->Refresh(); });
    } catch (...) {
        // The list that could not be read again stays as it was.
        showResult();
        throw;
    }
    showResult();
}

void SearchWindow::txtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

// ---- the grid ----

void SearchWindow::MSHFlexGrid1_Click()
{
    if (m_shape.sorting != Sorting::None)
        m_headerSort.click(MSHFlexGrid1);
}

void SearchWindow::MSHFlexGrid1_EnterCell()
{
    Recordset *rs = list()->recordset();
    // While the grid shows AdodcInutil, its rows are not the list's records.
    if (!rs || !rs->isOpen() || MSHFlexGrid1->DataSource() != list())
        return;
    if (m_shape.sorting == Sorting::None) {
        // Rows keep the list's order: the record of a row is its place under the header (and the spare row).
        const int registro = MSHFlexGrid1->Row() - (m_shape.spareRow ? 1 : 0);
        if (!rs->hasPosition(registro))
            return;
        rs->setAbsolutePosition(registro);
    } else {
        // The rows may have been sorted: the record is found by the id the row shows.
        bool ok = false;
        // A non-numeric cell in column 0, such as an empty one, leaves the current record as it
        // was.
        const qlonglong id = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 0).toLongLong(&ok);
        if (!ok)
            return;
        // 0 when there was no current record, in which case nothing is restored.
        const int antes = rs->hasCurrent() ? rs->AbsolutePosition() : 0;
        // The search runs from the first record: idField X and id 17 give "X=17".
        if (!rs->Find(QStringLiteral("%1=%2").arg(m_shape.idField).arg(id), Recordset::FromFirst)) {
            // No record has that id: the current one stays.
            if (antes > 0)
                rs->setAbsolutePosition(antes);
            return;
        }
    }
    // Reached only once a record has become current.
    recordChosen();
}

void SearchWindow::MSHFlexGrid1_DblClick()
{
    CmdAcciones_Click(1);
}

// ---- accept and exit ----

void SearchWindow::CmdAcciones_Click(int Index)
{
    // "Salir" hands nothing on.
    if (Index == 1)
        accept();
    // Both buttons close the window; "Seleccionar" first hands the record on through accept().
    Unload();
}
