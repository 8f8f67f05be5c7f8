// The indexes a file made from an earlier template lacks.
#pragma once

#include <QString>

// Gives the file every index the template "Nueva" in the program folder has, on the tables the file has: a missing
// one is made, and one of the same name made otherwise (on fewer columns) is made again, each in an action of its
// own; the planner's figures are renewed for it when the file keeps them. Nothing when the file has them all, or
// when the template cannot be read. False when one could not be made (a table without one of its columns keeps
// its old index): the lists then read the table, with the same answer.
// The planner's figures are taken again first of each table with indexes that has grown or shrunk more than twice
// since they were taken, or that has none. The start-up does all this once the main window is painted: the lists
// are not read before, and it reads the template and the greatest rowid of every table.
bool createIndexesIfMissing(const QString &ruta);
