#include "inicial.h"
#include "modal.h"
#include "clients/registro.h"
#include "reports/registro.h"
#include "catalogues/registro.h"
#include "workorders/registro.h"
#include "workorder_billing/registro.h"
#include "counter_sales/registro.h"
#include "purchases/registro.h"
#include "collections/registro.h"
#include "towing/registro.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex 2007"));
    // The program ends when its own windows say so, not when the last visible window hides for a moment.
    QApplication::setQuitOnLastWindowClosed(false);
    modal::setApplicationTitle(QStringLiteral("Tarvex 2007"));
    // Qt's own dialogs (file dialogs, the print dialog) speak Spanish too.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    QTranslator qt;
    if (qt.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt);
    registrarInformes();
    registrarClientes();
    registrarCatalogos();
    registrarOrdenes();
    registrarFacturacionOrdenes();
    registrarVentas();
    registrarCompras();
    registrarCobros();
    registrarGruas();
    loadedForm<Inicial>();
    return app.exec();
}
