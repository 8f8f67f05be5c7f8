// The article picker: lists the articles, narrows the list to a typed beginning of the code or of the
// description, shows the stock, price, discount and cost of the article under the cursor, and hands the
// chosen article to the first of the work-order editor, the counter sale, the purchase entry and the article
// editor that is shown.
#pragma once

#include "searchwindow.h"

class QLabel;

class BusquedaArticulos : public SearchWindow {
    Q_OBJECT
public:
    BusquedaArticulos();

    // Controls besides the search's (Option1: 0 "Codigo", 1 "Descripcion"; txtBusqueda beside them).
    ControlArray<QLabel> Label2;            // 0 stock, 1 price, 2 discount of the current article
    QLabel *LabelPC = nullptr;              // its cost
    QLabel *Label3 = nullptr;               // "STOCK BAJO MINIMO"
    DataControl *AdodcArticulos = nullptr;

    static const QString ConsultaInicial;
    static const QString ConsultaCodigo;       // the typed beginning follows as a bound LIKE pattern
    static const QString ConsultaDescripcion;

    // Handlers.
    void Label2_Change(int Index);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    DataControl *list() const override { return AdodcArticulos; }
    QString initialQuery(QVariantList &parametros) const override;
    void footer(QVBoxLayout *layout) override;
    void recordChosen() override;
    void accept() override;

private:
    void bajoMinimo();
    void mostrarPanel();
};
