// Every window of the program works from the keyboard: the walk of every window (the one the screenshots are made
// with) opens each of them as a user would, and on each one as it is on show
// - Tab, pressed from its first control round to it again (on each page of its tab controls too), visits every
//   control on show that a user acts on (boxes, option buttons, buttons, grids, tab bars) in reading order: rows
//   from top to bottom, left to right within a row, the controls of a group (a frame, a tab page) together; where
//   the window declares another order (keepTabOrder) Tab keeps it, and the order names every box of the groups it
//   orders: a box left out of it fails, named with its window; where the general rule alone would let a fault
//   slip, the order is named control by control (ordenesSeguidos);
// - Enter presses every button Tab reaches, as Space does;
// - Enter on a row of a search list presses its "Seleccionar";
// - Escape presses its "Salir" (the handler then asks what it asks);
// and on the main window: every menu and every entry has a letter of its own within its menu (Alt and the letter
// opens a menu of the bar), F10 opens the bar's first menu, and each drop-down of the toolbar opens with Down,
// Alt+Down and Space. The walk must have opened every window class the program has.
#include "capturas.h"

#include "app.h"
#include "clientes.h"
#include "programa.h"

#include "form.h"
#include "menu.h"
#include "searchwindow.h"
#include "flexgrid.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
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

bool nombrado(const QList<QPointer<QWidget>> &lista, const QWidget *w)
{
    for (const QPointer<QWidget> &n : lista)
        if (n == w)
            return true;
    return false;
}

// Whether the window declares the order of the two controls: both are named in one of its keepTabOrder lists. Any
// other pair is held to the screen's order, one control named in a list and another that is not as well: a box
// left out of a list is passed over by it.
bool ordenDeclarado(const Form *f, const QWidget *a, const QWidget *b)
{
    for (const QList<QPointer<QWidget>> &lista : f->tabOrderExceptions())
        if (nombrado(lista, a) && nombrado(lista, b))
            return true;
    return false;
}

bool enUnaLista(const Form *f, const QWidget *w)
{
    for (const QList<QPointer<QWidget>> &lista : f->tabOrderExceptions())
        if (nombrado(lista, w))
            return true;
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
    QHash<const QWidget *, QString> dejados;  // a control left out of the window's order: what Tab does with it
    for (int i = 0; i < cadena.size(); ++i) {
        for (int j = i + 1; j < cadena.size(); ++j) {
            QWidget *a = cadena.at(i), *b = cadena.at(j);
            if (ordenDeclarado(f, a, b))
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
            if (!antes(lectura->hijos.at(ib)->geometry(), lectura->hijos.at(ia)->geometry()))
                continue;
            // Of a control the window's order names and one it does not, the one left out is the fault (told once).
            const bool enA = enUnaLista(f, a), enB = enUnaLista(f, b);
            if (enA == enB)
                fallos << QStringLiteral("Tab goes from %1 to %2, which comes before it on the screen").arg(nombreDe(a), nombreDe(b));
            else if (QWidget *fuera = enA ? b : a; !dejados.contains(fuera))
                dejados.insert(fuera, QStringLiteral("Tab does not reach %1 in screen order: it is not in the window's "
                                                     "keepTabOrder, and Tab reaches it %2 %3, which stands %4 it on the screen")
                                          .arg(nombreDe(fuera), enA ? QStringLiteral("after") : QStringLiteral("before"),
                                               nombreDe(enA ? a : b), enA ? QStringLiteral("after") : QStringLiteral("before")));
        }
    }
    for (QWidget *w : cadena)
        if (dejados.contains(w))
            fallos << dejados.value(w);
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

// Presses Tab as a user would, from the window's first control (the first in reading order) round to it again: the
// controls the focus stops at, in order. Where Tab stays put, leaves the window or goes round without coming back
// to the first, the fault is told. The focus is given back to the control that had it.
QList<QWidget *> vueltaConTab(Form *f, QStringList &fallos)
{
    const QList<QWidget *> prevista = f->tabChain();
    if (prevista.isEmpty())
        return {};
    const QPointer<QWidget> tenia = f->focusWidget();
    QWidget *primero = prevista.first();
    primero->setFocus(Qt::TabFocusReason);
    QList<QWidget *> vuelta{primero};
    QWidget *actual = primero;
    for (int guarda = 0; guarda < 2 * prevista.size() + 10; ++guarda) {
        QTest::keyClick(actual, Qt::Key_Tab);
        QWidget *siguiente = f->focusWidget();
        if (siguiente == primero)
            break;
        if (!siguiente || siguiente == actual || !f->isAncestorOf(siguiente)) {
            fallos << QStringLiteral("Tab does not go on from %1").arg(nombreDe(actual));
            break;
        }
        if (vuelta.contains(siguiente)) {
            fallos << QStringLiteral("Tab goes from %1 back to %2, never to the first control %3")
                          .arg(nombreDe(actual), nombreDe(siguiente), nombreDe(primero));
            break;
        }
        vuelta << siguiente;
        actual = siguiente;
    }
    if (tenia)
        tenia->setFocus(Qt::OtherFocusReason);
    else if (QWidget *foco = f->focusWidget())
        foco->clearFocus();
    return vuelta;
}

// A box: a control that takes what the user types or chooses (a line edit, a combo box, a spin box, a text box, a
// check box, an option button). Its window's order must name it where it orders the boxes beside it.
bool esCaja(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return !qobject_cast<QComboBox *>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w);
}

// A control a user acts on: a box, a button, a grid or list (not a grid's header), a tab bar.
bool seManeja(const QWidget *w)
{
    return esCaja(w) || qobject_cast<const QAbstractButton *>(w)
        || (qobject_cast<const QAbstractItemView *>(w) && !qobject_cast<const QHeaderView *>(w))
        || qobject_cast<const QTabBar *>(w);
}

// An option button of a group another of which Tab reached: Tab stops at one button of a group (the one last
// chosen or focused), the arrows move within it.
bool otraDelGrupo(const QWidget *w, const QList<QWidget *> &vuelta)
{
    auto *b = qobject_cast<const QAbstractButton *>(w);
    if (!b || !b->isCheckable() || !(b->autoExclusive() || (b->group() && b->group()->exclusive())))
        return false;
    for (QWidget *v : vuelta) {
        auto *o = qobject_cast<const QAbstractButton *>(v);
        if (o && o != b && o->isCheckable()
            && (b->group() ? o->group() == b->group() : !o->group() && o->autoExclusive() && o->parentWidget() == b->parentWidget()))
            return true;
    }
    return false;
}

// Every control on show and enabled that Tab can stop at, and every one a user acts on, is reached by Tab.
QStringList fueraDeCadena(Form *f, const QList<QWidget *> &cadena)
{
    QStringList fallos;
    for (QWidget *w : f->findChildren<QWidget *>()) {
        if (w->window() != f || !w->isVisibleTo(f) || !w->isEnabled() || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus && !seManeja(w))
            continue;
        bool dentroDeOtro = false;  // a part of a control (a grid's scroll bar, a tab bar's arrows)
        for (QWidget *p = w->parentWidget(); p && p != f; p = p->parentWidget())
            if (cadena.contains(p))
                dentroDeOtro = true;
        if (!dentroDeOtro && !cadena.contains(w) && !otraDelGrupo(w, cadena))
            fallos << QStringLiteral("Tab never reaches %1").arg(nombreDe(w));
    }
    return fallos;
}

// A window that declares an order (keepTabOrder) keeps it, and names in it every box of the groups it orders (the
// frame or page that holds a box it names) that Tab reaches after its first: a box left out would be passed over by
// it, reached only after the boxes the order names.
QStringList fueraDelOrdenDeclarado(Form *f, const QList<QWidget *> &cadena)
{
    QStringList fallos;
    for (const QList<QPointer<QWidget>> &lista : f->tabOrderExceptions()) {
        QList<QWidget *> alcanzados;  // the controls of the list that Tab reaches, in the list's order
        QSet<const QWidget *> grupos;
        for (const QPointer<QWidget> &w : lista) {
            if (w && cadena.contains(w.data()))
                alcanzados << w.data();
            if (w)
                grupos.insert(w->parentWidget());
        }
        for (int k = 1; k < alcanzados.size(); ++k) {
            const qsizetype i = cadena.indexOf(alcanzados.at(k - 1));
            if (cadena.value(i + 1) != alcanzados.at(k))
                fallos << QStringLiteral("Tab does not keep the order the window declares: from %1 it goes to %2, not to %3")
                              .arg(nombreDe(alcanzados.at(k - 1)), cadena.value(i + 1) ? nombreDe(cadena.value(i + 1)) : QStringLiteral("none"),
                                   nombreDe(alcanzados.at(k)));
        }
        if (alcanzados.isEmpty())
            continue;
        for (qsizetype i = cadena.indexOf(alcanzados.first()) + 1; i < cadena.size(); ++i) {
            QWidget *w = cadena.at(i);
            if (esCaja(w) && grupos.contains(w->parentWidget()) && !enUnaLista(f, w))
                fallos << QStringLiteral("Tab passes over %1: it stands among the boxes of the window's keepTabOrder, "
                                         "which does not name it").arg(nombreDe(w));
        }
    }
    return fallos;
}

// Each page of each tab control of the window made current in turn (the pages that hold the tab control as well),
// `mirar` called with the page's caption on the window as it then is, and every page as it was again. The pages a
// user cannot choose (disabled, or held by one) are left; so is the page on show, which the caller has seen.
void porPaginas(Form *f, const std::function<void(const QString &)> &mirar)
{
    for (QTabWidget *pestanas : f->findChildren<QTabWidget *>()) {
        QList<std::pair<QTabWidget *, int>> devolver;  // the tab controls whose page changed, with the page they had
        bool elegible = true;
        for (QWidget *w = pestanas; w && w != f && elegible; w = w->parentWidget()) {
            auto *pila = qobject_cast<QStackedWidget *>(w->parentWidget());
            auto *fuera = pila ? qobject_cast<QTabWidget *>(pila->parentWidget()) : nullptr;
            if (!fuera)
                continue;
            const int i = fuera->indexOf(w);
            elegible = fuera->isTabEnabled(i) && fuera->isTabVisible(i);
            if (elegible && fuera->currentIndex() != i) {
                devolver.prepend({fuera, fuera->currentIndex()});
                fuera->setCurrentIndex(i);
            }
        }
        const int tenia = pestanas->currentIndex();
        if (elegible && pestanas->isVisibleTo(f) && pestanas->isEnabled()) {
            for (int i = 0; i < pestanas->count(); ++i) {
                if ((i == tenia && devolver.isEmpty()) || !pestanas->isTabEnabled(i) || !pestanas->isTabVisible(i))
                    continue;
                pestanas->setCurrentIndex(i);
                QApplication::processEvents();
                mirar(pestanas->tabText(i));
            }
        }
        pestanas->setCurrentIndex(tenia);
        for (auto it = devolver.crbegin(); it != devolver.crend(); ++it)
            it->first->setCurrentIndex(it->second);
        QApplication::processEvents();
    }
}

// What is wrong with Tab in the window as it stands, each fault with the name of the window (its picture's name) and
// its class: Tab is pressed from its first control round to it again, and must reach every control on show that a
// user acts on, in reading order, but where the window declares its order, which it must keep and which must name
// every box it passes over. With a fault, or when TECLADO_CADENA names the window, the controls Tab reached are
// listed with their places. The controls reached are given in `cadena`.
QStringList faltasDelTab(Form *f, const QString &nombre, QList<QWidget *> *cadena = nullptr)
{
    QStringList mal;
    const QList<QWidget *> vuelta = vueltaConTab(f, mal);
    mal += fueraDeOrden(f, vuelta) + fueraDeCadena(f, vuelta) + fueraDelOrdenDeclarado(f, vuelta);
    if (!mal.isEmpty() || nombre == qEnvironmentVariable("TECLADO_CADENA")) {
        qInfo("%s, Tab reaches:", qPrintable(nombre));
        for (QWidget *c : vuelta) {
            const QRect r = enVentana(c, f);
            qInfo("  %s %d,%d %dx%d parent %s", qPrintable(nombreDe(c)), r.x(), r.y(), r.width(), r.height(),
                  qPrintable(c->parentWidget()->objectName() + QLatin1Char('/') + QString::fromLatin1(c->parentWidget()->metaObject()->className())));
        }
    }
    const QString donde = QStringLiteral("%1 (%2): ").arg(nombre, QString::fromLatin1(f->metaObject()->className()));
    for (QString &e : mal)
        e.prepend(donde);
    if (cadena)
        *cadena = vuelta;
    return mal;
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
        int ventanas = 0, paginas = 0, controles = 0, botones = 0, salidas = 0, filas = 0, seguidos = 0;
        bool menuVisto = false;
        alMostrar = [&](QWidget *w, const QString &nombre) {
            Form *f = qobject_cast<Form *>(w->window());
            if (!f)
                return;  // a report preview
            ++ventanas;
            clases.insert(QString::fromLatin1(f->metaObject()->className()));
            const QString donde = nombre + QStringLiteral(": ");
            QList<QWidget *> cadena;
            fallos += faltasDelTab(f, nombre, &cadena);
            controles += cadena.size();
            for (const Seguidos &o : ordenesSeguidos) {
                if (nombre != QLatin1String(o.ventana))
                    continue;
                ++seguidos;
                for (const QString &e : noSeguidos(cadena, o.controles))
                    fallos << donde + e;
            }
            porPaginas(f, [&](const QString &pagina) {
                ++paginas;
                fallos += faltasDelTab(f, QStringLiteral("%1, page \"%2\"").arg(nombre, pagina));
            });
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
        qInfo("walked %d windows (%d window classes) and %d tab pages more, %d controls reached by Tab, %d buttons "
              "pressed by Enter, %d windows closed by Escape, %d search rows chosen by Enter, %d orders named one by one",
              ventanas, int(clases.size()), paginas, controles, botones, salidas, filas, seguidos);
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

    // A box added to a window that declares its order, and left out of it, is found by the walk's check, named with
    // its window, wherever it stands among the boxes the order names; one that Tab reaches in screen order before
    // them (beside the client's code) is not a fault. The box is added to the client window as it is on show, as a
    // new field would be: a label and the box in the layout beside or under a box of the window. Its name is one no
    // member of a window can have (it holds blanks), so that the faults found name it and no real box.
    void aBoxLeftOutOfTheWindowsOrderIsFound_data()
    {
        QTest::addColumn<QString>("junto");  // the box the new one is added beside (in the same row) or under
        QTest::addColumn<bool>("debajo");
        QTest::addColumn<bool>("falta");
        QTest::newRow("under Cod. Contable") << "txtCodContable" << true << true;
        QTest::newRow("under Fax") << "txtFax" << true << true;
        QTest::newRow("under Día de pago, in Datos Bancarios") << "txtDiaPago" << true << true;
        QTest::newRow("beside Fecha ITV, on the vehicles' page") << "txtFechaItv" << false << true;
        QTest::newRow("beside the client's code") << "TxtCodigo" << false << false;
    }

    void aBoxLeftOutOfTheWindowsOrderIsFound()
    {
        QFETCH(QString, junto);
        QFETCH(bool, debajo);
        QFETCH(bool, falta);
        ProgramaEnPrueba prueba;
        if (!prueba.prepararPrograma())
            return;
        prueba.db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('1', 'ANA')"));
        prueba.db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula) values (1, '1234-BCD')"));
        app::registerModules();
        Clientes *clientes = form<Clientes>();
        prueba.mostrarMenu()->openWindow(clientes);
        QVERIFY(clientes->isVisible());
        const QString sonda = QStringLiteral("probe box of tst_teclado");
        QVERIFY2(!clientes->findChild<QWidget *>(sonda),
                 qPrintable(QStringLiteral("the client window has a control '%1' already").arg(sonda)));
        QStringList antes = faltasDelTab(clientes, QStringLiteral("clientes"));
        porPaginas(clientes, [&](const QString &pagina) { antes += faltasDelTab(clientes, pagina); });
        QVERIFY2(antes.isEmpty(),
                 qPrintable(QStringLiteral("before the probe box is added, the walk finds %1 fault(s) in the client "
                                           "window: %2")
                                .arg(antes.size())
                                .arg(antes.join(QStringLiteral("; ")))));

        // The new field: in a form layout a row under the box, in a grid or a row of boxes the place after it.
        auto *referencia = clientes->findChild<QLineEdit *>(junto);
        QVERIFY2(referencia,
                 qPrintable(QStringLiteral("the client window has no box '%1' to add the probe box by").arg(junto)));
        auto *nueva = new QLineEdit;
        nueva->setObjectName(sonda);
        auto *etiqueta = new QLabel(QStringLiteral("Sonda:"));
        etiqueta->setBuddy(nueva);
        // The layout that holds the box, or the place it stands in (a date input's).
        const QList<QLayout *> layouts = clientes->findChildren<QLayout *>();
        QLayout *lugar = nullptr;
        QWidget *celda = referencia;
        while (celda && !lugar) {
            for (QLayout *l : layouts)
                if (l->indexOf(celda) >= 0 && !qobject_cast<QStackedLayout *>(l))
                    lugar = l;
            if (!lugar)
                celda = celda->parentWidget();
        }
        bool puesta = true;
        if (auto *formulario = qobject_cast<QFormLayout *>(lugar); formulario && debajo) {
            int fila = 0;
            QFormLayout::ItemRole papel;
            formulario->getWidgetPosition(celda, &fila, &papel);
            formulario->insertRow(fila + 1, etiqueta, nueva);
        } else if (auto *rejilla = qobject_cast<QGridLayout *>(lugar); rejilla && !debajo) {
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            rejilla->getItemPosition(rejilla->indexOf(celda), &fila, &columna, &filas, &columnas);
            rejilla->addWidget(etiqueta, fila, columna + 1);
            rejilla->addWidget(nueva, fila, columna + 2);
        } else if (auto *hilera = qobject_cast<QBoxLayout *>(lugar); hilera && !debajo) {
            hilera->insertWidget(hilera->indexOf(celda) + 1, nueva);
        } else {
            puesta = false;
        }
        QVERIFY2(puesta, qPrintable(QStringLiteral("no place for the probe box by '%1'").arg(junto)));
        if (!etiqueta->parentWidget())
            delete etiqueta;
        nueva->show();
        QApplication::processEvents();

        QStringList fallos = faltasDelTab(clientes, QStringLiteral("clientes"));
        porPaginas(clientes, [&](const QString &pagina) { fallos += faltasDelTab(clientes, pagina); });
        for (const QString &f : fallos)
            qInfo("%s", qPrintable(f));
        if (!falta) {
            QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QStringLiteral("; "))));
        } else {
            QVERIFY2(!fallos.isEmpty(), qPrintable(QStringLiteral("the walk finds nothing wrong with the probe box, left "
                                                                  "out of the order, by '%1'")
                                                       .arg(junto)));
            for (const QString &f : fallos)
                QVERIFY2(f.contains(QLatin1String("(Clientes): ")) && f.contains(QStringLiteral("'%1'").arg(sonda)),
                         qPrintable(f));
        }
        prueba.terminar();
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
