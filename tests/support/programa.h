// The program pointed at a temporary program folder, as the windows' tests need it: the settings files, the
// template database and the report templates there, the program's state reset, and RutaBD naming the fresh
// database file. Header only: the tests that include it link the core library already.
#pragma once

#include "application.h"
#include "database.h"
#include "fixture.h"
#include "form.h"
#include "menu.h"
#include "numbering.h"
#include "opcentrada.h"
#include "settings.h"

#include <QTest>

#include <functional>
#include <memory>

inline std::unique_ptr<TempProgram> nuevoPrograma()
{
    TempProgram::programFolderHook() = [](const QString &folder) { settings::setProgramFolder(folder); };
    auto programa = std::make_unique<TempProgram>();
    resetProgramState();
    if (programa->isValid())
        setRutaBD(programa->databasePath());
    return programa;
}

// What every window test sets up and takes down: a test class derives from it beside QObject, calls
// prepararPrograma() (and mostrarMenu() when its windows are opened from the main window) in init() and
// terminar() in cleanup(). When the program goes its file is checked (see TempProgram).
struct ProgramaEnPrueba {
    std::unique_ptr<TempProgram> programa;
    Menu *menu = nullptr;

    // A fresh program folder and database file. False, with the test marked failed, when they could not be made:
    // `if (!prepararPrograma()) return;`.
    bool prepararPrograma()
    {
        programa = nuevoPrograma();
        return QTest::qVerify(programa->isValid(), "programa->isValid()", qPrintable(programa->error()), __FILE__, __LINE__);
    }

    // Today, for the numberings and the date inputs.
    static void fijarHoy(const QDate &hoy)
    {
        numbering::setToday(hoy);
        OpcEntrada::setToday(hoy);
    }

    // The main window on show; with the path of the file in its status bar when `conRuta`.
    Menu *mostrarMenu(bool conRuta = false)
    {
        menu = form<Menu>();
        menu->Show();
        if (conRuta)
            menu->setPathPanel(RutaBD);
        return menu;
    }

    // The windows closed, the entries of the main window and today forgotten, the databases closed, and the
    // program folder gone (its file checked first). Unless the test has failed already, `comprobar` looks at the
    // file before: each line it gives is a fault, and they fail the test.
    void terminar(const std::function<QStringList()> &comprobar = {})
    {
        const QStringList fallos =
            comprobar && programa && programa->isValid() && !QTest::currentTestFailed() ? comprobar() : QStringList();
        Menu::clearActions();
        FormRegistry::clear();
        menu = nullptr;
        Database::closeAll();
        fijarHoy(QDate());
        programa.reset();
        if (!fallos.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("the file after the test: ") + fallos.join(QStringLiteral("; "))), __FILE__,
                         __LINE__);
    }

    std::shared_ptr<Database> db() const { return Database::open(programa ? programa->databasePath() : RutaBD); }
    QVariant valor(const QString &sql, const QVariantList &p = {}) const { return db()->scalar(sql, p); }
    int cuenta(const QString &sql, const QVariantList &p = {}) const { return db()->scalar(sql, p).toInt(); }
};
