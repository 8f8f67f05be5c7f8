#include "medidas.h"

#include "application.h"
#include "comprobardb.h"
#include "demodata.h"
#include "indexes.h"
#include "menu.h"
#include "scriptedmodal.h"
#include "settings.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

double percentil(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * (v.size() - 1) + 0.5)));
}

Lote facturarLote(QAbstractButton *facturar, int documentos)
{
    Lote lote;
    QElapsedTimer reloj;
    ScriptedModal script;
    script.answer(modal::Yes);
    for (int i = 0; i < documentos; ++i)
        script.answerWith([&](const modal::Prompt &) {
            if (lote.previas++ == 0)
                lote.hastaPrimera = reloj.nsecsElapsed() / 1e6;
            return modal::Answer{modal::Ok, QString()};
        });
    reloj.start();
    facturar->click();
    script.verifyDone();
    return lote;
}

std::unique_ptr<TempProgram> programaDePrueba()
{
    TempProgram::programFolderHook() = [](const QString &f) { settings::setProgramFolder(f); };
    auto programa = std::make_unique<TempProgram>();
    if (!programa->isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(programa->error()));
        return nullptr;
    }
    return programa;
}

std::unique_ptr<TempProgram> programaConClientes(int clientes, double vehiculosPorCliente, DemoDataCounts *hechos)
{
    auto programa = programaDePrueba();
    if (!programa)
        return nullptr;
    DemoDataOptions opciones;
    opciones.clients = clientes;
    opciones.vehiclesPerClient = vehiculosPorCliente;
    opciones.catalogues = false;
    opciones.documentMonths = 0;
    opciones.referenceDate = QDate(2008, 4, 9);
    const DemoDataCounts cuenta = generateDemoData(programa->databasePath(), opciones);
    if (hechos)
        *hechos = cuenta;
    return programa;
}

QString ficheroGrande(const TempProgram &programa, const QString &fichero)
{
    const QString origen = fichero.isEmpty() ? programa.folder() + QStringLiteral("/grande-origen.tvx") : fichero;
    if (!QFileInfo::exists(origen)) {
        std::printf("Generating %s ...\n", qPrintable(origen));
        std::fflush(stdout);
        if (!QFile::copy(programa.templatePath(), origen))
            return QString();
        QFile::setPermissions(origen, QFile::permissions(origen) | QFile::WriteOwner);
        generateDemoData(origen, largeFileOptions(HoyFicheroGrande));
    }
    return origen;
}

Menu *menuSobreElFichero()
{
    settings::loadConf();
    RutaBD = settings::readRuta();
    addWordIndexIfMissing(RutaBD);
    createIndexesIfMissing(RutaBD);
    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);
    menu->show();
    return menu;
}
