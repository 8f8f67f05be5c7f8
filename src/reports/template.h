// A report template: the data it reads from the database file and how its pages are laid out. Templates are
// JSON text files named as the windows name them ("VORNAFACODT.rpt") in the program folder; their format is
// described in docs/reports.md.
#pragma once

#include "formula.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace report {

// A failure of the report engine (a template that is missing or does not read, a selection formula it
// cannot read, a database error); text is the message the user is shown.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

enum class Align { Left, Center, Right };

// A text with {placeholders}, read once when the template loads.
struct TextPart {
    enum Kind {
        Literal,  // text
        Field,    // the value of field index in the current record
        Sum,      // the sum of field index over the records of the band's scope
        Count,    // how many records the band's scope holds
        Company,  // the company's field text ("Nombre", "Nif", ...)
        Page,     // the page number
        Pages,    // the number of pages
        Today,    // the date of printing
    };
    Kind kind = Literal;
    QString text;
    int index = -1;
};
using TextPattern = QList<TextPart>;

// One text (or rule) of a band; positions and sizes in millimetres from the band's top left corner.
struct Element {
    QString source;
    TextPattern pattern;
    QString format;       // "#,##0.00", "dd/mm/yyyy", ... applied to every placeholder
    double x = 0;
    double y = 0;
    double width = 0;     // 0: up to the right margin
    double height = 0;    // 0: as high as its text
    double size = 9;      // points
    bool bold = false;
    bool italic = false;
    bool wrap = false;    // long text runs on to further lines instead of being cut
    bool frame = false;   // a box around the element
    bool rule = false;    // a horizontal line at y instead of a text
    Align align = Align::Left;
};

struct Band {
    QList<Element> elements;
    double height = 0;    // millimetres; 0: as high as its elements
    bool isEmpty() const { return elements.isEmpty() && height <= 0; }
};

// A column of a tabular detail: caption in the column header row, one cell per record.
struct Column {
    QString caption;
    QString source;
    TextPattern pattern;
    QString format;
    double width = 20;    // millimetres
    Align align = Align::Left;
    bool wrap = false;
    bool total = false;   // summed in the totals rows of the groups and of the report
    int totalField = -1;  // the field summed, when the column shows one field
};

struct Group {
    TextPattern key;      // records with the same key text form one group
    Band header;
    Band footer;
    bool totals = true;   // a totals row of the columns marked total, after the footer band
    TextPattern totalCaption;
    bool newPage = false; // every group after the first starts on a new page
};

// A sub-report shown after each record: the records of the sub-report template whose column equals the value
// of the main record's field.
struct SubreportLink {
    QString name;         // the template file, next to the main template: "TR.rpt"
    int field = -1;       // index of the main record's field
    QString column;       // SQL expression of the sub-report that must equal it
};

class Template {
public:
    // Reads the template file at path. A path written with backslashes, or with another letter case than the
    // file's name, finds the file. Throws ReportError.
    static Template load(const QString &path);
    // Reads a template from its text; name is used in messages. Throws ReportError.
    static Template parse(const QByteArray &text, const QString &name);
    // The path of an existing file that path names, trying backslashes as separators and the letter case of
    // each file name; empty when there is none.
    static QString resolvePath(const QString &path);

    QString name;
    QString path;         // the file it was read from (empty when parsed from text)
    QString title;
    bool landscape = false;
    double pageWidth = 210;      // millimetres, upright; a ticket template gives its roll width
    double pageHeight = 297;
    double margin = 12;          // millimetres on every side
    double columnSize = 8;       // points, the text of the columns
    bool company = true;
    bool pageNumbers = true;
    bool hideWhenEmpty = true;   // as a sub-report: nothing at all when it selects no record

    // Data: the selected fields (name and SQL expression) and the formula fields, which are selected too, after
    // the fields, and may be named in a selection formula as {@Name}.
    QList<QPair<QString, QString>> fields;
    QList<QPair<QString, QString>> formulas;
    QString from;
    QString where;
    QString groupBy;
    QString having;
    QString orderBy;
    bool distinct = false;

    Band reportHeader;
    Band pageHeader;
    QList<Column> columns;
    bool columnHeaderAfterGroup = false;  // the column captions follow each innermost group header (documents)
    QList<Group> groups;
    Band detail;
    QList<SubreportLink> subreports;
    Band reportFooter;
    Band pageFooter;
    bool totals = true;
    TextPattern totalCaption;

    // Index of a field or of a formula field ("@Name") in the record, or -1. Names are compared without regard
    // to case.
    int indexOf(const QString &name) const;
    std::optional<QString> formulaExpression(const QString &name) const;
    // The query of the template with the selection formula's condition and, for a sub-report, the link
    // condition (one more placeholder, bound after the condition's values). Throws formula::FormulaError.
    QString query(const formula::Condition &condition, const QString &linkColumn = QString()) const;
    // The condition of a selection formula, with this template's formula fields.
    formula::Condition select(const QString &selectionFormula) const;

private:
    void buildIndex();
    QHash<QString, int> m_index;
};

}  // namespace report
