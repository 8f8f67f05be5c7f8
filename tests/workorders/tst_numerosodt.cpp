// The next work-order number: the greatest number under the prefix found on the indexes by length is the one the
// plain statement (every number under the prefix sorted by its counter) gives, over the header and the four line
// tables, on files of every kind, with and without those indexes.
#include "database.h"
#include "fixture.h"
#include "workordernumbers.h"
#include "settings.h"
#include "testmain.h"

#include <QTest>

namespace {

// A number stored in one of the tables: 0 ODTS, 1 TrabajosRealizar_ODT, 2 TrabajosRealizadosODT, 3 MaterialesODT,
// 4 LineasLibresODT (a null QString stores NULL).
struct Numero {
    // Index into Columnas, choosing the table the number is inserted into.
    int tabla;
    // The value stored in the table's number column. A null QString is stored as SQL NULL, while
    // an empty one is stored as text.
    QString nodt;
};
using Numeros = QList<Numero>;

// These are the table and column pairs scanned for order numbers, passed whole to
// greatestNumberIn, lastNumberIn and newWorkOrderNumber. LineasLibresODT spells its column nODT.
const QList<QPair<QString, QString>> Columnas = {{QStringLiteral("ODTS"), QStringLiteral("NODT")},
                                                 {QStringLiteral("TrabajosRealizar_ODT"), QStringLiteral("NODT")},
                                                 {QStringLiteral("TrabajosRealizadosODT"), QStringLiteral("NODT")},
                                                 {QStringLiteral("MaterialesODT"), QStringLiteral("NODT")},
                                                 {QStringLiteral("LineasLibresODT"), QStringLiteral("nODT")}};

}  // namespace

// Registers Numeros with the meta-type system so that a QTest data column can hold it.
Q_DECLARE_METATYPE(Numeros)

class TestNumerosOdt : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> programa;

    // Each call opens the temporary program's database. cleanup closes every such handle before
    // the program is removed.
    std::shared_ptr<Database> db() { return Database::open(programa->databasePath()); }

private slots:
    void init()
    {
        // The hook is set before the TempProgram is constructed, so the program folder setting
        // follows the folder that TempProgram passes to it.
        TempProgram::programFolderHook() = [](const QString &f) { settings::setProgramFolder(f); };
        programa = std::make_unique<TempProgram>();
        // A program that failed to build stops the row here, with TempProgram's own error as the
        // message.
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
    }

    void cleanup()
    {
        // Open database handles are closed before the temporary program is destroyed, so none is
        // left pointing at its files.
        Database::closeAll();
        programa.reset();
    }

    void mayorNumero_data()
    {
        QTest::addColumn<Numeros>("numeros");
        QTest::addColumn<int>("muchos");  // that many more orders, "ODT/1" on, made by the engine
        QTest::addColumn<QStringList>("prefijos");

        // Every row is checked under each of these prefixes: upper and lower case, a null prefix,
        // digits only, one holding % and _ (wildcards in SQL LIKE), and ODT/1, which is itself the
        // start of other numbers.
        const QStringList prefijos = {QStringLiteral("ODT/"), QStringLiteral("odt/"), QString(), QStringLiteral("2604"),
                                      QStringLiteral("A%_"), QStringLiteral("ODT/1")};
        // With no numbers at all, both routes must agree under every prefix.
        QTest::newRow("vacío") << Numeros{} << 0 << prefijos;
        QTest::newRow("un número") << Numeros{{0, QStringLiteral("ODT/0001")}} << 0 << prefijos;
        // The largest counter, 7, is neither first nor last inserted.
        QTest::newRow("con huecos")
            << Numeros{{0, QStringLiteral("ODT/0001")}, {0, QStringLiteral("ODT/0002")}, {0, QStringLiteral("ODT/0007")},
                       {0, QStringLiteral("ODT/0004")}}
            << 0 << prefijos;
        // The same counters are written in different widths: 9999, 10 (00010), 10000, 12 twice,
        // and 10000 again as 000010000 in a line table. The greatest counter is 10000.
        QTest::newRow("anchos distintos")
            << Numeros{{0, QStringLiteral("ODT/9999")}, {0, QStringLiteral("ODT/00010")}, {0, QStringLiteral("ODT/10000")},
                       {0, QStringLiteral("ODT/0012")}, {0, QStringLiteral("ODT/012")}, {1, QStringLiteral("ODT/000010000")}}
            << 0 << prefijos;
        // The header holds 5, but the line tables go up to 11 (MaterialesODT), so the answer has
        // to come from the lines.
        QTest::newRow("solo en las líneas")
            << Numeros{{0, QStringLiteral("ODT/0005")}, {2, QStringLiteral("ODT/0009")}, {3, QStringLiteral("ODT/0011")},
                       {4, QStringLiteral("ODT/0010")}, {1, QStringLiteral("ODT/0008")}}
            << 0 << prefijos;
        // These values are not plain counters under ODT/: letters, a space, a sign, a decimal
        // point, an empty counter, the wrong case, NULL, a 30-digit counter and numbers under the
        // other prefixes. Both routes must treat every one of them the same.
        QTest::newRow("que no son números")
            << Numeros{{0, QStringLiteral("ODT/12A")}, {0, QStringLiteral("ODT/9 9")}, {0, QStringLiteral("ODT/")},
                       {0, QStringLiteral("odt/0500")}, {0, QStringLiteral("ODT/0003")}, {0, QString()},
                       {0, QStringLiteral("ODT/-7")}, {0, QStringLiteral("ODT/1.5")}, {3, QStringLiteral("ODT/99:9")},
                       {0, QStringLiteral("ODT/000")}, {0, QStringLiteral("A%_12")}, {0, QStringLiteral("AB_99")},
                       {0, QStringLiteral("2604003")}, {0, QStringLiteral("260400009")}, {0, QStringLiteral("0007")},
                       {0, QStringLiteral("ODT/1ñ")}, {1, QStringLiteral("ODT/123456789012345678901234567890")}}
            << 0 << prefijos;
        // Together with the 100000 generated orders (ODT/00001 to ODT/100000), this tests
        // ODT/00099999 and ODT/100001. The greatest, 100001, is in TrabajosRealizadosODT.
        QTest::newRow("cien mil") << Numeros{{0, QStringLiteral("ODT/00099999")}, {2, QStringLiteral("ODT/100001")}} << 100000
                                  << prefijos;
    }

    void mayorNumero()
    {
        QFETCH(Numeros, numeros);
        QFETCH(int, muchos);
        QFETCH(QStringList, prefijos);
        auto base = db();
        {
            // All inserts of the row are made inside one UserAction and are committed together
            // before any number is read.
            UserAction accion;
            for (const Numero &n : numeros)
                base->execute(QStringLiteral("insert into %1 (%2) values (?)").arg(Columnas.at(n.tabla).first, Columnas.at(n.tabla).second),
                              {n.nodt.isNull() ? QVariant() : QVariant(n.nodt)});
            if (muchos > 0)
                base->executeNative(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                   "INSERT INTO ODTS (NODT) SELECT 'ODT/' || printf('%05d', i) FROM n")
                                        .arg(muchos));
            // commit() makes the inserts visible to the reads below.
            accion.commit();
        }
        // For each prefix, the route through the indexes by length must return what the plain
        // statement returns.
        for (const QString &p : prefijos)
            QCOMPARE(greatestNumberIn(base, Columnas, p), lastNumberIn(base, Columnas, p));
        // A file whose indexes by length are not there yet gives the same numbers.
        for (const QString &i : {QStringLiteral("ODTS_NODT_Largo"), QStringLiteral("TrabajosRealizar_ODT_NODT_Largo"),
                                 QStringLiteral("TrabajosRealizadosODT_NODT_Largo"), QStringLiteral("MaterialesODT_NODT_Largo"),
                                 QStringLiteral("LineasLibresODT_nODT_Largo")})
            base->executeNative(QStringLiteral("DROP INDEX %1").arg(i));
        for (const QString &p : prefijos)
            QCOMPARE(greatestNumberIn(base, Columnas, p), lastNumberIn(base, Columnas, p));
    }

    // The number a new order gets: one more than the greatest counter, at least four (five) digits.
    void numeroNuevaOdt_data()
    {
        QTest::addColumn<Numeros>("numeros");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QString>("nuevo");
        QTest::newRow("vacío") << Numeros{} << 4 << QStringLiteral("ODT/0001");
        // One past 9999 is 10000, which is wider than the four digits asked for. It is written in
        // full, as ODT/10000.
        QTest::newRow("más ancho que el ancho") << Numeros{{0, QStringLiteral("ODT/9999")}} << 4 << QStringLiteral("ODT/10000");
        // A line in LineasLibresODT holds 00042, above its header's 00041, so the new number is
        // 00043 at width 5.
        QTest::newRow("una línea antes que su cabecera")
            << Numeros{{0, QStringLiteral("ODT/00041")}, {4, QStringLiteral("ODT/00042")}} << 5 << QStringLiteral("ODT/00043");
    }

    void numeroNuevaOdt()
    {
        QFETCH(Numeros, numeros);
        QFETCH(int, ancho);
        QFETCH(QString, nuevo);
        auto base = db();
        // This insert binds the QString as it is, with no null check, since none of these rows
        // holds a null number.
        for (const Numero &n : numeros)
            base->execute(QStringLiteral("insert into %1 (%2) values (?)").arg(Columnas.at(n.tabla).first, Columnas.at(n.tabla).second),
                          {n.nodt});
        QCOMPARE(newWorkOrderNumber(base, QStringLiteral("ODT/"), ancho), nuevo);
    }
};

TALLER_TEST_MAIN(TestNumerosOdt)
#include "tst_numerosodt.moc"
