#include <gtest/gtest.h>

#include "approval/ApprovalData.h"
#include "bills/AddBillData.h"
#include "bills/ConsBillData.h"
#include "bills/DecBillData.h"
#include "bills/SelfBillData.h"
#include "card/ExtraFields.h"
#include "cardgen/CardWriter.h"
#include "codes/frmBm_Type.h"
#include "common/AccountSetFixture.h"
#include "common/BooksWrite.h"
#include "common/Periods.h"
#include "periodic/OtherChanges.h"
#include "support/ErrorOf.h"

using namespace zcgl;

namespace {

using JoiningWrites = test::AccountSetFixture;

// Each routine that only writes within its caller's write of the books refuses to run
// outside one, before any statement of its own reaches the data file: a write that got as far
// as the connection would fail the test there as well.
TEST_F(JoiningWrites, EachRefusesToRunOutsideAWriteOfTheBooks)
{
    exec("INSERT INTO fix_card (card, code) VALUES ('K1', '01')");
    exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007, 6, 0)");
    const QString before = DataDigest(QStringLiteral("SELECT * FROM fix_card")).toHex();
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"MarkDeprDue", [] { MarkDeprDue(); }},
        {"MoveCardsToClass", [] { MoveCardsToClass(QStringLiteral("01"), QStringLiteral("0101")); }},
        {"WriteAddBill", [] { WriteAddBill(AddBill{QStringLiteral("RK200700001")}); }},
        {"WriteSelfBill", [] { WriteSelfBill(SelfBill{}); }},
        {"SaveExtraValues", [] { SaveExtraValues(QStringLiteral("K1"), {ExtraItem{QStringLiteral("zz")}}, {QStringLiteral("x")}); }},
        {"CardInsert", [] { CardInsert insert; }},
        {"WriteDecBill", [] { WriteDecBill(DecBill{}); }},
        {"WriteConsBill", [] { WriteConsBill(ConsBill{}); }},
        {"MarkCurrentPeriodDue", [] { MarkCurrentPeriodDue(); }},
        {"WriteApprovalBill", [] { WriteApprovalBill(ScrapBillTables(), {}, {}, std::nullopt, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::errorOf(c.call), 5);
    }
    EXPECT_EQ(DataDigest(QStringLiteral("SELECT * FROM fix_card")).toHex(), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ifdec FROM fix_deprlist")).toInt(), 0);
}

}  // namespace
