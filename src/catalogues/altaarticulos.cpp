/*
 * Runs a quick new-article window: boxes bound to a fresh Articulos row, with warehouse, family
 * and supplier lists read from their tables at load. Form_Load takes the code from an open Compras
 * window's code box. CmdGuardar checks the required boxes and the code's uniqueness, copies
 * description, price and discount into that Compras window, stores the row and points the Compras
 * article source at the new code. Form_Unload then enables Compras and writes the code kept in
 * CodigoCreado into each shown VentaRecambios or ODTS window, so an exit without saving passes an
 * empty code.
 */
#include "altaarticulos.h"

#include "application.h"
#include "articulos.h"
#include "passover.h"
#include "numberboxes.h"
#include "controls.h"
#include "keys.h"
#include "modal.h"
#include "currentrecord.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

using namespace controls;

namespace {

// The purchase entry while it is open (shown or not), and the other document editors while they are shown.
Form *abierta(const char *nombre)
{
    Form *f = FormRegistry::byName(QString::fromLatin1(nombre));
    return f && f->isLoaded() ? f : nullptr;
}

// The same lookup, kept only when the window is also visible.
Form *mostrada(const char *nombre)
{
    Form *f = abierta(nombre);
    return f && f->isVisible() ? f : nullptr;
}

// Finds a line edit by object name; null when the window has none, which every caller checks.
QLineEdit *cajaDe(Form *f, const char *nombre)
{
    return f->findChild<QLineEdit *>(QString::fromLatin1(nombre));
}

// Reads one column over records 1 to RecordCount; an absent recordset gives an empty list.
// Example: two families give their two names in read order.
QStringList columna(DataControl *d, int col)
{
    QStringList out;
    const Recordset *rs = d->recordset();
    for (int r = 1; rs && r <= rs->RecordCount(); ++r)
        out << rs->value(r, col).toString();
    return out;
}

}  // namespace

AltaArticulos::AltaArticulos()
{
    setObjectName(QStringLiteral("AltaArticulos"));
    setWindowTitle(QStringLiteral("Alta rapida de Artículos"));
}

void AltaArticulos::createControls()
{
    articleboxes::create(body(), *this);
    CmdGuardar = button(body(), QStringLiteral("CmdGuardar"), QStringLiteral("Guardar"));
    CmdSalir = button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    // The code is not typed here: Form_Load copies it from the Compras code box.
    TxtCodigo->setReadOnly(true);

    auto *datos = new QFormLayout;
    auto fila = [&](const QString &texto, QWidget *box) { datos->addRow(label(body(), texto, box), box); };
    fila(QStringLiteral("*Código:"), TxtCodigo);
    fila(QStringLiteral("*Descripción:"), txtDescripcion);
    fila(QStringLiteral("Referencia:"), TxtReferencia);
    fila(QStringLiteral("*Stock actual:"), txtStockA);
    fila(QStringLiteral("Stock mínimo:"), txtStockM);
    fila(QStringLiteral("*Precio de venta:"), txtPrecioVenta);
    fila(QStringLiteral("Desc. %:"), TxtDescuento);
    fila(QStringLiteral("Ubicación:"), ComboUbicacion);
    fila(QStringLiteral("Familia:"), ComboFamilia);
    fila(QStringLiteral("Proveedor:"), ComboProveedor);
    for (QLineEdit *e : {txtStockA, txtStockM, txtPrecioVenta, TxtDescuento})
        e->setMaximumWidth(120);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdGuardar);
    botones->addWidget(CmdSalir);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(datos);
    layout->addStretch(1);
    layout->addLayout(botones);

    AdodcFamilias = new DataControl(body());
    AdodcAlmacenes = new DataControl(body());
    AdodcProveedores = new DataControl(body());
    AdodcArticulos = new DataControl(body());
    // The supplier list is not bound; its choice is written by field index in CmdGuardar.
    AdodcArticulos->bind(TxtCodigo, QStringLiteral("Codigo"));
    AdodcArticulos->bind(txtDescripcion, QStringLiteral("Nombre"));
    AdodcArticulos->bind(TxtReferencia, QStringLiteral("Referencia"));
    AdodcArticulos->bind(txtStockA, QStringLiteral("StockInicial"));
    AdodcArticulos->bind(txtStockM, QStringLiteral("StockMinimo"));
    AdodcArticulos->bind(txtPrecioVenta, QStringLiteral("PrecioVenta"));
    AdodcArticulos->bind(TxtDescuento, QStringLiteral("Descuento"));
    AdodcArticulos->bind(ComboUbicacion, QStringLiteral("Almacen"));
    AdodcArticulos->bind(ComboFamilia, QStringLiteral("Familia"));

    // Key filters: the article's boxes as the article editor's; a new article's stock is never below zero.
    articleboxes::prepareKeys(*this, typedbox::Sign::None);
    for (QComboBox *c : {ComboUbicacion, ComboFamilia, ComboProveedor})
        keys::install(c, keys::EnterAsTab);

    connect(CmdGuardar, &QPushButton::clicked, this, handler([this] { CmdGuardar_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    connect(ComboProveedor, &QComboBox::activated, this, handler([this] { ComboProveedor_Click(); }));
    resize(460, 400);
}

void AltaArticulos::Form_Load()
{
    centre();
    // Cleared on each load so that leaving without a save passes an empty code to the editors at
    // unload.
    CodigoCreado.clear();
    AdodcFamilias->setRecordSource(QStringLiteral("select Familia from Familias"));
    AdodcFamilias->Refresh();
    ComboFamilia->addItems(columna(AdodcFamilias, 0));
    AdodcAlmacenes->setRecordSource(QStringLiteral("select Almacen from Almacenes"));
    AdodcAlmacenes->Refresh();
    ComboUbicacion->addItems(columna(AdodcAlmacenes, 0));
    AdodcProveedores->setRecordSource(QStringLiteral("select Id_Pro,Nombre from Proveedores"));
    AdodcProveedores->Refresh();
    ComboProveedor->addItems(columna(AdodcProveedores, 1));
    // No entry is chosen at first, so an untouched supplier list has an empty text and stores no
    // supplier.
    for (QComboBox *c : {ComboUbicacion, ComboFamilia, ComboProveedor})
        c->setCurrentIndex(-1);

    AdodcArticulos->setRecordSource(QStringLiteral("select * from Articulos"));
    AdodcArticulos->Refresh();
    // The whole table is opened only to add the new row the boxes are bound to; nothing is stored
    // until Update.
    AdodcArticulos->recordset()->AddNew();

    // The purchase entry writes no code into this window: it is read from its code box.
    if (Form *compras = abierta("Compras"))
        if (QLineEdit *codArt = cajaDe(compras, "TxtCodArt"))
            TxtCodigo->setText(codArt->text());
}

void AltaArticulos::ComboProveedor_Click()
{
    // The supplier source is narrowed to the picked name, passed as a parameter.
    AdodcProveedores->setRecordSource(QStringLiteral("select Id_Pro,Nombre from Proveedores where Nombre=?"),
                                      {ComboProveedor->currentText()});
    AdodcProveedores->Refresh();
}

void AltaArticulos::CmdGuardar_Click()
{
    // The four starred boxes are required; a missing one stops the save with focus on the
    // description.
    if (TxtCodigo->text().isEmpty() || txtDescripcion->text().isEmpty() || txtStockA->text().isEmpty()
        || txtPrecioVenta->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Los campos Codigo, Descripción, Stock actual Y Precio de venta son obligatorios"),
                      modal::Critical);
        txtDescripcion->setFocus();
        return;
    }
    // A number box holding a text that is no value of its kind refuses the save.
    for (QLineEdit *e : {txtStockA, txtStockM, txtPrecioVenta, TxtDescuento})
        numberboxes::read(e);
    const QString codigo = TxtCodigo->text();
    Recordset *rs = AdodcArticulos->recordset();
    // A code another article has is never stored.
    const Recordset mismos(rs->database(), QStringLiteral("Select Id_Art from Articulos where Codigo=?"), {codigo});
    if (mismos.hasRows()) {
        modal::MsgBox(QStringLiteral("Ya existe un artículo con este código"), modal::Critical);
        txtDescripcion->setFocus();
        return;
    }
    // An empty discount is stored as 0.
    if (TxtDescuento->text().isEmpty())
        TxtDescuento->setText(QStringLiteral("0"));

    Form *compras = abierta("Compras");
    if (compras) {
        // Each Compras box is filled only when that window has it.
        if (QLineEdit *e = cajaDe(compras, "TxtArticulo"))
            e->setText(txtDescripcion->text());
        if (QLineEdit *e = cajaDe(compras, "TxtPrecUnidad"))
            e->setText(txtPrecioVenta->text());
        if (QLineEdit *e = cajaDe(compras, "TxtDescArt"))
            e->setText(TxtDescuento->text());
    }
    // CodigoCreado is set only past every check, so Form_Unload passes a code only after a save.
    CodigoCreado = codigo;

    // The supplier is stored only when one has exactly the name the list shows, picked or typed.
    const QString proveedor = ComboProveedor->currentText();
    if (!proveedor.isEmpty()) {
        AdodcProveedores->setRecordSource(QStringLiteral("select Id_Pro,Nombre from Proveedores where Nombre=?"),
                                          {proveedor});
        AdodcProveedores->Refresh();
        const Recordset *p = AdodcProveedores->recordset();
        // The first row whose name is equal character for character gives its Id_Pro (column 0),
        // which goes into field 10 of the new row; with no equal row, no supplier is stored.
        for (int r = 1; r <= p->RecordCount(); ++r) {
            if (p->value(r, 1).toString() == proveedor) {
                rs->setField(10, p->value(r, 0));
                break;
            }
        }
    }
    // The row is stored, then the source is read again with the new article in it.
    rs->Update();
    rs->MoveFirst();
    AdodcArticulos->Refresh();

    // The purchase line now refers to the new article.
    if (compras) {
        // The Compras article source is found by object name and queried by the new code.
        if (auto *articulos = compras->findChild<DataControl *>(QStringLiteral("AdodcArticulos"))) {
            articulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Codigo=?"), {CodigoCreado});
            articulos->Refresh();
        }
    }
    // Unloading runs Form_Unload, which hands the code to the open editors.
    Unload();
}

void AltaArticulos::CmdSalir_Click()
{
    Unload();
}

void AltaArticulos::Form_Unload(bool &cancel)
{
    using passover::step;
    Q_UNUSED(cancel);
    // The document editors are chosen by what is open and shown, not by who opened this window.
    if (Form *compras = abierta("Compras"))
        compras->setEnabled(true);
    // Each of the two editors is skipped unless shown. A shown one is enabled, gets CodigoCreado
    // in its code box and has TxtCodArt_Change invoked by name; the call does nothing when the
    // window has no such invokable method.
    for (const char *nombre : {"VentaRecambios", "ODTS"}) {
        Form *editor = mostrada(nombre);
        if (!editor)
            continue;
        editor->setEnabled(true);
        step([&] {
            if (QLineEdit *codArt = cajaDe(editor, "TxtCodArt"))
                codArt->setText(CodigoCreado);
            QMetaObject::invokeMethod(editor, "TxtCodArt_Change");
        });
    }
    // A new article not saved is not stored.
    currentrecord::dropPending(AdodcArticulos);
    // All four sources are closed after the unsaved row is dropped.
    closeDataControls({AdodcAlmacenes, AdodcArticulos, AdodcFamilias, AdodcProveedores});
}
