// How fast the staff search answers a keystroke with 100 000 staff records: the real window, offscreen, typing
// words taken from the data one key at a time under each of its options. Each keystroke is timed from the key
// press to the painted grid; the same query run directly through Database::rows is timed for comparison.
#include "application.h"
#include "busquedaclientes.h"
#include "busquedaoperarios.h"
#include "database.h"
#include "fixture.h"
#include "likerange.h"
#include "medidas.h"
#include "menu.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Operarios = 100000;
constexpr int PalabrasPorOpcion = 30;
constexpr int TeclasPorPalabra = 5;

// A plausible staff list: names of a first name and two surnames, four departments.
void llenar(const std::shared_ptr<Database> &db, QRandomGenerator &azar)
{
    const QStringList nombres = {"ANTONIO", "JOSE", "MANUEL", "FRANCISCO", "DAVID", "JUAN", "JAVIER", "DANIEL", "CARLOS",
                                 "MARIA", "CARMEN", "ANA", "ISABEL", "LAURA", "PILAR", "LUCIA", "ELENA", "RAUL",
                                 "SERGIO", "PABLO", "ALBERTO", "JORGE", "MIGUEL", "ROSA", "TERESA"};
    const QStringList apellidos = {"GARCIA", "RODRIGUEZ", "GONZALEZ", "FERNANDEZ", "LOPEZ", "MARTINEZ", "SANCHEZ",
                                   "PEREZ", "GOMEZ", "MARTIN", "JIMENEZ", "RUIZ", "HERNANDEZ", "DIAZ", "MORENO",
                                   "MUÑOZ", "ALVAREZ", "ROMERO", "ALONSO", "GUTIERREZ", "NAVARRO", "TORRES", "DOMINGUEZ",
                                   "VAZQUEZ", "RAMOS", "GIL", "RAMIREZ", "SERRANO", "BLANCO", "MOLINA", "GARRIDO",
                                   "CASTRO", "ORTEGA", "RUBIO", "MARIN", "SANZ", "NUÑEZ", "IGLESIAS", "MEDINA", "CORTES"};
    const QStringList departamentos = {"CHAPA", "ELECTRICIDAD", "MECANICA", "OTRO"};
    Database::Action accion(db);
    for (int i = 1; i <= Operarios; ++i) {
        const auto elegir = [&azar](const QStringList &l) { return l.at(int(azar.bounded(quint32(l.size())))); };
        const QString nombre = elegir(nombres) + QLatin1Char(' ') + elegir(apellidos) + QLatin1Char(' ') + elegir(apellidos);
        db->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, NIF, Telefono1, Departamento) values (?, ?, ?, ?, ?)"),
                    {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), nombre, QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                     QStringLiteral("600000000"), elegir(departamentos)});
    }
    accion.commit();
}

}  // namespace

int runStaffSearchBench()
{
    const auto carpeta = programaDePrueba();
    if (!carpeta)
        return 1;
    TempProgram &programa = *carpeta;
    RutaBD = programa.databasePath();
    auto conexion = Database::open(RutaBD);
    QRandomGenerator azar(2008);
    QElapsedTimer reloj;
    reloj.start();
    llenar(conexion, azar);
    std::printf("\nBúsqueda de operarios: %d operarios (generados en %.1f s)\n\n", Operarios, reloj.elapsed() / 1000.0);

    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);
    Database &db = *conexion;

    BusquedaOperarios *b = form<BusquedaOperarios>();
    b->LlamadoDesde = menu;
    reloj.start();
    b->Show();
    const double apertura = reloj.nsecsElapsed() / 1e6;
    if (!QTest::qWaitForWindowExposed(b))
        std::fprintf(stderr, "staff search not exposed\n");

    std::printf("| ventana | opción | pulsaciones | filas (mediana) | mediana ms | p90 ms | máx ms | Database::rows, mediana ms |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    struct Opcion {
        int indice;
        const char *nombre;
        const char *palabras;  // where the words to type come from
        bool apellido;
    };
    const Opcion opciones[] = {
        {0, "Código", "select Codigo from Operarios", false},
        {2, "Nombre", "select Nombre from Operarios", false},
        {3, "Apellido", "select substr(Nombre, instr(Nombre, ' ') + 1) from Operarios", true},
        {4, "Departamento", "select Departamento from Operarios", false},
    };
    for (const Opcion &o : opciones) {
        b->Option1[o.indice]->setChecked(true);
        const QList<QVariantList> filas = db.rows(QString::fromLatin1(o.palabras));
        QStringList lista;
        while (lista.size() < PalabrasPorOpcion)
            lista << filas.at(int(azar.bounded(quint32(filas.size())))).value(0).toString().toUpper();
        QList<double> ventana, directo, listadas;
        QElapsedTimer t;
        for (const QString &palabra : lista) {
            {
                const QSignalBlocker quieto(b->txtBusqueda);
                b->txtBusqueda->clear();
            }
            for (int i = 0; i < std::min<qsizetype>(TeclasPorPalabra, palabra.size()); ++i) {
                t.start();
                QTest::keyClicks(b->txtBusqueda, QString(palabra.at(i)));
                b->MSHFlexGrid1->viewport()->repaint();
                ventana << t.nsecsElapsed() / 1e6;
                listadas << std::max(0, b->MSHFlexGrid1->Rows() - 1);
                const QString patron = (o.apellido ? QStringLiteral("% ") : QString())
                    + likerange::literal(b->txtBusqueda->text()) + QLatin1Char('%');
                t.start();
                db.rows(b->AdodcOperarios->RecordSource(), {patron});
                directo << t.nsecsElapsed() / 1e6;
            }
        }
        std::printf("| Operarios | %s | %lld | %.0f | %.1f | %.1f | %.1f | %.1f |\n", o.nombre,
                    static_cast<long long>(ventana.size()), percentil(listadas, 0.5), percentil(ventana, 0.5),
                    percentil(ventana, 0.9), percentil(ventana, 1.0), percentil(directo, 0.5));
        std::fflush(stdout);
    }
    b->Unload();
    std::printf("\nApertura (carga de la lista completa): búsqueda de operarios %.1f ms\n", apertura);
    FormRegistry::clear();
    Database::closeAll();
    return 0;
}
