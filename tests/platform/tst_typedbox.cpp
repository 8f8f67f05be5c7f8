// What a user types into a number or date box is read one way in every kind of box: the value it stands for is
// shown back as it will be stored, and a text that is not one is refused, when the box is left and when a handler
// reads it; a record set never stores text in a number or date column.
#include "database.h"
#include "fixture.h"
#include "keys.h"
#include "decimal.h"
#include "form.h"
#include "recordset.h"
#include "scriptedmodal.h"
#include "testmain.h"
#include "typedbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>

using typedbox::Kind;

namespace {

// The refusal texts each kind of box must give word for word; the tests compare them against
// Reading::refusal, Refused::message, the scripted modal prompts and even the what() of a Decimal
// overflow.
const QString NoNumero = QStringLiteral("El valor introducido no es un número válido");
const QString NoPorcentaje = QStringLiteral("El porcentaje debe estar entre 0 y 100");
const QString NoFecha = QStringLiteral("La fecha no es válida");
const QString NoEntero = QStringLiteral("El valor introducido debe ser un número entero, sin decimales");
const QString NoDescuento = QStringLiteral("El descuento debe ser un número entero entre 0 y 100");
const QString NoNegativo = QStringLiteral("El valor introducido no puede ser negativo");

// A window with two boxes: the one under test and another to move the focus to.
class Ventana : public Form {
public:
    // The box under test; both boxes stay null until createControls runs, so every test calls Show
    // or Load before touching them.
    QLineEdit *caja = nullptr;
    // Receives the focus so that the box under test is left, which is when a typed text is shown
    // back or refused.
    QLineEdit *otra = nullptr;
protected:
    // Builds both line edits inside body() in a vertical layout, caja first, so a focus move from
    // caja lands on otra.
    void createControls() override
    {
        auto *l = new QVBoxLayout(body());
        caja = new QLineEdit(body());
        otra = new QLineEdit(body());
        l->addWidget(caja);
        l->addWidget(otra);
    }
};

}  // namespace

class TestTypedBox : public QObject {
    Q_OBJECT
private slots:
    // Every kind of box over the same typed texts: the text it shows back (the value stored), or its refusal.
    void everyKindReadsTheSameTexts_data()
    {
        QTest::addColumn<QString>("tecleado");
        // The five entries follow the order of the clases array in everyKindReadsTheSameTexts; an
        // entry starting with '!' is the refusal expected, anything else the text shown back.
        QTest::addColumn<QStringList>("porClase");  // amount, quantity, percent, whole, discount; "!message" when refused
        // The refusals carry the same '!' prefix that the test puts before r.refusal, so an
        // accepted value and a refusal can be compared as one string.
        const QString n = QLatin1Char('!') + NoNumero;
        const QString p = QLatin1Char('!') + NoPorcentaje;
        const QString w = QLatin1Char('!') + NoEntero;
        const QString d = QLatin1Char('!') + NoDescuento;
        auto fila = [](const char *nombre, const QString &t, const QStringList &l) { QTest::newRow(nombre) << t << l; };
        // "12,5" as traced: an amount is shown with two decimals as "12,50", a quantity keeps
        // "12,5", a percentage accepts it as lying within 0 to 100, while a whole box and a
        // discount refuse the fraction.
        fila("decimal comma", "12,5", {"12,50", "12,5", "12,5", w, d});
        fila("grouping dots", "1.234,5", {"1.234,50", "1.234,5", p, w, d});
        fila("grouping dots only", "1.234.567", {"1.234.567,00", "1.234.567", p, "1234567", d});
        // A lone point not followed by exactly three digits is read as the decimal point, so
        // "12.5" equals "12,5"; compare the next row, where "1.234" is a thousands group and reads
        // as 1234.
        fila("a lone point is the decimal point", "12.5", {"12,50", "12,5", "12,5", w, d});
        fila("a point and three digits group thousands", "1.234", {"1.234,00", "1234", p, "1234", d});
        fila("one thousand five hundred", "1.500", {"1.500,00", "1500", p, "1500", d});
        fila("a grouping point, negative", "-1.500", {"-1.500,00", "-1500", p, "-1500", d});
        fila("a point and one digit", "1.5", {"1,50", "1,5", "1,5", w, d});
        fila("a point and two digits", "12.25", {"12,25", "12,25", "12,25", w, d});
        fila("a point and four digits", "1.2345", {"1,2345", "1,2345", "1,2345", w, d});
        fila("a point after a zero", "0.125", {"0,125", "0,125", "0,125", w, d});
        // Four digits before the point cannot be a thousands group, so the point is decimal and
        // the value is 1234,567.
        fila("a point after four digits", "1234.567", {"1.234,567", "1.234,567", p, w, d});
        fila("a comma and nothing after", "1,", {"1,00", "1", "1", w, d});
        fila("whole", "150", {"150,00", "150", p, "150", d});
        fila("a whole discount", "15", {"15,00", "15", "15", "15", "15"});
        fila("thousands", "1250", {"1.250,00", "1250", p, "1250", d});
        // Every kind refuses each of these malformed texts with the same general message, before
        // any kind's own range check.
        fila("several commas", "1,234,5", {n, n, n, n, n});
        fila("a comma typed as grouping", "1,234.5", {n, n, n, n, n});
        fila("grouping of two", "12.34,5", {n, n, n, n, n});
        fila("sign pressed twice", "3--", {n, n, n, n, n});
        fila("sign in the middle", "1-2", {n, n, n, n, n});
        fila("a sign alone", "-", {n, n, n, n, n});
        fila("leading minus", "-5", {"-5,00", "-5", p, "-5", d});
        fila("a negative with decimals", "-2,5", {"-2,50", "-2,5", p, w, d});
        // "-0" is shown as "0", so the expectation without a sign keeps it accepted instead of
        // refusing it as negative.
        fila("minus zero is zero", "-0", {"0,00", "0", "0", "0", "0"});
        // The trailing character is a no-break space, as a paste can carry; blanks around the
        // number are dropped, blanks inside (a later row) are not.
        fila("blanks around (a paste)", " 42,10\u00a0", {"42,10", "42,1", "42,1", w, d});
        fila("blanks around a whole number", " 45 ", {"45,00", "45", "45", "45", "45"});
        fila("inner blank", "1 234", {n, n, n, n, n});
        fila("letters", "abc", {n, n, n, n, n});
        fila("a letter after", "12a", {n, n, n, n, n});
        fila("twenty digits", "99999999999999999999", {n, n, n, n, n});
        // Eleven digits are too many for an amount, a quantity or a whole box, which give the
        // general message, while a percentage and a discount give their own range message first.
        fila("eleven digits", "99999999999", {n, n, p, n, d});
        // 1000000000 still fits a whole box but not an amount, and 3000000000 in the next row fits
        // neither.
        fila("beyond the amount type", "1.000.000.000", {n, n, p, "1000000000", d});
        fila("beyond a whole column", "3000000000", {n, n, p, n, d});
        fila("four decimals", "0,1255", {"0,1255", "0,1255", "0,1255", w, d});
        // Values keep at most four decimals; the fifth rounds, so 0,12345 becomes 0,1235.
        fila("fifth decimal rounds", "0,12345", {"0,1235", "0,1235", "0,1235", w, d});
        fila("a hundred per cent", "100", {"100,00", "100", "100", "100", "100"});
        fila("a hundred, with a decimal zero", "100,0", {"100,00", "100", "100", w, d});
        // An empty or blank text is a valid reading with nothing shown, for every kind.
        fila("empty", "", {"", "", "", "", ""});
        fila("blank", "   ", {"", "", "", "", ""});
        fila("a comma alone", ",", {n, n, n, n, n});
    }

    void everyKindReadsTheSameTexts()
    {
        QFETCH(QString, tecleado);
        QFETCH(QStringList, porClase);
        // Must stay in the same order as the porClase columns of the data rows.
        const Kind clases[] = {Kind::Amount, Kind::Quantity, Kind::Percent, Kind::Whole, Kind::Discount};
        for (int i = 0; i < 5; ++i) {
            const typedbox::Reading r = typedbox::read(clases[i], tecleado);
            const QString esperado = porClase.at(i);
            // Turns a reading into the string form of the data rows: the shown text when valid,
            // else '!' and the refusal.
            const QString visto = r.valid ? r.shown : QLatin1Char('!') + r.refusal;
            QVERIFY2(visto == esperado, qPrintable(QStringLiteral("kind %1: %2 instead of %3").arg(i).arg(visto, esperado)));
            // A box that takes no sign reads the same, but for a value below zero, which it refuses (a percentage
            // and a discount already do, with their own message).
            const typedbox::Reading s = typedbox::read(clases[i], tecleado, typedbox::Sign::None);
            // Derives the expectation for a box without a sign: an accepted negative ("-5,00")
            // becomes the negative refusal, while a percentage or discount that already refused
            // "-5" keeps its "!" entry, which does not start with '-'.
            const QString sinSigno = esperado.startsWith(QLatin1Char('-')) ? QLatin1Char('!') + NoNegativo : esperado;
            const QString vistoSinSigno = s.valid ? s.shown : QLatin1Char('!') + s.refusal;
            QVERIFY2(vistoSinSigno == sinSigno, qPrintable(QStringLiteral("kind %1 without a sign: %2 instead of %3")
                                                               .arg(i).arg(vistoSinSigno, sinSigno)));
            // What is shown back reads again as the same value.
            if (r.valid && !r.empty)
                QCOMPARE(typedbox::read(clases[i], r.shown).number, r.number);
        }
    }

    // The number key filter lets a sign through only to a box that takes one; what the box holds then reads the
    // same when the box is left or read by a handler.
    void theNumberKeyFilterTypesASignOnlyWhereTheBoxTakesOne_data()
    {
        // Whether the box is attached with Sign::Allowed or Sign::None; mostrado is the text
        // expected once the box is left.
        QTest::addColumn<bool>("conSigno");
        QTest::addColumn<QString>("mostrado");
        // With no sign allowed the key filter drops the typed '-', so only "5" arrives and reads
        // as 5,00.
        QTest::newRow("a box that takes no sign") << false << "5,00";
        QTest::newRow("a box that takes a sign") << true << "-5,00";
    }

    void theNumberKeyFilterTypesASignOnlyWhereTheBoxTakesOne()
    {
        QFETCH(bool, conSigno);
        QFETCH(QString, mostrado);
        ScriptedModal script;
        Ventana v;
        v.Show();
        QVERIFY(QTest::qWaitForWindowActive(&v));
        // The sign rule is given to attach, and the number key filter installed next follows it
        // when deciding whether '-' may be typed.
        typedbox::attach(v.caja, Kind::Amount, conSigno ? typedbox::Sign::Allowed : typedbox::Sign::None);
        keys::install(v.caja, keys::Number);
        v.caja->setFocus();
        QTest::keyClicks(v.caja, QStringLiteral("-5"));
        // Moving the focus away is what makes the box show its value back; QTRY waits because that
        // happens after the focus event is handled.
        v.otra->setFocus();
        QTRY_COMPARE(v.caja->text(), mostrado);
        // The number read from the box agrees with the text it shows.
        QCOMPARE(typedbox::number(v.caja), Decimal::parse(mostrado).value());
        // The same text given to the box another way is read alike.
        v.caja->setText(QStringLiteral("-5"));
        if (conSigno) {
            QCOMPARE(typedbox::number(v.caja), Decimal(-5));
        } else {
            QVERIFY_THROWS_EXCEPTION(typedbox::Refused, typedbox::number(v.caja));
        }
        script.verifyDone();
        v.Unload();
    }

    void datesReadOneWay_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");  // "!" when refused
        QTest::newRow("full") << "15/04/2008" << "15/04/2008";
        // Single-digit days and months are padded to two digits, and eight bare digits are split
        // as day, month and year.
        QTest::newRow("single digits") << "9/4/2008" << "09/04/2008";
        QTest::newRow("eight digits") << "15042008" << "15/04/2008";
        QTest::newRow("impossible day") << "31/02/2026" << "!";
        QTest::newRow("impossible, as digits") << "31022026" << "!";
        // The untouched input mask and its separators alone count as an empty date, not as a
        // refused one.
        QTest::newRow("empty mask") << "__/__/____" << "";
        QTest::newRow("the mask's separators alone") << "//" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letters") << "ayer" << "!";
        QTest::newRow("half typed") << "15/04/__" << "!";
    }

    void datesReadOneWay()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        // Only the shown text or a bare "!" is compared here; the refusal message is checked on
        // its own below.
        const typedbox::Reading r = typedbox::read(Kind::Date, tecleado);
        QCOMPARE(r.valid ? r.shown : QStringLiteral("!"), mostrado);
        if (!r.valid)
            QCOMPARE(r.refusal, NoFecha);
        // A date that read() accepts as empty still throws Refused from date() when it is called
        // with true as its second argument.
        if (mostrado.isEmpty())
            QVERIFY_THROWS_EXCEPTION(typedbox::Refused, typedbox::date(tecleado, true));
    }

    // Leaving a box shows back the value that will be stored; a text that is not one is refused there, and the
    // focus goes back to the box.
    void leavingABoxShowsTheValueOrRefusesIt_data()
    {
        // The kind travels through the data table as an int and is cast back to Kind when the box
        // is attached.
        QTest::addColumn<int>("clase");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("amount") << int(Kind::Amount) << "1.234,5" << "1.234,50" << "";
        // A refused text stays in the box exactly as typed, so the user can correct it.
        QTest::newRow("amount, a slip") << int(Kind::Amount) << "3--" << "3--" << NoNumero;
        QTest::newRow("percent over 100") << int(Kind::Percent) << "150" << "150" << NoPorcentaje;
        QTest::newRow("quantity") << int(Kind::Quantity) << "2.5" << "2,5" << "";
        // Only fourteen of the twenty typed digits are left in the box, and that text is still
        // refused.
        QTest::newRow("whole, twenty digits") << int(Kind::Whole) << "99999999999999999999" << "99999999999999" << NoNumero;
        QTest::newRow("whole, a decimal comma") << int(Kind::Whole) << "2,5" << "2,5" << NoEntero;
        // A whole box shows a grouped entry without grouping ("1500"), whereas an amount box shows
        // "1.500,00" in the last row.
        QTest::newRow("whole, a grouping point") << int(Kind::Whole) << "1.500" << "1500" << "";
        QTest::newRow("discount with decimals") << int(Kind::Discount) << "12,5" << "12,5" << NoDescuento;
        QTest::newRow("amount, a grouping point") << int(Kind::Amount) << "1.500" << "1.500,00" << "";
    }

    void leavingABoxShowsTheValueOrRefusesIt()
    {
        QFETCH(int, clase);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        // The modal answer, carrying the expected message, is scripted only for rows where a
        // refusal is expected.
        if (!mensaje.isEmpty())
            script.answer(modal::Ok, mensaje);
        Ventana v;
        v.Show();
        QVERIFY(QTest::qWaitForWindowActive(&v));
        typedbox::attach(v.caja, Kind(clase));
        v.caja->setFocus();
        QTest::keyClicks(v.caja, tecleado);
        v.otra->setFocus();
        QTRY_COMPARE(v.caja->text(), mostrado);
        if (!mensaje.isEmpty())
            QTRY_VERIFY(v.caja->hasFocus());
        script.verifyDone();
        v.Unload();
    }

    // A handler that reads a refused box stores nothing: the action is refused with the box's message.
    void aHandlerReadingARefusedBoxStoresNothing()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("t.tvx"));
        // Creates the file empty before Database::open is given its path.
        QFile(ruta).open(QIODevice::WriteOnly);
        auto db = Database::open(ruta);
        db->executeNative(QStringLiteral("CREATE TABLE Lineas (Id INTEGER PRIMARY KEY AUTOINCREMENT, Unidades DOUBLE, Precio MONEY)"));
        ScriptedModal script;
        // The handler's refusal must arrive as a prompt whose text starts with the number message,
        // answered with Ok.
        script.expect([](const modal::Prompt &p) { return p.text.startsWith(NoNumero); }, modal::Ok, NoNumero);
        Ventana v;
        v.Load();
        v.caja->setText(QStringLiteral("3--"));
        // The first insert succeeds before number() throws on "3--"; the count of zero afterwards
        // shows that run leaves neither row stored once the action is refused.
        v.run([&] {
            db->execute(QStringLiteral("insert into Lineas (Unidades, Precio) values (1, 1)"));
            db->execute(QStringLiteral("insert into Lineas (Unidades, Precio) values (?, 1)"),
                        {typedbox::number(Kind::Quantity, v.caja->text(), true).toDouble()});
        });
        script.verifyDone();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Lineas")).toInt(), 0);
        v.Unload();
        Database::closeAll();
    }

    // Text typed into a number or date column through a record set is refused at the save, with nothing stored;
    // a whole-number column is not given a fraction.
    void aRecordSetNeverStoresTextInANumberOrDateColumn_data()
    {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("guardado");  // the stored value's type, or "!message" when refused
        const QString n = QLatin1Char('!') + NoNumero;
        QTest::newRow("units, a slip") << "Unidades" << "3--" << n;
        QTest::newRow("units, a sign in the middle") << "Unidades" << "1-2" << n;
        // Grouping typed into a money column is read as the number 1234,5 and stored as a real,
        // not as text.
        QTest::newRow("price, grouping typed") << "Precio" << "1.234,5" << "real";
        QTest::newRow("price, several commas") << "Precio" << "1,234,5" << n;
        QTest::newRow("kilometres, twenty digits") << "Km" << "99999999999999999999" << n;
        QTest::newRow("kilometres, a fraction") << "Km" << "1,5" << n;
        // "125.000" is a thousands group, so the kilometre column stores the integer 125000; "1,5"
        // in the row before is refused because the column is whole.
        QTest::newRow("kilometres") << "Km" << "125.000" << "integer";
        QTest::newRow("date, impossible") << "Fecha" << "31/02/2026" << QString(QLatin1Char('!') + NoFecha);
        QTest::newRow("date, letters") << "Fecha" << "ayer" << QString(QLatin1Char('!') + NoFecha);
        // The empty mask is stored as null, while a real date is stored as text.
        QTest::newRow("date, the empty mask is no date") << "Fecha" << "__/__/____" << "null";
        QTest::newRow("date") << "Fecha" << "15/04/2008" << "text";
    }

    void aRecordSetNeverStoresTextInANumberOrDateColumn()
    {
        QFETCH(QString, columna);
        QFETCH(QString, tecleado);
        QFETCH(QString, guardado);
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("t.tvx"))).open(QIODevice::WriteOnly);
        auto db = Database::open(dir.filePath(QStringLiteral("t.tvx")));
        db->executeNative(QStringLiteral("CREATE TABLE Lineas (Id INTEGER PRIMARY KEY AUTOINCREMENT, Unidades DOUBLE, "
                                         "Precio MONEY, Km INTEGER, Fecha DATE)"));
        Recordset rs(db, QStringLiteral("select * from Lineas"));
        // The refusal is expected from Update, not from setFieldText, so the typed text is set
        // first and checked only at the save.
        rs.AddNew();
        rs.setFieldText(rs.fieldIndex(columna), tecleado);
        if (!guardado.startsWith(QLatin1Char('!'))) {
            rs.Update();
            // SQL typeof reports the storage class actually written, which is what tells a number
            // from text.
            QCOMPARE(db->scalar(QStringLiteral("select typeof(%1) from Lineas").arg(columna)).toString(), guardado);
        } else {
            try {
                rs.Update();
                QFAIL("stored");
            } catch (const typedbox::Refused &e) {
                QCOMPARE(QLatin1Char('!') + e.message, guardado);
            }
            // After a refusal no row at all was added.
            QCOMPARE(db->scalar(QStringLiteral("select count(*) from Lineas")).toInt(), 0);
        }
        Database::closeAll();
    }

    // The check every window test's file gets when its fixture goes finds each value of another kind.
    void theFileCheckFindsValuesOfOtherKinds()
    {
        TempProgram programa;
        QVERIFY2(programa.isValid(), qPrintable(programa.error()));
        // Values of another kind are inserted on purpose here, so the fixture is told to allow
        // them.
        programa.allowValuesOfOtherKinds();
        {
            // The inner scope ends this handle before closeAll and before the check reopens the
            // file.
            auto db = Database::open(programa.databasePath());
            // Row Y holds a date in ISO form and a number in a text literal and is not expected
            // among the findings; the other four values are.
            db->executeNative(QStringLiteral(
                "INSERT INTO Articulos (Codigo, StockInicial, PrecioVenta) VALUES ('A', '3--', 1.5);"
                "INSERT INTO Albaranes (Id_Alb, Fecha, Total, Id_Cli) VALUES ('X', '__/__/____', '1,5', 1);"
                "INSERT INTO Albaranes (Id_Alb, Fecha, Total, Id_Cli) VALUES ('Y', '2008-04-15', '17.4', 2);"
                "INSERT INTO Vehiculos (Kilometros) VALUES (12.5)"));
        }
        Database::closeAll();
        QStringList hallados = TempProgram::valuesOfOtherKinds(programa.databasePath());
        // The findings are sorted so that the comparison does not depend on the order in which the
        // check reports them.
        hallados.sort();
        QCOMPARE(hallados, (QStringList{QStringLiteral("Albaranes.Fecha: '__/__/____'"), QStringLiteral("Albaranes.Total: '1,5'"),
                                        QStringLiteral("Articulos.StockInicial: '3--'"), QStringLiteral("Vehiculos.Kilometros: '12.5'")}));
    }

    // Amount arithmetic refuses what the type cannot hold instead of wrapping round.
    void amountArithmeticNeverWraps()
    {
        const Decimal unidades = *Decimal::parse(QStringLiteral("99999999"));
        const Decimal precio = *Decimal::parse(QStringLiteral("99999999"));
        // 99999999 times 99999999 is about 1e16, beyond what the type holds, so the product throws
        // instead of wrapping.
        QVERIFY_THROWS_EXCEPTION(Decimal::Overflow, unidades * precio);
        const Decimal grande = Decimal::fromUnits(std::numeric_limits<qint64>::max() - 5);
        // Adding one to a value five units below the qint64 limit overflows, so one is worth more
        // than five units; the negated value minus one fails the same way on the other side.
        QVERIFY_THROWS_EXCEPTION(Decimal::Overflow, grande + Decimal(1));
        QVERIFY_THROWS_EXCEPTION(Decimal::Overflow, -grande - Decimal(1));
        QVERIFY_THROWS_EXCEPTION(Decimal::Overflow, Decimal::fromDouble(1e16));
        // 99999999 times 9999999 still overflows, while 9999999 squared, 99999980000001, fits and
        // prints grouped with two decimals.
        QVERIFY_THROWS_EXCEPTION(Decimal::Overflow, *Decimal::parse(QStringLiteral("99999999")) * *Decimal::parse(QStringLiteral("9999999")));
        QCOMPARE((*Decimal::parse(QStringLiteral("9999999")) * *Decimal::parse(QStringLiteral("9999999"))).fixed(2),
                 QStringLiteral("99.999.980.000.001,00"));
        try {
            (void)(unidades * precio);
        } catch (const std::exception &e) {
            // The overflow's what() carries the same text as the number refusal.
            QCOMPARE(QString::fromUtf8(e.what()), NoNumero);
        }
    }
};

TALLER_TEST_MAIN(TestTypedBox)
#include "tst_typedbox.moc"
