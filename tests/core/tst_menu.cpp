// The main window's own entries: company data, outside programs, entries answered by other libraries.
#include "application.h"
#include "database.h"
#include "datosempresa.h"
#include "programstyle.h"
#include "fixture.h"
#include "icons.h"
#include "programa.h"
#include "menuentries.h"
#include "menu.h"
#include "numbering.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QPushButton>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QTest>

// A window whose closing action writes a row and then, while fallar holds, fails.
class VentanaQueCierraConError : public Form {
public:
    // Path of the database the closing action opens. The test sets it before showing the window.
    QString ruta;
    bool fallar = true;

protected:
    void createControls() override {}
    // Inserts a CERRANDO row, then, while fallar is set, runs an insert into a table that does not
    // exist, so the closing fails. The test then expects no CERRANDO row to remain.
    void Form_Unload(bool &cancel) override
    {
        Q_UNUSED(cancel);
        auto db = Database::open(ruta);
        db->execute(QStringLiteral("insert into DatosEmpresa (Nombre) values ('CERRANDO')"));
        if (fallar)
            db->execute(QStringLiteral("insert into TablaQueNoExiste values (1)"));
    }
};

// The test relies on ProgramaEnPrueba for programa, form<>, prepararPrograma, terminar and
// programEnded. pathAntes keeps PATH so the calculator test can replace it.
class TestMenu : public QObject, public ProgramaEnPrueba {
    Q_OBJECT
    QByteArray pathAntes;

    // A small program that leaves a mark when it runs.
    QString programaDePrueba(const QString &nombre)
    {
        // Writes a shell script into the program folder that touches "<folder>/<nombre>.marca"
        // when run. Returns an empty path if the file cannot be written. The owner-execute bit is
        // added so the script can be started.
        const QString ruta = programa->folder() + QLatin1Char('/') + nombre;
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(QStringLiteral("#!/bin/sh\n/usr/bin/touch '%1/%2.marca'\n").arg(programa->folder(), nombre).toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return ruta;
    }

    bool arrancado(const QString &nombre)
    {
        // True once the script of that name has run and left its mark file.
        return QFile::exists(programa->folder() + QLatin1Char('/') + nombre + QStringLiteral(".marca"));
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        pathAntes = qgetenv("PATH");
    }

    void cleanup()
    {
        // Restores PATH before terminar, so no later test sees the emptied PATH of the calculator
        // test.
        qputenv("PATH", pathAntes);
        terminar();
    }

    // The pictures the start-up draws ahead on another thread (with fonts of that thread's own) are the ones the
    // window would draw when showing them, pixel for pixel; and the window takes them.
    void picturesDrawnAheadAreThoseDrawnWhenShown_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<int>("lado");
        QTest::addColumn<int>("radio");
        // Columns are the button caption, the icon side in pixels and the wheel radius. Each row
        // uses a different radius.
        QTest::newRow("a letter") << QStringLiteral("Clientes") << 24 << 101;
        QTest::newRow("two letters") << QStringLiteral("Ord. Trabajo") << 24 << 202;
        QTest::newRow("a sign") << QStringLiteral("L. Compras") << 24 << 303;
        QTest::newRow("a screen of double density") << QStringLiteral("G. Cobros") << 48 << 404;
    }

    void picturesDrawnAheadAreThoseDrawnWhenShown()
    {
        QFETCH(QString, boton);
        QFETCH(int, lado);
        QFETCH(int, radio);
        // Reference images drawn on demand, before anything has been drawn ahead.
        const QImage icono = buttonIcon(boton).pixmap(lado, lado).toImage();
        const QImage rueda = backgroundWheel(radio).toImage();  // (drops the wheels other windows left unseen)
        // Nothing may be pending before the ahead-drawings start, or the counts below would be
        // off.
        QCOMPARE(pendingAheadDrawings(), 0);
        drawIconsAhead({boton}, lado);
        drawWheelAhead(radio);
        drawWheelAhead(radio + 1);  // a size the window did not take
        // Three pending: the icon and the two wheels.
        QCOMPARE(pendingAheadDrawings(), 3);
        const QImage iconoAntes = buttonIcon(boton).pixmap(lado, lado).toImage();
        const QImage ruedaAntes = backgroundWheel(radio).toImage();
        // Taking the icon and the wheel of radio brings the count to zero. This shows the untaken
        // radio + 1 wheel is dropped as well.
        QCOMPARE(pendingAheadDrawings(), 0);
        QCOMPARE(iconoAntes.size(), QSize(lado, lado));
        // Both sides are converted to ARGB32 so only the pixels are compared, not the image
        // formats.
        QCOMPARE(iconoAntes.convertToFormat(QImage::Format_ARGB32), icono.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(ruedaAntes.convertToFormat(QImage::Format_ARGB32), rueda.convertToFormat(QImage::Format_ARGB32));
    }

    // The window's background where no control covers it: the gradient, and the wheel blended over it in strips,
    // is what blending the whole wheel at once gives, at sizes whose wheels are wider and narrower than a strip.
    void backgroundWheelIsTheWholePicture_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("800 x 600") << QSize(800, 600);
        QTest::newRow("large") << QSize(1900, 1400);
    }

    void backgroundWheelIsTheWholePicture()
    {
        QFETCH(QSize, tamano);
        Menu *menu = form<Menu>();
        menu->Show();
        // Leaves any maximized state so the resize below takes effect.
        menu->setWindowState(Qt::WindowNoState);
        menu->resize(tamano);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Waits until the window system has applied the requested size.
        QTRY_COMPARE(menu->size(), tamano);
        const QImage visto = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // Rebuilds the expected background: one-pixel gradient rows from backgroundColor, then the
        // whole wheel in a single drawPixmap. The wheel's centre sits 0.9 radius in from the right
        // and bottom edges. For example, a radius of 100 puts the centre 90 pixels left of the
        // right edge and 90 above the bottom.
        QImage esperado(tamano, QImage::Format_RGB32);
        {
            QPainter p(&esperado);
            for (int y = 0; y < tamano.height(); ++y)
                p.fillRect(QRect(0, y, tamano.width(), 1), backgroundColor(y, tamano.height()));
            const int radio = wheelRadius(tamano);
            const QPixmap rueda = backgroundWheel(radio);
            const QPointF centro(tamano.width() - radio * 0.9, tamano.height() - radio * 0.9);
            p.drawPixmap(centro - QPointF(rueda.width() / 2.0, rueda.height() / 2.0), rueda);
        }
        // Right of the company name's text and between the toolbar and the status bar, nothing but the background.
        const int arriba = menu->Toolbar1->mapTo(menu, QPoint(0, menu->Toolbar1->height())).y();
        const int abajo = menu->StatusBar1->mapTo(menu, QPoint(0, 0)).y();
        // The right half of the window, from the toolbar's bottom edge to the status bar's top. It
        // must be taller than 100 pixels for the comparison to mean anything.
        const QRect libre(tamano.width() / 2, arriba, tamano.width() / 2, abajo - arriba);
        QVERIFY(libre.height() > 100);
        QCOMPARE(visto.copy(libre), esperado.copy(libre));
    }

    // The arrows of a bar too narrow for its entries are drawn by the program's style (not read from a picture
    // file): two chevrons along the bar, side by side on a horizontal bar and one above the other on a vertical one.
    void barArrowsAreDrawnByTheProgramsStyle()
    {
        ProgramStyle estilo;
        for (const QStyle::StandardPixmap cual : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            const QImage imagen = estilo.standardIcon(cual).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(imagen.size(), QSize(16, 16));
            // Bounding box of every pixel more than half opaque, that is, of the drawn ink.
            QRect tinta;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (qAlpha(imagen.pixel(x, y)) > 128)
                        tinta |= QRect(x, y, 1, 1);
            QVERIFY(!tinta.isEmpty());
            // A horizontal bar's arrows must be wider than half their height and at least 6 pixels
            // tall. A vertical bar's arrows are the same rule turned on its side.
            if (cual == QStyle::SP_ToolBarHorizontalExtensionButton)
                QVERIFY2(tinta.width() > tinta.height() / 2 && tinta.height() >= 6, qPrintable(QStringLiteral("%1 x %2").arg(tinta.width()).arg(tinta.height())));
            else
                QVERIFY2(tinta.height() > tinta.width() / 2 && tinta.width() >= 6, qPrintable(QStringLiteral("%1 x %2").arg(tinta.width()).arg(tinta.height())));
        }
    }

    void entriesWithoutTheirWindowAreShownDisabled()
    {
        // Only Clientes gets an action before the window is built. The test expects Proveedores,
        // which has none, to show disabled.
        Menu::setAction(QStringLiteral("Clientes"), [](Menu *) {});
        // A menu entry a module declares without its window.
        declareMenuEntry({QStringLiteral("Opciones"), QStringLiteral("Departamentos"), QStringLiteral("mDepartamentos"), 2020});
        Menu *menu = form<Menu>();
        menu->Show();
        QVERIFY(menu->toolbarItem(QStringLiteral("Clientes"))->isEnabled());
        QVERIFY(!menu->toolbarItem(QStringLiteral("Proveedores"))->isEnabled());
        QVERIFY(menu->toolbarItem(QStringLiteral("Nuevo"))->isEnabled());
        QVERIFY(menu->toolbarItem(QStringLiteral("Otros"))->isEnabled());
        QVERIFY(!menu->menuItem(QStringLiteral("mDepartamentos"))->isEnabled());
        QVERIFY(menu->menuItem(QStringLiteral("mDatosTaller"))->isEnabled());
        // No action is registered for any Partes Grúa entry here, so each one must be disabled.
        const auto entradas = menu->toolbarMenu(QStringLiteral("Partes Grúa"))->actions();
        for (QAction *e : entradas)
            QVERIFY2(!e->isEnabled(), qPrintable(e->text()));
        // A registered entry runs from its button.
        int veces = 0;
        // Registered after the window is shown, yet the button click still runs it.
        Menu::setAction(QStringLiteral("Aseguradoras"), [&](Menu *) { ++veces; });
        menu->Toolbar1_ButtonClick(QStringLiteral("Aseguradoras"));
        menu->Toolbar1_ButtonClick(QStringLiteral("Partes Grúa"));  // the body of a drop-down does nothing
        QCOMPARE(veces, 1);
    }

    // A drop-down of the toolbar shows its entries themselves, one level deep, each one named for assistive
    // technology and each one acting.
    void dropDownsShowTheirEntriesThemselves_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<bool>("pulsar");  // the entries open windows of the program (the others start programs)
        QTest::newRow("Partes Grúa") << "Partes Grúa" << QStringList{"Nuevo Parte", "Gestor de Partes"} << true;
        QTest::newRow("Otros") << "Otros" << QStringList{"Calculadora", "Autodata", "Guia Tasacciones", "Internet"} << false;
    }

    void dropDownsShowTheirEntriesThemselves()
    {
        QFETCH(QString, boton);
        QFETCH(QStringList, entradas);
        QFETCH(bool, pulsar);
        QStringList pulsadas;
        // Only entries that open program windows get actions. Each lambda captures its entry by
        // value, so pulsadas records which one fired.
        if (pulsar)
            for (const QString &e : entradas)
                Menu::setAction(e, [&pulsadas, e](Menu *) { pulsadas << e; });
        Menu *menu = form<Menu>();
        menu->Show();
        QToolButton *b = menu->toolbarButton(boton);
        QVERIFY(b);
        QStringList vistas;
        QStringList nombres;
        // showMenu does not return while the popup is open. This timer reads the popup's entries
        // and accessible names, then closes it so the test can go on.
        QTimer::singleShot(0, [&] {
            auto *emergente = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!emergente)
                return;
            for (QAction *a : emergente->actions())
                vistas << a->text() + (a->menu() ? QStringLiteral(" >") : QString());
            if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(emergente)) {
                for (int k = 0; k < i->childCount(); ++k)
                    nombres << i->child(k)->text(QAccessible::Name);
            }
            emergente->close();
        });
        b->showMenu();
        QCOMPARE(vistas, entradas);
        QCOMPARE(nombres, entradas);
        if (pulsar) {
            // Triggering each entry in order must record the same list in the same order.
            for (QAction *a : b->menu()->actions())
                a->trigger();
            QCOMPARE(pulsadas, entradas);
        }
    }

    // The status bar's date follows the clock past midnight.
    void dateFollowsTheClockPastMidnight()
    {
        // Two seconds before midnight on the last day of the year, so the next tick changes day,
        // month and year.
        QDateTime ahora(QDate(2024, 12, 31), QTime(23, 59, 58));
        // The injected clock replaces the real one until it is cleared at the end of the test.
        Menu::setClock([&ahora] { return ahora; });
        Menu *menu = form<Menu>();
        menu->Show();
        auto *fecha = menu->findChild<QLabel *>(QStringLiteral("Panel3"));
        QVERIFY(fecha);
        // The timer slot is called directly instead of waiting for the timer to fire.
        menu->Timer1_Timer();
        QCOMPARE(fecha->text(), QStringLiteral("31/12/2024"));
        QCOMPARE(menu->clockPanel(), QStringLiteral("23:59:58"));
        ahora = QDateTime(QDate(2025, 1, 1), QTime(0, 0, 1));
        menu->Timer1_Timer();
        QCOMPARE(fecha->text(), QStringLiteral("01/01/2025"));
        QCOMPARE(menu->clockPanel(), QStringLiteral("00:00:01"));
        Menu::setClock(nullptr);
    }

    // At 1 024 x 768 the toolbar wraps onto further rows: every button shows its picture and caption inside
    // the window, "Otros" and "Salir" included, and none is left behind an overflow arrow.
    void toolbarWrapsSoThatEveryButtonShows_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::newRow("1024 x 768") << 1024 << 768;
        QTest::newRow("800 x 600") << 800 << 600;
        QTest::newRow("wide") << 2600 << 900;
    }

    void toolbarWrapsSoThatEveryButtonShows()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        Menu *menu = form<Menu>();
        menu->Show();
        menu->setWindowState(Qt::WindowNoState);
        menu->resize(ancho, alto);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTRY_COMPARE(menu->width(), ancho);
        // Lets pending events, such as the toolbar's relayout after resizing, run before anything
        // is measured.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QStringList captions = {QStringLiteral("Nuevo"), QStringLiteral("Clientes"), QStringLiteral("G. Cobros"),
                                      QStringLiteral("Facturas Comisiones"), QStringLiteral("Venta de Vehículos"),
                                      QStringLiteral("Otros"), QStringLiteral("Salir")};
        int filas = 0, ultimaFila = -1;
        for (QToolButton *b : menu->Toolbar1->findChildren<QToolButton *>()) {
            if (b->defaultAction() == nullptr)
                continue;  // the toolbar's own overflow arrow
            QVERIFY2(b->isVisible(), qPrintable(b->text()));
            const QRect r(b->mapTo(menu, QPoint(0, 0)), b->size());
            // Each button must lie inside both the window and the toolbar, so none is clipped off
            // the edge.
            QVERIFY2(menu->rect().contains(r), qPrintable(b->text()));
            QVERIFY2(menu->Toolbar1->rect().contains(QRect(b->mapTo(menu->Toolbar1, QPoint(0, 0)), b->size())),
                     qPrintable(b->text()));
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(!b->icon().isNull());
            // Rows are counted as changes in a button's top edge. For example, tops 0, 0, 60, 60
            // count as 2 rows.
            if (r.top() != ultimaFila) {
                ultimaFila = r.top();
                ++filas;
            }
        }
        for (const QString &c : captions)
            QVERIFY2(menu->toolbarButton(c) && menu->toolbarButton(c)->isVisible(), qPrintable(c));
        // Only narrower windows must wrap. At 2600 pixels the buttons may fit on one row.
        if (ancho < 2000)
            QVERIFY(filas > 1);
        // The company name stays below the toolbar.
        QVERIFY(menu->LblNombre->mapTo(menu, QPoint(0, 0)).y() >= menu->Toolbar1->mapTo(menu, QPoint(0, 0)).y() + menu->Toolbar1->height());
    }

    void companyDataOpensInBrowseStateAndGivesTheMainWindowBack()
    {
        ScriptedModal script;
        // A company row, so the form has data to show.
        Database::open(programa->databasePath())
            ->execute(QStringLiteral("insert into DatosEmpresa (Nombre, Nif) values ('TALLER', 'B1')"));
        Menu *menu = form<Menu>();
        menu->Show();
        menu->menuItem(QStringLiteral("mDatosTaller"))->trigger();
        DatosEmpresa *d = form<DatosEmpresa>();
        QVERIFY(d->isVisible());
        // The main window stays disabled while the company form is open and is enabled again once
        // that form exits. Exiting the form must not end the program.
        QVERIFY(!menu->isEnabled());
        QVERIFY(d->txtNombre->isReadOnly());
        QCOMPARE(d->txtNombre->text(), QStringLiteral("TALLER"));
        QVERIFY(d->CmdModificar->isEnabled());
        d->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        QVERIFY(!programEnded());
        script.verifyDone();
    }

    void anErrorWhileClosingFromSalirIsShownAndUndone()
    {
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        auto *ventana = form<VentanaQueCierraConError>();
        ventana->ruta = programa->databasePath();
        ventana->Show();
        const QString copia = QStringLiteral("¿Realizar copia de seguridad antes de salir?");
        const QString cerrando = QStringLiteral("select count(*) from DatosEmpresa where Nombre = 'CERRANDO'");
        // Declines the backup, then acknowledges the error prompt naming the missing table.
        script.answer(modal::No, copia);
        script.expect([](const modal::Prompt &p) { return p.text.contains(QLatin1String("TablaQueNoExiste")); }, modal::Ok,
                      QStringLiteral("the error of the closing action"));
        menu->menuItem(QStringLiteral("mSalir"))->trigger();
        // After the failed closing the program keeps running, the main window and its timer are
        // still active, and no CERRANDO row is left.
        QVERIFY(!programEnded());
        QVERIFY(menu->isVisible());
        QVERIFY(menu->Timer1->isActive());
        QCOMPARE(Database::open(programa->databasePath())->scalar(cerrando).toInt(), 0);

        // Once the window closes without error, "Salir" ends the program.
        ventana->fallar = false;
        script.answer(modal::No, copia);
        menu->menuItem(QStringLiteral("mSalir"))->trigger();
        QVERIFY(programEnded());
        QVERIFY(!ventana->isLoaded());
        // This time the closing succeeds, the window is unloaded and exactly one CERRANDO row is
        // stored.
        QCOMPARE(Database::open(programa->databasePath())->scalar(cerrando).toInt(), 1);
        script.verifyDone();
    }

    void outsideProgramIsAskedForOnceAndStartedFromItsPath()
    {
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        const QString autodata = programaDePrueba(QStringLiteral("autodata"));

        // A cancelled dialog starts nothing and stores nothing.
        script.answerText(QString());
        menu->Toolbar1_ButtonMenuClick(QStringLiteral("Autodata"));
        QVERIFY(!QFile::exists(settings::autodataFile()));
        QCOMPARE(script.shown().last().text, QStringLiteral("Abrir Autodata"));

        // A file that is neither ".exe" nor executable is refused silently.
        const QString texto = programa->folder() + QStringLiteral("/notas.txt");
        // An empty text file, which is neither executable nor named ".exe".
        QFile f(texto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        script.answerText(texto);
        menu->Toolbar1_ButtonMenuClick(QStringLiteral("Autodata"));
        QVERIFY(!QFile::exists(settings::autodataFile()));

        script.answerText(autodata);
        menu->Toolbar1_ButtonMenuClick(QStringLiteral("Autodata"));
        QCOMPARE(settings::readAutodata().value_or(QString()), autodata);
        // The script starts asynchronously, so the test retries until its mark file appears.
        QTRY_VERIFY(arrancado(QStringLiteral("autodata")));

        // From now on no dialog: the stored program starts.
        QFile::remove(programa->folder() + QStringLiteral("/autodata.marca"));
        menu->Toolbar1_ButtonMenuClick(QStringLiteral("Autodata"));
        QTRY_VERIFY(arrancado(QStringLiteral("autodata")));

        // The valuation guide keeps a file of its own.
        script.answerText(QString());
        menu->Toolbar1_ButtonMenuClick(QStringLiteral("Guia Tasacciones"));
        QCOMPARE(script.shown().last().text, QStringLiteral("Abrir Guia de Tasacciones"));
        // Cancelling this dialog must leave the guide's own settings file absent.
        QVERIFY(!QFile::exists(settings::tasaccionesFile()));
        script.verifyDone();
    }

    void newTowTruckReportTakesTheFirstFreeNumber_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("number");
        // With the date set below, the pattern yields "PG04/" and a four-digit count. A March
        // number does not count, so 0001 is free.
        QTest::newRow("none this month") << "PG&Mes&/&" << QStringList{"PG03/0001"} << "PG04/0001";
        QTest::newRow("after two") << "PG&Mes&/&" << QStringList{"PG04/0001", "PG04/0002"} << "PG04/0003";
        QTest::newRow("a gap is filled") << "PG&Mes&/&" << QStringList{"PG04/0001", "PG04/0003"} << "PG04/0002";
        // With no pattern only the bare four-digit count remains.
        QTest::newRow("patterns not loaded") << "" << QStringList{"0001"} << "0002";
        // A quote in the pattern appears in the number as it is.
        QTest::newRow("quote in the pattern") << "P'G&" << QStringList{"P'G0001"} << "P'G0002";
        QTest::newRow("a number stored in lower case is taken") << "PG&Mes&/&" << QStringList{"pg04/0001"} << "PG04/0002";
        // 00001 has five digits, so it is not number 1, and 1 is still free.
        QTest::newRow("five digits are another number") << "PG&Mes&/&" << QStringList{"PG04/00001", "PG04/0002"}
                                                         << "PG04/0001";
        // The May number is ignored. Numbers 1 to 3 are taken, so 4 comes next.
        QTest::newRow("the one after the greatest") << "PG&Mes&/&"
                                                    << QStringList{"PG04/0003", "PG04/0001", "PG04/0002", "PG05/0009"}
                                                    << "PG04/0004";
        // The same number in two cases counts once, so the gap at 2 remains.
        QTest::newRow("a number stored twice does not fill a gap")
            << "PG&Mes&/&" << QStringList{"PG04/0001", "pg04/0001", "PG04/0003"} << "PG04/0002";
        // 0000 is not counted as a number given, so 1 is the first free.
        QTest::newRow("0000 is not a number given") << "PG&Mes&/&" << QStringList{"PG04/0000", "PG04/0002"} << "PG04/0001";
        // Nine numbers and a text that sorts among them: still a gap at 2.
        QTest::newRow("a text among the numbers does not fill a gap")
            << "PG&Mes&/&"
            << QStringList{"PG04/0001", "PG04/000A", "PG04/0003", "PG04/0004", "PG04/0005", "PG04/0006", "PG04/0007",
                           "PG04/0008", "PG04/0009", "PG04/0010"}
            << "PG04/0002";
    }

    void newTowTruckReportTakesTheFirstFreeNumber()
    {
        QFETCH(QString, patron);
        QFETCH(QStringList, stored);
        QFETCH(QString, number);
        // Fixes today so the month in the number is 04. The date is cleared again at the end of
        // the test.
        numbering::setToday(QDate(2008, 4, 9));
        // Pattern that newTowReportNumber reads.
        NumPartes = patron;
        auto db = Database::open(programa->databasePath());
        // As in a file made before report numbers were unique, which may hold one twice.
        db->executeNative(QStringLiteral("DROP INDEX Partes_NParte; CREATE INDEX Partes_NParte ON Partes (NParte)"));
        for (const QString &n : stored)
            db->execute(QStringLiteral("insert into Partes (NParte) values (?)"), {n});
        QCOMPARE(Menu::newTowReportNumber(), number);
        numbering::setToday(QDate());
    }

    // All four-digit numbers of the month taken: the count goes on with five digits, past those stored.
    void newTowTruckReportAfterTheLastFourDigitNumber()
    {
        numbering::setToday(QDate(2008, 4, 9));
        NumPartes = QStringLiteral("PG&Mes&/&");
        auto db = Database::open(programa->databasePath());
        // Stores PG04/0001 through PG04/9999, 9999 rows, through a recursive query.
        db->executeNative(QStringLiteral("INSERT INTO Partes (NParte) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                         "SELECT i + 1 FROM n WHERE i < 9999) SELECT printf('PG04/%04d', i) FROM n"));
        // With every four-digit number taken the count goes on to 10000, then 10001. Once 9998 is
        // deleted, that gap is chosen before any new five-digit number.
        QCOMPARE(Menu::newTowReportNumber(), QStringLiteral("PG04/10000"));
        db->execute(QStringLiteral("insert into Partes (NParte) values ('PG04/10000')"));
        QCOMPARE(Menu::newTowReportNumber(), QStringLiteral("PG04/10001"));
        db->execute(QStringLiteral("delete from Partes where NParte = 'PG04/9998'"));
        QCOMPARE(Menu::newTowReportNumber(), QStringLiteral("PG04/9998"));
        numbering::setToday(QDate());
    }

    void calculatorIsTheDesktopsOwnOrAMessage()
    {
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        // An empty folder as the only PATH, so no calculator is found and the expected message is
        // answered Ok.
        const QString vacia = programa->folder() + QStringLiteral("/sinprogramas");
        QVERIFY(QDir().mkpath(vacia));
        qputenv("PATH", vacia.toUtf8());
        script.answer(modal::Ok, QStringLiteral("No hay ninguna calculadora instalada en este equipo."));
        menu->Toolbar1_ButtonMenuClick(QStringLiteral("Calculadora"));

        // PATH now holds only the program folder, where the xcalc script is written next.
        qputenv("PATH", programa->folder().toUtf8());
        programaDePrueba(QStringLiteral("xcalc"));
        menu->Toolbar1_ButtonMenuClick(QStringLiteral("Calculadora"));
        QTRY_VERIFY(arrancado(QStringLiteral("xcalc")));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
