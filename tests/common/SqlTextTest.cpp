/*
 * Checks the helpers that turn values into pieces of SQL text, first by the text they give and
 * then by running it on small throwaway databases. Running it matters because val, ccur and cstr
 * are functions the connection has to supply, and because collation and index decide what a prefix
 * condition may look like. A value reaches a statement quoted, as a checked number or as a bound
 * parameter.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/ChangeKinds.h"
#include "common/SqlText.h"
#include "platform/Database.h"

using namespace zcgl;

TEST(SqlText, Texts)
{
    EXPECT_EQ(SqlQuote(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // A null string becomes an empty text literal, not NULL.
    EXPECT_EQ(SqlQuote(QString()), QStringLiteral("''"));
    EXPECT_EQ(SqlName(QStringLiteral("fix_card")), QStringLiteral("\"fix_card\""));
    EXPECT_EQ(SqlName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(SqlDate(QStringLiteral("2007-03-05")), QStringLiteral("'2007-03-05'"));
    EXPECT_EQ(SqlVal(QStringLiteral("card")), QStringLiteral("val(card)"));
    EXPECT_EQ(SqlCcur(QStringLiteral("a.price")), QStringLiteral("ccur(a.price)"));
    EXPECT_EQ(SqlCstr(QStringLiteral("copy_month")), QStringLiteral("cstr(copy_month)"));
}

// Dates are stored as padded year-month-day text, so comparing them as text follows the calendar.
// val takes the leading number, so '12abc' counts as 12 and passes the test for more than 10, and
// ccur rounds 3.33335 to 3.3334 at the fourth decimal.
TEST(SqlText, ConditionsRunOnTheDatabase)
{
    QTemporaryDir dir;
    auto conn = Connection::open(dir.filePath("s.db"), Connection::Mode::CreateIfMissing);
    conn->ExecuteScript("CREATE TABLE t (d TEXT, n TEXT, name TEXT);"
                        "INSERT INTO t VALUES ('2007-03-05', '12abc', 'O''Brien'), ('2007-04-01', '3', '甲'),"
                        " ('2007-03-31', '9', '乙');");
    const auto count = [&](const QString& where) { return conn->Scalar("SELECT count(*) FROM t WHERE " + where).toInt(); };
    EXPECT_EQ(count("d <= " + SqlDate("2007-03-31")), 2);
    EXPECT_EQ(count("d >= " + SqlDate("2007-03-05") + " AND " + SqlVal("n") + " > 10"), 1);
    EXPECT_EQ(count("name = " + SqlQuote("O'Brien")), 1);
    // The doubled quotes keep the whole input one text value, which no row equals; if they were
    // not doubled, the OR would match all three rows.
    EXPECT_EQ(count("name = " + SqlQuote("x' OR '1'='1")), 0);
    EXPECT_EQ(conn->Scalar("SELECT " + SqlCcur("'3.33335'")).toDouble(), 3.3334);
    EXPECT_EQ(conn->Scalar("SELECT " + SqlCstr("n") + " || 'x' FROM t WHERE name = '甲'").toString(), QStringLiteral("3x"));
}

// Rows from older files carry their change flag in upper case; they count the same.
TEST(SqlText, AChangeKindTakesItsFlagInEitherCase)
{
    QTemporaryDir dir;
    auto conn = Connection::open(dir.filePath("k.db"), Connection::Mode::CreateIfMissing);
    conn->ExecuteScript("CREATE TABLE c (f TEXT); INSERT INTO c VALUES ('a'), ('A'), ('g'), ('G'), ('e'), ('b'), ('D');");
    // The matching flags are joined in the order they were inserted, so the result shows both
    // which rows were taken and in which letter case.
    const auto flags = [&](std::initializer_list<ChangeKind> kinds) {
        return conn->Scalar("SELECT group_concat(f, '') FROM (SELECT f FROM c WHERE " + ChangeKindSql("f", kinds) +
                            " ORDER BY rowid)")
            .toString();
    };
    EXPECT_EQ(flags({ChangeKind::Addition, ChangeKind::Depreciation}), "aAgG");
    EXPECT_EQ(flags({ChangeKind::Decrease}), "D");
}

// A number is an optional minus, digits and at most one point, with at least one digit; blanks
// around it are dropped and an exponent is refused. SqlNumberOrText puts what passes in bare and
// quotes the rest, so "1 or 1=1" stays a value and cannot become a condition.
TEST(SqlText, NumbersAreCheckedBeforeTheyGoInBare)
{
    const struct {
        const char* typed;
        const char* number;   // nullptr: refused
        const char* literal;
    } cases[] = {
        {"100", "100", "100"},       {" 2000.5 ", "2000.5", "2000.5"}, {"-3", "-3", "-3"},
        {".5", ".5", ".5"},          {"5.", "5.", "5."},               {".", nullptr, "'.'"},
        {"", nullptr, "''"},         {"1e3", nullptr, "'1e3'"},        {"12abc", nullptr, "'12abc'"},
        {"1 or 1=1", nullptr, "'1 or 1=1'"}, {"1.2.3", nullptr, "'1.2.3'"}, {"-", nullptr, "'-'"},
    };
    for (const auto& c : cases) {
        const auto n = SqlNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(n.has_value(), c.number != nullptr) << c.typed;
        if (n && c.number)
            EXPECT_EQ(*n, QString::fromUtf8(c.number));
        EXPECT_EQ(SqlNumberOrText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.literal)) << c.typed;
    }
}

// The prefix condition picks exactly the codes that begin with the prefix, under either
// collation a code column has, whether or not it can take the indexed range.
TEST(SqlText, CodeBeginsMatchesThePrefixExactly)
{
    QTemporaryDir dir;
    auto conn = Connection::open(dir.filePath("c.db"), Connection::Mode::CreateIfMissing);
    conn->ExecuteScript("CREATE TABLE b (code TEXT); CREATE TABLE n (code TEXT COLLATE NOCASE);"
                        "CREATE INDEX b_code ON b (code); CREATE INDEX n_code ON n (code);");
    // The codes sit close to the edges of a range: ':' is the character right after '9', so "3:"
    // comes straight after all codes that begin with 39. 31a and 31A are equal under NOCASE, yet
    // the prefix 31a may pick just the first.
    const QStringList codes{"3", "31", "310000", "310000001", "3100", "32", "39", "399999", "3:", "4",
                            "31a", "31A", "A1x", "a1", ""};
    for (const QString& table : {"b", "n"})
        for (const QString& c : codes)
            conn->Execute("INSERT INTO " + table + " VALUES (?)", {c});
    for (const QString& table : {"b", "n"})
        for (const QString& prefix : {"", "3", "31", "39", "310000", "31a", "A1", "9"}) {
            const SqlCondition c = CodeBegins("code", prefix);
            QStringList got;
            // The binary order matches that of want.sort() below; the NOCASE column's own order
            // could differ from it.
            conn->ForEachRow("SELECT code FROM " + table + " WHERE " + c.text + " ORDER BY code COLLATE BINARY", c.params,
                             [&](const RowReader& r) { got << r.text(0); });
            QStringList want;
            for (const QString& code : codes)
                if (code.startsWith(prefix))
                    want << code;
            want.sort();
            EXPECT_EQ(got, want) << qPrintable(table) << ' ' << qPrintable(prefix);
        }
    // A prefix of digits reads the same under both collations and may use the range; one with a
    // letter may not.
    EXPECT_TRUE(CodeBegins("code", "31").text.contains(">="));
    EXPECT_FALSE(CodeBegins("code", "31a").text.contains(">="));
}
