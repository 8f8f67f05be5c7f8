#include "ventarecambios.h"

#include "altaarticulos.h"
#include "busquedaarticulos.h"

#include "aplicacion.h"
#include "elegirdocumentos.h"
#include "format.h"
#include "informes.h"
#include "keys.h"
#include "modal.h"
#include "opcentrada.h"
#include "ventas.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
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
const QString LineasPorCliente = CabezaLineas + QStringLiteral(
    " FROM Clientes INNER JOIN (Albaranes INNER JOIN Salidas ON Albaranes.Id_Alb = Salidas.Id_Alb) ON "
    "Clientes.Id_Cli = Albaranes.Id_Cli WHERE Clientes.Id_Cli=? and Salidas.Id_Alb=? ORDER BY Salidas.Id");
const QString LineasPorNumero =
    CabezaLineas + QStringLiteral(" FROM salidas where Salidas.Id_Alb=? ORDER BY Salidas.Id");
// Opened only to add a row: reads nothing.
const QString SalidaNueva = QStringLiteral("select * from Salidas where Id=0");
const QString AlbaranNuevo = QStringLiteral("select * from Albaranes where Id=0");

constexpr int ColImportePrecio = 4;
constexpr int ColImporte = 6;

Decimal leer(const QString &caja)
{
    return Decimal::parse(caja).value_or(Decimal());
}

}  // namespace

VentaRecambios::VentaRecambios()
{
    setObjectName(QStringLiteral("VentaRecambios"));
    setWindowTitle(QStringLiteral("Venta de recambios"));
}

void VentaRecambios::createControls()
{
    auto caja = [this](QLineEdit *&box, const QString &nombre, const QString &etiqueta) {
        box = new QLineEdit(body());
        box->setObjectName(nombre);
        box->setAccessibleName(etiqueta);
        return box;
    };
    auto fila = [this](QFormLayout *form, const QString &texto, QWidget *w) {
        auto *l = new QLabel(texto, body());
        l->setBuddy(w);
        form->addRow(l, w);
    };

    // Header.
    caja(TxtNAlbaran, QStringLiteral("TxtNAlbaran"), QStringLiteral("Nº ALBARAN:"))->setText(QStringLiteral("No"));
    caja(TxtNFactura, QStringLiteral("TxtNFactura"), QStringLiteral("Nº FACTURA:"))->setText(QStringLiteral("No"));
    TxtNFactura->setReadOnly(true);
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
    CmdBuscarCli = new QPushButton(QStringLiteral("..."), body());
    CmdBuscarCli->setObjectName(QStringLiteral("CmdBuscarCli"));
    CmdBuscarCli->setAccessibleName(QStringLiteral("Buscar artículo"));
    CmdBuscarCli->setAutoDefault(false);
    CmdBuscarCli->setMaximumWidth(32);
    caja(TxtArticulo, QStringLiteral("TxtArticulo"), QStringLiteral("Artículo:"));
    TxtArticulo->setMinimumWidth(260);
    caja(TxtUnidades, QStringLiteral("TxtUnidades"), QStringLiteral("Unidades:"));
    caja(TxtPrecUnidad, QStringLiteral("TxtPrecUnidad"), QStringLiteral("Precio Und:"));
    caja(TxtDescArt, QStringLiteral("TxtDescArt"), QStringLiteral("Desc:"));
    caja(TxtStock, QStringLiteral("TxtStock"), QStringLiteral("Stock"));
    TxtStock->setReadOnly(true);
    TxtStock->setText(QStringLiteral("Stock"));
    for (QLineEdit *b : {TxtUnidades, TxtPrecUnidad, TxtDescArt, TxtStock})
        b->setMaximumWidth(90);
    LabelDesdeAlmacen = new QLabel(QStringLiteral("Salida desde almacen"), body());
    LabelDesdeAlmacen->setObjectName(QStringLiteral("LabelDesdeAlmacen"));
    LabelDesdeAlmacen->setStyleSheet(QStringLiteral("color: #007a00; font-weight: bold;"));
    LabelSinAlmacen = new QLabel(QStringLiteral("Salida sin control de almacen"), body());
    LabelSinAlmacen->setObjectName(QStringLiteral("LabelSinAlmacen"));
    LabelSinAlmacen->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    LabelDesdeAlmacen->hide();
    LabelSinAlmacen->hide();
    KewlButtons5 = new QPushButton(QStringLiteral("✔"), body());
    KewlButtons5->setObjectName(QStringLiteral("KewlButtons5"));
    KewlButtons5->setAccessibleName(QStringLiteral("Aceptar línea"));
    KewlButtons5->setAutoDefault(false);

    auto *lineaBox = new QGroupBox(body());
    auto *linea = new QGridLayout(lineaBox);
    auto etiqueta = [this, linea](const QString &texto, QWidget *w, int col) {
        auto *l = new QLabel(texto, body());
        l->setBuddy(w);
        linea->addWidget(l, 0, col);
        linea->addWidget(w, 1, col);
    };
    etiqueta(QStringLiteral("Cód. Artículo:"), TxtCodArt, 0);
    linea->addWidget(CmdBuscarCli, 1, 1);
    etiqueta(QStringLiteral("Artículo:"), TxtArticulo, 2);
    etiqueta(QStringLiteral("Unidades:"), TxtUnidades, 3);
    etiqueta(QStringLiteral("Precio Und:"), TxtPrecUnidad, 4);
    etiqueta(QStringLiteral("Desc:"), TxtDescArt, 5);
    linea->addWidget(TxtStock, 1, 6);
    linea->addWidget(KewlButtons5, 1, 7);
    auto *modos = new QHBoxLayout;
    modos->addWidget(LabelDesdeAlmacen);
    modos->addWidget(LabelSinAlmacen);
    modos->addStretch(1);
    linea->addLayout(modos, 2, 0, 1, 8);
    linea->setColumnStretch(2, 1);

    MSHSalidas = new FlexGrid(body());
    MSHSalidas->setObjectName(QStringLiteral("MSHSalidas"));
    MSHSalidas->setAccessibleName(QStringLiteral("Líneas de la venta"));
    MSHSalidas->setToolTip(QStringLiteral("Haga doble clik para Editar o pulse Supr para Eliminar."));
    MSHSalidas->setMinimumHeight(220);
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

    auto boton = [this](QPushButton *&b, const QString &nombre, const QString &texto) {
        b = new QPushButton(texto, body());
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        return b;
    };
    boton(CmdGuardar, QStringLiteral("CmdGuardar"), QStringLiteral("Guardar"));
    boton(CmdAlbaran, QStringLiteral("CmdAlbaran"), QStringLiteral("Impr. albaran"));
    boton(CmdFacturar, QStringLiteral("CmdFacturar"), QStringLiteral("Facturar"));
    boton(KewlButtons1, QStringLiteral("KewlButtons1"), QStringLiteral("Factura interna"));
    boton(KewlButtons2, QStringLiteral("KewlButtons2"), QStringLiteral("Ticket"));
    boton(Command6, QStringLiteral("Command6"), QStringLiteral("Salir"));
    auto *botones = new QVBoxLayout;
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
    layout->addLayout(botones);
    layout->addWidget(ListBorradas);

    AdodcClientes = new DataControl(body());
    AdodcAlbaranes = new DataControl(body());
    AdodcSalidas = new DataControl(body());
    AdodcArticulos = new DataControl(body());
    AdodcConsultaSalidas = new DataControl(body());
    AdodcConsultaSalidas->setObjectName(QStringLiteral("ConsultaSalidas"));
    AdodcFacturas = new DataControl(body());
    Cobros = new DataControl(body());
    AdodcClientes->bind(Text2, QStringLiteral("Codigo"));
    AdodcClientes->bind(Text4, QStringLiteral("Nombre"));
    AdodcSalidas->bind(TxtArticulo, QStringLiteral("Descripcion"));
    AdodcSalidas->bind(TxtUnidades, QStringLiteral("Cantidad"));
    AdodcSalidas->bind(TxtPrecUnidad, QStringLiteral("Precio"));
    AdodcSalidas->bind(TxtDescArt, QStringLiteral("Dto"));
    AdodcArticulos->bind(TxtStock, QStringLiteral("StockInicial"));
    MSHSalidas->setDataSource(AdodcConsultaSalidas);
    // Price and amount read as money, from the stored values each time a cell is drawn.
    MSHSalidas->setColFormat(ColImportePrecio, ElegirDocumentos::importeLista);
    MSHSalidas->setColFormat(ColImporte, ElegirDocumentos::importeLista);
    MSHSalidas->setColAlignment(ColImporte, Qt::AlignRight | Qt::AlignVCenter);

    // Key filters.
    for (QLineEdit *b : {Text1, Text2, Text4, TxtArticulo, TxtCodArt, TxtNAlbaran})
        keys::install(b, keys::EnterAsTab | keys::UpperCase);
    keys::install(TxtDescArt, keys::EnterAsTab | keys::DigitsOnly);
    auto numero = [](QLineEdit *box, bool signo) {
        keys::install(box, keys::EnterAsTab);
        keys::onKeyPress(box, [signo](int &k) {
            if (k == '.')
                k = ',';
            const bool pasa = (k >= '0' && k <= '9') || k == ',' || k == 8 || (signo && k == '-');
            if (!pasa)
                k = 0;
        });
    };
    numero(TxtPrecUnidad, false);
    numero(TxtUnidades, true);

    connect(TxtCodArt, &QLineEdit::textChanged, this, handler([this] { TxtCodArt_Change(); }));
    keys::onLostFocus(TxtCodArt, [this] { run([this] { TxtCodArt_LostFocus(); }); });
    connect(TxtNAlbaran, &QLineEdit::textChanged, this, handler([this] { TxtNAlbaran_Change(); }));
    TxtDescArt->installEventFilter(this);
    connect(CmdBuscarCli, &QPushButton::clicked, this, handler([this] { CmdBuscarCli_Click(); }));
    connect(KewlButtons5, &QPushButton::clicked, this, handler([this] { KewlButtons5_Click(); }));
    connect(MSHSalidas, &FlexGrid::DblClick, this, handler([this] { MSHSalidas_DblClick(); }));
    connect(MSHSalidas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHSalidas_KeyUp(k, s); }));
    connect(CmdGuardar, &QPushButton::clicked, this, handler([this] { CmdGuardar_Click(); }));
    connect(Command6, &QPushButton::clicked, this, handler([this] { Command6_Click(); }));
    connect(CmdAlbaran, &QPushButton::clicked, this, handler([this] { CmdAlbaran_Click(); }));
    connect(CmdFacturar, &QPushButton::clicked, this, handler([this] { CmdFacturar_Click(); }));
    connect(KewlButtons1, &QPushButton::clicked, this, handler([this] { KewlButtons1_Click(); }));
    connect(KewlButtons2, &QPushButton::clicked, this, handler([this] { KewlButtons2_Click(); }));
    resize(980, 600);
}

bool VentaRecambios::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtDescArt && event->type() == QEvent::FocusIn)
        run([this] { TxtDescArt_GotFocus(); });
    return Form::eventFilter(watched, event);
}

void VentaRecambios::Form_Load()
{
    centre();
    Guardado = false;
    Registros = 0;
    m_numeroInicial.clear();
    m_nueva = false;
    m_lineasNuevas.clear();
    m_idEditando = 0;
    m_editandoLinea = false;
}

// --- opening ------------------------------------------------------------------------------------------------

void VentaRecambios::NuevaVenta(QWidget *llamadoDesde, int idCliente)
{
    VentaRecambios *v = form<VentaRecambios>();
    if (v->isLoaded() && v->isVisible()) {
        v->raise();
        v->activateWindow();
        return;
    }
    v->LlamadoDesde = llamadoDesde;
    v->Show();
    const QString cx = conexion();
    v->AdodcClientes->setConnectionString(cx);
    v->AdodcClientes->setRecordSource(QStringLiteral("select Id_Cli,Codigo, Nombre from Clientes where Id_Cli=?"),
                                      {idCliente});
    v->AdodcClientes->Refresh();
    v->AdodcSalidas->setConnectionString(cx);
    v->nuevaLinea();
    v->m_nueva = true;
    v->fijarNumero(ventas::SiguienteAlbaran());
    v->AdodcAlbaranes->setConnectionString(cx);
    v->AdodcAlbaranes->setRecordSource(AlbaranNuevo);
    v->AdodcAlbaranes->Refresh();
    v->AdodcAlbaranes->recordset()->AddNew();
    v->OpcFecha->setText(ventas::hoyTexto());
    v->Registros = 0;
}

void VentaRecambios::AbrirVenta(QWidget *llamadoDesde, const QString &albaran)
{
    VentaRecambios *v = form<VentaRecambios>();
    if (v->isLoaded() && v->isVisible()) {
        v->raise();
        v->activateWindow();
        return;
    }
    v->LlamadoDesde = llamadoDesde;
    v->Show();
    const QString cx = conexion();
    v->AdodcSalidas->setConnectionString(cx);
    v->AdodcSalidas->setRecordSource(QStringLiteral(" select * from Salidas where Id_Alb=?"), {albaran});
    v->AdodcSalidas->Refresh();
    v->Registros = v->AdodcSalidas->recordset()->RecordCount();
    v->nuevaLinea();
    v->AdodcAlbaranes->setConnectionString(cx);
    v->AdodcAlbaranes->setRecordSource(QStringLiteral(" select * from Albaranes where Albaranes.Id_Alb=?"), {albaran});
    v->AdodcAlbaranes->Refresh();
    Recordset *cab = v->AdodcAlbaranes->recordset();
    if (!cab->hasCurrent())
        return;
    v->AdodcClientes->setConnectionString(cx);
    v->AdodcClientes->setRecordSource(QStringLiteral("select Id_Cli,Codigo, Nombre from Clientes where Id_Cli=?"),
                                      {cab->Fields(QStringLiteral("Id_Cli"))});
    v->AdodcClientes->Refresh();
    const auto fecha = fmt::parseIsoDate(cab->Fields(QStringLiteral("Fecha")).toString());
    v->OpcFecha->setText(fecha ? fmt::boxDate(*fecha) : QString());
    v->Text1->setText(cab->Fields(QStringLiteral("Notas")).toString());
    v->fijarNumero(cab->Fields(QStringLiteral("Id_Alb")).toString());
    v->TxtNFactura->setText(cab->Fields(QStringLiteral("NFactura")).toString());
}

void VentaRecambios::fijarNumero(const QString &numero)
{
    m_numeroInicial = numero;
    TxtNAlbaran->setText(numero);
    // The sale's number is fixed once the window is filled: lines and discard keep to it.
    TxtNAlbaran->setReadOnly(true);
}

int VentaRecambios::idCliente() const
{
    const Recordset *rs = AdodcClientes->recordset();
    return rs && rs->hasCurrent() ? rs->Fields(0).toInt() : -1;
}

// --- activation and totals ----------------------------------------------------------------------------------

void VentaRecambios::Form_Activate()
{
    try {
        ocultarBorradas();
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

void VentaRecambios::ocultarBorradas()
{
    for (int i = 0; i < ListBorradas->count(); ++i)
        MSHSalidas->setRowHeight(ListBorradas->item(i)->text().toInt(), 0);
}

void VentaRecambios::Totales()
{
    Decimal neto;
    const Recordset *rs = AdodcConsultaSalidas->recordset();
    if (rs && rs->isOpen()) {
        for (int r = 1; r < MSHSalidas->Rows() && r <= rs->RecordCount(); ++r) {
            if (MSHSalidas->RowHeight(r) == 0)
                continue;
            neto += Decimal::fromVariant(rs->value(r, ColImporte)).rounded(2);
        }
    }
    const Decimal iva = ventas::ivaDe(neto);
    TxtTotal->setText(neto.plain());
    TxtIVA->setText(iva.fixed(2));
    TxtImporte->setText((neto + iva).plain());
}

// --- the lines ----------------------------------------------------------------------------------------------

void VentaRecambios::TxtNAlbaran_Change()
{
    cargarLineas(true);
}

void VentaRecambios::cargarLineas(bool porCliente)
{
    AdodcConsultaSalidas->setConnectionString(conexion());
    if (porCliente)
        AdodcConsultaSalidas->setRecordSource(LineasPorCliente, {idCliente(), TxtNAlbaran->text()});
    else
        AdodcConsultaSalidas->setRecordSource(LineasPorNumero, {TxtNAlbaran->text()});
    AdodcConsultaSalidas->Refresh();
    ocultarBorradas();
    Totales();
}

void VentaRecambios::nuevaLinea()
{
    if (Recordset *rs = AdodcSalidas->recordset(); rs && rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
    AdodcSalidas->setConnectionString(conexion());
    AdodcSalidas->setRecordSource(SalidaNueva);
    AdodcSalidas->Refresh();
    AdodcSalidas->recordset()->AddNew();
    m_idEditando = 0;
}

void VentaRecambios::modoAlmacen(bool desde)
{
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
    if (codigo.isEmpty())
        return;
    AdodcArticulos->setConnectionString(conexion());
    AdodcArticulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Codigo=?"), {codigo});
    AdodcArticulos->Refresh();
    const Recordset *art = AdodcArticulos->recordset();
    if (!art->hasCurrent())
        return;
    modoAlmacen(true);
    TxtArticulo->setText(art->Fields(2).toString());
    TxtPrecUnidad->setText(Decimal::fromVariant(art->Fields(4)).plain());
    TxtDescArt->setText(QStringLiteral("0"));
    if (Decimal::fromVariant(art->Fields(9)) <= Decimal())
        modal::MsgBox(QStringLiteral("No hay ninguna unidad del artículo en stock"), modal::Information);
    TxtUnidades->setText(QStringLiteral("1"));
}

void VentaRecambios::TxtCodArt_LostFocus()
{
    const QString codigo = TxtCodArt->text();
    if (codigo.isEmpty()) {
        modoAlmacen(false);
    } else {
        AdodcArticulos->setConnectionString(conexion());
        AdodcArticulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Codigo=?"), {codigo});
        AdodcArticulos->Refresh();
        if (!AdodcArticulos->recordset()->hasCurrent()) {
            const int r = modal::MsgBox(
                QStringLiteral("No existe ningún articulo en la base de datos con este código. ¿Desea crearlo ahora?"),
                modal::YesNo, QStringLiteral("Articulo no registrado"));
            if (r == modal::Yes) {
                AltaArticulos *alta = form<AltaArticulos>();
                alta->LlamadoDesde = this;
                alta->Show();
                alta->TxtCodigo->setText(codigo);
                setEnabled(false);
            }
            modoAlmacen(false);
            if (!m_editandoLinea) {
                TxtArticulo->clear();
                TxtPrecUnidad->clear();
                TxtDescArt->clear();
            } else {
                m_editandoLinea = false;
            }
        }
    }
    TxtUnidades->setText(QStringLiteral("1"));
}

void VentaRecambios::TxtDescArt_GotFocus()
{
    if (TxtDescArt->text().isEmpty())
        TxtDescArt->setText(QStringLiteral("0"));
}

void VentaRecambios::CmdBuscarCli_Click()
{
    setEnabled(false);
    BusquedaArticulos *busqueda = form<BusquedaArticulos>();
    busqueda->LlamadoDesde = this;
    busqueda->Show();
}

void VentaRecambios::moverStock(qint64 idArt, const Decimal &unidades)
{
    Recordset art(Database::fromConnectionString(conexion()), QStringLiteral("Select * from Articulos where Id_Art=?"),
                  {idArt});
    if (!art.hasCurrent())
        return;
    const Decimal stock = Decimal::fromVariant(art.Fields(9)) + unidades;
    art.setField(9, stock.toDouble());
    art.Update();
}

void VentaRecambios::KewlButtons5_Click()
{
    if (TxtDescArt->text().isEmpty())
        TxtDescArt->setText(QStringLiteral("0"));
    const auto unidades = Decimal::parse(TxtUnidades->text());
    const auto precio = Decimal::parse(TxtPrecUnidad->text());
    bool dtoOk = false;
    const int dto = TxtDescArt->text().toInt(&dtoOk);
    if (TxtArticulo->text().isEmpty() || !unidades || !precio || !dtoOk) {
        modal::MsgBox(QStringLiteral("Debe completar todos los campos"), modal::Critical);
        return;
    }
    // The line's own code decides: an article's code takes the units from that article, any other code (or
    // none) has no stock control.
    const QString codigo = TxtCodArt->text();
    qint64 idArt = 0;
    if (!codigo.isEmpty()) {
        AdodcArticulos->setConnectionString(conexion());
        AdodcArticulos->setRecordSource(QStringLiteral("SELECT * from Articulos where Codigo=?"), {codigo});
        AdodcArticulos->Refresh();
        if (AdodcArticulos->recordset()->hasCurrent())
            idArt = AdodcArticulos->recordset()->Fields(0).toLongLong();
    }
    modoAlmacen(idArt != 0);

    Recordset *linea = AdodcSalidas->recordset();
    // A stored line accepted again gives back what it took before.
    if (linea->editMode() != Recordset::EditAdd && linea->hasCurrent()) {
        const qint64 idAntes = linea->Fields(QStringLiteral("Id_Art")).toLongLong();
        if (idAntes != 0) {
            Recordset antes(linea->database(), QStringLiteral("Select Cantidad from Salidas where Id=?"),
                            {linea->Fields(QStringLiteral("Id"))});
            if (antes.hasCurrent())
                moverStock(idAntes, Decimal::fromVariant(antes.Fields(0)));
        }
    }
    if (idArt != 0)
        moverStock(idArt, -*unidades);

    const bool nueva = linea->editMode() == Recordset::EditAdd;
    linea->setField(QStringLiteral("Id_Alb"), TxtNAlbaran->text());
    linea->setField(QStringLiteral("Id_Art"), idArt);
    linea->setField(QStringLiteral("Codigo"), codigo);
    linea->setField(QStringLiteral("Descripcion"), TxtArticulo->text());
    linea->setField(QStringLiteral("Cantidad"), unidades->toDouble());
    linea->setField(QStringLiteral("Precio"), precio->toDouble());
    linea->setField(QStringLiteral("Dto"), dto);
    linea->Update();
    if (nueva)
        m_lineasNuevas.append(linea->Fields(QStringLiteral("Id")).toLongLong());
    if (idArt != 0) {
        AdodcArticulos->Refresh();
    }

    {
        const QSignalBlocker sinBusqueda(TxtCodArt);
        TxtCodArt->clear();
    }
    nuevaLinea();
    cargarLineas(false);
    Totales();
}

void VentaRecambios::MSHSalidas_DblClick()
{
    const Recordset *lineas = AdodcConsultaSalidas->recordset();
    const int r = MSHSalidas->Row();
    if (!lineas || !lineas->hasPosition(r))
        return;
    if (Recordset *rs = AdodcSalidas->recordset(); rs && rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
    m_editandoLinea = true;
    const QVariant id = lineas->value(r, 0);
    AdodcSalidas->setConnectionString(conexion());
    AdodcSalidas->setRecordSource(QStringLiteral("select * From Salidas WHERE Salidas.Id=?"), {id});
    AdodcSalidas->Refresh();
    m_idEditando = id.toLongLong();
    TxtCodArt->setText(lineas->value(r, 1).toString());
    TxtUnidades->setText(Decimal::fromVariant(lineas->value(r, 3)).plain());
    TxtPrecUnidad->setText(Decimal::fromVariant(lineas->value(r, 4)).plain());
    TxtDescArt->setText(lineas->value(r, 5).toString());
}

void VentaRecambios::MSHSalidas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 46)
        return;
    const int r = MSHSalidas->Row();
    const Recordset *lineas = AdodcConsultaSalidas->recordset();
    if (!lineas || !lineas->hasPosition(r) || MSHSalidas->RowHeight(r) == 0)
        return;
    MSHSalidas->setRowHeight(r, 0);
    ListBorradas->addItem(QString::number(r));
    ocultarBorradas();
    Totales();
}

// --- saving and closing -------------------------------------------------------------------------------------

bool VentaRecambios::sinLineas() const
{
    const Recordset *lineas = AdodcConsultaSalidas->recordset();
    if (!lineas || !lineas->isOpen() || !lineas->hasRows())
        return true;
    for (int r = 1; r <= lineas->RecordCount(); ++r)
        if (MSHSalidas->RowHeight(r) != 0)
            return false;
    return true;
}

void VentaRecambios::CmdGuardar_Click()
{
    if (sinLineas()) {
        modal::MsgBox(QStringLiteral("No hay detalles de venta"), modal::Critical);
        return;
    }
    GuardarVenta();
    Unload();
}

void VentaRecambios::GuardarVenta()
{
    Totales();
    Recordset *cab = AdodcAlbaranes->recordset();
    cab->setField(QStringLiteral("Id_Alb"), TxtNAlbaran->text());
    cab->setFieldText(cab->fieldIndex(QStringLiteral("Fecha")), OpcFecha->Text());
    cab->setField(QStringLiteral("Id_Cli"), idCliente());
    cab->setField(QStringLiteral("NFactura"), TxtNFactura->text());
    cab->setField(QStringLiteral("Notas"), Text1->text());
    const QString neto = TxtTotal->text().replace(QLatin1Char(','), QLatin1Char('.'));
    cab->setField(QStringLiteral("Suma"), neto);
    cab->setField(QStringLiteral("Nominal"), neto);
    cab->setField(QStringLiteral("Iva"), ventas::textoIva(leer(TxtIVA->text())));
    cab->setField(QStringLiteral("Total"), TxtImporte->text().replace(QLatin1Char(','), QLatin1Char('.')));
    cab->Update();
    const QVariant id = cab->Fields(QStringLiteral("Id"));
    AdodcAlbaranes->setRecordSource(QStringLiteral("select * from Albaranes where Id=?"), {id});
    AdodcAlbaranes->Refresh();

    // The lines deleted in the grid go, and what they took from stock goes back to their article.
    const Recordset *lineas = AdodcConsultaSalidas->recordset();
    QList<QVariant> borrar;
    for (int r = 1; lineas && r <= lineas->RecordCount(); ++r)
        if (MSHSalidas->RowHeight(r) == 0)
            borrar.append(lineas->value(r, 0));
    for (const QVariant &idLinea : borrar) {
        Recordset linea(cab->database(), QStringLiteral("Select * from salidas where Id=?"), {idLinea});
        if (!linea.hasCurrent())
            continue;
        const qint64 idArt = linea.Fields(QStringLiteral("Id_Art")).toLongLong();
        if (idArt != 0)
            moverStock(idArt, Decimal::fromVariant(linea.Fields(QStringLiteral("Cantidad"))));
        linea.Delete();
        m_lineasNuevas.removeAll(idLinea.toLongLong());
    }
    Guardado = true;
}

void VentaRecambios::Command6_Click()
{
    Unload();
}

void VentaRecambios::Descartar()
{
    if (Recordset *rs = AdodcSalidas->recordset(); rs && rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
    auto db = Database::fromConnectionString(conexion());
    // Only what this window stored goes: its new lines, by id, with the units they took.
    for (qint64 id : std::as_const(m_lineasNuevas)) {
        Recordset linea(db, QStringLiteral("select * From Salidas WHERE Id=?"), {id});
        if (!linea.hasCurrent())
            continue;
        const qint64 idArt = linea.Fields(QStringLiteral("Id_Art")).toLongLong();
        if (idArt != 0)
            moverStock(idArt, Decimal::fromVariant(linea.Fields(QStringLiteral("Cantidad"))));
        linea.Delete();
    }
    m_lineasNuevas.clear();
    if (m_nueva && Registros == 0 && !m_numeroInicial.isEmpty()) {
        Recordset cab(db, QStringLiteral("Select * from Albaranes where Id_Alb=?"), {m_numeroInicial});
        if (cab.hasCurrent())
            cab.Delete();
    }
}

void VentaRecambios::Form_Unload(bool &cancel)
{
    if (!Guardado) {
        const int r = modal::MsgBox(QStringLiteral("¿Desea guardar los cambios realizados?"), modal::YesNo);
        if (r == modal::Yes) {
            if (sinLineas()) {
                modal::MsgBox(QStringLiteral("No hay detalles de venta"), modal::Critical);
                cancel = true;
                return;
            }
            run([this] { GuardarVenta(); });
            if (!Guardado) {
                cancel = true;
                return;
            }
        } else {
            // The discard always ends: a failure leaves the window to close all the same.
            run([this] { Descartar(); });
        }
    }
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    for (DataControl *dc : {AdodcAlbaranes, AdodcArticulos, AdodcClientes, AdodcConsultaSalidas, AdodcSalidas}) {
        try {
            if (Recordset *rs = dc->recordset(); rs && rs->editMode() != Recordset::EditNone)
                rs->CancelUpdate();
            dc->Close();
        } catch (const DbError &) {
        }
    }
}

// --- documents ----------------------------------------------------------------------------------------------

void VentaRecambios::CmdAlbaran_Click()
{
    if (sinLineas()) {
        modal::MsgBox(QStringLiteral("No hay detalles de venta"), modal::Critical);
        return;
    }
    GuardarVenta();
    {
        const UserActionPause guardado;
        InformeConFormula(ventas::formulaAlbaran(TxtNAlbaran->text()), ventas::plantilla(QStringLiteral("vornaalbventa.rpt")),
                          true);
    }
    Unload();
}

void VentaRecambios::facturarVenta(const QString &plantilla, bool vistaPrevia)
{
    if (TxtNFactura->text() != QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("Esta venta ya se ha facturado."), modal::Critical);
        return;
    }
    if (sinLineas()) {
        modal::MsgBox(QStringLiteral("No hay detalles de venta"), modal::Critical);
        return;
    }
    try {
        Totales();
        ventas::Factura f;
        f.numero = ventas::SiguienteFactura();
        TxtNFactura->setText(f.numero);
        f.idCliente = idCliente();
        f.fecha = OpcFecha->Text();
        f.total = leer(TxtImporte->text());
        f.pagada = modal::MsgBox(QStringLiteral("¿Marcar como PAGADA?"), modal::YesNo) == modal::Yes;
        f.fechaCobro = OpcFecha->Text();
        ventas::GrabarFactura(f);
        GuardarVenta();
    } catch (...) {
        // Nothing was kept: the sale is as it was, and the next try proposes the same number.
        TxtNFactura->setText(QStringLiteral("No"));
        Guardado = false;
        throw;
    }
    {
        const UserActionPause guardado;
        InformeConFormula(ventas::formulaAlbaran(TxtNAlbaran->text()), plantilla, vistaPrevia);
    }
    Unload();
}

void VentaRecambios::CmdFacturar_Click()
{
    facturarVenta(ventas::plantilla(QStringLiteral("vornafacventa.rpt")), true);
}

void VentaRecambios::KewlButtons1_Click()
{
    facturarVenta(ventas::plantilla(QStringLiteral("vornafacventai.rpt")), true);
}

void VentaRecambios::KewlButtons2_Click()
{
    facturarVenta(ventas::plantilla(QStringLiteral("TICKETVENTA.rpt")), false);
}
