// Reports. Templates are JSON files named as the windows name them (`docs/reports.md`): the query, formula fields,
// bands, groups, totals and sub-reports. A selection formula is parsed into a WHERE condition whose every literal is
// a bound value. The launchers only describe the request (template, formula, preview or print) as a prompt of the
// modal seam; the report window and the printer answer it (`registerReportEngine`), and a test's script sees
// exactly what was asked for. Pages are drawn once and painted alike on screen, printer and PDF.
//
// Printed listings total the amounts as printed (each rounded to the format's decimals, added in ten-thousandths),
// print the period of a date-range formula under the title, wrap a text that does not fit its column instead of
// cutting it, and leave out a band's label whose fields are all empty.

#include "informes.h"

#include "application.h"
#include "invoices.h"
#include "formula.h"
#include "modal.h"

#include <QDir>
#include <QVariantMap>

namespace {

// One request of the report engine: the template, the selection (empty: the template's own), the data files
// pointed at the database and the sub-reports, shown or printed.
void lanzar(const char *lanzador, const QString &plantilla, const QString &formula, int ficheros,
            const QStringList &subinformes, bool vistaPrevia)
{
    modal::Prompt p;
    p.kind = vistaPrevia ? modal::Prompt::Report : modal::Prompt::Print;
    p.text = plantilla;
    p.detail = formula;
    p.extra.insert(QStringLiteral("launcher"), QString::fromLatin1(lanzador));
    p.extra.insert(QStringLiteral("database"), RutaBD);
    p.extra.insert(QStringLiteral("dataFiles"), ficheros);
    p.extra.insert(QStringLiteral("subreports"), subinformes);
    p.extra.insert(QStringLiteral("zoom"), 88);
    modal::ask(p);
}

const QStringList subinformesODT = {QStringLiteral("TR.rpt"), QStringLiteral("ME.rpt"), QStringLiteral("LL.rpt")};

}  // namespace

void InformeConFormula(const QString &formula, const QString &plantilla, bool vistaPrevia)
{
    lanzar("InformeConFormula", plantilla, formula, 2, {}, vistaPrevia);
}

void InformeConFormula1(const QString &formula, const QString &plantilla, bool vistaPrevia)
{
    lanzar("InformeConFormula1", plantilla, formula, 1, {}, vistaPrevia);
}

void VerListado1(const QString &plantilla)
{
    lanzar("VerListado1", plantilla, QString(), 1, {}, true);
}

void VerListado2(const QString &plantilla)
{
    lanzar("VerListado2", plantilla, QString(), 2, {}, true);
}

void VerListado3(const QString &plantilla)
{
    lanzar("VerListado3", plantilla, QString(), 3, {}, true);
}

void InformeAlbaranODT(const QString &formula, const QString &plantilla)
{
    lanzar("InformeAlbaranODT", plantilla, formula, 7, subinformesODT, true);
}

void InformeFacturaODT(const QString &numeroOFormula, const QString &plantilla, bool vistaPrevia)
{
    // The several-orders invoice takes a whole formula; every other template a work-order number.
    const QString varias = invoices::templatePath(QStringLiteral("VORNAFACODT2.rpt"));
    // The number stays a text of the formula whatever it holds: a quote in it is doubled, never an end.
    const QString formula = plantilla == varias ? numeroOFormula
                                                : QStringLiteral("{ODTS.NODT} =") + formula::quoted(numeroOFormula);
    lanzar("InformeFacturaODT", plantilla, formula, 8, subinformesODT, vistaPrevia);
}

void InformeOrdenTrabajo(const QString &numero, const QString &plantilla, bool vistaPrevia)
{
    lanzar("InformeOrdenTrabajo", plantilla, QStringLiteral("{ODTS.NODT}= ") + formula::quoted(numero), 1,
           {QStringLiteral("TRREALIZAR.rpt")}, vistaPrevia);
}
