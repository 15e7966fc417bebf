#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "CardGenFixture.h"
#include "cardgen/CensusSource.h"
#include "cardgen/frmZcpcIn.h"
#include "platform/FlexGrid.h"
#include "platform/Registry.h"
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

class CensusWindowTest : public CardGenFixture {};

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
