// How fast the tow-truck windows answer in a workshop with 100 000 reports of 400 000 lines: the report list
// opening, "Nuevo Parte" (its numbering included) and "Editar Parte" showing the report, and one run of the
// tariff line generator. The real windows, offscreen; each time runs to the painted window.
#include "application.h"
#include "clientes.h"
#include "database.h"
#include "demodata.h"
#include "fixture.h"
#include "gestorpartes.h"
#include "medidas.h"
#include "menu.h"
#include "numbering.h"
#include "opcentrada.h"
#include "partesgrua.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "towing/registration.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Partes = 100000;

// Reports spread over twelve month prefixes; those of April carry the four-digit numbers that "Nuevo Parte"
// gives, so its numbering has 8 333 numbers to step over. Four lines each.
void generarPartes(Database &db)
{
    db.executeNative(QStringLiteral(
        "INSERT INTO Aseguradoras (Id_Ase, Codigo, Nombre) VALUES (7, 'ASE007', 'MUTUA DEL AUTOMOVIL')"));
    db.executeNative(QStringLiteral(
        "INSERT INTO Tarifas (Id_Ase, UTL, UTF, UFL, UFF, CTL, CTF, CFL, CFF, ITL, ITF, IFL, IFF, PTL, PTF, PFL, PFF, "
        "SLTL, SLTF, SLFL, SLFF, KLTL, KLTF, KLFL, KLFF, P1, P2, Espera, Rescate, Deposito) VALUES (7, 55, 75, 65, 88, "
        "70, 95, 82, 110, 10, 10, 10, 10, 1.1, 1.4, 1.3, 1.6, 90, 120, 105, 140, 0.95, 1.2, 1.1, 1.4, 25, 25, 24, 38, 6)"));
    db.executeNative(QStringLiteral(
        "INSERT INTO Partes (NParte, Referencia, Fecha, Compañia, Matricula, Marca, Modelo, Color, TipoVehiculo, "
        "Autor, TipoServicio, TipoSalida, Km, TEspera, TRescate, DiasDeposito, Nombre, NFactura, Id_Ase, IVA) "
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
        "SELECT 'PG' || printf('%02d', i % 12 + 1) || '/' || printf(CASE WHEN i % 12 = 3 THEN '%04d' ELSE '%05d' END, i / 12 + 1), "
        "'SIN' || i, date('2008-04-09', '-' || (i % 1500) || ' days'), 'MUTUA DEL AUTOMOVIL', printf('%04d', i % 10000) || '-BCD', "
        "'SEAT', 'IBIZA', 'ROJO', 'TURISMO', 'PACO', 'LABORABLE', 'CARRETERA', '32', '01:30', '00:00', '2', "
        "'CLIENTE ' || i, 'No', 7, '16' FROM n").arg(Partes));
    db.executeNative(QStringLiteral(
        "INSERT INTO LineasPartes (NParte, Texto, Cantidad, Precio, Importe) "
        "SELECT p.NParte, k.t, k.c, k.p, k.i FROM Partes p, (SELECT 1 AS o, 'SALIDA CARRETERA DIA LABORABLE TURISMO' AS t, "
        "'1' AS c, 70 AS p, 70 AS i UNION ALL SELECT 2, 'KM. EXTRA CARRETERA DIA LABORABLE TURISMO', '22', 1.1, 24.2 "
        "UNION ALL SELECT 3, 'ESPERA PARA REALIZAR EL SERVICIO', '01:30', 24, 36 UNION ALL SELECT 4, 'DIAS DE DEPÓSITO', "
        "'2', 6, 12) k ORDER BY p.Id, k.o"));
    db.executeNative(QStringLiteral("ANALYZE"));
}

// What the event loop does once an action has returned: its pending events, the controls of the windows it
// closed deleted (the bench runs no event loop of its own, so it asks for that explicitly).
void finAccion()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void pintar(QWidget *w)
{
    finAccion();
    w->repaint();
}

}  // namespace

int runGruasBench()
{
    const auto carpeta = programaDePrueba();
    if (!carpeta)
        return 1;
    TempProgram &programa = *carpeta;
    DemoDataOptions opciones;
    opciones.clients = 2000;
    opciones.catalogues = false;
    opciones.documentMonths = 0;
    opciones.referenceDate = QDate(2008, 4, 9);
    QElapsedTimer reloj;
    reloj.start();
    generateDemoData(programa.databasePath(), opciones);
    RutaBD = programa.databasePath();
    Database &db = *Database::open(RutaBD);
    generarPartes(db);
    std::printf("Gruas: %d partes, %d líneas (generados en %.1f s)\n\n", Partes,
                db.scalar(QStringLiteral("SELECT count(*) FROM LineasPartes")).toInt(), reloj.elapsed() / 1000.0);
    settings::loadConf();  // "conf.cfx" with the default patterns
    numbering::setToday(QDate(2008, 4, 9));
    OpcEntrada::setToday(QDate(2008, 4, 9));
    NumPartes = QStringLiteral("PG&Mes&/&");
    registerTowing();
    Menu *menu = form<Menu>();
    menu->Show();
    menu->setPathPanel(RutaBD);
    // The main window is on screen, painted, before the user opens anything.
    pintar(menu);
    ScriptedModal script;

    // Each action is timed twice: to the window filled and shown (the handler has returned), and to the window
    // painted whole as well (the offscreen painter draws every box of the window once).
    QList<double> lista, nuevo, editar, generar, listaP, nuevoP, editarP, generarP, numeracion;
    QString numeroNuevo;
    for (int vez = 0; vez < 9; ++vez) {
        // The list, from the drop-down entry.
        reloj.start();
        menu->findChild<QAction *>(QStringLiteral("Gestor de Partes"))->trigger();
        GestorPartes *g = form<GestorPartes>();
        lista << reloj.nsecsElapsed() / 1e6;
        pintar(g);
        listaP << reloj.nsecsElapsed() / 1e6;

        // "Editar Parte" on a row of the list.
        g->MSHPartes->setRow(3 + vez);
        g->MSHPartes_EnterCell();
        reloj.start();
        g->CmdEditar->click();
        PartesGrua *p = form<PartesGrua>();
        editar << reloj.nsecsElapsed() / 1e6;
        pintar(p);
        editarP << reloj.nsecsElapsed() / 1e6;

        // One generator run over the report's four lines: asked, deleted and written again, the grid reloaded.
        p->Combo4->setEditText(QStringLiteral("CARRETERA"));
        script.answer(modal::Yes);
        reloj.start();
        p->KewlButtons2->click();
        generar << reloj.nsecsElapsed() / 1e6;
        p->MSHLineas->viewport()->repaint();
        generarP << reloj.nsecsElapsed() / 1e6;
        p->CmdCancelar->click();
        p->Command6->click();
        finAccion();

        // "Nuevo Parte": the window and the first free four-digit number.
        reloj.start();
        menu->findChild<QAction *>(QStringLiteral("Nuevo Parte"))->trigger();
        p = form<PartesGrua>();
        nuevo << reloj.nsecsElapsed() / 1e6;
        pintar(p);
        nuevoP << reloj.nsecsElapsed() / 1e6;
        numeroNuevo = p->Text1[0]->text();
        p->Command6->click();
        menu->setEnabled(true);
        finAccion();

        reloj.start();
        Menu::newTowReportNumber();
        numeracion << reloj.nsecsElapsed() / 1e6;
    }
    script.clear();
    std::printf("| acción | veces | lista: mediana ms | lista: máx ms | pintada: mediana ms | pintada: máx ms | límite ms |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    auto fila = [](const QString &que, const QList<double> &a, const QList<double> &b, int limite) {
        std::printf("| %s | %lld | %.1f | %.1f | %.1f | %.1f | %d |\n", qPrintable(que), static_cast<long long>(a.size()),
                    percentil(a, 0.5), percentil(a, 1.0), percentil(b, 0.5), percentil(b, 1.0), limite);
    };
    fila(QStringLiteral("abrir el gestor de partes"), lista, listaP, 100);
    fila(QStringLiteral("\"Nuevo Parte\" (numeración incluida: %1)").arg(numeroNuevo), nuevo, nuevoP, 100);
    fila(QStringLiteral("\"Editar Parte\""), editar, editarP, 100);
    fila(QStringLiteral("\"Generar Lineas\" (con pregunta, 4 líneas)"), generar, generarP, 16);
    std::printf("\nLa numeración de \"Nuevo Parte\" sola (8 334 números ya tomados): mediana %.1f ms, máx %.1f ms.\n",
                percentil(numeracion, 0.5), percentil(numeracion, 1.0));
    // For comparison, what painting costs here for a window the tow-truck module does not touch: the client record.
    QList<double> clientes;
    for (int vez = 0; vez < 5; ++vez) {
        Clientes *c = form<Clientes>();
        menu->openWindow(c);
        reloj.start();
        pintar(c);
        clientes << reloj.nsecsElapsed() / 1e6;
        c->Unload();
        finAccion();
    }
    std::printf("Pintar entera la ficha de clientes, en la misma máquina: mediana %.1f ms, máx %.1f ms.\n",
                percentil(clientes, 0.5), percentil(clientes, 1.0));
    std::fflush(stdout);
    FormRegistry::clear();
    Database::closeAll();
    return 0;
}
