// The indexes a file made from an earlier template lacks.
#pragma once

#include <QString>

// Adds to the file every index the template "Nueva" in the program folder has and the file does not, on the
// tables the file has (a list searched by a column the file has no index for reads every row: slower, with the
// same answer). Nothing when the template cannot be read. False when an index could not be added.
bool CrearIndicesSiFaltan(const QString &ruta);
