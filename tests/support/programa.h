// The program pointed at a temporary program folder, as the windows' tests need it: the settings files, the
// template database and the report templates there, the program's state reset, and RutaBD naming the fresh
// database file. Header only: the tests that include it link the core library already.
#pragma once

#include "aplicacion.h"
#include "fixture.h"
#include "settings.h"

#include <memory>

inline std::unique_ptr<TempProgram> nuevoPrograma()
{
    TempProgram::programFolderHook() = [](const QString &folder) { settings::setProgramFolder(folder); };
    auto programa = std::make_unique<TempProgram>();
    reiniciarEstadoPrograma();
    if (programa->isValid())
        setRutaBD(programa->databasePath());
    return programa;
}
