// Lines typed into the work-order editor as a user fills its tabs, for the tests that fill orders.
#pragma once

#include "odts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// A labour line for the job typed, filled in: one hour worked and charged at 30 an hour, no discount.
inline void rellenarManoObra(ODTS *e, const QString &trabajo)
{
    e->SSTab1->setCurrentIndex(1);
    e->Combo4->setText(trabajo);
    e->run([e] {
        e->OpcEntrada3_GotFocus();
        e->OpcEntrada3_LostFocus();
    });
    e->TxtTReal->setText(QStringLiteral("1"));
    e->TxtTFact->setText(QStringLiteral("1"));
    e->TxtPrecioHr->setText(QStringLiteral("30"));
    e->TxtDesc->setText(QStringLiteral("0"));
}

// The same line, accepted.
inline void aceptarManoObra(ODTS *e, const QString &trabajo)
{
    rellenarManoObra(e, trabajo);
    e->KewlButtons4->click();
}
