// The two windows that choose counter sales to invoice, on the shared choosing window: UnifacturaV (one
// invoice for several sales of one client) and MultiFacturaV (one invoice for each chosen sale, of any client).
#pragma once

#include "choosedocuments.h"

class UnifacturaV : public ChooseDocuments {
    Q_OBJECT
public:
    UnifacturaV();
    void CmdFacturar_Click() override;

    // The number the list proposed in its box; NumFact differs from it when the user typed another one. Set by
    // the opener before Show().
    QString NumPropuesto;

protected:
    QString gridStatement(QVariantList &parametros) const override;
    void gridFormat() override;
    // Nothing to invoice while nothing is chosen.
    bool canInvoice() const override;
};

class MultiFacturaV : public ChooseDocuments {
    Q_OBJECT
public:
    MultiFacturaV();
    void CmdFacturar_Click() override;

    // The number the list proposed in its box (see UnifacturaV::NumPropuesto).
    QString NumPropuesto;

protected:
    QString gridStatement(QVariantList &parametros) const override;
    void gridFormat() override;

private:
    // Invoices one sale with NumFact, inside the action's write lock; when the sale is gone or was invoiced
    // meanwhile it writes nothing and answers why.
    QString FacturarAlbaran(const QString &albaran, bool pagada);
    void CalcularProximaFactura();
    bool m_contando = false;  // NumFact was read from the file by this batch: the next ones follow it
};
