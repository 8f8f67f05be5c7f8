// The rewritings of a list's statement that give its first rows sooner, with the same rows: the ordered index read
// along the index of the ordering column, the matches first, and the rowids first. firstrows finds them for a
// statement's text and remembers nothing: which one a list reads, and when, listreading decides, and it keeps what was
// found for a text (readmemory), so that each is found once per connection and text.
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
// when SQLite's own plan sorts the answer and the forced one does not; empty otherwise. The same rows come out, in an
// order that differs at most among rows with the same ordering value.
Forced findWalk(sqlite3 *h, const QString &sql);

// The matches first: where SQLite's own plan reads the ordering column's table along the order (it never sorts, and
// passes every row of the order to find the matches), that table read through another of its indexes, one the
// conditions lead to: the plan starts from the searched column's range, finds the matches, and sorts them. When the
// matches are few, their first rows come far sooner. Empty when no index of the table gives such a plan, reading no
// whole table. The same rows, in an order that differs at most among rows with the same ordering value.
Forced findMatchesFirst(sqlite3 *h, const QString &sql);

// The statement read in two steps, where SQLite's plan sorts the whole answer of a join: first the rowids of
// the ordering table's rows that match, in the list's order, found through only the tables the conditions and the
// order name (each other table is joined on its rowid, so it adds no row, and only its lookups are spared);
// then each row whole by its rowid, in that order. The same rows in the same order, for the cost of sorting the
// rowids instead of whole rows read from every table. Rows of one ordering value come in the order of their
// rowids, so that the list has one order however much of it is read. A condition that asks a subquery of each
// row and takes no value ("EXISTS (SELECT ...)") is asked after the order, of the rows read whole, where a
// condition of the ordering table or a searched table is left to narrow the rowids.
// `first` reads only the rows of the first KeysFirstRows rowids: the engine keeps those while it sorts instead
// of sorting them all (a search that matches a whole year sorts 15 000 rowids to show 65). It gives a row for
// each rowid kept, with one more column last: 1 where the row is one of the list's, 0 where it is not (its
// joined row is missing, or a condition asked afterwards refuses it). Fewer rows than KeysFirstRows are the whole
// list; as many, of which some are not the list's, may not be. After that column comes the row's rowid.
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
