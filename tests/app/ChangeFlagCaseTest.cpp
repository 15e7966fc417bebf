#include <QFile>
#include <gtest/gtest.h>

#include "ledgers/AssetTables.h"
#include "ledgers/GeneralLedger.h"
#include "periodic/DeprRun.h"
#include "periodic/MonthEnd.h"
#include "periodic/PeriodicFixture.h"
#include "queries/CardQuery.h"
#include "queries/QueryLink.h"

namespace zcgl::test {

// Change rows and change types whose flags an older data file or a received table holds in
// upper case count as the lower-case ones do: through the run, closing, the ledgers, the
// queries and reopening.
class ChangeFlagCase : public PeriodicFixture {
protected:
    void SetUp() override
    {
        PeriodicFixture::SetUp();
        ASSERT_TRUE(QFile::copy(dataFilePath(), dataFilePath() + ".start"));
    }

    // The month's books from the account set's start, the flags spelt by `flag`.
    void books(const std::function<QString(const char*)>& flag)
    {
        for (const char* t : {"fix_change_flag_insert", "fix_change_flag_update", "fix_chan_type_flag_insert",
                              "fix_chan_type_flag_update"})
            exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(t));
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('91', '购入', ?), ('92', '调入', 'a'), "
             "('93', '报废', 'd'), ('94', '出售', ?)",
             {flag("a"), flag("d")});
        exec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value, dec_total) VALUES "
             "('2007', '05', '01', '01001', 51200, 95)");
        // Transferred to 02 after the month, with a value increase before it.
        addCard({.card = "C1", .dept = "02"});
        addChange("C1", flag("e"), "原值调增", "2007-04-10", "1200");
        addChange("C1", flag("b"), "部门转移", "2007-06-05", "02", "01", "02", 13200, 0);
        // Depreciated once already this month.
        addCard({.card = "C2", .dec = 95});
        addChange("C2", flag("g"), "计提折旧", "2007-05-31", "95.00", "12000");
        addCard({.card = "C4", .value0 = 2200, .decDate = QString("2007-05-12")});
        addChange("C4", flag("d"), "出售", "2007-05-12", "2200");
        addCard({.card = "C5", .value0 = 1200, .decDate = QString("2007-05-12")});
        addChange("C5", flag("d"), "报废", "2007-05-12", "1200");
        OpenDataConnection(dataFilePath());
        // Received after the file was opened.
        addCard({.card = "C3", .value0 = 1000, .added = "2007-05-10"});
        addChange("C3", flag("a"), "购入", "2007-05-10", "1000");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('95', '捐赠', ?)", {flag("a")});
    }

    static QString rows(const std::vector<QStringList>& table)
    {
        QStringList out;
        for (const QStringList& r : table)
            out << r.join('|');
        return out.join('\n');
    }

    static QString codeList(const char* column)
    {
        QStringList out;
        const QString select =
            scalar("SELECT codeTwhe FROM assefind WHERE billname = 'fix_card' AND colname = ?", {column}).toString();
        for (const ValueItem& v : LoadCodeList(select))
            out << v.code;
        return out.join(',');
    }

    // Everything the books give on their way through the month.
    QString journey(const std::function<QString(const char*)>& flag)
    {
        DataConn.reset();
        SharedRs.reset();
        SharedRs2.reset();
        QFile::remove(dataFilePath());
        EXPECT_TRUE(QFile::copy(dataFilePath() + ".start", dataFilePath()));
        OpenDataConnection(dataFilePath());
        CurYear = "2007";
        CurMonth = "05";
        books(flag);

        QStringList out;
        const auto figures = [&] {
            out << dump("fix_change", "card, sno", "card, a_e_place, a_chan_info, b_chan_info, dec_m",
                        "lower(add_flag) = 'g'")
                << dump("fix_card", "card", "card, dec, b_reg_month")
                << dump("fix_month", "CopyYear, copy_month, dept_id, fix_code");
        };
        EXPECT_EQ(RunDepreciation(), DeprRunOutcome::Done);
        figures();
        dialogs_.answer(vbOK);
        EXPECT_EQ(CloseMonth("qm01"), MonthEndOutcome::Done);
        figures();
        out << rows(LoadChangeStatement("2007", "05")) << rows(LoadGeneralLedger({}))
            << ChangeWays(CardQueryFields::Add).join(',') << ChangeWays(CardQueryFields::Decrease).join(',')
            << codeList("add_type") << codeList("dec_type");
        // A transfer after the reopened month holds its figures: it goes first.
        exec("DELETE FROM fix_change WHERE lower(add_flag) = 'b' AND chan_date > '2007-05-31'");
        dialogs_.answer(vbYes).answer(vbOK);
        EXPECT_EQ(ReopenMonth("qm01"), MonthEndOutcome::Done);
        figures();
        return out.join("\n--\n");
    }
};

TEST_F(ChangeFlagCase, UpperCaseFlagsGiveTheFiguresOfLowerCaseOnes)
{
    const QString lower = journey([](const char* f) { return QString::fromLatin1(f); });
    const QString upper = journey([](const char* f) { return QString::fromLatin1(f).toUpper(); });
    EXPECT_EQ(upper, lower);
    // The books were read at all: the transfer after the month leaves May's depreciation in 01.
    EXPECT_TRUE(lower.contains("C1|01|104.50|13200|104.5")) << lower.toStdString();
    EXPECT_TRUE(lower.contains("购入,调入,捐赠")) << lower.toStdString();
}

}  // namespace zcgl::test
