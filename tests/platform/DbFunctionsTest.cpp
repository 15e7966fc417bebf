/*
 * Runs SQL expressions through a real connection and compares the answers with expected texts, so
 * the functions are tested as queries see them. The fixture makes a new database file for each
 * test. Single values come first, then the same functions over table columns, and last the number
 * a DbError carries when a value can't be converted or is out of range.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Database.h"

using namespace zcgl;

namespace {

struct Case {
    const char* expression;
    const char* expected;   // nullptr: Null
};

class DbFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn = Connection::open(dir.filePath("f.db"), Connection::Mode::CreateIfMissing);
    }
    // Declared before conn and so destroyed after it: the fixture gives up its connection before
    // the folder with the database file is deleted.
    QTemporaryDir dir;
    std::shared_ptr<Connection> conn;
};

TEST_F(DbFunctionsTest, AnswerAsTheDesktopDialect)
{
    // A half goes to the even neighbour in cint and clng: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    // ccur keeps four decimals, so 3.33335 becomes 3.3334. len counts characters and not bytes:
    // '资产abc' is 5.
    const Case cases[] = {
        {"val('12ab')", "12"},           {"val('')", "0"},               {"val(' 1 2.5x')", "12.5"},
        {"val('-3e2')", "-300"},         {"val(7)", "7"},                {"val(NULL)", nullptr},
        {"ccur('3.33335')", "3.3334"},   {"ccur(-3.33335)", "-3.3334"},  {"ccur('1,234.5')", "1234.5"},
        {"ccur(2.675)", "2.675"},        {"cdbl('0.1')", "0.1"},         {"cint('2.5')", "2"},
        {"cint(3.5)", "4"},              {"clng(-2.5)", "-2"},           {"cstr(1.5)", "1.5"},
        {"cstr(10.0)", "10"},            {"cstr(42)", "42"},             {"cstr(NULL)", nullptr},
        {"len('资产abc')", "5"},         {"len(NULL)", nullptr},         {"len(123)", "3"},
        {"left('资产管理', 2)", "资产"}, {"right('资产管理', 2)", "管理"}, {"left('ab', 5)", "ab"},
        {"mid('abcdef', 2, 3)", "bcd"},  {"mid('abcdef', 4)", "def"},    {"mid('ab', 5, 1)", ""},
        {"lcase('AbC')", "abc"},         {"ucase('ａb')", "ＡB"},        {"trim('  a b  ')", "a b"},
        {"format(1234.5, '#,##0.00')", "1,234.50"},                      {"format(7, '0000')", "0007"},
        {"format('2024-03-05', 'yyyy-mm-dd')", "2024-03-05"},           {"format(3, '00')", "03"},
        {"year('2024-03-05')", "2024"},  {"month('2024-03-05')", "3"},   {"day('2024-03-05 10:00:00')", "5"},
        {"isnull(NULL)", "-1"},          {"isnull('')", "0"},            {"nz(NULL, 5)", "5"},
        {"nz(NULL)", ""},                {"nz('x', 5)", "x"},            {"iif(1 > 2, 'a', 'b')", "b"},
        {"instr('abcd', 'c')", "3"},     {"substr('abcd', 2, 2)", "bc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const QVariant v = conn->Scalar(QStringLiteral("SELECT %1").arg(QString::fromUtf8(c.expression)));
        // Null needs its own check: turned into text it would be empty and look the same as the
        // answer of mid('ab', 5, 1).
        if (!c.expected)
            EXPECT_TRUE(v.isNull());
        else
            EXPECT_EQ(v.toString(), QString::fromUtf8(c.expected));
    }
}

TEST_F(DbFunctionsTest, WorkInsideQueriesOnColumns)
{
    conn->ExecuteScript("CREATE TABLE b (code TEXT, amount TEXT);"
                        "INSERT INTO b VALUES ('RK202400003', '10.5'), ('RK202400012', '2'), ('ZZ', NULL);");
    EXPECT_EQ(conn->Scalar("SELECT max(val(right(code, 5))) FROM b").toInt(), 12);
    // The Null amount must pass through ccur without an error and stay out of the sum: 10.5 + 2 =
    // 12.5.
    EXPECT_EQ(conn->Scalar("SELECT sum(ccur(amount)) FROM b").toDouble(), 12.5);
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM b WHERE left(code, 2) = 'RK' AND isnull(amount) = 0").toInt(), 2);
    // Joins and quoted text keep the words the renaming of left( and right( looks for.
    EXPECT_EQ(conn->Scalar("SELECT count(*) FROM b LEFT JOIN b AS c ON c.code = b.code "
                           "WHERE b.code <> 'left(x)' AND b.amount ISNULL").toInt(), 1);
    // Only the call outside the quotes is a function, even with a capital and a space before its
    // bracket: 'right(' stays text, Left gives a, and together they make right(a.
    EXPECT_EQ(conn->Scalar("SELECT 'right(' || Left ('ab', 1)").toString(), "right(a");
}

TEST_F(DbFunctionsTest, BadValuesRaiseTheirNumbers)
{
    const std::pair<const char*, int> cases[] = {
        {"ccur('abc')", DbErr::TypeMismatch},
        {"cint('')", DbErr::TypeMismatch},
        {"cint(40000)", 6},
        {"year('not a date')", DbErr::TypeMismatch},
        {"left('abc', -1)", 5},
    };
    for (const auto& [expression, number] : cases) {
        SCOPED_TRACE(expression);
        try {
            conn->Scalar(QStringLiteral("SELECT %1").arg(QString::fromUtf8(expression)));
            // Reached when nothing was thrown; without it an expression that wrongly succeeds
            // would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), number);
        }
    }
}

}  // namespace
