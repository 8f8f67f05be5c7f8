// Every box of the work-order billing windows can be found by assistive technology: a label names it (its buddy) or
// it carries an accessible name, and every button without a caption has one.
#include "accesibilidad.h"
#include "facturacionodt.h"
#include "listodt.h"
#include "ordenesfixture.h"
#include "testmain.h"

#include <QTabWidget>

class TestAccesibilidadFacturacionOrdenes : public QObject {
    Q_OBJECT
    OrdenesFixture f;

private slots:
    void init() { f.iniciar(); }
    void cleanup() { f.terminar(); }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"ListOdt", "UnifacturaODT", "MultiFacturaODT"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Form *w = nullptr;
        if (ventana == QLatin1String("ListOdt"))
            w = form<ListOdt>();
        else if (ventana == QLatin1String("UnifacturaODT"))
            w = form<UnifacturaODT>();
        else
            w = form<MultiFacturaODT>();
        w->Show();
        if (auto *l = qobject_cast<ListOdt *>(w)) {
            for (int t = 0; t < l->SSTab1->count(); ++t) {
                l->SSTab1->setCurrentIndex(t);
                QCOMPARE(cajasSinNombre(w), QStringList());
            }
        } else {
            QCOMPARE(cajasSinNombre(w), QStringList());
        }
        // The window fits a 1024 x 768 screen.
        QVERIFY2(w->minimumSizeHint().width() <= 1024 && w->minimumSizeHint().height() <= 700,
                 qPrintable(QStringLiteral("%1 x %2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
        QVERIFY(w->width() <= 1024 && w->height() <= 740);
        script.clear();
    }
};

TALLER_TEST_MAIN(TestAccesibilidadFacturacionOrdenes)
#include "tst_accesibilidadfacturacion.moc"

