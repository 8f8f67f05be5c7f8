// One statement read once: its tables, placeholders, LIKEs with their patterns, Left(...) tests, subqueries and final
// order, on statements such as the lists and searches of the program send (quoted texts and names read whole, the
// parentheses matched outside them); and the rewritings that read it.
#include "likerange.h"
#include "sqlstatement.h"
#include "testmain.h"

#include <QTest>

// Checks, with Qt Test rows, how SqlStatement::of reads a statement and how likerange::addRanges
// and SqlStatement::changed rewrite a BoundSql (a text with its bound values). Each *_data slot
// declares columns and adds named rows, and QTest then runs the slot of the same name once per
// row, which takes the row's values with QFETCH. The parsed parts are flattened into short strings
// in the codes the tables use, so each kind of part is checked with one QCOMPARE. The rewriting
// rows give the statement and values before and after, so offsets, literals and the order of the
// values are all checked.
class TestSentencia : public QObject {
    Q_OBJECT

private slots:
    void parts_data()
    {
        // tables: name[=alias][+W when WHERE follows][+S inside a subquery]; likes: operand|kind|parameter|escape|flags;
        // order: each term, with * when it is a column alone (and then its qualifier.column, and - when descending)
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("likes");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<int>("placeholders");
        QTest::newRow("a list searched by name")
            << "SELECT Id_Cli, Nombre FROM Clientes WHERE Nombre LIKE ? ESCAPE '\\' ORDER BY Nombre, Id_Cli"
            << QStringList{"Clientes+W"} << QStringList{"Nombre|column|0|\\|"} << QStringList{"Nombre*.Nombre", "Id_Cli*.Id_Cli"} << 1;
        // The LIKE's placeholder is 1 because "o.Fecha >= ?" comes first. No table gets +W: WHERE
        // follows an ON condition here, not a table name or alias. The quoted "Odts" is reported
        // without its quotes, and DESC stays in each term's text while adding the trailing "-".
        QTest::newRow("joins, a qualified quoted column")
            << "SELECT o.Id FROM \"Odts\" o INNER JOIN Clientes ON Clientes.Id_Cli = o.Id_Cli LEFT JOIN Vehiculos v ON "
               "v.Id = o.Id_Veh WHERE o.Fecha >= ? AND \"Clientes\".\"Nombre\" LIKE ? ORDER BY o.Fecha DESC, o.Id DESC"
            << QStringList{"Odts=o", "Clientes", "Vehiculos=v"} << QStringList{"\"Clientes\".\"Nombre\"|column|1||"}
            << QStringList{"o.Fecha DESC*o.Fecha-", "o.Id DESC*o.Id-"} << 2;
        // The lower-case like counts, and a parenthesised operand is kept whole, || included. For
        // Trim(Ref) only the parenthesised argument "(Ref)" is the operand, marked call, so its
        // from points at the "(" after Trim.
        QTest::newRow("an expression and a function")
            << "SELECT * FROM Facturas WHERE (substr(Fecha, 9, 2) || '/' || substr(Fecha, 6, 2)) like ? AND Trim(Ref) LIKE ?"
            << QStringList{"Facturas+W"}
            << QStringList{"(substr(Fecha, 9, 2) || '/' || substr(Fecha, 6, 2))|expression|0||",
                           "(Ref)|expression|1||call"}
            << QStringList{} << 2;
        // NOT before the operand sets negated and NOT LIKE sets notLike. The three-part x.y.c is
        // read as other, and its operandText keeps only y.c.
        QTest::newRow("negations")
            << "SELECT * FROM T WHERE NOT a LIKE ? AND b NOT LIKE ? AND x.y.c LIKE ?"
            << QStringList{"T+W"} << QStringList{"a|column|0||negated", "b|column|1||notLike", "y.c|other|2||"}
            << QStringList{} << 3;
        // LIKE '?%' compares with a quoted text, not a placeholder, so it isn't listed and the
        // count stays 1. Tables inside subqueries get +S, and a subquery used as an order term is
        // not plain, so it has no star. LIMIT 10 makes orderAt -1 even though the terms are read.
        QTest::newRow("a subquery left to itself")
            << "SELECT * FROM Articulos WHERE Id IN (SELECT Id FROM Stock WHERE Ref LIKE ?) AND Nombre LIKE '?%' "
               "ORDER BY (SELECT max(Fecha) FROM Compras WHERE Compras.Id = Articulos.Id), Nombre LIMIT 10"
            << QStringList{"Articulos+W", "Stock+W+S", "Compras+W+S"} << QStringList{"Ref|column|0||"}
            << QStringList{"(SELECT max(Fecha) FROM Compras WHERE Compras.Id = Articulos.Id)", "Nombre*.Nombre"} << 1;
        // A subquery as the LIKE's operand is read as expression with the subquery flag, and its
        // table U is listed with +S but without +W, since ")" follows it.
        QTest::newRow("a subquery as the operand")
            << "SELECT * FROM T WHERE (SELECT n FROM U) LIKE ? ORDER BY a"
            << QStringList{"T+W", "U+S"} << QStringList{"(SELECT n FROM U)|expression|0||subquery"}
            << QStringList{"a*.a"} << 1;
        // The parenthesised join's tables are listed, the bracketed name without its brackets.
        // json_each(?) adds no table, but its "?" counts, so the LIKE's parameter is 1. COLLATE
        // makes a term not plain, ASC gives no "-", and the quoted qualifier "c" comes out bare.
        QTest::newRow("aliases, a function and a bracketed name")
            << "SELECT * FROM (Clientes AS c INNER JOIN [Vehiculos Viejos] ON c.Id = 1) LEFT JOIN json_each(?) "
               "WHERE c.Nombre LIKE ? ORDER BY c.Nombre COLLATE NOCASE, \"c\".Id ASC; "
            << QStringList{"Clientes=c", "Vehiculos Viejos"} << QStringList{"c.Nombre|column|1||"}
            << QStringList{"c.Nombre COLLATE NOCASE", "\"c\".Id ASC*c.Id"} << 2;
    }

    // Runs once per parts_data row and rebuilds each part as a code string, so a mismatch shows
    // which table, LIKE or order term was read differently.
    void parts()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, tables);
        QFETCH(QStringList, likes);
        QFETCH(QStringList, order);
        QFETCH(int, placeholders);
        const auto s = SqlStatement::of(sql);
        // of must hand back one shared object for the same text: a second call with equal sql has
        // to return the very same pointer.
        QCOMPARE(SqlStatement::of(sql).get(), s.get());
        QStringList gotTables;
        for (const auto &t : s->tables()) {
            gotTables << t.name + (t.alias.isEmpty() ? "" : "=" + t.alias) + (t.whereNext ? "+W" : "") + (t.inSubquery ? "+S" : "");
            // at may be the name's offset or, for a quoted or bracketed name, the opening quote
            // one character before it; end may likewise lie one past the closing quote, as for
            // [Vehiculos Viejos].
            QVERIFY(sql.mid(t.at).startsWith(t.name) || sql.mid(t.at + 1).startsWith(t.name));
            QVERIFY(sql.left(t.end).endsWith(t.alias.isEmpty() ? t.name : t.alias)
                    || sql.left(t.end - 1).endsWith(t.alias.isEmpty() ? t.name : t.alias));
        }
        QCOMPARE(gotTables, tables);
        QStringList gotLikes;
        for (const auto &l : s->likes()) {
            // Indexed by the operand value, so the test relies on 0, 1 and 2 meaning column,
            // expression and other.
            static const char *const kinds[] = {"column", "expression", "other"};
            QStringList flags;
            if (l.negated)
                flags << "negated";
            if (l.notLike)
                flags << "notLike";
            if (l.call)
                flags << "call";
            if (l.subquery)
                flags << "subquery";
            // A LIKE without ESCAPE has a null escape that prints as empty, which gives the "||"
            // before the flags in the expected rows.
            gotLikes << QStringList{l.operandText, kinds[l.operand], QString::number(l.parameter),
                                    l.escape.isNull() ? QString() : QString(l.escape), flags.join(',')}
                            .join('|');
            // from must be the operand's offset in the original text, so the text found there
            // equals operandText.
            QCOMPARE(sql.mid(l.from, l.operandText.size()), l.operandText);
        }
        QCOMPARE(gotLikes, likes);
        QStringList gotOrder;
        for (const auto &o : s->order())
            gotOrder << o.text + (o.plain ? "*" + o.qualifier + "." + o.column + (o.descending ? "-" : "") : "");
        QCOMPARE(gotOrder, order);
        // orderAt is -1 when no terms are read or the statement has a LIMIT. Otherwise it is the
        // offset of the last "ORDER BY".
        QCOMPARE(s->orderAt(), order.isEmpty() || sql.contains("LIMIT") ? -1 : int(sql.lastIndexOf("ORDER BY")));
        QCOMPARE(s->placeholders(), placeholders);
        QString whole;
        // Joining every token's text must give back the statement exactly, spaces, quotes and the
        // trailing "; " included, so the tokenizer drops or changes no character.
        for (const auto &t : s->tokens())
            whole += t.text;
        QCOMPARE(whole, sql);
    }

    // Where a statement's rows come from: single stored rows of the tables named (name[=alias], "-" for a subquery,
    // a function or tables SQLite reads as one), or rows that stand for several (no tables then).
    void rowSource_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QStringList>("tables");
        QTest::newRow("one table") << "SELECT Pagado FROM FacturasODT WHERE NFactura = ?" << true << QStringList{"FacturasODT"};
        QTest::newRow("every column") << "select * from DatosEmpresa" << true << QStringList{"DatosEmpresa"};
        QTest::newRow("aliases and joins")
            << "SELECT o.Id FROM \"Odts\" o INNER JOIN Clientes ON Clientes.Id_Cli = o.Id_Cli LEFT JOIN Vehiculos AS v ON "
               "v.Id = o.Id_Veh WHERE o.Fecha >= ?"
            << true << QStringList{"Odts=o", "Clientes", "Vehiculos=v"};
        // main.B is reported as B alone, and the Nz call in the WHERE doesn't make the rows stand
        // for several.
        QTest::newRow("tables after commas, a call in the WHERE")
            << "SELECT a.x FROM A a, main.B, C WHERE Nz(a.x, 0) = B.y" << true << QStringList{"A=a", "B", "C"};
        QTest::newRow("parentheses after FROM")
            << "SELECT * FROM ((A INNER JOIN B ON A.i = B.i) INNER JOIN C ON C.i = B.i) LEFT JOIN D ON D.i = Nz(C.i, 1)"
            << true << QStringList{"A", "B", "C", "D"};
        // Tables inside parentheses that follow a JOIN come out nameless, shown as "-", while
        // Salidas keeps its name.
        QTest::newRow("parentheses after JOIN")
            << "SELECT * FROM Salidas INNER JOIN (Albaranes INNER JOIN Clientes ON Albaranes.Id_Cli = Clientes.Id_Cli) ON "
               "Salidas.Id_Alb = Albaranes.Id_Alb WHERE Salidas.Id_Art = ?"
            << true << QStringList{"Salidas", "-", "-"};
        // The subquery and json_each(?) each give a nameless table, and U after them is named.
        QTest::newRow("a subquery and a function in the FROM")
            << "SELECT * FROM (SELECT * FROM T) AS s, json_each(?) INNER JOIN U ON 1" << true << QStringList{"-", "-", "U"};
        // count(*), DISTINCT and GROUP BY inside subqueries leave the outer rows single, and only
        // the outer table Clientes is listed.
        QTest::newRow("aggregates and DISTINCT inside subqueries only")
            << "SELECT Nombre, (SELECT count(*) FROM Odts WHERE Odts.Id_Cli = Clientes.Id_Cli) AS n FROM Clientes "
               "WHERE Id_Cli IN (SELECT DISTINCT Id_Cli FROM Odts GROUP BY Id_Cli) ORDER BY Nombre"
            << true << QStringList{"Clientes"};
        // min with two arguments still gives single rows, unlike the aggregate rows below.
        QTest::newRow("min of two values") << "SELECT min(a, b) FROM T" << true << QStringList{"T"};
        QTest::newRow("DISTINCT") << "SELECT DISTINCT a FROM T" << false << QStringList{};
        QTest::newRow("GROUP BY") << "SELECT a FROM T GROUP BY a" << false << QStringList{};
        QTest::newRow("an aggregate") << "SELECT Max(CCur(Total)) AS M FROM Albaranes WHERE NFactura = ?" << false << QStringList{};
        // Sum nested inside Nz still makes the rows stand for several.
        QTest::newRow("an aggregate inside a call") << "SELECT Nz(Sum(Total), 0) FROM Albaranes" << false << QStringList{};
        QTest::newRow("HAVING") << "SELECT a FROM T GROUP BY a HAVING count(*) > 1" << false << QStringList{};
        QTest::newRow("UNION") << "SELECT a FROM T UNION ALL SELECT a FROM U" << false << QStringList{};
        QTest::newRow("not a SELECT") << "UPDATE T SET a = 1" << false << QStringList{};
    }

    void rowSource()
    {
        QFETCH(QString, sql);
        QFETCH(bool, single);
        QFETCH(QStringList, tables);
        const SqlStatement::RowSource &r = SqlStatement::of(sql)->rowSource();
        QCOMPARE(r.single, single);
        QStringList got;
        for (const SqlStatement::Table &t : r.tables)
            got << (t.name.isEmpty() ? QStringLiteral("-") : t.alias.isEmpty() ? t.name : t.name + QLatin1Char('=') + t.alias);
        // When the rows are not single, no tables may be reported at all.
        QCOMPARE(got, single ? tables : QStringList{});
        if (single)
            QCOMPARE(sql.mid(r.from, 4).toUpper(), QStringLiteral("FROM"));
    }

    void leftEquals()
    {
        // Only the first Left test is read. The fractional count 2.5, the qualified x.Left and the
        // space in "Left (" leave the others out. The quoted "Left" name is accepted.
        const auto s = SqlStatement::of(QStringLiteral(
            "SELECT * FROM T WHERE \"Left\"(T.Ref, 3) = 'O''B' AND Left(x, 2.5) = 'A' AND x.Left(a, 1) = 'B' AND Left (b, 1) = 'C'"));
        QCOMPARE(s->leftEquals().size(), 1);
        QCOMPARE(s->leftEquals().at(0).column, QStringLiteral("T.Ref"));
        // The doubled quote in 'O''B' is read as one, giving O'B.
        QCOMPARE(s->leftEquals().at(0).text, QStringLiteral("O'B"));
        // The span runs from the quote that opens "Left" to the quote that closes the literal.
        QCOMPARE(s->text().mid(s->leftEquals().at(0).from, s->leftEquals().at(0).end - s->leftEquals().at(0).from),
                 QStringLiteral("\"Left\"(T.Ref, 3) = 'O''B'"));
    }

    // The subqueries, each from its opening to its closing parenthesis (or to the end, unclosed), and the column of
    // "column IN (SELECT ...)" as table.column, from where it begins.
    void subqueries_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("subqueries");
        // Each expected entry is the subquery's text, then "|" and, for an IN subquery tied to a
        // column, table.column followed by the text from that column up to the "(".
        QTest::newRow("the words asked, and an EXISTS")
            << "SELECT * FROM Clientes WHERE Clientes.Id_Cli IN (SELECT Id_Cli FROM ClientesPalabras WHERE Palabra LIKE ?) "
               "AND EXISTS (SELECT 1 FROM V WHERE V.Id = Clientes.Id_Cli) ORDER BY Nombre"
            << QStringList{"(SELECT Id_Cli FROM ClientesPalabras WHERE Palabra LIKE ?)|Clientes.Id_Cli Clientes.Id_Cli IN ", "(SELECT 1 FROM V WHERE V.Id = Clientes.Id_Cli)|"};
        // Quoted names are given bare as T.k, an unqualified column gets an empty table and so
        // reads ".c", and the ')' inside the literal doesn't close anything.
        QTest::newRow("nested, a parenthesis in a literal, quoted names")
            << "SELECT (SELECT max(x) FROM T) FROM T WHERE NOT \"T\".\"k\" IN (SELECT k FROM U WHERE c IN (SELECT d FROM W WHERE ')' = ?))"
            << QStringList{"(SELECT max(x) FROM T)|", "(SELECT k FROM U WHERE c IN (SELECT d FROM W WHERE ')' = ?))|T.k \"T\".\"k\" IN ",
                           "(SELECT d FROM W WHERE ')' = ?)|.c c IN "};
        // None of these is tied to a column: NOT IN, a call f(a), and the three-part x.a.b. IN (1,
        // 2) is a list and yields no subquery.
        QTest::newRow("not an IN's list")
            << "SELECT * FROM T WHERE a NOT IN (SELECT b FROM U) AND f(a) IN (SELECT b FROM U) AND a IN (1, 2) AND x.a.b IN (SELECT 1)"
            << QStringList{"(SELECT b FROM U)|", "(SELECT b FROM U)|", "(SELECT 1)|"};
        // An unclosed subquery has close below zero and is shown to the end with "...".
        QTest::newRow("unclosed") << "SELECT * FROM T WHERE a IN (SELECT b FROM U" << QStringList{"(SELECT b FROM U...|.a a IN "};
        // A lower-case select after a space opens a subquery, but "(selection)" does not.
        // Parentheses inside texts, in a quoted name and after a doubled quote are skipped.
        QTest::newRow("parentheses in texts and names, a doubled quote, a list, a word that begins with select")
            << "SELECT * FROM T WHERE x IN ( select a = ')' OR \"b)\" = 'O'')' FROM U) AND y IN (1, 2) AND z = (selection)"
            << QStringList{"( select a = ')' OR \"b)\" = 'O'')' FROM U)|.x x IN "};
        QTest::newRow("nested parentheses") << "SELECT * FROM T WHERE EXISTS (SELECT ((x) + (y)) FROM U)"
                                            << QStringList{"(SELECT ((x) + (y)) FROM U)|"};
        // The text is never ended, so the ')' inside it does not close the subquery, which stays
        // open to the end.
        QTest::newRow("an unended text") << "SELECT * FROM T WHERE EXISTS (SELECT a = ')" << QStringList{"(SELECT a = ')...|"};
    }

    // Where a subquery lies: between its parentheses, them included, a nested one's too, an unclosed one's to the end.
    void placesInSubqueries()
    {
        const QString sql = QStringLiteral(
            "SELECT * FROM T WHERE a IN (SELECT b FROM U WHERE c IN (SELECT d FROM W)) AND (e) = 1 AND f IN (SELECT g");
        const auto s = SqlStatement::of(sql);
        // Closing parentheses belong to their subqueries too, so "W)" and "))" lie inside, as does
        // the unclosed "SELECT g".
        for (const char *inside : {"(SELECT b", "WHERE c", "SELECT d", "W)", "))", "SELECT g"})
            QVERIFY2(s->inSubquery(int(sql.indexOf(QLatin1String(inside)))), inside);
        // "(e)" holds no SELECT, so its parentheses make no subquery.
        for (const char *outside : {"WHERE a", "a IN", " AND (e)", "(e)", "f IN"})
            QVERIFY2(!s->inSubquery(int(sql.indexOf(QLatin1String(outside)))), outside);
    }

    // The final ORDER BY, outside parentheses and quoted texts, as a whole word in any letter case; none where the
    // statement limits its rows after ordering them.
    void finalOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("at");
        QTest::newRow("none") << "SELECT * FROM T" << -1;
        // "SELECT * FROM T " is 16 characters long, so ORDER starts at offset 16, as in the
        // lower-case row.
        QTest::newRow("final") << "SELECT * FROM T ORDER BY a" << 16;
        QTest::newRow("in lower case") << "SELECT a FROM T order by b" << 16;
        QTest::newRow("in a subquery only") << "SELECT * FROM (SELECT * FROM T ORDER BY a)" << -1;
        QTest::newRow("in a text") << "SELECT * FROM T WHERE a = ' ORDER BY b'" << -1;
        QTest::newRow("limited after ordering") << "SELECT * FROM T ORDER BY a LIMIT 3" << -1;
        // A LIMIT inside a subquery of the order does not cancel the final ORDER BY; only a LIMIT
        // of the statement itself does.
        QTest::newRow("a limit in a subquery of the order") << "SELECT * FROM T ORDER BY (SELECT max(a) FROM U LIMIT 1), b" << 16;
        QTest::newRow("a column named like it") << "SELECT orderby FROM T" << -1;
        QTest::newRow("a name that ends with it") << "SELECT x_order FROM T" << -1;
    }

    void finalOrder()
    {
        QFETCH(QString, sql);
        QFETCH(int, at);
        QCOMPARE(SqlStatement::of(sql)->orderAt(), at);
    }

    // Which placeholder holds a LIKE's pattern: counted outside quoted texts and names, none where the statement
    // numbers or names its placeholders up to it.
    void likePattern_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<bool>("pattern");
        // Placeholder 0 is compared with =, 1 follows LIKE after two spaces, and 2 follows "like"
        // with no space.
        const QString search = QStringLiteral("SELECT * FROM T WHERE a = ? AND b LIKE  ? escape '\\' AND c like?");
        QTest::newRow("compared") << search << 0 << false;
        QTest::newRow("searched") << search << 1 << true;
        QTest::newRow("searched, no space") << search << 2 << true;
        // Asking for a placeholder beyond the last one gives false.
        QTest::newRow("no such parameter") << search << 3 << false;
        QTest::newRow("a mark in a text is no parameter")
            << QStringLiteral("SELECT * FROM T WHERE a = '?' AND \"?\" = 1 AND b LIKE ?") << 0 << true;
        QTest::newRow("a word ending in like") << QStringLiteral("SELECT * FROM T WHERE unlike ?") << 0 << false;
        QTest::newRow("numbered") << QStringLiteral("SELECT * FROM T WHERE b LIKE ?1") << 0 << false;
        QTest::newRow("named before") << QStringLiteral("SELECT * FROM T WHERE a = :a AND b LIKE ?") << 1 << false;
        QTest::newRow("named in SQLite's way before") << QStringLiteral("SELECT * FROM T WHERE a = $a AND b LIKE ?") << 0 << false;
        // A name after the LIKE's placeholder leaves it counted as a pattern.
        QTest::newRow("named after") << QStringLiteral("SELECT * FROM T WHERE b LIKE ? AND a = @a") << 0 << true;
    }

    void likePattern()
    {
        QFETCH(QString, sql);
        QFETCH(int, parameter);
        QFETCH(bool, pattern);
        QCOMPARE(SqlStatement::of(sql)->likePattern(parameter), pattern);
    }

    void subqueries()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, subqueries);
        QStringList got;
        for (const SqlStatement::Subquery &q : SqlStatement::of(sql)->subqueries()) {
            // close is the offset of the closing ")", so the text takes close + 1 - open
            // characters. An unclosed one takes the rest of the statement with "..." added.
            const QString text = q.close < 0 ? sql.mid(q.open) + "..." : sql.mid(q.open, q.close + 1 - q.open);
            // inFrom below zero means the subquery isn't tied to a column of an IN.
            got << text + "|" + (q.inFrom < 0 ? QString() : q.inTable + "." + q.inColumn + " " + sql.mid(q.inFrom, q.open - q.inFrom));
        }
        QCOMPARE(got, subqueries);
    }

    // The ranges read the model: what each LIKE becomes, and the bound values in their new places.
    void ranges_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<QVariantList>("values");
        // In the SQL, GAR\%% is an escaped "%" followed by the wildcard. The prefix is lower-cased
        // to gar%, and its upper bound raises the last character, "%" to "&". The lone "%" becomes
        // IS NOT NULL and its value is dropped. "% LO%" starts with a wildcard and stays as it is.
        QTest::newRow("prefix, then an empty box, then a later word")
            << "SELECT * FROM T WHERE a = ? AND Nombre LIKE ? ESCAPE '\\' AND T.Ref LIKE ? AND c LIKE ?"
            << QVariantList{1, "GAR\\%%", "%", "% LO%"}
            << "SELECT * FROM T WHERE a = ? AND (Nombre >= ? COLLATE NOCASE AND Nombre < ? COLLATE NOCASE AND Nombre "
               "LIKE ? ESCAPE '\\') AND (T.Ref IS NOT NULL) AND c LIKE ?"
            << QVariantList{1, "gar%", "gar&", "GAR\\%%", "% LO%"};
        // Negated and NOT LIKE tests stay as they are, values included.
        QTest::newRow("negated and not-like stay")
            << "SELECT * FROM T WHERE NOT a LIKE ? AND b NOT LIKE ?" << QVariantList{"A%", "%"}
            << "SELECT * FROM T WHERE NOT a LIKE ? AND b NOT LIKE ?" << QVariantList{"A%", "%"};
        QTest::newRow("a numbered placeholder stays")
            << "SELECT * FROM T WHERE x LIKE ?1" << QVariantList{"GAR%"} << "SELECT * FROM T WHERE x LIKE ?1"
            << QVariantList{"GAR%"};
        // The expression gets the range ab to ac, with the original pattern kept third. The Trim
        // call is left alone, and w's value 5 is a number, not a pattern, so it stays.
        QTest::newRow("an expression, a function call and a number")
            << "SELECT * FROM T WHERE (x || y) LIKE ? AND Trim(z) LIKE ? AND w LIKE ?" << QVariantList{"ab%", "cd%", 5}
            << "SELECT * FROM T WHERE ((x || y) >= ? COLLATE NOCASE AND (x || y) < ? COLLATE NOCASE AND (x || y) LIKE ?) "
               "AND Trim(z) LIKE ? AND w LIKE ?"
            << QVariantList{"ab", "ac", "ab%", "cd%", 5};
        // With a literal, the bounds are written into the text as 'ab' and 'ac', so no values are
        // added.
        QTest::newRow("Left with a literal")
            << "SELECT * FROM T WHERE \"Left\"(Ref, 2) = 'Ab' AND 'left' = ?" << QVariantList{1}
            << "SELECT * FROM T WHERE (Ref >= 'ab' COLLATE NOCASE AND Ref < 'ac' COLLATE NOCASE AND \"Left\"(Ref, 2) = 'Ab') "
               "AND 'left' = ?"
            << QVariantList{1};
        // The bound after 'z' is '{', the next character in ASCII. Values follow the placeholders
        // in their new order: the two bounds, the pattern, then 7; b's "%" value is dropped.
        QTest::newRow("LIKEs on both sides of a Left")
            << "SELECT * FROM T WHERE a LIKE ? AND \"Left\"(Ref, 1) = 'Z' AND b LIKE ? AND c = ?" << QVariantList{"Ga%", "%", 7}
            << "SELECT * FROM T WHERE (a >= ? COLLATE NOCASE AND a < ? COLLATE NOCASE AND a LIKE ?) AND (Ref >= 'z' COLLATE "
               "NOCASE AND Ref < '{' COLLATE NOCASE AND \"Left\"(Ref, 1) = 'Z') AND (b IS NOT NULL) AND c = ?"
            << QVariantList{"ga", "gb", "Ga%", 7};
    }

    void ranges()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, rewritten);
        QFETCH(QVariantList, values);
        // addRanges changes this BoundSql in place, both its text and its values.
        BoundSql statement{sql, params};
        likerange::addRanges(statement);
        QCOMPARE(statement.sql, rewritten);
        QCOMPARE(statement.values, values);
    }

    // A change replaces stretches of the text and the values of the placeholders in them, and keeps every other
    // value in its place (a "?" inside a quoted text or a name is no placeholder).
    void changes_data()
    {
        using Change = SqlStatement::Change;
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QList<Change>>("changes");
        QTest::addColumn<QString>("changedSql");
        QTest::addColumn<QVariantList>("values");
        // In this statement "c LIKE ?" spans offsets 32 to 40, end not included; the quoted "e?"
        // spans 57 to 61, and WHERE starts at 16.
        const QString sql = QStringLiteral("SELECT a FROM T WHERE b = ? AND c LIKE ? AND d = '?' AND \"e?\" = ?");
        const QVariantList params{1, "X%", 3};
        QTest::newRow("nothing") << sql << params << QList<Change>{} << sql << params;
        // Removing "c LIKE ?" removes its value "X%". The "?" in '?' and in "e?" were never
        // placeholders, so 3 stays with the last one.
        QTest::newRow("a placeholder dropped")
            << sql << params << QList<Change>{{32, 40, "1", {}}}
            << "SELECT a FROM T WHERE b = ? AND 1 AND d = '?' AND \"e?\" = ?" << QVariantList{1, 3};
        // The changes are listed out of order and are still applied by offset. The name "e?"
        // becomes two placeholders with the values 3 and 4, and the final "?" keeps its own 3.
        QTest::newRow("values added around a kept one, changes in any order")
            << sql << params
            << QList<Change>{{57, 61, "\"e?\" IN (?, ?)", {3, 4}}, {32, 40, "(c >= ? AND c LIKE ?)", {"X", "X%"}}}
            << "SELECT a FROM T WHERE b = ? AND (c >= ? AND c LIKE ?) AND d = '?' AND \"e?\" IN (?, ?) = ?"
            << QVariantList{1, "X", "X%", 3, 4, 3};
        // Start and end both 16 inserts the text before WHERE without removing anything. The
        // fourth value, beyond the three placeholders, stays last.
        QTest::newRow("inserted at a point, and a value beyond the placeholders kept last")
            << sql << QVariantList{1, "X%", 3, 9} << QList<Change>{{16, 16, "INDEXED BY \"i\" ", {}}}
            << "SELECT a FROM T INDEXED BY \"i\" WHERE b = ? AND c LIKE ? AND d = '?' AND \"e?\" = ?"
            << QVariantList{1, "X%", 3, 9};
    }

    void changes()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QList<SqlStatement::Change>, changes);
        QFETCH(QString, changedSql);
        QFETCH(QVariantList, values);
        // changed returns a new BoundSql built from the given text, values and changes.
        const BoundSql changed = SqlStatement::changed({sql, params}, changes);
        QCOMPARE(changed.sql, changedSql);
        QCOMPARE(changed.values, values);
    }
};

TALLER_TEST_GUILESS_MAIN(TestSentencia)
#include "tst_sentencia.moc"
