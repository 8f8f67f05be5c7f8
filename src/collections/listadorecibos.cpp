#include "listadorecibos.h"

#include "collections.h"
#include "controls.h"

#include "controls.h"
#include "database.h"
#include "invoices.h"

#include "informes.h"
#include "modal.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The column order is what the rest of the file relies on: column 0 is the client id, column 1 the
// receipt id used by printing and deleting, and column 5 the amount shown as money. The widths in
// Form_Activate follow these nine columns.
const QString ConsultaRecibos = QStringLiteral(
    "SELECT Recibos.Id_cli, Recibos.id as Nº, Recibos.NRecibo as NºRecibo, Recibos.Fecha, Recibos.Vto as Vencim, "
    "Recibos.Importe, Clientes.Nombre as Cliente, Recibos.NCuenta as NºCuenta, Recibos.NFactura as NºFactura FROM "
    "Clientes INNER JOIN Recibos ON Clientes.Id_Cli = Recibos.Id_cli order by Recibos.Fecha desc");
}  // namespace

ListadoRecibos::ListadoRecibos() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("ListadoRecibos"));
    setWindowTitle(QStringLiteral("Listado de Recibos"));
}

void ListadoRecibos::createControls()
{
    MSHRecibos = controls::grid(body(), QStringLiteral("MSHRecibos"), QStringLiteral("Recibos"));
    MSHRecibos->setMinimumSize(720, 320);
    collections::moneyColumn(MSHRecibos, 5);

    auto *seleccion = new QGroupBox(QStringLiteral("Selección"), body());
    OptionTodos = new QRadioButton(QStringLiteral("Todos los recibos"), seleccion);
    OptionTodos->setObjectName(QStringLiteral("OptionTodos"));
    OptionManual = new QRadioButton(QStringLiteral("Selección manual"), seleccion);
    OptionManual->setObjectName(QStringLiteral("OptionManual"));
    OptionManual->setChecked(true);
    KewlButtons1 = controls::button(seleccion, QStringLiteral("KewlButtons1"), QStringLiteral("Limpiar selección"));
    auto *ls = new QHBoxLayout(seleccion);
    ls->addWidget(OptionTodos);
    ls->addWidget(OptionManual);
    ls->addWidget(KewlButtons1);
    ls->addStretch(1);

    CmdImprimir =
        controls::button(body(), QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir Recibo Seleccionado"));
    CmdEliminar = controls::button(body(), QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar Recibo"));
    CmdSalir = controls::button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    // Both buttons stay off until Form_Load finds at least one receipt.
    CmdImprimir->setEnabled(false);
    CmdEliminar->setEnabled(false);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(seleccion);
    layout->addWidget(MSHRecibos, 1);
    layout->addLayout(collections::buttonRow({CmdImprimir, CmdEliminar, CmdSalir}));

    // AdodcRecibos carries the list. AdodcRecibos2 opens only the receipt being deleted, so the
    // list's own recordset is never moved for a delete.
    AdodcRecibos = new DataControl(body());
    AdodcRecibos2 = new DataControl(body());

    connect(MSHRecibos, &FlexGrid::EnterCell, this, handler([this] { MSHRecibos_EnterCell(); }));
    connect(OptionTodos, &QRadioButton::clicked, this, handler([this] { OptionTodos_Click(); }));
    connect(OptionManual, &QRadioButton::clicked, this, handler([this] { OptionManual_Click(); }));
    connect(KewlButtons1, &QPushButton::clicked, this, handler([this] { KewlButtons1_Click(); }));
    connect(CmdImprimir, &QPushButton::clicked, this, handler([this] { CmdImprimir_Click(); }));
    connect(CmdEliminar, &QPushButton::clicked, this, handler([this] { CmdEliminar_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(860, 520);
}

// Queries again with the statement AdodcRecibos already holds and binds the grid to it anew.
void ListadoRecibos::leer()
{
    collections::tryStep([this] { AdodcRecibos->Refresh(); });
    MSHRecibos->setDataSource(AdodcRecibos);
}

void ListadoRecibos::Form_Load()
{
    centre();
    // The statement is set only here; every later read goes through leer, which only refreshes it.
    collections::tryStep([this] { AdodcRecibos->setRecordSource(ConsultaRecibos); });
    leer();
    if (collections::hasRows(AdodcRecibos)) {
        CmdImprimir->setEnabled(true);
        CmdEliminar->setEnabled(true);
    }
}

void ListadoRecibos::Form_Activate()
{
    // The newest receipt is in the first row; dates and amounts are converted by the column formats. Number,
    // dates and account are a little wider than the classic layout so that they show whole in our font.
    const int anchos[] = {0, 500, 1400, 1300, 1300, -1, 3050, 2800, 0};
    for (int c = 0; c < 9; ++c) {
        if (anchos[c] >= 0)
            MSHRecibos->setColWidth(c, anchos[c]);
    }
}

void ListadoRecibos::MSHRecibos_EnterCell()
{
    collections::MarcarFila(MSHRecibos);
}

bool ListadoRecibos::elegida(int fila)
{
    return OptionTodos->isChecked() || collections::isMarked(MSHRecibos, fila);
}

void ListadoRecibos::OptionTodos_Click()
{
    // The grid is disabled so marks can't be changed while all rows are chosen, and every data row
    // from 1 onwards (row 0 is the header) is marked.
    MSHRecibos->setEnabled(false);
    for (int r = 1; r < MSHRecibos->Rows(); ++r)
        collections::mark(MSHRecibos, r, true);
}

void ListadoRecibos::OptionManual_Click()
{
    MSHRecibos->setEnabled(true);
}

void ListadoRecibos::KewlButtons1_Click()
{
    for (int r = 1; r < MSHRecibos->Rows(); ++r)
        collections::mark(MSHRecibos, r, false);
    // Clearing the marks also goes back to manual selection, and OptionManual_Click enables the
    // grid again.
    OptionManual->setChecked(true);
    OptionManual_Click();
}

void ListadoRecibos::CmdImprimir_Click()
{
    // The template lies next to the executable, like every other.
    for (int r = 1; r < MSHRecibos->Rows(); ++r) {
        // Prints one listing for each chosen row, filtered on its receipt id. For example, a row
        // whose column 1 shows 42 prints with {Recibos.id}=42.
        if (elegida(r))
            InformeConFormula(QStringLiteral("{Recibos.id}=") + MSHRecibos->TextMatrix(r, 1),
                              invoices::templatePath(QStringLiteral("vornarecibo.rpt")), true);
    }
}

void ListadoRecibos::CmdEliminar_Click()
{
    int elegidas = 0;
    int ultima = 0;
    for (int r = 1; r < MSHRecibos->Rows(); ++r) {
        if (elegida(r)) {
            ++elegidas;
            ultima = r;
        }
    }
    if (elegidas == 0) {
        modal::MsgBox(QStringLiteral("No hay ningún recibo seleccionado"), modal::Critical);
        return;
    }
    if (elegidas > 1) {
        modal::MsgBox(QStringLiteral("No se pueden eliminar varios recibos a la vez"), modal::Critical);
        return;
    }
    bool ok = false;
    const qlonglong id = MSHRecibos->TextMatrix(ultima, 1).toLongLong(&ok);
    // A receipt id that doesn't read as a number deletes nothing.
    if (!ok)
        return;
    UserAction::lockForWriting();
    // The receipt is opened again by Id after the write lock is taken, and it is deleted only if a
    // current record is found.
    collections::openSource(AdodcRecibos2, QStringLiteral("select * from Recibos where Id=?"), {id});
    Recordset *rs = AdodcRecibos2->recordset();
    if (rs && rs->hasCurrent())
        rs->Delete();
    AdodcRecibos2->Refresh();
    leer();
    // After the list is read again, the current cell is marked as if it had just been entered.
    MSHRecibos_EnterCell();
}

void ListadoRecibos::CmdSalir_Click()
{
    Unload();
}

void ListadoRecibos::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Closes the data controls as the window unloads. cancel is never set, so the unload always
    // goes ahead.
    closeDataControls();
}
