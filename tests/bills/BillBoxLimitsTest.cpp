/*
 * Checks that a text box in a bill window takes a new text only up to its limit, even when the
 * stored text it replaces is longer than that. The fixture stores an increase bill and a self-made
 * report with overlong names. The test opens each in its window, types or pastes over the whole
 * box, saves, unloads the window and reads the column back by SQL.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/FrmBAddB.h"
#include "bills/FrmBSelfB.h"

using namespace zcgl;

namespace {

// A stored text longer than its box's limit gives no room to a text typed over the whole of
// it, and a paste that does not fit is stored as far as it fits.
class BillBoxLimits : public test::BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        exec("INSERT INTO BAddB (BillCode, ADDate, Attis, AssetPer) VALUES ('RK200700001', '2007-05-10', 2, ?)",
             {LongName});
        exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseUnit, Numb, Price, AsseMoney, "
             "AsseSource) VALUES ('RK200700001', 1, '02', '车床', '台', 1, 10, 10, '购入')");
        exec("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetName, AssetType, FactNum, FactPrice, FactM, planMan, "
             "JjDate) VALUES ('ZJ200700001', 'd9', '礼堂', '02', 1, 10, 10, ?, '2007-05-10')",
             {LongName});
    }

    inline static const QString LongName = QString(30, QChar(u'资'));

    static void replaceWhole(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        typeText(box, text);
    }
    // The text goes through the application's clipboard and Ctrl+V, so the box meets it as a
    // user's paste and not as a setText call.
    static void pasteOverWhole(QLineEdit* box, const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(BillBoxLimits, WhatIsTypedOrPastedIsStoredAsFarAsItFits)
{
    {
        // The function id is set before the window is built, and Step(StepFirst) must load the
        // stored bill before its box can be overwritten. Fifteen typed characters leave 10 and 26
        // pasted letters leave 20, as a Chinese character counts as two of the box's 20 bytes.
        CurFunId = "bd01";
        FrmBAddB w;
        w.Prepare(false, QString());
        w.Step(StepFirst);
        replaceWhole(w.TxtAssetPer, QString(15, QChar(u'王')));
        pasteOverWhole(w.TxtUnitPer, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        EXPECT_TRUE(w.SaveBill());
        w.Unload();
    }
    EXPECT_EQ(scalar("SELECT AssetPer FROM BAddB").toString(), QString(10, QChar(u'王')));
    EXPECT_EQ(scalar("SELECT UnitPer FROM BAddB").toString(), QStringLiteral("abcdefghijklmnopqrst"));
    {
        CurFunId = "bd04";
        FrmBSelfB w;
        w.Prepare(false, QString());
        w.Step(StepFirst);
        pasteOverWhole(w.findChild<QLineEdit*>("Text7"), QString(30, QChar(u'依')));
        EXPECT_TRUE(w.SaveBill());
        w.Unload();
    }
    EXPECT_EQ(scalar("SELECT planMan FROM BSelfAssetIn").toString(), QString(20, QChar(u'依')));
}

}  // namespace
