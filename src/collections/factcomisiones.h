// A commission invoice: free-text lines with VAT at 16 % and a withholding at the rate typed. The lines are kept
// in the window (its grid shows them) until "Guardar" or "Facturar" stores header and lines in one action under
// the number settled then; closing unsaved leaves the file as it was.
#pragma once

#include "manualinvoice.h"

class FactComisiones : public ManualInvoice {
    Q_OBJECT
public:
    FactComisiones();

    QLineEdit *Text1 = nullptr;  // hidden: the date stored
    QGroupBox *Frame1 = nullptr;  // "Cliente:"
    QLineEdit *TxtCodigo = nullptr;
    QLineEdit *txtNombre = nullptr;
    QLineEdit *TxtIRPF2 = nullptr;
    QLineEdit *TxtIRPF = nullptr;
    QPushButton *CmdGuardar = nullptr;
    DataControl *AdodcComisiones = nullptr;
    DataControl *AdodcSalidasComisiones = nullptr;

    bool Guardado = false;

    // The number of the next commission invoice for today: "FC" yy "/" mm "/" and the greatest Id plus one (plus
    // `desplazamiento`), at least four digits.
    static QString newNumber(const QString &connection, int offset = 0);

    const QList<Line> &lineas() const { return m_lineas; }

    void KewlButtons5_Click() override;
    void refrescarLineas();
    void Totales();
    void MSHSalidas_KeyUp(int KeyCode, int Shift) override;
    void TxtIRPF_Change();
    void OpcFecha_Change();
    void CmdGuardar_Click();
    void CmdFacturar_Click() override;

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;
    QString nextNumber(int desplazamiento) const override;

private:
    bool guardar();
    void mostrarLineas();
    // The base of a set of lines: each line's amount to the cent, as the grid shows it.
    static Decimal base(const QList<Line> &lineas);
    Decimal m_retencion;
    QList<Line> m_lineas;
};
