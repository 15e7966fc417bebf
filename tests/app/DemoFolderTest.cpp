#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "DemoFolder.h"
#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "app/Login.h"
#include "ModalSteps.h"
#include "app/frmmain.h"
#include "card/frmKVEL.h"
#include "cardgen/BillCards.h"
#include "ledgers/GeneralLedger.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/StartUp.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

class DemoFolder : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        demo_ = QDir(folder()).filePath("demo");
    }

    // Signs in to the account set as the demo user does on the first start: the main
    // window loads without a question.
    std::unique_ptr<frmmain> signIn(const QString& copyId)
    {
        OpenSysConnection(QDir(demo_).filePath(setup::SystemDbName));
        DataFolder = demo_;
        EXPECT_TRUE(CheckLogin(setup::DemoUserId, QString()));
        CurUserId = setup::DemoUserId;
        CurCopyId = copyId;
        BizDate = QDate::currentDate();
        EXPECT_TRUE(OpenCopyData());
        auto main = std::make_unique<frmmain>();
        main->Form_Load();
        return main;
    }

    QString demo_;
};

TEST_F(DemoFolder, AFreshFolderShowsFiguresAndTakesANewCard)
{
    const QStringList made = setup::MakeDemoFolder(demo_);
    EXPECT_TRUE(made.join('\n').contains("the open period is " + QDate::currentDate().toString("yyyy-MM")))
        << made.join('\n').toStdString();
    const auto main = signIn("001");
    EXPECT_EQ(CurYear + CurMonth, QDate::currentDate().toString("yyyyMM"));
    EXPECT_TRUE(FindSelfBuiltType());

    // The general ledger: opening balances, both closed months with their depreciation, and
    // closing balances that are the cards' own sums.
    const auto rows = LoadGeneralLedger({});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], "期初值");
    const double opening = DataConn->Scalar("SELECT sum(Value0) FROM fix_card WHERE fix_state = '0'").toDouble();
    EXPECT_EQ(rows[0][4], FormatAmount(opening));
    for (int month : {1, 2}) {
        SCOPED_TRACE(month);
        const double depr = DataConn->Scalar(
            "SELECT sum(val(a_chan_info)) FROM fix_change WHERE add_flag = 'g' AND copyyear = ? AND copy_month = ?",
            {rows[month][0], rows[month][1]}).toDouble();
        EXPECT_GT(depr, 0);
        EXPECT_EQ(rows[month][6], FormatAmount(depr));
        EXPECT_NE(rows[month][2], "0") << "cards came in";
    }
    EXPECT_EQ(rows[4][0], "合 计");
    EXPECT_EQ(rows[4][4], FormatAmount(DataConn->Scalar("SELECT sum(Value0) FROM fix_card").toDouble()));
    EXPECT_EQ(rows[4][7], FormatAmount(DataConn->Scalar("SELECT sum(dec0 + dec) FROM fix_card").toDouble()));

    // A new card from the main window's item, typed as the user does: every list the editor
    // offers has entries, and its proposed dates lie in the open period.
    const int cards = DataConn->Scalar("SELECT count(*) FROM fix_card").toInt();
    FormRegistry::RegisterAll();
    bool typed = false;
    test::whenShown<frmKVEL>([&](frmKVEL* w) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        auto box = [&](const char* name) { return w->findChild<QLineEdit*>(name); };
        for (const char* list : {"cboAddType", "cboDept", "cboUsed"}) {
            auto* combo = w->findChild<QComboBox*>(list);
            EXPECT_GT(combo->count(), 0) << list;
            combo->setCurrentIndex(0);
        }
        box("txtCode2")->setFocus();
        QTest::keyClicks(box("txtCode2"), "20001");
        box("txtName1")->setText("扫描仪");
        box("TxtDj")->setFocus();
        QTest::keyClicks(box("TxtDj"), "2300");
        box("txtPlace")->setFocus();
        w->m_save_Click();
        typed = !w->HasPendingChanges();
        w->ClearDirtyFlags();
        w->close();
    });
    QHash<QString, QPointer<QWidget>> windows;
    RunEntry("卡片增加", windows);
    EXPECT_TRUE(typed) << "the save went through";
    EXPECT_EQ(DataConn->Scalar("SELECT count(*) FROM fix_card").toInt(), cards + 1);
    EXPECT_EQ(DataConn->Scalar("SELECT add_type FROM fix_card WHERE e_name = '扫描仪'").toString(), "购入");

    // The member unit's books are set up too, and the two units know each other.
    EXPECT_EQ(DataConn->Scalar("SELECT count(*) FROM UnitInfo WHERE UnitCode = '110000001' AND IfTraUnit = 0").toInt(), 1);
    const auto member = signIn("002");
    EXPECT_FALSE(OwnIsTraUnit);
    EXPECT_EQ(DataConn->Scalar("SELECT count(*) FROM fix_used WHERE used_type = '使用中'").toInt(), 1);
    EXPECT_EQ(DataConn->Scalar("SELECT count(*) FROM UnitInfo WHERE UnitCode = '110000' AND IfTraUnit <> 0").toInt(), 1);
}

TEST_F(DemoFolder, AFolderThatCannotBeFinishedIsLeftAsItWas)
{
    // The templates go last but one: their folder's name is taken by a file.
    QDir().mkpath(demo_);
    QFile held(QDir(demo_).filePath("mod"));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write("theirs");
    held.close();
    EXPECT_THROW(setup::MakeDemoFolder(demo_), DbError);
    EXPECT_EQ(QDir(demo_).entryList(QDir::Files), QStringList{"mod"});
    EXPECT_EQ(held.size(), 6);
    EXPECT_FALSE(SysConn || DataConn);
}

TEST_F(DemoFolder, TheWorkedExampleRunsAcrossTheTurnOfTheYear)
{
    // Its two closed months lie before the month of the day it is made.
    for (const QDate& today : {QDate(2027, 1, 15), QDate(2027, 2, 28)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        const QString folder = QDir(demo_).filePath(today.toString("MMdd"));
        QStringList made;
        EXPECT_NO_THROW(made = setup::MakeDemoFolder(folder, today));
        EXPECT_TRUE(made.join('\n').contains("the open period is " + today.toString("yyyy-MM"))) << made.join('\n').toStdString();
    }
}

}  // namespace
