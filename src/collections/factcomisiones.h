// A commission invoice: free-text lines with VAT at 16 % and a withholding at the rate typed. The lines are kept
// in the window (its grid shows them) until "Guardar" or "Facturar" stores header and lines in one action under
// the number settled then; closing unsaved leaves the file as it was.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"
#include "decimal.h"

class OpcEntrada;
class QGroupBox;
class QLineEdit;
class QPushButton;

class FactComisiones : public Form {
    Q_OBJECT
public:
    FactComisiones();

    OpcEntrada *OpcFecha = nullptr;
    QLineEdit *Text1 = nullptr;  // hidden: the date stored
    QLineEdit *TxtNFactura = nullptr;
    QGroupBox *Frame1 = nullptr;  // "Cliente:"
    QLineEdit *TxtCodigo = nullptr;
    QLineEdit *txtNombre = nullptr;
    QLineEdit *Text3 = nullptr;  // hidden: Id_Cli
    QLineEdit *TxtConcepto = nullptr;
    QLineEdit *TxtUnidades = nullptr;
    QLineEdit *TxtPrecUnidad = nullptr;
    QLineEdit *TxtDescArt = nullptr;
    QPushButton *KewlButtons5 = nullptr;
    FlexGrid *MSHSalidas = nullptr;
    QLineEdit *TxtSuma = nullptr;
    QLineEdit *TxtIVA = nullptr;
    QLineEdit *TxtIRPF2 = nullptr;
    QLineEdit *TxtTotal = nullptr;
    QLineEdit *TxtIRPF = nullptr;
    QPushButton *CmdFacturar = nullptr;
    QPushButton *CmdGuardar = nullptr;
    QPushButton *Command6 = nullptr;
    DataControl *AdodcComisiones = nullptr;
    DataControl *AdodcSalidasComisiones = nullptr;

    bool Guardado = false;
    Decimal SumaLineas;

    // The number of the next commission invoice for today: "FC" yy "/" mm "/" and the greatest Id plus one (plus
    // `desplazamiento`), at least four digits.
    static QString numeroNuevo(const QString &conexion, int desplazamiento = 0);

    // A line of the invoice as the window keeps it until the invoice is stored.
    struct Linea {
        QString concepto;
        Decimal unidades;
        Decimal precio;
        Decimal dto;  // a whole percentage
        Decimal importe;
    };
    const QList<Linea> &lineas() const { return m_lineas; }

    void KewlButtons5_Click();
    void refrescarLineas();
    void Totales();
    void MSHSalidas_KeyUp(int KeyCode, int Shift);
    void TxtIRPF_Change();
    void OpcFecha_Change();
    void CmdGuardar_Click();
    void CmdFacturar_Click();
    void Command6_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    bool guardar();
    void mostrarLineas();
    // The base of a set of lines: each line's amount to the cent, as the grid shows it.
    static Decimal base(const QList<Linea> &lineas);
    Decimal m_retencion;
    QList<Linea> m_lineas;
    QString m_propuesto;  // the number the window proposed when it opened
};
