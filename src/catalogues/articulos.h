// The article editor: one article of the catalogue at a time (tab "General"), with its purchases, its counter
// sales and its use in work orders (tab "Historial").
#pragma once

#include "articleboxes.h"
#include "datacontrol.h"
#include "flexgrid.h"
#include "recordwindow.h"
#include "form.h"
#include "recordeditor.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Articulos : public Form, public recordwindow::Buttons, public ArticleBoxes {
    Q_OBJECT
public:
    Articulos();

    // Tab "General".
    QTabWidget *SSTab1 = nullptr;  // 0 "General", 1 "Historial"
    // The article's boxes TxtCodigo ... ComboProveedor: ArticleBoxes.
    QLineEdit *TxtId = nullptr;      // hidden: Id_Art of the current article
    QLineEdit *TxtId_Pro = nullptr;  // hidden: its Id_Proveedor
    QLabel *LblAlerta = nullptr;     // " STOCK BAJO MÍNIMO"
    QPushButton *CmdNuevaFamilia = nullptr;
    QPushButton *CmdNuevaUbicacion = nullptr;
    QPushButton *CmdBuscarArt = nullptr;
    ControlArray<QPushButton> KewlButtons1;  // 0 first, 1 previous, 2 next, 3 last

    // Tab "Historial".
    QTabWidget *SSTab2 = nullptr;  // 0 "Entradas", 1 "Venta Recambios", 2 "Reparaciones"
    FlexGrid *MSHEntradas = nullptr;
    FlexGrid *MSHRecambios = nullptr;
    FlexGrid *MSHReparaciones = nullptr;

    // Data controls.
    DataControl *AdodcArticulos = nullptr;
    DataControl *AdodcAlmacenes = nullptr;
    DataControl *AdodcFamilia = nullptr;
    DataControl *AdodcProveedores = nullptr;
    DataControl *AdodcEntradas = nullptr;
    DataControl *AdodcRecambios = nullptr;
    DataControl *AdodcReparaciones = nullptr;
    DataControl *AdodcInutil = nullptr;

    // The statement of the full list, in code order.
    static const QString ListaCompleta;

    // The family and warehouse windows live beside this one; each registers how it is reached ("Familias",
    // "Almacen"). A window not registered is not opened.
    static void setCatalogueWindow(const QString &name, std::function<Form *()> window);

    // Handlers.
    void CmdNuevo_Click();
    void CmdModificar_Click();
    void CmdGuardar_Click();
    void CmdCancelar_Click();
    void CmdEliminar_Click();
    void CmdSalir_Click();
    void CmdBuscarArt_Click();
    void CmdNuevaFamilia_Click();
    void CmdNuevaUbicacion_Click();
    void KewlButtons1_Click(int Index);
    void TxtId_Change();
    void TxtCodigo_Change();
    void TxtCodigo_LostFocus();
    void txtStockA_Change();
    void ComboProveedor_Click();
    void MSHEntradas_Click();
    void MSHRecambios_Click();
    void MSHReparaciones_Click();

    // The seven boxes from the code to the discount, in tab order.
    QList<QLineEdit *> boxes() const;
    // The code the next New proposes under the article numbering pattern.
    QString codigoNuevo();
    // Makes the article with this id current, re-reading the list first (the article picker's accept).
    void goToRecord(qlonglong articleId);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    QWidget *crearGeneral();
    QWidget *crearHistorial();
    void llenarListas();
    void mostrarPrecio();
    void abrirLista(DataControl *adodc, FlexGrid *grid, const QString &sql, const QVariantList &params);
    void releerLista();
    bool codigoRepetido(const QString &codigo);
    void abrirCatalogo(const QString &nombre);
    bool m_listasLlenas = false;   // the location and family lists were filled in this opening
    bool m_cerrando = false;
    // Direction of the next header sort of each history grid.
    bool m_ordenEntradas = false;
    bool m_ordenRecambios = false;
    bool m_ordenReparaciones = false;
    // "Modificar" stays usable while an article is changed; the search stays usable with no article left.
    RecordEditor m_articulo{{.modifyWhileEditing = true, .searchWhenAllDeleted = true}};
};
