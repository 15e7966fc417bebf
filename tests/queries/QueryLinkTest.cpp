/*
 * Checks how six condition lines become one SQL condition, and how the field catalogue and code
 * lists that feed such lines are read. The model tests use no seeded data: small helpers make
 * filled lines and place them in an array of six, BuildQueryLink takes that array with the closing
 * bracket, and the tests compare outcome, text, rewritten values and the line at fault. The last
 * test uses the seeded cards and departments and runs a built text as a WHERE condition, so the
 * database checks the spelling too.
 */
#include "queries/QueryLink.h"

#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "platform/DbError.h"

namespace zcgl::test {

namespace {

// The default bracket is one blank, not an empty text; it is the leading blank seen in the
// expected conditions.
QueryLine line(const QString& coltype, const QString& caption, const QString& typed, const QString& bracket = " ",
               int connective = 0)
{
    QueryLine l;
    l.connective = connective;
    l.bracket = bracket;
    l.field = QueryField{"fix_card", "名称", "e_name", coltype, {}, {}};
    // The comparison is searched among those the kind of the column type offers. A caption that is
    // not offered leaves l.comparison as constructed, which the "blob" line further down relies
    // on.
    for (const ComparisonItem& c : ComparisonsOf(KindOfType(coltype)))
        if (c.caption == caption)
            l.comparison = c;
    l.typed = typed;
    return l;
}

// A line whose value is picked from a list: valueIndex 0 is 全部 with an empty code, 1 is code 01
// and 2 is code 02. The typed text stays empty.
QueryLine listLine(const QString& caption, int valueIndex, const QString& coltype = "varchar")
{
    QueryLine l = line(coltype, caption, {});
    l.usesList = true;
    l.values = {{"全部", ""}, {"办公室", "01"}, {"财务科", "02"}};
    l.valueIndex = valueIndex;
    return l;
}

std::array<QueryLine, 6> lines(std::initializer_list<QueryLine> filled)
{
    // Takes at most six lines. They fill the array from index 0, so a line's place in the braces
    // is also the index reported in faultLine.
    std::array<QueryLine, 6> out;
    size_t i = 0;
    for (const QueryLine& l : filled)
        out[i++] = l;
    // A line that was not given has an empty bracket and takes the first item of its own bracket
    // list; a bracket set by the caller is kept.
    for (size_t k = 0; k < 6; ++k)
        if (out[k].bracket.isEmpty())
            out[k].bracket = BracketItems(int(k)).first();
    return out;
}

}  // namespace

TEST(QueryLinkModel, OneLineGivesItsCondition)
{
    // Whole numbers show two ways of dropping a fraction: for int a half goes to the even
    // neighbour (2.5 gives 2, 3.5 gives 4), while smallint cuts it (12.7 gives 12). Both report a
    // rewrite even when the text stays the same, as with 12. Money keeps its digits and loses the
    // outer blanks, dates are padded to full form, and a quote inside a text is doubled.
    const struct {
        QueryLine line;
        const char* text;
        const char* rewritten;   // nullptr: the box keeps its text
    } cases[] = {
        {line("text", "包含", "X", "  "), "  fix_card.e_name like '%X%'", nullptr},
        {line("varchar", "不包含", "X"), " fix_card.e_name not like '%X%'", nullptr},
        {line("memo", "等于", "O'B"), " fix_card.e_name='O''B'", nullptr},
        {line("text", "为空", ""), " fix_card.e_name is null ", nullptr},
        {line("Time", "等于", "12:00"), " fix_card.e_name='12:00'", nullptr},
        {line("datetime", "大于", "2007-5-1"), " fix_card.e_name>'2007-05-01'", nullptr},
        {line("date", "小于", "2007-05-01 8:30"), " fix_card.e_name<'2007-05-01 08:30:00'", nullptr},
        {line("int", "等于", "2.5"), " fix_card.e_name=2", "2"},
        {line("int", "等于", "3.5"), " fix_card.e_name=4", "4"},
        {line("int", "大于", "-32768"), " fix_card.e_name>-32768", "-32768"},
        {line("smallint", "等于", "12.7"), " fix_card.e_name=12", "12"},
        {line("smallint", "等于", "12"), " fix_card.e_name=12", "12"},
        {line("money", "大于或等于", " 1.50 "), " fix_card.e_name>=1.50", nullptr},
        {line("bit", "等于", "1 or 1=1"), " fix_card.e_name='1 or 1=1'", nullptr},
        {line("yes/no", "等于", "-1"), " fix_card.e_name=-1", nullptr},
        {line("yes/no", "不为空", ""), " fix_card.e_name is not null ", nullptr},
        {listLine("等于", 2), " fix_card.e_name='02'", nullptr},
        {listLine("大于", 1, "int"), " fix_card.e_name>01", nullptr},
    };
    for (const auto& c : cases) {
        const QueryLinkResult r = BuildQueryLink(lines({c.line}), " ");
        ASSERT_EQ(r.outcome, QueryLinkResult::Built) << c.text;
        EXPECT_EQ(r.text, QString::fromUtf8(c.text) + " ");   // the closing list's blank follows
        if (c.rewritten) {
            ASSERT_EQ(r.rewrites.size(), 1u) << c.text;
            EXPECT_EQ(r.rewrites[0].second, QString::fromUtf8(c.rewritten));
        } else {
            // For the other types the box must keep what the user typed, even where the SQL
            // differs from it, as with 2007-5-1 written as 2007-05-01.
            EXPECT_TRUE(r.rewrites.empty()) << c.text;
        }
    }
}

TEST(QueryLinkModel, RefusedValues)
{
    // Two sorts of refusal for an int: a number outside the range asks for the box to be cleared,
    // while text that is no number leaves it for correction. 40000 and -32769 lie outside; -32768
    // is accepted in the test above.
    const struct {
        QueryLine line;
        const char* message;
        const char* title;
        bool clears;
    } cases[] = {
        {line("int", "等于", "40000"), "请输入-32768到+32767之间的整数。", "", true},
        {line("int", "等于", "-32769"), "请输入-32768到+32767之间的整数。", "", true},
        {line("int", "等于", "abc"), "请输入数字", "输入数字错误", false},
        {line("money", "等于", "."), "请输入数字", "输入数字错误", false},
        {line("bigint", "等于", "1e3"), "请输入数字", "输入数字错误", false},
        {line("date", "等于", "2007-02-30"), "请输入日期时间，时间不能带毫秒。", "输入日期时间错误", false},
        {line("datetime", "等于", "2007-02-01 10:00:00.123"), "请输入日期时间，时间不能带毫秒。", "输入日期时间错误",
         false},
    };
    for (const auto& c : cases) {
        // A good line stands before the refused one, so a faultLine of 1 cannot be a mere default
        // of 0.
        const QueryLinkResult r = BuildQueryLink(lines({line("text", "等于", "a"), c.line}), " ");
        ASSERT_EQ(r.outcome, QueryLinkResult::ValueFault) << c.line.typed.toStdString();
        EXPECT_EQ(r.faultLine, 1);
        EXPECT_EQ(r.check.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.check.title, QString::fromUtf8(c.title));
        EXPECT_EQ(r.check.clearBox, c.clears);
    }
}

TEST(QueryLinkModel, AllCodesOfAList)
{
    // "大于" turns to "等于"; "不等于" excludes; codes are quoted whatever the type
    EXPECT_EQ(BuildQueryLink(lines({listLine("大于", 0, "int")}), " ").text,
              " fix_card.e_name in ('01','02') ");
    EXPECT_EQ(BuildQueryLink(lines({listLine("不等于", 0)}), " ").text, " fix_card.e_name not in ('01','02') ");
    QueryLine second = listLine("为空", 0);
    second.connective = 1;
    second.bracket = ")";
    EXPECT_EQ(GenSqlAll(1, second), ") or fix_card.e_name in ('01','02')");
}

TEST(QueryLinkModel, ConnectivesBracketsAndTheOrWrap)
{
    // "或" anywhere up to the last filled line wraps the whole condition
    EXPECT_EQ(BuildQueryLink(lines({line("text", "等于", "a"), line("text", "等于", "b", " ", 1)}), " ").text,
              " ( fix_card.e_name='a' or  fix_card.e_name='b' ) ");
    // no wrap when the condition already begins with a bracket
    QueryLinkResult r = BuildQueryLink(
        lines({line("text", "等于", "a", "("), line("text", "等于", "b", " ", 1), line("text", "等于", "c", ")", 0)}),
        " ");
    ASSERT_EQ(r.outcome, QueryLinkResult::Built);
    EXPECT_EQ(r.text, "(fix_card.e_name='a' or  fix_card.e_name='b') and fix_card.e_name='c' ");
    // the bracket list after the last filled line closes; a line's ")" goes before its connective
    auto l = lines({line("text", "等于", "a", "("), line("text", "等于", "b")});
    l[2].bracket = ")";
    r = BuildQueryLink(l, " ");
    EXPECT_EQ(r.outcome, QueryLinkResult::Built);
    EXPECT_EQ(r.text, "(fix_card.e_name='a' and  fix_card.e_name='b')");
    // line 0 "(" with line 1 ")" but nothing after line 1: balanced
    EXPECT_EQ(BuildQueryLink(lines({line("text", "等于", "a", "("), line("text", "等于", "b", ")")}), " ").outcome,
              QueryLinkResult::Built);
    EXPECT_EQ(BuildQueryLink(lines({line("text", "等于", "a", "(")}), " ").outcome, QueryLinkResult::Brackets);
    // a bracket inside a typed value counts
    EXPECT_EQ(BuildQueryLink(lines({line("text", "等于", "a(b")}), " ").outcome, QueryLinkResult::Brackets);
    // the sixth line closes with the closing list
    std::array<QueryLine, 6> six;
    // With all six lines filled there is no following line whose bracket could close the first
    // one. The second argument has to do it: ")" balances the text and a blank does not.
    for (int i = 0; i < 6; ++i)
        six[size_t(i)] = line("text", "等于", "x", i == 0 ? "(" : " ");
    EXPECT_EQ(BuildQueryLink(six, ")").outcome, QueryLinkResult::Built);
    EXPECT_EQ(BuildQueryLink(six, " ").outcome, QueryLinkResult::Brackets);
}

TEST(QueryLinkModel, LinesThatCannotBeWritten)
{
    EXPECT_EQ(BuildQueryLink(lines({}), " ").outcome, QueryLinkResult::NoLine);
    // A typed value of blanks counts as no value, so the outcome equals that of six empty lines.
    EXPECT_EQ(BuildQueryLink(lines({line("text", "等于", "   ")}), " ").outcome, QueryLinkResult::NoLine);
    // a type of no kind offers no comparison of its own
    const QueryLinkResult r = BuildQueryLink(lines({line("text", "等于", "a"), line("blob", "等于", "b")}), " ");
    EXPECT_EQ(r.outcome, QueryLinkResult::NoComparison);
    EXPECT_EQ(r.faultLine, 1);
}

class QueryLinkData : public QueryFixture {};

// The catalogue and each code list it names must be readable from the seeded data, and a built
// condition must run.
TEST_F(QueryLinkData, CatalogueCodeListsAndTheConditionRuns)
{
    const std::vector<QueryField> fields = LoadFieldCatalogue("fix_card");
    ASSERT_GE(fields.size(), 20u);
    EXPECT_EQ(fields[0].colname1, QStringLiteral("资产编号"));
    EXPECT_TRUE(LoadFieldCatalogue("none").empty());
    int withList = 0;
    for (const QueryField& f : fields) {
        EXPECT_NE(KindOfType(f.coltype), FieldKind::None) << f.colname.toStdString();
        if (f.codeTwhe.trimmed().isEmpty())
            continue;
        ++withList;
        // A list that cannot be read still has one entry, as the query on "nowhere" below shows.
        // More than one entry therefore proves that the statement ran and gave rows.
        EXPECT_GT(LoadCodeList(f.codeTwhe).size(), 1u) << f.colname.toStdString();
    }
    EXPECT_GT(withList, 0);
    const std::vector<ValueItem> depts = LoadCodeList("select dept_id, dept_name from dept_info order by dept_id");
    // Two seeded departments and the leading 全部 make three entries.
    ASSERT_EQ(depts.size(), 3u);
    EXPECT_EQ(depts[0].text, QStringLiteral("全部"));
    EXPECT_EQ(depts[1].code, "01");
    EXPECT_EQ(depts[1].text, QStringLiteral("办公室"));
    EXPECT_EQ(LoadCodeList("select nothing from nowhere").size(), 1u);
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('00', NULL)");
    // One row without a name costs the whole list: three departments are stored now, yet one entry
    // is left.
    EXPECT_EQ(LoadCodeList("select dept_id, dept_name from dept_info order by dept_id").size(), 1u);

    // the text the builder writes is a condition the database takes
    QueryLine byDept = listLine("等于", 1);
    // listLine names the column e_name; it is changed here because the codes 01 and 02 are
    // department ids.
    byDept.field->colname = "Dept_Id";
    // Index 1 above gives Dept_Id='01', which matches K1 and K4. This line adds names containing
    // 办公 with "or"; K1 matches again and is counted once, hence 2.
    QueryLine named = line("text", "包含", "办公");
    named.connective = 1;
    const QueryLinkResult r = BuildQueryLink(lines({byDept, named}), " ");
    ASSERT_EQ(r.outcome, QueryLinkResult::Built);
    EXPECT_EQ(scalar("select count(*) from fix_card where " + r.text).toInt(), 2);   // K1, K4 by dept; K1 by name
}

}  // namespace zcgl::test
