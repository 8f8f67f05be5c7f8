#include "busquedaodts.h"

#include "aplicacion.h"
#include "menu.h"
#include "numeracion.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BusquedaODTS::BusquedaODTS()
{
    setObjectName(QStringLiteral("BusquedaODTS"));
    setWindowTitle(QStringLiteral("Búsqueda de ODTS"));
}

void BusquedaODTS::createControls()
{
    AdodcODTS = new DataControl(body());
    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(QStringLiteral("Ordenes de trabajo"));
    MSHFlexGrid1->setSpareRow(true);
    MSHFlexGrid1->setMinimumSize(460, 320);
    MSHFlexGrid1->setDataSource(AdodcODTS);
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
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(MSHFlexGrid1, 1);
    layout->addWidget(Frame2);
    connect(CmdSeleccionar, &QPushButton::clicked, this, handler([this] { CmdSeleccionar_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    connect(MSHFlexGrid1, &FlexGrid::Click, this, handler([this] { MSHFlexGrid1_Click(); }));
    resize(520, 440);
}

void BusquedaODTS::Form_Load()
{
    centre();
    AdodcODTS->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
    AdodcODTS->setRecordSource(QStringLiteral(
        "SELECT ODTS.Id_ODT, ODTS.NODT, ODTS.Fecha, Clientes.Nombre FROM Clientes INNER JOIN ODTS ON Clientes.Id_Cli = "
        "ODTS.Id_Cli ORDER BY ODTS.Fecha DESC"));
    AdodcODTS->Refresh();
    MSHFlexGrid1->setRowHeight(1, 0);
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(1, 1400);
    MSHFlexGrid1->setColWidth(3, 3200);
    MSHFlexGrid1->setColWidth(2, 1100);
    // The list is gone through once as it opens, which leaves its last (oldest) order current.
    if (MSHFlexGrid1->Rows() > 2)
        MSHFlexGrid1->setRow(MSHFlexGrid1->Rows() - 1);
}

void BusquedaODTS::MSHFlexGrid1_Click()
{
    if (MSHFlexGrid1->MouseRow() != 0 || MSHFlexGrid1->MouseCol() < 0)
        return;
    MSHFlexGrid1->setCol(MSHFlexGrid1->MouseCol());
    MSHFlexGrid1->sortByColumn(MSHFlexGrid1->MouseCol(), !m_orden);
    m_orden = !m_orden;
}

void BusquedaODTS::CmdSeleccionar_Click()
{
    // The number goes into the purchase entry itself; writing the box runs none of its handlers.
    const QString numero = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 1);
    if (Form *compras = FormRegistry::byName(QStringLiteral("Compras"))) {
        if (compras->isLoaded()) {
            if (auto *caja = compras->findChild<QLineEdit *>(QStringLiteral("TxtOdt"))) {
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

void BusquedaODTS::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcODTS->Close();
}
