#include "busquedaarticulos.h"

#include "aplicacion.h"
#include "articulos.h"
#include "busqueda.h"
#include "format.h"
#include "keys.h"
#include "menu.h"
#include "ordencabecera.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const QString BusquedaArticulos::ConsultaInicial = QStringLiteral(
    "select Id_Art,Codigo,Nombre, Familia, StockInicial, PrecioVenta, Descuento,StockMinimo from Articulos where "
    "Codigo like '%' order by Codigo asc");
const QString BusquedaArticulos::ConsultaCodigo = QStringLiteral(
    "select Id_Art,Codigo,Nombre, Familia, StockInicial, PrecioVenta, Descuento,StockMinimo from Articulos where "
    "Codigo like ? escape '\\' order by Codigo asc");
const QString BusquedaArticulos::ConsultaDescripcion = QStringLiteral(
    "select Id_Art,Codigo,Nombre, Familia, StockInicial, PrecioVenta, Descuento,StockMinimo from Articulos where "
    "Nombre like ? escape '\\' order by Codigo asc");

namespace {

// A window of this or a later module when it is open and shown, found by its name.
Form *mostrada(const char *nombre)
{
    Form *f = FormRegistry::byName(QString::fromLatin1(nombre));
    return f && f->isLoaded() && f->isVisible() ? f : nullptr;
}

QLineEdit *cajaDe(Form *f, const char *nombre)
{
    return f->findChild<QLineEdit *>(QString::fromLatin1(nombre));
}

// The number a panel label shows ("1.234,50 €", "15"); nullopt when it shows none.
std::optional<double> numeroMostrado(const QString &texto)
{
    QString t = texto;
    t.remove(QStringLiteral("€"));
    return fmt::parseNumber(t.trimmed());
}

}  // namespace

BusquedaArticulos::BusquedaArticulos()
{
    setObjectName(QStringLiteral("BusquedaArticulos"));
    setWindowTitle(QStringLiteral("Selección de Articulos"));
}

void BusquedaArticulos::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Busqueda por:"), body());
    auto *opciones = new QHBoxLayout(Frame1);
    Option1.clear();
    const QStringList textos = {QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
    for (int i = 0; i < textos.size(); ++i) {
        auto *o = new QRadioButton(textos.at(i), Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        opciones->addWidget(o);
    }
    Option1[0]->setChecked(true);
    txtBusqueda = new QLineEdit(Frame1);
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));
    opciones->addWidget(txtBusqueda, 1);

    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(QStringLiteral("Artículos"));
    MSHFlexGrid1->setSpareRow(true);
    MSHFlexGrid1->setMinimumSize(560, 300);

    // The panel of the current article.
    auto *panel = new QGroupBox(body());
    panel->setObjectName(QStringLiteral("Frame2"));
    auto *datos = new QGridLayout(panel);
    Label2.clear();
    const QStringList rotulos = {QStringLiteral("Stock:"), QStringLiteral("Precio:"), QStringLiteral("Dto:")};
    for (int i = 0; i < 3; ++i) {
        auto *valor = new QLabel(panel);
        valor->setObjectName(QStringLiteral("Label2_%1").arg(i));
        valor->setMinimumWidth(90);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label2.add(i, valor);
        auto *rotulo = new QLabel(rotulos.at(i), panel);
        rotulo->setBuddy(valor);
        datos->addWidget(rotulo, 0, 2 * i);
        datos->addWidget(valor, 0, 2 * i + 1);
    }
    LabelPC = new QLabel(panel);
    LabelPC->setObjectName(QStringLiteral("LabelPC"));
    LabelPC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *coste = new QLabel(QStringLiteral("Precio Coste:"), panel);
    coste->setBuddy(LabelPC);
    datos->addWidget(coste, 0, 6);
    datos->addWidget(LabelPC, 0, 7);
    Label3 = new QLabel(QStringLiteral("STOCK BAJO MINIMO"), panel);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label3->setVisible(false);
    datos->addWidget(Label3, 1, 0, 1, 8);

    CmdAcciones.clear();
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    const QStringList captions = {QStringLiteral("Seleccionar"), QStringLiteral("Salir")};
    for (int i = 1; i <= 2; ++i) {
        auto *b = new QPushButton(captions.at(i - 1), body());
        b->setObjectName(QStringLiteral("CmdAcciones_%1").arg(i));
        b->setAutoDefault(false);
        CmdAcciones.add(i, b);
        botones->addWidget(b);
    }

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(Frame1);
    layout->addWidget(MSHFlexGrid1, 1);
    layout->addWidget(panel);
    layout->addLayout(botones);

    AdodcArticulos = new DataControl(body());
    AdodcInutil = new DataControl(body());

    keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHFlexGrid1, &FlexGrid::Click, this, handler([this] { MSHFlexGrid1_Click(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    connect(AdodcArticulos, &DataControl::currentChanged, this, [this] { mostrarPanel(); });
    CmdAcciones.connect(&QPushButton::clicked, this, [this](int i) { CmdAcciones_Click(i); });
    resize(680, 520);
}

// ---- opening, activation, closing ----

void BusquedaArticulos::Form_Load()
{
    using busqueda::paso;
    centre();
    paso([this] {
        AdodcArticulos->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
        AdodcArticulos->setRecordSource(ConsultaInicial);
        AdodcArticulos->Refresh();
    });
    paso([this] {
        if (Recordset *rs = AdodcArticulos->recordset(); rs && rs->hasRows())
            rs->MoveFirst();
        bajoMinimo();
    });
    enlazarRejilla();
}

void BusquedaArticulos::Form_Activate()
{
    using busqueda::paso;
    MSHFlexGrid1->setRowHeight(1, 0);
    const int anchos[] = {0, 1500, 3900, 2000, 0, 0, 0, 0};
    for (int c = 0; c < 8; ++c)
        MSHFlexGrid1->setColWidth(c, anchos[c]);
    // The search in force stays in force; the first article of its result becomes current.
    paso([this] { AdodcArticulos->Refresh(); });
    enlazarRejilla();
}

void BusquedaArticulos::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    busqueda::paso([this] { AdodcArticulos->Close(); });
}

// The grid shows the articles when there are any, and nothing otherwise.
void BusquedaArticulos::enlazarRejilla()
{
    const Recordset *rs = AdodcArticulos->recordset();
    if (rs && rs->hasRows()) {
        if (MSHFlexGrid1->DataSource() != AdodcArticulos)
            MSHFlexGrid1->setDataSource(AdodcArticulos);
        MSHFlexGrid1->setRowHeight(1, 0);
    } else {
        MSHFlexGrid1->setDataSource(AdodcInutil);
    }
}

// ---- searching ----

void BusquedaArticulos::txtBusqueda_Change()
{
    using busqueda::paso;
    const QString patron = busqueda::literal(txtBusqueda->text()) + QLatin1Char('%');
    if (Option1[0]->isChecked())
        AdodcArticulos->setRecordSource(ConsultaCodigo, {patron});
    else if (Option1[1]->isChecked())
        AdodcArticulos->setRecordSource(ConsultaDescripcion, {patron});
    paso([this] { AdodcArticulos->Refresh(); });
    enlazarRejilla();
}

void BusquedaArticulos::txtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void BusquedaArticulos::MSHFlexGrid1_Click()
{
    ordenarPorCabecera(MSHFlexGrid1, m_ordenDescendente);
}

// ---- the article under the cursor ----

void BusquedaArticulos::MSHFlexGrid1_EnterCell()
{
    Recordset *rs = AdodcArticulos->recordset();
    if (!rs || !rs->isOpen() || MSHFlexGrid1->DataSource() != AdodcArticulos)
        return;
    bool ok = false;
    const qlonglong id = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 0).toLongLong(&ok);
    if (!ok)
        return;
    const int antes = rs->hasCurrent() ? rs->AbsolutePosition() : 0;
    if (!rs->Find(QStringLiteral("Id_Art=%1").arg(id), Recordset::FromFirst)) {
        // No article has that id: the current one stays.
        if (antes > 0)
            rs->setAbsolutePosition(antes);
        return;
    }
    bajoMinimo();
}

// "STOCK BAJO MINIMO" when the minimum is above the stock of the current article.
void BusquedaArticulos::bajoMinimo()
{
    const Recordset *rs = AdodcArticulos->recordset();
    if (!rs || !rs->isOpen() || !rs->hasCurrent()) {
        Label3->setVisible(false);
        return;
    }
    const double stock = rs->Fields(QStringLiteral("StockInicial")).toDouble();
    const double minimo = rs->Fields(QStringLiteral("StockMinimo")).toDouble();
    Label3->setVisible(minimo > stock);
}

// The panel labels follow the current record.
void BusquedaArticulos::mostrarPanel()
{
    if (!isLoaded() || !Label2.contains(0))
        return;
    const Recordset *rs = AdodcArticulos->recordset();
    const bool actual = rs && rs->isOpen() && rs->hasCurrent();
    auto valor = [&](const char *campo) { return actual ? rs->Fields(QString::fromLatin1(campo)) : QVariant(); };
    auto vacio = [](const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); };
    const QVariant stock = valor("StockInicial"), precio = valor("PrecioVenta"), dto = valor("Descuento");
    const QString textos[3] = {
        vacio(stock) ? QString() : fmt::format(stock.toDouble(), QStringLiteral("#,##0.00")),
        vacio(precio) ? QString() : fmt::money(precio.toDouble()) + QStringLiteral(" €"),
        vacio(dto) ? QString() : QString::number(qRound64(dto.toDouble())),
    };
    for (int i = 0; i < 3; ++i) {
        if (Label2[i]->text() == textos[i])
            continue;
        Label2[i]->setText(textos[i]);
        Label2_Change(i);
    }
}

void BusquedaArticulos::Label2_Change(int Index)
{
    Q_UNUSED(Index);
    const Recordset *rs = AdodcArticulos->recordset();
    if (!rs || !rs->isOpen() || !rs->hasRows() || Label2[1]->text().isEmpty())
        return;
    // Cost = price less the discount, in ten-thousandths; an article without discount costs its price.
    const qint64 precio = qRound64(numeroMostrado(Label2[1]->text()).value_or(0.0) * 10000.0);
    const qint64 dto = qRound64(numeroMostrado(Label2[2]->text()).value_or(0.0));
    const qint64 rebaja = precio * dto;
    const qint64 coste = precio - (rebaja >= 0 ? (rebaja + 50) / 100 : (rebaja - 50) / 100);
    LabelPC->setText(fmt::money(coste / 10000.0) + QStringLiteral(" €"));
}

// ---- accept and exit ----

void BusquedaArticulos::MSHFlexGrid1_DblClick()
{
    CmdAcciones_Click(1);
}

void BusquedaArticulos::CmdAcciones_Click(int Index)
{
    // "Salir" hands nothing on.
    if (Index == 1)
        aceptar();
    Unload();
}

void BusquedaArticulos::aceptar()
{
    using busqueda::paso;
    const Recordset *rs = AdodcArticulos->recordset();
    const bool hay = rs && rs->isOpen() && rs->hasCurrent();
    const QString codigo = hay ? rs->Fields(QStringLiteral("Codigo")).toString() : QString();
    const qlonglong id = hay ? rs->Fields(QStringLiteral("Id_Art")).toLongLong() : -1;

    if (Form *odts = mostrada("ODTS")) {
        // The work-order editor: its flag box says an article was picked, its code box gets the code and
        // is left (so its own look-up runs), and the units start at 1.
        if (QLineEdit *bandera = cajaDe(odts, "bandera"))
            bandera->setText(QStringLiteral("True"));
        QLineEdit *codArt = cajaDe(odts, "TxtCodArt");
        if (codArt && hay)
            codArt->setText(codigo);
        odts->setEnabled(true);
        odts->activateWindow();
        if (codArt)
            codArt->setFocus();
        if (QLineEdit *articulo = cajaDe(odts, "TxtArticulo"))
            articulo->setFocus();
        if (QLineEdit *unidades = cajaDe(odts, "TxtUnidades")) {
            unidades->setText(QStringLiteral("1"));
            unidades->setFocus();
        }
    } else if (Form *venta = mostrada("VentaRecambios")) {
        if (QLineEdit *codArt = cajaDe(venta, "TxtCodArt"); codArt && hay)
            codArt->setText(codigo);
        venta->setEnabled(true);
        venta->activateWindow();
        venta->setFocus();
    } else if (Form *compras = mostrada("Compras")) {
        if (QLineEdit *codArt = cajaDe(compras, "TxtCodArt"); codArt && hay)
            codArt->setText(codigo);
        compras->setEnabled(true);
    } else if (Articulos *articulos = qobject_cast<Articulos *>(mostrada("Articulos"))) {
        paso([&] { articulos->colocar(id); });
        articulos->setEnabled(true);
    }
}
