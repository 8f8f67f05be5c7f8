// The stored free invoices, newest first, narrowed by the start of the client's name or of the number;
// printed again or deleted with their lines.
#pragma once

#include "listafacturas.h"

class ListFacLibres : public ListaFacturas {
    Q_OBJECT
public:
    ListFacLibres();

    DataControl *&AdodcFacLibres = lista;
};
