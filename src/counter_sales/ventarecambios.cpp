/*
 * Edits one counter sale of parts: the client, a header with delivery-note number, invoice and
 * date, and its lines, each with article code, units, price and whole-percentage discount. The
 * lines live in m_lineas while the window is open. Grid row r shows m_lineas[r-1], and a deleted
 * line only has its row number put in the hidden ListBorradas and its row shrunk to zero height.
 * Nothing reaches the file until a save: GuardarVenta writes the header, then compares each window
 * line with its stored row to insert, update or delete it and move the article's stock. Invoicing
 * runs that same save under a new invoice number, then writes the invoice and prints it, and a
 * stored sale whose header holds an invoice opens with its lines locked.
 */
#include "ventarecambios.h"

#include "altaarticulos.h"
#include "busquedaarticulos.h"

#include "application.h"
#include "controls.h"
#include "database.h"
#include "format.h"
#include "informes.h"
#include "keys.h"
#include "modal.h"
#include "opcentrada.h"
#include "typedbox.h"
#include "documentnumbers.h"
#include "countersales.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The lines of a sale, oldest first, with the amount of each line.
const QString CabezaLineas = QStringLiteral(
    "SELECT Salidas.Id, Salidas.Codigo, Salidas.Descripcion, Salidas.Cantidad as Unidades, Salidas.Precio, "
    "Salidas.Dto, ([Salidas]![Cantidad]*[Salidas]![Precio])-(([Salidas]![Cantidad]*[Salidas]![Precio])*"
    "[Salidas]![Dto]/100) AS Importe");
// Bound with the client id and then the delivery-note number; a number whose header belongs to
// another client gives no lines.
const QString LineasPorCliente = CabezaLineas + QStringLiteral(
    " FROM Clientes INNER JOIN (Albaranes INNER JOIN Salidas ON Albaranes.Id_Alb = Salidas.Id_Alb) ON "
    "Clientes.Id_Cli = Albaranes.Id_Cli WHERE Clientes.Id_Cli=? and Salidas.Id_Alb=? ORDER BY Salidas.Id");
// The grid's columns, as the lines statement names them.
const QStringList Columnas = {QStringLiteral("Id"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"),
                              QStringLiteral("Unidades"), QStringLiteral("Precio"), QStringLiteral("Dto"),
                              QStringLiteral("Importe")};

// Column 4 holds Precio in Columnas; it and Importe at column 6 are the two columns right-aligned
// in createControls.
constexpr int ColImportePrecio = 4;
constexpr int ColImporte = 6;

}  // namespace

VentaRecambios::VentaRecambios() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("VentaRecambios"));
    setWindowTitle(QStringLiteral("Venta de recambios"));
}

void VentaRecambios::createControls()
{
    // Makes a named box through controls::box, gives it its label text as accessible name, stores
    // it in the member passed by reference and returns it, so a setter such as setText can follow
    // on the same line.
    auto caja = [this](QLineEdit *&box, const QString &nombre, const QString &etiqueta) {
        box = controls::box(body(), nombre);
        box->setAccessibleName(etiqueta);
        return box;
    };
    auto fila = [this](QFormLayout *form, const QString &texto, QWidget *w) {
        form->addRow(controls::label(body(), texto, w), w);
    };

    // Header.
    caja(TxtNAlbaran, QStringLiteral("TxtNAlbaran"), QStringLiteral("Nº ALBARAN:"))->setText(QStringLiteral("No"));
    // The invoice box starts at "No", the text the rest of the window reads as an uninvoiced sale;
    // it is read-only because only a stored header or an invoice fills it.
    caja(TxtNFactura, QStringLiteral("TxtNFactura"), QStringLiteral("Nº FACTURA:"))->setText(QStringLiteral("No"));
    TxtNFactura->setReadOnly(true);
    // OpcFecha takes the sale's date; bloquearLineas disables it with the line boxes, since an
    // invoiced sale keeps its stored date.
    OpcFecha = new OpcEntrada(body());
    OpcFecha->setObjectName(QStringLiteral("OpcFecha"));
    OpcFecha->setTypeInput(OpcEntrada::TipoFecha);
    OpcFecha->setAccessibleName(QStringLiteral("FECHA:"));
    auto *cabecera = new QFormLayout;
    fila(cabecera, QStringLiteral("Nº ALBARAN:"), TxtNAlbaran);
    fila(cabecera, QStringLiteral("Nº FACTURA:"), TxtNFactura);
    fila(cabecera, QStringLiteral("FECHA:"), OpcFecha);

    auto *frameCliente = new QGroupBox(QStringLiteral("Cliente:"), body());
    auto *cliente = new QFormLayout(frameCliente);
    caja(Text2, QStringLiteral("Text2"), QStringLiteral("Código:"));
    caja(Text4, QStringLiteral("Text4"), QStringLiteral("Nombre:"));
    Text4->setMinimumWidth(260);
    fila(cliente, QStringLiteral("Código:"), Text2);
    fila(cliente, QStringLiteral("Nombre:"), Text4);

    auto *notas = new QFormLayout;
    caja(Text1, QStringLiteral("Text1"), QStringLiteral("NOTAS:"));
    fila(notas, QStringLiteral("NOTAS:"), Text1);

    auto *arriba = new QHBoxLayout;
    arriba->addLayout(cabecera);
    arriba->addWidget(frameCliente, 1);

    // Line entry.
    caja(TxtCodArt, QStringLiteral("TxtCodArt"), QStringLiteral("Cód. Artículo:"));
    // Despite its name this button opens the article search, as CmdBuscarCli_Click shows.
    CmdBuscarCli = controls::button(body(), QStringLiteral("CmdBuscarCli"), QStringLiteral("..."));
    CmdBuscarCli->setAccessibleName(QStringLiteral("Buscar artículo"));
    CmdBuscarCli->setMaximumWidth(32);
    caja(TxtArticulo, QStringLiteral("TxtArticulo"), QStringLiteral("Artículo:"));
    TxtArticulo->setMinimumWidth(260);
    caja(TxtUnidades, QStringLiteral("TxtUnidades"), QStringLiteral("Unidades:"));
    caja(TxtPrecUnidad, QStringLiteral("TxtPrecUnidad"), QStringLiteral("Precio Und:"));
    caja(TxtDescArt, QStringLiteral("TxtDescArt"), QStringLiteral("Desc:"));
    caja(TxtStock, QStringLiteral("TxtStock"), QStringLiteral("Stock:"));
    TxtStock->setReadOnly(true);
    TxtStock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit *b : {TxtUnidades, TxtPrecUnidad, TxtDescArt, TxtStock})
        b->setMaximumWidth(90);
    LabelDesdeAlmacen = new QLabel(QStringLiteral("Salida desde almacen"), body());
    LabelDesdeAlmacen->setObjectName(QStringLiteral("LabelDesdeAlmacen"));
    LabelDesdeAlmacen->setStyleSheet(QStringLiteral("color: #007a00; font-weight: bold;"));
    LabelSinAlmacen = new QLabel(QStringLiteral("Salida sin control de almacen"), body());
    LabelSinAlmacen->setObjectName(QStringLiteral("LabelSinAlmacen"));
    LabelSinAlmacen->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    // Both stock-mode labels start hidden; desdeAlmacen looks only at LabelSinAlmacen, so until
    // modoAlmacen first runs it reports a sale from stock.
    LabelDesdeAlmacen->hide();
    LabelSinAlmacen->hide();
    KewlButtons5 = controls::button(body(), QStringLiteral("KewlButtons5"), QStringLiteral("✔"));
    KewlButtons5->setAccessibleName(QStringLiteral("Aceptar línea"));

    auto *lineaBox = new QGroupBox(body());
    auto *linea = new QGridLayout(lineaBox);
    // Puts a label in row 0 and its widget in row 1 of the given column, so the entry boxes read
    // as one captioned row.
    auto etiqueta = [this, linea](const QString &texto, QWidget *w, int col) {
        linea->addWidget(controls::label(body(), texto, w), 0, col);
        linea->addWidget(w, 1, col);
    };
    etiqueta(QStringLiteral("Cód. Artículo:"), TxtCodArt, 0);
    linea->addWidget(CmdBuscarCli, 1, 1);
    etiqueta(QStringLiteral("Artículo:"), TxtArticulo, 2);
    etiqueta(QStringLiteral("Unidades:"), TxtUnidades, 3);
    etiqueta(QStringLiteral("Precio Und:"), TxtPrecUnidad, 4);
    etiqueta(QStringLiteral("Desc:"), TxtDescArt, 5);
    etiqueta(QStringLiteral("Stock:"), TxtStock, 6);
    linea->addWidget(KewlButtons5, 1, 7);
    auto *modos = new QHBoxLayout;
    modos->addWidget(LabelDesdeAlmacen);
    modos->addWidget(LabelSinAlmacen);
    modos->addStretch(1);
    // The mode labels take row 2 across all eight columns, under the boxes.
    linea->addLayout(modos, 2, 0, 1, 8);
    linea->setColumnStretch(2, 1);

    MSHSalidas = controls::grid(body(), QStringLiteral("MSHSalidas"), QStringLiteral("Líneas de la venta"));
    MSHSalidas->setToolTip(QStringLiteral("Haga doble clik para Editar o pulse Supr para Eliminar."));
    MSHSalidas->setMinimumHeight(220);
    // Holds, as text, the grid row number of each line deleted in this window, one item per line;
    // borrada and ocultarBorradas read it, and it is never shown.
    ListBorradas = new QListWidget(body());
    ListBorradas->setObjectName(QStringLiteral("ListBorradas"));
    ListBorradas->hide();

    // Totals.
    auto *totales = new QFormLayout;
    caja(TxtTotal, QStringLiteral("TxtTotal"), QStringLiteral("Total:"));
    caja(TxtIVA, QStringLiteral("TxtIVA"), QStringLiteral("IVA:"));
    caja(TxtImporte, QStringLiteral("TxtImporte"), QStringLiteral("IMPORTE:"));
    for (QLineEdit *b : {TxtTotal, TxtIVA, TxtImporte}) {
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
        b->setMaximumWidth(140);
    }
    fila(totales, QStringLiteral("Total:"), TxtTotal);
    fila(totales, QStringLiteral("IVA:"), TxtIVA);
    fila(totales, QStringLiteral("IMPORTE:"), TxtImporte);

    using controls::button;
    // The loop below places CmdGuardar, CmdAlbaran, CmdFacturar, KewlButtons1 and KewlButtons2, so
    // this call must have set them by then.
    documentbuttons::create(body(), *this, QStringLiteral("Guardar"), QStringLiteral("Impr. albaran"));
    Command6 = button(body(), QStringLiteral("Command6"), QStringLiteral("Salir"));
    // The buttons stand in a column of their own beside the whole sale: Tab reaches them after the sale's boxes.
    auto *columnaBotones = new QWidget(body());
    columnaBotones->setObjectName(QStringLiteral("Botones"));
    auto *botones = new QVBoxLayout(columnaBotones);
    botones->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {CmdGuardar, CmdAlbaran, CmdFacturar, KewlButtons1, KewlButtons2, Command6})
        botones->addWidget(b);
    botones->addStretch(1);

    auto *abajo = new QHBoxLayout;
    abajo->addLayout(notas, 1);
    abajo->addLayout(totales);

    auto *izquierda = new QVBoxLayout;
    izquierda->addLayout(arriba);
    izquierda->addWidget(lineaBox);
    izquierda->addWidget(MSHSalidas, 1);
    izquierda->addLayout(abajo);
    auto *layout = new QHBoxLayout(body());
    layout->addLayout(izquierda, 1);
    layout->addWidget(columnaBotones);
    layout->addWidget(ListBorradas);

    AdodcClientes = new DataControl(body());
    AdodcAlbaranes = new DataControl(body());
    AdodcSalidas = new DataControl(body());
    AdodcArticulos = new DataControl(body());
    AdodcConsultaSalidas = new DataControl(body());
    AdodcConsultaSalidas->setObjectName(QStringLiteral("ConsultaSalidas"));
    AdodcFacturas = new DataControl(body());
    Cobros = new DataControl(body());
    // The client boxes show the Codigo and Nombre of whatever record AdodcClientes holds;
    // idCliente reads field 0 of that record, so each client statement lists Id_Cli first.
    AdodcClientes->bind(Text2, QStringLiteral("Codigo"));
    AdodcClientes->bind(Text4, QStringLiteral("Nombre"));
    // The grid shows the window's own lines, filled by code: a header row, then line r in row r.
    MSHSalidas->setCols(Columnas.size());
    MSHSalidas->setRows(1);
    for (int c = 0; c < Columnas.size(); ++c)
        MSHSalidas->setTextMatrix(0, c, Columnas.at(c));
    MSHSalidas->setColAlignment(ColImportePrecio, Qt::AlignRight | Qt::AlignVCenter);
    MSHSalidas->setColAlignment(ColImporte, Qt::AlignRight | Qt::AlignVCenter);

    // Key filters.
    for (QLineEdit *b : {Text1, Text2, Text4, TxtArticulo, TxtCodArt, TxtNAlbaran})
        keys::install(b, keys::EnterAsTab | keys::UpperCase);
    // The value boxes read what is typed or pasted as every number box does; leaving one shows back what the
    // line will take, or refuses what is not a value.
    for (QLineEdit *box : {TxtUnidades, TxtPrecUnidad, TxtDescArt})
        keys::install(box, keys::EnterAsTab | keys::Number);
    // A line's units may be negative: a returned part adds its units to stock.
    typedbox::attach(TxtUnidades, typedbox::Kind::Quantity, typedbox::Sign::Allowed);
    typedbox::attach(TxtPrecUnidad, typedbox::Kind::Amount);
    typedbox::attach(TxtDescArt, typedbox::Kind::Discount);

    // Every change of the code box, typed or set by code, runs the article lookup.
    connect(TxtCodArt, &QLineEdit::textChanged, this, handler([this] { TxtCodArt_Change(); }));
    keys::onLostFocus(TxtCodArt, [this] { run([this] { TxtCodArt_LostFocus(); }); });
    connect(TxtNAlbaran, &QLineEdit::textChanged, this, handler([this] { TxtNAlbaran_Change(); }));
    // The filter lets eventFilter see the discount box's focus-in, which QLineEdit offers no
    // signal for.
    TxtDescArt->installEventFilter(this);
    connect(CmdBuscarCli, &QPushButton::clicked, this, handler([this] { CmdBuscarCli_Click(); }));
    connect(KewlButtons5, &QPushButton::clicked, this, handler([this] { KewlButtons5_Click(); }));
    connect(MSHSalidas, &FlexGrid::DblClick, this, handler([this] { MSHSalidas_DblClick(); }));
    connect(MSHSalidas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHSalidas_KeyUp(k, s); }));
    documentbuttons::connect(this);
    resize(980, 600);
}

bool VentaRecambios::eventFilter(QObject *watched, QEvent *event)
{
    // Only the discount box's focus-in is caught; every event, that one included, still goes on to
    // Form::eventFilter.
    if (watched == TxtDescArt && event->type() == QEvent::FocusIn)
        run([this] { TxtDescArt_GotFocus(); });
    return Form::eventFilter(watched, event);
}

// Resets the sale's state for a window loaded again through form<VentaRecambios>(): no lines, no
// header id, not invoiced, no line being edited, unsaved.
void VentaRecambios::Form_Load()
{
    centre();
    Guardado = false;
    Registros = 0;
    m_lineas.clear();
    m_propuesto.clear();
    m_idCabecera = 0;
    m_nueva = false;
    m_facturada = false;
    m_editando = -1;
    m_editandoLinea = false;
}

// --- opening ------------------------------------------------------------------------------------------------

VentaRecambios *VentaRecambios::libre()
{
    VentaRecambios *v = form<VentaRecambios>();
    // When the window already shows a sale it is brought to the front and callers get nullptr, so
    // they must check before filling it.
    if (v->isLoaded() && v->isVisible()) {
        v->raise();
        v->activateWindow();
        return nullptr;
    }
    return v;
}

void VentaRecambios::NuevaVenta(QWidget *llamadoDesde, int idCliente)
{
    if (VentaRecambios *v = libre()) {
        openChildFor(llamadoDesde, v, true);
        // Filled after opening: empezarNueva sets the client, proposes a number and dates the sale
        // today.
        v->empezarNueva(idCliente);
    }
}

void VentaRecambios::NuevaVentaDe(Form *busqueda, int idCliente)
{
    VentaRecambios *v = libre();
    if (!v) {
        // The sale on screen keeps its own opener; closing the search gives it back its use.
        busqueda->LlamadoDesde = form<VentaRecambios>();
        return;
    }
    busqueda->handOver(v, true);
    v->empezarNueva(idCliente);
}

void VentaRecambios::empezarNueva(int idCliente)
{
    // Id_Cli comes first because idCliente takes field 0 as the client id.
    AdodcClientes->setRecordSource(QStringLiteral("select Id_Cli,Codigo, Nombre from Clientes where Id_Cli=?"), {idCliente});
    AdodcClientes->Refresh();
    m_nueva = true;
    // A proposal: the number is settled when the sale is stored.
    m_propuesto = countersales::nextDeliveryNote();
    // Setting the number fires TxtNAlbaran_Change; with a header id of 0 the window reads nothing
    // stored and only redraws its own lines and totals.
    settleNumber(m_propuesto);
    OpcFecha->setText(countersales::todayText());
    Registros = 0;
    nuevaLinea();
}

void VentaRecambios::AbrirVenta(QWidget *llamadoDesde, const QString &albaran)
{
    VentaRecambios *v = libre();
    if (!v)
        return;
    openChildFor(llamadoDesde, v, true);
    // The stored rows are read before the header: cargarLineas later takes each line's article
    // from them, and Registros counts them.
    v->AdodcSalidas->setRecordSource(QStringLiteral(" select * from Salidas where Id_Alb=?"), {albaran});
    v->AdodcSalidas->Refresh();
    v->Registros = v->AdodcSalidas->recordset()->RecordCount();
    v->AdodcAlbaranes->setRecordSource(QStringLiteral(" select * from Albaranes where Albaranes.Id_Alb=?"), {albaran});
    v->AdodcAlbaranes->Refresh();
    Recordset *cab = v->AdodcAlbaranes->recordset();
    // A number with no header leaves the window open without client, date or lines read from the
    // file.
    if (!cab->hasCurrent())
        return;
    v->m_idCabecera = cab->Fields(QStringLiteral("Id")).toLongLong();
    v->AdodcClientes->setRecordSource(QStringLiteral("select Id_Cli,Codigo, Nombre from Clientes where Id_Cli=?"),
                                      {cab->Fields(QStringLiteral("Id_Cli"))});
    v->AdodcClientes->Refresh();
    // Fecha is stored as an ISO date; one that does not parse leaves the date box empty.
    const auto fecha = fmt::parseIsoDate(cab->Fields(QStringLiteral("Fecha")).toString());
    v->OpcFecha->setText(fecha ? fmt::boxDate(*fecha) : QString());
    v->Text1->setText(cab->Fields(QStringLiteral("Notas")).toString());
    // Comes after the header id and the client are set: the text change runs cargarLineas, which
    // reads stored lines only with a non-zero m_idCabecera and binds its statement to idCliente().
    v->settleNumber(cab->Fields(QStringLiteral("Id_Alb")).toString());
    const QString factura = cab->Fields(QStringLiteral("NFactura")).toString();
    v->TxtNFactura->setText(factura);
    // Any text but "No", in any letter case, locks the lines; an empty NFactura locks them too.
    v->bloquearLineas(factura.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0);
    v->nuevaLinea();
}

void VentaRecambios::settleNumber(const QString &numero)
{
    TxtNAlbaran->setText(numero);
    // The number is the window's own: a new sale settles it when stored, a reopened one keeps it.
    TxtNAlbaran->setReadOnly(true);
}

// Sets m_facturada, which the line handlers and the save check, and disables the entry boxes and
// the date; the grid stays enabled for reading, only its tooltip changes.
void VentaRecambios::bloquearLineas(bool bloquear)
{
    m_facturada = bloquear;
    for (QWidget *w : std::initializer_list<QWidget *>{TxtCodArt, CmdBuscarCli, TxtArticulo, TxtUnidades, TxtPrecUnidad,
                                                       TxtDescArt, KewlButtons5, OpcFecha})
        w->setEnabled(!bloquear);
    MSHSalidas->setToolTip(bloquear ? QStringLiteral("Venta facturada: sus líneas no se pueden cambiar.")
                                    : QStringLiteral("Haga doble clik para Editar o pulse Supr para Eliminar."));
}

int VentaRecambios::idCliente() const
{
    const Recordset *rs = AdodcClientes->recordset();
    // -1 when no client record is current, as after an id with no client.
    return rs && rs->hasCurrent() ? rs->Fields(0).toInt() : -1;
}

// --- activation and totals ----------------------------------------------------------------------------------

void VentaRecambios::Form_Activate()
{
    // Runs on each activation, so rows deleted earlier are hidden again and the totals are
    // recomputed.
    try {
        ocultarBorradas();
        // Width 0 hides the Id column; Precio and Importe keep the width the grid gives them.
        MSHSalidas->setColWidth(0, 0);
        MSHSalidas->setColWidth(1, 1500);
        MSHSalidas->setColWidth(2, 5400);
        MSHSalidas->setColWidth(3, 900);
        MSHSalidas->setColWidth(5, 500);
        Totales();
    } catch (const DbError &) {
        // Activation passes over errors.
    }
}

Decimal VentaRecambios::Linea::importe() const
{
    // The discount comes off the gross before rounding: 3 units at 10.00 with 15% give 30.00 −
    // 4.50 = 25.50.
    const Decimal bruto = unidades * precio;
    return (bruto - bruto * Decimal(dto) / Decimal(100)).rounded(2);
}

bool VentaRecambios::borrada(int fila) const
{
    // Row numbers are compared as integers parsed from the items' text; line i of m_lineas is row
    // i + 1.
    for (int i = 0; i < ListBorradas->count(); ++i)
        if (ListBorradas->item(i)->text().toInt() == fila)
            return true;
    return false;
}

void VentaRecambios::ocultarBorradas()
{
    // Must run after any pass that resets row heights, since mostrarLineas gives every row back
    // its height first.
    for (int i = 0; i < ListBorradas->count(); ++i)
        MSHSalidas->setRowHeight(ListBorradas->item(i)->text().toInt(), 0);
}

// Sums importe of each line whose row is not marked deleted; it takes a list so a changed copy can
// be checked before it replaces m_lineas.
Decimal VentaRecambios::netoDe(const QList<Linea> &lineas) const
{
    Decimal neto;
    for (int i = 0; i < lineas.size(); ++i)
        if (!borrada(i + 1))
            neto += lineas.at(i).importe();
    return neto;
}

void VentaRecambios::Totales()
{
    // VAT comes from countersales::vatOf on the net; IMPORTE is net plus VAT, each shown with two
    // decimals, e.g. lines of 25.50 and 10.00 give a Total of 35.50.
    const Decimal neto = netoDe(m_lineas);
    const Decimal iva = countersales::vatOf(neto);
    TxtTotal->setText(neto.fixed(2));
    TxtIVA->setText(iva.fixed(2));
    TxtImporte->setText((neto + iva).fixed(2));
}

// --- the lines ----------------------------------------------------------------------------------------------

void VentaRecambios::TxtNAlbaran_Change()
{
    // The number's text change is what fills a reopened sale's lines.
    cargarLineas();
}

void VentaRecambios::cargarLineas()
{
    // A reopened sale shows its stored lines, read once when the window is filled; after that, and for a new
    // sale, the lines are the window's own.
    if (m_idCabecera != 0 && m_lineas.isEmpty() && ListBorradas->count() == 0) {
        // Parameters follow the statement: client id, then the delivery-note number as the box
        // shows it.
        AdodcConsultaSalidas->setRecordSource(LineasPorCliente, {idCliente(), TxtNAlbaran->text()});
        AdodcConsultaSalidas->Refresh();
        // The article of each line comes from the stored rows, which the statement does not show.
        QHash<qint64, qint64> articulos;
        // Column 0 of each stored row is taken as its Id and column 2 as its article; a line
        // missing from this map gets article 0, as a line with no article.
        if (const Recordset *filas = AdodcSalidas->recordset(); filas && filas->isOpen())
            for (int p = 1; p <= filas->RecordCount(); ++p)
                articulos.insert(filas->value(p, 0).toLongLong(), filas->value(p, 2).toLongLong());
        const Recordset *lineas = AdodcConsultaSalidas->recordset();
        // Recordset rows are numbered from 1; the discount is read as a whole number.
        for (int p = 1; p <= lineas->RecordCount(); ++p) {
            Linea l;
            l.id = lineas->value(p, 0).toLongLong();
            l.idArt = articulos.value(l.id);
            l.codigo = lineas->value(p, 1).toString();
            l.descripcion = lineas->value(p, 2).toString();
            l.unidades = Decimal::fromVariant(lineas->value(p, 3));
            l.precio = Decimal::fromVariant(lineas->value(p, 4));
            l.dto = lineas->value(p, 5).toInt();
            m_lineas.append(l);
        }
    }
    mostrarLineas();
}

void VentaRecambios::mostrarLineas()
{
    // One header row plus a row for every line, deleted ones included, so row r always shows
    // m_lineas[r - 1]; the deleted rows are then hidden again.
    MSHSalidas->setRows(m_lineas.size() + 1);
    for (int i = 0; i < m_lineas.size(); ++i) {
        const Linea &l = m_lineas.at(i);
        const int r = i + 1;
        MSHSalidas->setRowHeight(r, -1);
        MSHSalidas->setTextMatrix(r, 0, QString::number(l.id));
        MSHSalidas->setTextMatrix(r, 1, l.codigo);
        MSHSalidas->setTextMatrix(r, 2, l.descripcion);
        MSHSalidas->setTextMatrix(r, 3, l.unidades.plain());
        // The price shown is rounded to two decimals; the line keeps its full value, and importe
        // is worked from that.
        MSHSalidas->setTextMatrix(r, ColImportePrecio, l.precio.rounded(2).fixed(2));
        MSHSalidas->setTextMatrix(r, 5, QString::number(l.dto));
        MSHSalidas->setTextMatrix(r, ColImporte, l.importe().fixed(2));
    }
    ocultarBorradas();
    Totales();
    mostrarStock();
}

void VentaRecambios::mostrarStock()
{
    // The article looked up last, with the units it will have once this sale is stored: what the file holds
    // now, less the units of the sale's lines that the file does not hold yet (a deleted stored line gives its
    // units back, a changed one the difference).
    const Recordset *art = AdodcArticulos->recordset();
    if (!art || !art->isOpen() || !art->hasCurrent()) {
        TxtStock->clear();
        return;
    }
    const qint64 idArt = art->Fields(0).toLongLong();
    // A connection of its own opens on each call, and one query runs per stored line of the sale.
    auto db = Database::fromConnectionString(connectionString());
    // Worked through: StockInicial 8 with a stored line of 2 units of this article changed to 3 in
    // the window gives 8 + 2 − 3 = 7; deleting that line instead gives 10, and a new 1-unit line
    // gives 7.
    Decimal stock = Decimal::fromVariant(db->scalar(QStringLiteral("select StockInicial from Articulos where Id_Art=?"), {idArt}));
    for (int i = 0; i < m_lineas.size(); ++i) {
        const Linea &l = m_lineas.at(i);
        if (l.id != 0) {
            const QVariantList guardada =
                db->rows(QStringLiteral("select Id_Art, Cantidad from Salidas where Id=?"), {l.id}).value(0);
            if (!guardada.isEmpty() && guardada.at(0).toLongLong() == idArt)
                stock += Decimal::fromVariant(guardada.at(1));
        }
        if (l.idArt == idArt && !borrada(i + 1))
            stock -= l.unidades;
    }
    TxtStock->setText(stock.plain());
}

void VentaRecambios::nuevaLinea()
{
    // The entry boxes start a new line; the stock mode and the stock shown stay as they were.
    for (QLineEdit *b : {TxtArticulo, TxtUnidades, TxtPrecUnidad, TxtDescArt})
        b->clear();
    // With no line being edited the next accepted line is appended.
    m_editando = -1;
}

void VentaRecambios::modoAlmacen(bool desde)
{
    // Exactly one of the two labels is visible after a call.
    LabelDesdeAlmacen->setVisible(desde);
    LabelSinAlmacen->setVisible(!desde);
}

bool VentaRecambios::desdeAlmacen() const
{
    return LabelSinAlmacen->isHidden();
}

void VentaRecambios::TxtCodArt_Change()
{
    const QString codigo = TxtCodArt->text();
    // Runs on each change of the code box, typed or set by MSHSalidas_DblClick; an invoiced sale
    // or an empty code does no lookup.
    if (codigo.isEmpty() || m_facturada)
        return;
    AdodcArticulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Codigo=?"), {codigo});
    AdodcArticulos->Refresh();
    mostrarStock();
    const Recordset *art = AdodcArticulos->recordset();
    // An unknown code leaves the boxes as they were; TxtCodArt_LostFocus deals with it.
    if (!art->hasCurrent())
        return;
    modoAlmacen(true);
    // The article's description, price and stock are read by column position (2, 4 and 9) of the
    // Articulos row.
    TxtArticulo->setText(art->Fields(2).toString());
    TxtPrecUnidad->setText(Decimal::fromVariant(art->Fields(4)).plain());
    TxtDescArt->setText(QStringLiteral("0"));
    // No stock only warns: the line is still filled with one unit.
    if (Decimal::fromVariant(art->Fields(9)) <= Decimal())
        modal::MsgBox(QStringLiteral("No hay ninguna unidad del artículo en stock"), modal::Information);
    TxtUnidades->setText(QStringLiteral("1"));
}

void VentaRecambios::TxtCodArt_LostFocus()
{
    if (m_facturada)
        return;
    const QString codigo = TxtCodArt->text();
    if (codigo.isEmpty()) {
        // Leaving the code empty switches the labels to a sale without stock control.
        modoAlmacen(false);
    } else {
        AdodcArticulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Codigo=?"), {codigo});
        AdodcArticulos->Refresh();
        mostrarStock();
        if (!AdodcArticulos->recordset()->hasCurrent()) {
            const int r = modal::MsgBox(
                QStringLiteral("No existe ningún articulo en la base de datos con este código. ¿Desea crearlo ahora?"),
                modal::YesNo, QStringLiteral("Articulo no registrado"));
            if (r == modal::Yes) {
                AltaArticulos *alta = form<AltaArticulos>();
                openChild(alta);
                // The new-article form opens with the code typed here already in its code box.
                alta->TxtCodigo->setText(codigo);
            }
            modoAlmacen(false);
            // A line opened by double click keeps the description, price and discount it brought,
            // once; the flag is then cleared, so a later unknown code clears those boxes.
            if (!m_editandoLinea) {
                TxtArticulo->clear();
                TxtPrecUnidad->clear();
                TxtDescArt->clear();
            } else {
                m_editandoLinea = false;
            }
        }
    }
    // Every path past the invoiced check ends here, setting units to 1.
    TxtUnidades->setText(QStringLiteral("1"));
}

void VentaRecambios::TxtDescArt_GotFocus()
{
    // An empty discount becomes 0 as the box is entered, so entry by Tab always leaves it a value.
    if (TxtDescArt->text().isEmpty())
        TxtDescArt->setText(QStringLiteral("0"));
}

void VentaRecambios::CmdBuscarCli_Click()
{
    openChild(form<BusquedaArticulos>());
}

void VentaRecambios::KewlButtons5_Click()
{
    if (m_facturada)
        return;
    // The discount is defaulted before the completeness check, so an empty discount never refuses
    // the line.
    if (TxtDescArt->text().trimmed().isEmpty())
        TxtDescArt->setText(QStringLiteral("0"));
    if (TxtArticulo->text().isEmpty() || TxtUnidades->text().trimmed().isEmpty()
        || TxtPrecUnidad->text().trimmed().isEmpty()) {
        modal::MsgBox(QStringLiteral("Debe completar todos los campos"), modal::Critical);
        return;
    }
    // A text that is not a value is refused with what is wrong with it; the discount is a whole percentage.
    const Decimal unidades = typedbox::number(TxtUnidades, true);
    const Decimal precio = typedbox::number(TxtPrecUnidad, true);
    const Decimal dto = typedbox::number(TxtDescArt, true);
    // The line's own code decides: an article's code takes the units from that article, any other code (or
    // none) has no stock control.
    const QString codigo = TxtCodArt->text();
    // Stays 0 for an empty code or one no article has.
    qint64 idArt = 0;
    if (!codigo.isEmpty()) {
        AdodcArticulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Codigo=?"), {codigo});
        AdodcArticulos->Refresh();
        if (AdodcArticulos->recordset()->hasCurrent())
            idArt = AdodcArticulos->recordset()->Fields(0).toLongLong();
    }

    // The line stays in the window; the save stores it with the stock it takes.
    Linea l;
    // Changing a line keeps its stored id, so the save updates that row instead of inserting a new
    // one.
    if (m_editando >= 0 && m_editando < m_lineas.size())
        l.id = m_lineas.at(m_editando).id;
    l.idArt = idArt;
    l.codigo = codigo;
    l.descripcion = TxtArticulo->text();
    l.unidades = unidades;
    l.precio = precio;
    // Dividing the raw units by Decimal::Scale keeps only the whole percentage.
    l.dto = int(dto.units() / Decimal::Scale);
    // Built on a copy so that a refused total leaves m_lineas and the grid as they were.
    QList<Linea> lineas = m_lineas;
    if (m_editando >= 0 && m_editando < m_lineas.size())
        lineas[m_editando] = l;
    else
        lineas.append(l);
    // A line or a sale beyond what an amount holds is refused here, before the window takes it.
    const Decimal neto = netoDe(lineas);
    static_cast<void>(neto + countersales::vatOf(neto));
    m_lineas = lineas;
    // The labels follow the line just accepted.
    modoAlmacen(idArt != 0);

    {
        // Clears the code without running TxtCodArt_Change; AdodcArticulos keeps the last article,
        // so mostrarStock below still shows its stock.
        const QSignalBlocker sinBusqueda(TxtCodArt);
        TxtCodArt->clear();
    }
    nuevaLinea();
    mostrarLineas();
}

void VentaRecambios::MSHSalidas_DblClick()
{
    const int r = MSHSalidas->Row();
    // Only a non-deleted line row of an uninvoiced sale opens for editing; row 0 is the header.
    if (m_facturada || r < 1 || r > m_lineas.size() || borrada(r))
        return;
    const Linea l = m_lineas.at(r - 1);
    // m_editando points KewlButtons5_Click at this line, and m_editandoLinea tells
    // TxtCodArt_LostFocus to keep its values for an unknown code.
    m_editando = r - 1;
    m_editandoLinea = true;
    // The stored description stays for a code no article has; an article's code shows the article (its lookup).
    TxtArticulo->setText(l.descripcion);
    TxtCodArt->setText(l.codigo);
    TxtUnidades->setText(l.unidades.plain());
    TxtPrecUnidad->setText(l.precio.plain());
    TxtDescArt->setText(QString::number(l.dto));
}

void VentaRecambios::MSHSalidas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // Only key code 46 deletes, and never on an invoiced sale.
    if (KeyCode != 46 || m_facturada)
        return;
    const int r = MSHSalidas->Row();
    if (r < 1 || r > m_lineas.size() || borrada(r))
        return;
    // The line stays in m_lineas so row numbers keep matching; only its row is marked and hidden,
    // and the save removes a stored one and gives back its stock.
    MSHSalidas->setRowHeight(r, 0);
    ListBorradas->addItem(QString::number(r));
    // A line being changed in the entry boxes that is deleted meanwhile is accepted as a new one.
    if (m_editando == r - 1)
        m_editando = -1;
    ocultarBorradas();
    Totales();
    mostrarStock();
}

// --- saving and closing -------------------------------------------------------------------------------------

bool VentaRecambios::sinLineas() const
{
    // True for no lines and for lines all marked deleted.
    for (int i = 0; i < m_lineas.size(); ++i)
        if (!borrada(i + 1))
            return false;
    return true;
}

void VentaRecambios::CmdGuardar_Click()
{
    // The window closes only when the save went through.
    if (guardarYConfirmar())
        Unload();
}

bool VentaRecambios::guardarYConfirmar()
{
    if (sinLineas()) {
        modal::MsgBox(QStringLiteral("No hay detalles de venta"), modal::Critical);
        return false;
    }
    // An invoiced sale keeps the date it has; any other is stored with the date its box shows.
    const QDate fecha = m_facturada ? QDate() : fechaVenta();
    // From here the write lock is held: GuardarVenta's refusals call storeNow through rehusar, and
    // success calls it below.
    UserAction::lockForWriting();
    const QString numero = GuardarVenta(TxtNFactura->text(), fecha);
    if (numero.isEmpty())
        return false;
    UserAction::storeNow();
    // Shows the number actually stored, which for a new sale may differ from the proposal.
    confirmarGuardado(numero, TxtNFactura->text(), fecha);
    return true;
}

QDate VentaRecambios::fechaVenta() const
{
    return typedbox::date(OpcFecha->Text(), true);
}

// storeNow runs before the message is shown; the empty string returned is what callers read as a
// refusal.
QString VentaRecambios::rehusar(const QString &mensaje)
{
    UserAction::storeNow();
    modal::MsgBox(mensaje, modal::Critical);
    return QString();
}

QString VentaRecambios::GuardarVenta(const QString &factura, const QDate &fecha)
{
    auto db = Database::fromConnectionString(connectionString());
    // Totals are refreshed from the window's lines first, so the boxes match the amounts about to
    // be written.
    Totales();
    QString numero;
    if (m_idCabecera == 0) {
        // A new sale takes its number now: a proposal another workstation stored meanwhile moves on to the next free
        // one. Lines stored under a number with no header (left by an older version) count as a sale of theirs.
        const auto enUso = [&db](const QString &n) {
            // A number counts as in use when either table returns a row for it.
            return db->scalar(QStringLiteral("select 1 from Albaranes where Id_Alb=?"), {n}).isValid()
                   || db->scalar(QStringLiteral("select 1 from Salidas where Id_Alb=?"), {n}).isValid();
        };
        const auto libre = numberOnSave(TxtNAlbaran->text(), m_propuesto, enUso, [] { return countersales::nextDeliveryNote(); });
        if (!libre)
            return rehusar(QStringLiteral("El número de albarán ") + TxtNAlbaran->text().trimmed()
                           + QStringLiteral(" ya está en uso."));
        numero = *libre;
    } else {
        const QVariantList cab =
            db->rows(QStringLiteral("select Id_Alb, NFactura from Albaranes where Id=?"), {m_idCabecera}).value(0);
        if (cab.isEmpty())
            return rehusar(QStringLiteral("La venta ") + TxtNAlbaran->text()
                           + QStringLiteral(" ya no existe: se ha eliminado desde otro puesto."));
        // The stored number is used, not the box's text.
        numero = cab.at(0).toString();
        // Invoiced from another workstation since the window opened: its invoice stands as made.
        if (!m_facturada && cab.at(1).toString().compare(QLatin1String("No"), Qt::CaseInsensitive) != 0)
            return rehusar(QStringLiteral("Esta venta ya se ha facturado."));
    }

    if (m_facturada) {
        // An invoiced sale keeps its lines, date and amounts: only its notes are written.
        db->execute(QStringLiteral("update Albaranes set Notas=? where Id=?"), {Text1->text(), m_idCabecera});
        return numero;
    }

    const Decimal neto = netoDe(m_lineas);
    const Decimal iva = countersales::vatOf(neto);
    // Order matches the insert's columns, with Id appended for the update; Suma and Nominal both
    // take the net, and factura is the invoice box's text on a plain save or the new invoice
    // number when invoicing.
    const QVariantList valores = {numero, fmt::isoDate(fecha), idCliente(), factura, Text1->text(),
                                  countersales::amountText(neto), countersales::amountText(neto), countersales::vatText(iva),
                                  countersales::amountText(neto + iva)};
    if (m_idCabecera == 0) {
        db->execute(QStringLiteral("insert into Albaranes (Id_Alb, Fecha, Id_Cli, NFactura, Notas, Suma, Nominal, Iva, Total) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    valores);
    } else {
        db->execute(QStringLiteral("update Albaranes set Id_Alb=?, Fecha=?, Id_Cli=?, NFactura=?, Notas=?, Suma=?, "
                                   "Nominal=?, Iva=?, Total=? where Id=?"),
                    valores + QVariantList{m_idCabecera});
    }

    // The lines: what the file holds now is compared with what the window holds. A line deleted gives back
    // what it took, a changed one gives back the old units and takes the new ones, a new one takes its units.
    for (int i = 0; i < m_lineas.size(); ++i) {
        const Linea &l = m_lineas.at(i);
        const bool quitar = borrada(i + 1);
        QVariantList guardada;
        if (l.id != 0)
            guardada = db->rows(QStringLiteral("select Id_Art, Cantidad, Codigo, Descripcion, Precio, Dto from Salidas "
                                               "where Id=? and Id_Alb=?"),
                                {l.id, numero})
                           .value(0);
        if (!guardada.isEmpty()) {
            const qint64 artAntes = guardada.at(0).toLongLong();
            const Decimal unidadesAntes = Decimal::fromVariant(guardada.at(1));
            // A deleted stored line gives its units back to the article it had.
            if (quitar) {
                countersales::moveStock(*db, artAntes, unidadesAntes);
                db->execute(QStringLiteral("delete from Salidas where Id=?"), {l.id});
                continue;
            }
            // Nothing is written when all six stored values match the window's.
            const bool igual = artAntes == l.idArt && unidadesAntes == l.unidades
                               && guardada.at(2).toString() == l.codigo && guardada.at(3).toString() == l.descripcion
                               && Decimal::fromVariant(guardada.at(4)) == l.precio && guardada.at(5).toInt() == l.dto;
            if (igual)
                continue;
            // Stock moves only when the article or the units changed: 2 units stored and 3 now of
            // the same article give back 2 and take 3, a net of one more out; a price change alone
            // only rewrites the row.
            if (artAntes != l.idArt || unidadesAntes != l.unidades) {
                countersales::moveStock(*db, artAntes, unidadesAntes);
                countersales::moveStock(*db, l.idArt, -l.unidades);
            }
            db->execute(QStringLiteral("update Salidas set Id_Art=?, Codigo=?, Descripcion=?, Cantidad=?, Precio=?, Dto=? "
                                       "where Id=?"),
                        {l.idArt, l.codigo, l.descripcion, QVariant::fromValue(l.unidades), QVariant::fromValue(l.precio), l.dto, l.id});
            continue;
        }
        // A line not stored yet (or no longer in the file).
        if (quitar)
            continue;
        db->execute(QStringLiteral("insert into Salidas (Id_Alb, Id_Art, Descripcion, Cantidad, Codigo, Precio, Dto) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {numero, l.idArt, l.descripcion, QVariant::fromValue(l.unidades), l.codigo, QVariant::fromValue(l.precio), l.dto});
        // A new line takes its units from the article's stock.
        countersales::moveStock(*db, l.idArt, -l.unidades);
    }
    return numero;
}

void VentaRecambios::confirmarGuardado(const QString &numero, const QString &factura, const QDate &fecha)
{
    {
        // Sets the stored number without running TxtNAlbaran_Change.
        const QSignalBlocker mismoNumero(TxtNAlbaran);
        TxtNAlbaran->setText(numero);
    }
    TxtNFactura->setText(factura);
    // An invalid date, as an invoiced sale's save passes, leaves the date box as it was.
    if (fecha.isValid())
        OpcFecha->setText(fmt::boxDate(fecha));
    // Marks the window saved so Form_Unload does not ask again.
    Guardado = true;
}

void VentaRecambios::Command6_Click()
{
    Unload();
}

void VentaRecambios::Descartar()
{
    // Nothing of the sale reached the file before its save: the window's lines simply go.
    nuevaLinea();
    m_lineas.clear();
    // ListBorradas is emptied with the lines, since its row numbers refer to them.
    ListBorradas->clear();
}

void VentaRecambios::Form_Unload(bool &cancel)
{
    if (!Guardado) {
        // Only an unsaved window asks; No discards the window's lines, Yes saves them.
        const int r = modal::MsgBox(QStringLiteral("¿Desea guardar los cambios realizados?"), modal::YesNo);
        if (r == modal::Yes) {
            // The save is one action: inside the handler that closes the window, or one of its own when the program
            // ends. A refusal or a failure keeps the window open with its lines.
            bool guardado = false;
            if (UserAction::active())
                guardado = guardarYConfirmar();
            else
                run([&] { guardado = guardarYConfirmar(); });
            if (!guardado) {
                // cancel keeps the window open.
                cancel = true;
                return;
            }
        } else {
            Descartar();
        }
    }
    // Reached on a saved window, after a discard and after a successful save.
    closeDataControls({AdodcAlbaranes, AdodcArticulos, AdodcClientes, AdodcConsultaSalidas, AdodcSalidas}, CancelEditsFirst);
}

// --- documents ----------------------------------------------------------------------------------------------

void VentaRecambios::CmdAlbaran_Click()
{
    // A refused save shows no delivery note and keeps the window open.
    if (!guardarYConfirmar())
        return;
    // Stored before it is shown: the delivery note on screen is in the file.
    InformeConFormula(countersales::deliveryNoteFormula(TxtNAlbaran->text()), countersales::templatePath(QStringLiteral("vornaalbventa.rpt")),
                      true);
    Unload();
}

void VentaRecambios::facturarVenta(const QString &plantilla, bool vistaPrevia)
{
    // Refused when locked, or when the invoice box holds anything but exactly "No".
    if (m_facturada || TxtNFactura->text() != QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("Esta venta ya se ha facturado."), modal::Critical);
        return;
    }
    if (sinLineas()) {
        modal::MsgBox(QStringLiteral("No hay detalles de venta"), modal::Critical);
        return;
    }
    // The invoice and its payment take the sale's date.
    const QDate fecha = fechaVenta();
    // Asked first; the invoice, its payment and the sale are then written together.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como PAGADA?"), modal::YesNo) == modal::Yes;
    UserAction::lockForWriting();
    Totales();
    const QString siguiente = countersales::nextInvoice();
    countersales::Invoice f;
    // The next invoice number serves as both the box's and the proposed number; when it was taken
    // meanwhile numberOnSave asks nextInvoice again, and an empty result refuses the invoice.
    f.number = numberOnSave(siguiente, siguiente, countersales::invoiceInUse, countersales::nextInvoice).value_or(QString());
    if (f.number.isEmpty()) {
        // rehusar calls storeNow before the message, as after a refused save.
        rehusar(QStringLiteral("El número de factura ") + siguiente + QStringLiteral(" ya está en uso."));
        return;
    }
    f.clientId = idCliente();
    f.date = fecha;
    // The invoice total is worked by countersales::invoiceTotal from the net of the lines not
    // deleted.
    f.total = countersales::invoiceTotal(netoDe(m_lineas));
    f.paid = pagada;
    f.paymentDate = fecha;
    // The sale is stored first with the invoice number as its NFactura; if that is refused the
    // invoice is never written.
    const QString numero = GuardarVenta(f.number, fecha);
    if (numero.isEmpty())
        return;
    // Written after the sale, inside the same lock, and stored with it by storeNow.
    countersales::writeInvoice(f);
    UserAction::storeNow();
    confirmarGuardado(numero, f.number, fecha);
    // The invoice is in the file before it is shown or printed.
    InformeConFormula(countersales::deliveryNoteFormula(numero), plantilla, vistaPrevia);
    Unload();
}

void VentaRecambios::CmdFacturar_Click()
{
    // The three invoice buttons differ only in template and preview: the invoice and the internal
    // invoice pass true for preview, the ticket passes false.
    facturarVenta(countersales::templatePath(QStringLiteral("vornafacventa.rpt")), true);
}

void VentaRecambios::KewlButtons1_Click()
{
    facturarVenta(countersales::templatePath(QStringLiteral("vornafacventai.rpt")), true);
}

void VentaRecambios::KewlButtons2_Click()
{
    facturarVenta(countersales::templatePath(QStringLiteral("TICKETVENTA.rpt")), false);
}
