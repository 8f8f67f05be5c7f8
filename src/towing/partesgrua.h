// The tow-truck service report window: a report for an insurer (header, towed vehicle and owner, service,
// notes) and its priced lines. The lines, made by the tariff generator or typed by hand, stay in the window until
// "Guardar e imprimir" stores the header and its lines in one action, with the report's number settled there;
// the report is stored before it is previewed. "Cancelar" of a reopened report puts back the lines of the
// window's snapshot; closing a report unsaved leaves the file as it was.
#pragma once

#include "datacontrol.h"
#include "decimal.h"
#include "flexgrid.h"
#include "form.h"
#include "typedbox.h"

#include <QList>
#include <optional>

class OpcEntrada;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// One line of a report, as the snapshot keeps it.
struct LineaParte {
    QString NParte;
    QString Texto;
    QString Cantidad;
    Decimal Precio;
    Decimal Importe;
    bool operator==(const LineaParte &) const = default;
};

// The tariff row of an insurer, by the columns the generator reads.
struct Rate {
    Decimal UTL, UTF, UFL, UFF, CTL, CTF, CFL, CFF, ITL, ITF, IFL, IFF, PTL, PTF, PFL, PFF;
    Decimal SLTL, SLTF, SLFL, SLFF, KLTL, KLTF, KLFL, KLFF, P1, P2, Espera, Rescate, Deposito;
    // From a row of Tarifas read by position (3 UTL ... 31 Deposito).
    static Rate fromRow(const Recordset &rs);
};

// What the "Servicio" tab says of the service, as the generator reads it.
struct Service {
    QString vehicle;    // Combo2: "TURISMO" is a car, anything else a van
    QString day;        // Combo3: "LABORABLE" is a working day, anything else holiday/night
    QString departure;  // Combo4: "URBANA", "CARRETERA", anything else long distance
    bool surcharge = false;  // Check1
    QString km;         // Text1(22) as shown
    Decimal kilometres; // its value
    QString waiting;    // OpcEntrada1, hh:mm
    QString rescue;     // OpcEntrada2, hh:mm
    QString storage;    // Text1(23) as shown; empty: no storage line
    Decimal storageDays; // its value
};

namespace towing {
// The priced lines of a service from a tariff row, in the order they are written (the report number left
// empty). The times of the service must have been checked (hh:mm); an amount beyond what the type holds throws
// Decimal::Overflow.
QList<LineaParte> rateLines(const Service &service, const Rate &rate);
// A duration "hh:mm" in minutes (mm below 60), or nullopt.
std::optional<int> minutes(const QString &hhmm);
// The grid statement of a report's lines: columns Id, NParte, Unidades, Concepto, Precio, Importe.
extern const QString linesQuery;
}  // namespace towing

class PartesGrua : public Form {
    Q_OBJECT
public:
    PartesGrua();

    // Written by the report list: the insurer name of the reopened report.
    QString Aseg;
    // The line snapshot that "Cancelar" puts back.
    QList<LineaParte> CopiaLineas;

    // Openers. A window already open is only brought forward: a report in the making is never mixed with
    // another one.
    // "Nuevo Parte": the main window disabled, the window shown, then the first free four-digit number.
    static void NuevoParte(Form *llamadoDesde);
    // "Editar Parte": a stored report with its header and lines, ready to be saved again over its own row; the
    // opener stays usable. False when the window was already open (it is only brought forward).
    static bool EditarParte(Form *llamadoDesde, const QString &numero);

    // Header.
    ControlArray<QLineEdit> Text1;  // 0 to 27 (2 and 27 hidden)
    OpcEntrada *OpcEntrada3 = nullptr;  // "Fecha:"
    QComboBox *Combo1 = nullptr;        // "Compañía:"
    QTabWidget *SSTab1 = nullptr;       // "Vehículo/Propietario", "Servicio", "Notas"
    // Tab "Vehículo/Propietario".
    QComboBox *Combo2 = nullptr;        // "Tipo Vehículo:"
    QPushButton *cmdBuscarVehiculo = nullptr;
    QPushButton *CmdBuscar = nullptr;
    QLineEdit *TxtIdCli = nullptr;      // hidden: the owner's Id_Cli
    // Tab "Servicio".
    QComboBox *Combo3 = nullptr;        // "Tipo servicio:"
    QComboBox *Combo4 = nullptr;        // "Tipo Salida:"
    OpcEntrada *OpcEntrada1 = nullptr;  // "Tpo. Espera:"
    OpcEntrada *OpcEntrada2 = nullptr;  // "Tpo. Rescate:"
    QCheckBox *Check1 = nullptr;
    // Tab "Notas".
    QPlainTextEdit *Text2 = nullptr;
    // Lines and buttons.
    QPushButton *KewlButtons4 = nullptr;  // adds the typed line
    FlexGrid *MSHLineas = nullptr;
    QPushButton *KewlButtons2 = nullptr;  // "Generar Lineas"
    QPushButton *CmdCancelar = nullptr;   // "Cancelar"
    QPushButton *KewlButtons1 = nullptr;  // "Guardar e imprimir"
    QPushButton *Command6 = nullptr;      // "Salir"

    DataControl *AdodcPartes = nullptr;
    DataControl *AdodcLineasPartes = nullptr;
    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcAseguradoras = nullptr;
    DataControl *AdodcTarifas = nullptr;

    // Handlers.
    void Combo1_Click();
    void Text1_Change(int Index);
    void OpcEntrada3_Change();
    void CmdBuscar_Click();
    void cmdBuscarVehiculo_Click();
    void GenerarLineas();
    void KewlButtons4_Click();
    void CmdCancelar_Click();
    void KewlButtons1_Click();
    void Command6_Click();
    void RestaurarLineas();

    // Hand-overs of the client and vehicle searches.
    void setClient(int clientId);
    void setVehicle(int vehicleId, int ownerId);

    // Whether the report is an existing one opened again (its row is rewritten by the save).
    bool reopened() const { return m_idParte > 0; }
    bool saved() const { return Guardado; }
    // The report's lines as the window holds them (what the grid shows and the save stores).
    const QList<LineaParte> &lineas() const { return m_lineas; }

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    QWidget *crearVehiculo();
    QWidget *crearServicio();
    QWidget *crearNotas();
    QString numero() const;
    // The load's proposal: the greatest counter + 1.
    void proponerNumero();
    // The number shown as the window's proposal, and how the next free one is found when another workstation takes it.
    enum class Numeracion { Carga, Menu };
    void proponer(const QString &numero, Numeracion como);
    // Shows the window for an opener that writes the report's number itself; the opener waits disabled unless
    // keepEnabled.
    void abrirNumerando(Form *llamadoDesde, bool keepEnabled);
    // The stored lines of the report whose number the box shows, read into the window.
    void leerLineas();
    void mostrarLineas();
    void tomarCopia();
    bool hayCompania() const;
    // A box of the window brought into sight (its tab) with the focus.
    void enfocar(QWidget *caja);
    // What a typed number box holds, as it is stored: the box shows it back. A text that is not a value of its
    // kind (or an empty box that must have one) refuses the action with the layer's message, the focus on the box.
    typedbox::Reading leerCaja(QLineEdit *caja, bool obligatorio = false);
    // A time box's "hh:mm"; anything else refuses the action with "La hora no es válida".
    QString horaTecleada(OpcEntrada *caja);
    // Inside the saving action: the number the report is stored with, or nothing when the one typed is in use.
    std::optional<QString> numeroAlGuardar();
    bool Guardado = false;
    qlonglong m_idParte = 0;  // Partes.Id of a reopened report
    bool m_numeroDelAbridor = false;  // while an opener that numbers the report loads the window
    QList<LineaParte> m_lineas;
    QString m_propuesto;
    Numeracion m_numeracion = Numeracion::Carga;
};
