// Every entry of the main window (toolbar buttons, drop-down entries, menu items) that opens a window: when
// the window cannot load (a file with a foreign schema, another program holding it, a damaged file), the
// user is told why and the main window is usable again.
#include "database.h"
#include "form.h"
#include "menu.h"
#include "modal.h"
#include "app.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTest>
#include <sqlite3.h>

namespace {

// Entries that do not open a window of the program: the file actions with their own dialogs, the end of the
// program, outside programs.
const QStringList &sinVentana()
{
    static const QStringList nombres = {
        QStringLiteral("Nuevo"), QStringLiteral("Abrir"), QStringLiteral("Salir"), QStringLiteral("Otros"),
        QStringLiteral("Calculadora"), QStringLiteral("Autodata"), QStringLiteral("Guia Tasacciones"), QStringLiteral("Internet"),
        QStringLiteral("mNuevo"), QStringLiteral("mAbrir"), QStringLiteral("mSalir"), QStringLiteral("mCopiaSeguridad"),
        QStringLiteral("mCompactar")};
    return nombres;
}

// What makes a window fail to load: the file as another program or another version left it.
enum Fallo { EsquemaAjeno, FicheroOcupado };

}  // namespace

class TestAperturas : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    // Every enabled entry of the main window that opens something, as (kind, name).
    static QList<QPair<QString, QString>> entradas(Menu *menu)
    {
        QList<QPair<QString, QString>> todas;
        for (QAction *a : menu->Toolbar1->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty())
                continue;
            if (a->isEnabled() && !sinVentana().contains(a->objectName()) && Menu::hasAction(a->objectName()))
                todas.append({QStringLiteral("boton"), a->objectName()});
            if (QMenu *m = a->menu()) {
                for (QAction *e : m->actions()) {
                    if (e->isEnabled() && !sinVentana().contains(e->text()))
                        todas.append({QStringLiteral("desplegable"), a->objectName() + QLatin1Char('/') + e->text()});
                }
            }
        }
        for (QAction *a : menu->MenuBar->findChildren<QAction *>()) {
            if (a->menu() || a->isSeparator() || a->objectName().isEmpty() || !a->isEnabled())
                continue;
            if (menu->menuItem(a->objectName()) == a && !sinVentana().contains(a->objectName()))
                todas.append({QStringLiteral("menu"), a->objectName()});
        }
        return todas;
    }

    static QAction *accion(Menu *menu, const QString &tipo, const QString &nombre)
    {
        if (tipo == QLatin1String("boton"))
            return menu->toolbarItem(nombre);
        if (tipo == QLatin1String("menu"))
            return menu->menuItem(nombre);
        const QString boton = nombre.section(QLatin1Char('/'), 0, 0), texto = nombre.section(QLatin1Char('/'), 1);
        for (QAction *e : menu->toolbarMenu(boton)->actions())
            if (e->text() == texto)
                return e;
        return nullptr;
    }

    static QList<Form *> otrasVentanasVisibles(Menu *menu)
    {
        QList<Form *> out;
        for (Form *f : Form::loadedForms())
            if (f != menu && f->isVisible())
                out.append(f);
        return out;
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        Database::setBusyTimeout(100);
        app::registerModules();
    }

    void cleanup()
    {
        terminar();
        Database::setBusyTimeout(5000);
        Database::setJournalPolicy(Database::JournalPolicy::Automatic);
    }

    void aWindowThatCannotLoadLeavesTheMainWindowEnabled_data()
    {
        QTest::addColumn<int>("fallo");
        QTest::newRow("a foreign schema") << int(EsquemaAjeno);
        QTest::newRow("another program holds the file") << int(FicheroOcupado);
    }

    // One table over every entry: each is chosen in turn on a file its windows cannot read.
    void aWindowThatCannotLoadLeavesTheMainWindowEnabled()
    {
        QFETCH(int, fallo);
        // A program that holds the file shuts the others out only with the rollback journal.
        if (fallo == FicheroOcupado)
            Database::setJournalPolicy(Database::JournalPolicy::Rollback);
        Menu *menu = form<Menu>();
        menu->Show();
        const auto todas = entradas(menu);
        QVERIFY(todas.size() >= 10);

        sqlite3 *otra = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(programa->databasePath()).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        // The main window is up with the file open; then the file changes under it.
        Database::open(programa->databasePath());
        if (fallo == EsquemaAjeno) {
            QStringList tablas;
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(otra, "select name from sqlite_master where type = 'table' and name not like 'sqlite%'", -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                tablas.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
            sqlite3_finalize(st);
            QCOMPARE(sqlite3_exec(otra, "PRAGMA legacy_alter_table = ON", nullptr, nullptr, nullptr), SQLITE_OK);
            for (const QString &t : tablas)
                QCOMPARE(sqlite3_exec(otra, QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"ajena_%1\"").arg(t).toUtf8().constData(),
                                      nullptr, nullptr, nullptr),
                         SQLITE_OK);
        } else {
            // Held exclusively: nobody can even read it.
            QCOMPARE(sqlite3_exec(otra, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }

        int fallidas = 0;
        QStringList atascadas;
        for (const auto &[tipo, nombre] : todas) {
            ScriptedModal script;
            QAction *a = accion(menu, tipo, nombre);
            QVERIFY2(a, qPrintable(nombre));
            a->trigger();
            QApplication::processEvents();
            for (const modal::Prompt &p : script.shown()) {
                if (p.icon == modal::Critical)
                    ++fallidas;
            }
            // A window that did open (it needs no rows to show) gives the main window back when it closes.
            for (Form *f : otrasVentanasVisibles(menu))
                f->run([f] { f->Unload(); });
            for (Form *f : otrasVentanasVisibles(menu))
                f->hide();
            if (!menu->isEnabled()) {
                atascadas.append(tipo + QLatin1Char(' ') + nombre);
                menu->setEnabled(true);
            }
            script.clear();
        }
        sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(otra);
        QVERIFY2(atascadas.isEmpty(), qPrintable(QStringLiteral("main window left disabled by: ") + atascadas.join(QStringLiteral(", "))));
        QVERIFY2(fallidas >= 3, "the windows must really fail to load");
    }
};

TALLER_TEST_MAIN_FUNCTION(argc, argv)
{
    QApplication app(argc, argv);
    TestAperturas test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aperturas.moc"
