// Reading a statement's text: quotes skipped whole, parentheses matched outside them, subqueries told apart, the
// final ORDER BY found.
#include "sqltext.h"

#include <QtTest>

// Positions passed to and returned by sqltext are QString indexes, and -1 stands for none found.
class TestSqlText : public QObject {
    Q_OBJECT

private slots:
    void closingParenthesis_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("close");
        // In "a IN (1, 2) AND b" the '(' is at index 5 and its ')' at index 10.
        QTest::newRow("plain") << "a IN (1, 2) AND b" << 5 << 10;
        QTest::newRow("nested") << "((x) + (y))" << 0 << 10;
        QTest::newRow("parenthesis in a text") << "(a = ')' OR b)" << 0 << 13;
        // A doubled quote stays inside the text, so the ')' after it is skipped and the match
        // lands at 12.
        QTest::newRow("doubled quote in a text") << "(a = 'O'')' )" << 0 << 12;
        QTest::newRow("parenthesis in a quoted name") << "(\"a)\" = 1)" << 0 << 9;
        QTest::newRow("never closed") << "(a = 1" << 0 << -1;
        // A quote left open hides the rest of the string, so no closing parenthesis is found.
        QTest::newRow("unended text") << "(a = ')" << 0 << -1;
    }

    void closingParenthesis()
    {
        QFETCH(QString, sql);
        QFETCH(int, open);
        QFETCH(int, close);
        QCOMPARE(sqltext::closingParenthesis(sql, open), close);
    }

    void subqueriesAndKeywords()
    {
        // Index 5 is the '(', and a select after spaces in lower case still counts as a subquery.
        QVERIFY(sqltext::opensSubquery(QStringLiteral("x IN ( select 1)"), 5));
        QVERIFY(!sqltext::opensSubquery(QStringLiteral("x IN (1, 2)"), 5));
        // "selection" is not the keyword, since the letters after SELECT continue the word.
        QVERIFY(!sqltext::opensSubquery(QStringLiteral("(selection)"), 0));
        QVERIFY(sqltext::keywordAt(QStringLiteral("a order by b"), 2, QLatin1String("ORDER")));
        QVERIFY(!sqltext::keywordAt(QStringLiteral("a orders"), 2, QLatin1String("ORDER")));
        // The '_' before index 2 makes "order" part of a longer name.
        QVERIFY(!sqltext::keywordAt(QStringLiteral("x_order"), 2, QLatin1String("ORDER")));
    }

    void finalOrderAt_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("at");
        QTest::newRow("none") << "SELECT * FROM T" << -1;
        // "SELECT * FROM T " is 16 characters long, so ORDER starts at index 16.
        QTest::newRow("final") << "SELECT * FROM T ORDER BY a" << 16;
        QTest::newRow("in a subquery only") << "SELECT * FROM (SELECT * FROM T ORDER BY a)" << -1;
        QTest::newRow("in a text") << "SELECT * FROM T WHERE a = ' ORDER BY b'" << -1;
        // A LIMIT after the ORDER BY gives -1.
        QTest::newRow("limited after ordering") << "SELECT * FROM T ORDER BY a LIMIT 3" << -1;
        QTest::newRow("a column named like it") << "SELECT orderby FROM T" << -1;
    }

    void finalOrderAt()
    {
        QFETCH(QString, sql);
        QFETCH(int, at);
        QCOMPARE(sqltext::finalOrderAt(sql), at);
    }

    void likePattern_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<bool>("pattern");
        // The marks are counted from 0 in order of appearance. Mark 0 follows '=', mark 1 follows
        // LIKE with two spaces and has an ESCAPE, and mark 2 follows a lower-case like with no
        // space.
        const QString search = QStringLiteral("SELECT * FROM T WHERE a = ? AND b LIKE  ? escape '\\' AND c like?");
        QTest::newRow("compared") << search << 0 << false;
        QTest::newRow("searched") << search << 1 << true;
        QTest::newRow("searched, no space") << search << 2 << true;
        // There are only three marks, so index 3 has none.
        QTest::newRow("no such parameter") << search << 3 << false;
        // The quoted '?' is text, so mark 0 is the LIKE's.
        QTest::newRow("a mark in a text is no parameter")
            << QStringLiteral("SELECT * FROM T WHERE a = '?' AND b LIKE ?") << 0 << true;
        QTest::newRow("a word ending in like") << QStringLiteral("SELECT * FROM T WHERE unlike ?") << 0 << false;
        QTest::newRow("numbered") << QStringLiteral("SELECT * FROM T WHERE b LIKE ?1") << 0 << false;
        // A named parameter before the ? is expected to make the answer false.
        QTest::newRow("named") << QStringLiteral("SELECT * FROM T WHERE a = :a AND b LIKE ?") << 0 << false;
    }

    void likePattern()
    {
        QFETCH(QString, sql);
        QFETCH(int, parameter);
        QFETCH(bool, pattern);
        QCOMPARE(sqltext::likePattern(sql, parameter), pattern);
    }
};

QTEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
