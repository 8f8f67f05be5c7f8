// Reading a statement's text where the data layer rewrites it: quoted texts and names are skipped whole, and
// parentheses are matched outside them.
#pragma once

#include <QString>

namespace sqltext {

// Where the quoted text or name that begins at i ('...' or "...") ends: its closing quote, a doubled quote staying
// inside. -1 when it does not end.
int closingQuote(const QString &sql, int i);

// Where the parenthesis that opens at i closes, outside quoted texts; -1 when it does not.
int closingParenthesis(const QString &sql, int i);

// Whether the keyword (or any word) stands at i as a whole word, in any letter case.
bool keywordAt(const QString &sql, int i, QLatin1String word);

// Whether the parenthesis at i opens a subquery ("(SELECT ...").
bool opensSubquery(const QString &sql, int i);

// Where the statement's final ORDER BY begins (outside parentheses and quotes), or -1. A statement that limits
// its rows after ordering them has none for this purpose.
int finalOrderAt(const QString &sql);

// Whether the parameter-th "?" of the statement (from 0, outside quoted texts and names) is the pattern of a LIKE.
// False where the statement numbers or names its parameters.
bool likePattern(const QString &sql, int parameter);

}  // namespace sqltext
