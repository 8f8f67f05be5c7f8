// Files made by earlier versions of the program, opened by this one: each gains the template's tables, columns,
// indexes and tables of words it lacks and keeps every row it holds; a current file is only read; a read-only one
// that lacks something is refused as the upgrade always refused it; and a table added to the template (as the
// recipe in docs/ARCHITECTURE.md adds one, with its search by a later word) reaches an older file at start-up.
#include "application.h"
#include "comprobardb.h"
#include "database.h"
#include "inicial.h"
#include "inicial2.h"
#include "menu.h"
#include "app.h"
#include "programa.h"
#include "schemaupgrade.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"
#include "wordindex.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

// A plain connection of the test's own, outside the program's data layer.
class Archivo {
public:
    explicit Archivo(const QString &ruta) { sqlite3_open_v2(ruta.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Archivo() { sqlite3_close(m_db); }
    Archivo(const Archivo &) = delete;
    Archivo &operator=(const Archivo &) = delete;

    QString ejecutar(const QString &sql)
    {
        char *error = nullptr;
        QString texto;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            texto = QString::fromUtf8(error ? error : "error") + QStringLiteral(" in ") + sql;
        sqlite3_free(error);
        return texto;
    }

    QList<QStringList> filas(const QString &sql)
    {
        QList<QStringList> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return {{QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db))}};
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList fila;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                fila.append(sqlite3_column_type(st, c) == SQLITE_NULL
                                ? QStringLiteral("<null>")
                                : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
            out.append(fila);
        }
        sqlite3_finalize(st);
        return out;
    }

    QStringList columna(const QString &sql)
    {
        QStringList out;
        for (const QStringList &f : filas(sql))
            out.append(f.value(0));
        return out;
    }

    // What the file's structure is, line by line: each table's columns with what the engine reads of them (declared
    // type, collation, not null, default, key), each index and trigger with its statement. A table's statement
    // itself is left out: one given a column later reads otherwise than the template's and is the same table.
    QStringList estructura()
    {
        QStringList out;
        for (const QString &tabla : columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                                           "LIKE 'sqlite%' ORDER BY name"))) {
            for (const QStringList &c : filas(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info('%1') ORDER BY cid").arg(tabla))) {
                const char *tipo = nullptr, *cotejo = nullptr;
                int noNulo = 0, clave = 0, auto_ = 0;
                sqlite3_table_column_metadata(m_db, "main", tabla.toUtf8().constData(), c.at(0).toUtf8().constData(), &tipo,
                                              &cotejo, &noNulo, &clave, &auto_);
                out.append(QStringLiteral("%1.%2 %3 %4 %5 %6 %7 %8")
                               .arg(tabla, c.at(0), QString::fromUtf8(tipo), QString::fromUtf8(cotejo))
                               .arg(noNulo).arg(c.at(1)).arg(clave).arg(auto_));
            }
        }
        for (const QStringList &f : filas(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                                          "AND sql IS NOT NULL ORDER BY name")))
            out.append(f.join(QLatin1Char(' ')).simplified());
        return out;
    }

    // Every row of every table (the tables of words by their key), each column named.
    QMap<QString, QList<QStringList>> datos()
    {
        QMap<QString, QList<QStringList>> out;
        for (const QString &tabla : columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))) {
            const QStringList columnas = columna(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(tabla));
            QStringList nombradas;
            for (const QString &c : columnas)
                nombradas.append(QStringLiteral("'%1=' || quote(\"%1\")").arg(c));
            const bool sinRowid = filas(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = '%1' AND sql LIKE '%WITHOUT ROWID'").arg(tabla)).size() == 1;
            out.insert(tabla, filas(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %3")
                                        .arg(nombradas.join(QStringLiteral(", ")), tabla, sinRowid ? QStringLiteral("1, 2") : QStringLiteral("rowid"))));
        }
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

QByteArray huella(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row an older file holds, within the columns it had: the same rows, and in each column it gained, the
// column's default.
QStringList datosGuardados(const QMap<QString, QList<QStringList>> &antes, const QMap<QString, QList<QStringList>> &despues)
{
    QStringList fallos;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        const QList<QStringList> ahora = despues.value(it.key());
        if (ahora.size() != it.value().size()) {
            fallos.append(QStringLiteral("%1: %2 rows, %3 before").arg(it.key()).arg(ahora.size()).arg(it.value().size()));
            continue;
        }
        for (qsizetype f = 0; f < ahora.size(); ++f)
            if (ahora.at(f).mid(0, it.value().at(f).size()) != it.value().at(f))
                fallos.append(QStringLiteral("%1: %2 became %3").arg(it.key(), it.value().at(f).join(u' '), ahora.at(f).join(u' ')));
    }
    return fallos;
}

const QString Empresa = QStringLiteral("INSERT INTO DatosEmpresa (Nombre) VALUES ('TALLERES GÓMEZ')");

// Rows in the tables the older files below lack something of.
const QString Filas = QStringLiteral(
    "INSERT INTO Clientes (Codigo, Nombre) VALUES ('0001', 'ANA GARCIA LOPEZ'), ('0002', 'LUIS PEREZ');"
    "INSERT INTO ODTS (NODT, Fecha, Id_Cli, NAlbaran, NFactura, NPresupuesto, Interna, Nominal) VALUES "
    "('ODT/0001', '2008-03-05', 1, 'No', 'No', 'No', 'Si', 10), ('ODT/0002', '2008-03-06', 2, 'No', 'No', 'No', 'No', 20);"
    "INSERT INTO Tarifas (Id_Ase, UTL) VALUES (1, 30), (2, 35);"
    "INSERT INTO Articulos (Codigo, Nombre, PrecioVenta, Id_Proveedor) VALUES ('A1', 'FILTRO', 12.5, NULL);");

// The saved queries dropped: the engine keeps a column or a table a saved query reads.
const QString SinConsultas = QStringLiteral("DROP VIEW ConUnion; DROP VIEW ConFacAlb; DROP VIEW ConFacCoches; "
                                            "DROP VIEW ConFacLibres; DROP VIEW ConFacOdt;");

// The statements that leave a table without its last columns, as an earlier version made it (the indexes that
// read them go first: see sinIndices).
QString sinColumnas(const QString &tabla, const QStringList &columnas)
{
    QString sql = SinConsultas;
    for (const QString &c : columnas)
        sql += QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(tabla, c);
    return sql;
}

}  // namespace

class TestSchemaUpgrade : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    // The indexes of a table, dropped: an older file may lack them, and a column an index reads cannot go.
    void sinIndices(Archivo &a, const QString &tabla)
    {
        for (const QString &i : a.columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' "
                                                         "AND sql IS NOT NULL").arg(tabla)))
            QCOMPARE(a.ejecutar(QStringLiteral("DROP INDEX \"%1\"").arg(i)), QString());
    }

    void arrancar()
    {
        QVERIFY(settings::writeRuta(programa->databasePath()));
        loadedForm<Inicial>();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // The modules tell the word index their tables, as the program does when it starts.
        app::registerModules();
    }

    void init()
    {
        // The rollback journal: a file opened and not written keeps every byte (the write-ahead log marks its
        // header when the file is opened).
        Database::setJournalPolicy(Database::JournalPolicy::Rollback);
        if (!prepararPrograma())
            return;
        Archivo a(programa->databasePath());
        QCOMPARE(a.ejecutar(Empresa + QLatin1Char(';') + Filas), QString());
    }

    void cleanup()
    {
        terminar();
        Database::setJournalPolicy(Database::JournalPolicy::Automatic);
    }

    // The open action on a file of each earlier shape: it gains what it lacks, its rows are kept (the columns it
    // gains read their defaults in them), and it then reads as the template does; opened again, nothing changes.
    void olderFilesGainWhatTheyLack_data()
    {
        QTest::addColumn<QString>("envejecer");   // statements that make the file an older one
        QTest::addColumn<QStringList>("sinIndices");  // tables whose indexes it lacks
        QTest::addColumn<bool>("pregunta");       // the structure check asks before the upgrade
        QTest::addColumn<QStringList>("gana");    // what schemaupgrade adds: tables, and table.column

        QTest::newRow("current") << QString() << QStringList() << false << QStringList();
        QTest::newRow("without a table") << QStringLiteral("DROP TABLE Recibos") << QStringList() << false
                                         << QStringList{QStringLiteral("Recibos")};
        QTest::newRow("without two tables, one of them the first")
            << QStringLiteral("DROP TABLE Albaranes; DROP TABLE TrabajosRealizar_ODT") << QStringList() << false
            << QStringList{QStringLiteral("Albaranes"), QStringLiteral("TrabajosRealizar_ODT")};
        QTest::newRow("orders without their last columns, with rows")
            << sinColumnas(QStringLiteral("ODTS"), {QStringLiteral("Nominal"), QStringLiteral("Interna"), QStringLiteral("NPresupuesto")})
            << QStringList{QStringLiteral("ODTS")} << false
            << QStringList{QStringLiteral("ODTS.NPresupuesto"), QStringLiteral("ODTS.Interna"), QStringLiteral("ODTS.Nominal")};
        QTest::newRow("tariffs without columns of a default 0, with rows")
            << sinColumnas(QStringLiteral("Tarifas"), {QStringLiteral("Deposito"), QStringLiteral("Rescate"), QStringLiteral("Espera")})
            << QStringList() << false
            << QStringList{QStringLiteral("Tarifas.Espera"), QStringLiteral("Tarifas.Rescate"), QStringLiteral("Tarifas.Deposito")};
        QTest::newRow("articles without the supplier, with rows: the question first")
            << sinColumnas(QStringLiteral("Articulos"), {QStringLiteral("Id_Proveedor")}) << QStringList() << true
            << QStringList{QStringLiteral("Articulos.Id_Proveedor")};
        QTest::newRow("without an index") << QStringLiteral("DROP INDEX Clientes_Nombre") << QStringList() << false << QStringList();
        QTest::newRow("without the words of the clients' names")
            << QStringLiteral("DROP TRIGGER ClientesPalabras_Alta; DROP TRIGGER ClientesPalabras_Cambio; "
                              "DROP TRIGGER ClientesPalabras_Baja; DROP TABLE ClientesPalabras")
            << QStringList() << false << QStringList();
        QTest::newRow("a table without its last column and another table gone")
            << QStringLiteral("DROP TABLE Cobros;") + sinColumnas(QStringLiteral("Facturas"), {QStringLiteral("Total")})
            << QStringList{QStringLiteral("Facturas")} << true
            << QStringList{QStringLiteral("Cobros"), QStringLiteral("Facturas.Total")};
    }

    void olderFilesGainWhatTheyLack()
    {
        QFETCH(QString, envejecer);
        QFETCH(QStringList, sinIndices);
        QFETCH(bool, pregunta);
        QFETCH(QStringList, gana);
        const QString ruta = programa->databasePath();
        QStringList plantilla;
        {
            Archivo modelo(programa->templatePath());
            plantilla = modelo.estructura();
        }
        QMap<QString, QList<QStringList>> antes;
        {
            Archivo a(ruta);
            for (const QString &t : sinIndices)
                this->sinIndices(a, t);
            if (!envejecer.isEmpty())
                QCOMPARE(a.ejecutar(envejecer), QString());
            antes = a.datos();
            if (envejecer.isEmpty() && sinIndices.isEmpty())
                QCOMPARE(a.estructura(), plantilla);
        }
        const QByteArray antesHuella = huella(ruta);

        // What the file lacks, as the upgrade reads it.
        {
            const schemaupgrade::Missing falta = schemaupgrade::missing(*Database::open(ruta), *schemaupgrade::programTemplate());
            QStringList leido = falta.tables;
            for (const auto &[tabla, definicion] : falta.columns)
                leido.append(tabla + QLatin1Char('.') + definicion.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('"')));
            QCOMPARE(leido, gana);
        }

        ScriptedModal script;
        if (pregunta) {
            script.answer(modal::Yes, QStringLiteral("La base de datos no está en fomato Tarvex 2007. ¿Desea actualizarla al nuevo formato?"));
            script.answer(modal::Ok, QStringLiteral("Se ha actualizado la base de datos."));
        }
        RutaBD = ruta;
        QVERIFY(checkAndUpgrade());
        script.verifyDone();
        Database::closeAll();

        const bool igual = envejecer.isEmpty() && sinIndices.isEmpty();
        QCOMPARE(huella(ruta) == antesHuella, igual);
        Archivo a(ruta);
        QCOMPARE(a.estructura(), plantilla);
        QCOMPARE(datosGuardados(antes, a.datos()), QStringList());
        // The columns gained read their defaults in the rows that were there.
        QCOMPARE(a.columna(QStringLiteral("SELECT Interna || '/' || NPresupuesto || '/' || ifnull(Nominal, 'null') FROM ODTS ORDER BY Id_ODT")),
                 envejecer.contains(QLatin1String("ODTS"))
                     ? QStringList({QStringLiteral("No/No/null"), QStringLiteral("No/No/null")})
                     : QStringList({QStringLiteral("Si/No/10"), QStringLiteral("No/No/20")}));
        QCOMPARE(a.columna(QStringLiteral("SELECT Espera + Rescate + Deposito FROM Tarifas")), QStringList({QStringLiteral("0.0"), QStringLiteral("0.0")}));
        // The clients' names have their words, kept from here on.
        QCOMPARE(a.columna(QStringLiteral("SELECT Palabra FROM ClientesPalabras ORDER BY Id_Cli, Palabra")),
                 QStringList({QStringLiteral("GARCIA LOPEZ"), QStringLiteral("LOPEZ"), QStringLiteral("PEREZ")}));

        // Opened again, the file stays as it is.
        const QByteArray actualizada = huella(ruta);
        QVERIFY(checkAndUpgrade());
        Database::closeAll();
        QCOMPARE(huella(ruta), actualizada);
    }

    // Every column of the template can reach an older file: a file whose every table keeps only its first column
    // gains the others, each with its declared type, collation and default, in the template's order.
    void everyColumnOfTheTemplateCanBeAdded()
    {
        const QString ruta = programa->databasePath();
        QStringList plantilla;
        {
            Archivo modelo(programa->templatePath());
            plantilla = modelo.estructura();
        }
        {
            Archivo a(ruta);
            QString sql = SinConsultas;
            for (const QString &t : a.columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
                sql += QStringLiteral("DROP TRIGGER %1;").arg(t);
            QCOMPARE(a.ejecutar(sql), QString());
            for (const QString &tabla : a.columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))) {
                sinIndices(a, tabla);
                if (tabla.endsWith(QLatin1String("Palabras"))) {
                    QCOMPARE(a.ejecutar(QStringLiteral("DROP TABLE ") + tabla), QString());
                    continue;
                }
                const QStringList columnas = a.columna(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid DESC").arg(tabla));
                for (const QString &c : columnas.mid(0, columnas.size() - 1))
                    QCOMPARE(a.ejecutar(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(tabla, c)), QString());
            }
        }
        ScriptedModal script;
        script.answer(modal::Yes);
        script.answer(modal::Ok, QStringLiteral("Se ha actualizado la base de datos."));
        RutaBD = ruta;
        QVERIFY(checkAndUpgrade());
        script.verifyDone();
        Database::closeAll();
        Archivo a(ruta);
        QCOMPARE(a.estructura(), plantilla);
        // Every row kept (their names are gone with the columns that held them).
        QCOMPARE(a.columna(QStringLiteral("SELECT count(*) FROM DatosEmpresa")), QStringList({QStringLiteral("1")}));
        QCOMPARE(a.columna(QStringLiteral("SELECT group_concat(Id_Cli || ':' || ifnull(Nombre, '-')) FROM Clientes")),
                 QStringList({QStringLiteral("1:-,2:-")}));
        QCOMPARE(a.columna(QStringLiteral("SELECT group_concat(Id_ODT || ':' || Interna) FROM ODTS")), QStringList({QStringLiteral("1:No,2:No")}));
    }

    // A read-only file opens at start-up as ever, as it is (a copy kept on a disc); the open action refuses one that
    // lacks a table or a column with the engine's reason, as it always refused it. The file stays as it was.
    void aReadOnlyFileIsOnlyRead_data()
    {
        QTest::addColumn<QString>("envejecer");
        QTest::addColumn<bool>("pregunta");
        QTest::newRow("current") << QString() << false;
        QTest::newRow("without a table") << QStringLiteral("DROP TABLE Recibos") << false;
        QTest::newRow("without the supplier of the articles") << sinColumnas(QStringLiteral("Articulos"), {QStringLiteral("Id_Proveedor")})
                                                              << true;
    }

    void aReadOnlyFileIsOnlyRead()
    {
        QFETCH(QString, envejecer);
        QFETCH(bool, pregunta);
        const QString ruta = programa->databasePath();
        if (!envejecer.isEmpty()) {
            Archivo a(ruta);
            QCOMPARE(a.ejecutar(envejecer), QString());
        }
        QVERIFY(QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const auto escribible = qScopeGuard([&ruta] { QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner); });
        const QByteArray antes = huella(ruta);
        const bool falta = !envejecer.isEmpty();

        // The start-up.
        {
            ScriptedModal script;
            arrancar();
            QVERIFY(form<Menu>()->isVisible());
            QVERIFY(!form<Inicial2>()->isVisible());
            script.verifyDone();
        }
        FormRegistry::clear();
        Database::closeAll();
        QCOMPARE(huella(ruta), antes);

        // The open action.
        {
            ScriptedModal script;
            if (pregunta)
                script.answer(modal::Yes, QStringLiteral("La base de datos no está en fomato Tarvex 2007. ¿Desea actualizarla al nuevo formato?"));
            RutaBD = ruta;
            if (falta) {
                try {
                    checkAndUpgrade();
                    QFAIL("a read-only file that lacks something was not refused");
                } catch (const DbError &e) {
                    QVERIFY2(e.refusedWrite(), qPrintable(e.text));
                }
            } else {
                QVERIFY(checkAndUpgrade());
            }
            script.verifyDone();
        }
        Database::closeAll();
        QCOMPARE(huella(ruta), antes);
    }

    // A table the template gains (here "Muestras", colour samples: a code and a name searched by a later word, with
    // its table of words as the word index makes it) reaches a file made before it when the program starts: the table
    // as the template makes it, its indexes, its words kept by triggers; nothing else changes.
    void aNewTableReachesAnOlderFileAtStartUp()
    {
        const wordindex::Entry muestras{QStringLiteral("Muestras"), QStringLiteral("Id_Col"), QStringLiteral("Nombre"),
                                       QStringLiteral("MuestrasPalabras")};
        wordindex::addTable(muestras);
        const QString ruta = programa->databasePath();
        QStringList nueva;
        {
            Archivo modelo(programa->templatePath());
            QString sql = QStringLiteral(
                "CREATE TABLE Muestras (\n"
                "    Id_Col INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                "    Codigo TEXT COLLATE NOCASE,\n"
                "    Nombre TEXT COLLATE NOCASE\n"
                ");\n"
                "CREATE INDEX Muestras_Codigo ON Muestras (Codigo);\n"
                "CREATE INDEX Muestras_Nombre ON Muestras (Nombre);\n");
            for (const QString &s : wordindex::schema(muestras))
                sql += s + QStringLiteral(";\n");
            QCOMPARE(modelo.ejecutar(sql), QString());
            nueva = modelo.estructura();
        }
        QVERIFY(!Archivo(ruta).estructura().contains(QStringLiteral("Muestras.Nombre TEXT NOCASE 0 <null> 0 0")));
        QVERIFY(nueva.contains(QStringLiteral("Muestras.Nombre TEXT NOCASE 0 <null> 0 0")));

        ScriptedModal script;
        arrancar();
        QVERIFY(form<Menu>()->isVisible());
        script.verifyDone();
        // The indexes of the other tables are checked once the main window is painted; the new table's came with it.
        QTRY_COMPARE(Archivo(ruta).estructura(), nueva);
        Archivo a(ruta);
        QCOMPARE(a.columna(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Muestras'")),
                 Archivo(programa->templatePath()).columna(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Muestras'")));
        QCOMPARE(a.ejecutar(QStringLiteral("INSERT INTO Muestras (Codigo, Nombre) VALUES ('01', 'ROJO CEREZA')")), QString());
        QCOMPARE(a.columna(QStringLiteral("SELECT Palabra FROM MuestrasPalabras")), QStringList({QStringLiteral("CEREZA")}));
    }
};

TALLER_TEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
