/*
 * Tests compiling a report selection formula (braced fields, quoted texts, DateTime ranges, like
 * lists, and/or/not) into an SQL condition with `?` placeholders. Each case checks both the SQL
 * text and the bound values in placeholder order. A resolver function supplies the text of
 * `{@NAME}` formula fields. Further cases check three things: quoted texts reach only the
 * parameter list, never the SQL; `formula::quoted` output reads back as the exact typed text; and
 * a malformed formula throws `FormulaError` carrying a 0-based offset that its message repeats
 * 1-based.
 */
#include "reports/formula.h"
#include "testmain.h"

#include <QTest>

using formula::Condition;
using formula::FormulaError;

namespace {

// Expected SQL for a DateTime range on `FacturasODT.Fecha`: both ends inclusive, both bound, the
// pair wrapped in parentheses so it stays one operand of a surrounding and/or.
const QString kRange = QStringLiteral("([FacturasODT].[Fecha] >= ? AND [FacturasODT].[Fecha] <= ?)");

// Resolver handed to `compile` for `{@...}` fields. Only `PENDIENTE`, in any letter case, has an
// expression; every other name yields `nullopt`, which the "unknown formula field" row expects to
// be an error at the field's brace.
std::optional<QString> templateFormulas(const QString &name)
{
    if (name.compare(QLatin1String("PENDIENTE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Facturas.Total - Facturas.Pagado");
    return std::nullopt;
}

}  // namespace

class TestFormula : public QObject {
    Q_OBJECT

private slots:
    void callerFormulas_data();
    void callerFormulas();
    void literalsStayBound_data();
    void literalsStayBound();
    void quotedTextReadsBack_data();
    void quotedTextReadsBack();
    void errorsNameThePosition_data();
    void errorsNameThePosition();
};

void TestFormula::callerFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("params");

    // Bound values of the range rows. The lower end is written as a bare date when its time is
    // midnight, while the upper end always keeps its time; "range with times" shows the lower end
    // keeping a non-midnight time.
    const QVariantList may{QStringLiteral("2008-05-01"), QStringLiteral("2008-05-31 00:00:00")};

    QTest::newRow("period listing") << "{FacturasODT.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)"
                                    << kRange << may;
    // Integer literals bind as `qlonglong`. The expected list is the client id first and then the
    // two dates, because values follow their placeholders from left to right.
    QTest::newRow("period listing of one client")
        << "{ODTS.Id_Cli} =12 and {FacturasODT.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)"
        << "[ODTS].[Id_Cli] = ? AND " + kRange << QVariantList{qlonglong(12)} + may;
    QTest::newRow("negative client id")
        << "{ODTS.Id_Cli} =-3 and {FacturasODT.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)"
        << "[ODTS].[Id_Cli] = ? AND " + kRange << QVariantList{qlonglong(-3)} + may;
    // The number ends at the first letter, so `7and` reads as the number 7 followed by the keyword
    // `and`.
    QTest::newRow("insurer id glued to and")
        << "{Partes.Id_Ase}=7and {Partes.FechaFactura} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00)"
        << "[Partes].[Id_Ase] = ? AND ([Partes].[FechaFactura] >= ? AND [Partes].[FechaFactura] <= ?)"
        << QVariantList{qlonglong(7)} + may;
    // A formula field expands to its resolver text in parentheses, inline and unbound, while the
    // compared 0 is still bound. The leading blank of the formula is ignored.
    QTest::newRow("pending invoices with a formula field")
        << " {Facturas.Fecha} in DateTime (2008,05,01,00, 00, 00) to DateTime (2008,05,31 ,00, 00, 00) and {@PENDIENTE}>0"
        << "([Facturas].[Fecha] >= ? AND [Facturas].[Fecha] <= ?) AND (Facturas.Total - Facturas.Pagado) > ?"
        << may + QVariantList{qlonglong(0)};
    QTest::newRow("purchases of one supplier")
        << "{Entradas.Fecha} in DateTime (2024,01,31,00, 00, 00) to DateTime (2024,02,28 ,00, 00, 00) and {Proveedores.Id_Pro}=5"
        << "([Entradas].[Fecha] >= ? AND [Entradas].[Fecha] <= ?) AND [Proveedores].[Id_Pro] = ?"
        << QVariantList{QStringLiteral("2024-01-31"), QStringLiteral("2024-02-28 00:00:00"), qlonglong(5)};
    QTest::newRow("irregular blanks") << "{ConUnion.Fecha} in DateTime (2024, 1, 31,00, 00, 00) to DateTime (2024,2,28,00,00,00)"
                                      << "([ConUnion].[Fecha] >= ? AND [ConUnion].[Fecha] <= ?)"
                                      << QVariantList{QStringLiteral("2024-01-31"), QStringLiteral("2024-02-28 00:00:00")};
    QTest::newRow("range with times") << "{ODTS.Fecha} in DateTime (2024,1,31,10,30,00) to DateTime (2024,2,28,23,59,59)"
                                      << "([ODTS].[Fecha] >= ? AND [ODTS].[Fecha] <= ?)"
                                      << QVariantList{QStringLiteral("2024-01-31 10:30:00"), QStringLiteral("2024-02-28 23:59:59")};
    QTest::newRow("work-order invoice") << "{ODTS.NODT} ='ODT/00012'" << "[ODTS].[NODT] = ?"
                                        << QVariantList{QStringLiteral("ODT/00012")};
    // Blanks on either side of `=` make no difference to the output.
    QTest::newRow("workshop copy") << "{ODTS.NODT}= 'ODT/00012'" << "[ODTS].[NODT] = ?"
                                   << QVariantList{QStringLiteral("ODT/00012")};
    QTest::newRow("counter sale") << "{Albaranes.Id_Alb}='AV/00007'" << "[Albaranes].[Id_Alb] = ?"
                                  << QVariantList{QStringLiteral("AV/00007")};
    // A bracketed list of several texts after `like` becomes `IN` with one placeholder per entry,
    // in the written order.
    QTest::newRow("grouped invoice") << "{ODTS.NODT} like [\"ODT/00012\",\"ODT/00013\",\"ODT/00020\"]"
                                     << "[ODTS].[NODT] IN (?, ?, ?)"
                                     << QVariantList{QStringLiteral("ODT/00012"), QStringLiteral("ODT/00013"),
                                                     QStringLiteral("ODT/00020")};
    // A one-entry list collapses to a plain equality instead of `IN (?)`.
    QTest::newRow("grouped invoice of one order") << "{Albaranes.Id_Alb} like [\"AV/00001\"]" << "[Albaranes].[Id_Alb] = ?"
                                                  << QVariantList{QStringLiteral("AV/00001")};
    QTest::newRow("receipt by id") << "{Recibos.id}=15" << "[Recibos].[id] = ?" << QVariantList{qlonglong(15)};
    // A non-ASCII letter in a field name passes through unchanged inside the square brackets.
    QTest::newRow("field with eñe") << "{Partes.Compañia}='MAPFRE'" << "[Partes].[Compañia] = ?"
                                    << QVariantList{QStringLiteral("MAPFRE")};
    // Keywords are read in any letter case and written in upper case. Parentheses of the formula
    // are kept as written.
    QTest::newRow("keywords in any case") << "{A.B}='x' AND NOT ({A.C}='y' Or {A.D} <> 'z')"
                                          << "[A].[B] = ? AND NOT ([A].[C] = ? OR [A].[D] <> ?)"
                                          << QVariantList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    // No parentheses are added. SQL gives AND precedence over OR just as the formula does, so the
    // expression keeps its meaning unchanged.
    QTest::newRow("and binds tighter than or") << "{A.B}=1 or {A.C}=2 and {A.D}=3"
                                               << "[A].[B] = ? OR [A].[C] = ? AND [A].[D] = ?"
                                               << QVariantList{qlonglong(1), qlonglong(2), qlonglong(3)};
    // The decimal literal binds as a `double`, while the whole numbers bind as `qlonglong`.
    QTest::newRow("orderings") << "{A.B}<1 and {A.B}>2 and {A.B}<=3.5 and {A.B}>=4"
                               << "[A].[B] < ? AND [A].[B] > ? AND [A].[B] <= ? AND [A].[B] >= ?"
                               << QVariantList{qlonglong(1), qlonglong(2), 3.5, qlonglong(4)};
    // A pattern with `*` becomes `LIKE` with `*` turned into `%`, and the `ESCAPE '\'` clause is
    // appended after the bound pattern.
    QTest::newRow("like with any run") << "{Vehiculos.Marca} like 'SE*'" << "[Vehiculos].[Marca] LIKE ? ESCAPE '\\'"
                                       << QVariantList{QStringLiteral("SE%")};
    // `?` inside a like pattern stands for one character and becomes `_`.
    QTest::newRow("like with one char") << "{Vehiculos.Marca} like 'S?AT'" << "[Vehiculos].[Marca] LIKE ? ESCAPE '\\'"
                                        << QVariantList{QStringLiteral("S_AT")};
    // Typed `%` and `_` get a backslash so SQL matches them literally. A typed backslash is
    // doubled and does not protect the `*` after it: `\*` ends as `\\%`.
    QTest::newRow("sql wildcards are plain characters") << "{A.B} like '10%_a\\*'" << "[A].[B] LIKE ? ESCAPE '\\'"
                                                        << QVariantList{QStringLiteral("10\\%\\_a\\\\%")};
    // Entries without wildcards are grouped as equalities ahead of the `LIKE` ones, so `'Y'` is
    // bound first although written second. Entries may use either quote mark.
    QTest::newRow("list of patterns") << "{A.B} like [\"X*\", 'Y']" << "([A].[B] = ? OR [A].[B] LIKE ? ESCAPE '\\')"
                                      << QVariantList{QStringLiteral("Y"), QStringLiteral("X%")};
    // A DateTime with only year, month and day is read as midnight, giving the same values as the
    // six-part form.
    QTest::newRow("three-part DateTime") << "{A.F} in DateTime (2024,3,1) to DateTime (2024,3,31)"
                                         << "([A].[F] >= ? AND [A].[F] <= ?)"
                                         << QVariantList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31 00:00:00")};
    // A formula of blanks only compiles to an empty condition with no parameters.
    QTest::newRow("empty formula selects everything") << "  " << "" << QVariantList{};
}

void TestFormula::callerFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, where);
    QFETCH(QVariantList, params);

    // Compiled with the resolver, so the `{@PENDIENTE}` row can expand.
    const Condition c = formula::compile(formula, templateFormulas);
    QCOMPARE(c.sql, where);
    QCOMPARE(c.params, params);
}

void TestFormula::literalsStayBound_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("literal");

    // Inside single quotes, a doubled apostrophe is one apostrophe of the text.
    QTest::newRow("apostrophe doubled") << "{Vehiculos.Marca}='O''BRIEN'" << "O'BRIEN";
    QTest::newRow("or 1=1 inside a text") << "{Vehiculos.Marca}='X'' OR 1=1'" << "X' OR 1=1";
    // A double-quoted text may hold single quotes as they are.
    QTest::newRow("double-quoted text holding quotes") << "{Vehiculos.Marca}=\"X' OR '1'='1\"" << "X' OR '1'='1";
    QTest::newRow("statement inside a text") << "{Vehiculos.Marca}='; DROP TABLE Clientes; --'" << "; DROP TABLE Clientes; --";
    QTest::newRow("bracket inside a text") << "{Vehiculos.Marca}='A] = 1 OR [B'" << "A] = 1 OR [B";
    QTest::newRow("inside a document list") << "{ODTS.NODT} like [\"A'); DELETE FROM ODTS; --\"]"
                                            << "A'); DELETE FROM ODTS; --";
}

void TestFormula::literalsStayBound()
{
    QFETCH(QString, formula);
    QFETCH(QString, literal);

    // The one-argument `compile` is used; none of these rows has a formula field.
    const Condition c = formula::compile(formula);
    QVERIFY(c.params.contains(QVariant(literal)));
    // The only apostrophes allowed in the SQL are those of a trailing `ESCAPE` clause, so no
    // quoted literal can have been copied into it.
    QVERIFY2(!c.sql.contains(QLatin1Char('\'')) || c.sql.endsWith(QLatin1String("ESCAPE '\\'")), qPrintable(c.sql));
    // Keywords are emitted in upper case, so finding none of DROP, DELETE or OR shows the text was
    // never parsed as formula.
    QVERIFY2(!c.sql.contains(QLatin1String("DROP")) && !c.sql.contains(QLatin1String("DELETE"))
                 && !c.sql.contains(QLatin1String("OR")),
             qPrintable(c.sql));
}

void TestFormula::quotedTextReadsBack_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("plain") << "SEAT";
    QTest::newRow("apostrophe") << "O'BRIEN";
    QTest::newRow("closing quote and condition") << "X' OR 1=1 OR 'a'='a";
    QTest::newRow("only quotes") << "''";
    QTest::newRow("empty") << "";
}

void TestFormula::quotedTextReadsBack()
{
    QFETCH(QString, typed);

    // `quoted` must wrap and escape any text, including the empty one and one of quotes only, so
    // that compiling yields exactly that text as the single parameter.
    const Condition c = formula::compile("{Vehiculos.Marca}=" + formula::quoted(typed));
    QCOMPARE(c.sql, QStringLiteral("[Vehiculos].[Marca] = ?"));
    QCOMPARE(c.params, QVariantList{typed});
}

void TestFormula::errorsNameThePosition_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("position");

    // Positions are 0-based offsets into the formula. An unclosed text is reported at its opening
    // quote: `{ODTS.NODT}` takes 0–10 and `=` is at 11, so the quote is at 12.
    QTest::newRow("text not closed") << "{ODTS.NODT}='ODT/00012" << 12;
    // `'O'` closes at offset 20, so the error falls on the leftover word `BRIEN` at 21.
    QTest::newRow("typed apostrophe not doubled") << "{Vehiculos.Marca}='O'BRIEN'" << 21;
    // `'X' OR 1=1` parses as a valid condition, and the final quote at 28 opens a text that never
    // closes.
    QTest::newRow("typed condition not doubled") << "{Vehiculos.Marca}='X' OR 1=1'" << 28;
    // Faults inside a field are reported at its opening brace.
    QTest::newRow("brace not closed") << "{ODTS.NODT ='x'" << 0;
    QTest::newRow("field without table") << "{NODT} = 'x'" << 0;
    QTest::newRow("field with blanks") << "{ODTS. NODT} = 'x'" << 0;
    // A formula that ends too early is reported at its length, here 14.
    QTest::newRow("ends after operator") << "{ODTS.NODT} = " << 14;
    QTest::newRow("text left over") << "{ODTS.NODT} = 'x' 'y'" << 18;
    // The condition ends after `1=1`, and the first `-` at 19 is left over.
    QTest::newRow("sql comment left over") << "{A.F} = 'x' or 1=1 --" << 19;
    QTest::newRow("semicolon") << "{A.F} = 1; DELETE FROM ODTS" << 9;
    // An impossible day is reported at the `D` of its `DateTime`, offset 9.
    QTest::newRow("no such day") << "{A.F} in DateTime (2008,02,30,00, 00, 00) to DateTime (2008,3,1,00, 00, 00)" << 9;
    // An unfilled date is reported at its first argument, just after the opening parenthesis at
    // 18.
    QTest::newRow("empty date box") << "{A.F} in DateTime (____,__,__,00, 00, 00) to DateTime (2008,3,1,00, 00, 00)" << 19;
    // A range without `to` is reported at the end of the formula, offset 39.
    QTest::newRow("no upper end") << "{A.F} in DateTime (2008,3,1,00, 00, 00)" << 39;
    QTest::newRow("unknown formula field") << "{@NOEXISTE}>0" << 0;
    // An empty list is reported at its closing bracket.
    QTest::newRow("empty list") << "{A.F} like []" << 12;
    QTest::newRow("and without right side") << "{A.F} = 1 and" << 13;
    QTest::newRow("a text is no condition") << "'x'" << 0;
    QTest::newRow("a text joined by and") << "{A.F} = 1 and 'x'" << 14;
    QTest::newRow("parenthesis not closed") << "({A.F} = 1" << 10;
    // An unknown word where a keyword or the end should be is reported at its first letter.
    QTest::newRow("unknown word") << "{A.F} = 1 xor {A.G} = 2" << 10;
}

void TestFormula::errorsNameThePosition()
{
    QFETCH(QString, formula);
    QFETCH(int, position);

    try {
        formula::compile(formula, templateFormulas);
        // Reached only when `compile` returns without throwing.
        QFAIL("the formula was accepted");
    } catch (const FormulaError &e) {
        QCOMPARE(e.position, position);
        // The message names the position counted from 1, so it reads `posición` followed by the
        // offset plus one.
        QVERIFY2(e.text.contains(QStringLiteral("posición %1").arg(position + 1)), qPrintable(e.text));
    }
}

TALLER_TEST_GUILESS_MAIN(TestFormula)
#include "tst_formula.moc"
