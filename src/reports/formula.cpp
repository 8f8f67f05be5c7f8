/*
 * Compiles a report selection formula into an SQL condition with ? marks and a matching list of
 * parameters. A Lexer reads tokens from a referenced string only as the Parser asks for them. The
 * Parser is recursive descent with one token of lookahead, ranked or, and, not, comparison,
 * operand. Each step returns an Expr whose params follow the order of its ? marks, tagged as a
 * truth value, a plain value or either, so that a comparison cannot be compared again. Texts and
 * numbers become parameters, fields become bracketed column names, and {@Name} is replaced by SQL
 * from the caller's FormulaFields. Any error throws FormulaError carrying its position.
 */
#include "formula.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace formula {

// Keeps the message both as a QString and as the std::runtime_error text, converted with
// toStdString.
FormulaError::FormulaError(const QString &message, int pos)
    : std::runtime_error(message.toStdString()), text(message), position(pos)
{
}

// For example, ("Facturas", "Fecha") gives [Facturas].[Fecha]. Names coming from the parser have
// passed isName, so they contain no bracket.
QString columnName(const QString &table, const QString &field)
{
    // Brackets name a column both in the windows' SQL dialect and in SQLite's own.
    return QLatin1Char('[') + table + QStringLiteral("].[") + field + QLatin1Char(']');
}

// For example, O'Neil becomes 'O''Neil'.
QString quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

namespace {

// ---- tokens ---------------------------------------------------------------------------------------------

enum class Tok {
    // Returned once the input is used up. take() stops advancing here, so asking again keeps
    // giving End.
    End,
    Field,       // {Table.Field}: a = table, b = field
    Formula,     // {@Name}: a = name
    Text,        // 'text' or "text": a = the text
    // The token's a field holds the digits as written.
    Number,      // value
    Word,        // a keyword, lower-cased in a
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Minus,
    Compare,     // a = "=", "<>", "<", ">", "<=", ">="
};

struct Token {
    Tok kind = Tok::End;
    // pos is the 0-based index of the token's first character, after blanks are skipped.
    int pos = 0;
    QString a;
    QString b;
    QVariant value;
};

[[noreturn]] void fail(int pos, const QString &what)
{
    // The message counts positions from 1, while the exception's position stays 0-based.
    throw FormulaError(QStringLiteral("Error en la fórmula de selección, posición %1: %2").arg(pos + 1).arg(what), pos);
}

// isLetter accepts any Unicode letter, so accented names pass.
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// For example, "Id_Cli" is a name, while "1A", "" and " Fecha" are not.
bool isName(const QString &s)
{
    if (s.isEmpty() || !isNameStart(s.at(0)))
        return false;
    for (QChar c : s) {
        if (!isNamePart(c))
            return false;
    }
    return true;
}

class Lexer {
public:
    // Only a reference to the text is kept, so the string must outlive the lexer. In compile it
    // does, because the parser lives only for that call.
    explicit Lexer(const QString &text) : m_s(text) {}

    // The next token; errors are found in reading order, as the parser asks for tokens.
    Token next()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        Token t;
        t.pos = int(m_i);
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s.at(m_i);
        // Every single-character token is decided here. Digits, names and anything else fall
        // through to the tests below.
        switch (c.unicode()) {
        case '{':
            return braced(t);
        case '\'':
        case '"':
            return text(t, c);
        case '(':
            return single(t, Tok::LParen);
        case ')':
            return single(t, Tok::RParen);
        case '[':
            return single(t, Tok::LBracket);
        case ']':
            return single(t, Tok::RBracket);
        case ',':
            return single(t, Tok::Comma);
        case '-':
            return single(t, Tok::Minus);
        case '=':
            t.kind = Tok::Compare;
            t.a = QStringLiteral("=");
            ++m_i;
            return t;
        case '<':
        // "<=", ">=" and "<>" become one token. ">" followed by "<" stays two tokens.
        case '>': {
            t.kind = Tok::Compare;
            t.a = c;
            ++m_i;
            if (m_i < m_s.size()) {
                const QChar d = m_s.at(m_i);
                if (d == QLatin1Char('=') || (c == QLatin1Char('<') && d == QLatin1Char('>'))) {
                    t.a += d;
                    ++m_i;
                }
            }
            return t;
        }
        default:
            break;
        }
        if (c.isDigit())
            return number(t);
        // Words are lower-cased, so AND, And and and all match the parser's keywords.
        if (isNameStart(c)) {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && isNamePart(m_s.at(m_i)))
                ++m_i;
            t.kind = Tok::Word;
            t.a = m_s.mid(start, m_i - start).toLower();
            return t;
        }
        // Any other character throws, for example a '+', or a '.' that does not follow digits.
        fail(t.pos, QStringLiteral("carácter no válido «%1»").arg(c));
    }

private:

    Token single(Token &t, Tok kind)
    {
        t.kind = kind;
        ++m_i;
        return t;
    }

    // The first '}' after the brace closes it, with no nesting. The inside is not trimmed, so "{
    // Facturas.Fecha}" fails because " Facturas" is not a name. "{A.B.C}" also fails, since the
    // field "B.C" contains a dot.
    Token braced(Token &t)
    {
        const qsizetype close = m_s.indexOf(QLatin1Char('}'), m_i + 1);
        if (close < 0)
            fail(t.pos, QStringLiteral("falta la llave de cierre «}»"));
        const QString inside = m_s.mid(m_i + 1, close - m_i - 1);
        m_i = close + 1;
        if (inside.startsWith(QLatin1Char('@'))) {
            const QString name = inside.mid(1);
            if (!isName(name))
                fail(t.pos, QStringLiteral("nombre de fórmula no válido {%1}").arg(inside));
            t.kind = Tok::Formula;
            t.a = name;
            return t;
        }
        const qsizetype dot = inside.indexOf(QLatin1Char('.'));
        const QString table = dot < 0 ? QString() : inside.left(dot);
        const QString field = dot < 0 ? QString() : inside.mid(dot + 1);
        if (!isName(table) || !isName(field))
            fail(t.pos, QStringLiteral("nombre de campo no válido {%1}").arg(inside));
        t.kind = Tok::Field;
        t.a = table;
        t.b = field;
        return t;
    }

    // The other kind of quote is ordinary text inside, so "a'b" gives a'b. 'it''s' gives it's.
    Token text(Token &t, QChar quote)
    {
        QString value;
        ++m_i;
        for (;;) {
            // An unclosed text is reported at its opening quote.
            if (m_i >= m_s.size())
                fail(t.pos, QStringLiteral("texto sin cerrar"));
            const QChar c = m_s.at(m_i++);
            if (c == quote) {
                // A doubled quote stands for one quote inside the text.
                if (m_i < m_s.size() && m_s.at(m_i) == quote) {
                    value += quote;
                    ++m_i;
                    continue;
                }
                break;
            }
            value += c;
        }
        t.kind = Tok::Text;
        t.a = value;
        return t;
    }

    // A dot counts only when a digit follows it, so "12." reads 12 and then fails on the '.'. An
    // integer too large for qlonglong fails toLongLong and is kept as a double instead.
    Token number(Token &t)
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && m_s.at(m_i).isDigit())
            ++m_i;
        bool decimal = false;
        if (m_i + 1 < m_s.size() && m_s.at(m_i) == QLatin1Char('.') && m_s.at(m_i + 1).isDigit()) {
            decimal = true;
            ++m_i;
            while (m_i < m_s.size() && m_s.at(m_i).isDigit())
                ++m_i;
        }
        const QString digits = m_s.mid(start, m_i - start);
        t.kind = Tok::Number;
        t.a = digits;
        bool ok = false;
        if (!decimal) {
            const qlonglong n = digits.toLongLong(&ok);
            if (ok)
                t.value = n;
        }
        if (!ok)
            t.value = digits.toDouble();
        return t;
    }

    const QString &m_s;
    qsizetype m_i = 0;
};

// ---- parser ---------------------------------------------------------------------------------------------

// What an expression yields: a truth value (a comparison), a plain value (a literal), or either (a field or
// a formula field, whose type the formula does not show).
enum class Kind { Truth, Value, Any };

// sql is the fragment, and params holds its values in the order of its ? marks. pos is where the
// expression started, used in error messages.
struct Expr {
    QString sql;
    QVariantList params;
    Kind kind = Kind::Any;
    int pos = 0;
};

class Parser {
public:
    // The first token is read here, so an error at the very start of the text throws from the
    // constructor.
    Parser(const QString &text, const FormulaFields &fields) : m_lexer(text), m_fields(fields)
    {
        m_current = m_lexer.next();
    }

    // A formula that is empty or only blanks gives a default Condition. A lone field or {@Name} is
    // accepted as a condition, while a lone text or number is not.
    Condition run()
    {
        Condition c;
        if (peek().kind == Tok::End)
            return c;
        Expr e = orExpr();
        // For example, "{A.B} = 1 2" stops here, and so does a chained "{A.B} = 1 = 2".
        if (peek().kind != Tok::End)
            fail(peek().pos, QStringLiteral("sobra texto al final de la fórmula"));
        requireTruth(e);
        c.sql = e.sql;
        c.params = e.params;
        return c;
    }

private:
    const Token &peek() const { return m_current; }
    Token take()
    {
        Token t = m_current;
        if (t.kind != Tok::End)
            m_current = m_lexer.next();
        return t;
    }
    bool atWord(const char *word) const { return peek().kind == Tok::Word && peek().a == QLatin1String(word); }

    Token expect(Tok kind, const QString &what)
    {
        if (peek().kind != kind)
            fail(peek().pos, QStringLiteral("se esperaba %1").arg(what));
        return take();
    }

    void expectWord(const char *word)
    {
        if (!atWord(word))
            fail(peek().pos, QStringLiteral("se esperaba «%1»").arg(QLatin1String(word)));
        take();
    }

    // Kind::Any passes both this check and requireValue, because the type of a field is not known
    // here.
    static void requireTruth(const Expr &e)
    {
        if (e.kind == Kind::Value)
            fail(e.pos, QStringLiteral("se esperaba una condición"));
    }

    static void requireValue(const Expr &e)
    {
        if (e.kind == Kind::Truth)
            fail(e.pos, QStringLiteral("se esperaba un valor"));
    }

    // Left parameters come before right ones, matching the order of the ? marks in the joined
    // text. For comparisons, op is the formula's own operator, which is also valid SQL.
    static Expr join(const Expr &l, const char *op, const Expr &r)
    {
        Expr e;
        e.pos = l.pos;
        e.kind = Kind::Truth;
        e.sql = l.sql + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + r.sql;
        e.params = l.params + r.params;
        return e;
    }

    Expr orExpr()
    {
        Expr l = andExpr();
        while (atWord("or")) {
            take();
            Expr r = andExpr();
            // The types are checked only after the right side has parsed, so a syntax error on the
            // right is reported before a type error on the left.
            requireTruth(l);
            requireTruth(r);
            l = join(l, "OR", r);
        }
        return l;
    }

    Expr andExpr()
    {
        Expr l = notExpr();
        while (atWord("and")) {
            take();
            Expr r = notExpr();
            requireTruth(l);
            requireTruth(r);
            // An OR inside an AND keeps its own parentheses from the formula, so precedence already holds.
            l = join(l, "AND", r);
        }
        return l;
    }

    Expr notExpr()
    {
        // NOT covers the whole comparison that follows, so "not {A.B} = 1" negates the equality.
        // Repeated nots nest.
        if (atWord("not")) {
            const int pos = take().pos;
            Expr inner = notExpr();
            requireTruth(inner);
            Expr e;
            e.pos = pos;
            e.kind = Kind::Truth;
            e.sql = QStringLiteral("NOT ") + inner.sql;
            e.params = inner.params;
            return e;
        }
        return comparison();
    }

    Expr comparison()
    {
        Expr l = operand();
        if (peek().kind == Tok::Compare) {
            const QString op = take().a;
            Expr r = operand();
            requireValue(l);
            requireValue(r);
            // Only one comparison is taken. Anything left over is caught as trailing text by run.
            return join(l, op.toLatin1().constData(), r);
        }
        if (atWord("like")) {
            take();
            requireValue(l);
            return like(l);
        }
        if (atWord("in")) {
            take();
            requireValue(l);
            return range(l);
        }
        return l;
    }

    Expr operand()
    {
        const Token t = peek();
        Expr e;
        e.pos = t.pos;
        switch (t.kind) {
        case Tok::Field:
            take();
            e.sql = columnName(t.a, t.b);
            e.kind = Kind::Any;
            return e;
        case Tok::Formula: {
            take();
            // An empty FormulaFields, a name it does not know, and blank SQL all count as a
            // missing formula field.
            const std::optional<QString> sql = m_fields ? m_fields(t.a) : std::nullopt;
            if (!sql || sql->trimmed().isEmpty())
                fail(t.pos, QStringLiteral("el informe no tiene la fórmula {@%1}").arg(t.a));
            // The parentheses keep the supplied SQL a single operand inside any surrounding AND or
            // OR.
            e.sql = QLatin1Char('(') + *sql + QLatin1Char(')');
            e.kind = Kind::Any;
            return e;
        }
        // Literal texts and numbers never enter the SQL text. They become ? marks with their
        // values in params.
        case Tok::Text:
            take();
            e.sql = QStringLiteral("?");
            e.params.append(t.a);
            e.kind = Kind::Value;
            return e;
        case Tok::Number:
            take();
            e.sql = QStringLiteral("?");
            e.params.append(t.value);
            e.kind = Kind::Value;
            return e;
        // A minus is accepted only directly before a number literal, so "-{A.B}" fails. An integer
        // stays an integer when negated; otherwise the value becomes a negative double.
        case Tok::Minus: {
            take();
            const Token n = expect(Tok::Number, QStringLiteral("un número después de «-»"));
            e.sql = QStringLiteral("?");
            e.params.append(n.value.typeId() == QMetaType::LongLong ? QVariant(-n.value.toLongLong())
                                                                       : QVariant(-n.value.toDouble()));
            e.kind = Kind::Value;
            return e;
        }
        case Tok::LParen: {
            take();
            Expr inner = orExpr();
            expect(Tok::RParen, QStringLiteral("«)»"));
            e.sql = QLatin1Char('(') + inner.sql + QLatin1Char(')');
            e.params = inner.params;
            // The kind is carried through, so ({A.B} = 1) is still a condition and ('x') is still
            // a value.
            e.kind = inner.kind;
            return e;
        }
        case Tok::End:
            fail(t.pos, QStringLiteral("la fórmula termina antes de tiempo"));
        // This covers a keyword in operand position, as in "and {A.B}". It also covers any bare
        // word such as true.
        case Tok::Word:
            fail(t.pos, QStringLiteral("no se esperaba «%1»").arg(t.a));
        default:
            fail(t.pos, QStringLiteral("se esperaba un campo, un texto o un número"));
        }
    }

    // like 'pattern' or like ["a", "b"]: * stands for any run of characters, ? for one character. A pattern
    // without wildcards is an equality, so that a list of document numbers can use the index.
    Expr like(const Expr &l)
    {
        QStringList patterns;
        // A list needs at least one text, and a trailing comma before ']' fails.
        if (peek().kind == Tok::LBracket) {
            take();
            patterns.append(expect(Tok::Text, QStringLiteral("un texto")).a);
            while (peek().kind == Tok::Comma) {
                take();
                patterns.append(expect(Tok::Text, QStringLiteral("un texto")).a);
            }
            expect(Tok::RBracket, QStringLiteral("«]»"));
        } else {
            patterns.append(expect(Tok::Text, QStringLiteral("un texto o una lista entre corchetes")).a);
        }

        QStringList plain;
        QStringList wild;
        for (const QString &p : std::as_const(patterns)) {
            if (p.contains(QLatin1Char('*')) || p.contains(QLatin1Char('?')))
                wild.append(p);
            else
                plain.append(p);
        }

        Expr e;
        e.pos = l.pos;
        e.kind = Kind::Truth;
        QStringList terms;
        // For example, like ["A1","B2","C*"] on [X].[Y] gives ([X].[Y] IN (?, ?) OR [X].[Y] LIKE ?
        // ESCAPE '\'), with the values A1, B2 and C%. The left side's params are added again for
        // each term because its SQL appears once in each.
        if (plain.size() == 1) {
            terms.append(l.sql + QStringLiteral(" = ?"));
            e.params += l.params;
            e.params.append(plain.first());
        } else if (plain.size() > 1) {
            QStringList marks;
            e.params += l.params;
            for (const QString &p : std::as_const(plain)) {
                marks.append(QStringLiteral("?"));
                e.params.append(p);
            }
            terms.append(l.sql + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        for (const QString &p : std::as_const(wild)) {
            terms.append(l.sql + QStringLiteral(" LIKE ? ESCAPE '\\'"));
            e.params += l.params;
            e.params.append(sqlPattern(p));
        }
        // With several terms the ORs are wrapped in parentheses, so an AND around the like cannot
        // split them.
        e.sql = terms.size() == 1 ? terms.first() : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        return e;
    }

    static QString sqlPattern(const QString &pattern)
    {
        QString out;
        out.reserve(pattern.size() + 4);
        for (QChar c : pattern) {
            switch (c.unicode()) {
            case '*':
                out += QLatin1Char('%');
                break;
            case '?':
                out += QLatin1Char('_');
                break;
            case '%':
            case '_':
            case '\\':
                out += QLatin1Char('\\');
                out += c;
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    // in DateTime (y, m, d, h, m, s) to DateTime (...): both ends included. Dates are stored as ISO text
    // without a time ('2008-05-31') or with one ('2008-05-31 10:00:00'), and compare as text. A lower end at
    // midnight is written as the bare date, which every stored value of that day reaches; the upper end
    // keeps its time, so that a stored date of that day (which sorts before it) is still inside.
    Expr range(const Expr &l)
    {
        const QDateTime from = dateTime();
        expectWord("to");
        const QDateTime to = dateTime();
        Expr e;
        e.pos = l.pos;
        e.kind = Kind::Truth;
        // l.sql appears twice, so its params are added before each bound value.
        e.sql = QLatin1Char('(') + l.sql + QStringLiteral(" >= ? AND ") + l.sql + QStringLiteral(" <= ?)");
        e.params = l.params;
        // For example, DateTime (2008,5,1,0,0,0) gives '2008-05-01', DateTime (2008,5,1,8,30,0)
        // gives '2008-05-01 08:30:00', and an upper DateTime (2008,5,31,0,0,0) gives '2008-05-31
        // 00:00:00'.
        e.params.append(from.time() == QTime(0, 0) ? from.date().toString(Qt::ISODate)
                                                   : from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        e.params += l.params;
        e.params.append(to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return e;
    }

    QDateTime dateTime()
    {
        const int pos = peek().pos;
        expectWord("datetime");
        expect(Tok::LParen, QStringLiteral("«(»"));
        QList<int> parts;
        for (;;) {
            const Token n = expect(Tok::Number, QStringLiteral("un número de la fecha"));
            // Every part must be an integer no larger than 9999, so 12.5 and 20080 both fail. A
            // leading zero as in 05 reads as 5.
            if (n.value.typeId() != QMetaType::LongLong || n.value.toLongLong() > 9999)
                fail(n.pos, QStringLiteral("número de fecha no válido"));
            parts.append(int(n.value.toLongLong()));
            if (peek().kind != Tok::Comma)
                break;
            take();
        }
        expect(Tok::RParen, QStringLiteral("«)»"));
        // Wrong part counts are reported at the DateTime word.
        if (parts.size() != 3 && parts.size() != 6)
            fail(pos, QStringLiteral("DateTime lleva año, mes y día, y opcionalmente hora, minuto y segundo"));
        const QDate date(parts.at(0), parts.at(1), parts.at(2));
        const QTime time = parts.size() == 6 ? QTime(parts.at(3), parts.at(4), parts.at(5)) : QTime(0, 0);
        // Impossible dates such as (2008,2,30) or a time of 24:00:00 fail here, and so does year
        // 0.
        if (parts.at(0) < 1 || !date.isValid() || !time.isValid())
            fail(pos, QStringLiteral("fecha no válida"));
        return QDateTime(date, time);
    }

    // The lexer is declared before m_current, so it already exists when the constructor body reads
    // the first token. m_fields is a reference, so the FormulaFields passed in must outlive the
    // parser, which holds during compile.
    Lexer m_lexer;
    const FormulaFields &m_fields;
    Token m_current;
};

}  // namespace

// Throws FormulaError on any lexical, syntax or type error, and gives an empty Condition for empty
// text.
Condition compile(const QString &text, const FormulaFields &formulaFields)
{
    return Parser(text, formulaFields).run();
}

}  // namespace formula
