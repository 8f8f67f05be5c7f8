// The report launchers: the only code that asks for a printed document, ticket or listing. Each one runs a
// template on the open database file (RutaBD) with a selection formula, and either shows the preview (modal,
// filling the screen, zoom 88 %) or prints straight to the default printer. Every request goes through the
// modal seam as a Prompt of kind Report (preview) or Print: text = template path, detail = selection formula
// (empty when none), extra["launcher"] = the launcher's name, so tests see what was asked for.
#pragma once

#include <QString>

void InformeConFormula(const QString &formula, const QString &plantilla, bool vistaPrevia);
void InformeConFormula1(const QString &formula, const QString &plantilla, bool vistaPrevia);
void VerListado1(const QString &plantilla);
void VerListado2(const QString &plantilla);
void VerListado3(const QString &plantilla);
void InformeAlbaranODT(const QString &formula, const QString &plantilla);
// The formula is "{ODTS.NODT} ='" + number + "'", except for the several-orders invoice template (the program
// folder + "/VORNAFACODT2.rpt", compared exactly), which takes the first argument as the whole formula.
void InformeFacturaODT(const QString &numeroOFormula, const QString &plantilla, bool vistaPrevia);
// The formula is "{ODTS.NODT}= '" + number + "'".
void InformeOrdenTrabajo(const QString &numero, const QString &plantilla, bool vistaPrevia);
