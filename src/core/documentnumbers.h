// The last document number stored with a prefix, and the next number after it: the common first steps of
// every window that numbers a document.
#pragma once

#include "database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// How the prefix of a stored number is compared with the one sought: exactly (capitals included), or as the column
// compares text (capitals or not), which is how an in-use check by "=" finds a number.
enum class LetterCase { Exact, AsColumn };

// The greatest counter stored among the columns given as (table, column) under the prefix: of the numbers that are
// the prefix followed by digits and nothing else, the digits of the one whose counter is the greatest by its value
// (100000 after 99999, 0099 before 100), as stored; an empty text when there is none. Whatever else the columns
// hold (other prefixes, letters after the prefix, "No") is passed over, however much of it there is. Only the
// index range of the numbers that begin with the prefix and a digit is read, and within it the longest first. The
// prefix is a bound value: quotes, "%" or "_" neither break nor widen the search. Tables and columns are the
// program's own names.
QString lastCounter(Database &db, const QList<QPair<QString, QString>> &columns, const QString &prefix,
                       LetterCase letterCase = LetterCase::Exact);

// The stored number of that column that is the prefix (exactly, case included) followed by the greatest counter
// (lastCounter), or "a0" when there is none.
QString lastNumber(const std::shared_ptr<Database> &db, const QString &table, const QString &column,
                     const QString &prefix);

// ExpandirPatron of the pattern, then SiguienteNumero after the last stored number with that prefix.
QString newNumber(const std::shared_ptr<Database> &db, const QString &table, const QString &column,
                    const QString &pattern, int offset = 0);

// The number a document is stored with, settled inside the action that stores it (after
// UserAction::lockForWriting(), so that no other workstation can take it before the commit). `inBox` is what the
// window's number box holds and `proposed` what the window proposed in it. A proposal left as it was is kept
// while it is free; when it is in use (another workstation has stored it meanwhile, or a number of the same counter in
// other capitals stands in the file) the next free number takes its place without a question: `next()`
// first, then the numbers after it, their counter one more each, as wide as it was. A number the user typed is
// taken without the blanks around it while it is free; when it is in use the answer is empty, and the window shows
// its own refusal.
std::optional<QString> numberOnSave(const QString &inBox, const QString &proposed,
                                       const std::function<bool(const QString &)> &inUse,
                                       const std::function<QString()> &next);

// The next number of a document made inside an action that has taken the file (a second invoice of a batch): the
// first of `next()` and the numbers after it that is not in use (numberOnSave of a proposal).
QString freeNumber(const std::function<bool(const QString &)> &inUse, const std::function<QString()> &next);

// The number after this one: its trailing counter one more, as wide as it was at least (PG04/0009 gives PG04/0010,
// 99999 gives 100000).
QString numberAfter(const QString &number);
