// Times the card editor's save, decrease and paging on generated account sets of 10 000 and
// 100 000 cards with ten change rows per card.
//
// Plain side: bare sqlite3 with prepared statements. Save: in one transaction the card row
// read whole (the check that nobody changed it since it was loaded), the changed columns of
// the card written, its addition row updated and the depreciation marked due, as the
// program writes them. Decrease: the same card update and change row in one transaction.
// What is left is the program's checks and reads around them. Save and decrease, which
// wait for the disk at their commit, are timed by the wall clock. Paging (next, previous, first, last of the cards in use): each step one
// indexed read of the card's neighbour on the (state, card code) index, LIMIT 1.
#include <QCoreApplication>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "card/CardStore.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

constexpr int ChangesPerCard = 10;

QString cardNo(int i)
{
    return QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0'));
}

QString cardCode(int i)
{
    return QStringLiteral("NO.KPZ07-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
}

// The cards from `firstSaved` on, up to `saved` of them, keep their addition row alone: a
// card changed since its addition keeps the figures booked, and a save that changes them is
// refused.
void FillCards(int count, int firstSaved, int saved)
{
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    DataConn->Execute(QStringLiteral("INSERT OR IGNORE INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室')"));
    DataConn->Execute(QStringLiteral("INSERT OR IGNORE INTO fix_code (code, name, sub_id_flag) VALUES ('01001', '电脑', 0)"));
    auto card = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_card (card, code, CardCode, add_date, add_type, e_name, Dept_Id, used_type, Value0, value, "
        "fix_state, dec_method, year_total, numb) VALUES (?, '01001', ?, '2007-05-02', '购入', '电脑', '01', '在用', "
        "1000, 1000, ?, '平均年限法', 60, 1)"));
    auto change = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_change (card, add_flag, chan_type, copyyear, copy_month, a_chan_info) VALUES (?, ?, ?, "
        "'2007', '05', '10')"));
    for (int i = 0; i < count; ++i) {
        card.execute({cardNo(i), cardCode(i), i % 10 == 0 ? QStringLiteral("0") : QStringLiteral("1")});
        change.execute({cardNo(i), QStringLiteral("a"), QStringLiteral("购入")});
        for (int k = 1; k < ChangesPerCard && (i < firstSaved || i >= firstSaved + saved); ++k)
            change.execute({cardNo(i), QStringLiteral("g"), QStringLiteral("计提折旧")});
    }
    DataConn->CommitTrans();
    DataExecute(QStringLiteral("ANALYZE"));
}

CardForm storedCard(int i)
{
    CardForm f;
    f.card = cardNo(i);
    f.cardCode = cardCode(i);
    f.classCode = QStringLiteral("01001");
    f.name = QStringLiteral("电脑");
    f.num = QStringLiteral("1");
    f.dj = f.value0 = f.monthValue = QStringLiteral("1200.00");
    f.addType = QStringLiteral("购入");
    f.dept = QStringLiteral("01 办公室");
    f.used = QStringLiteral("在用");
    f.jkDate = QStringLiteral("2007-05-02");
    f.dec0 = QStringLiteral("0");
    f.czl = QStringLiteral("5");
    f.year = QStringLiteral("5");
    f.month = QStringLiteral("0");
    f.lnum = QStringLiteral("0");
    return f;
}

void RunOn(int cards)
{
    setup::CopySpec copy;
    copy.year = 2007;
    copy.month = 5;
    BenchAccountSet accountSet(copy);
    CurYear = QStringLiteral("2007");
    CurMonth = QStringLiteral("05");
    const int runs = 21;
    FillCards(cards, cards / 2, runs * 7 + 2);

    // Each save carries its card as an editor loaded it.
    std::vector<QByteArray> loaded;
    for (int r = 0; r < runs; ++r)
        loaded.push_back(CardStamp(cardNo(cards / 2 + r * 7 + 1)));
    const auto save = [&](int r) {
        const int i = cards / 2 + r * 7 + 1;
        SaveContext ctx;
        ctx.kind = QStringLiteral("M");
        ctx.savedCardNo = cardNo(i);
        ctx.stamp = loaded[r];
        ctx.mode = QStringLiteral("A");
        ctx.stateText = QStringLiteral("1");
        ctx.classCode = QStringLiteral("01001");
        Require(SaveCardData(storedCard(i), ctx) == SaveResult::Saved, "card_save", QStringLiteral("not saved"));
    };
    const auto count = [](const char* where) {
        return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card WHERE ") + QLatin1String(where)).toInt();
    };
    // The same rows read and written by bare statements in one transaction.
    PlainStatement readCard("SELECT * FROM fix_card WHERE card=?");
    PlainStatement saveCard("UPDATE fix_card SET Value0=?, value=?, fix_dj=?, sal_ratio=?, dec_flag=1 WHERE card=?");
    PlainStatement saveAddition(
        "UPDATE fix_change SET chan_date=?, copyyear=?, copy_month=?, chan_type=?, a_chan_info=?, dec_total=?,"
        " chan_reason=?, a_e_place=? WHERE sno = (SELECT min(sno) FROM fix_change WHERE card=? AND add_flag='a')");
    PlainStatement markDue("UPDATE fix_deprlist SET ifdec=1 WHERE iyear=2007 AND iperiod>=5 OR iyear>2007");
    const auto savePlain = [&](int r) {
        const QString card = cardNo(cards / 2 + r * 7 + 2);
        PlainExec("BEGIN");
        size_t bytes = 0;
        readCard.bind(card).run([&](sqlite3_stmt* s) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                bytes += size_t(sqlite3_column_bytes(s, c));
        });
        Require(bytes > 0, "card_save", QStringLiteral("the plain side did not read card ") + card);
        saveCard.bind(1200.0, 1200.0, 1200.0, 5.0, card).run();
        saveAddition.bind("2007-05-02", "2007", "05", "购入", "1200", 0.0, "购入", "01", card).run();
        markDue.run();
        PlainExec("COMMIT");
    };
    const PairedTimes saves = PairedWallMs(runs, save, savePlain);
    Require(count("Value0 = 1200") == 2 * runs, "card_save",
            QStringLiteral("%1 of %2 cards saved").arg(count("Value0 = 1200")).arg(2 * runs));
    Report("card_save", cards, saves);

    const auto decrease = [&](int r) {
        const int i = cards / 3 + r * 11 + 1;
        Require(SaveDecData(cardNo(i), QStringLiteral("2007-05-20"), QStringLiteral("报废")), "card_decrease",
                QStringLiteral("not decreased"));
    };
    const char* const decreased = "dec_date = '2007-05-20' AND card IN (SELECT card FROM fix_change WHERE add_flag = 'd')";
    PlainStatement decreaseCard("UPDATE fix_card SET dec_date='2007-05-20', dec_type='报废' WHERE card=?");
    PlainStatement decreaseRow("INSERT INTO fix_change (card, add_flag, chan_type) VALUES (?, 'd', '报废')");
    const auto decreasePlain = [&](int r) {
        const QString card = cardNo(cards / 3 + r * 11 + 2);
        PlainExec("BEGIN");
        decreaseCard.bind(card).run();
        decreaseRow.bind(card).run();
        PlainExec("COMMIT");
    };
    const PairedTimes decreases = PairedWallMs(runs, decrease, decreasePlain);
    Require(count(decreased) == 2 * runs, "card_decrease",
            QStringLiteral("%1 of %2 cards decreased").arg(count(decreased)).arg(2 * runs));
    Report("card_decrease", cards, decreases);

    const auto paging = [&](int r) {
        const QString from = cardCode(cards / 4 + r * 13);
        const auto next = FindCardRow(3, QStringLiteral("A"), from, QString());
        const auto previous = FindCardRow(2, QStringLiteral("A"), from, QString());
        const auto first = FindCardRow(1, QStringLiteral("A"), QString(), QString());
        const auto last = FindCardRow(4, QStringLiteral("A"), QString(), QString());
        Require(next && previous && first && last && previous->second < from && from < next->second &&
                    first->second <= previous->second && next->second <= last->second,
                "card_findcard", QStringLiteral("paging from %1 found no neighbour").arg(from));
    };
    PlainStatement next("SELECT card, CardCode FROM fix_card WHERE fix_state='1' AND CardCode>? ORDER BY CardCode LIMIT 1");
    PlainStatement previous(
        "SELECT card, CardCode FROM fix_card WHERE fix_state='1' AND CardCode<? ORDER BY CardCode DESC LIMIT 1");
    PlainStatement first("SELECT card, CardCode FROM fix_card WHERE fix_state='1' ORDER BY CardCode LIMIT 1");
    PlainStatement last("SELECT card, CardCode FROM fix_card WHERE fix_state='1' ORDER BY CardCode DESC LIMIT 1");
    const auto pagingPlain = [&](int r) {
        const QString from = cardCode(cards / 4 + r * 13);
        next.bind(from).run();
        previous.bind(from).run();
        first.run();
        last.run();
    };
    Report("card_findcard", cards, PairedMs(runs, paging, pagingPlain));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    for (const int cards : {10000, 100000})
        RunOn(cards);
    return 0;
}
