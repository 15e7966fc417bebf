// Times adding and dropping a number item of the card on generated account sets of 10 000
// and 100 000 cards.
//
// Plain side: bare sqlite3 making the same change in one transaction: the item's row and ADD
// COLUMN with a default of 0 (every card reads 0 without being written); DROP COLUMN, which
// rewrites the cards, and the row deleted. The same schema change, so what is left is the
// program's checks.
#include <QCoreApplication>

#include "BenchSupport.h"
#include "PlainSql.h"
#include "codes/CardItems.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

void FillCards(int count)
{
    DataConn->BeginTrans();
    auto st = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_card (card, code, CardCode, e_name, Dept_Id, value, dec) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const QString serial = QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0'));
        st.execute({serial, QStringLiteral("101%1").arg(i % 10), QStringLiteral("NO.KPZ07-") + serial,
                    QStringLiteral("设备%1").arg(i), QStringLiteral("%1").arg(i % 20, 2, 10, QLatin1Char('0')),
                    1000.0 + i, 10.0 * (i % 7)});
    }
    DataConn->CommitTrans();
}

void RunOn(int cards)
{
    BenchAccountSet accountSet;
    FillCards(cards);

    constexpr int runs = 5;
    std::vector<double> oursAdd, oursDrop, plainAdd, plainDrop;
    for (int run = 0; run < runs; ++run) {
        oursAdd.push_back(WallMs([] { AddCardItem(QStringLiteral("P1"), QStringLiteral("估值"), CardItemNumber); }));
        oursDrop.push_back(WallMs([] { DropCardItem(QStringLiteral("P1")); }));
        plainAdd.push_back(WallMs([] {
            PlainExec("BEGIN");
            PlainExec("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_datalen) "
                      "VALUES ('P2', '估值', '数字', 60)");
            PlainExec("ALTER TABLE fix_card ADD COLUMN P2 REAL DEFAULT 0");
            PlainExec("COMMIT");
        }));
        plainDrop.push_back(WallMs([] {
            PlainExec("BEGIN");
            PlainExec("ALTER TABLE fix_card DROP COLUMN [P2]");
            PlainExec("DELETE FROM fix_card_items WHERE card_code = 'P2'");
            PlainExec("COMMIT");
        }));
    }
    Report("carditem_add", cards, Median(oursAdd), Median(plainAdd));
    Report("carditem_drop", cards, Median(oursDrop), Median(plainDrop));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const int cards : {10000, 100000})
        RunOn(cards);
    return 0;
}
