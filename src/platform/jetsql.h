// The windows' SQL dialect (the one the original database engine read) turned into what SQLite reads,
// and the engine's functions registered on a SQLite connection.
#pragma once

#include <QString>

struct sqlite3;

namespace jetsql {

// Rewrites one statement with a tokenizer that never touches the inside of string literals:
// & concatenation (NULL counts as empty text), [T]![C], double-quoted literals, #m/d/yyyy# dates,
// DISTINCTROW, TOP n, DELETE * FROM, True/False, / as real division, and the like.
QString translate(const QString &sql);

// Registers Val, CCur, IIf, Mid, Left, Right, Space, Year, Month, Day, First, ... and a LIKE with
// Unicode case folding on the connection.
void registerFunctions(sqlite3 *db);

}  // namespace jetsql
