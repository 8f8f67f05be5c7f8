// The lines of the work-order editor: jobs to do, labour, materials and free lines, each typed in its tab and
// stored in the file as soon as it is accepted, under the order's number settled in that action. Labour,
// material and free lines are described once each (claseLinea) and accepted, edited and deleted the one way.
#include "odts.h"
#include "odtsshared.h"

#include "altaarticulos.h"
#include "busquedaarticulos.h"

#include "workorderinvoice.h"
#include "keys.h"
#include "modal.h"
#include "opcentrada.h"
#include "typedbox.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>

#include <functional>

using namespace odtsshared;

namespace {

const QString Articulo = QStringLiteral("SELECT * from Articulos where Codigo=?");
const QString Completar = QStringLiteral("Debe completar todos los campos");

// A discount box's value: a percentage from 0 to 100, whole, as the lines' discount columns hold it.
int descuento(const QLineEdit *box)
{
    const Decimal d = typedbox::number(box);
    if (d.rounded(0) != d)
        throw typedbox::Refused(typedbox::notANumber());
    return int(d.units() / Decimal::Scale);
}

// A line's amount: units (or hours) times price, less the discount (a percentage).
Decimal importeLinea(const Decimal &cantidad, const Decimal &precio, const Decimal &dto)
{
    const Decimal bruto = cantidad * precio;
    return bruto - bruto * dto / Decimal(100);
}

// The text of a line's box: a text box's, or a list's current entry.
QString textoCaja(const QWidget *caja)
{
    if (const auto *l = qobject_cast<const QComboBox *>(caja))
        return l->currentText();
    return static_cast<const QLineEdit *>(caja)->text();
}

// A stored value shown back in a line's box.
void ponerTexto(QWidget *caja, const QString &texto)
{
    if (auto *l = qobject_cast<QComboBox *>(caja))
        l->setCurrentText(texto);
    else
        static_cast<QLineEdit *>(caja)->setText(texto);
}

}  // namespace

// ---- jobs to do ----

void ODTS::Combo2_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
    if (KeyAscii != 13)
        return;
    KeyAscii = 0;
    const QString trabajo = Combo2->text().toUpper();
    if (trabajo.isEmpty())
        return;
    const RecordarNumero recordar(this);
    if (!settleNumber())
        return;
    Recordset *rs = AdodcTrabajosRealizar->recordset();
    if (!rs)
        return;
    if (rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
    rs->AddNew();
    rs->setField(QStringLiteral("NODT"), numero());
    rs->setField(QStringLiteral("Trabajo"), trabajo);
    rs->Update();
    lineaPropia(LTrabajos);
    recordar.guardar(totalesLineas());
    leerTrabajosRealizar();
    Combo2->clear();
    Combo2->setFocus();
}

void ODTS::MSHFlexGrid1_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 46 || MSHFlexGrid1->Rows() == 0)
        return;
    MSHFlexGrid1->setRowHeight(MSHFlexGrid1->Row(), 0);
    ListTrabajosRealizar.append(QString::number(MSHFlexGrid1->Row()));
}

// ---- labour, material and free lines: one way for the three kinds ----

// A kind of line of the order: the boxes it is typed in and the columns they fill, the source it is written into,
// the grid that lists it, and what it does to the stock. Accepting, editing and deleting a line are the same
// steps for every kind (aceptarLinea, editarLinea, borrarLinea).
struct ODTS::ClaseLinea {
    // How a column takes its value from its box.
    enum Valor {
        Mayusculas,  // the text, in capitals
        Texto,       // the text as it stands; a list's current entry
        Fecha,       // a date, read before anything is written: a text that is none refuses the line
        Cifra,       // hours, units or a price, read likewise
        Descuento,   // a whole percentage from 0 to 100, read likewise
        Articulo,    // an article's code, in capitals; shown back without looking the article up
    };
    struct Campo {
        QString columna;
        QWidget *caja;     // a text box, or a list
        Valor valor;
        bool obligatoria;  // while the box is empty the line is refused ("Debe completar todos los campos")
    };
    static constexpr bool Obligatoria = true;
    static constexpr bool Opcional = false;

    int tabla;               // in LineasOrden and Numeracion::propias
    DataControl *entrada;    // the source a line is written into, and read back from to be edited
    FlexGrid *rejilla;       // the grid that lists the lines
    int columnaId;           // the grid's column of a line's Id
    int columnaImporte;      // the grid's column of a line's amount
    QString columnaNumero;   // the column of the order's number
    QList<Campo> campos;     // in the order the boxes are read and the columns written
    // The line's amount: the quantity times the price, less the discount.
    QLineEdit *cantidad;
    QLineEdit *precio;
    QLineEdit *descuento;
    // The stock: a line's units (its quantity, in columnaUnidades) leave the stock of the article its code names
    // (columnaArticulo); an edit gives the old units back to the old code's article first. Empty: no stock.
    QString columnaArticulo;
    QString columnaUnidades;
    qint64 *editada;         // the line loaded to be edited; 0 while a new one is typed
    QStringList *borradas;   // the grid rows deleted on screen, hidden again each time the grid is read
    // The kind's own step once the line is checked, before the order's number is settled.
    std::function<void()> antesDeEscribir;
};

ODTS::ClaseLinea ODTS::claseLinea(int tabla)
{
    using C = ClaseLinea;
    switch (tabla) {
    case LManoObra:
        return {LManoObra, AdodcTrabajosRealizados, MSHTrabajosRealizados, 0, 9, QStringLiteral("NODT"),
                {{QStringLiteral("Trabajo"), Combo4, C::Mayusculas, C::Obligatoria},
                 {QStringLiteral("Fecha"), TxtFecha, C::Fecha, C::Obligatoria},
                 {QStringLiteral("TR"), TxtTReal, C::Cifra, C::Obligatoria},
                 {QStringLiteral("TF"), TxtTFact, C::Cifra, C::Obligatoria},
                 {QStringLiteral("PH"), TxtPrecioHr, C::Cifra, C::Obligatoria},
                 {QStringLiteral("Dto"), TxtDesc, C::Descuento, C::Obligatoria},
                 {QStringLiteral("NOperario"), TxtCodigoOperario, C::Texto, C::Opcional},
                 {QStringLiteral("Departamento"), ComboDepartamento, C::Texto, C::Opcional}},
                TxtTFact, TxtPrecioHr, TxtDesc, QString(), QString(), &m_manoObraEditada, &ListTrabajosRealizados,
                // A line without an operator stores no operator's code.
                [this] {
                    if (Combo1->currentText().isEmpty())
                        TxtCodigoOperario->clear();
                }};
    case LMateriales:
        return {LMateriales, AdodcMaterialesODT, MSHMateriales, 7, 6, QStringLiteral("NODT"),
                {{QStringLiteral("NArticulo"), TxtCodArt, C::Articulo, C::Opcional},
                 {QStringLiteral("Descripcion"), TxtArticulo, C::Mayusculas, C::Obligatoria},
                 {QStringLiteral("Unidades"), TxtUnidades, C::Cifra, C::Obligatoria},
                 {QStringLiteral("Precio"), TxtPrecUnidad, C::Cifra, C::Obligatoria},
                 {QStringLiteral("Dto"), TxtDescArt, C::Descuento, C::Obligatoria}},
                TxtUnidades, TxtPrecUnidad, TxtDescArt, QStringLiteral("NArticulo"), QStringLiteral("Unidades"),
                &m_materialEditado, &ListMateriales, {}};
    default:
        return {LLibres, AdodcLineasLibres, MSHLibres, 0, 7, QStringLiteral("nODT"),
                {{QStringLiteral("Referencia"), Text13, C::Mayusculas, C::Opcional},
                 {QStringLiteral("Concepto"), Text9, C::Mayusculas, C::Obligatoria},
                 {QStringLiteral("Unidades"), Text10, C::Cifra, C::Obligatoria},
                 {QStringLiteral("Precio"), Text11, C::Cifra, C::Obligatoria},
                 {QStringLiteral("Dto"), Text12, C::Descuento, C::Obligatoria}},
                Text10, Text11, Text12, QString(), QString(), &m_libreEditada, &ListLineasLibres, {}};
    }
}

// The checks first (nothing written): every box the kind needs holds something, what was typed is a value, and
// the line's amount and the order's totals with it are amounts the program holds. Then, in one action under the
// order's number: the line (new, or the one being edited) written, its stock moved, and stored. True when the
// line is stored.
bool ODTS::aceptarLinea(const ClaseLinea &clase)
{
    for (const ClaseLinea::Campo &c : clase.campos) {
        if (c.obligatoria && textoCaja(c.caja).trimmed().isEmpty()) {
            modal::MsgBox(Completar, modal::Critical);
            return false;
        }
    }
    // Read before anything is written: a text that is not a value refuses the line, and units that are not a
    // number never reach the line nor the stock.
    QVariantList leidos;              // by field: the value of a date or a figure; a text is read as it is written
    QHash<const QWidget *, Decimal> cifras;
    for (const ClaseLinea::Campo &c : clase.campos) {
        auto *caja = static_cast<QLineEdit *>(c.caja);
        switch (c.valor) {
        case ClaseLinea::Fecha:
            leidos.append(typedbox::date(caja->text()));
            break;
        case ClaseLinea::Cifra:
            cifras[caja] = typedbox::number(caja);
            leidos.append(QVariant::fromValue(cifras[caja]));
            break;
        case ClaseLinea::Descuento: {
            const int dto = descuento(caja);
            cifras[caja] = Decimal(dto);
            leidos.append(dto);
            break;
        }
        default:
            leidos.append(QVariant());
        }
    }
    const Decimal cantidad = cifras.value(clase.cantidad);
    const Decimal neto = comprobarImporte(importeLinea(cantidad, cifras.value(clase.precio), cifras.value(clase.descuento)),
                                          clase);
    if (clase.antesDeEscribir)
        clase.antesDeEscribir();
    const RecordarNumero recordar(this);
    if (!settleNumber())
        return false;
    Recordset *rs = clase.entrada->recordset();
    if (!rs)
        return false;
    if (rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
    const bool stock = !clase.columnaArticulo.isEmpty();
    const bool nueva = *clase.editada == 0 || !goToId(rs, QStringLiteral("Id"), *clase.editada);
    if (nueva)
        rs->AddNew();
    else if (stock)
        ajustarStock(rs->Fields(clase.columnaArticulo).toString(), Decimal::fromVariant(rs->Fields(clase.columnaUnidades)));
    QString codigo;
    rs->setField(clase.columnaNumero, numero());
    for (qsizetype i = 0; i < clase.campos.size(); ++i) {
        const ClaseLinea::Campo &c = clase.campos.at(i);
        QVariant valor = leidos.at(i);
        if (c.valor == ClaseLinea::Mayusculas || c.valor == ClaseLinea::Articulo)
            valor = textoCaja(c.caja).toUpper();
        else if (c.valor == ClaseLinea::Texto)
            valor = textoCaja(c.caja);
        if (c.columna == clase.columnaArticulo)
            codigo = valor.toString();
        rs->setField(c.columna, valor);
    }
    rs->Update();
    if (nueva)
        lineaPropia(clase.tabla);
    // A line takes stock exactly when its own code is an article.
    if (stock)
        ajustarStock(codigo, -cantidad);
    recordar.guardar(neto);
    *clase.editada = 0;
    return true;
}

// The line of the grid's current row into the kind's boxes, to be accepted again; false when the row holds no
// line of the file.
bool ODTS::editarLinea(const ClaseLinea &clase)
{
    const int r = clase.rejilla->Row();
    if (r < 1 || r >= clase.rejilla->Rows())
        return false;
    const qint64 id = clase.rejilla->TextMatrix(r, clase.columnaId).toLongLong();
    Recordset *rs = clase.entrada->recordset();
    if (!rs)
        return false;
    if (rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
    if (!goToId(rs, QStringLiteral("Id"), id))
        return false;
    *clase.editada = id;
    for (const ClaseLinea::Campo &c : clase.campos) {
        const QString texto = textOf(rs, c.columna);
        if (c.valor == ClaseLinea::Articulo)
            mostrarCodigoArticulo(texto);
        else
            ponerTexto(c.caja, texto);
    }
    return true;
}

// The Delete key on a line of the grid hides it until the save purges it (a material's units go back to stock
// then); the totals follow.
void ODTS::borrarLinea(const ClaseLinea &clase, int KeyCode)
{
    const int r = clase.rejilla->Row();
    if (KeyCode != 46 || r < 1 || r >= clase.rejilla->Rows())
        return;
    clase.rejilla->setRowHeight(r, 0);
    clase.borradas->append(QString::number(r));
    SSTab1_Click(1);
}

Decimal ODTS::comprobarImporte(const Decimal &linea, const ClaseLinea &clase)
{
    Decimal suma = linea;
    for (int tabla : {LManoObra, LMateriales, LLibres}) {
        const ClaseLinea l = claseLinea(tabla);
        for (int r = 1; r < l.rejilla->Rows(); ++r) {
            if (l.rejilla->RowHeight(r) == 0)
                continue;
            if (tabla == clase.tabla && *clase.editada != 0 && l.rejilla->TextMatrix(r, l.columnaId).toLongLong() == *clase.editada)
                continue;  // the line being changed counts with its new amount
            if (const auto d = Decimal::parse(l.rejilla->TextMatrix(r, l.columnaImporte)))
                suma += *d;
        }
    }
    // The order's invoice amounts from that net amount: they throw when beyond the program's amounts.
    (void)workOrderInvoiceAmounts(suma);
    // As the totals count it once the line is listed: its amount as its grid shows it, to the cent.
    return suma - linea + linea.rounded(2);
}

// ---- labour ----

void ODTS::Combo1_Click()
{
    AdodcOperarios->setRecordSource(QStringLiteral("SELECT * From Operarios where Nombre=? ORDER BY Id_Ope"),
                                    {Combo1->currentText()});
    AdodcOperarios->Refresh();
    const Recordset *rs = AdodcOperarios->recordset();
    const QString departamento = textOf(rs, QStringLiteral("Departamento"));
    const QString codigo = textOf(rs, QStringLiteral("Codigo"));
    ComboDepartamento->setCurrentText(departamento);
    TxtCodigoOperario->setText(codigo);
}

void ODTS::ComboDepartamento_Click()
{
    AdodcDepartamentos->setRecordSource(QStringLiteral("SELECT * From PreciosHora where Departamento=?"),
                                        {ComboDepartamento->currentText()});
    AdodcDepartamentos->Refresh();
    const Recordset *rs = AdodcDepartamentos->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    // The department's price as a number; a price that is none (a text an older file holds) leaves the box empty
    // to be typed, never a value the department does not have.
    const QVariant precio = rs->Fields(1);
    std::optional<Decimal> d;
    if (precio.typeId() == QMetaType::QString)
        d = Decimal::parse(precio.toString());
    else if (!precio.isNull())
        d = Decimal::fromVariant(precio);
    TxtPrecioHr->setText(d ? d->plain() : QString());
}

void ODTS::OpcEntrada3_GotFocus()
{
    OpcEntrada3->setText(today());
}

void ODTS::OpcEntrada3_LostFocus()
{
    TxtFecha->setText(dateOf(OpcEntrada3));
}

void ODTS::KewlButtons4_Click()
{
    if (!aceptarLinea(claseLinea(LManoObra)))
        return;
    AdodcTrabajosRealizados->Refresh();
    leerManoObra();
    for (QLineEdit *e : {Combo4, TxtFecha, TxtTReal, TxtTFact, TxtPrecioHr})
        e->clear();
    TxtDesc->setText(QStringLiteral("0"));
    if (!Combo1->currentText().isEmpty())
        Combo1_Click();
    OpcEntrada3->setText(QString());
    SSTab1_Click(0);
}

void ODTS::MSHTrabajosRealizados_DblClick()
{
    if (!editarLinea(claseLinea(LManoObra)))
        return;
    // The operator and the date as the grid lists them.
    const int r = MSHTrabajosRealizados->Row();
    Combo1->setCurrentText(MSHTrabajosRealizados->TextMatrix(r, 1));
    OpcEntrada3->setText(MSHTrabajosRealizados->TextMatrix(r, 4));
}

void ODTS::MSHTrabajosRealizados_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    borrarLinea(claseLinea(LManoObra), KeyCode);
}

// ---- materials ----

void ODTS::TxtCodArt_Change()
{
    if (TxtCodArt->text().isEmpty() || EditandoMaterial) {
        EditandoMaterial = false;
        return;
    }
    AdodcArticulos->setRecordSource(Articulo, {TxtCodArt->text()});
    AdodcArticulos->Refresh();
    const Recordset *rs = AdodcArticulos->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    LabelDesdeAlmacen->setVisible(true);
    LabelSinAlmacen->setVisible(false);
    TxtArticulo->setText(textOf(rs, QStringLiteral("Nombre")));
    TxtPrecUnidad->setText(Decimal::fromVariant(rs->Fields(QStringLiteral("PrecioVenta"))).plain());
    TxtDescArt->setText(QStringLiteral("0"));
    const Decimal stock = Decimal::fromVariant(rs->Fields(QStringLiteral("StockInicial")));
    TxtStock->setText(stock.plain());
    if (stock <= Decimal())
        modal::MsgBox(QStringLiteral("No hay ninguna unidad del artículo en stock"), modal::Information);
    TxtUnidades->setText(QStringLiteral("1"));
}

void ODTS::TxtCodArt_LostFocus()
{
    if (TxtCodArt->text().isEmpty())
        return;
    if (esArticulo(TxtCodArt->text()))
        return;
    const int r = modal::MsgBox(QStringLiteral("No existe ningún articulo en la base de datos con este código. "
                                               "¿Desea crearlo ahora?"),
                                modal::YesNo, QStringLiteral("Articulo no registrado"));
    if (r == modal::Yes) {
        AltaArticulos *alta = form<AltaArticulos>();
        openChild(alta);
        alta->TxtCodigo->setText(TxtCodArt->text());
    }
    LabelSinAlmacen->setVisible(true);
    LabelDesdeAlmacen->setVisible(false);
    TxtArticulo->clear();
    TxtPrecUnidad->clear();
    TxtDescArt->setText(QStringLiteral("0"));
}

void ODTS::CmdBuscarCli_Click()
{
    openChild(form<BusquedaArticulos>());
}

void ODTS::TxtArticulo_KeyPress(int &KeyAscii)
{
    Q_UNUSED(KeyAscii);
    if (TxtCodArt->text().isEmpty()) {
        LabelSinAlmacen->setVisible(true);
        LabelDesdeAlmacen->setVisible(false);
    }
}

bool ODTS::esArticulo(const QString &codigo)
{
    if (codigo.trimmed().isEmpty())
        return false;
    AdodcArticulos->setRecordSource(Articulo, {codigo});
    AdodcArticulos->Refresh();
    const Recordset *rs = AdodcArticulos->recordset();
    return rs && rs->hasCurrent();
}

// Adds `cambio` to the stock of the article with the code, when there is one; computed exactly and stored rounded
// to 4 decimals.
void ODTS::ajustarStock(const QString &codigo, Decimal cambio)
{
    if (cambio.isZero() || !esArticulo(codigo))
        return;
    Recordset *rs = AdodcArticulos->recordset();
    const Decimal stock = Decimal::fromVariant(rs->Fields(QStringLiteral("StockInicial"))) + cambio;
    rs->setField(QStringLiteral("StockInicial"), stock);
    rs->Update();
    TxtStock->setText(stock.plain());
}

void ODTS::KewlButtons5_Click()
{
    if (!aceptarLinea(claseLinea(LMateriales)))
        return;
    TxtNODTmateriales->setText(numero());
    leerMateriales();
    RegistrosMateriales = AdodcMaterialesODT->recordset()->RecordCount();
    SSTab1_Click(1);
    EditandoMaterial = false;
    for (QLineEdit *e : {TxtCodArt, TxtArticulo, TxtUnidades, TxtPrecUnidad, TxtDescArt})
        e->clear();
}

// A material line's code shown back to be edited: the label tells whether its units come from the warehouse,
// and the article is not looked up again (the line keeps its own description and price).
void ODTS::mostrarCodigoArticulo(const QString &codigo)
{
    const bool articulo = esArticulo(codigo);
    LabelDesdeAlmacen->setVisible(articulo);
    LabelSinAlmacen->setVisible(!articulo);
    EditandoMaterial = TxtCodArt->text() != codigo;
    TxtCodArt->setText(codigo);
    EditandoMaterial = false;
}

void ODTS::MSHMateriales_DblClick()
{
    editarLinea(claseLinea(LMateriales));
}

void ODTS::MSHMateriales_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    borrarLinea(claseLinea(LMateriales), KeyCode);
}

// ---- free lines ----

void ODTS::KewlButtons6_Click()
{
    if (!aceptarLinea(claseLinea(LLibres)))
        return;
    leerLibres();
    RegistrosLineasLibres = AdodcLineasLibres->recordset()->RecordCount();
    for (QLineEdit *e : {Text13, Text9, Text10, Text11})
        e->clear();
    Text12->setText(QStringLiteral("0"));
    SSTab1_Click(2);
}

void ODTS::MSHLibres_DblClick()
{
    editarLinea(claseLinea(LLibres));
}

void ODTS::MSHLibres_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    borrarLinea(claseLinea(LLibres), KeyCode);
}
