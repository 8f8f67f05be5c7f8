/*
 * Lists every work order that has a matching client, with its number, date and client name, newest
 * first, so an order can be picked for the purchase entry. Choosing a row, with Seleccionar or a
 * double click, writes the row's number into the loaded Compras window's TxtOdt box and closes the
 * list. Salir closes the list without writing anything.
 */
#include "busquedaodts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BusquedaODTS::BusquedaODTS()
    : SearchWindow({
          .gridName = QStringLiteral("Ordenes de trabajo"),
          .spareRow = true,
          .minimumSize = QSize(460, 320),
          .sorting = Sorting::KeptWhileRunning,
          // A list that cannot be read is said, and the window does not open.
          .reportOnOpen = true,
          .size = QSize(520, 440),
      })
{
    setObjectName(QStringLiteral("BusquedaODTS"));
    setWindowTitle(QStringLiteral("Búsqueda de ODTS"));
}

void BusquedaODTS::createControls()
{
    // list() returns this control, so it is created before SearchWindow::createControls runs.
    AdodcODTS = new DataControl(body());
    SearchWindow::createControls();
    MSHFlexGrid1->setDataSource(AdodcODTS);
}

void BusquedaODTS::footer(QVBoxLayout *layout)
{
    Frame2 = new QGroupBox(body());
    Frame2->setObjectName(QStringLiteral("Frame2"));
    CmdSeleccionar = new QPushButton(QStringLiteral("Seleccionar"), Frame2);
    CmdSeleccionar->setObjectName(QStringLiteral("CmdSeleccionar"));
    CmdSalir = new QPushButton(QStringLiteral("Salir"), Frame2);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    auto *botones = new QHBoxLayout(Frame2);
    botones->addStretch(1);
    botones->addWidget(CmdSeleccionar);
    botones->addWidget(CmdSalir);
    layout->addWidget(Frame2);
    connect(CmdSeleccionar, &QPushButton::clicked, this, handler([this] { CmdSeleccionar_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
}

QString BusquedaODTS::initialQuery(QVariantList &) const
{
    // The inner join leaves out any order whose Id_Cli matches no client.
    return QStringLiteral(
        "SELECT ODTS.Id_ODT, ODTS.NODT, ODTS.Fecha, Clientes.Nombre FROM Clientes INNER JOIN ODTS ON Clientes.Id_Cli = "
        "ODTS.Id_Cli ORDER BY ODTS.Fecha DESC");
}

void BusquedaODTS::Form_Load()
{
    SearchWindow::Form_Load();
    // Row 1 is the spare row and column 0 is Id_ODT. Both get size 0, so neither is shown.
    MSHFlexGrid1->setRowHeight(1, 0);
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(1, 1400);
    MSHFlexGrid1->setColWidth(3, 3200);
    MSHFlexGrid1->setColWidth(2, 1100);
    // The list is gone through once as it opens, which leaves its last (oldest) order current.
    if (MSHFlexGrid1->Rows() > 2)
        MSHFlexGrid1->setRow(MSHFlexGrid1->Rows() - 1);
}

void BusquedaODTS::CmdSeleccionar_Click()
{
    // The number goes into the purchase entry itself; writing the box runs none of its handlers.
    const QString numero = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 1);
    // When Compras is not registered, not loaded, or has no TxtOdt box, nothing is written, but
    // the list still closes.
    if (Form *compras = FormRegistry::byName(QStringLiteral("Compras"))) {
        if (compras->isLoaded()) {
            if (auto *caja = compras->findChild<QLineEdit *>(QStringLiteral("TxtOdt"))) {
                // blockSignals returns the earlier blocking state, and that state is put back
                // after the text is written.
                const bool bloqueo = caja->blockSignals(true);
                caja->setText(numero);
                caja->blockSignals(bloqueo);
            }
        }
    }
    Unload();
}

void BusquedaODTS::MSHFlexGrid1_DblClick()
{
    CmdSeleccionar_Click();
}

void BusquedaODTS::CmdSalir_Click()
{
    Unload();
}
