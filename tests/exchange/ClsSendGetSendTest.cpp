/*
 * Checks sending through ClsSendGet: rows from SQL tables become an INI-style text, which is
 * packed into an archive. Each test fills the tables, configures a sender, calls send and then
 * compares the last dialog and, where one is expected, the text read back from the archive. The
 * sender's table names, fields and queries are parallel lists, so the tests vary them together
 * with the rows. Refusals are judged by their message and by the absence of an archive. The
 * database, folders and recorded dialogs come from the fixture and are shared by successive sends
 * within a test.
 */
#include <gtest/gtest.h>

#include "ExchangeFixture.h"

using namespace zcgl;
using namespace zcgl::test;

namespace {

class SendTest : public ExchangeFixture {
protected:
    // The base SetUp runs first because the exec calls need the database it prepares. The starting
    // data is one header row and two detail rows, and expected texts and counts below build on
    // exactly that.
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        exec("CREATE TABLE H (BpUnit TEXT, BillCode TEXT, Amount REAL, Posted BOOLEAN, Note TEXT)");
        exec("CREATE TABLE D (BillCode TEXT, BillNo INTEGER, AssetName TEXT)");
        // Posted is stored as -1 and Note as NULL so that the conversions show: the sent row
        // carries 1 and the word null.
        exec("INSERT INTO H VALUES ('11', 'BFBp200700001', 1200.5, -1, NULL)");
        exec("INSERT INTO D VALUES ('BFBp200700001', 1, '电脑'), ('BFBp200700001', 2, '打印机')");
    }

    // Configures a complete send of one header table with one detail table. The bill code does not
    // filter anything here: the queries select whole tables, so a row a test adds to H or D is
    // sent too. Only the header query can be replaced.
    static void bill(ClsSendGet& s, const QString& headSql = "SELECT * FROM H")
    {
        s.setGTranType(0);
        s.setCyName("报废报损报批单");
        s.SetBillCode("BFBp200700001");
        s.setTableHdName("H");
        s.setTableDtlName("D");
        s.setRelevaField("BpUnit,BillCode");
        s.setGetSysVer("1");
        s.SetUnit("11 单位");
        s.setSqlHdStr(headSql);
        s.setSqlDtlStr("SELECT * FROM D ORDER BY BillNo");
        s.setCheck(";");
    }
};

}  // namespace

TEST_F(SendTest, OneBillGivesTheTwentyFiveLineTextInOneEncryptedEntry)
{
    ClsSendGet s;
    bill(s);
    send(s, out("单位_BFBp200700001.Dbt"));
    EXPECT_EQ(dialogs_.last().text, "共转出1条数据！");
    EXPECT_EQ(dialogs_.last().title, "提示信息");
    EXPECT_EQ(dialogs_.last().icon, vbExclamation);

    // The order of lines is part of the format. A header row ends with one blank after its last
    // value, hence "null " in RsHd1, while detail rows end without one.
    const QStringList lines{"[Version]", "Version =0", "SysVer=0", "UnitCode=单位", "CyName=报废报损报批单",
                            "[FileHead]", "GetSysVer=1", "GetUnit=11 单位", "[Reference]", "tablenumer =1",
                            "HdTableName0=H", "RelevaTable0=", "RelevaField0=BpUnit,BillCode", "Check0=",
                            "Hdfields0=BpUnit,BillCode,Amount,Posted,Note", "", "DtlTableName0=D",
                            "Dtlfields0=BillCode,BillNo,AssetName", "[DatasHd0]", "datacount=1",
                            "RsHd1=11,BFBp200700001,1200.5,1,null ", "[DatasDtl0]", "datacount=2",
                            "RsDtl1=BFBp200700001,1,电脑", "RsDtl2=BFBp200700001,2,打印机"};
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(textOf(out("单位_BFBp200700001.Dbt")), AnsiLinesBytes(lines));

    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ZipList(out("单位_BFBp200700001.Dbt"), entries).ok());
    EXPECT_EQ(entries[0].name, "单位_BFBp200700001.ini");
    EXPECT_TRUE(entries[0].encrypted);
    // Only the archive is left in the target folder.
    EXPECT_EQ(QDir(folder() + "/out").entryList(QDir::Files), QStringList{"单位_BFBp200700001.Dbt"});
    // The sender still reports the path of the text, although the folder check above shows that
    // only the archive remains there.
    EXPECT_EQ(s.Rfilename(), out("单位_BFBp200700001.ini"));
}

TEST_F(SendTest, EmptyResultsAndNoTablesStillMakeAnArchiveAndSayNothingWentOut)
{
    ClsSendGet s;
    // The condition is false for every row, so the query gives column names but no data. The
    // section headings must still be written, with a datacount of 0.
    bill(s, "SELECT * FROM H WHERE 0");
    send(s, out("none.Dbt"));
    EXPECT_EQ(dialogs_.last().text, "没有可转出的数据!");
    const QByteArray text = textOf(out("none.Dbt"));
    EXPECT_TRUE(text.contains("[DatasHd0]\r\ndatacount=0\r\n[DatasDtl0]"));

    ClsSendGet empty;
    empty.setCyName("统计分析表");
    empty.setTableHdName("");
    EXPECT_EQ(empty.TableCount(), 0);
    send(empty, out("empty.Dbt"));
    EXPECT_EQ(dialogs_.last().text, "没有可转出的数据!");
    const QByteArray t2 = textOf(out("empty.Dbt"));
    // With no tables the text stops after the reference section, and tablenumer is still written
    // as 1 although TableCount is 0.
    EXPECT_TRUE(t2.endsWith("[Reference]\r\ntablenumer =1\r\n"));
    EXPECT_FALSE(t2.contains("HdTableName"));
}

TEST_F(SendTest, DefaultNamesAndTheTextNameFollowTheChosenArchive)
{
    ClsSendGet s;
    EXPECT_EQ(s.OwnName(), "单位");
    EXPECT_EQ(s.FileList(), folder() + "/prog/Send/");
    EXPECT_TRUE(QDir(s.FileList()).exists());
    // Without a bill code the default name is built from unit code and unit name; once a code is
    // set, it becomes the name, an underscore and the code.
    EXPECT_EQ(s.DefaultFileName(), s.FileList() + "11单位");
    s.SetBillCode("BFBp200700001");
    EXPECT_TRUE(s.DefaultFileName().endsWith("单位_BFBp200700001"));

    // Only the extension after the last dot of the file name may be replaced. A dot in a folder
    // such as data.2007 must not count, and a.b.Dbt becomes a.b.ini.
    const struct {
        const char* chosen;
        const char* text;
    } cases[] = {{"/d/data.2007/x.Dbt", "/d/data.2007/x.ini"},
                 {"/d/data.2007/x", "/d/data.2007/x.ini"},
                 {"/d/a.b.Dbt", "/d/a.b.ini"}};
    for (const auto& c : cases) {
        dialogs_.answerFile(QString::fromUtf8(c.chosen));
        EXPECT_EQ(s.GetFileName(), QString::fromUtf8(c.text));
    }
    // No chosen file gives an empty name, which callers can tell apart from a path.
    dialogs_.answerFile(std::nullopt);
    EXPECT_EQ(s.GetFileName(), "");
    // With transfer type 1 the chosen path comes back unchanged, without the switch to .ini that
    // type 0 makes.
    s.setGTranType(1);
    dialogs_.answerFile(QString("/d/data.2007/x.Dbt"));
    EXPECT_EQ(s.GetFileName(), "/d/data.2007/x.Dbt");

    // A detail name made only of blanks counts as no detail table.
    s.setTableDtlName("   ");
    EXPECT_FALSE(s.HasDetail());
}

TEST_F(SendTest, CountReplacesTheNumberOfRowsInTheClosingMessage)
{
    exec("INSERT INTO H VALUES ('11', 'BFBp200700002', 1, 0, 'x')");
    // A count of 0 leaves the real number of header rows, here 2; any detail rows are not added. A
    // count of 5 is shown as given, although 2 rows were sent.
    for (const auto& [count, message] : {std::pair{0, "共转出2条数据！"}, std::pair{5, "共转出5条数据！"}}) {
        ClsSendGet s;
        bill(s);
        s.setCount(qint16(count));
        send(s, out("c.Dbt"));
        EXPECT_EQ(dialogs_.last().text, message);
    }
}

TEST_F(SendTest, RemovableTargetIsRefusedOnlyAboveItsCapacity)
{
    const QString floppy = folder() + "/floppy/b.Dbt";
    ClsSendGet probe;
    bill(probe);
    // The first send only measures the archive. The limits below are derived from that size, so
    // the later sends must use the same bill to produce an equally large file.
    send(probe, floppy);
    const qint64 size = QFileInfo(floppy).size();
    ASSERT_GT(size, 0);
    // Removing the file makes the later existence checks prove something about their own send, not
    // about this one.
    QFile::remove(floppy);

    ExchangeSettings().removableCapacity = size;  // exactly the size passes
    ClsSendGet fits;
    bill(fits);
    send(fits, floppy);
    EXPECT_EQ(dialogs_.last().text, "共转出1条数据！");
    EXPECT_TRUE(QFile::exists(floppy));
    QFile::remove(floppy);

    ExchangeSettings().removableCapacity = size - 1;
    ClsSendGet over;
    bill(over);
    // Clearing the earlier messages lets the size check prove that the refusal is the only dialog
    // of this send.
    dialogs_.clear();
    send(over, floppy);
    ASSERT_EQ(dialogs_.boxes().size(), 1u);  // no count message after the refusal
    EXPECT_EQ(dialogs_.last().text, "报表文件超过1张软盘的容量，请以目录为报表目标");
    EXPECT_EQ(dialogs_.last().title, "报表发送");
    EXPECT_EQ(dialogs_.last().icon, 0);
    EXPECT_FALSE(QFile::exists(floppy));
    EXPECT_TRUE(QDir(folder() + "/floppy").entryList(QDir::Files).isEmpty());
}

TEST_F(SendTest, ValuesThePeersCannotReadAndShortListsAreRefusedWithoutAnArchive)
{
    const struct {
        const char* setup;
        const char* message;
    } cases[] = {
        {"UPDATE D SET AssetName = '电脑,显示器' WHERE BillNo = 2", "数据表D第2条记录的AssetName含有逗号或换行，不能发送！"},
        {"UPDATE H SET Note = 'a' || char(13, 10) || 'b'", "数据表H第1条记录的Note含有逗号或换行，不能发送！"},
        // Over the row limit the count is the fault, even past a value that cannot go.
        {"WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 32768) "
         "INSERT INTO D SELECT 'BFBp200700001', i, CASE i WHEN 5 THEN 'a,b' ELSE 'x' END FROM n",
         "数据表D的记录超过32767条，不能发送！"},
    };
    for (const auto& c : cases) {
        exec(c.setup);
        ClsSendGet s;
        bill(s);
        dialogs_.clear();
        send(s, out("bad.Dbt"));
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, QString::fromUtf8(c.message));
        EXPECT_FALSE(QFile::exists(out("bad.Dbt")));
        // Undoes the case just run, so the next one meets only its own fault. Without this, a
        // leftover comma or line break could be reported instead.
        exec("DELETE FROM D WHERE BillNo > 2");
        exec("UPDATE D SET AssetName = 'x'");
        exec("UPDATE H SET Note = NULL");
    }
    ClsSendGet s;
    bill(s);
    // Names two header tables while the fields and queries still describe one, so the second
    // table, D, is the one reported as incomplete.
    s.setTableHdName("H;D");
    send(s, out("short.Dbt"));
    EXPECT_EQ(dialogs_.last().text, "数据表D的发送设置不全，不能发送！");
    EXPECT_FALSE(QFile::exists(out("short.Dbt")));
}

// Two tables, several rows, values with outer blanks, dates, reals and text outside ASCII:
// the text peers read must stay byte for byte what it was.
TEST_F(SendTest, SeveralTablesAndRowsGiveTheSameTextByteForByte)
{
    exec("CREATE TABLE S (Y TEXT, Code TEXT, Day DATE, Share REAL, Note TEXT)");
    // Values are chosen for their written form: 2007-5-1 is padded to 2007-05-01, 1e20 becomes
    // 1E+20, and the time 08:30 in the next insert gains seconds. Leading blanks stay, as in '
    // 11', but trailing ones are cut, so a Y of only blanks is sent empty.
    exec("INSERT INTO S VALUES ('2007', ' 11', '2007-5-1', 0.25, '备注 '), ('2007', '12', NULL, 1e20, '')");
    exec("INSERT INTO S VALUES ('  ', '13', '2007-05-09 08:30', -3, '𠀀')");
    exec("INSERT INTO H VALUES ('12', 'BFBp200700002', 7, 0, ' 旧 ')");
    exec("INSERT INTO D VALUES ('BFBp200700002', 1, '  椅子'), ('BFBp200700002', 2, '桌子  ')");
    ClsSendGet s;
    s.setCyName("统计分析表");
    s.setTableHdName("H;S");
    // Semicolons separate tables and commas separate fields within one table. The trailing
    // semicolon keeps an empty second place: S has no detail, so its DtlTableName1 is blank and
    // neither Dtlfields1 nor a DatasDtl1 section follows.
    s.setTableDtlName("D;");
    s.setRelevaField("BpUnit,BillCode;Y,Code");
    s.setGetSysVer("1");
    s.SetUnit("11 单位,12 下级");
    s.setSqlHdStr("SELECT * FROM H;SELECT * FROM S ORDER BY Code");
    s.setSqlDtlStr("SELECT * FROM D ORDER BY BillCode, BillNo;");
    s.setCheck(";");
    send(s, out("two.Dbt"));
    // The total is 2 rows of H plus 3 of S; the 4 detail rows are left out.
    EXPECT_EQ(dialogs_.last().text, "共转出5条数据！");
    const QStringList lines{
        "[Version]", "Version =0", "SysVer=0", "UnitCode=单位", "CyName=统计分析表", "[FileHead]", "GetSysVer=1",
        "GetUnit=11 单位,12 下级", "[Reference]", "tablenumer =2", "HdTableName0=H", "RelevaTable0=",
        "RelevaField0=BpUnit,BillCode", "Check0=", "Hdfields0=BpUnit,BillCode,Amount,Posted,Note", "",
        "DtlTableName0=D", "Dtlfields0=BillCode,BillNo,AssetName", "HdTableName1=S", "RelevaTable1=",
        "RelevaField1=Y,Code", "Check1=", "Hdfields1=Y,Code,Day,Share,Note", "", "DtlTableName1=",
        "[DatasHd0]", "datacount=2", "RsHd1=11,BFBp200700001,1200.5,1,null ", "RsHd2=12,BFBp200700002,7,0, 旧 ",
        "[DatasDtl0]", "datacount=4", "RsDtl1=BFBp200700001,1,电脑", "RsDtl2=BFBp200700001,2,打印机",
        "RsDtl3=BFBp200700002,1,  椅子", "RsDtl4=BFBp200700002,2,桌子", "[DatasHd1]", "datacount=3",
        "RsHd1=2007, 11,2007-05-01,0.25,备注 ", "RsHd2=2007,12,null,1E+20, ", "RsHd3=,13,2007-05-09 08:30:00,-3,𠀀 "};
    EXPECT_EQ(textOf(out("two.Dbt")), AnsiLinesBytes(lines));
}
