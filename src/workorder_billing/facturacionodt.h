// The two windows that choose work orders to invoice, on the shared choosing window: UnifacturaODT (one
// invoice for several uninvoiced work orders of one client) and MultiFacturaODT (one invoice for each chosen
// work order, with consecutive numbers).
#pragma once

#include "choosedocuments.h"

#include <QDate>

class UnifacturaODT : public ChooseDocuments {
    Q_OBJECT
public:
    UnifacturaODT();
    void CmdFacturar_Click() override;

protected:
    QString gridStatement(QVariantList &params) const override;
    void gridFormat() override;
    // Nothing to invoice while nothing is chosen.
    bool canInvoice() const override;
};

class MultiFacturaODT : public ChooseDocuments {
    Q_OBJECT
public:
    MultiFacturaODT();
    void CmdFacturar_Click() override;

protected:
    QString gridStatement(QVariantList &params) const override;
    void gridFormat() override;

private:
    // Invoices one work order with NumFact; false when it is gone or was invoiced meanwhile.
    bool FacturarODT(const QString &orderNumber, const QDate &date, bool paid);
    void CalcularProximaFactura();
    bool m_contando = false;  // NumFact was read from the file by this batch: the next ones follow it
};
