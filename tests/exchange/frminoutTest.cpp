/*
 * Exercises the transfer of code tables to and from GB18030 text files, through the real windows
 * and a test database. Some tests start from the department window, whose DataOut and DataIn open
 * a modal transfer window that a timer confirms; others fill in a frminout by hand and call
 * InoutOk directly. File choices and box answers must be scripted before the command that consumes
 * them. Most checks then compare the last box, the table contents and the file left on disk. The
 * text helpers are tested on their own, without the fixture.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTimer>
#include <gtest/gtest.h>

#include "../codes/CodeListFixture.h"
#include "codes/frmBm_dept.h"
#include "exchange/InoutText.h"
#include "exchange/frminout.h"
#include "platform/DataTable.h"
#include "shell/FormRegistry.h"

using namespace zcgl;

namespace {

// encode() returns a proxy that refers to the temporary encoder. The QByteArray return type
// converts it before that encoder is gone; an auto return type would leave it dangling.
QByteArray gb18030(const QString& text) { return QStringEncoder("GB18030").encode(text); }

class TableTransfer : public test::CodeListFixture {
protected:
    void SetUp() override
    {
        CodeListFixture::SetUp();
        signIn("co02");
        ShowFormatErrors = true;   // a window built without showing keeps what the last one chose
        // value(i) yields an invalid variant for an argument the caller left out, which becomes an
        // empty string.
        FormRegistry::AddStarter("frminout.Transfer", [](const QVariantList& a) {
            frminout::Transfer(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
                               a.value(3).toString(), a.value(4).toString(), a.value(5).toString());
        });
        // Department 02 has a NULL manager, so the round trip also covers a missing value.
        exec("INSERT INTO dept_info (dept_id, dept_name, manager) VALUES ('01', '办公室', '李主任'), "
             "('02', '财务处', NULL), ('03', '后勤处', '王五')");
        // Only the name is set here; no file exists until a test writes one, which the tests
        // checking for its absence rely on.
        path = QDir(folder()).filePath("部门.txt");
    }
    void TearDown() override
    {
        // The registry is static and outlives the fixture, so the starter is replaced by an empty
        // one.
        FormRegistry::AddStarter("frminout.Transfer", {});
        CodeListFixture::TearDown();
    }
    // Presses OK in the transfer window the command is about to open.
    static void pressOkSoon()
    {
        // A zero timer fires once an event loop runs, here the modal window's own. It must
        // therefore be queued before the command, which blocks until the window closes. If another
        // window is active, the cast gives null and nothing is pressed.
        QTimer::singleShot(0, [] {
            if (auto* w = qobject_cast<frminout*>(QApplication::activeModalWidget()))
                w->cmdOK->click();
        });
    }
    static QString depts()
    {
        // The inner ORDER BY fixes the order of the joined rows. Without ifnull a NULL manager
        // would make the whole concatenation NULL and group_concat would drop that department; the
        // price is that NULL and empty managers look alike.
        return scalar("SELECT group_concat(dept_id || ':' || dept_name || ':' || ifnull(manager, ''), ';') "
                      "FROM (SELECT * FROM dept_info ORDER BY dept_id)")
            .toString();
    }
    // Takes text with bare \n line ends; a CRLF already in it would end up with its carriage
    // return doubled.
    void writeFile(const QString& text) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString crlf = text;
        crlf.replace("\n", "\r\n");
        f.write(gb18030(crlf));
    }
    // Imports the file through a window of its own, the way OK runs it.
    void importFile(bool showErrors = true)
    {
        // showErrors selects op1, which asks about a failing row, or op2, which passes over it
        // without a box. The file choice is scripted here, but the caller has to script the box
        // answers beforehand.
        frminout w;
        w.namestr = "in";
        w.tname = "dept_info";
        w.indexs1 = "dept_id";
        w.indexs2 = "dept_name";
        (showErrors ? w.op1 : w.op2)->setChecked(true);
        dialogs_.answerFile(path);
        w.InoutOk();
    }
    static QString header(int count)
    {
        return QStringLiteral("[Version]\n0\n[Reference]\ntablename=dept_info\ndatacount=%1\n"
                              "fields=dept_id,dept_name,manager\n[Datas]\n")
            .arg(count);
    }
    QString path;
};

TEST_F(TableTransfer, DepartmentsGoOutAndComeBackWhole)
{
    const QString before = depts();
    frmBm_dept w;
    dialogs_.answerFile(path);
    pressOkSoon();
    dialogs_.answer(vbOK);
    w.DataOut();
    EXPECT_EQ(dialogs_.last().text, "部门,共转出3条数据!");

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, gb18030(header(3).replace("\n", "\r\n")
                             + "\"01\",\"办公室\",\"李主任\"\r\n\"02\",\"财务处\",\"\"\r\n"
                               "\"03\",\"后勤处\",\"王五\"\r\n"));
    // Seven header lines and three rows: the last row ends with CRLF as well.
    EXPECT_EQ(bytes.count("\r\n"), 10);

    exec("DELETE FROM dept_info");
    // With no rows left there is nothing to export, so the command is disabled until the import
    // fills the table again.
    w.Refresh();
    EXPECT_FALSE(w.m_out->isEnabled());
    dialogs_.answerFile(path).answer(vbOK);
    pressOkSoon();
    w.DataIn();
    EXPECT_EQ(dialogs_.last().text, "部门,共转入3条数据！");
    EXPECT_EQ(depts(), before);
    EXPECT_EQ(w.dt1->Rows(), 3);
    EXPECT_EQ(w.dt1->CellText(0, 0), "01");
    EXPECT_TRUE(w.m_out->isEnabled());
    EXPECT_TRUE(w.m_print->isEnabled());
    // No transaction may stay open after the import.
    EXPECT_EQ(DataConn->TransLevel(), 0);
}

TEST_F(TableTransfer, AnEmptyTableWritesNoFile)
{
    exec("DELETE FROM dept_info");
    frmBm_dept w;
    pressOkSoon();
    dialogs_.answer(vbOK);
    w.DataOut();   // no file dialog: none is scripted
    EXPECT_EQ(dialogs_.last().text, "部门,没有可转出的数据！");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TableTransfer, ACancelledImportStillRefreshes)
{
    frmBm_dept w;
    // Added behind the window's back, so the fourth row can show up only if the cancelled command
    // reloads the grid.
    exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('04', '车队')");
    dialogs_.answerFile(std::nullopt);
    pressOkSoon();
    w.DataIn();
    EXPECT_TRUE(dialogs_.boxes().empty());
    EXPECT_EQ(w.dt1->Rows(), 4);
    EXPECT_EQ(w.dt1->CellText(3, 0), "04");
}

TEST_F(TableTransfer, AValueTheFormatCannotCarryStopsTheExport)
{
    // Values are written between double quotes, so one inside a value would end it early.
    exec("UPDATE dept_info SET dept_name = '一\"车间' WHERE dept_id = '02'");
    frmBm_dept w;
    dialogs_.answerFile(path);
    pressOkSoon();
    dialogs_.answer(vbOK);
    w.DataOut();
    EXPECT_EQ(dialogs_.last().text, "部门,第2条数据部门 02 含有双引号或换行符，不能引出！");
    EXPECT_FALSE(QFile::exists(path));
    // A key holding one is named with it escaped.
    exec("UPDATE dept_info SET dept_id = '0' || char(10) || '2' WHERE dept_id = '02'");
    dialogs_.answerFile(path);
    pressOkSoon();
    dialogs_.answer(vbOK);
    w.DataOut();
    EXPECT_EQ(dialogs_.last().text, "部门,第2条数据部门 0\\n2 含有双引号或换行符，不能引出！");
    EXPECT_FALSE(QFile::exists(path));
    // Restores the key, so that the next case fails on the name alone.
    exec("UPDATE dept_info SET dept_id = '02' WHERE dept_id = '0' || char(10) || '2'");

    exec("UPDATE dept_info SET dept_name = '一' || char(13, 10) || '车间' WHERE dept_id = '02'");
    // Stands in for an earlier export, to show that a refused one does not truncate it.
    writeFile("old");
    dialogs_.answerFile(path);
    pressOkSoon();
    dialogs_.answer(vbOK);
    w.DataOut();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");   // an existing file is left as it was
}

TEST_F(TableTransfer, MalformedFilesAreRefusedByLineAndImportNothing)
{
    // Starting from an empty table, a count of zero after each case proves that no row slipped in.
    exec("DELETE FROM dept_info");
    const struct {
        QString text;
        const char* message;
    } cases[] = {
        {"[Version]\n1\n", "版本不一致！"},
        {"[Version]\nx\n", "文件格式错误！\r\n第2行：文件的版本号应是一个数字"},
        {"[Version]\n0\n[Datas]\n", "文件格式错误！\r\n第3行：应为[Reference]"},
        {header(2) + "\"05\",\"仓库\",\"\"\n\"06\",\"车队\"\n", "文件格式错误！\r\n第9行：数据项个数应为3"},
        {header(3) + "\"05\",\"仓库\",\"\"\n\"06\",\"车队\",\"\"\n",
         "文件格式错误！\r\n第5行：datacount=3，数据行却有2行"},
        {header(1).replace("datacount=1", "datacount=一") + "\"05\",\"仓库\",\"\"\n",
         "文件格式错误！\r\n第5行：datacount=应为行数"},
        {header(1).replace("tablename=dept_info", "tablename=Dept_Info") + "\"05\",\"仓库\",\"\"\n",
         "数据引入引出的表名不一致！"},
        {header(1).replace("fields=dept_id,", "fields=id,") + "\"05\",\"仓库\",\"\"\n", "文件格式错误！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        writeFile(c.text);
        dialogs_.answer(vbOK);
        importFile();
        EXPECT_EQ(dialogs_.last().text, c.message);
        EXPECT_EQ(scalar("SELECT count(*) FROM dept_info").toInt(), 0);
        EXPECT_EQ(DataConn->TransLevel(), 0);
    }
}

TEST_F(TableTransfer, RowsThatCannotBeWrittenAskOrPassSilently)
{
    // Columns are matched by name, not position: the fields come in another order with one the
    // table lacks. The blank line between the rows is not counted, so datacount stays 3. The
    // middle row repeats the existing key 02.
    writeFile(header(3).replace("fields=dept_id,dept_name,manager", "fields=manager,extra,dept_id,dept_name")
              + "\"赵六\",\"x\",\"05\",\"仓库\"\n\n\"\",\"x\",\"02\",\"重复\"\n\"\",\"x\",\"06\",\"车队\"\n");
    // Answering No abandons the import, including row 05 that was already written.
    dialogs_.answer(vbNo);
    importFile();
    EXPECT_EQ(dialogs_.last().text, "部门 02 已有,或缺少其他相关联数据，此行数据引入失败！，是否继续引入下一行？");
    EXPECT_EQ(scalar("SELECT count(*) FROM dept_info").toInt(), 3);   // the whole file rolled back

    dialogs_.answer(vbYes).answer(vbOK);
    importFile();
    EXPECT_EQ(dialogs_.last().text, "部门,共转入2条数据！");
    EXPECT_EQ(scalar("SELECT dept_name || manager FROM dept_info WHERE dept_id = '05'").toString(), "仓库赵六");
    // An empty text comes back as NULL, not as an empty string.
    EXPECT_TRUE(scalar("SELECT manager FROM dept_info WHERE dept_id = '06'").isNull());

    // Removes what the previous run added, so that the silent run meets the same single duplicate.
    exec("DELETE FROM dept_info WHERE dept_id IN ('05', '06')");
    // Drops the boxes recorded so far; the count below must cover this run alone.
    dialogs_.clear();
    dialogs_.answer(vbOK);
    importFile(false);
    ASSERT_EQ(dialogs_.boxes().size(), 1u);
    EXPECT_EQ(dialogs_.last().text, "部门,共转入2条数据！");
}

TEST_F(TableTransfer, AFileWithoutRowsAddsNothing)
{
    writeFile(header(0));
    dialogs_.answer(vbOK);
    importFile();
    EXPECT_EQ(dialogs_.last().text, "部门,没有可转入的数据!");
    // A missing file gets a different message from a valid file with no rows.
    QFile::remove(path);
    dialogs_.answer(vbOK);
    importFile();
    EXPECT_EQ(dialogs_.last().text, "部门,没有引出数据，不能引入！");
}

TEST_F(TableTransfer, ASecondTableTravelsInTheSameFile)
{
    exec("INSERT INTO fix_used VALUES ('01', '在用'), ('02', '停用')");
    frminout out;
    out.namestr = "out";
    out.tname = "dept_info";
    out.P_table2 = "fix_used";
    dialogs_.answerFile(path).answer(vbOK);
    out.InoutOk();
    EXPECT_EQ(dialogs_.last().text, "部门,共转出5条数据!");
    // The second table is cleared after a run, so a caller has to set it again for the next one.
    EXPECT_TRUE(out.P_table2.isEmpty());

    exec("DELETE FROM dept_info");
    exec("DELETE FROM fix_used");
    frminout in;
    in.namestr = "in";
    in.tname = "dept_info";
    in.indexs1 = "dept_id";
    in.indexs2 = "dept_name";
    in.P_table2 = "fix_used";
    dialogs_.answerFile(path).answer(vbOK);
    in.InoutOk();
    EXPECT_EQ(dialogs_.last().text, "部门,共转入5条数据！");
    EXPECT_EQ(scalar("SELECT group_concat(code || used_type) FROM fix_used").toString(), "01在用,02停用");
    EXPECT_EQ(scalar("SELECT count(*) FROM dept_info").toInt(), 3);
}

TEST(InoutText, SplittingAndValueTexts)
{
    EXPECT_EQ(getarray(" a , b,,c "), QStringList({"a", "b", "", "c"}));
    // Items count from 1, and a comma inside the quotes does not split.
    EXPECT_EQ(getdatas("\"01\",\"a,b\", \" c \"", 2), "a,b");
    EXPECT_EQ(getdatas("\"01\",\"a,b\", \" c \"", 3), "c");
    EXPECT_FALSE(getdatas("\"01\"", 2));
    // An unclosed quote makes the whole row unreadable.
    EXPECT_FALSE(RowValues("\"01\",\"open"));
    EXPECT_EQ(InoutValueText(QVariant(2.50)), "2.5");
    EXPECT_EQ(InoutValueText(QVariant(qlonglong(7))), "7");
    EXPECT_EQ(InoutValueText(QVariant()), "");
    EXPECT_EQ(gettempstr("dept_info"), "部门,");
    // This lookup is sensitive to case, while KeyFieldsOf below finds the same table in either
    // spelling.
    EXPECT_EQ(gettempstr("Dept_Info"), "");
    EXPECT_EQ(getmsg("check_items", "部门", "01"), "代码 01 ");
    EXPECT_EQ(getmsg("bank_types", "1", ""), "结算方式1 ");
    EXPECT_EQ(KeyFieldsOf("Dept_Info"), QStringList({"dept_id"}));
}

}  // namespace

// A file past the transfer limit is refused before it is read; a value longer than its
// column allows (255 characters) fails its row.
TEST_F(TableTransfer, AFileOrAValueTooLargeIsRefused)
{
    exec("DELETE FROM dept_info");
    writeFile(header(1) + "\"05\",\"仓库\",\"\"\n");
    {
        // The block closes the file before the import opens it. The limit plus 1 MB gives the 65
        // MB named in the message.
        QFile f(path);
        ASSERT_TRUE(f.resize(InoutMaxBytes + 1024 * 1024));
    }
    dialogs_.answer(vbOK);
    importFile();
    EXPECT_EQ(dialogs_.last().text, "文件有65 MB，超过允许的64 MB，不能引入！");
    EXPECT_EQ(scalar("SELECT count(*) FROM dept_info").toInt(), 0);

    dialogs_.clear();
    // The limit counts characters, not bytes: 255 Chinese characters take 510 bytes in GB18030 and
    // still pass, while 256 plain letters fail.
    writeFile(header(2) + "\"05\",\"" + QString(255, QChar(0x4ed3)) + "\",\"\"\n\"06\",\"" + QString(256, u'x') + "\",\"\"\n");
    // Yes passes over the row that is too long, and OK closes the final count.
    dialogs_.answer(vbYes).answer(vbOK);
    importFile();
    EXPECT_EQ(dialogs_.boxes()[0].text, "部门 06 格式错误，是否继续？");
    EXPECT_EQ(dialogs_.last().text, "部门,共转入1条数据！");
    EXPECT_EQ(scalar("SELECT group_concat(dept_id) FROM dept_info").toString(), "05");
}
