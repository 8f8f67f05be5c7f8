// The walk of the program's windows: a small demonstration workshop in a temporary program folder, every window
// opened as a user would and handed to guardar() as it is on show (the screenshot tool saves it, the window test
// checks that it is whole on the screen).
#include "capturas.h"

#include "application.h"
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "configinf.h"
#include "database.h"
#include "datosempresa.h"
#include "demodata.h"
#include "etiquetas.h"
#include "fechas.h"
#include "frminfexternos.h"
#include "historialveh.h"
#include "inicial2.h"
#include "menu.h"
#include "modal.h"
#include "opcentrada.h"
#include "app.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

// Folder the pictures are written to. The report previews of Respuestas, the label pages and the
// drawn listings menu are made only when it is not empty.
QString salida;
// Points at the walk's Respuestas::proxima once recorrerVentanas has set it, so code without that
// object can name the next preview picture.
QString *proximaVista = nullptr;
// When set, guardar hands every window to it instead of writing a picture, and nothing is printed.
std::function<void(QWidget *w, const QString &nombre)> alMostrar;

// Pending events are processed first, so the window is laid out and painted before it is grabbed
// or handed on. Otherwise the picture goes to salida/nombre.png and its file name is printed on
// standard output, one per line.
void guardar(QWidget *w, const QString &nombre)
{
    QApplication::processEvents();
    if (alMostrar) {
        alMostrar(w, nombre);
        return;
    }
    w->grab().save(salida + QLatin1Char('/') + nombre + QStringLiteral(".png"));
    std::printf("%s.png\n", qPrintable(nombre));
}

// Acts only on the offscreen platform, and only when no screen file is already given. It writes a
// single 1024 x 768 screen at 96 DPI and ratio 1, then points QT_QPA_PLATFORM at it. Qt reads that
// variable when the application object is made, so this must run before then.
void pantallaDe1024x768()
{
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (!plataforma.startsWith("offscreen") || plataforma.contains("configfile"))
        return;
    // Static so that the folder and its JSON file last until the program ends; a local one would
    // be removed on return, before Qt reads the file.
    static QTemporaryDir carpeta;
    const QString config = carpeta.filePath(QStringLiteral("pantalla.json"));
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens":[{"name":"pantalla","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"dpr":1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}

namespace {

// Answers every prompt as a user who agrees would; report previews are saved as pictures, prints as PDF.
class Respuestas : public modal::Handler {
public:
    QString proxima;  // the name of the next preview picture
    // A report preview is drawn only while a name is pending, and the name is then cleared, so
    // later previews are answered without a picture. Every prompt gets Yes when it offers Yes/No
    // and Ok otherwise.
    modal::Answer ask(const modal::Prompt &p, QWidget *) override
    {
        if (p.kind == modal::Prompt::Report && !proxima.isEmpty()) {
            // The report runs on the current file with the prompt's detail, then shows in the
            // external-report window.
            frmInfExternos ventana(report::Report::run(p.text, RutaBD, p.detail), p);
            ventana.show();
            guardar(&ventana, proxima);
            proxima.clear();
        } else if (p.kind == modal::Prompt::Print && p.extra.contains(QStringLiteral("dibujo")) && !salida.isEmpty()) {
            const QString pdf = salida + QStringLiteral("/etiquetas.pdf");
            {
                QPdfWriter escritor(pdf);
                escritor.setPageSize(QPageSize(QPageSize::A4));
                escritor.setResolution(150);
                paintDrawing(p, escritor);
            }
            // With -singlefile only the first page is converted, at 60 dpi, to
            // etiquetas-pagina.png. Its exit code is not checked, so if it cannot run, no page
            // picture is made.
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                             QStringLiteral("-singlefile"), pdf, salida + QStringLiteral("/etiquetas-pagina")});
            QFile::remove(pdf);
        }
        return {p.buttons == modal::YesNo ? modal::Yes : modal::Ok, QString()};
    }
};

}  // namespace

// Builds a throwaway workshop in a temporary folder: the template "Nueva" and every .rpt are
// copied there, "Nueva" becomes demo.tvx and demo data fills it. Each scene then opens its windows
// through the main window. The result is the number of window classes that could not be opened.
int recorrerVentanas()
{
    QTemporaryDir carpeta;
    const QString programa = QStringLiteral(TALLER_PROGRAM_DIR);
    settings::setProgramFolder(carpeta.path());
    for (const QString &f : QDir(programa).entryList({QStringLiteral("Nueva"), QStringLiteral("*.rpt")}, QDir::Files))
        QFile::copy(programa + QLatin1Char('/') + f, carpeta.path() + QLatin1Char('/') + f);
    const QString ruta = carpeta.path() + QStringLiteral("/demo.tvx");
    QFile::copy(carpeta.path() + QStringLiteral("/Nueva"), ruta);
    // The copy may keep the template's permissions; the owner must be able to write it, for the
    // demo data and the windows.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    DemoDataOptions opciones;
    opciones.clients = 60;
    // The listing below asks for 01/03/2008 to 31/05/2008, the three months ending on this date.
    opciones.referenceDate = QDate(2008, 5, 31);
    generateDemoData(ruta, opciones);
    settings::loadConf();

    Respuestas respuestas;
    proximaVista = &respuestas.proxima;
    modal::setHandler(&respuestas);
    modal::setApplicationTitle(QStringLiteral("Tarvex 2007"));
    app::registerModules();

    // The opening window is pictured before any file is set with setRutaBD.
    Inicial2 *inicial2 = form<Inicial2>();
    inicial2->Show();
    guardar(inicial2, QStringLiteral("inicial2"));
    inicial2->hide();

    setRutaBD(ruta);
    Menu *menu = form<Menu>();
    menu->Show();
    // At 1 024 x 768 the toolbar wraps onto further rows.
    menu->setWindowState(Qt::WindowNoState);
    menu->resize(1024, 768);
    // The title shows the company name of the demo file rather than whatever the window starts
    // with.
    menu->LblNombre->setText(Database::open(ruta)->scalar(QStringLiteral("select Nombre from DatosEmpresa")).toString());
    // Runs the window's timer handler once by hand instead of waiting for the timer.
    menu->Timer1_Timer();
    guardar(menu, QStringLiteral("menu-1024x768"));
    {
        // The main window with the listings menu open: the drop-down is a window of its own, drawn over it.
        QApplication::processEvents();
        // Drop-downs are windows of their own, so grab() of the main window leaves them out; they
        // are painted onto this copy instead. The invoices submenu is drawn at the top of the
        // fifth listings entry. It pops up four row heights down, counting the first entry's
        // height, below the menu bar.
        QPixmap ventana = menu->grab();
        QMenu *listados = nullptr;
        for (QAction *a : menu->MenuBar->actions())
            if (QString(a->text()).remove(QLatin1Char('&')) == QLatin1String("Listados"))
                listados = a->menu();
        QMenu *facturas = nullptr;
        for (QAction *a : listados->actions())
            if (QString(a->text()).remove(QLatin1Char('&')) == QLatin1String("Facturas emitidas"))
                facturas = a->menu();
        listados->popup(menu->MenuBar->mapTo(menu, QPoint(120, menu->MenuBar->height())));
        listados->setActiveAction(listados->actions().value(4));
        facturas->popup(QPoint(120 + listados->width(), menu->MenuBar->height() + 4 * listados->actionGeometry(listados->actions().value(0)).height()));
        QApplication::processEvents();
        QPainter p(&ventana);
        p.drawPixmap(menu->MenuBar->mapTo(menu, QPoint(120, menu->MenuBar->height())), listados->grab());
        p.drawPixmap(QPoint(120 + listados->width(), menu->MenuBar->height() + listados->actionGeometry(listados->actions().value(4)).top()),
                     facturas->grab());
        p.end();
        // A walk run by a test has no folder: it pictures nothing.
        if (!salida.isEmpty()) {
            ventana.save(salida + QStringLiteral("/menu.png"));
            std::printf("menu.png\n");
        }
        // Hidden so that they appear in no later picture.
        facturas->hide();
        listados->hide();
    }

    menu->mDatosTaller_Click();
    guardar(form<DatosEmpresa>(), QStringLiteral("datosempresa"));
    form<DatosEmpresa>()->Unload();

    menu->mConfFact_Click();
    guardar(form<ConfigInf>(), QStringLiteral("configinf"));
    form<ConfigInf>()->Unload();

    Clientes *clientes = form<Clientes>();
    menu->openWindow(clientes);
    // The fourth client (position 3) is shown on each of the three tabs.
    clientes->AdodcClientes->recordset()->setAbsolutePosition(3);
    const QStringList pestanas = {QStringLiteral("clientes-datos"), QStringLiteral("clientes-vehiculos"),
                                  QStringLiteral("clientes-historial")};
    for (int i = 0; i < pestanas.size(); ++i) {
        clientes->SSTab1->setCurrentIndex(i);
        guardar(clientes, pestanas.at(i));
    }
    {
        // The repairs of a client who has work orders: the vehicle with most of them selected.
        auto db = Database::open(ruta);
        // The vehicle with most work orders, with its client. value(0) gives an empty list when
        // there are no orders, and the selection is then skipped.
        const QVariantList fila = db->rows(QStringLiteral(
            "SELECT Vehiculos.Id_Cli, Vehiculos.Id_Veh FROM ODTS INNER JOIN Vehiculos ON ODTS.Id_Coche = Vehiculos.Id_Veh "
            "GROUP BY Vehiculos.Id_Veh ORDER BY count(*) DESC LIMIT 1")).value(0);
        if (!fila.isEmpty()) {
            clientes->AdodcClientes->recordset()->Find(QStringLiteral("Id_Cli = %1").arg(fila.value(0).toInt()), Recordset::FromFirst);
            // Row 0 is the header, and column 0 holds the vehicle id. The cell handler is called
            // by hand after setRow, as entering the row would.
            for (int r = 1; r < clientes->MSHVehiculos2->Rows(); ++r) {
                if (clientes->MSHVehiculos2->TextMatrix(r, 0).toInt() == fila.value(1).toInt()) {
                    clientes->MSHVehiculos2->setRow(r);
                    clientes->MSHVehiculos2_EnterCell();
                }
            }
        }
    }
    // Third tab (history) with its second inner tab (repairs).
    clientes->SSTab1->setCurrentIndex(2);
    clientes->SSTab2->setCurrentIndex(1);
    guardar(clientes, QStringLiteral("clientes-historial-reparaciones"));
    clientes->Unload();

    BusquedaClientes *busqueda = form<BusquedaClientes>();
    menu->openWindow(busqueda);
    // Third search option, then "MA" typed key by key so that the search reacts as to a user.
    busqueda->Option1[2]->click();
    QTest::keyClicks(busqueda->txtBusqueda, QStringLiteral("MA"));
    guardar(busqueda, QStringLiteral("busquedaclientes"));
    busqueda->Unload();

    BusquedaVehiculos *vehiculos = form<BusquedaVehiculos>();
    menu->openWindow(vehiculos);
    guardar(vehiculos, QStringLiteral("busquedavehiculos"));
    // Again the vehicle with most orders; with no orders the empty result becomes 0.
    const int idVeh = Database::open(ruta)
                          ->scalar(QStringLiteral("select Id_Coche from ODTS group by Id_Coche order by count(*) desc"))
                          .toInt();
    HistorialVeh::Abrir(vehiculos, idVeh);
    guardar(form<HistorialVeh>(), QStringLiteral("historialveh"));
    form<HistorialVeh>()->Unload();
    vehiculos->Unload();

    // A period listing through the date-range dialog.
    Fechas *fechas = form<Fechas>();
    fechas->LlamadoDesde = menu;
    fechas->Show();
    // The report is set after Show, and its name is set before the click, so the preview is saved
    // as "listado-facturas".
    fechas->Opcion = QStringLiteral("VORNALFAC.rpt");
    fechas->opcDesde->setText(QStringLiteral("01/03/2008"));
    fechas->OpcHasta->setText(QStringLiteral("31/05/2008"));
    guardar(fechas, QStringLiteral("fechas"));
    respuestas.proxima = QStringLiteral("listado-facturas");
    fechas->run([fechas] { fechas->CmdSeleccionar_Click(); });
    fechas->Unload();

    Etiquetas *etiquetas = form<Etiquetas>();
    menu->openWindow(etiquetas);
    etiquetas->OptionTodos->click();
    guardar(etiquetas, QStringLiteral("etiquetas"));
    // Printing asks with a drawing prompt, which Respuestas turns into the label-page picture.
    etiquetas->run([etiquetas] { etiquetas->CmdImprimir_Click(); });
    etiquetas->Unload();

    // The windows of the other modules, each from its own file.
    for (const auto &capturas : {capturasCatalogos, capturasOrdenes, capturasFacturacionOrdenes, capturasVentas,
                                 capturasCompras, capturasCobros, capturasGruas})
        capturas(menu);

    // Then every window class the program registers that no scene has opened.
    const QStringList sinAbrir = abrirLasDemas(menu);

    // Handler, windows and connections are released before carpeta is destroyed and deletes the
    // folder, so nothing still holds the demo file.
    modal::setHandler(nullptr);
    FormRegistry::clear();
    Database::closeAll();
    return int(sinAbrir.size());
}

// Classes that FormRegistry already lists as loaded are skipped. Each of the others is made and
// opened, and it is pictured only if it loaded and is visible. Exceptions are caught so that one
// window does not end the walk. The failed classes are returned.
QStringList abrirLasDemas(Menu *menu, const QStringList &clases)
{
    QStringList sinAbrir;
    for (const QString &clase : clases) {
        if (FormRegistry::loadedClasses().contains(clase))
            continue;
        Form *ventana = FormRegistry::make(clase);
        if (!ventana) {
            std::fprintf(stderr, "the walk cannot make the window %s\n", qPrintable(clase));
            sinAbrir << clase;
            continue;
        }
        bool fallo = true;
        try {
            menu->openWindow(ventana);
            fallo = false;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "the window %s failed to load: %s\n", qPrintable(clase), e.what());
        } catch (...) {
            std::fprintf(stderr, "the window %s failed to load\n", qPrintable(clase));
        }
        if (fallo || !ventana->isLoaded() || !ventana->isVisible()) {
            if (!fallo)
                std::fprintf(stderr, "the window %s does not show when opened on its own\n", qPrintable(clase));
            sinAbrir << clase;
        } else {
            // The picture is named after the last "::" part in lower case: "a::Facturas" gives
            // "facturas".
            guardar(ventana, clase.section(QStringLiteral("::"), -1).toLower());
        }
        if (ventana->isLoaded()) {
            // Escape first, as a user would close it; Unload only if the window is still loaded
            // after that.
            QTest::keyClick(ventana, Qt::Key_Escape);
            if (ventana->isLoaded())
                ventana->Unload();
        }
    }
    return sinAbrir;
}
