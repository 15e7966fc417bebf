#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CardGenFixture.h"
#include "CensusReaders.h"
#include "MdbMaker.h"
#include "cardgen/CensusSource.h"
#include "cardgen/CensusStaging.h"
#include "cardgen/frmZcpcIn.h"
#include "platform/FlexGrid.h"
#include "platform/Heap.h"
#include "support/ErrorOf.h"

namespace zcgl::test {

namespace {

// An equipment row of unit 1100001 whose name and model are `text` after its number; the
// UTF-8 bytes of its texts added to `textBytes`.
std::vector<MdbMaker::Value> equipment(int n, const QString& text, qint64& textBytes)
{
    std::vector<MdbMaker::Value> row = MadeEquipment(n, QString::number(n) + text);
    row[4] = QString::number(n) + text;
    for (const MdbMaker::Value& v : row)
        if (const QString* s = std::get_if<QString>(&v))
            textBytes += s->toUtf8().size();
    return row;
}

}  // namespace

class CensusMemoryTest : public CardGenFixture {
protected:
    void SetUp() override
    {
        CardGenFixture::SetUp();
        signInForCensus();
    }
    // The window on the census file, its unit chosen but not read.
    static void load(frmZcpcIn& w, const QString& path)
    {
        w.OpenCensus(std::make_unique<MdbCensusSource>(path));
        w.CboUnit->setCurrentIndex(0);
    }
    QTemporaryDir dir_;
};

// What the window holds for a row, read, staged and listed, is within what a read counts for it:
// rows of short texts, and rows whose name and model are cut in the list.
TEST_F(CensusMemoryTest, TheWindowHoldsForARowNoMoreThanAReadCountsForIt)
{
    const struct {
        const char* name;
        int rows;
        QString text;
    } cases[] = {
        {"short texts", 20'000, QString("设备")},
        {"texts past the list's cut", 30'000, QString(2 * CensusShownChars, u'设')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString("%1.mdb").arg(c.rows));
        qint64 text = 0;
        {
            MdbMaker m = MadeCensus();
            for (int i = 0; i < c.rows; ++i)
                m.row("Pc_SbQc", equipment(i, c.text, text));
            ASSERT_TRUE(m.write(path));
        }
        exec("DELETE FROM ZcPcIn");
        frmZcpcIn w;
        load(w, path);
        GiveBackFreedMemory();
        const qint64 before = ResidentBytes();
        ResetPeak();
        ASSERT_TRUE(w.FetchCensusAssets());
        const qint64 fetched = ResidentBytes("VmHWM:") - before;
        GiveBackFreedMemory();
        const qint64 staged = ResidentBytes();
        ResetPeak();
        w.ListCensusRows();
        const qint64 listed = ResidentBytes("VmHWM:") - staged;
        ASSERT_EQ(w.VfgSj->Rows(), 1 + c.rows);
        EXPECT_LE(fetched, c.rows * CensusFetchedRowBytes + 2 * text) << fetched / c.rows << " bytes a row fetched";
        EXPECT_LE(listed, c.rows * CensusListedRowBytes) << listed / c.rows << " bytes a row listed";
    }
}

// The worst census the bounds let through, a row more than the window may list with its name and
// model long, is refused in words naming the file and the table, and stages nothing; without its
// last row it is listed whole, this program under 512 MB.
TEST_F(CensusMemoryTest, TheWorstFileTheBoundsLetThroughIsListedUnder512MB)
{
    const int rows = int(CensusBounds{}.rowsPerTable);
    ASSERT_GE(rows, 100'000) << "a census of 100 000 assets is read whole";
    ASSERT_LE(rows * CensusListedRowBytes, CensusBounds{}.heldBytes) << "a table the window cannot list";
    const QString worst = dir_.filePath("worst.mdb"), past = dir_.filePath("QzVor2004.mdb");
    {
        MdbMaker m = MadeCensus();
        qint64 text = 0;
        const QString name(2 * CensusShownChars, u'x');
        for (int i = 0; i < rows; ++i)
            m.row("Pc_SbQc", equipment(i, name, text));
        ASSERT_TRUE(m.write(worst));
        m.row("Pc_Td", {QString("1100001"), QString("TD1"), QString("土地"), 1.0});
        ASSERT_TRUE(m.write(past));
    }
    GiveBackFreedMemory();
    {
        frmZcpcIn w;
        load(w, past);
        dialogs_.answer(vbOK);
        w.CboUnit_Click();
        EXPECT_EQ(dialogs_.last().text, "读取资产普查数据时出现错误！\n资产普查数据库“" + QDir::toNativeSeparators(past)
                                            + "”中表Pc_Td读到第1行时，所读的数据已超过了本窗口一次读取所能容纳的464MB，不能读取。");
        EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn"), 0);
    }
    GiveBackFreedMemory();
    ResetPeak();
    frmZcpcIn w;
    load(w, worst);
    w.CboUnit_Click();
    EXPECT_EQ(w.VfgSj->Rows(), 1 + rows);
    EXPECT_LT(ResidentBytes("VmHWM:"), qint64(512) << 20);
}

// Three fetches of 100 000 assets through the window leave this program, once the window has
// gone, within 100 MB of what it held with the window loaded; and a list that follows a long one
// gives back what that held.
TEST_F(CensusMemoryTest, TheWindowGivesBackWhatItHeldWhenItGoes)
{
    const QString path = dir_.filePath("QzVor2004.mdb");
    {
        MdbMaker m = MadeCensus();
        qint64 text = 0;
        for (int i = 0; i < 100'000; ++i)
            m.row("Pc_SbQc", equipment(i, QString("设备"), text));
        ASSERT_TRUE(m.write(path));
    }
    QPointer<frmZcpcIn> w = new frmZcpcIn;
    w->setAttribute(Qt::WA_DeleteOnClose);
    load(*w, path);
    GiveBackFreedMemory();
    const qint64 loaded = ResidentBytes();
    for (int i = 0; i < 3; ++i) {
        exec("DELETE FROM ZcPcIn");
        if (i == 2) {
            // A list that follows gives back what the list before held.
            w->ListCensusRows();
            EXPECT_LT(ResidentBytes() - loaded, qint64(24) << 20);
        }
        w->CboUnit_Click();
        ASSERT_EQ(w->VfgSj->Rows(), 1 + 100'000);
    }
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w.isNull());
    EXPECT_LT(ResidentBytes() - loaded, qint64(100) << 20);
}

}  // namespace zcgl::test
