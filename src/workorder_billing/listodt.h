// The work-order list: work orders, estimates and internal orders on three tabs, newest first, each with its
// search. From it the user reopens an order in the editor, sees its vehicle's history, moves an order between
// work order and internal order, invoices a work order (alone, several of its client on one invoice, or a
// batch), removes an invoice, makes and removes delivery-note numbers, deletes orders and prints invoices,
// internal invoices, tickets and delivery notes. It holds the number and date the next invoice takes.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

#include <QDate>
#include <optional>

class OpcEntrada;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class ListOdt : public Form {
    Q_OBJECT
public:
    ListOdt();

    // The load statements of the three tabs and the head of each tab's search (up to its condition).
    static const QString ConsultaOdts;
    static const QString ConsultaInternas;
    static const QString ConsultaPresupuestos;

    QTabWidget *SSTab1 = nullptr;  // "ODTS", "Presupuestos", "ODTS Internas"

    // "ODTS".
    ControlArray<QRadioButton> Option1;  // NODT, Matricula, Fecha, Cliente, Marca, Modelo
    ControlArray<QRadioButton> Option2;  // Todas, Facturadas, Sin Facturar
    QLineEdit *txtBusqueda = nullptr;
    FlexGrid *MshOdts = nullptr;
    QLineEdit *txtProxFact = nullptr;
    OpcEntrada *OpcProxFecha = nullptr;
    QPushButton *CmdConvertir = nullptr, *CmdEditar = nullptr, *CmdFacturar = nullptr, *CmdImprimir = nullptr,
                *CmdEliminar = nullptr, *CmdEliminarFact = nullptr, *CmdCrearAlb = nullptr,
                *CmdImprimirAlb = nullptr, *CmdEliminarAlb = nullptr, *CmdMultiFactura = nullptr,
                *CmdFacturasPendientes = nullptr, *KewlButtons9 = nullptr, *KewlButtons10 = nullptr,
                *CmdHistorial = nullptr;
    // Never shown: the fields of the work-order tab's current record.
    QLineEdit *TxtNODT = nullptr, *TxtInterna = nullptr, *TxtIdODT = nullptr, *TxtAlb = nullptr, *TxtFact = nullptr;

    // "ODTS Internas".
    ControlArray<QRadioButton> Option3;  // NODT, Matricula, provisional Fecha, Cliente
    ControlArray<QRadioButton> Option4;  // Todas, Facturadas, Sin Facturar
    QLineEdit *TxtBusquedaInt = nullptr;
    FlexGrid *MSHODTSInt = nullptr;
    QPushButton *KewlButtons6 = nullptr, *KewlButtons7 = nullptr, *CmdEliminarInt = nullptr, *KewlButtons8 = nullptr;
    QLineEdit *TxtNODTInt = nullptr, *textInternaInt = nullptr, *TxtIdODTInt = nullptr;

    // "Presupuestos".
    ControlArray<QRadioButton> Option5;  // NODT, Matricula, provisional Fecha, Cliente
    QLineEdit *Text1 = nullptr;
    FlexGrid *MSHPresupuestos = nullptr;
    QPushButton *KewlButtons1 = nullptr, *KewlButtons2 = nullptr, *KewlButtons3 = nullptr, *KewlButtons4 = nullptr,
                *KewlButtons5 = nullptr;

    QPushButton *CmdSalir[3] = {nullptr, nullptr, nullptr};

    DataControl *AdodcODTS = nullptr, *AdodcODTSInt = nullptr, *AdodcPresupuestos = nullptr;
    DataControl *AdodcInutil = nullptr;
    DataControl *FacODT = nullptr, *AdodcODT = nullptr, *AdodcODT2 = nullptr, *AdodcMulti = nullptr,
                *AlbODT = nullptr, *Cobros = nullptr, *AdodcAlbaranes = nullptr, *AdodcFacturas = nullptr;

    // Handlers.
    void MshOdts_EnterCell();
    void MSHODTSInt_EnterCell();
    void MSHPresupuestos_EnterCell();
    void CmdHistorial_Click();
    void CalcularProximaFactura();
    void txtProxFact_LostFocus();
    void CmdFacturar_Click();
    void CmdEliminarFact_Click();
    void CmdImprimir_Click();
    void KewlButtons9_Click();
    void KewlButtons10_Click();
    void CmdCrearAlb_Click();
    void CmdEliminarAlb_Click();
    void CmdImprimirAlb_Click();
    void CmdEliminar_Click();
    void CmdEliminarInt_Click();
    void txtBusqueda_Change();
    void TxtBusquedaInt_Change();
    void Text1_Change();
    void Option2_Click(int Index);
    void Option4_Click(int Index);
    void CmdConvertir_Click();
    void KewlButtons6_Click();
    void KewlButtons1_Click();
    void CmdEditar_Click();
    void KewlButtons7_Click();
    void KewlButtons2_Click();
    void CmdFacturasPendientes_Click();
    void CmdMultiFactura_Click();
    void CmdSalir_Click();

    // The load, which is also the reload of the whole window.
    void reloadWindow();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    enum Pestana { Odts = 0, Presupuestos = 1, Internas = 2 };
    DataControl *tabControl(Pestana p) const;
    FlexGrid *rejilla(Pestana p) const;
    // Opens a tab's record set on a statement and shows it: the grid follows the record set when it has rows
    // and its tab is in use, the spare source otherwise.
    void loadTab(Pestana p, const QString &sql, const QVariantList &params = {});
    void showTab(Pestana p);
    // The current record of a tab, or nullptr after "Ningún registro activo".
    Recordset *chosenRecord(Pestana p);
    // The order's own ODTS row, opened by its key in AdodcODT for writing.
    Recordset *orderRow(const QVariant &orderId);
    // A number typed into txtProxFact that is in use already: the message and a new proposal, before anything
    // is asked.
    bool numberRefused();
    // The number the invoice is stored with, settled once the write lock is held; empty after the refusal of a
    // typed number taken meanwhile (the message shown and a new proposal made).
    QString numberToStore();
    // The date typed in "Fecha próxima fact:", the date of the invoices made from here; nullopt after
    // "La fecha no es válida" (the box gets the focus) when it is empty or impossible.
    std::optional<QDate> invoiceDate();
    void printInvoice(const QString &reportTemplate, bool preview);
    void deleteOrder(const QVariant &orderId);
    void invoiceAll(int clientId, const QDate &date);
    bool m_empty[3] = {false, false, false};
    QString m_proposed;  // the number CalcularProximaFactura put into txtProxFact
};
