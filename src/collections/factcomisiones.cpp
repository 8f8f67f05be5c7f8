#include "factcomisiones.h"

#include "collections.h"

#include "application.h"
#include "database.h"
#include "format.h"
#include "keys.h"
#include "modal.h"
#include "numbering.h"
#include "opcentrada.h"
#include "typedbox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString ConsultaLineas = QStringLiteral(
    "SELECT Id, NFactura, Concepto, Unidades, Precio, Dto, Total as Importe from Salidascomisiones where NFactura=?");

ManualInvoice::InvoiceKind comisiones()
{
    // The main window stays usable while a commission invoice is open. A line's units and price take any value
    // typed, a negative one (a credit) included.
    return {.frameName = QStringLiteral("Frame1"), .codeName = QStringLiteral("TxtCodigo"),
            .nameName = QStringLiteral("txtNombre"),
            .initialNumber = QStringLiteral("No"), .numberLength = 20, .unitsKind = typedbox::Kind::Quantity,
            .lineSign = typedbox::Sign::Allowed,
            .size = QSize(820, 600), .menuUsable = true,
            .headerTable = QStringLiteral("Comisiones"), .lineTable = QStringLiteral("SalidasComisiones"),
            .formulaField = QStringLiteral("{Comisiones.NFactura}"), .reportTemplate = QStringLiteral("vornafaccomi.rpt")};
}

}  // namespace

FactComisiones::FactComisiones()
    : ManualInvoice(QStringLiteral("FactComisiones"), QStringLiteral("Facturas de Comisiones"), comisiones())
{
}

void FactComisiones::createControls()
{
    Text1 = collections::box(body(), QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Fecha"));
    Text1->hide();
    createTop({Text1}, Frame1, TxtCodigo, txtNombre);
    collections::moneyColumn(MSHSalidas, 4);
    collections::moneyColumn(MSHSalidas, 6);
    MSHSalidas->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    MSHSalidas->setColAlignment(5, Qt::AlignRight | Qt::AlignVCenter);

    TxtSuma = totalBox(QStringLiteral("TxtSuma"), QString());
    TxtIVA = totalBox(QStringLiteral("TxtIVA"), QString());
    TxtIRPF2 = totalBox(QStringLiteral("TxtIRPF2"), QString());
    TxtTotal = totalBox(QStringLiteral("TxtTotal"), QString());
    TxtIRPF = totalBox(QStringLiteral("TxtIRPF"), QStringLiteral("18"), true);
    typedbox::attach(TxtIRPF, typedbox::Kind::Percent);
    QFormLayout *tasas = formRows({{QStringLiteral("%IRPF:"), TxtIRPF}});
    tasas->insertRow(0, new QLabel(QStringLiteral("%IVA:  16"), body()));  // the rate of VAT is fixed
    QFormLayout *totales = formRows({{QStringLiteral("Suma:"), TxtSuma},
                                  {QStringLiteral("IVA:"), TxtIVA},
                                  {QStringLiteral("I.R.P.F:"), TxtIRPF2},
                                  {QStringLiteral("TOTAL:"), TxtTotal}});

    CmdGuardar = createButtons({{QStringLiteral("Guardar"), QStringLiteral("CmdGuardar")}}).value(0);
    assemble(tasas, totales);

    AdodcComisiones = new DataControl(body());
    AdodcSalidasComisiones = new DataControl(body());

    keys::install(TxtConcepto, keys::UpperCase);
    connect(TxtIRPF, &QLineEdit::textChanged, this, handler([this] { TxtIRPF_Change(); }));
    connect(OpcFecha, &OpcEntrada::Change, this, handler([this] { OpcFecha_Change(); }));
    connect(CmdGuardar, &QPushButton::clicked, this, handler([this] { CmdGuardar_Click(); }));
}

QString FactComisiones::nextNumber(int desplazamiento) const
{
    return newNumber(connectionString(), desplazamiento);
}

QString FactComisiones::newNumber(const QString &conexionTexto, int desplazamiento)
{
    auto db = Database::fromConnectionString(conexionTexto);
    const QVariant ultimo = db->scalar(QStringLiteral("select max(Id) from Comisiones"));
    QString contador = QString::number((ultimo.isNull() ? 1 : ultimo.toLongLong() + 1) + desplazamiento);
    while (contador.size() < 4)
        contador.prepend(QLatin1Char('0'));
    const QString hoy = fmt::boxDate(numbering::today());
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
        const Line &l = m_lineas.at(i);
        const int r = i + 1;
        MSHSalidas->setTextMatrix(r, 0, QString());
        MSHSalidas->setTextMatrix(r, 1, TxtNFactura->text());
        MSHSalidas->setTextMatrix(r, 2, l.description);
        MSHSalidas->setTextMatrix(r, 3, typedbox::show(typedbox::Kind::Quantity, l.units));
        MSHSalidas->setTextMatrix(r, 4, l.price.fixed(2));
        MSHSalidas->setTextMatrix(r, 5, typedbox::show(typedbox::Kind::Whole, l.discount));
        MSHSalidas->setTextMatrix(r, 6, l.amount.fixed(2));
    }
}

void FactComisiones::Form_Load()
{
    Guardado = false;
    m_retencion = Decimal();
    m_lineas.clear();
    ManualInvoice::Form_Load();
    collections::tryStep([this] { collections::openSource(AdodcComisiones, QStringLiteral("SELECT * from Comisiones")); });
    // Lines of this number without a header were left by an earlier version of the program, which stored each
    // line as it was added: they go now.
    collections::tryStep([this] {
        Database::open(RutaBD)->execute(
            QStringLiteral("DELETE FROM SalidasComisiones WHERE NFactura=? AND NOT EXISTS "
                           "(SELECT 1 FROM Comisiones WHERE Comisiones.NFactura=SalidasComisiones.NFactura)"),
            {TxtNFactura->text()});
    });
    mostrarLineas();
    Text1->setText(fmt::boxDate(numbering::today()));
}

void FactComisiones::Form_Activate()
{
    // The number column is kept out of sight: every line carries the number of the window.
    MSHSalidas->setColWidth(0, 0);
    MSHSalidas->setColWidth(1, 0);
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
    const std::optional<Line> nueva = typedLine();
    if (!nueva)
        return;
    // The line is taken only when the invoice's figures with it are amounts as well.
    QList<Line> con = m_lineas;
    con.append(*nueva);
    const Decimal suma = base(con);
    (void)(suma * Decimal(16) / Decimal(100));
    if (const typedbox::Reading tasa = typedbox::read(typedbox::Kind::Percent, TxtIRPF->text()); tasa.valid)
        (void)(tasa.number * suma / Decimal(100));
    // The line stays in the window until the invoice is stored.
    m_lineas = con;
    mostrarLineas();
    MSHSalidas->setRow(MSHSalidas->Rows() - 1);
    refrescarLineas();
    Totales();
}

Decimal FactComisiones::base(const QList<Line> &lineas)
{
    // The sum of the line amounts as the grid shows them, each rounded to cents.
    Decimal suma;
    for (const Line &l : lineas)
        suma += l.amount.rounded(2);
    return suma;
}

void FactComisiones::refrescarLineas()
{
    SumaLineas = base(m_lineas);
}

void FactComisiones::Totales()
{
    const Decimal S = SumaLineas;
    const Decimal cien = Decimal(100);
    TxtSuma->setText(S.fixed(2));
    const Decimal iva = (S * Decimal(16) / cien).rounded(2);
    TxtIVA->setText(iva.fixed(2));
    // While the rate box holds no rate the withholding keeps its value.
    const typedbox::Reading tasa = typedbox::read(typedbox::Kind::Percent, TxtIRPF->text());
    if (tasa.valid && !tasa.empty) {
        try {
            m_retencion = (tasa.number * S / cien).rounded(2);
        } catch (const Decimal::Overflow &) {
            // Beyond the amount type: kept as it was; saving refuses it.
        }
        TxtIRPF2->setText(m_retencion.fixed(2));
    }
    TxtTotal->setText((iva + S - m_retencion).fixed(2));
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
    // The date as the box shows it; the rate, when the box holds one (an emptied box keeps the withholding).
    const QDate fecha = typedbox::date(OpcFecha->Text(), true);
    Text1->setText(fmt::boxDate(fecha));
    refrescarLineas();
    const Decimal S = SumaLineas;
    const Decimal iva = (S * Decimal(16) / Decimal(100)).rounded(2);
    if (!TxtIRPF->text().trimmed().isEmpty())
        m_retencion = (typedbox::number(TxtIRPF) * S / Decimal(100)).rounded(2);
    const Decimal resto = iva + S - m_retencion;
    // What is stored is what the boxes show.
    TxtSuma->setText(S.fixed(2));
    TxtIVA->setText(iva.fixed(2));
    TxtIRPF2->setText(m_retencion.fixed(2));
    TxtTotal->setText(resto.fixed(2));

    const QString numero = numberToStore();
    Recordset *rs =
        openForWriting(AdodcComisiones, QStringLiteral("SELECT * from Comisiones where NFactura=?"), numero);
    rs->AddNew();
    rs->setField(2, numero);
    rs->setFieldText(3, Text3->text());
    rs->setField(QStringLiteral("Fecha"), fecha);
    rs->setField(QStringLiteral("Suma"), S);
    rs->setField(QStringLiteral("Iva"), iva);
    rs->setField(QStringLiteral("Retencion"), m_retencion);
    rs->setField(QStringLiteral("Resto"), resto);
    rs->Update();

    writeLines(AdodcSalidasComisiones, ConsultaLineas, numero, m_lineas);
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
    collections::tryStep([this] { AdodcComisiones->Refresh(); });
    const QString numero = TxtNFactura->text();  // the number stored
    preview(numero);
    Unload();
}

void FactComisiones::Form_Unload(bool &cancel)
{
    // An invoice not saved wrote nothing: its lines go with the window.
    m_lineas.clear();
    ManualInvoice::Form_Unload(cancel);
}
