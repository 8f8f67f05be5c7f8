#include "listcompras.h"

#include "busquedaclientes.h"
#include "controls.h"
#include "decimal.h"
#include "keys.h"
#include "numbering.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include "likerange.h"

#include <QRadioButton>
#include <QVBoxLayout>

using namespace controls;

namespace {

// The net unit price is rounded to ten-thousandths as money is, so the list shows it to the cent exactly.
const QString Columnas = QStringLiteral(
    "SELECT Entradas.Id_Ent, Entradas.Fecha, Proveedores.Nombre As Proveedor, Articulos.Nombre as Articulo, "
    "Entradas.Cantidad as Cant, Entradas.Precio, Entradas.Descuento as Dto,"
    "CCur(Entradas.Precio-(Entradas.Precio*Entradas.Descuento/100)) as [Prec F], Entradas.NEntrada, Entradas.NAlbaran "
    "FROM (Entradas INNER JOIN Proveedores ON Entradas.Id_Pro = Proveedores.Id_Pro) INNER JOIN Articulos ON "
    "Entradas.Id_Art = Articulos.Id_Art");
const QString Orden = QStringLiteral(" order By Entradas.Fecha desc");
// The searched column of each option; a date (the first) is matched as the list shows it, day first, through
// the file's index of that text (Entradas_FechaTexto).
const QString ColumnasBusqueda[] = {
    QStringLiteral("Entradas.Fecha"),
    QStringLiteral("Proveedores.Nombre"),
    QStringLiteral("Articulos.Nombre"),
    QStringLiteral("Entradas.NEntrada"),
    QStringLiteral("Entradas.NAlbaran"),
};
// At least the widths of the design, grown to hold names, full dates and entry numbers.
const int Anchos[] = {0, 1250, 2600, 3000, 600, 1000, 500, 1000, 1950, 1500};

QString importe(const QString &texto)
{
    const auto d = Decimal::parse(texto);
    return d ? d->fixed(2) : texto;
}

}  // namespace

ListCompras::ListCompras()
{
    setObjectName(QStringLiteral("ListCompras"));
    setWindowTitle(QStringLiteral("Listado de compras"));
}

void ListCompras::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Búsqueda por:"), body());
    auto *opciones = new QHBoxLayout(Frame1);
    controls::options(Frame1, opciones, Option1, QStringLiteral("Option1"),
                        {QStringLiteral("Fecha"), QStringLiteral("Proveedor"), QStringLiteral("Articulo"),
                         QStringLiteral("Nº Entrada"), QStringLiteral("Nº Albaran")});
    txtBusqueda = box(body(), QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));
    opciones->addWidget(txtBusqueda, 1);

    MSHCompras = grid(body(), QStringLiteral("MSHCompras"));
    MSHCompras->setAccessibleName(QStringLiteral("Listado de compras"));
    MSHCompras->setMinimumSize(760, 320);
    CmdEliminar = button(body(), QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar"));
    CmdSalir = button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdEliminar);
    botones->addWidget(CmdSalir);

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(Frame1);
    layout->addWidget(MSHCompras, 1);
    layout->addLayout(botones);

    AdodcCompras = new DataControl(body());
    AdodcInutil = new DataControl(body());

    keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHCompras, &FlexGrid::EnterCell, this, handler([this] { MSHCompras_EnterCell(); }));
    connect(MSHCompras, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHCompras_KeyUp(k, s); }));
    connect(CmdEliminar, &QPushButton::clicked, this, handler([this] { CmdEliminar_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(1000, 560);
}

void ListCompras::Form_Load()
{
    centre();
    cargarLista();
}

void ListCompras::cargarLista()
{
    AdodcCompras->setRecordSource(Columnas + Orden);
    AdodcCompras->Refresh();
    MSHCompras->setDataSource(AdodcCompras);
    CmdEliminar->setEnabled(AdodcCompras->recordset()->hasRows());
    formato();
}

// Widths, dates day first and amounts "#,##0.00", applied as the grid reads each cell; given once, when the list
// is opened (or read again after a deletion), as the grid keeps them from one reading to the next.
void ListCompras::formato()
{
    for (int c = 0; c < 10; ++c)
        MSHCompras->setColWidth(c, Anchos[c]);
    MSHCompras->setColFormat(4, [](const QString &t) {
        const auto d = Decimal::parse(t);
        return d ? d->plain() : t;
    });
    for (int c : {4, 5, 6, 7})
        MSHCompras->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    MSHCompras->setColFormat(5, importe);
    MSHCompras->setColFormat(7, importe);
}

void ListCompras::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    closeDataControls({AdodcCompras});
}

void ListCompras::txtBusqueda_Change()
{
    MSHCompras->setDataSource(AdodcInutil);
    MSHCompras->setRows(0);
    int opcion = 0;
    for (int i : Option1.indexes()) {
        if (Option1[i]->isChecked()) {
            opcion = i;
            break;
        }
    }
    // A failing search leaves the list empty; the typed text is a bound pattern and matches itself.
    const likerange::Condition condicion =
        opcion == 0 ? likerange::dayFirstDate(ColumnasBusqueda[0], txtBusqueda->text())
                    : likerange::Condition{ColumnasBusqueda[opcion] + QStringLiteral(" like ? escape '\\'"),
                                           {likerange::literal(txtBusqueda->text()) + QLatin1Char('%')}};
    passover::step([&] {
        AdodcCompras->setRecordSource(Columnas + QStringLiteral(" where ") + condicion.sql + Orden, condicion.values);
        AdodcCompras->Refresh();
        // The grid keeps the columns' widths, conversions and alignments that the opening gave it, and lays the
        // columns out again as it reads the rows: giving them again would only lay them out ten times more.
        if (AdodcCompras->recordset()->hasRows())
            MSHCompras->setDataSource(AdodcCompras);
    });
}

void ListCompras::txtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void ListCompras::MSHCompras_EnterCell()
{
    Recordset *rs = AdodcCompras->recordset();
    const int fila = MSHCompras->Row();
    if (rs && rs->isOpen() && MSHCompras->DataSource() == AdodcCompras && rs->hasPosition(fila))
        rs->setAbsolutePosition(fila);
}

void ListCompras::MSHCompras_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 46)
        CmdEliminar_Click();
}

void ListCompras::CmdEliminar_Click()
{
    // With no line shown there is nothing to delete.
    bool ok = false;
    const qlonglong id = MSHCompras->DataSource() == AdodcCompras && MSHCompras->Row() >= 1
                             ? MSHCompras->TextMatrix(MSHCompras->Row(), 0).toLongLong(&ok)
                             : 0;
    if (!ok)
        return;
    AdodcCompras->setRecordSource(QStringLiteral("SELECT * from Entradas where Id_Ent=? order By Entradas.Fecha desc"), {id});
    AdodcCompras->Refresh();
    if (AdodcCompras->recordset()->hasCurrent())
        AdodcCompras->recordset()->Delete();
    cargarLista();
}

void ListCompras::CmdSalir_Click()
{
    Unload();
}
