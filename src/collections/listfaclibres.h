// The stored free invoices, newest first, narrowed by the start of the client's name or of the number;
// printed again or deleted with their lines.
#pragma once

#include "invoicelist.h"

class ListFacLibres : public InvoiceList {
    Q_OBJECT
public:
    ListFacLibres();

    DataControl *&AdodcFacLibres = lista;
};
