/*
 * Builds the free-invoice window on top of ManualInvoice. A line typed in the entry boxes is
 * appended as a grid row. Deleting a line, or taking it back to edit, hides its row. After those
 * changes the visible rows are summed again and the totals are recomputed from the VAT and
 * discount rates. Nothing is written until invoicing: it reads the visible rows back into Line
 * values, computes the figures with cifras, settles the number, writes the lines and then the
 * header, stores, previews and unloads. Column 0 of the grid is hidden and carries the invoice
 * number of each row.
 */
#include "factlibres.h"

#include "collections.h"

#include "application.h"
#include "busquedaclientes.h"
#include "database.h"
#include "keys.h"
#include "modal.h"
#include "opcentrada.h"
#include "settings.h"
#include "typedbox.h"
#include "documentnumbers.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The kind passed to ManualInvoice names this window's client frame and boxes, its tables, the
// report formula field and the template. Fields not given here keep InvoiceKind's own initial
// values.
ManualInvoice::InvoiceKind libres()
{
    // Units are whole, as the lines keep them.
    return {.frameName = QStringLiteral("Frame2"), .codeName = QStringLiteral("Text2"), .nameName = QStringLiteral("Text4"),
            .unitsKind = typedbox::Kind::Whole, .size = QSize(820, 620),
            .headerTable = QStringLiteral("FacturasLibres"), .lineTable = QStringLiteral("SalidasLibres"),
            .formulaField = QStringLiteral("{FacturasLibres.NFactura}"), .reportTemplate = QStringLiteral("vornafli.rpt")};
}

}  // namespace

FactLibres::FactLibres() : ManualInvoice(QStringLiteral("FactLibres"), QStringLiteral("Facturas Libres"), libres())
{
}

void FactLibres::createControls()
{
    createTop({}, Frame2, Text2, Text4);

    // The five figure boxes start at zero shown to two decimals.
    TxtSuma = totalBox(QStringLiteral("TxtSuma"), Decimal().fixed(2));
    TxtIVA = totalBox(QStringLiteral("TxtIVA"), Decimal().fixed(2));
    TxtDescuento = totalBox(QStringLiteral("TxtDescuento"), Decimal().fixed(2));
    TxtNominal = totalBox(QStringLiteral("TxtNominal"), Decimal().fixed(2));
    TxtTotal = totalBox(QStringLiteral("TxtTotal"), Decimal().fixed(2));
    // The two rate boxes are created with true and read as percentages. They start at a 0 %
    // discount and 16 % VAT.
    TxtDto = totalBox(QStringLiteral("TxtDto"), QStringLiteral("0"), true);
    TxtTiva = totalBox(QStringLiteral("TxtTiva"), QStringLiteral("16"), true);
    typedbox::attach(TxtDto, typedbox::Kind::Percent);
    typedbox::attach(TxtTiva, typedbox::Kind::Percent);
    QFormLayout *tasas = formRows({{QStringLiteral("Dto:"), TxtDto}, {QStringLiteral("TIVA:"), TxtTiva}});
    QFormLayout *totales = formRows({{QStringLiteral("Suma:"), TxtSuma},
                                  {QStringLiteral("IVA:"), TxtIVA},
                                  {QStringLiteral("Descuento:"), TxtDescuento},
                                  {QStringLiteral("Nominal:"), TxtNominal},
                                  {QStringLiteral("TOTAL:"), TxtTotal}});

    createButtons();
    Label7 = new QLabel(QStringLiteral(
        "NOTA: Este tipo de facturas son totalmente independientes del resto del progrmama. Sólo deben ser "
        "utilizadas para Excepciones y Situaciones Extraordinarias. Únicamente es una Utilidad de Impresión."),
        body());
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);
    assemble(tasas, totales, Label7);

    AdodcClientes = new DataControl(body());
    AdodcFLibres = new DataControl(body());
    AdodcSalidasLibres = new DataControl(body());
    // The client boxes follow AdodcClientes. abrirPara opens it on one client, so Text3 holds the
    // Id_Cli that invoicing stores in header field 3.
    AdodcClientes->bind(Text2, QStringLiteral("Codigo"));
    AdodcClientes->bind(Text4, QStringLiteral("Nombre"));
    AdodcClientes->bind(Text3, QStringLiteral("Id_Cli"));

    keys::install(TxtConcepto, keys::EnterAsTab | keys::UpperCase);
    // The line's number boxes read what is typed as every number box does (collections::lineEntry).
    for (QLineEdit *e : {TxtUnidades, TxtPrecUnidad, TxtDescArt})
        keys::install(e, keys::EnterAsTab | keys::Number);

    // A double-click takes a line back into the entry boxes. A change to either rate recomputes
    // the totals.
    connect(MSHSalidas, &FlexGrid::DblClick, this, handler([this] { MSHSalidas_DblClick(); }));
    connect(TxtDto, &QLineEdit::textChanged, this, handler([this] { TxtDto_Change(); }));
    connect(TxtTiva, &QLineEdit::textChanged, this, handler([this] { TxtTiva_Change(); }));
}

QString FactLibres::nextNumber(int desplazamiento) const
{
    // The number is drawn from FacturasLibres.NFactura together with NumFacLibres. desplazamiento
    // is passed on unchanged.
    return newNumber(Database::open(RutaBD), QStringLiteral("FacturasLibres"), QStringLiteral("NFactura"),
                       NumFacLibres, desplazamiento);
}

void FactLibres::Form_Load()
{
    ManualInvoice::Form_Load();
    collections::tryStep([this] { collections::openSource(AdodcFLibres, QStringLiteral("select * from FacturasLibres")); });
    // The grid starts with only its header row. Column 0 has width zero because it only carries
    // each line's invoice number. Columns 2 to 5 (units, price, discount, amount) are
    // right-aligned.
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
    for (int c = 2; c <= 5; ++c)
        MSHSalidas->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void FactLibres::abrirPara(BusquedaClientes *busqueda, int idCliente)
{
    // The window is handed over from the search first. Then the one client with that Id_Cli is
    // read, and its Codigo, Nombre and Id_Cli fill the bound boxes.
    busqueda->handOver(this, true);
    collections::tryStep([&] {
        collections::openSource(AdodcClientes, QStringLiteral("select Id_Cli,Codigo, Nombre from Clientes where Id_Cli=?"),
                      {idCliente});
    });
}

QList<int> FactLibres::lineas() const
{
    QList<int> out;
    // A row of height zero is a line that was deleted or taken back for editing. No row is removed
    // here, so row numbers do not shift; only rows of nonzero height count as lines.
    for (int r = 1; r < MSHSalidas->Rows(); ++r) {
        if (MSHSalidas->RowHeight(r) > 0)
            out.append(r);
    }
    return out;
}

void FactLibres::sumarLineas()
{
    // Each line enters the sum as it is shown and printed, to the cent.
    Decimal suma;
    for (int r : lineas())
        suma += Decimal::parse(MSHSalidas->TextMatrix(r, 5)).value_or(Decimal()).rounded(2);
    SumaLineas = suma;
}

FactLibres::Cifras FactLibres::cifras(const Decimal &suma, const Decimal &tipoIva, const Decimal &tipoDto)
{
    const Decimal cien(100);
    Cifras c;
    // Example: a sum of 100.00 at 16 % VAT and a 10 % discount gives iva 16.00 and descuento 11.60
    // (10 % of 116.00). That makes nominal 88.40 and total 104.40.
    c.suma = suma.rounded(2);
    // The VAT on the sum, and the discount on the sum plus VAT, each rounded once; the total is their sum, so that
    // the figures stored and printed add up.
    c.iva = (tipoIva * c.suma / cien).rounded(2);
    c.descuento = ((c.iva + c.suma) * tipoDto / cien).rounded(2);
    c.nominal = c.suma - c.descuento;
    c.total = c.suma + c.iva - c.descuento;
    return c;
}

void FactLibres::mostrar(const Cifras &c)
{
    TxtSuma->setText(c.suma.fixed(2));
    TxtIVA->setText(c.iva.fixed(2));
    TxtDescuento->setText(c.descuento.fixed(2));
    TxtNominal->setText(c.nominal.fixed(2));
    TxtTotal->setText(c.total.fixed(2));
}

void FactLibres::KewlButtons5_Click()
{
    const std::optional<Line> l = typedLine();
    if (!l)
        return;
    const Decimal &u = l->units;
    const Decimal &p = l->price;
    const Decimal &d = l->discount;
    const Decimal &importe = l->amount;
    // The line is taken only when the invoice's figures with it are amounts as well.
    const Decimal suma = SumaLineas + importe.rounded(2);
    const typedbox::Reading tiva = typedbox::read(typedbox::Kind::Percent, TxtTiva->text());
    const typedbox::Reading dto = typedbox::read(typedbox::Kind::Percent, TxtDto->text());
    // The result of cifras is not used. The call is there so that a Decimal::Overflow it throws
    // leaves this method before the row is added. If either rate box does not read as a rate, the
    // check is skipped.
    if (tiva.valid && dto.valid)
        cifras(suma, tiva.number, dto.number);
    // The new line goes after the last row, hidden rows included. Column 0 takes the window's
    // current number, and invoicing later overwrites it with the stored one.
    const int r = MSHSalidas->Rows();
    MSHSalidas->setRows(r + 1);
    MSHSalidas->setTextMatrix(r, 0, TxtNFactura->text());
    MSHSalidas->setTextMatrix(r, 1, TxtConcepto->text());
    MSHSalidas->setTextMatrix(r, 2, typedbox::show(typedbox::Kind::Whole, u));
    MSHSalidas->setTextMatrix(r, 3, typedbox::show(typedbox::Kind::Amount, p));
    MSHSalidas->setTextMatrix(r, 4, typedbox::show(typedbox::Kind::Whole, d));
    MSHSalidas->setTextMatrix(r, 5, importe.fixed(2));
    sumarLineas();
    // The entry boxes are reset for the next line: concept and price empty, units 1, discount 0.
    TxtConcepto->clear();
    TxtPrecUnidad->clear();
    TxtUnidades->setText(QStringLiteral("1"));
    TxtDescArt->setText(QStringLiteral("0"));
    Recalcular();
}

void FactLibres::Recalcular()
{
    const typedbox::Reading r = typedbox::read(typedbox::Kind::Percent, TxtTiva->text());
    const typedbox::Reading t = typedbox::read(typedbox::Kind::Percent, TxtDto->text());
    // A rate that is not one leaves the totals as they were; invoicing refuses it.
    if (!r.valid || !t.valid)
        return;
    try {
        mostrar(cifras(SumaLineas, r.number, t.number));
    } catch (const Decimal::Overflow &) {
        // Figures beyond the amount type leave the totals as they were; invoicing refuses them.
    }
}

void FactLibres::MSHSalidas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // With key code 46, the selected data row is hidden by giving it zero height; the header row
    // is never hidden. After any key, whatever it is, the lines are summed again and the totals
    // recomputed.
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
    // The row's texts have already gone back to the entry boxes and the row is now hidden. Adding
    // the line again therefore appends it as a new row at the end.
    MSHSalidas->setRowHeight(r, 0);
}

void FactLibres::TxtDto_Change()
{
    // An emptied discount box is taken as 0 rather than left blank.
    if (TxtDto->text().isEmpty()) {
        TxtDto->setText(QStringLiteral("0"));  // runs this again with "0"
        return;
    }
    Recalcular();
}

void FactLibres::TxtTiva_Change()
{
    // As with the discount box, an emptied VAT box becomes 0, and the change this fires does the
    // recomputing.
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
    const QDate fecha = typedbox::date(OpcFecha->Text(), true);
    const Decimal tipoIva = typedbox::number(TxtTiva, true);
    const Decimal tipoDto = typedbox::number(TxtDto, true);
    // The lines as the grid holds them, and the figures computed afresh from them: what is stored is what the
    // window shows and the invoice prints.
    QList<Line> datos;
    for (int r : filas) {
        // Each cell is read as the kind its column was written with: units and discount as whole
        // numbers, price as an amount.
        const auto valor = [&](int c, typedbox::Kind clase) {
            return typedbox::number(clase, MSHSalidas->TextMatrix(r, c), true);
        };
        // The amount from the line's figures: the grid shows it to the cent.
        const Decimal u = valor(2, typedbox::Kind::Whole), p = valor(3, typedbox::Kind::Amount),
                      d = valor(4, typedbox::Kind::Whole);
        // The amount is recomputed from units, price and discount by collections::lineAmount
        // instead of being taken from column 5.
        datos.append({MSHSalidas->TextMatrix(r, 1), u, p, d, collections::lineAmount(u, p, d)});
    }
    // The sum comes again from column 5's texts, so the header figures match the amounts the grid
    // shows.
    sumarLineas();
    const Cifras c = cifras(SumaLineas, tipoIva, tipoDto);
    mostrar(c);

    // The number is asked for only after every read and figure above has passed.
    const QString numero = numberToStore();
    // The lines go under the number the invoice is stored with.
    for (int r : filas)
        MSHSalidas->setTextMatrix(r, 0, numero);
    // The lines are written first and the header after. UserAction::storeNow then stores both
    // before the preview.
    writeLines(AdodcSalidasLibres, QStringLiteral("select * from SalidasLibres where NFactura=?"), numero, datos);

    Recordset *rs =
        openForWriting(AdodcFLibres, QStringLiteral("select * from FacturasLibres where NFactura=?"), numero);
    rs->AddNew();
    // Header fields by position: 1 date, 2 number, 3 client Id_Cli, 4 sum, 5 VAT, 6 total, 8
    // discount, 9 discount rate, 10 VAT rate. The nominal figure is not stored.
    rs->setField(1, fecha);
    rs->setField(2, numero);
    rs->setFieldText(3, Text3->text());
    rs->setField(4, c.suma);
    rs->setField(5, c.iva);
    rs->setField(6, c.total);
    rs->setField(8, c.descuento);
    rs->setField(9, tipoDto);
    rs->setField(10, tipoIva);
    rs->Update();
    // Stored before it is shown: a preview never shows an invoice that the file may still lose.
    UserAction::storeNow();
    // Each data control is re-read in its own step after storing, before the preview of the stored
    // number.
    collections::tryStep([this] { AdodcFLibres->Refresh(); });
    collections::tryStep([this] { AdodcSalidasLibres->Refresh(); });

    preview(numero);
    Unload();
}
