/*
 * Drives the dialog that edits the five font sets and the row and head heights of a print format.
 * The engine's globals (PrnFonts, PrnRowHeight, PrnHeadReserve) seed the dialog when it is
 * constructed, the tests call its handlers directly, and results are read back both from the
 * globals and from the PrnFormat row. Message boxes and font choices take their results from
 * answers queued in dialogs_, so an answer has to be queued before the call that asks for it.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "BooksSetUp.h"
#include "PrintFixture.h"
#include "print/frmSPFont.h"
#include "shell/DataAccess.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using test::PrintFormatTest;

namespace {

// Puts fonts and heights into the engine before a dialog is made, because the dialog opens on
// those globals. measure_ gives it a fixed text height to check the row against, so the results
// don't depend on installed fonts.
class FontDialogTest : public PrintFormatTest {
protected:
    void SetUp() override
    {
        PrintFormatTest::SetUp();
        PrnReportName = QStringLiteral("固定资产总账");
        QString name = PrnReportName;
        PrnOpenFormat(name);
        const char* sets[] = {"Title1", "Title2", "Title3", "Head", "Cont"};
        // The order of the names fixes the indexes used below: PrnFonts[3] goes with the Head
        // columns and PrnFonts[4] with the Cont columns, as do rows 3 and 4 of listfont.
        for (int i = 0; i < 5; ++i) PrnFonts[size_t(i)] = PrnReadFontSet(QString::fromLatin1(sets[i]));
        PrnCloseFormat();
        PrnRowHeight = 300;
        PrnHeadHeight = 600;
        PrnHeadReserve = 600;
        measure_.SetFontSize(12);   // "字体示例" is 240 high
    }
    QVariant Column(const char* name)
    {
        // A column name can't be bound as a parameter, so it is put into the text, while the
        // report name is bound.
        return DataConn->Scalar(QStringLiteral("select %1 from PrnFormat where for_id = ?").arg(QString::fromLatin1(name)),
                                {PrnReportName});
    }
    FixedMetricSurface measure_;
};

}  // namespace

TEST_F(FontDialogTest, OpensOnTheEngineState)
{
    frmSPFont w(&measure_);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("行高字体设置"));
    EXPECT_EQ(w.listfont->currentRow(), 0);
    EXPECT_EQ(w.TxtFontName->text(), QStringLiteral("宋体"));
    EXPECT_EQ(w.TxtFontSize->text(), QStringLiteral("16"));
    EXPECT_TRUE(w.chkBold->isChecked());
    EXPECT_TRUE(w.OptRowHei[0]->isChecked());
    EXPECT_FALSE(w.TxtRowHei->isEnabled());
    EXPECT_TRUE(w.TxtRowHei->text().isEmpty());

    // Option 1 is the custom height. Choosing it enables the box and fills it from the current
    // height: 300 / 1440 * 2.54 = 0.529, shown with two decimals.
    w.OptRowHei_Click(1);
    EXPECT_TRUE(w.TxtRowHei->isEnabled());
    EXPECT_EQ(w.TxtRowHei->text(), QStringLiteral("0.53"));   // 300 twips
    w.OptTabHei_Click(1);
    EXPECT_EQ(w.TxtTabHei->text(), QStringLiteral("1.06"));

    // A custom height in centimetres selects option 1 on opening. The head has none here, so it
    // stays on option 0.
    PrnRowHeightCm = 0.8;
    frmSPFont custom(&measure_);
    EXPECT_TRUE(custom.OptRowHei[1]->isChecked());
    EXPECT_EQ(custom.TxtRowHei->text(), QStringLiteral("0.80"));
    EXPECT_TRUE(custom.OptTabHei[0]->isChecked());
}

TEST_F(FontDialogTest, HeightChecks)
{
    // Both limits are inclusive: 5 passes for the row and 10 for the head, 5.01 and 10.5 do not.
    // An empty or non-numeric head counts as not above 0. The last pair passes the comparison with
    // the text too, as 0.5 cm is about 283 twips against 240.
    const struct {
        const char* row;   // nullptr: the grid's own
        const char* head;
        const char* message;   // nullptr: passes
    } cases[] = {
        {"5", nullptr, nullptr},
        {"5.01", nullptr, "行高设置过大!"},
        {nullptr, "10", nullptr},
        {nullptr, "10.5", "表头高设置过大!"},
        {nullptr, "", "表头高必须大于0!"},
        {nullptr, "abc", "表头高必须大于0!"},
        {"0.5", "1", nullptr},
    };
    for (const auto& c : cases) {
        frmSPFont w(&measure_);
        if (c.row) {
            w.OptRowHei_Click(1);
            w.TxtRowHei->setText(QString::fromUtf8(c.row));
        }
        if (c.head) {
            w.OptTabHei_Click(1);
            w.TxtTabHei->setText(QString::fromUtf8(c.head));
        }
        if (c.message) dialogs_.answer(vbOK);
        EXPECT_EQ(w.TestRowHei(), c.message == nullptr) << c.row << " " << c.head;
        if (c.message) {
            EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(dialogs_.last().title, QStringLiteral("提示信息"));
            EXPECT_EQ(dialogs_.last().icon, vbExclamation);
        }
    }
}

TEST_F(FontDialogTest, RowLowerThanTheText)
{
    // Either answer makes the check fail; the difference is what is left in the dialog. OK keeps
    // option 1 and the typed value for correction, Cancel drops both.
    for (int answer : {vbOK, vbCancel}) {
        frmSPFont w(&measure_);
        w.OptRowHei_Click(1);
        w.TxtRowHei->setText(QStringLiteral("0.4"));   // 226 twips, the text 240
        dialogs_.answer(answer);
        EXPECT_FALSE(w.TestRowHei());
        EXPECT_EQ(dialogs_.last().text, QStringLiteral("行高值小于字高，将不能正常打印 \n\r必须重新设置行高"));
        EXPECT_EQ(dialogs_.last().title, QStringLiteral("错误信息"));
        EXPECT_EQ(dialogs_.last().buttons, vbOKCancel);
        EXPECT_EQ(dialogs_.last().icon, vbCritical);
        EXPECT_EQ(w.OptRowHei[1]->isChecked(), answer == vbOK);
        EXPECT_EQ(w.TxtRowHei->text().isEmpty(), answer == vbCancel);
    }
}

TEST_F(FontDialogTest, OkSavesAndUpdatesTheRun)
{
    frmSPFont w(&measure_);
    w.listfont->setCurrentRow(3);   // 表头
    EXPECT_TRUE(w.chkBold->isChecked());
    w.chkBold->setChecked(false);
    // setChecked doesn't emit clicked, so the handler is called by hand to take over the new
    // state.
    w.chk_Click(w.chkBold);
    w.listfont->setCurrentRow(4);
    // Answers are used in the order they are queued: 10 points upright first, then 10.5 points
    // italic.
    dialogs_.answerFont(QFont(QStringLiteral("黑体"), 10));
    {
        QFont chosen(QStringLiteral("黑体"));
        chosen.setPointSizeF(10.5);
        chosen.setItalic(true);
        dialogs_.answerFont(chosen);
    }
    w.CmdSetFont_Click();   // first answer
    w.CmdSetFont_Click();   // 10.5 points are kept as 10
    EXPECT_EQ(w.TxtFontSize->text(), QStringLiteral("10"));
    EXPECT_TRUE(w.chkItalic->isChecked());
    w.OptRowHei_Click(1);
    w.TxtRowHei->setText(QStringLiteral("0.6"));
    w.OptTabHei_Click(1);
    w.TxtTabHei->setText(QStringLiteral("1.2"));

    // 0.6 cm is 0.6 / 2.54 * 1440 = 340.16, kept as 340 twips and above the 240 of the text. 1.2
    // cm gives 680, which goes to both head heights.
    w.CmdOK_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(PrnFonts[3].bold);
    EXPECT_EQ(PrnFonts[4].name, QStringLiteral("黑体"));
    EXPECT_EQ(PrnFonts[4].size, 10);
    EXPECT_TRUE(PrnFonts[4].italic);
    EXPECT_EQ(PrnRowHeight, 340);
    EXPECT_EQ(PrnHeadReserve, 680);
    EXPECT_EQ(PrnHeadHeight, 680);
    EXPECT_EQ(Column("HeadFontBold").toInt(), 0);
    EXPECT_EQ(Column("ContFontName").toString(), QStringLiteral("黑体"));
    // True is stored as -1 and false as 0; the heights below are saved in centimetres, not twips.
    EXPECT_EQ(Column("ContFontItalic").toInt(), -1);
    EXPECT_EQ(Column("Title1FontSize").toInt(), 16);
    EXPECT_DOUBLE_EQ(Column("iRowHei").toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(Column("iTabHei").toDouble(), 1.2);

    // Back to the grid's heights: the run keeps its heights, the format saves 0.
    frmSPFont again(&measure_);
    again.OptRowHei_Click(0);
    again.OptTabHei_Click(0);
    again.CmdOK_Click();
    EXPECT_EQ(PrnRowHeight, 340);
    EXPECT_EQ(Column("iRowHei").toDouble(), 0);
    EXPECT_EQ(Column("iTabHei").toDouble(), 0);
}

TEST_F(FontDialogTest, CancelAndFailedSavesChangeNothing)
{
    const auto fonts = PrnFonts;
    {
        frmSPFont w(&measure_);
        w.chkBold->setChecked(false);
        w.chk_Click(w.chkBold);
        dialogs_.answerFont(std::nullopt);   // the font dialog cancelled
        w.CmdSetFont_Click();
        EXPECT_EQ(w.TxtFontName->text(), QStringLiteral("宋体"));
        // Edits stay in the dialog until OK, so rejecting it leaves both PrnFonts and the stored
        // row as they were.
        w.reject();
    }
    EXPECT_TRUE(PrnFonts[0].bold);
    EXPECT_EQ(Column("Title1FontBold").toInt(), -1);

    {
        const BooksSetUp gone;   // a file whose print formats went elsewhere
        DataExecute(QStringLiteral("alter table PrnFormat rename to PrnFormatGone"));
    }
    frmSPFont w(&measure_);
    w.chkBold->setChecked(false);
    w.chk_Click(w.chkBold);
    w.OptRowHei_Click(1);
    // 1 cm is about 567 twips and passes the height checks, so the error shown comes from saving
    // to the renamed table.
    w.TxtRowHei->setText(QStringLiteral("1"));
    dialogs_.answer(vbOK);
    w.CmdOK_Click();
    EXPECT_TRUE(dialogs_.last().text.startsWith(QStringLiteral("打印格式未能保存")));
    EXPECT_EQ(dialogs_.last().icon, vbCritical);
    EXPECT_NE(w.result(), QDialog::Accepted);
    // The globals follow a successful save, so a failed one leaves the font bold and the row at
    // 300. The recordset has to end up closed on this path as well.
    EXPECT_TRUE(PrnFonts[0].bold);
    EXPECT_EQ(PrnRowHeight, 300);
    EXPECT_FALSE(PrnFormatRs.isOpen());
}
