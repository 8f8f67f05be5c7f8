#include "odts.h"
#include "odtsshared.h"

#include "application.h"
#include "busquedavehiculos.h"
#include "controls.h"
#include "invoices.h"
#include "frmimprodt.h"
#include "workorderinvoice.h"
#include "informes.h"
#include "keys.h"
#include "menu.h"
#include "modal.h"
#include "numbering.h"
#include "workordernumbers.h"
#include "opcentrada.h"
#include "currentrecord.h"
#include "settings.h"
#include "typedbox.h"
#include "documentnumbers.h"
#include "valuetext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// Record sources. The order number, codes and names typed or stored reach them as bound values.
const QString FuenteVehiculo = QStringLiteral(
    "SELECT Vehiculos.Id_Veh, Clientes.Id_Cli, Vehiculos.Marca, Vehiculos.Modelo, Vehiculos.Matricula, Clientes.Nombre, "
    "Clientes.Apellido1, Clientes.Telefono, Clientes.Movil FROM Clientes INNER JOIN Vehiculos ON Clientes.Id_Cli = "
    "Vehiculos.Id_Cli WHERE (((Vehiculos.Id_Veh)=?))");
// The client and the vehicle stored in an order (the order's client need not own the vehicle any more).
const QString FuenteVehiculoOrden = QStringLiteral(
    "SELECT Vehiculos.Id_Veh, Clientes.Id_Cli, Vehiculos.Marca, Vehiculos.Modelo, Vehiculos.Matricula, Clientes.Nombre, "
    "Clientes.Apellido1, Clientes.Telefono, Clientes.Movil From Clientes,Vehiculos Where Clientes.Id_Cli=? and "
    "Vehiculos.Id_Veh=?");
// A new order's header is a row appended to a list of none of the stored orders: the editor writes that row alone,
// and appending it to every order would read them all first.
const QString CabeceraNueva = QStringLiteral("SELECT * From ODTS WHERE Id_ODT IS NULL");
const QString CabeceraGuardada = QStringLiteral("SELECT * From ODTS Where ODTS.NODT =?");
const QString BuscarNumero = QStringLiteral("SELECT * From ODTS Where NODT=?");
const QString Trabajos = QStringLiteral("SELECT Id_Tr, NODT,Trabajo From TrabajosRealizar_ODT Where NODT=?");
// One staff row per code (the first by Id_Ope), so that a line is listed and counted once.
const QString ManoObraLista = QStringLiteral(
    "SELECT TrabajosRealizadosODT.Id, Operarios.Nombre as Operario, TrabajosRealizadosODT.Departamento, "
    "TrabajosRealizadosODT.TRealizado as Trabajo, TrabajosRealizadosODT.Fecha, TrabajosRealizadosODT.TReal as TR, "
    "TrabajosRealizadosODT.TFacturado as TF, CCur([TrabajosRealizadosODT]![Precio]) AS Prec, TrabajosRealizadosODT.Dto, "
    "CCur(([TrabajosRealizadosODT]![TFacturado]*[TrabajosRealizadosODT]![Precio])-(([TrabajosRealizadosODT]![TFacturado]*"
    "[TrabajosRealizadosODT]![Precio])*([TrabajosRealizadosODT]![Dto]/100))) AS Importe FROM TrabajosRealizadosODT "
    "LEFT JOIN Operarios ON Operarios.Id_Ope = (SELECT Min(Op.Id_Ope) FROM Operarios AS Op WHERE Op.Codigo = "
    "TrabajosRealizadosODT.NOperario) Where NODT=?");
const QString ManoObraEntrada = QStringLiteral(
    "SELECT TrabajosRealizadosODT.Id,TrabajosRealizadosODT.NODT,TRealizado as Trabajo,TrabajosRealizadosODT.TReal as TR, "
    "TrabajosRealizadosODT.TFacturado as TF, TrabajosRealizadosODT.Precio as PH,* from TrabajosRealizadosODT Where NODT=?");
const QString Materiales = QStringLiteral(
    "SELECT MaterialesODT.NODT, MaterialesODT.NArticulo, MaterialesODT.Descripcion, MaterialesODT.Unidades, "
    "MaterialesODT.Precio, MaterialesODT.Dto, ([MaterialesODT]![Unidades]*[MaterialesODT]![Precio])-(([MaterialesODT]!"
    "[Unidades]*[MaterialesODT]![Precio])*[MaterialesODT]![Dto]/100) AS Importe,MaterialesODT.Id FROM MaterialesODT "
    "where NODT=?");
const QString Libres = QStringLiteral(
    "SELECT LineasLibresODT.Id, LineasLibresODT.nODT, LineasLibresODT.Referencia, LineasLibresODT.TextoLibre as Concepto, "
    "LineasLibresODT.Unidades, LineasLibresODT.Precio,LineasLibresODT.Dto, CCur(([LineasLibresODT]![Unidades]*"
    "[LineasLibresODT]![Precio])-([LineasLibresODT]![Unidades]*[LineasLibresODT]![Precio])*[LineasLibresODT]![Dto]/100) "
    "AS Importe FROM LineasLibresODT where nODT=?");

// The order's line tables, with their key and their order-number column, in the order of Numeracion::propias.
struct TablaLineas {
    const char *tabla;
    const char *clave;
    const char *numero;
};
constexpr std::array<TablaLineas, 4> LineasOrden{{{"TrabajosRealizar_ODT", "Id_Tr", "NODT"},
                                                  {"TrabajosRealizadosODT", "Id", "NODT"},
                                                  {"MaterialesODT", "Id", "NODT"},
                                                  {"LineasLibresODT", "Id", "nODT"}}};

const QString Facturada = QStringLiteral("No se puede editar una Orden de Trabajo ya facturada");
const QString InfoGrid = QStringLiteral("Haga doble clik para Editar o pulse Supr para Eliminar.");

using controls::button;
using controls::pictureButton;
using controls::box;
using controls::label;
using controls::comboBox;
using controls::hiddenBox;
using currentrecord::idOrNull;

// A box at least `ancho` pixels wide.
QLineEdit *cajaAncha(QWidget *parent, const QString &nombre, int ancho)
{
    QLineEdit *e = box(parent, nombre);
    e->setMinimumWidth(ancho);
    return e;
}

OpcEntrada *entradaFecha(QWidget *parent, const QString &nombre, const QString &texto)
{
    auto *e = new OpcEntrada(parent);
    e->setObjectName(nombre);
    e->setTypeInput(OpcEntrada::TipoFecha);
    e->setAccessibleName(texto);
    return e;
}

// A grid of lines, with the hint of what a double click and Supr do.
FlexGrid *rejillaLineas(QWidget *parent, const QString &nombre, const QString &accesible)
{
    FlexGrid *g = controls::grid(parent, nombre, accesible);
    g->setToolTip(InfoGrid);
    return g;
}

// The figures of a line in a row, each box 90 wide after its label, and at the row's end the button that accepts
// the line.
QHBoxLayout *filaCifras(QWidget *p, std::initializer_list<std::pair<QString, QLineEdit *>> cifras, QPushButton *aceptar)
{
    auto *n = new QHBoxLayout;
    for (const auto &[texto, box] : cifras) {
        box->setMaximumWidth(90);
        n->addWidget(label(p, texto, box));
        n->addWidget(box);
    }
    n->addStretch(1);
    n->addWidget(aceptar);
    return n;
}

// The grid's column widths in twips, from its first column on.
void anchos(FlexGrid *grid, std::initializer_list<int> twips)
{
    int columna = 0;
    for (int ancho : twips)
        grid->setColWidth(columna++, ancho);
}

// A tab of lines: where a line is typed, above the grid of the lines.
QWidget *pestanaLineas(QWidget *p, QGridLayout *entrada, FlexGrid *lineas)
{
    auto *layout = new QVBoxLayout(p);
    layout->addLayout(entrada);
    layout->addWidget(lineas, 1);
    return p;
}

// A typed amount; empty or unreadable text counts 0.
Decimal numeroDe(const QString &texto)
{
    return Decimal::parse(texto).value_or(Decimal());
}

// Runs the handler each time the box gets the focus.
class AlEntrar : public QObject {
public:
    AlEntrar(QWidget *box, std::function<void()> handler) : QObject(box), m_handler(std::move(handler))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

}  // namespace

namespace odtsshared {

QString dateOf(const OpcEntrada *entrada)
{
    const typedbox::Reading r = typedbox::read(typedbox::Kind::Date, entrada->Text());
    return r.valid ? r.shown : entrada->Text().trimmed();
}

QString today()
{
    return numbering::today().toString(QStringLiteral("dd/MM/yyyy"));
}

QString textOf(const Recordset *rs, const QString &campo)
{
    const int i = rs->fieldIndex(campo);
    if (i < 0 || !rs->hasCurrent())
        return QString();
    return valuetext::boxText(rs->Fields(i), rs->column(i).kind);
}

bool goToId(Recordset *rs, const QString &campo, qint64 id)
{
    if (!rs)
        return false;
    const int col = rs->fieldIndex(campo);
    for (int p = 1; p <= rs->RecordCount(); ++p) {
        if (rs->value(p, col).toLongLong() == id) {
            rs->setAbsolutePosition(p);
            return true;
        }
    }
    return false;
}

}  // namespace odtsshared

using namespace odtsshared;

// ---- the existing-order opener ----

bool openStoredWorkOrder(const QString &numero, QWidget *llamadoDesde, WorkOrderTab pestana)
{
    Q_UNUSED(pestana);  // every tab prepares the order alike
    Recordset cabecera(Database::open(RutaBD), QStringLiteral("SELECT NFactura From ODTS Where ODTS.NODT =?"), {numero});
    if (!cabecera.hasRows())
        return false;
    const QString factura = cabecera.Fields(0).toString().trimmed();
    if (!factura.isEmpty() && factura.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0) {
        modal::MsgBox(Facturada, modal::Critical);
        return false;
    }
    ODTS *editor = form<ODTS>();
    if (!editor->closeOpenOrder())
        return false;
    editor->Nuevo = false;
    Form::openChildFor(llamadoDesde, editor, true);
    return editor->prepareExisting(numero);
}

// ---- building the window ----

ODTS::ODTS() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("ODTS"));
    setWindowTitle(QStringLiteral("Ordenes de trabajo"));
}

void ODTS::createControls()
{
    ListTrabajosRealizar.clear();
    ListTrabajosRealizados.clear();
    ListMateriales.clear();
    ListLineasLibres.clear();

    QWidget *cabecera = crearCabecera();
    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(crearOrden(), QStringLiteral("Orden de trabajo"));
    SSTab1->addTab(crearTrabajos(), QStringLiteral("Trabajos realizados"));
    SSTab1->addTab(crearMateriales(), QStringLiteral("Materiales empleados"));
    SSTab1->addTab(crearLibres(), QStringLiteral("Lineas libres"));

    TxtTotal = box(body(), QStringLiteral("TxtTotal"));
    TxtIVA = box(body(), QStringLiteral("TxtIVA"));
    TxtImporte = box(body(), QStringLiteral("TxtImporte"));
    for (QLineEdit *e : {TxtTotal, TxtIVA, TxtImporte}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(130);
    }
    auto *totales = new QHBoxLayout;
    totales->addStretch(1);
    totales->addWidget(label(body(), QStringLiteral("Total:"), TxtTotal));
    totales->addWidget(TxtTotal);
    totales->addWidget(label(body(), QStringLiteral("IVA:"), TxtIVA));
    totales->addWidget(TxtIVA);
    totales->addWidget(label(body(), QStringLiteral("IMPORTE:"), TxtImporte));
    totales->addWidget(TxtImporte);

    documentbuttons::create(body(), *this, QStringLiteral("Guardar ODT"), QStringLiteral("Crear albaran"));
    CmdPresupuesto = button(body(), QStringLiteral("CmdPresupuesto"), QStringLiteral("Presup."));
    Command6 = button(body(), QStringLiteral("Command6"), QStringLiteral("Salir"));
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {CmdGuardar, CmdAlbaran, CmdFacturar, KewlButtons1, KewlButtons2, CmdPresupuesto})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(Command6);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(cabecera);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(totales);
    layout->addLayout(botones);

    // Data controls.
    auto dc = [this] { return new DataControl(body()); };
    AdodcODT = dc();
    AdodcODT2 = dc();
    AdodcVehCli = dc();
    AdodcTrabajosRealizar = dc();
    AdodcTrabajosRealizadosMSH = dc();
    AdodcTrabajosRealizados = dc();
    AdodcMaterialesODT = dc();
    AdodcLineasLibres = dc();
    AdodcArticulos = dc();
    AdodcOperarios = dc();
    AdodcDepartamentos = dc();
    AlbODT = dc();
    FactODT = dc();
    Cobros = dc();

    MSHFlexGrid1->setFixedRows(0);
    MSHFlexGrid1->setDataSource(AdodcTrabajosRealizar);
    MSHTrabajosRealizados->setDataSource(AdodcTrabajosRealizadosMSH);
    MSHMateriales->setDataSource(AdodcMaterialesODT);
    MSHLibres->setDataSource(AdodcLineasLibres);

    conectar();
    resize(980, 720);
}

QWidget *ODTS::crearCabecera()
{
    auto *w = new QWidget(body());
    TxtNODT = cajaAncha(w, QStringLiteral("TxtNODT"), 110);
    txtNPresupuesto = cajaAncha(w, QStringLiteral("txtNPresupuesto"), 100);
    TxtNFactura = cajaAncha(w, QStringLiteral("TxtNFactura"), 110);
    TxtNAlbaran = cajaAncha(w, QStringLiteral("TxtNAlbaran"), 110);
    for (QLineEdit *e : {txtNPresupuesto, TxtNFactura, TxtNAlbaran})
        e->setText(QStringLiteral("No"));
    CheckOrden = new QCheckBox(QStringLiteral("Orden Interna"), w);
    CheckOrden->setObjectName(QStringLiteral("CheckOrden"));
    auto *numeros = new QHBoxLayout;
    numeros->addWidget(label(w, QStringLiteral("Nº ODT:"), TxtNODT));
    numeros->addWidget(TxtNODT);
    LabelPresupuesto = label(w, QStringLiteral("Nº PRESUPUESTO:"), txtNPresupuesto);
    LabelPresupuesto->setObjectName(QStringLiteral("Label1_1"));
    LabelFactura = label(w, QStringLiteral("Nº FACTURA:"), TxtNFactura);
    LabelFactura->setObjectName(QStringLiteral("Label1_9"));
    LabelAlbaran = label(w, QStringLiteral("Nº ALBARAN:"), TxtNAlbaran);
    LabelAlbaran->setObjectName(QStringLiteral("Label1_10"));
    numeros->addWidget(LabelPresupuesto);
    numeros->addWidget(txtNPresupuesto);
    numeros->addWidget(LabelFactura);
    numeros->addWidget(TxtNFactura);
    numeros->addWidget(LabelAlbaran);
    numeros->addWidget(TxtNAlbaran);
    numeros->addStretch(1);
    numeros->addWidget(CheckOrden);

    Frame1 = new QGroupBox(QStringLiteral("Vehículo:"), w);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text1 = box(Frame1, QStringLiteral("Text1"));
    Text2 = box(Frame1, QStringLiteral("Text2"));
    Text3 = box(Frame1, QStringLiteral("Text3"));
    Command1 = pictureButton(Frame1, QStringLiteral("Command1"), QStyle::SP_FileDialogContentsView,
                           QStringLiteral("Buscar vehículo"));
    auto *veh = new QFormLayout(Frame1);
    veh->addRow(label(Frame1, QStringLiteral("Marca:"), Text1), Text1);
    veh->addRow(label(Frame1, QStringLiteral("Modelo:"), Text2), Text2);
    auto *mat = new QHBoxLayout;
    mat->addWidget(Text3);
    mat->addWidget(Command1);
    veh->addRow(label(Frame1, QStringLiteral("Matrícula:"), Text3), mat);

    Frame2 = new QGroupBox(QStringLiteral("Propietario:"), w);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Text4 = cajaAncha(Frame2, QStringLiteral("Text4"), 220);
    Text7 = box(Frame2, QStringLiteral("Text7"));
    Text5 = box(Frame2, QStringLiteral("Text5"));
    Text6 = box(Frame2, QStringLiteral("Text6"));
    auto *prop = new QGridLayout(Frame2);
    prop->addWidget(label(Frame2, QStringLiteral("Nombre:"), Text4), 0, 0);
    prop->addWidget(Text4, 0, 1, 1, 3);
    prop->addWidget(label(Frame2, QStringLiteral("Nombre comercial:"), Text7), 1, 0);
    prop->addWidget(Text7, 1, 1, 1, 3);
    prop->addWidget(label(Frame2, QStringLiteral("Teléfono:"), Text5), 2, 0);
    prop->addWidget(Text5, 2, 1);
    prop->addWidget(label(Frame2, QStringLiteral("Tel. Móvil:"), Text6), 2, 2);
    prop->addWidget(Text6, 2, 3);

    TxtIdCli2 = hiddenBox(w, QStringLiteral("TxtIdCli2"));
    TxtIdVeh2 = hiddenBox(w, QStringLiteral("TxtIdVeh2"));
    TxtIdCli = hiddenBox(w, QStringLiteral("TxtIdCli"));
    txtIdVeh = hiddenBox(w, QStringLiteral("txtIdVeh"));
    banListOdt = hiddenBox(w, QStringLiteral("banListOdt"));
    banListOdt->setText(QStringLiteral("False"));
    bandera = hiddenBox(w, QStringLiteral("bandera"));
    bandera->setText(QStringLiteral("False"));

    auto *marcos = new QHBoxLayout;
    marcos->addWidget(Frame1, 1);
    marcos->addWidget(Frame2, 2);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(numeros);
    layout->addLayout(marcos);
    return w;
}

QWidget *ODTS::crearOrden()
{
    auto *p = new QWidget(body());
    OpcEntrada1 = entradaFecha(p, QStringLiteral("OpcEntrada1"), QStringLiteral("Fecha Entrada:"));
    OpcEntrada2 = entradaFecha(p, QStringLiteral("OpcEntrada2"), QStringLiteral("Fecha Salida:"));
    txtFechaEntrada = hiddenBox(p, QStringLiteral("txtFechaEntrada"));
    txtFechaSalida = hiddenBox(p, QStringLiteral("txtFechaSalida"));
    txtKm = box(p, QStringLiteral("txtKm"));
    txtKm->setMaximumWidth(120);
    ComboCombustible = comboBox(p, QStringLiteral("ComboCombustible"));
    ComboCombustible->addItems({QStringLiteral("Desconocido"), QStringLiteral("Depósito lleno"),
                                QStringLiteral("3/4 depósito"), QStringLiteral("1/2 depósito"),
                                QStringLiteral("1/4 deposito")});
    ComboCombustible->setCurrentText(QStringLiteral("Desconocido"));
    CheckPresupuesto = new QCheckBox(QStringLiteral("Con presupuesto previo"), p);
    CheckPresupuesto->setObjectName(QStringLiteral("CheckPresupuesto"));
    Check1 = new QCheckBox(QStringLiteral("Recoge las piezas substituidas"), p);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("Continuar reparacion en caso de imprevisto"), p);
    Check2->setObjectName(QStringLiteral("Check2"));
    Combo2 = box(p, QStringLiteral("Combo2"));
    MSHFlexGrid1 = rejillaLineas(p, QStringLiteral("MSHFlexGrid1"), QStringLiteral("Trabajos a realizar"));
    MSHFlexGrid1->setToolTip(QString());

    auto *datos = new QGridLayout;
    datos->addWidget(label(p, QStringLiteral("Fecha Entrada:"), OpcEntrada1->MaskEd()), 0, 0);
    datos->addWidget(OpcEntrada1, 0, 1);
    datos->addWidget(label(p, QStringLiteral("Fecha Salida:"), OpcEntrada2->MaskEd()), 0, 2);
    datos->addWidget(OpcEntrada2, 0, 3);
    datos->addWidget(label(p, QStringLiteral("Kilometros:"), txtKm), 1, 0);
    datos->addWidget(txtKm, 1, 1);
    datos->addWidget(label(p, QStringLiteral("Combustible:"), ComboCombustible), 1, 2);
    datos->addWidget(ComboCombustible, 1, 3);
    datos->setColumnStretch(4, 1);
    auto *opciones = new QVBoxLayout;
    opciones->addWidget(CheckPresupuesto);
    opciones->addWidget(Check1);
    opciones->addWidget(Check2);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(datos, 1);
    arriba->addLayout(opciones);

    auto *trabajos = new QGroupBox(QStringLiteral("Trabajos a realizar"), p);
    auto *t = new QVBoxLayout(trabajos);
    Combo2->setAccessibleName(QStringLiteral("Nuevo trabajo a realizar"));
    t->addWidget(Combo2);
    t->addWidget(MSHFlexGrid1, 1);

    auto *layout = new QVBoxLayout(p);
    layout->addLayout(arriba);
    layout->addWidget(trabajos, 1);
    return p;
}

QWidget *ODTS::crearTrabajos()
{
    auto *p = new QWidget(body());
    Combo1 = comboBox(p, QStringLiteral("Combo1"));
    ComboDepartamento = comboBox(p, QStringLiteral("ComboDepartamento"));
    // Wide enough for a staff member's whole name and a department's (its window takes 20 characters), in the
    // capitals they are typed in; a longer name widens the list as far as the window allows.
    const QFontMetrics fm(Combo1->font());
    const int flecha = Combo1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
    Combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo1->setMinimumWidth(fm.horizontalAdvance(QString(30, QLatin1Char('N'))) + flecha);
    Combo1->setMaximumWidth(fm.horizontalAdvance(QString(40, QLatin1Char('N'))) + flecha);
    ComboDepartamento->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboDepartamento->setMinimumWidth(fm.horizontalAdvance(QString(20, QLatin1Char('N'))) + flecha);
    Combo4 = cajaAncha(p, QStringLiteral("Combo4"), 300);
    OpcEntrada3 = entradaFecha(p, QStringLiteral("OpcEntrada3"), QStringLiteral("Fecha:"));
    TxtFecha = hiddenBox(p, QStringLiteral("TxtFecha"));
    TxtTReal = box(p, QStringLiteral("TxtTReal"));
    TxtTFact = box(p, QStringLiteral("TxtTFact"));
    TxtPrecioHr = box(p, QStringLiteral("TxtPrecioHr"));
    TxtDesc = box(p, QStringLiteral("TxtDesc"));
    TxtDesc->setText(QStringLiteral("0"));
    TxtCodigoOperario = hiddenBox(p, QStringLiteral("TxtCodigoOperario"));
    TxtNODTtrabajosrealizados = hiddenBox(p, QStringLiteral("TxtNODTtrabajosrealizados"));
    KewlButtons4 = pictureButton(p, QStringLiteral("KewlButtons4"), QStyle::SP_DialogApplyButton,
                               QStringLiteral("Aceptar trabajo realizado"));
    MSHTrabajosRealizados =
        rejillaLineas(p, QStringLiteral("MSHTrabajosRealizados"), QStringLiteral("Trabajos realizados"));

    auto *g = new QGridLayout;
    g->addWidget(label(p, QStringLiteral("Operario:"), Combo1), 0, 0);
    g->addWidget(Combo1, 0, 1);
    g->addWidget(label(p, QStringLiteral("Departamento:"), ComboDepartamento), 0, 2);
    g->addWidget(ComboDepartamento, 0, 3);
    g->addWidget(label(p, QStringLiteral("Fecha:"), OpcEntrada3->MaskEd()), 0, 4);
    g->addWidget(OpcEntrada3, 0, 5);
    g->addWidget(label(p, QStringLiteral("Trabajo realizado:"), Combo4), 1, 0);
    g->addWidget(Combo4, 1, 1, 1, 5);
    g->addLayout(filaCifras(p,
                            {{QStringLiteral("Tpo. real:"), TxtTReal},
                             {QStringLiteral("Tpo. Fact:"), TxtTFact},
                             {QStringLiteral("Precio Hr:"), TxtPrecioHr},
                             {QStringLiteral("Desc:"), TxtDesc}},
                            KewlButtons4),
                 2, 0, 1, 6);
    return pestanaLineas(p, g, MSHTrabajosRealizados);
}

QWidget *ODTS::crearMateriales()
{
    auto *p = new QWidget(body());
    TxtCodArt = box(p, QStringLiteral("TxtCodArt"));
    TxtCodArt->setMaximumWidth(150);
    CmdBuscarCli = pictureButton(p, QStringLiteral("CmdBuscarCli"), QStyle::SP_FileDialogContentsView,
                               QStringLiteral("Buscar artículo"));
    TxtArticulo = cajaAncha(p, QStringLiteral("TxtArticulo"), 300);
    TxtUnidades = box(p, QStringLiteral("TxtUnidades"));
    TxtPrecUnidad = box(p, QStringLiteral("TxtPrecUnidad"));
    TxtDescArt = box(p, QStringLiteral("TxtDescArt"));
    TxtNODTmateriales = hiddenBox(p, QStringLiteral("TxtNODTmateriales"));
    TxtStock = hiddenBox(p, QStringLiteral("TxtStock"));
    LabelDesdeAlmacen = new QLabel(QStringLiteral("Salida desde almacen"), p);
    LabelDesdeAlmacen->setObjectName(QStringLiteral("LabelDesdeAlmacen"));
    LabelDesdeAlmacen->setStyleSheet(QStringLiteral("color: #1a7f1a; font-weight: bold;"));
    LabelDesdeAlmacen->setVisible(false);
    LabelSinAlmacen = new QLabel(QStringLiteral("Salida sin control de almacen"), p);
    LabelSinAlmacen->setObjectName(QStringLiteral("LabelSinAlmacen"));
    LabelSinAlmacen->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    LabelSinAlmacen->setVisible(false);
    KewlButtons5 = pictureButton(p, QStringLiteral("KewlButtons5"), QStyle::SP_DialogApplyButton,
                               QStringLiteral("Aceptar material"));
    MSHMateriales = rejillaLineas(p, QStringLiteral("MSHMateriales"), QStringLiteral("Materiales empleados"));

    auto *g = new QGridLayout;
    g->addWidget(label(p, QStringLiteral("Cód. Artículo:"), TxtCodArt), 0, 0);
    auto *cod = new QHBoxLayout;
    cod->addWidget(TxtCodArt);
    cod->addWidget(CmdBuscarCli);
    cod->addWidget(LabelDesdeAlmacen);
    cod->addWidget(LabelSinAlmacen);
    cod->addStretch(1);
    g->addLayout(cod, 0, 1);
    g->addWidget(label(p, QStringLiteral("Artículo:"), TxtArticulo), 1, 0);
    g->addWidget(TxtArticulo, 1, 1);
    g->addLayout(filaCifras(p,
                            {{QStringLiteral("Unidades:"), TxtUnidades},
                             {QStringLiteral("Precio Und:"), TxtPrecUnidad},
                             {QStringLiteral("Desc:"), TxtDescArt}},
                            KewlButtons5),
                 2, 0, 1, 2);
    return pestanaLineas(p, g, MSHMateriales);
}

QWidget *ODTS::crearLibres()
{
    auto *p = new QWidget(body());
    Text13 = box(p, QStringLiteral("Text13"));
    Text9 = cajaAncha(p, QStringLiteral("Text9"), 300);
    Text10 = box(p, QStringLiteral("Text10"));
    Text11 = box(p, QStringLiteral("Text11"));
    Text12 = box(p, QStringLiteral("Text12"));
    Text12->setText(QStringLiteral("0"));
    Text13->setMaximumWidth(200);
    KewlButtons6 = pictureButton(p, QStringLiteral("KewlButtons6"), QStyle::SP_DialogApplyButton,
                               QStringLiteral("Aceptar línea libre"));
    MSHLibres = rejillaLineas(p, QStringLiteral("MSHLibres"), QStringLiteral("Lineas libres"));
    auto *g = new QGridLayout;
    g->addWidget(label(p, QStringLiteral("Referencia:"), Text13), 0, 0);
    g->addWidget(Text13, 0, 1);
    g->addWidget(label(p, QStringLiteral("Concepto:"), Text9), 1, 0);
    g->addWidget(Text9, 1, 1);
    g->addLayout(filaCifras(p,
                            {{QStringLiteral("Unidades:"), Text10},
                             {QStringLiteral("Precio Und:"), Text11},
                             {QStringLiteral("Desc:"), Text12}},
                            KewlButtons6),
                 2, 0, 1, 2);
    return pestanaLineas(p, g, MSHLibres);
}

void ODTS::conectar()
{
    // Key filters.
    keys::install(TxtNODT, keys::EnterAsTab | keys::UpperCase);
    for (QLineEdit *e : {txtNPresupuesto, TxtNFactura, TxtNAlbaran})
        keys::install(e, keys::UpperCase);
    for (QLineEdit *e : {Text1, Text2, Text3, Text4, Text7})
        keys::install(e, keys::EnterAsTab | keys::UpperCase);
    for (QLineEdit *e : {Text5, Text6})
        keys::install(e, keys::EnterAsTab | keys::DigitsOnly);
    for (QWidget *e : {static_cast<QWidget *>(ComboCombustible), static_cast<QWidget *>(Combo1),
                       static_cast<QWidget *>(ComboDepartamento), static_cast<QWidget *>(Combo4),
                       static_cast<QWidget *>(TxtCodArt), static_cast<QWidget *>(Text13), static_cast<QWidget *>(Text9)})
        keys::install(e, keys::EnterAsTab | keys::UpperCase);
    // Every number box reads what is typed or pasted the one way: shown back as stored when left, refused when
    // it is none.
    for (QLineEdit *e : {TxtTReal, TxtTFact, TxtPrecioHr, TxtPrecUnidad, Text10, Text11, TxtUnidades, txtKm, TxtDesc,
                         TxtDescArt, Text12})
        keys::install(e, keys::EnterAsTab | keys::Number);
    for (QLineEdit *e : {TxtTReal, TxtTFact, Text10})
        typedbox::attach(e, typedbox::Kind::Quantity);
    // A material line's units may be negative: they give the article's units back to stock.
    typedbox::attach(TxtUnidades, typedbox::Kind::Quantity, typedbox::Sign::Allowed);
    for (QLineEdit *e : {TxtPrecioHr, TxtPrecUnidad, Text11})
        typedbox::attach(e, typedbox::Kind::Amount);
    for (QLineEdit *e : {TxtDesc, TxtDescArt, Text12})
        typedbox::attach(e, typedbox::Kind::Discount);
    typedbox::attach(txtKm, typedbox::Kind::Whole);
    keys::install(TxtArticulo, keys::EnterAsTab | keys::UpperCase);
    keys::onKeyPress(TxtArticulo, [this](int &k) { run([&] { TxtArticulo_KeyPress(k); }); });
    keys::onKeyPress(Combo2, [this](int &k) { run([&] { Combo2_KeyPress(k); }); });

    // Discount boxes: empty reads 0 once left, and the material and free-line ones also when entered. A discount
    // above 100 is refused, never taken as another value.
    for (QLineEdit *e : {TxtDesc, TxtDescArt, Text12}) {
        const auto cero = [e] {
            if (e->text().trimmed().isEmpty())
                e->setText(QStringLiteral("0"));
        };
        keys::onLostFocus(e, cero);
        if (e != TxtDesc)
            new AlEntrar(e, cero);
    }

    connect(SSTab1, &QTabWidget::currentChanged, this, handler([this] { SSTab1_Click(0); }));
    keys::onLostFocus(TxtNODT, handler([this] { TxtNODT_LostFocus(); }));
    connect(OpcEntrada1, &OpcEntrada::LostFocus, this, handler([this] { OpcEntrada1_LostFocus(); }));
    connect(OpcEntrada2, &OpcEntrada::LostFocus, this, handler([this] { OpcEntrada2_LostFocus(); }));
    connect(OpcEntrada3, &OpcEntrada::GotFocus, this, handler([this] { OpcEntrada3_GotFocus(); }));
    connect(OpcEntrada3, &OpcEntrada::LostFocus, this, handler([this] { OpcEntrada3_LostFocus(); }));
    connect(Command1, &QPushButton::clicked, this, handler([this] { Command1_Click(); }));
    documentbuttons::connect(this);
    connect(MSHFlexGrid1, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHFlexGrid1_KeyUp(k, s); }));
    connect(Combo1, &QComboBox::activated, this, handler([this] { Combo1_Click(); }));
    connect(ComboDepartamento, &QComboBox::activated, this, handler([this] { ComboDepartamento_Click(); }));
    connect(KewlButtons4, &QPushButton::clicked, this, handler([this] { KewlButtons4_Click(); }));
    connect(MSHTrabajosRealizados, &FlexGrid::DblClick, this, handler([this] { MSHTrabajosRealizados_DblClick(); }));
    connect(MSHTrabajosRealizados, &FlexGrid::KeyUp, this,
            handler([this](int k, int s) { MSHTrabajosRealizados_KeyUp(k, s); }));
    connect(TxtCodArt, &QLineEdit::textChanged, this, handler([this] { TxtCodArt_Change(); }));
    keys::onLostFocus(TxtCodArt, handler([this] { TxtCodArt_LostFocus(); }));
    connect(CmdBuscarCli, &QPushButton::clicked, this, handler([this] { CmdBuscarCli_Click(); }));
    connect(KewlButtons5, &QPushButton::clicked, this, handler([this] { KewlButtons5_Click(); }));
    connect(MSHMateriales, &FlexGrid::DblClick, this, handler([this] { MSHMateriales_DblClick(); }));
    connect(MSHMateriales, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHMateriales_KeyUp(k, s); }));
    connect(KewlButtons6, &QPushButton::clicked, this, handler([this] { KewlButtons6_Click(); }));
    connect(MSHLibres, &FlexGrid::DblClick, this, handler([this] { MSHLibres_DblClick(); }));
    connect(MSHLibres, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHLibres_KeyUp(k, s); }));
}

// ---- loading, activation ----

void ODTS::Form_Load()
{
    centre();
    Guardado = false;
    m_preparada = false;
    SinMensajes = false;
    EditandoMaterial = false;
    m_manoObraEditada = m_materialEditado = m_libreEditada = 0;
    m_trabajosAlAbrir.clear();
    m_manoObraAlAbrir.clear();
    AdodcOperarios->setRecordSource(QStringLiteral("SELECT * From Operarios"));
    AdodcOperarios->Refresh();
    AdodcDepartamentos->setRecordSource(QStringLiteral("SELECT * From PreciosHora"));
    AdodcDepartamentos->Refresh();
    ComboDepartamento->clear();
    if (Recordset *rs = AdodcDepartamentos->recordset())
        for (int p = 1; p <= rs->RecordCount(); ++p)
            ComboDepartamento->addItem(rs->value(p, 0).toString());
    ComboDepartamento->setCurrentIndex(-1);
    Combo1->setCurrentIndex(-1);
    OpcEntrada1->setText(today());
    OpcEntrada2->setText(today());
}

void ODTS::Form_Activate()
{
    if (!Nuevo && m_preparada)
        ajustesActivacion();
}

// What an order that is not new shows each time the editor becomes active: its stored vehicle and owner, the
// numbers read-only and its stored dates.
void ODTS::ajustesActivacion()
{
    leerVehiculo(idOrNull(TxtIdCli2->text()), idOrNull(TxtIdVeh2->text()));
    // A client or vehicle no longer on file leaves the order tied to the ones it holds.
    if (TxtIdCli->text().isEmpty())
        TxtIdCli->setText(TxtIdCli2->text());
    if (txtIdVeh->text().isEmpty())
        txtIdVeh->setText(TxtIdVeh2->text());
    banListOdt->setText(QStringLiteral("False"));
    for (QLineEdit *e : {TxtNODT, txtNPresupuesto, TxtNFactura, TxtNAlbaran, Text1, Text2, Text3, Text4, Text5, Text6, Text7})
        e->setReadOnly(true);
    CheckOrden->setEnabled(false);
    txtFechaEntrada->setVisible(false);
    txtFechaSalida->setVisible(false);
    OpcEntrada1->setVisible(true);
    OpcEntrada2->setVisible(true);
    OpcEntrada1->setText(txtFechaEntrada->text());
    OpcEntrada2->setText(txtFechaSalida->text());
}

// The vehicle and owner boxes: by the vehicle alone (a new order), or by the client and vehicle stored in the
// order. An empty id looks nothing up.
void ODTS::leerVehiculo(const QVariant &idCli, const QVariant &idVeh)
{
    for (QLineEdit *e : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, TxtIdCli, txtIdVeh})
        e->clear();
    if (!idVeh.isValid() || (idCli.isNull() && !Nuevo))
        return;
    if (Nuevo)
        AdodcVehCli->setRecordSource(FuenteVehiculo, {idVeh});
    else
        AdodcVehCli->setRecordSource(FuenteVehiculoOrden, {idCli, idVeh});
    AdodcVehCli->Refresh();
    Recordset *rs = AdodcVehCli->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    Text1->setText(textOf(rs, QStringLiteral("Marca")));
    Text2->setText(textOf(rs, QStringLiteral("Modelo")));
    Text3->setText(textOf(rs, QStringLiteral("Matricula")));
    Text4->setText(textOf(rs, QStringLiteral("Nombre")));
    Text5->setText(textOf(rs, QStringLiteral("Telefono")));
    Text6->setText(textOf(rs, QStringLiteral("Movil")));
    Text7->setText(textOf(rs, QStringLiteral("Apellido1")));
    TxtIdCli->setText(rs->Fields(1).toString());
    txtIdVeh->setText(rs->Fields(0).toString());
}

// ---- the openers' preparation ----

bool ODTS::closeOpenOrder()
{
    if (!isLoaded())
        return true;
    if (!Unload())
        return false;
    // What closing wrote (the order saved, or its lines removed) is stored before the next order is prepared
    // and before any message of the opener.
    UserAction::storeNow();
    return true;
}

void ODTS::prepareNew(int idVehiculo, const QString &prefijo, int ancho)
{
    const QString numero = newWorkOrderNumber(base(), prefijo, ancho);
    m_num = Numeracion();
    m_num.prefijo = prefijo;
    m_num.ancho = ancho;
    m_num.propuesto = numero;
    m_num.lineas = numero;
    leerVehiculo(QVariant(), QVariant(idVehiculo));
    cabeceraPendiente();
    TxtIdCli2->clear();
    TxtIdVeh2->clear();
    TxtNODT->setText(numero);
    TxtNODT->setReadOnly(false);
    RegistrosTrabajosRealizar = RegistrosTrabajosRealizados = RegistrosMateriales = RegistrosLineasLibres = 0;
    txtFechaEntrada->setText(today());
    txtFechaSalida->setText(today());
    OpcEntrada1->setText(today());
    OpcEntrada2->setText(today());
    ComboCombustible->setCurrentText(QStringLiteral("Desconocido"));
    txtKm->clear();
    for (QLineEdit *e : {txtNPresupuesto, TxtNFactura, TxtNAlbaran})
        e->setText(QStringLiteral("No"));
    prepararOpciones(true);
    enlazarLineas();
    m_preparada = true;
}

bool ODTS::prepareExisting(const QString &numero)
{
    m_num = Numeracion();
    m_num.propuesto = m_num.lineas = numero;
    m_num.cabecera = true;
    AdodcODT->setRecordSource(CabeceraGuardada, {numero});
    AdodcODT->Refresh();
    Recordset *rs = AdodcODT->recordset();
    if (!rs || !rs->hasCurrent())
        return false;
    mostrarCabecera();
    banListOdt->setText(QStringLiteral("True"));
    prepararOpciones(false);
    enlazarLineas();
    TxtIdCli->setText(TxtIdCli2->text());
    m_preparada = true;
    ajustesActivacion();
    return true;
}

// The stored header row in the header boxes.
void ODTS::mostrarCabecera()
{
    const Recordset *rs = AdodcODT->recordset();
    TxtNODT->setText(textOf(rs, QStringLiteral("NODT")));
    txtFechaEntrada->setText(textOf(rs, QStringLiteral("Fecha")));
    txtFechaSalida->setText(textOf(rs, QStringLiteral("FechaEntrega")));
    txtKm->setText(textOf(rs, QStringLiteral("Kilometros")));
    ComboCombustible->setCurrentText(textOf(rs, QStringLiteral("Combustible")));
    Check1->setChecked(rs->Fields(QStringLiteral("Recoge")).toBool());
    Check2->setChecked(rs->Fields(QStringLiteral("Imprevisto")).toBool());
    CheckPresupuesto->setChecked(rs->Fields(QStringLiteral("Presupuesto")).toBool());
    txtNPresupuesto->setText(textOf(rs, QStringLiteral("NPresupuesto")));
    TxtNAlbaran->setText(textOf(rs, QStringLiteral("NAlbaran")));
    TxtNFactura->setText(textOf(rs, QStringLiteral("NFactura")));
    TxtIdCli2->setText(rs->Fields(QStringLiteral("Id_Cli")).toString());
    TxtIdVeh2->setText(rs->Fields(QStringLiteral("Id_Coche")).toString());
    CheckOrden->setChecked(textOf(rs, QStringLiteral("Interna")).compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0);
}

// The header's options and buttons as every opener leaves them.
void ODTS::prepararOpciones(bool nueva)
{
    for (QWidget *w : std::initializer_list<QWidget *>{txtNPresupuesto, TxtNFactura, TxtNAlbaran, LabelPresupuesto,
                                                       LabelFactura, LabelAlbaran})
        w->setVisible(false);
    if (nueva) {
        Check1->setChecked(false);
        Check2->setChecked(false);
    }
    // A stored order keeps its two options; the estimate option cannot be ticked again.
    CheckPresupuesto->setChecked(false);
    CheckPresupuesto->setEnabled(nueva);
    CmdGuardar->setEnabled(true);
    CmdPresupuesto->setEnabled(false);
    CmdFacturar->setEnabled(true);
    CmdAlbaran->setEnabled(true);
    txtFechaEntrada->setVisible(false);
    txtFechaSalida->setVisible(false);
    OpcEntrada1->setVisible(true);
    OpcEntrada2->setVisible(true);
}

// The four line lists of the order, the operator list, the baselines and the totals.
void ODTS::enlazarLineas()
{
    const QString n = numero();
    leerTrabajosRealizar();
    Recordset *trabajos = AdodcTrabajosRealizar->recordset();
    RegistrosTrabajosRealizar = trabajos->RecordCount();
    m_trabajosAlAbrir.clear();
    for (int p = 1; p <= trabajos->RecordCount(); ++p)
        m_trabajosAlAbrir.insert(trabajos->value(p, 0).toLongLong());
    anchos(MSHFlexGrid1, {0, 0, 8200});

    anchos(MSHTrabajosRealizados, {0, 1800, 1500, 3600, 1200, 800, 800, 800, 800, 1300});
    leerManoObra();
    RegistrosTrabajosRealizados = AdodcTrabajosRealizadosMSH->recordset()->RecordCount();

    rellenarOperarios();

    AdodcTrabajosRealizados->setRecordSource(ManoObraEntrada, {n});
    AdodcTrabajosRealizados->Refresh();
    m_manoObraAlAbrir.clear();
    if (Recordset *rs = AdodcTrabajosRealizados->recordset())
        for (int p = 1; p <= rs->RecordCount(); ++p)
            m_manoObraAlAbrir.insert(rs->value(p, 0).toLongLong());
    TxtNODTtrabajosrealizados->setText(n);
    TxtDesc->setText(QStringLiteral("0"));

    bandera->setText(QStringLiteral("False"));
    anchos(MSHMateriales, {0, 1500, 5000, 1000, 1100, 500, 1300, 0});
    leerMateriales();
    RegistrosMateriales = AdodcMaterialesODT->recordset()->RecordCount();
    TxtNODTmateriales->setText(n);

    anchos(MSHLibres, {0, 0, 1500, 5000, 1000, 1100, 500, 1300});
    leerLibres();
    RegistrosLineasLibres = AdodcLineasLibres->recordset()->RecordCount();
    Text12->setText(QStringLiteral("0"));
    m_fuentes = n;

    SSTab1_Click(3);
}

// The operator list holds the staff names once, refilled at each opening.
void ODTS::rellenarOperarios()
{
    Combo1->clear();
    AdodcOperarios->setRecordSource(QStringLiteral("SELECT * From Operarios"));
    AdodcOperarios->Refresh();
    if (Recordset *rs = AdodcOperarios->recordset()) {
        const int col = rs->fieldIndex(QStringLiteral("Nombre"));
        for (int p = 1; p <= rs->RecordCount(); ++p)
            Combo1->addItem(rs->value(p, col).toString());
    }
    Combo1->setCurrentIndex(-1);
}

QString ODTS::numero() const
{
    return TxtNODT->text();
}

std::shared_ptr<Database> ODTS::base() const
{
    return Database::open(AdodcODT->databasePath());
}

// ---- the order's number ----

ODTS::RecordarNumero::RecordarNumero(ODTS *editor)
    : m_editor(editor), m_antes(editor->m_num), m_caja(editor->TxtNODT->text()), m_excepciones(std::uncaught_exceptions())
{
}

ODTS::RecordarNumero::~RecordarNumero()
{
    if (std::uncaught_exceptions() <= m_excepciones)
        return;
    const bool cabeceraDeshecha = m_editor->m_num.cabecera && !m_antes.cabecera;
    m_editor->m_num = m_antes;
    for (QLineEdit *e : {m_editor->TxtNODT, m_editor->TxtNODTtrabajosrealizados, m_editor->TxtNODTmateriales})
        if (e)
            e->setText(m_caja);
    // The header the action stored is undone with it: the order holds a pending header again, and its number
    // is still a proposal the user may change.
    if (cabeceraDeshecha) {
        m_editor->TxtNODT->setReadOnly(false);
        try {
            m_editor->cabeceraPendiente();
        } catch (...) {
            // Prepared again at the next write (guardarCabecera), which stores a new row.
        }
    }
    // The lists go back to the number too: the undo that follows reads them again as the file holds them.
    try {
        if (m_editor->m_fuentes != m_caja)
            m_editor->enlazarFuentes();
    } catch (...) {
        // Read again at the next write (fijarNumero), which finds them under another number.
    }
}

void ODTS::RecordarNumero::guardar(const Decimal &neto) const
{
    // A new order not saved yet keeps the net amount of the lines it holds in its header, as the save would
    // store it: an order left by a program that died is invoiced from the list for what it holds.
    if (m_editor->Nuevo && !m_editor->Guardado && m_editor->m_num.cabecera) {
        Recordset *rs = m_editor->AdodcODT->recordset();
        rs->setField(QStringLiteral("Nominal"), neto);
        rs->Update();
    }
    UserAction::storeNow();
}

bool ODTS::settleNumber()
{
    UserAction::lockForWriting();
    if (Guardado)
        return true;
    const auto db = base();
    if (m_num.cabecera) {
        if (db->scalar(QStringLiteral("SELECT count(*) FROM ODTS WHERE NODT=?"), {m_num.lineas}).toInt() > 0)
            return true;
        UserAction::storeNow();  // nothing was written: the file is free before the message
        modal::MsgBox(QStringLiteral("La orden de trabajo ") + m_num.lineas
                          + QStringLiteral(" ya no existe: se ha eliminado desde otro puesto."),
                      modal::Critical);
        return false;
    }
    const bool propuesta = TxtNODT->text().trimmed() == m_num.propuesto.trimmed();
    const std::optional<QString> n = numberOnSave(
        TxtNODT->text(), m_num.propuesto, [&](const QString &x) { return numeroEnUso(db, x); },
        [&] { return newWorkOrderNumber(db, m_num.prefijo, m_num.ancho); });
    if (!n) {
        const QString tecleado = TxtNODT->text().trimmed();
        UserAction::storeNow();  // nothing was written: the file is free before the message
        modal::MsgBox(QStringLiteral("La orden de trabajo ") + tecleado + QStringLiteral(" ya existe"), modal::Critical);
        TxtNODT->setFocus();
        return false;
    }
    m_num.lineas = *n;
    if (propuesta)
        m_num.propuesto = *n;
    for (QLineEdit *e : {TxtNODT, TxtNODTtrabajosrealizados, TxtNODTmateriales})
        e->setText(*n);
    if (m_fuentes != *n)
        enlazarFuentes();
    guardarCabecera();
    return true;
}

// A number is in use when an order header has it, or lines are stored under it (lines an older version left
// without their header).
bool ODTS::numeroEnUso(const std::shared_ptr<Database> &db, const QString &n) const
{
    if (db->scalar(QStringLiteral("SELECT count(*) FROM ODTS WHERE NODT=?"), {n}).toInt() > 0)
        return true;
    for (const TablaLineas &l : LineasOrden)
        if (db->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(QLatin1String(l.tabla), QLatin1String(l.numero)),
                       {n})
                .toInt()
            > 0)
            return true;
    return false;
}

// A new order's header goes into the file under the number just settled, in the action that stores its first
// line; from then on the order is one the list shows, and its number is taken.
void ODTS::guardarCabecera()
{
    Recordset *rs = AdodcODT->recordset();
    if (!rs || rs->editMode() != Recordset::EditAdd)
        cabeceraPendiente();
    escribirCabecera(totalesLineas());
    AdodcODT->recordset()->Update();
    m_num.cabecera = true;
    TxtNODT->setReadOnly(true);
    // The header row alone, as an order opened from the list holds it.
    AdodcODT->setRecordSource(CabeceraGuardada, {numero()});
    AdodcODT->Refresh();
}

void ODTS::cabeceraPendiente()
{
    AdodcODT->setRecordSource(CabeceraNueva);
    AdodcODT->Refresh();
    AdodcODT->recordset()->AddNew();
}

// The line lists read again under the order's number.
void ODTS::enlazarFuentes()
{
    leerTrabajosRealizar();
    leerManoObra();
    AdodcTrabajosRealizados->setRecordSource(ManoObraEntrada, {numero()});
    AdodcTrabajosRealizados->Refresh();
    leerMateriales();
    leerLibres();
    m_fuentes = numero();
}

// A line this window has just stored as new is one of its own.
void ODTS::lineaPropia(int tabla)
{
    m_num.propias[size_t(tabla)].insert(base()->lastInsertId());
}

// ---- reading the line lists again ----

void ODTS::leerTrabajosRealizar()
{
    AdodcTrabajosRealizar->setRecordSource(Trabajos, {numero()});
    AdodcTrabajosRealizar->Refresh();
    ocultarListadas(MSHFlexGrid1, ListTrabajosRealizar);
}

void ODTS::leerManoObra()
{
    leerLineas(AdodcTrabajosRealizadosMSH, ManoObraLista, MSHTrabajosRealizados, ListTrabajosRealizados, {5, 6, 7, 9});
}

void ODTS::leerMateriales()
{
    leerLineas(AdodcMaterialesODT, Materiales, MSHMateriales, ListMateriales, {4, 6});
}

void ODTS::leerLibres()
{
    leerLineas(AdodcLineasLibres, Libres, MSHLibres, ListLineasLibres, {5, 7});
}

// A list of the order's priced lines read again into its grid: the rows deleted on screen hidden again, the money
// columns shown with two decimals.
void ODTS::leerLineas(DataControl *datos, const QString &sql, FlexGrid *grid, const QStringList &borradas,
                      const QList<int> &columnasDinero)
{
    datos->setRecordSource(sql, {numero()});
    datos->Refresh();
    ocultarListadas(grid, borradas);
    formatear(grid, columnasDinero);
}

void ODTS::ocultarListadas(FlexGrid *grid, const QStringList &lista)
{
    for (const QString &t : lista) {
        bool ok = false;
        const int r = t.toInt(&ok);
        if (ok && r >= 0 && r < grid->Rows())
            grid->setRowHeight(r, 0);
    }
}

// Money cells read with a decimal comma and shown "#,##0.00" (the grid shows dates day first itself).
void ODTS::formatear(FlexGrid *grid, const QList<int> &columnasDinero)
{
    for (int c : columnasDinero)
        grid->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (int r = 1; r < grid->Rows(); ++r) {
        for (int c : columnasDinero) {
            QString t = grid->TextMatrix(r, c);
            t.replace(QLatin1Char('.'), QLatin1Char(','));
            if (const auto d = Decimal::parse(t))
                grid->setTextMatrix(r, c, d->fixed(2));
        }
    }
}

// ---- totals ----

Decimal ODTS::sumar(const QList<QPair<FlexGrid *, int>> &rejillas) const
{
    Decimal suma;
    for (const auto &g : rejillas) {
        for (int r = 1; r < g.first->Rows(); ++r) {
            if (g.first->RowHeight(r) == 0)
                continue;
            if (const auto d = Decimal::parse(g.first->TextMatrix(r, g.second)))
                suma += *d;
        }
    }
    return suma;
}

void ODTS::mostrarTotales(Decimal suma)
{
    // Every amount shows "#,##0.00"; the VAT counts with the two decimals it shows.
    TxtTotal->setText(suma.fixed(2));
    const Decimal iva = suma * Decimal(16) / Decimal(100);
    TxtIVA->setText(iva.fixed(2));
    TxtImporte->setText((suma + numeroDe(TxtIVA->text())).fixed(2));
}

Decimal ODTS::totalesLineas() const
{
    return sumar({{MSHTrabajosRealizados, 9}, {MSHMateriales, 6}, {MSHLibres, 7}});
}

Decimal ODTS::totalesOrden()
{
    const Decimal suma = totalesLineas();
    mostrarTotales(suma);
    return suma;
}

void ODTS::SSTab1_Click(int PreviousTab)
{
    Q_UNUSED(PreviousTab);
    switch (SSTab1->currentIndex()) {
    case 0:
        txtKm->setFocus();
        totalesOrden();
        break;
    case 1:
        Combo4->setFocus();
        mostrarTotales(sumar({{MSHTrabajosRealizados, 9}}));
        break;
    case 2:
        TxtCodArt->setFocus();
        mostrarTotales(sumar({{MSHMateriales, 6}}));
        break;
    default:
        Text13->setFocus();
        mostrarTotales(sumar({{MSHLibres, 7}}));
        break;
    }
}

// ---- header ----

void ODTS::TxtNODT_LostFocus()
{
    if (banListOdt->text().compare(QLatin1String("False"), Qt::CaseInsensitive) != 0 || TxtNODT->isReadOnly())
        return;
    // A number typed with blanks around it is the number without them, as it is stored.
    const QString tecleado = TxtNODT->text().trimmed();
    AdodcODT2->setRecordSource(BuscarNumero, {tecleado});
    AdodcODT2->Refresh();
    if (AdodcODT2->recordset()->hasRows()) {
        modal::MsgBox(QStringLiteral("La orden de trabajo ") + tecleado + QStringLiteral(" ya existe"), modal::Critical);
        TxtNODT->setFocus();
    }
}

void ODTS::OpcEntrada1_LostFocus()
{
    txtFechaEntrada->setText(dateOf(OpcEntrada1));
}

void ODTS::OpcEntrada2_LostFocus()
{
    txtFechaSalida->setText(dateOf(OpcEntrada2));
}

void ODTS::Command1_Click()
{
    // The vehicle search is opened from here: closing it enables the editor again, and a vehicle accepted there
    // starts a new order in this editor.
    openChild(form<BusquedaVehiculos>());
}

// ---- save and close ----

bool ODTS::trabajosPendientes() const
{
    int ocultas = 0;
    for (int r = 0; r < MSHFlexGrid1->Rows(); ++r)
        if (MSHFlexGrid1->RowHeight(r) == 0)
            ++ocultas;
    const Recordset *rs = AdodcTrabajosRealizar->recordset();
    return !(ocultas == MSHFlexGrid1->Rows() || !rs || !rs->hasRows());
}

bool ODTS::comprobarGuardar()
{
    if (txtKm->text().trimmed().isEmpty()) {
        modal::MsgBox(QStringLiteral("Compruebe los KM del vehículo"), modal::Critical);
        return false;
    }
    if (!trabajosPendientes()) {
        modal::MsgBox(QStringLiteral("No hay trabajos a realizar"), modal::Critical);
        return false;
    }
    return comprobarCabecera();
}

bool ODTS::comprobarCabecera()
{
    const typedbox::Reading km = typedbox::read(txtKm);
    if (!km.valid) {
        modal::MsgBox(km.refusal, modal::Critical);
        SSTab1->setCurrentIndex(0);
        txtKm->setFocus();
        return false;
    }
    // The order is stored with the dates its boxes show: an empty or impossible one stores nothing.
    for (OpcEntrada *e : {OpcEntrada1, OpcEntrada2}) {
        const typedbox::Reading r = typedbox::read(typedbox::Kind::Date, e->Text());
        if (!r.valid || r.empty) {
            modal::MsgBox(typedbox::notADate(), modal::Critical);
            SSTab1->setCurrentIndex(0);
            e->setFocus();
            return false;
        }
    }
    txtFechaEntrada->setText(dateOf(OpcEntrada1));
    txtFechaSalida->setText(dateOf(OpcEntrada2));
    return true;
}

// The checks first (nothing written), then the order written in one action under the number settled in it, and
// stored before the confirmation and the print question.
bool ODTS::guardar()
{
    if (!comprobarGuardar())
        return false;
    const RecordarNumero recordar(this);
    if (!settleNumber())
        return false;
    escribirCabecera(totalesOrden());
    purgar();
    AdodcODT->recordset()->Update();
    UserAction::storeNow();
    Guardado = true;
    if (!SinMensajes) {
        modal::MsgBox(QStringLiteral("ODT Guardada con éxito"), modal::OkOnly);
        if (modal::MsgBox(QStringLiteral("¿Desea imprimirla ahora?"), modal::YesNo) == modal::Yes) {
            FrmImprODT *impr = form<FrmImprODT>();
            impr->Nodt = numero();
            form<Menu>()->openChild(impr);
        }
    }
    return true;
}

void ODTS::escribirCabecera(const Decimal &neto)
{
    Recordset *rs = AdodcODT->recordset();
    auto oNo = [](QLineEdit *e) { return e->text().isEmpty() ? QStringLiteral("No") : e->text(); };
    const auto fecha = [](const OpcEntrada *e) {
        const typedbox::Reading r = typedbox::read(typedbox::Kind::Date, e->Text());
        return r.valid && !r.empty ? QVariant(r.date) : QVariant();
    };
    const typedbox::Reading km = typedbox::read(txtKm);
    rs->setField(QStringLiteral("NODT"), numero());
    rs->setField(QStringLiteral("Fecha"), fecha(OpcEntrada1));
    rs->setField(QStringLiteral("FechaEntrega"), fecha(OpcEntrada2));
    rs->setField(QStringLiteral("Kilometros"),
                 km.valid && !km.empty ? QVariant(qlonglong(km.number.units() / Decimal::Scale)) : QVariant());
    rs->setField(QStringLiteral("Combustible"), ComboCombustible->currentText());
    rs->setField(QStringLiteral("Presupuesto"), CheckPresupuesto->isChecked());
    rs->setField(QStringLiteral("Recoge"), Check1->isChecked());
    rs->setField(QStringLiteral("Imprevisto"), Check2->isChecked());
    rs->setField(QStringLiteral("Id_Cli"), idOrNull(TxtIdCli->text()));
    rs->setField(QStringLiteral("Id_Coche"), idOrNull(txtIdVeh->text()));
    rs->setField(QStringLiteral("NAlbaran"), oNo(TxtNAlbaran));
    rs->setField(QStringLiteral("NFactura"), oNo(TxtNFactura));
    rs->setField(QStringLiteral("NPresupuesto"), oNo(txtNPresupuesto));
    rs->setField(QStringLiteral("Interna"), CheckOrden->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
    rs->setField(QStringLiteral("Nominal"), neto);
}

// Deletes the lines of every row hidden in the grids; a material line's units go back to its article.
void ODTS::purgar()
{
    DataControl borrar;
    auto quitar = [&](FlexGrid *grid, int primera, int columnaId, const QString &fuente, bool material) {
        QList<qint64> ids;
        for (int r = primera; r < grid->Rows(); ++r)
            if (grid->RowHeight(r) == 0)
                ids.append(grid->TextMatrix(r, columnaId).toLongLong());
        for (qint64 id : ids) {
            borrar.setRecordSource(fuente, {id});
            borrar.Refresh();
            Recordset *rs = borrar.recordset();
            if (!rs || !rs->hasCurrent())
                continue;
            const QString codigo = material ? rs->Fields(QStringLiteral("NArticulo")).toString() : QString();
            const Decimal unidades = material ? Decimal::fromVariant(rs->Fields(QStringLiteral("Unidades"))) : Decimal();
            rs->Delete();
            if (material)
                ajustarStock(codigo, unidades);
        }
    };
    quitar(MSHFlexGrid1, 0, 0, QStringLiteral("select * from TrabajosRealizar_ODT where Id_Tr=?"), false);
    quitar(MSHTrabajosRealizados, 1, 0, QStringLiteral("select * From TrabajosRealizadosODT WHERE Id=?"), false);
    quitar(MSHMateriales, 1, 7, QStringLiteral("SELECT * FROM MaterialesODT where MaterialesODT.Id=?"), true);
    quitar(MSHLibres, 1, 0, QStringLiteral("SELECT * FROM LineasLibresODT where LineasLibresODT.Id=?"), false);
}

void ODTS::CmdGuardar_Click()
{
    if (guardar())
        Unload();
}

void ODTS::Command6_Click()
{
    Unload();
}

void ODTS::Form_Unload(bool &cancel)
{
    if (!Guardado && m_preparada) {
        if (modal::MsgBox(QStringLiteral("¿Desea guardar esta ODT?"), modal::YesNo) == modal::Yes) {
            // A refused save keeps the editor open as it was.
            if (!guardar()) {
                cancel = true;
                return;
            }
        } else {
            deshacer();
        }
    }
    m_preparada = false;
    // The print options just opened keep the main window disabled until they close.
    const FrmImprODT *impresion = form<FrmImprODT>();
    if (impresion->isLoaded() && impresion->LlamadoDesde == LlamadoDesde)
        leaveOpenerThisClose();
    closeDataControls({AdodcArticulos, AdodcLineasLibres, AdodcMaterialesODT, AdodcODT, AdodcODT2, AdodcOperarios,
                       AdodcTrabajosRealizados, AdodcTrabajosRealizadosMSH, AdodcTrabajosRealizar, AdodcVehCli},
                      CancelEditsFirst);
}

// Closing without saving. A new order loses every line this window stored for it, its materials' units going back
// to stock (another window's lines are never touched), and the header stored with its first line, unless the
// order holds lines or a document of another workstation's meanwhile; a stored order loses the jobs and labour lines
// added in this opening.
void ODTS::deshacer()
{
    // The stock of the lines removed is read and written back holding the file.
    UserAction::lockForWriting();
    const QString n = Nuevo ? m_num.lineas : numero();
    DataControl borrar;
    auto quitar = [&](const QString &fuente, const std::function<bool(qint64)> &quitarla, bool material) {
        try {
            borrar.setRecordSource(fuente, {n});
            borrar.Refresh();
            Recordset *rs = borrar.recordset();
            QList<qint64> ids;
            for (int p = 1; p <= rs->RecordCount(); ++p) {
                const qint64 id = rs->value(p, 0).toLongLong();
                if (quitarla(id))
                    ids.append(id);
            }
            for (qint64 id : ids) {
                if (!goToId(rs, rs->fieldName(0), id))
                    continue;
                const QString codigo = material ? rs->Fields(QStringLiteral("NArticulo")).toString() : QString();
                const Decimal unidades = material ? Decimal::fromVariant(rs->Fields(QStringLiteral("Unidades"))) : Decimal();
                rs->Delete();
                if (material)
                    ajustarStock(codigo, unidades);
            }
        } catch (const DbError &) {
            // A step that fails is skipped; the next one runs.
        }
    };
    if (Recordset *cabecera = AdodcODT->recordset())
        if (cabecera->editMode() != Recordset::EditNone)
            cabecera->CancelUpdate();
    const auto propia = [this](int tabla) { return [this, tabla](qint64 id) { return m_num.propias[size_t(tabla)].contains(id); }; };
    const auto nuevaDesde = [](const QSet<qint64> &alAbrir) { return [&alAbrir](qint64 id) { return !alAbrir.contains(id); }; };
    if (Nuevo) {
        quitar(QStringLiteral("SELECT Id, * from TrabajosRealizadosODT Where NODT=?"), propia(LManoObra), false);
        quitar(QStringLiteral("SELECT Id, * from MaterialesODT where NODT=?"), propia(LMateriales), true);
        quitar(QStringLiteral("SELECT Id, * from LineasLibresODT where nODT=?"), propia(LLibres), false);
        quitar(QStringLiteral("SELECT Id_Tr, * from TrabajosRealizar_ODT where NODT=?"), propia(LTrabajos), false);
        if (m_num.cabecera) {
            try {
                QStringList sinLineas;
                for (const TablaLineas &l : LineasOrden)
                    sinLineas << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %1.%2 = ODTS.NODT)")
                                     .arg(QLatin1String(l.tabla), QLatin1String(l.numero));
                base()->execute(QStringLiteral("DELETE FROM ODTS WHERE NODT=? AND NAlbaran='No' AND NFactura='No' AND ")
                                    + sinLineas.join(QStringLiteral(" AND ")),
                                {n});
            } catch (const DbError &) {
                // Skipped as every other step.
            }
        }
    } else {
        quitar(QStringLiteral("SELECT Id, * from TrabajosRealizadosODT Where NODT=?"), nuevaDesde(m_manoObraAlAbrir), false);
        quitar(QStringLiteral("SELECT Id_Tr, * from TrabajosRealizar_ODT where NODT=?"), nuevaDesde(m_trabajosAlAbrir), false);
    }
}

// ---- documents ----

namespace {
// A document number put into its box goes back to what the box held when the action does not get to its end:
// a failure stores none of the rows and leaves the order as it was.
struct RestaurarSiFalla {
    QLineEdit *box;
    QString antes;
    bool hecho = false;
    explicit RestaurarSiFalla(QLineEdit *b) : box(b), antes(b->text()) {}
    ~RestaurarSiFalla()
    {
        if (!hecho && box)
            box->setText(antes);
    }
};
// The save's messages stay off while a document button runs it, whatever happens.
struct SinMensajesMientras {
    bool &flag;
    explicit SinMensajesMientras(bool &f) : flag(f) { flag = true; }
    ~SinMensajesMientras() { flag = false; }
};
}  // namespace

// The common start of the four document buttons: totals over the whole order, then the checks. Nothing is
// numbered unless they pass.
bool ODTS::comprobarDocumento()
{
    totalesOrden();
    if (!trabajosPendientes()) {
        modal::MsgBox(QStringLiteral("No hay trabajos a realizar"), modal::Critical);
        return false;
    }
    if (txtKm->text().trimmed().isEmpty()) {
        modal::MsgBox(QStringLiteral("Compruebe los Kilómetros del vehículo"), modal::Critical);
        return false;
    }
    return comprobarCabecera();
}

void ODTS::CmdAlbaran_Click()
{
    if (!comprobarDocumento())
        return;
    RestaurarSiFalla deshacerNumero(TxtNAlbaran);
    const RecordarNumero recordar(this);
    // The order's number and then the delivery note's, both settled holding the file.
    if (!settleNumber())
        return;
    const QString prefijo = ExpandirPatron(NumAlbaranesODT);
    const auto db = base();
    TxtNAlbaran->setText(freeNumber(
        [&](const QString &n) { return db->scalar(QStringLiteral("SELECT 1 FROM ODTS WHERE NAlbaran=?"), {n}).isValid(); },
        [&] { return SiguienteNumero(lastNumber(db, QStringLiteral("ODTS"), QStringLiteral("NAlbaran"), prefijo), prefijo, 0); }));
    {
        SinMensajesMientras sin(SinMensajes);
        if (!guardar())
            return;
    }
    // Stored: the delivery note shown is the one in the file.
    deshacerNumero.hecho = true;
    const QString n = numero();
    Unload();
    // What is stored stays stored: the report comes after and cannot undo it.
    try {
        InformeAlbaranODT(invoices::formula(QStringLiteral("{ODTS.NODT}"), n), invoices::templatePath(QStringLiteral("vornaalbodt.rpt")));
    } catch (const std::exception &e) {
        modal::MsgBox(QString::fromUtf8(e.what()), modal::Critical);
    }
}

void ODTS::documentoFactura(const QString &plantilla, bool vistaPrevia)
{
    const QString actual = TxtNFactura->text().trimmed();
    if (!actual.isEmpty() && actual.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0) {
        modal::MsgBox(Facturada, modal::Critical);
        return;
    }
    if (!comprobarDocumento())
        return;
    // Asked before anything is written: nobody waits on the file while it is read.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
    RestaurarSiFalla deshacerNumero(TxtNFactura);
    const RecordarNumero recordar(this);
    if (!settleNumber())
        return;
    const auto db = base();
    // An order in the file invoiced meanwhile (from another workstation) is not invoiced twice.
    if (m_num.cabecera) {
        const QString guardada = db->scalar(QStringLiteral("SELECT NFactura FROM ODTS WHERE Id_ODT=?"),
                                            {AdodcODT->recordset()->Fields(QStringLiteral("Id_ODT"))})
                                     .toString()
                                     .trimmed();
        if (!guardada.isEmpty() && guardada.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0) {
            UserAction::storeNow();  // nothing was written
            modal::MsgBox(Facturada, modal::Critical);
            return;
        }
    }
    const QString factura = invoices::freeNumber(
        {[](const QString &n) { return invoices::inUse(invoices::WorkOrders, n); },
         [] { return invoices::next(invoices::WorkOrders, NumFacturasODT, invoices::PrefixMatch::Exact); }});
    TxtNFactura->setText(factura);
    const QDate fecha = typedbox::date(OpcEntrada2->Text());
    // The payment and the invoice (its amounts to the cent, from the order's net amount), then the order with the
    // invoice's number: one action.
    writeWorkOrderInvoice(FactODT, Cobros, factura, fecha, totalesOrden(), pagada, fecha);
    {
        SinMensajesMientras sin(SinMensajes);
        if (!guardar())
            return;
    }
    // Stored: the invoice shown or printed is the one in the file, and its number is taken.
    deshacerNumero.hecho = true;
    const QString n = numero();
    Unload();
    try {
        InformeFacturaODT(n, invoices::templatePath(plantilla), vistaPrevia);
    } catch (const std::exception &e) {
        modal::MsgBox(QString::fromUtf8(e.what()), modal::Critical);
    }
}

void ODTS::CmdFacturar_Click()
{
    documentoFactura(QStringLiteral("VORNAFACODT.rpt"), true);
}

void ODTS::KewlButtons1_Click()
{
    documentoFactura(QStringLiteral("VORNAFACODTI.rpt"), true);
}

void ODTS::KewlButtons2_Click()
{
    documentoFactura(QStringLiteral("TICKETODT.rpt"), false);
}
