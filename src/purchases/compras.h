// The purchase entry: one delivery of goods from one supplier, its lines (article, units, price, discount, and
// the work order each line may be sent to) kept in the window until the save stores them all at once: one
// purchase line per line, the articles' stock, price, discount and supplier, and the work orders' material lines.
// The entry number is settled inside that same action, so two workstations never store one entry number.
#pragma once

#include "articleboxes.h"
#include "datacontrol.h"
#include "decimal.h"
#include "flexgrid.h"
#include "form.h"

#include <QHash>
#include <QVector>

class OpcEntrada;
class QLineEdit;
class QPushButton;

class Compras : public Form, public ArticleLine {
    Q_OBJECT
public:
    Compras();

    // One line as it was added; a record keeps its place when its line is later removed or edited.
    struct LineaCompra {
        qint64 Indice = 0;
        qint64 Id_Art = 0;
        QString Codigo;
        QString Articulo;
        Decimal Precio;
        int Dto = 0;
    };
    QVector<LineaCompra> LineasCompra;
    // The work order each line goes to, by its grid row; no entry when the line goes to none.
    QHash<int, QString> OdtLinea;
    bool Guardado = false;

    // Supplier.
    QLineEdit *Text2 = nullptr;     // "Código:"
    QLineEdit *Text4 = nullptr;     // "Nombre:"
    QLineEdit *TxtId_Pro = nullptr;
    // Entry.
    QLineEdit *TxtNAlbaran = nullptr;
    OpcEntrada *OpcFecha = nullptr;
    QLineEdit *TxtEntrada = nullptr;
    QLineEdit *TxtOdt = nullptr;
    QPushButton *CmdBuscarODT = nullptr;
    // Line: the article line TxtCodArt ... TxtDescArt (ArticleLine), then these.
    QPushButton *KewlButtons5 = nullptr;  // adds the line
    FlexGrid *MSHEntradas = nullptr;
    QLineEdit *TxtTotal = nullptr;
    QPushButton *CmdGuardar = nullptr;
    QPushButton *Command6 = nullptr;      // "Salir"

    DataControl *AdodcProveedor = nullptr;
    DataControl *AdodcEntradas = nullptr;
    DataControl *AdodcArticulos = nullptr;
    DataControl *AdodcODT = nullptr;
    DataControl *AdodcMaterialesODT = nullptr;

    // Handlers. The article picker and the quick article creation write into the line boxes and run the lookup.
    Q_INVOKABLE void TxtCodArt_Change();
    void TxtCodArt_LostFocus();
    void TxtEntrada_Change();
    void TxtOdt_LostFocus();
    void CmdBuscarCli_Click();
    void CmdBuscarODT_Click();
    void KewlButtons5_Click();
    void MSHEntradas_DblClick();
    void MSHEntradas_KeyUp(int KeyCode, int Shift);
    void CmdGuardar_Click();
    void Command6_Click();

    // Stores the purchase in one action (all its rows or none; a database failure passes on as DbError with
    // nothing stored). Refused, with its message, when no line is left, the date is not a date, the entry number
    // typed is in use, or a line's work order is gone.
    enum class Guardar { Hecho, SinLineas, FechaNoValida, NumeroEnUso, OdtInexistente };
    Guardar GuardarCompra();
    // The sum of the visible lines' amounts, as the total box shows it.
    Decimal total() const;

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    static constexpr int PrimeraLinea = 4;  // grid rows 1 to 3 are hidden and hold no line
    bool esLinea(int fila) const;
    // The amount of the line in that grid row, unrounded.
    Decimal importe(int fila) const;
    bool articuloEncontrado() const;
    bool odtExiste(const QString &numero);
    void calcularTotal();
    void limpiarLinea();
    bool numeroValido(QLineEdit *box, Decimal &valor);
    QString m_propuesto;  // the entry number the window proposed
};
