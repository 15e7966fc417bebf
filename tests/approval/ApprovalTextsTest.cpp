/*
 * Opens the scrap, transfer and stocktake bill windows in turn and checks that long texts fit on
 * screen. One table of cases feeds one loop, which sets the shared function id, builds the window,
 * shows it, types a class and a quantity and then looks for cut cells in the detail and totals
 * grids. The window has to be exposed before anything is measured.
 */
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "approval/ApprovalFixture.h"
#include "approval/FrmBBpBfBs.h"
#include "approval/FrmBBpDbBm.h"
#include "approval/FrmBBpPyPk.h"
#include "support/WholeTexts.h"

using namespace zcgl;

namespace {

class ApprovalTexts : public test::ApprovalFixture {};

// The captions of the totals, a long class name and a quantity with four decimals show
// whole, neither cut nor wrapped, in every bill.
TEST_F(ApprovalTexts, EveryBillShowsItsTextsWhole)
{
    setRight("wang", "bp02", -1, -1);
    QtyFormat = QStringLiteral("#,##0.0000");
    exec("INSERT INTO fix_code (code, name, unit, sub_id_flag) VALUES ('20001', '计算机及网络设备', '台', 0)");
    struct Case {
        const char* what;
        const char* funId;
        std::function<std::unique_ptr<ApprovalFrame>()> make;
        // Quantity sits in column 4 for scrap and transfer but in column 5 for stocktake.
        int quantityCol;
    };
    const Case cases[] = {
        {"scrap", "bp03", [] { return std::make_unique<FrmBBpBfBs>(); }, 4},
        {"transfer", "bp01", [] { return std::make_unique<FrmBBpDbBm>(); }, 4},
        {"stocktake", "bp02", [] { return std::make_unique<FrmBBpPyPk>(); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurFunId = QString::fromLatin1(c.funId);
        frmCell::DropDefault();
        std::unique_ptr<ApprovalFrame> w = c.make();
        w->Prepare(false, QString(), {});
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        // Row 2 is the first detail row, below the headings. Typing the bare code makes the cell
        // display code and name together, and quantity 2 displays as 2.0000 through QtyFormat.
        typeCell(w->VfgSJ, 2, 0, "20001");
        typeCell(w->VfgSJ, 2, c.quantityCol, "2");
        EXPECT_EQ(w->VfgSJ->TextDisplay(2, 0), QStringLiteral("20001 计算机及网络设备"));
        EXPECT_EQ(w->VfgSJ->TextDisplay(2, c.quantityCol), QStringLiteral("2.0000"));
        EXPECT_EQ(test::CutCells(w->VfgSJ), QStringList());
        EXPECT_EQ(test::CutCells(w->VfgSum), QStringList());
        // The totals' columns still follow the detail grid's.
        EXPECT_EQ(w->VfgSum->columnWidth(0), w->VfgSJ->columnWidth(0));
        w->Unload();
    }
}

}  // namespace
