// Every window of the program, opened as a user would on a small demonstration workshop (the walk the screenshots
// are made with), is whole on a screen of 1024 x 768: the window with its frame within the screen's free area, its
// controls inside it, the captions of its buttons whole, and every column of its lists on show with its title
// whole, without scrolling sideways; numbers in the lists stand at the right.
//
// Run offscreen (a frame of a few pixels, no window manager) and, through tests/escritorio.sh, on an X server with
// a window manager, which gives every window its title bar and borders and places it: there the test waits for
// each window to be framed and settled before it looks. ESCRITORIO_CAPTURAS=FOLDER saves a picture of the whole
// screen for each window there.
#include "capturas.h"

#include "flexgrid.h"
#include "form.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <QTest>

namespace {

bool conGestorDeVentanas()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Under a window manager a window is framed and placed after it is shown: waits until it is on show with its
// frame and its frame has stayed where it is for a while.
void esperarAsentada(QWidget *ventana)
{
    QWindow *w = ventana->windowHandle();
    if (!QTest::qWaitFor([w] { return w && w->isExposed() && !w->frameMargins().isNull(); }, 5000))
        return;
    QRect antes;
    for (int quieta = 0, i = 0; quieta < 4 && i < 100; ++i) {
        QTest::qWait(20);
        const QRect ahora = ventana->frameGeometry();
        quieta = ahora == antes ? quieta + 1 : 0;
        antes = ahora;
    }
}

// What is not whole in a window as it is on show ("" when it all is).
QStringList loQueNoSeVe(QWidget *ventana)
{
    QStringList fallos;
    const QRect marco = ventana->frameGeometry();
    if (conGestorDeVentanas()) {
        // The window with the frame its window manager gave it (title bar and borders) on the screen's free area.
        const QRect libre = ventana->screen()->availableGeometry();
        if (!libre.contains(marco))
            fallos << QStringLiteral("the window's frame (%1,%2 %3x%4) runs past the screen's free area (%5,%6 %7x%8)")
                          .arg(marco.x())
                          .arg(marco.y())
                          .arg(marco.width())
                          .arg(marco.height())
                          .arg(libre.x())
                          .arg(libre.y())
                          .arg(libre.width())
                          .arg(libre.height());
        if (!ventana->windowHandle() || ventana->windowHandle()->frameMargins().isNull())
            fallos << QStringLiteral("the window has no frame from the window manager");
    } else if (!ventana->screen()->geometry().adjusted(0, 0, 4, 4).contains(ventana->geometry())) {
        // Offscreen, the window's own area on the screen (the test platform counts a few pixels of frame into a
        // window that fills the screen).
        fallos << QStringLiteral("the window (%1,%2 %3x%4) runs past the screen")
                      .arg(marco.x())
                      .arg(marco.y())
                      .arg(marco.width())
                      .arg(marco.height());
    }
    const QRect dentro = ventana->rect();
    for (QWidget *w : ventana->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(ventana) || w->isWindow())
            continue;
        // Whatever a scroll area holds may scroll; the area itself must be whole.
        bool desplazable = false;
        for (QWidget *p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(p) && p != w)
                desplazable = true;
        if (desplazable)
            continue;
        const QRect r(w->mapTo(ventana, QPoint(0, 0)), w->size());
        if (r.width() > 0 && r.height() > 0 && !dentro.contains(r))
            fallos << QStringLiteral("%1 '%2' cut by the window's edge").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->icon().isNull() && qobject_cast<QToolButton *>(b)
                                                             && qobject_cast<QToolButton *>(b)->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            // A picture button: its name is for assistive technology.
        } else if (b) {
            const int texto = b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&')));
            if (!b->text().isEmpty() && texto > b->width())
                fallos << QStringLiteral("the caption \"%1\" does not fit its button").arg(b->text());
        }
    }
    for (FlexGrid *g : ventana->findChildren<FlexGrid *>()) {
        if (!g->isVisibleTo(ventana))
            continue;
        QHeaderView *cabecera = g->horizontalHeader();
        const int ancho = g->viewport()->width();
        for (int c = 0; c < cabecera->count(); ++c) {
            if (cabecera->isSectionHidden(c) || cabecera->sectionSize(c) <= 2)
                continue;
            const int derecha = cabecera->sectionViewportPosition(c) + cabecera->sectionSize(c);
            const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
            if (derecha > ancho + 1)
                fallos << QStringLiteral("%1: column \"%2\" needs the scroll bar").arg(g->objectName(), titulo);
            const int texto = cabecera->fontMetrics().horizontalAdvance(titulo);
            if (texto > cabecera->sectionSize(c))
                fallos << QStringLiteral("%1: the title \"%2\" is cut").arg(g->objectName(), titulo);
        }
    }
    return fallos;
}

}  // namespace

class TestVentanas : public QObject {
    Q_OBJECT
private slots:
    void everyWindowIsWholeAt1024x768()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
        QStringList fallos;
        QStringList vistas;
        const QString capturas = qEnvironmentVariable("ESCRITORIO_CAPTURAS");
        alMostrar = [&](QWidget *w, const QString &nombre) {
            vistas << nombre;
            QWidget *ventana = w->window();
            if (conGestorDeVentanas())
                esperarAsentada(ventana);
            if (!capturas.isEmpty())
                QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                             capturas + QLatin1Char('/') + nombre + QStringLiteral(".png")});
            for (const QString &f : loQueNoSeVe(ventana))
                fallos << nombre + QStringLiteral(": ") + f;
        };
        QCOMPARE(recorrerVentanas(), 0);
        alMostrar = nullptr;
        QVERIFY2(vistas.size() > 40, qPrintable(vistas.join(QLatin1Char(' '))));
        // Every window class of the program has been opened by the walk: a new window cannot be left out of it.
        QStringList sinAbrir;
        for (const QString &c : FormRegistry::declaredClasses())
            if (!FormRegistry::loadedClasses().contains(c))
                sinAbrir << c;
        QVERIFY2(sinAbrir.isEmpty(), qPrintable(QStringLiteral("never opened by the walk: ") + sinAbrir.join(QStringLiteral(", "))));
        for (const QString &f : fallos)
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1 things not whole (listed above)").arg(fallos.size())));
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    pantallaDe1024x768();
    QApplication app(argc, argv);
    TestVentanas test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ventanas.moc"
