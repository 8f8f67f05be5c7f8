#include "clientes.h"

#include "application.h"
#include "database.h"
#include "passover.h"
#include "busquedaclientes.h"
#include "controls.h"
#include "recordwindow.h"
#include "historialveh.h"
#include "keys.h"
#include "clientlist.h"
#include "modal.h"
#include "recordnavigation.h"
#include "taxnumber.h"
#include "numbering.h"
#include "opcentrada.h"
#include "format.h"
#include "typedbox.h"

#include <QDate>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The client list is "select * from Clientes order by Val(Codigo) asc", read on an index where the file allows
// (clientlist::listStatement). A new client's row is appended to the list's first client alone, so that the row being
// written does not hold every client in memory; a changed client is held alone for the same reason (one far down the
// list would otherwise bring every client before it). Moving, searching, "Cancelar" and "Guardar" read the whole
// list again.
const QString ClienteCambiado = QStringLiteral("select * from Clientes where Id_Cli = ?");
const QString ListaVehiculos = QStringLiteral("select * from Vehiculos where Id_Cli = ?");
const QString OdtsDelVehiculo = QStringLiteral("select * from ODTS where ODTS.Id_Coche = ?");

using controls::box;
using controls::button;
using controls::pictureButton;
using controls::grid;
using controls::label;

// A hidden box holding a working value; unlike controls::hiddenBox it carries no accessible name.
QLineEdit *oculta(QWidget *parent, const QString &nombre)
{
    QLineEdit *e = box(parent, nombre);
    e->setVisible(false);
    return e;
}

using recordwindow::shownDate;
using recordwindow::dateForBox;

// The value a number box holds; a text that is not a value of its kind is refused, the focus back on the box.
void comprobarCifra(QLineEdit *caja)
{
    try {
        typedbox::number(caja);
    } catch (const typedbox::Refused &) {
        caja->setFocus();
        caja->selectAll();
        throw;
    }
}

using currentrecord::idOf;

}  // namespace

Clientes::Clientes() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("Clientes"));
    setWindowTitle(QStringLiteral("Clientes"));
}

QList<QLineEdit *> Clientes::clientBoxes() const
{
    return {TxtCodigo,   txtNombre,  txtEmpresa,   TxtNif,       txtCodContable, txtCalle,
            txtLocalidad, txtProvincia, txtCodPostal, txtTelefono, txtMovil,       txtFax,
            TxtDescuento, txtFormaPago, txtNumCuenta, txtBanco,    txtSucursal,    txtDiaPago};
}

QList<QLineEdit *> Clientes::vehicleBoxes() const
{
    return {txtMatricula, txtMarca,     txtModelo,   TxtNumMotor, txtColor,
            txtCodLlave,  txtCodRadio,  txtNumChasis, txtCodColor, txtNotas};
}

// ---- building the window ----

void Clientes::createControls()
{
    KewlButtons1.clear();
    Frame3.clear();
    CmdSalir.clear();

    TxtCodigo = box(body(), QStringLiteral("TxtCodigo"), 15);
    txtNombre = box(body(), QStringLiteral("txtNombre"), 40);
    txtEmpresa = box(body(), QStringLiteral("txtEmpresa"), 40);
    CmdBuscarCli = pictureButton(body(), QStringLiteral("CmdBuscarCli"), QStyle::SP_FileDialogContentsView,
                               QStringLiteral("Buscar cliente"));
    auto *navegar = new QHBoxLayout;
    recordwindow::navigation(body(), navegar, KewlButtons1,
                      {QStringLiteral("Primer cliente"), QStringLiteral("Cliente anterior"),
                       QStringLiteral("Cliente siguiente"), QStringLiteral("Último cliente")});
    navegar->addStretch(1);

    // The navigation does not keep to the right end of the code's row: it shares the room left with the stretch.
    TxtCodigo->setMaximumWidth(120);
    auto *codigo = new QHBoxLayout;
    codigo->addWidget(TxtCodigo);
    codigo->addWidget(CmdBuscarCli);
    codigo->addStretch(1);
    codigo->addLayout(navegar);
    QGridLayout *cabecera =
        recordwindow::head(body(), *this, codigo, QStringLiteral("Código:"), QStringLiteral("Nombre:"));
    cabecera->addWidget(label(body(), QStringLiteral("Nombre comercial, empresa:"), txtEmpresa), 2, 0);
    cabecera->addWidget(txtEmpresa, 2, 1);

    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(crearDatosPersonales(), QStringLiteral("Datos personales"));
    SSTab1->addTab(crearVehiculos(), QStringLiteral("Vehículos"));
    SSTab1->addTab(crearHistorial(), QStringLiteral("Historial"));
    SSTab1->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addWidget(SSTab1, 1);

    // The data controls, in the order the window gives them their connection.
    AdodcClientes = new DataControl(body());
    AdodcVehiculos = new DataControl(body());
    AdodcVehiculos2 = new DataControl(body());
    AdodcODTS = new DataControl(body());
    AdodcTrabajosODT = new DataControl(body());
    AdodcMateriales = new DataControl(body());
    AdodcRecambios = new DataControl(body());
    AdodcSalidas = new DataControl(body());
    AdodcInutil = new DataControl(body());

    AdodcClientes->bind(TxtCodigo, QStringLiteral("Codigo"));
    AdodcClientes->bind(txtNombre, QStringLiteral("Nombre"));
    AdodcClientes->bind(txtEmpresa, QStringLiteral("Apellido1"));
    AdodcClientes->bind(TxtNif, QStringLiteral("NIF"));
    AdodcClientes->bind(txtCodContable, QStringLiteral("CodigoContable"));
    AdodcClientes->bind(txtCalle, QStringLiteral("Direccion"));
    AdodcClientes->bind(txtLocalidad, QStringLiteral("Localidad"));
    AdodcClientes->bind(txtProvincia, QStringLiteral("Provincia"));
    AdodcClientes->bind(txtCodPostal, QStringLiteral("CP"));
    AdodcClientes->bind(txtTelefono, QStringLiteral("Telefono"));
    AdodcClientes->bind(txtMovil, QStringLiteral("Movil"));
    AdodcClientes->bind(txtFax, QStringLiteral("Fax"));
    AdodcClientes->bind(TxtDescuento, QStringLiteral("Descuento"));
    AdodcClientes->bind(txtFormaPago, QStringLiteral("Forma_Pago"));
    AdodcClientes->bind(txtNumCuenta, QStringLiteral("NumeroCuenta"));
    AdodcClientes->bind(txtBanco, QStringLiteral("Banco"));
    AdodcClientes->bind(txtSucursal, QStringLiteral("Sucursal"));
    AdodcClientes->bind(txtDiaPago, QStringLiteral("DiaDePago"));
    AdodcClientes->bind(TxtId, QStringLiteral("Id_Cli"));

    AdodcVehiculos->bind(txtMatricula, QStringLiteral("Matricula"));
    AdodcVehiculos->bind(txtMarca, QStringLiteral("Marca"));
    AdodcVehiculos->bind(txtFechaVenta, QStringLiteral("FechaVenta"));
    AdodcVehiculos->bind(txtModelo, QStringLiteral("Modelo"));
    AdodcVehiculos->bind(txtColor, QStringLiteral("Color"));
    AdodcVehiculos->bind(txtCodLlave, QStringLiteral("CodigoLLave"));
    AdodcVehiculos->bind(txtCodRadio, QStringLiteral("CodigoRadio"));
    AdodcVehiculos->bind(txtNumChasis, QStringLiteral("NChasis"));
    AdodcVehiculos->bind(TxtNumMotor, QStringLiteral("NMotor"));
    AdodcVehiculos->bind(txtCodColor, QStringLiteral("CodigoColor"));
    AdodcVehiculos->bind(txtFechaItv, QStringLiteral("FechaITV"));
    AdodcVehiculos->bind(txtNotas, QStringLiteral("Notas"));
    AdodcVehiculos->bind(TxtIdCliVeh, QStringLiteral("Id_Cli"));
    AdodcVehiculos->bind(TxtVehiculosId_Veh, QStringLiteral("Id_Cli"));

    AdodcODTS->bind(TxtOculto, QStringLiteral("NODT"));

    // As designed: every box locked; of the buttons only "Nuevo", "Salir", search and navigation enabled.
    m_cliente.attach(AdodcClientes, {CmdNuevo, CmdModificar, CmdGuardar, CmdCancelar, CmdEliminar, CmdSalir[1]});
    recordwindow::navigationAndSearch(*this, m_cliente, CmdBuscarCli, &Clientes::CmdBuscarCli_Click);
    m_cliente.setBoxes(clientBoxes());
    m_cliente.setFrozenTab(SSTab1, 1);
    m_cliente.setFrozenTab(SSTab1, 2);
    // A vehicle needs a client: the vehicle "Nuevo" waits for the first one.
    m_vehiculo.attach(AdodcVehiculos, {CmdNuevoV, CmdModificarV, CmdGuardarV, CmdCancelarV, CmdEliminarV, CmdSalir[0]});
    m_vehiculo.setOwner(&m_cliente);
    m_vehiculo.setBoxes(vehicleBoxes());
    m_vehiculo.setFrozen({MSHVehiculos, MSHVehiculos2});
    CmdSeleccionar->setEnabled(false);
    txtFechaVenta->setReadOnly(true);
    txtFechaItv->setReadOnly(true);

    // Key filters.
    for (QLineEdit *e : {txtNombre, txtEmpresa, TxtNif, txtCodContable, txtCalle, txtLocalidad, txtProvincia,
                         txtFormaPago, txtNumCuenta, txtBanco, txtSucursal})
        keys::install(e, keys::EnterAsTab | keys::UpperCase);
    keys::install(TxtCodigo, keys::UpperCase);
    for (QLineEdit *e : {txtCodPostal, txtTelefono, txtMovil, txtFax})
        keys::install(e, keys::EnterAsTab | keys::DigitsOnly);
    // The discount and the payment day read what is typed as every number box does: a whole discount up to 100,
    // a day that the whole-number column holds.
    for (QLineEdit *e : {TxtDescuento, txtDiaPago})
        keys::install(e, keys::EnterAsTab | keys::Number);
    typedbox::attach(TxtDescuento, typedbox::Kind::Discount);
    typedbox::attach(txtDiaPago, typedbox::Kind::Whole);
    for (QLineEdit *e : vehicleBoxes())
        keys::install(e, keys::EnterAsTab | keys::UpperCase);

    // Handlers.
    CmdSalir.connect(&QPushButton::clicked, this, [this](int i) { CmdSalir_Click(i); });
    m_cliente.connect(this, {.newRecord = &Clientes::CmdNuevo_Click, .modify = &Clientes::CmdModificar_Click,
                             .save = &Clientes::CmdGuardar_Click, .cancel = &Clientes::CmdCancelar_Click,
                             .deleteRecord = &Clientes::CmdEliminar_Click});
    m_nif.connect(this, AdodcClientes, txtCodContable);
    connect(TxtId, &QLineEdit::textChanged, this, handler([this] { TxtId_Change(); }));

    m_vehiculo.connect(this, {.newRecord = &Clientes::CmdNuevoV_Click, .modify = &Clientes::CmdModificarV_Click,
                              .save = &Clientes::CmdGuardarV_Click, .cancel = &Clientes::CmdCancelarV_Click,
                              .deleteRecord = &Clientes::CmdEliminarV_Click});
    connect(CmdSeleccionar, &QPushButton::clicked, this, handler([this] { CmdSeleccionar_Click(); }));
    connect(CmdHistorial, &QPushButton::clicked, this, handler([this] { CmdHistorial_Click(); }));
    connect(KewlButtons2, &QPushButton::clicked, this, handler([this] { KewlButtons2_Click(); }));
    connect(MSHVehiculos, &FlexGrid::EnterCell, this, handler([this] { MSHVehiculos_EnterCell(); }));
    connect(OpcFechaVenta, &OpcEntrada::LostFocus, this, handler([this] { OpcFechaVenta_LostFocus(); }));
    connect(OpcFechaItv, &OpcEntrada::LostFocus, this, handler([this] { OpcFechaItv_LostFocus(); }));

    connect(MSHVehiculos2, &FlexGrid::EnterCell, this, handler([this] { MSHVehiculos2_EnterCell(); }));
    connect(MshOdts, &FlexGrid::EnterCell, this, handler([this] { MshOdts_EnterCell(); }));

    // Enter (and Tab) go through the client's boxes and the vehicle's boxes in this order, not the screen's. The
    // tab bar and the tax number's options, which stand between the name and the tax number, come after the boxes.
    keepTabOrder({txtNombre, txtEmpresa, TxtNif, txtCodContable, txtCalle, txtLocalidad, txtProvincia,
                  txtCodPostal, txtTelefono, txtMovil, txtFax, TxtDescuento, txtFormaPago, txtNumCuenta, txtBanco,
                  txtSucursal, txtDiaPago, SSTab1->tabBar(), OptNIF, OptCIF, OptLIBRE});
    keepTabOrder({txtMatricula, txtMarca, txtFechaVenta, txtModelo, OpcFechaVenta->MaskEd(), OpcFechaItv->MaskEd(), txtColor,
                  txtCodLlave, txtCodRadio, txtNumChasis, TxtNumMotor, txtCodColor, txtFechaItv, txtNotas});

    resize(820, 640);
}

QWidget *Clientes::crearDatosPersonales()
{
    auto *pagina = new QWidget(body());

    TxtNif = box(pagina, QStringLiteral("TxtNif"), 15);
    txtCodContable = box(pagina, QStringLiteral("txtCodContable"));
    recordwindow::addressBoxes(pagina, *this, {40, 30, 20, 5});
    recordwindow::phoneBoxes(pagina, *this, 15);
    TxtDescuento = box(pagina, QStringLiteral("TxtDescuento"), 3);
    txtFormaPago = box(pagina, QStringLiteral("txtFormaPago"), 30);
    txtNumCuenta = box(pagina, QStringLiteral("txtNumCuenta"), 30);
    txtBanco = box(pagina, QStringLiteral("txtBanco"), 50);
    txtSucursal = box(pagina, QStringLiteral("txtSucursal"), 50);
    txtDiaPago = box(pagina, QStringLiteral("txtDiaPago"), 50);
    TxtId = oculta(pagina, QStringLiteral("TxtId"));

    // The tax number with its three ways of reading it.
    QVBoxLayout *nif = nifBlock(pagina, *this);
    auto *fiscal = new QFormLayout;
    fiscal->addRow(label(pagina, QStringLiteral("NIF / CIF:"), TxtNif), nif);
    fiscal->addRow(QStringLiteral("Cod. Contable:"), txtCodContable);

    QGroupBox *direccion = recordwindow::address(pagina, *this);

    QFormLayout *telefonos = recordwindow::phones(*this);

    auto *bancarios = new QGroupBox(QStringLiteral("Datos Bancarios"), pagina);
    auto *banco = new QFormLayout(bancarios);
    TxtDescuento->setMaximumWidth(60);
    banco->addRow(QStringLiteral("Desc. %:"), TxtDescuento);
    banco->addRow(QStringLiteral("Forma de pago:"), txtFormaPago);
    banco->addRow(QStringLiteral("Número de Cuenta:"), txtNumCuenta);
    banco->addRow(QStringLiteral("Banco:"), txtBanco);
    banco->addRow(QStringLiteral("Sucursal:"), txtSucursal);
    txtDiaPago->setMaximumWidth(60);
    banco->addRow(QStringLiteral("Día de pago:"), txtDiaPago);

    // The client button bar.
    auto *barra = new QGroupBox(pagina);
    barra->setObjectName(QStringLiteral("Frame3_0"));
    Frame3.add(0, barra);
    CmdNuevo = button(barra, QStringLiteral("CmdNuevo"), QStringLiteral("Nuevo"));
    CmdModificar = button(barra, QStringLiteral("CmdModificar"), QStringLiteral("Modificar"));
    CmdGuardar = button(barra, QStringLiteral("CmdGuardar"), QStringLiteral("Guardar"));
    CmdEliminar = button(barra, QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar"));
    CmdCancelar = button(barra, QStringLiteral("CmdCancelar"), QStringLiteral("Cancelar"));
    QPushButton *salir = button(barra, QStringLiteral("CmdSalir_1"), QStringLiteral("Salir"));
    CmdSalir.add(1, salir);
    auto *botones = new QHBoxLayout(barra);
    for (QPushButton *b : {CmdNuevo, CmdModificar, CmdGuardar, CmdEliminar, CmdCancelar, salir})
        botones->addWidget(b);

    auto *izquierda = new QVBoxLayout;
    izquierda->addLayout(fiscal);
    izquierda->addWidget(direccion);
    izquierda->addLayout(telefonos);
    izquierda->addStretch(1);
    auto *columnas = new QHBoxLayout;
    columnas->addLayout(izquierda, 1);
    auto *derecha = new QVBoxLayout;
    derecha->addWidget(bancarios);
    derecha->addStretch(1);
    columnas->addLayout(derecha, 1);

    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(columnas, 1);
    layout->addWidget(barra);
    return pagina;
}

QWidget *Clientes::crearVehiculos()
{
    auto *pagina = new QWidget(body());

    txtMatricula = box(pagina, QStringLiteral("txtMatricula"), 15);
    txtMarca = box(pagina, QStringLiteral("txtMarca"), 20);
    txtFechaVenta = box(pagina, QStringLiteral("txtFechaVenta"));
    txtModelo = box(pagina, QStringLiteral("txtModelo"), 20);
    txtColor = box(pagina, QStringLiteral("txtColor"), 20);
    txtCodLlave = box(pagina, QStringLiteral("txtCodLlave"), 10);
    txtCodRadio = box(pagina, QStringLiteral("txtCodRadio"), 10);
    txtNumChasis = box(pagina, QStringLiteral("txtNumChasis"), 30);
    TxtNumMotor = box(pagina, QStringLiteral("TxtNumMotor"), 30);
    txtCodColor = box(pagina, QStringLiteral("txtCodColor"), 30);
    txtFechaItv = box(pagina, QStringLiteral("txtFechaItv"));
    txtNotas = box(pagina, QStringLiteral("txtNotas"));
    txtNotas->setMinimumHeight(48);
    TxtIdCliVeh = oculta(pagina, QStringLiteral("TxtIdCliVeh"));
    TxtVehiculosId_Veh = oculta(pagina, QStringLiteral("TxtVehiculosId_Veh"));

    // Each date input lies over its bound date box: one or the other is on show. Both are named by the label's
    // text: the label is not their sibling, so it does not name them by itself.
    QWidget *sitioVenta = recordwindow::dateSlot(pagina, txtFechaVenta, OpcFechaVenta, QStringLiteral("OpcFechaVenta"),
                                            QStringLiteral("Fecha Venta:"));
    QWidget *sitioItv = recordwindow::dateSlot(pagina, txtFechaItv, OpcFechaItv, QStringLiteral("OpcFechaItv"),
                                          QStringLiteral("Fecha ITV:"));

    auto *datos = new QGridLayout;
    int fila = 0;
    auto par = [&](int columna, const QString &texto, QWidget *box, QWidget *sitio = nullptr) {
        datos->addWidget(label(pagina, texto, box), fila, columna);
        datos->addWidget(sitio ? sitio : box, fila, columna + 1);
    };
    par(0, QStringLiteral("Matricula:"), txtMatricula);
    par(2, QStringLiteral("Marca:"), txtMarca);
    ++fila;
    par(0, QStringLiteral("Fecha Venta:"), txtFechaVenta, sitioVenta);
    par(2, QStringLiteral("Modelo:"), txtModelo);
    ++fila;
    par(0, QStringLiteral("Color:"), txtColor);
    par(2, QStringLiteral("Cód. Llave:"), txtCodLlave);
    ++fila;
    par(0, QStringLiteral("Cód. Radio:"), txtCodRadio);
    par(2, QStringLiteral("N.º Chasis:"), txtNumChasis);
    ++fila;
    par(0, QStringLiteral("N.º Motor:"), TxtNumMotor);
    par(2, QStringLiteral("Cod. Color:"), txtCodColor);
    ++fila;
    par(0, QStringLiteral("Fecha ITV:"), txtFechaItv, sitioItv);
    ++fila;
    datos->addWidget(label(pagina, QStringLiteral("Notas:"), txtNotas), fila, 0);
    datos->addWidget(txtNotas, fila, 1, 1, 3);

    // The vehicle button bar.
    auto *barra = new QGroupBox(pagina);
    barra->setObjectName(QStringLiteral("Frame3_1"));
    Frame3.add(1, barra);
    CmdNuevoV = button(barra, QStringLiteral("CmdNuevoV"), QStringLiteral("Nuevo"));
    CmdModificarV = button(barra, QStringLiteral("CmdModificarV"), QStringLiteral("Modificar"));
    CmdGuardarV = button(barra, QStringLiteral("CmdGuardarV"), QStringLiteral("Guardar"));
    CmdEliminarV = button(barra, QStringLiteral("CmdEliminarV"), QStringLiteral("Eliminar"));
    CmdCancelarV = button(barra, QStringLiteral("CmdCancelarV"), QStringLiteral("Cancelar"));
    QPushButton *salir = button(barra, QStringLiteral("CmdSalir_0"), QStringLiteral("Salir"));
    CmdSalir.add(0, salir);
    auto *botones = new QHBoxLayout(barra);
    for (QPushButton *b : {CmdNuevoV, CmdModificarV, CmdGuardarV, CmdEliminarV, CmdCancelarV, salir})
        botones->addWidget(b);

    // The vehicle list and the actions on its selected vehicle.
    MSHVehiculos = grid(pagina, QStringLiteral("MSHVehiculos"));
    MSHVehiculos->setAccessibleName(QStringLiteral("Vehículos del cliente"));
    auto *odt = new QGroupBox(pagina);
    odt->setObjectName(QStringLiteral("Frame3_2"));
    Frame3.add(2, odt);
    CmdSeleccionar = button(odt, QStringLiteral("CmdSeleccionar"), QStringLiteral("Selec. para ODT"));
    auto *odtLayout = new QHBoxLayout(odt);
    odtLayout->addWidget(CmdSeleccionar);
    CmdHistorial = button(pagina, QStringLiteral("CmdHistorial"), QStringLiteral("Historial"));
    KewlButtons2 = button(pagina, QStringLiteral("KewlButtons2"), QStringLiteral("Cambiar Propietario"));
    auto *acciones = new QVBoxLayout;
    acciones->addWidget(odt);
    acciones->addWidget(CmdHistorial);
    acciones->addWidget(KewlButtons2);
    acciones->addStretch(1);
    auto *lista = new QHBoxLayout;
    lista->addWidget(MSHVehiculos, 1);
    lista->addLayout(acciones);

    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(datos);
    layout->addWidget(barra);
    layout->addLayout(lista, 1);
    return pagina;
}

QWidget *Clientes::crearHistorial()
{
    auto *pagina = new QWidget(body());
    SSTab2 = new QTabWidget(pagina);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));

    MSHRecambios = grid(SSTab2, QStringLiteral("MSHRecambios"));
    MSHRecambios->setAccessibleName(QStringLiteral("Recambios"));
    SSTab2->addTab(MSHRecambios, QStringLiteral("Recambios"));

    auto *reparaciones = new QWidget(SSTab2);
    MSHVehiculos2 = grid(reparaciones, QStringLiteral("MSHVehiculos2"));
    MSHVehiculos2->setAccessibleName(QStringLiteral("Vehículos"));
    MshOdts = grid(reparaciones, QStringLiteral("MshOdts"));
    MSHTrabajosODT = grid(reparaciones, QStringLiteral("MSHTrabajosODT"));
    MSHMateriales = grid(reparaciones, QStringLiteral("MSHMateriales"));
    TxtOculto = oculta(reparaciones, QStringLiteral("TxtOculto"));
    // Grids are named for assistive technology like their captions.
    MshOdts->setAccessibleName(QStringLiteral("ODTS (Ordenes de Trabajo)"));
    MSHTrabajosODT->setAccessibleName(QStringLiteral("Trabajos realizados para la odt seleccionada"));
    MSHMateriales->setAccessibleName(QStringLiteral("Materiales empleados"));
    auto *rep = new QGridLayout(reparaciones);
    rep->addWidget(MSHVehiculos2, 0, 0, 1, 2);
    rep->addWidget(label(reparaciones, QStringLiteral("ODTS (Ordenes de Trabajo)"), MshOdts), 1, 0, 1, 2);
    rep->addWidget(MshOdts, 2, 0, 1, 2);
    rep->addWidget(label(reparaciones, QStringLiteral("Trabajos realizados para la odt seleccionada"), MSHTrabajosODT), 3, 0);
    rep->addWidget(label(reparaciones, QStringLiteral("Materiales empleados"), MSHMateriales), 3, 1);
    rep->addWidget(MSHTrabajosODT, 4, 0);
    rep->addWidget(MSHMateriales, 4, 1);
    SSTab2->addTab(reparaciones, QStringLiteral("Reparaciones"));

    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(SSTab2);
    return pagina;
}


// ---- opening, activation, closing ----

void Clientes::Form_Load()
{
    m_cerrando = false;
    centre();
    AdodcClientes->setRecordSource(clientlist::listStatement(*baseClientes()));
    AdodcClientes->Refresh();
    m_cliente.loaded(AdodcClientes->recordset()->hasRows());
}

void Clientes::Form_Activate()
{
    // Only the columns that mean something to the user are shown; ids and the rest get width 0.
    for (int c = 0; c <= 15; ++c)
        MSHVehiculos->setColWidth(c, c >= 2 && c <= 4 ? 1500 : 0);
    for (int c = 0; c <= 16; ++c)
        MshOdts->setColWidth(c, c == 1 || c == 2 || c == 8 || c == 12 || c == 13 ? -1 : 0);
    for (int c = 0; c <= 9; ++c)
        MSHTrabajosODT->setColWidth(c, c == 4 ? 4800 : 0);
    for (int c = 0; c <= 7; ++c)
        MSHMateriales->setColWidth(c, c == 6 ? 4800 : 0);
    for (int c = 0; c <= 6; ++c)
        MSHRecambios->setColWidth(c, c == 0 ? 0 : -1);
    for (int c : {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13})
        MSHVehiculos2->setColWidth(c, 0);
}

void Clientes::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Closing drops what is being typed: only "Guardar" stores a client or a vehicle.
    m_cerrando = true;
    closeDataControls({AdodcClientes, AdodcVehiculos, AdodcVehiculos2, AdodcODTS, AdodcTrabajosODT, AdodcMateriales,
                       AdodcRecambios, AdodcSalidas, AdodcInutil});
}

void Clientes::CmdSalir_Click(int Index)
{
    Q_UNUSED(Index);
    Unload();
}

// ---- the client record ----

QString Clientes::idCliente() const
{
    return TxtId->text();
}

void Clientes::KewlButtons1_Click(int Index)
{
    // A new client's row is given up first, over the whole list, as a move from it does.
    m_cliente.dropPending();
    listaEntera();
    m_cliente.move(Index);
}

// The file of the client list.
std::shared_ptr<Database> Clientes::baseClientes() const
{
    return Database::open(AdodcClientes->databasePath());
}

// The whole list again after a new client's row or a change was given up: its first client current, as it was when
// the new row was appended, or the client that was being changed.
void Clientes::listaEntera()
{
    const QString fuente = AdodcClientes->RecordSource();
    if (!fuente.startsWith(QLatin1String("select TOP 1 ")) && fuente != ClienteCambiado)
        return;
    const QString antes = TxtId->text();
    {
        // The list's first client is shown only on the way to the client changed: its vehicles and history are
        // not read for that.
        const QSignalBlocker quieto(TxtId);
        AdodcClientes->setRecordSource(clientlist::listStatement(*baseClientes()));
        AdodcClientes->Refresh();
        if (fuente == ClienteCambiado)
            if (const int posicion = clientlist::clientPosition(*baseClientes(), m_idCambiado); posicion > 0)
                AdodcClientes->recordset()->setAbsolutePosition(posicion);
    }
    if (TxtId->text() != antes)
        TxtId_Change();
}

bool Clientes::showClient(qint64 idCli)
{
    m_cliente.dropPending();
    listaEntera();
    Recordset *rs = AdodcClientes->recordset();
    if (!rs || !rs->isOpen())
        return false;
    if (const int posicion = clientlist::clientPosition(*baseClientes(), idCli); posicion > 0) {
        rs->setAbsolutePosition(posicion);
        return true;
    }
    return rs->Find(QStringLiteral("Id_Cli =%1").arg(idCli), Recordset::FromFirst);
}

void Clientes::CmdNuevo_Click()
{
    m_cliente.startNew();
    m_cliente.dropPending();

    // The first free code from 0001 upward, counted as a number and written with at least four digits.
    const QString codigo = clientlist::firstFreeCode(*baseClientes());

    AdodcClientes->setRecordSource(clientlist::firstClientStatement(*baseClientes()));
    AdodcClientes->Refresh();
    AdodcClientes->recordset()->AddNew();

    TxtCodigo->setText(codigo);
    for (QLineEdit *e : clientBoxes()) {
        if (e != TxtCodigo)
            e->clear();
    }
    txtNombre->setFocus();
}

void Clientes::CmdModificar_Click()
{
    // There is no client to change over an empty list.
    if (!m_cliente.modify())
        return;
    if (const QString fuente = AdodcClientes->RecordSource();
        fuente != ClienteCambiado && !fuente.startsWith(QLatin1String("select TOP 1 "))) {
        m_idCambiado = AdodcClientes->recordset()->Fields(QStringLiteral("Id_Cli")).toLongLong();
        AdodcClientes->setRecordSource(ClienteCambiado, {m_idCambiado});
        AdodcClientes->Refresh();
    }
    txtNombre->setFocus();
}

void Clientes::CmdGuardar_Click()
{
    const QString codigo = TxtCodigo->text();
    if (codigo.isEmpty() || txtNombre->text().isEmpty() || TxtNif->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Los campos Codigo Nombre y NIF son obligatorios"), modal::Critical);
        txtNombre->setFocus();
        return;
    }
    for (QLineEdit *e : {TxtDescuento, txtDiaPago})
        comprobarCifra(e);
    Recordset *rs = AdodcClientes->recordset();
    rs->Update();
    {
        // The vehicles and history are read once, of the client saved (below), not of each client shown on the way.
        const QSignalBlocker quieto(TxtId);
        AdodcClientes->setRecordSource(clientlist::listStatement(*baseClientes()));
        AdodcClientes->Refresh();
        // The first client of the list with the code saved: its place is counted on the indexes, not looked for.
        if (const int posicion = clientlist::codePosition(*baseClientes(), codigo); posicion > 0)
            AdodcClientes->recordset()->setAbsolutePosition(posicion);
        else {
            QString literal = codigo;
            literal.replace(QLatin1Char('\''), QLatin1String("''"));
            AdodcClientes->recordset()->Find(QStringLiteral("Codigo = '%1'").arg(literal), Recordset::FromFirst);
        }
    }

    m_cliente.saved();
    TxtId_Change();
}

void Clientes::CmdCancelar_Click()
{
    m_cliente.cancel();
    listaEntera();
    m_cliente.showAgain();
}

void Clientes::CmdEliminar_Click()
{
    if (!m_cliente.requireStored())
        return;
    Recordset *rs = AdodcClientes->recordset();
    if (modal::MsgBox(QStringLiteral("Seguro que quiere eliminar el registro ") + txtNombre->text(), modal::YesNo) != modal::Yes)
        return;

    // A client with documents in its name stays.
    const QVariant id = rs->Fields(QStringLiteral("Id_Cli"));
    auto db = Database::fromConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + RutaBD
                                             + QStringLiteral(";Persist Security Info=False"));
    const Recordset cuentas(db,
                            QStringLiteral("select (select count(Id_Fac) from Facturas where Id_Cli = ?), "
                                           "(select count(NFactura) from FacturasCoches where Id_Cli = ?), "
                                           "(select count(NFactura) from FacturasLibres where Id_Cli = ?), "
                                           "(select count(NODT) from ODTS where Id_Cli = ?)"),
                            {id, id, id, id});
    const QStringList clases = {QStringLiteral(" Facturas"), QStringLiteral(" Facturas de venta de Vehiculos"),
                                QStringLiteral(" Facturas libres"), QStringLiteral(" Ordenes de trabajo")};
    QStringList tiene;
    for (int i = 0; i < clases.size(); ++i) {
        const qlonglong n = cuentas.Fields(i).toLongLong();
        if (n > 0)
            tiene.append(QString::number(n) + clases[i]);
    }
    if (!tiene.isEmpty()) {
        QString lista = tiene.takeLast();
        if (!tiene.isEmpty())
            lista = tiene.join(QStringLiteral(", ")) + QStringLiteral(" y ") + lista;
        modal::MsgBox(QStringLiteral("No se puede eliminar este cliente porque tiene ") + lista + QStringLiteral(" a su nombre."),
                      modal::Critical);
        return;
    }

    // Only the client's own row goes: its vehicles and other documents stay as they are.
    rs->database()->execute(QStringLiteral("delete from Clientes where Id_Cli = ?"), {id});
    AdodcClientes->Refresh();
    if (AdodcClientes->recordset()->hasRows())
        return;
    for (QLineEdit *e : clientBoxes())
        e->clear();
    m_cliente.allDeleted();
    UserAction::storeNow();  // the deletion is stored before the message
    modal::MsgBox(QStringLiteral("Se han eliminado todos los clientes"), modal::Exclamation);
    AdodcClientes->Refresh();
}

void Clientes::CmdBuscarCli_Click()
{
    // The search moves the list to the chosen client: what is being typed here is not stored by that move.
    m_cliente.dropPending();
    listaEntera();
    openChild(form<BusquedaClientes>());
}

void Clientes::TxtNif_Change()
{
    // Only what the user types is completed: showing a stored client never changes its tax number.
    if (isLoaded())
        m_nif.changed();
}

void Clientes::TxtNif_LostFocus() { m_nif.left(); }
void Clientes::OptNIF_Click() { m_nif.nifChosen(); }
void Clientes::OptCIF_Click() { m_nif.cifChosen(); }

// ---- the client's vehicles ----

// A date input on show covers its bound date box; hidden, it leaves the box in view.
void Clientes::mostrarFechas(bool enEdicion)
{
    recordwindow::showDates({OpcFechaVenta, OpcFechaItv}, enEdicion);
}

void Clientes::ocultarFechas()
{
    mostrarFechas(false);
    OpcFechaVenta->setText(txtFechaVenta->text());
    OpcFechaItv->setText(txtFechaItv->text());
}

void Clientes::CmdNuevoV_Click()
{
    Form *busqueda = FormRegistry::byName(QStringLiteral("BusquedaVehiculos"));
    if (busqueda && busqueda->isLoaded() && busqueda->isVisible())
        Frame3[2]->setVisible(true);
    m_vehiculo.startNew();

    if (!AdodcVehiculos->recordset() || !AdodcVehiculos->recordset()->isOpen())
        abrirVehiculos();
    Recordset *rs = AdodcVehiculos->recordset();
    m_vehiculo.dropPending();
    if (rs->hasRows())
        rs->MoveLast();
    rs->AddNew();
    TxtIdCliVeh->setText(idCliente());
    TxtVehiculosId_Veh->setText(idCliente());

    for (QLineEdit *e : vehicleBoxes())
        e->clear();
    OpcFechaVenta->setText(QString());
    OpcFechaItv->setText(QString());
    mostrarFechas(true);
    txtMatricula->setFocus();
}

void Clientes::CmdModificarV_Click()
{
    if (!m_vehiculo.modify())
        return;
    OpcFechaVenta->setText(txtFechaVenta->text());
    OpcFechaItv->setText(txtFechaItv->text());
    mostrarFechas(true);
    txtMatricula->setFocus();
}

void Clientes::CmdGuardarV_Click()
{
    if (txtMatricula->text().isEmpty() || txtMarca->text().isEmpty() || txtModelo->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Los campos Matrícula, Marca y Modelo son obligatorios"), modal::Critical);
        txtMatricula->setFocus();
        return;
    }
    // The dates as the date inputs show them, also when "Guardar" is reached without leaving them; a date that
    // is not one refuses the save, an emptied one stores no date.
    const QString venta = shownDate(OpcFechaVenta);
    const QString itv = shownDate(OpcFechaItv);
    txtFechaVenta->setText(venta);
    txtFechaItv->setText(itv);
    AdodcVehiculos->recordset()->Update();

    const int fila = MSHVehiculos->Row();
    abrirVehiculos();
    Recordset *rs = AdodcVehiculos->recordset();
    if (rs->hasRows()) {
        MSHVehiculos->setDataSource(AdodcVehiculos);
        MSHVehiculos2->setDataSource(AdodcVehiculos);
        if (rs->hasPosition(fila)) {
            MSHVehiculos->setRow(fila);
            rs->setAbsolutePosition(fila);
        }
    }

    m_vehiculo.saved();
    CmdSeleccionar->setEnabled(true);
    ocultarFechas();
}

void Clientes::CmdCancelarV_Click()
{
    // "Selec. para ODT" comes back over a list of vehicles, unless the window serves a tow-truck report.
    Recordset *rs = AdodcVehiculos->recordset();
    const bool filas = rs && rs->isOpen() && rs->hasRows();
    m_vehiculo.cancel();
    const bool desdeGrua = LlamadoDesde && (LlamadoDesde->objectName() == QLatin1String("PartesGrua")
                                            || QLatin1String(LlamadoDesde->metaObject()->className()) == QLatin1String("PartesGrua"));
    if (filas && !desdeGrua)
        CmdSeleccionar->setEnabled(true);
    ocultarFechas();
    m_vehiculo.showAgain();
}

void Clientes::CmdEliminarV_Click()
{
    if (!m_vehiculo.requireStored())
        return;
    Recordset *rs = AdodcVehiculos->recordset();
    if (modal::MsgBox(QStringLiteral("Seguro que quiere eliminar el vehículo con matrícula ") + txtMatricula->text(),
                      modal::YesNo)
        != modal::Yes)
        return;
    rs->database()->execute(QStringLiteral("delete from Vehiculos where Id_Veh = ?"), {rs->Fields(0)});
    abrirVehiculos();
    if (!AdodcVehiculos->recordset()->hasRows()) {
        for (QLineEdit *e : vehicleBoxes())
            e->clear();
        txtFechaVenta->clear();
        txtFechaItv->clear();
        m_vehiculo.allDeleted();
        UserAction::storeNow();  // the deletion is stored before the message
        modal::MsgBox(QStringLiteral("Se han eliminado todos los vehiculos para este cliente"), modal::Exclamation);
        abrirVehiculos();
        MSHVehiculos->setDataSource(AdodcInutil);
        MSHVehiculos2->setDataSource(AdodcInutil);
    }
    // The work orders shown are those of the vehicle now current.
    const Recordset *quedan = AdodcVehiculos->recordset();
    abrirOdts(quedan->hasCurrent() ? quedan->Fields(0) : QVariant());
    abrirLineas();
}

void Clientes::MSHVehiculos_EnterCell()
{
    Recordset *rs = AdodcVehiculos->recordset();
    const int fila = MSHVehiculos->Row();
    if (!rs || !rs->isOpen() || MSHVehiculos->DataSource() != AdodcVehiculos || !rs->hasPosition(fila))
        return;
    m_vehiculo.dropPending();
    rs->setAbsolutePosition(fila);
}

void Clientes::OpcFechaVenta_LostFocus()
{
    if (OpcFechaVenta->isVisible() || m_vehiculo.editing())
        txtFechaVenta->setText(dateForBox(OpcFechaVenta));
}

void Clientes::OpcFechaItv_LostFocus()
{
    if (OpcFechaItv->isVisible() || m_vehiculo.editing())
        txtFechaItv->setText(dateForBox(OpcFechaItv));
}

namespace {
std::function<void(Clientes *)> &seleccionParaOdt()
{
    static std::function<void(Clientes *)> accion;
    return accion;
}
}  // namespace

void Clientes::setWorkOrderSelection(std::function<void(Clientes *)> accion)
{
    seleccionParaOdt() = std::move(accion);
}

void Clientes::CmdSeleccionar_Click()
{
    // The new work order for the current vehicle is prepared by the work-order editor ODTS, which closes this
    // window when it is done.
    if (seleccionParaOdt())
        seleccionParaOdt()(this);
}

// The selected vehicle of the list on the tab "Vehículos"; with none, the user is told so.
static int vehiculoElegido(FlexGrid *grid)
{
    bool ok = false;
    const int id = grid->Rows() > 1 && grid->Row() >= 1 ? grid->TextMatrix(grid->Row(), 0).toInt(&ok) : 0;
    if (!ok) {
        modal::MsgBox(currentrecord::NoRecord, modal::Critical);
        return 0;
    }
    return id;
}

void Clientes::CmdHistorial_Click()
{
    if (MSHVehiculos->DataSource() != AdodcVehiculos) {
        modal::MsgBox(currentrecord::NoRecord, modal::Critical);
        return;
    }
    const int idVeh = vehiculoElegido(MSHVehiculos);
    if (idVeh == 0)
        return;
    HistorialVeh::Abrir(this, idVeh);
}

void Clientes::KewlButtons2_Click()
{
    if (MSHVehiculos->DataSource() != AdodcVehiculos) {
        modal::MsgBox(currentrecord::NoRecord, modal::Critical);
        return;
    }
    const int idVeh = vehiculoElegido(MSHVehiculos);
    if (idVeh == 0)
        return;
    modal::MsgBox(QStringLiteral("Seleccione el nuevo propietario para este vehiculo."), modal::Information);
    BusquedaClientes *busqueda = form<BusquedaClientes>();
    openChild(busqueda);
    busqueda->Destino = QStringLiteral("CambioPropietario");
    busqueda->IdCoche = idVeh;
}

// ---- the client's history ----

// Opens a list again; its grid shows it only when it has rows (an empty list leaves the grid empty).
void Clientes::abrirLista(DataControl *adodc, FlexGrid *grid, const QString &sql, const QVariantList &params)
{
    grid->setDataSource(AdodcInutil);
    adodc->setRecordSource(sql, params);
    adodc->Refresh();
    if (adodc->recordset()->hasRows())
        grid->setDataSource(adodc);
}

void Clientes::abrirVehiculos()
{
    AdodcVehiculos->setRecordSource(ListaVehiculos, {idOf(idCliente())});
    AdodcVehiculos->Refresh();
}

void Clientes::abrirOdts(const QVariant &idVeh)
{
    if (idVeh.isValid() && !idVeh.isNull())
        abrirLista(AdodcODTS, MshOdts, OdtsDelVehiculo, {idVeh});
    else
        abrirLista(AdodcODTS, MshOdts, QStringLiteral("select * from ODTS where Id_Cli=-1"), {});
}

// The jobs and materials of the current work order.
void Clientes::abrirLineas()
{
    const QString nodt = TxtOculto->text();
    abrirLista(AdodcTrabajosODT, MSHTrabajosODT, QStringLiteral("select * from TrabajosRealizadosODT where NODT = ?"), {nodt});
    abrirLista(AdodcMateriales, MSHMateriales, QStringLiteral("select * from MaterialesODT where NODT = ?"), {nodt});
}


void Clientes::TxtId_Change()
{
    if (m_cerrando || !isLoaded())
        return;
    if (m_cliente.editing())
        return;
    // A vehicle being written belongs to the client that was shown: it is dropped with the change of client.
    if (m_vehiculo.editing())
        CmdCancelarV_Click();

    for (FlexGrid *g : {MSHVehiculos, MSHVehiculos2, MshOdts, MSHTrabajosODT, MSHMateriales, MSHRecambios})
        g->setDataSource(AdodcInutil);

    if (!idCliente().isEmpty()) {
        abrirVehiculos();
        const Recordset *vehiculos = AdodcVehiculos->recordset();
        const bool tiene = vehiculos->hasRows();
        if (tiene) {
            MSHVehiculos->setDataSource(AdodcVehiculos);
            MSHVehiculos2->setDataSource(AdodcVehiculos);
        }
        m_vehiculo.setState(tiene ? RecordEditor::State::Browsing : RecordEditor::State::Empty);
        Frame3[2]->setVisible(tiene);
        CmdSeleccionar->setEnabled(tiene);
        abrirOdts(vehiculos->hasCurrent() ? vehiculos->Fields(0) : QVariant());
    }
    abrirLineas();

    if (idCliente().isEmpty())
        TxtId->setText(QStringLiteral("1"));  // runs this reload again, for the client id 1

    abrirLista(AdodcRecambios, MSHRecambios,
               QStringLiteral("SELECT Salidas.Id, Salidas.Id_Alb AS Albaran, Salidas.Cantidad AS Cant, Salidas.Dto, "
                              "Salidas.Codigo, Salidas.Descripcion, CCur([Precio]) AS Precio FROM Albaranes INNER JOIN "
                              "Salidas ON Albaranes.Id_Alb = Salidas.Id_Alb where Albaranes.Id_Cli = ?"),
               {idOf(idCliente())});
}

void Clientes::MSHVehiculos2_EnterCell()
{
    Recordset *rs = AdodcVehiculos->recordset();
    const int fila = MSHVehiculos2->Row();
    if (!rs || !rs->isOpen() || MSHVehiculos2->DataSource() != AdodcVehiculos || !rs->hasPosition(fila))
        return;
    m_vehiculo.dropPending();
    rs->setAbsolutePosition(fila);
    abrirOdts(rs->Fields(0));
    abrirLineas();
}

void Clientes::MshOdts_EnterCell()
{
    Recordset *rs = AdodcODTS->recordset();
    const int fila = MshOdts->Row();
    if (!rs || !rs->isOpen() || MshOdts->DataSource() != AdodcODTS || !rs->hasPosition(fila))
        return;
    rs->setAbsolutePosition(fila);
    abrirLineas();
}
