// Running a report: the template's query on the database file with the caller's selection formula, laid out
// on pages that a preview window, a printer and a PDF file all paint the same way.
#pragma once

#include "template.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace report {

// One drawn thing of a page. Coordinates are in tenths of a point (1/720 inch) from the page's top left corner.
struct PageItem {
    enum Kind { Text, Line, Box };
    Kind kind = Text;
    QRectF rect;          // for a line: from the top left to the bottom right corner
    QString text;
    double size = 9;      // points
    bool bold = false;
    bool italic = false;
    bool wrap = false;
    Align align = Align::Left;
};

struct Page {
    QList<PageItem> items;
};

class Report {
public:
    // Tenths of a point per millimetre: the unit of page coordinates.
    static constexpr double kUnitsPerMm = 720.0 / 25.4;

    // Loads the template at templatePath (with its sub-reports, next to it), selects the records of the
    // database file at databasePath that the selection formula picks (an empty formula picks every record the
    // template reads) and lays out the pages. Throws ReportError, also for a formula the engine cannot read and
    // for a failure of the database.
    static Report run(const QString &templatePath, const QString &databasePath, const QString &selectionFormula = QString());
    static Report run(const Template &tpl, const QString &databasePath, const QString &selectionFormula = QString());

    QString title() const { return m_title; }
    int pageCount() const { return int(m_pages.size()); }
    const QList<Page> &pages() const { return m_pages; }
    // Page size in millimetres.
    QSizeF pageSizeMm() const { return m_pageMm; }
    bool landscape() const { return m_pageMm.width() > m_pageMm.height(); }
    // The texts of one page in the order they were laid out: for tests and for the preview's search.
    QStringList pageTexts(int index) const;

    // Paints page index scaled into target (device coordinates of the painter).
    void paintPage(int index, QPainter &painter, const QRectF &target) const;
    // Writes every page to a PDF file. Throws ReportError.
    void renderToPdf(const QString &path) const;
    // Prints every page on printer, which the caller has chosen; the page size and orientation are set here.
    // Throws ReportError.
    void print(QPrinter &printer) const;

    // The date printed for {today}; the current date unless set (tests).
    static void setToday(const QDate &date);

private:
    void paintAll(QPagedPaintDevice &device, const QString &what) const;

    QString m_title;
    QSizeF m_pageMm;
    QList<Page> m_pages;
    friend class Layout;
};

}  // namespace report
