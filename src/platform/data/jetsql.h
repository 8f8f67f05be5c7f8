// The SQL dialect the windows' statements are written in, turned into what SQLite reads, and the dialect's
// functions registered on a SQLite connection.
#pragma once

#include <QDate>
#include <QString>
#include <vector>

struct sqlite3;

namespace jetsql {

// Rewrites one statement with a tokenizer that never touches the inside of string literals:
// & concatenation (NULL counts as empty text), [T]![C], double-quoted literals, #m/d/yyyy# dates,
// DISTINCTROW, TOP n, DELETE * FROM, True/False, / as real division, and the like.
//
// In detail:
// - a & b & c          -> jet_concat(a, b, c): NULL operands count as empty text, all NULL gives NULL; & binds
//                         looser than arithmetic and tighter than comparisons, as the engine read it
// - [T]![C], T!C       -> "T"."C", T.C; [any name] -> "any name"
// - "text"             -> 'text' (a double-quoted text is a literal, not a name)
// - #1/31/2024#        -> '2024-01-31'; with a time other than midnight '2024-01-31 10:05:00'
// - DISTINCTROW        -> DISTINCT
// - SELECT TOP n ...   -> SELECT ... LIMIT n (a member of a UNION becomes a sub-select)
// - DELETE * FROM T    -> DELETE FROM T
// - True / False       -> 1 / 0 (yes/no columns hold 1/0)
// - a / b              -> a*1.0/b (division always gives decimals: 16/100 is 0.16)
// - Left( / Right(     -> "Left"( / "Right"( (names SQLite keeps for joins)
// - HAVING without GROUP BY and without aggregates filters rows like WHERE
// - -- outside literals is two minus signs, never a comment
// Placeholders (?, ?1, :name, @name) and everything SQLite already reads the same way pass unchanged.
QString translate(const QString &sql);

// A statement already in SQLite's form cut into the same tokens, each exactly as written and with where it begins,
// so that the pieces, put back one after another, give the text again. Quoted texts and names are one token each.
struct Token {
    enum Kind { Space, Word, Number, Text, Name, Param, Op } kind = Op;
    QString text;
    QString key;  // words: upper case; the rest: the text
    int at = 0;
};
std::vector<Token> tokens(const QString &sql);

// A name (of a table, column, index or view) as SQLite reads it whatever it holds: in double quotes, each double
// quote in it doubled.
QString quoteName(const QString &name);

// Registers Val, CCur, CDbl, CInt, CLng, CStr, Str, Int, Nz, Mid, Left, Right, Len, UCase, LCase, Space,
// Year, Month, Day, Date(), Now(), the aggregate First, jet_concat and a LIKE (with and without ESCAPE)
// that folds case over all of Unicode ("ñ" matches "Ñ") without folding accents ("a" does not match "á").
// IIf, Trim, LTrim, RTrim and Abs are SQLite's own, which read the same.
void registerFunctions(sqlite3 *db);

// "text LIKE pattern [ESCAPE escape]" as that LIKE answers it (escape null: none).
bool like(const QString &text, const QString &pattern, QChar escape = {});

// The date Date() and Now() take as today. A null date (the default) means the system clock.
void setToday(const QDate &date);
QDate today();

}  // namespace jetsql
