/*
 * Pins down how report packages are exchanged between units: which sender a receiving unit
 * accepts, how a typed target becomes an .rpt path, and what the info files contain and how they
 * are checked on reading. The first two tests are plain tables of cases; the others write real
 * files in the fixture's folder and read them back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>

#include "ZcqkbFixture.h"
#include "support/QtPrinters.h"
#include "unitreports/BbPackage.h"
#include "unitreports/ZcqkbUnits.h"

using namespace zcgl;

namespace {

// A nine-digit sender is accepted when its first six digits are the receiver's own code: 330102001
// by 330102, not by 330100. Among six-digit codes, 330100 takes 330102 but not 330202, which
// differs within the first four digits. 330000 refuses 330102 as too deep, while 310000 takes
// 310101 directly.
TEST(BbSender, RulesByTheOwnLevel)
{
    const char* const notOwn = "不能接收非本级的附属单位！";
    const char* const upOrSame = "不能接收上级或同级的报表！";
    const char* const national = "澜岳只能接收省级单位报表！";
    const char* const notBelow = "不是下级单位不能接收表！";
    const char* const province = "省级单位只能接收市级单位表！";
    const struct {
        const char* own;
        const char* sender;
        const char* refusal;   // "" accepted
    } cases[] = {
        {"000000", "000000001", ""},       {"000000", "330000001", notOwn},  {"000000", "000000", upOrSame},
        {"000000", "330000", ""},          {"000000", "330100", national},   {"000000", "330102", national},
        {"330000", "330000001", ""},       {"330000", "330100001", notOwn},  {"330000", "000000", upOrSame},
        {"330000", "320000", upOrSame},    {"330000", "330100", ""},         {"330000", "320100", notBelow},
        {"330000", "330102", province},    {"330000", "320102", notBelow},   {"310000", "310101", ""},
        {"310000", "320102", notBelow},    {"310000", "310100", ""},
        {"330100", "330100001", ""},       {"330100", "330102001", notOwn},  {"330100", "330200", upOrSame},
        {"330100", "330102", ""},          {"330100", "330202", notBelow},
        {"330102", "330102001", ""},       {"330102", "330101001", notOwn},  {"330102", "330103", upOrSame},
        {"330102", "330000", upOrSame},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BbSenderRefusal(c.sender, c.own), QString::fromUtf8(c.refusal)) << c.own << " <- " << c.sender;
}

// Dots in folder names do not count: my.dir stays whole while a.b.c becomes a.rpt. A leading dot
// is kept, since cutting there would leave no name, and a target ending in a separator gets the
// name rptdata.
TEST(PackageTarget, CutAtTheFirstDotOfTheName)
{
    const struct {
        const char* typed;
        const char* path;
    } cases[] = {
        {"D:\\x\\abc", "D:\\x\\abc.rpt"},        {"D:\\x\\abc.zip", "D:\\x\\abc.rpt"},
        {"D:\\my.dir\\abc", "D:\\my.dir\\abc.rpt"}, {"D:\\x\\a.b.c", "D:\\x\\a.rpt"},
        {" D:\\x\\ ", "D:\\x\\rptdata.rpt"},     {"/tmp/my.dir/abc", "/tmp/my.dir/abc.rpt"},
        {"/tmp/x/", "/tmp/x/rptdata.rpt"},       {"D:\\x\\.abc", "D:\\x\\.abc.rpt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseRptTarget(QString::fromUtf8(c.typed)).path, QString::fromUtf8(c.path)) << c.typed;
    EXPECT_EQ(NormaliseRptTarget("D:\\x\\").boxText, "D:\\x\\rptdata");
}

class BbInfoTest : public test::ZcqkbFixture {};

TEST_F(BbInfoTest, InfoFilesReadBackByPositionAndTheYearIsCheckedLast)
{
    setOwn("330102", "上城区总工会（*）");
    // The file name drops the （*） that ends the unit's name, while the unit list below keeps it.
    EXPECT_EQ(BbDefaultName(), "330102上城区总工会.tjbb");
    EnsureOwnZcqkbUnit("2006");
    AddZcqkbUnitRow("2006", "330102001", "附属,一");
    MakeZcqkbYearFolder("2006");
    const QString f = ZcqkbYearFolder("2006");
    ASSERT_TRUE(WriteBbInfo(f, "2006", QDate(2006, 12, 31)));
    QFile raw(f + BbInfoFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Compared as raw bytes, which fixes the encoding, the CRLF line ends and the line order. The
    // last line is the bare year, without a key.
    EXPECT_EQ(raw.readAll(), QStringEncoder("GB18030").encode(
                                 QStringLiteral("[报表信息]\r\n报表类型=资产情况统计表\r\n单位编码=330102\r\n"
                                                "单位名称=杭州市总工会帐套\r\n报送日期=2006-12-31\r\n2006\r\n")));
    // The comma inside 附属,一 is written unquoted, so splitting that line at commas gives five parts
    // instead of four.
    EXPECT_EQ(ReadAnsiLines(f + BbUnitListFile),
              (QStringList{"2006,330102,上城区总工会（*）,3", "2006,330102001,附属,一,3"}));
    EXPECT_EQ(ReadKey(f + BbInfoFile, "单位编码"), "330102");

    const BbInfo info = ReadBbInfo(f + BbInfoFile);
    EXPECT_EQ(info.sender, "330102");
    setOwn("330100", "杭州市总工会");
    EXPECT_EQ(BbInfoRefusal(info, "2006"), "");
    EXPECT_EQ(BbInfoRefusal(info, "2007"), "您要读取的报表文件不是2007年！");
    setOwn("330200", "宁波市总工会");
    // Sender and year are both wrong here, and the sender's refusal is the one reported.
    EXPECT_EQ(BbInfoRefusal(info, "2007"), "不是下级单位不能接收表！");
    EXPECT_EQ(BbInfoRefusal(ReadBbInfo(f + "none.ini"), "2006"), "要接收的报表不是“资产情况统计表”");
    BbInfo other = info;
    other.kind = "卡片";
    // The own unit is still 330200, which would refuse this sender too, so the kind is checked
    // before the sender.
    EXPECT_EQ(BbInfoRefusal(other, "2006"), "要接收的报表不是“资产情况统计表”");
}

TEST_F(BbInfoTest, InfoValuesStopAt254Bytes)
{
    const QString path = folder() + "/info.ini";
    const QString longName = QString(200, QChar(u'中'));
    ASSERT_TRUE(WriteAnsiLines(path, {"[报表信息]", "单位名称=" + longName, "x=a" + QString(300, 'b')}));
    // 中 takes two bytes in the file's encoding, so 254 bytes hold 127 of the 200 characters; the
    // single-byte value below keeps 254 of its 301.
    EXPECT_EQ(ReadKey(path, "单位名称"), QString(127, QChar(u'中')));
    EXPECT_EQ(ReadKey(path, "x").size(), 254);
    EXPECT_EQ(ReadKey(path, "missing"), "");
    EXPECT_EQ(ReadKey(folder() + "/none.ini", "x"), "");
}

}  // namespace
