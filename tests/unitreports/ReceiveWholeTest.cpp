#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <csignal>

#include "ZcqkbFixture.h"
#include "platform/FileMoves.h"
#include "platform/WorkFolder.h"
#include "platform/Zip.h"
#include "shell/DataAccess.h"
#include "support/ChildTask.h"
#include "support/ZipCraft.h"
#include "unitreports/CardPackage.h"
#include "unitreports/FrmRevice.h"
#include "unitreports/FrmReviceBb.h"
#include "unitreports/FrmReviceCard.h"
#include "unitreports/ZcqkbReceive.h"
#include "unitreports/ZcqkbUnits.h"
#include "platform/FaultTexts.h"
#include "support/BareConnection.h"

using namespace zcgl;

namespace {

constexpr int Listed = 20000;   // units in the package's list
constexpr int Books = 200;      // workbooks of the sender's affiliated units

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList bookNames()
{
    QStringList names{"330102.cll"};
    for (int i = 1; i <= Books; ++i)
        names << QStringLiteral("330102%1.cll").arg(i, 3, 10, QChar(u'0'));
    return names;
}

// A workbook of the package marked with its version ("old" or "new"), and some bulk.
QByteArray book(const QString& name, const QByteArray& version)
{
    return R"({"made":")" + version + ' ' + name.toUtf8() + QByteArray(8000, char('a' + name.size() % 26))
           + R"(","format":"zcgl-cll","sheets":[{"cols":1,"rows":1}]})";
}
QByteArray versionOf(const QByteArray& book) { return book.mid(9, 3); }

// The county 330102's package to its city: its workbooks and a long unit list.
QString makePackage(const QString& dir)
{
    const QString in = dir + "/package/";
    for (const QString& name : bookNames())
        writeFile(in + name, book(name, "new"));
    QStringList lines;
    for (int i = 0; i < Listed; ++i)
        lines << QStringLiteral("2006,%1,单位%2,3").arg(100000 + i).arg(i);
    EXPECT_TRUE(WriteAnsiLines(in + "UpUnitZcqkb.txt", lines));
    EXPECT_TRUE(WriteAnsiLines(in + "UpConfig.ini", {"[报表信息]", "报表类型=资产情况统计表", "单位编码=330102",
                                                      "单位名称=上城", "报送日期=2006-12-31", "2006"}));
    const QString package = dir + "/330102.tjbb";
    EXPECT_TRUE(PackReport(package, in).ok);
    return package;
}

// What a child needs of the account set: the data folder, data file, temporary root, own unit
// and year, as lines; then its own lines.
struct ChildSetup {
    QStringList lines;
    static ChildSetup of(const QString& folder, const QString& dataFile, const QString& workRoot)
    {
        return {{folder, dataFile, workRoot, OwnUnitCode, OwnUnitName, CurCopyId}};
    }
    // In the child: the account set opened as the parent has it; the rest of the lines.
    static QStringList apply(const QString& argument)
    {
        const QStringList a = argument.split(u'\n');
        DataFolder = a[0];
        OpenDataConnection(a[1]);
        SetWorkRoot(a[2]);
        OwnUnitCode = a[3];
        OwnUnitName = a[4];
        CurCopyId = a[5];
        return a.mid(6);
    }
};

// Receives the package of the last line into 2006 through the dialog, as OK does.
const test::ChildTask workbookReceive("workbook-receive", [](const QString& argument) {
    const QStringList rest = ChildSetup::apply(argument);
    test::PrintedBoxes boxes;
    FrmReviceBb receive("2006");
    receive.txtFileName()->setPlainText(rest.value(0));
    receive.cmdOK_Click();
    return receive.Result() ? 0 : 1;
});

// Receives packages of each kind under a memory limit: after the setup the limit, then
// lines "kind path" (b workbook, c card, r change report). Prints the boxes.
const test::ChildTask limitedReceives("package-receive-limited", [](const QString& argument) {
    const QStringList rest = ChildSetup::apply(argument);
    test::LimitAddressSpace(rest[0].toLongLong());
    test::PrintedBoxes boxes;
    for (const QString& line : rest.mid(1)) {
        const QString path = line.mid(2);
        std::unique_ptr<PackageReceiveDialog> dialog;
        if (line.startsWith(u'b'))
            dialog = std::make_unique<FrmReviceBb>("2006");
        else if (line.startsWith(u'c'))
            dialog = std::make_unique<FrmReviceCard>();
        else
            dialog = std::make_unique<FrmRevice>();
        dialog->txtFileName()->setPlainText(path);
        dialog->cmdOK_Click();
    }
    return 0;
});

// Receives the card package of the line after the setup through the dialog, as OK does.
const test::ChildTask cardReceive("card-receive", [](const QString& argument) {
    const QStringList rest = ChildSetup::apply(argument);
    test::PrintedBoxes boxes;
    FrmReviceCard receive;
    receive.txtFileName()->setPlainText(rest.value(0));
    receive.cmdOK_Click();
    return receive.result() == QDialog::Accepted ? 0 : 1;
});

class ReceiveWhole : public test::ZcqkbFixture {
protected:
    void SetUp() override
    {
        ZcqkbFixture::SetUp();
        EnsureOwnZcqkbUnit("2006");
        MakeZcqkbYearFolder("2006");
    }
    static int rows() { return DataConn->Scalar("select count(*) from UpUnitZcqkb where UnitYear='2006'").toInt(); }
    // "old" or "new" when every workbook is of that version, else what differs.
    static QString books()
    {
        QSet<QString> versions;
        for (const QString& name : bookNames())
            versions << QString::fromUtf8(versionOf(bytesOf(ZcqkbYearFolder("2006") + name)));
        return versions.size() == 1 ? *versions.begin() : QStringList(versions.values()).join(u'+');
    }
    static void resetToBefore()
    {
        DataConn->Execute("delete from UpUnitZcqkb where UnitCode <> ?", {OwnUnitCode});
        for (const QString& name : bookNames())
            writeFile(ZcqkbYearFolder("2006") + name, book(name, "old"));
    }
    ChildSetup setup() const { return ChildSetup::of(DataFolder, DataConn->path(), workRoot()); }
};

}  // namespace

// The city receives its county's package in a child killed at a random moment, again and
// again: once whatever the next start or receive does about an interrupted one is done, the
// year is whole before (the old workbooks, no new units) or whole after (every new workbook,
// every unit), and no temporary folder is left.
TEST_F(ReceiveWhole, AReceiveKilledAtAnyMomentLeavesTheYearWholeBeforeOrWholeAfter)
{
    const QString package = makePackage(folder());
    resetToBefore();
    const int before = rows(), after = before + Listed;
    const QStringList argument = setup().lines << package;

    QElapsedTimer timer;
    timer.start();
    auto whole = test::ChildTask::Start("workbook-receive", argument.join(u'\n'));
    ASSERT_TRUE(whole->waitForFinished(-1));
    ASSERT_EQ(whole->exitCode(), 0) << whole->readAllStandardOutput().toStdString();
    const qint64 span = timer.elapsed();
    ASSERT_EQ(rows(), after);
    ASSERT_EQ(books(), "new");

    int wholeBefore = 0, wholeAfter = 0;
    for (int run = 0; run < 30; ++run) {
        resetToBefore();
        auto child = test::ChildTask::Start("workbook-receive", argument.join(u'\n'));
        QThread::msleep(QRandomGenerator::global()->bounded(quint32(span) + 1));
        ::kill(pid_t(child->processId()), SIGKILL);
        child->waitForFinished(-1);
        ClearLeftWorkFolders();
        ASSERT_TRUE(FinishZcqkbReceive("2006"));
        const int found = rows();
        const QString version = books();
        if (found == before && version == "old")
            ++wholeBefore;
        else if (found == after && version == "new")
            ++wholeAfter;
        else
            FAIL() << "run " << run << ": " << found << " units, workbooks " << version.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ZcqkbYearFolder("2006") + ".receive"));
        EXPECT_TRUE(QDir(workRoot()).isEmpty());
    }
    RecordProperty("whole_before", wholeBefore);
    RecordProperty("whole_after", wholeAfter);
}

// A receive that cannot merge its units (another user holds the data file) puts no workbook
// in place and says why.
TEST_F(ReceiveWhole, AReceiveThatCannotMergeItsUnitsPutsNoWorkbookInPlace)
{
    const QString package = makePackage(folder());
    resetToBefore();
    const int before = rows();
    // Another workstation's write lock.
    test::BareConnection other(DataConn->path());
    other.exec("BEGIN IMMEDIATE");
    DataConn->setBusyTimeout(100);
    FrmReviceBb receive("2006");
    receive.txtFileName()->setPlainText(package);
    dialogs_.answer(vbYes).answer(vbOK);
    receive.cmdOK_Click();
    other.exec("ROLLBACK");
    EXPECT_TRUE(dialogs_.last().text.startsWith("接收失败：" + DataBusyText)) << dialogs_.last().text.toStdString();
    EXPECT_FALSE(receive.Result());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(books(), "old");
    EXPECT_FALSE(QFileInfo::exists(ZcqkbYearFolder("2006") + ".receive"));
}

// A receive interrupted halfway through putting its workbooks in place is finished when its
// merge committed and undone when it did not.
TEST_F(ReceiveWhole, AnInterruptedReceiveIsFinishedWhenItsMergeCommittedAndUndoneWhenNot)
{
    const QString staging = ZcqkbYearFolder("2006") + ".receive/";
    for (const bool committed : {false, true}) {
        resetToBefore();
        QFile::remove(ZcqkbBookPath("2006", "330102200"));
        // 330102.cll placed (the old one kept aside), 330102001 and the new 330102200 still staged.
        QDir().mkpath(staging + "old");
        ASSERT_TRUE(QFile::rename(ZcqkbBookPath("2006", "330102"), staging + "old/330102.cll"));
        writeFile(ZcqkbBookPath("2006", "330102"), book("330102.cll", "new"));
        writeFile(staging + "new/330102001.cll", book("330102001.cll", "new"));
        writeFile(staging + "new/330102200.cll", book("330102200.cll", "new"));
        ASSERT_TRUE(WriteAnsiLines(staging + "files.txt", {"330102.cll", "330102001.cll", "330102200.cll"}));
        ASSERT_TRUE(WriteAnsiLines(staging + "UpUnitZcqkb.txt", {"2006,330102,上城区总工会,3"}));
        ASSERT_TRUE(WriteAnsiLines(staging + "sender.txt", {"330102"}));
        if (committed)
            MergeZcqkbUnitList("2006", {"2006,330102,上城区总工会,3"}, "330102");
        ASSERT_TRUE(FinishZcqkbReceive("2006"));
        const QByteArray version = committed ? "new" : "old";
        EXPECT_EQ(versionOf(bytesOf(ZcqkbBookPath("2006", "330102"))), version);
        EXPECT_EQ(versionOf(bytesOf(ZcqkbBookPath("2006", "330102001"))), version);
        EXPECT_EQ(QFileInfo::exists(ZcqkbBookPath("2006", "330102200")), committed);
        EXPECT_EQ(versionOf(bytesOf(ZcqkbBookPath("2006", "330102002"))), "old");
        EXPECT_FALSE(QFileInfo::exists(staging));
    }
}

// Hostile packages of each kind, received by a program that may take 1 GB of memory (as
// "ulimit -v 1048576" allows), end with a refusal that says what was too large, and nothing
// is written.
TEST_F(ReceiveWhole, UnderAMemoryLimitHostilePackagesOfEachKindAreRefusedAndWriteNothing)
{
    const QString dir = folder() + "/hostile/";
    writeFile(dir + "in/330102.cll", "county");
    writeFile(dir + "in/UpConfig.ini", "[报表信息]\r\n报表类型=资产情况统计表\r\n单位编码=330102\r\n");
    ASSERT_TRUE(PackReport(dir + "plain.pkg", dir + "in").ok);
    writeFile(dir + "stated.tjbb", test::WithStatedSize(bytesOf(dir + "plain.pkg"), 1u << 30));
    writeFile(dir + "bomb/330102.cll", QByteArray(8 * 1024 * 1024, '\0'));
    ASSERT_TRUE(PackReport(dir + "bomb.card", dir + "bomb").ok);
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ZipList(dir + "bomb.card", entries).ok());
    writeFile(dir + "rpt/001.cll", QByteArray(4096, 'r'));
    ASSERT_TRUE(PackReport(dir + "plain.rpt", dir + "rpt").ok);
    writeFile(dir + "lying.rpt", test::WithStatedSize(bytesOf(dir + "plain.rpt"), 10));
    const QStringList expected{
        "报表文件“330102.cll”解压后有1 GB，超过允许的64 MB，不能接收！",
        QStringLiteral("报表文件“330102.cll”的压缩比为1:%1，超过允许的1:200，不能接收！")
            .arg(entries[0].size / entries[0].compressedSize),
        "报表文件已损坏，不能解压：001.cll",
    };
    const QByteArray data = bytesOf(DataConn->path());
    const QStringList yearBefore = QDir(ZcqkbYearFolder("2006")).entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList argument = setup().lines << QString::number(qint64(1) << 30) << "b " + dir + "stated.tjbb"
                                               << "c " + dir + "bomb.card" << "r " + dir + "lying.rpt";
    auto child = test::ChildTask::Start("package-receive-limited", argument.join(u'\n'));
    ASSERT_TRUE(child->waitForFinished(-1));
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(child->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), expected);
    EXPECT_EQ(bytesOf(DataConn->path()), data);
    EXPECT_EQ(QDir(ZcqkbYearFolder("2006")).entryList(QDir::AllEntries | QDir::Hidden), yearBefore);
    EXPECT_FALSE(QFileInfo::exists(DataFolder + "/001/Card"));
    EXPECT_FALSE(QFileInfo::exists(DataFolder + "/UnitRep"));
}

// An affiliated unit's card package replaces its list and pictures (or, sent without pictures,
// removes them) and adds its unit. Killed at any step of its file work, the receive leaves,
// once the next start has seen to it, the account set whole before or whole after.
TEST_F(ReceiveWhole, ACardReceiveKilledAtAnyStepLeavesTheFilesWholeBeforeOrWholeAfter)
{
    const QString unit = "330100002";
    const auto pictures = [&] {
        return QDir(CopyFolder() + unit).entryList(QDir::Files, QDir::Name).join(u' ');
    };
    const auto state = [&] {
        const int known = DataConn->Scalar("select count(*) from UpUnit where UnitCode=?", {unit}).toInt();
        const QByteArray list = bytesOf(CopyFolder() + unit + ".cll");
        return QStringLiteral("%1|%2|%3").arg(list == cardListOf("new") ? "new list" : QString::fromUtf8(list), pictures()).arg(known);
    };
    const auto reset = [&] {
        for (const QString& path : {CopyFolder() + unit, CopyFolder() + unit + ".cll", CardFolder()})
            RemoveTree(path);
        writeFile(CopyFolder() + unit + ".cll", "old list");
        writeFile(CopyFolder() + unit + "/old1.jpg", "old");
        writeFile(CopyFolder() + unit + "/old2.jpg", "old");
        DataConn->Execute("delete from UpUnit");
    };
    for (const bool withPictures : {true, false}) {
        SCOPED_TRACE(withPictures ? "with pictures" : "without pictures");
        const QString in = folder() + "/card-package/";
        RemoveTree(in);
        writeFile(in + unit + ".cll", cardListOf("new"));
        if (withPictures)
            for (const QString& name : {"new1.jpg", "new2.jpg", "new3.jpg"})
                writeFile(in + unit + "/" + name, "new");
        ASSERT_TRUE(WriteAnsiLines(in + CardInfoFile, {"[报表信息]", "报表类型=卡片", "单位编码=" + unit, "单位名称=附属二",
                                                       "报送日期=2026-01-01"}));
        ASSERT_TRUE(WriteAnsiLines(in + CardUnitListFile, {unit + ",附属二,0"}));
        const QString package = folder() + "/" + unit + ".card";
        QFile::remove(package);
        ASSERT_TRUE(PackReport(package, in, {}, true).ok);
        reset();
        const QString before = state();
        const QString after = withPictures ? "new list|new1.jpg new2.jpg new3.jpg|1" : "new list||1";
        int wholeBefore = 0, wholeAfter = 0;
        const int killed = test::ChildTask::KillAtEachFileStep(
            "card-receive", (setup().lines << package).join(u'\n'), reset, [&](bool) {
                ClearLeftWorkFolders();
                ASSERT_TRUE(FinishCardReceive());
                const QString found = state();
                if (found == before)
                    ++wholeBefore;
                else if (found == after)
                    ++wholeAfter;
                else
                    FAIL() << found.toStdString();
                EXPECT_FALSE(QFileInfo::exists(CopyFolder() + ".card-receive"));
                EXPECT_TRUE(QDir(workRoot()).isEmpty());
            });
        EXPECT_GT(killed, 4);
        EXPECT_GT(wholeBefore, 0);
        EXPECT_GT(wholeAfter, 1);
    }
}
