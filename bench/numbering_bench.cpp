// Times NextCardNo and NextCardCode on generated account sets, and the same questions
// asked by a plain query that reads every card, and prints both.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "DataFolderSetup.h"
#include "common/AssetSettings.h"
#include "common/CardNumbers.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

using namespace zcgl;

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

double MicrosecondsPerCall(const std::function<void()>& work, int calls)
{
    work();   // warm the cache once
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1000.0 / calls;
}

void Report(const char* what, double indexed, double scan)
{
    std::printf("  %-42s %8.1f us   plain query %10.1f us\n", what, indexed, scan);
}

void RunOn(int cards)
{
    QTemporaryDir dir;
    setup::CopySpec copy;
    copy.year = 2007;
    copy.month = 5;
    const QString path = QDir(dir.path()).filePath(copy.dataFile());
    setup::CreateAccountDataFile(path, copy);
    OpenDataConnection(path);
    CurYear = QStringLiteral("2007");
    FillCards(cards);

    std::printf("%d cards\n", cards);
    const int calls = 2000;
    const int scans = cards > 20000 ? 20 : 100;
    QString last;
    const auto scalar = [](const QString& sql) { return DataConn->Scalar(sql); };

    CardManualNo = false;
    CardNoLen = 10;
    CardNoType = 0;
    const double serialOnly = MicrosecondsPerCall([&] { last = NextCardNo(QString(), QString()); }, calls);
    const double serialScan = MicrosecondsPerCall(
        [&] { scalar(QStringLiteral("select max(card) as code1 from fix_card where len(card)=10 ")); }, scans);
    Report(qPrintable("NextCardNo serial -> " + last), serialOnly, serialScan);

    CardNoType = 1;
    const double byClass = MicrosecondsPerCall([&] { last = NextCardNo(QStringLiteral("10105"), QString()); }, calls);
    const double classScan = MicrosecondsPerCall(
        [&] {
            scalar(QStringLiteral("select max(card) as code1 from fix_card where len(card)= 15 and left(card,5)='10105' "));
        },
        scans);
    Report(qPrintable("NextCardNo class -> " + last), byClass, classScan);

    CardNoType = 2;
    const double byDept = MicrosecondsPerCall([&] { last = NextCardNo(QString(), QStringLiteral("07")); }, calls);
    const double deptScan = MicrosecondsPerCall(
        [&] {
            scalar(QStringLiteral("select max(card) as code1 from fix_card where len(card)=12 and left(card,2)='07' "));
        },
        scans);
    Report(qPrintable("NextCardNo department -> " + last), byDept, deptScan);

    const double code = MicrosecondsPerCall([&] { last = NextCardCode(); }, calls);
    const double codeScan = MicrosecondsPerCall(
        [&] { scalar(QStringLiteral("SELECT max(cardcode) from fix_card where mid(cardcode,7,2)='07'")); }, scans);
    Report(qPrintable("NextCardCode -> " + last), code, codeScan);

    // The text scan stops early only for the year whose codes sort last.
    CurYear = QStringLiteral("2006");
    const double earlier = MicrosecondsPerCall([&] { last = NextCardCode(); }, calls);
    const double earlierScan = MicrosecondsPerCall(
        [&] { scalar(QStringLiteral("SELECT max(cardcode) from fix_card where mid(cardcode,7,2)='06'")); }, scans);
    Report(qPrintable("NextCardCode -> " + last), earlier, earlierScan);

    DataConn.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (const int cards : {10000, 100000})
        RunOn(cards);
    return 0;
}
