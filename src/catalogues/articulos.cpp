/*
 * Implements the article editor: createControls builds the "General" and "Historial" tabs, binds
 * the article boxes to the columns of AdodcArticulos and wires the handlers through the
 * RecordEditor m_articulo, which tells browsing from editing. Form_Load reads the article list,
 * the warehouses and the families; New, Modify, Save, Cancel and Delete move m_articulo through
 * its states, and a save or cancel rereads the full list. Each change of the hidden id reloads the
 * supplier name and the purchase and counter-sale histories, and each change of the code while
 * browsing reloads the work-order history. m_cerrando keeps these handlers from querying while the
 * window closes. The family and warehouse windows are reached through a registry filled by
 * setCatalogueWindow.
 */
#include "articulos.h"

#include "application.h"
#include "database.h"
#include "busquedaarticulos.h"
#include "passover.h"
#include "numberboxes.h"
#include "controls.h"
#include "recordwindow.h"
#include "format.h"
#include "keys.h"
#include "likerange.h"
#include "modal.h"
#include "recordnavigation.h"
#include "numbering.h"
#include "headersort.h"
#include "currentrecord.h"
#include "settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace controls;

const QString Articulos::ListaCompleta = QStringLiteral(
    "SELECT Articulos.*, Proveedores.Nombre FROM Articulos LEFT JOIN Proveedores ON Articulos.Id_Proveedor = "
    "Proveedores.Id_Pro order by Articulos.Codigo asc");

namespace {

// The where clause matches any non-null code, so this lists the same articles as ListaCompleta
// except those with no code.
const QString ListaAlCargar = QStringLiteral(
    "SELECT Articulos.*, Proveedores.Nombre FROM Articulos LEFT JOIN Proveedores ON Articulos.Id_Proveedor = "
    "Proveedores.Id_Pro where Codigo like '%' order by Articulos.Codigo asc");
const QString Obligatorios =
    QStringLiteral("Los campos Codigo, Descripción, Stock actual y Precio de venta son obligatorios");
const QString CodigoRepetido = QStringLiteral("Ya existe un artículo con este código");

// A function-local static shared by every Articulos window: setCatalogueWindow writes it and
// abrirCatalogo reads it. Registering a name a second time replaces the earlier factory, since
// QHash::insert overwrites.
QHash<QString, std::function<Form *()>> &ventanasCatalogo()
{
    static QHash<QString, std::function<Form *()>> ventanas;
    return ventanas;
}

// A number in a box, an empty or unreadable box counting as 0.
double numero(const QString &texto)
{
    return fmt::parseNumber(texto.trimmed()).value_or(0.0);
}

using currentrecord::idOf;

// Fills an editable list without touching what it shows (nor the column it is bound to).
void anadirEntradas(QComboBox *combo, const QStringList &entradas)
{
    // Signals are blocked so that no handler runs while the list fills. The edit text is put back
    // because adding items to an empty combo makes the first item current and so replaces the text
    // shown.
    const QSignalBlocker quieto(combo);
    const QString texto = combo->currentText();
    combo->addItems(entradas);
    combo->setEditText(texto);
}

// Money cells of a history grid: "1234.5" becomes "1.234,50".
void columnaDinero(FlexGrid *grid, int col)
{
    // Row 0 holds the headers, so data starts at row 1.
    for (int fila = 1; fila < grid->Rows(); ++fila) {
        QString texto = grid->TextMatrix(fila, col);
        if (texto.isEmpty())
            continue;
        // The point is turned into a comma before parsing; a cell that still does not parse is
        // left as it was.
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
        if (const auto v = fmt::parseNumber(texto))
            grid->setTextMatrix(fila, col, fmt::money(*v));
    }
}


// Column widths (twips, -1 the default; dates and headers such as "Cantidad" are given room to be read whole) and headers ("" keeps the query's column name).
void formatear(FlexGrid *grid, const QList<int> &anchos, const QStringList &cabeceras)
{
    // A width of 0 gives the first column, an id in every history query, no room.
    for (int c = 0; c < anchos.size(); ++c)
        grid->setColWidth(c, anchos.at(c));
    // Headers are bounded by the grid's column count, so a shorter result leaves the extra headers
    // unused.
    for (int c = 0; c < cabeceras.size() && c < grid->Cols(); ++c)
        if (!cabeceras.at(c).isEmpty())
            grid->setTextMatrix(0, c, cabeceras.at(c));
}

}  // namespace

Articulos::Articulos() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("Articulos"));
    setWindowTitle(QStringLiteral("Artículos"));
}

void Articulos::setCatalogueWindow(const QString &nombre, std::function<Form *()> ventana)
{
    ventanasCatalogo().insert(nombre, std::move(ventana));
}

QList<QLineEdit *> Articulos::boxes() const
{
    return {TxtCodigo, txtDescripcion, TxtReferencia, txtStockA, txtStockM, txtPrecioVenta, TxtDescuento};
}

// ---- building the window ----

void Articulos::createControls()
{
    // Emptied before crearGeneral fills it through recordwindow::navigation, so it holds only the
    // buttons of this build.
    KewlButtons1.clear();

    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(crearGeneral(), QStringLiteral("General"));
    SSTab1->addTab(crearHistorial(), QStringLiteral("Historial"));
    SSTab1->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(SSTab1, 1);

    // The data controls come after the tabs because the boxes they bind are created in
    // crearGeneral.
    AdodcArticulos = new DataControl(body());
    AdodcAlmacenes = new DataControl(body());
    AdodcFamilia = new DataControl(body());
    AdodcProveedores = new DataControl(body());
    AdodcEntradas = new DataControl(body());
    AdodcRecambios = new DataControl(body());
    AdodcReparaciones = new DataControl(body());
    AdodcInutil = new DataControl(body());

    // The minimum before the stock, so that the low-stock label compares the stock with the minimum of the
    // same article; the supplier's id before the article's, which reads it.
    AdodcArticulos->bind(TxtCodigo, QStringLiteral("Codigo"));
    AdodcArticulos->bind(txtDescripcion, QStringLiteral("Articulos.Nombre"));
    AdodcArticulos->bind(TxtReferencia, QStringLiteral("Referencia"));
    AdodcArticulos->bind(txtStockM, QStringLiteral("StockMinimo"));
    AdodcArticulos->bind(txtStockA, QStringLiteral("StockInicial"));
    AdodcArticulos->bind(txtPrecioVenta, QStringLiteral("PrecioVenta"));
    AdodcArticulos->bind(TxtDescuento, QStringLiteral("Descuento"));
    AdodcArticulos->bind(ComboUbicacion, QStringLiteral("Almacen"));
    AdodcArticulos->bind(ComboFamilia, QStringLiteral("Familia"));
    AdodcArticulos->bind(TxtId_Pro, QStringLiteral("Id_Proveedor"));
    AdodcArticulos->bind(TxtId, QStringLiteral("Id_Art"));

    // As designed: boxes and lists locked; Nuevo, Salir, the search and the navigation enabled.
    m_articulo.attach(AdodcArticulos, recordwindow::editorButtons(*this));
    recordwindow::navigationAndSearch(*this, m_articulo, CmdBuscarArt, &Articulos::CmdBuscarArt_Click);
    m_articulo.setBoxes(boxes());
    m_articulo.setEditOnly({ComboUbicacion, ComboFamilia, ComboProveedor, CmdNuevaFamilia, CmdNuevaUbicacion});
    // Hidden until txtStockA_Change compares the stock with the minimum.
    LblAlerta->setVisible(false);

    // Key filters. The stock shown may be below zero (more sold than held), and is saved back so.
    articleboxes::prepareKeys(*this, typedbox::Sign::Allowed);
    // The lists get the same Enter-as-Tab and capitals as the description.
    for (QComboBox *c : {ComboUbicacion, ComboFamilia, ComboProveedor})
        keys::install(c, keys::EnterAsTab | keys::UpperCase);

    // Handlers.
    m_articulo.connect(this, recordwindow::handlers<Articulos>());
    connect(CmdNuevaFamilia, &QPushButton::clicked, this, handler([this] { CmdNuevaFamilia_Click(); }));
    connect(CmdNuevaUbicacion, &QPushButton::clicked, this, handler([this] { CmdNuevaUbicacion_Click(); }));
    connect(TxtId, &QLineEdit::textChanged, this, handler([this] { TxtId_Change(); }));
    connect(TxtCodigo, &QLineEdit::textChanged, this, handler([this] { TxtCodigo_Change(); }));
    keys::onLostFocus(TxtCodigo, handler([this] { TxtCodigo_LostFocus(); }));
    connect(txtStockA, &QLineEdit::textChanged, this, handler([this] { txtStockA_Change(); }));
    connect(txtPrecioVenta, &QLineEdit::textChanged, this, [this] { mostrarPrecio(); });
    // activated fires only when the user picks an entry, not on setEditText, so TxtId_Pro changes
    // only on a real choice.
    connect(ComboProveedor, &QComboBox::activated, this, handler([this] { ComboProveedor_Click(); }));
    connect(MSHEntradas, &FlexGrid::Click, this, handler([this] { MSHEntradas_Click(); }));
    connect(MSHRecambios, &FlexGrid::Click, this, handler([this] { MSHRecambios_Click(); }));
    connect(MSHReparaciones, &FlexGrid::Click, this, handler([this] { MSHReparaciones_Click(); }));

    resize(900, 520);
}

QWidget *Articulos::crearGeneral()
{
    auto *pagina = new QWidget(body());

    // The boxes must exist before the grid layout below places them.
    articleboxes::create(pagina, *this);
    TxtId = hiddenBox(pagina, QStringLiteral("TxtId"));
    TxtId_Pro = hiddenBox(pagina, QStringLiteral("TxtId_Pro"));
    CmdBuscarArt = pictureButton(pagina, QStringLiteral("CmdBuscarArt"), QStyle::SP_FileDialogContentsView,
                               QStringLiteral("Buscar artículo"));

    LblAlerta = new QLabel(QStringLiteral(" STOCK BAJO MÍNIMO"), pagina);
    LblAlerta->setObjectName(QStringLiteral("LblAlerta"));
    LblAlerta->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The boxes stay where they are whether the warning shows or not.
    QSizePolicy sitio = LblAlerta->sizePolicy();
    sitio.setRetainSizeWhenHidden(true);
    LblAlerta->setSizePolicy(sitio);

    auto *navegar = new QHBoxLayout;
    recordwindow::navigation(pagina, navegar, KewlButtons1,
                      {QStringLiteral("Primer artículo"), QStringLiteral("Artículo anterior"),
                       QStringLiteral("Artículo siguiente"), QStringLiteral("Último artículo")});

    CmdNuevaUbicacion = button(pagina, QStringLiteral("CmdNuevaUbicacion"), QStringLiteral("Nueva Ubicación"));
    CmdNuevaFamilia = button(pagina, QStringLiteral("CmdNuevaFamilia"), QStringLiteral("   Nueva   Familia"));

    auto *datos = new QGridLayout;
    // Columns 1 and 3 hold the boxes and take the spare width; columns 0 and 2 hold the labels.
    datos->setColumnStretch(1, 1);
    datos->setColumnStretch(3, 1);
    int fila = 0;
    datos->addWidget(label(pagina, QStringLiteral("*Código:"), TxtCodigo), fila, 0);
    auto *codigo = new QHBoxLayout;
    TxtCodigo->setMinimumWidth(140);
    codigo->addWidget(TxtCodigo);
    codigo->addWidget(CmdBuscarArt);
    codigo->addStretch(1);
    codigo->addLayout(navegar);
    // The code row spans columns 1 to 4: code box, search button, then the navigation buttons
    // pushed right by the stretch.
    datos->addLayout(codigo, fila, 1, 1, 4);
    ++fila;
    datos->addWidget(label(pagina, QStringLiteral("*Descripción:"), txtDescripcion), fila, 0);
    datos->addWidget(txtDescripcion, fila, 1, 1, 4);
    ++fila;
    datos->addWidget(label(pagina, QStringLiteral("Referencia:"), TxtReferencia), fila, 0);
    datos->addWidget(TxtReferencia, fila, 1, 1, 2);
    ++fila;
    datos->addWidget(label(pagina, QStringLiteral("*Stock actual:"), txtStockA), fila, 0);
    datos->addWidget(txtStockA, fila, 1);
    datos->addWidget(label(pagina, QStringLiteral("Stock mínimo:"), txtStockM), fila, 2);
    datos->addWidget(txtStockM, fila, 3);
    datos->addWidget(LblAlerta, fila, 4);
    ++fila;
    datos->addWidget(label(pagina, QStringLiteral("*Precio de venta:"), txtPrecioVenta), fila, 0);
    datos->addWidget(txtPrecioVenta, fila, 1);
    datos->addWidget(label(pagina, QStringLiteral("Desc. %:"), TxtDescuento), fila, 2);
    datos->addWidget(TxtDescuento, fila, 3);
    ++fila;
    datos->addWidget(label(pagina, QStringLiteral("Ubicación:"), ComboUbicacion), fila, 0);
    datos->addWidget(ComboUbicacion, fila, 1, 1, 2);
    datos->addWidget(CmdNuevaUbicacion, fila, 3);
    ++fila;
    datos->addWidget(label(pagina, QStringLiteral("Familia:"), ComboFamilia), fila, 0);
    datos->addWidget(ComboFamilia, fila, 1, 1, 2);
    datos->addWidget(CmdNuevaFamilia, fila, 3);
    ++fila;
    datos->addWidget(label(pagina, QStringLiteral("Proveedor:"), ComboProveedor), fila, 0);
    datos->addWidget(ComboProveedor, fila, 1, 1, 3);

    auto *barra = new QGroupBox(pagina);
    barra->setObjectName(QStringLiteral("FrameBotones"));
    barra->setLayout(recordwindow::buttons(barra, *this));

    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(datos);
    layout->addStretch(1);
    layout->addWidget(barra);
    return pagina;
}

QWidget *Articulos::crearHistorial()
{
    auto *pagina = new QWidget(body());
    SSTab2 = new QTabWidget(pagina);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    // Created in the order of the SSTab2 tabs, so tab indices 0, 1 and 2 match the header's
    // numbering.
    MSHEntradas = grid(SSTab2, QStringLiteral("MSHEntradas"), QStringLiteral("Entradas"));
    MSHRecambios = grid(SSTab2, QStringLiteral("MSHRecambios"), QStringLiteral("Venta Recambios"));
    MSHReparaciones = grid(SSTab2, QStringLiteral("MSHReparaciones"), QStringLiteral("Reparaciones"));
    SSTab2->addTab(MSHEntradas, QStringLiteral("Entradas"));
    SSTab2->addTab(MSHRecambios, QStringLiteral("Venta Recambios"));
    SSTab2->addTab(MSHReparaciones, QStringLiteral("Reparaciones"));
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(SSTab2);
    return pagina;
}

// ---- opening and closing ----

void Articulos::Form_Load()
{
    using passover::step;
    // Both flags are reset at each load, so the location and family lists are filled again from
    // this load's data.
    m_cerrando = false;
    m_listasLlenas = false;
    centre();
    step([this] {
        AdodcArticulos->setRecordSource(ListaAlCargar);
        AdodcArticulos->Refresh();
    });
    step([this] {
        AdodcAlmacenes->setRecordSource(QStringLiteral("select * from Almacenes order by Almacen asc"));
        AdodcAlmacenes->Refresh();
    });
    step([this] {
        AdodcFamilia->setRecordSource(QStringLiteral("select * from Familias order by Familia asc"));
        AdodcFamilia->Refresh();
    });
    // Tells m_articulo whether there is any article to browse.
    m_articulo.loaded(currentrecord::hasRows(AdodcArticulos));
}

void Articulos::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Closing drops what is being typed with the list: only "Guardar" stores an article.
    m_cerrando = true;
    closeDataControls({AdodcAlmacenes, AdodcArticulos, AdodcEntradas, AdodcFamilia, AdodcRecambios, AdodcReparaciones,
                       AdodcProveedores});
}

void Articulos::CmdSalir_Click()
{
    Unload();
}

// The full list again, in code order: its first article is shown.
void Articulos::releerLista()
{
    // Whatever is pending on the current recordset is dropped before the record source is
    // replaced.
    m_articulo.dropPending();
    AdodcArticulos->setRecordSource(ListaCompleta);
    AdodcArticulos->Refresh();
}

// While browsing, the price reads as money ("1.234,50 €"); while editing it is the plain number being typed.
void Articulos::mostrarPrecio()
{
    // Returns while editing so that the number being typed is not reformatted. setText below fires
    // textChanged again; the " €" check ends that second call.
    if (!AdodcArticulos || !AdodcArticulos->showing() || m_articulo.editing())
        return;
    const QString texto = txtPrecioVenta->text();
    if (texto.endsWith(QStringLiteral(" €")))
        return;
    if (const auto v = fmt::parseNumber(texto))
        txtPrecioVenta->setText(fmt::money(*v) + QStringLiteral(" €"));
}

// ---- the article record ----

QString Articulos::codigoNuevo()
{
    // Codes are compared in capitals, so a code differing only in case counts as taken. Example:
    // prefix "A" with "A0001" and "a0002" stored gives used {"A0001","A0002"}, so "A0003" is
    // returned. The padding is a minimum, so counter 10000 gives "A10000".
    const QString prefijo = ExpandirPatron(NumArticulos);
    // Every code under the prefix, in one query; the lowest free counter from 0001 up is the new one.
    const Recordset codigos(Database::open(RutaBD), QStringLiteral("select Codigo from Articulos where Codigo like ? escape '\\'"),
                            {likerange::literal(prefijo) + QLatin1Char('%')});
    QSet<QString> usados;
    for (int i = 1; i <= codigos.RecordCount(); ++i)
        usados.insert(codigos.value(i, 0).toString().toUpper());
    qlonglong n = 1;
    auto candidato = [&] { return prefijo + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); };
    while (usados.contains(candidato().toUpper()))
        ++n;
    return candidato();
}

void Articulos::CmdNuevo_Click()
{
    // The record source is the code just found free, so the recordset normally opens empty and
    // only hosts the AddNew.
    m_articulo.startNew();
    m_articulo.dropPending();
    const QString codigo = codigoNuevo();
    AdodcArticulos->setRecordSource(QStringLiteral("SELECT * From Articulos Where Codigo=?"), {codigo});
    AdodcArticulos->Refresh();
    AdodcArticulos->recordset()->AddNew();
    TxtCodigo->setText(codigo);
    // The three lists are not cleared here; they keep the text they showed.
    for (QLineEdit *e : {txtDescripcion, TxtReferencia, txtStockA, txtStockM, txtPrecioVenta, TxtDescuento})
        e->clear();
    TxtCodigo->setFocus();
    llenarListas();
}

void Articulos::CmdModificar_Click()
{
    if (!m_articulo.modify())
        return;
    // The price as the number it is, for typing.
    if (const auto v = fmt::parseNumber(txtPrecioVenta->text().remove(QStringLiteral(" €")))) {
        const QSignalBlocker quieto(txtPrecioVenta);
        txtPrecioVenta->setText(fmt::plainNumber(*v));
    }
    txtDescripcion->setFocus();
    llenarListas();
}

void Articulos::llenarListas()
{
    // The locations and families as they were when the window opened, once; the suppliers afresh each time.
    if (!m_listasLlenas) {
        m_listasLlenas = true;
        auto columna = [](DataControl *d, const QString &campo) {
            QStringList out;
            const Recordset *rs = d->recordset();
            if (!rs || !rs->isOpen())
                return out;
            const int i = rs->fieldIndex(campo);
            for (int r = 1; i >= 0 && r <= rs->RecordCount(); ++r)
                out << rs->value(r, i).toString();
            return out;
        };
        anadirEntradas(ComboUbicacion, columna(AdodcAlmacenes, QStringLiteral("Almacen")));
        anadirEntradas(ComboFamilia, columna(AdodcFamilia, QStringLiteral("Familia")));
    }
    {
        const QSignalBlocker quieto(ComboProveedor);
        // The supplier list is emptied keeping the text shown, so the bound supplier name survives
        // the refill.
        const QString texto = ComboProveedor->currentText();
        ComboProveedor->clear();
        ComboProveedor->setEditText(texto);
    }
    AdodcProveedores->setRecordSource(QStringLiteral("select Id_Pro,Nombre from Proveedores order by Nombre asc"));
    AdodcProveedores->Refresh();
    QStringList nombres;
    const Recordset *rs = AdodcProveedores->recordset();
    for (int r = 1; r <= rs->RecordCount(); ++r)
        nombres << rs->value(r, 1).toString();
    anadirEntradas(ComboProveedor, nombres);
}

void Articulos::ComboProveedor_Click()
{
    const QString nombre = ComboProveedor->currentText();
    // The id is found by exact name; if no supplier has that name, TxtId_Pro keeps its previous
    // id.
    AdodcProveedores->setRecordSource(QStringLiteral("select Id_Pro,Nombre from Proveedores where Nombre=?"), {nombre});
    AdodcProveedores->Refresh();
    const Recordset *rs = AdodcProveedores->recordset();
    if (rs->hasCurrent())
        TxtId_Pro->setText(rs->Fields(0).toString());
}

bool Articulos::codigoRepetido(const QString &codigo)
{
    // An empty code is not a clash here; the required-field check in CmdGuardar_Click handles it.
    if (codigo.isEmpty())
        return false;
    // The article being modified does not clash with its own stored row.
    const Recordset *rs = AdodcArticulos->recordset();
    QVariant propio;
    // While adding, propio stays null, so any stored row with the code is a clash. While
    // modifying, rows with its own Id_Art are skipped: modifying id 7, rows {7} give no clash,
    // rows {7, 9} clash at 9.
    if (rs && rs->isOpen() && rs->hasCurrent() && rs->editMode() != Recordset::EditAdd)
        propio = rs->Fields(QStringLiteral("Id_Art"));
    const Recordset mismos(Database::open(RutaBD), QStringLiteral("Select Id_Art from Articulos where Codigo=?"), {codigo});
    for (int r = 1; r <= mismos.RecordCount(); ++r) {
        if (propio.isNull() || !propio.isValid() || mismos.value(r, 0).toLongLong() != propio.toLongLong())
            return true;
    }
    return false;
}

void Articulos::CmdGuardar_Click()
{
    if (!m_articulo.requireCurrent())
        return;
    // The checks run in order: required boxes, then a repeated code, then the number boxes; the
    // first failure shows its message and stops the save.
    if (TxtCodigo->text().isEmpty() || txtDescripcion->text().isEmpty() || txtStockA->text().isEmpty()
        || txtPrecioVenta->text().isEmpty()) {
        modal::MsgBox(Obligatorios, modal::Critical);
        txtDescripcion->setFocus();
        return;
    }
    // A code another article has is never stored.
    if (codigoRepetido(TxtCodigo->text())) {
        modal::MsgBox(CodigoRepetido, modal::Critical);
        TxtCodigo->setFocus();
        return;
    }
    // A number box holding a text that is no value of its kind refuses the save.
    for (QLineEdit *e : {txtStockA, txtStockM, txtPrecioVenta, TxtDescuento})
        numberboxes::read(e);
    Recordset *rs = AdodcArticulos->recordset();
    // The description is written to the row by its qualified column name just before Update.
    rs->setField(QStringLiteral("Articulos.Nombre"), txtDescripcion->text());
    rs->Update();

    m_articulo.saved();
    releerLista();
}

void Articulos::CmdCancelar_Click()
{
    m_articulo.cancel();
    txtDescripcion->setFocus();
    releerLista();
}

void Articulos::CmdEliminar_Click()
{
    // A new article not yet stored has nothing to delete either.
    if (!m_articulo.requireStored())
        return;
    Recordset *rs = AdodcArticulos->recordset();
    // Nothing is deleted unless the answer is Yes.
    if (modal::MsgBox(QStringLiteral("Seguro que quiere eliminar el artículo ") + txtDescripcion->text(), modal::YesNo)
        != modal::Yes)
        return;
    // Pending edits are dropped before the delete so the reread below starts from stored data.
    m_articulo.dropPending();
    // Only the article goes: the purchase, sale and work-order lines that name it stay.
    rs->database()->execute(QStringLiteral("delete from Articulos where Id_Art = ?"), {rs->Fields(QStringLiteral("Id_Art"))});
    AdodcArticulos->Refresh();
    // With articles left, the refreshed list simply shows one of them.
    if (currentrecord::hasRows(AdodcArticulos))
        return;
    // With none left the boxes are emptied by hand; ComboProveedor is not cleared here.
    for (QLineEdit *e : boxes())
        e->clear();
    ComboUbicacion->setEditText(QString());
    ComboFamilia->setEditText(QString());
    m_articulo.allDeleted();
    UserAction::storeNow();  // the deletion is stored before the message
    modal::MsgBox(QStringLiteral("Se han eliminado todos los artículos"), modal::Exclamation);
    releerLista();
}

// Index 0 first, 1 previous, 2 next, 3 last.
void Articulos::KewlButtons1_Click(int Index)
{
    // Moving drops what is being typed: only "Guardar" stores.
    m_articulo.move(Index);
}

void Articulos::goToRecord(qlonglong idArt)
{
    m_articulo.dropPending();
    // Refresh rereads the current record source, which is not always the full list. If the id is
    // not found, the first article is shown.
    AdodcArticulos->Refresh();
    if (Recordset *rs = AdodcArticulos->recordset(); rs && rs->hasRows()) {
        if (!rs->Find(QStringLiteral("Id_Art =%1").arg(idArt), Recordset::FromFirst))
            rs->MoveFirst();
    }
}

// ---- what follows the article shown ----

void Articulos::TxtId_Change()
{
    // No queries while closing or before the window is loaded.
    if (m_cerrando || !isLoaded())
        return;
    // The supplier's name.
    if (!TxtId_Pro->text().isEmpty()) {
        AdodcProveedores->setRecordSource(QStringLiteral("select Id_Pro,Nombre from Proveedores where Id_Pro=?"),
                                          {idOf(TxtId_Pro->text())});
        AdodcProveedores->Refresh();
        const Recordset *rs = AdodcProveedores->recordset();
        ComboProveedor->setEditText(rs->hasCurrent() ? rs->Fields(1).toString() : QString());
    } else {
        ComboProveedor->setEditText(QString());
    }
    // An empty id (a new article) runs no history queries, so the grids keep what they showed.
    if (TxtId->text().isEmpty())
        return;
    const QVariant id = idOf(TxtId->text());

    // Its purchases.
    abrirLista(AdodcEntradas, MSHEntradas,
               QStringLiteral("SELECT Entradas.Id_pro,Proveedores.Nombre,Fecha,Cantidad,Precio,Descuento,NEntrada FROM "
                              "Entradas INNER JOIN Proveedores ON Entradas.Id_Pro = Proveedores.Id_Pro where "
                              "Entradas.Id_Art = ?"),
               {id});
    // Formatting only when abrirLista attached the control, that is when the query had rows.
    if (MSHEntradas->DataSource() == AdodcEntradas) {
        formatear(MSHEntradas, {0, 4350, 1200, 1000, 1000, 600, 1500},
                  {QString(), QStringLiteral("Proveedor"), QString(), QStringLiteral("Cantidad"), QStringLiteral("Precio"),
                   QStringLiteral("Desc"), QStringLiteral("Nº entrada")});
        // Column 4 is Precio: 0 Id_pro, 1 Nombre, 2 Fecha, 3 Cantidad, 4 Precio, 5 Descuento, 6
        // NEntrada.
        columnaDinero(MSHEntradas, 4);
    }

    // Its counter sales.
    abrirLista(AdodcRecambios, MSHRecambios,
               QStringLiteral("Select Salidas.Id,Clientes.Nombre,Salidas.Id_Alb,Fecha,Cantidad,Precio,Dto from Salidas "
                              "Inner Join (Albaranes Inner Join Clientes On Albaranes.Id_Cli = Clientes.Id_Cli) On "
                              "Salidas.Id_Alb = Albaranes.Id_Alb where Salidas.Id_Art=?"),
               {id});
    if (MSHRecambios->DataSource() == AdodcRecambios) {
        // Only the first three headers are set; Fecha, Cantidad, Precio and Dto keep the query's
        // names. Column 5 is Precio.
        formatear(MSHRecambios, {0, 4250, 1500, 1200, 900, 1000, 600},
                  {QString(), QStringLiteral("Cliente"), QStringLiteral("Albaran")});
        MSHRecambios->setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
        columnaDinero(MSHRecambios, 5);
        // Selects the first data row in the customer column.
        MSHRecambios->setRow(1);
        MSHRecambios->setCol(1);
    }
}

void Articulos::TxtCodigo_Change()
{
    // Its use in work orders, while browsing only: a code being typed runs no query.
    if (m_cerrando || !isLoaded() || m_articulo.editing())
        return;
    abrirLista(AdodcReparaciones, MSHReparaciones,
               QStringLiteral("Select Id,Clientes.Nombre,MaterialesODT.NODT,Unidades,Precio,Dto from MaterialesODT Inner "
                              "Join (Clientes Inner Join ODTS On Clientes.Id_CLi = ODTS.Id_Cli) On MaterialesODT.NODT = "
                              "ODTS.NODT where MaterialesODT.NArticulo=?"),
               {TxtCodigo->text()});
    if (MSHReparaciones->DataSource() == AdodcReparaciones) {
        // Column 4 (Precio) keeps the default width.
        formatear(MSHReparaciones, {0, 5450, 1200, 1000, -1, 600}, {QString(), QString(), QStringLiteral("ODT")});
        columnaDinero(MSHReparaciones, 4);
    }
}

// Opens a history list again; its grid shows it only when it has rows, and is empty otherwise.
void Articulos::abrirLista(DataControl *adodc, FlexGrid *grid, const QString &sql, const QVariantList &params)
{
    // The grid is first pointed at AdodcInutil so it stops showing the previous list; if the new
    // query has no rows, it stays there.
    grid->setDataSource(AdodcInutil);
    adodc->setRecordSource(sql, params);
    adodc->Refresh();
    if (adodc->recordset()->hasRows())
        grid->setDataSource(adodc);
}

void Articulos::TxtCodigo_LostFocus()
{
    // Checked only while editing; while browsing, the code changes through navigation and is not
    // checked.
    if (!m_articulo.editing())
        return;
    if (codigoRepetido(TxtCodigo->text())) {
        modal::MsgBox(CodigoRepetido, modal::Critical);
        // Focus goes back to the code, but leaving it is not blocked; CmdGuardar_Click checks
        // again.
        TxtCodigo->setFocus();
    }
}

void Articulos::txtStockA_Change()
{
    if (!isLoaded())
        return;
    // Only a change of the stock re-evaluates the label. Stock 3 and minimum 5 show it; both empty
    // read 0 and 0 and hide it.
    LblAlerta->setVisible(numero(txtStockA->text()) < numero(txtStockM->text()));
}

void Articulos::MSHEntradas_Click()
{
    // Each grid keeps its own direction flag, passed by reference.
    sortByHeader(MSHEntradas, m_ordenEntradas);
}

void Articulos::MSHRecambios_Click()
{
    sortByHeader(MSHRecambios, m_ordenRecambios);
}

void Articulos::MSHReparaciones_Click()
{
    sortByHeader(MSHReparaciones, m_ordenReparaciones);
}

// ---- other windows ----

void Articulos::CmdBuscarArt_Click()
{
    openChild(form<BusquedaArticulos>());
}

void Articulos::abrirCatalogo(const QString &nombre)
{
    // An unregistered name yields an empty function, and a factory returning null opens nothing.
    const auto ventana = ventanasCatalogo().value(nombre);
    if (Form *f = ventana ? ventana() : nullptr)
        openChild(f);
}

void Articulos::CmdNuevaFamilia_Click()
{
    // The name must match the key the family window registered.
    abrirCatalogo(QStringLiteral("Familias"));
}

void Articulos::CmdNuevaUbicacion_Click()
{
    // The name must match the key the warehouse window registered.
    abrirCatalogo(QStringLiteral("Almacen"));
}
