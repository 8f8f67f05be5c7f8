#include "lvrecambios.h"

#include "aplicacion.h"
#include "busquedaclientes.h"
#include "elegirdocumentos.h"
#include "facturacionventas.h"
#include "informes.h"
#include "keys.h"
#include "likerange.h"
#include "modal.h"
#include "msgboxbotones.h"
#include "opcentrada.h"
#include "ventarecambios.h"
#include "ventas.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Each sale with a line, once: the line table is asked whether one exists, which its index answers.
const QString LVRecambios::Consulta = QStringLiteral(
    "SELECT Albaranes.Id, Albaranes.Id_Alb as Albaran, Albaranes.Fecha, Albaranes.Nominal, Albaranes.Total, "
    "Albaranes.NFactura as Factura, Clientes.Nombre as Cliente, Clientes.NIF, Clientes.Id_Cli FROM Albaranes "
    "INNER JOIN Clientes ON Albaranes.Id_Cli = Clientes.Id_Cli WHERE exists (select 1 from Salidas where "
    "Salidas.Id_Alb = Albaranes.Id_Alb)");
const QString LVRecambios::Orden = QStringLiteral(" order by Albaranes.Fecha Desc");

namespace {

// The invoice filter never leads the plan (a unary plus keeps its index out): the typed prefix does.
const QString Filtros[] = {QString(), QStringLiteral(" and +Albaranes.NFactura <> 'No'"),
                           QStringLiteral(" and +Albaranes.NFactura = 'No'")};
const QString Columnas[] = {QStringLiteral(" and Albaranes.Id_Alb like ? escape '\\'"),
                            QStringLiteral(" and Albaranes.NFactura like ? escape '\\'"),
                            QStringLiteral(" and Clientes.Nombre like ? escape '\\'"),
                            QStringLiteral(" and Clientes.NIF like ? escape '\\'")};

}  // namespace

LVRecambios::LVRecambios()
{
    setObjectName(QStringLiteral("LVRecambios"));
    setWindowTitle(QStringLiteral("Albaranes y Facturas de recambios"));
}

void LVRecambios::createControls()
{
    auto grupo = [this](const QString &titulo, ControlArray<QRadioButton> &arr, const QString &nombre,
                        const QStringList &textos) {
        auto *g = new QGroupBox(titulo, body());
        auto *l = new QHBoxLayout(g);
        arr.clear();
        for (int i = 0; i < textos.size(); ++i) {
            auto *o = new QRadioButton(textos.at(i), g);
            o->setObjectName(QStringLiteral("%1_%2").arg(nombre).arg(i));
            arr.add(i, o);
            l->addWidget(o);
        }
        return g;
    };
    QGroupBox *mostrar = grupo(QStringLiteral("Mostrar:"), Option2, QStringLiteral("Option2"),
                               {QStringLiteral("Todos"), QStringLiteral("Facturadas"), QStringLiteral("Sin Facturar")});
    QGroupBox *busqueda = grupo(QStringLiteral("Búsqueda por:"), Option1, QStringLiteral("Option1"),
                                {QStringLiteral("Albaran"), QStringLiteral("Factura"), QStringLiteral("Cliente"),
                                 QStringLiteral("NIF")});
    Option2[0]->setChecked(true);
    Option1[2]->setChecked(true);

    txtBusqueda = new QLineEdit(body());
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));
    txtProxFact = new QLineEdit(body());
    txtProxFact->setObjectName(QStringLiteral("txtProxFact"));
    txtProxFact->setAccessibleName(QStringLiteral("Proximo nº factura:"));
    OpcProxFecha = new OpcEntrada(body());
    OpcProxFecha->setObjectName(QStringLiteral("OpcProxFecha"));
    OpcProxFecha->setTypeInput(OpcEntrada::TipoFecha);
    OpcProxFecha->setAccessibleName(QStringLiteral("Fecha próxima fact:"));
    auto *proxima = new QFormLayout;
    auto *l1 = new QLabel(QStringLiteral("Proximo nº factura:"), body());
    l1->setBuddy(txtProxFact);
    proxima->addRow(l1, txtProxFact);
    auto *l2 = new QLabel(QStringLiteral("Fecha próxima fact:"), body());
    l2->setBuddy(OpcProxFecha);
    proxima->addRow(l2, OpcProxFecha);

    auto *arriba = new QHBoxLayout;
    auto *opciones = new QVBoxLayout;
    opciones->addWidget(mostrar);
    opciones->addWidget(busqueda);
    opciones->addWidget(txtBusqueda);
    arriba->addLayout(opciones, 1);
    arriba->addLayout(proxima);

    MSHSalidas = new FlexGrid(body());
    MSHSalidas->setObjectName(QStringLiteral("MSHSalidas"));
    MSHSalidas->setAccessibleName(QStringLiteral("Ventas"));
    MSHSalidas->setSpareRow(true);
    MSHSalidas->setMinimumSize(760, 320);

    auto boton = [this](QPushButton *&b, const QString &nombre, const QString &texto) {
        b = new QPushButton(texto, body());
        b->setObjectName(nombre);
        b->setAutoDefault(false);
    };
    boton(CmdEditar, QStringLiteral("CmdEditar"), QStringLiteral("Editar Albaran"));
    boton(CmdFacturar, QStringLiteral("CmdFacturar"), QStringLiteral("Facturar"));
    boton(CmdFacturasPendientes, QStringLiteral("CmdFacturasPendientes"), QStringLiteral("Uni Factura"));
    boton(CmdMultiFactura, QStringLiteral("CmdMultiFactura"), QStringLiteral("Multi Factura"));
    boton(CmdEliminar, QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar Albaran"));
    boton(CmdEliminarFact, QStringLiteral("CmdEliminarFact"), QStringLiteral("Eliminar Factura"));
    boton(CmdImprimir, QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir Factura"));
    boton(CmdImprimirAlb, QStringLiteral("CmdImprimirAlb"), QStringLiteral("Imprimir Albaran"));
    boton(KewlButtons9, QStringLiteral("KewlButtons9"), QStringLiteral("Factura interna"));
    boton(KewlButtons2, QStringLiteral("KewlButtons2"), QStringLiteral("Ticket"));
    boton(CmdSalir, QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *botones = new QGridLayout;
    const QList<QPushButton *> orden = {CmdEditar, CmdFacturar, CmdFacturasPendientes, CmdMultiFactura,
                                        CmdEliminar, CmdEliminarFact, CmdImprimir, CmdImprimirAlb,
                                        KewlButtons9, KewlButtons2, CmdSalir};
    for (int i = 0; i < orden.size(); ++i)
        botones->addWidget(orden.at(i), i / 6, i % 6);

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(arriba);
    layout->addWidget(MSHSalidas, 1);
    layout->addLayout(botones);

    AdodcSalidas = new DataControl(body());
    AdodcAlbaranes2 = new DataControl(body());
    AdodcAlbaranes = new DataControl(body());
    AdodcTablaSalidas = new DataControl(body());
    AdodcFacturas = new DataControl(body());
    Cobros = new DataControl(body());
    AdodcMulti = new DataControl(body());
    MSHSalidas->setDataSource(AdodcSalidas);
    // Dates day first and amounts as money, converted as each cell is read: a list of any length costs
    // nothing more, and no cell is ever converted twice.
    MSHSalidas->setColFormat(3, ElegirDocumentos::importeLista);
    MSHSalidas->setColFormat(4, ElegirDocumentos::importeLista);
    MSHSalidas->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    MSHSalidas->setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);

    keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
    keys::install(txtProxFact, keys::EnterAsTab | keys::UpperCase);
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    Option2.connect(&QRadioButton::clicked, this, [this](int i) { Option2_Click(i); });
    keys::onLostFocus(txtProxFact, [this] { run([this] { txtProxFact_LostFocus(); }); });
    connect(MSHSalidas, &FlexGrid::EnterCell, this, handler([this] { MSHSalidas_EnterCell(); }));
    connect(MSHSalidas, &FlexGrid::DblClick, this, handler([this] { CmdEditar_Click(); }));
    connect(CmdEditar, &QPushButton::clicked, this, handler([this] { CmdEditar_Click(); }));
    connect(CmdFacturar, &QPushButton::clicked, this, handler([this] { CmdFacturar_Click(); }));
    connect(CmdFacturasPendientes, &QPushButton::clicked, this, handler([this] { CmdFacturasPendientes_Click(); }));
    connect(CmdMultiFactura, &QPushButton::clicked, this, handler([this] { CmdMultiFactura_Click(); }));
    connect(CmdEliminar, &QPushButton::clicked, this, handler([this] { CmdEliminar_Click(); }));
    connect(CmdEliminarFact, &QPushButton::clicked, this, handler([this] { CmdEliminarFact_Click(); }));
    connect(CmdImprimir, &QPushButton::clicked, this, handler([this] { CmdImprimir_Click(); }));
    connect(KewlButtons9, &QPushButton::clicked, this, handler([this] { KewlButtons9_Click(); }));
    connect(KewlButtons2, &QPushButton::clicked, this, handler([this] { KewlButtons2_Click(); }));
    connect(CmdImprimirAlb, &QPushButton::clicked, this, handler([this] { CmdImprimirAlb_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(1000, 600);
}

void LVRecambios::Form_Load()
{
    centre();
    cargar(Consulta + Orden);
    if (!AdodcSalidas->recordset()->hasRows()) {
        for (QPushButton *b : {CmdEditar, CmdEliminar, CmdFacturar, CmdImprimir, CmdEliminarFact, CmdImprimirAlb,
                               CmdMultiFactura, KewlButtons9, KewlButtons2, CmdFacturasPendientes})
            b->setEnabled(false);
    }
    AdodcAlbaranes2->setConnectionString(conexion());
    CalcularProximaFactura();
}

void LVRecambios::Form_Activate()
{
    // Wide enough for a whole number, date, amount and name in the program's font.
    MSHSalidas->setRowHeight(1, 0);
    MSHSalidas->setColWidth(0, 0);
    MSHSalidas->setColWidth(1, 1800);
    MSHSalidas->setColWidth(2, 1300);
    MSHSalidas->setColWidth(3, 1300);
    MSHSalidas->setColWidth(4, 1300);
    MSHSalidas->setColWidth(5, 1800);
    MSHSalidas->setColWidth(6, 4200);
    MSHSalidas->setColWidth(7, 1500);
    MSHSalidas->setColWidth(8, 0);
}

void LVRecambios::cargar(const QString &sql, const QVariantList &parametros)
{
    AdodcSalidas->setConnectionString(conexion());
    AdodcSalidas->setRecordSource(sql, parametros);
    AdodcSalidas->Refresh();
    MSHSalidas->setRowHeight(1, 0);
}

void LVRecambios::txtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void LVRecambios::txtBusqueda_Change()
{
    int filtro = 0;
    for (int i : Option2.indexes())
        if (Option2[i]->isChecked())
            filtro = i;
    int columna = 2;
    for (int i : Option1.indexes())
        if (Option1[i]->isChecked())
            columna = i;
    cargar(Consulta + Filtros[filtro] + Columnas[columna] + Orden,
           {likerange::literal(txtBusqueda->text()) + QStringLiteral("%")});
}

void LVRecambios::Option2_Click(int Index)
{
    Q_UNUSED(Index);
    txtBusqueda_Change();
}

void LVRecambios::MSHSalidas_EnterCell()
{
    Recordset *rs = AdodcSalidas->recordset();
    const int registro = MSHSalidas->Row() - 1;
    // The hidden row 1 names no sale: the chosen sale stays.
    if (rs && rs->hasPosition(registro))
        rs->setAbsolutePosition(registro);
}

Recordset *LVRecambios::ventaElegida()
{
    Recordset *rs = AdodcSalidas->recordset();
    if (!rs || !rs->isOpen() || !rs->hasCurrent()) {
        modal::MsgBox(QStringLiteral("Ningún registro activo"), modal::Exclamation);
        return nullptr;
    }
    return rs;
}

// --- the next invoice number --------------------------------------------------------------------------------

void LVRecambios::CalcularProximaFactura()
{
    txtProxFact->setText(ventas::SiguienteFactura());
    OpcProxFecha->setText(ventas::hoyTexto());
}

void LVRecambios::txtProxFact_LostFocus()
{
    const QString numero = txtProxFact->text();
    if (numero.isEmpty()) {
        CalcularProximaFactura();
        return;
    }
    if (ventas::FacturaEnUso(numero)) {
        modal::MsgBox(QStringLiteral("El número de factura ") + numero + QStringLiteral(" ya está en uso."),
                      modal::Critical);
        CalcularProximaFactura();
        txtProxFact->setFocus();
    }
}

QString LVRecambios::numeroLibre()
{
    const QString numero = txtProxFact->text();
    if (numero.isEmpty()) {
        CalcularProximaFactura();
        return QString();
    }
    if (ventas::FacturaEnUso(numero)) {
        modal::MsgBox(QStringLiteral("El número de factura ") + numero + QStringLiteral(" ya está en uso."),
                      modal::Critical);
        CalcularProximaFactura();
        return QString();
    }
    return numero;
}

// --- reopening and invoicing --------------------------------------------------------------------------------

void LVRecambios::CmdEditar_Click()
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    VentaRecambios::AbrirVenta(LlamadoDesde, rs->Fields(1).toString());
    Unload();
}

void LVRecambios::CmdFacturar_Click()
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    if (rs->Fields(5).toString() != QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("Esta venta ya se ha facturado."), modal::Critical);
        return;
    }
    const QString numero = numeroLibre();
    if (numero.isEmpty())
        return;
    const QString albaran = rs->Fields(1).toString();
    ventas::Factura f;
    f.numero = numero;
    f.idCliente = rs->Fields(8).toInt();
    f.fecha = OpcProxFecha->Text();
    f.total = Decimal::fromVariant(rs->Fields(4));
    f.pagada = modal::MsgBox(QStringLiteral("¿Marcar como PAGADA?"), modal::YesNo) == modal::Yes;
    f.fechaCobro = f.fecha;
    ventas::GrabarFactura(f);
    // The sale takes the invoice's number and date, written through the list's own row.
    rs->setField(5, numero);
    rs->setFieldText(2, f.fecha);
    rs->Update();
    AdodcSalidas->Refresh();
    {
        const UserActionPause guardado;
        if (modal::MsgBox(QStringLiteral("¿Desea imprimir la factura ahora?"), modal::YesNo) == modal::Yes)
            InformeConFormula(ventas::formulaAlbaran(albaran), ventas::plantilla(QStringLiteral("vornafacventa.rpt")), true);
    }
    cargar(Consulta + Orden);
    Form_Activate();
    CalcularProximaFactura();
}

void LVRecambios::CmdFacturasPendientes_Click()
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    const int idCliente = rs->Fields(8).toInt();
    AdodcMulti->setConnectionString(conexion());
    AdodcMulti->setRecordSource(QStringLiteral("Select * from Albaranes where Id_Cli=? and NFactura='No'"), {idCliente});
    AdodcMulti->Refresh();
    switch (ElegirDocumentos::preguntarPendientes(AdodcMulti->recordset()->RecordCount())) {
    case ElegirDocumentos::Pendientes::Ninguno:
        return;
    case ElegirDocumentos::Pendientes::Todos:
        facturarTodas(idCliente);
        return;
    case ElegirDocumentos::Pendientes::Elegir:
        if (ElegirDocumentos::abrirEleccion<UnifacturaV>(idCliente, txtProxFact->text(), OpcProxFecha->Text(), LlamadoDesde))
            Unload();
        return;
    }
}

void LVRecambios::facturarTodas(int idCliente)
{
    const QString numero = numeroLibre();
    if (numero.isEmpty())
        return;
    QStringList albaranes;
    Recordset *multi = AdodcMulti->recordset();
    for (int i = 1; i <= multi->RecordCount(); ++i)
        albaranes << multi->value(i, 1).toString();
    Decimal base;
    for (const QString &albaran : std::as_const(albaranes)) {
        AdodcAlbaranes2->setConnectionString(conexion());
        AdodcAlbaranes2->setRecordSource(QStringLiteral("SELECT * from Albaranes where Id_Alb=?"), {albaran});
        AdodcAlbaranes2->Refresh();
        Recordset *venta = AdodcAlbaranes2->recordset();
        if (!venta->hasCurrent())
            continue;
        venta->setField(5, numero);
        venta->Update();
        base += Decimal::fromVariant(venta->Fields(7));
    }
    ventas::Factura f;
    f.numero = numero;
    f.idCliente = idCliente;
    f.fecha = OpcProxFecha->Text();
    f.total = base + base * Decimal(16) / Decimal(100);
    f.pagada = modal::MsgBox(QStringLiteral("¿Marcar como PAGADA?"), modal::YesNo) == modal::Yes;
    f.fechaCobro = f.fecha;
    ventas::GrabarFactura(f);
    {
        const UserActionPause guardado;
        InformeConFormula(ventas::formulaAlbaranes(albaranes), ventas::plantilla(QStringLiteral("vornafacventa2.rpt")), true);
    }
    Unload();
}

void LVRecambios::CmdMultiFactura_Click()
{
    MultiFacturaV *m = form<MultiFacturaV>();
    if (m->isLoaded() && m->isVisible()) {
        m->raise();
        m->activateWindow();
        return;
    }
    m->Id_Cli = 1;
    m->NumFact = txtProxFact->text();
    m->Fecha = OpcProxFecha->Text();
    m->LlamadoDesde = LlamadoDesde;
    m->Show();
    Unload();
}

// --- deletions ----------------------------------------------------------------------------------------------

void LVRecambios::CmdEliminar_Click()
{
    if (!ventaElegida())
        return;
    if (modal::MsgBox(QStringLiteral("Se va a eliminar la venta seleccionada y su factura. ¿Esta seguro?"),
                      modal::YesNo) != modal::Yes)
        return;
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    const QString n = rs->Fields(1).toString();
    const QString f = rs->Fields(5).toString();
    const QString cx = conexion();
    AdodcTablaSalidas->setConnectionString(cx);
    AdodcTablaSalidas->setRecordSource(QStringLiteral(" select * from Salidas where Salidas.Id_Alb=?"), {n});
    AdodcTablaSalidas->Refresh();
    for (Recordset *lineas = AdodcTablaSalidas->recordset(); lineas->hasRows();) {
        const int antes = lineas->RecordCount();
        lineas->MoveFirst();
        lineas->Delete();
        AdodcTablaSalidas->Refresh();
        lineas = AdodcTablaSalidas->recordset();
        if (lineas->RecordCount() >= antes)
            break;
    }
    AdodcAlbaranes->setConnectionString(cx);
    AdodcAlbaranes->setRecordSource(QStringLiteral(" select * from Albaranes where Albaranes.Id_Alb=?"), {n});
    AdodcAlbaranes->Refresh();
    if (AdodcAlbaranes->recordset()->hasCurrent())
        AdodcAlbaranes->recordset()->Delete();
    // The invoice goes whole: its row, its payments, and the other sales it covered are released.
    if (f != QLatin1String("No"))
        ventas::EliminarFactura(f);
    txtBusqueda_Change();
}

void LVRecambios::CmdEliminarFact_Click()
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    const QString f = rs->Fields(5).toString();
    if (f == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("La venta seleccionada no tiene factura"), modal::OkOnly);
        return;
    }
    ventas::EliminarFactura(f);
    cargar(Consulta + Orden);
    txtBusqueda_Change();
}

// --- prints -------------------------------------------------------------------------------------------------

void LVRecambios::imprimir(bool comprobarFactura, const QString &plantilla, bool vistaPrevia)
{
    Recordset *rs = ventaElegida();
    if (!rs)
        return;
    if (comprobarFactura && rs->Fields(5).toString() == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("Para poder imprimir la factura debe facturar primero"), modal::OkOnly);
        return;
    }
    InformeConFormula(ventas::formulaAlbaran(rs->Fields(1).toString()), ventas::plantilla(plantilla), vistaPrevia);
    Unload();
}

void LVRecambios::CmdImprimir_Click()
{
    imprimir(true, QStringLiteral("vornafacventa.rpt"), true);
}

void LVRecambios::KewlButtons9_Click()
{
    imprimir(true, QStringLiteral("vornafacventai.rpt"), true);
}

void LVRecambios::KewlButtons2_Click()
{
    imprimir(true, QStringLiteral("TICKETVENTA.rpt"), false);
}

void LVRecambios::CmdImprimirAlb_Click()
{
    imprimir(false, QStringLiteral("vornaalbventa.rpt"), true);
}

void LVRecambios::CmdSalir_Click()
{
    Unload();
}

void LVRecambios::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    for (DataControl *dc : {AdodcAlbaranes, AdodcFacturas, AdodcSalidas, AdodcTablaSalidas}) {
        try {
            dc->Close();
        } catch (const DbError &) {
        }
    }
}
