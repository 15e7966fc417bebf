#include "PrintFixture.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using test::PrintEngineTest;

namespace {

class RenderTest : public PrintEngineTest {
protected:
    // Lays the report out on A4 with a 2 cm top margin (table top 1134) and renders all
    // its pages, or the range given.
    void Render(int from = 0, int to = 0)
    {
        PrnPageSetup[1] = 2;
        ASSERT_TRUE(PrnLayoutPages(PrnGrid, surface_)) << PrnLayoutFault.toStdString();
        PrnFromPage = from ? from : 1;
        PrnToPage = to ? to : PrnPageCount;
        surface_.StartDoc();
        for (int r = 0; r < PrnPageCount / PrnBandCount; ++r) PrnPrintPage(PrnGrid, surface_, r);
        surface_.EndDoc();
    }
    const SurfaceOp& Text(int page, const QString& text)
    {
        const SurfaceOp* op = surface_.FindText(page, text);
        if (!op) {
            ADD_FAILURE() << "no text " << text.toStdString() << " on page " << page;
            static const SurfaceOp none{};
            return none;
        }
        return *op;
    }
    bool HasLine(int page, double x1, double y1, double x2, double y2)
    {
        for (const SurfaceOp& op : surface_.Lines(page))
            if (op.x1 == x1 && op.y1 == y1 && op.x2 == x2 && op.y2 == y2) return true;
        return false;
    }
    std::unique_ptr<DataTable> grid_;
};

// Heading top 2574, bottom 3174: table top 1134 + titles 900 + row 300 + head line 240.
constexpr double kYT = 2574, kYB = 3174;

}  // namespace

TEST(PrnMacros, Expansion)
{
    const QDateTime at(QDate(2007, 3, 5), QTime(9, 5));
    PrnPageCount = 12;
    const struct {
        const char* typed;
        const char* printed;
    } cases[] = {
        {"[第几页]", " 第3页 "},
        {"[共几页]", " 共12页 "},
        {"[日期]", " 2007年3月5日"},
        {"[时间]", " 9时5分 "},
        {"第[第几页]/[共几页]", "第 第3页 / 共12页 "},
        {"[第几页]x", " 第3页 x"},
        // Not macros: printed as typed, and the scan goes on after them.
        {"[页码]", "[页码]"},
        {"[第几页", "[第几页"},
        {"[x][第几页]", "[x] 第3页 "},
        {"[[第几页]]", "[ 第3页 ]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrnExpandMacros(QString::fromUtf8(c.typed), 3, at), QString::fromUtf8(c.printed)) << c.typed;
    PrnPageCount = 0;
}

TEST_F(PrintEngineTest, HeadTextsKeepClearOfEachOther)
{
    PrnBandLeft = {0, 1000};
    PrnBandRight = {0, 2600};   // a band 1600 wide
    surface_.SetFontSize(10);   // 100 twips a digit
    PrnHeadLeft = QStringLiteral("1234");                // 400
    PrnHeadCenter = QStringLiteral("0123456789");        // 1000
    PrnHeadRight = QStringLiteral("abc");                // 300
    surface_.StartDoc();
    PrnPrintHeadText(surface_, 500, 1000, PrnHeadLeft, 0);
    PrnPrintHeadText(surface_, 500, 1500, PrnHeadCenter, 0);   // 800 is not above 500 + 400
    PrnPrintHeadText(surface_, 500, 2300, PrnHeadRight, 0);    // 1600 - 400 - 300 >= 1
    PrnHeadLeft = QString(20, QLatin1Char('x'));                // 2000, wider than the band
    PrnPrintHeadText(surface_, 900, 1000, PrnHeadLeft, 0);
    surface_.EndDoc();

    const auto texts = surface_.Texts(0);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, QStringLiteral("1234"));
    EXPECT_EQ(texts[1].text, QStringLiteral("abc"));
    EXPECT_EQ(texts[1].x1, 2300);
    EXPECT_EQ(texts[2].text, QString(16, QLatin1Char('x')));
    EXPECT_EQ(texts[2].y1, 900);
}

TEST_F(RenderTest, PageGeometryOfTheWorkedExample)
{
    grid_ = test::MakeGrid({2000, 2000, 2000}, 100);
    test::UseGrid(grid_.get(), {2000, 2000, 2000});
    PrnHeadLeft = QStringLiteral("制表人：张三");
    Render();
    ASSERT_EQ(PrnRowsPerPage, 41);
    EXPECT_EQ(Text(0, PrnHeadLeft).y1, 2334);
    EXPECT_EQ(Text(0, PrnHeadLeft).x1, 1134);
    EXPECT_TRUE(HasLine(0, 1134, kYT, 1134, kYB));   // left border of the heading
    EXPECT_TRUE(HasLine(0, 1134, kYB, 7134, kYB));   // first row line
    EXPECT_TRUE(HasLine(0, 1134, kYB + 300, 7134, kYB + 300));
    // Left-aligned cell text centred in its row: 3174 + 150 - 120.
    EXPECT_EQ(Text(0, QStringLiteral("0,1")).y1, 3204);
    EXPECT_EQ(Text(0, QStringLiteral("0,1")).x1, 3134);
    // One-level captions halfway down the heading.
    EXPECT_EQ(Text(0, QStringLiteral("列1")).y1, (kYT + kYB) / 2 - 120);
    EXPECT_EQ(Text(0, QStringLiteral("列1")).x1, 4134 - 180);
    // The last row page uses the second table top, and draws its rows only.
    const int last = surface_.RecordedPages() - 1;
    EXPECT_TRUE(surface_.FindText(last, QStringLiteral("99,2")));
    const double m = 100 - 41 * 2;   // 18 rows
    EXPECT_TRUE(HasLine(last, 1134, kYB + m * 300, 7134, kYB + m * 300));
    EXPECT_FALSE(HasLine(last, 1134, kYB + (m + 1) * 300, 7134, kYB + (m + 1) * 300));
    EXPECT_TRUE(HasLine(last, 7134, kYB, 7134, kYB + m * 300));
}

TEST_F(RenderTest, PageHeaderFooterAndTitleLines)
{
    grid_ = test::MakeGrid({3000, 3000, 3000, 3000}, 100);   // two bands, three row pages
    test::UseGrid(grid_.get());
    PrnPageHeadParts = {QStringLiteral("[第几页]"), QStringLiteral(" "), QStringLiteral(" ")};
    PrnPageFootParts = {QStringLiteral(" "), QStringLiteral("共[共几页]"), QStringLiteral(" ")};
    PrnTitleTexts = {QStringLiteral(",固定资产明细表,"), QStringLiteral("单位：元,2024年"), QStringLiteral(",,")};
    Render();
    ASSERT_EQ(surface_.RecordedPages(), 6);

    // Header at 1.5 cm, 720 from the paper's left; its rule under it from right to left.
    const SurfaceOp& page2 = Text(1, QStringLiteral(" 第2页 "));
    EXPECT_EQ(page2.x1, 720);
    EXPECT_EQ(page2.y1, 850);
    EXPECT_TRUE(HasLine(1, 11906 - 720, 850 + 180 + 10, 720, 850 + 180 + 10));
    // Footer centred on its trimmed width, 1.5 cm above the bottom edge.
    const QString foot = QStringLiteral("共 共6页 ");
    EXPECT_EQ(Text(0, foot).y1, 16838 - 850.5);
    EXPECT_EQ(Text(0, foot).x1, std::floor(11906 / 2.0 - (3 * 180 + 2 * 90) / 2.0));

    // Titles on the first band only: the centre part centred over the band.
    EXPECT_EQ(Text(0, QStringLiteral("固定资产明细表")).y1, 1134);
    EXPECT_EQ(Text(0, QStringLiteral("固定资产明细表")).x1, std::floor((1134 + 10134) / 2.0 - 7 * 300 / 2.0));
    // "left,rest": the rest centred, nothing at the right.
    EXPECT_EQ(Text(0, QStringLiteral("单位：元")).x1, 1134);
    EXPECT_EQ(Text(0, QStringLiteral("2024年")).y1, 1434);
    EXPECT_FALSE(surface_.FindText(1, QStringLiteral("固定资产明细表")));
    EXPECT_TRUE(surface_.FindText(2, QStringLiteral("固定资产明细表")));
    // Heading and body stand at the same height on every band.
    EXPECT_TRUE(HasLine(1, 1134, kYT, 1134, kYB));

    // All parts blank: no rule.
    test::ResetPrintEngine();
    test::UseGrid(grid_.get());
    Render(1, 1);
    for (const SurfaceOp& line : surface_.Lines(0)) EXPECT_GE(line.y1, kYT);
}

TEST_F(RenderTest, HeadTextsByBand)
{
    grid_ = test::MakeGrid({3000, 3000, 3000, 3000}, 10);   // two bands
    test::UseGrid(grid_.get());
    PrnHeadLeft = QStringLiteral("左");
    PrnHeadCenter = QStringLiteral("中");
    PrnHeadRight = QStringLiteral("右");
    Render();
    EXPECT_TRUE(surface_.FindText(0, QStringLiteral("左")));
    EXPECT_TRUE(surface_.FindText(0, QStringLiteral("中")));
    EXPECT_FALSE(surface_.FindText(0, QStringLiteral("右")));
    EXPECT_FALSE(surface_.FindText(1, QStringLiteral("左")));
    EXPECT_EQ(Text(1, QStringLiteral("右")).x1, 4134 - 240);

    PrnTitleColCount = 1;   // repeated columns: left and right on every page, no centre
    Render();
    for (int page = 0; page < surface_.RecordedPages(); ++page) {
        EXPECT_TRUE(surface_.FindText(page, QStringLiteral("左"))) << page;
        EXPECT_TRUE(surface_.FindText(page, QStringLiteral("右"))) << page;
        EXPECT_FALSE(surface_.FindText(page, QStringLiteral("中"))) << page;
    }
}

TEST_F(RenderTest, TwoLevelHeadingInBandAndTitleBlocks)
{
    grid_ = test::MakeGrid({1500, 1500, 1500, 1500, 1500, 1500}, 5);
    PrnGrid = grid_.get();
    PrnAddTitleGroup(2, 4, QStringLiteral("原值"),
                     QStringList{QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("余额")});
    PrnLoadTitleColumns();
    test::UseGrid(grid_.get());
    Render();
    // Band block: level line and separators at yT + HH / 2, caption in the upper half,
    // sub-captions in the lower half, each centred over its column.
    const double level = kYT + 300;
    EXPECT_TRUE(HasLine(0, 4134, level, 8634, level));
    for (double x : {5634.0, 7134.0, 8634.0}) EXPECT_TRUE(HasLine(0, x, level, x, kYB)) << x;
    EXPECT_EQ(Text(0, QStringLiteral("原值")).y1, 2604);
    EXPECT_EQ(Text(0, QStringLiteral("原值")).x1, (4134 + 8634) / 2.0 - 240);
    EXPECT_EQ(Text(0, QStringLiteral("贷方")).y1, 2904);
    EXPECT_EQ(Text(0, QStringLiteral("贷方")).x1, 7134 - 750 - 240);
    EXPECT_FALSE(HasLine(0, 2634, level, 2634, kYB));   // no separators outside the group

    // The same group among repeated columns: the level line one row down from the top.
    PrnTitleColCount = 5;
    Render();
    EXPECT_TRUE(HasLine(0, 4134, kYT + 300, 8634, kYT + 300));
    EXPECT_EQ(Text(0, QStringLiteral("原值")).y1, 2634);
    EXPECT_EQ(Text(0, QStringLiteral("余额")).y1, 2904);
}

TEST_F(RenderTest, GroupsCutByBandsAndTitleColumns)
{
    // Room 9638: columns 0..3 fit, column 4 opens band 2 inside the group 2..4.
    grid_ = test::MakeGrid({2000, 2000, 2000, 2000, 2000}, 5);
    PrnGrid = grid_.get();
    PrnAddTitleGroup(2, 4, QStringLiteral("原值"),
                     QStringList{QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("余额")});
    PrnLoadTitleColumns();
    test::UseGrid(grid_.get(), {2000, 2000, 2000, 2000, 2000});
    Render();
    ASSERT_EQ(PrnBandCount, 2);
    EXPECT_EQ(Text(0, QStringLiteral("原值")).x1, (5134 + 9134) / 2.0 - 240);   // over columns 2..3
    EXPECT_FALSE(surface_.FindText(0, QStringLiteral("余额")));
    EXPECT_EQ(Text(1, QStringLiteral("原值")).x1, (1134 + 3134) / 2.0 - 240);   // again over column 4
    EXPECT_EQ(Text(1, QStringLiteral("余额")).y1, 2904);
    const auto full = surface_.Page(1).ops.size();

    // Printing page 2 alone draws the same heading on it.
    Render(2, 2);
    ASSERT_EQ(surface_.RecordedPages(), 1);
    EXPECT_EQ(surface_.Page(0).ops.size(), full);
    EXPECT_EQ(Text(0, QStringLiteral("原值")).x1, (1134 + 3134) / 2.0 - 240);

    // Title columns 0..2 cut the group: band 1 takes the whole group into its title block,
    // later bands only its first column, captioned again.
    PrnTitleColCount = 3;
    for (int c = 0; c < 5; ++c) PrnColWidths[size_t(c)] = 1500;
    PrnColWidths[3] = 3000;
    PrnColWidths[4] = 3000;
    Render();
    ASSERT_EQ(PrnBandCount, 2);   // room 5138: column 3 in band 1, column 4 in band 2
    EXPECT_EQ(Text(0, QStringLiteral("原值")).x1, (4134 + 11634) / 2.0 - 240);   // title block 0..4
    EXPECT_TRUE(HasLine(0, 4134, kYT + 300, 11634, kYT + 300));
    EXPECT_EQ(Text(1, QStringLiteral("原值")).x1, (4134 + 5634) / 2.0 - 240);   // only column 2 repeated
    EXPECT_TRUE(surface_.FindText(1, QStringLiteral("借方")));
    EXPECT_FALSE(surface_.FindText(1, QStringLiteral("贷方")));
    EXPECT_EQ(Text(1, QStringLiteral("余额")).x1, 8634 - 1500 - 240);   // band block: column 4
}

TEST_F(RenderTest, BodyCellTexts)
{
    // Right edges of the columns: 2334, 3534, 4734, 5934, 7134.
    grid_ = test::MakeGrid({1200, 1200, 1200, 1200, 1200}, 1);
    grid_->setColAlignment(0, 2);
    grid_->setColFormat(0, QStringLiteral("##,##b.00"));
    grid_->setColAlignment(1, 2);
    grid_->setColFormat(1, QStringLiteral("##,###.00"));
    grid_->setColDataType(2, DataTable::dtDateTime);
    grid_->setColAlignment(3, 1);
    test::UseGrid(grid_.get());
    const struct {
        const char* cells[5];
        bool titleBlock;
        std::vector<std::pair<const char*, double>> texts;   // text and its x
    } cases[] = {
        // Band block: formatted amounts end 30 from the right edge, ".50" gets its "0",
        // "0" prints only in a date column, left texts start at the left edge.
        {{"1234.5", "0.5", "0", "0", "  中  "}, false,
         {{"1,234.50", 2334 - 30 - 960}, {"0.50", 3534 - 30 - 480}, {"0", 3534}, {"中", 5934}}},
        // Title block: 100 from the edge, no "0" before "."; a centred "0" stays.
        {{"1234.5", "0.5", "0", "0", "  中  "}, true,
         {{"1,234.50", 2334 - 100 - 960}, {".50", 3534 - 100 - 360}, {"0", 3534}, {"0", 5934 - 600 - 60}, {"中", 5934}}},
        // Title block: a zero is formatted too.
        {{"0", "0", "", "", ""}, true, {{"0.00", 2334 - 100 - 480}, {".00", 3534 - 100 - 360}}},
        // Band block: a zero amount is left out, a text in an amount column prints as it is.
        {{"0", "abc", " ", "1", "x"}, false, {{"abc", 3534 - 30 - 360}, {"1", 5934 - 600 - 60}, {"x", 5934}}},
        // An exact total prints as the grid shows it, on its decimal value.
        {{"4899999999951.305", "0", "", "", ""}, false, {{"4,899,999,999,951.31", 2334 - 30 - 2400}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells[0] << " " << c.cells[1] << (c.titleBlock ? " title" : " band"));
        QStringList row;
        for (const char* cell : c.cells) row << QString::fromUtf8(cell);
        grid_->setRows(0);
        grid_->AddRow(row);
        PrnTitleColCount = c.titleBlock ? 5 : 0;
        Render();
        std::vector<SurfaceOp> cells;
        for (const SurfaceOp& op : surface_.Texts(0))
            if (op.y1 == 3204) cells.push_back(op);
        ASSERT_EQ(cells.size(), c.texts.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].text, QString::fromUtf8(c.texts[i].first));
            EXPECT_EQ(cells[i].x1, c.texts[i].second) << c.texts[i].first;
        }
    }

    // An unprinted column shows nothing and takes no room.
    grid_->setRows(0);
    grid_->AddRow({QStringLiteral("5"), QStringLiteral("7"), QString(), QString(), QString()});
    PrnTitleColCount = 0;
    PrnColPrinted[0] = false;
    Render();
    EXPECT_FALSE(surface_.FindText(0, QStringLiteral("5.00")));
    EXPECT_EQ(Text(0, QStringLiteral("7.00")).x1, 1134 + 1200 - 30 - 480);
}

TEST_F(RenderTest, WrappedLeftTextsShareTheRow)
{
    grid_ = test::MakeGrid({1200, 1200, 1200}, 1);
    grid_->setRows(0);
    grid_->AddRow({QStringLiteral("一二三四五六七八九"), QStringLiteral("甲"), QStringLiteral("乙")});
    grid_->setColAlignment(2, 1);
    test::UseGrid(grid_.get());
    PrnFonts[4].size = 9;   // lines 180 high, characters 180 wide: six to a column of 1200
    PrnRowHeight = 400;     // two lines fit
    Render();
    const double top = 1134 + 900 + 400 + 240 + 600;
    EXPECT_EQ(Text(0, QStringLiteral("一二三四五六")).y1, top + 10);
    EXPECT_EQ(Text(0, QStringLiteral("七八九")).y1, top + 210);
    EXPECT_EQ(Text(0, QStringLiteral("甲")).y1, top + 110);
    EXPECT_EQ(Text(0, QStringLiteral("甲")).x1, 2334);

    // A long text is measured once, not once for every character.
    const int shortText = surface_.Measurements();
    grid_->setCellText(0, 0, QString(90, QChar(u'字')));
    Render();
    EXPECT_EQ(surface_.Measurements() - shortText, shortText);

    // A row lower than a line shows no left-aligned text; centred text still prints.
    PrnRowHeight = 150;
    Render();
    EXPECT_FALSE(surface_.FindText(0, QStringLiteral("甲")));
    EXPECT_TRUE(surface_.FindText(0, QStringLiteral("乙")));
}

TEST_F(RenderTest, PageRangeAcrossRowPages)
{
    grid_ = test::MakeGrid({3000, 3000, 3000, 3000}, 100);   // 2 bands x 3 row pages
    test::UseGrid(grid_.get());
    PrnPageSetup[1] = 2;
    ASSERT_TRUE(PrnLayoutPages(grid_.get(), surface_));
    PrnPageHeadParts[0] = QStringLiteral("[第几页]");
    PrnFromPage = 3;
    PrnToPage = 4;
    surface_.StartDoc();
    PrnPrintPage(grid_.get(), surface_, 0);
    EXPECT_EQ(surface_.PageCount(), 1);
    EXPECT_TRUE(surface_.Page(0).ops.empty());
    PrnPrintPage(grid_.get(), surface_, 1);
    EXPECT_EQ(surface_.PageCount(), 2);
    PrnPrintPage(grid_.get(), surface_, 2);
    EXPECT_EQ(surface_.PageCount(), 2);
    surface_.EndDoc();
    EXPECT_TRUE(surface_.FindText(0, QStringLiteral(" 第3页 ")));
    EXPECT_TRUE(surface_.FindText(1, QStringLiteral(" 第4页 ")));
    EXPECT_TRUE(surface_.FindText(0, QStringLiteral("41,0")));   // row page 1 starts at row 41

    // A range past the end prints the last page and no blank one after it.
    Render(5, 99);
    EXPECT_EQ(surface_.RecordedPages(), 2);
}
