// Times NextCardNo and NextCardCode on generated account sets, and the same questions
// asked by a plain query that reads every card, and prints both, in milliseconds per call.
#include <QCoreApplication>

#include "BenchSupport.h"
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

// One call's time: the median of five runs, each the mean of `calls` calls.
double MsPerCall(const std::function<void()>& work, int calls)
{
    work();   // warm the cache once
    const double run = MedianMs(5, [&](int) {
        for (int i = 0; i < calls; ++i)
            work();
    });
    return run / calls;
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
    const int scans = cards > 20000 ? 4 : 20;
    const auto scalar = [](const QString& sql) { return DataConn->Scalar(sql); };

    CardManualNo = false;
    CardNoLen = 10;
    CardNoType = 0;
    const double serialOnly = MsPerCall([&] { NextCardNo(QString(), QString()); }, calls);
    const double serialScan = MsPerCall(
        [&] { scalar(QStringLiteral("select max(card) as code1 from fix_card where len(card)=10 ")); }, scans);
    Report("next_card_no_serial", cards, serialOnly, serialScan);

    CardNoType = 1;
    const double byClass = MsPerCall([&] { NextCardNo(QStringLiteral("10105"), QString()); }, calls);
    const double classScan = MsPerCall(
        [&] {
            scalar(QStringLiteral("select max(card) as code1 from fix_card where len(card)= 15 and left(card,5)='10105' "));
        },
        scans);
    Report("next_card_no_class", cards, byClass, classScan);

    CardNoType = 2;
    const double byDept = MsPerCall([&] { NextCardNo(QString(), QStringLiteral("07")); }, calls);
    const double deptScan = MsPerCall(
        [&] {
            scalar(QStringLiteral("select max(card) as code1 from fix_card where len(card)=12 and left(card,2)='07' "));
        },
        scans);
    Report("next_card_no_dept", cards, byDept, deptScan);

    const double code = MsPerCall([&] { NextCardCode(); }, calls);
    const double codeScan = MsPerCall(
        [&] { scalar(QStringLiteral("SELECT max(cardcode) from fix_card where mid(cardcode,7,2)='07'")); }, scans);
    Report("next_card_code", cards, code, codeScan);

    // The text scan stops early only for the year whose codes sort last.
    CurYear = QStringLiteral("2006");
    const double earlier = MsPerCall([&] { NextCardCode(); }, calls);
    const double earlierScan = MsPerCall(
        [&] { scalar(QStringLiteral("SELECT max(cardcode) from fix_card where mid(cardcode,7,2)='06'")); }, scans);
    Report("next_card_code_earlier_year", cards, earlier, earlierScan);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const int cards : {10000, 100000})
        RunOn(cards);
    return 0;
}
