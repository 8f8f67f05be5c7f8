// What a list's columns hold: the reading of a list describes them (listreading), the record set keeps them, and
// values are read and written by their kind (valuetext).
#pragma once

#include <QString>

// What a column holds, taken from its declared type in the schema.
enum class ColumnKind { Counter, Whole, Number, Money, AmountText, Text, Date, DateTime, YesNo, Other };

struct ColumnInfo {
    QString name;     // the name the query gives the column
    QString table;    // base table, empty for computed columns
    QString origin;   // base column name in that table
    ColumnKind kind = ColumnKind::Other;
    bool rowKey = false;  // the table's rowid (its INTEGER PRIMARY KEY)
};
