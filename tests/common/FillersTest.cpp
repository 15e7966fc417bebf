/*
 * Exercises the routines that fill combos and lists from a table or from the period globals, and
 * the helpers that split item texts and find items by code. The database tests share a fixture
 * whose SetUp builds a small dept_info table, and a combo that is filled repeatedly, so a fill has
 * to replace what was there. The period test sets StartYear, StartMonth, CurYear and CurMonth
 * before the calls, because the lists are derived from them.
 */
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/Fillers.h"

using namespace zcgl;

namespace {

QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

class Fillers : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        // A scratch list of its own shape, whatever the schema's department table holds.
        exec("DROP TABLE IF EXISTS dept_info");
        exec("CREATE TABLE dept_info (code TEXT, name TEXT)");
        // The rows are out of order and include a padded name, a duplicate, a NULL code and a NULL
        // name, so sorting, trimming and null handling all show in the items.
        exec("INSERT INTO dept_info (code, name) VALUES ('03', ' 财务科 '), ('01', '办公室'), ('02', '后勤'), "
             "('02', '后勤'), (NULL, '无编码'), ('04', NULL)");
    }
    QComboBox combo_;
};

TEST_F(Fillers, CodeComboItemsAndSelection)
{
    // The NULL code sorts first and leaves only the separating blank before its name. With select
    // on, the wanted code is trimmed and the last duplicate wins, so " 02 " ends at index 4 and
    // not 3. An unknown code such as 99 falls back to the first item, and select off leaves no
    // selection.
    const struct {
        const char* code;
        bool select;
        bool blank;
        bool showCode;
        QStringList items;
        int selected;
    } cases[] = {
        {"", true, true, true, {"", " 无编码", "01 办公室", "02 后勤", "02 后勤", "03 财务科", "04 "}, 0},
        {" 02 ", true, true, true, {"", " 无编码", "01 办公室", "02 后勤", "02 后勤", "03 财务科", "04 "}, 4},
        {"03", true, false, false, {"无编码", "办公室", "后勤", "后勤", "财务科", ""}, 4},
        {"99", true, false, true, {" 无编码", "01 办公室", "02 后勤", "02 后勤", "03 财务科", "04 "}, 0},
        {"03", false, true, true, {"", " 无编码", "01 办公室", "02 后勤", "02 后勤", "03 财务科", "04 "}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        combo_.addItem("left over");
        FillCodeCombo(c.code, &combo_, "code", "name", "dept_info", "", c.select, c.blank, c.showCode);
        EXPECT_EQ(Items(combo_), c.items);
        EXPECT_EQ(combo_.currentIndex(), c.selected);
    }
}

TEST_F(Fillers, ConditionsDistinctAndNames)
{
    // Here the two equal 02 rows give one item, whereas FillCodeCombo keeps both. The NULL code is
    // missing because a comparison with NULL is never true in SQL.
    FillComboFromTable("", &combo_, "code", "name", "dept_info", "code >= ?", true, false, true, {"02"});
    EXPECT_EQ(Items(combo_), (QStringList{"02 后勤", "03 财务科", "04 "}));

    FillNameCombo("03", &combo_, "code", "name", "dept_info", "name <> ?", true, true, {"后勤"});
    EXPECT_EQ(Items(combo_), (QStringList{"", "无编码", "办公室", "财务科"}));
    EXPECT_EQ(combo_.currentIndex(), 3) << "matched by the code column";

    // The quotes belong to the value bound to the question mark, so no code equals it. Pasted into
    // the SQL text, the OR would select every row.
    FillCodeCombo("", &combo_, "code", "name", "dept_info", "code = ?", true, false, true, {"09' OR '1'='1"});
    EXPECT_EQ(combo_.count(), 0);
    EXPECT_EQ(combo_.currentIndex(), -1);
}

TEST_F(Fillers, ListFromSqlOnEitherDatabase)
{
    QListWidget list;
    list.addItem("left over");
    // Codes below 03 in descending order are 02, 02 and 01, so the duplicate stays and 办公室 comes
    // last.
    FillListFromSql(&list, "name", "dept_info", "code < ?", true, "order by code desc", {"03"});
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), "后勤");
    EXPECT_EQ(list.item(2)->text(), "办公室");
    EXPECT_FALSE(SharedRs->isOpen());

    FillListFromSql(&combo_, "copy_id", "copys", "", false, "");
    EXPECT_EQ(Items(combo_), (QStringList{"001"}));
    // Qt makes the first item added to an empty combo current, so -1 has to be set on purpose.
    EXPECT_EQ(combo_.currentIndex(), -1);
}

TEST_F(Fillers, MonthYearAndPeriodLists)
{
    StartMonth = "10";
    CurMonth = "11";
    // The month list runs from StartMonth to December, not just to CurMonth, which only decides
    // the selected item.
    FillMonthCombo(&combo_);
    EXPECT_EQ(Items(combo_), (QStringList{"10", "11", "12"}));
    EXPECT_EQ(combo_.currentText(), "11");
    StartMonth = "03";
    CurMonth = "05";
    FillMonthCombo(&combo_);
    EXPECT_EQ(Items(combo_).join(' '), "03 04 05 06 07 08 09 10 11 12");
    EXPECT_EQ(combo_.currentText(), "05");

    StartYear = 2006;
    StartMonth = "11";
    CurYear = "2007";
    CurMonth = "02";
    FillYearCombo(&combo_);
    EXPECT_EQ(Items(combo_), (QStringList{"2006", "2007"}));
    FillPeriodCombo(&combo_);
    EXPECT_EQ(Items(combo_), (QStringList{"2006.11", "2006.12", "2007.01", "2007.02"}));

    // StartMonth is still 11 from above, so the periods are 2 months of 2005, 24 of 2006 and 2007,
    // and 4 of 2008.
    StartYear = 2005;
    CurYear = "2008";
    CurMonth = "04";
    FillPeriodCombo(&combo_);
    EXPECT_EQ(combo_.count(), 2 + 24 + 4);
    const std::pair<int, const char*> years[] = {
        {2005, "11 12"}, {2006, "01 02 03 04 05 06 07 08 09 10 11 12"}, {2008, "01 02 03 04"},
    };
    // The first year begins at StartMonth, the last one ends at CurMonth, and a year between them
    // has all twelve months.
    for (const auto& [year, months] : years) {
        FillYearMonthCombo(year, &combo_);
        EXPECT_EQ(Items(combo_).join(' '), months) << year;
    }
}

TEST(ItemTexts, CodeAndNameParts)
{
    // The first blank separates code and name, and later blanks stay in the name. Without a blank,
    // the whole text serves as both.
    const struct {
        const char* item;
        const char* code;
        const char* name;
    } cases[] = {
        {"01 办公室", "01", "办公室"},
        {"01 办公 室 ", "01", "办公 室 "},
        {"办公室", "办公室", "办公室"},
        {" 无编码", "", "无编码"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeOfItem(c.item), c.code) << c.item;
        EXPECT_EQ(NameOfItem(c.item), c.name) << c.item;
    }

    QComboBox combo;
    combo.addItems({"", "01 办公室", "02 后勤", "02 后勤二"});
    // The first of two equal codes is taken here, unlike in FillCodeCombo, where the last one
    // wins.
    SelectComboByCode(&combo, "02");
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectComboByCode(&combo, "");
    EXPECT_EQ(combo.currentIndex(), 0);
    // The whole code has to match; being part of 01 is not enough.
    SelectComboByCode(&combo, "1");
    EXPECT_EQ(combo.currentIndex(), -1);
    SelectComboByCode(&combo, "01 ");
    EXPECT_EQ(combo.currentIndex(), -1) << "blanks count";
}

}  // namespace
