// Long lists on a real workshop file: the answers of both search windows are the same rows in the same order
// as the plain query gives them, whatever way they are read (in order, jumping ahead, counted later); a count
// overtaken by the next key never shows; a handler asking for the count gets the exact number; the index of
// the later words of the names answers as the LIKE does and follows every change; the main window's clock
// draws only its panel.
#include "application.h"
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "comprobardb.h"
#include "countworker.h"
#include "database.h"
#include "datacontrol.h"
#include "demodata.h"
#include "fixture.h"
#include "flexgrid.h"
#include "likerange.h"
#include "app.h"
#include "menu.h"
#include "programa.h"
#include "recordset.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// The windows' searches, as they stand in the windows, with the pattern each option makes of the typed text.
const QString Clientes = QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where %1 like ? escape '\\'");
const QString ClientesPorMatricula =
    QStringLiteral("SELECT Clientes.Id_Cli,Codigo,NIF,Nombre FROM Clientes INNER JOIN Vehiculos ON "
                   "Clientes.Id_Cli = Vehiculos.Id_Cli where Vehiculos.Matricula like ? escape '\\'");
const QString Vehiculos = QStringLiteral(
    "SELECT Vehiculos.Id_Cli, Vehiculos.Matricula, [Vehiculos]![Marca] & '  ' & [Vehiculos]![Modelo] AS Vehiculo, "
    "Clientes.Nombre AS Cliente,Vehiculos.Id_Veh,Vehiculos.color FROM Vehiculos INNER JOIN Clientes ON "
    "Vehiculos.Id_Cli = Clientes.Id_Cli");

// Counts paint events of one widget.
class Pinturas : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

}  // namespace

class TestListas : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> programa;

    std::shared_ptr<Database> db() { return Database::open(programa->databasePath()); }

    // Every row of a record set read through value(), from the first row on or from the last one back.
    static QList<QVariantList> leer(Recordset &rs, bool desdeElFinal)
    {
        QList<QVariantList> filas(rs.RecordCount());
        for (int k = 0; k < filas.size(); ++k) {
            const int p = desdeElFinal ? filas.size() - k : k + 1;
            QVariantList fila;
            for (int c = 0; c < rs.fieldCount(); ++c)
                fila.append(rs.value(p, c));
            filas[p - 1] = fila;
        }
        return filas;
    }

private slots:
    void initTestCase()
    {
        // The tables of the word index, told by their modules as the program starts.
        app::registerModules();
        TempProgram::programFolderHook() = [](const QString &f) { settings::setProgramFolder(f); };
        programa = std::make_unique<TempProgram>();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        DemoDataOptions opciones;
        opciones.clients = 3000;
        opciones.catalogues = false;
        opciones.documentMonths = 0;
        opciones.referenceDate = QDate(2008, 4, 9);
        generateDemoData(programa->databasePath(), opciones);
        // Names that put the word index to the test, and a vehicle whose owner is gone.
        auto d = db();
        for (const char *nombre : {"JOSÉ  MARÍA  GARCÍA", "ÁLVAREZ O'BRIEN, ÑAKI", "PEÑA ÑÚÑEZ", "  DOBLE BLANCO DELANTE",
                                   "DETRÁS ", "D'ARTAGNAN DE LA VEGA", "100% LIMPIO SL", "GUION_BAJO SA"})
            d->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('X', ?)"), {QString::fromUtf8(nombre)});
        d->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (999999, '0000HUE', 'SEAT', 'IBIZA')"));
    }

    void cleanupTestCase()
    {
        FormRegistry::clear();
        Database::closeAll();
        programa.reset();
    }

    // The answers of the data layer against the plain query read whole: same rows, same order, same count,
    // read in order and read from the end back (far jumps).
    void answersAreThoseOfThePlainQuery_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("patron");
        const QString codigo = Clientes.arg(QStringLiteral("Codigo")), nif = Clientes.arg(QStringLiteral("NIF")),
                      nombre = Clientes.arg(QStringLiteral("Nombre"));
        QTest::newRow("clientes, código vacío") << codigo << "%";
        QTest::newRow("clientes, código 1") << codigo << "1%";
        QTest::newRow("clientes, NIF 4") << nif << "4%";
        QTest::newRow("clientes, nombre J") << nombre << "J%";
        QTest::newRow("clientes, nombre vacío") << nombre << "%";
        QTest::newRow("clientes, apellido G") << nombre << "% G%";
        QTest::newRow("clientes, apellido GARC") << nombre << "% GARC%";
        QTest::newRow("clientes, apellido vacío") << nombre << "% %";
        QTest::newRow("clientes, apellido con blanco") << nombre << "% DE LA%";
        QTest::newRow("clientes, apellido Ñ minúscula") << nombre << "% ñ%";
        QTest::newRow("clientes, apellido O'") << nombre << "% O'%";
        QTest::newRow("clientes, apellido que no está") << nombre << "% QQQ%";
        QTest::newRow("clientes, matrícula 1") << ClientesPorMatricula << "1%";
        QTest::newRow("clientes, matrícula vacía") << ClientesPorMatricula << "%";
        QTest::newRow("vehículos, todos") << Vehiculos << "";
        QTest::newRow("vehículos, matrícula 4") << Vehiculos + QStringLiteral(" where Vehiculos.Matricula like ? escape '\\'") << "4%";
        QTest::newRow("vehículos, matrícula vacía")
            << Vehiculos + QStringLiteral(" where Vehiculos.Matricula like ? escape '\\'") << "%";
        QTest::newRow("vehículos, marca S") << Vehiculos + QStringLiteral(" where Vehiculos.Marca like ? escape '\\'") << "S%";
        QTest::newRow("vehículos, modelo vacío") << Vehiculos + QStringLiteral(" where Vehiculos.Modelo like ? escape '\\'") << "%";
        QTest::newRow("vehículos, cliente M") << Vehiculos + QStringLiteral(" where Clientes.Nombre like ? escape '\\'") << "M%";
        QTest::newRow("vehículos, cliente vacío") << Vehiculos + QStringLiteral(" where Clientes.Nombre like ? escape '\\'") << "%";
        QTest::newRow("lista inicial de clientes")
            << QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Codigo like '%' order by Codigo asc") << "";
    }

    void answersAreThoseOfThePlainQuery()
    {
        QFETCH(QString, sql);
        QFETCH(QString, patron);
        const QVariantList params = patron.isEmpty() ? QVariantList{} : QVariantList{patron};
        // The plain query, with SQLite's own LIKE operator and no help from indexes of words or counts.
        const QList<QVariantList> esperado = db()->rows(sql, params);
        for (const bool desdeElFinal : {false, true}) {
            Recordset rs(db(), sql, params);
            QCOMPARE(rs.RecordCount(), int(esperado.size()));
            QCOMPARE(leer(rs, desdeElFinal), esperado);
            // Finding the owner of the last row (as the client search does on entering a row) gives its first row.
            if (!esperado.isEmpty()) {
                const QVariant id = esperado.last().at(0);
                int primera = 0;
                while (esperado.at(primera).at(0) != id)
                    ++primera;
                QVERIFY(rs.Find(QStringLiteral("%1 = %2").arg(rs.fieldName(0)).arg(id.toLongLong()), Recordset::FromFirst));
                QCOMPARE(rs.AbsolutePosition(), primera + 1);
            }
        }
        // Read in order with the statements finished every few rows, as between user events on a shared file.
        {
            Recordset rs(db(), sql, params);
            QList<QVariantList> filas;
            for (int p = 1; p <= rs.RecordCount(); ++p) {
                if (p % 97 == 0)
                    rs.pauseReading();
                QVariantList fila;
                for (int c = 0; c < rs.fieldCount(); ++c)
                    fila.append(rs.value(p, c));
                filas.append(fila);
            }
            QCOMPARE(filas, esperado);
        }
        // A handler that moves: the last row, EOF after it, and back to the first.
        Recordset rs(db(), sql, params);
        rs.MoveLast();
        QCOMPARE(rs.AbsolutePosition(), esperado.isEmpty() ? -1 : int(esperado.size()));
        if (!esperado.isEmpty()) {
            QCOMPARE(rs.Fields(0), esperado.last().at(0));
            rs.MoveNext();
            QVERIFY(rs.Eof());
            rs.MoveFirst();
            QCOMPARE(rs.Fields(0), esperado.first().at(0));
        }
    }

    // A joined list counted on its driving table alone (every vehicle has its owner) or whole (a vehicle whose
    // owner is gone): the worker's count is the exact number either way, and follows the file as it changes.
    void joinedCountsAreExact()
    {
        auto d = db();
        const QStringList consultas = {Vehiculos, Vehiculos + QStringLiteral(" where Vehiculos.Matricula like ? escape '\\'"),
                                       ClientesPorMatricula};
        auto cuentas = [&](const QString &cuando) {
            for (const QString &sql : consultas) {
                const QVariantList params = sql.contains(QLatin1Char('?')) ? QVariantList{QStringLiteral("1%")} : QVariantList{};
                Recordset rs(d, sql, params);
                QTRY_VERIFY(rs.countKnown());
                QVERIFY2(rs.RecordCount() == d->rows(sql, params).size(), qPrintable(cuando + QStringLiteral(": ") + sql));
            }
        };
        cuentas(QStringLiteral("with a vehicle without owner"));
        d->execute(QStringLiteral("update Vehiculos set Id_Cli = 1 where Id_Cli = 999999"));
        cuentas(QStringLiteral("every vehicle with its owner"));
        d->execute(QStringLiteral("update Vehiculos set Id_Cli = 999999 where Matricula = '0000HUE'"));
        cuentas(QStringLiteral("the owner gone again"));
        d->execute(QStringLiteral("update Vehiculos set Matricula = '1000HUE' where Matricula = '0000HUE'"));
        cuentas(QStringLiteral("the vehicle without owner matches"));
        d->execute(QStringLiteral("update Vehiculos set Matricula = '0000HUE' where Matricula = '1000HUE'"));
    }

    // A count learnt later makes the grid grow; what the grid says of its rows is exact all the same.
    void theGridGrowsWhenTheCountArrives()
    {
        DataControl control;
        control.setConnectionString(programa->connectionString());
        control.setRecordSource(Vehiculos);
        FlexGrid grid;
        grid.setSpareRow(true);
        grid.setDataSource(&control);
        control.Refresh();
        const int total = db()->scalar(QStringLiteral("select count(*) from Vehiculos inner join Clientes on Vehiculos.Id_Cli = Clientes.Id_Cli")).toInt();
        QVERIFY(total > 1000);
        QVERIFY(grid.model()->rowCount() <= total + 1);
        QTRY_COMPARE(grid.model()->rowCount(), total + 1);  // the spare row and the records, under the header
        QCOMPARE(grid.Rows(), total + 2);
        // The last rows came with the count: they are those of the plain query.
        QTest::qWait(100);
        const QList<QVariantList> esperado = db()->rows(Vehiculos);
        for (int p = total; p > total - 300; --p)
            QCOMPARE(control.recordset()->value(p, 4), esperado.at(p - 1).at(4));
        QCOMPARE(grid.TextMatrix(total + 1, 1), esperado.last().at(1).toString());
    }

    // The next key reads the list again before the count of the last one has come: that count is dropped
    // (interrupted when it runs) and never reaches the grid, which shows the new count only.
    void aCountOvertakenByTheNextKeyNeverShows()
    {
        auto d = db();
        // A list whose count takes a while: a million rows tested one by one.
        d->executeNative(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS Muchos (Id INTEGER PRIMARY KEY, Texto TEXT);"
            "INSERT INTO Muchos (Texto) SELECT CASE WHEN value % 7 = 0 THEN 'SIETE' ELSE 'OTRO' END FROM "
            "(WITH RECURSIVE n(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM n WHERE value < 1000000) SELECT value FROM n)"
            " WHERE (SELECT count(*) FROM Muchos) = 0;"));
        const QString sql = QStringLiteral("select * from Muchos where Mid(Texto, 1, 2) like ?");
        DataControl control;
        control.setConnectionString(programa->connectionString());
        FlexGrid grid;
        grid.setDataSource(&control);
        QList<int> vistas;
        connect(grid.model(), &QAbstractItemModel::rowsInserted, this, [&] { vistas.append(grid.model()->rowCount()); });
        connect(grid.model(), &QAbstractItemModel::modelReset, this, [&] { vistas.append(grid.model()->rowCount()); });
        const int antes = countworker::interrupted();
        control.setRecordSource(sql, {QStringLiteral("O%")});
        control.Refresh();
        QTest::qWait(Recordset::CountDelayMs + 50);  // the count of "O%" is running now
        control.setRecordSource(sql, {QStringLiteral("S%")});
        control.Refresh();
        const int siete = 1000000 / 7;
        QTRY_COMPARE_WITH_TIMEOUT(grid.model()->rowCount(), siete, 20000);
        QTest::qWait(50);
        for (int n : std::as_const(vistas))
            QVERIFY2(n <= siete, qPrintable(QStringLiteral("the grid showed %1 rows").arg(n)));
        QCOMPARE(control.recordset()->RecordCount(), siete);
        QVERIFY(countworker::interrupted() > antes);
    }

    // Keys typed faster than the count's delay start no count; a list left as it is gets one. The count of an
    // answer read again in the same state of the file is known at once without counting again; after a write it
    // is counted again, and right.
    void countsAreMadeOnceTheListStaysAndNotAgain()
    {
        const QString sql = QStringLiteral("select * from Muchos where Mid(Texto, 1, 2) like ?");
        DataControl control;
        control.setConnectionString(programa->connectionString());
        // A state of the file in which nothing was counted yet.
        db()->execute(QStringLiteral("update Muchos set Texto = Texto where Id = 1"));
        const int antes = countworker::started();
        for (const char *patron : {"O%", "S%", "%", "O%", "S%"}) {
            control.setRecordSource(sql, {QString::fromLatin1(patron)});
            control.Refresh();
            QTest::qWait(Recordset::CountDelayMs / 5);
        }
        QCOMPARE(countworker::started(), antes);
        QTRY_VERIFY(control.recordset()->countKnown());
        QCOMPARE(countworker::started(), antes + 1);
        QCOMPARE(control.recordset()->RecordCount(), 1000000 / 7);
        control.setRecordSource(sql, {QStringLiteral("O%")});
        control.Refresh();
        control.setRecordSource(sql, {QStringLiteral("S%")});
        control.Refresh();
        QVERIFY(control.recordset()->countKnown());
        QCOMPARE(control.recordset()->RecordCount(), 1000000 / 7);
        QTest::qWait(Recordset::CountDelayMs * 2);
        QCOMPARE(countworker::started(), antes + 1);
        // After a write it is counted again.
        db()->execute(QStringLiteral("insert into Muchos (Texto) values ('SIETE')"));
        control.setRecordSource(sql, {QStringLiteral("S%")});
        control.Refresh();
        QVERIFY(!control.recordset()->countKnown());
        QCOMPARE(control.recordset()->RecordCount(), 1000000 / 7 + 1);
        db()->execute(QStringLiteral("delete from Muchos where Id = (select max(Id) from Muchos)"));
    }

    // A handler that reads the count right after a re-query gets the exact number, even while the worker is
    // still counting; EOF and the last row too.
    void aHandlerGetsTheExactCountAtOnce()
    {
        const QString sql = QStringLiteral("select * from Muchos where Mid(Texto, 1, 2) like ?");
        DataControl control;
        control.setConnectionString(programa->connectionString());
        // Counts made before, in this state of the file, would be known at once.
        db()->execute(QStringLiteral("update Muchos set Texto = Texto where Id = 1"));
        for (const QString &patron : {QStringLiteral("O%"), QStringLiteral("S%"), QStringLiteral("%")}) {
            control.setRecordSource(sql, {patron});
            control.Refresh();
            const int esperado = db()->scalar(QStringLiteral("select count(*) from Muchos where Texto like ?"), {patron}).toInt();
            QVERIFY(!control.recordset()->countKnown());
            QCOMPARE(control.recordset()->RecordCount(), esperado);
            control.Refresh();
            control.recordset()->MoveLast();
            QCOMPARE(control.recordset()->AbsolutePosition(), esperado);
            QVERIFY(!control.recordset()->Eof());
            control.recordset()->MoveNext();
            QVERIFY(control.recordset()->Eof());
        }
        // After this connection wrote in the open action, the count sees that write.
        UserAction accion;
        db()->execute(QStringLiteral("insert into Muchos (Texto) values ('SIETE')"));
        control.setRecordSource(sql, {QStringLiteral("S%")});
        control.Refresh();
        QCOMPARE(control.recordset()->RecordCount(), 1000000 / 7 + 1);
    }

    // The index of the later words of the names gives the clients the LIKE gives, and follows every change.
    void theWordIndexFollowsTheNames_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("buscados");
        QTest::newRow("accents") << QStringLiteral("JOSÉ  MARÍA  ÁLVAREZ")
                                 << QStringList{QStringLiteral("MARÍA"), QStringLiteral("maría"), QStringLiteral("Á"),
                                                QStringLiteral("A"), QStringLiteral(" MARÍA"), QStringLiteral("ÁLVAREZ")};
        QTest::newRow("apostrophe") << QStringLiteral("PATRICK O'BRIEN D'ARC")
                                    << QStringList{QStringLiteral("O'"), QStringLiteral("O'BRIEN D'"), QStringLiteral("D'ARC")};
        QTest::newRow("several blanks") << QStringLiteral("  ANA   DE  LA   PEÑA ")
                                        << QStringList{QStringLiteral("ANA"), QStringLiteral("  DE"), QStringLiteral("DE  LA"),
                                                       QStringLiteral("PEÑA "), QStringLiteral(""), QStringLiteral("peña")};
        QTest::newRow("wildcards typed") << QStringLiteral("TALLER 50% DESCUENTO_X")
                                         << QStringList{QStringLiteral("50%"), QStringLiteral("50% D"), QStringLiteral("DESCUENTO_"),
                                                        QStringLiteral("DESCUENTOX")};
    }

    void theWordIndexFollowsTheNames()
    {
        QFETCH(QString, nombre);
        QFETCH(QStringList, buscados);
        auto d = db();
        const QString sql = Clientes.arg(QStringLiteral("Nombre"));
        auto mismos = [&](const QString &cuando) {
            for (const QString &t : std::as_const(buscados)) {
                const QString patron = QStringLiteral("% ") + likerange::literal(t) + QLatin1Char('%');
                Recordset rs(d, sql, {patron});
                const QList<QVariantList> esperado = d->rows(sql, {patron});
                QVERIFY2(leer(rs, false) == esperado, qPrintable(cuando + QStringLiteral(": ") + t));
            }
        };
        d->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('PAL', ?)"), {nombre});
        const qlonglong id = d->lastInsertId();
        mismos(QStringLiteral("insert"));
        d->execute(QStringLiteral("update Clientes set Nombre = ? where Id_Cli = ?"), {QStringLiteral("SIN BLANCOS"), id});
        mismos(QStringLiteral("update away"));
        d->execute(QStringLiteral("update Clientes set Nombre = ? where Id_Cli = ?"), {nombre, id});
        mismos(QStringLiteral("update back"));
        d->execute(QStringLiteral("update Clientes set Nombre = NULL where Id_Cli = ?"), {id});
        mismos(QStringLiteral("update to nothing"));
        d->execute(QStringLiteral("update Clientes set Nombre = ? where Id_Cli = ?"), {nombre, id});
        d->execute(QStringLiteral("delete from Clientes where Id_Cli = ?"), {id});
        mismos(QStringLiteral("delete"));
        QCOMPARE(d->scalar(QStringLiteral("select count(*) from ClientesPalabras where Id_Cli = ?"), {id}).toInt(), 0);
    }

    // The search by a later word reads the index, not every name.
    void theLaterWordSearchReadsTheIndex()
    {
        // The statement the record set runs is not at hand; its plan is: look for the index in it.
        const QString sql = QStringLiteral("EXPLAIN QUERY PLAN SELECT Id_Cli FROM Clientes WHERE Clientes.Id_Cli IN "
                                           "(SELECT Id_Cli FROM ClientesPalabras WHERE Palabra LIKE ? ESCAPE '\\')");
        QString plan;
        for (const QVariantList &fila : db()->rows(sql, {QStringLiteral("GAR%")}))
            plan += fila.last().toString() + QLatin1Char('\n');
        QVERIFY2(plan.contains(QLatin1String("ClientesPalabras")) && !plan.contains(QLatin1String("SCAN Clientes")), qPrintable(plan));
    }

    // A file made before the index gets it, filled with the names it holds, as "Nueva" has it.
    void anOlderFileGetsTheWordIndex()
    {
        const QString copia = programa->folder() + QStringLiteral("/antigua.tvx");
        QVERIFY(QFile::copy(programa->templatePath(), copia));
        {
            auto d = Database::open(copia);
            for (const char *objeto : {"TRIGGER ClientesPalabras_Alta", "TRIGGER ClientesPalabras_Cambio",
                                       "TRIGGER ClientesPalabras_Baja", "TABLE ClientesPalabras"})
                d->executeNative(QStringLiteral("DROP ") + QString::fromLatin1(objeto));
            d->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'ANA DE LA PEÑA'), ('0002', 'LUIS')"));
            QVERIFY(!d->hasTable(QStringLiteral("ClientesPalabras")));
        }
        QVERIFY(addWordIndexIfMissing(copia));
        auto d = Database::open(copia);
        const QString esquema = QStringLiteral(
            "select type, name, sql from sqlite_master where name like 'ClientesPalabras%' order by name");
        auto nueva = Database::open(programa->templatePath());
        QCOMPARE(d->rows(esquema), nueva->rows(esquema));
        QCOMPARE(d->rows(QStringLiteral("select Palabra from ClientesPalabras order by Palabra")),
                 (QList<QVariantList>{{QStringLiteral("DE LA PEÑA")}, {QStringLiteral("LA PEÑA")}, {QStringLiteral("PEÑA")}}));
        // Asked again, it leaves the file as it is.
        QVERIFY(addWordIndexIfMissing(copia));
        d->execute(QStringLiteral("update Clientes set Nombre = 'LUIS GIL' where Codigo = '0002'"));
        QCOMPARE(d->scalar(QStringLiteral("select count(*) from ClientesPalabras")).toInt(), 4);
        Database::close(copia);
        Database::close(programa->templatePath());
    }

    // The clock changes every second and draws its own panel only; the background picture is made once for
    // each size of the window.
    void theClockDrawsOnlyItsPanel()
    {
        RutaBD = programa->databasePath();
        Menu *menu = loadedForm<Menu>();
        menu->showNormal();
        menu->resize(900, 600);
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::qWait(50);
        auto *reloj = menu->findChild<QLabel *>(QStringLiteral("Panel4"));
        QVERIFY(reloj);
        Pinturas ventana, panel;
        menu->installEventFilter(&ventana);
        reloj->installEventFilter(&panel);
        for (int i = 0; i < 3; ++i) {
            menu->Timer1_Timer();
            QTest::qWait(1000);
        }
        QCOMPARE(ventana.n, 0);
        QVERIFY(panel.n >= 1);
        menu->removeEventFilter(&ventana);
        reloj->removeEventFilter(&panel);
        menu->hide();
    }
};

TALLER_TEST_MAIN(TestListas)
#include "tst_listas.moc"
