// Times NextCardNo and NextCardCode on generated account sets of 10 000 and 100 000 cards, in
// milliseconds per call.
//
// Plain side: bare sqlite3, one prepared statement per question stepped with its values, each
// the best indexed read of the same answer: the last all-digit number of the length and
// prefix from the (length, card) index read backwards (LIMIT 1), and the highest serial of
// the year as max() over the (year, serial) index. What is left is the program's own work
// per call.
#include <QCoreApplication>
#include <cstring>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "common/AssetSettings.h"
#include "common/CardNumbers.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

// A third of the cards numbered by serial alone, a third after ten class codes and a third
// after ten department codes; card codes spread over 2006 and 2007.
void FillCards(int count)
{
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    auto st = DataConn->Prepare(QStringLiteral("INSERT INTO fix_card (card, code, CardCode, Dept_Id) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const int kind = i % 3;
        const int group = (i / 3) % 10;
        const QString classCode = QStringLiteral("101%1").arg(group + 1, 2, 10, QLatin1Char('0'));
        const QString deptCode = QStringLiteral("%1").arg(group + 1, 2, 10, QLatin1Char('0'));
        const QString serial = QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0'));
        const QString card = kind == 0 ? serial : kind == 1 ? classCode + serial : deptCode + serial;
        const QString year = i % 5 < 2 ? QStringLiteral("06") : QStringLiteral("07");
        const QString code = QStringLiteral("NO.KPZ%1-%2").arg(year).arg(i + 1, 5, 10, QLatin1Char('0'));
        st.execute({card, classCode, code, deptCode});
    }
    DataConn->CommitTrans();
}

// One call's time on each side: five runs in turn, each `calls` calls.
PairedTimes PerCall(const std::function<void()>& ours, const std::function<void()>& plain, int calls)
{
    ours();   // warm the cache once
    plain();
    const auto repeated = [calls](const std::function<void()>& work) {
        return [&work, calls](int) {
            for (int i = 0; i < calls; ++i)
                work();
        };
    };
    PairedTimes t = PairedMs(5, repeated(ours), repeated(plain));
    t.ours /= calls;
    t.plain /= calls;
    return t;
}

void RunOn(int cards)
{
    setup::CopySpec copy;
    copy.year = 2007;
    copy.month = 5;
    BenchAccountSet accountSet(copy);
    CurYear = QStringLiteral("2007");
    FillCards(cards);

    const int calls = 400;
    PlainStatement lastNo("SELECT card FROM fix_card WHERE length(card) = ?1 AND card >= ?2 AND card < ?2 || char(1114111) "
                          "AND substr(card, ?3) NOT GLOB '*[^0-9]*' ORDER BY card DESC LIMIT 1");
    PlainStatement highestCode("SELECT max(CAST(substr(CardCode, 10) AS INTEGER)) FROM fix_card "
                               "WHERE substr(CardCode, 7, 2) = ?");
    const auto plainNo = [&](const char* prefix) -> std::function<void()> {
        const int length = int(std::strlen(prefix));
        return [&lastNo, prefix, length] { lastNo.bind(10 + length, prefix, length + 1).run(); };
    };
    const auto plainCode = [&](const char* year) -> std::function<void()> {
        return [&highestCode, year] { highestCode.bind(year).run(); };
    };

    // A proposal is a number of the expected form that no card holds yet.
    const auto fresh = [](const char* job, const QString& proposed, const char* prefix, const char* column) {
        Require(proposed.startsWith(QLatin1String(prefix)) && proposed.size() > int(std::strlen(prefix)) &&
                    DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card WHERE %1 = ?").arg(QLatin1String(column)),
                                     {proposed}).toInt() == 0,
                job, QStringLiteral("proposed \"%1\"").arg(proposed));
    };
    CardManualNo = false;
    CardNoLen = 10;
    CardNoType = 0;
    fresh("next_card_no_serial", NextCardNo(QString(), QString()), "", "card");
    Report("next_card_no_serial", cards, PerCall([] { NextCardNo(QString(), QString()); }, plainNo(""), calls));

    CardNoType = 1;
    fresh("next_card_no_class", NextCardNo(QStringLiteral("10105"), QString()), "10105", "card");
    Report("next_card_no_class", cards,
           PerCall([] { NextCardNo(QStringLiteral("10105"), QString()); }, plainNo("10105"), calls));

    CardNoType = 2;
    fresh("next_card_no_dept", NextCardNo(QString(), QStringLiteral("07")), "07", "card");
    Report("next_card_no_dept", cards, PerCall([] { NextCardNo(QString(), QStringLiteral("07")); }, plainNo("07"), calls));

    fresh("next_card_code", NextCardCode(), "NO.KPZ07-", "CardCode");
    Report("next_card_code", cards, PerCall([] { NextCardCode(); }, plainCode("07"), calls));
    CurYear = QStringLiteral("2006");
    fresh("next_card_code_earlier_year", NextCardCode(), "NO.KPZ06-", "CardCode");
    Report("next_card_code_earlier_year", cards, PerCall([] { NextCardCode(); }, plainCode("06"), calls));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    for (const int cards : {10000, 100000})
        RunOn(cards);
    return 0;
}
