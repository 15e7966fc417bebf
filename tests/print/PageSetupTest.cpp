/*
 * Checks page setup at two levels: PageSettings, which holds the choices and validates them, and
 * frmPSetup, the window over it. Loading a report fills the Prn globals from the stored format and
 * the grid; PageSettings::Load copies them, TestSetup returns the first fault or none, and
 * GetSetup writes the result to the database, the globals, the printer and the surface. The tests
 * therefore change globals after loading the report but before the settings or window are built.
 * Distances are typed in centimetres and laid out in twips, at 567 to the centimetre.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include "PrintFixture.h"
#include "platform/FlexGrid.h"
#include "platform/PrinterSurface.h"
#include "platform/SurfacePreview.h"
#include "print/PageSettings.h"
#include "print/frmBPrint.h"
#include "print/frmBPrnView.h"
#include "print/frmPSetup.h"
#include "shell/DataAccess.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using test::PrintFormatTest;

namespace {

constexpr double A4W = 11906, A4H = 16838;

// A report of six columns of 1500 twips, loaded as the print dialog loads it, on A4
// portrait with the default format's margins (2.5, 2.5, 2, 2; header and footer 1.5).
class PageSetupTest : public PrintFormatTest {
protected:
    // PrnGrid is a plain pointer to the grid that the fixture owns. PrnReportName is also the key
    // by which the format and width rows are found, so it has to be set before Load.
    void SetUp() override
    {
        PrintFormatTest::SetUp();
        grid_ = test::MakeGrid(std::vector<int>(6, 1500), 60);
        PrnGrid = grid_.get();
        PrnReportName = QStringLiteral("资产汇总表");
    }
    // The format is opened first, then the columns, then the report is set up on the surface.
    // Calling it again stands for the next opening of the dialog and picks up changes made to the
    // grid or the stored format since. With titleColumns the names come from the title groups as
    // well as the headings.
    void Load(bool titleColumns = false)
    {
        PrnOpenFormat(PrnReportName);
        if (titleColumns)
            PrnLoadTitleColumns();
        else
            PrnLoadGridColumns();
        PrnInitReport(surface_);
    }
    // The column name goes into the SQL text because an identifier cannot be bound as a parameter;
    // the report name is bound.
    QVariant Column(const char* name)
    {
        return DataConn->Scalar(QStringLiteral("select %1 from PrnFormat where for_id = ?").arg(QString::fromLatin1(name)),
                                {PrnReportName});
    }
    // Rows are keyed by grid column, not by the position in the list of visible columns, and the
    // number is passed as text.
    QVariant StoredWidth(int col)
    {
        return DataConn->Scalar(QStringLiteral("select ColWidth from PrnColsWidth where for_id = ? and for_no = ?"),
                                {PrnReportName, QString::number(col)});
    }
    QStringList Names(const PageSettings& s)
    {
        QStringList names;
        for (const PageColumn& c : s.Columns) names << c.name;
        return names;
    }
    std::unique_ptr<DataTable> grid_;
};

}  // namespace

TEST(PageSettingsStatic, DistancesAndMiniature)
{
    // The zero before the point is dropped, so 0.5 becomes ".5", but a plain 0 stays "0".
    const struct {
        double cm;
        const char* text;
    } texts[] = {{0.5, ".5"}, {2, "2"}, {1.25, "1.25"}, {0, "0"}, {100, "100"}, {2.54, "2.54"}, {1.1, "1.1"}};
    for (const auto& t : texts) EXPECT_EQ(PageSettings::DistanceText(t.cm), QString::fromLatin1(t.text)) << t.cm;

    // The longer side takes the box less 200, and the other follows the page's proportions,
    // truncated: 2800 * 11906 / 16838 gives 1979.
    const auto portrait = PageSettings::Fit(QSizeF(A4W, A4H), 3000);
    EXPECT_EQ(portrait.height, 2800);
    EXPECT_EQ(portrait.width, int(2800 * A4W / A4H));
    const auto landscape = PageSettings::Fit(QSizeF(A4H, A4W), 3000);
    EXPECT_EQ(landscape.width, 2800);
    EXPECT_EQ(landscape.height, int(2800 * A4W / A4H));
}

TEST_F(PageSetupTest, PapersThePrinterTakesAndTurningThePage)
{
    // Given out of order on purpose: the codes are listed ascending, so PaperIndex 1 means the
    // second entry, code 9, and not a paper code.
    SystemPrinter().Papers = {9, 1};
    Load();
    PageSettings s;
    s.Load(surface_);
    EXPECT_EQ(s.PaperCodes, (std::vector<int>{1, 9}));
    EXPECT_EQ(s.PaperIndex, 1);
    EXPECT_EQ(s.CurOrient, 0);
    EXPECT_EQ(s.Page, QSizeF(A4W, A4H));
    EXPECT_TRUE(s.CentreH);   // the default format centres across

    // Returns true only when the orientation changes. Turning the page swaps its sides and clears
    // the centring; choosing the same orientation again returns false.
    EXPECT_TRUE(s.ChooseOrientation(1));
    EXPECT_EQ(s.Page, QSizeF(A4H, A4W));
    EXPECT_FALSE(s.CentreH);
    EXPECT_FALSE(s.ChooseOrientation(1));
    s.ChoosePaper(0, surface_);
    EXPECT_EQ(s.Page, QSizeF(15840, 12240));   // Letter lying
    EXPECT_EQ(surface_.PaperSize(), 9);          // measured, not changed
    EXPECT_EQ(surface_.Orientation(), 0);

    // The window loads its own settings from the globals, so it opens upright on A4 in spite of
    // the changes made to s.
    frmPSetup w(&surface_);
    ASSERT_EQ(w.PaperCombo->count(), 2);
    EXPECT_EQ(w.PaperCombo->itemText(0), PrnPaperNames[1]);
    EXPECT_EQ(w.PaperCombo->currentText(), QStringLiteral(" A4, 21 x 29.7 厘米"));
    EXPECT_TRUE(w.OpnOrient[0]->isChecked());
    // isVisibleTo works although the window is never shown; isVisible would be false for both
    // pictures.
    EXPECT_TRUE(w.ImgOrient[0]->isVisibleTo(&w));
    EXPECT_FALSE(w.ImgOrient[1]->isVisibleTo(&w));
    w.ChkVMid->click();
    w.OpnOrient[1]->click();
    EXPECT_FALSE(w.ChkHMid->isChecked());
    EXPECT_FALSE(w.ChkVMid->isChecked());
    EXPECT_TRUE(w.ImgOrient[1]->isVisibleTo(&w));
    EXPECT_GT(w.PicPaper->width(), w.PicPaper->height());
}

TEST_F(PageSetupTest, RangeGuardPutsTheOpeningValueBack)
{
    Load();
    // Index 0 is the scale, 1 to 4 the top, bottom, left and right margins, 5 the header and 6 the
    // footer distance.
    PrnPageSetup[3] = 0.5;
    PageSettings s;
    s.Load(surface_);
    EXPECT_EQ(s.Distances[3], QStringLiteral(".5"));
    EXPECT_EQ(s.Distances[0], QStringLiteral("100"));
    s.Distances[2] = QString();   // counts as 0
    // Exactly 20 is still accepted. The scale of 100 at index 0 is not held to this limit.
    s.Distances[4] = QStringLiteral("20");
    EXPECT_EQ(s.GuardDistances(), -1);
    s.Distances[1] = QStringLiteral("25");
    s.Distances[6] = QStringLiteral("30");
    // Each call repairs one box, the first out of range, and returns its index: first 1, then 6 on
    // the next call. The value put back is the one loaded, not a limit.
    EXPECT_EQ(s.GuardDistances(), 1);
    EXPECT_EQ(s.Distances[1], QStringLiteral("2.5"));
    EXPECT_EQ(s.GuardDistances(), 6);
    EXPECT_EQ(s.Distances[6], QStringLiteral("1.5"));
}

TEST_F(PageSetupTest, ListedColumns)
{
    // The line break in a heading is removed in the listed name.
    grid_->setHeading(0, QStringLiteral("资产\r\n编号"));
    grid_->setHeading(5, QStringLiteral("备注"));
    grid_->setColHidden(4, true);
    PrnAddTitleGroup(1, 3, QStringLiteral("原值"), QStringList{QStringLiteral("期初"), QStringLiteral("增加"), QStringLiteral("减少")});
    Load(true);
    PageSettings s;
    s.Load(surface_);
    EXPECT_EQ(Names(s), (QStringList{QStringLiteral("资产编号"), QStringLiteral("原值--期初"), QStringLiteral("原值--增加"),
                                     QStringLiteral("原值--减少"), QStringLiteral("备注")}));
    // Maps each listed row to its grid column. It has one entry more than the grid's six columns,
    // and the unused tail is 0, so the zeros at the end do not mean column 0; Columns.size() tells
    // how many entries count.
    EXPECT_EQ(s.RowColIndex, (std::vector<int>{0, 1, 2, 3, 5, 0, 0}));
    // The width keeps its full precision, about 2.6455 cm; only the window's grid rounds what it
    // displays to 2.6.
    EXPECT_DOUBLE_EQ(s.Columns[4].width.toDouble(), 1500 / 567.0);
    EXPECT_TRUE(s.Columns[4].printed);

    // A hidden column inside a group still counts its place.
    grid_->setColHidden(2, true);
    Load(true);
    s.Load(surface_);
    EXPECT_EQ(Names(s), (QStringList{QStringLiteral("资产编号"), QStringLiteral("原值--期初"), QStringLiteral("原值--减少"),
                                     QStringLiteral("备注")}));
    EXPECT_EQ(s.RowColIndex, (std::vector<int>{0, 1, 3, 5, 0, 0, 0}));

    frmPSetup w(&surface_);
    // Row 0 holds the headings, so listed column n is on row n + 1. Column 0 is the tick, 1 the
    // name and 2 the width.
    ASSERT_EQ(w.WidDT->Rows(), 5);
    EXPECT_EQ(w.WidDT->TextMatrix(0, 2), QStringLiteral("列宽"));
    EXPECT_EQ(w.WidDT->TextMatrix(2, 1), QStringLiteral("原值--期初"));
    EXPECT_EQ(w.WidDT->TextDisplay(2, 2), QStringLiteral("2.6"));
    EXPECT_EQ(w.WidDT->item(2, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(w.LstItem->count(), 4);
}

TEST_F(PageSetupTest, TitleColumns)
{
    // With grid column 1 hidden, the listed columns are 0, 2, 3, 4 and 5, so list positions and
    // grid columns differ from the second on.
    grid_->setColHidden(1, true);
    Load();
    PageSettings s;
    s.Load(surface_);
    EXPECT_TRUE(s.NoTitleColumns);
    // Clears every tick first, to show that title columns are ticked again by force: an end of 3
    // brings back the first three and leaves the fourth off.
    s.SetAllPrinted(false);
    s.UntickNoTitle();
    EXPECT_EQ(s.TitleEnd, QStringLiteral("1"));
    s.TitleEnd = QStringLiteral("3");
    EXPECT_FALSE(s.LeaveTitleEnd());
    const std::vector<bool> printed{s.Columns[0].printed, s.Columns[1].printed, s.Columns[2].printed, s.Columns[3].printed};
    EXPECT_EQ(printed, (std::vector<bool>{true, true, true, false}));

    for (const char* bad : {"", "5", "9"}) {   // five listed columns: five would leave none
        s.TitleEnd = QString::fromLatin1(bad);
        const auto fault = s.LeaveTitleEnd();
        ASSERT_TRUE(fault) << bad;
        EXPECT_EQ(fault->text, QStringLiteral("标题列数无效！请重新设定。"));
        EXPECT_EQ(fault->title, QStringLiteral("设置错误信息"));
        // A refused entry goes back to 1, not to the last good value of 3.
        EXPECT_EQ(s.TitleEnd, QStringLiteral("1"));
    }

    // Two listed columns stand for grid columns 0 and 2: three grid columns repeat.
    s.TitleEnd = QStringLiteral("2");
    ASSERT_FALSE(s.TestSetup(surface_));
    s.GetSetup(surface_);
    EXPECT_EQ(PrnTitleColCount, 3);
    EXPECT_EQ(Column("TitleColsNumber").toInt(), 3);

    // Reading back reverses the count: of the three stored grid columns one is hidden, so the box
    // shows 2.
    Load();
    PageSettings again;
    again.Load(surface_);
    EXPECT_FALSE(again.NoTitleColumns);
    EXPECT_EQ(again.TitleEnd, QStringLiteral("2"));
}

TEST_F(PageSetupTest, ChecksOfOk)
{
    Load();
    // Each case breaks one rule of the loaded A4 setup. Margins of 15 and 15 make 30 cm on a page
    // of 29.7; a header at 3 or a footer at 2.6 passes its margin of 2.5; a title end of 6 leaves
    // none of the six columns over; and 25 cm is 14175 twips against a page 11906 wide. Field and
    // index tell the window where to put the cursor.
    const struct {
        const char* what;
        std::function<void(PageSettings&)> change;
        const char* text;   // nullptr: passes
        const char* title;
        PageFault::Field field;
        int index;
    } cases[] = {
        {"as loaded", [](PageSettings&) {}, nullptr, "", PageFault::Distance, 0},
        {"20 cm guard", [](PageSettings& s) { s.Distances[4] = QStringLiteral("20.5"); }, "无效设置数值！", "错误信息", PageFault::Distance, 4},
        {"taller than the page", [](PageSettings& s) { s.Distances[1] = s.Distances[2] = QStringLiteral("15"); },
         "上，下边距当前设置无效，请重新设置！", "设置错误", PageFault::Distance, 1},
        {"header below the top margin", [](PageSettings& s) { s.Distances[5] = QStringLiteral("3"); },
         "页眉距当前设置无效，请重新设置！", "设置错误", PageFault::Distance, 5},
        {"footer above the bottom margin", [](PageSettings& s) { s.Distances[6] = QStringLiteral("2.6"); },
         "页脚距当前设置无效，请重新设置！", "设置错误", PageFault::Distance, 6},
        {"title end", [](PageSettings& s) { s.UntickNoTitle(); s.TitleEnd = QStringLiteral("6"); },
         "标题列数无效！请重新设定。", "设置错误信息", PageFault::TitleEnd, 0},
        {"a column too wide, printed or not",
         [](PageSettings& s) { s.Columns[2].printed = false; s.Columns[2].width = QStringLiteral("25"); },
         "当前设置不适于指定纸张大小，请重新设置。", "设置错误", PageFault::Width, 2},
        {"nothing printed", [](PageSettings& s) { s.SetAllPrinted(false); }, "所选打印范围无效！必须重新设置。", "错误信息",
         PageFault::Columns, 0},
    };
    for (const auto& c : cases) {
        // Loaded anew for each case, so one change does not reach the next.
        PageSettings s;
        s.Load(surface_);
        c.change(s);
        const auto fault = s.TestSetup(surface_);
        if (!c.text) {
            EXPECT_FALSE(fault) << c.what;
            continue;
        }
        ASSERT_TRUE(fault) << c.what;
        EXPECT_EQ(fault->text, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(fault->title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(fault->field, c.field) << c.what;
        EXPECT_EQ(fault->index, c.index) << c.what;
    }
}

TEST_F(PageSetupTest, UsableWidthWithAndWithoutCentring)
{
    Load();
    PageSettings s;
    s.Load(surface_);
    // The margins are made unequal so that the two rules give different widths: 850.5 twips on the
    // left and 5670 on the right.
    s.Distances[3] = QStringLiteral("1.5");
    s.Distances[4] = QStringLiteral("10");
    // Each pair lies on either side of a limit. Centred, 17.99 cm is 10200.33 twips and fits in
    // 10205, while 18 cm is 10206 and does not. Uncentred, 9.49 cm is 5380.83 against 5385.5, and
    // 9.5 cm is 5386.5. Beside the title column, 15.35 cm is 8703.45 against 8705, and 15.36 cm is
    // 8709.12.
    const struct {
        bool centre;
        int titleEnd;   // 0: none
        const char* width;
        bool fits;
    } cases[] = {
        // Centred: the page less twice the smaller margin, 11906 - 1701 = 10205.
        {true, 0, "17.99", true},
        {true, 0, "18", false},
        // Not centred: the page less both margins, 11906 - 6520.5 = 5385.5.
        {false, 0, "9.49", true},
        {false, 0, "9.5", false},
        // One title column of 1500 twips: 8705 left when centred.
        {true, 1, "15.35", true},
        {true, 1, "15.36", false},
    };
    // The same settings serve all cases, so each pass sets the centring, the title choice and the
    // width again.
    for (const auto& c : cases) {
        s.CentreH = c.centre;
        if (c.titleEnd) {
            s.UntickNoTitle();
            s.TitleEnd = QString::number(c.titleEnd);
        } else {
            s.TickNoTitle();
        }
        s.Columns[5].width = QString::fromLatin1(c.width);
        const auto fault = s.TestSetup(surface_);
        EXPECT_EQ(!fault, c.fits) << c.centre << " " << c.width;
        if (fault) EXPECT_EQ(fault->index, 5);
    }
}

TEST_F(PageSetupTest, OkStoresEverythingAndHandsItOver)
{
    grid_->setColHidden(4, true);
    Load();
    // Gives the hidden column's row a width that the loaded report does not have, so that a write
    // to it would show.
    DataExecute(QStringLiteral("update PrnColsWidth set ColWidth = 9 where for_id = ? and for_no = '4'"), {PrnReportName});
    PageSettings s;
    s.Load(surface_);
    ASSERT_EQ(s.Columns.size(), 5u);
    // In index order: scale, top, bottom, left, right, header, footer.
    s.Distances = {QStringLiteral("90"), QStringLiteral("2"), QStringLiteral("2.5"), QStringLiteral("1.5"),
                   QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1.2")};
    // Has to come before the centring is set, because turning the page clears it.
    s.ChooseOrientation(1);
    s.PaperIndex = 0;   // Letter
    s.CentreH = s.CentreV = true;
    s.Columns[1].printed = false;
    s.Columns[0].width = QStringLiteral("3");
    s.Choice[0] = 0;   // no page header
    ASSERT_FALSE(s.TestSetup(surface_));
    s.GetSetup(surface_);

    const struct {
        const char* column;
        QVariant value;
    } stored[] = {{"n11", 2.0},           {"n12", 2.5},  {"n13", 1.5},
                  {"n14", 1.0},           {"n21", 1.0},  {"n22", 1.2},
                  {"b31", -1},            {"b32", -1},   {"TitleColsNumber", 0},
                  {"YMText", QStringLiteral(" , , ")}, {"YJText", QStringLiteral(" ,[第几页][共几页],")}};
    // Compared as text, so the number type a database column returns does not matter. A ticked
    // centring is stored as -1.
    for (const auto& c : stored) EXPECT_EQ(Column(c.column).toString(), c.value.toString()) << c.column;
    // The hidden column keeps its character and its width row.
    EXPECT_EQ(Column("bprnitem").toString().left(7), QStringLiteral("1011111"));
    // The row holds centimetres, while the PrnColWidths global holds the same width in twips, 3 *
    // 567 = 1701.
    EXPECT_EQ(StoredWidth(0).toDouble(), 3);
    EXPECT_EQ(StoredWidth(4).toDouble(), 9);

    EXPECT_EQ(PrnPageSetup[0], 90);
    EXPECT_EQ(PrnPageSetup[6], 1.2);
    EXPECT_EQ(SystemPrinter().PaperSize, 1);
    // The printer counts orientations from 1 and the surface from 0, so lying is 2 here and 1
    // there.
    EXPECT_EQ(SystemPrinter().Orientation, 2);
    EXPECT_EQ(surface_.PaperSize(), 1);
    EXPECT_EQ(surface_.Orientation(), 1);
    EXPECT_EQ(PrnCentre, (std::array<bool, 2>{true, true}));
    EXPECT_FALSE(PrnColPrinted[1]);
    EXPECT_EQ(PrnColWidths[0], 1701);
    EXPECT_EQ(PrnItems.left(6), QStringLiteral("101111"));
    EXPECT_EQ(PrnPageHeadParts, (std::array<QString, 3>{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));

    // What is stored is what the next opening shows.
    Load();
    PageSettings again;
    again.Load(surface_);
    EXPECT_EQ(again.StoredText(0), QStringLiteral(" , , "));
    EXPECT_EQ(again.Distances[6], QStringLiteral("1.2"));
    EXPECT_FALSE(again.Columns[1].printed);
}

TEST_F(PageSetupTest, HeaderAndFooterChoices)
{
    Load();
    PrnPageHeadParts = PrnSplitPageText(QStringLiteral(",资产清单,"));
    PageSettings s;
    s.Load(surface_);
    EXPECT_EQ(s.StoredText(0), QStringLiteral(" ,资产清单,"));
    // An empty left part becomes a blank, while an empty right part stays empty. Choice 0 gives
    // three blanks, and going back to choice 1 brings the loaded text back.
    EXPECT_EQ(s.Parts(0), (std::array<QString, 3>{QStringLiteral(" "), QStringLiteral("资产清单"), QString()}));
    s.Choice[0] = 0;
    EXPECT_EQ(s.Parts(0), (std::array<QString, 3>{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
    s.Choice[0] = 1;
    EXPECT_EQ(s.Parts(0)[1], QStringLiteral("资产清单"));
    s.GetSetup(surface_);
    EXPECT_EQ(Column("YMText").toString(), QStringLiteral(" ,资产清单,"));

    // Joined with commas the parts make 303 characters and are cut to 255: the 200 on the left,
    // the comma and 54 of the middle part. The right part is lost.
    PrnPageHeadParts = {QString(200, QChar(u'左')), QString(100, QChar(u'中')), QStringLiteral("右")};
    PageSettings longer;
    longer.Load(surface_);
    longer.GetSetup(surface_);
    EXPECT_EQ(Column("YMText").toString(), (QString(200, QChar(u'左')) + QLatin1Char(',') + QString(100, QChar(u'中'))).left(255));

    frmPSetup w(&surface_);
    EXPECT_EQ(w.CmbYMJ[0]->currentIndex(), 1);
    EXPECT_EQ(w.CmbYMJ[0]->itemText(0), QStringLiteral("无"));
    w.CmbYMJ[1]->setCurrentIndex(1);
    const QLabel *left = w.Label2[3], *centre = w.Label2[4], *right = w.Label2[5];
    EXPECT_EQ(centre->text(), QStringLiteral("[第几页][共几页]"));
    EXPECT_EQ(left->pos(), QPoint(0, 0));
    // One pixel of slack, since halving odd widths rounds down.
    EXPECT_LE(std::abs(centre->x() + centre->width() / 2 - w.Picture2[1]->width() / 2), 1);
    EXPECT_EQ(right->x() + right->width(), w.Picture2[1]->width());
    w.CmbYMJ[1]->setCurrentIndex(0);
    EXPECT_EQ(centre->text(), QStringLiteral(" "));
}

// ---- the window -------------------------------------------------------------------------------

namespace {

class PageSetupWindowTest : public PageSetupTest {
protected:
    void SetUp() override
    {
        PageSetupTest::SetUp();
        Load();
    }
    // Focus events need an active window. The ASSERT leaves only this helper, so a test goes on
    // after a failure here.
    void Activate(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

}  // namespace

TEST_F(PageSetupWindowTest, OpensOnTheLoadedSettings)
{
    // Set after Load and before the window is built, because the constructor copies the globals
    // into its boxes.
    PrnPageSetup[5] = 0.5;
    PrnScaleEnabled = false;
    frmPSetup w(&surface_);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("页面设置"));
    EXPECT_EQ(w.TxtPParam[5]->text(), QStringLiteral(".5"));
    EXPECT_FALSE(w.TxtPParam[0]->isEnabled());
    EXPECT_TRUE(w.ChkTitle->isChecked());
    EXPECT_FALSE(w.TxtTitleEnd->isEnabled());
    EXPECT_TRUE(w.ChkHMid->isChecked());
    // The panels lie on top of each other and the tab shows one at a time; tab index n shows
    // Picture1[n + 1].
    EXPECT_EQ(w.Picture1[2]->geometry(), w.Picture1[1]->geometry());
    EXPECT_TRUE(w.Picture1[1]->isVisibleTo(&w));
    w.ts1->setCurrentIndex(2);
    EXPECT_TRUE(w.Picture1[3]->isVisibleTo(&w));
    EXPECT_FALSE(w.Picture1[1]->isVisibleTo(&w));
    EXPECT_FALSE(PrnWindowLoading);

    w.ChkTitle->click();
    EXPECT_EQ(w.TxtTitleStart->text(), QStringLiteral("1"));
    EXPECT_EQ(w.TxtTitleEnd->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.TxtTitleEnd->isEnabled());
}

TEST_F(PageSetupWindowTest, BoxesAreCheckedWhenLeft)
{
    frmPSetup w(&surface_);
    Activate(w);
    QLineEdit* top = w.TxtPParam[1];
    top->setFocus();
    EXPECT_TRUE(w.ImageY[0]->isVisible());
    EXPECT_FALSE(w.ImageX[0]->isVisible());
    top->clear();
    // The letter and the minus sign are dropped while typing, leaving 25, which is beyond the
    // limit of 20.
    QTest::keyClicks(top, QStringLiteral("2a5-"));
    EXPECT_EQ(top->text(), QStringLiteral("25"));
    // The answer is queued before the key, since the message box would otherwise wait for one.
    dialogs_.answer(vbOK);
    QTest::keyClick(top, Qt::Key_Return);   // on to the bottom margin
    EXPECT_EQ(QApplication::focusWidget(), w.TxtPParam[2]);
    // The focus has already moved on when the check runs, so the test has to wait for the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.boxes().empty(); }));
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("无效设置数值！"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("错误信息"));
    EXPECT_EQ(top->text(), QStringLiteral("2.5"));

    // A good value moves its line.
    const int before = w.LineYP[0]->y();
    top->setFocus();
    top->setText(QStringLiteral("5"));
    w.TxtPParam[3]->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.LineYP[0]->y() > before; }));
    // The two lines mark the same height in different coordinates: LineYB is lower by the top of
    // PicPaper.
    EXPECT_EQ(w.LineYB[0]->y(), w.LineYP[0]->y() + w.PicPaper->y());
    EXPECT_TRUE(w.ImageX[0]->isVisible());

    // Enter in the scale box goes to OK.
    w.TxtPParam[0]->setFocus();
    QTest::keyClick(w.TxtPParam[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.CmdOk);
    // Leaves time for a delayed check, to show that no second box appears.
    QTest::qWait(20);
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
}


// A value left out of range on the way to Cancel is caught, with its own message, as a box gains
// the focus again.
TEST_F(PageSetupWindowTest, AValueLeftUncheckedIsCaughtAsABoxGainsTheFocus)
{
    frmPSetup w(&surface_);
    Activate(w);
    QLineEdit* top = w.TxtPParam[1];
    top->setFocus();
    top->clear();
    QTest::keyClicks(top, QStringLiteral("25"));
    // Going to Cancel does not raise the message, so a bad value does not hinder leaving the
    // window.
    w.CmdCancel->setFocus();
    QTest::qWait(20);
    EXPECT_TRUE(dialogs_.boxes().empty());
    dialogs_.answer(vbOK);
    w.TxtPParam[2]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.boxes().empty(); }));
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("当前设置不适于指定纸张大小！"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("错误信息"));
    EXPECT_EQ(top->text(), QStringLiteral("2.5"));
}
TEST_F(PageSetupWindowTest, RefusedOkAppliesNothing)
{
    // Copies taken before the window exists, to compare with after the refusal.
    const auto setup = PrnPageSetup;
    const SystemPrinterInfo printer = SystemPrinter();
    frmPSetup w(&surface_);
    w.TxtPParam[1]->setText(QStringLiteral("4"));
    w.OpnOrient[1]->click();
    w.CmdClear_Click();
    dialogs_.answer(vbOK);
    w.CmdOk_Click();
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("所选打印范围无效！必须重新设置。"));
    EXPECT_NE(w.result(), QDialog::Accepted);
    // The window turns to the tab with the column list, where the fault lies.
    EXPECT_EQ(w.ts1->currentIndex(), 2);
    EXPECT_EQ(PrnPageSetup, setup);
    EXPECT_EQ(SystemPrinter().Orientation, printer.Orientation);
    EXPECT_EQ(Column("n11").toDouble(), 2.5);

    // A width too wide: the cursor goes to its cell.
    w.CmdAll_Click();
    w.WidDT->setTextMatrix(4, 2, QStringLiteral("40"));
    dialogs_.answer(vbOK);
    w.CmdOk_Click();
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("当前设置不适于指定纸张大小，请重新设置。"));
    EXPECT_EQ(w.WidDT->Row(), 4);
    EXPECT_EQ(w.WidDT->Col(), 2);
}

TEST_F(PageSetupWindowTest, CancelChangesNothingCentringIncluded)
{
    // The global differs from the stored format, which centres, so a write to either by Cancel
    // would be seen.
    PrnCentre = {false, false};
    frmPSetup w(&surface_);
    w.ChkHMid->click();
    w.TxtPParam[3]->setText(QStringLiteral("3"));
    w.CmdCancel->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(PrnCentre[0]);
    EXPECT_EQ(PrnPageSetup[3], 2);
    EXPECT_EQ(Column("b31").toInt(), -1);   // the stored format as it was
    EXPECT_EQ(Column("n13").toDouble(), 2);
}

TEST_F(PageSetupWindowTest, PreviewAfterPageSetupShowsTheNewPage)
{
    // The format is closed before its row is changed and opened again to read the new text.
    // Setting b31 to 0 turns centring off, so the table must start at the left margin.
    PrnCloseFormat();
    DataExecute(QStringLiteral("update PrnFormat set YMText = '公司名称,资产汇总表,[第几页]', b31 = 0 where for_id = ?"), {PrnReportName});
    PrnOpenFormat(PrnReportName);
    PrnLoadGridColumns();
    // Must exist before the setup window, which is built without a surface and measures on this
    // dialog's.
    frmBPrint dialog;
    {
        frmPSetup w;   // measures on the loaded print dialog's surface
        w.TxtPParam[3]->setText(QStringLiteral("3"));
        w.TxtPParam[1]->setText(QStringLiteral("4"));
        w.TxtPParam[5]->setText(QStringLiteral("1.2"));
        w.CmdOk_Click();
        ASSERT_EQ(w.result(), QDialog::Accepted);
    }
    // The pages are laid out after OK has handed over the new margins, and the range is taken from
    // that layout before the view opens.
    PrnLayoutPages(PrnGrid, *dialog.vsPrinter);
    PrnGetPageRange();
    frmBPrnView view;
    view.Form_Activate();
    const SurfacePage& page = view.vsPrinter->Surface().Page(0);
    const SurfaceOp* header = nullptr;
    // Start values larger than any position, so that the first line found replaces them. Vertical
    // lines starting below 1000 twips are taken as the table's, which keeps out anything at the
    // header's height of 680.
    double tableLeft = 1e9, tableTop = 1e9;
    for (const SurfaceOp& op : page.ops) {
        if (op.kind == SurfaceOp::Text && op.text == QStringLiteral("公司名称")) header = &op;
        if (op.kind == SurfaceOp::Line && op.x1 == op.x2 && op.y1 > 1000) {
            tableLeft = std::min(tableLeft, op.x1);
            tableTop = std::min(tableTop, op.y1);
        }
    }
    ASSERT_TRUE(header);
    // The header starts at 720 and does not follow the left margin, which puts the table at 3 *
    // 567 = 1701.
    EXPECT_EQ(header->x1, 720);
    EXPECT_EQ(header->y1, 680);   // 1.2 cm
    EXPECT_EQ(tableLeft, 1701);   // 3 cm
    EXPECT_GE(tableTop, 2268);    // below a top margin of 4 cm
}
