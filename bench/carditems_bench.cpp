// Times adding and dropping a number item of the card on generated account sets of 10 000
// and 100 000 cards.
//
// Plain side: bare sqlite3 making the same change in one transaction: the item's row and ADD
// COLUMN with a default of 0 (every card reads 0 without being written); DROP COLUMN, which
// rewrites the cards, and the row deleted. The same schema change, so what is left is the
// program's checks.
#include <QCoreApplication>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "codes/CardItems.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

void FillCards(int count)
{
    const BooksSetUp setUp;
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

    // Whether the item is there: its row, and its column reading 0 on every card.
    const auto present = [cards](const char* item) {
        const bool row = DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card_items WHERE card_code = ?"),
                                          {QLatin1String(item)}).toInt() == 1;
        const bool column = DataConn->Scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('fix_card') "
                                                            "WHERE name = ?"), {QLatin1String(item)}).toInt() == 1;
        Require(row == column, "carditem_add", QStringLiteral("item %1 half made").arg(QLatin1String(item)));
        if (column)
            Require(DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card WHERE [%1] = 0").arg(QLatin1String(item)))
                            .toInt() == cards,
                    "carditem_add", QStringLiteral("the cards do not read 0"));
        return row;
    };
    constexpr int runs = 5;
    std::vector<double> oursAdd, oursDrop, plainAdd, plainDrop;
    for (int run = 0; run < runs; ++run) {
        oursAdd.push_back(WallMs([] { AddCardItem(QStringLiteral("P1"), QStringLiteral("估值"), CardItemNumber); }));
        Require(present("P1"), "carditem_add", QStringLiteral("not added"));
        oursDrop.push_back(WallMs([] { DropCardItem(QStringLiteral("P1")); }));
        Require(!present("P1"), "carditem_drop", QStringLiteral("not dropped"));
        plainAdd.push_back(WallMs([] {
            PlainExec("BEGIN");
            PlainExec("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_datalen) "
                      "VALUES ('P2', '估值', '数字', 60)");
            PlainExec("ALTER TABLE fix_card ADD COLUMN P2 REAL DEFAULT 0");
            PlainExec("COMMIT");
        }));
        Require(present("P2"), "carditem_add", QStringLiteral("the plain side added nothing"));
        plainDrop.push_back(WallMs([] {
            PlainExec("BEGIN");
            PlainExec("ALTER TABLE fix_card DROP COLUMN [P2]");
            PlainExec("DELETE FROM fix_card_items WHERE card_code = 'P2'");
            PlainExec("COMMIT");
        }));
        Require(!present("P2"), "carditem_drop", QStringLiteral("the plain side dropped nothing"));
    }
    Report("carditem_add", cards, Median(oursAdd), Median(plainAdd));
    Report("carditem_drop", cards, Median(oursDrop), Median(plainDrop));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    for (const int cards : {10000, 100000})
        RunOn(cards);
    return 0;
}
