// Every window of the program works from the keyboard: the walk of every window (the one the screenshots are made
// with) opens each of them as a user would, and on each one as it is on show
// - Tab visits its boxes and buttons in reading order: rows from top to bottom, left to right within a row, the
//   controls of a group (a frame, a tab page) together, and every control on show that takes the focus; where the
//   general rule alone would let a fault slip, the order is named control by control (ordenesSeguidos);
// - Enter presses every button Tab reaches, as Space does;
// - Enter on a row of a search list presses its "Seleccionar";
// - Escape presses its "Salir" (the handler then asks what it asks);
// and on the main window: every menu and every entry has a letter of its own within its menu (Alt and the letter
// opens a menu of the bar), F10 opens the bar's first menu, and each drop-down of the toolbar opens with Down,
// Alt+Down and Space. The walk must have opened every window class the program has.
#include "capturas.h"

#include "form.h"
#include "menu.h"
#include "searchwindow.h"
#include "flexgrid.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QTest>

namespace {

// Whether the key sent to the receiver presses the button. The button's handlers do not run: its signals are held
// back while it is made checkable for a moment, and a press shows as its checked state changing (a tool button
// with an action: the action's).
bool pulsa(QAbstractButton *boton, QWidget *receptor, Qt::Key tecla)
{
    auto *herramienta = qobject_cast<QToolButton *>(boton);
    QAction *accion = herramienta ? herramienta->defaultAction() : nullptr;
    const QSignalBlocker b1(boton);
    std::optional<QSignalBlocker> b2;
    if (accion)
        b2.emplace(accion);
    const bool eraMarcable = accion ? accion->isCheckable() : boton->isCheckable();
    const bool marcado = accion ? accion->isChecked() : boton->isChecked();
    if (accion)
        accion->setCheckable(true);
    else
        boton->setCheckable(true);
    QTest::keyClick(receptor, tecla);
    const bool pulsado = (accion ? accion->isChecked() : boton->isChecked()) != marcado;
    if (accion) {
        accion->setChecked(marcado);
        accion->setCheckable(eraMarcable);
    } else {
        boton->setChecked(marcado);
        boton->setCheckable(eraMarcable);
    }
    return pulsado;
}

QString nombreDe(const QWidget *w)
{
    QString texto;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        texto = QStringLiteral(" \"%1\"").arg(b->text());
    return QStringLiteral("%1 '%2'%3").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), texto);
}

// Whether, reading the screen, what stands at a comes before what stands at b: on one row (sharing over half the
// height of the lower one) when it is wholly to its left, on different rows when it is wholly above it.
bool antes(const QRect &a, const QRect &b)
{
    const int solape = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    if (solape * 2 > std::min(a.height(), b.height()))
        return a.right() < b.left();
    return a.bottom() < b.top();
}

// The child of `comun` that holds w (w itself when it is a child of it).
QWidget *bloque(QWidget *w, const QWidget *comun)
{
    while (w->parentWidget() && w->parentWidget() != comun)
        w = w->parentWidget();
    return w;
}

const QWidget *antepasadoComun(const QWidget *a, const QWidget *b)
{
    for (const QWidget *p = a->parentWidget(); p; p = p->parentWidget())
        if (p->isAncestorOf(b))
            return p;
    return nullptr;
}

// A control whose place in the order its window declares (keepTabOrder) is not held to the screen's order.
bool excepcion(const Form *f, const QWidget *a, const QWidget *b)
{
    for (const QList<QPointer<QWidget>> &lista : f->tabOrderExceptions()) {
        bool hayA = false, hayB = false;
        for (const QPointer<QWidget> &w : lista) {
            hayA = hayA || w == a;
            hayB = hayB || w == b;
        }
        if (hayA || hayB)
            return true;
    }
    return false;
}

// The children of one container, which the controls of a chain are compared by.
struct Lectura {
    QList<QWidget *> hijos;
    explicit Lectura(const QWidget *contenedor)
    {
        for (QObject *o : contenedor->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
                hijos.append(w);
    }
};

// Where Tab goes out of reading order: of two controls, the later one (or the group holding it) reads before the
// earlier one's: on the same row to its left, or on a row above it. Controls of one group are compared within it,
// so a group's controls must come together. A screen that reads round in a circle (a column of buttons beside a
// column of boxes and a tall group: each button on the row of a box, the group on the rows of both) is no excuse:
// such a column belongs in a group of its own.
QStringList fueraDeOrden(Form *f, const QList<QWidget *> &cadena)
{
    QStringList fallos;
    QHash<const QWidget *, std::shared_ptr<Lectura>> lecturas;
    for (int i = 0; i < cadena.size(); ++i) {
        for (int j = i + 1; j < cadena.size(); ++j) {
            QWidget *a = cadena.at(i), *b = cadena.at(j);
            if (excepcion(f, a, b))
                continue;
            const QWidget *comun = antepasadoComun(a, b);
            if (!comun)
                continue;
            auto &lectura = lecturas[comun];
            if (!lectura)
                lectura = std::make_shared<Lectura>(comun);
            const qsizetype ia = lectura->hijos.indexOf(bloque(a, comun)), ib = lectura->hijos.indexOf(bloque(b, comun));
            if (ia < 0 || ib < 0 || ia == ib)
                continue;
            if (antes(lectura->hijos.at(ib)->geometry(), lectura->hijos.at(ia)->geometry()))
                fallos << QStringLiteral("Tab goes from %1 to %2, which comes before it on the screen").arg(nombreDe(a), nombreDe(b));
        }
    }
    return fallos;
}

// Orders a window must keep that the general rule alone would let slip: in a window of the walk (its picture's name),
// controls Tab visits one right after the other, each named by its object name or by that of the input it is the
// box of (a date input).
struct Seguidos {
    const char *ventana;
    QStringList controles;
};
const QList<Seguidos> ordenesSeguidos = {
    // "Venta de recambios": the header's column, then the client; the buttons beside the whole sale after all of it.
    {"ventas-editor-almacen", {"TxtNAlbaran", "TxtNFactura", "OpcFecha", "Text2", "Text4", "TxtCodArt"}},
    {"ventas-editor-almacen", {"Text1", "TxtTotal", "TxtIVA", "TxtImporte", "CmdGuardar", "CmdAlbaran", "CmdFacturar",
                               "KewlButtons1", "KewlButtons2", "Command6"}},
    // "List. ODT": the buttons row by row, left to right, then the next invoice's number and date, then "Salir".
    {"listodt-ordenes", {"MshOdts", "CmdEditar", "CmdFacturar", "CmdImprimir", "KewlButtons9", "KewlButtons10",
                         "CmdEliminarFact", "CmdFacturasPendientes", "CmdCrearAlb", "CmdImprimirAlb", "CmdEliminarAlb",
                         "CmdEliminar", "CmdConvertir", "CmdMultiFactura", "CmdHistorial", "txtProxFact", "OpcProxFecha",
                         "CmdSalir_0"}},
    // The work order's labour tab starts on "Operario".
    {"odts-trabajos", {"qt_tabwidget_tabbar", "Combo1", "ComboDepartamento"}},
};

// Where Tab does not go from each of the controls to the next one.
QStringList noSeguidos(const QList<QWidget *> &cadena, const QStringList &controles)
{
    const auto lugar = [&](const QString &nombre) {
        for (int i = 0; i < cadena.size(); ++i)
            if (cadena.at(i)->objectName() == nombre
                || (cadena.at(i)->parentWidget() && cadena.at(i)->parentWidget()->objectName() == nombre))
                return i;
        return -1;
    };
    QStringList fallos;
    for (int k = 1; k < controles.size(); ++k) {
        const int a = lugar(controles.at(k - 1)), b = lugar(controles.at(k));
        if (a < 0 || b < 0)
            fallos << QStringLiteral("Tab never reaches '%1'").arg(controles.at(a < 0 ? k - 1 : k));
        else if (b != a + 1)
            fallos << QStringLiteral("Tab goes from '%1' to %2, not to '%3'")
                          .arg(controles.at(k - 1), nombreDe(cadena.value(a + 1, cadena.first())), controles.at(k));
    }
    return fallos;
}

// The place of a control in the window.
QRect enVentana(const QWidget *w, const QWidget *ventana)
{
    return QRect(w->mapTo(ventana, QPoint(0, 0)), w->size());
}

// Every control on show that Tab can stop at is in the chain.
QStringList fueraDeCadena(Form *f, const QList<QWidget *> &cadena)
{
    QStringList fallos;
    for (QWidget *w : f->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() || !w->isVisibleTo(f) || !w->isEnabled()
            || w->isWindow())
            continue;
        bool dentroDeOtro = false;  // a part of a control (a grid's scroll bar)
        for (QWidget *p = w->parentWidget(); p && p != f; p = p->parentWidget())
            if (cadena.contains(p))
                dentroDeOtro = true;
        if (!dentroDeOtro && !cadena.contains(w))
            fallos << QStringLiteral("Tab never reaches %1").arg(nombreDe(w));
    }
    return fallos;
}

// The menus of the main window by the keyboard.
QStringList menusSinTeclado(Menu *menu)
{
    QStringList fallos;
    const std::function<void(const QList<QAction *> &, const QString &)> letras = [&](const QList<QAction *> &acciones,
                                                                                        const QString &donde) {
        QSet<QChar> usadas;
        for (QAction *a : acciones) {
            if (a->isSeparator())
                continue;
            const QString texto = a->text();
            const qsizetype y = texto.indexOf(QLatin1Char('&'));
            if (y < 0 || y + 1 >= texto.size() || texto.count(QLatin1Char('&')) != 1)
                fallos << QStringLiteral("%1: \"%2\" has no letter of its own").arg(donde, texto);
            else if (usadas.contains(texto.at(y + 1).toLower()))
                fallos << QStringLiteral("%1: \"%2\" shares its letter").arg(donde, texto);
            else
                usadas.insert(texto.at(y + 1).toLower());
            if (a->menu())
                letras(a->menu()->actions(), donde + QLatin1Char('/') + QString(texto).remove(QLatin1Char('&')));
        }
    };
    letras(menu->MenuBar->actions(), QStringLiteral("menu bar"));

    menu->activateWindow();
    QApplication::processEvents();
    for (QAction *a : menu->MenuBar->actions()) {
        if (!a->menu())
            continue;
        const QString texto = a->text();
        const qsizetype y = texto.indexOf(QLatin1Char('&'));
        if (y < 0)
            continue;
        const QKeySequence alt = QKeySequence::mnemonic(texto);
        QTest::keySequence(menu, alt);
        QApplication::processEvents();
        if (QApplication::activePopupWidget() != a->menu())
            fallos << QStringLiteral("%1 does not open \"%2\"").arg(alt.toString(), texto);
        if (QWidget *abierto = QApplication::activePopupWidget())
            abierto->close();
        QApplication::processEvents();
    }
    QTest::keyClick(menu, Qt::Key_F10);
    QApplication::processEvents();
    QMenu *primero = menu->MenuBar->actions().value(0)->menu();
    if (!primero || QApplication::activePopupWidget() != primero)
        fallos << QStringLiteral("F10 does not go to the menu bar");
    if (QWidget *abierto = QApplication::activePopupWidget())
        abierto->close();
    QApplication::processEvents();

    for (QToolButton *boton : menu->findChildren<QToolButton *>()) {
        if (!boton->menu() || !boton->isVisibleTo(menu))
            continue;
        const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> teclas = {
            {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}, {Qt::Key_Space, Qt::NoModifier}};
        for (const auto &[tecla, mods] : teclas) {
            bool abierto = false;
            QTimer::singleShot(0, boton, [&] {
                abierto = QApplication::activePopupWidget() == boton->menu();
                boton->menu()->close();
            });
            QTest::keyClick(boton, tecla, mods);
            QApplication::processEvents();
            if (QApplication::activePopupWidget())
                QApplication::activePopupWidget()->close();
            if (!abierto)
                fallos << QStringLiteral("%1 does not open the drop-down \"%2\"")
                              .arg(QKeySequence(tecla | mods).toString(), boton->text());
        }
    }
    return fallos;
}

}  // namespace

class TestTeclado : public QObject {
    Q_OBJECT
private slots:
    void everyWindowWorksFromTheKeyboard()
    {
        QStringList fallos;
        QSet<QString> clases;
        int ventanas = 0, controles = 0, botones = 0, salidas = 0, filas = 0, seguidos = 0;
        bool menuVisto = false;
        alMostrar = [&](QWidget *w, const QString &nombre) {
            Form *f = qobject_cast<Form *>(w->window());
            if (!f)
                return;  // a report preview
            ++ventanas;
            clases.insert(QString::fromLatin1(f->metaObject()->className()));
            const QString donde = nombre + QStringLiteral(": ");
            const QList<QWidget *> cadena = f->tabChain();
            controles += cadena.size();
            const QStringList mal = fueraDeOrden(f, cadena) + fueraDeCadena(f, cadena);
            for (const QString &e : mal)
                fallos << donde + e;
            for (const Seguidos &o : ordenesSeguidos) {
                if (nombre != QLatin1String(o.ventana))
                    continue;
                ++seguidos;
                for (const QString &e : noSeguidos(cadena, o.controles))
                    fallos << donde + e;
            }
            if (!mal.isEmpty() || nombre == qEnvironmentVariable("TECLADO_CADENA")) {
                for (QWidget *c : cadena) {
                    const QRect r = enVentana(c, f);
                    qInfo("  %s %d,%d %dx%d parent %s", qPrintable(nombreDe(c)), r.x(), r.y(), r.width(), r.height(),
                          qPrintable(c->parentWidget()->objectName() + QLatin1Char('/') + QString::fromLatin1(c->parentWidget()->metaObject()->className())));
                }
            }
            for (QWidget *c : cadena) {
                auto *b = qobject_cast<QAbstractButton *>(c);
                if (!b || !(qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)))
                    continue;
                ++botones;
                if (!pulsa(b, b, Qt::Key_Return))
                    fallos << donde + QStringLiteral("Enter does not press %1").arg(nombreDe(b));
            }
            if (auto *busqueda = qobject_cast<SearchWindow *>(f)) {
                QPushButton *seleccionar = busqueda->selectButton();
                if (!seleccionar)
                    fallos << donde + QStringLiteral("no \"Seleccionar\"");
                else if (busqueda->MSHFlexGrid1->currentIndex().isValid() && seleccionar->isEnabled()) {
                    ++filas;
                    if (!pulsa(seleccionar, busqueda->MSHFlexGrid1, Qt::Key_Return))
                        fallos << donde + QStringLiteral("Enter on a row of the list does not press \"Seleccionar\"");
                }
            }
            if (QAbstractButton *salir = f->exitButton()) {
                ++salidas;
                if (!pulsa(salir, f, Qt::Key_Escape))
                    fallos << donde + QStringLiteral("Escape does not press %1").arg(nombreDe(salir));
            }
            if (auto *menu = qobject_cast<Menu *>(f); menu && !menuVisto) {
                menuVisto = true;
                for (const QString &e : menusSinTeclado(menu))
                    fallos << donde + e;
            }
        };
        QCOMPARE(recorrerVentanas(), 0);
        alMostrar = nullptr;
        qInfo("walked %d windows (%d window classes), %d controls reached by Tab, %d buttons pressed by Enter, "
              "%d windows closed by Escape, %d search rows chosen by Enter, %d orders named one by one",
              ventanas, int(clases.size()), controles, botones, salidas, filas, seguidos);
        QVERIFY(menuVisto);
        QCOMPARE(seguidos, int(ordenesSeguidos.size()));
        QVERIFY(ventanas > 40);
        for (const QString &f : fallos)
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1 faults (listed above)").arg(fallos.size())));
    }

    // The walk opens every window class the program has (declared by the code that opens it).
    void theWalkOpensEveryWindowClass()
    {
        const QStringList declaradas = FormRegistry::declaredClasses();
        const QStringList abiertas = FormRegistry::loadedClasses();
        QStringList sinAbrir;
        for (const QString &c : declaradas)
            if (!abiertas.contains(c))
                sinAbrir << c;
        qInfo("%d window classes in the program, %d opened by the walk", int(declaradas.size()), int(abiertas.size()));
        QVERIFY(declaradas.size() > 30);
        QVERIFY2(sinAbrir.isEmpty(), qPrintable(QStringLiteral("never opened by the walk: ") + sinAbrir.join(QStringLiteral(", "))));
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    pantallaDe1024x768();
    QApplication app(argc, argv);
    TestTeclado test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_teclado.moc"
