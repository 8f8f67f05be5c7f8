// How a stored value reads on screen, and how typed text becomes a stored value, by the column's kind.
#pragma once

#include "columns.h"

#include <QString>
#include <QVariant>

namespace valuetext {

ColumnKind kindFromDeclaredType(const QString &declared);
// What a bound box shows: dates "dd/mm/yyyy", numbers in plain Spanish form ("185,6").
QString boxText(const QVariant &value, ColumnKind kind);
// What a bound grid shows: the same Spanish dates ("23/09/2024") and numbers ("185,6") as a box; yes/no
// as True or False.
QString gridText(const QVariant &value, ColumnKind kind);
// Typed Spanish text as the value to store; empty text is NULL. Text that does not read as the column's kind
// is stored as typed. An amount for a money column comes as a Decimal (see forStorage).
QVariant fromTyped(const QString &typed, ColumnKind kind);
// Why a value may not be stored in a column of that kind ("" when it may): text in a number or date column, a
// whole-number column given a fraction, a number beyond the amount type, an amount text that is not one.
QString refusal(const QVariant &value, ColumnKind kind);
// A value about to be written, normalised for its kind (a Decimal as the nearest binary number, other money
// rounded to 4 decimals as it shows, dates as ISO text, yes/no as 1/0).
QVariant forStorage(const QVariant &value, ColumnKind kind);

}  // namespace valuetext
