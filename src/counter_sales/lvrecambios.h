// The list of counter sales: searches them by delivery note, invoice, client name or tax number, limited to
// all, invoiced or uninvoiced sales; holds the next invoice number and date; reopens a sale in the editor,
// invoices it (alone, several of its client on one invoice, or a batch), deletes it, removes its invoice and
// prints its documents.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

#include <QDate>

class OpcEntrada;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class LVRecambios : public Form {
    Q_OBJECT
public:
    LVRecambios();

    // The list statement: each sale that has a line, once, with its client, newest first. The search adds its
    // condition in front of the order.
    static const QString Consulta;
    static const QString Orden;

    ControlArray<QRadioButton> Option2;  // "Mostrar:" 0 Todos, 1 Facturadas, 2 Sin Facturar
    ControlArray<QRadioButton> Option1;  // "Búsqueda por:" 0 Albaran, 1 Factura, 2 Cliente, 3 NIF
    QLineEdit *txtBusqueda = nullptr;
    QLineEdit *txtProxFact = nullptr;
    OpcEntrada *OpcProxFecha = nullptr;
    FlexGrid *MSHSalidas = nullptr;
    QPushButton *CmdEditar = nullptr;
    QPushButton *CmdFacturar = nullptr;
    QPushButton *CmdFacturasPendientes = nullptr;
    QPushButton *CmdMultiFactura = nullptr;
    QPushButton *CmdEliminar = nullptr;
    QPushButton *CmdEliminarFact = nullptr;
    QPushButton *CmdImprimir = nullptr;
    QPushButton *CmdImprimirAlb = nullptr;
    QPushButton *KewlButtons9 = nullptr;  // "Factura interna"
    QPushButton *KewlButtons2 = nullptr;  // "Ticket"
    QPushButton *CmdSalir = nullptr;
    DataControl *AdodcSalidas = nullptr;
    DataControl *AdodcAlbaranes2 = nullptr;
    DataControl *AdodcAlbaranes = nullptr;
    DataControl *AdodcTablaSalidas = nullptr;
    DataControl *AdodcFacturas = nullptr;
    DataControl *Cobros = nullptr;
    DataControl *AdodcMulti = nullptr;

    // Handlers.
    void txtBusqueda_Change();
    void txtBusqueda_KeyPress(int &KeyAscii);
    void Option2_Click(int Index);
    void MSHSalidas_EnterCell();
    void txtProxFact_LostFocus();
    void CalcularProximaFactura();
    void CmdEditar_Click();
    void CmdFacturar_Click();
    void CmdFacturasPendientes_Click();
    void CmdMultiFactura_Click();
    void CmdEliminar_Click();
    void CmdEliminarFact_Click();
    void CmdImprimir_Click();
    void KewlButtons9_Click();
    void KewlButtons2_Click();
    void CmdImprimirAlb_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    // The chosen sale's record, or nullptr after "Ningún registro activo".
    Recordset *ventaElegida();
    void cargar(const QString &sql, const QVariantList &parametros = {});
    void imprimir(bool comprobarFactura, const QString &plantilla, bool vistaPrevia);
    // Before the questions of an invoice: false (after the message and a new proposal) when the box holds a
    // number typed by hand that is in use. The number itself is settled when the invoice is stored.
    bool numeroLibre();
    // The invoice's number inside the action's write lock: the box's number, or the next free one when the
    // proposal was taken meanwhile; "" (after the message, with nothing written) when a typed one is in use.
    QString numeroAlGuardar();
    void invoiceAll(int clientId, const QDate &date);
    // The date of the next invoice as its box shows it; a box emptied or holding no date refuses the action.
    QDate invoiceDate() const;

    QString m_propuesto;  // the number CalcularProximaFactura put in txtProxFact
};
