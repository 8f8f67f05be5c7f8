// The indexes of the later words of names. A search for a later word of a name ("Nombre LIKE '% GAR%'": some word
// after a blank begins with GAR) can use no index of the names, so the file keeps, for the tables whose lists are
// searched that way, a table of words: one row for each blank of a name, with the rest of the name after that
// blank ("GARCIA LOPEZ, ANA" gives "LOPEZ, ANA" and "ANA"), kept by triggers. The record sets read it in place of
// testing every name, with the same rows in the same order.
#pragma once

#include "boundsql.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class Database;
struct sqlite3;

namespace wordindex {

// A table whose names have an index of words: the table, its rowid column (its INTEGER PRIMARY KEY), the column of
// the names and the table of the words (columns Palabra and the rowid column's name).
struct Entry {
    QString table;
    QString key;
    QString name;
    QString words;
};

// The modules whose lists are searched that way tell their tables at start-up (registerClients,
// registerCatalogues, registerPurchases: ClientesPalabras, OperariosPalabras, ProveedoresPalabras; docs/schema.md),
// before the first file is opened; a table told again replaces its entry. entries() gives them in the order told.
void addTable(const Entry &e);
const QList<Entry> &entries();

// The statements that make the index of one table in a file: its table, the index by rowid and the three
// triggers that keep it, as the template "Nueva" has them; then fill() gives it the names already there.
QStringList schema(const Entry &e);
QString fill(const Entry &e);

// Adds to a file made before them the indexes its tables lack, each with the names already there, each in an
// action of its own. Tables the file does not have are passed over. False when one could not be added: that
// search then reads every name, with the same answer.
bool addMissing(const std::shared_ptr<Database> &db);

// A statement in SQLite's form over one of the tables alone ("... FROM Operarios WHERE ... Nombre LIKE ? ...")
// whose pattern begins with "% " asks the index instead: the LIKE becomes "Operarios.Id_Ope IN (SELECT Id_Ope
// FROM OperariosPalabras WHERE Palabra LIKE ?)" with the pattern without its "% ". True when it was rewritten
// (the file has that index).
bool useWordIndex(Database &db, BoundSql &statement);

// For a statement rewritten by useWordIndex, run after any other rewriting of its bound values: when the words
// match many rows, going through the table in order and asking the index about each row finds the first rows
// sooner than gathering every match first, so the statement is changed to do that. The rows and their order
// stay the same.
void readInTableOrder(sqlite3 *h, BoundSql &statement);

}  // namespace wordindex
