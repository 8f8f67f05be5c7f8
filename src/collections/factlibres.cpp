#include "factlibres.h"

#include "comun.h"

#include "busquedaclientes.h"
#include "controles.h"
#include "database.h"
#include "format.h"
#include "informes.h"
#include "keys.h"
#include "menu.h"
#include "modal.h"
#include "numeracion.h"
#include "opcentrada.h"
#include "settings.h"
#include "ultimonumero.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using cobros::caja;
using controles::etiqueta;

}  // namespace

FactLibres::FactLibres()
{
    setObjectName(QStringLiteral("FactLibres"));
    setWindowTitle(QStringLiteral("Facturas Libres"));
}

void FactLibres::createControls()
{
    Label7 = new QLabel(QStringLiteral(
        "NOTA: Este tipo de facturas son totalmente independientes del resto del progrmama. Sólo deben ser "
        "utilizadas para Excepciones y Situaciones Extraordinarias. Únicamente es una Utilidad de Impresión."),
        body());
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);

    OpcFecha = new OpcEntrada(body());
    OpcFecha->setObjectName(QStringLiteral("OpcFecha"));
    OpcFecha->setAccessibleName(QStringLiteral("FECHA:"));
    TxtNFactura = caja(body(), QStringLiteral("TxtNFactura"), QString(), true);
    auto *cabecera = new QHBoxLayout;
    auto *lFecha = etiqueta(body(), QStringLiteral("FECHA:"), OpcFecha->MaskEd());
    cabecera->addWidget(lFecha);
    cabecera->addWidget(OpcFecha);
    cabecera->addWidget(etiqueta(body(), QStringLiteral("Nº FACTURA:"), TxtNFactura));
    cabecera->addWidget(TxtNFactura);
    cabecera->addStretch(1);

    Frame2 = cobros::marcoCliente(body(), QStringLiteral("Frame2"), Text2, QStringLiteral("Text2"), Text4,
                                  QStringLiteral("Text4"), Text3);

    auto *linea = cobros::entradaLinea(body(), TxtConcepto, TxtUnidades, TxtPrecUnidad, TxtDescArt, KewlButtons5);

    MSHSalidas = new FlexGrid(body());
    MSHSalidas->setObjectName(QStringLiteral("MSHSalidas"));
    MSHSalidas->setAccessibleName(QStringLiteral("Líneas"));
    MSHSalidas->setMinimumSize(640, 220);

    TxtSuma = caja(body(), QStringLiteral("TxtSuma"), QStringLiteral("0"), true);
    TxtIVA = caja(body(), QStringLiteral("TxtIVA"), QStringLiteral("0"), true);
    TxtDescuento = caja(body(), QStringLiteral("TxtDescuento"), QStringLiteral("0"), true);
    TxtNominal = caja(body(), QStringLiteral("TxtNominal"), QStringLiteral("0"), true);
    TxtTotal = caja(body(), QStringLiteral("TxtTotal"), QStringLiteral("0"), true);
    TxtDto = caja(body(), QStringLiteral("TxtDto"), QStringLiteral("0"));
    TxtDto->setMaxLength(8);
    TxtTiva = caja(body(), QStringLiteral("TxtTiva"), QStringLiteral("16"));
    TxtTiva->setMaxLength(8);
    auto *tasas = new QFormLayout;
    tasas->addRow(etiqueta(body(), QStringLiteral("Dto:"), TxtDto), TxtDto);
    tasas->addRow(etiqueta(body(), QStringLiteral("TIVA:"), TxtTiva), TxtTiva);
    auto *totales = new QFormLayout;
    totales->addRow(etiqueta(body(), QStringLiteral("Suma:"), TxtSuma), TxtSuma);
    totales->addRow(etiqueta(body(), QStringLiteral("IVA:"), TxtIVA), TxtIVA);
    totales->addRow(etiqueta(body(), QStringLiteral("Descuento:"), TxtDescuento), TxtDescuento);
    totales->addRow(etiqueta(body(), QStringLiteral("Nominal:"), TxtNominal), TxtNominal);
    totales->addRow(etiqueta(body(), QStringLiteral("TOTAL:"), TxtTotal), TxtTotal);

    CmdFacturar = new QPushButton(QStringLiteral("Facturar"), body());
    CmdFacturar->setObjectName(QStringLiteral("CmdFacturar"));
    Command6 = new QPushButton(QStringLiteral("Salir"), body());
    Command6->setObjectName(QStringLiteral("Command6"));
    for (QPushButton *b : {KewlButtons5, CmdFacturar, Command6})
        b->setAutoDefault(false);

    auto *pie = new QHBoxLayout;
    pie->addLayout(tasas);
    pie->addStretch(1);
    pie->addLayout(totales);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdFacturar);
    botones->addWidget(Command6);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addWidget(Frame2);
    layout->addLayout(linea);
    layout->addWidget(MSHSalidas, 1);
    layout->addLayout(pie);
    layout->addWidget(Label7);
    layout->addLayout(botones);

    AdodcClientes = new DataControl(body());
    AdodcFLibres = new DataControl(body());
    AdodcSalidasLibres = new DataControl(body());
    AdodcClientes->bind(Text2, QStringLiteral("Codigo"));
    AdodcClientes->bind(Text4, QStringLiteral("Nombre"));
    AdodcClientes->bind(Text3, QStringLiteral("Id_Cli"));

    keys::install(TxtConcepto, keys::EnterAsTab | keys::UpperCase);
    keys::install(TxtUnidades, keys::EnterAsTab | keys::DigitsOnly);
    keys::install(TxtDescArt, keys::EnterAsTab | keys::DigitsOnly);
    keys::install(TxtPrecUnidad, keys::EnterAsTab);
    keys::onKeyPress(TxtPrecUnidad, [](int &k) {
        if (k == '.')
            k = ',';
        if (!(k >= '0' && k <= '9') && k != ',' && k != 8)
            k = 0;
    });
    setTabOrder(TxtConcepto, TxtUnidades);
    setTabOrder(TxtUnidades, TxtPrecUnidad);
    setTabOrder(TxtPrecUnidad, TxtDescArt);

    connect(KewlButtons5, &QPushButton::clicked, this, handler([this] { KewlButtons5_Click(); }));
    connect(MSHSalidas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHSalidas_KeyUp(k, s); }));
    connect(MSHSalidas, &FlexGrid::DblClick, this, handler([this] { MSHSalidas_DblClick(); }));
    connect(TxtDto, &QLineEdit::textChanged, this, handler([this] { TxtDto_Change(); }));
    connect(TxtTiva, &QLineEdit::textChanged, this, handler([this] { TxtTiva_Change(); }));
    connect(CmdFacturar, &QPushButton::clicked, this, handler([this] { CmdFacturar_Click(); }));
    connect(Command6, &QPushButton::clicked, this, handler([this] { Command6_Click(); }));
    resize(820, 620);
}

void FactLibres::Form_Load()
{
    using cobros::paso;
    centre();
    if (Menu *menu = qobject_cast<Menu *>(FormRegistry::byName(QStringLiteral("Menu"))))
        menu->setEnabled(false);
    OpcFecha->setText(fmt::boxDate(numeracion::hoy()));
    SumaLineas = Decimal();
    paso([this] { cobros::abrir(AdodcFLibres, QStringLiteral("select * from FacturasLibres")); });
    // A proposal: the number is settled when the invoice is stored.
    m_propuesto.clear();
    paso([this] {
        m_propuesto = NuevoNumero(Database::fromConnectionString(cobros::conexionMenu()), QStringLiteral("FacturasLibres"),
                                  QStringLiteral("NFactura"), NumFacLibres);
    });
    TxtNFactura->setText(m_propuesto);
    MSHSalidas->setCols(6);
    MSHSalidas->setRows(1);
    const QStringList cabeceras = {QString(), QStringLiteral("Concepto"), QStringLiteral("Unidades"),
                                   QStringLiteral("Precio"), QStringLiteral("Dto"), QStringLiteral("Importe")};
    for (int c = 0; c < 6; ++c)
        MSHSalidas->setTextMatrix(0, c, cabeceras.at(c));
    MSHSalidas->setColWidth(0, 0);
    MSHSalidas->setColWidth(1, 6225);
    MSHSalidas->setColWidth(2, 1050);  // the header "Unidades" whole in our font
    MSHSalidas->setColWidth(3, 900);
    MSHSalidas->setColWidth(5, 900);
}

void FactLibres::abrirPara(BusquedaClientes *busqueda, int idCliente)
{
    LlamadoDesde = busqueda->LlamadoDesde;
    Show();
    busqueda->LlamadoDesde = this;
    cobros::paso([&] {
        cobros::abrir(AdodcClientes, QStringLiteral("select Id_Cli,Codigo, Nombre from Clientes where Id_Cli=?"),
                      {idCliente});
    });
}

QList<int> FactLibres::lineas() const
{
    QList<int> out;
    for (int r = 1; r < MSHSalidas->Rows(); ++r) {
        if (MSHSalidas->RowHeight(r) > 0)
            out.append(r);
    }
    return out;
}

void FactLibres::sumarLineas()
{
    SumaLineas = Decimal();
    for (int r : lineas())
        SumaLineas += Decimal::parse(MSHSalidas->TextMatrix(r, 5)).value_or(Decimal());
}

void FactLibres::KewlButtons5_Click()
{
    if (TxtConcepto->text().isEmpty() || TxtUnidades->text().isEmpty() || TxtPrecUnidad->text().isEmpty()
        || TxtDescArt->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Debe completar todos los campos"), modal::Critical);
        return;
    }
    const auto u = Decimal::parse(TxtUnidades->text());
    const auto p = Decimal::parse(TxtPrecUnidad->text());
    const auto d = Decimal::parse(TxtDescArt->text());
    if (!u || !p || !d) {
        modal::MsgBox(QStringLiteral("El valor introducido no es un número válido"), modal::Critical);
        return;
    }
    // u × p − u × p × d / 100, in one rounding to ten-thousandths.
    const Decimal importe = *u * *p * (Decimal(100) - *d) / Decimal(100);
    const int r = MSHSalidas->Rows();
    MSHSalidas->setRows(r + 1);
    MSHSalidas->setTextMatrix(r, 0, TxtNFactura->text());
    MSHSalidas->setTextMatrix(r, 1, TxtConcepto->text());
    MSHSalidas->setTextMatrix(r, 2, TxtUnidades->text());
    MSHSalidas->setTextMatrix(r, 3, TxtPrecUnidad->text());
    MSHSalidas->setTextMatrix(r, 4, TxtDescArt->text());
    MSHSalidas->setTextMatrix(r, 5, importe.plain());
    sumarLineas();
    TxtConcepto->clear();
    TxtPrecUnidad->clear();
    TxtUnidades->setText(QStringLiteral("1"));
    TxtDescArt->setText(QStringLiteral("0"));
    Recalcular();
}

void FactLibres::Recalcular()
{
    const auto r = Decimal::parse(TxtTiva->text());
    const auto t = Decimal::parse(TxtDto->text());
    if (!r || !t)
        return;  // a rate that is not a number leaves the totals as they were
    const Decimal S = SumaLineas;
    const Decimal cien = Decimal(100);
    TxtSuma->setText(S.plain());
    // The VAT is rounded to cents before it enters the discount and the total.
    const Decimal I = (*r * S / cien).rounded(2);
    TxtIVA->setText(I.fixed(2));
    const Decimal D = (I + S) * (*t) / (cien);
    TxtDescuento->setText(D.plain());
    TxtNominal->setText((S - D).plain());
    TxtTotal->setText((I + S - D).plain());
}

void FactLibres::MSHSalidas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 46) {
        const int r = MSHSalidas->Row();
        if (r >= 1 && r < MSHSalidas->Rows())
            MSHSalidas->setRowHeight(r, 0);
    }
    sumarLineas();
    Recalcular();
}

void FactLibres::MSHSalidas_DblClick()
{
    const int r = MSHSalidas->Row();
    if (r < 1 || r >= MSHSalidas->Rows() || MSHSalidas->RowHeight(r) == 0)
        return;
    TxtConcepto->setText(MSHSalidas->TextMatrix(r, 1));
    TxtUnidades->setText(MSHSalidas->TextMatrix(r, 2));
    TxtPrecUnidad->setText(MSHSalidas->TextMatrix(r, 3));
    TxtDescArt->setText(MSHSalidas->TextMatrix(r, 4));
    MSHSalidas->setRowHeight(r, 0);
}

void FactLibres::TxtDto_Change()
{
    if (TxtDto->text().isEmpty()) {
        TxtDto->setText(QStringLiteral("0"));  // runs this again with "0"
        return;
    }
    Recalcular();
}

void FactLibres::TxtTiva_Change()
{
    if (TxtTiva->text().isEmpty()) {
        TxtTiva->setText(QStringLiteral("0"));
        return;
    }
    Recalcular();
}

void FactLibres::CmdFacturar_Click()
{
    // Everything that can refuse the invoice is checked before anything is written.
    const QList<int> filas = lineas();
    if (filas.isEmpty()) {
        modal::MsgBox(QStringLiteral("No hay detalles de compra"), modal::Critical);
        return;
    }
    if (!fmt::parseSpanishDate(OpcFecha->Text())) {
        modal::MsgBox(QStringLiteral("La fecha no es válida"), modal::Critical);
        return;
    }
    if (!Decimal::parse(TxtDto->text()) || !Decimal::parse(TxtTiva->text())) {
        modal::MsgBox(QStringLiteral("El valor introducido no es un número válido"), modal::Critical);
        return;
    }

    // Header and lines are one action, which holds the file from here on: the number is settled inside it.
    UserAction::lockForWriting();
    auto db = Database::fromConnectionString(cobros::conexionMenu());
    const QString prefijo = ExpandirPatron(NumFacLibres);
    int siguientes = 0;
    const auto numero = NumeroAlGuardar(
        TxtNFactura->text(), m_propuesto,
        [&](const QString &n) {
            return cobros::numeroOcupado(db, QStringLiteral("FacturasLibres"), QStringLiteral("SalidasLibres"), n);
        },
        [&] {
            return SiguienteNumero(UltimoNumero(db, QStringLiteral("FacturasLibres"), QStringLiteral("NFactura"), prefijo),
                                   prefijo, siguientes++);
        });
    if (!numero)
        throw DbError(QStringLiteral("No se ha encontrado un número libre para la factura. Inténtelo de nuevo."));
    // The box shows the number stored; it is the window's proposal should this action be undone.
    m_propuesto = *numero;
    TxtNFactura->setText(*numero);

    cobros::abrir(AdodcSalidasLibres, QStringLiteral("select * from SalidasLibres where NFactura=?"), {*numero});
    Recordset *lineasRs = AdodcSalidasLibres->recordset();
    if (!lineasRs)
        throw DbError(QStringLiteral("No se puede grabar la factura"));
    for (int r : filas) {
        // The lines go under the number the invoice is stored with.
        MSHSalidas->setTextMatrix(r, 0, *numero);
        lineasRs->AddNew();
        for (int c = 0; c < 6; ++c)
            lineasRs->setFieldText(c + 1, MSHSalidas->TextMatrix(r, c));
        lineasRs->Update();
    }

    cobros::abrir(AdodcFLibres, QStringLiteral("select * from FacturasLibres where NFactura=?"), {*numero});
    Recordset *rs = AdodcFLibres->recordset();
    if (!rs)
        throw DbError(QStringLiteral("No se puede grabar la factura"));
    rs->AddNew();
    rs->setFieldText(1, OpcFecha->Text());
    rs->setField(2, *numero);
    rs->setFieldText(3, Text3->text());
    rs->setFieldText(4, TxtSuma->text());
    rs->setFieldText(5, TxtIVA->text());
    rs->setFieldText(6, TxtTotal->text());
    rs->setFieldText(8, TxtDescuento->text());
    rs->setFieldText(9, TxtDto->text());
    rs->setFieldText(10, TxtTiva->text());
    rs->Update();
    // Stored before it is shown: a preview never shows an invoice that the file may still lose.
    UserAction::storeNow();
    cobros::paso([this] { AdodcFLibres->Refresh(); });
    cobros::paso([this] { AdodcSalidasLibres->Refresh(); });

    InformeConFormula(QStringLiteral("{FacturasLibres.NFactura}=") + cobros::literal(*numero),
                      cobros::plantilla(QStringLiteral("vornafli.rpt")), true);
    Unload();
}

void FactLibres::Command6_Click()
{
    Unload();
}

void FactLibres::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcFLibres->Close();
    AdodcSalidasLibres->Close();
    AdodcClientes->Close();
}
