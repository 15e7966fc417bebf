/*
 * Drives the print dialog and its static entry points, with the message boxes and the printer
 * chooser scripted. The fixture opens a report format on a grid of four columns. Constructing the
 * dialog lays the pages out into global Prn state, its handlers change that state, and unloading
 * it clears part of it. Tests therefore set a global before or after construction, depending on
 * whether loading has to see it or would overwrite it. Answers to message boxes are queued before
 * the call that shows them.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "PrintFixture.h"
#include "platform/PrinterSurface.h"
#include "print/frmBPrint.h"
#include "print/frmPSetup.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using test::PrintFormatTest;

namespace {

// choice_ is what the user picks in the printer dialog, and empty means cancelled. flags_ is
// filled before that is looked at, so its size tells how often the chooser ran, cancelled calls
// included.
class PrintDialogTest : public PrintFormatTest {
protected:
    void SetUp() override
    {
        PrintFormatTest::SetUp();
        grid_ = test::MakeGrid({1500, 1500, 1500, 1500}, 200);
        OpenReport();
        previousChooser_ = PrinterDialog::SetChooser([this](const SystemPrinterInfo& current, int flags, QWidget*) {
            flags_.push_back(flags);
            if (!choice_) return std::optional<SystemPrinterInfo>();
            // Starts from the current printer and takes only paper and orientation from choice_,
            // so the device name given in choice_ has no effect.
            SystemPrinterInfo chosen = current;
            chosen.PaperSize = choice_->PaperSize;
            chosen.Orientation = choice_->Orientation;
            return std::optional<SystemPrinterInfo>(chosen);
        });
    }
    void TearDown() override
    {
        // The chooser holds a pointer to this fixture, so it has to be replaced before the fixture
        // is destroyed.
        PrinterDialog::SetChooser(previousChooser_);
        PrintFormatTest::TearDown();
    }
    void OpenReport()
    {
        // The grid and the report name are set before the format is opened and the columns are
        // loaded. A test calls this again when a window has closed the format.
        PrnGrid = grid_.get();
        PrnReportName = QStringLiteral("资产清单");
        PrnOpenFormat(PrnReportName);
        PrnLoadGridColumns();
    }
    // Shown and active, so that the focus moves as a user moves it.
    void Activate(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        // An ASSERT returns from this function alone; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Runs the event loop for 20 ms, since the check of a box comes after the focus change and not
    // within it.
    void Settle() { QTest::qWait(20); }

    std::unique_ptr<DataTable> grid_;
    std::optional<SystemPrinterInfo> choice_;
    std::vector<int> flags_;
    PrinterDialog::Chooser previousChooser_;
};

}  // namespace

TEST(PrintRange, ChecksWhenPrintingStarts)
{
    // All cases assume 5 pages. An empty start counts as below one. 6 to 6 breaks both limits and
    // reports the start, so the start is judged first. 4 to 2 shares its fault with an end beyond
    // the last page.
    const struct {
        const char *from, *to;
        PrnRangeFault fault;
    } cases[] = {
        {"2", "4", PrnRangeFault::None},       {"5", "5", PrnRangeFault::None},
        {"0", "3", PrnRangeFault::FirstBelowOne}, {"", "3", PrnRangeFault::FirstBelowOne},
        {"6", "6", PrnRangeFault::FirstAfterLast}, {"1", "6", PrnRangeFault::LastBeyond},
        {"4", "2", PrnRangeFault::LastBeyond},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRange(QString::fromLatin1(c.from), QString::fromLatin1(c.to), 5), c.fault) << c.from << ".." << c.to;
}

TEST_F(PrintDialogTest, LoadsWithAllPagesAndOffersARange)
{
    frmBPrint dialog;
    EXPECT_EQ(frmBPrint::Loaded(), &dialog);
    EXPECT_TRUE(dialog.OpnRange[0]->isChecked());
    EXPECT_FALSE(dialog.TxtRange[0]->isEnabled());
    EXPECT_TRUE(dialog.TxtRange[1]->text().isEmpty());
    EXPECT_FALSE(PrnWindowLoading);
    // Constructing the dialog laid the pages out, so the count can be read from here on. It must
    // exceed 1 for the start page 2 typed below to be valid.
    const int pages = PrnPageCount;
    ASSERT_GT(pages, 1);
    EXPECT_EQ(PrnToPage, pages);

    dialog.OpnRange_Click(1);
    EXPECT_TRUE(dialog.TxtRange[0]->isEnabled());
    EXPECT_EQ(dialog.TxtRange[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.TxtRange[1]->text(), QString::number(pages));
    dialog.TxtRange[0]->setText(QStringLiteral("2"));
    // Fetches the range from the open dialog: the text 2 in the first box becomes PrnFromPage.
    PrnGetPageRange();
    EXPECT_EQ(PrnFromPage, 2);

    dialog.OpnRange_Click(0);
    EXPECT_TRUE(dialog.TxtRange[0]->text().isEmpty());
    EXPECT_EQ(PrnFromPage, 1);
    EXPECT_EQ(PrnToPage, pages);
}

TEST_F(PrintDialogTest, LeavingARangeBoxPutsAnInvalidPageBack)
{
    frmBPrint dialog;
    // Set after the dialog's own layout, which would overwrite it, and before OpnRange_Click(1),
    // which copies it into the end box. The limits then do not hang on fonts or paper.
    PrnPageCount = 5;
    dialog.OpnRange_Click(1);
    dialog.TxtRange[1]->setText(QStringLiteral("6"));
    dialog.TxtRange[0]->setText(QStringLiteral("0"));
    // One answer for each refusal: 6 is above 5, so the end goes back to 5, and 0 is below 1, so
    // the start goes back to 1.
    dialogs_.answer(vbOK).answer(vbOK);
    EXPECT_FALSE(dialog.TxtRange_Validate(1));
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("结束页号无效，请重新设置！"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("设置错误"));
    EXPECT_EQ(dialogs_.last().icon, vbCritical);
    EXPECT_EQ(dialog.TxtRange[1]->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.TxtRange[1]->selectedText(), QStringLiteral("5"));
    EXPECT_FALSE(dialog.TxtRange_Validate(0));
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("起始页号无效，请重新设置！"));
    EXPECT_EQ(dialog.TxtRange[0]->text(), QStringLiteral("1"));

    // 4 to 2 passes each box and is refused when printing starts.
    dialog.TxtRange[0]->setText(QStringLiteral("4"));
    dialog.TxtRange[1]->setText(QStringLiteral("2"));
    EXPECT_TRUE(dialog.TxtRange_Validate(0));
    EXPECT_TRUE(dialog.TxtRange_Validate(1));
    QTemporaryDir dir;
    dialog.vsPrinter->SetOutputFile(dir.filePath(QStringLiteral("out.pdf")));
    dialogs_.answer(vbOK);
    // Leaving a box compares it with 1 and 5 but not with the other box, so this pair is caught
    // only here. The end goes back to the page count and no file is written.
    dialog.CmdPrn_Click(0);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("终止页号无效，请重新设置！"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("错误信息"));
    EXPECT_EQ(dialog.TxtRange[1]->text(), QStringLiteral("5"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
}

TEST_F(PrintDialogTest, RangeBoxesTakeDigitsAndCheckWhenTheFocusLeaves)
{
    frmBPrint dialog;
    Activate(dialog);
    PrnPageCount = 5;
    dialog.OpnRange_Click(1);
    QLineEdit* last = dialog.TxtRange[1];
    last->setFocus();
    // OpnRange_Click(1) filled in 5, which would take up one of the four characters.
    last->clear();
    QTest::keyClicks(last, QStringLiteral("a-6x"));
    EXPECT_EQ(last->text(), QStringLiteral("6"));
    QTest::keyClicks(last, QStringLiteral("1234"));
    EXPECT_EQ(last->text(), QStringLiteral("6123"));   // four characters at most

    // Enter moves on as Tab does; the box left behind is checked once the focus has settled.
    last->setText(QStringLiteral("6"));
    dialogs_.answer(vbOK);
    QTest::keyClick(last, Qt::Key_Return);
    Settle();
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("结束页号无效，请重新设置！"));
    EXPECT_EQ(last->text(), QStringLiteral("5"));
    // A refusal brings the focus back, although Enter had already moved it on.
    EXPECT_EQ(QApplication::focusWidget(), last);

    // Going to Cancel checks nothing.
    last->setText(QStringLiteral("9"));
    dialog.CmdPrn[1]->setFocus();
    Settle();
    EXPECT_EQ(dialogs_.boxes().size(), 1u);
}

TEST_F(PrintDialogTest, PrintReportsTheEndOnlyOfAFinishedPrint)
{
    frmBPrint dialog;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("资产清单.pdf"));
    // Output goes to a PDF, so the file's existence tells whether anything was printed.
    dialog.vsPrinter->SetOutputFile(pdf);

    dialogs_.answer(vbCancel);
    dialog.CmdPrn_Click(0);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("请准备好打印机，按“确定”键开始打印。"));
    EXPECT_EQ(dialogs_.last().buttons, vbOKCancel);
    EXPECT_FALSE(QFile::exists(pdf));

    dialogs_.clear();
    // The first answer is for the prompt to get the printer ready, the second for the message that
    // follows. The failing and the empty print below queue the same pair, and there the second box
    // takes the place of the end message.
    dialogs_.answer(vbOK).answer(vbOK);
    dialog.CmdPrn_Click(0);
    ASSERT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("打印结束，按“确定”键返回。"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(dialogs_.last().icon, vbInformation);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(dialog.vsPrinter->PageCount(), PrnPageCount);

    // The printer fails to start: its error is the last word.
    dialog.vsPrinter->SetOutputFile(dir.filePath(QStringLiteral("无此文件夹/资产清单.pdf")));
    // The folder in the path does not exist, so the PDF cannot be opened.
    dialogs_.clear();
    dialogs_.answer(vbOK).answer(vbOK);
    dialog.CmdPrn_Click(0);
    ASSERT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("打印机错误"));

    // Nothing to print: no end either.
    grid_->setRows(0);
    dialogs_.clear();
    dialogs_.answer(vbOK).answer(vbOK);
    dialog.CmdPrn_Click(0);
    ASSERT_EQ(dialogs_.boxes().size(), 2u);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("无打印内容！"));
}

TEST_F(PrintDialogTest, PrinterErrors)
{
    frmBPrint dialog;
    const struct {
        int code;
        const char* text;
    } cases[] = {{2, "文本溢出内存！"},       {3, "打印机未准备好！"},           {4, "打印机未准备好！"},
                 {5, "打印被用户中断！"},     {6, "打印机忙，不能开始新任务！"}, {7, "打印机设置发生错误！"}};
    for (const auto& c : cases) {
        // A set PrnAbort silences further errors, so it has to be cleared before the next code can
        // show its text.
        PrnAbort = false;
        dialogs_.answer(vbOK);
        dialog.vsPrinter_Error(c.code);
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.text)) << c.code;
        EXPECT_EQ(dialogs_.last().title, QStringLiteral("打印机错误"));
        EXPECT_EQ(dialogs_.last().icon, vbCritical);
        EXPECT_TRUE(PrnAbort);
    }
    const size_t shown = dialogs_.boxes().size();
    dialog.vsPrinter_Error(3);   // once a run is aborted, nothing more
    dialog.vsPrinter_Error(9);
    EXPECT_TRUE(PrnAbort);
    PrnAbort = false;
    dialog.vsPrinter_Error(1);
    EXPECT_FALSE(PrnAbort);

    // A refused scale while a print window loads only takes the scale away.
    PrnWindowLoading = true;
    dialog.vsPrinter_Error(7);
    EXPECT_FALSE(PrnScaleEnabled);
    EXPECT_FALSE(PrnAbort);
    PrnWindowLoading = false;
    EXPECT_EQ(dialogs_.boxes().size(), shown);
}

TEST_F(PrintDialogTest, PrinterDialogChoosesPaperAndOrientation)
{
    frmBPrint dialog;
    const int portraitPages = PrnPageCount;
    // With the range option on, the end box shows the page count and has to follow a new layout.
    dialog.OpnRange_Click(1);

    dialog.CmdPrn_Click(4);   // cancelled
    EXPECT_EQ(flags_, std::vector<int>{588});
    EXPECT_TRUE(dialogs_.boxes().empty());

    choice_ = SystemPrinterInfo{QStringLiteral("测试打印机"), 2, 11};   // A5 landscape
    dialog.CmdPrn_Click(4);
    EXPECT_EQ(SystemPrinter().PaperSize, 11);
    EXPECT_EQ(dialog.vsPrinter->PaperSize(), 11);
    // Landscape is 2 in the system printer's record but 1 in the print control, so the two values
    // cannot be exchanged without conversion.
    EXPECT_EQ(dialog.vsPrinter->Orientation(), 1);
    EXPECT_GT(PrnPageCount, portraitPages);
    EXPECT_EQ(dialog.TxtRange[1]->text(), QString::number(PrnPageCount));

    // A paper the engine has no code for is refused and the printer stays.
    choice_ = SystemPrinterInfo{QStringLiteral("测试打印机"), 1, 0};
    dialogs_.answer(vbOK);
    dialog.CmdPrn_Click(4);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("打印机设置无效！"));
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("设置信息"));
    EXPECT_EQ(SystemPrinter().PaperSize, 11);
    EXPECT_EQ(SystemPrinter().Orientation, 2);
    EXPECT_EQ(dialog.vsPrinter->PaperSize(), 11);
}

TEST_F(PrintDialogTest, PageSetupLaysThePagesOutAgain)
{
    frmBPrint dialog;
    dialog.OpnRange_Click(1);
    const int pages = PrnPageCount;
    // CmdPrn_Click(2) blocks while the setup form is open, so the timer is queued first and fires
    // inside that modal loop, where it fills in the form and closes it.
    QTimer::singleShot(0, [] {
        auto* setup = qobject_cast<frmPSetup*>(QApplication::activeModalWidget());
        ASSERT_TRUE(setup);
        setup->TxtPParam[1]->setText(QStringLiteral("8"));   // a top margin of 8 cm
        setup->CmdOk_Click();
    });
    dialog.CmdPrn_Click(2);
    EXPECT_EQ(PrnPageSetup[1], 8);
    EXPECT_GT(PrnPageCount, pages);
    // A new layout sets the range back to run from 1 to the new last page.
    EXPECT_EQ(dialog.TxtRange[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.TxtRange[1]->text(), QString::number(PrnPageCount));
    EXPECT_EQ(PrnToPage, PrnPageCount);
}

TEST_F(PrintDialogTest, UnloadingClearsWhatTheReportSet)
{
    PrnHeadLeft = QStringLiteral("单位：元");
    PrnHeadRight = QStringLiteral("2024年");
    {
        // The inner block ends the dialog's life, and unloading is what is checked. The heads and
        // the second title go, while the first title, the report name between commas, stays.
        frmBPrint dialog;
        PrnTitleTexts[1] = QStringLiteral(",副标题,");
        EXPECT_TRUE(PrnRangeSource);
    }
    EXPECT_TRUE(PrnHeadLeft.isEmpty());
    EXPECT_TRUE(PrnHeadRight.isEmpty());
    EXPECT_TRUE(PrnTitleTexts[1].isEmpty());
    EXPECT_EQ(PrnTitleTexts[0], QStringLiteral(",资产清单,"));
    // The callback reads the dialog's boxes, so it must not outlast the dialog.
    EXPECT_FALSE(PrnRangeSource);
    EXPECT_EQ(frmBPrint::Loaded(), nullptr);
}

TEST_F(PrintDialogTest, PrinterSetupMenuShowsOnlyThePrinterDialog)
{
    PrnPageSetup[1] = 7;
    choice_ = SystemPrinterInfo{QStringLiteral("测试打印机"), 2, 11};
    frmBPrint::PrinterSetup(76);
    EXPECT_EQ(flags_, std::vector<int>{76});
    EXPECT_EQ(SystemPrinter().PaperSize, 11);
    EXPECT_EQ(SystemPrinter().Orientation, 2);
    EXPECT_FALSE(PrnSetupOnly);
    EXPECT_TRUE(PrnFormatRs.isOpen());   // the report's format is none of its business
    EXPECT_EQ(PrnPageSetup[1], 7);

    choice_.reset();
    frmBPrint::PrinterSetup();   // a cancel changes nothing
    // Without an argument PrinterSetup passes 588, the same flags as the dialog's own printer
    // button.
    EXPECT_EQ(flags_.back(), 588);
    EXPECT_EQ(SystemPrinter().PaperSize, 11);

    SystemPrinter().DeviceName.clear();
    dialogs_.answer(vbOK);
    frmBPrint::PrinterSetup(76);
    EXPECT_EQ(dialogs_.last().text, QStringLiteral("未安装打印机！"));
    // Still the two calls from before: without a device name the chooser is not reached.
    EXPECT_EQ(flags_.size(), 2u);
    PrnCloseFormat();
}

namespace {

// An entry grid of three columns: a text, a number and a hidden note; row 2 is skipped.
class EntryGrid : public MsgInput {
public:
    // Row 0 holds the captions. Of the other three, row 2 is skipped, which leaves two rows to
    // copy.
    std::vector<QStringList> cells{{QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("备注")},
                                   {QStringLiteral("车床"), QStringLiteral("100"), QStringLiteral("a")},
                                   {QStringLiteral("跳过"), QStringLiteral("1"), QStringLiteral("b")},
                                   {QStringLiteral("铣床"), QStringLiteral("200"), QStringLiteral("c")}};
    int RowHeight() const override { return 360; }
    int Cols() const override { return 3; }
    int Rows() const override { return int(cells.size()); }
    QString TextMatrix(int row, int col) const override { return cells[size_t(row)][col]; }
    QString ColFormat(int col) const override { return col == 1 ? QStringLiteral("#,##0.00") : QString(); }
    // Width 0 marks a hidden column, which the copy hides too and which is left out of printing.
    int ColWidth(int col) const override { return col == 2 ? 0 : 1800; }
    // Kind 1 marks the number column; the copy gives it alignment 2.
    int ColKind(int col) const override { return col == 1 ? 1 : 0; }
    bool RowSkipped(int row) const override { return row == 2; }
};

class SumsRow : public EntryGrid {
public:
    SumsRow() { cells = {{QStringLiteral("合计"), QStringLiteral("300"), QString()}}; }
};

}  // namespace

TEST_F(PrintDialogTest, EntryGridCopy)
{
    EntryGrid source;
    SumsRow sums;
    // The flag and the sources have to be set before the dialog is constructed, since loading
    // makes the copy and points PrnGrid at it. Both sources are declared outside the block, so
    // they outlive the dialog.
    frmBPrint::Mv_IfMsgToDtb = true;
    frmBPrint::SetMsgEdit(&source, &sums);
    {
        frmBPrint dialog;
        DataTable* copy = dialog.Datatbl1;
        EXPECT_EQ(PrnGrid, copy);
        EXPECT_EQ(PrnColCount, 3);
        EXPECT_EQ(PrnColumns[1].caption, QStringLiteral("金额"));
        // Four rows less the captions and the skipped one make 2. The sums then take the place of
        // 铣床 in row 1 instead of adding a third row.
        ASSERT_EQ(copy->Rows(), 2);
        EXPECT_EQ(copy->CellText(0, 0), QStringLiteral("车床"));
        EXPECT_EQ(copy->CellText(1, 0), QStringLiteral("合计"));   // the sums over the last row
        EXPECT_EQ(copy->CellText(1, 1), QStringLiteral("300"));
        EXPECT_EQ(copy->ColAlignment(1), 2);
        EXPECT_EQ(copy->ColFormat(1), QStringLiteral("#,##0.00"));
        EXPECT_TRUE(copy->ColHidden(2));
        EXPECT_EQ(copy->ColWidth(0), 1800);
        EXPECT_EQ(copy->RowHeightTwips(), 360);
        EXPECT_FALSE(PrnColPrinted[2]);
    }
    EXPECT_FALSE(frmBPrint::Mv_IfMsgToDtb);
    // PrnGrid was pointed at the dialog's Datatbl1, so it goes back to the fixture's grid once the
    // dialog is gone.
    PrnGrid = grid_.get();
}

TEST_F(PrintDialogTest, ReportWindowSteps)
{
    // Queues a check that runs inside the next modal loop: the active form must be the named one
    // while the print dialog is still loaded. reject() then ends that loop, so the blocked call
    // can return.
    const auto closeModal = [](const char* form) {
        QTimer::singleShot(0, [form] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            EXPECT_EQ(modal->objectName(), QString::fromLatin1(form));
            EXPECT_TRUE(frmBPrint::Loaded());
            static_cast<QDialog*>(modal)->reject();
        });
    };
    closeModal("frmPSetup");
    frmBPrint::PageSetup();
    EXPECT_FALSE(frmBPrint::Loaded());
    EXPECT_FALSE(PrnFormatRs.isOpen());

    // PageSetup left the format closed, so it has to be opened again for ShowPrint.
    OpenReport();
    closeModal("frmBPrint");
    frmBPrint::ShowPrint();
    EXPECT_FALSE(frmBPrint::Loaded());

    // A format the report window did not open: the load fails, says so and opens nothing.
    dialogs_.answer(vbOK);
    // No closeModal is queued, as no window opens; the one answer is for the error message. Even a
    // failed load has to take back the range callback and the loading flag.
    frmBPrint::Preview();
    EXPECT_EQ(dialogs_.last().title, QStringLiteral("错误信息"));
    EXPECT_FALSE(frmBPrint::Loaded());
    EXPECT_FALSE(PrnRangeSource);
    EXPECT_FALSE(PrnWindowLoading);
}
