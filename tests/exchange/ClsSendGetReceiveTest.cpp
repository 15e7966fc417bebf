/*
 * Checks how ClsSendGet receives a package: a zip archive holding one text in ini form, with table
 * names, key columns, counts and row lines. The builders make a valid package as a list of lines;
 * a test alters single lines, packs the list with craft, queues the answers to the message boxes
 * and calls receive. It then compares the boxes, the stored rows and the where text left by
 * GetReleWhere. For a refusal the hash of the data file must equal the one taken before, so a
 * partial write is caught too. Memory limits are tested in a child process, because they apply to
 * the whole process.
 */
#include <gtest/gtest.h>
#include <QStringEncoder>
#include <array>
#include <functional>
#include <utility>

#include "ExchangeFixture.h"
#include "common/Fillers.h"
#include "common/MoneySql.h"
#include "platform/WorkFolder.h"
#include "shell/DataAccess.h"
#include "support/ChildTask.h"
#include "support/ZipCraft.h"

using namespace zcgl;
using namespace zcgl::test;

namespace {

// A scrap and loss package of one bill of unit 11 with `lines` lines; further bills or
// lines of other bills are added by the tests.
QStringList BillPackage(const QString& kind = "报废报损报批单", const QString& units = "11 单位")
{
    return {"[Version]", "Version =0", "SysVer=0", "UnitCode=单位", "CyName=" + kind, "[FileHead]",
            "GetSysVer=1", "GetUnit=" + units, "[Reference]", "tablenumer =1", "HdTableName0=BBpBfBs",
            "RelevaTable0=", "RelevaField0=BpUnit,BillCode", "Check0=",
            "Hdfields0=BpUnit,BillCode,Attis,Ledger1,Date4", "", "DtlTableName0=BBpBfBsInfo",
            "Dtlfields0=BillCode,BpUnit,BillNo,AssetName,AsseNum", "[DatasHd0]", "datacount=1",
            "RsHd1=11,BFBp200700001,2,NULL,2007-05-01 ", "[DatasDtl0]", "datacount=2",
            "RsDtl1=BFBp200700001,11,2,电脑,1", "RsDtl2=bfbp200700001,11,4,打印机,2.5"};
}

// Three head tables without details, holding a, b and c rows. The fourth value of a row is its
// number, which keeps the keys apart. It lands in JyLx, IfSum or UnitType depending on the table's
// column order, so in TjZcFlQk it is IfSum that varies while ZcType stays 0.
QStringList StatsPackage(int a, int b, int c)
{
    QStringList l{"[Version]", "Version =0", "SysVer=0", "UnitCode=单位", "CyName=统计分析表", "[FileHead]",
                  "GetSysVer=1", "GetUnit=11 单位", "[Reference]", "tablenumer =3"};
    const QStringList tables{"TjZcQk", "TjZcFlQk", "TjFsDw"};
    const QStringList fields{"TjYear,UnitCode,UnitName,JyLx,IfSum", "TjYear,UnitCode,Unitname,IfSum,ZcType",
                             "TjYear,UnitCode,Unitname,UnitType,IfSum"};
    const QStringList keys{"TjYear,UnitCode,IfSum,JyLx", "TjYear,UnitCode,IfSum,ZcType",
                           "TjYear,UnitCode,UnitType,IfSum"};
    for (int i = 0; i < 3; ++i)
        l << QStringLiteral("HdTableName%1=").arg(i) + tables[i] << QStringLiteral("RelevaTable%1=").arg(i)
          << QStringLiteral("RelevaField%1=").arg(i) + keys[i] << QStringLiteral("Check%1=").arg(i)
          << QStringLiteral("Hdfields%1=").arg(i) + fields[i];
    const int counts[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        l << QStringLiteral("[DatasHd%1]").arg(i) << QStringLiteral("datacount=%1").arg(counts[i]);
        for (int k = 1; k <= counts[i]; ++k)
            l << QStringLiteral("RsHd%1=2007,11,单位,%2,0 ").arg(k).arg(k);
    }
    return l;
}

class ReceiveTest : public ExchangeFixture {
protected:
    // Type 1 makes the object receive; type 0 is used for sending. The kind given here must match
    // the CyName of the package, or the receive is refused.
    ClsSendGet receiver(const QString& kind = "报废报损报批单")
    {
        ClsSendGet r;
        r.setGTranType(1);
        r.setCyName(kind);
        r.FrmShowFlag = true;
        return r;
    }
    // The same keys as the bill in BillPackage but other contents: Attis 9 instead of 2, and a
    // line numbered 7 where the package has 2 and 4. Anything left over after an overwrite can
    // therefore be told apart.
    void storeBill()
    {
        exec("INSERT INTO BBpBfBs (BpUnit, BillCode, Attis, Ledger1) VALUES ('11', 'BFBp200700001', 9, '旧')");
        exec("INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetName) VALUES ('BFBp200700001', '11', 7, '旧行')");
    }
};

}  // namespace

// A plain receive asks twice: a confirmation before the write and a report after it. The report
// counts the bill, not its two lines. GetReleWhere then names the stored bill by its key columns.
TEST_F(ReceiveTest, ABillIsWrittenWithItsOwnLinesAndReleasedByItsKeys)
{
    ClsSendGet r = receiver();
    dialogs_.answer(vbYes).answer(vbOK);
    receive(r, craft(BillPackage()));
    EXPECT_EQ(dialogs_.boxes()[0].text, "您现在接收的是（单位）单位的资料!是否继续？");
    EXPECT_EQ(dialogs_.boxes()[0].icon, vbQuestion);
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
    EXPECT_EQ(dialogs_.last().icon, vbInformation);
    EXPECT_EQ(dialogs_.last().title, "提示");
    EXPECT_EQ(r.GetReleWhere(), "BpUnit= '11' and BillCode= 'BFBp200700001'");
    ASSERT_EQ(r.ReceivedKeys().size(), 2);
    EXPECT_EQ(r.ReceivedKeys()[1].second.toString(), "BFBp200700001");

    // The package lists BillCode before Attis and the table has them the other way round, so
    // values are placed by column name. Columns the package does not list are Null, and so is
    // Ledger1, which was sent as the word NULL. The blank after the date is gone.
    EXPECT_EQ(rowsOf("BBpBfBs"),
              QStringList{"QString:11|double:2|QString:BFBp200700001|<null>|<null>|<null>|<null>|<null>|<null>|"
                          "<null>|<null>|<null>|<null>|<null>|QString:2007-05-01"});
    // A line whose keys differ only in the case of ASCII letters belongs.
    EXPECT_EQ(scalar("SELECT group_concat(AssetName || '=' || AsseNum, ';') FROM "
                     "(SELECT * FROM BBpBfBsInfo ORDER BY BillNo)").toString(),
              "电脑=1.0;打印机=2.5");
}

// A received amount with more places than the file keeps is stored as the money type keeps
// it: to the ten-thousandth, half away from zero, to the cent from 10^11 on; what a statement
// and the program then read of it agree.
TEST_F(ReceiveTest, ReceivedAmountsAreStoredAsTheMoneyTypeKeepsThem)
{
    // Adds an amount column to the detail. Both rows need the extra value, because a row whose
    // values do not match the column list is refused.
    QStringList package = BillPackage();
    package.replaceInStrings("Dtlfields0=BillCode,BpUnit,BillNo,AssetName,AsseNum",
                             "Dtlfields0=BillCode,BpUnit,BillNo,AssetName,AsseNum,AsseM");
    package.replaceInStrings("RsDtl1=BFBp200700001,11,2,电脑,1", "RsDtl1=BFBp200700001,11,2,电脑,1,0.04495");
    package.replaceInStrings("RsDtl2=bfbp200700001,11,4,打印机,2.5", "RsDtl2=bfbp200700001,11,4,打印机,2.5,-123456789012.3456");
    ClsSendGet r = receiver();
    dialogs_.answer(vbYes).answer(vbOK);
    receive(r, craft(package));
    ASSERT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
    // 0.04495 is 449.5 ten-thousandths and rounds away from zero to 450. The second amount lies
    // beyond 10^11, so it is kept to the cent: .3456 becomes .35, which is 3500 ten-thousandths.
    const struct {
        int line;
        double stored;
        qint64 units;
    } cases[] = {{2, 0.045, 450}, {4, -123456789012.35, -1234567890123500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const double stored = scalar("SELECT AsseM FROM BBpBfBsInfo WHERE BillNo = ?", {c.line}).toDouble();
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(Money::fromDouble(stored).units(), c.units);
        EXPECT_EQ(scalar("SELECT " + MoneyUnitsSql("AsseM") + " FROM BBpBfBsInfo WHERE BillNo = ?", {c.line}).toLongLong(),
                  c.units);
    }
}

// The cases follow the order of the checks: file chosen, file present, archive readable, kind,
// units, confirmation, overwrite. The stored bill makes the last question appear. After each case
// the file hash is unchanged and GetReleWhere is empty, so callers can tell from it that nothing
// was received.
TEST_F(ReceiveTest, RefusalsInOrderLeaveTheDataFileAsItWas)
{
    storeBill();
    QFile::copy(craft(BillPackage()), folder() + "/good.Dbt");
    const QString good = folder() + "/good.Dbt";
    const QString notZip = folder() + "/text.Dbt";
    QFile f(notZip);
    f.open(QIODevice::WriteOnly);
    f.write("[Version]\r\n");
    f.close();
    // A name without a code is accepted only as the second unit of a transfer package. The head
    // table is changed to the transfer table but the scrap columns stay, so the package gets past
    // the unit check and fails at the columns.
    QStringList transferToName = BillPackage("调拨变卖报批单", "11 单位,某公司");
    transferToName[10] = "HdTableName0=BBpDbBm";

    const struct {
        const char* name;
        std::optional<QString> file;
        QString kind;
        std::vector<int> answers;
        QStringList boxes;
    } cases[] = {
        {"cancel", std::nullopt, "报废报损报批单", {}, {}},
        {"missing", folder() + "/none.Dbt", "报废报损报批单", {vbOK}, {"文件不存在,请选择一个正确的文件!"}},
        {"no archive", notZip, "报废报损报批单", {vbOK, vbOK},
         {"文件格式有误，请选择正确的文件!", "您选择的文件格式不正确，请重新选择文件!"}},
        {"wrong kind", good, "统计分析表", {vbOK}, {"您选择文件的不是统计分析表类型，不能接收！"}},
        {"unknown unit", craft(BillPackage("报废报损报批单", "11 单位,99 某单位")), "报废报损报批单", {vbOK},
         {"单位：（99 某单位）在系统中不存在，不能接收单据请您加入！"}},
        {"bare name first", craft(BillPackage("调拨变卖报批单", "某公司,11 单位")), "调拨变卖报批单", {vbOK},
         {"单位：（某公司）在系统中不存在，不能接收单据请您加入！"}},
        {"bare name in another kind", craft(BillPackage("报废报损报批单", "11 单位,某公司")), "报废报损报批单",
         {vbOK}, {"单位：（某公司）在系统中不存在，不能接收单据请您加入！"}},
        {"no at the confirmation", good, "报废报损报批单", {vbNo},
         {"您现在接收的是（单位）单位的资料!是否继续？"}},
        {"no at the overwrite", good, "报废报损报批单", {vbYes, vbNo},
         {"您现在接收的是（单位）单位的资料!是否继续？", "接收的单据已存在，是否覆盖？"}},
    };
    for (const auto& c : cases) {
        const QByteArray before = dataFileHash();
        dialogs_.clear();
        for (int a : c.answers)
            dialogs_.answer(a);
        ClsSendGet r = receiver(c.kind);
        receive(r, c.file);
        EXPECT_EQ(boxTexts(), c.boxes) << c.name;
        EXPECT_EQ(dataFileHash(), before) << c.name;
        EXPECT_EQ(r.GetReleWhere(), "") << c.name;
    }
    // The bare name passes as the receiver of a transfer package: the next question is the
    // package check's, which finds the scrap columns missing from the transfer table.
    dialogs_.clear();
    dialogs_.answer(vbOK);
    ClsSendGet r = receiver("调拨变卖报批单");
    receive(r, craft(transferToName));
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_TRUE(dialogs_.last().text.startsWith("您选择的文件格式不正确，请重新选择文件!\n文件里的数据项“BpUnit”在本程序的BBpDbBm中没有"));
}

TEST_F(ReceiveTest, AnOverwriteReplacesTheBillAndItsLinesWhole)
{
    storeBill();
    ClsSendGet r = receiver();
    dialogs_.answer(vbYes).answer(vbYes).answer(vbOK);
    receive(r, craft(BillPackage()));
    EXPECT_EQ(boxTexts()[1], "接收的单据已存在，是否覆盖？");
    EXPECT_EQ(dialogs_.boxes()[1].icon, 0);
    EXPECT_EQ(scalar("SELECT Attis FROM BBpBfBs").toDouble(), 2.0);
    EXPECT_TRUE(scalar("SELECT Ledger1 FROM BBpBfBs").isNull());  // "NULL" arrives as Null
    EXPECT_EQ(scalar("SELECT group_concat(BillNo) FROM BBpBfBsInfo").toString(), "2,4");
}

// Consent to overwrite covers only the bills that were asked about. If another bill of the package
// turns up in the file afterwards, the write has to stop with the record-changed message, and bill
// 1 stays as it was even though its overwrite was agreed to.
TEST_F(ReceiveTest, ABillStoredByAnotherUserAfterTheQuestionsIsNotOverwrittenUnasked)
{
    // Bill 2 is new when the questions are asked; bill 1 is stored and asked about.
    QStringList package = BillPackage();
    package.replace(package.indexOf("datacount=1"), "datacount=2");
    package.insert(package.indexOf("RsHd1=11,BFBp200700001,2,NULL,2007-05-01 "), "RsHd1=11,BFBp200700002,3,,");
    package.replace(package.indexOf("RsHd1=11,BFBp200700001,2,NULL,2007-05-01 "), "RsHd2=11,BFBp200700001,2,NULL,");
    storeBill();
    // Runs the insert at the moment the overwrite question is shown, which is after the program
    // has looked for stored bills and before it writes.
    ActsWhileAsked dialogs;
    dialogs.asked = QStringLiteral("接收的单据已存在，是否覆盖？");
    dialogs.meanwhile = [] { exec("INSERT INTO BBpBfBs (BpUnit, BillCode, Ledger1) VALUES ('11', 'BFBp200700002', '他人')"); };
    dialogs.answerFile(craft(package)).answer(vbYes).answer(vbYes).answer(vbOK);
    ClsSendGet r = receiver();
    r.inputtbl();
    ASSERT_EQ(dialogs.boxes().size(), 3u);
    EXPECT_EQ(dialogs.last().text, RecordChangedError().description());
    // Bill 1 keeps its old text and line, and bill 2 keeps what the other user stored.
    EXPECT_EQ(scalar("SELECT group_concat(BillCode || Ledger1) FROM BBpBfBs ORDER BY BillCode").toString(),
              "BFBp200700001旧,BFBp200700002他人");
    EXPECT_EQ(scalar("SELECT group_concat(AssetName) FROM BBpBfBsInfo").toString(), "旧行");
    EXPECT_TRUE(r.GetReleWhere().isEmpty());
}

// The row with JyLx 1 is stored already and is updated, the rest are inserted, and no question is
// asked about the overlap. Here every row counts in the report: 5 + 4 + 2 = 11.
TEST_F(ReceiveTest, StatisticsTablesAreInsertedOrUpdatedWithoutAQuestion)
{
    exec("INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES ('2007', '11', '旧', '1', '0')");
    ClsSendGet r = receiver("统计分析表");
    dialogs_.answer(vbYes).answer(vbOK);
    receive(r, craft(StatsPackage(5, 4, 2)));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 11 笔资料!");
    EXPECT_EQ(scalar("SELECT count(*) FROM TjZcQk").toInt(), 5);
    EXPECT_EQ(scalar("SELECT UnitName FROM TjZcQk WHERE JyLx = '1'").toString(), "单位");
    EXPECT_EQ(scalar("SELECT count(*) FROM TjZcFlQk").toInt(), 4);
    EXPECT_EQ(scalar("SELECT sum(UnitType) FROM TjFsDw").toInt(), 3);
    // The where text describes the last row received, which is the second row of the third table.
    EXPECT_EQ(r.GetReleWhere(), "TjYear= '2007' and UnitCode= '11' and UnitType= '2' and IfSum= '0'");
}

// A statistics table keyed by the data file is received by its keys: rows without them could
// only be added, and the first one stored already would stop the write halfway. So could a
// row whose keys are the data file's and one more column, which finds no stored row where
// that column differs.
TEST_F(ReceiveTest, AKeyedTableWithoutKeyColumnsIsRefused)
{
    // This row shares the primary key with the received one but has another UnitName. With
    // UnitName among the keys the lookup would miss it, and the insert would then hit the primary
    // key.
    exec("INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES ('2007', '11', '旧', '1', '0')");
    const QByteArray before = dataFileHash();
    const struct {
        const char* keys;
        const char* fault;
    } cases[] = {
        {"RelevaField0=", "文件没有列出TjZcQk的关键列，文件不完整"},
        {"RelevaField0=TjYear,UnitCode,IfSum,JyLx,UnitName",
         "关键列“TjYear,UnitCode,IfSum,JyLx,UnitName”不能确定表TjZcQk的一行"},
    };
    for (const auto& c : cases) {
        QStringList stats = StatsPackage(1, 0, 0);
        stats.replaceInStrings("RelevaField0=TjYear,UnitCode,IfSum,JyLx", c.keys);
        dialogs_.clear();
        ClsSendGet r = receiver("统计分析表");
        dialogs_.answer(vbOK);
        receive(r, craft(stats));
        EXPECT_EQ(boxTexts(), QStringList{"您选择的文件格式不正确，请重新选择文件!\n" + QString::fromUtf8(c.fault)}) << c.keys;
        EXPECT_EQ(dataFileHash(), before) << c.keys;
    }
}

// Each case changes one thing in a valid package and names the exact fault. Refusals must come
// before any write, shown by the hash; the cases with an empty fault must be received with their
// value intact.
TEST_F(ReceiveTest, CraftedPackagesAreRefusedBeforeAnyWriteOrReceivedWhole)
{
    auto with = [](int line, const QString& text) {
        QStringList l = BillPackage();
        l[line] = text;
        return l;
    };
    // Insertion moves the later lines down by one. A row put at index 21 still belongs to the head
    // section, because it stands before [DatasDtl0].
    auto inserted = [](int line, const QString& text) {
        QStringList l = BillPackage();
        l.insert(line, text);
        return l;
    };
    const QString longName = QString(255, QChar(0x4e2d));  // 510 bytes: the row line passes 511
    // Repeats the head table under index 1 in lower case, so the check for a repeated table has to
    // ignore case. The count is raised to 2 to make the second entry part of the package.
    QStringList tableTwice = with(9, "tablenumer =2");
    tableTwice.append({"[Reference]", "HdTableName1=bbpbfbs", "Hdfields1=BpUnit,BillCode", "[DatasHd1]", "datacount=0"});
    // The second row spells the code in lower case. The file compares codes without regard to
    // ASCII case, so both rows name the same bill.
    QStringList billTwice = inserted(21, "RsHd2=11,bfbp200700001,3,b, ");
    billTwice[19] = "datacount=2";
    // Two head rows under these names, as many as the count says.
    auto rowsNamed = [&](const std::array<QString, 2>& names) {
        // The count is set to 2 to match, so a refusal comes from the names of the rows and not
        // from their number. In the cases below, 18446744073709551617 is 2^64 + 1, which would
        // wrap round to 1 in 64-bit arithmetic and pass for the first row.
        QStringList l = inserted(21, names[1] + "=11,BFBp200700002,2,a,2007-05-01 ");
        l[19] = "datacount=2";
        l[20].replace("RsHd1=", names[0] + "=");
        return l;
    };
    const struct {
        const char* name;
        QStringList lines;
        QString entry;
        const char* fault;  // empty: received
    } cases[] = {
        {"system table", with(10, "HdTableName0=sysusers"), "p.ini", "表sysusers不能由此类资料接收"},
        {"table named with a turn of reading order", with(10, "HdTableName0=sys\u202Eusers"), "p.ini",
         "表sys\\u202Eusers不能由此类资料接收"},
        {"unknown column", with(14, "Hdfields0=BpUnit,BillCode,Attis,Ledger1,Evil"), "p.ini", "文件里的数据项“Evil”在本程序的BBpBfBs中没有，文件可能是其他版本的程序生成的"},
        {"extra comma", with(20, "RsHd1=11,BFBp200700001,2,a,b,2007-05-01 "), "p.ini", "表BBpBfBs第1行：值的个数与列数不符"},
        {"key not a head column", with(12, "RelevaField0=BpUnit,BillNo"), "p.ini", "关键列“BillNo”不是表BBpBfBs的列"},
        {"bad count", with(19, "datacount=x"), "p.ini", "表BBpBfBs的行数有误"},
        {"too many rows", with(19, "datacount=40000"), "p.ini", "表BBpBfBs的行数有误"},
        {"unconvertible", with(20, "RsHd1=11,BFBp200700001,two,a,2007-05-01 "), "p.ini",
         "表BBpBfBs第1行：列Attis的值“two”不能转换"},
        {"number beyond the amount boxes", with(20, "RsHd1=11,BFBp200700001,1e15,a,2007-05-01 "), "p.ini",
         "表BBpBfBs第1行：列Attis的值超出允许的范围。"},
        {"bad date", with(20, "RsHd1=11,BFBp200700001,2,a,2007-13-01 "), "p.ini",
         "表BBpBfBs第1行：列Date4的值“2007-13-01”不能转换"},
        {"quote in a value", with(20, "RsHd1=11,BFBp200700001,2,O'Brien');drop table x;--,2007-05-01 "), "p.ini", ""},
        {"255-character value", with(20, "RsHd1=11,BFBp200700001,2," + longName + ",2007-05-01 "), "p.ini", ""},
        {"256-character value", with(20, "RsHd1=11,BFBp200700001,2," + longName + "x,2007-05-01 "), "p.ini",
         "表BBpBfBs第1行：列Ledger1的值有256个字符，超过允许的255个"},
        {"too many lines", with(22, "datacount=1"), "p.ini", "表BBpBfBsInfo：文件第25行的行名“RsDtl2”超出datacount=1"},
        {"lines without a count", with(22, "count=2"), "p.ini", "表BBpBfBsInfo：文件第24行的行名“RsDtl1”超出datacount=0"},
        {"row past the count", inserted(21, "RsHd2=11,BFBp200700002,2,a,2007-05-01 "), "p.ini",
         "表BBpBfBs：文件第22行的行名“RsHd2”超出datacount=1"},
        {"row twice", inserted(21, "RsHd1=11,BFBp200700002,2,a,2007-05-01 "), "p.ini",
         "表BBpBfBs：文件第22行的行名“RsHd1”与文件第21行的相同"},
        {"row of another spelling", rowsNamed({"RsHd1", "RsHd01"}), "p.ini",
         "表BBpBfBs：文件第22行的行名“RsHd01”不是RsHd加行号"},
        {"only row of another spelling", with(20, "RsHd01=11,BFBp200700001,2,a,2007-05-01 "), "p.ini",
         "表BBpBfBs：文件第21行的行名“RsHd01”不是RsHd加行号"},
        {"row number past any count", rowsNamed({"RsHd1", "RsHd18446744073709551617"}), "p.ini",
         "表BBpBfBs：文件第22行的行名“RsHd18446744073709551617”超出行号上限32767"},
        {"only row numbered past any count", with(20, "RsHd18446744073709551617=11,BFBp200700001,2,a,2007-05-01 "),
         "p.ini", "表BBpBfBs：文件第21行的行名“RsHd18446744073709551617”超出行号上限32767"},
        {"row number one past the limit", rowsNamed({"RsHd1", "RsHd32768"}), "p.ini",
         "表BBpBfBs：文件第22行的行名“RsHd32768”超出行号上限32767"},
        {"row number at the limit", rowsNamed({"RsHd1", "RsHd32767"}), "p.ini",
         "表BBpBfBs：文件第22行的行名“RsHd32767”超出datacount=2"},
        {"only row named in full-width letters", with(20, "ＲsHd1=11,BFBp200700001,2,a,2007-05-01 "), "p.ini",
         "表BBpBfBs：文件第21行的行名“Ｒshd1”含全角字符，不是RsHd加行号"},
        {"row numbered in full-width digits", rowsNamed({"RsHd1", "RsHd２"}), "p.ini",
         "表BBpBfBs：文件第22行的行名“RsHd２”含全角字符，不是RsHd加行号"},
        {"row name without a number", rowsNamed({"rshdX", "RsHd1"}), "p.ini",
         "表BBpBfBs：文件第21行的行名“RsHdx”不是RsHd加行号"},
        {"line name without a number", with(24, "RsDtl=bfbp200700001,11,4,打印机,2.5"), "p.ini",
         "表BBpBfBsInfo：文件第25行的行名“RsDtl”不是RsDtl加行号"},
        {"relation not a head column", inserted(12, "RelevaTable1=BpUnit,Nope"), "p.ini",
         "关联列“Nope”不是表BBpBfBs的列"},
        {"table listed twice", tableTwice, "p.ini", "文件里的表bbpbfbs出现了两次"},
        {"head table as its own detail", with(16, "DtlTableName0=BBpBfBs"), "p.ini", "文件里的表BBpBfBs出现了两次"},
        {"Null key", with(20, "RsHd1=11,null,2,a,2007-05-01 "), "p.ini", "表BBpBfBs第1行：列BillCode的值不能为空"},
        {"blank line number", with(23, "RsDtl1=BFBp200700001,11,  ,电脑,1"), "p.ini",
         "表BBpBfBsInfo第1行：列BillNo的值不能为空"},
        {"line of a bill not sent", with(24, "RsDtl2=BFBp200700009,11,3,其他单据,1"), "p.ini",
         "表BBpBfBsInfo第2行：文件里的BBpBfBs没有关键列BpUnit,BillCode的值与它相同的行"},
        {"bill twice", billTwice, "p.ini", "表BBpBfBs第2行：关键列BpUnit,BillCode的值与第1行相同"},
        {"line number twice", with(24, "RsDtl2=bfbp200700001,11,2,打印机,2.5"), "p.ini",
         "表BBpBfBsInfo第2行：BpUnit,BillCode,BillNo的值与第1行相同"},
        {"key naming many bills", with(12, "RelevaField0=BpUnit"), "p.ini", "关键列“BpUnit”不能确定表BBpBfBs的一行"},
        {"key named twice", with(12, "RelevaField0=BpUnit,BillCode,bpunit"), "p.ini",
         "文件里的数据项“bpunit”在BBpBfBs中出现了两次"},
        {"lines without keys", with(12, "RelevaField0="), "p.ini", "文件没有列出BBpBfBs的关键列，文件不完整"},
        {"a column an insert needs", with(17, "Dtlfields0=BillCode,BpUnit,AssetName,AsseNum"), "p.ini",
         "文件没有列出BBpBfBsInfo的数据项“BillNo”，文件不完整"},
    };
    for (const auto& c : cases) {
        // A case that is received stores a bill. Without this clearing, the next accepted case
        // would meet the overwrite question, for which no answer is queued.
        exec("DELETE FROM BBpBfBs");
        exec("DELETE FROM BBpBfBsInfo");
        const QByteArray before = dataFileHash();
        dialogs_.clear();
        ClsSendGet r = receiver();
        const bool refused = *c.fault != 0;
        if (refused)
            dialogs_.answer(vbOK);
        else
            dialogs_.answer(vbYes).answer(vbOK);
        receive(r, craft(c.lines, c.entry));
        if (refused) {
            EXPECT_EQ(boxTexts(), QStringList{"您选择的文件格式不正确，请重新选择文件!\n" + QString::fromUtf8(c.fault)})
                << c.name;
            EXPECT_EQ(dataFileHash(), before) << c.name;
        } else {
            EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!") << c.name;
            // The fourth value of the row line is compared as sent. For the value with a quote,
            // this shows that it was stored as text and not run as part of a statement.
            EXPECT_EQ(scalar("SELECT Ledger1 FROM BBpBfBs").toString(), c.lines[20].split(',')[3]) << c.name;
        }
    }
    // An entry that would land outside the unpacking folder is not taken.
    for (const char* entry : {"../x.ini", "sub/x.ini"}) {
        // Both entry names contain a folder, one pointing upwards and one downwards. They end with
        // the same two boxes as a file that is no archive.
        dialogs_.clear();
        dialogs_.answer(vbOK).answer(vbOK);
        ClsSendGet r = receiver();
        receive(r, craft(BillPackage(), entry));
        EXPECT_EQ(boxTexts(), (QStringList{"文件格式有误，请选择正确的文件!", "您选择的文件格式不正确，请重新选择文件!"}))
            << entry;
        EXPECT_FALSE(QFile::exists(folder() + "/x.ini"));
    }
}

// Bytes not valid in the package's encoding are refused where they lie, never stored as
// replacement characters; a text led by the UTF-8 byte order mark is UTF-8.
TEST_F(ReceiveTest, BytesNotValidInThePackagesEncodingAreRefusedWhereTheyLie)
{
    QStringEncoder gb18030("GB18030");
    const QByteArray gbName = gb18030.encode(QStringLiteral("电脑")), utf8Name = QByteArray("电脑");
    const QByteArray gb = AnsiLinesBytes(BillPackage());
    const QByteArray utf8 = "\xEF\xBB\xBF" + BillPackage().join("\r\n").toUtf8() + "\r\n";
    // Checks that the bytes to be replaced are present. Otherwise a replacement that found nothing
    // would test the unaltered package without anyone noticing.
    const auto replaced = [](QByteArray bytes, const QByteArray& what, const QByteArray& by) {
        EXPECT_TRUE(bytes.contains(what)) << what.toStdString();
        return bytes.replace(what, by);
    };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* fault;  // empty: received
    } cases[] = {
        {"a line's value", replaced(gb, gbName, "\x81 "), "表BBpBfBsInfo第1行：列AssetName的值不是有效的GB18030文字"},
        {"a head row's value", replaced(gb, "NULL", "N\x80"), "表BBpBfBs第1行：列Ledger1的值不是有效的GB18030文字"},
        {"the sender's name", replaced(gb, gb18030.encode(QStringLiteral("=单位\r")), "=\xff\r"), "文件第4行不是有效的GB18030文字"},
        {"half a character at the end", gb + "\xd6", "文件第26行不是有效的GB18030文字"},
        // The data file would compare a key without case only up to it.
        {"a NUL in a bill code", replaced(gb, "11,BFBp200700001,2", QByteArray("11,BF\0A,2", 9)),
         "表BBpBfBs第1行：列BillCode的值不是有效的GB18030文字"},
        {"UTF-8 after its mark", utf8, ""},
        {"GB18030 after the UTF-8 mark", replaced(utf8, utf8Name, gbName), "表BBpBfBsInfo第1行：列AssetName的值不是有效的UTF-8文字"},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM BBpBfBs");
        exec("DELETE FROM BBpBfBsInfo");
        const QByteArray before = dataFileHash();
        dialogs_.clear();
        const bool refused = *c.fault != 0;
        if (refused)
            dialogs_.answer(vbOK);
        else
            dialogs_.answer(vbYes).answer(vbOK);
        ClsSendGet r = receiver();
        receive(r, craftBytes(c.bytes));
        if (refused) {
            EXPECT_EQ(boxTexts(), QStringList{"您选择的文件格式不正确，请重新选择文件!\n" + QString::fromUtf8(c.fault)}) << c.name;
            EXPECT_EQ(dataFileHash(), before) << c.name;
        } else {
            EXPECT_EQ(boxTexts().value(0), "您现在接收的是（单位）单位的资料!是否继续？") << c.name;
            EXPECT_EQ(scalar("SELECT group_concat(AssetName) FROM BBpBfBsInfo").toString(), "电脑,打印机") << c.name;
        }
    }
}

// Bill codes that differ in full-width or accented letters are different bills, as the data
// file's NOCASE columns have them (they fold ASCII letters only): a line goes under the bill
// of its own code, and no received bill or line lands on a stored bill it does not name.
TEST_F(ReceiveTest, BillCodesCompareAsTheDataFileComparesThem)
{
    // Stores one code in small and one in capital full-width letters. The packages below use the
    // opposite form of each, so a comparison that folds more than ASCII would land on these bills.
    exec("INSERT INTO BBpBfBs (BpUnit, BillCode, Ledger1) VALUES ('11', 'ｂｆ34', '旧'), ('11', 'ＢＦ33', '旧')");
    exec("INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetName) VALUES ('ｂｆ34', '11', 1, '旧行'), "
         "('ＢＦ33', '11', 1, '旧行')");
    const auto package = [](const QStringList& heads, const QStringList& lines) {
        // Keeps the first 18 lines, up to the detail column list, and builds both data sections
        // anew with matching counts.
        QStringList l = BillPackage().mid(0, 18);
        l << "[DatasHd0]" << QStringLiteral("datacount=%1").arg(heads.size());
        for (int i = 0; i < heads.size(); ++i)
            l << QStringLiteral("RsHd%1=11,%2,1,新, ").arg(i + 1).arg(heads[i]);
        l << "[DatasDtl0]" << QStringLiteral("datacount=%1").arg(lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList codeAndName = lines[i].split(u',');
            // The first arg fills both places marked %1, so a row's number is also its BillNo.
            l << QStringLiteral("RsDtl%1=%2,11,%1,%3,1").arg(i + 1).arg(codeAndName[0], codeAndName[1]);
        }
        return l;
    };
    const QStringList storedBills = rowsOf("BBpBfBs"), storedLines = rowsOf("BBpBfBsInfo");
    dialogs_.answer(vbOK);
    ClsSendGet hostile = receiver();
    // The line names ｂｆ34 but the package brings only ＢＦ34. If the two were taken as equal, the
    // line would pass the check and then be written under the stored bill ｂｆ34, which the package
    // never sent.
    receive(hostile, craft(package({"ＢＦ34"}, {"ｂｆ34,外来"})));
    EXPECT_EQ(boxTexts(), QStringList{"您选择的文件格式不正确，请重新选择文件!\n"
                                      "表BBpBfBsInfo第1行：文件里的BBpBfBs没有关键列BpUnit,BillCode的值与它相同的行"});
    EXPECT_EQ(rowsOf("BBpBfBs"), storedBills);
    EXPECT_EQ(rowsOf("BBpBfBsInfo"), storedLines);

    dialogs_.clear();
    dialogs_.answer(vbYes).answer(vbOK);
    ClsSendGet r = receiver();
    // One Yes and one OK are enough, because none of the four codes matches a stored bill and no
    // overwrite question comes. The line bfÄ belongs to BFÄ: only its ASCII letters differ.
    receive(r, craft(package({"ｂｆ33", "BFä", "BFÄ", "ＢＦ34"}, {"ｂｆ33,a", "BFä,b", "BFÄ,c", "bfÄ,d", "ＢＦ34,e"})));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 4 笔资料!");
    EXPECT_EQ(scalar("SELECT group_concat(BillCode || Ledger1, ';') FROM (SELECT * FROM BBpBfBs ORDER BY BillCode)").toString(),
              "BFÄ新;BFä新;ＢＦ33旧;ＢＦ34新;ｂｆ33新;ｂｆ34旧");
    // SQLite's built-in upper changes ASCII letters only, so it evens out bf and BF in the result
    // but leaves full-width and accented letters alone.
    EXPECT_EQ(scalar("SELECT group_concat(lines, ';') FROM (SELECT upper(BillCode) || ':' || group_concat(AssetName) AS lines "
                     "FROM (SELECT * FROM BBpBfBsInfo ORDER BY BillCode, BillNo) GROUP BY BillCode ORDER BY BillCode)").toString(),
              "BFÄ:c,d;BFä:b;ＢＦ33:旧行;ＢＦ34:e;ｂｆ33:a;ｂｆ34:旧行");
    EXPECT_EQ(r.GetReleWhere(), "BpUnit= '11' and BillCode= 'ＢＦ34'");
}

// Keys are stored as the sending program stores them, without blanks at either end: such a
// key finds the stored row of its trimmed value, for a statistics row as for a bill and its lines.
TEST_F(ReceiveTest, KeysLoseTheirBlanksAtEitherEnd)
{
    exec("INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES ('2007', '11', '旧', '1', '0')");
    QStringList stats = StatsPackage(1, 0, 0);
    // Blanks stand after the year and before the unit code and JyLx. If they were kept, the row
    // would not match the stored one and a second row would appear.
    stats.replaceInStrings("RsHd1=2007,11,单位,1,0 ", "RsHd1=2007 ,  11,单位, 1,0 ");
    ClsSendGet s = receiver("统计分析表");
    dialogs_.answer(vbYes).answer(vbOK);
    receive(s, craft(stats));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
    EXPECT_EQ(scalar("SELECT group_concat(TjYear || '|' || UnitCode || '|' || JyLx || '|' || UnitName) FROM TjZcQk").toString(),
              "2007|11|1|单位");

    storeBill();
    QStringList bill = BillPackage();
    bill[20] = "RsHd1=11, BFBp200700001  ,2,NULL,2007-05-01 ";
    bill[23] = "RsDtl1=BFBp200700001 ,11 ,2,电脑,1";
    dialogs_.clear();
    dialogs_.answer(vbYes).answer(vbYes).answer(vbOK);
    ClsSendGet r = receiver();
    receive(r, craft(bill));
    // That the question is asked at all shows that the key with blanks found the stored bill.
    EXPECT_EQ(boxTexts().value(1), "接收的单据已存在，是否覆盖？");
    EXPECT_EQ(scalar("SELECT group_concat(BillCode || '|' || Attis) FROM BBpBfBs").toString(), "BFBp200700001|2.0");
    // The codes are stored without blanks but in the spelling sent, so the second line keeps its
    // lower case.
    EXPECT_EQ(scalar("SELECT group_concat(BillCode || '|' || BpUnit || '|' || AssetName, ';') FROM "
                     "(SELECT * FROM BBpBfBsInfo ORDER BY BillNo)").toString(),
              "BFBp200700001|11|电脑;bfbp200700001|11|打印机");
    EXPECT_EQ(r.GetReleWhere(), "BpUnit= '11' and BillCode= 'BFBp200700001'");
}

// Sends a bill from one account set and receives it in another, then compares the rows column by
// column with their types. The sample has Nulls, empty texts, fractions and gaps in the line
// numbers, so a loss in either direction shows.
TEST_F(ReceiveTest, AScrapBillSentByAMemberUnitArrivesIdenticallyAtTheSummarisingUnit)
{
    exec("INSERT INTO BBpBfBs VALUES ('11', 2, 'BFBp200700001', '张三', '李四', '2007-05-01', '王五', NULL, "
         "'2007-05-02', '', '赵六', NULL, '钱七', '孙八', '2007-05-09')");
    exec("INSERT INTO BBpBfBsInfo VALUES ('BFBp200700001', '11', 2, '01001', '电脑', 'P4-2.8G', '台', 1, 5000.5, "
         "5000.5, '5年', '损坏', NULL), ('BFBp200700001', '11', 4, '01002', '打印机', '', '台', 2, 1200, 2400, "
         "'3年', '报废', '无')");
    const QString head = "SELECT * from  BBpBfBs WHERE  BillCode='BFBp200700001' and  BpUnit='11' ";
    const QString detail = "SELECT * from  BBpBfBsInfo WHERE  BillCode='BFBp200700001' and  BpUnit='11' ";
    ClsSendGet s;
    // Type 0 sends. The object gets the tables, the key columns and the two queries for the head
    // and its lines; the receiving side has to work out the same from the package alone.
    s.setGTranType(0);
    s.setCyName("报废报损报批单");
    s.SetBillCode("BFBp200700001");
    s.setTableHdName("BBpBfBs");
    s.setTableDtlName("BBpBfBsInfo");
    s.setRelevaField("BpUnit,BillCode");
    s.setGetSysVer("1");
    s.SetUnit("11 单位");
    s.setSqlHdStr(head);
    s.setSqlDtlStr(detail);
    s.setCheck(";");
    send(s, out("单位_BFBp200700001.Dbt"));
    // An empty text arrives as Null, in the head as in a line.
    exec("UPDATE BBpBfBs SET Principal3 = NULL WHERE Principal3 = ''");
    exec("UPDATE BBpBfBsInfo SET AsseSpec = NULL WHERE AsseSpec = ''");
    // Read now, while the sender's data file is still open. From OpenDataConnection on, rowsOf and
    // exec work on the second account set.
    const QStringList heads = rowsOf("BBpBfBs"), lines = rowsOf("BBpBfBsInfo");

    addCopy("002", "汇总单位");
    OpenDataConnection(dataFilePath("002"));
    // Makes the second account set the summarising unit with its own code, and the next statement
    // adds the sender to its unit list. Without that entry the package would be refused because
    // its unit is unknown.
    exec("UPDATE UnitInfo SET UnitCode = '1100', Unitname = '汇总单位', IfTraUnit = 1 WHERE IfSelf = 1");
    exec("INSERT INTO UnitInfo (UnitCode, Unitname) VALUES ('11', '单位')");
    // This global is set by hand to match the code just written to UnitInfo.
    OwnUnitCode = "1100";
    ClsSendGet r = receiver();
    dialogs_.answer(vbYes).answer(vbOK);
    receive(r, out("单位_BFBp200700001.Dbt"));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
    EXPECT_EQ(rowsOf("BBpBfBs"), heads);
    EXPECT_EQ(rowsOf("BBpBfBsInfo"), lines);
    EXPECT_EQ(r.GetReleWhere(), "BpUnit= '11' and BillCode= 'BFBp200700001'");
}

namespace {

// Gives an empty array if the file cannot be opened, so a missing file shows up later as a wrong
// content.
QByteArray BytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this function, not the test that called it; the test is still marked
// as failed.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A package's text followed by `padding` (bytes that pack as tightly as zeros when repeated).
QString Padded(const QString& dir, const QStringList& lines, const QByteArray& padding, const QString& name)
{
    // The text stays beside the archive under the same base name. The memory test reads its size
    // from there.
    const QString text = dir + "/" + name + ".ini";
    WriteBytes(text, AnsiLinesBytes(lines) + padding);
    const QString archive = dir + "/" + name + ".Dbt";
    EXPECT_TRUE(ZipPack(archive, {{text, "p.ini"}}, "karsiwe").ok());
    return archive;
}

// Hostile archives of a scrap bill, made in `dir`, with the box each ends with.
std::vector<std::pair<QString, QStringList>> HostileArchives(const QString& dir, const QString& good)
{
    QDir().mkpath(dir);
    const QString stated = dir + "/stated.Dbt", lying = dir + "/lying.Dbt", two = dir + "/two.Dbt";
    // The first archive claims 1 GB while holding a small text, so it has to be refused on the
    // claim alone. The second claims 100 bytes and holds more, which shows only while it is being
    // unpacked.
    WriteBytes(stated, test::WithStatedSize(BytesOf(good), 1024 * 1024 * 1024));
    WriteBytes(lying, test::WithStatedSize(BytesOf(good), 100));
    WriteBytes(dir + "/p.ini", AnsiLinesBytes(BillPackage()));
    EXPECT_TRUE(ZipPack(two, {{dir + "/p.ini", "a.ini"}, {dir + "/p.ini", "b.ini"}}, "karsiwe").ok());
    // 8 MB is far below the limit of 64 MB for a text, so it is the compression ratio that has to
    // stop this one.
    const QString bomb = Padded(dir, BillPackage(), QByteArray(8 * 1024 * 1024, ' '), "bomb");
    std::vector<ZipEntry> entries;
    EXPECT_TRUE(ZipList(bomb, entries).ok());
    // Read from the archive itself, because the exact ratio depends on the compressor and appears
    // in the expected message. It has to exceed 200 for the case to test anything.
    const qint64 ratio = entries.at(0).size / entries.at(0).compressedSize;
    EXPECT_GT(ratio, 200);
    return {
        {stated, {"文件“p.ini”解压后有1 GB，超过允许的64 MB，不能接收！"}},
        {bomb, {QStringLiteral("文件“p.ini”的压缩比为1:%1，超过允许的1:200，不能接收！").arg(ratio)}},
        {lying, {"文件格式有误，请选择正确的文件!", "您选择的文件格式不正确，请重新选择文件!"}},
        {two, {"文件中有“a.ini”和“b.ini”两个文件，不能接收！"}},
    };
}

// A child's receives of scrap bills under a memory limit. Argument lines: the data file,
// the root of temporary folders, the program folder, the limit (0: what the child uses now
// and 32 MB more), then the archives. Prints the boxes.
const test::ChildTask limitedReceive("exchange-receive-limited", [](const QString& argument) {
    // The values arrive as one text split at line breaks, so their order here must match the order
    // in which the test joins them.
    const QStringList a = argument.split(u'\n');
    OpenDataConnection(a[0]);
    SetWorkRoot(a[1]);
    ExchangeSettings().programFolder = a[2];
    const qint64 limit = a[3].toLongLong();
    // The limit comes after the data file is open and the folders are set. With 0 it is measured
    // from the memory in use at that point, which leaves the receives the same 32 MB however large
    // the program already is.
    test::LimitAddressSpace(limit > 0 ? limit : test::AddressSpaceInUse() + 32 * 1024 * 1024);
    test::PrintedBoxes boxes;
    for (const QString& archive : a.mid(4)) {
        // Stands in for the file the user would choose; the boxes are printed to the output, where
        // the parent reads them.
        boxes.file = archive;
        ClsSendGet r;
        r.setGTranType(1);
        r.setCyName("报废报损报批单");
        r.FrmShowFlag = true;
        r.inputtbl();
    }
    return 0;
});

}  // namespace

// What an archive states is checked before it is unpacked; an entry that holds more than it
// states is stopped while it is inflated; an archive holds one text.
TEST_F(ReceiveTest, ArchivesHoldingTooMuchOrTwoTextsAreRefusedAndWriteNothing)
{
    const QByteArray before = dataFileHash();
    for (const auto& [archive, texts] : HostileArchives(folder() + "/hostile", craft(BillPackage()))) {
        dialogs_.clear();
        // One OK for each expected box; a damaged archive shows two in a row.
        for (qsizetype i = 0; i < texts.size(); ++i)
            dialogs_.answer(vbOK);
        ClsSendGet r = receiver();
        receive(r, archive);
        EXPECT_EQ(boxTexts(), texts) << archive.toStdString();
        EXPECT_EQ(dialogs_.boxes()[0].title, "提示");
        EXPECT_EQ(dataFileHash(), before);
    }
}

// The same hostile archives received by a program that may take 1 GB of memory, as "ulimit -v
// 1048576" allows; and a text within the limits whose reading runs out of memory is a failed
// receive, not the end of the program.
TEST_F(ReceiveTest, UnderAMemoryLimitHostileArchivesAreRefusedAndRunningOutIsAFailedReceive)
{
    const auto hostile = HostileArchives(folder() + "/hostile", craft(BillPackage()));
    // The first four values are those the child reads by position, the last being the limit of
    // 2^30 bytes. The archives follow, and their expected boxes are collected in the same order.
    QStringList argument{DataConn->path(), workRoot(), ExchangeSettings().programFolder, QString::number(qint64(1) << 30)};
    QStringList expected;
    for (const auto& [archive, texts] : hostile)
        argument << archive, expected << texts;
    QByteArray rows;
    // Gives 400000 distinct names with varying digits. The text must not pack as tightly as blanks
    // would, or the ratio check would refuse it before its reading could run out of memory.
    for (int i = 0; i < 400000; ++i)
        rows += "k" + QByteArray::number(i) + "=" + QByteArray::number(quint64(i) * 2654435761u) + "\r\n";
    const QString large = Padded(folder() + "/hostile", BillPackage(), rows, "large");
    // Confirms that the text is below the size limit, so the failure seen later is due to memory
    // and not to that check.
    ASSERT_LT(QFileInfo(folder() + "/hostile/large.ini").size(), ExchangeProfile::MaxBytes);
    const QByteArray before = dataFileHash();
    // The child opens this data file itself, so the connection here is closed first and opened
    // again after the runs.
    DataConn->Close();

    const auto run = [&](const QStringList& arg) {
        auto child = test::ChildTask::Start("exchange-receive-limited", arg.join(u'\n'));
        EXPECT_TRUE(child->waitForFinished(-1));
        // Exit code 0 shows that the child ran to its end, even in the run where memory gave out.
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        return QString::fromUtf8(child->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    QStringList shown = run(argument);
    // The child prints a box on one line with " | " for a line break, so the breaks are put back
    // before comparing.
    for (QString& text : shown)
        text.replace(" | ", "\n");
    EXPECT_EQ(shown, expected);
    // The limit 0 selects the tight setting of 32 MB above what the child already uses.
    EXPECT_EQ(run({argument[0], argument[1], argument[2], "0", large}), QStringList{ReceiveOutOfMemoryText});

    OpenDataConnection(argument[0]);
    EXPECT_EQ(dataFileHash(), before);
}

// Rows of a package are the rows its counts say; an empty or blank value is Null, in the
// head as in a line.
TEST_F(ReceiveTest, EmptyValuesAreNullWhereverTheyStand)
{
    QStringList l = BillPackage();
    // Three forms of an empty value: nothing between two commas, blanks between two commas, and
    // nothing after the last comma. The last one must still count as a value, or the row would
    // have too few for its columns.
    l[20] = "RsHd1=11,BFBp200700001,2,,2007-05-01 ";
    l[23] = "RsDtl1=BFBp200700001,11,2,,1";
    l[24] = "RsDtl2=bfbp200700001,11,4,   ,";
    ClsSendGet r = receiver();
    dialogs_.answer(vbYes).answer(vbOK);
    receive(r, craft(l));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
    EXPECT_TRUE(scalar("SELECT Ledger1 FROM BBpBfBs").isNull());
    EXPECT_EQ(scalar("SELECT count(*) FROM BBpBfBsInfo WHERE AssetName IS NULL").toInt(), 2);
    EXPECT_TRUE(scalar("SELECT AsseNum FROM BBpBfBsInfo WHERE BillNo = 4").isNull());
}

// A package received again stores what its first receive stored, for a bill that is
// overwritten after the question as for a statistics row that is updated without one.
TEST_F(ReceiveTest, APackageReceivedAgainStoresTheSameRows)
{
    QStringList bill = BillPackage();
    // The row still has five values: Ledger1 is made of blanks and Date4 is empty. Both have to
    // become Null in the first receive and in the overwrite.
    bill[20] = "RsHd1=11,BFBp200700001,2,   ,";   // a value of blanks, an empty last value
    QStringList stats = StatsPackage(2, 0, 0);
    stats.replaceInStrings("RsHd2=2007,11,单位,2,0 ", "RsHd2=2007,11,  ,2,0 ");
    // The answers differ because a stored bill brings the overwrite question, while a stored
    // statistics row is updated without one.
    const struct {
        const char* kind;
        QStringList lines;
        const char* table;
        const char* nulls;   // the rows whose blank or empty values are Null
        std::vector<int> again;
    } cases[] = {
        {"报废报损报批单", bill, "BBpBfBs", "Ledger1 IS NULL AND Date4 IS NULL", {vbYes, vbYes, vbOK}},
        {"统计分析表", stats, "TjZcQk", "UnitName IS NULL AND JyLx = '2'", {vbYes, vbOK}},
    };
    for (const auto& c : cases) {
        ClsSendGet first = receiver(c.kind);
        dialogs_.clear();
        dialogs_.answer(vbYes).answer(vbOK);
        receive(first, craft(c.lines));
        const QStringList stored = rowsOf(c.table);
        const QString done = dialogs_.last().text;
        // Makes sure that the first receive did store Nulls; otherwise two equally wrong receives
        // would still compare as equal.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(c.table, c.nulls)).toInt(), 1) << c.kind;

        ClsSendGet second = receiver(c.kind);
        dialogs_.clear();
        for (int a : c.again)
            dialogs_.answer(a);
        receive(second, craft(c.lines));
        EXPECT_EQ(dialogs_.last().text, done) << c.kind;
        EXPECT_EQ(rowsOf(c.table), stored) << c.kind;
    }
}

// A sale to a name outside the unit list travels as that name, blanks and all.
TEST_F(ReceiveTest, AFreeNamedReceiverWithABlankIsReceived)
{
    // The receiver is part of the key columns here, so its name with the blank inside has to match
    // between head and line as well as be stored unchanged.
    const QStringList sale{"[Version]", "Version =0", "SysVer=0", "UnitCode=单位", "CyName=调拨变卖报批单",
                           "[FileHead]", "GetSysVer=1", "GetUnit=11 单位,江南 回收站", "[Reference]",
                           "tablenumer =1", "HdTableName0=BBpDbBm", "RelevaTable0=",
                           "RelevaField0=OldUnit,ReciUnit,BillCode", "Check0=",
                           "Hdfields0=BillType,OldUnit,ReciUnit,BillCode,Date3", "", "DtlTableName0=BBpDbBmInfo",
                           "Dtlfields0=BillCode,OldUnit,ReciUnit,BillNo,AssetName", "[DatasHd0]", "datacount=1",
                           "RsHd1=2,11,江南 回收站,DbBp200700001,2007-05-01 ", "[DatasDtl0]", "datacount=1",
                           "RsDtl1=DbBp200700001,11,江南 回收站,2,电脑"};
    ClsSendGet r = receiver("调拨变卖报批单");
    dialogs_.answer(vbYes).answer(vbOK);
    receive(r, craft(sale));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
    EXPECT_EQ(scalar("SELECT ReciUnit FROM BBpDbBm").toString(), "江南 回收站");
    EXPECT_EQ(scalar("SELECT ReciUnit FROM BBpDbBmInfo").toString(), "江南 回收站");

    // Leading digits alone do not make a unit of the list: "123 回收站" is a free name, while "330102
    // 东城县工会" is not. A text of digits only, such as 330102001, is no free name either.
    const struct {
        const char* item;
        bool free;
    } items[] = {{"江南 回收站", true}, {"某公司", true}, {"123 回收站", true}, {"330102 东城县工会", false},
                 {"330102001", false}, {"3301 x", true}};
    for (const auto& i : items)
        EXPECT_EQ(IsFreeUnitName(QString::fromUtf8(i.item)), i.free) << i.item;
}

// A table whose next table names relation columns ("RelevaTable" of its index plus one):
// before its rows are written, the stored rows under each received relation value go, with
// the rows of the next table under the same value; rows of other values stay, and no
// received row removes another.
TEST_F(ReceiveTest, RelatedRowsOfAReceivedTableGoBeforeItsRowsAreWritten)
{
    // Besides the row the package will replace, there is one of the same year and unit with JyLx
    // 3, one of another unit and one of another year. Only rows of year 2007 and unit 11 may go.
    exec("INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES ('2007', '11', '旧', '1', '0'), "
         "('2007', '11', '旧', '3', '0'), ('2007', '12', '别的', '1', '0'), ('2006', '11', '去年', '1', '0')");
    exec("INSERT INTO TjZcFlQk (TjYear, UnitCode, Unitname, IfSum, ZcType) VALUES ('2007', '11', '旧', '0', 'A'), "
         "('2007', '11', '旧', '0', 'B'), ('2007', '12', '别的', '0', 'A')");
    QStringList package = StatsPackage(2, 1, 0);
    package[package.indexOf("RelevaTable1=")] = "RelevaTable1=TjYear,UnitCode";
    ClsSendGet r = receiver("统计分析表");
    dialogs_.answer(vbYes).answer(vbOK);
    receive(r, craft(package));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 3 笔资料!");
    // The row with JyLx 3 is gone although the package has no such row. Both received rows are
    // there, so writing the second did not remove the first.
    EXPECT_EQ(scalar("SELECT group_concat(TjYear || UnitCode || JyLx || UnitName, ';') FROM "
                     "(SELECT * FROM TjZcQk ORDER BY TjYear, UnitCode, JyLx)").toString(),
              "2006111去年;2007111单位;2007112单位;2007121别的");
    // The first entry reads as unit 11, IfSum 1, ZcType 0, the one received row; the old rows A
    // and B of unit 11 are gone. Unit 12 keeps its row.
    EXPECT_EQ(scalar("SELECT group_concat(UnitCode || IfSum || ZcType, ';') FROM "
                     "(SELECT * FROM TjZcFlQk ORDER BY UnitCode, ZcType)").toString(),
              "1110;120A");
}

// A receive takes at most 32 767 rows over all the tables of its package, as its counter
// holds; one row more refuses the package whole.
TEST_F(ReceiveTest, APackageOfMoreRowsThanTheCounterHoldsIsRefusedWhole)
{
    // Neither table is over the limit by itself, but 16384 + 16384 = 32768 is one too many, so the
    // count has to run across tables. With one row less the sum is 32767 and the package is
    // received.
    const QByteArray before = dataFileHash();
    ClsSendGet over = receiver("统计分析表");
    dialogs_.answer(vbOK);
    receive(over, craft(StatsPackage(16384, 16384, 0)));
    EXPECT_EQ(boxTexts(), QStringList{"您选择的文件格式不正确，请重新选择文件!\n接收的资料超过32767笔"});
    EXPECT_EQ(dataFileHash(), before);

    dialogs_.clear();
    ClsSendGet full = receiver("统计分析表");
    dialogs_.answer(vbYes).answer(vbOK);
    receive(full, craft(StatsPackage(16384, 16383, 0)));
    EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 32767 笔资料!");
}

// A data section holding fewer row lines than its count says is cut short: refused.
TEST_F(ReceiveTest, ADataSectionWithFewerRowLinesThanItsCountIsRefused)
{
    // The first case promises a second bill, the second promises four lines where two are present.
    // Writing what is there would pass off a truncated package as complete.
    const struct {
        int line;
        const char* text;
        const char* fault;
    } cases[] = {
        {19, "datacount=2", "表BBpBfBs有1行数据，与datacount=2不符"},
        {22, "datacount=4", "表BBpBfBsInfo有2行数据，与datacount=4不符"},
    };
    for (const auto& c : cases) {
        QStringList lines = BillPackage();
        lines[c.line] = c.text;
        const QByteArray before = dataFileHash();
        dialogs_.clear();
        dialogs_.answer(vbOK);
        ClsSendGet r = receiver();
        receive(r, craft(lines));
        EXPECT_EQ(boxTexts(), QStringList{"您选择的文件格式不正确，请重新选择文件!\n" + QString::fromUtf8(c.fault)});
        EXPECT_EQ(dataFileHash(), before) << c.text;
    }
}

// A statistics row received again takes every received value, the last column's too, and
// a key received blank finds the row whose key is stored Null: the stored row is updated,
// never doubled. Also in a data file whose table has no primary key.
TEST_F(ReceiveTest, AStatisticsRowReceivedAgainTakesEveryValueAndABlankKeyFindsANullOne)
{
    // A table made by one case stays for the next, so the case that uses the schema's own table
    // has to come first.
    const struct {
        const char* name;
        const char* table;    // recreated so; empty: as the schema makes it
        const char* unitCode; // of the stored and the received row
    } cases[] = {
        {"primary key", "", "11"},
        {"no primary key", "CREATE TABLE TjZcQk (TjYear TEXT, UnitCode TEXT, UnitName TEXT, JyLx TEXT, IfSum TEXT)", "11"},
        {"key stored Null", "CREATE TABLE TjZcQk (TjYear TEXT, UnitCode TEXT, UnitName TEXT, JyLx TEXT, IfSum TEXT)", ""},
        // A primary key lets Null keys repeat: the stored row is found by its keys, not by a conflict.
        {"key stored Null in a primary key",
         "CREATE TABLE TjZcQk (TjYear TEXT, UnitCode TEXT, UnitName TEXT, JyLx TEXT, IfSum TEXT,"
         " PRIMARY KEY (TjYear, UnitCode, IfSum, JyLx))",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.table) {
            exec("DROP TABLE TjZcQk");
            exec(c.table);
        }
        exec("DELETE FROM TjZcQk");
        const QString code = QString::fromUtf8(c.unitCode);
        // An empty code is stored as a real Null, not as an empty text. In SQL a comparison with =
        // never finds a Null, so the receive has to look for such a key in another way.
        exec("INSERT INTO TjZcQk (TjYear, UnitCode, UnitName, JyLx, IfSum) VALUES ('2007', ?, '旧', '1', '0')",
             {code.isEmpty() ? QVariant() : QVariant(code)});
        QStringList lines = StatsPackage(1, 0, 0);
        // Moves UnitName to the end of the column list, and the row line below follows the same
        // order. The value that must be updated is thereby the last one, and it also carries a
        // trailing blank.
        lines.replaceInStrings("Hdfields0=TjYear,UnitCode,UnitName,JyLx,IfSum", "Hdfields0=TjYear,UnitCode,JyLx,IfSum,UnitName");
        lines.replaceInStrings("RsHd1=2007,11,单位,1,0 ", "RsHd1=2007," + code + ",1,0,新 ");
        ClsSendGet r = receiver("统计分析表");
        dialogs_.clear();
        dialogs_.answer(vbYes).answer(vbOK);
        receive(r, craft(lines));
        EXPECT_EQ(dialogs_.last().text, "您此次共成功接收了 1 笔资料!");
        // One row with the new name shows an update; an insert beside the old row would give two.
        EXPECT_EQ(rowsOf("TjZcQk").size(), 1);
        EXPECT_EQ(scalar("SELECT group_concat(UnitName) FROM TjZcQk").toString(), "新");
    }
}
