// What the tests of the documents' windows share: the window tests' program (programa.h) with a fixed today
// (15 April 2008), and printed documents read back as text.
// A fixture derives from it, sets its numbering patterns and registers its entries between prepararPrograma()
// and mostrarMenu(). Header only: the tests that include it link the reports library already.
#pragma once

#include "application.h"
#include "database.h"
#include "fixture.h"
#include "form.h"
#include "menu.h"
#include "numbering.h"
#include "opcentrada.h"
#include "otropuesto.h"
#include "programa.h"
#include "render.h"
#include "scriptedmodal.h"

#include <QProcess>
#include <QTest>

#include <memory>

struct ProgramaConMenu : ProgramaEnPrueba {
    static QDate hoy() { return QDate(2008, 4, 15); }

    // A fresh program folder, today fixed for the numberings and the date inputs. On failure the test is
    // marked failed: the caller checks QTest::currentTestFailed().
    bool prepararPrograma()
    {
        if (!ProgramaEnPrueba::prepararPrograma())
            return false;
        fijarHoy(hoy());
        return true;
    }

    // The same program state on a folder and file that another process made (a second workstation on the test's
    // file, see otropuesto.h): nothing is copied, and the folder stays when the workstation ends.
    void prepararPuesto(const QString &carpeta, const QString &ruta)
    {
        settings::setProgramFolder(carpeta);
        resetProgramState();
        setRutaBD(ruta);
        fijarHoy(hoy());
    }

    // Another workstation on this program's folder and file, started for that kind (see otropuesto.h); when it is not
    // ready, a warning says why.
    std::unique_ptr<otropuesto::Puesto> arrancarPuesto(const QString &tipo) const
    {
        auto puesto = std::make_unique<otropuesto::Puesto>(tipo, programa->folder(), programa->databasePath());
        if (!puesto->listo())
            qWarning("%s", qPrintable(puesto->salidaDeError()));
        return puesto;
    }

    static bool esInforme(const modal::Prompt &p) { return p.kind == modal::Prompt::Report || p.kind == modal::Prompt::Print; }
    // A report request answered by rendering it to a PDF file read back with pdftotext.
    ScriptedModal::Responder aPdf(QString &texto, const QString &nombre)
    {
        const QString pdf = programa->folder() + QLatin1Char('/') + nombre + QStringLiteral(".pdf");
        const QString ruta = programa->databasePath();
        return [pdf, ruta, &texto](const modal::Prompt &p) {
            report::Report r = report::Report::run(p.text, ruta, p.detail);
            r.renderToPdf(pdf);
            QProcess proc;
            proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            proc.waitForFinished(20000);
            texto = QString::fromUtf8(proc.readAllStandardOutput());
            return modal::Answer{modal::Ok, QString()};
        };
    }
};
