/*
 * Prints a saved work order from three check boxes. "Copia para taller" and "Vista previa" start
 * checked and "Copia para cliente" starts unchecked. Aceptar prints the workshop copy, the client
 * copy, both or neither, each either previewed or printed, and then closes. Cancelar closes
 * without printing.
 */
#include "frmimprodt.h"

#include "invoices.h"
#include "informes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FrmImprODT::FrmImprODT()
{
    setObjectName(QStringLiteral("FrmImprODT"));
    setWindowTitle(QStringLiteral("Caption"));
}

void FrmImprODT::createControls()
{
    auto caja = [this](const QString &nombre, const QString &texto, bool marcada) {
        auto *c = new QCheckBox(texto, body());
        c->setObjectName(nombre);
        c->setChecked(marcada);
        return c;
    };
    ChkTaller = caja(QStringLiteral("ChkTaller"), QStringLiteral("Copia para taller"), true);
    ChkCliente = caja(QStringLiteral("ChkCliente"), QStringLiteral("Copia para cliente"), false);
    ChkPrevis = caja(QStringLiteral("ChkPrevis"), QStringLiteral("Vista previa"), true);
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), body());
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), body());
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    auto *botones = new QHBoxLayout;
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(ChkTaller);
    layout->addWidget(ChkCliente);
    layout->addWidget(ChkPrevis);
    layout->addLayout(botones);
    connect(CmdAceptar, &QPushButton::clicked, this, handler([this] { CmdAceptar_Click(); }));
    connect(CmdCancelar, &QPushButton::clicked, this, handler([this] { CmdCancelar_Click(); }));
    resize(260, 160);
}

void FrmImprODT::CmdAceptar_Click()
{
    // All three boxes are read before any report runs. The preview choice applies to both copies.
    const bool vistaPrevia = ChkPrevis->isChecked();
    const bool taller = ChkTaller->isChecked();
    const bool cliente = ChkCliente->isChecked();
    // The workshop copy is printed by order number with InformeOrdenTrabajo.
    if (taller)
        InformeOrdenTrabajo(Nodt, invoices::templatePath(QStringLiteral("VORNAODTTALLER.rpt")), vistaPrevia);
    // The client copy selects the order with a formula on {ODTS.NODT}.
    if (cliente) {
        InformeConFormula1(invoices::formula(QStringLiteral("{ODTS.NODT}"), Nodt),
                           invoices::templatePath(QStringLiteral("vornaodtcli.rpt")), vistaPrevia);
    }
    // The window closes even when neither copy is checked.
    Unload();
}

void FrmImprODT::CmdCancelar_Click()
{
    Unload();
}
