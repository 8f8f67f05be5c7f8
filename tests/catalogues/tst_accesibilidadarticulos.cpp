// Every box of the article windows can be found by assistive technology: a label names it (its buddy) or it
// carries an accessible name, and every button without a caption has one.
#include "altaarticulos.h"
#include "application.h"
#include "articulos.h"
#include "busquedaarticulos.h"
#include "database.h"
#include "fixture.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

class TestAccesibilidadArticulos : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    static QStringList sinNombre(QWidget *ventana)
    {
        // Buddies are gathered first so that a box named only by its label counts as named; a
        // label still names its buddy even when the label itself is not on show.
        QSet<const QWidget *> conEtiqueta;
        for (QLabel *l : ventana->findChildren<QLabel *>())
            if (l->buddy())
                conEtiqueta.insert(l->buddy());
        QStringList faltan;
        for (QWidget *w : ventana->findChildren<QWidget *>()) {
            // Only what is on show is checked, so the boxes of a tab that is not current are seen
            // only when the tab loop below makes it current.
            if (!w->isVisibleTo(ventana))
                continue;
            const bool nombrado = !w->accessibleName().isEmpty() || conEtiqueta.contains(w);
            // Only line edits and combo boxes count as boxes; other inputs are checked only if
            // they are buttons.
            const bool caja = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
            // The editor inside an editable list belongs to it.
            if (caja && qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            // A box is listed by its object name, so two unnamed boxes with the same object name
            // make one entry.
            if (caja && !nombrado)
                faltan << w->objectName();
            // A button with a caption passes even without an accessible name; one without either
            // is listed as "button <objectName>".
            if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->text().isEmpty() && !nombrado)
                faltan << QStringLiteral("button %1").arg(w->objectName());
        }
        return faltan;
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        // Gives the article windows one stored article, A1, to show.
        Database::open(programa->databasePath())
            ->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial, PrecioVenta) values ('A1', 'X', 1, 1)"));
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"Articulos", "AltaArticulos", "BusquedaArticulos"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Form *w = nullptr;
        // Any row name other than the first two opens BusquedaArticulos.
        if (ventana == QLatin1String("Articulos")) w = form<Articulos>();
        else if (ventana == QLatin1String("AltaArticulos")) w = form<AltaArticulos>();
        else w = form<BusquedaArticulos>();
        w->LlamadoDesde = form<Menu>();
        w->Show();
        QStringList faltan = sinNombre(w);
        // Only Articulos has its tabs walked; each one is made current in turn because sinNombre
        // skips what is hidden.
        if (auto *articulos = qobject_cast<Articulos *>(w)) {
            for (int t = 0; t < articulos->SSTab1->count(); ++t) {
                articulos->SSTab1->setCurrentIndex(t);
                faltan += sinNombre(w);
            }
        }
        // The first tab is looked at twice (before the loop and at t = 0), and a box on show on
        // every tab is found on each pass, so repeats are dropped.
        faltan.removeDuplicates();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
    }
};

TALLER_TEST_MAIN(TestAccesibilidadArticulos)
#include "tst_accesibilidadarticulos.moc"
