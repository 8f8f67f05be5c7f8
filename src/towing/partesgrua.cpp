// Tow-truck reports (`src/towing`): the report window keeps its lines (generated or typed) until "Guardar e
// imprimir" stores the header and the lines in one action, which settles the number (a number is in use when a
// report has it or lines stand under it without their report) and stores before the preview; closing unsaved leaves
// the file as it was. The tariff decision table is one function (`towing::rateLines`) over a `Rate` read by
// position, computed in `Decimal`. A reopened report is saved over its own row with its lines replaced; its line
// snapshot ("Cancelar") is taken as soon as its lines are read.

#include "partesgrua.h"

#include "application.h"
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "controls.h"
#include "invoices.h"
#include "format.h"
#include "informes.h"
#include "keys.h"
#include "menu.h"
#include "modal.h"
#include "numbering.h"
#include "opcentrada.h"
#include "settings.h"
#include "typedbox.h"
#include "documentnumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace towing {

const QString linesQuery = QStringLiteral(
    "Select Id, NParte, Cantidad as Unidades, Texto as Concepto, Precio, Importe from LineasPartes where NParte=?");

std::optional<int> minutes(const QString &hhmm)
{
    if (hhmm.size() != 5 || hhmm.at(2) != QLatin1Char(':'))
        return std::nullopt;
    for (int i : {0, 1, 3, 4})
        if (!hhmm.at(i).isDigit())
            return std::nullopt;
    const int hh = hhmm.left(2).toInt();
    const int mm = hhmm.right(2).toInt();
    if (mm >= 60)
        return std::nullopt;
    return hh * 60 + mm;
}

namespace {

LineaParte linea(const QString &texto, const QString &cantidad, Decimal precio, Decimal importe)
{
    return LineaParte{QString(), texto, cantidad, precio, importe};
}

LineaParte recargo(Decimal porcentaje, Decimal base)
{
    // Multiplied first, divided by 100 last.
    const Decimal importe = (base * porcentaje) / Decimal(100);
    return linea(QStringLiteral("RECARGO FEST./NOCT. (") + porcentaje.plain() + QStringLiteral("%)"), QStringLiteral("1"),
                 importe, importe);
}

// An amount per hour for a duration in minutes.
Decimal porTiempo(Decimal precioHora, int minutos)
{
    return (precioHora * Decimal(minutos)) / Decimal(60);
}

}  // namespace

QList<LineaParte> rateLines(const Service &s, const Rate &t)
{
    QList<LineaParte> out;
    const bool turismo = s.vehicle == QLatin1String("TURISMO");
    const bool laborable = s.day == QLatin1String("LABORABLE");
    // Percentage mode: holiday/night wording, working-day exit prices, and a surcharge.
    const bool porcentaje = !laborable && s.surcharge;
    const bool precioLaborable = laborable || porcentaje;
    const QString dia = laborable ? QStringLiteral(" DIA LABORABLE ") : QStringLiteral(" DIA FEST./NOCT. ");
    const QString clase = turismo ? QStringLiteral("TURISMO") : QStringLiteral("FURGÓN");
    const Decimal pct = turismo ? t.P1 : t.P2;
    const Decimal km = s.kilometres;

    if (s.departure == QLatin1String("URBANA")) {
        const Decimal salida = turismo ? (precioLaborable ? t.UTL : t.UTF) : (precioLaborable ? t.UFL : t.UFF);
        out << linea(QStringLiteral("SALIDA URBANA") + dia + clase, QStringLiteral("1"), salida, salida);
        if (porcentaje)
            out << recargo(pct, salida);
    } else if (s.departure == QLatin1String("CARRETERA")) {
        const Decimal salida = turismo ? (precioLaborable ? t.CTL : t.CTF) : (precioLaborable ? t.CFL : t.CFF);
        // The kilometres beyond the included ones are counted and priced by the day type itself.
        const Decimal incluidos = turismo ? (laborable ? t.ITL : t.ITF) : (laborable ? t.IFL : t.IFF);
        const Decimal precioKm = turismo ? (laborable ? t.PTL : t.PTF) : (laborable ? t.PFL : t.PFF);
        out << linea(QStringLiteral("SALIDA CARRETERA") + dia + clase, QStringLiteral("1"), salida, salida);
        Decimal base = salida;
        if (km > incluidos) {
            const Decimal x = km - incluidos;
            const Decimal importe = x * precioKm;
            // The van's holiday/night line has always been spelled without the accent.
            const QString claseKm = !turismo && !laborable && !porcentaje ? QStringLiteral("FURGON") : clase;
            out << linea(QStringLiteral("KM. EXTRA CARRETERA") + dia + claseKm, x.plain(), precioKm, importe);
            base += importe;
        }
        if (porcentaje)
            out << recargo(pct, base);
    } else {
        const Decimal salida = turismo ? (precioLaborable ? t.SLTL : t.SLTF) : (precioLaborable ? t.SLFL : t.SLFF);
        const Decimal precioKm = turismo ? (precioLaborable ? t.KLTL : t.KLTF) : (precioLaborable ? t.KLFL : t.KLFF);
        const Decimal importe = precioKm * km;
        out << linea(QStringLiteral("SALIDA LARGO RECORRIDO") + dia + clase, QStringLiteral("1"), salida, salida);
        out << linea(QStringLiteral("KM. LARGO RECORRIDO") + dia + clase, s.km, precioKm, importe);
        if (porcentaje)
            out << recargo(pct, salida + importe);
    }

    if (s.waiting != QLatin1String("00:00")) {
        const int m = minutes(s.waiting).value_or(0);
        out << linea(QStringLiteral("ESPERA PARA REALIZAR EL SERVICIO"), s.waiting, t.Espera, porTiempo(t.Espera, m));
    }
    if (s.rescue != QLatin1String("00:00")) {
        const int m = minutes(s.rescue).value_or(0);
        out << linea(QStringLiteral("RESCATE DEL VEHÍCULO"), s.rescue, t.Rescate, porTiempo(t.Rescate, m));
    }
    // An empty box gives no line; "0" gives a line of nothing.
    if (!s.storage.isEmpty()) {
        out << linea(QStringLiteral("DIAS DE DEPÓSITO"), s.storage, t.Deposito, t.Deposito * s.storageDays);
    }
    return out;
}

}  // namespace towing

Rate Rate::fromRow(const Recordset &rs)
{
    Rate t;
    Decimal *const columnas[] = {&t.UTL,  &t.UTF,  &t.UFL,  &t.UFF,  &t.CTL,  &t.CTF,  &t.CFL,  &t.CFF,  &t.ITL,    &t.ITF,
                                 &t.IFL,  &t.IFF,  &t.PTL,  &t.PTF,  &t.PFL,  &t.PFF,  &t.SLTL, &t.SLTF, &t.SLFL,   &t.SLFF,
                                 &t.KLTL, &t.KLTF, &t.KLFL, &t.KLFF, &t.P1,   &t.P2,   &t.Espera, &t.Rescate, &t.Deposito};
    for (int i = 0; i < 29; ++i)
        *columnas[i] = Decimal::fromVariant(rs.Fields(3 + i));
    return t;
}

namespace {

const QString ConsultaAseguradoras = QStringLiteral("Select Id_Ase, Nombre from Aseguradoras");

using controls::label;
using controls::button;

QComboBox *combo(QWidget *parent, const QString &nombre, const QStringList &items, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nombre);
    c->setEditable(editable);
    c->addItems(items);
    c->setCurrentIndex(-1);
    if (editable)
        c->setEditText(QString());
    return c;
}

OpcEntrada *hora(QWidget *parent, const QString &nombre, const QString &etiquetaTexto)
{
    auto *o = new OpcEntrada(parent);
    o->setObjectName(nombre);
    o->setTypeInput(OpcEntrada::TipoHora);
    o->setText(QStringLiteral("00:00"));
    o->setAccessibleName(etiquetaTexto);
    o->setMaximumWidth(80);
    return o;
}

}  // namespace

PartesGrua::PartesGrua()
{
    setObjectName(QStringLiteral("PartesGrua"));
    setWindowTitle(QStringLiteral("Partes de Grúa"));
}

QString PartesGrua::numero() const
{
    return Text1[0]->text();
}

bool PartesGrua::hayCompania() const
{
    return !Combo1->currentText().isEmpty();
}

void PartesGrua::enfocar(QWidget *caja)
{
    for (int i = 0; i < SSTab1->count(); ++i) {
        if (SSTab1->widget(i)->isAncestorOf(caja))
            SSTab1->setCurrentIndex(i);
    }
    caja->setFocus();
}

typedbox::Reading PartesGrua::leerCaja(QLineEdit *caja, bool obligatorio)
{
    const typedbox::Reading r = typedbox::read(caja);
    if (!r.valid || (r.empty && obligatorio)) {
        enfocar(caja);
        throw typedbox::Refused(r.valid ? typedbox::notANumber() : r.refusal);
    }
    if (caja->text() != r.shown)
        caja->setText(r.shown);
    return r;
}

QString PartesGrua::horaTecleada(OpcEntrada *caja)
{
    if (!towing::minutes(caja->Text())) {
        enfocar(caja->MaskEd());
        throw typedbox::Refused(QStringLiteral("La hora no es válida"));
    }
    return caja->Text();
}

void PartesGrua::createControls()
{
    Text1.clear();
    for (int i = 0; i <= 27; ++i) {
        auto *e = new QLineEdit(body());
        e->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1.add(i, e);
    }

    // Header.
    Text1[1]->setText(QStringLiteral(" "));
    OpcEntrada3 = new OpcEntrada(body());
    OpcEntrada3->setObjectName(QStringLiteral("OpcEntrada3"));
    OpcEntrada3->setTypeInput(OpcEntrada::TipoFecha);
    OpcEntrada3->setAccessibleName(QStringLiteral("Fecha:"));
    OpcEntrada3->setMaximumWidth(110);
    Combo1 = combo(body(), QStringLiteral("Combo1"), {}, false);
    Combo1->setMinimumWidth(240);
    // 2 and 27 keep working values out of sight; 25 and 26 are not used.
    for (int i : {2, 25, 26, 27})
        Text1[i]->hide();
    Text1[2]->setAccessibleName(QStringLiteral("Copia de la fecha"));
    Text1[27]->setAccessibleName(QStringLiteral("Id_Ase"));
    Text1[0]->setMaximumWidth(160);
    auto *cabecera = new QGridLayout;
    cabecera->addWidget(label(body(), QStringLiteral("Nº Parte:"), Text1[0]), 0, 0);
    cabecera->addWidget(Text1[0], 0, 1);
    cabecera->addWidget(label(body(), QStringLiteral("Referencia:"), Text1[1]), 0, 2);
    cabecera->addWidget(Text1[1], 0, 3);
    cabecera->addWidget(label(body(), QStringLiteral("Fecha:"), OpcEntrada3), 1, 0);
    cabecera->addWidget(OpcEntrada3, 1, 1);
    cabecera->addWidget(label(body(), QStringLiteral("Compañía:"), Combo1), 1, 2);
    cabecera->addWidget(Combo1, 1, 3);
    cabecera->setColumnStretch(3, 1);

    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(crearVehiculo(), QStringLiteral("Vehículo/Propietario"));
    SSTab1->addTab(crearServicio(), QStringLiteral("Servicio"));
    SSTab1->addTab(crearNotas(), QStringLiteral("Notas"));

    // The manual line.
    KewlButtons4 = button(body(), QStringLiteral("KewlButtons4"), QString());
    KewlButtons4->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    KewlButtons4->setAccessibleName(QStringLiteral("Añadir línea"));
    KewlButtons4->setToolTip(QStringLiteral("Añadir línea"));
    Text1[3]->setMaximumWidth(70);
    Text1[5]->setMaximumWidth(100);
    auto *manual = new QHBoxLayout;
    manual->addWidget(label(body(), QStringLiteral("Und.:"), Text1[3]));
    manual->addWidget(Text1[3]);
    manual->addWidget(label(body(), QStringLiteral("Concepto:"), Text1[4]));
    manual->addWidget(Text1[4], 1);
    manual->addWidget(label(body(), QStringLiteral("Precio Und::"), Text1[5]));
    manual->addWidget(Text1[5]);
    manual->addWidget(KewlButtons4);

    MSHLineas = new FlexGrid(body());
    MSHLineas->setObjectName(QStringLiteral("MSHLineas"));
    MSHLineas->setAccessibleName(QStringLiteral("Líneas del parte"));
    MSHLineas->setMinimumHeight(150);

    KewlButtons2 = button(body(), QStringLiteral("KewlButtons2"), QStringLiteral("Generar Lineas"));
    CmdCancelar = button(body(), QStringLiteral("CmdCancelar"), QStringLiteral("Cancelar"));
    KewlButtons1 = button(body(), QStringLiteral("KewlButtons1"), QStringLiteral("Guardar e imprimir"));
    Command6 = button(body(), QStringLiteral("Command6"), QStringLiteral("Salir"));
    CmdCancelar->setVisible(false);
    KewlButtons1->setEnabled(false);
    auto *botones = new QHBoxLayout;
    botones->addWidget(KewlButtons2);
    botones->addStretch(1);
    botones->addWidget(CmdCancelar);
    botones->addWidget(KewlButtons1);
    botones->addWidget(Command6);

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addWidget(SSTab1);
    layout->addLayout(manual);
    layout->addWidget(MSHLineas, 1);
    layout->addLayout(botones);
    layout->addWidget(Text1[2]);
    layout->addWidget(Text1[27]);

    AdodcPartes = new DataControl(body());
    AdodcLineasPartes = new DataControl(body());
    AdodcClientes = new DataControl(body());
    AdodcAseguradoras = new DataControl(body());
    AdodcTarifas = new DataControl(body());
    // The grid shows the lines the window holds, in the columns of the lines' statement; price and amount to
    // the cent (the lines keep their decimals).
    MSHLineas->setCols(6);
    MSHLineas->setRows(1);
    const QStringList titulos = {QStringLiteral("Id"),       QStringLiteral("NParte"), QStringLiteral("Unidades"),
                                 QStringLiteral("Concepto"), QStringLiteral("Precio"), QStringLiteral("Importe")};
    for (int c = 0; c < titulos.size(); ++c)
        MSHLineas->setTextMatrix(0, c, titulos.at(c));
    MSHLineas->setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    MSHLineas->setColAlignment(5, Qt::AlignRight | Qt::AlignVCenter);

    // Letters typed in lower case appear in upper case; Enter is not turned into Tab.
    for (int i : Text1.indexes())
        keys::install(Text1[i], keys::UpperCase);
    keys::install(Text2, keys::UpperCase);
    // Kilometres, storage days, the VAT rate and the typed line's units and price read as every typed number of
    // the program is read: leaving the box shows back what will be stored, or refuses a text that is not a value.
    // The report's boxes filter no key: they take a sign as typed (a line may take something off).
    typedbox::attach(Text1[22], typedbox::Kind::Quantity, typedbox::Sign::Allowed);
    typedbox::attach(Text1[23], typedbox::Kind::Quantity, typedbox::Sign::Allowed);
    typedbox::attach(Text1[24], typedbox::Kind::Percent);
    typedbox::attach(Text1[3], typedbox::Kind::Quantity, typedbox::Sign::Allowed);
    typedbox::attach(Text1[5], typedbox::Kind::Amount, typedbox::Sign::Allowed);

    for (int i : {22, 27})
        connect(Text1[i], &QLineEdit::textChanged, this, handler([this, i] { Text1_Change(i); }));
    connect(Combo1, &QComboBox::activated, this, handler([this] { Combo1_Click(); }));
    connect(OpcEntrada3, &OpcEntrada::Change, this, handler([this] { OpcEntrada3_Change(); }));
    connect(CmdBuscar, &QPushButton::clicked, this, handler([this] { CmdBuscar_Click(); }));
    connect(cmdBuscarVehiculo, &QPushButton::clicked, this, handler([this] { cmdBuscarVehiculo_Click(); }));
    connect(KewlButtons2, &QPushButton::clicked, this, handler([this] { GenerarLineas(); }));
    connect(KewlButtons4, &QPushButton::clicked, this, handler([this] { KewlButtons4_Click(); }));
    connect(CmdCancelar, &QPushButton::clicked, this, handler([this] { CmdCancelar_Click(); }));
    connect(KewlButtons1, &QPushButton::clicked, this, handler([this] { KewlButtons1_Click(); }));
    connect(Command6, &QPushButton::clicked, this, handler([this] { Command6_Click(); }));
    resize(860, 690);
}

QWidget *PartesGrua::crearVehiculo()
{
    auto *pagina = new QWidget(body());
    for (int i = 6; i <= 18; ++i)
        Text1[i]->setParent(pagina);
    Combo2 = combo(pagina, QStringLiteral("Combo2"), {QStringLiteral("TURISMO"), QStringLiteral("FURGON")}, true);
    cmdBuscarVehiculo = button(pagina, QStringLiteral("cmdBuscarVehiculo"), QString());
    cmdBuscarVehiculo->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdBuscarVehiculo->setAccessibleName(QStringLiteral("Buscar vehículo"));
    cmdBuscarVehiculo->setToolTip(QStringLiteral("Buscar vehículo"));
    CmdBuscar = button(pagina, QStringLiteral("CmdBuscar"), QString());
    CmdBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    CmdBuscar->setAccessibleName(QStringLiteral("Buscar cliente"));
    CmdBuscar->setToolTip(QStringLiteral("Buscar cliente"));
    TxtIdCli = new QLineEdit(pagina);
    TxtIdCli->setObjectName(QStringLiteral("TxtIdCli"));
    TxtIdCli->setAccessibleName(QStringLiteral("Id_Cli"));
    TxtIdCli->hide();

    auto *vehiculo = new QGroupBox(QStringLiteral("Vehículo"), pagina);
    auto *v = new QFormLayout(vehiculo);
    auto *matricula = new QHBoxLayout;
    matricula->addWidget(Text1[6], 1);
    matricula->addWidget(cmdBuscarVehiculo);
    v->addRow(label(vehiculo, QStringLiteral("Matrícula:"), Text1[6]), matricula);
    v->addRow(label(vehiculo, QStringLiteral("Marca:"), Text1[7]), Text1[7]);
    v->addRow(label(vehiculo, QStringLiteral("Modelo:"), Text1[8]), Text1[8]);
    v->addRow(label(vehiculo, QStringLiteral("Color:"), Text1[9]), Text1[9]);
    v->addRow(label(vehiculo, QStringLiteral("Tipo Vehículo:"), Combo2), Combo2);
    v->addRow(label(vehiculo, QStringLiteral("Número Póliza:"), Text1[10]), Text1[10]);

    auto *propietario = new QGroupBox(QStringLiteral("Propietario"), pagina);
    auto *p = new QGridLayout(propietario);
    auto *nombre = new QHBoxLayout;
    nombre->addWidget(Text1[11], 1);
    nombre->addWidget(CmdBuscar);
    p->addWidget(label(propietario, QStringLiteral("Nombre:"), Text1[11]), 0, 0);
    p->addLayout(nombre, 0, 1, 1, 3);
    p->addWidget(label(propietario, QStringLiteral("Direccion:"), Text1[12]), 1, 0);
    p->addWidget(Text1[12], 1, 1, 1, 3);
    p->addWidget(label(propietario, QStringLiteral("CP:"), Text1[13]), 2, 0);
    p->addWidget(Text1[13], 2, 1);
    p->addWidget(label(propietario, QStringLiteral("Localidad:"), Text1[14]), 2, 2);
    p->addWidget(Text1[14], 2, 3);
    p->addWidget(label(propietario, QStringLiteral("Provincia:"), Text1[15]), 3, 0);
    p->addWidget(Text1[15], 3, 1);
    p->addWidget(label(propietario, QStringLiteral("NIF/CIF:"), Text1[16]), 3, 2);
    p->addWidget(Text1[16], 3, 3);
    p->addWidget(label(propietario, QStringLiteral("Teléfono:"), Text1[17]), 4, 0);
    p->addWidget(Text1[17], 4, 1);
    p->addWidget(label(propietario, QStringLiteral("Móvil:"), Text1[18]), 4, 2);
    p->addWidget(Text1[18], 4, 3);
    p->addWidget(TxtIdCli, 5, 0);
    p->setColumnStretch(1, 1);
    p->setColumnStretch(3, 1);

    auto *layout = new QHBoxLayout(pagina);
    layout->addWidget(vehiculo, 2);
    layout->addWidget(propietario, 3);
    return pagina;
}

QWidget *PartesGrua::crearServicio()
{
    auto *pagina = new QWidget(body());
    for (int i = 19; i <= 24; ++i)
        Text1[i]->setParent(pagina);
    Combo3 = combo(pagina, QStringLiteral("Combo3"), {QStringLiteral("LABORABLE"), QStringLiteral("FESTIVO/NOCTURNO")}, true);
    Combo4 = combo(pagina, QStringLiteral("Combo4"),
                   {QStringLiteral("URBANA"), QStringLiteral("CARRETERA"), QStringLiteral("LARGO RECORRIDO")}, true);
    OpcEntrada1 = hora(pagina, QStringLiteral("OpcEntrada1"), QStringLiteral("Tpo. Espera:"));
    OpcEntrada2 = hora(pagina, QStringLiteral("OpcEntrada2"), QStringLiteral("Tpo. Rescate:"));
    Text1[22]->setText(QStringLiteral("0"));
    Text1[23]->setText(QStringLiteral("0"));
    for (int i : {22, 23, 24})
        Text1[i]->setMaximumWidth(80);
    Check1 = new QCheckBox(QStringLiteral("Usar porcentaje en Festivo / Nocturno"), pagina);
    Check1->setObjectName(QStringLiteral("Check1"));

    auto *izquierda = new QFormLayout;
    izquierda->addRow(label(pagina, QStringLiteral("Autor del servicio:"), Text1[19]), Text1[19]);
    izquierda->addRow(label(pagina, QStringLiteral("Tipo servicio:"), Combo3), Combo3);
    izquierda->addRow(label(pagina, QStringLiteral("Tipo Salida:"), Combo4), Combo4);
    izquierda->addRow(label(pagina, QStringLiteral("Desde:"), Text1[20]), Text1[20]);
    izquierda->addRow(label(pagina, QStringLiteral("Hasta:"), Text1[21]), Text1[21]);
    auto tiempo = [pagina](OpcEntrada *o) {
        auto *h = new QHBoxLayout;
        h->addWidget(o);
        h->addWidget(new QLabel(QStringLiteral("(hh:mm)"), pagina));
        h->addStretch(1);
        return h;
    };
    auto *derecha = new QFormLayout;
    derecha->addRow(label(pagina, QStringLiteral("Nº Km:"), Text1[22]), Text1[22]);
    derecha->addRow(label(pagina, QStringLiteral("Tpo. Espera:"), OpcEntrada1), tiempo(OpcEntrada1));
    derecha->addRow(label(pagina, QStringLiteral("Tpo. Rescate:"), OpcEntrada2), tiempo(OpcEntrada2));
    derecha->addRow(label(pagina, QStringLiteral("Dias Deposito:"), Text1[23]), Text1[23]);
    derecha->addRow(label(pagina, QStringLiteral("I.V.A."), Text1[24]), Text1[24]);
    derecha->addRow(Check1);

    auto *layout = new QHBoxLayout(pagina);
    layout->addLayout(izquierda, 3);
    layout->addSpacing(16);
    layout->addLayout(derecha, 2);
    return pagina;
}

QWidget *PartesGrua::crearNotas()
{
    auto *pagina = new QWidget(body());
    Text2 = new QPlainTextEdit(pagina);
    Text2->setObjectName(QStringLiteral("Text2"));
    // Enter starts a new line; Tab goes on to the next control, as in every other box.
    Text2->setTabChangesFocus(true);
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(label(pagina, QStringLiteral("Observaciones:"), Text2));
    layout->addWidget(Text2, 1);
    return pagina;
}

// --- load -------------------------------------------------------------------------------------------------

void PartesGrua::Form_Load()
{
    centre();
    Guardado = false;
    CopiaLineas.clear();
    m_lineas.clear();
    m_idParte = 0;
    m_propuesto.clear();
    m_numeracion = Numeracion::Carga;
    Aseg.clear();
    const QString carpeta = settings::programFolder();
    if (!QFileInfo::exists(carpeta + QStringLiteral("/conf.cfx"))) {
        modal::MsgBox(QStringLiteral("No se encuentra el archivo en la ruta ") + QDir::toNativeSeparators(carpeta)
                      + QDir::separator());
        proponer(QStringLiteral("1"), Numeracion::Carga);
    } else if (!m_numeroDelAbridor) {
        proponerNumero();
    }

    AdodcAseguradoras->setRecordSource(ConsultaAseguradoras);
    AdodcAseguradoras->Refresh();
    if (Recordset *rs = AdodcAseguradoras->recordset()) {
        for (int i = 1; i <= rs->RecordCount(); ++i)
            Combo1->addItem(rs->value(i, 1).toString());
    }
    Combo1->setCurrentIndex(-1);
    const QString hoy = fmt::boxDate(numbering::today());
    OpcEntrada3->setText(hoy);
    Text1[2]->setText(hoy);
    Text1[24]->setText(QStringLiteral("16"));
}

void PartesGrua::proponerNumero()
{
    // The greatest counter stored under the prefix, plus one, with at least five digits.
    proponer(newNumber(Database::open(RutaBD), QStringLiteral("Partes"), QStringLiteral("NParte"), NumPartes),
             Numeracion::Carga);
}

void PartesGrua::proponer(const QString &numero, Numeracion como)
{
    Text1[0]->setText(numero);
    m_propuesto = numero;
    m_numeracion = como;
}

// --- openers ------------------------------------------------------------------------------------------------

void PartesGrua::abrirNumerando(Form *llamadoDesde, bool keepEnabled)
{
    // The opener writes the report's number over the load's proposal: the load does not work one out.
    m_numeroDelAbridor = true;
    const auto fin = qScopeGuard([this] { m_numeroDelAbridor = false; });
    openChildFor(llamadoDesde, this, keepEnabled);
}

void PartesGrua::NuevoParte(Form *llamadoDesde)
{
    PartesGrua *p = form<PartesGrua>();
    if (p->isLoaded() && p->isVisible()) {
        p->raise();
        p->activateWindow();
        return;
    }
    p->abrirNumerando(llamadoDesde, false);
    // The first free four-digit number of the pattern takes the place of the load's proposal; should it fail,
    // the proposal is worked out after all.
    passover::step([p] { p->proponer(Menu::newTowReportNumber(), Numeracion::Menu); });
    if (p->numero().isEmpty())
        p->proponerNumero();
}

bool PartesGrua::EditarParte(Form *llamadoDesde, const QString &numero)
{
    PartesGrua *p = form<PartesGrua>();
    if (p->isLoaded() && p->isVisible()) {
        p->raise();
        p->activateWindow();
        return false;
    }
    p->abrirNumerando(llamadoDesde, true);
    p->AdodcPartes->setRecordSource(QStringLiteral("Select * from Partes where NParte=?"), {numero});
    p->AdodcPartes->Refresh();
    Recordset *rs = p->AdodcPartes->recordset();
    if (!rs->hasCurrent()) {
        // Removed meanwhile: the window stays open as a new report would.
        if (p->numero().isEmpty())
            p->proponerNumero();
        return true;
    }
    auto texto = [rs](int pos) { return rs->Fields(pos).toString(); };
    p->m_idParte = rs->Fields(0).toLongLong();
    p->proponer(texto(1), Numeracion::Carga);
    p->Text1[0]->setReadOnly(true);
    p->Aseg = texto(4);
    // The stored header: the insurer with its tariff row, the vehicle, the owner, the service and the notes.
    p->Text1[1]->setText(texto(2));
    if (const auto fecha = fmt::parseIsoDate(texto(3))) {
        p->OpcEntrada3->setText(fmt::boxDate(*fecha));
        p->Text1[2]->setText(fmt::boxDate(*fecha));
    }
    p->Combo1->setCurrentIndex(p->Combo1->findText(p->Aseg, Qt::MatchFixedString));
    const QString idAse = texto(31);
    if (!idAse.isEmpty())
        p->Text1[27]->setText(idAse);
    else if (p->hayCompania())
        p->Combo1_Click();
    const QList<std::pair<int, int>> cajas = {{6, 5},   {7, 6},   {8, 7},   {9, 8},   {10, 10}, {19, 11}, {20, 14},
                                              {21, 15}, {22, 16}, {23, 19}, {11, 20}, {12, 21}, {14, 22}, {15, 23},
                                              {13, 24}, {16, 25}, {17, 26}, {18, 27}, {24, 32}};
    for (const auto &[caja, pos] : cajas)
        p->Text1[caja]->setText(texto(pos));
    p->Combo2->setEditText(texto(9));
    p->Combo3->setEditText(texto(12));
    p->Combo4->setEditText(texto(13));
    p->OpcEntrada1->setText(texto(17));
    p->OpcEntrada2->setText(texto(18));
    p->Text2->setPlainText(texto(28));

    p->leerLineas();
    // The snapshot holds the stored lines from now on: "Cancelar" can never leave the report without them.
    p->tomarCopia();
    p->KewlButtons1->setEnabled(true);
    p->CmdCancelar->setVisible(true);
    return true;
}

// --- header -------------------------------------------------------------------------------------------------

void PartesGrua::Combo1_Click()
{
    AdodcAseguradoras->setRecordSource(ConsultaAseguradoras + QStringLiteral(" where Nombre=?"), {Combo1->currentText()});
    AdodcAseguradoras->Refresh();
    Recordset *rs = AdodcAseguradoras->recordset();
    if (rs && rs->hasCurrent())
        Text1[27]->setText(rs->Fields(0).toString());
}

void PartesGrua::Text1_Change(int Index)
{
    // Errors here pass without a message.
    if (Index == 27 && !Text1[27]->text().isEmpty()) {
        passover::step([this] {
            AdodcTarifas->setRecordSource(QStringLiteral("Select * from Tarifas where Id_Ase=?"), {Text1[27]->text()});
            AdodcTarifas->Refresh();
        });
    } else if (Index == 22 && Text1[22]->text().isEmpty()) {
        Text1[22]->setText(QStringLiteral("0"));
    }
}

void PartesGrua::OpcEntrada3_Change()
{
    Text1[2]->setText(OpcEntrada3->Text());
}

void PartesGrua::CmdBuscar_Click()
{
    if (!hayCompania()) {
        modal::MsgBox(QStringLiteral("Seleccione primero la compañia."), modal::Critical);
        return;
    }
    BusquedaClientes *b = form<BusquedaClientes>();
    openChild(b);
    b->Destino = QStringLiteral("PartesGrua");
}

void PartesGrua::cmdBuscarVehiculo_Click()
{
    if (!hayCompania()) {
        modal::MsgBox(QStringLiteral("Seleccione primero la compañia."), modal::Critical);
        return;
    }
    if (Text1[11]->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Introduzca primero el propietario del vehículo."), modal::Critical);
        return;
    }
    // This window waits for the search, which enables it again when it closes.
    BusquedaVehiculos *b = form<BusquedaVehiculos>();
    b->idCliente = TxtIdCli->text().toInt();
    openChild(b);
}

void PartesGrua::setClient(int idCliente)
{
    AdodcClientes->setRecordSource(QStringLiteral("select * from Clientes where Id_Cli=?"), {idCliente});
    AdodcClientes->Refresh();
    Recordset *rs = AdodcClientes->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    TxtIdCli->setText(QString::number(idCliente));
    const QList<std::pair<int, int>> cajas = {{11, 3}, {12, 6}, {13, 9}, {14, 7}, {15, 8}, {16, 2}, {17, 10}, {18, 11}};
    for (const auto &[caja, pos] : cajas)
        Text1[caja]->setText(rs->Fields(pos).toString());
}

void PartesGrua::setVehicle(int idVehiculo, int idPropietario)
{
    // Make and model come whole from the vehicle's own row; only a vehicle of the report's owner is taken.
    Recordset rs(Database::open(RutaBD),
                 QStringLiteral("select Matricula, Marca, Modelo, color from Vehiculos where Id_Veh=? and Id_Cli=?"),
                 {idVehiculo, idPropietario});
    if (!rs.hasCurrent())
        return;
    for (int i = 0; i < 4; ++i)
        Text1[6 + i]->setText(rs.Fields(i).toString());
}

// --- lines --------------------------------------------------------------------------------------------------

void PartesGrua::leerLineas()
{
    AdodcLineasPartes->setRecordSource(towing::linesQuery, {numero()});
    AdodcLineasPartes->Refresh();
    m_lineas.clear();
    if (Recordset *rs = AdodcLineasPartes->recordset()) {
        for (int i = 1; i <= rs->RecordCount(); ++i)
            m_lineas << LineaParte{rs->value(i, 1).toString(), rs->value(i, 3).toString(), rs->value(i, 2).toString(),
                                   Decimal::fromVariant(rs->value(i, 4)), Decimal::fromVariant(rs->value(i, 5))};
    }
    mostrarLineas();
}

void PartesGrua::mostrarLineas()
{
    MSHLineas->setRows(1 + int(m_lineas.size()));
    for (int i = 0; i < m_lineas.size(); ++i) {
        const LineaParte &l = m_lineas.at(i);
        const int fila = i + 1;
        MSHLineas->setTextMatrix(fila, 0, QString());
        MSHLineas->setTextMatrix(fila, 1, numero());
        MSHLineas->setTextMatrix(fila, 2, l.Cantidad);
        MSHLineas->setTextMatrix(fila, 3, l.Texto);
        MSHLineas->setTextMatrix(fila, 4, l.Precio.fixed(2));
        MSHLineas->setTextMatrix(fila, 5, l.Importe.fixed(2));
    }
}

void PartesGrua::GenerarLineas()
{
    const std::pair<QComboBox *, const char *> obligatorios[] = {
        {Combo1, "Debe seleccionar la compañia"},
        {Combo2, "Debe seleccionar el tipo de vehículo"},
        {Combo3, "Debe seleccionar el tipo de servicio"},
        {Combo4, "Debe seleccionar el tipo de salida"},
    };
    for (const auto &[c, mensaje] : obligatorios) {
        if (c->currentText().isEmpty()) {
            modal::MsgBox(QString::fromUtf8(mensaje), modal::Critical);
            return;
        }
    }
    // Everything is checked before any line is replaced.
    if (!Text1[27]->text().isEmpty()) {
        AdodcTarifas->setRecordSource(QStringLiteral("Select * from Tarifas where Id_Ase=?"), {Text1[27]->text()});
        AdodcTarifas->Refresh();
    }
    Recordset *tarifas = AdodcTarifas->recordset();
    if (Text1[27]->text().isEmpty() || !tarifas || !tarifas->hasCurrent()) {
        modal::MsgBox(QStringLiteral("La compañia seleccionada no tiene tarifas"), modal::Critical);
        return;
    }
    Service s;
    s.vehicle = Combo2->currentText();
    s.day = Combo3->currentText();
    s.departure = Combo4->currentText();
    s.surcharge = Check1->isChecked();
    const typedbox::Reading km = leerCaja(Text1[22]);
    const typedbox::Reading dias = leerCaja(Text1[23]);
    s.km = km.shown;
    s.kilometres = km.number;
    s.storage = dias.shown;
    s.storageDays = dias.number;
    s.waiting = horaTecleada(OpcEntrada1);
    s.rescue = horaTecleada(OpcEntrada2);
    // Priced before anything is asked: an amount beyond what the type holds refuses the run (Decimal::Overflow).
    QList<LineaParte> nuevas = towing::rateLines(s, Rate::fromRow(*tarifas));

    // The question is about the lines of this window only: whatever the file holds under the number shown is
    // another report's, and stays as it is.
    bool escribir = true;
    if (!m_lineas.isEmpty())
        escribir = modal::MsgBox(QStringLiteral("Ya se han generado lineas, ¿desea volver a crearlas?"), modal::YesNo) == modal::Yes;
    if (escribir) {
        m_lineas = nuevas;
        for (LineaParte &l : m_lineas)
            l.NParte = numero();
    }
    mostrarLineas();
    KewlButtons1->setEnabled(true);
}

void PartesGrua::KewlButtons4_Click()
{
    if (!hayCompania()) {
        modal::MsgBox(QStringLiteral("Seleccione primero la compañia."), modal::Critical);
        return;
    }
    if (Text1[4]->text().isEmpty() || Text1[3]->text().isEmpty() || Text1[5]->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Debe completar todos los campos"), modal::Critical);
        Text1[3]->setFocus();
        return;
    }
    const typedbox::Reading unidades = leerCaja(Text1[3], true);
    const typedbox::Reading precio = leerCaja(Text1[5], true);
    // A product beyond what an amount holds refuses the line (Decimal::Overflow).
    const Decimal importe = precio.number * unidades.number;
    m_lineas << LineaParte{numero(), Text1[4]->text(), unidades.shown, precio.number, importe};
    mostrarLineas();
}

void PartesGrua::tomarCopia()
{
    if (!m_lineas.isEmpty())
        CopiaLineas = m_lineas;
}

void PartesGrua::Form_Activate()
{
    MSHLineas->setColWidth(0, 0);
    MSHLineas->setColWidth(1, 0);
    MSHLineas->setColWidth(2, 1100);  // the title "Unidades" whole
    MSHLineas->setColWidth(3, 6600);
    MSHLineas->setColWidth(4, 1300);
    MSHLineas->setColWidth(5, 1300);
    // A new report keeps an empty snapshot; a reopened one the lines it holds at each return to the window.
    if (reopened())
        tomarCopia();
}

void PartesGrua::RestaurarLineas()
{
    m_lineas = CopiaLineas;
}

void PartesGrua::CmdCancelar_Click()
{
    RestaurarLineas();
    mostrarLineas();
}

// --- save and close -----------------------------------------------------------------------------------------

namespace {

// A number is in use when a report has it, or when lines stand under it without their report (an earlier
// program stored lines before their report): a new report never takes over lines it did not make.
bool parteEnUso(const std::shared_ptr<Database> &db, const QString &numero)
{
    return db->scalar(QStringLiteral("select count(*) from Partes where NParte=?"), {numero}).toInt() > 0
           || db->scalar(QStringLiteral("select count(*) from LineasPartes where NParte=?"), {numero}).toInt() > 0;
}

// The number after this one: its counter one more, as wide as it was.
QString numeroDespues(const QString &numero)
{
    int digitos = 0;
    while (digitos < numero.size() && numero.at(numero.size() - 1 - digitos).isDigit())
        ++digitos;
    const qlonglong contador = digitos > 0 ? numero.right(digitos).toLongLong() : 0;
    return numero.left(numero.size() - digitos) + QStringLiteral("%1").arg(contador + 1, digitos, 10, QLatin1Char('0'));
}

}  // namespace

std::optional<QString> PartesGrua::numeroAlGuardar()
{
    auto db = Database::open(RutaBD);
    // The first free number by the rule that made the proposal; then on, one after another.
    QString anterior;
    const auto siguiente = [&] {
        if (anterior.isEmpty())
            anterior = m_numeracion == Numeracion::Menu
                           ? Menu::newTowReportNumber()
                           : newNumber(db, QStringLiteral("Partes"), QStringLiteral("NParte"), NumPartes);
        else
            anterior = numeroDespues(anterior);
        return anterior;
    };
    return numberOnSave(numero(), m_propuesto, [&](const QString &n) { return parteEnUso(db, n); }, siguiente);
}

void PartesGrua::KewlButtons1_Click()
{
    // The insurer must be one that exists, and the date a date.
    bool compania = false;
    if (hayCompania()) {
        AdodcAseguradoras->setRecordSource(ConsultaAseguradoras + QStringLiteral(" where Nombre=?"), {Combo1->currentText()});
        AdodcAseguradoras->Refresh();
        Recordset *ase = AdodcAseguradoras->recordset();
        compania = ase && ase->hasCurrent();
        if (compania && Text1[27]->text().isEmpty())
            Text1[27]->setText(ase->Fields(0).toString());
    }
    if (!compania) {
        modal::MsgBox(QStringLiteral("Seleccione primero la compañia."), modal::Critical);
        return;
    }
    const typedbox::Reading fecha = typedbox::read(typedbox::Kind::Date, OpcEntrada3->Text());
    if (!fecha.valid || fecha.empty) {
        modal::MsgBox(typedbox::notADate(), modal::Critical);
        OpcEntrada3->MaskEd()->setFocus();
        return;
    }
    // The service's figures are read again as they will be stored; a text that is not a value refuses the save.
    const QString km = leerCaja(Text1[22]).shown;
    const QString dias = leerCaja(Text1[23]).shown;
    const QString iva = leerCaja(Text1[24]).shown;
    const QString espera = horaTecleada(OpcEntrada1);
    const QString rescate = horaTecleada(OpcEntrada2);

    // From here the report is written: the file is held, and what is read decides the number.
    UserAction::lockForWriting();
    auto db = Database::open(RutaBD);
    Recordset *rs = nullptr;
    if (reopened()) {
        // Saved over its own row, unless that row was removed meanwhile: then it is stored as a new report.
        AdodcPartes->setRecordSource(QStringLiteral("Select * from Partes where Id=?"), {m_idParte});
        AdodcPartes->Refresh();
        rs = AdodcPartes->recordset();
        if (!rs->hasCurrent())
            rs = nullptr;
    }
    const bool nuevo = rs == nullptr;
    if (nuevo) {
        const std::optional<QString> numeroLibre = numeroAlGuardar();
        if (!numeroLibre) {
            // Nothing was written: the file is let go before the user reads why.
            UserAction::storeNow();
            modal::MsgBox(QStringLiteral("Ya existe un parte con este número"), modal::Critical);
            Text1[0]->setFocus();
            return;
        }
        // The box shows the number stored, and it is the window's proposal from now on.
        if (*numeroLibre != numero())
            proponer(*numeroLibre, m_numeracion);
        AdodcPartes->setRecordSource(QStringLiteral("Select * from Partes where Id=0"));
        AdodcPartes->Refresh();
        rs = AdodcPartes->recordset();
        rs->AddNew();
    } else {
        // A reopened report's lines are replaced by those of the window. The number is unique to its report.
        db->execute(QStringLiteral("delete from LineasPartes where NParte=?"), {numero()});
    }
    const QList<std::pair<int, QString>> valores = {
        {1, Text1[0]->text()},   {2, Text1[1]->text()},          {4, Combo1->currentText()},
        {5, Text1[6]->text()},   {6, Text1[7]->text()},          {7, Text1[8]->text()},
        {8, Text1[9]->text()},   {9, Combo2->currentText()},     {10, Text1[10]->text()},
        {11, Text1[19]->text()}, {12, Combo3->currentText()},    {13, Combo4->currentText()},
        {14, Text1[20]->text()}, {15, Text1[21]->text()},        {16, km},
        {17, espera},            {18, rescate},                  {19, dias},
        {20, Text1[11]->text()}, {21, Text1[12]->text()},        {22, Text1[14]->text()},
        {23, Text1[15]->text()}, {24, Text1[13]->text()},        {25, Text1[16]->text()},
        {26, Text1[17]->text()}, {27, Text1[18]->text()},        {28, Text2->toPlainText()},
        {32, iva},
    };
    for (const auto &[pos, valor] : valores)
        rs->setField(pos, valor);
    rs->setField(3, fecha.date);
    rs->setFieldText(31, Text1[27]->text());
    // Reports are not invoiced here; a reopened report keeps whatever invoice it carries.
    if (nuevo)
        rs->setField(29, QStringLiteral("No"));
    rs->Update();
    const qlonglong id = rs->Fields(0).toLongLong();
    for (LineaParte &l : m_lineas) {
        l.NParte = numero();
        db->execute(QStringLiteral("insert into LineasPartes (NParte, Texto, Cantidad, Precio, Importe) values (?, ?, ?, ?, ?)"),
                    {l.NParte, l.Texto, l.Cantidad, QVariant::fromValue(l.Precio), QVariant::fromValue(l.Importe)});
    }
    // Header and lines are in the file before anything of the report is shown.
    UserAction::storeNow();
    m_idParte = id;
    Guardado = true;
    InformeConFormula(invoices::formula(QStringLiteral("{Partes.NParte}"), numero()),
                      invoices::templatePath(QStringLiteral("VORNApgrua.rpt")), true);
    Unload();
}

void PartesGrua::Command6_Click()
{
    Unload();
}

void PartesGrua::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // An unsaved report's lines never reached the file: closing it leaves the file as it was.
    closeDataControls({AdodcAseguradoras, AdodcClientes, AdodcLineasPartes, AdodcPartes, AdodcTarifas});
    // Whichever window opened it, the main window is usable again.
    if (Form *menu = FormRegistry::byName(QStringLiteral("Menu")))
        menu->setEnabled(true);
}
