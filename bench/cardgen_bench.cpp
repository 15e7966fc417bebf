// Times generating cards from increase-bill lines and initial cards from staged census rows
// (one transaction each), 5 000 and 10 000 cards each.
//
// Plain side: bare sqlite3 writing the same rows in the same transactions through prepared
// inserts: the cards, and for bills each card's addition row and its link to the bill line;
// for the census each staged row's mark and the start month's balances summed from the
// initial cards in one statement. What is left is the program's reading of the lines and its
// checks.
#include <QCoreApplication>
#include <cstdio>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "cardgen/BillCards.h"
#include "cardgen/CensusCards.h"
#include "cardgen/CensusStaging.h"
#include "common/AssetSettings.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

// The quantity on every bill line and staged row. Both sides make one card per unit, so 5 000
// cards come from 1 000 lines, and a card count has to be a multiple of this for the totals
// checked later to come out.
constexpr int CardsPerLine = 5;

// Puts the books back to where a run starts: the cards and all rows hanging on them go, while the
// bills, their lines and the staged rows stay as the input of the next run.
void clearCards()
{
    const BooksSetUp setUp;
    for (const char* table : {"fix_card", "fix_change", "BAddBCard", "fix_month"})
        DataExecute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // A staged row still marked from the run before would not match the plain side's update, which
    // takes unmarked rows only.
    DataExecute(QStringLiteral("UPDATE ZcPcIn SET IfIn=0"));
}

// The bare writes of a run: cards (and for bills their change and link rows; for the census
// each staged row marked carded, and the start balances).
void plainCards(int cards, bool bills)
{
    PlainStatement card(
        "INSERT INTO fix_card (card, code, CardCode, add_date, add_type, e_name, Dept_Id, Value0, value, fix_dj, numb, "
        "year_total, dec_flag, fix_state) VALUES (?, '01001', ?, '2007-05-18', '购入', '楼', '01', 100, 100, 100, 1, 60, "
        "-1, ?)");
    PlainStatement change(
        "INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, copyyear, copy_month) VALUES "
        "(?, '2007-05-18', 'a', '购入', '100', '2007', '05')");
    PlainStatement link("INSERT INTO BAddBCard (BillCode, BillNo, card) VALUES (?, ?, ?)");
    PlainStatement mark("UPDATE ZcPcIn SET IfIn=1 WHERE UnitCode='U1' AND TypeCode='101' AND AssetCode=? AND "
                        "ifnull(IfIn, 0)=0");
    PlainExec("BEGIN");
    for (int i = 1; i <= cards; ++i) {
        char no[16], code[24], bill[16], staged[16];
        // The first card of each five marks the staged row they share: card 1 marks A000000, card
        // 6 marks A000001.
        if (!bills && i % CardsPerLine == 1) {
            std::snprintf(staged, sizeof staged, "A%06d", (i - 1) / CardsPerLine);
            mark.bind(staged).run();
        }
        std::snprintf(no, sizeof no, "%06d", i);
        std::snprintf(code, sizeof code, "NO.KPZ07-%05d", i);
        // State 1 is for cards from bills, state 0 for initial cards; the balance statement below
        // sums state 0 only.
        card.bind(no, code, bills ? "1" : "0").run();
        if (bills) {
            std::snprintf(bill, sizeof bill, "B%d", (i - 1) / CardsPerLine / 10);
            change.bind(no).run();
            link.bind(bill, (i - 1) / CardsPerLine % 10 + 1, no).run();
        }
    }
    if (!bills) {
        // The month's balances are replaced whole, so a repeated run cannot add a second set of
        // rows.
        PlainExec("DELETE FROM fix_month WHERE CopyYear = '2007' AND copy_month = '05'");
        // Amounts are summed as whole ten-thousandths and divided once at the end, so no rounding
        // error builds up: 5 000 cards of 100 give 5 000 000 000, then 500 000. The ifnull turns
        // the sum into 0 when no card has a dec0.
        PlainExec("INSERT INTO fix_month (CopyYear, copy_month, dept_id, fix_code, fix_value, dec_total) "
                  "SELECT '2007', '05', Dept_Id, code, sum(CAST(round(Value0 * 10000) AS INTEGER)) / 10000.0, "
                  "ifnull(sum(CAST(round(dec0 * 10000) AS INTEGER)), 0) / 10000.0 FROM fix_card WHERE fix_state = '0' "
                  "GROUP BY Dept_Id, code");
        PlainExec("UPDATE fix_deprlist SET IfDec = 1 WHERE iYear = 2007 AND iPeriod = 5");
    }
    PlainExec("COMMIT");
}

// Builds one account set, then times bills before census rows on it. Each timed run clears the
// cards first, so the two halves do not disturb each other.
void RunOn(int cards)
{
    setup::CopySpec copy;
    copy.year = 2007;
    copy.month = 5;
    BenchAccountSet set(copy);
    CurYear = QStringLiteral("2007");
    CurMonth = QStringLiteral("05");
    // The start month is the current month, the same 2007-05 the plain side writes its balances
    // and depreciation mark for.
    StartYear = 2007;
    StartMonth = QStringLiteral("05");
    FixStartDate = QStringLiteral("2007-05-01");
    CardNoType = 0;
    CardManualNo = false;
    CardNoLen = 6;
    DataExecute(QStringLiteral("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('01001', '办公楼', 0)"));
    DataExecute(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室')"));
    const int lines = cards / CardsPerLine;
    {
        const BooksSetUp setUp;
        DataConn->BeginTrans();
        auto bill = DataConn->Prepare(QStringLiteral("INSERT INTO BAddB (BillCode, ADDate) VALUES (?, '2007-05-08')"));
        auto line = DataConn->Prepare(QStringLiteral(
            "INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseUnit, Numb, Price, AsseSource) VALUES "
            "(?, ?, '01001', '楼', '栋', ?, 100, '购入')"));
        auto staged = DataConn->Prepare(QStringLiteral(
            "INSERT INTO ZcPcIn (UnitCode, TypeCode, AssetCode, code, e_name, used_type, add_type, Dept_Id, add_date, Value0, "
            "dec0, numb, fix_dj) VALUES ('U1', '101', ?, '01001', '楼', '使用中', '购入', '01', '2007-04-30', 500, 0, ?, 100)"));
        // A staged row's 500 is 5 units at 100, so either way each card is worth 100.
        for (int i = 0; i < lines; ++i) {
            const QString code = QStringLiteral("B%1").arg(i / 10);
            if (i % 10 == 0)
                bill.execute({code});
            line.execute({code, i % 10 + 1, CardsPerLine});
            staged.execute({QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')), CardsPerLine});
        }
        DataConn->CommitTrans();
    }
    const int runs = 3;

    // Listed once, outside the timing. The inserted lines name no department, so each row with a
    // line number is given one here.
    BillRows billRows = ListBillLines(BillKind::Add, false, QDate(2007, 5, 18)).rows;
    for (QStringList& r : billRows)
        if (!r[BillCol::LineNo].isEmpty())
            r[BillCol::Dept] = QStringLiteral("01 办公室");
    const auto ours = [&](int) {
        clearCards();
        CreateCardsFromBills(BillKind::Add, billRows);
    };
    const PairedTimes billTimes = PairedWallMs(runs, ours, [&](int) {
        clearCards();
        plainCards(cards, true);
    });
    // The runs end with the plain side's cards: the program's are made once more to be counted.
    ours(0);
    // Each card from a bill leaves one link row, so the links count the cards.
    const int made = DataConn->Scalar(QStringLiteral("SELECT count(*) FROM BAddBCard")).toInt();
    Require(made == cards, "billcards", QStringLiteral("made %1 of %2 cards").arg(made).arg(cards));
    Report("billcards", cards, billTimes);

    CensusRows censusRows = ListCensusRows(QStringLiteral("U1"));
    for (QStringList& r : censusRows)
        r[CensusCol::Tick] = QStringLiteral("True");
    const auto oursCensus = [&](int) {
        clearCards();
        // Each run gets its own copy, so the ticked rows stay the same for the next one whatever
        // the call does to them.
        CensusRows rows = censusRows;
        CreateCensusCards(QStringLiteral("U1"), rows);
    };
    const PairedTimes censusTimes = PairedWallMs(runs, oursCensus, [&](int) {
        clearCards();
        plainCards(cards, false);
    });
    // The plain side ran last, so these marks are its own. An asset code built differently would
    // update nothing and raise no error, which this count catches.
    Require(DataConn->Scalar(QStringLiteral("SELECT count(*) FROM ZcPcIn WHERE IfIn=1")).toInt() == lines, "censuscards",
            QStringLiteral("the plain side marked the staged rows wrong"));
    oursCensus(0);
    const int censusMade = DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card")).toInt();
    // All cards share one department and class, so the balances are a single row, and its value
    // must be 100 times the cards.
    Require(censusMade == cards && DataConn->Scalar(QStringLiteral("SELECT count(*) FROM ZcPcIn WHERE IfIn=1")).toInt() == lines
                && DataConn->Scalar(QStringLiteral("SELECT fix_value FROM fix_month")).toDouble() == 100.0 * cards,
            "censuscards", QStringLiteral("made %1 of %2 cards, or not in the start balances").arg(censusMade).arg(cards));
    Report("censuscards", cards, censusTimes);
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    BenchDialogs dialogs{{QStringLiteral("张卡片！")}};
    // Both sizes are multiples of 50, giving full bills of ten lines with five cards each.
    for (const int cards : {5000, 10000})
        RunOn(cards);
    return 0;
}
