// The structure check of a database file, its upgrade from the earlier layout, and the saved queries.
#pragma once

#include "database.h"

#include "indexes.h"

#include <QString>

// True when that table of that file has the column at the place the program expects of it
// ("Id_Proveedor" at 10 of Articulos, "Total" at 6 of Facturas). Any failure answers false.
bool ComprobarCampo(const QString &ruta, const QString &tabla, const QString &campo);

// Stores a select statement as a saved query (view) of the file named by RutaBD. A failure shows
// "source-->description" with the title "Error" and returns normally.
void CrearConsulta(const QString &sql, const QString &nombre);

// The steps every explicit open runs on the file named by RutaBD: the structure check with its upgrade
// question (asked when "Id_Proveedor" or "Total" is not in its place), then what the file lacks of the template
// (schemaupgrade::upgrade: those columns among the rest; a file that cannot take it throws DbError, as the
// upgrade always did), its tables of words and its indexes; createQueriesIfMissing then the saved queries when
// the file has none. Returns false when the user refused the upgrade (the settings file ruta has then been
// deleted and the program ended).
bool checkAndUpgrade();
void createQueriesIfMissing();

// Adds to a file made before them the indexes of the later words of the names of clients, staff and suppliers
// that the searches by a later word read (tables kept by triggers, filled from the names already there; see
// wordindex.h). Nothing for those the file has. False when one could not be added: that search then reads every
// name, with the same answer.
bool addWordIndexIfMissing(const QString &path);

// createIndexesIfMissing: the indexes of "Nueva" a file made before them lacks (indexes.h).

// The first steps of both open actions: the open dialog, a name ending exactly in ".tvx", a file that opens as a
// database of the workshop (a critical message says why not) and the settings file ruta written with it (a
// critical message when it cannot be). The chosen path, or "" when nothing is to be opened.
QString chooseDatabaseToOpen();

// True when the file is a database of this program (the tables every window reads are there).
bool isWorkshopDatabase(const QString &path, QString *reason = nullptr);
// The same, on what a look at the file already found (Database::peek, taken on another thread at start-up).
bool isWorkshopDatabase(const QString &path, const Database::Peek &peek, QString *reason = nullptr);
