// The record windows' buttons in every state, window by window: each record bar is opened on an empty list or on
// one record, led through "Nuevo", "Modificar", "Guardar", "Cancelar" and "Eliminar", and then shows which of its
// controls are usable and whether its boxes take typing.
//
// And every box of every record window, as the walk of every window opens them: each box bound to a record is
// locked while a record is shown and takes typing while its record is written, so that a box left out of its
// editor's list cannot be typed into while a record is only shown.
#include "almacen.h"
#include "articulos.h"
#include "capturas.h"
#include "clientes.h"
#include "database.h"
#include "datacontrol.h"
#include "datosempresa.h"
#include "departamentos.h"
#include "frmaseguradoras.h"
#include "menu.h"
#include "opcentrada.h"
#include "operarios.h"
#include "recordeditor.h"
#include "programa.h"
#include "proveedores.h"
#include "scriptedmodal.h"

#include "catalogues/registration.h"
#include "clients/registration.h"
#include "purchases/registration.h"
#include "reports/registration.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// The controls of one record bar by what they do, in the order they are reported; a bar leaves out what it has
// not. A tab counts as usable when it can be chosen.
struct Barra {
    QList<std::pair<QString, QWidget *>> controles;
    QList<std::pair<QString, std::pair<QTabWidget *, int>>> pestanas;
    QLineEdit *caja = nullptr;  // a box of the record: "Escribir" when it takes typing

    QWidget *control(const QString &nombre) const
    {
        for (const auto &[n, w] : controles)
            if (n == nombre)
                return w;
        return nullptr;
    }

    // What is usable, in the bar's order: "Nuevo Modificar Eliminar Salir Navegar Buscar Escribir".
    QString estado() const
    {
        QStringList usables;
        for (const auto &[n, w] : controles)
            if (w->isEnabled())
                usables << n;
        for (const auto &[n, pestana] : pestanas)
            if (pestana.first->isTabEnabled(pestana.second))
                usables << n;
        if (!caja->isReadOnly())
            usables << QStringLiteral("Escribir");
        return usables.join(QLatin1Char(' '));
    }
};

// One record bar of a window: how the window is opened, how its table is left empty or given one record, and its
// controls.
struct Ventana {
    std::function<Form *()> abrir;
    QStringList vaciar;    // statements that leave the bar's list empty
    QStringList uno;       // statements that leave one record in it (after vaciar)
    std::function<Barra(Form *)> barra;
};

Barra seis(QPushButton *nuevo, QPushButton *modificar, QPushButton *guardar, QPushButton *cancelar, QPushButton *eliminar,
           QPushButton *salir)
{
    Barra b;
    for (const auto &[n, w] : {std::pair<const char *, QPushButton *>{"Nuevo", nuevo}, {"Modificar", modificar},
                               {"Guardar", guardar}, {"Cancelar", cancelar}, {"Eliminar", eliminar}, {"Salir", salir}})
        if (w)
            b.controles.append({QString::fromLatin1(n), w});
    return b;
}

const QString SinClientes = QStringLiteral("delete from Vehiculos; delete from Clientes");
const QString UnCliente = QStringLiteral("insert into Clientes (Id_Cli, Codigo, Nombre, NIF) values (1, '0001', 'ANA', '1A')");

const QMap<QString, Ventana> &ventanas()
{
    static const QMap<QString, Ventana> todas = {
        {QStringLiteral("Clientes"),
         {[] { return form<Clientes>(); },
          {SinClientes},
          {UnCliente},
          [](Form *f) {
              auto *w = static_cast<Clientes *>(f);
              Barra b = seis(w->CmdNuevo, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, w->CmdEliminar, w->CmdSalir[1]);
              b.controles.append({QStringLiteral("Navegar"), w->KewlButtons1[0]});
              b.controles.append({QStringLiteral("Buscar"), w->CmdBuscarCli});
              b.pestanas.append({QStringLiteral("Vehículos"), {w->SSTab1, 1}});
              b.pestanas.append({QStringLiteral("Historial"), {w->SSTab1, 2}});
              b.caja = w->txtNombre;
              return b;
          }}},
        // A client's vehicles: the list is the client's, with or without a vehicle.
        {QStringLiteral("Vehiculos"),
         {[] { return form<Clientes>(); },
          {SinClientes, UnCliente},
          {QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (1, '1234ABC', 'SEAT', 'IBIZA')")},
          [](Form *f) {
              auto *w = static_cast<Clientes *>(f);
              Barra b = seis(w->CmdNuevoV, w->CmdModificarV, w->CmdGuardarV, w->CmdCancelarV, w->CmdEliminarV,
                             w->CmdSalir[0]);
              b.controles.append({QStringLiteral("Lista"), w->MSHVehiculos});
              b.controles.append({QStringLiteral("Seleccionar"), w->CmdSeleccionar});
              b.caja = w->txtMatricula;
              return b;
          }}},
        {QStringLiteral("Proveedores"),
         {[] { return form<Proveedores>(); },
          {QStringLiteral("delete from Proveedores")},
          {QStringLiteral("insert into Proveedores (Codigo_Pro, Nombre, NIF) values ('0001', 'RECAMBIOS', 'B1')")},
          [](Form *f) {
              auto *w = static_cast<Proveedores *>(f);
              Barra b = seis(w->CmdNuevo, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, w->CmdEliminar, w->CmdSalir);
              b.controles.append({QStringLiteral("Navegar"), w->KewlButtons1[0]});
              b.controles.append({QStringLiteral("Buscar"), w->CmdBuscar});
              b.pestanas.append({QStringLiteral("Historial"), {w->SSTab1, 1}});
              b.caja = w->txtNombre;
              return b;
          }}},
        {QStringLiteral("Operarios"),
         {[] { return form<Operarios>(); },
          {QStringLiteral("delete from Operarios")},
          {QStringLiteral("insert into Operarios (Codigo, Nombre, NIF, Telefono1, Departamento) "
                          "values ('1', 'JUAN', '1A', '600', 'CHAPA')")},
          [](Form *f) {
              auto *w = static_cast<Operarios *>(f);
              Barra b = seis(w->CmdNuevo, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, w->CmdEliminar, w->CmdSalir);
              b.controles.append({QStringLiteral("Navegar"), w->KewlButtons1[0]});
              b.controles.append({QStringLiteral("Buscar"), w->CmdBuscarCli});
              b.controles.append({QStringLiteral("Departamento"), w->ComboDepartamento});
              b.caja = w->txtNombre;
              return b;
          }}},
        {QStringLiteral("Aseguradoras"),
         {[] { return form<frmAseguradoras>(); },
          {QStringLiteral("delete from Tarifas"), QStringLiteral("delete from Aseguradoras")},
          {QStringLiteral("insert into Aseguradoras (Id_Ase, Codigo, Nombre, NIF) values (1, 'A1', 'MAPFRE', 'A28000000')")},
          [](Form *f) {
              auto *w = static_cast<frmAseguradoras *>(f);
              Barra b = seis(w->CmdNuevo, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, w->CmdEliminar, w->CmdSalir);
              b.controles.append({QStringLiteral("Navegar"), w->KewlButtons1[0]});
              b.controles.append({QStringLiteral("Buscar"), w->CmdBuscar});
              b.caja = w->txtNombre;
              return b;
          }}},
        // An insurer's tariff: one row per insurer, without "Nuevo" nor "Eliminar".
        {QStringLiteral("Tarifas"),
         {[] { return form<frmAseguradoras>(); },
          {QStringLiteral("delete from Tarifas"), QStringLiteral("delete from Aseguradoras"),
           QStringLiteral("insert into Aseguradoras (Id_Ase, Codigo, Nombre, NIF) values (1, 'A1', 'MAPFRE', 'A28000000')")},
          {QStringLiteral("insert into Tarifas (Id_Ase, UTL) values (1, 30)")},
          [](Form *f) {
              auto *w = static_cast<frmAseguradoras *>(f);
              Barra b = seis(nullptr, w->CmdModificar2, w->CmdGuardar2, w->CmdCancelar2, nullptr, w->KewlButtons5);
              b.caja = w->Text1[0];
              return b;
          }}},
        {QStringLiteral("Articulos"),
         {[] { return form<Articulos>(); },
          {QStringLiteral("delete from Articulos")},
          {QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial, StockMinimo, PrecioVenta) "
                          "values ('A1', 'FILTRO', 10, 0, 1.5)")},
          [](Form *f) {
              auto *w = static_cast<Articulos *>(f);
              Barra b = seis(w->CmdNuevo, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, w->CmdEliminar, w->CmdSalir);
              b.controles.append({QStringLiteral("Navegar"), w->KewlButtons1[0]});
              b.controles.append({QStringLiteral("Buscar"), w->CmdBuscarArt});
              b.controles.append({QStringLiteral("Familia"), w->ComboFamilia});
              b.controles.append({QStringLiteral("NuevaFamilia"), w->CmdNuevaFamilia});
              b.caja = w->txtDescripcion;
              return b;
          }}},
        {QStringLiteral("Departamentos"),
         {[] { return form<Departamentos>(); },
          {QStringLiteral("delete from PreciosHora")},
          {QStringLiteral("insert into PreciosHora (Departamento, Precio) values ('CHAPA', 30)")},
          [](Form *f) {
              auto *w = static_cast<Departamentos *>(f);
              Barra b = seis(w->CmdNuevo, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, w->CmdEliminar, w->CmdSalir);
              b.caja = w->txtDepartamento;
              return b;
          }}},
        // The company's one row: no "Nuevo" nor "Eliminar".
        {QStringLiteral("DatosEmpresa"),
         {[] { return form<DatosEmpresa>(); },
          {QStringLiteral("delete from DatosEmpresa")},
          {QStringLiteral("insert into DatosEmpresa (Nombre, Nif, Titular, Direccion, CP, Localidad, Provincia, Telefono, "
                          "Fax, IVA, Registro) values ('TALLER', '12345678Z', 'ANA', 'MAYOR 1', '28001', 'MADRID', "
                          "'MADRID', '910000000', '910000001', '21', 'R-1')")},
          [](Form *f) {
              auto *w = static_cast<DatosEmpresa *>(f);
              Barra b = seis(nullptr, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, nullptr, w->CmdSalir);
              b.caja = w->txtNombre;
              return b;
          }}},
        {QStringLiteral("Almacen"),
         {[] { return form<Almacen>(); },
          {QStringLiteral("delete from Almacenes")},
          {QStringLiteral("insert into Almacenes (Almacen) values ('ESTANTE 1')")},
          [](Form *f) {
              auto *w = static_cast<Almacen *>(f);
              Barra b = seis(w->CmdNuevo, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, w->CmdEliminar, w->CmdSalir);
              b.controles.append({QStringLiteral("Lista"), w->MSHAlmacenes});
              b.caja = w->txtAlmacen;
              return b;
          }}},
        {QStringLiteral("Familias"),
         {[] { return form<Familias>(); },
          {QStringLiteral("delete from Familias")},
          {QStringLiteral("insert into Familias (Familia) values ('FRENOS')")},
          [](Form *f) {
              auto *w = static_cast<Familias *>(f);
              Barra b = seis(w->CmdNuevo, w->CmdModificar, w->CmdGuardar, w->CmdCancelar, w->CmdEliminar, w->CmdSalir);
              b.controles.append({QStringLiteral("Lista"), w->MSHFamilia});
              b.caja = w->txtFamilia;
              return b;
          }}},
    };
    return todas;
}

// ---- every box of every record window ----

// A control a user types into or chooses a value with.
bool tomaValores(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->isCheckable();
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) || qobject_cast<const OpcEntrada *>(w)
           || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

// Nothing can be typed or chosen in it: disabled, or a read-only box.
bool bloqueado(const QWidget *w)
{
    if (!w->isEnabled())
        return true;
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *o = qobject_cast<const OpcEntrada *>(w))
        return !o->MaskEd()->isEnabled() || o->MaskEd()->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->isReadOnly();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
        return t->isReadOnly();
    return false;
}

// A tab page: the user brings it on show by its tab.
bool esPestana(const QWidget *w)
{
    auto *pila = qobject_cast<const QStackedWidget *>(w->parentWidget());
    return pila && qobject_cast<const QTabWidget *>(pila->parentWidget());
}

// On show, or on a tab page the user can bring forward: nothing between it and its window is hidden but a tab page
// (a hidden box holds an id, a page of a stack that is not a tab is out of sight: the bound date box while its date
// input lies over it).
bool aLaVista(const QWidget *w, const QWidget *ventana)
{
    for (; w && w != ventana; w = w->parentWidget())
        if (w->isHidden() && !esPestana(w))
            return false;
    return true;
}

// A control of a record: bound to one of the window's data controls, or a date input laid over such a box in a stack
// of their own (it is what the user types the box's date into).
struct DeRegistro {
    QWidget *control;
    DataControl *datos;
    QString columna;
};

QList<DeRegistro> controlesDeRegistro(QWidget *ventana)
{
    QList<DeRegistro> todos;
    for (DataControl *datos : ventana->findChildren<DataControl *>()) {
        for (const auto &[control, columna] : datos->bindings()) {
            if (tomaValores(control))
                todos.append({control, datos, columna});
            auto *pila = qobject_cast<QStackedWidget *>(control->parentWidget());
            if (!pila || esPestana(control))
                continue;
            for (int i = 0; i < pila->count(); ++i)
                if (pila->widget(i) != control && tomaValores(pila->widget(i)))
                    todos.append({pila->widget(i), datos, columna});
        }
    }
    return todos;
}

// What an editor opens for typing while its record is written: its boxes, its edit-only controls, and the date
// inputs laid over the boxes of its record.
QSet<QWidget *> abiertosPor(RecordEditor *editor, const QList<DeRegistro> &controles)
{
    QSet<QWidget *> suyos;
    for (QLineEdit *e : editor->boxes())
        suyos.insert(e);
    for (QWidget *w : editor->editOnlyControls())
        suyos.insert(w);
    for (const DeRegistro &c : controles)
        if (c.datos == editor->data() && qobject_cast<OpcEntrada *>(c.control))
            suyos.insert(c.control);
    return suyos;
}

// The boxes of every record window the walk opens (each window that holds a record editor, the first time it is on
// show), led by its buttons through the states of each of its records. While no record is written, every control of
// a record on show is locked (after "Guardar", an editor that keeps its boxes open says so: `saveLocks`); while one
// is written, what its editor opens takes typing and the controls of the window's other records stay locked.
struct CajasDeRegistros {
    std::function<void(Form *)> antesDeComprobar;  // what a test changes in a window first
    QSet<QString> vistas;
    QStringList fallos;
    QStringList informe;  // "window: N controls of a record; steps"

    void ventana(QWidget *w);
    void mostrado(Form *f, const QString &paso, RecordEditor *abierto = nullptr);
    void escrito(Form *f, const QString &paso, RecordEditor *editor);
};

QString nombreDeControl(const Form *f, const DeRegistro &c)
{
    return QStringLiteral("%1.%2 (%3)").arg(f->objectName(), c.control->objectName(), c.columna);
}

// A button as the findings name it: its member's name, or its caption where it has none.
QString nombreDeBoton(const QPushButton *boton)
{
    return boton->objectName().isEmpty() ? boton->text().remove(QLatin1Char('&')) : boton->objectName();
}

void asentarEditor()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void CajasDeRegistros::mostrado(Form *f, const QString &paso, RecordEditor *abierto)
{
    const QList<DeRegistro> controles = controlesDeRegistro(f);
    const QSet<QWidget *> dejados = abierto ? abiertosPor(abierto, controles) : QSet<QWidget *>();
    for (const DeRegistro &c : controles)
        if (aLaVista(c.control, f) && !dejados.contains(c.control) && !bloqueado(c.control))
            fallos << QStringLiteral("%1 is open while a record is shown (%2)").arg(nombreDeControl(f, c), paso);
}

void CajasDeRegistros::escrito(Form *f, const QString &paso, RecordEditor *editor)
{
    const QList<DeRegistro> controles = controlesDeRegistro(f);
    const QSet<QWidget *> suyos = abiertosPor(editor, controles);
    for (const DeRegistro &c : controles) {
        if (!aLaVista(c.control, f))
            continue;
        if (suyos.contains(c.control) && bloqueado(c.control))
            fallos << QStringLiteral("%1 is locked while its record is written (%2)").arg(nombreDeControl(f, c), paso);
        else if (c.datos != editor->data() && !bloqueado(c.control))
            fallos << QStringLiteral("%1 is open while another record is written (%2)").arg(nombreDeControl(f, c), paso);
    }
}

void CajasDeRegistros::ventana(QWidget *w)
{
    QPointer<Form> f = qobject_cast<Form *>(w->window());
    if (!f || vistas.contains(f->objectName()) || RecordEditor::of(f).isEmpty())
        return;
    const QString nombre = f->objectName();
    vistas.insert(nombre);
    if (antesDeComprobar)
        antesDeComprobar(f);
    const QList<RecordEditor *> editores = RecordEditor::of(f);
    const qsizetype cuantos = controlesDeRegistro(f).size();
    const auto cerrada = [&f] { return !f || !f->isLoaded(); };
    QStringList pasos;   // every button pressed, for the report
    QStringList camino;  // the buttons pressed since the record was last shown as it is stored
    // Presses a button of the record when it is there and usable.
    const auto pulsa = [&](QPushButton *boton) {
        if (cerrada() || !boton || !boton->isEnabled())
            return false;
        camino << nombreDeBoton(boton);
        pasos << nombreDeBoton(boton);
        boton->click();
        asentarEditor();
        return true;
    };
    const auto tras = [&camino] { return QStringLiteral("after ") + camino.join(QLatin1Char(' ')); };

    bool escribiendo = false;
    for (RecordEditor *e : editores)
        escribiendo = escribiendo || e->editing();
    if (!escribiendo)
        mostrado(f, QStringLiteral("as opened"));
    for (RecordEditor *e : editores) {
        if (cerrada())
            break;
        const RecordEditor::Buttons b = e->buttons();
        bool abierto = false;
        // A record the window came on show writing is dropped first.
        camino.clear();
        if (e->editing() && pulsa(b.cancel))
            mostrado(f, tras());
        // "Nuevo" and "Modificar", each then "Cancelar".
        for (QPushButton *abrir : {b.newRecord, b.modify}) {
            camino.clear();
            if (!pulsa(abrir) || !e->editing())
                continue;
            abierto = true;
            escrito(f, tras(), e);
            if (pulsa(b.cancel))
                mostrado(f, tras());
        }
        // "Modificar" then "Guardar": the record stored as it was shown.
        camino.clear();
        if (pulsa(b.modify) && pulsa(b.save)) {
            if (cerrada())
                break;  // "Guardar" closes the window
            if (e->editing()) {
                fallos << QStringLiteral("%1: %2 did not end the edit of the record shown").arg(nombre, tras());
                pulsa(b.cancel);
            } else {
                mostrado(f, tras(), e->options().saveLocks ? nullptr : e);
                // The boxes "Guardar" left open are locked again by "Modificar" and "Cancelar".
                camino.clear();
                if (!e->options().saveLocks && pulsa(b.modify) && pulsa(b.cancel))
                    mostrado(f, tras());
            }
        } else if (e->editing()) {
            pulsa(b.cancel);
        }
        if (!abierto)
            fallos << QStringLiteral("%1: the record of %2 could not be written")
                          .arg(nombre, b.save ? nombreDeBoton(b.save) : QStringLiteral("an editor"));
    }
    informe << QStringLiteral("%1: %2 editors, %3 controls of a record; %4")
                   .arg(nombre)
                   .arg(editores.size())
                   .arg(cuantos)
                   .arg(pasos.join(QLatin1Char(' ')));
}

}  // namespace

class TestEditores : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> programa;

private slots:
    void initTestCase()
    {
        registerReports();
        registerClients();
        registerCatalogues();
        registerPurchases();
    }

    void init()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        Menu *menu = form<Menu>();
        menu->Show();
        menu->setPathPanel(RutaBD);
    }

    void cleanup()
    {
        FormRegistry::clear();
        Database::closeAll();
        programa.reset();
    }

    void botonesPorEstado_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("conRegistro");
        QTest::addColumn<QString>("pasos");   // the buttons pressed, in order
        QTest::addColumn<QString>("usables");  // what the bar then lets the user do

        const auto fila = [](const char *ventana, bool conRegistro, const char *pasos, const char *usables) {
            QTest::addRow("%s %s: %s", ventana, conRegistro ? "uno" : "vacío", *pasos ? pasos : "abrir")
                << QString::fromUtf8(ventana) << conRegistro << QString::fromUtf8(pasos) << QString::fromUtf8(usables);
        };
        // A client being written keeps navigation and the search (moving drops what was typed and the edit goes
        // on); the other tabs wait. The boxes stay open after "Guardar".
        fila("Clientes", false, "", "Nuevo Salir Navegar Buscar Vehículos Historial");
        fila("Clientes", false, "Nuevo", "Guardar Cancelar Navegar Buscar Escribir");
        fila("Clientes", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar Vehículos Historial");
        fila("Clientes", true, "", "Nuevo Modificar Eliminar Salir Navegar Buscar Vehículos Historial");
        fila("Clientes", true, "Nuevo", "Guardar Cancelar Navegar Buscar Escribir");
        fila("Clientes", true, "Modificar", "Modificar Guardar Cancelar Navegar Buscar Escribir");
        fila("Clientes", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar Vehículos Historial");
        fila("Clientes", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar Vehículos Historial");
        fila("Clientes", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir Navegar Buscar Vehículos Historial Escribir");
        fila("Clientes", true, "Eliminar", "Nuevo Salir Navegar Vehículos Historial");
        fila("Clientes", true, "Eliminar Nuevo", "Guardar Cancelar Navegar Escribir");
        fila("Clientes", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Vehículos Historial");
        fila("Clientes", true, "Nuevo Navegar", "Guardar Cancelar Navegar Buscar Escribir");
        fila("Clientes", true, "Modificar Navegar", "Modificar Guardar Cancelar Navegar Buscar Escribir");
        fila("Clientes", true, "Nuevo Navegar Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar Vehículos Historial");
        fila("Clientes", true, "Modificar Navegar Guardar", "Nuevo Modificar Eliminar Salir Navegar Buscar Vehículos Historial Escribir");
        // A client's vehicles: "vacío" is a client without vehicles. Both lists stand still while one is written.
        fila("Vehiculos", false, "", "Nuevo Salir Lista");
        fila("Vehiculos", false, "Nuevo", "Guardar Cancelar Escribir");
        fila("Vehiculos", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista Seleccionar");
        fila("Vehiculos", true, "", "Nuevo Modificar Eliminar Salir Lista Seleccionar");
        fila("Vehiculos", true, "Nuevo", "Guardar Cancelar Seleccionar Escribir");
        fila("Vehiculos", true, "Modificar", "Modificar Guardar Cancelar Seleccionar Escribir");
        fila("Vehiculos", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista Seleccionar");
        fila("Vehiculos", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir Lista Seleccionar");
        fila("Vehiculos", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir Lista Seleccionar Escribir");
        fila("Vehiculos", true, "Eliminar", "Nuevo Salir Lista Seleccionar");
        fila("Vehiculos", true, "Eliminar Nuevo", "Guardar Cancelar Seleccionar Escribir");
        fila("Vehiculos", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista Seleccionar");
        // Nothing moves away from a supplier being written; "Cancelar" gives the search back.
        fila("Proveedores", false, "", "Nuevo Salir Navegar Buscar Historial");
        fila("Proveedores", false, "Nuevo", "Guardar Cancelar Escribir");
        fila("Proveedores", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar Historial");
        fila("Proveedores", true, "", "Nuevo Modificar Eliminar Salir Navegar Buscar Historial");
        fila("Proveedores", true, "Nuevo", "Guardar Cancelar Escribir");
        fila("Proveedores", true, "Modificar", "Modificar Guardar Cancelar Escribir");
        fila("Proveedores", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar Historial");
        fila("Proveedores", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar Historial");
        fila("Proveedores", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir Navegar Buscar Historial");
        fila("Proveedores", true, "Eliminar", "Nuevo Salir Navegar Historial");
        fila("Proveedores", true, "Eliminar Nuevo", "Guardar Cancelar Escribir");
        fila("Proveedores", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar Historial");
        // Moving to another staff member ends the edit; the search waits after the last one was deleted, until one
        // is saved.
        fila("Operarios", false, "", "Nuevo Salir Navegar Buscar");
        fila("Operarios", false, "Nuevo", "Guardar Cancelar Navegar Buscar Departamento Escribir");
        fila("Operarios", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Operarios", true, "", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Operarios", true, "Nuevo", "Guardar Cancelar Navegar Buscar Departamento Escribir");
        fila("Operarios", true, "Modificar", "Modificar Guardar Cancelar Navegar Buscar Departamento Escribir");
        fila("Operarios", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Operarios", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Operarios", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Operarios", true, "Eliminar", "Nuevo Salir Navegar");
        fila("Operarios", true, "Eliminar Nuevo", "Guardar Cancelar Navegar Departamento Escribir");
        fila("Operarios", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar");
        fila("Operarios", true, "Nuevo Navegar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Operarios", true, "Modificar Navegar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        // "Nuevo" and "Salir" stay usable while an insurer is written, moving ends the edit; deleting the last
        // insurer leaves the buttons as they were.
        fila("Aseguradoras", false, "", "Nuevo Salir Navegar Buscar");
        fila("Aseguradoras", false, "Nuevo", "Nuevo Guardar Cancelar Salir Navegar Buscar Escribir");
        fila("Aseguradoras", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Aseguradoras", true, "", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Aseguradoras", true, "Nuevo", "Nuevo Guardar Cancelar Salir Navegar Buscar Escribir");
        fila("Aseguradoras", true, "Modificar", "Nuevo Guardar Cancelar Salir Navegar Buscar Escribir");
        fila("Aseguradoras", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Aseguradoras", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Aseguradoras", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Aseguradoras", true, "Eliminar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Aseguradoras", true, "Eliminar Nuevo", "Nuevo Guardar Cancelar Salir Navegar Buscar Escribir");
        fila("Aseguradoras", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Aseguradoras", true, "Nuevo Navegar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Aseguradoras", true, "Modificar Navegar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        // The tariff of the insurer shown ("vacío": the insurer has no tariff row yet).
        fila("Tarifas", false, "", "Modificar Salir");
        fila("Tarifas", false, "Modificar", "Guardar Cancelar Salir Escribir");
        fila("Tarifas", false, "Modificar Cancelar", "Modificar Salir");
        fila("Tarifas", true, "", "Modificar Salir");
        fila("Tarifas", true, "Modificar", "Guardar Cancelar Salir Escribir");
        fila("Tarifas", true, "Modificar Cancelar", "Modificar Salir");
        fila("Tarifas", true, "Modificar Guardar", "Modificar Salir");
        // The lists and "Nueva familia" are usable only while an article is written; the search always.
        fila("Articulos", false, "", "Nuevo Salir Navegar Buscar");
        fila("Articulos", false, "Nuevo", "Guardar Cancelar Navegar Buscar Familia NuevaFamilia Escribir");
        fila("Articulos", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Articulos", true, "", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Articulos", true, "Nuevo", "Guardar Cancelar Navegar Buscar Familia NuevaFamilia Escribir");
        fila("Articulos", true, "Modificar", "Modificar Guardar Cancelar Navegar Buscar Familia NuevaFamilia Escribir");
        fila("Articulos", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Articulos", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Articulos", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Articulos", true, "Eliminar", "Nuevo Salir Navegar Buscar");
        fila("Articulos", true, "Eliminar Nuevo", "Guardar Cancelar Navegar Buscar Familia NuevaFamilia Escribir");
        fila("Articulos", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Articulos", true, "Nuevo Navegar", "Guardar Cancelar Navegar Buscar Familia NuevaFamilia Escribir");
        fila("Articulos", true, "Modificar Navegar", "Modificar Guardar Cancelar Navegar Buscar Familia NuevaFamilia Escribir");
        fila("Articulos", true, "Nuevo Navegar Cancelar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Articulos", true, "Modificar Navegar Guardar", "Nuevo Modificar Eliminar Salir Navegar Buscar");
        fila("Departamentos", false, "", "Nuevo Salir");
        fila("Departamentos", false, "Nuevo", "Guardar Cancelar Salir Escribir");
        fila("Departamentos", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir");
        fila("Departamentos", true, "", "Nuevo Modificar Eliminar Salir");
        fila("Departamentos", true, "Nuevo", "Guardar Cancelar Salir Escribir");
        fila("Departamentos", true, "Modificar", "Guardar Cancelar Salir Escribir");
        fila("Departamentos", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir");
        fila("Departamentos", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir");
        fila("Departamentos", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir");
        fila("Departamentos", true, "Eliminar", "Nuevo Modificar Eliminar Salir");
        fila("Departamentos", true, "Eliminar Nuevo", "Guardar Cancelar Salir Escribir");
        fila("Departamentos", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir");
        // The company's one row: "Guardar" closes the window.
        fila("DatosEmpresa", false, "", "Salir");
        fila("DatosEmpresa", true, "", "Modificar Salir");
        fila("DatosEmpresa", true, "Modificar", "Guardar Cancelar Salir Escribir");
        fila("DatosEmpresa", true, "Modificar Cancelar", "Modificar Salir");
        fila("DatosEmpresa", true, "Modificar Guardar", "cerrada");
        // The warehouse and family lists stand still while an entry is written.
        fila("Almacen", false, "", "Nuevo Salir Lista");
        fila("Almacen", false, "Nuevo", "Guardar Cancelar Escribir");
        fila("Almacen", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Almacen", true, "", "Nuevo Modificar Eliminar Salir Lista");
        fila("Almacen", true, "Nuevo", "Guardar Cancelar Escribir");
        fila("Almacen", true, "Modificar", "Modificar Guardar Cancelar Escribir");
        fila("Almacen", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Almacen", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Almacen", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Almacen", true, "Eliminar", "Nuevo Salir Lista");
        fila("Almacen", true, "Eliminar Nuevo", "Guardar Cancelar Escribir");
        fila("Almacen", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Familias", false, "", "Nuevo Salir Lista");
        fila("Familias", false, "Nuevo", "Guardar Cancelar Escribir");
        fila("Familias", false, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Familias", true, "", "Nuevo Modificar Eliminar Salir Lista");
        fila("Familias", true, "Nuevo", "Guardar Cancelar Escribir");
        fila("Familias", true, "Modificar", "Modificar Guardar Cancelar Escribir");
        fila("Familias", true, "Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Familias", true, "Modificar Cancelar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Familias", true, "Modificar Guardar", "Nuevo Modificar Eliminar Salir Lista");
        fila("Familias", true, "Eliminar", "Nuevo Salir Lista");
        fila("Familias", true, "Eliminar Nuevo", "Guardar Cancelar Escribir");
        fila("Familias", true, "Eliminar Nuevo Cancelar", "Nuevo Modificar Eliminar Salir Lista");
    }

    // Opens the window, presses the buttons (each must be usable when pressed; every question is answered yes) and
    // reads the bar.
    void botonesPorEstado()
    {
        QFETCH(QString, ventana);
        QFETCH(bool, conRegistro);
        QFETCH(QString, pasos);
        QFETCH(QString, usables);
        const Ventana &v = ventanas()[ventana];
        {
            auto db = Database::open(programa->databasePath());
            for (const QString &sql : v.vaciar)
                for (const QString &una : sql.split(QStringLiteral("; ")))
                    db->execute(una);
            if (conRegistro)
                for (const QString &sql : v.uno)
                    db->execute(sql);
        }
        ScriptedModal script;
        for (int i = 0; i < 10; ++i)
            script.answerWith([](const modal::Prompt &) { return modal::Answer{modal::Yes, QString()}; });

        Form *w = v.abrir();
        form<Menu>()->openWindow(w);
        QVERIFY(w->isVisible());
        Barra barra = v.barra(w);
        for (const QString &paso : pasos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            auto *boton = qobject_cast<QPushButton *>(barra.control(paso));
            QVERIFY2(boton, qPrintable(paso));
            QVERIFY2(boton->isEnabled(), qPrintable(paso + QStringLiteral(" is not usable: ") + barra.estado()));
            boton->click();
            if (!w->isLoaded())
                break;
        }
        const QString estado = w->isLoaded() ? barra.estado() : QStringLiteral("cerrada");
        script.clear();
        QCOMPARE(estado, usables);
    }

    // The walk of every window, each record window checked the first time it is on show (CajasDeRegistros); a row
    // may add a control of its own to a record window first, bound beside the first box of its first editor, and put
    // it in that editor's list or leave it out: left out, it is the one control found at fault.
    void everyBoxOfARecordIsLockedWhileTheRecordIsShown_data()
    {
        QTest::addColumn<QString>("ventana");  // the window given a control ("": none)
        QTest::addColumn<bool>("casilla");     // a check box, else a box
        QTest::addColumn<bool>("enLaLista");   // put in its editor's boxes or edit-only controls
        QTest::newRow("every record window as it is") << QString() << false << false;
        QTest::newRow("a box left out of the client's list") << QStringLiteral("Clientes") << false << false;
        QTest::newRow("that box in the client's list") << QStringLiteral("Clientes") << false << true;
        QTest::newRow("a check box left out of the article's list") << QStringLiteral("Articulos") << true << false;
        QTest::newRow("that check box among the article's edit-only controls") << QStringLiteral("Articulos") << true << true;
    }

    void everyBoxOfARecordIsLockedWhileTheRecordIsShown()
    {
        QFETCH(QString, ventana);
        QFETCH(bool, casilla);
        QFETCH(bool, enLaLista);
        cleanup();  // the walk makes a workshop of its own
        const QString anadido = casilla ? QStringLiteral("ChkFueraDeLista") : QStringLiteral("TxtFueraDeLista");
        QString columna;
        CajasDeRegistros cajas;
        cajas.antesDeComprobar = [&](Form *f) {
            if (f->objectName() != ventana)
                return;
            RecordEditor *editor = RecordEditor::of(f).value(0);
            QLineEdit *primera = editor->boxes().value(0);
            for (const auto &[control, campo] : editor->data()->bindings())
                if (control == primera)
                    columna = campo;
            QWidget *nuevo = nullptr;
            if (casilla) {
                auto *c = new QCheckBox(primera->parentWidget());
                editor->data()->bind(c, columna);
                if (enLaLista)
                    editor->setEditOnly(editor->editOnlyControls() << c);
                nuevo = c;
            } else {
                auto *e = new QLineEdit(primera->parentWidget());
                editor->data()->bind(e, columna);
                if (enLaLista)
                    editor->setBoxes(editor->boxes() << e);
                nuevo = e;
            }
            nuevo->setObjectName(anadido);
            nuevo->show();
        };
        alMostrar = [&cajas](QWidget *w, const QString &) { cajas.ventana(w); };
        const int sinAbrir = recorrerVentanas();
        alMostrar = nullptr;
        QCOMPARE(sinAbrir, 0);
        for (const QString &linea : std::as_const(cajas.informe))
            qInfo("%s", qPrintable(linea));
        for (const QString &fallo : std::as_const(cajas.fallos))
            qWarning("%s", qPrintable(fallo));
        // The record windows of the program: a client, a supplier, an insurer, an article, a staff member, a
        // department, a warehouse, a family and the company at least.
        QVERIFY(cajas.vistas.size() >= 9);
        if (ventana.isEmpty() || enLaLista) {
            QVERIFY2(cajas.fallos.isEmpty(), qPrintable(QStringLiteral("%1 faults (listed above)").arg(cajas.fallos.size())));
            return;
        }
        QVERIFY(!columna.isEmpty());
        const QString suyo = QStringLiteral("%1.%2 (%3) ").arg(ventana, anadido, columna);
        QVERIFY2(cajas.fallos.contains(suyo + QStringLiteral("is open while a record is shown (as opened)")),
                 qPrintable(cajas.fallos.join(QLatin1Char('\n'))));
        for (const QString &fallo : std::as_const(cajas.fallos))
            QVERIFY2(fallo.startsWith(suyo), qPrintable(fallo));
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    pantallaDe1024x768();
    QApplication app(argc, argv);
    TestEditores test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_editores.moc"
