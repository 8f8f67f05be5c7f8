// The client window's list ("select * from Clientes order by Val(Codigo) asc": by the value of the code, clients of
// one value in the order they were stored), the first free code and a client's place in the list, read from the
// file's indexes instead of from every client.
//
// Val is a function of the program's dialect, which an index cannot hold (a tool without it could neither write
// the table nor check the file). The index Clientes_ValorCodigo holds the engine's own reading of the number at the
// start of the code once blanks, tabs and line feeds are taken out: for a code with no decimal point, exponent
// letter (e, d), carriage return, vertical tab or form feed and at most 15 characters, that is Val's value exactly.
// While the file holds no other code (Clientes_CodigoRaro answers that at once) the list is read in the order of
// that index; else it is sorted by Val as ever. A client's place is counted on that index (the clients of lower value,
// on the shorter side, and those of the same value stored before), not looked for row by row. "Nuevo" appends its
// row to a list of the first client alone; "Modificar" holds the client alone (moving, searching, "Cancelar" and
// "Guardar" read the whole list again).
#pragma once

#include <QString>

class Database;

namespace clientlist {

// What the list is ordered by on this file now: the indexed expression, or "Val(Codigo)".
QString order(Database &db);

// The list's statement ("select * from Clientes order by ... asc"), and the same with its first client alone.
QString listStatement(Database &db);
QString firstClientStatement(Database &db);

// The first free code from 0001 upward: the least whole number from 1 whose text, at least four digits with
// leading zeros, no client has as its code (exactly). Counts the codes of a run of numbers at a time on
// Clientes_CodigoNumero (halving the run that has a gap), never reads them all.
QString firstFreeCode(Database &db);

// The position (from 1) in the list of the client with that rowid (Id_Cli); 0 when there is none.
int clientPosition(Database &db, qint64 clientId);

// The position (from 1) in the list of the first client whose code equals the text, letter case aside (as the
// list's Find "Codigo = '...'" compares); 0 when there is none.
int codePosition(Database &db, const QString &code);

}  // namespace clientlist
