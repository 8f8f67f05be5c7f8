#include "factcomisiones.h"

#include "comun.h"

#include "controles.h"
#include "database.h"
#include "format.h"
#include "informes.h"
#include "keys.h"
#include "menu.h"
#include "modal.h"
#include "numeracion.h"
#include "opcentrada.h"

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

const QString ConsultaLineas = QStringLiteral(
    "SELECT Id, NFactura, Concepto, Unidades, Precio, Dto, Total as Importe from Salidascomisiones where NFactura=?");

using cobros::caja;
using controles::etiqueta;

}  // namespace

FactComisiones::FactComisiones()
{
    setObjectName(QStringLiteral("FactComisiones"));
    setWindowTitle(QStringLiteral("Facturas de Comisiones"));
}

void FactComisiones::createControls()
{
    OpcFecha = new OpcEntrada(body());
    OpcFecha->setObjectName(QStringLiteral("OpcFecha"));
    OpcFecha->setAccessibleName(QStringLiteral("FECHA:"));
    Text1 = caja(body(), QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Fecha"));
    Text1->hide();
    TxtNFactura = caja(body(), QStringLiteral("TxtNFactura"), QStringLiteral("No"), true);
    TxtNFactura->setMaxLength(20);
    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(etiqueta(body(), QStringLiteral("FECHA:"), OpcFecha->MaskEd()));
    cabecera->addWidget(OpcFecha);
    cabecera->addWidget(etiqueta(body(), QStringLiteral("Nº FACTURA:"), TxtNFactura));
    cabecera->addWidget(TxtNFactura);
    cabecera->addStretch(1);
    cabecera->addWidget(Text1);

    Frame1 = cobros::marcoCliente(body(), QStringLiteral("Frame1"), TxtCodigo, QStringLiteral("TxtCodigo"), txtNombre,
                                  QStringLiteral("txtNombre"), Text3);

    auto *linea = cobros::entradaLinea(body(), TxtConcepto, TxtUnidades, TxtPrecUnidad, TxtDescArt, KewlButtons5);

    MSHSalidas = new FlexGrid(body());
    MSHSalidas->setObjectName(QStringLiteral("MSHSalidas"));
    MSHSalidas->setAccessibleName(QStringLiteral("Líneas"));
    MSHSalidas->setMinimumSize(640, 220);
    cobros::columnaMoneda(MSHSalidas, 4);
    cobros::columnaMoneda(MSHSalidas, 6);

    TxtSuma = caja(body(), QStringLiteral("TxtSuma"), QString(), true);
    TxtIVA = caja(body(), QStringLiteral("TxtIVA"), QString(), true);
    TxtIRPF2 = caja(body(), QStringLiteral("TxtIRPF2"), QString(), true);
    TxtTotal = caja(body(), QStringLiteral("TxtTotal"), QString(), true);
    TxtIRPF = caja(body(), QStringLiteral("TxtIRPF"), QStringLiteral("18"));
    TxtIRPF->setMaxLength(8);
    auto *tasas = new QFormLayout;
    tasas->addRow(new QLabel(QStringLiteral("%IVA:  16"), body()));
    tasas->addRow(etiqueta(body(), QStringLiteral("%IRPF:"), TxtIRPF), TxtIRPF);
    auto *totales = new QFormLayout;
    totales->addRow(etiqueta(body(), QStringLiteral("Suma:"), TxtSuma), TxtSuma);
    totales->addRow(etiqueta(body(), QStringLiteral("IVA:"), TxtIVA), TxtIVA);
    totales->addRow(etiqueta(body(), QStringLiteral("I.R.P.F:"), TxtIRPF2), TxtIRPF2);
    totales->addRow(etiqueta(body(), QStringLiteral("TOTAL:"), TxtTotal), TxtTotal);

    CmdFacturar = new QPushButton(QStringLiteral("Facturar"), body());
    CmdFacturar->setObjectName(QStringLiteral("CmdFacturar"));
    CmdGuardar = new QPushButton(QStringLiteral("Guardar"), body());
    CmdGuardar->setObjectName(QStringLiteral("CmdGuardar"));
    Command6 = new QPushButton(QStringLiteral("Salir"), body());
    Command6->setObjectName(QStringLiteral("Command6"));
    for (QPushButton *b : {KewlButtons5, CmdFacturar, CmdGuardar, Command6})
        b->setAutoDefault(false);

    auto *pie = new QHBoxLayout;
    pie->addLayout(tasas);
    pie->addStretch(1);
    pie->addLayout(totales);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdFacturar);
    botones->addWidget(CmdGuardar);
    botones->addWidget(Command6);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addWidget(Frame1);
    layout->addLayout(linea);
    layout->addWidget(MSHSalidas, 1);
    layout->addLayout(pie);
    layout->addLayout(botones);

    AdodcComisiones = new DataControl(body());
    AdodcSalidasComisiones = new DataControl(body());

    keys::install(TxtConcepto, keys::UpperCase);
    connect(KewlButtons5, &QPushButton::clicked, this, handler([this] { KewlButtons5_Click(); }));
    connect(MSHSalidas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHSalidas_KeyUp(k, s); }));
    connect(TxtIRPF, &QLineEdit::textChanged, this, handler([this] { TxtIRPF_Change(); }));
    connect(OpcFecha, &OpcEntrada::Change, this, handler([this] { OpcFecha_Change(); }));
    connect(CmdGuardar, &QPushButton::clicked, this, handler([this] { CmdGuardar_Click(); }));
    connect(CmdFacturar, &QPushButton::clicked, this, handler([this] { CmdFacturar_Click(); }));
    connect(Command6, &QPushButton::clicked, this, handler([this] { Command6_Click(); }));
    resize(820, 600);
}

QString FactComisiones::numeroNuevo(const QString &conexionTexto)
{
    auto db = Database::fromConnectionString(conexionTexto);
    const QVariant ultimo = db->scalar(QStringLiteral("select max(Id) from Comisiones"));
    QString contador = QString::number(ultimo.isNull() ? 1 : ultimo.toLongLong() + 1);
    while (contador.size() < 4)
        contador.prepend(QLatin1Char('0'));
    const QString hoy = fmt::boxDate(numeracion::hoy());
    return QStringLiteral("FC") + hoy.mid(8, 2) + QLatin1Char('/') + hoy.mid(3, 2) + QLatin1Char('/') + contador;
}

void FactComisiones::leerLineas()
{
    cobros::abrir(AdodcSalidasComisiones, ConsultaLineas, {TxtNFactura->text()});
    MSHSalidas->setDataSource(AdodcSalidasComisiones);
}

void FactComisiones::Form_Load()
{
    using cobros::paso;
    centre();
    // The main window stays usable while a commission invoice is open.
    if (Menu *menu = qobject_cast<Menu *>(FormRegistry::byName(QStringLiteral("Menu"))))
        menu->setEnabled(true);
    Guardado = false;
    SumaLineas = Decimal();
    m_retencion = Decimal();
    OpcFecha->setText(fmt::boxDate(numeracion::hoy()));
    paso([this] { cobros::abrir(AdodcComisiones, QStringLiteral("SELECT * from Comisiones")); });
    paso([this] { TxtNFactura->setText(numeroNuevo(cobros::conexionMenu())); });
    // Lines of this number without a header were left by a window that never closed: they go now.
    paso([this] {
        Database::fromConnectionString(cobros::conexionMenu())
            ->execute(QStringLiteral("DELETE FROM SalidasComisiones WHERE NFactura=? AND NOT EXISTS "
                                     "(SELECT 1 FROM Comisiones WHERE Comisiones.NFactura=SalidasComisiones.NFactura)"),
                      {TxtNFactura->text()});
    });
    paso([this] { leerLineas(); });
    Text1->setText(fmt::boxDate(numeracion::hoy()));
}

void FactComisiones::Form_Activate()
{
    MSHSalidas->setColWidth(0, 0);
    MSHSalidas->setColWidth(1, 1);
    MSHSalidas->setColWidth(2, 6500);
    MSHSalidas->setColWidth(5, 500);
    MSHSalidas->setColWidth(3, 1050);  // the header "Unidades" whole in our font
}

void FactComisiones::OpcFecha_Change()
{
    Text1->setText(OpcFecha->Text());
}

void FactComisiones::KewlButtons5_Click()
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
    Recordset *rs = AdodcSalidasComisiones->recordset();
    if (!rs)
        leerLineas();
    rs = AdodcSalidasComisiones->recordset();
    const Decimal importe = *u * *p * (Decimal(100) - *d) / Decimal(100);
    rs->AddNew();
    rs->setField(QStringLiteral("NFactura"), TxtNFactura->text());
    rs->setField(QStringLiteral("Concepto"), TxtConcepto->text());
    rs->setField(QStringLiteral("Unidades"), u->toDouble());
    rs->setField(QStringLiteral("Precio"), p->toDouble());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Dto")), TxtDescArt->text());
    rs->setField(QStringLiteral("Importe"), importe.toDouble());
    rs->Update();
    leerLineas();
    MSHSalidas->setRow(MSHSalidas->Rows() - 1);
    refrescarLineas();
    Totales();
}

void FactComisiones::refrescarLineas()
{
    // The base is the sum of the line amounts as the grid shows them, each rounded to cents.
    SumaLineas = Decimal();
    for (int r = 1; r < MSHSalidas->Rows(); ++r)
        SumaLineas += cobros::leerImporte(MSHSalidas->TextMatrix(r, 6));
}

void FactComisiones::Totales()
{
    const Decimal S = SumaLineas;
    const Decimal cien = Decimal(100);
    TxtSuma->setText(S.plain());
    const Decimal iva = (S * Decimal(16) / cien).rounded(2);
    TxtIVA->setText(iva.fixed(2));
    // While the rate box holds no number the withholding keeps its value.
    if (const auto tasa = Decimal::parse(TxtIRPF->text())) {
        m_retencion = (*tasa * S / cien).rounded(2);
        TxtIRPF2->setText(m_retencion.fixed(2));
    }
    TxtTotal->setText((iva + S - m_retencion).plain());
}

void FactComisiones::MSHSalidas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 46)
        return;
    const int r = MSHSalidas->Row();
    bool ok = false;
    const qlonglong id = MSHSalidas->TextMatrix(r, 0).toLongLong(&ok);
    if (r < 1 || !ok)
        return;  // no line there
    cobros::abrir(AdodcSalidasComisiones, QStringLiteral("SELECT * from Salidascomisiones where ID=?"), {id});
    if (Recordset *rs = AdodcSalidasComisiones->recordset(); rs && rs->hasCurrent())
        rs->Delete();
    leerLineas();
    refrescarLineas();
    Totales();
}

void FactComisiones::TxtIRPF_Change()
{
    Totales();
}

bool FactComisiones::guardar()
{
    Recordset *lineas = AdodcSalidasComisiones->recordset();
    if (!lineas || !lineas->hasRows()) {
        modal::MsgBox(QStringLiteral("No hay detalles de compra"), modal::Critical);
        return false;
    }
    if (!fmt::parseSpanishDate(Text1->text())) {
        modal::MsgBox(QStringLiteral("La fecha no es válida"), modal::Critical);
        return false;
    }
    if (TxtSuma->text().isEmpty()) {
        refrescarLineas();
        Totales();
    }
    Recordset *rs = AdodcComisiones->recordset();
    if (!rs)
        throw DbError(QStringLiteral("No se puede grabar la factura"));
    rs->AddNew();
    rs->setField(2, TxtNFactura->text());
    rs->setFieldText(3, Text3->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Fecha")), Text1->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Suma")), TxtSuma->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Iva")), TxtIVA->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Retencion")), TxtIRPF2->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Resto")), TxtTotal->text());
    rs->Update();
    Guardado = true;
    return true;
}

void FactComisiones::CmdGuardar_Click()
{
    if (guardar())
        Unload();
}

void FactComisiones::CmdFacturar_Click()
{
    if (!guardar())
        return;
    cobros::paso([this] { AdodcComisiones->Refresh(); });
    const QString numero = TxtNFactura->text();
    InformeConFormula(QStringLiteral("{Comisiones.NFactura}=") + cobros::literal(numero),
                      cobros::plantilla(QStringLiteral("vornafaccomi.rpt")), true);
    Unload();
}

void FactComisiones::Command6_Click()
{
    Unload();
}

void FactComisiones::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    using cobros::paso;
    if (!Guardado) {
        // The lines stored since the window opened go with it.
        paso([this] {
            Database::fromConnectionString(cobros::conexionMenu())
                ->execute(QStringLiteral("DELETE FROM SalidasComisiones WHERE NFactura=?"), {TxtNFactura->text()});
        });
    }
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcComisiones->Close();
    AdodcSalidasComisiones->Close();
}
