// The indexes of the later words of the names of clients, staff and suppliers: the searches that read them give the
// rows the plain LIKE gives, in its order, whether few or many names match; the triggers keep them through every
// change of the names; a file made before them gets them, filled.
#include "database.h"
#include "fixture.h"
#include "jetsql.h"
#include "likerange.h"
#include "app.h"
#include "recordset.h"
#include "testmain.h"
#include "wordindex.h"

#include <QTest>

namespace {

// The searches by a later word as the windows run them.
const QString Busqueda[] = {
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like ? escape '\\'"),
    QStringLiteral("select Id_Ope,Codigo,Nombre,Departamento from Operarios where Nombre like ? escape '\\'"),
    QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores where Nombre like ? escape '\\'"),
};

// The entries of the tables above, by their table: a module that tells a table more moves none of them.
const wordindex::Entry &entry(int i)
{
    static const QString tablas[] = {QStringLiteral("Clientes"), QStringLiteral("Operarios"), QStringLiteral("Proveedores")};
    for (const wordindex::Entry &e : wordindex::entries())
        if (e.table == tablas[i])
            return e;
    qFatal("no word index for %s", qPrintable(tablas[i]));
}

// 2 000 names, most of them with GARCIA after the first word: a search for GAR matches many; a few odd ones.
void llenar(Database &db, const wordindex::Entry &e)
{
    db.executeNative(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
        " INSERT INTO %1 (%2) SELECT CASE WHEN x % 4 = 0 THEN 'LOPEZ RUIZ ' || x ELSE 'ANA GARCIA ' || x END FROM n")
                         .arg(e.table, e.name));
    for (const QString &nombre : {QStringLiteral("TALLER 50% DESCUENTO_X"), QStringLiteral("PATRICK O'BRIEN D'ARC"),
                                  QStringLiteral("BARRA C:\\ DOS"), QStringLiteral("JOSÉ  MARÍA  ÁLVAREZ"),
                                  QStringLiteral("FINAL "), QStringLiteral("SOLO")})
        db.execute(QStringLiteral("insert into %1 (%2) values (?)").arg(e.table, e.name), {nombre});
    // Rows not in the order they were added, and a gap.
    db.execute(QStringLiteral("insert into %1 (%2, %3) values (2500, 'OTRO GARCIA')").arg(e.table, e.key, e.name));
    db.execute(QStringLiteral("delete from %1 where %2 = 7").arg(e.table, e.key));
}

QList<QVariantList> leer(Recordset &rs)
{
    QList<QVariantList> filas;
    for (int p = 1; p <= rs.RecordCount(); ++p) {
        QVariantList fila;
        for (int c = 0; c < rs.fieldCount(); ++c)
            fila.append(rs.value(p, c));
        filas.append(fila);
    }
    return filas;
}

// The words a table of words should hold for the names of its table: each rest of a name after a blank.
QList<QVariantList> palabrasEsperadas(Database &db, const wordindex::Entry &e)
{
    QList<QVariantList> out;
    for (const QVariantList &fila : db.rows(QStringLiteral("select %1, %2 from %3").arg(e.key, e.name, e.table))) {
        const QString nombre = fila.at(1).toString();
        for (int i = 0; i < nombre.size(); ++i) {
            if (nombre.at(i) == QLatin1Char(' '))
                out.append({nombre.mid(i + 1), fila.at(0).toLongLong()});
        }
    }
    std::sort(out.begin(), out.end(), [](const QVariantList &a, const QVariantList &b) {
        return a.at(1).toLongLong() != b.at(1).toLongLong() ? a.at(1).toLongLong() < b.at(1).toLongLong()
                                                             : a.at(0).toString() < b.at(0).toString();
    });
    return out;
}

QList<QVariantList> palabras(Database &db, const wordindex::Entry &e)
{
    return db.rows(QStringLiteral("select Palabra, %1 from %2 order by %1, Palabra collate binary").arg(e.key, e.words));
}

QString esquema(Database &db, const wordindex::Entry &e)
{
    QString out;
    for (const QVariantList &fila : db.rows(QStringLiteral("select type, name, sql from sqlite_master where name like ? order by name"),
                                            {e.words + QLatin1Char('%')}))
        out += fila.at(0).toString() + QLatin1Char(' ') + fila.at(1).toString() + QLatin1Char('\n') + fila.at(2).toString()
               + QLatin1Char('\n');
    return out;
}

}  // namespace

class TestWordIndex : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> programa;
    std::shared_ptr<Database> db;

private slots:
    void initTestCase()
    {
        // The tables of the word index, told by their modules as the program starts.
        app::registerModules();
        programa = std::make_unique<TempProgram>();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        db = Database::open(programa->databasePath());
        for (int i = 0; i < 3; ++i)
            llenar(*db, entry(i));
    }

    void cleanupTestCase()
    {
        db.reset();
        Database::closeAll();
    }

    // The search through the record set gives what the plain LIKE gives, row for row; the words typed are literal.
    void sameRowsAsTheLike_data()
    {
        QTest::addColumn<int>("tabla");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("muchas");  // the rows are read in the table's order, asking the index
        const char *nombres[] = {"clients", "staff", "suppliers"};
        for (int t = 0; t < 3; ++t) {
            const auto row = [&](const char *caso, const QString &tecleado, bool muchas) {
                QTest::addRow("%s: %s", nombres[t], caso) << t << tecleado << muchas;
            };
            row("many", QStringLiteral("GAR"), true);
            row("many, lower case", QStringLiteral("g"), true);
            row("few", QStringLiteral("RUIZ 1"), false);
            row("few, the last word", QStringLiteral("1999"), false);
            row("none", QStringLiteral("ZZZ"), false);
            row("percent", QStringLiteral("50%"), false);
            row("percent is not a wildcard", QStringLiteral("5%D"), false);
            row("underscore", QStringLiteral("DESCUENTO_"), false);
            row("underscore is not a wildcard", QStringLiteral("DESCUENTOX"), false);
            row("apostrophes", QStringLiteral("O'BRIEN D'"), false);
            row("backslash", QStringLiteral("C:\\ D"), false);
            row("accents", QStringLiteral("MARÍA"), false);
            row("two blanks", QStringLiteral(" MARÍA"), false);
            row("nothing typed", QString(), true);
        }
    }

    void sameRowsAsTheLike()
    {
        QFETCH(int, tabla);
        QFETCH(QString, tecleado);
        QFETCH(bool, muchas);
        const QString sql = Busqueda[tabla];
        const QString patron = QStringLiteral("% ") + likerange::literal(tecleado) + QLatin1Char('%');

        // The statement is rewritten to read the index; when many match, to read the table in order.
        BoundSql leida{jetsql::translate(sql), {patron}};
        QVERIFY(wordindex::useWordIndex(*db, leida));
        QVERIFY2(leida.sql.contains(entry(tabla).words), qPrintable(leida.sql));
        likerange::addRanges(leida);
        wordindex::readInTableOrder(db->handle(), leida);
        QCOMPARE(leida.sql.contains(QLatin1String("EXISTS")), muchas);

        const QList<QVariantList> esperado = db->rows(sql, {patron});
        if (muchas)
            QVERIFY(esperado.size() > 1000);
        Recordset rs(db, sql, {patron});
        QCOMPARE(rs.RecordCount(), esperado.size());
        QCOMPARE(leer(rs), esperado);
    }

    // What is not a search by a later word over one of the tables alone is left as it is.
    void otherStatementsAreLeftAlone_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("patron");
        QTest::newRow("first word") << Busqueda[1] << QStringLiteral("GAR%");
        QTest::newRow("inner word") << Busqueda[2] << QStringLiteral("%GAR%");
        QTest::newRow("another column")
            << QStringLiteral("select Id_Pro from Proveedores where NIF like ? escape '\\'") << QStringLiteral("% B%");
        QTest::newRow("a table without index")
            << QStringLiteral("select Id_Art from Articulos where Nombre like ? escape '\\'") << QStringLiteral("% A%");
        QTest::newRow("joined") << QStringLiteral("select Entradas.Id_Ent from Entradas inner join Proveedores on "
                                                  "Entradas.Id_Pro = Proveedores.Id_Pro where Nombre like ?")
                                << QStringLiteral("% GAR%");
        QTest::newRow("a number") << QStringLiteral("select Id_Ope from Operarios where Nombre like ?") << QString();
    }

    void otherStatementsAreLeftAlone()
    {
        QFETCH(QString, sql);
        QFETCH(QString, patron);
        BoundSql leida{jetsql::translate(sql), {patron.isNull() ? QVariant(5) : QVariant(patron)}};
        const QString antes = leida.sql;
        QVERIFY(!wordindex::useWordIndex(*db, leida));
        QCOMPARE(leida.sql, antes);
    }

    // Every change of a name, a rowid or a row leaves each table of words with the rests of the names.
    void theTriggersKeepTheWords_data()
    {
        QTest::addColumn<int>("tabla");
        QTest::newRow("clients") << 0;
        QTest::newRow("staff") << 1;
        QTest::newRow("suppliers") << 2;
    }

    void theTriggersKeepTheWords()
    {
        QFETCH(int, tabla);
        const wordindex::Entry &e = entry(tabla);
        const QString copia = programa->folder() + QStringLiteral("/palabras%1.tvx").arg(tabla);
        QVERIFY(QFile::copy(programa->templatePath(), copia));
        auto d = Database::open(copia);
        const auto comprobar = [&](const char *cuando) {
            QVERIFY2(palabras(*d, e) == palabrasEsperadas(*d, e), cuando);
        };
        const QString insertar = QStringLiteral("insert into %1 (%2) values (?)").arg(e.table, e.name);
        const QString renombrar = QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(e.table, e.name, e.key);
        d->execute(insertar, {QStringLiteral("ANA DE LA PEÑA")});
        const qint64 ana = d->lastInsertId();
        d->execute(insertar, {QStringLiteral("  LUIS   GIL ")});
        const qint64 luis = d->lastInsertId();
        d->execute(insertar, {QVariant()});
        const qint64 nadie = d->lastInsertId();
        QCOMPARE(palabras(*d, e).size(), 3 + 6);
        comprobar("inserted");
        d->execute(renombrar, {QStringLiteral("ANA DE LA PEÑA GARCIA"), ana});
        comprobar("renamed");
        d->execute(renombrar, {QStringLiteral("SINBLANCOS"), luis});
        comprobar("renamed without blanks");
        d->execute(renombrar, {QVariant(), ana});
        comprobar("name emptied");
        d->execute(renombrar, {QStringLiteral("PEPE O'HARA 50%"), nadie});
        comprobar("named");
        d->execute(QStringLiteral("update %1 set %2 = 777 where %2 = ?").arg(e.table, e.key), {nadie});
        comprobar("counter changed");
        QVERIFY(!palabras(*d, e).isEmpty());
        d->execute(QStringLiteral("update %1 set %2 = %2").arg(e.table, e.name));
        comprobar("every row written");
        d->execute(QStringLiteral("delete from %1 where %2 = 777").arg(e.table, e.key));
        comprobar("deleted");
        QVERIFY(palabras(*d, e).isEmpty());
        d.reset();
        Database::close(copia);
    }

    // A file made before the indexes gets them as the template has them, with the names it holds; asked again,
    // nothing changes; a file without one of the tables gets the others.
    void anOlderFileGetsTheIndexes()
    {
        const QString copia = programa->folder() + QStringLiteral("/antigua.tvx");
        QVERIFY(QFile::copy(programa->templatePath(), copia));
        auto nueva = Database::open(programa->templatePath());
        {
            auto d = Database::open(copia);
            for (const wordindex::Entry &e : wordindex::entries()) {
                for (const char *trigger : {"_Alta", "_Cambio", "_Baja"})
                    d->executeNative(QStringLiteral("DROP TRIGGER ") + e.words + QLatin1String(trigger));
                d->executeNative(QStringLiteral("DROP TABLE ") + e.words);
                d->execute(QStringLiteral("insert into %1 (%2) values ('ANA DE LA PEÑA'), ('LUIS'), (NULL), ('O''HARA  50%_')")
                               .arg(e.table, e.name));
            }
            d->executeNative(QStringLiteral("DROP TABLE Proveedores"));
            QVERIFY(wordindex::addMissing(d));
            QVERIFY(!d->hasTable(QStringLiteral("ProveedoresPalabras")));
            d->executeNative(QStringLiteral("CREATE TABLE Proveedores (Id_Pro INTEGER PRIMARY KEY AUTOINCREMENT, Nombre TEXT)"));
            d->execute(QStringLiteral("insert into Proveedores (Nombre) values ('GOMEZ RECAMBIOS')"));
            QVERIFY(wordindex::addMissing(d));
        }
        auto d = Database::open(copia);
        for (const wordindex::Entry &e : wordindex::entries()) {
            QCOMPARE(esquema(*d, e), esquema(*nueva, e));
            QCOMPARE(palabras(*d, e), palabrasEsperadas(*d, e));
            QVERIFY(!palabras(*d, e).isEmpty());
        }
        const auto antes = palabras(*d, entry(1));
        QVERIFY(wordindex::addMissing(d));
        QCOMPARE(palabras(*d, entry(1)), antes);
        d->execute(QStringLiteral("update Operarios set Nombre = 'LUIS GIL' where Nombre = 'LUIS'"));
        QCOMPARE(palabras(*d, entry(1)), palabrasEsperadas(*d, entry(1)));
        QCOMPARE(palabras(*d, entry(1)).size(), antes.size() + 1);
        Database::close(copia);
    }
};

TALLER_TEST_GUILESS_MAIN(TestWordIndex)
#include "tst_wordindex.moc"
