// One statement in SQLite's form, read once into what the rewritings of the data layer ask of it: its tokens, the
// tables it reads, its placeholders, the LIKEs with a bound pattern, the "Left(column, n) = 'TEXT'" tests, its
// subqueries and its final order. Made from jetsql's tokens, once for each text (SqlStatement::of keeps the ones
// already read), so a rewriting finds where to change the text without reading it again; it changes it through
// SqlStatement::changed, which moves the bound values with the text.
#pragma once

#include "boundsql.h"
#include "jetsql.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class SqlStatement {
public:
    // A table after FROM or JOIN (opening parentheses between pass), as named and its alias (without their quotes),
    // and whether WHERE follows its name straight away (with no alias). A subquery, or a function, there is no table.
    struct Table {
        QString name;
        QString alias;
        int at = 0;
        int end = 0;  // just after the name, or its alias
        bool whereNext = false;
        bool inSubquery = false;
    };

    // A term of the final order. Plain when it is a column alone (name or qualifier.name), ascending or descending.
    struct OrderTerm {
        QString text;  // as written
        bool plain = false;
        QString qualifier;
        QString column;
        bool descending = false;
    };

    // "operand LIKE ? [ESCAPE 'c']". The operand is a column (name or table.name), or a parenthesised expression.
    struct Like {
        enum Operand { Column, Expression, Other };
        Operand operand = Other;
        QString operandText;  // as written
        QString table;        // a column's table and name, without quotes (table empty when not written)
        QString column;
        int from = 0;         // where the operand begins
        int end = 0;          // just after the placeholder, or after the ESCAPE clause
        int placeholderEnd = 0;
        int parameter = 0;    // which "?" of the statement (from 0) holds the pattern
        QChar escape;         // null without an ESCAPE clause
        bool negated = false; // "NOT operand LIKE ?"
        bool notLike = false; // "operand NOT LIKE ?"
        bool call = false;    // the parenthesised operand is a function's arguments
        bool subquery = false;
        bool placeholdersInside = false;
    };

    // "Left(column, n) = 'TEXT'".
    struct LeftEquals {
        int from = 0;
        int end = 0;
        QString column;  // as written
        QString text;    // the literal's text, its quotes undone
    };

    // A subquery, "(SELECT ...)": where its parentheses open and close (-1 when it does not close), and, when it is
    // the list of "column IN (SELECT ...)" (not NOT IN), that column (name or table.name, without quotes) and where
    // it begins.
    struct Subquery {
        int open = 0;
        int close = -1;
        QString inTable;
        QString inColumn;
        int inFrom = -1;  // -1: not the list of an IN
    };

    // A stretch of the text, from `from` to `end`, and what takes its place: `text`, whose placeholders bind
    // `values` in their order. The values of the placeholders the stretch held go with it (a change that keeps
    // one, inside its new text, gives its value again).
    struct Change {
        int from = 0;
        int end = 0;
        QString text;
        QVariantList values;
    };

    // A condition of the statement's own WHERE, where AND alone joins them: its stretch of text and, when it
    // is "column = 'TEXT'" (the column perhaps behind a unary "+", which keeps its index out of the plan), the
    // column and the literal's text.
    struct Condition {
        int from = 0;
        int end = 0;
        bool equalsText = false;
        QString table;  // the column's table and name, without quotes (table empty when not written)
        QString column;
        QString text;   // the literal's text, its quotes undone
    };

    // Where each row of a plain SELECT comes from: one stored row of each table its FROM names. Not `single` when
    // a row may stand for several stored rows or none of one table (DISTINCT, GROUP BY, HAVING, an aggregate outside
    // a subquery, UNION and the like) or the statement is not a SELECT. `from` is where its own FROM begins (-1
    // without one); `tables` are the tables named in that FROM (after FROM, JOIN or a comma, opening parentheses
    // between), an empty name standing for a subquery or a function there, or for a table inside parentheses opened
    // after a JOIN or a comma: SQLite reads such a group as a subquery, and its tables' rowids are not to be had.
    struct RowSource {
        bool single = false;
        int from = -1;
        QList<Table> tables;
    };

    explicit SqlStatement(const QString &sql);

    // The statement with those stretches of its text changed, and its values with them: how every rewriting of
    // the data layer changes a statement. The stretches do not overlap; their order does not matter.
    static BoundSql changed(const BoundSql &statement, QList<Change> changes);

    // The statement read from that text: the same object for the same text while it is kept.
    static std::shared_ptr<const SqlStatement> of(const QString &sql);

    const QString &text() const { return m_text; }
    const std::vector<jetsql::Token> &tokens() const { return m_tokens; }
    int placeholders() const { return m_placeholders; }
    // Where each placeholder stands in the text, in their order.
    const std::vector<int> &placeholderAt() const { return m_placeholderAt; }
    const QList<Table> &tables() const { return m_tables; }
    const QList<Like> &likes() const { return m_likes; }
    const QList<LeftEquals> &leftEquals() const { return m_leftEquals; }
    // The conditions the statement's own WHERE joins with AND; none when it has no WHERE, or joins them otherwise
    // at its own level (OR), or the statement is a compound one (UNION and the like).
    const QList<Condition> &conditions() const { return m_conditions; }
    // The final ORDER BY outside parentheses: where its ORDER begins (-1 without one, or when a LIMIT follows it: a
    // statement that limits its rows after ordering them has none for this purpose) and its terms up to a LIMIT or
    // the end.
    int orderAt() const { return m_orderAt; }
    const QList<OrderTerm> &order() const { return m_order; }
    // The subqueries, in the order they open.
    const QList<Subquery> &subqueries() const { return m_subqueries; }
    // Whether that place of the text lies in a subquery, between its parentheses (them included).
    bool inSubquery(int at) const;
    // Whether the placeholder (from 0) holds the pattern of a LIKE ("operand LIKE ?"). False where the statement
    // numbers or names its placeholders up to it (?1, :a, @a, $a): values are then not bound by place.
    bool likePattern(int parameter) const;
    const RowSource &rowSource() const { return m_rowSource; }

private:
    QString m_text;
    std::vector<jetsql::Token> m_tokens;
    int m_placeholders = 0;
    std::vector<int> m_placeholderAt;
    QList<Table> m_tables;
    QList<Like> m_likes;
    QList<LeftEquals> m_leftEquals;
    QList<Condition> m_conditions;
    int m_orderAt = -1;
    QList<OrderTerm> m_order;
    QList<Subquery> m_subqueries;
    RowSource m_rowSource;
    int m_namedAt = -1;  // where a placeholder is first numbered or named, -1 when none is
};
