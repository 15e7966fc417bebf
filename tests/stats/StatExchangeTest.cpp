/*
 * Tests of sending and receiving statistics packages, and of the figures taken from fixed asset
 * cards. The exchange tests fill the statistics tables, write a package to a file and, in one
 * case, read it back into emptied tables to see that a repeat adds no rows. Answers to the message
 * and file dialogs are queued before the call that opens them. The card tests insert cards by
 * class code and compare the whole list of figure texts by position.
 */
#include <QStringDecoder>
#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "exchange/ClsSendGet.h"
#include "exchange/ExchangeFixture.h"
#include "stats/CardFigures.h"
#include "stats/StatExchange.h"

using namespace zcgl;
using namespace zcgl::stats;
using namespace zcgl::test;

namespace {

class StatExchangeTest : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        signIn();
        // The own unit is kept in the register and in the globals below, and both are set to the
        // same code and starred name. The package header is later expected to carry the name
        // without the star mark.
        exec("UPDATE UnitInfo SET UnitCode='130100', Unitname='石家庄（*）' WHERE IfSelf=1");
        OwnUnitCode = "130100";
        OwnUnitName = "石家庄（*）";
        OwnIsTraUnit = true;
    }
    static void row(const QString& table, const QString& code, const QString& ifSum, const QString& year = "2007")
    {
        // The three tables differ in their third key column; its value is 1 in each row, and the
        // unit code doubles as the name.
        const QString key = table == "TjZcQk" ? "JyLx" : table == "TjZcFlQk" ? "ZcType" : "UnitType";
        exec("INSERT INTO " + table + " (TjYear, UnitCode, UnitName, IfSum, " + key + ") VALUES (?,?,?,?,1)",
             {year, code, code, ifSum});
    }
};

}  // namespace

TEST_F(StatExchangeTest, NothingOfTheOwnUnitToSend)
{
    row("TjZcQk", "130100", "0");   // a summarising unit needs a summary
    dialogs_.answer(vbOK);
    DoSend("2007");
    EXPECT_EQ(boxTexts(), QStringList({"没有统计分析的数据发送！"}));
    // The same row now counts: a member unit sends own figures, a summarising unit summaries.
    // Turning the row into a summary reverses the answer again.
    OwnIsTraUnit = false;
    EXPECT_TRUE(HasStatsToSend());
    exec("UPDATE TjZcQk SET IfSum='1'");
    EXPECT_FALSE(HasStatsToSend());
}

TEST_F(StatExchangeTest, SummarisingPackageHoldsRegionCodesAndReceivesTwiceTheSame)
{
    // A row of another year, which must stay out of the package for 2007.
    row("TjFsDw", "130100", "1", "2006");
    for (const QString t : {"TjZcQk", "TjZcFlQk", "TjFsDw"}) {
        row(t, "130100", "1");
        row(t, "130102", "1");
        row(t, "130100001", "0");   // affiliated units stay home
    }
    row("TjZcQk", "130102", "0", "2006");
    ASSERT_TRUE(HasStatsToSend());
    ClsSendGet s;
    SetUpStatsSend(s, "2007");
    const QString pkg = out("stats.Dbt");
    send(s, pkg);
    // Two region codes in three tables make the 6; neither the rows of 2006 nor the nine-digit
    // code is counted.
    EXPECT_EQ(boxTexts().last(), "共转出6条数据！");
    // The package is encoded in GB18030, so it must be decoded before the Chinese name can be
    // searched for.
    QStringDecoder gb("GB18030");
    const QString text = gb(textOf(pkg));
    EXPECT_FALSE(text.contains("130100001"));
    EXPECT_TRUE(text.contains("GetUnit=130100 石家庄"));

    // the city's superior receives it twice
    exec("DELETE FROM TjZcQk");
    exec("DELETE FROM TjZcFlQk");
    exec("DELETE FROM TjFsDw");
    exec("INSERT INTO UnitInfo (UnitCode, Unitname) VALUES ('130000', '河北')");
    for (int i = 0; i < 2; ++i) {
        dialogs_.answerFile(pkg);
        dialogs_.answer(vbYes).answer(vbOK);
        ReceiveStats();
        // Still 6 after the second pass, so received rows replace those already there instead of
        // piling up.
        EXPECT_EQ(rowsOf("TjZcQk").size() + rowsOf("TjZcFlQk").size() + rowsOf("TjFsDw").size(), 6);
    }
}

TEST_F(StatExchangeTest, MemberUnitSendsItsOwnFiguresOnly)
{
    OwnIsTraUnit = false;
    row("TjZcQk", "130100", "0");
    row("TjZcQk", "130100", "1");
    row("TjZcFlQk", "130100", "0");
    row("TjZcQk", "130100", "0", "2006");
    ClsSendGet s;
    SetUpStatsSend(s, "2007");
    // A member unit's package has two tables, without TjFsDw. The own rows of 2007 in them give
    // the 2 records; the summary row and the one of 2006 are left out.
    EXPECT_EQ(s.TableHdName(), "TjZcQk;TjZcFlQk");
    send(s, out("m.Dbt"));
    EXPECT_EQ(boxTexts().last(), "共转出2条数据！");
}

namespace {

class CardFiguresTest : public StatsFixture {
protected:
    int n_ = 0;
    // Inserts a card under the next running number. Without a decrease type the column is NULL,
    // which counts as a card still held, as does an empty text.
    void card(const QString& code, double value, double numb = 1, const QVariant& decType = QVariant())
    {
        exec("INSERT INTO fix_card (card, code, value, numb, dec_type) VALUES (?,?,?,?,?)",
             {QString::number(++n_), code, value, numb, decType});
    }
};

}  // namespace

TEST_F(CardFiguresTest, ClassValuesInTenThousandsAndCounts)
{
    card("0010101", 100000);
    card("0010102", 23456.78);
    card("00102", 1250);
    card("00103", 3750);
    card("0010302", 0, 2);
    card("001030201", 0, 1, "");
    card("001030100", 0, 3);
    // These 5 must turn up in no figure, although the code differs from the one above in its last
    // digit alone.
    card("001030101", 0, 5);
    card("00104", 90000, 1, "报废");   // decreased cards count nowhere
    card("001030201", 0, 7, "出售");
    const QStringList f = CardFigures();
    // Values are in units of ten thousand: 100000 + 23456.78 gives 12.35, and the three classes
    // together give 12.85. Figures without cards are empty text, not "0".
    EXPECT_EQ(f, QStringList({"", "12.85", "12.35", "0.12", "0.38", "", "", "", "3", "1", "3"}));
    // The argument is an amount scaled by 10000. Ties go to the even digit: 0.125 becomes 0.12
    // while 0.375 becomes 0.38.
    EXPECT_EQ(WanYuan(1250 * 10000), 0.12);
    EXPECT_EQ(WanYuan(3750 * 10000), 0.38);
    EXPECT_EQ(WanYuan(1234567800), 12.35);
    EXPECT_EQ(WanYuan(-3750 * 10000), -0.38);   // a negative total rounds as its mirror
    EXPECT_EQ(WanYuan(-1234567800), -12.35);
}

TEST_F(CardFiguresTest, OneClassFillsFixedAssetsAlone)
{
    card("00101", 123456.78);
    // The single class also makes up the fixed asset total, and the class after it stays empty.
    EXPECT_EQ(CardFigures().mid(0, 4), QStringList({"", "12.35", "12.35", ""}));
}
