// Selection formulas: the record selection that a caller hands to the report engine, in the engine's own
// syntax ({Table.Field}, {@Formula}, 'texts', numbers, =, <>, <, >, <=, >=, like, in DateTime (...) to
// DateTime (...), and, or, not, parentheses), turned into a WHERE condition for SQLite.
//
// Every literal of the formula becomes a bound value: the condition text holds only column names, the
// template's own formula expressions, operators and ? placeholders.
#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace formula {

// A selection formula that cannot be read. position is the 0-based index of the offending character in the
// formula; text is the message the user is shown.
class FormulaError : public std::runtime_error {
public:
    FormulaError(const QString &message, int position);
    QString text;
    int position;
};

// The WHERE condition (without the word WHERE) and its bound values in placeholder order. An empty formula
// gives an empty condition: every record is selected.
struct Condition {
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The SQL expression of the template's formula field {@name}, or nullopt when the template has none.
using FormulaFields = std::function<std::optional<QString>(const QString &name)>;

// Reads a selection formula. Throws FormulaError.
Condition compile(const QString &formula, const FormulaFields &formulaFields = {});

// The column a field reference {Table.Field} stands for: [Table].[Field].
QString columnName(const QString &table, const QString &field);

// A text as a quoted literal of the formula syntax: 'O''BRIEN'. For callers that put typed text into a
// formula.
QString quoted(const QString &text);

}  // namespace formula
