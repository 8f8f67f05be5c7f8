// The article picker: lists the articles, narrows the list to a typed beginning of the code or of the
// description, shows the stock, price, discount and cost of the article under the cursor, and hands the
// chosen article to the first of the work-order editor, the counter sale, the purchase entry and the article
// editor that is shown.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class BusquedaArticulos : public Form {
    Q_OBJECT
public:
    BusquedaArticulos();

    QGroupBox *Frame1 = nullptr;            // "Busqueda por:"
    QLineEdit *txtBusqueda = nullptr;
    ControlArray<QRadioButton> Option1;     // 0 "Codigo", 1 "Descripcion"
    FlexGrid *MSHFlexGrid1 = nullptr;
    ControlArray<QLabel> Label2;            // 0 stock, 1 price, 2 discount of the current article
    QLabel *LabelPC = nullptr;              // its cost
    QLabel *Label3 = nullptr;               // "STOCK BAJO MINIMO"
    ControlArray<QPushButton> CmdAcciones;  // 1 "Seleccionar", 2 "Salir"
    DataControl *AdodcArticulos = nullptr;
    DataControl *AdodcInutil = nullptr;

    static const QString ConsultaInicial;
    static const QString ConsultaCodigo;       // the typed beginning follows as a bound LIKE pattern
    static const QString ConsultaDescripcion;

    // Handlers.
    void txtBusqueda_Change();
    void txtBusqueda_KeyPress(int &KeyAscii);
    void MSHFlexGrid1_Click();
    void MSHFlexGrid1_EnterCell();
    void MSHFlexGrid1_DblClick();
    void Label2_Change(int Index);
    void CmdAcciones_Click(int Index);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    void bajoMinimo();
    void mostrarPanel();
    void enlazarRejilla();
    void aceptar();
    bool m_ordenDescendente = false;  // direction of the next header sort; kept while the program runs
};
