// A free invoice: lines typed by hand with a VAT rate and an overall discount rate, kept in the window and
// stored all at once, header and lines, when invoiced, under the number settled then; then previewed.
// Independent of everything else.
#pragma once

#include "manualinvoice.h"

class BusquedaClientes;
class QLabel;

class FactLibres : public ManualInvoice {
    Q_OBJECT
public:
    FactLibres();

    QLabel *Label7 = nullptr;
    QGroupBox *Frame2 = nullptr;  // "Cliente:"
    QLineEdit *Text2 = nullptr;   // Codigo
    QLineEdit *Text4 = nullptr;   // Nombre
    QLineEdit *TxtDescuento = nullptr;
    QLineEdit *TxtNominal = nullptr;
    QLineEdit *TxtDto = nullptr;
    QLineEdit *TxtTiva = nullptr;
    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcFLibres = nullptr;
    DataControl *AdodcSalidasLibres = nullptr;

    // The invoice's figures, each to the cent as it is stored and printed: the sum of the lines (each line's
    // amount to the cent), the VAT on that sum, the discount taken on the sum plus VAT, the sum less the discount,
    // and the total (sum + VAT - discount). Beyond the amount type: Decimal::Overflow.
    struct Cifras {
        Decimal suma, iva, descuento, nominal, total;
    };
    static Cifras cifras(const Decimal &suma, const Decimal &tipoIva, const Decimal &tipoDto);

    // Opens the window for a client chosen in the client search.
    void abrirPara(BusquedaClientes *busqueda, int idCliente);
    // The lines: visible rows below the header.
    QList<int> lineas() const;

    void KewlButtons5_Click() override;
    void Recalcular();
    void MSHSalidas_KeyUp(int KeyCode, int Shift) override;
    void MSHSalidas_DblClick();
    void TxtDto_Change();
    void TxtTiva_Change();
    void CmdFacturar_Click() override;

protected:
    void createControls() override;
    void Form_Load() override;
    QString nextNumber(int desplazamiento) const override;

private:
    void sumarLineas();
    void mostrar(const Cifras &c);
};
