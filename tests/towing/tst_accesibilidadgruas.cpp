// Every box of the tow-truck windows can be found by assistive technology: a label names it (its buddy) or it
// carries an accessible name, and every button without a caption has one. The windows fit a 1024 x 768 screen.
#include "accesibilidad.h"
#include "gestorpartes.h"
#include "gruasfixture.h"
#include "testmain.h"

#include <QTabWidget>

class TestAccesibilidadGruas : public QObject {
    Q_OBJECT
    GruasFixture f;

private slots:
    void init() { f.iniciar(); }
    void cleanup() { f.terminar(); }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"PartesGrua", "GestorPartes"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Form *w = nullptr;
        if (ventana == QLatin1String("PartesGrua"))
            w = form<PartesGrua>();
        else
            w = form<GestorPartes>();
        w->Show();
        QCOMPARE(cajasSinNombre(w, ControlesContados::NoOcultos), QStringList());
        QVERIFY2(w->minimumSizeHint().width() <= 1024 && w->minimumSizeHint().height() <= 700,
                 qPrintable(QStringLiteral("%1 x %2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
        QVERIFY(w->width() <= 1024 && w->height() <= 740);
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestAccesibilidadGruas)
#include "tst_accesibilidadgruas.moc"
