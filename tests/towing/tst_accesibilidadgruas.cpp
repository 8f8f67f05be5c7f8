// Every box of the tow-truck windows can be found by assistive technology: a label names it (its buddy) or it
// carries an accessible name, and every button without a caption has one. The windows fit a 1024 x 768 screen.
#include "gestorpartes.h"
#include "gruasfixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

class TestAccesibilidadGruas : public QObject {
    Q_OBJECT
    GruasFixture f;

    static QStringList sinNombre(QWidget *ventana)
    {
        QSet<const QWidget *> conEtiqueta;
        for (QLabel *l : ventana->findChildren<QLabel *>())
            if (l->buddy())
                conEtiqueta.insert(l->buddy());
        QStringList faltan;
        const auto nombrado = [&](QWidget *w) {
            if (!w->accessibleName().isEmpty() || conEtiqueta.contains(w))
                return true;
            for (QWidget *p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
                if (!p->accessibleName().isEmpty() || conEtiqueta.contains(p))
                    return true;
            return false;
        };
        for (QWidget *w : ventana->findChildren<QWidget *>()) {
            const bool caja = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w);
            // Boxes on every tab count, shown or not; boxes hidden for good keep working values.
            if (caja && !w->isHidden() && !nombrado(w))
                faltan << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
            if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->isHidden() && b->text().isEmpty() && !nombrado(w))
                faltan << QStringLiteral("button %1").arg(w->objectName());
        }
        return faltan;
    }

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
        QCOMPARE(sinNombre(w), QStringList());
        QVERIFY2(w->minimumSizeHint().width() <= 1024 && w->minimumSizeHint().height() <= 700,
                 qPrintable(QStringLiteral("%1 x %2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
        QVERIFY(w->width() <= 1024 && w->height() <= 740);
        script.verifyDone();
    }
};

QTEST_MAIN(TestAccesibilidadGruas)
#include "tst_accesibilidadgruas.moc"
