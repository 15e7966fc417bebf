#include <QAction>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "approval/ApprovalFixture.h"
#include "approval/FrmBBpBfBs.h"
#include "approval/FrmBBpDbBm.h"
#include "approval/FrmBBpPyPk.h"
#include "platform/DateW.h"
#include "shell/StoredRows.h"

using namespace zcgl;

namespace {

class LoadedBillTexts : public test::ApprovalFixture {
protected:
    void SetUp() override
    {
        ApprovalFixture::SetUp();
        setRight("wang", "bp02", -1, -1);
    }

    // A stored bill of each kind, its lines' key included: a sale to a listed buyer, a deficit.
    struct Bill {
        const char* window;
        const char* funId;
        std::function<std::unique_ptr<ApprovalFrame>()> make;
        ApprovalTables tables;
        QVariantMap head, line;
    };
    static std::vector<Bill> bills()
    {
        return {
            {"scrap", "bp03", [] { return std::make_unique<FrmBBpBfBs>(); }, ScrapBillTables(),
             {{"BpUnit", "110100"}, {"BillCode", "BFBp200700001"}, {"Date4", "2007-05-10"}},
             {{"BpUnit", "110100"}, {"BillCode", "BFBp200700001"}, {"BillNo", 2}, {"AssetType", "02"},
              {"AssetName", "车床"}, {"AsseNum", 1}, {"price", 100}, {"AsseM", 100}}},
            {"transfer", "bp01", [] { return std::make_unique<FrmBBpDbBm>(); }, TransferBillTables(),
             {{"BillType", 2}, {"OldUnit", "110000"}, {"ReciUnit", "900001"}, {"BillCode", "DbBp200700001"},
              {"Date3", "2007-05-10"}},
             {{"OldUnit", "110000"}, {"ReciUnit", "900001"}, {"BillCode", "DbBp200700001"}, {"BillNo", 2},
              {"AssetType", "02"}, {"AssetName", "旧车"}, {"AsseNum", 1}, {"PriceO", 100}, {"PriceN", 80},
              {"MoneyO", 100}, {"MoneyN", 80}}},
            {"stocktake", "bp02", [] { return std::make_unique<FrmBBpPyPk>(); }, StocktakeBillTables(),
             {{"BpUnit", "110100"}, {"BillCode", "YkBp200700001"}, {"BillType", 1}, {"Date3", "2007-05-10"}},
             {{"BpUnit", "110100"}, {"BillCode", "YkBp200700001"}, {"BillNo", 2}, {"AssetType", "02"},
              {"AssetName", "车床"}, {"price", 10}, {"AccNum", 5}, {"AccM", 50}, {"FactNum", 3}, {"FactM", 30},
              {"LoseNum", 2}, {"LoseM", 20}}},
        };
    }

    // The bill stored, shown from the list as a user steps to it and looked at; then its
    // first opinion date edited and the bill saved. The save writes the edited date, and
    // every other stored value as it was.
    void storeShowAndSave(const Bill& b, const std::function<void(ApprovalFrame&)>& look = {})
    {
        SCOPED_TRACE(b.window);
        CurFunId = QString::fromLatin1(b.funId);
        frmCell::DropDefault();
        const std::unique_ptr<ApprovalFrame> w = b.make();
        const ApprovalTables& t = b.tables;
        store(t.head, b.head);
        store(t.lines, b.line);
        const QString head = storedRow(t.head, QStringLiteral("Date1"));
        const QString line = storedRow(t.lines);
        w->Prepare(false, QString(), {});
        w->Command("m_first")->trigger();
        ASSERT_EQ(w->TxtYno->text(), b.head.value("BillCode").toString());
        if (look)
            look(*w);
        w->findChild<DateW*>("TxtDate1")->setDateText("2007-05-20");
        w->Command("m_save")->trigger();
        EXPECT_FALSE(w->BillChanged) << "saved";
        EXPECT_EQ(scalar(QStringLiteral("SELECT Date1 FROM %1").arg(t.head)).toString(), "2007-05-20");
        EXPECT_EQ(storedRow(t.head, QStringLiteral("Date1")), head);
        EXPECT_EQ(storedRow(t.lines), line);
        w->Unload();
    }

    static void store(const QString& table, const QVariantMap& row)
    {
        const QStringList marks(row.size(), QStringLiteral("?"));
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, row.keys().join(u','), marks.join(u',')),
             Params(row.cbegin(), row.cend()));
    }

    // The table's one row, every column but `except` quoted, so that Null, '' and a number differ.
    static QString storedRow(const QString& table, const QString& except = {})
    {
        QStringList columns;
        for (const QString& c : TableColumns(table))
            if (c != except)
                columns << QStringLiteral("quote(%1)").arg(c);
        return scalar(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(" || '|' || ")), table))
            .toString();
    }
};

// What a bill's fields show otherwise than stored is saved as it was read: the Nulls of its
// empty boxes and cells, amounts with more than two places, a name with blanks around it.
TEST_F(LoadedBillTexts, ASaveKeepsWhatTheFieldsShowOtherwise)
{
    const std::pair<const char*, QVariantMap> lines[] = {
        {"scrap", {{"AssetName", " 车床 "}, {"AsseNum", 3}, {"price", 11.111}, {"AsseM", 33.333}}},
        {"transfer", {{"AssetName", " 旧车 "}, {"AsseNum", 3}, {"PriceO", 11.111}, {"MoneyO", 33.333}}},
        {"stocktake", {{"AssetName", " 车床 "}, {"price", 11.111}, {"AccM", 55.555}, {"FactM", 33.333}, {"LoseM", 22.222}}},
    };
    for (Bill b : bills()) {
        for (const auto& [window, line] : lines)
            if (qstrcmp(window, b.window) == 0)
                b.line.insert(line);
        storeShowAndSave(b);
    }
}

}  // namespace
