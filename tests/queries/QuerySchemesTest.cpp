/*
 * Checks that a query scheme comes back from the database as it was saved, and that name and bill
 * key together identify it. The tests save through SaveScheme, read with LoadScheme and
 * SchemeNames, and delete one scheme to see that its namesake under the other key stays.
 */
#include "queries/QuerySchemes.h"

#include <gtest/gtest.h>

#include "QueryFixture.h"

namespace zcgl::test {

class QuerySchemesTest : public QueryFixture {};

TEST_F(QuerySchemesTest, RoundTripOfEveryListAndBox)
{
    QueryScheme s;
    s.name = "在用的'房屋'";
    s.bill = "fix_card";
    // Each position holds its own number, so swapped columns would show up; positions 4, 9, 14 and
    // so on hold -1, the index of a list with nothing chosen.
    for (int i = 0; i < QueryScheme::Lists; ++i)
        s.indexes[size_t(i)] = i % 5 == 4 ? -1 : i;
    s.texts = {"a", "O'Brien", "", "2007-05-01", "(x)", "值"};
    SaveScheme(s);
    const auto back = LoadScheme(s.name, s.bill);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->indexes, s.indexes);
    EXPECT_EQ(back->texts, s.texts);
    EXPECT_EQ(SchemeField(0), 13);
    EXPECT_EQ(SchemeValue(5), QueryScheme::Lists - 1);
}

TEST_F(QuerySchemesTest, SchemesBelongToTheirBillKey)
{
    QueryScheme s;
    s.indexes.fill(0);
    for (const char* bill : {"fix_card", "BAddB"}) {
        s.bill = bill;
        for (const char* name : {"乙", "甲"}) {
            s.name = name;
            s.texts[0] = QString::fromUtf8(bill);
            SaveScheme(s);
        }
    }
    EXPECT_EQ(SchemeNames("fix_card"), QStringList({"乙", "甲"}));   // ordered by name, once each
    EXPECT_EQ(LoadScheme("甲", "BAddB")->texts[0], "BAddB");
    EXPECT_EQ(LoadScheme("甲", "fix_card")->texts[0], "fix_card");
    // Both keys hold a scheme named 甲 at this point, so deleting by name alone would fail the
    // checks below.
    DeleteScheme("甲", "fix_card");
    EXPECT_FALSE(LoadScheme("甲", "fix_card").has_value());
    EXPECT_TRUE(LoadScheme("甲", "BAddB").has_value());
    EXPECT_EQ(SchemeNames("fix_card"), QStringList({"乙"}));
    EXPECT_TRUE(SchemeNames("none").isEmpty());
}

}  // namespace zcgl::test
