// A key typed into a search box whose list is long: what the list knows right after the key, and whether its count
// then comes from the count worker.
#pragma once

#include "platform/datacontrol.h"
#include "platform/flexgrid.h"
#include "platform/data/recordset.h"

#include <QLineEdit>
#include <QTest>

struct TeclaEnLista {
    const Recordset *rs = nullptr;
    bool conFilas = false;      // its first rows are there at once
    bool cuentaSabida = false;  // it knew its count right after the key (it should not have waited for it)
    bool enRejilla = false;     // the grid shows that list
    bool cuentaLlega = false;   // the count came afterwards
};

inline TeclaEnLista teclearEnLista(QLineEdit *caja, const QString &texto, DataControl *control, FlexGrid *rejilla)
{
    TeclaEnLista t;
    QTest::keyClicks(caja, texto);
    t.rs = control->recordset();
    if (!t.rs)
        return t;
    t.conFilas = t.rs->hasRows();
    t.cuentaSabida = t.rs->countKnown();
    t.enRejilla = rejilla->DataSource() == control;
    t.cuentaLlega = QTest::qWaitFor([&] { return t.rs->countKnown(); }, 5000);
    return t;
}
