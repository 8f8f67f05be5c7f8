// Opening a stored work order of 200 lines (50 jobs to do, 50 labour lines, 50 material lines, 50 free lines) in
// the editor, formatted and totalled, and saving it again: the real window, offscreen, timed from the opener's call
// to the editor's close.
#include "application.h"
#include "database.h"
#include "fixture.h"
#include "medidas.h"
#include "menu.h"
#include "modal.h"
#include "odts.h"
#include "settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

namespace {

// Answers the save's messages: OK to the confirmation, No to the print question.
class Respuestas : public modal::Handler {
public:
    modal::Answer ask(const modal::Prompt &prompt, QWidget *) override
    {
        modal::Answer a;
        a.code = prompt.buttons == modal::YesNo ? modal::No : modal::Ok;
        return a;
    }
};

}  // namespace

int runOdtBench()
{
    const auto carpeta = programaDePrueba();
    if (!carpeta)
        return 1;
    TempProgram &programa = *carpeta;
    RutaBD = programa.databasePath();
    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);
    auto db = Database::open(RutaBD);
    db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'JOSE GARCIA')"));
    db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (1, '1234ABC', 'SEAT', 'IBIZA')"));
    db->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, Departamento) values ('01', 'JUAN', 'MECANICA')"));
    db->execute(QStringLiteral("insert into ODTS (NODT, Fecha, FechaEntrega, Id_Cli, Id_Coche, Kilometros) values "
                               "('ODT/00001', '2024-09-23', '2024-09-25', 1, 1, 12000)"));
    for (int i = 0; i < 50; ++i) {
        db->execute(QStringLiteral("insert into TrabajosRealizar_ODT (NODT, Trabajo) values ('ODT/00001', ?)"),
                    {QStringLiteral("TRABAJO %1").arg(i)});
        db->execute(QStringLiteral("insert into TrabajosRealizadosODT (NODT, NOperario, Departamento, TRealizado, Fecha, "
                                   "TReal, TFacturado, Precio, Dto) values ('ODT/00001', '01', 'MECANICA', ?, '2024-09-23', "
                                   "1.5, 1.5, 30, 10)"),
                    {QStringLiteral("MANO DE OBRA %1").arg(i)});
        db->execute(QStringLiteral("insert into MaterialesODT (NODT, NArticulo, Descripcion, Unidades, Precio, Dto) values "
                                   "('ODT/00001', ?, 'FILTRO', 2, 12.5, 0)"),
                    {QStringLiteral("A%1").arg(i)});
        db->execute(QStringLiteral("insert into LineasLibresODT (nODT, Referencia, TextoLibre, Unidades, Precio, Dto) values "
                                   "('ODT/00001', 'R', 'GRUA', 1, 1234.5, 0)"));
    }
    Respuestas respuestas;
    modal::setHandler(&respuestas);
    QList<double> abrir, guardar, total;
    QString importe;
    for (int vuelta = 0; vuelta < 15; ++vuelta) {
        QElapsedTimer reloj;
        reloj.start();
        openStoredWorkOrder(QStringLiteral("ODT/00001"), menu, WorkOrderTab::WorkOrder);
        ODTS *e = form<ODTS>();
        const double a = reloj.nsecsElapsed() / 1e6;
        importe = e->TxtImporte->text();
        reloj.restart();
        e->CmdGuardar_Click();
        const double g = reloj.nsecsElapsed() / 1e6;
        abrir << a;
        guardar << g;
        total << a + g;
        QCoreApplication::processEvents();
    }
    modal::setHandler(nullptr);
    std::printf("Orden de trabajo de 200 líneas (importe %s): abrir %.1f ms, guardar %.1f ms, juntos %.1f ms "
                "(medianas de 15)\n", qPrintable(importe), mediana(abrir), mediana(guardar), mediana(total));
    FormRegistry::clear();
    Database::closeAll();
    return mediana(total) < 100 ? 0 : 1;
}
