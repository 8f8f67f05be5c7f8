// The start-up's work done ahead on other threads: here, the memory it makes ready. Its own program, so that the
// memory it looks at is as fresh as the program's own at its start.
#include "ahead.h"
#include "testmain.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

class TestAdelanto : public QObject {
    Q_OBJECT

private slots:
    // The main window's picture is drawn in memory made ready on another thread: the thread that draws it
    // touches none of its pages for the first time (each such touch is a trip through the system).
    void theMainWindowsPictureIsDrawnInMemoryMadeReadyAhead()
    {
#if !(defined(__linux__) && defined(__GLIBC__))
        QSKIP("the memory is made ready only with Linux's C library");
#else
        const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
        const qint64 paginas = qint64(area.width()) * area.height() * 4 / sysconf(_SC_PAGESIZE);
        const auto paginasNuevas = [&area] {
            rusage antes{}, despues{};
            getrusage(RUSAGE_THREAD, &antes);
            QImage dibujo(area, QImage::Format_ARGB32_Premultiplied);
            dibujo.fill(Qt::white);
            getrusage(RUSAGE_THREAD, &despues);
            return qint64(despues.ru_minflt - antes.ru_minflt);
        };
        // Without it, every page of the picture is new to the thread that draws it.
        QVERIFY2(paginasNuevas() > paginas / 2, "the system does not count the pages touched for the first time");
        prepareMemoryAhead();
        waitForThread();
        const qint64 nuevas = paginasNuevas();
        QVERIFY2(nuevas < paginas / 20, qPrintable(QStringLiteral("%1 of %2 pages new").arg(nuevas).arg(paginas)));
#endif
    }
};

TALLER_TEST_MAIN(TestAdelanto)
#include "tst_adelanto.moc"
