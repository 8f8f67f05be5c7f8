// Long work run by the window layer: on a thread of its own, the windows painting and taking no input
// meanwhile, a dialog with its progress only when it lasts, what it throws thrown again to the caller.
#include "database.h"
#include "testmain.h"
#include "longwork.h"

#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <atomic>

namespace {

class Textos : public longwork::Observer {
public:
    QStringList textos;
    bool ocupado = true;  // the busy cursor whenever the dialog showed a text
    Textos() { longwork::setObserver(this); }
    ~Textos() override { longwork::setObserver(nullptr); }
    void shown(const QString &texto, bool visible) override
    {
        textos.append(texto);
        ocupado = ocupado && visible && QGuiApplication::overrideCursor()
                  && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
};

}  // namespace

class TestTrabajoLargo : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { longwork::setDelay(500); }

    void theTextSaysTheStepAndHowFar()
    {
        QCOMPARE(longwork::text(QStringLiteral("Copiando la base de datos"), 45), QStringLiteral("Copiando la base de datos… 45 %"));
    }

    // The dialog shows only for work that lasts longer than the wait; the busy cursor is there from the start.
    void theDialogShowsOnlyForWorkThatLasts_data()
    {
        QTest::addColumn<int>("dura");
        QTest::addColumn<bool>("dialogo");
        QTest::newRow("short work") << 20 << false;
        QTest::newRow("long work") << 900 << true;
    }

    void theDialogShowsOnlyForWorkThatLasts()
    {
        QFETCH(int, dura);
        QFETCH(bool, dialogo);
        longwork::setDelay(300);
        Textos textos;
        std::atomic<bool> otroHilo{false};
        QThread *principal = QThread::currentThread();
        QVERIFY(longwork::run(QStringLiteral("Trabajando"), [&](const longwork::Progress &avance) {
            otroHilo = QThread::currentThread() != principal;
            for (int i = 0; i <= 10; ++i) {
                avance(QStringLiteral("Trabajando"), i * 10);
                QThread::msleep(dura / 10);
            }
        }));
        QVERIFY(textos.ocupado);
        QVERIFY(otroHilo);
        QCOMPARE(!textos.textos.isEmpty(), dialogo);
        for (const QString &t : std::as_const(textos.textos))
            QVERIFY2(t.startsWith(QStringLiteral("Trabajando… ")) && t.endsWith(QStringLiteral(" %")), qPrintable(t));
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!longwork::running());
    }

    // What the work throws reaches the caller, on the caller's thread, as it was thrown.
    void whatTheWorkThrowsReachesTheCaller()
    {
        try {
            longwork::run(QStringLiteral("Trabajando"), [](const longwork::Progress &) {
                throw DbError(QStringLiteral("No queda espacio en el disco"));
            });
            QFAIL("the failure was lost");
        } catch (const DbError &e) {
            QCOMPARE(e.text, QStringLiteral("No queda espacio en el disco"));
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!longwork::running());
    }

    // While it runs: another long work is refused, a click on a window and a request to close it are dropped
    // (not kept for later), and the windows' timers go on.
    void whileItRunsNothingElseStarts()
    {
        QWidget ventana;
        auto *boton = new QPushButton(QStringLiteral("Otra vez"), &ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        int pulsado = 0;
        connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
        QSemaphore seguir;
        bool otraRechazada = false, sigueAbierta = false;
        int ticks = 0;
        QTimer reloj;
        connect(&reloj, &QTimer::timeout, [&] { ++ticks; });
        reloj.start(5);
        QTimer::singleShot(50, [&] {
            otraRechazada = !longwork::run(QStringLiteral("Otra"), [](const longwork::Progress &) {});
            QTest::mouseClick(boton, Qt::LeftButton);
            QTest::keyClick(boton, Qt::Key_Space);
            ventana.close();
            sigueAbierta = ventana.isVisible();
            seguir.release();
        });
        QVERIFY(longwork::run(QStringLiteral("Trabajando"), [&](const longwork::Progress &) {
            seguir.tryAcquire(1, 10000);
            QThread::msleep(50);
        }));
        QVERIFY(otraRechazada);
        QVERIFY(sigueAbierta);
        QVERIFY(ticks > 3);
        QCoreApplication::processEvents();
        QCOMPARE(pulsado, 0);
        // Afterwards the window takes input again.
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(pulsado, 1);
    }
};

TALLER_TEST_MAIN(TestTrabajoLargo)
#include "tst_trabajolargo.moc"
