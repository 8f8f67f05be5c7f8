#include "compras.h"

#include "altaarticulos.h"
#include "busquedaarticulos.h"
#include "busquedaodts.h"
#include "controls.h"
#include "format.h"
#include "keys.h"
#include "menu.h"
#include "modal.h"
#include "numbering.h"
#include "opcentrada.h"
#include "settings.h"
#include "typedbox.h"
#include "documentnumbers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace controls;

namespace {

const QString NoEsNumero = QStringLiteral("El valor introducido no es un número válido");
const QString OdtNoExiste = QStringLiteral("La orden de trabajo especificada no existe. No se pueden enviar articulos.");
const QString EntradaEnUso = QStringLiteral("El número de entrada utilizado ya existe");

}  // namespace

Compras::Compras() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("Compras"));
    setWindowTitle(QStringLiteral("Compras"));
}

void Compras::createControls()
{
    // Supplier.
    auto *proveedor = new QGroupBox(QStringLiteral("Proveedor:"), body());
    Text2 = box(proveedor, QStringLiteral("Text2"));
    Text4 = box(proveedor, QStringLiteral("Text4"));
    TxtId_Pro = hiddenBox(proveedor, QStringLiteral("TxtId_Pro"));
    for (QLineEdit *e : {Text2, Text4})
        e->setReadOnly(true);
    Text2->setMaximumWidth(100);
    auto *prov = new QHBoxLayout(proveedor);
    prov->addWidget(label(proveedor, QStringLiteral("Código:"), Text2));
    prov->addWidget(Text2);
    prov->addWidget(label(proveedor, QStringLiteral("Nombre:"), Text4));
    prov->addWidget(Text4, 1);
    prov->addWidget(TxtId_Pro);

    // Entry.
    TxtNAlbaran = box(body(), QStringLiteral("TxtNAlbaran"), 15);
    OpcFecha = new OpcEntrada(body());
    OpcFecha->setObjectName(QStringLiteral("OpcFecha"));
    OpcFecha->setTypeInput(OpcEntrada::TipoFecha);
    OpcFecha->setAccessibleName(QStringLiteral("FECHA:"));
    TxtEntrada = box(body(), QStringLiteral("TxtEntrada"), 20);
    TxtOdt = box(body(), QStringLiteral("TxtOdt"));
    CmdBuscarODT = pictureButton(body(), QStringLiteral("CmdBuscarODT"), QStyle::SP_FileDialogContentsView,
                               QStringLiteral("Buscar orden de trabajo"));
    auto *entrada = new QGridLayout;
    entrada->addWidget(label(body(), QStringLiteral("Nº ALBARAN:"), TxtNAlbaran), 0, 0);
    entrada->addWidget(TxtNAlbaran, 0, 1);
    auto *fecha = new QLabel(QStringLiteral("FECHA:"), body());
    fecha->setBuddy(OpcFecha->MaskEd());
    entrada->addWidget(fecha, 0, 2);
    entrada->addWidget(OpcFecha, 0, 3);
    entrada->addWidget(label(body(), QStringLiteral("Nº Entrada:"), TxtEntrada), 1, 0);
    entrada->addWidget(TxtEntrada, 1, 1);
    entrada->addWidget(label(body(), QStringLiteral("Enviar a ODT:"), TxtOdt), 1, 2);
    auto *odt = new QHBoxLayout;
    odt->addWidget(TxtOdt);
    odt->addWidget(CmdBuscarODT);
    entrada->addLayout(odt, 1, 3);

    // Line.
    auto *linea = new QGroupBox(body());
    TxtCodArt = box(linea, QStringLiteral("TxtCodArt"), 50);
    CmdBuscarCli = pictureButton(linea, QStringLiteral("CmdBuscarCli"), QStyle::SP_FileDialogContentsView,
                               QStringLiteral("Buscar artículo"));
    TxtArticulo = box(linea, QStringLiteral("TxtArticulo"));
    TxtUnidades = box(linea, QStringLiteral("TxtUnidades"));
    TxtPrecUnidad = box(linea, QStringLiteral("TxtPrecUnidad"));
    TxtDescArt = box(linea, QStringLiteral("TxtDescArt"));
    // Units, price and discount read as the program reads every typed number, and show back when left what the
    // line will take. Units and price take as many characters as the value shown back needs ("99.999.999,99"); the
    // discount is a whole percent.
    typedbox::attach(TxtUnidades, typedbox::Kind::Quantity, typedbox::Sign::Allowed);  // a return to the supplier
    typedbox::attach(TxtPrecUnidad, typedbox::Kind::Amount);
    typedbox::attach(TxtDescArt, typedbox::Kind::Discount);
    KewlButtons5 = pictureButton(linea, QStringLiteral("KewlButtons5"), QStyle::SP_ArrowDown, QStringLiteral("Añadir línea"));
    auto *lin = new QGridLayout(linea);
    lin->addWidget(label(linea, QStringLiteral("Cód. Artículo:"), TxtCodArt), 0, 0);
    lin->addWidget(label(linea, QStringLiteral("Artículo:"), TxtArticulo), 0, 2);
    lin->addWidget(label(linea, QStringLiteral("Unidades:"), TxtUnidades), 0, 3);
    lin->addWidget(label(linea, QStringLiteral("Precio Und:"), TxtPrecUnidad), 0, 4);
    lin->addWidget(label(linea, QStringLiteral("Desc:"), TxtDescArt), 0, 5);
    auto *codigo = new QHBoxLayout;
    codigo->addWidget(TxtCodArt);
    codigo->addWidget(CmdBuscarCli);
    lin->addLayout(codigo, 1, 0, 1, 2);
    lin->addWidget(TxtArticulo, 1, 2);
    lin->addWidget(TxtUnidades, 1, 3);
    lin->addWidget(TxtPrecUnidad, 1, 4);
    lin->addWidget(TxtDescArt, 1, 5);
    lin->addWidget(KewlButtons5, 1, 6);
    lin->setColumnStretch(2, 1);
    for (QLineEdit *e : {TxtUnidades, TxtPrecUnidad})
        e->setMaximumWidth(120);
    TxtDescArt->setMaximumWidth(50);

    MSHEntradas = grid(body(), QStringLiteral("MSHEntradas"));
    MSHEntradas->setAccessibleName(QStringLiteral("Líneas de la compra"));
    MSHEntradas->setToolTip(QStringLiteral("Haga doble clik para Editar o pulse Supr para Eliminar."));
    MSHEntradas->setMinimumHeight(220);

    TxtTotal = box(body(), QStringLiteral("TxtTotal"));
    TxtTotal->setReadOnly(true);
    TxtTotal->setMaximumWidth(140);
    TxtTotal->setAlignment(Qt::AlignRight);
    CmdGuardar = button(body(), QStringLiteral("CmdGuardar"), QStringLiteral("Guardar"));
    Command6 = button(body(), QStringLiteral("Command6"), QStringLiteral("Salir"));
    auto *pie = new QHBoxLayout;
    pie->addWidget(label(body(), QStringLiteral("TOTAL:"), TxtTotal));
    pie->addWidget(TxtTotal);
    pie->addStretch(1);
    pie->addWidget(CmdGuardar);
    pie->addWidget(Command6);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(proveedor);
    layout->addLayout(entrada);
    layout->addWidget(linea);
    layout->addWidget(MSHEntradas, 1);
    layout->addLayout(pie);

    AdodcProveedor = new DataControl(body());
    AdodcEntradas = new DataControl(body());
    AdodcArticulos = new DataControl(body());
    AdodcArticulos->setObjectName(QStringLiteral("AdodcArticulos"));  // the quick creation points it at a new article
    AdodcODT = new DataControl(body());
    AdodcMaterialesODT = new DataControl(body());
    AdodcProveedor->bind(Text2, QStringLiteral("Codigo_Pro"));
    AdodcProveedor->bind(Text4, QStringLiteral("Nombre"));
    AdodcProveedor->bind(TxtId_Pro, QStringLiteral("Id_Pro"));

    // Key filters.
    for (QWidget *w : std::initializer_list<QWidget *>{TxtNAlbaran, TxtEntrada, TxtOdt, TxtCodArt, TxtArticulo,
                                                       OpcFecha->MaskEd()})
        keys::install(w, keys::EnterAsTab | keys::UpperCase);
    for (QLineEdit *e : {TxtUnidades, TxtPrecUnidad, TxtDescArt})
        keys::install(e, keys::EnterAsTab | keys::Number);

    connect(TxtCodArt, &QLineEdit::textChanged, this, handler([this] { TxtCodArt_Change(); }));
    keys::onLostFocus(TxtCodArt, handler([this] { TxtCodArt_LostFocus(); }));
    connect(TxtEntrada, &QLineEdit::textChanged, this, handler([this] { TxtEntrada_Change(); }));
    keys::onLostFocus(TxtOdt, handler([this] { TxtOdt_LostFocus(); }));
    connect(CmdBuscarCli, &QPushButton::clicked, this, handler([this] { CmdBuscarCli_Click(); }));
    connect(CmdBuscarODT, &QPushButton::clicked, this, handler([this] { CmdBuscarODT_Click(); }));
    connect(KewlButtons5, &QPushButton::clicked, this, handler([this] { KewlButtons5_Click(); }));
    connect(MSHEntradas, &FlexGrid::DblClick, this, handler([this] { MSHEntradas_DblClick(); }));
    connect(MSHEntradas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHEntradas_KeyUp(k, s); }));
    connect(CmdGuardar, &QPushButton::clicked, this, handler([this] { CmdGuardar_Click(); }));
    connect(Command6, &QPushButton::clicked, this, handler([this] { Command6_Click(); }));
    resize(900, 600);
}

// ---- opening ----

void Compras::Form_Load()
{
    centre();
    loadedForm<Menu>()->setEnabled(false);
    LineasCompra.clear();
    OdtLinea.clear();
    Guardado = false;
    m_propuesto.clear();
    TxtNAlbaran->setText(QStringLiteral("No"));
    TxtTotal->setText(Decimal().fixed(2));
    TxtUnidades->setText(QStringLiteral("1"));
    TxtDescArt->setText(QStringLiteral("0"));
    OpcFecha->setText(numbering::today().toString(QStringLiteral("dd/MM/yyyy")));

    // The entry number follows the last stored purchase line's number.
    try {
        AdodcEntradas->setRecordSource(QStringLiteral("select top 1 NEntrada from Entradas order by Id_Ent desc"));
        AdodcEntradas->Refresh();
        const Recordset *rs = AdodcEntradas->recordset();
        const QString ultimo = rs->hasRows() ? rs->value(1, 0).toString() : QStringLiteral("a0");
        m_propuesto = SiguienteNumero(ultimo, ExpandirPatron(NumEntradas), 0);
        TxtEntrada->setText(m_propuesto);
    } catch (const DbError &) {
        // The window opens with what could be prepared.
    }

    MSHEntradas->setCols(8);
    MSHEntradas->setRows(PrimeraLinea);
    const QStringList cabeceras = {QString(), QStringLiteral("Codigo"), QStringLiteral("Articulo"),
                                   QStringLiteral("Unidades"), QStringLiteral("Precio"), QStringLiteral("Dto"),
                                   QStringLiteral("Importe"), QString()};
    for (int c = 0; c < cabeceras.size(); ++c)
        MSHEntradas->setTextMatrix(0, c, cabeceras.at(c));
    for (int r = 1; r < PrimeraLinea; ++r)
        MSHEntradas->setRowHeight(r, 0);
    // Units, price and amount wide enough for the largest values a line takes ("-999999999,9999" units, an amount
    // of fifteen digits); the description gives up what they need.
    const int anchos[] = {0, 1500, 4000, 1650, 1500, 600, 2450, 0};
    for (int c = 0; c < 8; ++c)
        MSHEntradas->setColWidth(c, anchos[c]);
    for (int c : {3, 4, 5, 6})
        MSHEntradas->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

// ---- the line being entered ----

bool Compras::articuloEncontrado() const
{
    const Recordset *rs = AdodcArticulos->recordset();
    return rs && rs->isOpen() && rs->hasCurrent();
}

void Compras::TxtCodArt_Change()
{
    if (!isLoaded())
        return;
    const QString codigo = TxtCodArt->text();
    if (!codigo.isEmpty()) {
        AdodcArticulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Codigo=?"), {codigo});
        AdodcArticulos->Refresh();
        if (articuloEncontrado()) {
            Recordset *rs = AdodcArticulos->recordset();
            TxtArticulo->setText(rs->Fields(2).toString());
            TxtPrecUnidad->setText(Decimal::fromVariant(rs->Fields(4)).plain());
            TxtDescArt->setText(QStringLiteral("0"));
            if (Decimal::fromVariant(rs->Fields(9)) <= Decimal())
                modal::MsgBox(QStringLiteral("No hay ninguna unidad del artículo en stock"), modal::Information);
            TxtArticulo->setReadOnly(true);
        } else {
            TxtArticulo->setReadOnly(false);
        }
    } else {
        // No code: nothing looked up, and no article is held for the line.
        AdodcArticulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Id_Art = -1"));
        AdodcArticulos->Refresh();
        TxtArticulo->setReadOnly(false);
    }
    TxtUnidades->setText(QStringLiteral("1"));
}

void Compras::TxtCodArt_LostFocus()
{
    if (TxtCodArt->text().isEmpty() || articuloEncontrado())
        return;
    TxtArticulo->clear();
    TxtPrecUnidad->clear();
    TxtDescArt->clear();
    if (modal::MsgBox(QStringLiteral("Articulo inexistente. ¿Desea crearlo?"), modal::YesNo) == modal::Yes) {
        // The quick creation takes the code from this window as it loads; this window stays enabled.
        openChild(form<AltaArticulos>(), true);
    }
}

void Compras::TxtEntrada_Change()
{
    // The number is checked as it will be stored: without the blanks around it.
    const QString numero = TxtEntrada->text().trimmed();
    if (!isLoaded() || numero.isEmpty())
        return;
    AdodcEntradas->setRecordSource(QStringLiteral("select * from Entradas where NEntrada=?"), {numero});
    AdodcEntradas->Refresh();
    if (AdodcEntradas->recordset()->hasRows()) {
        modal::MsgBox(EntradaEnUso, modal::Critical);
        TxtEntrada->setFocus();
    }
}

bool Compras::odtExiste(const QString &numero)
{
    AdodcODT->setRecordSource(QStringLiteral("SELECT NODT from ODTS where NODT=?"), {numero});
    AdodcODT->Refresh();
    return AdodcODT->recordset()->hasRows();
}

void Compras::TxtOdt_LostFocus()
{
    const QString odt = TxtOdt->text().trimmed();
    if (odt.isEmpty() || odtExiste(odt))
        return;
    modal::MsgBox(OdtNoExiste, modal::Critical);
    TxtOdt->setFocus();
}

void Compras::CmdBuscarCli_Click()
{
    openChild(form<BusquedaArticulos>());
}

void Compras::CmdBuscarODT_Click()
{
    openChild(form<BusquedaODTS>());
}

// The value of a line box as the line takes it; a text that is not one of its kind is refused with the layer's
// message and the focus goes back to the box.
bool Compras::numeroValido(QLineEdit *box, Decimal &valor)
{
    const typedbox::Reading r = typedbox::read(box);
    if (!r.valid || r.empty) {
        modal::MsgBox(r.valid ? NoEsNumero : r.refusal, modal::Critical);
        box->setFocus();
        return false;
    }
    valor = r.number;
    return true;
}

void Compras::KewlButtons5_Click()
{
    for (QLineEdit *e : {TxtCodArt, TxtArticulo, TxtUnidades, TxtPrecUnidad, TxtDescArt}) {
        if (e->text().isEmpty()) {
            modal::MsgBox(QStringLiteral("Debe completar todos los campos"), modal::Critical);
            return;
        }
    }
    Decimal unidades, precio, dto;
    if (!numeroValido(TxtUnidades, unidades) || !numeroValido(TxtPrecUnidad, precio) || !numeroValido(TxtDescArt, dto))
        return;
    // A code that names no article would leave the line without its article: the offer to create it comes again.
    if (!articuloEncontrado() || AdodcArticulos->recordset()->Fields(1).toString().compare(TxtCodArt->text(), Qt::CaseInsensitive) != 0) {
        TxtCodArt_LostFocus();
        return;
    }
    // The work order is checked again: no material goes to an order that does not exist.
    const QString odt = TxtOdt->text().trimmed();
    if (!odt.isEmpty() && !odtExiste(odt)) {
        modal::MsgBox(OdtNoExiste, modal::Critical);
        TxtOdt->setFocus();
        return;
    }
    // The amount and the purchase's total with it are worked out before the line joins the purchase: a product or
    // a sum beyond what an amount holds refuses the line (Decimal::Overflow) and the purchase stays as it was.
    const Decimal bruto = unidades * precio;
    const Decimal importeLinea = bruto - bruto * dto / Decimal(100);
    const Decimal totalConLinea = total() + importeLinea.rounded(2);

    LineaCompra l;
    l.Indice = LineasCompra.size();
    l.Id_Art = AdodcArticulos->recordset()->Fields(0).toLongLong();
    l.Codigo = TxtCodArt->text();
    l.Articulo = TxtArticulo->text();
    l.Precio = precio;
    l.Dto = int(dto.units() / Decimal::Scale);
    LineasCompra.append(l);

    const int r = MSHEntradas->Rows();
    MSHEntradas->setRows(r + 1);
    MSHEntradas->setTextMatrix(r, 0, QString::number(l.Indice));
    MSHEntradas->setTextMatrix(r, 1, l.Codigo);
    MSHEntradas->setTextMatrix(r, 2, l.Articulo);
    MSHEntradas->setTextMatrix(r, 3, unidades.plain());
    MSHEntradas->setTextMatrix(r, 4, precio.fixed(2));
    MSHEntradas->setTextMatrix(r, 5, QString::number(l.Dto));
    MSHEntradas->setTextMatrix(r, 6, importeLinea.fixed(2));
    MSHEntradas->setTextMatrix(r, 7, QString::number(l.Id_Art));
    MSHEntradas->setRow(r);
    if (!odt.isEmpty())
        OdtLinea.insert(r, odt);

    limpiarLinea();
    TxtTotal->setText(totalConLinea.fixed(2));
}

void Compras::limpiarLinea()
{
    TxtCodArt->clear();
    TxtArticulo->clear();
    TxtPrecUnidad->clear();
    TxtUnidades->setText(QStringLiteral("1"));
    TxtDescArt->setText(QStringLiteral("0"));
}

// ---- the lines ----

bool Compras::esLinea(int fila) const
{
    return fila >= PrimeraLinea && fila < MSHEntradas->Rows() && MSHEntradas->RowHeight(fila) != 0;
}

Decimal Compras::importe(int fila) const
{
    // From the line's record and its units: the amount shown may be too long to read back.
    const LineaCompra &l = LineasCompra.at(MSHEntradas->TextMatrix(fila, 0).toInt());
    const Decimal unidades = Decimal::parse(MSHEntradas->TextMatrix(fila, 3)).value_or(Decimal());
    const Decimal bruto = unidades * l.Precio;
    return bruto - bruto * Decimal(l.Dto) / Decimal(100);
}

Decimal Compras::total() const
{
    // The amounts as the grid shows them, to the cent.
    Decimal suma;
    for (int r = PrimeraLinea; r < MSHEntradas->Rows(); ++r) {
        if (esLinea(r))
            suma += importe(r).rounded(2);
    }
    return suma;
}

void Compras::calcularTotal()
{
    TxtTotal->setText(total().fixed(2));
}

void Compras::MSHEntradas_DblClick()
{
    const int r = MSHEntradas->Row();
    if (!esLinea(r))
        return;
    const LineaCompra l = LineasCompra.value(MSHEntradas->TextMatrix(r, 0).toInt());
    const QString unidades = MSHEntradas->TextMatrix(r, 3);
    TxtCodArt->setText(l.Codigo);
    TxtUnidades->setText(unidades);
    TxtPrecUnidad->setText(l.Precio.plain());
    TxtDescArt->setText(QString::number(l.Dto));
    MSHEntradas->setRowHeight(r, 0);
    OdtLinea.remove(r);
}

void Compras::MSHEntradas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 46 && esLinea(MSHEntradas->Row())) {
        MSHEntradas->setRowHeight(MSHEntradas->Row(), 0);
        OdtLinea.remove(MSHEntradas->Row());
    }
    calcularTotal();
}

// ---- save and close ----

void Compras::CmdGuardar_Click()
{
    if (GuardarCompra() == Guardar::Hecho)
        Unload();
}

void Compras::Command6_Click()
{
    Unload();
}

Compras::Guardar Compras::GuardarCompra()
{
    bool hayLineas = false;
    for (int r = PrimeraLinea; r < MSHEntradas->Rows(); ++r)
        hayLineas = hayLineas || esLinea(r);
    if (!hayLineas) {
        modal::MsgBox(QStringLiteral("No hay detalles de compra"), modal::Critical);
        return Guardar::SinLineas;
    }
    const typedbox::Reading fecha = typedbox::read(typedbox::Kind::Date, OpcFecha->Text());
    if (!fecha.valid || fecha.empty) {
        modal::MsgBox(typedbox::notADate(), modal::Critical);
        OpcFecha->setFocus();
        return Guardar::FechaNoValida;
    }

    // From here the purchase is written: the file is held, and what is read decides the entry number, the stock
    // and the work orders the materials go to.
    UserAction::lockForWriting();
    auto db = Database::open(AdodcEntradas->databasePath());
    // The proposal, when another workstation has stored it meanwhile, moves on to the next free number. A number typed
    // by hand is kept even when it is in use (the window warned as it was typed): the lines join that entry.
    int desplazamiento = 0;
    const QString tecleado = TxtEntrada->text().trimmed();
    const bool propuesta = tecleado == m_propuesto.trimmed();
    const std::optional<QString> numero = !propuesta ? std::optional<QString>(tecleado) : numberOnSave(
        tecleado, m_propuesto,
        [&db](const QString &n) {
            return db->scalar(QStringLiteral("select count(*) from Entradas where NEntrada=?"), {n}).toInt() > 0;
        },
        [&] { return newNumber(db, QStringLiteral("Entradas"), QStringLiteral("NEntrada"), NumEntradas, desplazamiento++); });
    if (!numero || numero->isEmpty()) {
        // Nothing was written: the file is let go before the user reads why.
        UserAction::storeNow();
        modal::MsgBox(EntradaEnUso, modal::Critical);
        TxtEntrada->setFocus();
        return Guardar::NumeroEnUso;
    }
    // A work order removed since its lines were added gets no material line.
    for (int r = PrimeraLinea; r < MSHEntradas->Rows(); ++r) {
        if (esLinea(r) && !OdtLinea.value(r).isEmpty() && !odtExiste(OdtLinea.value(r))) {
            UserAction::storeNow();
            modal::MsgBox(OdtNoExiste, modal::Critical);
            return Guardar::OdtInexistente;
        }
    }
    if (*numero != TxtEntrada->text()) {
        // The box shows the number stored (it was checked just now: no warning about it).
        const QSignalBlocker callada(TxtEntrada);
        TxtEntrada->setText(*numero);
        m_propuesto = *numero;
    }

    // Every row of the purchase is stored, or none: a failure undoes the entry rows, articles and materials and
    // leaves the window open with its lines.
    Database::Action accion(db);
    AdodcEntradas->setRecordSource(QStringLiteral("select * from Entradas where Id_Ent = -1"));
    AdodcEntradas->Refresh();
    AdodcMaterialesODT->setRecordSource(QStringLiteral("select * from MaterialesODT where Id = -1"));
    AdodcMaterialesODT->Refresh();
    Recordset *entradas = AdodcEntradas->recordset();
    Recordset *materiales = AdodcMaterialesODT->recordset();
    for (int r = PrimeraLinea; r < MSHEntradas->Rows(); ++r) {
        if (!esLinea(r))
            continue;
        const LineaCompra &l = LineasCompra.at(MSHEntradas->TextMatrix(r, 0).toInt());
        const QString codigo = MSHEntradas->TextMatrix(r, 1);
        const Decimal unidades = Decimal::parse(MSHEntradas->TextMatrix(r, 3)).value_or(Decimal());
        const Decimal precioMostrado = l.Precio.rounded(2);
        const int dto = MSHEntradas->TextMatrix(r, 5).toInt();

        entradas->AddNew();
        entradas->setFieldText(1, TxtId_Pro->text());
        entradas->setField(2, MSHEntradas->TextMatrix(r, 7).toLongLong());
        entradas->setField(3, unidades);
        entradas->setField(4, dto);
        entradas->setField(5, *numero);
        entradas->setField(6, fecha.date);
        entradas->setField(7, TxtNAlbaran->text());
        entradas->setField(8, l.Precio);
        entradas->Update();

        AdodcArticulos->setRecordSource(QStringLiteral("Select * from Articulos where Codigo=?"), {codigo});
        AdodcArticulos->Refresh();
        Recordset *articulo = AdodcArticulos->recordset();
        if (articulo->hasCurrent()) {
            const Decimal stock = Decimal::fromVariant(articulo->Fields(9)) + unidades;
            articulo->setField(9, stock);
            articulo->setField(4, precioMostrado);
            articulo->setField(5, dto);
            articulo->setFieldText(10, TxtId_Pro->text());
            articulo->Update();
        }

        const QString odt = OdtLinea.value(r);
        if (!odt.isEmpty()) {
            materiales->AddNew();
            materiales->setField(1, odt);
            materiales->setField(2, codigo);
            materiales->setField(3, unidades);
            materiales->setField(4, precioMostrado);
            materiales->setField(5, dto);
            materiales->setField(6, MSHEntradas->TextMatrix(r, 2));
            materiales->Update();
        }
    }
    accion.commit();
    Guardado = true;
    return Guardar::Hecho;
}

void Compras::Form_Unload(bool &cancel)
{
    // Yes stores the purchase as "Guardar" does; a save refused for want of lines still closes, one refused for
    // its date, its entry number or a work order keeps the window open to mend it, and a failing one keeps it
    // open with its lines.
    if (!Guardado && modal::MsgBox(QStringLiteral("¿Desea guardar los cambios realizados?"), modal::YesNo) == modal::Yes) {
        const Guardar hecho = GuardarCompra();
        if (hecho != Guardar::Hecho && hecho != Guardar::SinLineas) {
            cancel = true;
            return;
        }
    }
    closeDataControls({AdodcProveedor, AdodcEntradas, AdodcArticulos, AdodcODT, AdodcMaterialesODT});
}
