/*
 * Checks the dialog for the three title lines of a report, where a line is stored as one text with
 * commas between its left, middle and right part. Constructing the dialog reads the lines from
 * PrnFormat and splits them into boxes; OK joins them again into both the PrnFormat row and
 * PrnTitleTexts, and a print that is already laid out picks up the new titles. Line numbers are
 * 1-based in the column names and 0-based in PrnTitleTexts.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "PrintFixture.h"
#include "print/frmTitle.h"
#include "shell/DataAccess.h"
#include "support/QtPrinters.h"

using namespace zcgl;
using test::PrintFormatTest;

namespace {

// Typed as a keyboard or an input method would, one character at a time.
void Type(QLineEdit* box, const QString& text)
{
    for (const QChar c : text) {
        // The key code is 0 and the text carries the character. This goes through the box's key
        // handling, which setText would bypass.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
    }
}

class TitleDialogTest : public PrintFormatTest {
protected:
    void SetUp() override
    {
        PrintFormatTest::SetUp();
        PrnReportName = QStringLiteral("资产分析表");
    }
    void Store(int line, const QVariant& text)
    {
        QString name = PrnReportName;
        // Opening the format first leaves a row for the report; without one the update would match
        // nothing.
        PrnOpenFormat(name);
        PrnCloseFormat();
        DataExecute(QStringLiteral("update PrnFormat set Title%1Text = ? where for_id = ?").arg(line), {text, PrnReportName});
    }
    QString Stored(int line)
    {
        return DataConn->Scalar(QStringLiteral("select Title%1Text from PrnFormat where for_id = ?").arg(line), {PrnReportName})
            .toString();
    }
    QStringList Boxes(const std::array<QLineEdit*, 3>& line)
    {
        return {line[0]->text(), line[1]->text(), line[2]->text()};
    }
};

}  // namespace

TEST_F(TitleDialogTest, ANewReportShowsItsNameInTheMiddle)
{
    frmTitle w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("标题区设置"));
    EXPECT_EQ(Boxes(w.TxtTitle1), (QStringList{QString(), QStringLiteral("资产分析表"), QString()}));
    EXPECT_EQ(Boxes(w.TxtTitle2), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(Boxes(w.TxtTitle3), (QStringList{QString(), QString(), QString()}));
    // The constructor has to close the format again after reading it.
    EXPECT_FALSE(PrnFormatRs.isOpen());
}

TEST_F(TitleDialogTest, StoredLinesFillTheBoxes)
{
    // The first two commas split and later ones stay in the right part, so a,b,c,d becomes a | b |
    // c,d. A text without a comma goes to the middle. The 70 characters come back whole although
    // typing stops at 60.
    const struct {
        QVariant stored;
        QStringList boxes;
    } cases[] = {
        {QStringLiteral("左,中,右"), {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")}},
        {QStringLiteral("左,中"), {QStringLiteral("左"), QStringLiteral("中"), QString()}},
        {QStringLiteral("a,b,c,d"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c,d")}},
        {QStringLiteral(",,"), {QString(), QString(), QString()}},
        {QStringLiteral("单位名称"), {QString(), QStringLiteral("单位名称"), QString()}},   // as it prints
        {QVariant(), {QString(), QString(), QString()}},
        {QString(70, QChar(u'长')) + QStringLiteral(",,"), {QString(70, QChar(u'长')), QString(), QString()}},
    };
    for (const auto& c : cases) {
        Store(2, c.stored);
        // Constructed after Store, because the boxes are filled from the row at that moment.
        frmTitle w;
        EXPECT_EQ(Boxes(w.TxtTitle2), c.boxes) << c.stored.toString().toStdString();
    }
}

TEST_F(TitleDialogTest, OkStoresTheLinesAndCancelNothing)
{
    Store(3, QStringLiteral("旧,标题,"));
    {
        frmTitle w;
        w.TxtTitle2[0]->setText(QStringLiteral("单位：元"));
        w.TxtTitle2[2]->setText(QStringLiteral("第一季度"));
        w.TxtTitle3[1]->clear();
        w.TxtTitle3[0]->clear();
        w.CmdCancel->click();
    }
    // An empty line is stored as its two commas, not as an empty text.
    EXPECT_EQ(Stored(2), QStringLiteral(",,"));
    EXPECT_EQ(Stored(3), QStringLiteral("旧,标题,"));
    EXPECT_TRUE(PrnTitleTexts[1].isEmpty());

    frmTitle w;
    w.TxtTitle2[0]->setText(QStringLiteral("单位：元"));
    w.TxtTitle2[2]->setText(QStringLiteral("第一季度"));
    w.TxtTitle3[0]->clear();
    w.TxtTitle3[1]->clear();
    w.CmdOk->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(Stored(1), QStringLiteral(",资产分析表,"));
    // Joining keeps both commas when a part is empty, so the blank middle box shows as two commas
    // in a row.
    EXPECT_EQ(Stored(2), QStringLiteral("单位：元,,第一季度"));
    EXPECT_EQ(Stored(3), QStringLiteral(",,"));
    EXPECT_EQ(PrnTitleTexts[1], QStringLiteral("单位：元,,第一季度"));
    EXPECT_EQ(PrnTitleTexts[2], QStringLiteral(",,"));
}

TEST_F(TitleDialogTest, CommasOnlyInTheRightPart)
{
    frmTitle w;
    // A comma kept in the left box would shift the split: 甲,乙 joined with the rest would read back
    // as 甲 | 乙 | the remainder.
    Type(w.TxtTitle1[0], QStringLiteral("甲,乙"));
    Type(w.TxtTitle1[2], QStringLiteral("1,2"));
    EXPECT_EQ(w.TxtTitle1[0]->text(), QStringLiteral("甲乙"));
    EXPECT_EQ(w.TxtTitle1[2]->text(), QStringLiteral("1,2"));
    w.TxtTitle2[1]->setText(QString(59, QLatin1Char('x')));
    // 59 characters are in place, so y fills the box to 60 and z is refused.
    Type(w.TxtTitle2[1], QStringLiteral("yz"));
    EXPECT_EQ(w.TxtTitle2[1]->text().size(), 60);
    ASSERT_TRUE(w.GetSetup());

    frmTitle again;
    EXPECT_EQ(Boxes(again.TxtTitle1), (QStringList{QStringLiteral("甲乙"), QStringLiteral("资产分析表"), QStringLiteral("1,2")}));
}

TEST_F(TitleDialogTest, TheOpenPrintUsesTheNewTitles)
{
    auto grid = test::MakeGrid({1500, 1500}, 3);
    test::UseGrid(grid.get());
    // Pages are laid out before the titles change, so the print below shows that it takes the new
    // texts without another layout.
    PrnLayoutPages(grid.get(), surface_);
    PrnGetPageRange();
    frmTitle w;
    w.TxtTitle2[1]->setText(QStringLiteral("二〇二四年"));
    ASSERT_TRUE(w.GetSetup());
    PrnPrintReport(grid.get(), surface_);
    EXPECT_TRUE(surface_.FindText(0, QStringLiteral("二〇二四年")));
    EXPECT_TRUE(surface_.FindText(0, QStringLiteral("资产分析表")));
}
