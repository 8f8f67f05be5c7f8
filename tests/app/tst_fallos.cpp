// A save that fails leaves every window as it was, and the same save made again stores what the window shows: every
// record window and document window, with a new record and with a stored one changed, made to fail through the data
// layer's seam at each of its statements in turn and at its commit. After each failure the file is as it was and the
// window shows what it showed (a new record still new, a changed one still changed, the same one current); the save
// that finally goes through leaves the file exactly as the same save does when nothing fails.
#include "almacen.h"
#include "articulos.h"
#include "busquedaclientes.h"
#include "busquedaproveedores.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "compras.h"
#include "database.h"
#include "decimal.h"
#include "discoquefalla.h"
#include "entregas.h"
#include "factcomisiones.h"
#include "factlibres.h"
#include "gestorcobros.h"
#include "datosempresa.h"
#include "departamentos.h"
#include "flexgrid.h"
#include "frmaseguradoras.h"
#include "menu.h"
#include "odts.h"
#include "operarios.h"
#include "partesgrua.h"
#include "programa.h"
#include "proveedores.h"
#include "recibos.h"
#include "recordset.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "ventarecambios.h"

#include "catalogues/registration.h"
#include "clients/registration.h"
#include "collections/registration.h"
#include "counter_sales/registration.h"
#include "purchases/registration.h"
#include "reports/registration.h"
#include "testmain.h"
#include "towing/registration.h"
#include "workorders/registration.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <sqlite3.h>

using modal::Prompt;

namespace {

// A critical prompt whose text contains this is counted by responder as one failed save told to
// the user; every check on fallosDichos rests on that match.
const QString NadaGuardado = QStringLiteral("No se ha guardado ningún cambio");

// One window of the table: the file it starts from, how it is opened, how a new record and a change of a stored
// one are typed (up to "Guardar", not pressed), and the button that saves.
struct Ventana {
    // SQL statements that preparar runs in order on the fresh file before the window opens. The
    // DatosEmpresa row starts with "delete from DatosEmpresa" so that its window finds only the
    // seeded row.
    QStringList datos;
    // Returns the open window, or null when its way in is not found. preparar fails the row on
    // null or on a window that is not visible.
    std::function<Form *()> abrir;
    std::function<void(Form *)> nuevo;    // null: the window makes no new record
    std::function<void(Form *)> editado;  // null: it changes no stored record
    // Called again on the same window for each retry, so it hands back the button that pulsar
    // presses every time.
    std::function<QPushButton *(Form *)> guardar;
};

// A static_cast with no check. Each row pairs the window type that its abrir returns with the
// casts in its own lambdas, and a mismatch goes unnoticed here.
template <class W>
W *como(Form *f)
{
    return static_cast<W *>(f);
}

// A QVERIFY2 in a void helper returns only from this helper. The caller goes on typing, which is
// why preparar checks QTest::currentTestFailed after the typing.
void teclear(QLineEdit *caja, const QString &texto)
{
    QVERIFY2(caja && !caja->isReadOnly() && caja->isEnabled(), qPrintable(caja ? caja->objectName() : QStringLiteral("?")));
    // Clearing first means the box ends up holding exactly the text given, whatever the window had
    // put there.
    caja->clear();
    caja->setText(texto);
}

// The checks that follow read the file and the window right after this returns, so the save is
// expected to run within the click, its prompts included.
void pulsar(QPushButton *boton)
{
    // Pressing a disabled button would do nothing silently, so it fails the row and names the
    // button by its text, or "?" when there is none.
    QVERIFY2(boton && boton->isEnabled(), qPrintable(boton ? boton->text() : QStringLiteral("?")));
    boton->click();
}

// A record window opened from the main window, as its menu entry does.
template <class W>
Form *desdeMenu()
{
    // The window is handed to the main window's openWindow rather than shown directly.
    W *w = form<W>();
    form<Menu>()->openWindow(w);
    return w;
}

// Client 1 is the one porCliente finds with "Id_Cli=1", the one UnVehiculo and orden's work orders
// belong to, and the one the searches select.
const QString UnCliente = QStringLiteral("insert into Clientes (Id_Cli, Codigo, Nombre, NIF) values (1, '0001', 'ANA', '1A')");
const QString OtroCliente = QStringLiteral("insert into Clientes (Id_Cli, Codigo, Nombre, NIF) values (2, '0002', 'LUIS', '2B')");
// Vehicle 1 of client 1: orden's work orders point to it through Id_Coche 1, and the vehicle
// search in nuevaOrden selects it.
const QString UnVehiculo = QStringLiteral("insert into Vehiculos (Id_Veh, Id_Cli, Matricula, Marca, Modelo) values (1, 1, '1234ABC', 'SEAT', 'IBIZA')");

// A work order with its lines, stored.
QStringList orden(const QString &n, int km)
{
    // arg(n) fills both %1 in the second statement and arg(km) fills %2. For example,
    // orden("ODT/00001", 1000) stores order ODT/00001 with Kilometros 1000 and one line "REVISION
    // ODT/00001".
    return {QStringLiteral("insert into ODTS (NODT, Fecha, FechaEntrega, Id_Cli, Id_Coche, Kilometros, Combustible, Recoge, "
                           "Imprevisto, Presupuesto, NFactura, NAlbaran, NPresupuesto, Interna) values ('%1', '2024-09-20', "
                           "'2024-09-21', 1, 1, %2, 'Desconocido', 0, 0, 0, 'No', 'No', 'No', 'No')")
                .arg(n)
                .arg(km),
            QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values ('%1', 'REVISION %1')").arg(n)};
}

// A new work order as the user starts one: a vehicle is chosen in the vehicle search, called from
// the main window. No check is made here; preparar fails the row if the order window is not
// visible.
ODTS *nuevaOrden()
{
    Menu *menu = form<Menu>();
    BusquedaVehiculos *b = form<BusquedaVehiculos>();
    // The main window is disabled before the search, as when the search is opened from it, and
    // LlamadoDesde tells the search where to go back to.
    menu->setEnabled(false);
    b->LlamadoDesde = menu;
    b->Show();
    b->CmdSeleccionar_Click();
    return form<ODTS>();
}

// The text is typed into Combo2 and followed by Return, so the window's own key handling takes the
// work line. Tab 0 is brought up and the combo focused first so that the keys land there.
void trabajo(ODTS *e, const QString &texto)
{
    e->SSTab1->setCurrentIndex(0);
    e->Combo2->setFocus();
    QTest::keyClicks(e->Combo2, texto);
    QTest::keyClick(e->Combo2, Qt::Key_Return);
}

// Two articles, A1 at 12.5 with stock 10 and A2 at 4 with stock 8. Both the counter-sale rows and
// the purchase row add lines for them.
const QString Articulos2 = QStringLiteral("insert into Articulos (Codigo, Nombre, PrecioVenta, StockInicial) values "
                                          "('A1', 'FILTRO ACEITE', 12.5, 10), ('A2', 'BUJIA', 4, 8)");

// Units are typed with a decimal comma (e.g. "1,5"), as the user types them. KewlButtons5 is what
// adds the typed line in both sale rows.
void lineaVenta(VentaRecambios *v, const QString &codigo, const QString &unidades)
{
    v->TxtCodArt->setText(codigo);
    v->TxtUnidades->setText(unidades);
    v->KewlButtons5->click();
}

// A window opened for the first client from the main window's button and the client search.
template <class W>
Form *porCliente(const QString &boton)
{
    // Returns null when the client search did not appear or holds no client with Id_Cli 1;
    // preparar then fails the row with "the window did not open".
    form<Menu>()->Toolbar1_ButtonClick(boton);
    BusquedaClientes *b = form<BusquedaClientes>();
    if (!b->isVisible())
        return nullptr;
    Recordset *rs = b->AdodcClientes->recordset();
    // Find moves the search's current row to client 1, and that is the row CmdAcciones[1] acts on.
    if (!rs || !rs->Find(QStringLiteral("Id_Cli=1"), Recordset::FromFirst))
        return nullptr;
    b->CmdAcciones[1]->click();
    return form<W>();
}

template <class W>
void lineasAMano(W *f)
{
    // Two hand-typed lines, 3 × "10,10" and 1 × "45", each with discount "0". Both invoice windows
    // share the same control names, which is what lets one template serve both.
    for (const auto &[concepto, unidades, precio] : {std::tuple{"REVISION", "3", "10,10"}, std::tuple{"GRUA", "1", "45"}}) {
        f->TxtConcepto->setText(QString::fromLatin1(concepto));
        f->TxtUnidades->setText(QString::fromLatin1(unidades));
        f->TxtPrecUnidad->setText(QString::fromLatin1(precio));
        f->TxtDescArt->setText(QStringLiteral("0"));
        f->KewlButtons5->click();
    }
}

// Built once on first call. Being a QMap, it is walked in key order, so the _data functions list
// their rows alphabetically by window name, and each key becomes part of the row name.
const QMap<QString, Ventana> &ventanas()
{
    static const QMap<QString, Ventana> todas = {
        {QStringLiteral("Clientes"),
         {{UnCliente, OtroCliente},
          desdeMenu<Clientes>,
          [](Form *f) {
              auto *w = como<Clientes>(f);
              // The new case starts from CmdNuevo, so the boxes typed into next must be writable
              // and enabled for teclear.
              pulsar(w->CmdNuevo);
              teclear(w->txtNombre, QStringLiteral("TALLERES NUEVOS"));
              teclear(w->TxtNif, QStringLiteral("B12345674"));
          },
          [](Form *f) {
              auto *w = como<Clientes>(f);
              pulsar(w->KewlButtons1[3]);
              pulsar(w->CmdModificar);
              teclear(w->txtNombre, QStringLiteral("LUIS CAMBIADO"));
          },
          [](Form *f) { return como<Clientes>(f)->CmdGuardar; }}},
        {QStringLiteral("Vehiculos"),
         {{UnCliente, UnVehiculo},
          desdeMenu<Clientes>,
          [](Form *f) {
              auto *w = como<Clientes>(f);
              // The vehicle tab is brought up before its buttons are pressed, as the user would
              // have to do.
              w->SSTab1->setCurrentIndex(1);
              pulsar(w->CmdNuevoV);
              teclear(w->txtMatricula, QStringLiteral("9999ZZZ"));
              teclear(w->txtMarca, QStringLiteral("FORD"));
              teclear(w->txtModelo, QStringLiteral("FOCUS"));
          },
          [](Form *f) {
              auto *w = como<Clientes>(f);
              w->SSTab1->setCurrentIndex(1);
              pulsar(w->CmdModificarV);
              teclear(w->txtModelo, QStringLiteral("LEON"));
          },
          [](Form *f) { return como<Clientes>(f)->CmdGuardarV; }}},
        {QStringLiteral("Proveedores"),
         {{QStringLiteral("insert into Proveedores (Codigo_Pro, Nombre, NIF) values ('0001', 'RECAMBIOS', 'B1')"),
           QStringLiteral("insert into Proveedores (Codigo_Pro, Nombre, NIF) values ('0002', 'PINTURAS', 'B2')")},
          desdeMenu<Proveedores>,
          [](Form *f) {
              auto *w = como<Proveedores>(f);
              pulsar(w->CmdNuevo);
              teclear(w->TxtCodigo, QStringLiteral("0003"));
              teclear(w->txtNombre, QStringLiteral("NEUMATICOS"));
              teclear(w->TxtNif, QStringLiteral("B12345674"));
          },
          [](Form *f) {
              auto *w = como<Proveedores>(f);
              pulsar(w->KewlButtons1[3]);
              pulsar(w->CmdModificar);
              teclear(w->txtNombre, QStringLiteral("PINTURAS SL"));
          },
          [](Form *f) { return como<Proveedores>(f)->CmdGuardar; }}},
        {QStringLiteral("Operarios"),
         {{QStringLiteral("insert into Operarios (Codigo, Nombre, NIF, Telefono1, Departamento) values ('1', 'JUAN', '1A', '600', 'CHAPA')"),
           QStringLiteral("insert into Operarios (Codigo, Nombre, NIF, Telefono1, Departamento) values ('2', 'PEDRO', '2B', '601', 'CHAPA')")},
          desdeMenu<Operarios>,
          [](Form *f) {
              auto *w = como<Operarios>(f);
              pulsar(w->CmdNuevo);
              teclear(w->TxtCodigo, QStringLiteral("3"));
              teclear(w->txtNombre, QStringLiteral("LUISA"));
              teclear(w->TxtNif, QStringLiteral("12345678Z"));
              teclear(w->txtTelefono1, QStringLiteral("602"));
          },
          [](Form *f) {
              auto *w = como<Operarios>(f);
              pulsar(w->KewlButtons1[3]);
              pulsar(w->CmdModificar);
              teclear(w->txtNombre, QStringLiteral("PEDRO JOSE"));
          },
          [](Form *f) { return como<Operarios>(f)->CmdGuardar; }}},
        {QStringLiteral("Aseguradoras"),
         {{QStringLiteral("insert into Aseguradoras (Id_Ase, Codigo, Nombre, NIF) values (1, 'A1', 'MAPFRE', 'A28000000')"),
           QStringLiteral("insert into Aseguradoras (Id_Ase, Codigo, Nombre, NIF) values (2, 'A2', 'ALLIANZ', 'A28000001')")},
          desdeMenu<frmAseguradoras>,
          [](Form *f) {
              auto *w = como<frmAseguradoras>(f);
              pulsar(w->CmdNuevo);
              teclear(w->TxtCodigo, QStringLiteral("A3"));
              teclear(w->txtNombre, QStringLiteral("AXA"));
              teclear(w->TxtNif, QStringLiteral("A28000002"));
          },
          [](Form *f) {
              auto *w = como<frmAseguradoras>(f);
              pulsar(w->KewlButtons1[3]);
              pulsar(w->CmdModificar);
              teclear(w->txtNombre, QStringLiteral("ALLIANZ SEGUROS"));
          },
          [](Form *f) { return como<frmAseguradoras>(f)->CmdGuardar; }}},
        {QStringLiteral("Tarifas"),
         {{QStringLiteral("insert into Aseguradoras (Id_Ase, Codigo, Nombre, NIF) values (1, 'A1', 'MAPFRE', 'A28000000')"),
           QStringLiteral("insert into Tarifas (Id_Ase, UTL) values (1, 30)")},
          desdeMenu<frmAseguradoras>,
          nullptr,
          [](Form *f) {
              // This row has no new case: a single tariff is seeded for insurer 1 with UTL 30, and
              // only a box of it is retyped to "35".
              auto *w = como<frmAseguradoras>(f);
              pulsar(w->CmdModificar2);
              teclear(w->Text1[0], QStringLiteral("35"));
          },
          [](Form *f) { return como<frmAseguradoras>(f)->CmdGuardar2; }}},
        {QStringLiteral("Articulos"),
         {{QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial, StockMinimo, PrecioVenta) values ('A1', 'FILTRO', 10, 0, 1.5)"),
           QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial, StockMinimo, PrecioVenta) values ('A2', 'BUJIA', 4, 0, 3)")},
          desdeMenu<Articulos>,
          [](Form *f) {
              auto *w = como<Articulos>(f);
              pulsar(w->CmdNuevo);
              teclear(w->TxtCodigo, QStringLiteral("A3"));
              teclear(w->txtDescripcion, QStringLiteral("CORREA"));
              teclear(w->txtStockA, QStringLiteral("7"));
              // The price is typed with a decimal comma, "12,5". leido in vista reads it and a
              // shown "12,50" as the same amount.
              teclear(w->txtPrecioVenta, QStringLiteral("12,5"));
          },
          [](Form *f) {
              auto *w = como<Articulos>(f);
              pulsar(w->KewlButtons1[3]);
              pulsar(w->CmdModificar);
              teclear(w->txtDescripcion, QStringLiteral("BUJIA DOBLE"));
          },
          [](Form *f) { return como<Articulos>(f)->CmdGuardar; }}},
        {QStringLiteral("Departamentos"),
         {{QStringLiteral("insert into PreciosHora (Departamento, Precio) values ('CHAPA', 30)"),
           QStringLiteral("insert into PreciosHora (Departamento, Precio) values ('PINTURA', 32)")},
          desdeMenu<Departamentos>,
          [](Form *f) {
              auto *w = como<Departamentos>(f);
              pulsar(w->CmdNuevo);
              teclear(w->txtDepartamento, QStringLiteral("MECANICA"));
              teclear(w->TxtPrecio, QStringLiteral("28"));
          },
          [](Form *f) {
              auto *w = como<Departamentos>(f);
              // Departamentos and the other simple lists below change the record they first show,
              // pressing CmdModificar without moving to another record.
              pulsar(w->CmdModificar);
              teclear(w->TxtPrecio, QStringLiteral("31"));
          },
          [](Form *f) { return como<Departamentos>(f)->CmdGuardar; }}},
        {QStringLiteral("DatosEmpresa"),
         {{QStringLiteral("delete from DatosEmpresa"),
           QStringLiteral("insert into DatosEmpresa (Nombre, Nif, Titular, Direccion, CP, Localidad, Provincia, Telefono, "
                          "Fax, IVA, Registro) values ('TALLER', '12345678Z', 'ANA', 'MAYOR 1', '28001', 'MADRID', "
                          "'MADRID', '910000000', '910000001', '21', 'R-1')")},
          desdeMenu<DatosEmpresa>,
          nullptr,
          [](Form *f) {
              // DatosEmpresa has no new case: its seed leaves exactly one row, which is changed.
              auto *w = como<DatosEmpresa>(f);
              pulsar(w->CmdModificar);
              teclear(w->txtNombre, QStringLiteral("TALLER NUEVO"));
          },
          [](Form *f) { return como<DatosEmpresa>(f)->CmdGuardar; }}},
        {QStringLiteral("Almacen"),
         {{QStringLiteral("insert into Almacenes (Almacen) values ('ESTANTE 1')"),
           QStringLiteral("insert into Almacenes (Almacen) values ('ESTANTE 2')")},
          desdeMenu<Almacen>,
          [](Form *f) {
              auto *w = como<Almacen>(f);
              pulsar(w->CmdNuevo);
              teclear(w->txtAlmacen, QStringLiteral("ESTANTE 3"));
          },
          [](Form *f) {
              auto *w = como<Almacen>(f);
              pulsar(w->CmdModificar);
              teclear(w->txtAlmacen, QStringLiteral("ESTANTE 1B"));
          },
          [](Form *f) { return como<Almacen>(f)->CmdGuardar; }}},
        {QStringLiteral("Familias"),
         {{QStringLiteral("insert into Familias (Familia) values ('FRENOS')"),
           QStringLiteral("insert into Familias (Familia) values ('ACEITES')")},
          desdeMenu<Familias>,
          [](Form *f) {
              auto *w = como<Familias>(f);
              pulsar(w->CmdNuevo);
              teclear(w->txtFamilia, QStringLiteral("FILTROS"));
          },
          [](Form *f) {
              auto *w = como<Familias>(f);
              pulsar(w->CmdModificar);
              teclear(w->txtFamilia, QStringLiteral("FRENOS Y ABS"));
          },
          [](Form *f) { return como<Familias>(f)->CmdGuardar; }}},
        // The work order: a new one after two stored orders (the last one is the row a failed save used to take
        // over), and a stored one changed.
        {QStringLiteral("ODT"),
         {QStringList{UnCliente, UnVehiculo} + orden(QStringLiteral("ODT/00001"), 1000) + orden(QStringLiteral("ODT/00002"), 2000),
          [] { return static_cast<Form *>(nuevaOrden()); },
          [](Form *f) {
              // The two ODT rows type the same new order. Only the ODT row also gives the
              // commit-time codes BUSY and CONSTRAINT in the _data function.
              auto *e = como<ODTS>(f);
              trabajo(e, QStringLiteral("CAMBIO DE ACEITE"));
              e->txtKm->setText(QStringLiteral("12345"));
          },
          nullptr,
          [](Form *f) { return como<ODTS>(f)->CmdGuardar; }}},
        {QStringLiteral("ODT guardada"),
         {QStringList{UnCliente, UnVehiculo} + orden(QStringLiteral("ODT/00001"), 1000) + orden(QStringLiteral("ODT/00002"), 2000),
          [] {
              // The stored order ODT/00001 is opened on its work-order tab, and the window is then
              // taken as the ODTS form.
              openStoredWorkOrder(QStringLiteral("ODT/00001"), form<Menu>(), WorkOrderTab::WorkOrder);
              return static_cast<Form *>(form<ODTS>());
          },
          nullptr,
          [](Form *f) {
              auto *e = como<ODTS>(f);
              // Both a text box (km 1500, from 1000) and a check box change, so the save writes
              // more than one kind of field.
              e->txtKm->setText(QStringLiteral("1500"));
              e->Check1->setChecked(true);
          },
          [](Form *f) { return como<ODTS>(f)->CmdGuardar; }}},
        // A counter sale of two lines, stored as a delivery note, or invoiced and paid.
        {QStringLiteral("Venta"),
         {{UnCliente, Articulos2},
          [] {
              // The main window is disabled and passed as the caller, as in nuevaOrden;
              // form<VentaRecambios>() then yields the sale window.
              form<Menu>()->setEnabled(false);
              VentaRecambios::NuevaVenta(form<Menu>(), 1);
              return static_cast<Form *>(form<VentaRecambios>());
          },
          [](Form *f) {
              auto *v = como<VentaRecambios>(f);
              lineaVenta(v, QStringLiteral("A1"), QStringLiteral("2"));
              lineaVenta(v, QStringLiteral("A2"), QStringLiteral("1,5"));
          },
          nullptr,
          [](Form *f) { return como<VentaRecambios>(f)->CmdGuardar; }}},
        {QStringLiteral("Venta facturada"),
         {{UnCliente, Articulos2},
          [] {
              form<Menu>()->setEnabled(false);
              VentaRecambios::NuevaVenta(form<Menu>(), 1);
              return static_cast<Form *>(form<VentaRecambios>());
          },
          [](Form *f) {
              auto *v = como<VentaRecambios>(f);
              lineaVenta(v, QStringLiteral("A1"), QStringLiteral("2"));
              lineaVenta(v, QStringLiteral("A2"), QStringLiteral("1,5"));
          },
          nullptr,
          [](Form *f) { return como<VentaRecambios>(f)->CmdFacturar; }}},
        // A purchase entry of two lines: the stock and prices of its articles change with it.
        {QStringLiteral("Compra"),
         {{QStringLiteral("insert into Proveedores (Codigo_Pro, Nombre, NIF) values ('0001', 'RECAMBIOS SUR', 'B1')"), Articulos2},
          [] {
              // Null is returned when the toolbar has no "Compras" button, or when the supplier
              // search it should open is not loaded.
              QToolButton *compras = form<Menu>()->toolbarButton(QStringLiteral("Compras"));
              if (!compras)
                  return static_cast<Form *>(nullptr);
              QTest::mouseClick(compras, Qt::LeftButton);
              if (!form<BusquedaProveedores>()->isLoaded())
                  return static_cast<Form *>(nullptr);
              // Only one supplier is seeded, so the search's action acts on it without a Find.
              form<BusquedaProveedores>()->CmdAcciones[1]->click();
              return static_cast<Form *>(form<Compras>());
          },
          [](Form *f) {
              auto *c = como<Compras>(f);
              c->TxtNAlbaran->setText(QStringLiteral("ALB-7"));
              for (const auto &[codigo, unidades, precio] : {std::tuple{"A1", "2,5", "12"}, std::tuple{"A2", "4", "2,5"}}) {
                  c->TxtCodArt->setText(QString::fromLatin1(codigo));
                  c->TxtUnidades->setText(QString::fromLatin1(unidades));
                  c->TxtPrecUnidad->setText(QString::fromLatin1(precio));
                  c->TxtDescArt->setText(QStringLiteral("0"));
                  c->KewlButtons5->click();
              }
          },
          nullptr,
          [](Form *f) { return como<Compras>(f)->CmdGuardar; }}},
        // A tow-truck report with its lines made from the insurer's tariff.
        {QStringLiteral("Parte de grua"),
         {{QStringLiteral("insert into Aseguradoras (Id_Ase, Codigo, Nombre) values (7, '7', 'ALLIANZ')"),
           QStringLiteral("insert into Tarifas (Id_Ase, UTL, UTF, UFL, UFF, CTL, CTF, CFL, CFF, ITL, ITF, IFL, IFF, PTL, PTF, "
                          "PFL, PFF, SLTL, SLTF, SLFL, SLFF, KLTL, KLTF, KLFL, KLFF, P1, P2, Espera, Rescate, Deposito) "
                          "values (7, 40, 50, 60, 70, 80, 90, 100, 110, 20, 15, 25, 30, 1.1, 1.3, 1.5, 1.7, 120, 130, 140, 150, "
                          "0.9, 1.05, 1.15, 1.25, 25, 12.5, 30, 45, 12)"),
           UnCliente, UnVehiculo},
          [] {
              QAction *nuevo = form<Menu>()->findChild<QAction *>(QStringLiteral("Nuevo Parte"));
              if (!nuevo)
                  return static_cast<Form *>(nullptr);
              nuevo->trigger();
              return static_cast<Form *>(form<PartesGrua>());
          },
          [](Form *f) {
              auto *p = como<PartesGrua>(f);
              // A QVERIFY in this lambda returns only from it; preparar's later check of
              // currentTestFailed turns it into the row's failure.
              const int i = p->Combo1->findText(QStringLiteral("ALLIANZ"));
              QVERIFY(i >= 0);
              p->Combo1->setCurrentIndex(i);
              // QComboBox::setCurrentIndex does not emit activated, which a combo emits only for
              // the user's choice, so it is emitted by hand for the window's handler to run.
              emit p->Combo1->activated(i);
              p->Text1[1]->setText(QStringLiteral("SIN-77"));
              p->CmdBuscar->click();
              // The client and vehicle searches are answered by calling their handlers directly,
              // picking the single seeded client and vehicle.
              form<BusquedaClientes>()->CmdAcciones_Click(1);
              p->cmdBuscarVehiculo->click();
              form<BusquedaVehiculos>()->CmdSeleccionar_Click();
              p->Combo2->setEditText(QStringLiteral("TURISMO"));
              p->Text1[10]->setText(QStringLiteral("POL-9"));
              p->Text1[19]->setText(QStringLiteral("PACO"));
              p->Combo3->setEditText(QStringLiteral("LABORABLE"));
              p->Combo4->setEditText(QStringLiteral("URBANA"));
              p->Text1[20]->setText(QStringLiteral("LORCA"));
              p->Text1[21]->setText(QStringLiteral("TALLER"));
              p->OpcEntrada1->setText(QStringLiteral("01:30"));
              p->Text1[23]->setText(QStringLiteral("2"));
              p->Text2->setPlainText(QStringLiteral("SIN NOVEDAD"));
              p->KewlButtons2->click();
          },
          nullptr,
          [](Form *f) { return como<PartesGrua>(f)->KewlButtons1; }}},
        // The invoices typed by hand: a free invoice and a commission invoice of two lines, invoiced.
        {QStringLiteral("Factura libre"),
         {{UnCliente, QStringLiteral("insert into DatosEmpresa (Nombre) values ('TALLER')")},
          [] { return porCliente<FactLibres>(QStringLiteral("Facturas Libres")); },
          [](Form *f) { lineasAMano(como<FactLibres>(f)); },
          nullptr,
          [](Form *f) { return como<FactLibres>(f)->CmdFacturar; }}},
        {QStringLiteral("Factura de comisiones"),
         {{UnCliente, QStringLiteral("insert into DatosEmpresa (Nombre) values ('TALLER')")},
          [] { return porCliente<FactComisiones>(QStringLiteral("Facturas Comisiones")); },
          [](Form *f) { lineasAMano(como<FactComisiones>(f)); },
          nullptr,
          [](Form *f) { return como<FactComisiones>(f)->CmdFacturar; }}},
        // A payment of a work-order invoice, from the payments manager.
        {QStringLiteral("Entrega"),
         {{UnCliente,
           QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/00001', '2024-09-05', 200, 80)"),
           QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/1', 1, 'FR/00001')"),
           QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FR/00001', '2024-09-06', 80)")},
          [] {
              form<Menu>()->Toolbar1_ButtonClick(QStringLiteral("G. Cobros"));
              GestorCobros *g = form<GestorCobros>();
              // Null when the payments manager did not become visible; preparar then fails the
              // row.
              if (!g->isVisible())
                  return static_cast<Form *>(nullptr);
              FlexGrid *lista = g->MSHFactRep;
              // The grid's row 1 is model row 1 - FixedRows(); with one fixed header row that is
              // model row 0, the only seeded invoice.
              const QModelIndex celda = lista->model()->index(1 - lista->FixedRows(), 1);
              lista->scrollTo(celda);
              const QPoint punto = lista->visualRect(celda).center();
              // A single click selects the row and a double click at the same point opens the
              // payment window, so the cell is scrolled into view first for visualRect to give a
              // point inside the viewport.
              QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
              QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, punto);
              return static_cast<Form *>(form<Entregas>());
          },
          [](Form *f) {
              auto *e = como<Entregas>(f);
              e->OpcFecha->setText(QStringLiteral("20/09/2024"));
              e->TxtCantidad->setText(QStringLiteral("50"));
          },
          nullptr,
          [](Form *f) { return como<Entregas>(f)->CmdHacer; }}},
        // A new work order stored as a delivery note, or invoiced.
        {QStringLiteral("ODT albaran"),
         {QStringList{UnCliente, UnVehiculo} + orden(QStringLiteral("ODT/00001"), 1000),
          [] { return static_cast<Form *>(nuevaOrden()); },
          [](Form *f) {
              // The albarán and invoiced rows seed one stored order and type the same new one,
              // differing only in the button that saves.
              auto *e = como<ODTS>(f);
              trabajo(e, QStringLiteral("CAMBIO DE ACEITE"));
              e->txtKm->setText(QStringLiteral("12345"));
          },
          nullptr,
          [](Form *f) { return como<ODTS>(f)->CmdAlbaran; }}},
        {QStringLiteral("ODT facturada"),
         {QStringList{UnCliente, UnVehiculo} + orden(QStringLiteral("ODT/00001"), 1000),
          [] { return static_cast<Form *>(nuevaOrden()); },
          [](Form *f) {
              auto *e = como<ODTS>(f);
              trabajo(e, QStringLiteral("CAMBIO DE ACEITE"));
              e->txtKm->setText(QStringLiteral("12345"));
          },
          nullptr,
          [](Form *f) { return como<ODTS>(f)->CmdFacturar; }}},
        // Bank receipts for an unpaid work-order invoice, in two terms.
        {QStringLiteral("Recibos"),
         {{QStringLiteral("insert into Clientes (Id_Cli, Codigo, Nombre, NumeroCuenta, Banco, Sucursal, DiaDePago) "
                          "values (1, '0001', 'ANA GARCIA', '0049 1500 05 1234567890', 'BANCO', 'CENTRO', 5)"),
           QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/2', '2024-09-06', 100, 0)"),
           QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/3', 1, 'FR/2')")},
          [] { return porCliente<Recibos>(QStringLiteral("Recibos Bancarios")); },
          [](Form *f) {
              auto *w = como<Recibos>(f);
              FlexGrid *lista = w->MSHReparaciones;
              const QModelIndex celda = lista->model()->index(1 - lista->FixedRows(), 1);
              lista->scrollTo(celda);
              // The invoice row is selected the same way as in the payment row, but with one click
              // only.
              QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(celda).center());
              const int i = w->ComboFormaPago->findText(QStringLiteral("30-60 DÍAS"));
              QVERIFY(i >= 0);
              w->ComboFormaPago->setCurrentIndex(i);
              // As with Combo1 above, activated is emitted by hand because setCurrentIndex does
              // not emit it.
              emit w->ComboFormaPago->activated(i);
          },
          nullptr,
          [](Form *f) { return como<Recibos>(f)->CmdCrearRecibos; }}},
    };
    return todas;
}

// Every row of every table of the file, in order.
QStringList volcado(Database &db)
{
    QStringList filas;
    // sqlite_master lists sqlite_sequence as a table too, so it is dumped with the rest; tables
    // come in name order.
    const auto tablas = db.rows(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    for (const QVariantList &t : tablas) {
        const QString tabla = t.value(0).toString();
        QStringList deTabla;
        // select * gives the columns in their declared order, so a line compares equal only when
        // every column holds the same value.
        for (const QVariantList &fila : db.rows(QStringLiteral("select * from \"%1\"").arg(tabla))) {
            QStringList valores;
            for (const QVariant &v : fila)
                valores << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            deTabla << tabla + QStringLiteral(": ") + valores.join(QStringLiteral(" | "));
        }
        // Rows are sorted within each table, so the order SQLite returns them in does not matter,
        // while a row missing, added or changed does.
        deTabla.sort();
        filas << deTabla;
    }
    return filas;
}

// A text as the user reads it: an amount is what it says, however it is written ("12,5" typed, "12,50 €" shown
// back, "30" and "30,00" in a list).
QString leido(const QString &texto)
{
    // "12,50 €" becomes "12,50" and is parsed; an empty text is not parsed at all and falls to the
    // quoted form below.
    const QString cifra = QString(texto).remove(QStringLiteral("€")).trimmed();
    if (const std::optional<Decimal> d = cifra.isEmpty() ? std::nullopt : Decimal::parse(cifra))
        return QStringLiteral("= ") + d->plain();
    // The untrimmed original is quoted, with any € kept, so spacing differences in text that is
    // not a number still show.
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// What a window shows and lets the user do: every box, option, list, button and tab, as the user sees it.
QStringList vista(QWidget *ventana)
{
    QStringList lineas;
    // findChildren is recursive, so controls inside tabs, frames and a combo's own line edit are
    // all listed.
    const auto hijos = ventana->findChildren<QWidget *>();
    for (QWidget *w : hijos) {
        // The class, name and parent name tell controls apart. "oculto " and "inactivo " are taken
        // relative to the window, so they hold even when the window itself is not shown.
        const QString nombre = QStringLiteral("%1 %2 (%3) %4%5")
                                   .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                        w->parentWidget() ? w->parentWidget()->objectName() : QString())
                                   .arg(w->isVisibleTo(ventana) ? QString() : QStringLiteral("oculto "))
                                   .arg(w->isEnabledTo(ventana) ? QString() : QStringLiteral("inactivo "));
        // Line edits show whether they are read-only, because a failed save that left a box locked
        // must not pass as the same window.
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            lineas << nombre + (e->isReadOnly() ? QStringLiteral("fija ") : QString()) + leido(e->text());
        } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
            lineas << nombre + (c->isChecked() ? QStringLiteral("marcada") : QStringLiteral("sin marcar"));
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            lineas << nombre + b->text() + (b->isCheckable() && b->isChecked() ? QStringLiteral(" marcado") : QString());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Only the current text is listed, not the items of the list.
            lineas << nombre + QLatin1Char('"') + c->currentText() + QLatin1Char('"');
        } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
            QStringList pestanas;
            for (int p = 0; p < t->count(); ++p)
                pestanas << t->tabText(p) + (t->isTabEnabled(p) ? QString() : QStringLiteral(" (inactiva)"));
            lineas << nombre + pestanas.join(QStringLiteral(", "));
        } else if (auto *g = qobject_cast<FlexGrid *>(w)) {
            // Each grid row is listed with all its cells read by leido, so "30" and "30,00" match.
            // A row with height 0 is marked apart from a shown one.
            for (int r = 0; r < g->Rows(); ++r) {
                QStringList celdas;
                for (int c = 0; c < g->Cols(); ++c)
                    celdas << leido(g->TextMatrix(r, c));
                lineas << nombre + QStringLiteral("fila %1%2: ").arg(r).arg(g->RowHeight(r) == 0 ? QStringLiteral(" (quitada)") : QString())
                              + celdas.join(QStringLiteral(" | "));
            }
        }
    }
    // In no particular order: a control raised (a date input shown in place of its box) comes later among its
    // siblings.
    lineas.sort();
    return lineas;
}

// The lines that differ, for the failure report.
QString diferencias(const QStringList &antes, const QStringList &despues)
{
    // The comparison is by presence, not by count. When both lists hold the same distinct lines, d
    // stays empty and the fallback line below stands for whatever else differs.
    QStringList d;
    for (const QString &l : antes)
        if (!despues.contains(l))
            d << QStringLiteral("- ") + l;
    for (const QString &l : despues)
        if (!antes.contains(l))
            d << QStringLiteral("+ ") + l;
    if (d.isEmpty() && antes != despues)
        d << QStringLiteral("(the same lines in another order)");
    // At most 40 lines are reported, so a window with a large grid does not flood the failure
    // message.
    return d.mid(0, 40).join(QLatin1Char('\n'));
}

}  // namespace

// QObject carries the test slots that QtTest runs, and ProgramaEnPrueba carries the program set-up
// and tear-down used below. The two counters are shared by every test and reset by each before the
// save it watches.
class TestFallos : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    // Answers whatever a save asks: yes to its questions, no to printing, and counts the failures told.
    int fallosDichos = 0;
    // Every prompt text met, in order, joined into failure messages. Tests clear it before each
    // save they judge.
    QStringList dichos;
    // The same handler is given twenty times. Report and print prompts are cancelled and any
    // mention of printing gets No, so no save stops at a printer; every other question gets Yes,
    // so saves go ahead.
    void responder(ScriptedModal &script)
    {
        for (int i = 0; i < 20; ++i)
            script.answerWith([this](const Prompt &p) {
                dichos << p.text;
                // The failure is counted before the answer is chosen, so a critical message is
                // counted whatever kind of prompt it comes in.
                if (p.icon == modal::Critical && p.text.contains(NadaGuardado))
                    ++fallosDichos;
                if (p.kind == Prompt::Report || p.kind == Prompt::Print)
                    return modal::Answer{modal::Cancel, QString()};
                if (p.text.contains(QStringLiteral("imprimir"), Qt::CaseInsensitive))
                    return modal::Answer{modal::No, QString()};
                return modal::Answer{modal::Yes, QString()};
            });
    }

    // A fresh program with the window's file, the window open with its record typed, ready for "Guardar".
    // `ruta`, when given, is where the program's file lies (a copy of the fresh one).
    Form *preparar(const Ventana &v, bool nuevo, const QString &ruta = QString())
    {
        if (!prepararPrograma())
            return nullptr;
        // With ruta given, the fresh file is copied there and the program is pointed at the copy,
        // so the test can move or remove it without touching the program's own folder.
        if (!ruta.isEmpty()) {
            QDir().mkpath(QFileInfo(ruta).absolutePath());
            if (!QFile::copy(programa->databasePath(), ruta)) {
                QTest::qFail("the file could not be copied", __FILE__, __LINE__);
                return nullptr;
            }
            setRutaBD(ruta);
        }
        // A fixed today: probar compares the file from two separate runs of the program, and any
        // stored date taken from the clock must be the same in both.
        fijarHoy(QDate(2024, 9, 23));
        settings::loadConf();
        // The main window's entries (the program's end forgets them).
        registerReports();
        registerClients();
        registerCatalogues();
        registerPurchases();
        registerWorkOrders();
        registerCounterSales();
        registerTowing();
        registerCollections();
        // The main window must be up before the seed and abrir, as every row's way in starts from
        // it.
        mostrarMenu(true);
        for (const QString &sql : v.datos)
            Database::open(RutaBD)->execute(sql);
        Form *w = v.abrir();
        if (!w || !w->isVisible()) {
            QTest::qFail("the window did not open", __FILE__, __LINE__);
            return nullptr;
        }
        (nuevo ? v.nuevo : v.editado)(w);
        // Typing helpers report through QVERIFY, which returns only from them, so this is where
        // their failures stop the row.
        return QTest::currentTestFailed() ? nullptr : w;
    }

private slots:
    // Runs after every row, so a row that returns early still leaves no failure pending, the
    // default journal policy and no running program for the next.
    void cleanup()
    {
        Database::failNext(Database::FailAt::Nothing);
        Database::setJournalPolicy(Database::JournalPolicy::Automatic);
        terminar();
    }

    void unaGuardaFallidaDejaLaVentanaComoEstaba_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("nuevo");
        // The Database::FailAt value as an int, and codigo is the SQLite result code the planned
        // failure reports.
        QTest::addColumn<int>("donde");  // Database::FailAt
        QTest::addColumn<int>("codigo");
        const auto fila = [](const QString &ventana, bool nuevo, Database::FailAt donde, int codigo, const char *motivo) {
            // Row names read, for example, "Clientes, new, each statement fails in turn".
            QTest::addRow("%s, %s, %s", qPrintable(ventana), nuevo ? "new" : "edited", motivo)
                << ventana << nuevo << int(donde) << codigo;
        };
        for (auto it = ventanas().cbegin(); it != ventanas().cend(); ++it) {
            for (const bool nuevo : {true, false}) {
                // A window case that the table leaves null gets no rows: Tarifas and DatosEmpresa
                // have only an edited case, and the document windows only a new one.
                if (!(nuevo ? it->nuevo : it->editado))
                    continue;
                fila(it.key(), nuevo, Database::FailAt::Statement, SQLITE_IOERR_WRITE, "each statement fails in turn");
                fila(it.key(), nuevo, Database::FailAt::Commit, SQLITE_FULL, "disk full at the commit");
            }
        }
        // Further commit codes are tried only on these two windows: busy, a refused constraint and
        // an I/O error at sync.
        fila(QStringLiteral("ODT"), true, Database::FailAt::Commit, SQLITE_BUSY, "file busy at the commit");
        fila(QStringLiteral("ODT"), true, Database::FailAt::Commit, SQLITE_CONSTRAINT, "a rule refuses the commit");
        fila(QStringLiteral("Clientes"), true, Database::FailAt::Commit, SQLITE_IOERR_FSYNC, "I/O error at the commit");
    }

    void unaGuardaFallidaDejaLaVentanaComoEstaba()
    {
        // A DbError thrown out of probar becomes this row's failure, showing its text.
        try {
            probar();
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text));
        }
    }

    // Every statement the windows write a stored row through (a change or a deletion through a record set), found
    // by making each save of the table above: on a file where an older row of the same table holds every value of
    // the row read (all its columns), the write lands on the row read, and no other row changes.
    void cadaEscrituraCaeEnLaFilaLeida()
    {
        // One record-set write seen during a save: its statement, the values bound to it, whether
        // it deleted, and the row name for the report.
        struct Escritura {
            QString sql;
            QVariantList valores;
            bool borrado = false;
            QString ventana;
        };
        QList<Escritura> escrituras;
        // sinFilas counts writes whose statement reads no row on the file the save left; probadas
        // counts those tried on a copied row.
        int sinFilas = 0, probadas = 0;
        for (auto it = ventanas().cbegin(); it != ventanas().cend(); ++it) {
            for (const bool nuevo : {true, false}) {
                if (!(nuevo ? it->nuevo : it->editado))
                    continue;
                QList<Escritura> deEsta;
                // A write repeated with the same statement and values is kept once, so each
                // distinct write is tried once.
                Recordset::setWriteWatch([&](const QString &sql, const QVariantList &valores, bool borrado) {
                    const bool vista = std::any_of(deEsta.cbegin(), deEsta.cend(), [&](const Escritura &e) {
                        return e.sql == sql && e.valores == valores && e.borrado == borrado;
                    });
                    if (!vista)
                        deEsta.append({sql, valores, borrado, it.key()});
                });
                ScriptedModal script;
                responder(script);
                Form *w = preparar(*it, nuevo);
                QVERIFY2(w, qPrintable(it.key()));
                pulsar(it->guardar(w));
                script.clear();
                // The watch is cleared before the retries, so the Update and Delete made by
                // caeEnLaFilaLeida are not recorded as the windows' writes.
                Recordset::setWriteWatch({});
                // The save must go through for its writes to stand for a real save; the prompts
                // told are shown if it did not.
                QVERIFY2(fallosDichos == 0, qPrintable(it.key() + QStringLiteral(": ") + dichos.join(QStringLiteral(" / "))));
                // Each write tried again on the file the save left, with its copy made older.
                for (const Escritura &e : std::as_const(deEsta)) {
                    escrituras.append(e);
                    caeEnLaFilaLeida(e.sql, e.valores, e.borrado, probadas, sinFilas);
                    // caeEnLaFilaLeida reports through QVERIFY, which returns only from it, so the
                    // test stops here at its first failure.
                    if (QTest::currentTestFailed())
                        return;
                }
                // Each save gets a fresh program and file, so the writes of one window are never
                // retried on another's file.
                terminar();
            }
        }
        QStringList distintas;
        for (const Escritura &e : std::as_const(escrituras))
            distintas << e.sql;
        // Distinct statements are counted only for the summary line; every recorded write was
        // already tried above.
        distintas.removeDuplicates();
        qInfo("%d writes through record sets, %d statements, %d tried on a copied row, %d without rows",
              int(escrituras.size()), int(distintas.size()), probadas, sinFilas);
        // Zero would mean no write reached a copied row, and the test would prove nothing.
        QVERIFY(probadas > 0);
    }

    // The disk fails at each write and at each sync of the file that a client's save makes (through the real
    // window), one at a time: once, or from there on until the message is read (a disk that has gone bad). The
    // outcome of a commit whose sync failed is not known to the engine: the pages it wrote to the write-ahead log (WAL)
    // may be applied at the next opening. After each failure the window and the file agree, the file being what an
    // opening finds after the program is killed (the file and its WAL copied as they lie): what the window
    // says was not saved is not in it, what it took as saved is; then the user's next save, and the file opened
    // again, hold the client once.
    void unDiscoQueFallaAlGuardar_data()
    {
        // The DiscoQueFalla::Llamada value as an int; enAdelante keeps the disk failing from that
        // call on instead of once.
        QTest::addColumn<int>("llamada");  // DiscoQueFalla::Llamada
        QTest::addColumn<bool>("enAdelante");
        QTest::addColumn<bool>("diario");  // the workstation works in the rollback journal
        // Each journal mode is tried with one failing write and with one failing sync.
        for (const bool diario : {false, true}) {
            const char *modo = diario ? "rollback journal" : "log";
            QTest::addRow("%s, each write, once", modo) << int(DiscoQueFalla::Escritura) << false << diario;
            QTest::addRow("%s, each sync, once", modo) << int(DiscoQueFalla::Sincronizacion) << false << diario;
        }
        // In WAL mode, a disk that goes bad at the commit's sync keeps the WAL from being emptied as the connection
        // closes: the next opening applies the commit.
        QTest::newRow("log, each write, and on") << int(DiscoQueFalla::Escritura) << true << false;
        // The from-there-on cases are tried in the log mode only.
        QTest::newRow("log, each sync, and on") << int(DiscoQueFalla::Sincronizacion) << true << false;
    }

    void unDiscoQueFallaAlGuardar()
    {
        QFETCH(int, llamada);
        QFETCH(bool, enAdelante);
        QFETCH(bool, diario);
        // Rollback makes the workstation use the rollback journal; otherwise the database chooses
        // its mode.
        Database::setJournalPolicy(diario ? Database::JournalPolicy::Rollback : Database::JournalPolicy::Automatic);
        const auto tipo = DiscoQueFalla::Llamada(llamada);
        const Ventana &v = ventanas()[QStringLiteral("Clientes")];
        DiscoQueFalla disco;
        // First the save where nothing fails (n = 0): its calls counted, the file and the window it leaves.
        QStringList esperado, vistaGuardada;
        int llamadas = 0;
        int guardados = 0;
        // llamadas is 0 on the first pass and is set there to the calls counted, so the loop then
        // runs n = 1 up to that count. For a save of 5 syncs, passes 1 to 5 each fail one sync.
        for (int n = 0; n <= llamadas; ++n) {
            const QString caso = QStringLiteral("call %1 of %2").arg(n).arg(llamadas);
            fallosDichos = 0;
            dichos.clear();
            ScriptedModal script;
            responder(script);
            Form *w = preparar(v, true);
            if (!w)
                return;
            // The file and the window as they stand before the save: what a save told as failed
            // must leave them.
            const QStringList fichero = volcado(*db());
            const QStringList pantalla = vista(w);
            disco.vigilar(RutaBD);
            // Pass n = 0 must go through untouched, as the checks in its branch require.
            disco.fallar(tipo, n, enAdelante);
            pulsar(v.guardar(w));
            // The disk is healed before any check, so the dumps and the next save below read and
            // write normally.
            disco.sanar();
            if (n == 0) {
                // Only calls of the kind under test are counted, to bound the loop; both counts go
                // to the log.
                llamadas = disco.cuenta(tipo);
                qInfo("a client's save in the %s: %d writes, %d syncs (%s)", diario ? "rollback journal" : "log",
                      disco.cuenta(DiscoQueFalla::Escritura), disco.cuenta(DiscoQueFalla::Sincronizacion),
                      qPrintable(disco.llamadas().join(QStringLiteral(", "))));
                script.clear();
                QCOMPARE(fallosDichos, 0);
                QVERIFY(llamadas > 0);
                // The file and window that a save going through leaves: what later passes must
                // reach.
                esperado = volcado(*db());
                vistaGuardada = vista(w);
                terminar();
                continue;
            }
            // Each pass from 1 on must have met its planned failure, or it would prove nothing.
            QVERIFY2(disco.hafallado(), qPrintable(caso));
            QVERIFY2(fallosDichos <= 1, qPrintable(caso + QStringLiteral(": told ") + dichos.join(QStringLiteral(" / "))));
            // No failure message means the window took the save as done, and then the file must
            // hold it in full.
            const bool guardado = fallosDichos == 0;
            guardados += guardado;
            const QStringList tras = guardado ? esperado : fichero;
            // The connection still open must see exactly the file the window claims.
            QVERIFY2(volcado(*db()) == tras, qPrintable(caso + QStringLiteral(", the file:\n") + diferencias(tras, volcado(*db()))));
            // A copy taken as it lies on disk must agree too, so an outcome left undecided at the
            // failure cannot surface later.
            const QStringList enDisco = trasMatarlo();
            QVERIFY2(enDisco == tras, qPrintable(caso + QStringLiteral(", told ") + (guardado ? "saved" : "not saved")
                                                 + QStringLiteral(", the file after a kill:\n") + diferencias(tras, enDisco)));
            // The window must match the one the same outcome gave: unchanged when told not saved,
            // as after a good save otherwise.
            QVERIFY2(vista(w) == (guardado ? vistaGuardada : pantalla),
                     qPrintable(caso + QStringLiteral(", the window:\n") + diferencias(guardado ? vistaGuardada : pantalla, vista(w))));
            if (!guardado) {
                fallosDichos = 0;
                // After a told failure, the user's next save on the healed disk must go through
                // without a message.
                pulsar(v.guardar(w));
                QVERIFY2(fallosDichos == 0, qPrintable(caso + QStringLiteral(", the next save: ") + dichos.join(QStringLiteral(" / "))));
            }
            // Whichever path was taken, the client ends up stored once, as in the pass where
            // nothing failed.
            QVERIFY2(volcado(*db()) == esperado, qPrintable(caso + QStringLiteral(", after the next save:\n") + diferencias(esperado, volcado(*db()))));
            script.clear();
            // Closing every connection and opening again applies whatever the log held, which must
            // still be the same file.
            Database::closeAll();
            QVERIFY2(volcado(*db()) == esperado, qPrintable(caso + QStringLiteral(", opened again:\n") + diferencias(esperado, volcado(*db()))));
            terminar();
        }
        qInfo("%d failures, %d of them found stored", llamadas, guardados);
    }

    // The file the connection opened is no longer at its path (removed, renamed, its folder renamed away and
    // removed): "Guardar" on a new client is refused with a message that names the path and says to open the file
    // again; nothing is stored, and the window keeps what was typed.
    void unFicheroQueYaNoEstaNoRecibeNada_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("the file removed") << "borrado";
        QTest::newRow("the file renamed") << "renombrado";
        QTest::newRow("the file replaced") << "sustituido";
        QTest::newRow("its folder renamed away and removed") << "carpeta";
    }

    void unFicheroQueYaNoEstaNoRecibeNada()
    {
        QFETCH(QString, como);
        const Ventana &v = ventanas()[QStringLiteral("Clientes")];
        fallosDichos = 0;
        dichos.clear();
        ScriptedModal script;
        responder(script);
        // The process id keeps concurrent runs apart, and the datos subfolder gives the "carpeta"
        // case a folder to rename away.
        Form *w = preparar(v, true, QDir::tempPath() + QStringLiteral("/taller-unidad-%1/datos/taller.tvx").arg(QCoreApplication::applicationPid()));
        if (!w)
            return;
        // RutaBD is read after preparar, which has pointed it at the copy.
        const QString ruta = RutaBD;
        const QString carpeta = QFileInfo(ruta).absolutePath();
        // The guard removes the taller-unidad folder, the one above carpeta, on any exit,
        // including a QVERIFY that returns early.
        auto limpiar = qScopeGuard([carpeta] { QDir(QFileInfo(carpeta).absolutePath()).removeRecursively(); });
        // The count of clients before the save; afterwards each file still present must hold the
        // same number.
        const qint64 clientes = Database::open(ruta)->scalar(QStringLiteral("select count(*) from Clientes")).toLongLong();
        // The window as typed: a refused save must leave it as it is.
        const QStringList pantalla = vista(w);
        // What the write-ahead log holds goes into the file first (a checkpoint), so that the file moved is whole.
        Database::open(ruta)->executeNative(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString otra = ruta + QStringLiteral(".movido");
        if (como == QLatin1String("borrado")) {
            QVERIFY(QFile::remove(ruta));
        } else if (como == QLatin1String("renombrado")) {
            QVERIFY(QFile::rename(ruta, otra));
        } else if (como == QLatin1String("sustituido")) {
            // The path has a file again, but a new one, not the file the connection opened.
            QVERIFY(QFile::rename(ruta, otra));
            QVERIFY(QFile::copy(otra, ruta));
        } else {
            // The folder is moved away and then removed, so neither the path nor the moved file
            // remains.
            QVERIFY(QDir().rename(carpeta, carpeta + QStringLiteral("-fuera")));
            QVERIFY(QDir(carpeta + QStringLiteral("-fuera")).removeRecursively());
        }
        pulsar(v.guardar(w));
        script.clear();
        // Exactly one failure is told, and the check below also requires it to be the only prompt:
        // it names the native path and asks to open the database again.
        QVERIFY2(fallosDichos == 1, qPrintable(dichos.join(QStringLiteral(" / "))));
        QVERIFY2(dichos.size() == 1 && dichos.first().contains(QDir::toNativeSeparators(ruta))
                     && dichos.first().contains(QStringLiteral("Vuelva a abrir la base de datos")),
                 qPrintable(dichos.join(QStringLiteral(" / "))));
        QVERIFY2(vista(w) == pantalla, qPrintable(diferencias(pantalla, vista(w))));
        // Connections are closed before counting, so each file is read by a fresh opening.
        Database::closeAll();
        for (const QString &f : {ruta, otra}) {
            // A path missing in a case (the file removed, or the folder gone) is simply skipped;
            // every file that remains must hold the same clients.
            if (QFile::exists(f))
                QCOMPARE(Database::open(f)->scalar(QStringLiteral("select count(*) from Clientes")).toLongLong(), clientes);
        }
        terminar();
    }

private:
    // What an opening of the file finds after the program is killed now: the file and its write-ahead log copied as
    // they lie on the disk, and opened.
    QStringList trasMatarlo()
    {
        // The copy lives in the program's folder under its own name, away from the program's file.
        const QString copia = programa->folder() + QStringLiteral("/tras-matarlo.tvx");
        // Any connection to an earlier copy is closed first, so its files can be removed and
        // replaced.
        Database::close(copia);
        for (const QString &sufijo : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            // A file left from an earlier copy is removed even when the program's file now has no
            // such companion, so no stale journal or log joins the copy.
            QFile::remove(copia + sufijo);
            if (QFile::exists(RutaBD + sufijo))
                QFile::copy(RutaBD + sufijo, copia + sufijo);
        }
        // The shared-memory index is dropped, so the opening rebuilds it from the copied log
        // instead of using one that belongs to another file.
        QFile::remove(copia + QStringLiteral("-shm"));
        const QStringList filas = volcado(*Database::open(copia));
        // Closed again so that the next call can remove and replace the copy's files.
        Database::close(copia);
        return filas;
    }

    // See cadaEscrituraCaeEnLaFilaLeida.
    void caeEnLaFilaLeida(const QString &sql, const QVariantList &valores, bool borrado, int &probadas, int &sinFilas)
    {
        // Both openings of the statement below use this same connection, and so does the copy of
        // the row made in between.
        std::shared_ptr<Database> d = db();
        // The row the statement reads first, the field changed and its table.
        QString tabla;
        int campo = -1;
        QVariant fila;
        {
            // A first opening of the statement only finds which row it reads first and which
            // column a write will change; it is closed again before the copy is made.
            Recordset rs(d, sql, valores);
            if (!rs.hasRows()) {
                ++sinFilas;
                return;
            }
            // The first column that comes from a base table and is not the row key is taken. For a
            // deletion only column 0 qualifies, and it is also the fallback below.
            for (int i = 0; i < rs.fieldCount() && campo < 0; ++i) {
                if (!rs.column(i).table.isEmpty() && !rs.column(i).rowKey && (!borrado || i == 0))
                    campo = i;
            }
            if (borrado && campo < 0)
                campo = 0;
            QVERIFY2(campo >= 0, qPrintable(sql));
            tabla = rs.column(campo).table;
            // The rowid of the row read in that table: the row the write must land on.
            fila = rs.rowidOf(tabla);
            QVERIFY2(!fila.isNull(), qPrintable(sql));
        }
        // Its copy, older: the first row of the table with every value of it. A unique index that refuses the copy
        // goes: the file is a test's.
        QStringList columnas;
        // The row-key column is left out, so the copy gets the rowid given below rather than the
        // original's key.
        for (const QString &c : d->columnNames(tabla)) {
            if (!isRowKey(d->handle(), tabla, c))
                columnas << QLatin1Char('"') + c + QLatin1Char('"');
        }
        // The copy takes the rowid one below the table's lowest, so it comes before every row in
        // rowid order. With rowids 1 to 3, the copy gets 0.
        const QString copia = QStringLiteral("insert into \"%1\" (rowid, %2) select (select min(rowid) from \"%1\") - 1, %2"
                                             " from \"%1\" where rowid = ?")
                                  .arg(tabla, columnas.join(QLatin1Char(',')));
        // Unique indexes are dropped so that a copy with the very same values is accepted.
        for (const QVariantList &indice : d->rows(QStringLiteral("select name from sqlite_master where type = 'index'"
                                                                 " and tbl_name = ? and sql like 'CREATE UNIQUE%'"),
                                                  {tabla}))
            d->executeNative(QStringLiteral("drop index \"%1\"").arg(indice.value(0).toString()));
        // The savepoint keeps a refused copy from leaving anything half made, and is released
        // either way.
        d->executeNative(QStringLiteral("savepoint copia"));
        try {
            d->executeTranslated(copia, {fila});
        } catch (const DbError &) {
            // A column of the table's own key tells the rows apart: no copy can hold its values.
        }
        d->executeNative(QStringLiteral("release copia"));
        // Every row of the table by rowid, the copy included, for comparing before and after the
        // write.
        const auto volcar = [&] {
            QMap<qint64, QVariantList> filas;
            for (const QVariantList &f : d->rows(QStringLiteral("select rowid, * from \"%1\"").arg(tabla)))
                filas.insert(f.value(0).toLongLong(), f.mid(1));
            return filas;
        };
        const QMap<qint64, QVariantList> antes = volcar();
        {
            // The second opening reads the same rows with the copy present. The read row is found
            // again by its rowid, walking positions from 1.
            Recordset rs(d, sql, valores);
            bool hallada = false;
            for (int p = 1; rs.hasPosition(p) && !hallada; ++p) {
                rs.setAbsolutePosition(p);
                hallada = rs.rowidOf(tabla) == fila;
            }
            QVERIFY2(hallada, qPrintable(sql));
            if (borrado) {
                rs.Delete();
            } else {
                const QVariant era = rs.Fields(campo);
                QVariant nuevo;
                // The new value depends on the column kind: "ANA" becomes "ANAX", a date moves one
                // day on (or becomes 2024-01-01 when null), a yes/no flips, and any other value
                // goes up by 1, e.g. 3 to 4.
                switch (rs.column(campo).kind) {
                case ColumnKind::Text:
                    nuevo = era.toString() + QStringLiteral("X");
                    break;
                case ColumnKind::Date:
                case ColumnKind::DateTime:
                    nuevo = (era.isNull() ? QDate(2024, 1, 1) : era.toDate().addDays(1));
                    break;
                case ColumnKind::YesNo:
                    nuevo = era.toInt() == 0 ? 1 : 0;
                    break;
                default:
                    nuevo = era.toLongLong() + 1;
                }
                rs.setField(campo, nuevo);
                rs.Update();
            }
        }
        const QMap<qint64, QVariantList> despues = volcar();
        // The read row must be gone or changed, and every other row, the older copy among them,
        // must be exactly as before; a write that lands on the first row holding the same values
        // would change the copy instead.
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            if (it.key() == fila.toLongLong())
                QVERIFY2(borrado ? !despues.contains(it.key()) : despues.value(it.key()) != it.value(), qPrintable(sql));
            else
                QVERIFY2(despues.value(it.key()) == it.value(), qPrintable(sql + QStringLiteral(": row %1 changed").arg(it.key())));
        }
        // Only a write that got this far counts as tried on a copied row.
        ++probadas;
    }

    void probar()
    {
        QFETCH(QString, ventana);
        QFETCH(bool, nuevo);
        QFETCH(int, donde);
        QFETCH(int, codigo);
        // The same typing drives the run where nothing fails and the failing run, so their files
        // can be compared line by line.
        const Ventana &v = ventanas()[ventana];
        fallosDichos = 0;
        dichos.clear();

        // The same save where nothing fails: what the file must hold in the end.
        QStringList esperado;
        {
            // The run where nothing fails, on its own program; its file becomes esperado.
            ScriptedModal script;
            responder(script);
            Form *w = preparar(v, nuevo);
            if (!w)
                return;
            pulsar(v.guardar(w));
            script.clear();
            QCOMPARE(fallosDichos, 0);
            esperado = volcado(*db());
            terminar();
        }
        Form *w = nullptr;
        ScriptedModal script;
        responder(script);
        // A second program with the same seed and the same fixed date, so its file starts exactly
        // as the first did.
        w = preparar(v, nuevo);
        if (!w)
            return;
        const QStringList fichero = volcado(*db());
        // A save that changed nothing could not show a failure leaving the file as it was.
        QVERIFY2(fichero != esperado, "the save changes the file");
        const QStringList pantalla = vista(w);
        // Statement after statement fails, then the commit: each time nothing is stored and the window is as it
        // was; the save that goes through is the user's next one.
        int fallos = 0;
        // Each pass plans the failure saltar statements further into the save: the first
        // statement, then the second, and so on, up to 200.
        for (int saltar = 0; saltar < 200; ++saltar) {
            fallosDichos = 0;
            dichos.clear();
            Database::failNext(Database::FailAt(donde), codigo, saltar);
            pulsar(v.guardar(w));
            // A planned failure still pending means the save ended before reaching it; in the
            // statement rows, that pass is the save that goes through. The plan is cleared so that
            // it cannot hit a later statement.
            if (Database::failurePending()) {
                Database::failNext(Database::FailAt::Nothing);
                break;
            }
            ++fallos;
            // Exactly one failure message per failed save; the prompts told are shown otherwise.
            QVERIFY2(fallosDichos == 1, qPrintable(QStringLiteral("failure %1: told %2").arg(fallos).arg(dichos.join(QStringLiteral(" / ")))));
            // The window must stay open after a failed save.
            QVERIFY(w->isVisible());
            QVERIFY2(volcado(*db()) == fichero, qPrintable(QStringLiteral("failure %1 changed the file:\n").arg(fallos)
                                                           + diferencias(fichero, volcado(*db()))));
            QVERIFY2(vista(w) == pantalla, qPrintable(QStringLiteral("failure %1 changed the window:\n").arg(fallos)
                                                      + diferencias(pantalla, vista(w))));
            // At the commit, one failure is enough; the next save, with nothing planned, is the
            // one compared below.
            if (donde == int(Database::FailAt::Commit)) {
                // The user's next save.
                fallosDichos = 0;
                dichos.clear();
                pulsar(v.guardar(w));
                break;
            }
        }
        script.clear();
        // A row where no failure took place would prove nothing.
        QVERIFY2(fallos > 0, "the save failed at least once");
        // The last save told no failure, whether it was the statement loop's final pass or the
        // retry after the commit.
        QCOMPARE(fallosDichos, 0);
        const QStringList guardado = volcado(*db());
        // The saved file must equal what the same save left when nothing failed; the prompts told
        // help explain a difference.
        QVERIFY2(guardado == esperado, qPrintable(diferencias(esperado, guardado) + QStringLiteral("\ntold: ") + dichos.join(QStringLiteral(" / "))));
    }
};

TALLER_TEST_MAIN(TestFallos)
#include "tst_fallos.moc"
