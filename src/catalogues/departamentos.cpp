#include "departamentos.h"

#include "numberboxes.h"
#include "controls.h"
#include "recordwindow.h"
#include "format.h"
#include "keys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The price is selected twice: the first copy fills a hidden column, the last one is shown. The row's own
// id comes last, hidden: saving and deleting find the row by it, never by its name.
const QString ListaDepartamentos = QStringLiteral("select Precio,Departamento,Precio,rowid from PreciosHora");

using controls::button;

}  // namespace

Departamentos::Departamentos() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("Departamentos"));
    setWindowTitle(QStringLiteral("Departamentos"));
}

void Departamentos::createControls()
{
    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(QStringLiteral("Departamentos"));
    MSHFlexGrid1->setSpareRow(true);
    MSHFlexGrid1->setMinimumSize(420, 240);

    txtDepartamento = new QLineEdit(body());
    txtDepartamento->setObjectName(QStringLiteral("txtDepartamento"));
    txtDepartamento->setMaxLength(20);
    TxtPrecio = new QLineEdit(body());
    TxtPrecio->setObjectName(QStringLiteral("TxtPrecio"));
    TxtPrecio->setMaximumWidth(120);
    auto *cajas = new QFormLayout;
    auto *etDep = new QLabel(QStringLiteral("Departamento:"), body());
    etDep->setBuddy(txtDepartamento);
    auto *etPrecio = new QLabel(QStringLiteral("Precio hora:"), body());
    etPrecio->setBuddy(TxtPrecio);
    cajas->addRow(etDep, txtDepartamento);
    cajas->addRow(etPrecio, TxtPrecio);

    QHBoxLayout *fila = recordwindow::buttons(body(), *this);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(MSHFlexGrid1, 1);
    layout->addLayout(cajas);
    layout->addLayout(fila);

    AdodcDepartamentos = new DataControl(body());
    AdodcDepartamentos->setObjectName(QStringLiteral("AdodcDepartamentos"));
    AdodcDepartamentos->bind(txtDepartamento, QStringLiteral("Departamento"));
    AdodcDepartamentos->bind(TxtPrecio, QStringLiteral("Precio"));
    MSHFlexGrid1->setDataSource(AdodcDepartamentos);

    m_departamento.attach(AdodcDepartamentos, recordwindow::editorButtons(*this));
    m_departamento.setBoxes({txtDepartamento, TxtPrecio});

    keys::onKeyPress(txtDepartamento, [this](int &k) { txtDepartamento_KeyPress(k); });
    keys::onKeyPress(TxtPrecio, [this](int &k) { TxtPrecio_KeyPress(k); });
    // The price reads what is typed as every amount box does.
    numberboxes::prepare(TxtPrecio, typedbox::Kind::Amount, numberboxes::Keys::All);
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    m_departamento.connect(this, recordwindow::handlers<Departamentos>());
    resize(520, 420);
}

void Departamentos::Form_Load()
{
    centre();
    AdodcDepartamentos->setRecordSource(ListaDepartamentos);
    AdodcDepartamentos->Refresh();
    m_departamento.loaded(AdodcDepartamentos->recordset()->hasRows());
}

// The list set-up: the hidden columns and row, and the prices shown "#,##0.00".
void Departamentos::Form_Activate()
{
    MSHFlexGrid1->setRowHeight(1, 0);
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(1, 4600);
    MSHFlexGrid1->setColWidth(3, 0);
    for (int fila = 1; fila < MSHFlexGrid1->Rows(); ++fila) {
        QString texto = MSHFlexGrid1->TextMatrix(fila, 2);
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
        if (const auto n = fmt::parseNumber(texto))
            MSHFlexGrid1->setTextMatrix(fila, 2, fmt::money(*n));
    }
}

void Departamentos::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // A department being written is dropped with the list: only "Guardar" stores.
    closeDataControls({AdodcDepartamentos});
}

void Departamentos::CmdSalir_Click()
{
    Unload();
}

void Departamentos::MSHFlexGrid1_EnterCell()
{
    Recordset *rs = AdodcDepartamentos->recordset();
    if (!rs || !rs->isOpen())
        return;
    const int registro = MSHFlexGrid1->Row() - 1;
    if (!rs->hasPosition(registro))
        return;
    // Moving to another department drops what was typed: only "Guardar" stores.
    m_departamento.dropPending();
    rs->setAbsolutePosition(registro);
}

void Departamentos::CmdNuevo_Click()
{
    m_departamento.startNew();
    m_departamento.dropPending();
    AdodcDepartamentos->recordset()->AddNew();
}

void Departamentos::CmdModificar_Click()
{
    m_departamento.modify();
}

void Departamentos::CmdGuardar_Click()
{
    if (!m_departamento.requireCurrent())
        return;
    // A price that is not an amount is refused; an empty name or price is stored.
    numberboxes::read(TxtPrecio);
    m_departamento.saved();
    // Whatever the boxes hold is stored, an empty name or price too.
    AdodcDepartamentos->recordset()->Update();
    AdodcDepartamentos->Refresh();
    Form_Activate();
}

void Departamentos::CmdCancelar_Click()
{
    m_departamento.cancel();
}

void Departamentos::CmdEliminar_Click()
{
    if (!m_departamento.requireStored())
        return;
    AdodcDepartamentos->recordset()->Delete();
    AdodcDepartamentos->Refresh();
    // The prices read again from the table are shown in the Spanish form as after a save.
    Form_Activate();
    MSHFlexGrid1_EnterCell();
}

void Departamentos::txtDepartamento_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void Departamentos::TxtPrecio_KeyPress(int &KeyAscii)
{
    // What may stand in a number passes as typed ("1.234,5" is read as 1.234,50); letters are dropped.
    keys::enterAsTab(KeyAscii, TxtPrecio);
    if (KeyAscii != 0)
        keys::number(KeyAscii, typedbox::takesSign(TxtPrecio));
}
