// The stored commission invoices line by line, narrowed by the start of the client's name or of the number;
// printed again, or deleted with every line from any of its rows.
#pragma once

#include "invoicelist.h"

class ListComisiones : public InvoiceList {
    Q_OBJECT
public:
    ListComisiones();

    DataControl *&AdodcFacComisiones = lista;
};
