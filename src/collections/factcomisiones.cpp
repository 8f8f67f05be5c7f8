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

QString FactComisiones::numeroNuevo(const QString &conexionTexto, int desplazamiento)
{
    auto db = Database::fromConnectionString(conexionTexto);
    const QVariant ultimo = db->scalar(QStringLiteral("select max(Id) from Comisiones"));
    QString contador = QString::number((ultimo.isNull() ? 1 : ultimo.toLongLong() + 1) + desplazamiento);
    while (contador.size() < 4)
        contador.prepend(QLatin1Char('0'));
    const QString hoy = fmt::boxDate(numeracion::hoy());
    return QStringLiteral("FC") + hoy.mid(8, 2) + QLatin1Char('/') + hoy.mid(3, 2) + QLatin1Char('/') + contador;
}

void FactComisiones::mostrarLineas()
{
    MSHSalidas->setDataSource(nullptr);
    MSHSalidas->setCols(7);
    MSHSalidas->setRows(int(m_lineas.size()) + 1);
    const QStringList cabeceras = {QStringLiteral("Id"),      QStringLiteral("NFactura"), QStringLiteral("Concepto"),
                                   QStringLiteral("Unidades"), QStringLiteral("Precio"),  QStringLiteral("Dto"),
                                   QStringLiteral("Importe")};
    for (int c = 0; c < 7; ++c)
        MSHSalidas->setTextMatrix(0, c, cabeceras.at(c));
    // A line has no key until the invoice is stored.
    for (int i = 0; i < m_lineas.size(); ++i) {
        const Linea &l = m_lineas.at(i);
        const int r = i + 1;
        MSHSalidas->setTextMatrix(r, 0, QString());
        MSHSalidas->setTextMatrix(r, 1, TxtNFactura->text());
        MSHSalidas->setTextMatrix(r, 2, l.concepto);
        MSHSalidas->setTextMatrix(r, 3, l.unidades.plain());
        MSHSalidas->setTextMatrix(r, 4, l.precio.fixed(2));
        MSHSalidas->setTextMatrix(r, 5, l.dto);
        MSHSalidas->setTextMatrix(r, 6, l.importe.fixed(2));
    }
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
    m_lineas.clear();
    m_propuesto.clear();
    OpcFecha->setText(fmt::boxDate(numeracion::hoy()));
    paso([this] { cobros::abrir(AdodcComisiones, QStringLiteral("SELECT * from Comisiones")); });
    // A proposal: the number is settled when the invoice is stored.
    paso([this] {
        m_propuesto = numeroNuevo(cobros::conexionMenu());
        TxtNFactura->setText(m_propuesto);
    });
    // Lines of this number without a header were left by an earlier version of the program, which stored each
    // line as it was added: they go now.
    paso([this] {
        Database::fromConnectionString(cobros::conexionMenu())
            ->execute(QStringLiteral("DELETE FROM SalidasComisiones WHERE NFactura=? AND NOT EXISTS "
                                     "(SELECT 1 FROM Comisiones WHERE Comisiones.NFactura=SalidasComisiones.NFactura)"),
                      {TxtNFactura->text()});
    });
    mostrarLineas();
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
    // The line stays in the window until the invoice is stored.
    m_lineas.append({TxtConcepto->text(), *u, *p, TxtDescArt->text(), *u * *p * (Decimal(100) - *d) / Decimal(100)});
    mostrarLineas();
    MSHSalidas->setRow(MSHSalidas->Rows() - 1);
    refrescarLineas();
    Totales();
}

void FactComisiones::refrescarLineas()
{
    // The base is the sum of the line amounts as the grid shows them, each rounded to cents.
    SumaLineas = Decimal();
    for (const Linea &l : m_lineas)
        SumaLineas += l.importe.rounded(2);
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
    if (r < 1 || r > m_lineas.size())
        return;  // no line there
    m_lineas.removeAt(r - 1);
    mostrarLineas();
    refrescarLineas();
    Totales();
}

void FactComisiones::TxtIRPF_Change()
{
    Totales();
}

bool FactComisiones::guardar()
{
    // Everything that can refuse the invoice is checked before anything is written.
    if (m_lineas.isEmpty()) {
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

    // Header and lines are one action, which holds the file from here on: the number is settled inside it.
    UserAction::lockForWriting();
    const QString conexionTexto = cobros::conexionMenu();
    auto db = Database::fromConnectionString(conexionTexto);
    int siguientes = 0;
    const auto numero = NumeroAlGuardar(
        TxtNFactura->text(), m_propuesto,
        [&](const QString &n) {
            return cobros::numeroOcupado(db, QStringLiteral("Comisiones"), QStringLiteral("SalidasComisiones"), n);
        },
        [&] { return numeroNuevo(conexionTexto, siguientes++); });
    if (!numero)
        throw DbError(QStringLiteral("No se ha encontrado un número libre para la factura. Inténtelo de nuevo."));
    // The box shows the number stored; it is the window's proposal should this action be undone.
    m_propuesto = *numero;
    TxtNFactura->setText(*numero);

    cobros::abrir(AdodcComisiones, QStringLiteral("SELECT * from Comisiones where NFactura=?"), {*numero});
    Recordset *rs = AdodcComisiones->recordset();
    if (!rs)
        throw DbError(QStringLiteral("No se puede grabar la factura"));
    rs->AddNew();
    rs->setField(2, *numero);
    rs->setFieldText(3, Text3->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Fecha")), Text1->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Suma")), TxtSuma->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Iva")), TxtIVA->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Retencion")), TxtIRPF2->text());
    rs->setFieldText(rs->fieldIndex(QStringLiteral("Resto")), TxtTotal->text());
    rs->Update();

    cobros::abrir(AdodcSalidasComisiones, ConsultaLineas, {*numero});
    Recordset *lineas = AdodcSalidasComisiones->recordset();
    if (!lineas)
        throw DbError(QStringLiteral("No se puede grabar la factura"));
    for (const Linea &l : m_lineas) {
        lineas->AddNew();
        lineas->setField(QStringLiteral("NFactura"), *numero);
        lineas->setField(QStringLiteral("Concepto"), l.concepto);
        lineas->setField(QStringLiteral("Unidades"), l.unidades.toDouble());
        lineas->setField(QStringLiteral("Precio"), l.precio.toDouble());
        lineas->setFieldText(lineas->fieldIndex(QStringLiteral("Dto")), l.dto);
        lineas->setField(QStringLiteral("Importe"), l.importe.toDouble());
        lineas->Update();
    }
    // Stored before anything is shown about it.
    UserAction::storeNow();
    Guardado = true;
    mostrarLineas();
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
    const QString numero = TxtNFactura->text();  // the number stored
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
    // An invoice not saved wrote nothing: its lines go with the window.
    m_lineas.clear();
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcComisiones->Close();
    AdodcSalidasComisiones->Close();
}
