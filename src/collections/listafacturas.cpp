/*
 * Lists the stored invoices of one class, with a prefix search by client name or invoice number,
 * printing of the current invoice, and its removal. The Clase given to the constructor sets the
 * grid's name, size, widths and money columns, the statement and its order, and the listing.
 * crearLista receives m_lista before any query runs on it. Loading opens the whole list. Each
 * change to the search text detaches the grid onto AdodcInutil, queries m_lista again with a
 * parameterised LIKE and binds the grid back only when rows came back. Deleting, from the button
 * or the Delete key, passes the current row to eliminar and then reloads the list.
 */
#include "listafacturas.h"

#include "comun.h"
#include "database.h"

#include "busquedaclientes.h"
#include "informes.h"
#include "keys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ListaFacturas::ListaFacturas(const QString &nombre, const QString &titulo, const Clase &clase) : m_clase(clase)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
}

void ListaFacturas::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Búsqueda por:"), body());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Option1.clear();
    auto *lf = new QHBoxLayout(Frame1);
    const QStringList textos = {QStringLiteral("Cliente"), QStringLiteral("Factura")};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(textos.at(i), Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        lf->addWidget(o);
    }
    Option1[0]->setChecked(true);
    txtBusqueda = new QLineEdit(Frame1);
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda por:"));
    lf->addWidget(txtBusqueda, 1);

    MSHFacturas = new FlexGrid(body());
    MSHFacturas->setObjectName(QStringLiteral("MSHFacturas"));
    MSHFacturas->setAccessibleName(m_clase.rejilla);
    MSHFacturas->setMinimumSize(m_clase.minimo);
    for (const auto &[columna, ancho] : m_clase.anchos)
        MSHFacturas->setColWidth(columna, ancho);
    for (int c : m_clase.moneda)
        cobros::columnaMoneda(MSHFacturas, c);

    CmdImprimir = new QPushButton(QStringLiteral("Imprimir Factura"), body());
    CmdImprimir->setObjectName(QStringLiteral("CmdImprimir"));
    CmdEliminarFact = new QPushButton(QStringLiteral("Eliminar Factura"), body());
    CmdEliminarFact->setObjectName(QStringLiteral("CmdEliminarFact"));
    CmdSalir = new QPushButton(QStringLiteral("Salir"), body());
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    // Turns autoDefault off so none of the three buttons takes the default-button role when Enter
    // is pressed.
    for (QPushButton *b : {CmdImprimir, CmdEliminarFact, CmdSalir})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdImprimir);
    botones->addWidget(CmdEliminarFact);
    botones->addWidget(CmdSalir);
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(Frame1);
    layout->addWidget(MSHFacturas, 1);
    layout->addLayout(botones);

    m_lista = new DataControl(body());
    // m_lista goes to crearLista right after it is made, before cargar or a search uses it.
    crearLista(m_lista);
    AdodcEliminar = new DataControl(body());
    AdodcInutil = new DataControl(body());

    keys::install(txtBusqueda, keys::UpperCase);
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHFacturas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHFacturas_KeyUp(k, s); }));
    connect(CmdImprimir, &QPushButton::clicked, this, handler([this] { CmdImprimir_Click(); }));
    connect(CmdEliminarFact, &QPushButton::clicked, this, handler([this] { CmdEliminarFact_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(m_clase.tamano);
}

void ListaFacturas::cargar()
{
    centre();
    cobros::paso([this] { cobros::abrir(m_lista, m_clase.consulta + m_clase.orden); });
    MSHFacturas->setDataSource(m_lista);
    const bool filas = cobros::tieneFilas(m_lista);
    // An empty list always switches both buttons off. They are switched on only for classes with
    // botonesSegunFilas; for other classes, rows leave the buttons as they were.
    if (m_clase.botonesSegunFilas || !filas) {
        CmdImprimir->setEnabled(filas);
        CmdEliminarFact->setEnabled(filas);
    }
}

void ListaFacturas::Form_Load()
{
    cargar();
}

void ListaFacturas::txtBusqueda_Change()
{
    MSHFacturas->setDataSource(AdodcInutil);
    MSHFacturas->setRows(0);
    // busqueda::literal prepares the typed text for a LIKE that uses backslash as its escape, and
    // the trailing % makes it a prefix search: typing "GAR" gives "GAR%".
    const QString patron = busqueda::literal(txtBusqueda->text()) + QLatin1Char('%');
    // Option1[1] ("Factura") searches the class's columnaFactura; otherwise the search is on the
    // client's name.
    const QString columna = Option1[1]->isChecked() ? m_clase.columnaFactura : QStringLiteral("Clientes.Nombre");
    cobros::paso([&] {
        // The condition goes between the statement and its order, so consulta must carry neither a
        // where nor an order by of its own.
        m_lista->setRecordSource(m_clase.consulta + QStringLiteral(" where ") + columna
                                     + QStringLiteral(" like ? escape '\\'") + m_clase.orden,
                                 {patron});
        m_lista->Refresh();
    });
    const bool filas = cobros::tieneFilas(m_lista);
    if (filas)
        MSHFacturas->setDataSource(m_lista);
    // A search changes the buttons only for classes with botonesSegunFilas.
    if (m_clase.botonesSegunFilas) {
        CmdImprimir->setEnabled(filas);
        CmdEliminarFact->setEnabled(filas);
    }
}

bool ListaFacturas::hayFila() const
{
    // A row counts only while the grid is bound to m_lista rather than AdodcInutil, m_lista has
    // rows, and the current row is past header row 0.
    return MSHFacturas->DataSource() == m_lista && cobros::tieneFilas(m_lista) && MSHFacturas->Row() >= 1;
}

void ListaFacturas::CmdImprimir_Click()
{
    if (!hayFila())
        return;
    const QString numero = MSHFacturas->TextMatrix(MSHFacturas->Row(), 1);
    // The listing filter is m_clase.formula followed by the invoice number from column 1, passed
    // through cobros::literal.
    InformeConFormula(m_clase.formula + cobros::literal(numero), cobros::plantilla(m_clase.plantilla), true);
}

void ListaFacturas::CmdEliminarFact_Click()
{
    // Nothing to delete on an empty list.
    if (!hayFila())
        return;
    // What is deleted is read holding the file.
    UserAction::lockForWriting();
    // Column 1 holds the invoice number shown and column 0 the row's id; both are read from the
    // current row before the list is reloaded.
    eliminar(MSHFacturas->TextMatrix(MSHFacturas->Row(), 1), MSHFacturas->TextMatrix(MSHFacturas->Row(), 0).toLongLong());
    AdodcEliminar->Refresh();
    // Reloading opens the list without its search condition, even though the search box keeps its
    // text.
    cargar();
}

void ListaFacturas::MSHFacturas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // Key code 46 (Delete) on the grid does what the "Eliminar Factura" button does, including its
    // check for an empty list.
    if (KeyCode == 46)
        CmdEliminarFact_Click();
}

void ListaFacturas::CmdSalir_Click()
{
    Unload();
}

void ListaFacturas::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Enables LlamadoDesde again if it is set, then closes the two data controls that hold
    // queries.
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcEliminar->Close();
    m_lista->Close();
}
