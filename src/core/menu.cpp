#include "menu.h"

#include "menuentries.h"

#include "application.h"
#include "comprobardb.h"
#include "configinf.h"
#include "datosempresa.h"
#include "programstyle.h"
#include "buttonrows.h"
#include "database.h"
#include "format.h"
#include "icons.h"
#include "inicial2.h"
#include "modal.h"
#include "numbering.h"
#include "settings.h"
#include "longwork.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QKeyEvent>
#include <QApplication>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <utility>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace {
QHash<QString, Menu::Action> &acciones()
{
    static QHash<QString, Menu::Action> todas;
    return todas;
}

// Entries the core itself answers.
const QStringList &accionesPropias()
{
    static const QStringList propias = {
        QStringLiteral("mNuevo"), QStringLiteral("mAbrir"), QStringLiteral("mSalir"), QStringLiteral("mCopiaSeguridad"),
        QStringLiteral("mCompactar"), QStringLiteral("mConfFact"), QStringLiteral("mDatosTaller"),
        QStringLiteral("Nuevo"), QStringLiteral("Abrir"), QStringLiteral("Salir"), QStringLiteral("Otros"),
        QStringLiteral("Calculadora"), QStringLiteral("Autodata"), QStringLiteral("Guia Tasacciones"),
        QStringLiteral("Internet")};
    return propias;
}

// A menu entry and, for the main window's own, what it does.
struct Declarada {
    MenuEntry entrada;
    Menu::Action accion;
};

// The menu entries the modules declared (their actions are registered under their names).
QList<MenuEntry> &declaradas()
{
    static QList<MenuEntry> todas;
    return todas;
}

// The main window's own menu entries: those it answers, and those that have no window yet.
QList<Declarada> propias()
{
    using E = MenuEntry;
    return {
        {E{QStringLiteral("Archivo"), QStringLiteral("Nuevo"), QStringLiteral("mNuevo"), 1010}, [](Menu *m) { m->mNuevo_Click(); }},
        {E{QStringLiteral("Archivo"), QStringLiteral("Abrir"), QStringLiteral("mAbrir"), 1020}, [](Menu *m) { m->mAbrir_Click(); }},
        {E{QStringLiteral("Archivo"), QStringLiteral("-"), QStringLiteral("mGuion1"), 1030}, {}},
        {E{QStringLiteral("Archivo"), QStringLiteral("Salir"), QStringLiteral("mSalir"), 1040}, [](Menu *m) { m->mSalir_Click(); }},
        {E{QStringLiteral("Opciones"), QStringLiteral("Datos Taller"), QStringLiteral("mDatosTaller"), 2010},
         [](Menu *m) { m->mDatosTaller_Click(); }},
        {E{QStringLiteral("Base de Datos"), QStringLiteral("Crear copia de seguridad"), QStringLiteral("mCopiaSeguridad"), 5010},
         [](Menu *m) { m->mCopiaSeguridad_Click(); }},
        {E{QStringLiteral("Base de Datos"), QStringLiteral("Restaurar copia de seguridad"), QStringLiteral("mRestaurarCopia"), 5020}, {}},
        {E{QStringLiteral("Base de Datos"), QStringLiteral("Compactar y reparar BD"), QStringLiteral("mCompactar"), 5030},
         [](Menu *m) { m->mCompactar_Click(); }},
        {E{QStringLiteral("Configuración"), QStringLiteral("Numeraciones"), QStringLiteral("mConfFact"), 6010},
         [](Menu *m) { m->mConfFact_Click(); }},
        {E{QString(), QStringLiteral("Ayuda"), QStringLiteral("mAyuda"), 7000}, {}},
    };
}
}  // namespace

namespace {

// Gives every entry of a menu (the menu bar, a menu, their submenus) a letter of its caption that chooses it with
// the keyboard (Alt and the letter on the bar, the letter in an open menu), unique within its menu: the first
// letter of a word that is free, or else any free letter. The caption reads the same; its letter is underlined.
void ponerLetras(const QList<QAction *> &entradas)
{
    QSet<QChar> usadas;
    for (QAction *a : entradas) {
        if (a->isSeparator())
            continue;
        const QString texto = a->text();
        if (!texto.contains(QLatin1Char('&'))) {
            qsizetype elegida = -1;
            for (int intento = 0; intento < 2 && elegida < 0; ++intento) {
                for (qsizetype i = 0; i < texto.size(); ++i) {
                    const bool inicio = i == 0 || !texto.at(i - 1).isLetterOrNumber();
                    const QChar c = texto.at(i).toLower();
                    if (texto.at(i).isLetterOrNumber() && (inicio || intento == 1) && !usadas.contains(c)) {
                        elegida = i;
                        break;
                    }
                }
            }
            if (elegida >= 0) {
                usadas.insert(texto.at(elegida).toLower());
                a->setText(texto.left(elegida) + QLatin1Char('&') + texto.mid(elegida));
            }
        }
        if (QMenu *sub = a->menu())
            ponerLetras(sub->actions());
    }
}

// A drop-down of the toolbar opens its entries with Down, Alt+Down or Space, as with a click on its arrow.
class AbrirDesplegable : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *boton = qobject_cast<QToolButton *>(watched);
        if (!boton || !boton->menu())
            return false;
        if (event->type() == QEvent::KeyPress) {
            auto *tecla = static_cast<QKeyEvent *>(event);
            const Qt::KeyboardModifiers mods = tecla->modifiers() & ~Qt::KeypadModifier;
            const bool abre = (tecla->key() == Qt::Key_Down && (mods == Qt::NoModifier || mods == Qt::AltModifier))
                              || (tecla->key() == Qt::Key_Space && mods == Qt::NoModifier);
            if (abre) {
                if (!tecla->isAutoRepeat())
                    boton->showMenu();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
            return true;
        }
        return false;
    }
};

}  // namespace

void Menu::setAction(const QString &nombre, Action accion)
{
    acciones().insert(nombre, std::move(accion));
}

bool Menu::hasAction(const QString &nombre)
{
    return accionesPropias().contains(nombre) || acciones().contains(nombre);
}

void Menu::clearActions()
{
    acciones().clear();
    declaradas().clear();
}

void declareMenuEntry(const MenuEntry &entrada, Menu::Action accion)
{
    QList<MenuEntry> &todas = declaradas();
    const auto igual = std::find_if(todas.begin(), todas.end(), [&](const MenuEntry &e) { return e.name == entrada.name; });
    if (igual != todas.end())
        *igual = entrada;
    else
        todas.append(entrada);
    if (accion)
        Menu::setAction(entrada.name, std::move(accion));
}

Menu::Menu()
{
    setObjectName(QStringLiteral("Menu"));
    setWindowTitle(QStringLiteral("Tarvex 2007 - Beta 1-"));
    setWindowIcon(programIcon());
    resize(1024, 768);
}

QAction *Menu::addItem(QMenu *menu, const QString &caption, const QString &name)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    m_items.insert(name, a);
    return a;
}

void Menu::buildMenus()
{
    // The main window's own entries and those the modules declared, in their order; each menu is made as its
    // first entry comes.
    QList<Declarada> todas = propias();
    for (const MenuEntry &e : std::as_const(declaradas()))
        if (!std::any_of(todas.cbegin(), todas.cend(), [&](const Declarada &p) { return p.entrada.name == e.name; }))
            todas.append({e, {}});
    std::stable_sort(todas.begin(), todas.end(),
                     [](const Declarada &a, const Declarada &b) { return a.entrada.order < b.entrada.order; });
    QHash<QString, QMenu *> menus;
    const std::function<QMenu *(const QString &)> menuDe = [&](const QString &ruta) -> QMenu * {
        if (QMenu *hecho = menus.value(ruta))
            return hecho;
        const qsizetype barra = ruta.lastIndexOf(QLatin1Char('/'));
        QMenu *nuevo = barra < 0 ? MenuBar->addMenu(ruta) : menuDe(ruta.left(barra))->addMenu(ruta.mid(barra + 1));
        menus.insert(ruta, nuevo);
        return nuevo;
    };
    for (const auto &[entrada, accion] : std::as_const(todas)) {
        QAction *a = nullptr;
        if (entrada.menu.isEmpty())
            a = MenuBar->addAction(entrada.caption);
        else if (entrada.caption == QLatin1String("-"))
            a = menuDe(entrada.menu)->addSeparator();
        else
            a = menuDe(entrada.menu)->addAction(entrada.caption);
        a->setObjectName(entrada.name);
        if (a->isSeparator())
            continue;
        m_items.insert(entrada.name, a);
        // An entry answered here runs its own action; one answered by a module, the action registered under its
        // name; the rest are shown, but cannot be chosen yet.
        if (accion)
            connect(a, &QAction::triggered, this, handler([this, accion] { accion(this); }));
        else if (acciones().contains(entrada.name))
            connect(a, &QAction::triggered, this, handler([this, nombre = entrada.name] { acciones().value(nombre)(this); }));
        else
            a->setEnabled(false);
    }

    ponerLetras(MenuBar->actions());
    // F10 goes to the menu bar: its first menu opens, and the arrows move on to the others.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), body());
    connect(f10, &QShortcut::activated, this, [this] {
        for (QAction *a : MenuBar->actions()) {
            if (a->isVisible() && a->isEnabled()) {
                MenuBar->setFocus(Qt::ShortcutFocusReason);
                MenuBar->setActiveAction(a);
                return;
            }
        }
    });
}

namespace {

// The toolbar's buttons, group by group.
const QList<QStringList> &gruposBarra()
{
    static const QList<QStringList> grupos = {
        {QStringLiteral("Nuevo"), QStringLiteral("Abrir")},
        {QStringLiteral("Clientes"), QStringLiteral("Proveedores"), QStringLiteral("Operarios")},
        {QStringLiteral("Almacen"), QStringLiteral("Familias"), QStringLiteral("Artículos")},
        {QStringLiteral("G. Cobros")},
        {QStringLiteral("Ord. Trabajo"), QStringLiteral("List. ODT")},
        {QStringLiteral("V. Recambios"), QStringLiteral("L.V. Recambios")},
        {QStringLiteral("Compras"), QStringLiteral("L. Compras")},
        {QStringLiteral("Facturas Libres"), QStringLiteral("L. Fac. Libres")},
        {QStringLiteral("Aseguradoras"), QStringLiteral("Partes Grúa")},
        {QStringLiteral("Recibos Bancarios"), QStringLiteral("Lista de Recibos")},
        {QStringLiteral("Facturas Comisiones"), QStringLiteral("L. F. Comisiones")},
        {QStringLiteral("Venta de Vehículos")},
        {QStringLiteral("Otros")},
        {QStringLiteral("Salir")},
    };
    return grupos;
}

constexpr int LadoIconoBarra = 24;

}  // namespace

void Menu::drawAhead()
{
    QStringList captions;
    for (const QStringList &grupo : gruposBarra())
        captions += grupo;
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    drawIconsAhead(captions, qRound(LadoIconoBarra * (pantalla ? pantalla->devicePixelRatio() : 1.0)));
}

void Menu::buildToolbar()
{
    const QList<QStringList> &grupos = gruposBarra();
    const QHash<QString, QStringList> entradas = {
        {QStringLiteral("Partes Grúa"), {QStringLiteral("Nuevo Parte"), QStringLiteral("Gestor de Partes")}},
        {QStringLiteral("Venta de Vehículos"),
         {QStringLiteral("Vehic. en Venta"), QStringLiteral("Venta de Vehículo"), QStringLiteral("L.V. Vehiculos")}},
        {QStringLiteral("Otros"),
         {QStringLiteral("Calculadora"), QStringLiteral("Autodata"), QStringLiteral("Guia Tasacciones"), QStringLiteral("Internet")}},
    };
    // The buttons wrap onto further rows as the window narrows: every one shows its picture and caption.
    auto *filas = new ButtonRows(Toolbar1);
    filas->setObjectName(QStringLiteral("FilasBotones"));
    Toolbar1->addWidget(filas);
    bool primero = true;
    for (const QStringList &grupo : grupos) {
        if (!primero)
            filas->addSeparator();
        primero = false;
        for (const QString &caption : grupo) {
            auto *a = new QAction(buttonIcon(caption), caption, Toolbar1);
            a->setObjectName(caption);
            a->setToolTip(caption);
            m_tools.insert(caption, a);
            connect(a, &QAction::triggered, this, handler([this, caption] { Toolbar1_ButtonClick(caption); }));
            auto *boton = new QToolButton(filas);
            boton->setObjectName(QStringLiteral("Boton ") + caption);
            boton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            boton->setIconSize(QSize(LadoIconoBarra, LadoIconoBarra));
            boton->setAutoRaise(true);
            boton->setDefaultAction(a);
            m_buttons.insert(caption, boton);
            filas->addWidget(boton);
            if (entradas.contains(caption)) {
                auto *menu = new QMenu(caption, Toolbar1);
                menu->setObjectName(caption);
                menu->setAccessibleName(caption);
                for (const QString &texto : entradas.value(caption)) {
                    QAction *e = menu->addAction(texto);
                    e->setObjectName(texto);
                    connect(e, &QAction::triggered, this, handler([this, texto] { Toolbar1_ButtonMenuClick(texto); }));
                }
                // The button opens the entries themselves: its own action carries no menu (a button whose action
                // has one shows that action, with the entries a level further down).
                m_menus.insert(caption, menu);
                boton->setMenu(menu);
                boton->setPopupMode(QToolButton::MenuButtonPopup);
                static AbrirDesplegable *abrir = new AbrirDesplegable(qApp);
                boton->installEventFilter(abrir);
            }
        }
    }
    // Buttons of windows the program does not have yet stay visible but disabled; so do drop-down entries.
    for (auto it = m_tools.cbegin(); it != m_tools.cend(); ++it) {
        bool activo = hasAction(it.key());
        if (QMenu *menu = m_menus.value(it.key())) {
            for (QAction *e : menu->actions()) {
                e->setEnabled(hasAction(e->text()));
                activo = activo || e->isEnabled();
            }
            activo = true;  // the body of a drop-down does nothing, but opens its entries
        }
        it.value()->setEnabled(activo);
    }
}

QToolButton *Menu::toolbarButton(const QString &caption) const
{
    return m_buttons.value(caption);
}

void Menu::createControls()
{
    // The window's wheel is drawn on another thread while the controls are made and the window is laid out and
    // shown: it opens maximized, in its screen's free area less its frame (known once the system has made the
    // window; where the frame comes later, the first resize draws the wheel for the size the window shows in).
    create();
    if (const QScreen *pantalla = screen()) {
        const QMargins marco = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        drawWheelAhead(wheelRadius(pantalla->availableGeometry().marginsRemoved(marco).size()));
    }
    m_items.clear();
    m_tools.clear();
    m_buttons.clear();
    m_menus.clear();
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MenuBar = new QMenuBar(body());
    layout->setMenuBar(MenuBar);
    Toolbar1 = new QToolBar(body());
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setAccessibleName(QStringLiteral("Barra de herramientas"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setIconSize(QSize(LadoIconoBarra, LadoIconoBarra));
    // The bar's background before its buttons: painted later, it would make every button measure itself again.
    PintarFondoBarra();
    layout->addWidget(Toolbar1);
    buildMenus();
    buildToolbar();

    layout->addStretch(1);
    LblNombre = new QLabel(QStringLiteral("Label1"), body());
    LblNombre->setObjectName(QStringLiteral("LblNombre"));
    QFont f = LblNombre->font();
    f.setPointSize(24);
    f.setBold(true);
    LblNombre->setFont(f);
    LblNombre->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    LblNombre->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(LblNombre);
    // The label keeps 800 twips (about 53 pixels) above the status bar as the window is resized.
    layout->addSpacing(53);

    Command1 = new QPushButton(QStringLiteral("Generar Código"), body());
    Command1->setVisible(false);
    connect(Command1, &QPushButton::clicked, this, handler([this] { Command1_Click(); }));

    StatusBar1 = new QStatusBar(body());
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setStyleSheet(QStringLiteral("QStatusBar { background: #eef1f4; border-top: 1px solid #a9b4c0; }"));
    for (int i = 0; i < 4; ++i) {
        m_panel[i] = new QLabel(StatusBar1);
        m_panel[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    }
    // A panel reads out what it shows; what it is for is its description.
    m_panel[0]->setAccessibleDescription(QStringLiteral("Base de datos"));
    m_panel[0]->setText(RutaBD);  // one source of the path: the panel always names the open file
    m_panel[2]->setAlignment(Qt::AlignCenter);
    m_panel[2]->setFrameShape(QFrame::Panel);
    m_panel[2]->setFrameShadow(QFrame::Sunken);
    m_panel[2]->setMinimumWidth(110);
    m_panel[2]->setAccessibleDescription(QStringLiteral("Fecha"));
    m_panel[3]->setAlignment(Qt::AlignCenter);
    m_panel[3]->setFrameShape(QFrame::Panel);
    m_panel[3]->setFrameShadow(QFrame::Sunken);
    m_panel[3]->setMinimumWidth(110);
    m_panel[3]->setAccessibleDescription(QStringLiteral("Hora"));
    // The clock changes every second: a panel of fixed size that paints its own background is all that is
    // drawn again then (no new layout of the status bar, nothing of the window behind it).
    m_panel[3]->setFixedSize(110, m_panel[3]->sizeHint().height());
    QPalette fondoReloj = m_panel[3]->palette();
    fondoReloj.setColor(QPalette::Window, QColor(0xee, 0xf1, 0xf4));
    m_panel[3]->setPalette(fondoReloj);
    m_panel[3]->setAutoFillBackground(true);
    StatusBar1->addWidget(m_panel[0]);
    StatusBar1->addWidget(m_panel[1], 1);
    StatusBar1->addPermanentWidget(m_panel[2]);
    StatusBar1->addPermanentWidget(m_panel[3]);
    m_panel[2]->setText(fmt::boxDate(clockSource()().date()));
    layout->addWidget(StatusBar1);

    Timer1 = new QTimer(body());
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    Adodc1 = new DataControl(body());
}

void Menu::Form_Load()
{
    centre();
    setWindowState(windowState() | Qt::WindowMaximized);
    Timer1->start();
}

namespace {

// The program's style (programstyle.h), but for the separators of the toolbar.
class SeparadorBarra : public ProgramStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorToolBarSeparator) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QRect r = option->rect;
        if (option->state & State_Horizontal)
            painter->fillRect(QRect(r.center().x(), r.top() + 6, 1, std::max(0, r.height() - 12)), QColor(0xa9, 0xb4, 0xc0));
        else
            painter->fillRect(QRect(r.left() + 6, r.center().y(), std::max(0, r.width() - 12), 1), QColor(0xa9, 0xb4, 0xc0));
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ToolBarSeparatorExtent)
            return 9;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

void Menu::PintarFondoBarra()
{
    // The toolbar's background is a pattern brush made from a picture, repeated behind the buttons.
    QPixmap dibujo(64, 64);
    {
        QLinearGradient degradado(0, 0, 0, 64);
        degradado.setColorAt(0, QColor(0xf4, 0xf6, 0xf8));
        degradado.setColorAt(1, QColor(0xd9, 0xdf, 0xe6));
        QPainter p(&dibujo);
        p.fillRect(dibujo.rect(), degradado);
        p.setPen(QColor(255, 255, 255, 90));
        for (int x = -64; x < 64; x += 8)
            p.drawLine(x, 64, x + 64, 0);
    }
    QPalette paleta = Toolbar1->palette();
    paleta.setBrush(QPalette::Window, QBrush(dibujo));
    Toolbar1->setPalette(paleta);
    Toolbar1->setAutoFillBackground(true);
    // The separators: a line of one pixel with room beside it. Drawn by a style of the toolbar's own, since a
    // style sheet would make every button of the bar polish and paint through it (a tenth of the start-up).
    static SeparadorBarra separador;
    Toolbar1->setStyle(&separador);
}

void Menu::afterPaint(std::function<void()> trabajo)
{
    m_trasPintar = std::move(trabajo);
}

void Menu::paintEvent(QPaintEvent *event)
{
    if (m_trasPintar)
        QTimer::singleShot(0, this, std::exchange(m_trasPintar, {}));
    Form::paintEvent(event);
    QPainter p(this);
    // Drawn where it is exposed, line by line: a picture of the whole window would be drawn and then copied.
    const QRect zona = event->rect();
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        p.fillRect(QRect(zona.left(), y, zona.width(), 1), backgroundColor(y, height()));
    const int radio = wheelRadius(size());
    if (radio <= 0)
        return;
    if (m_radioRueda != radio) {
        m_rueda = backgroundWheel(radio);
        m_radioRueda = radio;
    }
    const QPointF centro(width() - radio * 0.9, height() - radio * 0.9);
    const QRectF donde(centro - QPointF(m_rueda.width() / 2.0, m_rueda.height() / 2.0), QSizeF(m_rueda.size()));
    if (!donde.intersects(zona))
        return;
    // Blended in strips of up to 64 KB: a larger picture is blended by threads that Qt starts for it, which at
    // the first paint cost more than the blending itself.
    const int franja = std::max(1, (64 * 1024) / std::max(1, m_rueda.width() * 4));
    for (int y = 0; y < m_rueda.height(); y += franja) {
        const QRectF trozo(0, y, m_rueda.width(), std::min(franja, m_rueda.height() - y));
        if (trozo.translated(donde.topLeft()).intersects(zona))
            p.drawPixmap(donde.topLeft() + trozo.topLeft(), m_rueda, trozo);
    }
}

void Menu::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    // The size it shows in is known now, before its first paint: a wheel of another radius than the one drawn
    // ahead is drawn meanwhile.
    if (m_radioRueda < 0 && isVisible())
        drawWheelAhead(wheelRadius(size()));
}

QString Menu::pathPanel() const { return m_panel[0] ? m_panel[0]->text() : QString(); }

void Menu::setPathPanel(const QString &ruta)
{
    if (m_panel[0])
        m_panel[0]->setText(ruta);
}

QString Menu::clockPanel() const { return m_panel[3] ? m_panel[3]->text() : QString(); }

std::function<QDateTime()> &Menu::clockSource()
{
    static std::function<QDateTime()> ahora = [] { return QDateTime::currentDateTime(); };
    return ahora;
}

void Menu::setClock(std::function<QDateTime()> ahora)
{
    clockSource() = ahora ? std::move(ahora) : [] { return QDateTime::currentDateTime(); };
}

void Menu::Timer1_Timer()
{
    // The date follows the clock, also past midnight.
    const QDateTime ahora = clockSource()();
    m_panel[2]->setText(fmt::boxDate(ahora.date()));
    m_panel[3]->setText(ahora.time().toString(QStringLiteral("HH:mm:ss")));
}

QString GetGUID()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QStringLiteral("00000000-0000-0000-0000000000000000");
    QString texto = QStringLiteral("%1-%2-%3-")
                        .arg(id.data1, 8, 16, QLatin1Char('0'))
                        .arg(id.data2, 4, 16, QLatin1Char('0'))
                        .arg(id.data3, 4, 16, QLatin1Char('0'));
    for (uchar b : id.data4)
        texto += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return texto.toUpper();
}

void Menu::Command1_Click()
{
    modal::MsgBox(GetGUID());
}

void Menu::mSalir_Click()
{
    Unload();
}

void Menu::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (m_saliendo)
        return;
    // Set back on every way out: when a window's closing action fails, "Salir" can be tried again.
    const QScopedValueRollback saliendo(m_saliendo, true);
    if (modal::MsgBox(QStringLiteral("¿Realizar copia de seguridad antes de salir?"), modal::YesNo) == modal::Yes)
        run([this] { mCopiaSeguridad_Click(); });
    endProgram();
    Timer1->stop();
}

void Menu::shutDown()
{
    if (m_saliendo || !isLoaded())
        return;
    m_saliendo = true;
    Unload();
    m_saliendo = false;
}

void Menu::Toolbar1_ButtonClick(const QString &caption)
{
    if (caption == QLatin1String("Nuevo"))
        mNuevo_Click();
    else if (caption == QLatin1String("Abrir"))
        mAbrir_Click();
    else if (caption == QLatin1String("Salir"))
        mSalir_Click();
    else if (acciones().contains(caption))
        acciones().value(caption)(this);
    // "Partes Grúa", "Venta de Vehículos" and "Otros" act only through their entries.
}

void Menu::Toolbar1_ButtonMenuClick(const QString &text)
{
    if (text == QLatin1String("Calculadora"))
        openCalculator();
    else if (text == QLatin1String("Internet"))
        openInternet();
    else if (text == QLatin1String("Autodata"))
        runExternalProgram(settings::autodataFile(), QStringLiteral("Abrir Autodata"));
    else if (text == QLatin1String("Guia Tasacciones"))
        runExternalProgram(settings::tasaccionesFile(), QStringLiteral("Abrir Guia de Tasacciones"));
    else if (acciones().contains(text))
        acciones().value(text)(this);
}

void Menu::openWindow(Form *ventana)
{
    openChild(ventana);
}

void Menu::mDatosTaller_Click()
{
    // The company data window disables the main window itself, and gives it back (or ends the program) on closing.
    openChild(form<DatosEmpresa>(), true);
}

QString Menu::newTowReportNumber()
{
    const QString prefijo = ExpandirPatron(NumPartes);
    auto db = Database::open(RutaBD);
    // As numbers are given, those of the prefix run from 0001 without a gap: then the first free one follows
    // the greatest. One pass over the index of the column tells: how many distinct four-digit numbers the
    // prefix holds from 0001 (as the column compares: "pg04/0001" and "PG04/0001" are one) and the greatest.
    const QList<QVariantList> resumen = db->rows(
        QStringLiteral("SELECT count(DISTINCT NParte), max(NParte) From Partes Where NParte >= ? || '0001' "
                       "And NParte <= ? || '9999' And length(NParte) = length(?) + 4 "
                       "And substr(NParte, length(?) + 1) GLOB '[0-9][0-9][0-9][0-9]'"),
        {prefijo, prefijo, prefijo, prefijo});
    const int tomados = resumen.value(0).value(0).toInt();
    const int mayor = tomados > 0 ? resumen.value(0).value(1).toString().right(4).toInt() : 0;
    if (tomados == mayor && mayor < 9999)
        return prefijo + QStringLiteral("%1").arg(mayor + 1, 4, 10, QLatin1Char('0'));
    // Otherwise a gap is somewhere below the greatest (or all 9 999 are taken).
    // The numbers stored under the prefix, read once through the index (the prefix is a bound value); a
    // candidate is taken when none of them equals it as the column compares (letter case aside).
    const auto plegar = [](QString t) {
        for (QChar &c : t)
            if (c.unicode() < 128)
                c = c.toLower();
        return t;
    };
    QSet<QString> usados;
    for (const QVariantList &fila : db->rows(QStringLiteral("SELECT NParte From Partes Where NParte >= ? "
                                                             "And NParte < ? || char(1114111)"),
                                             {prefijo, prefijo}))
        usados.insert(plegar(fila.value(0).toString()));
    for (int k = 1;; ++k) {
        const QString candidato = prefijo + QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0'));
        if (!usados.contains(plegar(candidato)))
            return candidato;
    }
}

// --- outside programs ------------------------------------------------------------------------------------

QString Menu::internetAddress()
{
    return QStringLiteral("https://www.google.es");
}

void Menu::openCalculator()
{
    // The desktop's own calculator, whichever is installed.
    for (const char *programa : {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(programa));
        if (!ruta.isEmpty()) {
            QProcess::startDetached(ruta, {});
            return;
        }
    }
    modal::MsgBox(QStringLiteral("No hay ninguna calculadora instalada en este equipo."), modal::Information);
}

void Menu::openInternet()
{
    // Errors are passed over: with no browser nothing happens.
    QDesktopServices::openUrl(QUrl(internetAddress()));
}

void Menu::runExternalProgram(const QString &fichero, const QString &titulo)
{
    // Errors are passed over. The program is started directly from its path, never through a command line.
    QString programa;
    if (!QFileInfo::exists(fichero)) {
        programa = modal::OpenFileName(titulo, QStringLiteral("Archivos ejecutable (*.exe)|*.exe|Todos los archivos|*"));
        if (programa.isEmpty())
            return;
        const QFileInfo info(programa);
        const bool exe = programa.endsWith(QLatin1String(".exe")) || programa.endsWith(QLatin1String(".EXE"));
        if (!exe && !(info.isFile() && info.isExecutable()))
            return;
        if (!settings::writeRecord(fichero, {programa}))
            return;
    } else {
        const auto valores = settings::readRecordValues(fichero);
        if (!valores || valores->isEmpty())
            return;
        programa = valores->first();
    }
    QProcess::startDetached(programa, {});
}

void Menu::mConfFact_Click()
{
    openChild(form<ConfigInf>());
}

// --- file actions ----------------------------------------------------------------------------------------

void Menu::mNuevo_Click()
{
    form<Inicial2>()->CmdNuevo_Click();
}

void Menu::leerNombreEmpresa()
{
    Adodc1->setRecordSource(QStringLiteral("select Nombre from DatosEmpresa"));
    Adodc1->Refresh();
    QString nombre;
    Recordset *rs = Adodc1->recordset();
    if (rs && rs->hasRows())
        nombre = rs->Fields(0).toString();
    Adodc1->Close();
    LblNombre->setText(nombre);
}

void Menu::mAbrir_Click()
{
    const QString anterior = RutaBD;
    const QString elegido = chooseDatabaseToOpen();
    if (elegido.isEmpty())
        return;
    setRutaBD(elegido);
    if (!anterior.isEmpty() && QFileInfo(anterior) != QFileInfo(elegido)) {
        UserActionPause pausa;
        Database::close(anterior);
    }
    if (!checkAndUpgrade())
        return;
    createQueriesIfMissing();
    settings::loadConf();
    leerNombreEmpresa();
    setRutaBD(RutaBD);
}

void Menu::mCopiaSeguridad_Click()
{
    if (longwork::running())
        return;
    QString destino = modal::SaveFileName(QStringLiteral("Abrir base de datos"),
                                          QStringLiteral("Archivos Tarvex (*.tvx)|*.tvx"));
    if (destino.isEmpty())
        return;
    // A name typed without an extension is given the file's own, so that "Abrir" lists the copy; an extension
    // typed is kept.
    if (!QFileInfo(destino).fileName().contains(QLatin1Char('.')))
        destino += QStringLiteral(".tvx");
    const QFileInfo origen(RutaBD);
    if (QFileInfo(destino).absoluteFilePath() == origen.absoluteFilePath()
        || (QFileInfo::exists(destino) && QFileInfo(destino).canonicalFilePath() == origen.canonicalFilePath())) {
        modal::MsgBox(QStringLiteral("La copia de seguridad no puede ocupar el lugar de la base de datos abierta"),
                      modal::Critical);
        return;
    }
    // What the current action wrote is kept first, so that the copy holds every stored row. The engine
    // copies the file as one moment saw it (other programs may be saving meanwhile), the copy is checked,
    // and only a whole copy takes the chosen name. The windows keep painting meanwhile.
    try {
        UserActionPause pausa;
        if (!longwork::run(QStringLiteral("Copiando la base de datos"), Database::open(RutaBD)->backup(destino)))
            return;
    } catch (const DbError &e) {
        if (e.completed) {
            // The copy is whole under the chosen name; the error says what went wrong after it.
            modal::MsgBox(QStringLiteral("La copia de seguridad se ha hecho en %1 y está entera, pero %2")
                              .arg(QDir::toNativeSeparators(destino), e.text),
                          modal::Exclamation);
            return;
        }
        modal::MsgBox(QStringLiteral("No se ha podido realizar la copia de seguridad en %1.\n\n%2")
                          .arg(QDir::toNativeSeparators(destino), e.text),
                      modal::Critical);
        return;
    }
    modal::MsgBox(QStringLiteral("Copia de seguridad realizada con éxito"), modal::Information);
}

QString Menu::compactionFileName(const QTime &hora)
{
    const QString base = settings::programFolder() + QStringLiteral("/DBT_") + hora.toString(QStringLiteral("mmss"));
    QString nombre = base + QStringLiteral(".mdb");
    for (int n = 1; QFileInfo::exists(nombre); ++n)
        nombre = base + QStringLiteral("_%1.mdb").arg(n);
    return nombre;
}

// Work files of the compaction (its own, as compactionFileName names them) left behind by a run that was
// killed midway, beside the database and in the program folder.
static void borrarRestosDeCompactacion()
{
    static const QRegularExpression nombre(QStringLiteral("^DBT_\\d{4}(_\\d+)?\\.mdb(-journal|-wal|-shm)?$"));
    QStringList carpetas = {settings::programFolder()};
    const QString junto = QFileInfo(RutaBD).absolutePath();
    if (!carpetas.contains(junto))
        carpetas.append(junto);
    for (const QString &carpeta : carpetas) {
        const QDir dir(carpeta);
        for (const QString &f : dir.entryList({QStringLiteral("DBT_*")}, QDir::Files)) {
            if (nombre.match(f).hasMatch() && dir.absoluteFilePath(f) != QFileInfo(RutaBD).absoluteFilePath())
                QFile::remove(dir.absoluteFilePath(f));
        }
    }
}

void Menu::mCompactar_Click()
{
    if (longwork::running())
        return;
    // The compacted file takes the database's name when this workstation is alone with it; with another workstation or
    // program the file is compacted in place. Either way another program keeps every save, a run killed midway leaves
    // the file whole, and a file the user may not write is refused. The windows keep painting meanwhile.
    try {
        borrarRestosDeCompactacion();
        UserActionPause pausa;
        const auto enSuHilo = [](const Database::FileWork &trabajo) {
            return longwork::run(QStringLiteral("Compactando la base de datos"), trabajo);
        };
        if (!Database::open(RutaBD)->compact(enSuHilo))
            return;
    } catch (const DbError &e) {
        if (e.completed) {
            // Compacted, and the file is whole under its name; the error says what went wrong after it.
            modal::MsgBox(QStringLiteral(" Base de datos compactada, pero ") + e.text, modal::Exclamation);
            return;
        }
        // The message's own line break, then what went wrong (the layer's sentence and the engine's text).
        modal::MsgBox(QStringLiteral("Error al compactar la base de datos:\n") + e.text, modal::Exclamation,
                      QStringLiteral("Error al compactar la base de datos"));
        modal::MsgBox(QStringLiteral(" *** Error al compactar la base de datos ***"));
        return;
    }
    modal::MsgBox(QStringLiteral(" Base de datos compactada."));
}
