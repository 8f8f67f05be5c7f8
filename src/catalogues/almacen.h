// The warehouse window (Almacen) and the family window (Familias): one list editor of names whose articles
// refer to them by text. The list of names on the left, the current name in a box under it, the articles that
// carry that name on the right. Renaming an entry rewrites the name in its articles; deleting one leaves them.
// The two windows differ only in the settings that each gives the shared design.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "recordwindow.h"
#include "form.h"
#include "headersort.h"
#include "recordeditor.h"

class QGroupBox;
class QLabel;
class QLineEdit;

class NameList : public Form, public recordwindow::Buttons {
    Q_OBJECT
public:
    // What tells the two windows apart.
    struct Settings {
        QString windowName;         // class and object name
        QString caption;            // window caption
        QString listFrame;          // list frame caption
        QString articlesFrame;      // articles frame caption
        QString nameLabel;          // label of the name box
        QString table;              // "Almacenes"
        QString column;             // "Almacen": the name column, in the list and in Articulos
        QString idColumn;           // "Id_Alm"
        QString listName, listSourceName, boxName, idBoxName, articleBoxName;  // objectNames
        bool listHasHeader = false;      // the list grid has a header row
        bool upperCase = false;          // every typed letter of the name turned to upper case
        bool enterMovesOn = false;       // Enter in the name box moves on to the next field
        bool fullArticleRows = false;    // the name box change loads the full article rows
        bool articlesHaveHeader = false;  // the articles grid has a header row (row 1 hidden) and sorts
        bool reloadOnActivate = false;   // activation reloads the full article rows first
        QString emptyNameMessage;   // the message of a save with an empty name
        QString deleteQuestion;     // the delete question, followed by the name
        QString allDeletedMessage;  // after the last row is deleted
    };

    explicit NameList(Settings settings);

    const Settings &settings() const { return m_settings; }

    // Controls shared by both windows.
    QGroupBox *FrameLista = nullptr;
    QGroupBox *FrameArticulos = nullptr;
    FlexGrid *MSHArticulos = nullptr;
    DataControl *AdodcArticulos = nullptr;
    DataControl *AdodcInutil = nullptr;

    // Handlers shared by both windows.
    void MSHArticulos_Click();
    void CmdNuevo_Click();
    void CmdModificar_Click();
    void CmdGuardar_Click();
    void CmdCancelar_Click();
    void CmdEliminar_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

    // The list row change, the name box change and its key filter; each window names them after its controls.
    void lista_EnterCell();
    void nombre_Change();
    void nombre_KeyPress(int &KeyAscii);

    // The controls each window names after its table.
    FlexGrid *m_lista = nullptr;
    DataControl *m_adodcLista = nullptr;
    QLineEdit *m_nombre = nullptr;
    QLineEdit *m_id = nullptr;
    QLineEdit *m_cajaArticulo = nullptr;

private:
    QString sqlLista() const;
    void abrirArticulos(bool completos);
    void anchosArticulos();
    Settings m_settings;
    // The list stands still while an entry is written (moving would drop it); "Modificar" stays usable while a
    // name is changed, which tells a rename from a new entry.
    RecordEditor m_entrada{{.modifyWhileEditing = true}};
    bool m_marcaBorrado = false;  // a delete left rows: the next change of the name box re-reads the list
    QString m_nombreAnterior;     // the name as stored when a rename began
    HeaderSort m_orden;        // the articles grid's sort flag, kept while the program runs
};

class Almacen : public NameList {
    Q_OBJECT
public:
    Almacen();
    FlexGrid *&MSHAlmacenes = m_lista;
    DataControl *&AdodcAlmacenes = m_adodcLista;
    QLineEdit *&txtAlmacen = m_nombre;
    QLineEdit *&TxtIdAlm = m_id;
    QLineEdit *&TxtArticuloAlmacen = m_cajaArticulo;
};

class Familias : public NameList {
    Q_OBJECT
public:
    Familias();
    FlexGrid *&MSHFamilia = m_lista;
    DataControl *&AdodcFamilia = m_adodcLista;
    QLineEdit *&txtFamilia = m_nombre;
    QLineEdit *&TxtIdFam = m_id;
    QLineEdit *&TxtArticulosFamilia = m_cajaArticulo;

    void MSHFamilia_EnterCell() { lista_EnterCell(); }
    void txtFamilia_Change() { nombre_Change(); }
    void txtFamilia_KeyPress(int &KeyAscii) { nombre_KeyPress(KeyAscii); }
};
