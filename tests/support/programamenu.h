// What the tests of the windows opened from the main window share: a program folder with a fixed today
// (15 April 2008) and the main window on show, quick reads of the file, and printed documents read back as text.
// A fixture derives from it, sets its numbering patterns and registers its entries between prepararPrograma()
// and mostrarMenu(). Header only: the tests that include it link the reports library already.
#pragma once

#include "aplicacion.h"
#include "database.h"
#include "fixture.h"
#include "form.h"
#include "menu.h"
#include "numeracion.h"
#include "opcentrada.h"
#include "programa.h"
#include "render.h"
#include "scriptedmodal.h"

#include <QProcess>
#include <QtTest>

#include <memory>

struct ProgramaConMenu {
    std::unique_ptr<TempProgram> programa;
    Menu *menu = nullptr;

    static QDate hoy() { return QDate(2008, 4, 15); }

    // A fresh program folder, today fixed for the numberings and the date inputs. On failure the test is
    // marked failed: the caller checks QTest::currentTestFailed().
    void prepararPrograma()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        numeracion::setHoy(hoy());
        OpcEntrada::setHoy(hoy());
    }

    // The same program state on a folder and file that another process made (a second desk on the test's
    // file, see otropuesto.h): nothing is copied, and the folder stays when the desk ends.
    void prepararPuesto(const QString &carpeta, const QString &ruta)
    {
        settings::setProgramFolder(carpeta);
        reiniciarEstadoPrograma();
        setRutaBD(ruta);
        numeracion::setHoy(hoy());
        OpcEntrada::setHoy(hoy());
    }

    void mostrarMenu()
    {
        menu = form<Menu>();
        menu->Show();
    }

    void terminar()
    {
        Menu::borrarAcciones();
        FormRegistry::clear();
        Database::closeAll();
        numeracion::setHoy(QDate());
        OpcEntrada::setHoy(QDate());
        programa.reset();
    }

    std::shared_ptr<Database> db() const { return Database::open(programa ? programa->databasePath() : RutaBD); }
    QVariant valor(const QString &sql, const QVariantList &p = {}) const { return db()->scalar(sql, p); }
    int cuenta(const QString &sql, const QVariantList &p = {}) const { return db()->scalar(sql, p).toInt(); }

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
