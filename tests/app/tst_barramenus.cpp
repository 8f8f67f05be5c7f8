// The main window's menu bar as the whole program builds it, from the entries the main window and the modules
// declare: every entry, where it stands, its caption with the letter that chooses it, its name, whether it can be
// chosen and its shortcut.
#include "menuentries.h"
#include "app.h"
#include "programa.h"
#include "testmain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// One line an entry: the menus above it and its caption joined by " > " ("-" a separator), its name after "#",
// "(off)" when it cannot be chosen, its shortcut in brackets.
void describir(const QList<QAction *> &acciones, const QString &arriba, QStringList &lineas)
{
    for (QAction *a : acciones) {
        const QString donde = arriba.isEmpty() ? QString() : arriba + QStringLiteral(" > ");
        QString linea = donde + (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (!a->objectName().isEmpty())
            linea += QStringLiteral(" #") + a->objectName();
        if (!a->isEnabled())
            linea += QStringLiteral(" (off)");
        if (!a->shortcut().isEmpty())
            linea += QStringLiteral(" [") + a->shortcut().toString() + QLatin1Char(']');
        lineas << linea;
        if (QMenu *sub = a->menu())
            describir(sub->actions(), donde + a->text(), lineas);
    }
}

// The whole bar as the program builds it, entry by entry: a new entry is a new line here.
QStringList barra()
{
    return {
        "&Archivo",
        "&Archivo > &Nuevo #mNuevo",
        "&Archivo > &Abrir #mAbrir",
        "&Archivo > - #mGuion1",
        "&Archivo > &Salir #mSalir",
        "&Opciones",
        "&Opciones > &Datos Taller #mDatosTaller",
        "&Opciones > D&epartamentos #mDepartamentos",
        "&Listados",
        "&Listados > &Clientes",
        "&Listados > &Clientes > &Simple #mClientesSimple",
        "&Listados > &Clientes > &Completo #mClientesCompleto",
        "&Listados > &Clientes > &Por importe",
        "&Listados > &Clientes > &Por importe > &Hasta 3000 € #mH3000",
        "&Listados > &Clientes > &Por importe > &Mas de 3000 € #mM3000",
        "&Listados > &Clientes > &Por importe > &Todos #mImpTodos",
        "&Listados > &Proveedores",
        "&Listados > &Proveedores > &Simple #mProvSimple",
        "&Listados > &Proveedores > &Completo #mProvCom",
        "&Listados > &Proveedores > &Por importe",
        "&Listados > &Proveedores > &Por importe > &Hasta 3000 € #mProvHasta",
        "&Listados > &Proveedores > &Por importe > &Mas de 3000 € #mProvMas",
        "&Listados > &Proveedores > &Por importe > &Todos #mProvTodos",
        "&Listados > &Vehículos",
        "&Listados > &Vehículos > &Por cliente #mVehCli",
        "&Listados > &Vehículos > Por &marca #mVehMarca",
        "&Listados > &Vehículos > &Todos #mVehTodos",
        "&Listados > &Artículos",
        "&Listados > &Artículos > &Completo #mArticulosCompleto",
        "&Listados > &Artículos > &Precios #mArticulosPrecios",
        "&Listados > &Artículos > P&or proveedor #mPorproveedor",
        "&Listados > &Facturas emitidas",
        "&Listados > &Facturas emitidas > &Reparaciones",
        "&Listados > &Facturas emitidas > &Reparaciones > &Por fecha con totales #mReparacionesfechatotales",
        "&Listados > &Facturas emitidas > &Reparaciones > Por &fecha con clientes #mReparacionesfechaclientes",
        "&Listados > &Facturas emitidas > &Reparaciones > &De un cliente #mReparacionescliente",
        "&Listados > &Facturas emitidas > &Reparaciones > &Agrupadas por cliente #mReparacionesporcliente",
        "&Listados > &Facturas emitidas > &Reparaciones > Pendientes de &cobro #reppendcobro",
        "&Listados > &Facturas emitidas > R&ecambios",
        "&Listados > &Facturas emitidas > R&ecambios > &Por fecha con totales #mRecambiosporfecha",
        "&Listados > &Facturas emitidas > R&ecambios > Por &fecha con clientes #Mfeccli",
        "&Listados > &Facturas emitidas > R&ecambios > &De un cliente #mRecambiosdecliente",
        "&Listados > &Facturas emitidas > R&ecambios > &Agrupadas por cliente #mRecambiosagrupadascliente",
        "&Listados > &Facturas emitidas > &Gruas",
        "&Listados > &Facturas emitidas > &Gruas > &Por la fecha #mGruasporfecha",
        "&Listados > &Facturas emitidas > &Gruas > Por &compañía #mGruasporcompañia",
        "&Listados > &Facturas emitidas > &Comisiones",
        "&Listados > &Facturas emitidas > &Comisiones > &Por fecha #mComisionesporfecha",
        "&Listados > C&ompras",
        "&Listados > C&ompras > &General #mComprasgeneral",
        "&Listados > C&ompras > &Total General #mtotgen",
        "&Listados > C&ompras > &Por proveedor #mComprasporproveedor",
        "&Listados > O&DTS",
        "&Listados > O&DTS > &Beneficios ODT #mBenef (off)",
        "&Listados > O&DTS > &ODTS #mOdts2",
        "&Listados > &Etiquetas #mEtiquetas",
        "&Vehículos #mVehiculo",
        "&Base de Datos",
        "&Base de Datos > &Crear copia de seguridad #mCopiaSeguridad",
        "&Base de Datos > &Restaurar copia de seguridad #mRestaurarCopia (off)",
        "&Base de Datos > Compactar &y reparar BD #mCompactar",
        "&Configuración",
        "&Configuración > &Numeraciones #mConfFact",
        "A&yuda #mAyuda (off)",
    };
}

// The lines without the marks of the letters that choose them.
QStringList sinLetras(QStringList lineas)
{
    for (QString &l : lineas)
        l.remove(QLatin1Char('&'));
    return lineas;
}

}  // namespace

class TestBarraMenus : public QObject, public ProgramaEnPrueba {
    Q_OBJECT
private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        app::registerModules();
    }

    void cleanup() { terminar(); }

    // The whole bar, entry by entry.
    void theMenuBarReadsAsItAlwaysHas()
    {
        QStringList lineas;
        describir(mostrarMenu()->MenuBar->actions(), QString(), lineas);
        QCOMPARE(lineas, barra());
    }

    // A module declares an entry with its place and its action: it stands there, answers, and moves nothing else;
    // declared again, it stays one entry.
    void aDeclaredEntryStandsInItsPlaceAndAnswers()
    {
        int veces = 0;
        for (int i = 0; i < 2; ++i)
            declareMenuEntry({QStringLiteral("Listados/Clientes"), QStringLiteral("Por población"), QStringLiteral("mPoblacion"), 3125},
                                  [&veces](Menu *) { ++veces; });
        QStringList lineas;
        describir(mostrarMenu()->MenuBar->actions(), QString(), lineas);
        const qsizetype completo = lineas.indexOf(QStringLiteral("&Listados > &Clientes > &Completo #mClientesCompleto"));
        QVERIFY(completo > 0);
        QCOMPARE(lineas.value(completo + 1), QStringLiteral("&Listados > &Clientes > &Por población #mPoblacion"));
        QCOMPARE(lineas.value(completo + 2), QStringLiteral("&Listados > &Clientes > Por &importe"));
        // The bar is the whole bar and that line (the letters of the entries beside it may change).
        QCOMPARE(lineas.size(), barra().size() + 1);
        lineas.removeAt(completo + 1);
        QCOMPARE(sinLetras(lineas), sinLetras(barra()));
        menu->menuItem(QStringLiteral("mPoblacion"))->trigger();
        QCOMPARE(veces, 1);
    }
};

TALLER_TEST_MAIN(TestBarraMenus)
#include "tst_barramenus.moc"
