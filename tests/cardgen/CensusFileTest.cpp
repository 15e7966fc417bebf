#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "CardGenFixture.h"
#include "CensusWindowSteps.h"
#include "cardgen/CensusStaging.h"
#include "cardgen/CensusSource.h"
#include "cardgen/frmZcpcIn.h"
#include "platform/FlexGrid.h"
#include "platform/Registry.h"
#include "shell/Rights.h"
#include "support/ErrorOf.h"

#include <QComboBox>

namespace zcgl::test {

namespace {

// The real desktop-database file may not be committed: ZCGL_FIXTURES names the folder that
// holds it (.ci/run sets it). Empty when it is not there.
QString fixture(const QString& name)
{
    const QString folder = qEnvironmentVariable("ZCGL_FIXTURES");
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    return !path.isEmpty() && QFile::exists(path) ? path : QString();
}

const char* const NeedsFixture =
    "needs the census fixture mdb/DateTestDatabase.mdb in the folder that ZCGL_FIXTURES names";

std::string needs(const QString& name)
{
    return "needs the census fixture " + name.toStdString() + " in the folder that ZCGL_FIXTURES names";
}

}  // namespace

TEST(CensusFile, ARealFileListsItsTablesAndReadsRowsAndDates)
{
    const QString path = fixture("mdb/DateTestDatabase.mdb");
    if (path.isEmpty())
        GTEST_SKIP() << NeedsFixture;
    MdbCensusSource file(path);
    EXPECT_TRUE(file.TableNames().contains("DateTest"));
    const std::vector<CensusRecord> rows = file.Rows("datetest");   // table names in any case
    ASSERT_GE(rows.size(), 4u);
    const QRegularExpression dateTime("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$");
    int dates = 0;
    for (const CensusRecord& r : rows) {
        for (const char* column : {"idcol", "datetimecol", "datecol", "timecol", "shorttextcol", "longtextcol"})
            EXPECT_TRUE(r.contains(column)) << column;
        EXPECT_EQ(r.value("idcol").typeId(), QMetaType::Double);
        const QVariant d = r.value("datetimecol");
        if (d.isValid()) {
            EXPECT_TRUE(dateTime.match(d.toString()).hasMatch()) << qPrintable(d.toString());
            ++dates;
        }
    }
    EXPECT_GT(dates, 0);
    EXPECT_EQ(errorOf([&] { file.Rows("Pc_FwJz"); }), 3078);
}

TEST(CensusFile, AMissingFileAndAFileThatIsNoDatabaseAreRefused)
{
    QTemporaryDir dir;
    EXPECT_EQ(errorOf([&] { MdbCensusSource(dir.filePath("QzVor2004.mdb")); }), DbErr::CannotOpen);
    QFile junk(dir.filePath("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    EXPECT_EQ(errorOf([&] { MdbCensusSource(dir.filePath("junk.mdb")); }), DbErr::Damaged);
    QFile empty(dir.filePath("empty.mdb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(errorOf([&] { MdbCensusSource(dir.filePath("empty.mdb")); }), DbErr::Damaged);
}

class CensusWindowTest : public CardGenFixture {
protected:
    void SetUp() override
    {
        CardGenFixture::SetUp();
        signInForCensus();
    }
    // The fixture file, where the census program's registry value sends the window; false
    // when the fixtures are not there.
    bool install(const QString& name)
    {
        const QString path = fixture(name);
        if (path.isEmpty())
            return false;
        const QString target = census_.filePath(QString::fromLatin1(CensusFileName));
        QFile::remove(target);
        if (!QFile::copy(path, target))
            return false;
        WriteRegistryString(QString::fromLatin1(CensusRegistryKey), "DATAfolder", census_.path());
        return true;
    }
    // The grid's row of an asset, or -1.
    static int rowOf(const frmZcpcIn& w, const QString& assetCode)
    {
        for (int r = 1; r < w.VfgSj->Rows(); ++r)
            if (w.VfgSj->TextMatrix(r, CensusCol::AssetCode) == assetCode)
                return r;
        return -1;
    }

    QTemporaryDir census_;
};

// A census file as an office has it: the units the import offers, each kind of asset staged
// by its money rule, and a run over every row that books each card once, in balance.
TEST_F(CensusWindowTest, ARealCensusFileIsListedStagedAndCarded)
{
    if (!install("census/census-small.mdb"))
        GTEST_SKIP() << needs("census/census-small.mdb");
    frmZcpcIn w;
    w.Form_Load();
    ASSERT_EQ(w.CboUnit->count(), 2) << "a received unit with a code of seven is left out";
    EXPECT_EQ(w.CboUnit->itemText(0), "1100001 普查单位甲");
    EXPECT_EQ(w.CboUnit->itemText(1), "110000301 下级单位丙");
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    ASSERT_EQ(w.VfgSj->Rows(), 1 + 25);

    using namespace CensusCol;
    const struct {
        const char* asset;
        const char* type;
        const char* quantity;   // as the grid shows them
        const char* price;
        const char* amount;
        const char* depr;
    } staged[] = {
        {"FW001", "10001", "1", "125,000.00", "125,000.00", "0.00"},   // 12.5 万元
        {"FW002", "10002", "1", "32,500.00", "32,500.00", "0.00"},
        {"CL001", "20003", "1", "150,000.00", "150,000.00", "60,000.00"},   // worth 9 万元 now
        {"CL002", "20003", "2", "98,000.50", "196,001.00", "156,001.00"},
        {"SB001", "20001", "2", "5,001.00", "10,002.00", "0.00"},
        {"SB020", "20001", "3", "5,020.00", "15,060.00", "0.00"},
        {"TD001", "002", "1", "400,000.00", "400,000.00", "0.00"},
    };
    for (const auto& e : staged) {
        SCOPED_TRACE(e.asset);
        const int r = rowOf(w, e.asset);
        ASSERT_GT(r, 0);
        EXPECT_EQ(w.VfgSj->TextMatrix(r, TypeCode), e.type);
        EXPECT_EQ(w.VfgSj->TextDisplay(r, Quantity), e.quantity);
        EXPECT_EQ(w.VfgSj->TextDisplay(r, Price), e.price);
        EXPECT_EQ(w.VfgSj->TextDisplay(r, Amount), e.amount);
        EXPECT_EQ(w.VfgSj->TextDisplay(r, Depr), e.depr);
    }
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE UnitCode = '1100001'"), 25);

    // 批量修改 with no data row highlighted says so and opens nothing.
    for (const bool heading : {false, true}) {
        w.VfgSj->clearSelection();
        if (heading)
            w.VfgSj->selectRow(0);
        dialogs_.answer(vbOK);
        w.Command2_Click();
        EXPECT_EQ(dialogs_.last().text, "请先选中要批量修改的资产行！");
        EXPECT_EQ(w.findChild<frmZcpcInEdit*>(), nullptr);
    }
    ASSERT_TRUE(ReadyAllRows(w));
    w.Command5_Click();
    dialogs_.answer(vbOK);
    w.Command1_Click();
    // 2 buildings, 1 + 2 vehicles, 41 pieces of equipment and the land.
    EXPECT_EQ(dialogs_.last().text, "共生成47张卡片！");
    EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 47);
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE IfIn = 1"), 25);
    EXPECT_EQ(scalar("SELECT sum(CAST(round(value * 10000) AS INTEGER)) FROM fix_card").toLongLong(),
              (125000 + 32500 + 150000 + 196001 + 400000 + 205434) * 10000LL);
    EXPECT_EQ(scalar("SELECT sum(CAST(round(dec0 * 10000) AS INTEGER)) FROM fix_card").toLongLong(), 216001 * 10000LL);
    // The start month's balances by department and class are the cards'.
    const auto texts = [](const QString& sql) { return DataConn->ColumnTexts(sql, {0}); };
    EXPECT_EQ(texts("SELECT dept_id || '|' || fix_code || '|' || CAST(round(fix_value * 10000) AS INTEGER) || '|' || "
                    "CAST(round(dec_total * 10000) AS INTEGER) FROM fix_month WHERE CopyYear = '2007' AND copy_month = '05' "
                    "ORDER BY 1"),
              texts("SELECT Dept_Id || '|' || code || '|' || sum(CAST(round(value * 10000) AS INTEGER)) || '|' || "
                    "sum(CAST(round(dec0 * 10000) AS INTEGER)) FROM fix_card GROUP BY Dept_Id, code ORDER BY 1"));
    w.close();
}

// 3 000 rows, and the run's progress window closed by its close button or by Esc halfway:
// the whole run is taken back, as by 取消.
TEST_F(CensusWindowTest, ALargeRunClosedHalfwayLeavesNothing)
{
    if (!install("census/census-3000.mdb"))
        GTEST_SKIP() << needs("census/census-3000.mdb");
    frmZcpcIn w;
    w.Form_Load();
    ASSERT_EQ(w.CboUnit->count(), 1);
    w.CboUnit->setCurrentIndex(0);
    w.CboUnit_Click();
    ASSERT_EQ(w.VfgSj->Rows(), 1 + 3000);
    ASSERT_TRUE(ReadyAllRows(w));
    w.Command5_Click();
    const std::pair<const char*, std::function<void(frmZcpcInProc*)>> ways[] = {
        {"close button", [](frmZcpcInProc* proc) { proc->close(); }},
        {"Esc", [](frmZcpcInProc* proc) { QTest::keyClick(proc, Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        bool closed = false;
        AtRunRow(w, 1500, [&, close](frmZcpcInProc* proc) {
            close(proc);
            closed = true;
        });
        dialogs_.clear();
        dialogs_.answer(vbOK);
        w.Command1_Click();
        EXPECT_TRUE(closed);
        ASSERT_EQ(dialogs_.boxes().size(), 1u);
        EXPECT_EQ(dialogs_.last().text, "已生成0张卡片！");
        EXPECT_EQ(count("SELECT count(*) FROM fix_card"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM fix_month"), 0);
        EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE IfIn = 1"), 0);
        EXPECT_EQ(w.VfgSj->TextMatrix(3000, CensusCol::Carded), "0");
    }
    w.close();
}

TEST_F(CensusWindowTest, TheWindowTellsWhyItHasNoUnitsAndStaysUsable)
{
    const QString real = fixture("mdb/DateTestDatabase.mdb");
    QTemporaryDir census;
    const struct {
        const char* file;   // copied in as QzVor2004.mdb; null: no file
        bool registered;
        const char* message;
    } cases[] = {
        {nullptr, false, "未找到资产普查软件安装路径！"},
        {nullptr, true, "不能打开资产普查数据库！\n找不到文件"},
        {"junk", true, "不能打开资产普查数据库！\n"},
        {"real", true, "读取资产普查数据时出现错误！\n找不到输入表“UnitInfo”。"},
    };
    const QString target = census.filePath("QzVor2004.mdb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QFile::remove(target);
        if (c.file && QByteArray(c.file) == "real" && real.isEmpty())
            GTEST_SKIP() << NeedsFixture;   // the cases before it have run
        if (c.file && QByteArray(c.file) == "real")
            ASSERT_TRUE(QFile::copy(real, target));
        else if (c.file) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a database");
        }
        WriteRegistryString(QString::fromLatin1(CensusRegistryKey), "DATAfolder",
                            c.registered ? "  " + census.path() + " " : QString());
        frmZcpcIn window;
        dialogs_.answer(vbOK);
        window.Form_Load();
        EXPECT_TRUE(dialogs_.last().text.startsWith(QString::fromUtf8(c.message))) << qPrintable(dialogs_.last().text);
        EXPECT_EQ(dialogs_.last().title, "提示信息");
        EXPECT_EQ(window.CboUnit->count(), 0);
        EXPECT_EQ(window.VfgSj->Rows(), 1);
        window.CboUnit_Click();   // nothing to fetch from
        window.Command5_Click();
        EXPECT_EQ(scalar("SELECT count(*) FROM fix_card").toInt(), 0);
    }
}

}  // namespace zcgl::test
