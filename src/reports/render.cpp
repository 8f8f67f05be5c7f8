/*
 * Turns a report template and the rows of its query into pages of placed texts, lines and boxes,
 * then paints those pages on a PDF file or a printer. Report::run resolves the selection formula,
 * reads the rows and the company data, and hands them to a Layout, which walks the template from
 * top to bottom: page header, report header, groups, detail rows with column tables and
 * sub-reports, totals and footers. The Layout keeps one moving position m_y on the last page and
 * breaks to a new page through need(), redrawing the current table's captions from m_tableHeader.
 * Page numbers are written as marks and filled in once all pages exist, and painting scales the
 * page units to the device.
 */
#include "render.h"

#include <cmath>

#include "platform/data/database.h"
#include "platform/data/format.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <functional>
#include <memory>

namespace report {

namespace {

// Date printed where a template asks for today; left invalid it means the current date, read when
// each layout is built.
QDate g_today;

// Stand-ins for the page number and the page count until the last page is known.
const QChar kPageMark(0xE000);
// Single characters, so texts holding them can be measured and placed now and the numbers put in
// their place later.
const QChar kPagesMark(0xE001);

// Millimetres to page units; every position and size kept in page items is in page units.
constexpr double kMm = Report::kUnitsPerMm;

// Builds the letter for a size in points: sans-serif families tried in order, no hinting, so
// widths measured here match what is painted. A size of 8.5 becomes a pixel size of 85, and any
// size under 0.05 still gets 1.
QFont fontFor(double size, bool bold, bool italic)
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    // Sizes are set in page units (tenths of a point) so that texts measure the same on every device.
    f.setPixelSize(qMax(1, qRound(size * 10)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Every text is top-aligned; Left and any other value fall to the left edge.
int alignFlags(Align a)
{
    switch (a) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// Only values stored as numbers count; a string of digits is not a number here.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A stored value as the report shows it: with the column's format, or else dates as dd/mm/yyyy and numbers
// with a decimal comma.
QString formatValue(const QVariant &v, const QString &format)
{
    // Invalid and null values print as nothing, not as zero.
    if (!v.isValid() || v.isNull())
        return QString();
    // For the money format a string that reads as a number after trimming is printed as money too;
    // one that does not falls to the general formatter below.
    if (format == QLatin1String("#,##0.00")) {
        if (isNumber(v))
            return fmt::money(v.toDouble());
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return fmt::money(d);
    }
    if (!format.isEmpty())
        return fmt::format(v, format);
    // Without a format, doubles go through fmt::plainNumber; other numbers and types print as
    // QVariant text.
    if (v.typeId() == QMetaType::Double)
        return fmt::plainNumber(v.toDouble());
    if (v.typeId() == QMetaType::QString) {
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
        const QString text = v.toString();
        // Size and the dash are checked before the regular expression. "2024-04-01 13:45:10"
        // prints as 01/04/2024 13:45; "2024-04-01 00:00" and a bare date print the date alone,
        // since mid(11, 5) is then "00:00" or empty.
        if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && iso.match(text).hasMatch()) {
            // A text shaped like a date that parseIsoDate rejects prints unchanged.
            if (const auto d = fmt::parseIsoDate(text.left(10))) {
                const QString time = text.mid(11, 5);
                return fmt::boxDate(*d)
                       + (time.isEmpty() || time == QLatin1String("00:00") ? QString() : QLatin1Char(' ') + time);
            }
        }
        return text;
    }
    return v.toString();
}

// The period a selection formula picks by date ("{Facturas.Fecha} in DateTime (2024,04,01,00,00,00) to
// DateTime (2024,05,20,00,00,00)") as a listing prints it: "Del 01/04/2024 al 20/05/2024"; "" for none.
QString periodOf(const QString &selectionFormula)
{
    // Only the first "in DateTime (...) to DateTime (...)" in the formula is read, in any letter
    // case; of each DateTime only year, month and day are taken, the rest of the first one skipped
    // up to its closing parenthesis.
    static const QRegularExpression range(
        QStringLiteral(R"(\bin\s+DateTime\s*\(\s*(\d{4})\s*,\s*(\d{1,2})\s*,\s*(\d{1,2})[^)]*\)\s*to\s+DateTime\s*\()"
                       R"(\s*(\d{4})\s*,\s*(\d{1,2})\s*,\s*(\d{1,2}))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = range.match(selectionFormula);
    if (!m.hasMatch())
        return QString();
    const QDate from(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QDate to(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // Numbers that make no date, such as month 13, give no period rather than a wrong one.
    if (!from.isValid() || !to.isValid())
        return QString();
    return QStringLiteral("Del %1 al %2").arg(fmt::boxDate(from), fmt::boxDate(to));
}

// Null counts as zero; text is read through fmt::val.
double number(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (isNumber(v))
        return v.toDouble();
    return fmt::val(v.toString());
}

// The records a band speaks of: the range summed by {sum(...)} and counted by {count}, and the record whose
// fields it shows.
struct Scope {
    // With no rows, fields print nothing while sums and counts give zero.
    const QList<QVariantList> *rows = nullptr;
    qsizetype first = 0;
    qsizetype last = 0;   // one past the range
    // -1 when no record is shown; field parts then print empty.
    qsizetype current = -1;
};

}  // namespace

// One Layout fills one Report from one call to run. It keeps references to the report and the main
// template, which must outlive it, and caches font metrics and sub-report templates for the run.
class Layout {
public:
    // The page is turned for landscape and the same margin is kept on all four sides; the body's
    // lower edge is set in run, once the footer's height is known. Example: a 210 x 297 mm page in
    // landscape with a 10 mm margin gives a 277 mm wide body.
    Layout(Report &out, const Template &main, std::shared_ptr<Database> db, const QHash<QString, QString> &company)
        : m_out(out), m_main(main), m_db(std::move(db)), m_company(company)
    {
        const double w = main.landscape ? main.pageHeight : main.pageWidth;
        const double h = main.landscape ? main.pageWidth : main.pageHeight;
        m_out.m_pageMm = QSizeF(w, h);
        m_out.m_title = main.title;
        m_left = main.margin * kMm;
        m_width = (w - 2 * main.margin) * kMm;
        m_top = main.margin * kMm;
        m_pageBottom = (h - main.margin) * kMm;
        const QDate today = g_today.isValid() ? g_today : QDate::currentDate();
        m_today = fmt::boxDate(today);
    }

    // The period a listing covers ("Del 01/04/2024 al 20/05/2024"), printed under its title.
    void setPeriod(const QString &period) { m_period = period; }

    // Order matters: the footer is measured before the first page so that need() breaks above it,
    // and page marks are resolved only after the last page exists, when the page count is known.
    void run(const QList<QVariantList> &rows)
    {
        // Kept as a pointer so page headers and footers, drawn on each new page, can show the
        // whole set and the current main record.
        m_mainRows = &rows;
        m_mainCurrent = rows.isEmpty() ? -1 : 0;
        m_bodyBottom = m_pageBottom - footerHeight();
        startPage();
        section(m_main, rows, true);
        finishPage();
        resolvePageMarks();
    }

private:
    // ---- measuring -------------------------------------------------------------------------------------

    const QFontMetricsF &metrics(double size, bool bold, bool italic)
    {
        // The key packs the size in tenths with two style bits: 8.5 points bold gives 85 * 4 + 2 =
        // 342. Metrics live behind shared pointers so the returned reference stays valid when the
        // hash grows.
        const int key = qRound(size * 10) * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
        auto it = m_metrics.find(key);
        if (it == m_metrics.end())
            it = m_metrics.insert(key, std::make_shared<QFontMetricsF>(fontFor(size, bold, italic)));
        return *it.value();
    }

    double lineHeight(double size, bool bold = false) { return metrics(size, bold, false).height(); }

    // A text item at (x, y) of width w: one line cut to the width, or wrapped onto as many lines as it needs.
    PageItem textItem(const QString &text, double x, double y, double w, double size, bool bold, bool italic, bool wrap,
                      Align align)
    {
        const QFontMetricsF &fm = metrics(size, bold, italic);
        PageItem item;
        item.kind = PageItem::Text;
        item.size = size;
        item.bold = bold;
        item.italic = italic;
        item.wrap = wrap;
        item.align = align;
        double h = fm.height();
        if (wrap) {
            // Height comes from laying the text out at width w with room for any number of lines,
            // and never falls under one line.
            const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), alignFlags(align) | Qt::TextWordWrap, text);
            h = qMax(h, r.height());
            item.text = text;
        } else {
            // An unwrapped text is cut with an ellipsis at the right only when it is wider than w.
            item.text = fm.horizontalAdvance(text) > w ? fm.elidedText(text, Qt::ElideRight, w) : text;
        }
        item.rect = QRectF(x, y, w, h);
        return item;
    }

    // A text that must show whole in a width: as it is when it fits; on further lines when it has words to
    // break at; else in a smaller letter (down to 5 points) so that it is not cut.
    PageItem wholeTextItem(const QString &text, double x, double y, double w, double size, bool bold, Align align)
    {
        // Example: a caption at 8 points a little too wide, with no blank inside, is tried at 7.5,
        // 7, 6.5 and so on until it fits or the loop stops near 5.
        const double ancho = metrics(size, bold, false).horizontalAdvance(text);
        if (ancho <= w || text.isEmpty())
            return textItem(text, x, y, w, size, bold, false, false, align);
        // Blanks only at the ends do not count as a place to break.
        if (text.trimmed().contains(QLatin1Char(' ')))
            return textItem(text, x, y, w, size, bold, false, true, align);
        double menor = size;
        while (menor > 5 && metrics(menor, bold, false).horizontalAdvance(text) > w)
            menor -= 0.5;
        const double necesita = metrics(menor, bold, false).horizontalAdvance(text);
        // Still wider at the smallest letter: it runs a little past its width rather than lose letters.
        return textItem(text, x, y, qMax(w, necesita), menor, bold, false, false, align);
    }

    // ---- texts -----------------------------------------------------------------------------------------

    QString evaluate(const TextPattern &pattern, const QString &format, const Scope &s) const
    {
        // Builds a text for the scope: fields read column p.index of s.current, sums add p.index
        // over the range with the same format, count is last - first, company values come from the
        // company row (empty when missing), and page parts leave marks for resolvePageMarks.
        QString out;
        for (const TextPart &p : pattern) {
            switch (p.kind) {
            case TextPart::Literal:
                out += p.text;
                break;
            case TextPart::Field:
                // No record in the scope, as on a page header of an empty listing, leaves the
                // field out.
                if (s.rows && s.current >= 0 && s.current < s.rows->size())
                    out += formatValue(s.rows->at(s.current).value(p.index), format);
                break;
            case TextPart::Sum:
                out += formatValue(sum(s, p.index, format), format);
                break;
            case TextPart::Count:
                out += QString::number(s.last - s.first);
                break;
            case TextPart::Company:
                out += m_company.value(p.text);
                break;
            case TextPart::Page:
                out += kPageMark;
                break;
            case TextPart::Pages:
                out += kPagesMark;
                break;
            case TextPart::Today:
                out += m_today;
                break;
            }
        }
        return out;
    }

    // A band's text, leaving out every label whose value is empty: the text is cut into pieces at runs of two
    // or more blanks and at line breaks ("Tel. {Telefono}   Móvil {Movil}   Fax {Fax}"), and a piece whose
    // fields are all empty is not printed, its label with it.
    QString evaluateLabelled(const TextPattern &pattern, const QString &format, const Scope &s) const
    {
        // Example: "Tel. {Telefono}   Fax {Fax}" with no fax gives two pieces, the second with
        // separator "   "; the second is dropped and the result is the phone part alone, with no
        // trailing blanks.
        struct Piece {
            QString separator;  // what stood before it
            TextPattern parts;
        };
        static const QRegularExpression corte(QStringLiteral(" {2,}|\n"));
        QList<Piece> pieces(1);
        for (const TextPart &p : pattern) {
            if (p.kind != TextPart::Literal) {
                // Fields, sums and other parts join the piece being built; only literals are cut.
                pieces.last().parts.append(p);
                continue;
            }
            qsizetype from = 0;
            auto it = corte.globalMatch(p.text);
            while (it.hasNext()) {
                const auto m = it.next();
                if (m.capturedStart() > from)
                    pieces.last().parts.append(TextPart{TextPart::Literal, p.text.mid(from, m.capturedStart() - from), -1});
                // Each break opens a new piece that remembers the break text, so kept pieces are
                // joined by the very blanks or line break that stood between them.
                pieces.append(Piece{m.captured(), {}});
                from = m.capturedEnd();
            }
            if (from < p.text.size())
                pieces.last().parts.append(TextPart{TextPart::Literal, p.text.mid(from), -1});
        }
        QString out;
        bool first = true;
        for (const Piece &piece : std::as_const(pieces)) {
            bool fields = false, value = false;
            for (const TextPart &p : piece.parts) {
                if (p.kind == TextPart::Field) {
                    fields = true;
                    // Each field is evaluated alone; a field holding only blanks counts as empty.
                    value = value || !evaluate(TextPattern{p}, format, s).trimmed().isEmpty();
                }
            }
            // Pieces without fields, pure labels or sums, are kept unless their text comes out
            // empty.
            if (fields && !value)
                continue;
            const QString text = evaluate(piece.parts, format, s);
            if (text.isEmpty())
                continue;
            // A separator is written only between printed pieces, so a dropped first piece leaves
            // no leading gap.
            if (!first)
                out += piece.separator;
            out += text;
            first = false;
        }
        return out;
    }

    // The sum of a field over the scope, as a reader checking the column by hand adds it: each amount as it
    // is printed with the format (rounded to its decimals), added in ten-thousandths so that no binary
    // fraction creeps into the total.
    static double sum(const Scope &s, int field, const QString &format = QString())
    {
        // Example with format "#,##0.00": values 0.1 and 0.2 print with two decimals, are read
        // back as 0.1 and 0.2, and add 1000 + 2000 = 3000 ten-thousandths, so the total is 0.3. No
        // rows gives 0, and the range is cut at the end of the rows.
        if (!s.rows)
            return 0;
        qint64 diezmilesimas = 0;
        for (qsizetype i = s.first; i < s.last && i < s.rows->size(); ++i) {
            const QVariant v = s.rows->at(i).value(field);
            // Null values are skipped; anything else starts from number(v), which the printed text
            // replaces whenever it parses back.
            if (!v.isValid() || v.isNull())
                continue;
            double importe = number(v);
            // What is printed, read back: a text the file holds and prints as it is keeps its decimal point.
            const QString texto = formatValue(v, format);
            const bool crudo = format.isEmpty() && v.typeId() == QMetaType::QString;
            if (const auto impreso = crudo ? fmt::parseStoredNumber(texto) : fmt::parseNumber(texto))
                importe = *impreso;
            // Each amount is rounded to whole ten-thousandths before adding, so the total is exact
            // to four decimals.
            diezmilesimas += std::llround(importe * 10000.0);
        }
        return double(diezmilesimas) / 10000.0;
    }

    // ---- pages -----------------------------------------------------------------------------------------

    double footerHeight()
    {
        // Measured with an empty scope and no output list: only heights are needed, before any row
        // is placed.
        Scope none;
        double h = 0;
        if (!m_main.pageFooter.isEmpty())
            h += bandItems(m_main.pageFooter, none, nullptr);
        // Reserves one 7.5-point line plus 1.5 mm for the "Página n de m" line.
        if (m_main.pageNumbers)
            h += lineHeight(7.5) + 1.5 * kMm;
        return h;
    }

    void startPage()
    {
        // A page is appended before anything is placed, since add() always writes to the last
        // page.
        m_out.m_pages.append(Page());
        m_y = m_top;
        if (m_main.company)
            companyBlock();
        else if (!m_main.title.isEmpty())
            titleLine();
        if (!m_main.pageHeader.isEmpty()) {
            // The page header sees all main rows and the main record being laid out, so sums and
            // counts cover the whole listing and fields show that record.
            Scope s{m_mainRows, 0, m_mainRows ? m_mainRows->size() : 0, m_mainCurrent};
            // Placed without a break check: a page header never starts another page.
            placeBand(m_main.pageHeader, s, false);
        }
        // Set before the table header runs, so need() inside it finds the page empty and does not
        // break again; set again after, so the body's top is under the captions.
        m_bodyTop = m_y;
        if (m_tableHeader)
            m_tableHeader();
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        Page &page = m_out.m_pages.last();
        // The footer stands at a fixed place, 1.5 mm under the body's lower edge, however full the
        // page is.
        double y = m_bodyBottom + 1.5 * kMm;
        if (!m_main.pageFooter.isEmpty()) {
            Scope s{m_mainRows, 0, m_mainRows ? m_mainRows->size() : 0, m_mainCurrent};
            double h = 0;
            QList<PageItem> items;
            h = bandItems(m_main.pageFooter, s, &items);
            for (PageItem &item : items) {
                item.rect.translate(0, y);
                page.items.append(item);
            }
            y += h;
        }
        if (m_main.pageNumbers) {
            // The marks are replaced once all pages exist, giving for example "Página 2 de 5".
            const QString text = QStringLiteral("Página %1 de %2").arg(kPageMark).arg(kPagesMark);
            page.items.append(textItem(text, m_left, y, m_width, 7.5, false, false, false, Align::Right));
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // Starts a new page when h does not fit under the current position, unless the page has nothing yet.
    void need(double h)
    {
        // The 0.01 allowance makes a band taller than the whole body print on an empty page
        // instead of breaking forever.
        if (m_y + h > m_bodyBottom && m_y > m_bodyTop + 0.01)
            newPage();
    }

    void add(const PageItem &item) { m_out.m_pages.last().items.append(item); }

    void line(double x1, double y1, double x2, double y2)
    {
        PageItem item;
        item.kind = PageItem::Line;
        item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        add(item);
    }

    void companyBlock()
    {
        // Under 120 mm of body the company lines take the full width and the title goes below,
        // centred; else they take 60 % on the left and the title sits in the other 40 % on the
        // right. Example: a 190 mm body gives a 114 mm block and a 76 mm title.
        const double narrow = m_width < 120 * kMm;
        const double blockWidth = narrow ? m_width : m_width * 0.6;
        const double top = m_y;
        double y = top;
        auto put = [&](const QString &text, double size, bool bold) {
            // Empty lines are skipped so the block has no gaps.
            if (text.trimmed().isEmpty())
                return;
            add(textItem(text, m_left, y, blockWidth, size, bold, false, false, Align::Left));
            y += lineHeight(size, bold);
        };
        const auto c = [this](const char *name) { return m_company.value(QLatin1String(name)).trimmed(); };
        put(c("Nombre"), 12, true);
        put(c("Titular"), 8.5, false);
        put(c("Direccion"), 8.5, false);
        // Postcode and town, then the province in parentheses only when it differs from the town
        // ignoring letter case.
        QString place = (c("CP") + QLatin1Char(' ') + c("Localidad")).trimmed();
        if (!c("Provincia").isEmpty() && c("Provincia").compare(c("Localidad"), Qt::CaseInsensitive) != 0)
            place += (place.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1Char('(') + c("Provincia") + QLatin1Char(')');
        put(place, 8.5, false);
        QString phones;
        if (!c("Telefono").isEmpty())
            phones = QStringLiteral("Tel. ") + c("Telefono");
        if (!c("Fax").isEmpty())
            phones += (phones.isEmpty() ? QString() : QStringLiteral("   ")) + QStringLiteral("Fax ") + c("Fax");
        put(phones, 8.5, false);
        if (!c("Nif").isEmpty())
            put(QStringLiteral("NIF: ") + c("Nif"), 8.5, false);

        if (!m_main.title.isEmpty()) {
            if (narrow) {
                y += 1 * kMm;
                add(textItem(m_main.title, m_left, y, m_width, 12, true, false, true, Align::Center));
                y += lineHeight(12, true);
                if (!m_period.isEmpty()) {
                    add(textItem(m_period, m_left, y, m_width, 9, false, false, true, Align::Center));
                    y += lineHeight(9);
                }
            } else {
                const PageItem title = textItem(m_main.title, m_left + blockWidth, top, m_width - blockWidth, 14, true, false,
                                                true, Align::Right);
                add(title);
                // The title may wrap, so the period goes under its measured height, never less
                // than one line.
                double below = top + qMax(title.rect.height(), lineHeight(14, true));
                if (!m_period.isEmpty()) {
                    add(textItem(m_period, m_left + blockWidth, below, m_width - blockWidth, 9, false, false, true, Align::Right));
                    below += lineHeight(9);
                }
                // The block ends under whichever column is taller.
                y = qMax(y, below);
            }
        }
        // A rule 1.5 mm under the block closes it; the body starts 2 mm under the rule.
        y += 1.5 * kMm;
        line(m_left, y, m_left + m_width, y);
        m_y = y + 2 * kMm;
    }

    void titleLine()
    {
        // Used when the template asks for no company block.
        add(textItem(m_main.title, m_left, m_y, m_width, 14, true, false, true, Align::Center));
        m_y += lineHeight(14, true);
        if (!m_period.isEmpty()) {
            add(textItem(m_period, m_left, m_y, m_width, 9, false, false, true, Align::Center));
            m_y += lineHeight(9);
        }
        m_y += 2 * kMm;
    }

    // ---- bands -----------------------------------------------------------------------------------------

    // Lays out a band at y = 0; returns its height. items may be null to measure only.
    double bandItems(const Band &band, const Scope &s, QList<PageItem> *items)
    {
        // Positions are relative to the band's top so the caller can measure first and move items
        // to m_y afterwards. The band's own height is a minimum; a taller element makes it grow.
        double bottom = band.height * kMm;
        for (const Element &e : band.elements) {
            const double x = m_left + e.x * kMm;
            const double y = e.y * kMm;
            // Width 0 means up to the body's right edge, never under one unit.
            const double w = e.width > 0 ? e.width * kMm : qMax(1.0, m_width - e.x * kMm);
            // A rule is a horizontal line at the element's top that takes 1 mm of height.
            if (e.rule) {
                if (items) {
                    PageItem item;
                    item.kind = PageItem::Line;
                    item.rect = QRectF(QPointF(x, y), QPointF(x + w, y));
                    items->append(item);
                }
                bottom = qMax(bottom, y + 1 * kMm);
                continue;
            }
            // A framed text sits 1.2 mm in from each side and half that from the top; the box
            // takes the text's height plus the padding, or the element's height if larger.
            const double pad = e.frame ? 1.2 * kMm : 0;
            PageItem item = textItem(evaluateLabelled(e.pattern, e.format, s), x + pad, y + pad / 2, w - 2 * pad, e.size,
                                     e.bold, e.italic, e.wrap, e.align);
            double h = item.rect.height() + pad;
            if (e.height > 0)
                h = qMax(h, e.height * kMm);
            if (items) {
                if (e.frame) {
                    PageItem box;
                    box.kind = PageItem::Box;
                    box.rect = QRectF(x, y, w, h);
                    items->append(box);
                }
                items->append(item);
            }
            bottom = qMax(bottom, y + h);
        }
        return bottom;
    }

    // Places a band under the current position; keepWith is the height of what must follow it on the same page
    // (the column captions and a first row under a heading).
    void placeBand(const Band &band, const Scope &s, bool mayBreak = true, double keepWith = 0)
    {
        if (band.isEmpty())
            return;
        QList<PageItem> items;
        const double h = bandItems(band, s, &items);
        // keepWith counts only in the break test: the band moves to a new page if it and what
        // follows would not fit, but m_y advances by the band alone.
        if (mayBreak)
            need(h + keepWith);
        for (PageItem &item : items) {
            item.rect.translate(0, m_y);
            add(item);
        }
        m_y += h;
    }

    // ---- tables ----------------------------------------------------------------------------------------

    double columnHeaderHeight(const Template &t) { return lineHeight(t.columnSize, true) + 1.4 * kMm; }
    // Matches one unwrapped row of columnRow, a line plus 0.5 mm; the 1.4 mm of columnHeaderHeight
    // is the 0.6 and 0.8 mm columnHeader puts above and below its rule.
    double firstRowHeight(const Template &t) { return t.columns.isEmpty() ? 0 : lineHeight(t.columnSize) + 0.5 * kMm; }

    void columnHeader(const Template &t)
    {
        const double size = t.columnSize;
        // A caption wider than its column goes on to a second line, or into a smaller letter, instead of being cut.
        QList<PageItem> captions;
        double h = lineHeight(size, true);
        double x = m_left;
        for (const Column &c : t.columns) {
            const double w = c.width * kMm;
            // Each caption is padded 0.6 mm on each side of its column.
            captions.append(wholeTextItem(c.caption, x + 0.6 * kMm, 0, w - 1.2 * kMm, size, true, c.align));
            h = qMax(h, captions.last().rect.height());
            x += w;
        }
        // Captions are measured first so the break test covers them and a first row together.
        need(h + 1.4 * kMm + firstRowHeight(t));
        for (PageItem &item : captions) {
            item.rect.translate(0, m_y);
            add(item);
        }
        m_y += h + 0.6 * kMm;
        // The rule stops at the last column or the body's right edge, whichever comes first.
        line(m_left, m_y, qMin(x, m_left + m_width), m_y);
        m_y += 0.8 * kMm;
    }

    void columnRow(const Template &t, const Scope &s)
    {
        QList<PageItem> cells;
        cells.reserve(t.columns.size());
        double x = m_left;
        double h = 0;
        for (const Column &c : t.columns) {
            const double w = c.width * kMm;
            // A text longer than its column runs on to further lines of the row: names are never cut short.
            const QString text = evaluate(c.pattern, c.format, s);
            // Columns without wrap keep one line and shrink their letter instead.
            PageItem item = c.wrap ? textItem(text, x + 0.6 * kMm, 0, w - 1.2 * kMm, t.columnSize, false, false, true, c.align)
                                   : wholeTextItem(text, x + 0.6 * kMm, 0, w - 1.2 * kMm, t.columnSize, false, c.align);
            h = qMax(h, item.rect.height());
            cells.append(item);
            x += w;
        }
        h += 0.5 * kMm;
        // A break here runs m_tableHeader on the new page, so the row lands under repeated
        // captions.
        need(h);
        for (PageItem &item : cells) {
            item.rect.translate(0, m_y);
            add(item);
        }
        m_y += h;
    }

    bool hasTotals(const Template &t) const
    {
        for (const Column &c : t.columns) {
            if (c.total)
                return true;
        }
        return false;
    }

    // The caption fills the columns before the first total column; sums are taken over totalField,
    // not the column's pattern. Example: columns of 30, 40 and 25 mm with only the third totalled
    // put the caption in 70 mm and the sum under the third; when the first column is totalled the
    // caption is left out.
    void totalsRow(const Template &t, const TextPattern &caption, const Scope &s)
    {
        const double size = t.columnSize;
        const double h = lineHeight(size, true) + 1.6 * kMm;
        need(h);
        double tableWidth = 0;
        for (const Column &c : t.columns)
            tableWidth += c.width * kMm;
        // The rule spans the table, cut at the body width, 0.4 mm under the current position.
        line(m_left, m_y + 0.4 * kMm, m_left + qMin(tableWidth, m_width), m_y + 0.4 * kMm);
        const double y = m_y + 1 * kMm;
        double x = m_left;
        double captionWidth = 0;
        bool captionPlaced = false;
        for (const Column &c : t.columns) {
            const double w = c.width * kMm;
            if (!c.total) {
                if (!captionPlaced)
                    captionWidth += w;
                x += w;
                continue;
            }
            if (!captionPlaced) {
                captionPlaced = true;
                if (captionWidth > 0)
                    add(textItem(evaluate(caption, QString(), s), m_left + 0.6 * kMm, y, captionWidth - 1.2 * kMm, size, true,
                                 false, false, Align::Left));
            }
            add(textItem(formatValue(sum(s, c.totalField, c.format), c.format), x + 0.6 * kMm, y, w - 1.2 * kMm, size, true, false,
                         false, c.align));
            x += w;
        }
        m_y += h;
    }

    // ---- sections --------------------------------------------------------------------------------------

    // One template's records: its header, groups, detail rows with their sub-reports, totals and footer.
    void section(const Template &t, const QList<QVariantList> &rows, bool isMain)
    {
        // Sub-reports call this again for their own rows, so the table header it changes is put
        // back at the end.
        const qsizetype n = rows.size();
        const Scope all{&rows, 0, n, n > 0 ? 0 : -1};
        const qsizetype levels = t.groups.size();
        // With this, captions are drawn under each innermost group header instead of once under
        // the report header.
        const bool headerAfterGroup = t.columnHeaderAfterGroup && levels > 0 && !t.columns.isEmpty();
        // The height kept together with the report header or the innermost group header: column
        // captions and one row.
        const double captions = t.columns.isEmpty() ? 0 : columnHeaderHeight(t) + firstRowHeight(t);
        placeBand(t.reportHeader, all, true, headerAfterGroup ? 0 : captions);

        // The outer table's repeated header is saved and restored at the end, so a sub-report's
        // captions stop repeating once it is done.
        const std::function<void()> previousHeader = m_tableHeader;
        const std::function<void()> ownHeader = [this, &t] { columnHeader(t); };
        if (!t.columns.isEmpty() && !headerAfterGroup) {
            // Drawn before it becomes the page's repeated header, so that a page break inside draws it once.
            columnHeader(t);
            m_tableHeader = ownHeader;
        }

        // Group keys are evaluated once per record and level, each record in a scope of its own.
        QList<QStringList> keys(levels);
        for (qsizetype l = 0; l < levels; ++l) {
            keys[l].reserve(n);
            for (qsizetype i = 0; i < n; ++i)
                keys[l].append(evaluate(t.groups.at(l).key, QString(), Scope{&rows, i, i + 1, i}));
        }
        // The first level whose key (or an outer one) changes at record i.
        const auto changedLevel = [&](qsizetype i) -> qsizetype {
            // Example: level 0 keys A, A, B and level 1 keys x, y, y give level 1 at record 1 and
            // level 0 at record 2; the first record opens every level, and no change gives levels,
            // so nothing closes or opens.
            if (i == 0)
                return 0;
            for (qsizetype l = 0; l < levels; ++l) {
                if (keys[l][i] != keys[l][i - 1])
                    return l;
            }
            return levels;
        };
        QList<qsizetype> starts(levels, 0);

        for (qsizetype i = 0; i < n; ++i) {
            // Page headers and footers drawn while this record is laid out show its fields.
            if (isMain)
                m_mainCurrent = i;
            const qsizetype changed = changedLevel(i);
            if (i > 0) {
                // Groups close innermost first; their scope ends at record i - 1, whose fields the
                // footer shows.
                for (qsizetype l = levels - 1; l >= changed; --l)
                    closeGroup(t, l, Scope{&rows, starts[l], i, i - 1});
                // The group's captions stop repeating, so a break before the next group header
                // does not draw the old ones.
                if (headerAfterGroup && changed < levels)
                    m_tableHeader = previousHeader;
            }
            for (qsizetype l = changed; l < levels; ++l) {
                qsizetype end = i + 1;
                // The end of the new group is found before its header is placed, so the header's
                // sums and counts cover the whole group.
                while (end < n && sameGroup(keys, l, end))
                    ++end;
                starts[l] = i;
                // The first record never forces a page; it is already on a fresh one.
                if (t.groups.at(l).newPage && i > 0)
                    newPage();
                const double keep = (headerAfterGroup && l == levels - 1 ? captions : firstRowHeight(t));
                placeBand(t.groups.at(l).header, Scope{&rows, i, end, i}, true, keep);
                if (headerAfterGroup && l == levels - 1) {
                    columnHeader(t);
                    m_tableHeader = ownHeader;
                }
            }

            const Scope one{&rows, i, i + 1, i};
            placeBand(t.detail, one);
            if (!t.columns.isEmpty())
                columnRow(t, one);
            // Each sub-report is read with this record's value of link.field and printed after its
            // row.
            for (const SubreportLink &link : t.subreports)
                subreport(t, link, rows.at(i).value(link.field));
        }
        // An empty listing opens no group, so none is closed.
        if (n > 0) {
            for (qsizetype l = levels - 1; l >= 0; --l)
                closeGroup(t, l, Scope{&rows, starts[l], n, n - 1});
        }
        if (t.totals && hasTotals(t))
            totalsRow(t, t.totalCaption, Scope{&rows, 0, n, n - 1});
        placeBand(t.reportFooter, Scope{&rows, 0, n, n - 1});
        m_tableHeader = previousHeader;
    }

    // True while record i belongs to the same group of level l as record i - 1.
    static bool sameGroup(const QList<QStringList> &keys, qsizetype l, qsizetype i)
    {
        // Outer levels are compared too: the same inner key under a new outer key starts a new
        // group.
        for (qsizetype k = 0; k <= l; ++k) {
            if (keys[k][i] != keys[k][i - 1])
                return false;
        }
        return true;
    }

    void closeGroup(const Template &t, qsizetype level, const Scope &s)
    {
        const Group &g = t.groups.at(level);
        // Group totals come before the group footer.
        if (g.totals && hasTotals(t))
            totalsRow(t, g.totalCaption, s);
        placeBand(g.footer, s);
    }

    void subreport(const Template &main, const SubreportLink &link, const QVariant &value)
    {
        // Rows come from the sub-template's query for link.column, with an empty condition and the
        // record's value as the only parameter.
        const Template &sub = subTemplate(main, link.name);
        QList<QVariantList> rows;
        try {
            rows = m_db->rows(sub.query(formula::Condition(), link.column), QVariantList{value});
        } catch (const DbError &e) {
            // A database error names the sub-report in the message.
            throw ReportError(QStringLiteral("Error al leer los datos del sub-informe %1: %2").arg(link.name, e.text));
        }
        // hideWhenEmpty leaves out the whole section, headers included, when no row comes back.
        if (rows.isEmpty() && sub.hideWhenEmpty)
            return;
        // isMain is false so page bands keep showing the main record.
        section(sub, rows, false);
    }

    const Template &subTemplate(const Template &main, const QString &name)
    {
        // Names are cached without regard to letter case, so each sub-template is loaded at most
        // once per layout; it is looked for beside the main template, or in the working directory
        // when the main template has no path.
        const QString key = name.toLower();
        auto it = m_subs.find(key);
        if (it == m_subs.end()) {
            const QString dir = main.path.isEmpty() ? QDir::currentPath() : QFileInfo(main.path).absolutePath();
            it = m_subs.insert(key, std::make_shared<Template>(Template::load(dir + QLatin1Char('/') + name)));
        }
        return *it.value();
    }

    void resolvePageMarks()
    {
        const qsizetype total = m_out.m_pages.size();
        const QString pages = QString::number(total);
        // Pages are numbered from 1; every text item of every page is scanned, so marks in page
        // bands and body bands alike are resolved.
        for (qsizetype p = 0; p < total; ++p) {
            const QString number = QString::number(p + 1);
            for (PageItem &item : m_out.m_pages[p].items) {
                if (item.kind != PageItem::Text)
                    continue;
                if (item.text.contains(kPageMark))
                    item.text.replace(kPageMark, number);
                if (item.text.contains(kPagesMark))
                    item.text.replace(kPagesMark, pages);
            }
        }
    }

    Report &m_out;
    const Template &m_main;
    std::shared_ptr<Database> m_db;
    QHash<QString, QString> m_company;
    QString m_today;
    QString m_period;
    QHash<int, std::shared_ptr<QFontMetricsF>> m_metrics;
    QHash<QString, std::shared_ptr<Template>> m_subs;
    // Draws the current table's captions on each new page; empty when no table is open.
    std::function<void()> m_tableHeader;
    // Points to the rows given to run and is valid only while run lasts.
    const QList<QVariantList> *m_mainRows = nullptr;
    qsizetype m_mainCurrent = -1;
    double m_left = 0;
    double m_width = 0;
    double m_top = 0;
    double m_pageBottom = 0;
    double m_bodyTop = 0;
    // Where rows must stop: the page bottom less the footer; m_bodyTop is where the body of the
    // current page begins.
    double m_bodyBottom = 0;
    // Current position on the last page, in page units.
    double m_y = 0;
};

// ---- Report ---------------------------------------------------------------------------------------------

void Report::setToday(const QDate &date)
{
    // Holds for every later report until set again; an invalid date goes back to the current date.
    g_today = date;
}

Report Report::run(const QString &templatePath, const QString &databasePath, const QString &selectionFormula)
{
    // The template is loaded from its file and the run goes on as for a loaded one.
    return run(Template::load(templatePath), databasePath, selectionFormula);
}

Report Report::run(const Template &tpl, const QString &databasePath, const QString &selectionFormula)
{
    formula::Condition condition;
    try {
        // The formula becomes a condition before the database is opened, so a bad formula fails
        // without reading anything.
        condition = tpl.select(selectionFormula);
    } catch (const formula::FormulaError &e) {
        throw ReportError(QStringLiteral("La fórmula de selección del informe %1 no es válida: %2").arg(tpl.name, e.text));
    }

    std::shared_ptr<Database> db;
    QList<QVariantList> rows;
    QHash<QString, QString> company;
    try {
        db = Database::open(databasePath);
        // Rows of the main query filtered by the condition, its values passed as parameters.
        rows = db->rows(tpl.query(condition), condition.params);
    } catch (const DbError &e) {
        throw ReportError(QStringLiteral("Error al leer los datos del informe %1: %2").arg(tpl.name, e.text));
    }
    try {
        const QStringList names{QStringLiteral("Nombre"),    QStringLiteral("Titular"),  QStringLiteral("Nif"),
                                QStringLiteral("Direccion"), QStringLiteral("CP"),       QStringLiteral("Localidad"),
                                QStringLiteral("Provincia"), QStringLiteral("Telefono"), QStringLiteral("Fax"),
                                QStringLiteral("Registro")};
        // Only the first row is used, its columns taken in the order of names.
        const QList<QVariantList> data = db->rows(QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
                                                  + QStringLiteral(" FROM DatosEmpresa"));
        if (!data.isEmpty()) {
            for (int i = 0; i < names.size(); ++i)
                company.insert(names.at(i), data.first().value(i).toString());
        }
    } catch (const DbError &) {
        // A file without company data prints without them.
    }

    Report report;
    // report outlives the Layout, which writes its pages into it.
    Layout layout(report, tpl, db, company);
    // The period is read from the formula text itself, so it is empty when the formula holds no
    // date range.
    layout.setPeriod(periodOf(selectionFormula));
    layout.run(rows);
    return report;
}

QStringList Report::pageTexts(int index) const
{
    QStringList out;
    // Text items only, with page marks already replaced; index must be a valid page.
    for (const PageItem &item : m_pages.at(index).items) {
        if (item.kind == PageItem::Text)
            out.append(item.text);
    }
    return out;
}

void Report::paintPage(int index, QPainter &painter, const QRectF &target) const
{
    const Page &page = m_pages.at(index);
    // The painter's state is saved and restored, so the caller's transform, pen and font are left
    // as they were.
    painter.save();
    painter.translate(target.topLeft());
    // Page units are scaled to the target: its width over the page width in units, and the same
    // for height, so the whole page fills the target rectangle.
    painter.scale(target.width() / (m_pageMm.width() * kMm), target.height() / (m_pageMm.height() * kMm));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(4);  // 0.4 pt
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Line:
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case PageItem::Box:
            painter.drawRect(item.rect);
            break;
        case PageItem::Text:
            // Each text is drawn with the same letter and flags that measured it, so wraps fall
            // where the layout counted them.
            painter.setFont(fontFor(item.size, item.bold, item.italic));
            painter.drawText(item.rect, alignFlags(item.align) | (item.wrap ? Qt::TextWordWrap : 0), item.text);
            break;
        }
    }
    painter.restore();
}

void Report::paintAll(QPagedPaintDevice &device, const QString &what) const
{
    QPainter painter;
    // what completes the message, as in "No se puede imprimir el informe".
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("No se puede %1").arg(what));
    for (int i = 0; i < m_pages.size(); ++i) {
        // A new device page is asked for before each page but the first.
        if (i > 0 && !device.newPage())
            throw ReportError(QStringLiteral("No se puede %1").arg(what));
        // The target is the device's whole page, which matches the zero margins of layoutFor and
        // the full-page printer.
        paintPage(i, painter, QRectF(0, 0, device.width(), device.height()));
    }
    painter.end();
}

namespace {

QPageLayout layoutFor(const QSizeF &pageMm)
{
    // QPageSize takes the upright size; a wide page is passed turned, with landscape orientation.
    // Example: 297 x 210 mm becomes a 210 x 297 mm size in landscape.
    const bool wide = pageMm.width() > pageMm.height();
    const QSizeF upright = wide ? pageMm.transposed() : pageMm;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter), wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

void Report::renderToPdf(const QString &path) const
{
    QPdfWriter writer(path);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("Taller"));
    // Set before paintAll so the first page already has the report's size.
    writer.setPageLayout(layoutFor(m_pageMm));
    paintAll(writer, QStringLiteral("escribir el fichero %1").arg(QDir::toNativeSeparators(path)));
}

void Report::print(QPrinter &printer) const
{
    // Full page lets device coordinates cover the whole sheet, matching the layout's zero margins.
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(m_pageMm));
    printer.setDocName(m_title);
    paintAll(printer, QStringLiteral("imprimir el informe"));
}

}  // namespace report
