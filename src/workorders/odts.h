// The work-order editor: one window in which a work order, an estimate or an internal order is edited. Its
// openers (a new order from the client window or the vehicle search, a stored order from the work-order list)
// prepare it; the user adds jobs, labour, materials and free lines, each stored when accepted, and saves the
// order, closes it, or turns it into a delivery note, an invoice, an internal invoice or a ticket.
// A new order's header row is appended to a list of no stored order, and its number is a proposal until its first
// write settles it (fijarNumero); closing an order not saved
// removes the lines this editor stored. The document buttons ask "¿Marcar como pagada?" first, then settle the
// order's and the document's numbers, and write payment, invoice and order as one action, stored before the preview
// (the rules of a document on a shared file: src/platform/data/database.h).
#pragma once

#include "documentbuttons.h"
#include "articleboxes.h"
#include "datacontrol.h"
#include "decimal.h"
#include "flexgrid.h"
#include "form.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <memory>

class OpcEntrada;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The tab of the work-order list an existing order is opened from.
enum class WorkOrderTab { WorkOrder, Estimate, InternalOrder };

// Opens the stored order `number` in the editor for the opener `calledFrom` (the window to enable again when
// the editor closes) and prepares it fully: header, vehicle and owner, line lists, operator list, baselines and
// totals. Refuses an invoiced order ("No se puede editar una Orden de Trabajo ya facturada"), from every tab. An
// editor still holding an unsaved order is closed first (asking whether to save it). True when the order is
// open in the editor; false when there is no such order, it was refused, or the editor could not be closed.
bool openStoredWorkOrder(const QString &number, QWidget *calledFrom, WorkOrderTab tab);

class ODTS : public Form, public ArticleLine, public DocumentButtons {
    Q_OBJECT
public:
    ODTS();

    // Public members (set by the openers).
    bool Guardado = false;
    bool Nuevo = false;
    int RegistrosTrabajosRealizar = 0;
    int RegistrosTrabajosRealizados = 0;
    int RegistrosMateriales = 0;
    int RegistrosLineasLibres = 0;

    // Header.
    QLineEdit *TxtNODT = nullptr;
    QLineEdit *txtNPresupuesto = nullptr;
    QLineEdit *TxtNFactura = nullptr;
    QLineEdit *TxtNAlbaran = nullptr;
    QLabel *LabelPresupuesto = nullptr;  // Label1(1)
    QLabel *LabelFactura = nullptr;      // Label1(9)
    QLabel *LabelAlbaran = nullptr;      // Label1(10)
    QCheckBox *CheckOrden = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;               // Marca, Modelo, Matrícula
    QLineEdit *Text4 = nullptr, *Text7 = nullptr, *Text5 = nullptr, *Text6 = nullptr;  // owner
    QPushButton *Command1 = nullptr;
    QLineEdit *TxtIdCli2 = nullptr, *TxtIdVeh2 = nullptr, *TxtIdCli = nullptr, *txtIdVeh = nullptr;
    QLineEdit *banListOdt = nullptr;
    QLineEdit *bandera = nullptr;

    QTabWidget *SSTab1 = nullptr;
    // Tab 0.
    OpcEntrada *OpcEntrada1 = nullptr;
    OpcEntrada *OpcEntrada2 = nullptr;
    QLineEdit *txtFechaEntrada = nullptr;
    QLineEdit *txtFechaSalida = nullptr;
    QLineEdit *txtKm = nullptr;
    QComboBox *ComboCombustible = nullptr;
    QCheckBox *CheckPresupuesto = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QLineEdit *Combo2 = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;
    QStringList ListTrabajosRealizar;
    // Tab 1.
    QComboBox *Combo1 = nullptr;
    QComboBox *ComboDepartamento = nullptr;
    QLineEdit *Combo4 = nullptr;
    OpcEntrada *OpcEntrada3 = nullptr;
    QLineEdit *TxtFecha = nullptr;
    QLineEdit *TxtTReal = nullptr;
    QLineEdit *TxtTFact = nullptr;
    QLineEdit *TxtPrecioHr = nullptr;
    QLineEdit *TxtDesc = nullptr;
    QLineEdit *TxtCodigoOperario = nullptr;
    QLineEdit *TxtNODTtrabajosrealizados = nullptr;
    QPushButton *KewlButtons4 = nullptr;
    FlexGrid *MSHTrabajosRealizados = nullptr;
    QStringList ListTrabajosRealizados;
    // Tab 2: the article line TxtCodArt ... TxtDescArt (ArticleLine), then these.
    QLineEdit *TxtNODTmateriales = nullptr;
    QLabel *LabelDesdeAlmacen = nullptr;
    QLabel *LabelSinAlmacen = nullptr;
    QLineEdit *TxtStock = nullptr;
    QPushButton *KewlButtons5 = nullptr;
    FlexGrid *MSHMateriales = nullptr;
    QStringList ListMateriales;
    // Tab 3.
    QLineEdit *Text13 = nullptr, *Text9 = nullptr, *Text10 = nullptr, *Text11 = nullptr, *Text12 = nullptr;
    QPushButton *KewlButtons6 = nullptr;
    FlexGrid *MSHLibres = nullptr;
    QStringList ListLineasLibres;
    // Totals and buttons.
    QLineEdit *TxtTotal = nullptr, *TxtIVA = nullptr, *TxtImporte = nullptr;
    // The document's buttons CmdGuardar ... Command6 (DocumentButtons), and this one.
    QPushButton *CmdPresupuesto = nullptr;

    // Data controls.
    DataControl *AdodcODT = nullptr, *AdodcODT2 = nullptr, *AdodcVehCli = nullptr;
    DataControl *AdodcTrabajosRealizar = nullptr, *AdodcTrabajosRealizadosMSH = nullptr,
                *AdodcTrabajosRealizados = nullptr;
    DataControl *AdodcMaterialesODT = nullptr, *AdodcLineasLibres = nullptr, *AdodcArticulos = nullptr;
    DataControl *AdodcOperarios = nullptr, *AdodcDepartamentos = nullptr;
    DataControl *AlbODT = nullptr, *FactODT = nullptr, *Cobros = nullptr;

    // Preparing the window (the openers).
    // A new order for the vehicle: pending header numbered with the next number of the prefix (a counter of
    // `ancho` digits at least), today's dates, the line lists bound. The number is a proposal: the order takes
    // it, its header stored, with its first line (see fijarNumero).
    void prepareNew(int vehicleId, const QString &prefix, int width);
    // The stored header row of `numero` and everything under it; false when there is no such order.
    bool prepareExisting(const QString &number);
    // Closes the editor when it holds an order, asking whether to save it; false when it stays open.
    bool closeOpenOrder();

    // Handlers.
    void SSTab1_Click(int PreviousTab);
    void TxtNODT_LostFocus();
    void OpcEntrada1_LostFocus();
    void OpcEntrada2_LostFocus();
    void Command1_Click();
    void CmdGuardar_Click();
    void Command6_Click();
    void Combo2_KeyPress(int &KeyAscii);
    void MSHFlexGrid1_KeyUp(int KeyCode, int Shift);
    void Combo1_Click();
    void ComboDepartamento_Click();
    void OpcEntrada3_GotFocus();
    void OpcEntrada3_LostFocus();
    void KewlButtons4_Click();
    void MSHTrabajosRealizados_DblClick();
    void MSHTrabajosRealizados_KeyUp(int KeyCode, int Shift);
    Q_INVOKABLE void TxtCodArt_Change();
    void TxtCodArt_LostFocus();
    void CmdBuscarCli_Click();
    void TxtArticulo_KeyPress(int &KeyAscii);
    void KewlButtons5_Click();
    void MSHMateriales_DblClick();
    void MSHMateriales_KeyUp(int KeyCode, int Shift);
    void KewlButtons6_Click();
    void MSHLibres_DblClick();
    void MSHLibres_KeyUp(int KeyCode, int Shift);
    void CmdAlbaran_Click();
    void CmdFacturar_Click();
    void KewlButtons1_Click();
    void KewlButtons2_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    QWidget *crearCabecera();
    QWidget *crearOrden();
    QWidget *crearTrabajos();
    QWidget *crearMateriales();
    QWidget *crearLibres();
    void conectar();

    void prepararOpciones(bool nueva);
    void enlazarLineas();
    void rellenarOperarios();
    void leerVehiculo(const QVariant &idCli, const QVariant &idVeh);
    void mostrarCabecera();
    void ajustesActivacion();

    void leerTrabajosRealizar();
    void leerManoObra();
    void leerMateriales();
    void leerLibres();
    void leerLineas(DataControl *datos, const QString &sql, FlexGrid *grid, const QStringList &borradas,
                    const QList<int> &columnasDinero);
    static void ocultarListadas(FlexGrid *grid, const QStringList &lista);
    static void formatear(FlexGrid *grid, const QList<int> &columnasDinero);

    Decimal sumar(const QList<QPair<FlexGrid *, int>> &rejillas) const;
    void mostrarTotales(Decimal suma);
    // The net amount of the order's lines listed (those deleted on screen left out).
    Decimal totalesLineas() const;
    // The totals over the whole order, shown in the totals boxes; the net amount.
    Decimal totalesOrden();
    bool trabajosPendientes() const;
    // The kinds of line besides the jobs (labour, materials, free lines), each described once (claseLinea), and
    // the one way they are accepted, loaded back to be edited and deleted on screen.
    struct ClaseLinea;
    ClaseLinea claseLinea(int tabla);
    bool aceptarLinea(const ClaseLinea &clase);
    bool editarLinea(const ClaseLinea &clase);
    void borrarLinea(const ClaseLinea &clase, int KeyCode);
    void mostrarCodigoArticulo(const QString &codigo);
    // A line about to be stored: its amount and the order's totals with it (the line of its kind being edited
    // counted once) must be amounts the program holds. Beyond them Decimal::Overflow refuses the line before
    // anything is written. The order's net amount with the line, as the totals will count it.
    Decimal comprobarImporte(const Decimal &linea, const ClaseLinea &clase);
    // The kilometres and the two dates of the header, as the save and the documents need them: a refusal is told
    // (the box gets the focus) and answers false.
    bool comprobarCabecera();

    // The save: false when a check refused it (nothing written).
    bool guardar();
    bool comprobarGuardar();
    // The number of the order the action writes under, settled inside it: the action takes the write lock
    // first. An order whose header is in the file keeps its number while the header is there; one deleted
    // meanwhile (from another workstation) is refused with "La orden de trabajo ... ya no existe ..." and nothing is
    // written, so that no line is ever stored without its header. A new order's first write (its first line,
    // or a document) takes the number in its box while no header and no line have it: a proposal left as it
    // was and taken meanwhile moves on to the next free number (the box shows it); a number typed that is in
    // use is refused with "La orden de trabajo ... ya existe" and nothing is written. The header is then stored
    // in that same action, with what the header boxes show, and the number box is locked: a program that dies
    // at any moment leaves the order with its lines and their stock, or nothing of it.
    bool settleNumber();
    bool numeroEnUso(const std::shared_ptr<Database> &db, const QString &n) const;
    void guardarCabecera();
    // The header a new order holds until its first write: a pending row, stored by no one yet.
    void cabeceraPendiente();
    void enlazarFuentes();
    void lineaPropia(int tabla);
    // The header row with what its boxes show and the net amount; a box that holds no value yet (kilometres not
    // typed, a date being typed) leaves its column empty: the save refuses those before it writes.
    void escribirCabecera(const Decimal &neto);
    void purgar();
    void deshacer();
    void ajustarStock(const QString &codigo, Decimal cambio);
    bool esArticulo(const QString &codigo);

    bool comprobarDocumento();
    void documentoFactura(const QString &plantilla, bool vistaPrevia);

    QString numero() const;
    std::shared_ptr<Database> base() const;

    // The order's line tables, in the order of Numeracion::propias.
    enum { LTrabajos, LManoObra, LMateriales, LLibres };

    // What the window knows of the order's number: the proposal it holds, the number its header and its own
    // lines are stored under, whether the header is in the file, and the lines this window stored (by table:
    // jobs, labour, materials, free lines).
    struct Numeracion {
        QString prefijo;
        int ancho = 5;
        QString propuesto;
        QString lineas;
        bool cabecera = false;
        std::array<QSet<qint64>, 4> propias;
    };
    Numeracion m_num;
    QString m_fuentes;  // the number the line lists are read under
    // Puts back what the window knows of the number when the action it lives in fails: the file then holds
    // none of the action's writes (a line stored, the header stored with it).
    class RecordarNumero {
    public:
        explicit RecordarNumero(ODTS *editor);
        ~RecordarNumero();
        // What the action wrote is stored now, while a failure can still put the number back: a commit that
        // fails throws here, inside the handler, rather than after it. `neto` is the order's net amount with the
        // line just written.
        void guardar(const Decimal &neto) const;
        RecordarNumero(const RecordarNumero &) = delete;
        RecordarNumero &operator=(const RecordarNumero &) = delete;
    private:
        ODTS *m_editor;
        Numeracion m_antes;
        QString m_caja;
        int m_excepciones;
    };

    QSet<qint64> m_trabajosAlAbrir;
    QSet<qint64> m_manoObraAlAbrir;
    bool m_preparada = false;
    bool m_guardando = false;
    bool SinMensajes = false;
    bool EditandoMaterial = false;
    qint64 m_manoObraEditada = 0;
    qint64 m_materialEditado = 0;
    qint64 m_libreEditada = 0;
};
