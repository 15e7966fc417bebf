#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "approval/ApprovalFixture.h"
#include "approval/FrmBBpBfBs.h"
#include "approval/FrmBBpDbBm.h"
#include "approval/FrmBBpPyPk.h"
#include "platform/DateW.h"
#include "platform/TypingLimit.h"
#include "shell/StoredRows.h"

using namespace zcgl;

namespace {

// A stored text longer than any box's or column's limit, in characters and in bytes.
const QString Long = QString(216, u'长') + QStringLiteral("-end");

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

    // The box that shows a stored value: a field, or the opened editor of a cell.
    using Shown = std::function<QLineEdit*(ApprovalFrame&)>;

    static Shown box(const char* name)
    {
        return [name](ApprovalFrame& w) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    }
    static Shown typedUnit(const char* combo)
    {
        return [combo](ApprovalFrame& w) { return w.findChild<QComboBox*>(QString::fromLatin1(combo))->lineEdit(); };
    }
    // The first line's cell.
    static Shown line(int col)
    {
        return [col](ApprovalFrame& w) { return openCell(w.VfgSJ, 2, col); };
    }
    static Shown reason()
    {
        return [](ApprovalFrame& w) { return openCell(w.VfgSum, 2, 1); };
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

// Each bill is stored with every limited box and column holding more than its limit takes;
// shown, each box shows its text whole (Enter passes through it), and the save keeps it whole.
TEST_F(LoadedBillTexts, AStoredBillIsSavedBackWhole)
{
    struct Box {
        const char* window;
        Shown shown;
        int limit;
        const char* column;   // of the bill's head or line
        QString stored = Long;
    };
    const Box boxes[] = {
        {"scrap", box("TxtLedger1"), 20, "Ledger1"},
        {"scrap", box("TxtPrincipal1"), 20, "Principal1"},
        {"scrap", box("TxtLedger2"), 20, "Ledger2"},
        {"scrap", box("TxtTransPer2"), 20, "TransPer2"},
        {"scrap", box("TxtPrincipal3"), 20, "Principal3"},
        {"scrap", box("TxtTransPer3"), 20, "TransPer3"},
        {"scrap", box("TxtPrincipal4"), 20, "Principal4"},
        {"scrap", box("TxtTransPer4"), 20, "TransPer4"},
        {"scrap", box("TxtAtt"), 4, "Attis", "12345678"},
        {"scrap", line(1), 20, "AssetName"},
        {"scrap", line(2), 20, "AsseSpec"},
        {"scrap", line(3), 10, "AsseUnit"},
        {"scrap", line(7), 30, "UseTime"},
        {"scrap", line(8), 200, "Resume"},
        {"scrap", line(9), 200, "AsseNote"},
        {"transfer", typedUnit("CboJsDw"), 40, "ReciUnit"},
        {"transfer", box("TxtPrincipal1"), 20, "Principal1"},
        {"transfer", box("TxtTransPer1"), 20, "TransPer1"},
        {"transfer", box("TxtLedger2"), 20, "Ledger2"},
        {"transfer", box("TxtPrincipal2"), 20, "Principal2"},
        {"transfer", box("TxtLedger3"), 20, "Ledger3"},
        {"transfer", box("TxtPrincipal3"), 20, "Principal3"},
        {"transfer", box("TxtTransPer3"), 20, "TransPer3"},
        {"transfer", box("TxtAtt"), 4, "Attis", "12345678"},
        {"transfer", reason(), 40, "Reason"},
        {"transfer", line(1), 20, "AssetName"},
        {"transfer", line(2), 20, "AsseSpec"},
        {"transfer", line(3), 10, "AsseUnit"},
        {"transfer", line(5), 30, "UseTime"},
        {"transfer", line(10), 50, "Notes"},
        {"stocktake", box("TxtLedger1"), 20, "Ledger1"},
        {"stocktake", box("TxtPrincipal1"), 20, "Principal1"},
        {"stocktake", box("TxtPrincipal2"), 20, "Principal2"},
        {"stocktake", box("TxtTransPer2"), 20, "TransPer2"},
        {"stocktake", box("TxtLedger3"), 20, "Ledger3"},
        {"stocktake", box("TxtPrincipal3"), 20, "Principal3"},
        {"stocktake", box("TxtTransPer3"), 20, "TransPer3"},
        {"stocktake", box("TxtPrincipal4"), 20, "Principal4"},
        {"stocktake", box("TxtTransPer4"), 20, "TransPer4"},
        {"stocktake", box("TxtAtt"), 4, "Attis", "12345678"},
        {"stocktake", line(1), 20, "AssetName"},
        {"stocktake", line(2), 20, "AsseSpec"},
        {"stocktake", line(3), 10, "AsseUnit"},
        {"stocktake", line(13), 200, "Resume"},
    };
    for (Bill b : bills()) {
        QList<const Box*> shown;
        for (const Box& x : boxes) {
            if (qstrcmp(x.window, b.window) != 0)
                continue;
            // A unit of the key is the lines' too.
            const bool inLine = b.tables.lineColumns.contains(x.column);
            if (inLine || b.tables.unitKeys.contains(x.column))
                b.line.insert(x.column, x.stored);
            if (!inLine)
                b.head.insert(x.column, x.stored);
            shown << &x;
        }
        storeShowAndSave(b, [&](ApprovalFrame& w) {
            for (const Box* x : shown) {
                SCOPED_TRACE(x->column);
                QLineEdit* limited = x->shown(w);
                ASSERT_NE(limited, nullptr);
                // The box takes typing under a limit the stored value passes.
                const TypingLimit* limit = TypingLimit::of(limited);
                ASSERT_NE(limit, nullptr);
                EXPECT_EQ(limit->limit(), x->limit);
                EXPECT_GT(limit->measure(x->stored), x->limit);
                EXPECT_EQ(limited->text(), x->stored);
                pressEnter(limited);
            }
        });
    }
}

}  // namespace
