/*
 * Tests how bills are stepped through, deleted and saved, without a window. Tables are filled by
 * SQL, writes run inside WriteBooks, and the result code, the dialog shown and the rows left are
 * compared. Deletes and saves go by the state the bill had when it was read, and a stored bill
 * that no longer matches is left alone. The tests of stale bills therefore depend on one order:
 * read, let another user write, then try the write.
 */
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/AddBillData.h"
#include "bills/BillData.h"
#include "bills/ConsBillData.h"
#include "bills/DecBillData.h"
#include "bills/SelfBillData.h"
#include "common/BooksWrite.h"
#include "common/SqlText.h"
#include "support/ErrorOf.h"

using namespace zcgl;

namespace {

class BillData : public test::BillFixture {
protected:
    // Increase bills RK2007000k for k = 1..9, each with one line of class 02 (k = 3 and 7
    // of class 0101), and a header without lines.
    void addBills()
    {
        // One digit follows the fixed part, so k must stay below 10 for the codes to keep one
        // length and sort as numbers: k = 9 gives RK200700009.
        for (int k = 1; k <= 9; ++k) {
            const QString code = QStringLiteral("RK20070000%1").arg(k);
            exec("INSERT INTO BAddB (BillCode, ADDate) VALUES (?, '2007-05-10')", {code});
            exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseMoney, AsseSource) "
                 "VALUES (?, 1, ?, '电脑', 1, 10, 10, '购入')",
                 {code, k == 3 || k == 7 ? "0101" : "02"});
        }
        // This is the highest number, so a step to the last bill would land here if a header were
        // enough.
        exec("INSERT INTO BAddB (BillCode) VALUES ('RK200700010')");
    }
};

TEST_F(BillData, SteppingFollowsNumbersUnderTheFilter)
{
    addBills();
    const BillTables& t = AddBillTables();
    const QString none;
    // The null text means a new bill without a number when passed as the current code, and no
    // condition when passed as the filter.
    EXPECT_EQ(StepBill(t, StepFirst, none, none), "RK200700001");
    EXPECT_EQ(StepBill(t, StepLast, none, none), "RK200700009") << "a header without lines is not reached";
    EXPECT_EQ(StepBill(t, StepPrevious, none, none), "RK200700009") << "from a new bill, 上张 is 末张";
    EXPECT_EQ(StepBill(t, StepNext, none, none), none) << "from a new bill, 下张 finds nothing";
    EXPECT_EQ(StepBill(t, StepNext, "RK200700004", none), "RK200700005");
    EXPECT_EQ(StepBill(t, StepPrevious, "RK200700004", none), "RK200700003");
    EXPECT_EQ(StepBill(t, StepNext, "RK200700009", none), "RK200700009") << "the last stays";
    EXPECT_EQ(StepBill(t, StepPrevious, "RK200700001", none), "RK200700001");
    EXPECT_EQ(StepBill(t, QStringLiteral("别处"), "RK200700004", none), "RK200700004");

    // A filter as the bill query's dialog builds it: 3 and 7 of 1 to 9.
    const QString where = QStringLiteral(" and AssetType  like  ") + SqlQuote(QStringLiteral("0101%"));
    // The condition starts with "and" because it is joined to one that stands before it. Only
    // classes beginning with 0101 match, so the step from 3 skips 4, 5 and 6 and lands on 7, where
    // a further step stays.
    QString at = StepBill(t, StepFirst, none, where);
    EXPECT_EQ(at, "RK200700003");
    at = StepBill(t, StepNext, at, where);
    EXPECT_EQ(at, "RK200700007");
    EXPECT_EQ(StepBill(t, StepNext, at, where), "RK200700007");
    EXPECT_EQ(StepBill(t, StepLast, none, where), "RK200700007");

    // A number with a quote is a bound value, not statement text.
    EXPECT_EQ(StepBill(t, StepNext, "RK2007'00004", none), "RK200700001");
}

TEST_F(BillData, SteppingOverOneRowBills)
{
    // A self-made report is a single row with no lines table, so it is reached without lines. The
    // gap between 2 and 5 shows that a step goes to the next stored number, not to the current one
    // plus one.
    for (const char* code : {"ZZRk200700002", "ZZRk200700005"})
        exec("INSERT INTO BSelfAssetIn (BillCode, AssetName) VALUES (?, '锅炉')", {code});
    const BillTables& t = SelfBillTables();
    EXPECT_EQ(StepBill(t, StepFirst, {}, {}), "ZZRk200700002");
    EXPECT_EQ(StepBill(t, StepNext, "ZZRk200700002", {}), "ZZRk200700005");
    EXPECT_EQ(StepBill(t, StepLast, {}, QStringLiteral(" And AssetName like '锅%'")), "ZZRk200700005");
}

TEST_F(BillData, DeleteTakesTheLinesAlongAndRefusesCardedBills)
{
    addBills();
    const BillTables& t = AddBillTables();
    // The stamp is read just before the delete, inside the same write, so it matches the stored
    // bill and the delete is not turned away as Changed.
    ASSERT_TRUE(Written(WriteBooks([&] { DeleteBill(t, "RK200700002", ReadBillStamp(t, "RK200700002")); })));
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddB WHERE BillCode='RK200700002'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddBInfo WHERE BillCode='RK200700002'").toInt(), 0);

    exec("INSERT INTO BAddBCard (BillCode, BillNo, card) VALUES ('RK200700004', 1, '00001')");
    EXPECT_TRUE(BillHasCards(t, "RK200700004"));
    EXPECT_EQ(CardedLineNos(t, "RK200700004"), QList<int>{1});
    // The answer must be queued before the write, because the refusal shows its message before the
    // call returns.
    dialogs_.answer(vbOK);
    EXPECT_EQ(WriteBooks([&] { DeleteBill(t, "RK200700004", ReadBillStamp(t, "RK200700004")); }),
              WriteResult::Refused);
    EXPECT_EQ(dialogs_.last().text, CardedBillText);
    EXPECT_EQ(scalar("SELECT count(*) FROM BAddBInfo WHERE BillCode='RK200700004'").toInt(), 1);

    exec("INSERT INTO BSelfAssetIn (BillCode) VALUES ('ZZRk200700001')");
    // Cards of a self-made report are tied to the bill number without a line number, in a table of
    // their own.
    exec("INSERT INTO BSelfCard (BillCode, card) VALUES ('ZZRk200700001', '00002')");
    dialogs_.answer(vbOK);
    EXPECT_EQ(WriteBooks([] {
                  DeleteBill(SelfBillTables(), "ZZRk200700001", ReadBillStamp(SelfBillTables(), "ZZRk200700001"));
              }),
              WriteResult::Refused);
    EXPECT_EQ(scalar("SELECT count(*) FROM BSelfAssetIn").toInt(), 1);
}

// The stamp must cover head and lines alike: the cases change a head column, change a line or add
// one, and each must turn the delete away.
TEST_F(BillData, ADeleteOfABillAnotherUserChangedSinceItWasReadDeletesNothing)
{
    const auto addBill = [] {
        exec("INSERT INTO BAddB (BillCode, ADDate) VALUES ('RK200700001', '2007-05-10')");
        exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetName) VALUES ('RK200700001', 1, '电脑')");
    };
    const auto consBill = [] {
        exec("INSERT INTO BConStru (BillCode, JjDate) VALUES ('JJRk200700001', '2007-05-10')");
        exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetName) VALUES ('JJRk200700001', 1, '礼堂')");
    };
    const auto selfBill = [] { exec("INSERT INTO BSelfAssetIn (BillCode, AssetName) VALUES ('ZZRk200700001', '锅炉')"); };
    const auto decBill = [] {
        exec("INSERT INTO BDelB (BillCode, DelDate) VALUES ('CK200700001', '2007-05-10')");
        exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700001', 1, 'A1')");
    };
    const struct {
        const BillTables& tables;
        const char* code;
        // Stores the bill afresh for its case. This needs the rows of the case before to be gone,
        // since two cases share a number.
        std::function<void()> store;
        const char* change;
    } cases[] = {
        {AddBillTables(), "RK200700001", addBill,
         "INSERT INTO BAddBInfo (BillCode, BillNo, AssetName) VALUES ('RK200700001', 2, '打印机')"},
        {AddBillTables(), "RK200700001", addBill, "UPDATE BAddB SET UnitPer='李四'"},
        {ConsBillTables(), "JJRk200700001", consBill, "UPDATE BConStruInfo SET AssetName='礼堂二'"},
        {SelfBillTables(), "ZZRk200700001", selfBill, "UPDATE BSelfAssetIn SET AssetName='锅炉A'"},
        {DecBillTables(), "CK200700001", decBill, "UPDATE BDelB SET DelDate='2007-05-11'"},
        {DecBillTables(), "CK200700001", decBill,
         "INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700001', 2, 'A2')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const BillTables& t = c.tables;
        // Counts the rows of head and lines together. A kind without a lines table has an empty
        // name there, which would make a malformed query.
        const auto rows = [&] {
            int n = scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.head)).toInt();
            if (!t.lines.isEmpty())
                n += scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.lines)).toInt();
            return n;
        };
        c.store();
        // The stamp goes out of date with the other user's write, and the rows are counted after
        // that write. In the first case 1 head and 2 lines make 3, and all 3 must survive the
        // refused delete.
        const BillStamp read = ReadBillStamp(t, c.code);
        asOtherUser([&] { exec(c.change); });
        const int theirs = rows();
        dialogs_.answer(vbOK);
        EXPECT_EQ(WriteBooks([&] { DeleteBill(t, c.code, read); }), WriteResult::Changed);
        EXPECT_EQ(rows(), theirs) << "nothing deleted, the other user's line neither";

        // Read again, the bill goes with every line.
        ASSERT_TRUE(Written(WriteBooks([&] { DeleteBill(t, c.code, ReadBillStamp(t, c.code)); })));
        // With both tables empty the next case can store the same number again.
        EXPECT_EQ(rows(), 0);
    }
}

TEST_F(BillData, SaveErrorsAreTold)
{
    // Two of the numbers have a message of their own, which leaves the database's text out. The
    // last falls through to a general sentence followed by number and text, so 3043 with 磁盘错误 ends
    // in 3043磁盘错误.
    const struct {
        int number;
        QString text;
    } cases[] = {
        {DbErr::DuplicateKey, "该单据号已存在！"},
        {3421, "数据转换错误！请仔细检查是否有过大的数据。"},
        {3043, "在保存数据时出现错误！3043磁盘错误"},
    };
    for (const auto& c : cases) {
        dialogs_.answer(vbOK);
        ShowSaveError(DbError(c.number, QStringLiteral("磁盘错误")));
        EXPECT_EQ(dialogs_.last().text, c.text);
        EXPECT_EQ(dialogs_.last().title, "错误提示");
    }
}

TEST_F(BillData, AConstructionAmountIsKeptToTwoPlacesAndOnePastTwelvePlacesIsNotStored)
{
    exec("INSERT INTO BConStru (BillCode, dept_id, JjDate) VALUES ('JJRk200700001', '01', '2007-05-10')");
    exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetType, AssetName, GovtM) "
         "VALUES ('JJRk200700001', 1, '0101', '礼堂', 100)");
    // Reads the bill again on each call, so the stamp is current and the typed amount alone
    // decides the outcome. An error in the write passes through to the caller.
    const auto save = [](const QString& typed) {
        ConsBill b = *ReadConsBill("JJRk200700001");
        b.lines[0].govtM = typed;
        WriteBooks([&] { WriteConsBill(b); });
    };
    // The thousands comma is accepted, and 1000.005 is rounded up to 1000.01.
    save("1,000.005");
    EXPECT_EQ(scalar("SELECT GovtM FROM BConStruInfo").toDouble(), 1000.01);
    // The size is judged after rounding: the typed figure has twelve digits before the point, but
    // at two places it becomes 1000000000000.00, which has thirteen.
    EXPECT_EQ(test::errorOf([&] { save("999999999999.995"); }), 3421);   // kept, it would be 10^12
    EXPECT_EQ(scalar("SELECT GovtM FROM BConStruInfo").toDouble(), 1000.01);
}

TEST_F(BillData, ASaveOfABillAnotherUserChangedSinceItWasReadWritesNothing)
{
    exec("INSERT INTO BAddB (BillCode, ADDate) VALUES ('RK200700001', '2007-05-10')");
    exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, Numb, Price, AsseMoney, AsseSource) "
         "VALUES ('RK200700001', 1, '02', '电脑', 1, 10, 10, '购入')");
    exec("INSERT INTO BConStru (BillCode, dept_id, JjDate) VALUES ('JJRk200700001', '01', '2007-05-10')");
    exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetType, AssetName, GovtM) "
         "VALUES ('JJRk200700001', 1, '0101', '礼堂', 100)");
    exec("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetName, AssetType, FactNum, FactPrice, JjDate) "
         "VALUES ('ZZRk200700001', '01', '锅炉', '02', 1, 10, '2007-05-10')");
    exec("INSERT INTO BDelB (BillCode, DelDate, dept_id, BillType) VALUES ('CK200700001', '2007-05-10', '01', '减少')");
    exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700001', 1, 'A1')");

    // Each kind's save of the bill as read, unchanged: what the window would write back.
    const auto addSave = [] {
        const AddBill b = *ReadAddBill("RK200700001");
        // The closure holds a copy of the bill as read, so running it later still writes from that
        // moment's state, however the tables have changed since.
        return std::function<void()>([b] { WriteAddBill(b); });
    };
    const auto consSave = [] {
        const ConsBill b = *ReadConsBill("JJRk200700001");
        return std::function<void()>([b] { WriteConsBill(b); });
    };
    // Deleting one line is checked like a save of the bill: its case changes only a column of the
    // head, and the delete must still be turned away.
    const auto consLineDelete = [] {
        const BillStamp read = ReadConsBill("JJRk200700001")->stamp;
        return std::function<void()>([read] { DeleteConsBillLine("JJRk200700001", 1, read); });
    };
    const auto selfSave = [] {
        const SelfBill b = *ReadSelfBill("ZZRk200700001");
        return std::function<void()>([b] { WriteSelfBill(b); });
    };
    const auto decSave = [] {
        const DecBillHead h = *ReadDecBillHead("CK200700001");
        // Only the head was read, so the stored line is written out by hand with number 1 and card
        // A1.
        return std::function<void()>([h] { WriteDecBill({h, {{1, "A1", "", ""}}}); });
    };
    // Another user's write between the read and the save.
    const struct {
        const char* change;
        // A function that returns a function: calling it reads the bill now, and calling its
        // result writes that bill later.
        std::function<std::function<void()>()> read;
    } cases[] = {
        {"UPDATE BAddB SET UnitPer='李四'", addSave},
        {"UPDATE BAddBInfo SET Numb=2, AsseMoney=20", addSave},
        {"INSERT INTO BAddBInfo (BillCode, BillNo, AssetName) VALUES ('RK200700001', 2, '打印机')", addSave},
        {"UPDATE BConStruInfo SET AssetName='礼堂二'", consSave},
        {"DELETE FROM BConStruInfo", consSave},
        {"UPDATE BConStru SET Attis='2'", consLineDelete},
        {"UPDATE BSelfAssetIn SET AssetName='锅炉A'", selfSave},
        {"DELETE FROM BSelfAssetIn", selfSave},
        {"UPDATE BDelB SET IsDec=-1", decSave},
        {"INSERT INTO BDelBInfo (BillCode, BillNo, Card) VALUES ('CK200700001', 2, 'A2')", decSave},
    };
    // Joins the digests of the seven tables in a fixed order, with rows sorted by rowid, so a
    // change to a row in one of them shows as different bytes.
    const auto stored = [] {
        QByteArray all;
        for (const char* table : {"BAddB", "BAddBInfo", "BConStru", "BConStruInfo", "BSelfAssetIn", "BDelB", "BDelBInfo"})
            all += DataDigest(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        return all;
    };
    // The tables are not reset between cases, so each starts from what the earlier ones left. The
    // case that deletes the report must stay the last to read it, because ReadSelfBill would have
    // no bill to return afterwards.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const std::function<void()> save = c.read();
        WriteBooks(save);   // unchanged since read: the save goes through
        // The bill is read a second time because the save above may have changed what is stored.
        // This copy goes stale through the other user's write alone.
        const std::function<void()> stale = c.read();
        asOtherUser([&] { exec(c.change); });
        // Taken after the other user's write, so the comparison below shows both that this change
        // stands and that the refused save wrote nothing.
        const QByteArray theirs = stored();
        dialogs_.answer(vbOK);
        EXPECT_EQ(WriteBooks(stale), WriteResult::Changed);
        EXPECT_EQ(stored(), theirs);
    }

    // A new report whose number another user stored meanwhile is a duplicate, not an update.
    SelfBill fresh;
    // This report is filled in by hand and not read, so it has no earlier state to be compared
    // with. The insert meets the existing number, and the error leaves WriteBooks as an exception
    // instead of the result Changed.
    fresh["BillCode"] = "ZZRk200700002";
    fresh["AssetName"] = "我的";
    asOtherUser([] { exec("INSERT INTO BSelfAssetIn (BillCode, AssetName) VALUES ('ZZRk200700002', '他的')"); });
    EXPECT_EQ(test::errorOf([&] { WriteBooks([&] { WriteSelfBill(fresh); }); }), DbErr::DuplicateKey);
    EXPECT_EQ(scalar("SELECT AssetName FROM BSelfAssetIn WHERE BillCode='ZZRk200700002'").toString(), "他的");
}

}  // namespace
