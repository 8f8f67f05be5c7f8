// The rewritings of a list's statement that give its first rows sooner, with the same rows: the ordered index read
// (the statement forced with INDEXED BY onto an index that begins with the ordering column, so rows come in order;
// the code calls it the walk), the matches first, and the rowids first (the rowids of the matching rows sorted,
// each row read whole afterwards). firstrows finds them for a statement's text and remembers nothing: which one a
// list reads, and when, listreading decides (listreading.h), and it keeps what was found for a text (readmemory), so
// that each is found once per connection and text.
#pragma once

#include "boundsql.h"

#include <QString>

struct sqlite3;

namespace firstrows {

// What the ordered index read and the matches first decide for a statement: one of its tables (its place among the
// tables of the statement's model, SqlStatement::tables()) read through one of its indexes. Applied to a text as a
// change of it ("INDEXED BY" after the table), its values with it (throughIndex).
struct Forced {
    int table = -1;
    QString index;
    bool isEmpty() const { return table < 0; }
};

// The statement with that table read through that index; empty when nothing is forced (or the statement has no such
// table).
BoundSql throughIndex(const BoundSql &statement, const Forced &forced);

// The ordered index read: the statement's ordering column's table read through an index that begins with that column,
// when SQLite's own plan sorts the answer and the forced one does not; empty otherwise. An index of part of the table
// comes first (when the conditions name that part, reading it passes only its rows), then one whose first column the
// conditions fix and whose second is the ordering column (ODTS_Interna_Fecha for a tab of one kind of order). The
// same rows come out, in an order that differs at most among rows with the same ordering value.
Forced findWalk(sqlite3 *h, const QString &sql);

// The matches first: where SQLite's own plan reads the ordering column's table along the order (it never sorts, and
// passes every row of the order to find the matches), that table read through another of its indexes, one the
// conditions lead to: the plan starts from the searched column's range, finds the matches, and sorts them. When the
// matches are few, their first rows come far sooner. Empty when no index of the table gives such a plan, reading no
// whole table. The same rows, in an order that differs at most among rows with the same ordering value.
Forced findMatchesFirst(sqlite3 *h, const QString &sql);

// The rowids first: the statement read in two steps, where SQLite's plan sorts the whole answer of a join,
//   WITH "claves$" AS MATERIALIZED (SELECT T.rowid AS k FROM ... WHERE ... ORDER BY ... LIMIT -1)
//   SELECT columns FROM "claves$" CROSS JOIN T CROSS JOIN ... WHERE T.rowid = "claves$".k AND joins
// (CROSS JOIN keeps the tables in the order written; the limit keeps SQLite from dropping an inner ORDER BY it deems
// of no effect). First the rowids of the ordering table's rows that match, in the list's order, found through only
// the tables the conditions and the order name (each other table is joined on its rowid, so it adds no row, and only
// its lookups are spared: a vehicle per work order searched by client); then each row whole by its rowid, in that
// order. The same rows in the same order, for the cost of sorting the rowids instead of whole rows read from every
// table. Rows of one ordering value come in the order of their rowids, so that the list has one order however much of
// it is read. A condition that asks a subquery of each row and takes no value ("EXISTS (SELECT ...)") is asked after
// the order, of the rows read whole, where a condition of the ordering table or a searched table is left to narrow the
// rowids; such a condition alone is reason enough to read the rowids first, with no table left out. A row whose joined
// row is missing is left out by the second step as the join leaves it out. Only a SELECT of named columns over "INNER
// JOIN ... ON a.x = b.y" where each table is joined on its own rowid (a table that may give a row several rows, a
// sale's lines, would bring its rowid once for each, and the second step would repeat them again), every condition's
// column qualified, is read so; any other shape is read as written.
// `first` reads only the rows of the first KeysFirstRows rowids: the engine keeps those while it sorts instead
// of sorting them all (a search that matches a whole year sorts 15 000 rowids to show 65). It gives a row for
// each rowid kept (its second step joins the other tables with LEFT JOIN), with one more column last: 1 where the
// row is one of the list's, 0 where it is not (its joined row is missing, or a condition asked afterwards refuses
// it). The reading skips the rows marked 0. Fewer rows than KeysFirstRows are the whole list; as many, of which some
// are not the list's, may not be, and then `whole` is read at once. After that column comes the row's rowid. Past
// the first rows, the rows come from `whole` when they are reached: the page after the first starts it.
// `again` is `first` with one more value, bound after the statement's: a JSON array of rowids, to which the
// rowids are limited. A search narrowed by one more letter is read through it from the rowids the broader one
// kept (see readmemory::keptKeys). The texts bind the statement's values as they are, `again` one more.
struct Keys {
    BoundSql whole;  // empty when the statement is not of that kind
    BoundSql first;
    BoundSql again;
};
constexpr int KeysFirstRows = 65;
// The texts of the rowids first for a statement's text, without values; empty where they do not serve.
Keys findKeys(sqlite3 *h, const QString &sql);

// The statement's ordered index read on another text of the statement, one that differs from it only after the table
// the ordered index read names (the conditions: the ordered index read tests every row it passes, so the ranges that
// only lead SQLite's plan to an index are of no use to it and cost their tests); empty when the texts differ before the
// end of that table's name (or alias), or there is no ordered index read. It binds the other text's values.
BoundSql carryWalk(const BoundSql &statement, const Forced &walk, const BoundSql &other);

}  // namespace firstrows
