// The walk of every window opens, after its scenes, each window class the program registers that no scene opens:
// a new window is walked all the same (shown, handed to the checks, closed by its "Salir"), and one that cannot
// be opened makes the walk fail, naming it.
#include "capturas.h"
#include "form.h"
#include "testmain.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

// A window no scene of the walk names.
class VentanaNueva : public Form {
public:
    static inline int cierres = 0;

protected:
    void createControls() override
    {
        auto *layout = new QVBoxLayout(body());
        auto *salir = new QPushButton(QStringLiteral("Salir"), body());
        layout->addWidget(salir);
        connect(salir, &QPushButton::clicked, this, handler([this] {
            ++cierres;
            Unload();
        }));
    }
};

// A window whose loading fails when opened with no data of an opener.
class VentanaSinDatos : public Form {
protected:
    void createControls() override { new QPushButton(QStringLiteral("Salir"), body()); }
    void Form_Load() override { throw std::runtime_error("no record to show"); }
};

// Both registered as every window class is: by the code that opens it.
void abrirVentanasDePrueba()
{
    form<VentanaNueva>()->Show();
    form<VentanaSinDatos>()->Show();
}

class TestRecorrido : public QObject {
    Q_OBJECT
private slots:
    void theWalkOpensTheWindowsNoSceneOpens()
    {
        QStringList vistas;
        bool nuevaVisible = false;
        alMostrar = [&](QWidget *w, const QString &nombre) {
            vistas << nombre;
            if (nombre == QLatin1String("ventananueva"))
                nuevaVisible = w->isVisible() && dynamic_cast<VentanaNueva *>(w) != nullptr;
        };
        // What the walk says on the error output, kept to be read.
        QTemporaryFile errores;
        QVERIFY(errores.open());
        std::fflush(stderr);
        const int antes = dup(STDERR_FILENO);
        dup2(errores.handle(), STDERR_FILENO);
        const int sinAbrir = recorrerVentanas();
        std::fflush(stderr);
        dup2(antes, STDERR_FILENO);
        close(antes);
        alMostrar = nullptr;
        errores.seek(0);
        const QString dicho = QString::fromUtf8(errores.readAll());
        std::fputs(qPrintable(dicho), stderr);

        // The scenes still ran, and the new window was walked after them: on show, then closed by its "Salir".
        QVERIFY(vistas.size() > 40);
        QCOMPARE(vistas.count(QStringLiteral("ventananueva")), 1);
        QCOMPARE(vistas.constLast(), QStringLiteral("ventananueva"));
        QVERIFY(nuevaVisible);
        QCOMPARE(VentanaNueva::cierres, 1);
        QVERIFY(FormRegistry::loadedClasses().contains(QStringLiteral("VentanaNueva")));

        // The window whose loading failed is the walk's one failure, named; it never counted as loaded.
        QCOMPARE(sinAbrir, 1);
        QVERIFY2(dicho.contains(QStringLiteral("VentanaSinDatos failed to load: no record to show")), qPrintable(dicho));
        QVERIFY(!dicho.contains(QStringLiteral("VentanaNueva")));
        QVERIFY(!vistas.contains(QStringLiteral("ventanasindatos")));
        QVERIFY(!FormRegistry::loadedClasses().contains(QStringLiteral("VentanaSinDatos")));
        QStringList sinCargar;
        for (const QString &c : FormRegistry::declaredClasses())
            if (!FormRegistry::loadedClasses().contains(c))
                sinCargar << c;
        QCOMPARE(sinCargar, QStringList{QStringLiteral("VentanaSinDatos")});
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    pantallaDe1024x768();
    QApplication app(argc, argv);
    TestRecorrido test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recorrido.moc"
