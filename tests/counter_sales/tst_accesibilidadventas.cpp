// Every box of the counter-sale windows can be found by assistive technology: a label names it (its buddy) or
// it carries an accessible name, and every button without a caption has one.
#include "accesibilidad.h"
#include "facturacionventas.h"
#include "lvrecambios.h"
#include "testmain.h"
#include "ventarecambios.h"
#include "ventasfixture.h"


class TestAccesibilidadVentas : public QObject {
    Q_OBJECT
    VentasFixture f;

private slots:
    void init() { f.iniciar(); }
    void cleanup() { f.terminar(); }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"VentaRecambios", "LVRecambios", "UnifacturaV", "MultiFacturaV"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        const int ana = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA"));
        Form *w = nullptr;
        if (ventana == QLatin1String("VentaRecambios")) {
            VentaRecambios::NuevaVenta(f.menu, ana);
            w = form<VentaRecambios>();
        } else if (ventana == QLatin1String("LVRecambios")) {
            w = form<LVRecambios>();
        } else if (ventana == QLatin1String("UnifacturaV")) {
            w = form<UnifacturaV>();
        } else {
            w = form<MultiFacturaV>();
        }
        w->Show();
        QCOMPARE(cajasSinNombre(w), QStringList());
        // The window fits a 1024 x 768 screen.
        QVERIFY2(w->minimumSizeHint().width() <= 1024 && w->minimumSizeHint().height() <= 700,
                 qPrintable(QStringLiteral("%1 x %2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
        QVERIFY(w->width() <= 1024 && w->height() <= 740);
        script.clear();
    }
};

TALLER_TEST_MAIN(TestAccesibilidadVentas)
#include "tst_accesibilidadventas.moc"
