// Every amount a window of the program shows reads "#,##0.00" ("1.134,10": thousands grouped with a point, a decimal
// comma and two decimals): the walk of every window (the one the screenshots are made with) opens each of them as a
// user would, and on each one as it is on show every read-only box or label that speaks of an amount
// (prueba::importesMostrados) reads so. A box the user types into keeps the reading of every typed box (what it
// shows once left is what will be stored) and is not looked at here.
#include "capturas.h"
#include "importes.h"

#include "form.h"
#include "testmain.h"

#include <QApplication>
#include <QSet>
#include <QTest>

class TestImportes : public QObject {
    Q_OBJECT
private slots:
    void everyAmountShownReadsAsMoney()
    {
        QStringList fallos;
        QSet<QString> conImportes;
        int ventanas = 0, importes = 0;
        alMostrar = [&](QWidget *w, const QString &nombre) {
            Form *f = qobject_cast<Form *>(w->window());
            if (!f)
                return;  // a report preview
            ++ventanas;
            for (const prueba::ImporteMostrado &i : prueba::importesMostrados(f)) {
                if (i.texto.isEmpty())
                    continue;  // nothing shown yet
                ++importes;
                conImportes.insert(nombre);
                if (!prueba::formaDeDinero(i.texto))
                    fallos << QStringLiteral("%1: %2 shows \"%3\"").arg(nombre, i.titulo, i.texto);
            }
        };
        QCOMPARE(recorrerVentanas(), 0);
        alMostrar = nullptr;
        qInfo("walked %d windows, %d amounts shown on %d of them", ventanas, importes, int(conImportes.size()));
        QVERIFY(ventanas > 40);
        // The windows that show the workshop's documents with their figures are among them.
        for (const char *nombre : {"compras", "ventas-editor-almacen", "factlibres", "factcomisiones", "recibos",
                                   "entregas", "odts-orden"})
            QVERIFY2(conImportes.contains(QLatin1String(nombre)), nombre);
        for (const QString &f : fallos)
            qWarning("%s", qPrintable(f));
        QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("%1 amounts not in \"#,##0.00\" (listed above)").arg(fallos.size())));
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    pantallaDe1024x768();
    QApplication app(argc, argv);
    TestImportes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importesmostrados.moc"
