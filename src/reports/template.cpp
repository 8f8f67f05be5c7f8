/*
 * Turns the JSON text of a report template into a Template and builds the SQL that fetches its
 * records. Template::load finds the file whatever its letter case, and parse hands the JSON object
 * to Reader. Reader fills the Template in place: it registers every field and formula name first,
 * then resolves each {placeholder} in bands, columns, groups and sub-report links to a part kind
 * or a field index. After reading, buildIndex rebuilds the same name-to-index map on the Template,
 * which indexOf uses later. query lists the fields, then the formulas, so column i of a result row
 * is name index i.
 */
#include "template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace report {

namespace {

// The data a {empresa.X} placeholder may name, in the spelling stored in the resulting part; the
// lookup ignores case, so {EMPRESA.nif} yields "Nif".
const QStringList kCompanyFields{QStringLiteral("Nombre"),    QStringLiteral("Titular"),   QStringLiteral("Nif"),
                                 QStringLiteral("Direccion"), QStringLiteral("CP"),        QStringLiteral("Localidad"),
                                 QStringLiteral("Provincia"), QStringLiteral("Telefono"),  QStringLiteral("Fax"),
                                 QStringLiteral("Registro")};

// Reads one template; every complaint names the template and what is wrong.
class Reader {
public:
    // Writes straight into t, which must outlive the reader; m_names starts empty for each
    // template.
    Reader(Template &t) : m_t(t) {}

    // Every validation error goes through here, so each message starts with the template's name
    // and the reading stops at the first problem.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("La plantilla de informe %1 no es válida: %2").arg(m_t.name, what));
    }

    // Order matters: names are registered before any band, column, group, total caption or
    // sub-report is read, because those resolve {Name} through m_names and would fail on a name
    // registered later.
    void read(const QJsonObject &root)
    {
        m_t.title = root.value(QLatin1String("title")).toString();
        m_t.landscape = root.value(QLatin1String("landscape")).toBool(false);
        const QJsonObject page = root.value(QLatin1String("page")).toObject();
        // Sizes are in millimetres and default to A4 portrait.
        m_t.pageWidth = page.value(QLatin1String("width")).toDouble(210);
        m_t.pageHeight = page.value(QLatin1String("height")).toDouble(297);
        m_t.margin = root.value(QLatin1String("margin")).toDouble(12);
        m_t.columnSize = root.value(QLatin1String("columnSize")).toDouble(8);
        // The margins on both sides must leave room for content: with A4's shorter side of 210,
        // the margin may be at most 70, since 3 × 70 = 210.
        if (m_t.pageWidth < 40 || m_t.pageHeight < 40 || m_t.margin < 0 || 3 * m_t.margin > qMin(m_t.pageWidth, m_t.pageHeight))
            fail(QStringLiteral("medidas de página no válidas"));
        if (m_t.columnSize <= 0 || m_t.columnSize > 72)
            fail(QStringLiteral("columnSize no válido"));
        m_t.company = root.value(QLatin1String("company")).toBool(true);
        m_t.pageNumbers = root.value(QLatin1String("pageNumbers")).toBool(true);
        m_t.hideWhenEmpty = root.value(QLatin1String("hideWhenEmpty")).toBool(true);

        const QJsonObject data = root.value(QLatin1String("data")).toObject();
        m_t.fields = pairs(data.value(QLatin1String("fields")), QStringLiteral("data.fields"));
        m_t.formulas = pairs(data.value(QLatin1String("formulas")), QStringLiteral("data.formulas"));
        m_t.from = sql(data.value(QLatin1String("from")));
        m_t.where = sql(data.value(QLatin1String("where")));
        m_t.groupBy = sql(data.value(QLatin1String("groupBy")));
        m_t.having = sql(data.value(QLatin1String("having")));
        m_t.orderBy = sql(data.value(QLatin1String("orderBy")));
        m_t.distinct = data.value(QLatin1String("distinct")).toBool(false);
        if (m_t.from.isEmpty())
            fail(QStringLiteral("falta data.from"));
        if (m_t.fields.isEmpty())
            fail(QStringLiteral("data.fields no tiene ningún campo"));
        // Fields take indices 0..n-1 and formulas n.. under an '@' prefix, so a field "Total" and
        // a formula "Total" do not clash: {Total} and {@Total} are distinct names.
        for (int i = 0; i < m_t.fields.size(); ++i)
            addName(m_t.fields.at(i).first, i);
        for (int i = 0; i < m_t.formulas.size(); ++i)
            addName(QLatin1Char('@') + m_t.formulas.at(i).first, int(m_t.fields.size()) + i);

        m_t.reportHeader = band(root.value(QLatin1String("reportHeader")), QStringLiteral("reportHeader"));
        m_t.pageHeader = band(root.value(QLatin1String("pageHeader")), QStringLiteral("pageHeader"));
        m_t.detail = band(root.value(QLatin1String("detail")), QStringLiteral("detail"));
        m_t.reportFooter = band(root.value(QLatin1String("reportFooter")), QStringLiteral("reportFooter"));
        m_t.pageFooter = band(root.value(QLatin1String("pageFooter")), QStringLiteral("pageFooter"));

        const QJsonArray columns = root.value(QLatin1String("columns")).toArray();
        for (const QJsonValue &v : columns)
            m_t.columns.append(column(v.toObject()));

        // Anything other than the two accepted words is rejected rather than defaulted; a missing
        // key means "page".
        const QString header = root.value(QLatin1String("columnHeader")).toString(QStringLiteral("page"));
        if (header != QLatin1String("page") && header != QLatin1String("group"))
            fail(QStringLiteral("columnHeader es \"page\" o \"group\""));
        m_t.columnHeaderAfterGroup = header == QLatin1String("group");

        const QJsonArray groups = root.value(QLatin1String("groups")).toArray();
        for (int i = 0; i < groups.size(); ++i)
            m_t.groups.append(group(groups.at(i).toObject(), QStringLiteral("groups[%1]").arg(i)));

        m_t.totals = root.value(QLatin1String("totals")).toBool(true);
        m_t.totalCaption = pattern(root.value(QLatin1String("totalCaption")).toString(QStringLiteral("TOTAL")),
                                   QStringLiteral("totalCaption"));

        const QJsonArray subs = root.value(QLatin1String("subreports")).toArray();
        for (const QJsonValue &v : subs) {
            const QJsonObject o = v.toObject();
            SubreportLink link;
            link.name = o.value(QLatin1String("name")).toString();
            link.column = o.value(QLatin1String("column")).toString();
            if (link.name.isEmpty() || link.column.isEmpty())
                fail(QStringLiteral("un sub-informe necesita name y column"));
            // The link's field must be a known name of this template, so a typo fails here rather
            // than when the sub-report runs.
            link.field = fieldIndex(o.value(QLatin1String("field")).toString(), QStringLiteral("el sub-informe ") + link.name);
            m_t.subreports.append(link);
        }
    }

private:
    void addName(const QString &name, int index)
    {
        // Braces are refused because pattern() would split a name such as "a}b" at the brace, so
        // it could never be named.
        if (name.isEmpty() || name.contains(QLatin1Char('{')) || name.contains(QLatin1Char('}')))
            fail(QStringLiteral("nombre de campo no válido «%1»").arg(name));
        // Names compare without letter case; "Importe" and "IMPORTE" count as one name and the
        // second fails.
        const QString key = name.toLower();
        if (m_names.contains(key))
            fail(QStringLiteral("el campo %1 está repetido").arg(name));
        m_names.insert(key, index);
    }

    // SQL may be written as one text or as a list of lines.
    static QString sql(const QJsonValue &v)
    {
        // A list such as ["a.id = b.id", "AND b.x > 0"] becomes "a.id = b.id AND b.x > 0". A value
        // that is neither a list nor a string gives an empty text, which callers treat as absent
        // or reject.
        if (v.isArray()) {
            QStringList lines;
            for (const QJsonValue &line : v.toArray())
                lines.append(line.toString());
            return lines.join(QLatin1Char(' ')).trimmed();
        }
        return v.toString().trimmed();
    }

    // Fields as an object {"Name": "expression"} or as a list of pairs [["Name", "expression"]], kept in order.
    QList<QPair<QString, QString>> pairs(const QJsonValue &v, const QString &where) const
    {
        QList<QPair<QString, QString>> out;
        // Both forms give (name, SQL expression) pairs; the list form keeps the order in which the
        // pairs are written.
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                out.append({it.key(), sql(it.value())});
        } else if (v.isArray()) {
            for (const QJsonValue &item : v.toArray()) {
                const QJsonArray pair = item.toArray();
                if (pair.size() != 2)
                    fail(QStringLiteral("%1: cada campo es [nombre, expresión]").arg(where));
                out.append({pair.at(0).toString(), sql(pair.at(1))});
            }
        } else if (!v.isUndefined() && !v.isNull()) {
            fail(QStringLiteral("%1 debe ser un objeto").arg(where));
        }
        // Checked after both forms, so an object value that is not a string or list fails here as
        // an empty expression.
        for (const auto &p : std::as_const(out)) {
            if (p.second.isEmpty())
                fail(QStringLiteral("%1: el campo %2 no tiene expresión").arg(where, p.first));
        }
        return out;
    }

    // Unknown or missing words fall back, so a misspelt "centre" aligns like the default and
    // raises no error.
    static Align align(const QJsonValue &v, Align fallback)
    {
        const QString a = v.toString();
        if (a == QLatin1String("right"))
            return Align::Right;
        if (a == QLatin1String("center"))
            return Align::Center;
        if (a == QLatin1String("left"))
            return Align::Left;
        return fallback;
    }

    // Formats such as "#,##0.00" or "0.00" are taken as numeric; columns with them default to
    // right alignment.
    static bool numericFormat(const QString &format)
    {
        return format.startsWith(QLatin1Char('#')) || format.startsWith(QLatin1Char('0'));
    }

    // A band is either a bare list of elements (height 0) or an object with height and elements; a
    // missing band yields an empty one.
    Band band(const QJsonValue &v, const QString &where)
    {
        Band b;
        QJsonArray elements;
        if (v.isArray()) {
            elements = v.toArray();
        } else if (v.isObject()) {
            b.height = v.toObject().value(QLatin1String("height")).toDouble(0);
            elements = v.toObject().value(QLatin1String("elements")).toArray();
        } else if (!v.isUndefined() && !v.isNull()) {
            fail(QStringLiteral("%1 debe ser una lista de elementos").arg(where));
        }
        // Each element's position label, such as "detail[2]", names the element in error messages.
        for (int i = 0; i < elements.size(); ++i)
            b.elements.append(element(elements.at(i).toObject(), QStringLiteral("%1[%2]").arg(where).arg(i)));
        return b;
    }

    Element element(const QJsonObject &o, const QString &where)
    {
        Element e;
        e.source = o.value(QLatin1String("text")).toString();
        // "field" wins over "text": {"field": "Nombre"} becomes the source "{Nombre}".
        if (o.contains(QLatin1String("field")))
            e.source = QLatin1Char('{') + o.value(QLatin1String("field")).toString() + QLatin1Char('}');
        e.pattern = pattern(e.source, where);
        e.format = o.value(QLatin1String("format")).toString();
        e.x = o.value(QLatin1String("x")).toDouble(0);
        e.y = o.value(QLatin1String("y")).toDouble(0);
        e.width = o.value(QLatin1String("width")).toDouble(0);
        e.height = o.value(QLatin1String("height")).toDouble(0);
        e.size = o.value(QLatin1String("size")).toDouble(9);
        e.bold = o.value(QLatin1String("bold")).toBool(false);
        e.italic = o.value(QLatin1String("italic")).toBool(false);
        e.wrap = o.value(QLatin1String("wrap")).toBool(false);
        e.frame = o.value(QLatin1String("frame")).toBool(false);
        e.rule = o.value(QLatin1String("rule")).toBool(false);
        e.align = align(o.value(QLatin1String("align")), Align::Left);
        if (e.size <= 0 || e.size > 72)
            fail(QStringLiteral("%1: tamaño de letra no válido").arg(where));
        return e;
    }

    Column column(const QJsonObject &o)
    {
        Column c;
        c.caption = o.value(QLatin1String("caption")).toString();
        const QString where = QStringLiteral("columna «%1»").arg(c.caption);
        c.source = o.value(QLatin1String("text")).toString();
        if (o.contains(QLatin1String("field")))
            c.source = QLatin1Char('{') + o.value(QLatin1String("field")).toString() + QLatin1Char('}');
        c.pattern = pattern(c.source, where);
        c.format = o.value(QLatin1String("format")).toString();
        // Column widths default to 20 and must be positive.
        c.width = o.value(QLatin1String("width")).toDouble(20);
        c.align = align(o.value(QLatin1String("align")), numericFormat(c.format) ? Align::Right : Align::Left);
        c.wrap = o.value(QLatin1String("wrap")).toBool(false);
        c.total = o.value(QLatin1String("total")).toBool(false);
        if (c.width <= 0)
            fail(QStringLiteral("%1: ancho no válido").arg(where));
        // Only a column whose whole pattern is one field can be summed: "{Importe}" qualifies,
        // while "Total {Importe}" (two parts) or "{sum(Importe)}" (a Sum part) fail. totalField
        // keeps that field's index.
        if (c.total) {
            if (c.pattern.size() != 1 || c.pattern.first().kind != TextPart::Field)
                fail(QStringLiteral("%1: sólo se suma una columna que muestra un campo").arg(where));
            c.totalField = c.pattern.first().index;
        }
        return c;
    }

    Group group(const QJsonObject &o, const QString &where)
    {
        Group g;
        g.key = pattern(o.value(QLatin1String("key")).toString(), where + QStringLiteral(".key"));
        // An empty or missing key string gives an empty pattern and fails; a literal key with no
        // placeholder passes.
        if (g.key.isEmpty())
            fail(QStringLiteral("%1 no tiene key").arg(where));
        g.header = band(o.value(QLatin1String("header")), where + QStringLiteral(".header"));
        g.footer = band(o.value(QLatin1String("footer")), where + QStringLiteral(".footer"));
        g.totals = o.value(QLatin1String("totals")).toBool(true);
        g.totalCaption = pattern(o.value(QLatin1String("totalCaption")).toString(QStringLiteral("Total")),
                                 where + QStringLiteral(".totalCaption"));
        g.newPage = o.value(QLatin1String("newPage")).toBool(false);
        return g;
    }

    int fieldIndex(const QString &name, const QString &where) const
    {
        // Trimmed and lowercased like the registered keys, so "{ Importe }" finds "importe"; -1
        // means unknown and fails.
        const int i = m_names.value(name.trimmed().toLower(), -1);
        if (i < 0)
            fail(QStringLiteral("%1 nombra el campo desconocido {%2}").arg(where, name));
        return i;
    }

    // Splits text into literal and placeholder parts. "Página {page} de {pages}" gives Literal
    // "Página ", Page, Literal " de ", Pages. There is no escape for '{'; a '}' outside braces
    // stays literal.
    TextPattern pattern(const QString &text, const QString &where) const
    {
        TextPattern out;
        QString literal;
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c != QLatin1Char('{')) {
                literal += c;
                ++i;
                continue;
            }
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0)
                fail(QStringLiteral("%1: falta «}» en «%2»").arg(where, text));
            // The text between the braces is trimmed before lookup; "{}" gives an empty name,
            // which no registered name matches, so it fails.
            const QString name = text.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
            // The literal gathered so far is flushed first so the parts keep the order of the
            // text.
            if (!literal.isEmpty()) {
                out.append({TextPart::Literal, literal, -1});
                literal.clear();
            }
            out.append(placeholder(name, where));
        }
        if (!literal.isEmpty())
            out.append({TextPart::Literal, literal, -1});
        return out;
    }

    TextPart placeholder(const QString &name, const QString &where) const
    {
        // The reserved words are checked before field names, so {page}, {pages}, {today} and
        // {count} always mean these parts even if a field has the same name.
        const QString lower = name.toLower();
        if (lower == QLatin1String("page"))
            return {TextPart::Page, QString(), -1};
        if (lower == QLatin1String("pages"))
            return {TextPart::Pages, QString(), -1};
        if (lower == QLatin1String("today"))
            return {TextPart::Today, QString(), -1};
        if (lower == QLatin1String("count"))
            return {TextPart::Count, QString(), -1};
        // "sum(Importe)" has 12 characters; mid(4, 7) takes "Importe", which must be a known field
        // or formula name.
        if (lower.startsWith(QLatin1String("sum(")) && lower.endsWith(QLatin1Char(')')))
            return {TextPart::Sum, QString(), fieldIndex(name.mid(4, name.size() - 5), where)};
        if (lower.startsWith(QLatin1String("empresa."))) {
            // mid(8) drops the eight characters of "empresa.".
            const QString field = name.mid(8);
            for (const QString &f : kCompanyFields) {
                if (f.compare(field, Qt::CaseInsensitive) == 0)
                    return {TextPart::Company, f, -1};
            }
            fail(QStringLiteral("%1: la empresa no tiene el dato %2").arg(where, field));
        }
        return {TextPart::Field, QString(), fieldIndex(name, where)};
    }

    Template &m_t;
    QHash<QString, int> m_names;
};

}  // namespace

// Rebuilds the same index that Reader checked, with the same '@' prefix and offsets. Reader has
// already rejected duplicates, so no insert overwrites another.
void Template::buildIndex()
{
    m_index.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).first.toLower(), i);
    for (int i = 0; i < formulas.size(); ++i)
        m_index.insert(QLatin1Char('@') + formulas.at(i).first.toLower(), int(fields.size()) + i);
}

// Returns -1 for an unknown name; a formula is looked up as "@Name".
int Template::indexOf(const QString &name) const
{
    return m_index.value(name.trimmed().toLower(), -1);
}

// Takes the formula name without '@' and ignores letter case; the first matching formula wins.
std::optional<QString> Template::formulaExpression(const QString &name) const
{
    for (const auto &f : formulas) {
        if (f.first.compare(name, Qt::CaseInsensitive) == 0)
            return f.second;
    }
    return std::nullopt;
}

// Lets the selection formula refer to the template's formulas by name through formulaExpression.
formula::Condition Template::select(const QString &selectionFormula) const
{
    return formula::compile(selectionFormula, [this](const QString &name) { return formulaExpression(name); });
}

// Builds one SELECT from the template's clauses, the compiled selection condition and, for a
// sub-report, a link column. The link column adds a "?" parameter whose value must be bound by the
// caller.
QString Template::query(const formula::Condition &condition, const QString &linkColumn) const
{
    QStringList values;
    for (const auto &f : fields)
        values.append(f.second);
    // Formula expressions are wrapped in parentheses so an expression like "a + b" stays one
    // select item whatever surrounds it.
    for (const auto &f : formulas)
        values.append(QLatin1Char('(') + f.second + QLatin1Char(')'));

    // Each condition is parenthesised before the ANDs, so a template where "a = 1 OR b = 2" and a
    // selection "c > 3" give WHERE (a = 1 OR b = 2) AND (c > 3), not a mixed OR.
    QStringList conditions;
    if (!where.isEmpty())
        conditions.append(QLatin1Char('(') + where + QLatin1Char(')'));
    if (!condition.isEmpty())
        conditions.append(QLatin1Char('(') + condition.sql + QLatin1Char(')'));
    if (!linkColumn.isEmpty())
        conditions.append(QLatin1Char('(') + linkColumn + QStringLiteral(") = ?"));

    QString sql = QStringLiteral("SELECT ");
    if (distinct)
        sql += QStringLiteral("DISTINCT ");
    sql += values.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM ") + from;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    if (!groupBy.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groupBy;
    if (!having.isEmpty())
        sql += QStringLiteral(" HAVING ") + having;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql;
}

Template Template::parse(const QByteArray &text, const QString &name)
{
    Template t;
    t.name = name;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        // The line of the offset, so that the person editing the file finds the place.
        const int line = int(text.left(error.offset).count('\n')) + 1;
        throw ReportError(QStringLiteral("La plantilla de informe %1 no es válida: %2 en la línea %3")
                              .arg(name, error.errorString())
                              .arg(line));
    }
    if (!doc.isObject())
        throw ReportError(QStringLiteral("La plantilla de informe %1 no es válida: no es un objeto JSON").arg(name));
    // The index is built only after reading succeeds, so indexOf works on parsed templates.
    Reader(t).read(doc.object());
    t.buildIndex();
    return t;
}

QString Template::resolvePath(const QString &path)
{
    QString p = path;
    // Windows-style paths such as "Informes\\factura.rpt" are accepted on every platform.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(p).isFile())
        return p;
    // File names of report templates are found whatever their letter case: "vornafacventa2.rpt" and
    // "VORNAFACVENTA2.rpt" are one file.
    const QFileInfo info(p);
    const QDir dir = info.dir();
    // Only the file name is matched without case; the directory must exist with the spelling
    // given.
    if (!dir.exists())
        return QString();
    // When the exact path is not a file, the directory is scanned and the first entry whose name
    // equals the requested one without case is returned; an empty string means not found.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

Template Template::load(const QString &path)
{
    const QString found = resolvePath(path);
    // Messages use the file name as the caller wrote it, not the spelling found on disk.
    const QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (found.isEmpty())
        throw ReportError(QStringLiteral("No se encuentra la plantilla de informe %1").arg(QDir::toNativeSeparators(path)));
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se puede leer la plantilla de informe %1: %2")
                              .arg(QDir::toNativeSeparators(found), file.errorString()));
    Template t = parse(file.readAll(), name);
    // path keeps the spelling found on disk, so sub-reports can be looked up next to the actual
    // file.
    t.path = found;
    return t;
}

}  // namespace report
