// The client window's list ("select * from Clientes order by Val(Codigo) asc": by the value of the code, clients of
// one value in the order they were stored) and the first free code, read from the file's indexes instead of from
// every client: the value of the code and the codes made of digits are indexed (Clientes_ValCodigo,
// Clientes_CodigoNumero).
#pragma once

#include <QString>

class Database;

namespace listaclientes {

// The first free code from 0001 upward: the least whole number from 1 whose text, at least four digits with
// leading zeros, no client has as its code (exactly). Counts the codes of a run of numbers at a time (halving the
// run that has a gap), never reads them all.
QString primerCodigoLibre(Database &db);

// The position (from 1) in the list of the client with that counter; 0 when there is none.
int posicionCliente(Database &db, qint64 idCli);

// The position (from 1) in the list of the first client whose code equals the text, letter case aside (as the
// list's Find "Codigo = '...'" compares); 0 when there is none.
int posicionCodigo(Database &db, const QString &codigo);

}  // namespace listaclientes
