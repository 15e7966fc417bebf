/*
 * Checks that a query dialog narrows the bills a bill window can step through, and that the main
 * window item leads through the same kind of dialog to a list from which a bill opens read-only.
 * The stepping tests share narrowed(), which opens the dialog from the bill, lets the caller fill
 * it, and records the number shown after the query and after each step. SetUp supplies numbered
 * runs of bills, so bounds on the code decide which ones remain.
 */
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "BooksSetUp.h"
#include "ModalSteps.h"

#include "app/EntryTable.h"
#include "app/FormRegistry.h"
#include "bills/FrmBAddB.h"
#include "bills/FrmBSelfB.h"
#include "platform/DataTable.h"
#include "queries/FrmBAddBCx.h"
#include "queries/FrmBSelfBcx.h"
#include "queries/frmQAdd.h"
#include "queries/frmQSelf.h"
#include "shell/DataAccess.h"
#include "shell/FormRegistry.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

using test::shoot;
using test::whenShown;

// The bill queries as the bill windows and the main window reach them.
class BillQueriesEntry : public test::TestDataFolder {
protected:
    void SetUp() override
    {
        TestDataFolder::SetUp();
        signIn();
        for (const char* fun : {"bd01", "bd04", "ld01", "ld07"})
            setRight("wang", fun, -1, -1);
        FormRegistry::RegisterAll();
        // The increase bills are dated on the day of the run, while their codes keep a fixed 2007,
        // so the expected numbers do not change with the calendar.
        today_ = QDate::currentDate().toString("yyyy-MM-dd");
        const BooksSetUp setUp;
        DataExecute("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('02','设备',0)");
        DataExecute("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01','办公室')");
        for (const char* code : {"RK200700001", "RK200700002", "RK200700003", "RK200700004"}) {
            DataExecute("INSERT INTO BAddB (BillCode, ADDate) VALUES (?, ?)", {code, today_});
            DataExecute("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseMoney)"
                        " VALUES (?, 1, '02', '车床', 1, 10, 10)",
                        {code});
        }
        for (const char* code : {"ZZRk200700001", "ZZRk200700002", "ZZRk200700003"})
            DataExecute("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetType, AssetName) VALUES (?, '01', '02', '机床')",
                        {code});
    }
    void TearDown() override
    {
        // Unloading and then sending the deferred deletions gets rid of the dialogs before the
        // base fixture goes, so no test starts with values entered in an earlier one.
        FrmBAddBCx::Unload();
        FrmBSelfBcx::Unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestDataFolder::TearDown();
    }
    // 查询 from the bill window with the dialog's fields set, then the numbers its steps reach.
    template <typename Dialog>
    static QStringList narrowed(BillFrame& bill, QLineEdit* number, const std::function<void(Dialog*)>& set)
    {
        // Armed before numfind is triggered, since the dialog has to be filled and confirmed
        // before the number is read below. Dialog is named by the caller, as in
        // narrowed<FrmBAddBCx>, because a lambda passed for set gives the compiler nothing to
        // deduce it from.
        whenShown<Dialog>([set](Dialog* d) {
            set(d);
            shoot(d, d->objectName().isEmpty() ? d->metaObject()->className() : d->objectName());
            // Dialog is a template parameter, so the word template is needed for findChild to be
            // parsed as a member template.
            QTest::mouseClick(d->template findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        bill.Command("numfind")->trigger();
        QStringList seen{number->text()};
        // The second next and the previous after first run against the ends of the narrowed set,
        // where the number must stay as it is. With the starting number this gives six entries.
        for (const QString& step : {StepNext, StepNext, StepFirst, StepPrevious, StepLast}) {
            bill.Step(step);
            seen << number->text();
        }
        return seen;
    }

    QString today_;
};

TEST_F(BillQueriesEntry, QueryNarrowsTheIncreaseBillsSteps)
{
    CurFunId = "bd01";
    FrmBAddB bill;
    bill.Prepare(false, QString());
    const QStringList seen = narrowed<FrmBAddBCx>(bill, bill.TxtYno, [](FrmBAddBCx* d) {
        d->SetField("TxtCode1", "RK200700002");
        d->SetField("TxtCode2", "RK200700003");
    });
    // Bounds 002 and 003 cut one bill off at each end of the four. The query lands on 002, next
    // reaches 003 and stays there, first returns to 002, previous stays there, and last gives 003.
    EXPECT_EQ(seen, QStringList({"RK200700002", "RK200700003", "RK200700003", "RK200700002", "RK200700002",
                                 "RK200700003"}));
    // Running against either end must be silent: no message box may have been recorded.
    EXPECT_TRUE(dialogs_.boxes().empty());
    bill.Unload();
}

TEST_F(BillQueriesEntry, QueryNarrowsTheSelfMadeReportsSteps)
{
    CurFunId = "bd04";
    FrmBSelfB bill;
    bill.Prepare(false, QString());
    const QStringList seen = narrowed<FrmBSelfBcx>(bill, bill.TxtYno, [](FrmBSelfBcx* d) {
        d->SetField("TxtCode2", "ZZRk200700002");
    });
    // With only an upper bound the set starts at the lowest code, so 001 and 002 are reached and
    // 003 never is.
    EXPECT_EQ(seen, QStringList({"ZZRk200700001", "ZZRk200700002", "ZZRk200700002", "ZZRk200700001",
                                 "ZZRk200700001", "ZZRk200700002"}));
    EXPECT_TRUE(dialogs_.boxes().empty());
    bill.Unload();
}

TEST_F(BillQueriesEntry, TheMainWindowItemListsTheMatchingBillsAndOpensOne)
{
    for (const char* name : {"FrmBAddBCx", "frmQAdd.StartWindow", "FrmBDecBCx", "frmQDec.StartWindow", "FrmBConsBCx",
                             "frmQCons.StartWindow", "FrmBSelfBcx", "frmQSelf.StartWindow"})
        EXPECT_TRUE(FormRegistry::Has(name)) << name;
    QStringList listed;
    QString openedTitle;
    whenShown<FrmBAddBCx>([&](FrmBAddBCx* d) {
        d->SetField("TxtCode2", "RK200700002");
        whenShown<frmQAdd>([&](frmQAdd* list) {
            for (int r = 0; r < list->dt1->Rows(); ++r)
                listed << list->dt1->CellText(r, 0);
            QApplication::processEvents();
            shoot(list, "frmQAdd");
            // The bound leaves two rows, counted from 0, so the current one is RK200700002. Taking
            // the second row shows that the list passes on the chosen bill and not simply its
            // first.
            list->dt1->setCurrentRow(1);
            // the bill opens read-only over the list
            whenShown<FrmBAddB>([&](FrmBAddB* bill) {
                openedTitle = bill->TxtYno->text() + (bill->Command("Toolbar1.save")->isVisible() ? " editable" : " read-only");
                shoot(bill, "FrmBAddB-from-list");
                bill->close();
            });
            list->findChild<QAction*>("Toolbar1.Bpd")->trigger();
            list->findChild<QAction*>("m_Quit")->trigger();
        });
        QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    QHash<QString, QPointer<QWidget>> windows;
    RunEntry("增加入库单", windows);
    EXPECT_EQ(listed, QStringList({"RK200700001", "RK200700002"}));
    EXPECT_EQ(openedTitle, "RK200700002 read-only");
}

}  // namespace
