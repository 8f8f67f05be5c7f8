// What every copy of the whole program does before its first window: Qt's own dialogs speak Spanish, each
// module registers its main-window entries and hand-overs, the program's style is set, and the machine's fonts
// begin to be read. The program, the benchmarks and the walk of every window start the same way.
#pragma once

#include "catalogues/registro.h"
#include "clients/registro.h"
#include "collections/registro.h"
#include "counter_sales/registro.h"
#include "purchases/registro.h"
#include "reports/registro.h"
#include "towing/registro.h"
#include "workorder_billing/registro.h"
#include "workorders/registro.h"

#include "adelanto.h"
#include "estilo.h"
#include "modal.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace taller {

// Spanish numbers and dates by default, and Qt's own texts (file and print dialogs) in Spanish when installed.
inline void enEspanol()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    static QTranslator qt;
    if (qt.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt);
}

// Every module's entries, in the order the main window lists them.
inline void registrarModulos()
{
    registrarInformes();
    registrarClientes();
    registrarCatalogos();
    registrarOrdenes();
    registrarFacturacionOrdenes();
    registrarVentas();
    registrarCompras();
    registrarCobros();
    registrarGruas();
}

// The program as it starts: its name, its end when its own windows say so (not when the last visible window hides
// for a moment), Spanish, every module.
inline void iniciar()
{
    QApplication::setApplicationName(QStringLiteral("Tarvex 2007"));
    QApplication::setQuitOnLastWindowClosed(false);
    modal::setApplicationTitle(QStringLiteral("Tarvex 2007"));
    enEspanol();
    registrarModulos();
    QApplication::setStyle(new EstiloPrograma);
    leerFuentesAntes();
}

}  // namespace taller
