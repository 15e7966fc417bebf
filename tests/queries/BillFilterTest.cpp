/*
 * Tests the filter dialogs of four bill kinds in two layers. The clause tests work on the
 * FilterSpec alone: CheckBillFilter looks for bad dates and numbers, and BuildBillWhere turns the
 * values into a condition. The dialog tests go through GetWhere, which shows the dialog, keeps it
 * open when the input is bad or finds no bill, and changes the caller's text when confirmed.
 * Default() gives a lasting object that keeps its last values, so the fixture unloads the dialogs
 * after a test.
 */
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "BillQueryFixture.h"
#include "platform/DateW.h"
#include "queries/FrmBAddBCx.h"
#include "queries/FrmBConsBCx.h"
#include "queries/FrmBDecBCx.h"
#include "queries/FrmBSelfBcx.h"

namespace zcgl {
namespace {

using test::BillQueryFixture;

// One dialog's input and the exact condition expected from it, blanks and letter case included.
struct ClauseCase {
    const char* dialog;
    FilterValues values;
    const char* where;
};

// Maps the short names in the tables to the specs; a name that isn't listed falls through to
// FrmBSelfBcx.
FilterSpec specOf(const QString& dialog)
{
    if (dialog == "add")
        return FrmBAddBCx::Spec();
    if (dialog == "dec")
        return FrmBDecBCx::Spec();
    if (dialog == "cons")
        return FrmBConsBCx::Spec();
    return FrmBSelfBcx::Spec();
}

TEST(BillFilterClauses, EachFieldAddsItsClauseInTheDialogsOrder)
{
    // What a list item contributes depends on the column: 01 房屋 gives the code 01, but 1 购入 gives
    // the name 购入. The add dialog searches anywhere in AssetName (%电%%), the other three from the
    // start of the name (车%). A typed % is left as it is and a quote is doubled. Building doesn't
    // compare the two limits of a range, as 100 to -5.5 shows.
    const ClauseCase cases[] = {
        {"add", {}, ""},
        {"dec", {}, ""},
        {"cons", {}, ""},
        {"self", {}, ""},
        {"add",
         {{"txtspec", "A'B"}, {"txtJe2", "-5.5"}, {"txtJe1", "100"}, {"txtZcMc", "电%"}, {"cboSource", "1 购入"},
          {"cboZcLb", "01 房屋"}, {"TxtCode2", "R9"}, {"TxtCode1", "R1"}, {"txtdate2", "2007-05-31"},
          {"txtdate1", "2007-05-01"}},
         " and ADDate   >='2007-05-01' and ADDate   <='2007-05-31' and BAddB.BillCode>= 'R1'"
         " and BAddB.BillCode<= 'R9' and AssetType  like  '01%' and AsseSource  =  '购入'"
         " and AssetName  like  '%电%%' and AsseMoney>= 100 and AsseMoney<= -5.5 and AsseSpec like 'A''B%'"},
        // the blank item of a list sets nothing
        {"add", {{"cboZcLb", ""}, {"cboSource", ""}, {"txtZcMc", "车"}}, " and AssetName  like  '%车%'"},
        {"dec",
         {{"txtJe2", "9"}, {"txtJe1", "1.5"}, {"Text4", "n"}, {"Text3", "u"}, {"Text2", "t"}, {"Text1", "台"},
          {"txtZcMc", "车"}, {"cboZcLb", "02 设备"}, {"CboType", "领用"}, {"CmbDept", "01"}, {"TxtCode2", "C2"},
          {"TxtCode1", "C1"}, {"txtdate2", "2007-06-30"}, {"txtdate1", "2007-05-01"}},
         " and DelDate   >='2007-05-01' and DelDate   <='2007-06-30' and BDelB.BillCode>= 'C1'"
         " and BDelB.BillCode<= 'C2' and BDelB.Dept_Id= '01' and BDelB.BillType= '领用'"
         " and Fix_Card.Code like '02%' and Fix_Card.E_Name like '车%' and Fix_Card.E_Unit like '台%'"
         " and Fix_Card.E_Type like 't%' and BDelBInfo.AsseUse like 'u%' and BDelBInfo.AsseNote like 'n%'"
         " and Fix_Card.fix_dj*Fix_Card.numb>= 1.5 and Fix_Card.fix_dj*Fix_Card.numb<= 9"},
        // a department picked from the list gives its code
        {"dec", {{"CmbDept", "02 车间"}}, " and BDelB.Dept_Id= '02'"},
        {"cons",
         {{"TxtUsed", "办"}, {"CboType", "01 房屋"}, {"txtArea2", "300"}, {"txtArea1", "12.5"}, {"TxtHouseNo", "0.5"},
          {"TxtSoilNo", "123"}, {"txtJe2", "2000"}, {"txtJe1", "1000"}, {"txtXmMc", "楼"}, {"cboDept", "01 办公室"},
          {"TxtCode2", "J9"}, {"TxtCode1", "J1"}},
         " and BConStru.BillCode>= 'J1' and BConStru.BillCode<= 'J9' and BConStru.dept_id  =  '01'"
         " and AssetName  like  '楼%' and GovtM+UnionM+SelfM+OthM>= 1000 and GovtM+UnionM+SelfM+OthM<= 2000"
         " and soilno='123' and HouseNo='0.5' and StruArea>=12.5 and StruArea<=300 and AssetType like '01%'"
         " and Used  like  '办%'"},
        {"self",
         {{"txtCbJe2", "8"}, {"txtCbJe1", "7"}, {"txtSjJe2", "6"}, {"txtSjJe1", "5"}, {"txtJhJe2", "4"},
          {"txtJhJe1", "3"}, {"txtZcMc", "机"}, {"cboZcLb", "02 设备"}, {"TxtCode2", "Z9"}, {"TxtCode1", "Z1"},
          {"TxtSJDate2", "2007-12-31"}, {"TxtSJDate1", "2007-07-01"}, {"txtSpec", "X"}, {"CboDept", "02 车间"},
          {"TxtJhDate2", "2007-06-30"}, {"TxtJhDate1", "2007-01-01"}},
         " And planDate   >='2007-01-01' And planDate   <='2007-06-30' And BSelfAssetIn.dept_id='02'"
         " And AsseSpec like 'X%' And FactDate   >='2007-07-01' And FactDate   <='2007-12-31'"
         " And BillCode>= 'Z1' And BillCode<= 'Z9' And AssetType  like  '02%' And AssetName  like  '机%'"
         " And planM>= 3 And planM<= 4 And FactM>= 5 And FactM<= 6 And TotalM>=7 And TotalM<=8"},
    };
    // Two amounts aren't plain columns: dec multiplies fix_dj by numb and cons adds four money
    // columns, so their limits apply to the computed value.
    for (const ClauseCase& c : cases)
        EXPECT_EQ(BuildBillWhere(specOf(c.dialog), c.values), QString::fromUtf8(c.where)) << c.dialog;
}

// With a null message the values have to pass and field isn't looked at; otherwise message and
// field must both match the fault.
struct CheckCase {
    const char* dialog;
    FilterValues values;
    const char* field;     // "" no focus move, nullptr: accepted
    const char* message;
};

TEST(BillFilterClauses, DatesAndNumbersAreCheckedBeforeAnyStatement)
{
    // The add dialog requires both dates, so a case about something else still has to supply them.
    const FilterValues may{{"txtdate1", "2007-05-01"}, {"txtdate2", "2007-05-31"}};
    // 2007-02-30 has the right form but is no real day, and 2007-2-1 is refused for its missing
    // zeros. A reversed range names no field in add, while self points to the first date of the
    // pair. The 完工 cases leave the plan dates empty, so empty dates don't stop the later checks.
    const CheckCase cases[] = {
        {"add", may, nullptr, nullptr},
        {"add", {{"txtdate1", "2007-05-01"}, {"txtdate2", "2007-05-01"}}, nullptr, nullptr},   // equal dates pass
        {"add", {{"txtdate1", ""}, {"txtdate2", "2007-05-31"}}, "txtdate1", "日期格式错误"},   // the increase dates are required
        {"add", {{"txtdate1", "2007-05-01"}, {"txtdate2", "2007-02-30"}}, "txtdate2", "日期格式错误"},
        {"add", {{"txtdate1", "2007-06-01"}, {"txtdate2", "2007-05-31"}}, "", "起始时间不能大于终止时间！"},
        {"dec", {}, nullptr, nullptr},
        {"dec", {{"txtdate1", "2007-06-01"}}, nullptr, nullptr},   // an open end is no reversed range
        {"dec", {{"txtdate2", "2007-13-01"}}, "txtdate2", "日期格式错误"},
        {"self", {{"TxtJhDate1", "2007-02-01"}, {"TxtJhDate2", "2007-01-01"}}, "TxtJhDate1",
         "计划起始时间不能大于计划终止时间！"},
        {"self", {{"TxtSJDate1", "2007-2-1"}}, "TxtSJDate1", "完工日期格式错误"},
        {"self", {{"TxtSJDate1", "2007-02-01"}, {"TxtSJDate2", "2007-01-01"}}, "TxtSJDate1",
         "完工起始时间不能大于完工终止时间！"},
        {"add", {{"txtdate1", "2007-05-01"}, {"txtdate2", "2007-05-31"}, {"txtJe1", "-"}}, "txtJe1", "金额必须是数字！"},
        {"cons", {{"txtArea2", "十二"}}, "txtArea2", "面积必须是数字！"},
        {"cons", {{"txtArea1", "1; drop table BConStru"}}, "txtArea1", "面积必须是数字！"},
    };
    for (const CheckCase& c : cases) {
        const auto fault = CheckBillFilter(specOf(c.dialog), c.values);
        if (!c.message) {
            // The streamed text is evaluated when the expectation fails, and then fault holds a
            // value, so reading it here is valid.
            EXPECT_FALSE(fault) << c.dialog << " " << fault->message.toStdString();
            continue;
        }
        // Ends the test before the lines below could read an absent fault.
        ASSERT_TRUE(fault) << c.message;
        EXPECT_EQ(fault->message, QString::fromUtf8(c.message));
        EXPECT_EQ(fault->field, QString::fromUtf8(c.field)) << c.message;
    }
}

class BillFilterDialogs : public BillQueryFixture {
protected:
    void TearDown() override
    {
        // The default objects keep their fields, which would otherwise slip into the conditions of
        // the next test.
        FrmBAddBCx::Unload();
        FrmBDecBCx::Unload();
        FrmBConsBCx::Unload();
        FrmBSelfBcx::Unload();
        // Deletions posted with deleteLater are carried out before the base fixture is taken down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BillQueryFixture::TearDown();
    }

    // Calls GetWhere with the caller's text; `body` acts on the shown dialog.
    template <class D>
    static bool getWhere(D* d, QString& where, const std::function<void(D*)>& body)
    {
        // Queued before GetWhere because that call blocks; the timer fires once its event loop
        // runs. The body has to finish the dialog by a confirmed Command1, by Command2 or by
        // closing it, or the call doesn't return.
        QTimer::singleShot(0, d, [d, body] {
            EXPECT_TRUE(d->isVisible());
            body(d);
        });
        return d->GetWhere(where);
    }
    static void click(QWidget* d, const char* button)
    {
        // Buttons are found by object name: Command1 confirms and Command2 cancels.
        QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
    }
};

TEST_F(BillFilterDialogs, TheIncreaseDialogDefaultsToThisMonthAndKeepsWhatWasLeft)
{
    FrmBAddBCx* d = FrmBAddBCx::Default();
    EXPECT_EQ(d->windowTitle(), "固定资产增加（入帐、入库）单查询设置");
    // Expected dates are worked out from the current day, since the defaults run from the first of
    // this month to today.
    const QDate today = QDate::currentDate();
    const QString first = QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd");
    EXPECT_EQ(d->Values().value("txtdate1"), first);
    EXPECT_EQ(d->Values().value("txtdate2"), today.toString("yyyy-MM-dd"));
    // lists: a blank item, then the rows, nothing chosen
    auto* classes = qobject_cast<QComboBox*>(d->Field("cboZcLb"));
    EXPECT_EQ(classes->itemText(0), "");
    EXPECT_EQ(classes->itemText(1), "01 房屋");
    EXPECT_EQ(classes->currentText(), "");

    // a bill of today and one of last year: the defaults find only the first
    exec("UPDATE BAddB SET ADDate=? WHERE BillCode='RK1'", {today.toString("yyyy-MM-dd")});
    QString where = "kept";
    EXPECT_TRUE(getWhere<FrmBAddBCx>(d, where, [](FrmBAddBCx* d) { click(d, "Command1"); }));
    EXPECT_EQ(where, " and ADDate   >='" + first + "' and ADDate   <='" + today.toString("yyyy-MM-dd") + "'");
    EXPECT_TRUE(d->isHidden());

    // the next call shows the same fields; a cleared date is refused, the dialog stays
    where = "kept";
    dialogs_.answer(vbOK);
    const bool confirmed = getWhere<FrmBAddBCx>(d, where, [](FrmBAddBCx* d) {
        // The first eight characters are year and month with their dashes, enough to show that the
        // date was kept while the dialog was hidden.
        EXPECT_EQ(d->Values().value("txtdate1").left(8), QDate::currentDate().toString("yyyy-MM-"));
        d->SetField("txtdate1", "");
        click(d, "Command1");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->Field("txtdate1"));
        // The refusal left the dialog open, so it is cancelled here to let GetWhere return false.
        click(d, "Command2");
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(where, "kept");
    // One box over both calls: the confirmed one showed none.
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, "日期格式错误");
    EXPECT_EQ(dialogs_.last().title, "错误提示");
}

TEST_F(BillFilterDialogs, NoMatchKeepsTheDialogAndCancelKeepsTheCallersText)
{
    FrmBDecBCx* d = FrmBDecBCx::Default();
    QString where = " and old";
    dialogs_.answer(vbOK);
    EXPECT_FALSE(getWhere<FrmBDecBCx>(d, where, [](FrmBDecBCx* d) {
        // The value is well formed but fits no name, so the refusal comes from the search for
        // bills and not from the field check.
        d->SetField("txtZcMc", "无此");
        click(d, "Command1");
        EXPECT_TRUE(d->isVisible());
        click(d, "Command2");
    }));
    EXPECT_EQ(where, " and old");
    EXPECT_EQ(dialogs_.last().text, "没有符合条件的单据！");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(dialogs_.last().icon, 0);

    // "%" typed into a LIKE field is a wildcard; a quote is only a character
    EXPECT_TRUE(getWhere<FrmBDecBCx>(d, where, [](FrmBDecBCx* d) {
        // The pattern is the typed text plus a closing %, so a leading % turns the search by
        // beginning into one for names that contain 床.
        d->SetField("txtZcMc", "%床");
        click(d, "Command1");
    }));
    EXPECT_EQ(where, " and Fix_Card.E_Name like '%床%'");
    dialogs_.answer(vbOK);
    EXPECT_FALSE(getWhere<FrmBDecBCx>(d, where, [](FrmBDecBCx* d) {
        // With its quote doubled the text is an ordinary value that finds nothing, so the usual
        // message appears instead of a database error.
        d->SetField("txtZcMc", "车'床");
        click(d, "Command1");
        click(d, "Command2");
    }));
    EXPECT_EQ(dialogs_.last().text, "没有符合条件的单据！");
}

TEST_F(BillFilterDialogs, TheCloseBoxIsCancelEvenAfterAConfirmedCall)
{
    FrmBSelfBcx* d = FrmBSelfBcx::Default();
    QString where = "x";
    // nothing set: every report passes, and the condition is empty
    EXPECT_TRUE(getWhere<FrmBSelfBcx>(d, where, [](FrmBSelfBcx* d) { click(d, "Command1"); }));
    EXPECT_EQ(where, "");
    where = "x";
    EXPECT_FALSE(getWhere<FrmBSelfBcx>(d, where, [](FrmBSelfBcx* d) {
        d->SetField("TxtCode1", "ZZ2");
        // Closing skips both the check and the search, so no box appears although a new code was
        // typed.
        d->close();
    }));
    EXPECT_EQ(where, "x");
    EXPECT_EQ(FrmBSelfBcx::Default(), d);
    // Cancelling gives up the condition but not the fields: the typed code is still there for the
    // next call.
    EXPECT_EQ(d->Values().value("TxtCode1"), "ZZ2");
    EXPECT_TRUE(dialogs_.boxes().empty());
}

TEST_F(BillFilterDialogs, TheConstructionDialogFindsBillsByTheirLines)
{
    FrmBConsBCx* d = FrmBConsBCx::Default();
    auto* depts = qobject_cast<QComboBox*>(d->Field("cboDept"));
    // The blank item plus two departments.
    EXPECT_EQ(depts->count(), 3);
    QString where;
    EXPECT_TRUE(getWhere<FrmBConsBCx>(d, where, [](FrmBConsBCx* d) {
        d->SetField("cboDept", "01");
        // The limit applies to the sum of the four money columns, not to one of them.
        d->SetField("txtJe1", "150");
        click(d, "Command1");
    }));
    EXPECT_EQ(where, " and BConStru.dept_id  =  '01' and GovtM+UnionM+SelfM+OthM>= 150");
    // a bill without lines is never found
    dialogs_.answer(vbOK);
    EXPECT_FALSE(getWhere<FrmBConsBCx>(d, where, [](FrmBConsBCx* d) {
        // Department and amount still hold the previous call's values and are cleared, or they
        // would narrow the condition along with the code.
        d->SetField("cboDept", "");
        d->SetField("txtJe1", "");
        d->SetField("TxtCode1", "JG3");
        click(d, "Command1");
        click(d, "Command2");
    }));
    EXPECT_EQ(dialogs_.last().text, "没有符合条件的单据！");
}

}  // namespace
}  // namespace zcgl
