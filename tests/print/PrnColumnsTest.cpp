/*
 * Checks how grid headings and title groups turn into the column entries a report is printed with.
 * A test fills a grid or adds groups, runs a loader or an import, and compares the resulting list
 * as text made by Describe. The lists are engine globals, so groups have to be added before
 * PrnLoadTitleColumns reads them, and scenarios that must not see each other's groups are parted
 * by ResetPrintEngine. PrnGrid only points at a grid that the test itself owns.
 */
#include "PrintFixture.h"
#include "print/TableTitle.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using test::PrintEngineTest;

namespace {

QStringList Subs(std::initializer_list<const char*> texts)
{
    QStringList l;
    for (const char* t : texts) l << QString::fromUtf8(t);
    return l;
}

// "from-to caption [subs]" of every entry, for comparing whole lists at once.
QStringList Describe(const std::vector<PrnColumnEntry>& entries)
{
    QStringList out;
    // Joining with '|' keeps empty sub-titles visible. The list runs one longer than the columns
    // spanned: one column without sub-titles reads [|], three columns with a, b and c read
    // [a|b|c|].
    for (const PrnColumnEntry& e : entries)
        out << QStringLiteral("%1-%2 %3 [%4]").arg(e.from).arg(e.to).arg(e.caption, e.subCaptions.join('|'));
    return out;
}

}  // namespace

TEST_F(PrintEngineTest, GridColumnsOneEntryEach)
{
    auto grid = test::MakeGrid({1500, 1500, 1500, 1500, 1500}, 1);
    // This loader leaves the line break inside the caption; PrnLoadTitleColumns splits the same
    // heading into caption and sub-title.
    grid->setHeading(3, QStringLiteral("本期\r\n增加"));
    PrnGrid = grid.get();
    PrnLoadGridColumns();
    EXPECT_EQ(PrnColCount, 5);
    EXPECT_EQ(Describe(PrnColumns), (QStringList{"0-0 列0 [|]", "1-1 列1 [|]", "2-2 列2 [|]", "3-3 本期\r\n增加 [|]",
                                                 "4-4 列4 [|]"}));
}

TEST_F(PrintEngineTest, TitleColumnsFromGroups)
{
    const struct {
        const char* name;
        int cols;
        std::function<void()> groups;
        QStringList expected;
    } cases[] = {
        {"groups from column 0", 5,
         [] {
             // The groups cover all five columns, so no grid heading shows. The 0-0 entry without
             // a caption that ends the expected list is the placeholder.
             PrnAddTitleGroup(0, 0, QStringLiteral("年"), std::nullopt);
             PrnAddTitleGroup(1, 1, QStringLiteral("月"), std::nullopt);
             PrnAddTitleGroup(2, 4, QStringLiteral("原值"), Subs({"借方金额", "贷方金额", "余额"}));
         },
         {"0-0 年 [|]", "1-1 月 [|]", "2-4 原值 [借方金额|贷方金额|余额|]", "0-0  []"}},
        {"leading and trailing columns", 12,
         [] {
             // Columns 0 to 4 lie before the first group and take their captions from the grid.
             PrnAddTitleGroup(5, 7, QStringLiteral("甲"), Subs({"a", "b", "c"}));
             PrnAddTitleGroup(8, 10, QStringLiteral("乙"), Subs({"d", "e", "f"}));
             PrnAddTitleGroup(11, 11, QStringLiteral("丙"), std::nullopt);
         },
         {"0-0 列0 [|]", "1-1 列1 [|]", "2-2 本期 [增加|]", "3-3 列3 [|]", "4-4 列4 [|]", "5-7 甲 [a|b|c|]",
          "8-10 乙 [d|e|f|]", "11-11 丙 [|]", "0-0  []"}},
        // The column between the groups splits its caption at the line break.
        {"column between groups", 6,
         [] {
             PrnAddTitleGroup(0, 1, QStringLiteral("期初"), Subs({"原值", "折旧"}));
             PrnAddTitleGroup(3, 4, QStringLiteral("期末"), Subs({"原值", "折旧"}));
         },
         {"0-1 期初 [原值|折旧|]", "2-2 本期 [增加|]", "3-4 期末 [原值|折旧|]", "5-5 列5 [|]", "0-0  []"}},
        // A short list of sub-titles is padded with empty ones.
        {"short sub-titles", 3,
         [] { PrnAddTitleGroup(0, 2, QStringLiteral("合计"), Subs({"原值"})); },
         {"0-2 合计 [原值|||]", "0-0  []"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the groups of one case would still be there in the next, and PrnGrid would
        // point at the grid destroyed with the previous pass.
        test::ResetPrintEngine();
        auto grid = test::MakeGrid(std::vector<int>(size_t(c.cols), 1500), 1);
        // Shows only where no group covers column 2: the second and third cases split it, the
        // first and last hide it.
        grid->setHeading(2, QStringLiteral("本期\r\n增加"));
        PrnGrid = grid.get();
        c.groups();
        PrnLoadTitleColumns();
        EXPECT_EQ(PrnColCount, c.cols);
        EXPECT_EQ(Describe(PrnColumns), c.expected);
    }
}

// Order matters for a group on column 0 alone: added first it is kept, added once the placeholder
// exists it is dropped.
TEST_F(PrintEngineTest, TitleGroupsAreKeptOnce)
{
    PrnAddTitleGroup(1, 2, QStringLiteral("原值"), Subs({"借", "贷"}));
    PrnAddTitleGroup(1, 2, QStringLiteral("原值"), Subs({"借", "贷"}));
    ASSERT_EQ(PrnTitleGroups.size(), 2u);   // one group and the placeholder
    // Column 0 alone arrives late: the placeholder (0..0) already stands for it.
    PrnAddTitleGroup(0, 0, QStringLiteral("序号"), std::nullopt);
    EXPECT_EQ(PrnTitleGroups.size(), 2u);
    // A new group goes in ahead of the placeholder, which stays last.
    PrnAddTitleGroup(3, 3, QStringLiteral("备注"), std::nullopt);
    EXPECT_EQ(Describe(PrnTitleGroups), (QStringList{"1-2 原值 [借|贷|]", "3-3 备注 [|]", "0-0  []"}));

    // Without groups the title list is the grid's own.
    test::ResetPrintEngine();
    auto grid = test::MakeGrid({1500, 1500}, 1);
    PrnGrid = grid.get();
    PrnLoadTitleColumns();
    EXPECT_EQ(Describe(PrnColumns), (QStringList{"0-0 列0 [|]", "1-1 列1 [|]"}));
}

TEST_F(PrintEngineTest, ImportTableTitleStartsAFreshList)
{
    auto grid = test::MakeGrid({1500, 1500, 1500, 1500, 1500}, 1);
    TableTitle title(grid.get());
    // The import splits this caption at the line break, giving 原值 with the sub-title 合计.
    title.add(QStringLiteral("原值\r\n合计"), 0, 0);
    title.add(QStringLiteral("本期"), 1, 2, Subs({"增加", "减少"}));
    title.add(QStringLiteral("备注"), 3, 4);
    PrnAddTitleGroup(7, 9, QStringLiteral("上一窗口"), std::nullopt);   // left over from another window

    PrnImportTableTitle(title);
    EXPECT_EQ(Describe(PrnTitleGroups),
              (QStringList{"0-0 原值 [合计|]", "1-2 本期 [增加|减少|]", "3-4 备注 [|]", "0-0  []"}));
    // The import ran with PrnGrid still null, working from the title; the loader needs the grid.
    PrnGrid = grid.get();
    PrnLoadTitleColumns();
    EXPECT_EQ(Describe(PrnColumns),
              (QStringList{"0-0 原值 [合计|]", "1-2 本期 [增加|减少|]", "3-4 备注 [|]", "0-0  []"}));

    title.Clear();
    // An empty title has to leave the flag false even after a filled one was imported.
    PrnImportTableTitle(title);
    EXPECT_FALSE(PrnHasTitleGroups);
}
