// What every copy of the whole program does before its first window: Qt's own dialogs speak Spanish, each
// module registers its main-window entries and hand-overs, the program's style is set, and the machine's fonts
// begin to be read. The program, the benchmarks and the walk of every window start the same way.
#pragma once

#include "catalogues/registration.h"
#include "clients/registration.h"
#include "collections/registration.h"
#include "counter_sales/registration.h"
#include "purchases/registration.h"
#include "reports/registration.h"
#include "towing/registration.h"
#include "workorder_billing/registration.h"
#include "workorders/registration.h"

#include "ahead.h"
#include "programstyle.h"
#include "modal.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

// Spanish numbers and dates by default, and Qt's own texts (file and print dialogs) in Spanish when installed.
inline void inSpanish()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    static QTranslator qt;
    if (qt.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt);
}

// Every module's entries, in the order the main window lists them.
inline void registerModules()
{
    registerReports();
    registerClients();
    registerCatalogues();
    registerWorkOrders();
    registerWorkOrderBilling();
    registerCounterSales();
    registerPurchases();
    registerCollections();
    registerTowing();
}

// The program as it starts: its name, its end when its own windows say so (not when the last visible window hides
// for a moment), Spanish, every module.
inline void start()
{
    QApplication::setApplicationName(QStringLiteral("Tarvex 2007"));
    QApplication::setQuitOnLastWindowClosed(false);
    modal::setApplicationTitle(QStringLiteral("Tarvex 2007"));
    inSpanish();
    registerModules();
    QApplication::setStyle(new ProgramStyle);
    readFontsAhead();
}

}  // namespace app
