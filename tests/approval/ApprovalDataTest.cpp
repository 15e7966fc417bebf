/*
 * Runs the approval bill functions against a test account set: stepping through bills, listing by
 * condition, reading, saving and deleting. Rows are put in with plain SQL or storeScrap, and the
 * results are checked both in the returned objects and in the tables. ScrapBillTables and
 * TransferBillTables tell the same functions which kind of bill to work on. Reading a bill yields
 * a stamp that the later save or delete hands back; when the stored rows have changed in between,
 * the write is refused. Saves and deletes run inside WriteBooks, which reports the outcome.
 */
#include <gtest/gtest.h>

#include "approval/ApprovalData.h"
#include "approval/ApprovalFixture.h"
#include "common/BooksWrite.h"
#include "support/ErrorOf.h"

using namespace zcgl;

namespace {

class ApprovalDataTest : public test::ApprovalFixture {
protected:
    // Turns the list's current bill into one comparable text, the units joined by a slash, then a
    // colon and the number: unit 110100 with BFBp200700001 gives "110100:BFBp200700001". A list
    // without a current bill gives "-", so a step that lands nowhere fails as a readable mismatch
    // and not as a null access.
    static QString shown(const ApprovalList& list)
    {
        const ApprovalKey* k = list.current();
        return k ? k->units.join(u'/') + u':' + k->code : QStringLiteral("-");
    }
};

TEST_F(ApprovalDataTest, SteppingWalksTheUnitsOfANumberThenTheNeighbouringNumbers)
{
    storeScrap("110100", "BFBp200700001", "2007-05-10", {{"车床", 100}});
    // Two units hold the number BFBp200700002, so a number alone does not identify a bill. A step
    // has to visit 110100 and then 110200 under it before it goes on to another number.
    storeScrap("110100", "BFBp200700002", "2007-05-10", {{"铣床", 100}});
    storeScrap("110200", "BFBp200700002", "2007-05-10", {{"刨床", 100}});
    storeScrap("110100", "BFBp200700003", "2007-05-10", {});   // no lines: never reached
    storeScrap("110200", "BFBp200700004", "2007-05-10", {{"钻床", 100}});
    const ApprovalTables& t = ScrapBillTables();
    ApprovalList list;
    QString current;
    // Each step from where the previous one left the list.
    const std::pair<QString, QString> steps[] = {
        {BpFirst, "110100:BFBp200700001"},    {BpNext, "110100:BFBp200700002"},
        {BpNext, "110200:BFBp200700002"},     {BpNext, "110200:BFBp200700004"},
        {BpNext, "110200:BFBp200700004"},     {BpPrevious, "110200:BFBp200700002"},
        {BpPrevious, "110100:BFBp200700002"}, {BpPrevious, "110100:BFBp200700001"},
        {BpPrevious, "110100:BFBp200700001"}, {BpLast, "110200:BFBp200700004"},
        {QStringLiteral("别处"), "110200:BFBp200700004"},
    };
    // The list and the current number carry over from one round to the next, so the order of the
    // table matters. At the highest bill a further BpNext stays on 110200:BFBp200700004, at the
    // lowest BpPrevious stays as well, and an unknown direction leaves the bill where it is.
    for (const auto& [direction, expected] : steps) {
        MoveApprovalBill(t, list, current, QString(), direction);
        EXPECT_EQ(shown(list), expected) << direction.toStdString();
    }
    // After the add command the number is empty: back is the highest, forward the lowest.
    current.clear();
    list.row = 0;
    MoveApprovalBill(t, list, current, QString(), BpPrevious);
    EXPECT_EQ(shown(list), "110200:BFBp200700004");
    current.clear();
    // From BFBp200700004 the same command stayed put in the loop above. Here the empty number
    // makes it start again at the lowest bill, although the list still holds the highest one.
    MoveApprovalBill(t, list, current, QString(), BpNext);
    EXPECT_EQ(shown(list), "110100:BFBp200700001");
}

TEST_F(ApprovalDataTest, AConditionListsEveryMatchAndKeepsTheStepsInsideIt)
{
    storeScrap("110100", "BFBp200700001", "2007-05-10", {{"车床", 100}});
    storeScrap("110200", "BFBp200700002", "2007-05-10", {{"车床", 300}, {"铣床", 50}});
    storeScrap("110100", "BFBp200700003", "2007-05-10", {{"铣床", 100}});
    // The condition begins with "and" because it is added to a query that already has one. It
    // matches on line level: bill 1 by its single line, bill 2 by one of its two, bill 3 not at
    // all.
    const QString where = QStringLiteral(" and AssetName  like  '%车床%'");
    const QList<ApprovalKey> rows = ListApprovalBills(ScrapBillTables(), QString(), where);
    ASSERT_EQ(rows.size(), 2) << "one row a bill, however many lines match";
    EXPECT_EQ(rows[1], (ApprovalKey{{"110200"}, "BFBp200700002"}));
    // BFBp200700003 does lie above, but it has only a 铣床 line. The neighbour search must apply the
    // condition too and so finds nothing.
    EXPECT_FALSE(NeighbourBillCode(ScrapBillTables(), Neighbour::Above, "BFBp200700002", where).has_value());
    // The transfer bill's list follows the condition as well.
    exec("INSERT INTO BBpDbBm (BillType, OldUnit, ReciUnit, BillCode, Date3) VALUES (1, '110100', '买主', "
         "'DbBp200700001', '2007-05-10'), (1, '110100', '110200', 'DbBp200700002', '2007-05-10')");
    exec("INSERT INTO BBpDbBmInfo (BillCode, OldUnit, ReciUnit, BillNo, AssetName, MoneyO) VALUES "
         "('DbBp200700001', '110100', '买主', 2, '车床', 5), ('DbBp200700002', '110100', '110200', 2, '铣床', 5)");
    // A transfer bill's key has two units, the giving one first and the receiving one second. Of
    // the two stored bills only the first has a 车床 line.
    EXPECT_EQ(ListApprovalBills(TransferBillTables(), QString(), where),
              (QList<ApprovalKey>{{{"110100", "买主"}, "DbBp200700001"}}));
}

// The window is handed every named column of a read bill: stored values as text, Null
// as a null value; the lines in number order.
TEST_F(ApprovalDataTest, AReadBillHoldsEveryNamedColumnAsText)
{
    const ApprovalTables& t = ScrapBillTables();
    exec("INSERT INTO BBpBfBs (BpUnit, BillCode, Attis, Principal4) VALUES ('110100', 'BFBp200700001', 3, '赵六')");
    exec("INSERT INTO BBpBfBsInfo (BpUnit, BillCode, BillNo, AssetName, AsseNum, price, Resume) VALUES "
         "('110100', 'BFBp200700001', 5, '车床', 2, 10.5, NULL), ('110100', 'BFBp200700001', 3, '铣床', 1, 7, '旧')");
    const ApprovalBill bill = ReadApprovalBill(t, {{"110100"}, "BFBp200700001"});
    ASSERT_TRUE(bill.head);
    // QVariantMap returns its keys sorted, so the expected names are sorted before they are
    // compared.
    QStringList headNames = t.headColumns;
    headNames.sort();
    EXPECT_EQ(bill.head->keys(), headNames);
    EXPECT_EQ(bill.head->value("Attis"), QVariant("3"));
    EXPECT_EQ(bill.head->value("Principal4"), QVariant("赵六"));
    EXPECT_FALSE(bill.head->value("Ledger1").isValid());

    ASSERT_EQ(bill.lines.size(), 2);
    QStringList lineNames = t.lineColumns;
    // The line columns of the table description leave out the key columns, yet a read line holds
    // them; they are added here. The head columns need no such addition.
    lineNames << "BpUnit" << "BillCode" << "BillNo";
    lineNames.sort();
    const struct {
        const char* column;
        QVariant first, second;
    } cells[] = {{"BillNo", "3", "5"},      {"AssetName", "铣床", "车床"}, {"AsseNum", "1", "2"},
                 {"price", "7", "10.5"},    {"Resume", "旧", QVariant()}, {"AsseSpec", QVariant(), QVariant()},
                 {"BpUnit", "110100", "110100"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(bill.lines[0].value(c.column), c.first);
        EXPECT_EQ(bill.lines[1].value(c.column), c.second);
    }
    for (const QVariantMap& line : bill.lines)
        EXPECT_EQ(line.keys(), lineNames);
}

TEST_F(ApprovalDataTest, ASaveRewritesTheBillUnderItsNewKeyAndADeleteTakesItsLines)
{
    const ApprovalTables& t = TransferBillTables();
    exec("INSERT INTO BBpDbBm (BillType, OldUnit, ReciUnit, BillCode, RelaCode) VALUES "
         "(1, '110100', '110200', 'DbBp200700001', 'R-9')");
    exec("INSERT INTO BBpDbBmInfo (BillCode, OldUnit, ReciUnit, BillNo, AssetName) VALUES "
         "('DbBp200700001', '110100', '110200', 2, '旧')");
    // The new head changes the receiver from 110200 to 买主, which is part of the key. It does not
    // mention RelaCode, so the stored R-9 has to survive the rewrite.
    const QVariantMap head{{"BillType", 2}, {"OldUnit", "110100"}, {"ReciUnit", "买主"}, {"BillCode", "DbBp200700001"}};
    const QList<QVariantMap> lines{
        {{"BillCode", "DbBp200700001"}, {"OldUnit", "110100"}, {"ReciUnit", "买主"}, {"BillNo", 2}, {"AssetName", "甲"}},
        {{"BillCode", "DbBp200700001"}, {"OldUnit", "110100"}, {"ReciUnit", "买主"}, {"BillNo", 4}, {"AssetName", "乙"}}};
    // The key the bill has in the tables before the save. The save needs it beside the new head to
    // find the rows it replaces.
    const ApprovalKey stored{{"110100", "110200"}, "DbBp200700001"};
    WriteBooks([&] { WriteApprovalBill(t, head, lines, stored, ReadApprovalBill(t, stored).stamp); });
    EXPECT_EQ(scalar("SELECT group_concat(ReciUnit || ',' || ifnull(RelaCode, '-')) FROM BBpDbBm").toString(), "买主,R-9")
        << "the related code of a received bill stays";
    // Each line gives its number and name, so a left-over old line would show up as a third entry.
    // The gap between 2 and 4 is kept; lines are not renumbered.
    EXPECT_EQ(scalar("SELECT group_concat(BillNo || AssetName) FROM BBpDbBmInfo").toString(), "2甲,4乙");

    // A failing write leaves the stored rows as they were.
    QVariantMap twice = head;
    const ApprovalKey moved{{"110100", "买主"}, "DbBp200700001"};
    // Doubling the lines repeats numbers 2 and 4 within one bill, which the table's key refuses.
    // The error must undo whatever was done before it: two lines and one head remain.
    EXPECT_THROW(WriteBooks([&] {
                     WriteApprovalBill(t, twice, lines + lines, moved, ReadApprovalBill(t, moved).stamp);
                 }),
                 DbError);
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpDbBmInfo").toInt(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpDbBm").toInt(), 1);

    const ApprovalKey now{{"110100", "买主"}, "DbBp200700001"};
    ASSERT_TRUE(Written(WriteBooks([&] { DeleteApprovalBill(t, now, ReadApprovalStamp(t, now)); })));
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpDbBm").toInt() + scalar("SELECT count(*) FROM BBpDbBmInfo").toInt(), 0);
}

TEST_F(ApprovalDataTest, ASaveOfABillAnotherUserChangedSinceItWasReadWritesNothing)
{
    const ApprovalTables& t = ScrapBillTables();
    const ApprovalKey key{{"110100"}, "BFBp200700001"};
    exec("INSERT INTO BBpBfBs (BpUnit, BillCode, Date4) VALUES ('110100', 'BFBp200700001', '2007-05-10')");
    exec("INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetName, AsseM) VALUES "
         "('BFBp200700001', '110100', 2, '车床', 100), ('BFBp200700001', '110100', 3, '铣床', 50)");
    // Writes the bill back exactly as it was read, with the stamp from that reading. A refusal can
    // therefore come only from a change made in the tables meanwhile.
    const auto save = [&](const ApprovalBill& b) {
        return WriteBooks([&] { WriteApprovalBill(t, *b.head, b.lines, key, b.stamp); });
    };
    EXPECT_EQ(save(ReadApprovalBill(t, key)), WriteResult::Written) << "unchanged since read";
    // The change under a millionth comes while the amount still is 100: its whole part stays.
    for (const char* change : {"UPDATE BBpBfBs SET Principal4='赵六'",
                               "UPDATE BBpBfBsInfo SET AsseM=100.000001 WHERE BillNo=2",
                               "UPDATE BBpBfBsInfo SET AsseM=120 WHERE BillNo=2",
                               "DELETE FROM BBpBfBsInfo WHERE BillNo=3", "DELETE FROM BBpBfBs"}) {
        SCOPED_TRACE(change);
        // Read anew in each round, since the changes add up: 100 becomes 100.000001, then 120. The
        // head is deleted last because the save needs a head to have been read.
        const ApprovalBill read = ReadApprovalBill(t, key);
        asOtherUser([&] { exec(change); });
        // Taken after the other user's change, so equal digests later show that the refused save
        // neither overwrote nor restored anything.
        const QByteArray theirs = DataDigest("SELECT * FROM BBpBfBs") + DataDigest("SELECT * FROM BBpBfBsInfo");
        dialogs_.answer(vbOK);
        EXPECT_EQ(save(read), WriteResult::Changed);
        EXPECT_EQ(DataDigest("SELECT * FROM BBpBfBs") + DataDigest("SELECT * FROM BBpBfBsInfo"), theirs);
    }
}

TEST_F(ApprovalDataTest, ADeleteOfABillAnotherUserChangedSinceItWasReadDeletesNothing)
{
    const ApprovalTables& t = ScrapBillTables();
    const ApprovalKey key{{"110100"}, "BFBp200700001"};
    // Called once a round, because each round ends with the bill deleted. Storing it a second time
    // without that delete would break the key.
    const auto store = [] {
        exec("INSERT INTO BBpBfBs (BpUnit, BillCode, Date4) VALUES ('110100', 'BFBp200700001', '2007-05-10')");
        exec("INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetName, AsseM) VALUES "
             "('BFBp200700001', '110100', 2, '车床', 100)");
    };
    const auto rows = [] { return scalar("SELECT (SELECT count(*) FROM BBpBfBs) + (SELECT count(*) FROM BBpBfBsInfo)").toInt(); };
    for (const char* change : {"UPDATE BBpBfBs SET Principal4='赵六'", "UPDATE BBpBfBsInfo SET AsseM=120",
                               "INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetName) VALUES "
                               "('BFBp200700001', '110100', 3, '铣床')"}) {
        SCOPED_TRACE(change);
        store();
        const QByteArray read = ReadApprovalStamp(t, key);
        asOtherUser([&] { exec(change); });
        // Counted after the change: 2 rows after an update, 3 after the inserted line.
        const int theirs = rows();
        dialogs_.answer(vbOK);
        EXPECT_EQ(WriteBooks([&] { DeleteApprovalBill(t, key, read); }), WriteResult::Changed);
        EXPECT_EQ(rows(), theirs) << "nothing deleted";
        // The same delete with a fresh stamp goes through, so the refusal came from the old stamp
        // and not from the bill itself.
        ASSERT_TRUE(Written(WriteBooks([&] { DeleteApprovalBill(t, key, ReadApprovalStamp(t, key)); })));
        EXPECT_EQ(rows(), 0) << "read again, it goes";
    }
}

TEST_F(ApprovalDataTest, KeysIgnoreLetterCase)
{
    exec("INSERT INTO BBpBfBs (BpUnit, BillCode) VALUES ('11A', 'BFBp200700001')");
    // The unit and the number differ from the stored row in letter case only, and the insert still
    // counts as a duplicate.
    EXPECT_THROW(exec("INSERT INTO BBpBfBs (BpUnit, BillCode) VALUES ('11a', 'bfbp200700001')"), DbError);
    exec("INSERT INTO BBpBfBsInfo (BpUnit, BillCode, BillNo) VALUES ('11A', 'BFBp200700001', 2)");
    EXPECT_THROW(exec("INSERT INTO BBpBfBsInfo (BpUnit, BillCode, BillNo) VALUES ('11a', 'BFBP200700001', 2)"), DbError);
}

}  // namespace
