#include "fechas.h"

#include "informes.h"
#include "menu.h"
#include "modal.h"
#include "opcentrada.h"
#include "settings.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One period listing: its key, its template (after the program folder; empty when the formula goes to the
// supplier search), the head of its formula and the end after the last day. A head that takes the client or
// insurer id is split around it: the id goes between cabeza and trasCliente.
struct Listado {
    const char16_t *clave;
    const char16_t *plantilla;
    const char16_t *cabeza;
    const char16_t *trasCliente = nullptr;
    const char16_t *fin = u" ,00, 00, 00)";
};

// The formulas are compared character for character by the report engine's users: blanks included.
const Listado listados[] = {
    {u"VORNALFAC.rpt", u"/VORNALFAC.rpt", u"{FacturasODT.Fecha} in DateTime ("},
    {u"VORNALFACCC.rpt", u"/VORNALFACCC.rpt", u"{FacturasODT.Fecha} in DateTime ("},
    {u"vornalfac2.rpt", u"/VORNALFAC2.rpt", u"{ODTS.Id_Cli} =", u" and {FacturasODT.Fecha} in DateTime ("},
    {u"VORNALFAC22.rpt", u"/VORNALFAC2.rpt", u"{FacturasODT.Fecha} in DateTime ("},
    {u"vornalfacven.rpt", u"/vornalfacven.rpt", u" {Facturas.Fecha} in DateTime ("},
    {u"vornalfacven2.rpt", u"/vornalfacven2.rpt", u"{Facturas.Id_Cli} =", u" and {Facturas.Fecha} in DateTime ("},
    {u"vornalfacven3.rpt", u"/vornalfacven3.rpt", u" {Facturas.Fecha} in DateTime ("},
    {u"vornalfacven22.rpt", u"/vornalfacven2.rpt", u" {Facturas.Fecha} in DateTime ("},
    {u"VORNALFACpend.rpt", u"/vornalfacvenpend.rpt", u" {Facturas.Fecha} in DateTime (", nullptr,
     u" ,00, 00, 00) and {@PENDIENTE}>0"},
    {u"vornalgrua.rpt", u"/vornalgrua.rpt", u" {Partes.FechaFactura} in DateTime ("},
    // The engine reads the id directly followed by "and".
    {u"vornalgrua2.rpt", u"/vornalgrua.rpt", u"{Partes.Id_Ase}=", u"and {Partes.FechaFactura} in DateTime ("},
    {u"vornalfaccomi.rpt", u"/vornalfaccomi.rpt", u"{Comisiones.Fecha} in DateTime ("},
    {u"vornalodt.rpt", u"/vornalodt.rpt", u"{ODTS.Fecha} in DateTime ("},
    {u"Comprasgeneral", u"/vornalentrp.rpt", u"{Entradas.Fecha} in DateTime ("},
    {u"Comprasgeneraltot", u"/vornalentrprotot.rpt", u"{Entradas.Fecha} in DateTime ("},
    {u"ComprasProv", u"", u"{Entradas.Fecha} in DateTime ("},
    {u"VORNACLIENTESIMPMEN.rpt", u"/VORNACLIENTESIMPMEN.rpt", u"{ConUnion.Fecha} in DateTime ("},
    {u"VORNACLIENTESIMPMAS.rpt", u"/VORNACLIENTESIMPMAS.rpt", u"{ConUnion.Fecha} in DateTime ("},
    {u"VORNACLIENTESIMPORTE.rpt", u"/VORNACLIENTESIMPORTE.rpt", u"{ConUnion.Fecha} in DateTime ("},
    {u"VORNALPROIMPMEN.rpt", u"/VORNALPROIMPMEN.rpt", u"{Entradas.Fecha} in DateTime ("},
    {u"VORNALPROIMPMAS.rpt", u"/VORNALPROIMPMAS.rpt", u"{Entradas.Fecha} in DateTime ("},
    {u"VORNALPROIMPORTE.rpt", u"/VORNALPROIMPORTE.rpt", u"{Entradas.Fecha} in DateTime ("},
};

// The key is compared exactly, letter case included.
const Listado *buscarListado(const QString &clave)
{
    for (const Listado &l : listados) {
        if (clave == QString::fromUtf16(l.clave))
            return &l;
    }
    return nullptr;
}

// The parts of a box text dd/mm/yyyy, as they stand (leading zeros kept).
struct Partes {
    QString anio, mes, dia;
};

Partes partesFecha(const QString &t)
{
    return {t.right(4), t.mid(3, 2), t.left(2)};
}

}  // namespace

Fechas::Fechas() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("Fechas"));
    setWindowTitle(QStringLiteral("Introduzca Fechas"));
}

Fechas::SupplierSearchOpener &Fechas::supplierSearch()
{
    static SupplierSearchOpener abrir;
    return abrir;
}

void Fechas::createControls()
{
    opcDesde = new OpcEntrada(body());
    opcDesde->setObjectName(QStringLiteral("opcDesde"));
    opcDesde->setTypeInput(OpcEntrada::TipoFecha);
    opcDesde->setAccessibleName(QStringLiteral("Desde:"));
    OpcHasta = new OpcEntrada(body());
    OpcHasta->setObjectName(QStringLiteral("OpcHasta"));
    OpcHasta->setTypeInput(OpcEntrada::TipoFecha);
    OpcHasta->setAccessibleName(QStringLiteral("Hasta:"));

    auto *lblDesde = new QLabel(QStringLiteral("Desde:"), body());
    lblDesde->setBuddy(opcDesde->MaskEd());
    auto *lblHasta = new QLabel(QStringLiteral("Hasta:"), body());
    lblHasta->setBuddy(OpcHasta->MaskEd());
    auto *fechas = new QGridLayout;
    fechas->addWidget(lblDesde, 0, 0);
    fechas->addWidget(opcDesde, 0, 1);
    fechas->addWidget(lblHasta, 1, 0);
    fechas->addWidget(OpcHasta, 1, 1);

    CmdSeleccionar = new QPushButton(QStringLiteral("Seleccionar"), body());
    CmdSeleccionar->setObjectName(QStringLiteral("CmdSeleccionar"));
    CmdSalir = new QPushButton(QStringLiteral("Salir"), body());
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton *b : {CmdSeleccionar, CmdSalir}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(fechas);
    layout->addLayout(botones);

    connect(CmdSeleccionar, &QPushButton::clicked, this, handler([this] { CmdSeleccionar_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(300, 130);
}

void Fechas::Form_Load()
{
    centre();
    loadedForm<Menu>()->setEnabled(false);
}

void Fechas::Form_Activate()
{
    const QDate hoy = OpcEntrada::today();
    opcDesde->setText(QDate(hoy.year(), hoy.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    OpcHasta->setText(hoy.toString(QStringLiteral("dd/MM/yyyy")));
}

bool Fechas::dateComplete(OpcEntrada *caja) const
{
    return QDate::fromString(caja->Text(), QStringLiteral("dd/MM/yyyy")).isValid();
}

void Fechas::CmdSeleccionar_Click()
{
    // The formula is made only of the two dates and the id: the boxes take nothing but digits into their
    // date mask, so no typed text reaches it. A box that does not hold a whole date would give the report
    // engine a formula it cannot read: the dialog stays open on that box instead.
    for (OpcEntrada *caja : {opcDesde, OpcHasta}) {
        if (!dateComplete(caja)) {
            modal::MsgBox(QStringLiteral("La fecha no es válida"), modal::Information);
            caja->MaskEd()->setFocus();
            return;
        }
    }
    const Partes desde = partesFecha(opcDesde->Text());
    const Partes hasta = partesFecha(OpcHasta->Text());

    if (const Listado *l = buscarListado(Opcion)) {
        QString formula = QString::fromUtf16(l->cabeza);
        if (l->trasCliente)
            formula += QString::number(Cliente) + QString::fromUtf16(l->trasCliente);
        formula += desde.anio + QLatin1Char(',') + desde.mes + QLatin1Char(',') + desde.dia
            + QStringLiteral(",00, 00, 00) to DateTime (") + hasta.anio + QLatin1Char(',') + hasta.mes
            + QLatin1Char(',') + hasta.dia + QString::fromUtf16(l->fin);

        const QString plantilla = QString::fromUtf16(l->plantilla);
        if (!plantilla.isEmpty()) {
            InformeConFormula(formula, settings::programFolder() + plantilla, true);
        } else if (supplierSearch()) {
            // The supplier search runs the listing once the user has chosen a supplier.
            supplierSearch()(formula, LlamadoDesde.data());
        }
    }

    form<Menu>()->setEnabled(true);
    Unload();
}

void Fechas::CmdSalir_Click()
{
    Unload();
}

