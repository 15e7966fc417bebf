/*
 * Checks which rows a SubordinatesPage lists for a region, and how an edit travels from a cell to
 * the table and to a log file. load() fills the page from rows written with put(), setCell()
 * changes a cell and queues a log line, and save() stores the figures and appends the queue to the
 * table's own log. Until save() runs nothing is written, and another load() discards what is
 * queued. The last test uses the log functions alone, on a file that does not exist yet.
 */
#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include "StatsFixture.h"
#include "common/Formatting.h"
#include "stats/StatRows.h"
#include "stats/StatSubordinates.h"

using namespace zcgl;
using namespace zcgl::stats;
using namespace zcgl::test;

namespace {

class StatSubordinatesTest : public StatsFixture {
protected:
    QStringList logFile(const StatTable& t) { return ReadEditLog(folder() + "/" + t.logFile); }
    // Joins code/IfSum in page order, so a comparison checks the sorting as well as the choice of
    // rows.
    static QString names(const SubordinatesPage& p)
    {
        QStringList out;
        for (const auto& r : p.rows())
            out << r.code + "/" + r.ifSum;
        return out.join(u' ');
    }
};

}  // namespace

TEST_F(StatSubordinatesTest, RegionRowsOfTheNextLevel)
{
    own("000000", "全国", true);
    put(ZcQkTable(), "110000", "0", "0", 1, {{"ZcZe2", 1}});
    put(ZcQkTable(), "110000", "1", "0", 1, {{"ZcZe2", 1}});
    put(ZcQkTable(), "110100", "1", "0", 2, {{"ZcZe3", 1}});
    put(ZcQkTable(), "110101", "1", "0", 3, {{"ZcZe4", 1}});
    put(ZcQkTable(), "130100", "1", "0", 2, {{"ZcZe3", 1}});
    put(ZcQkTable(), "130101", "1", "0", 3, {{"ZcZe4", 1}});
    put(ZcQkTable(), "130000", "0", "1", 1, {{"ZcZe2", 1}});   // other kind
    // One page serves all the cases, so each load() must replace the rows of the one before.
    SubordinatesPage p(ZcQkTable());
    const struct { const char* region; const char* rows; } cases[] = {
        {"000000", "110000/0 110000/1"},
        {"110000", "110100/1 110101/1"},   // a municipality: every level below
        {"130000", "130100/1"},
        {"130100", "130101/1"}};
    for (const auto& c : cases) {
        p.load(c.region, 0, "2007");
        EXPECT_EQ(names(p), c.rows) << c.region;
    }
}

TEST_F(StatSubordinatesTest, EditsAreLoggedOnceStoredAtSaveAndDroppedByAReload)
{
    own("130000", "河北", true);
    put(ZcQkTable(), "130100", "1", "1", 2, {{"KvEl3", 12}, {"KvEl5", 3}}, "2007", "石家庄;市（汇总）");
    put(ZcQkTable(), "130200", "1", "1", 2, {{"KvEl3", 1}}, "2007", "唐山");
    SubordinatesPage p(ZcQkTable());
    p.load("130000", 1, "2007");
    ASSERT_EQ(p.rows().size(), 2);
    // Each figure takes five cells, digits 2 to 5 and then their total. KvEl is the fourth figure,
    // so KvEl3 is cell 16 and its total cell 19.
    const int kvEl3 = 5 * 3 + 1, kvElTotal = 5 * 3 + 4;
    EXPECT_EQ(p.rows()[0].cells[kvEl3], "12");
    EXPECT_EQ(p.rows()[0].cells[kvElTotal], "15");

    // The arguments are row, cell, new text and old text. The total follows at once: 13 + 3 = 16.
    p.setCell(0, kvEl3, "13", "12");
    p.setCell(0, kvEl3, "13", "13");            // the same text again: no line
    p.setCell(0, kvElTotal, "99", "16");        // a total is logged but recomputed
    EXPECT_EQ(p.rows()[0].cells[kvElTotal], "16");
    // Old and new text are equal here too, so four calls leave two lines.
    p.setCell(1, kvEl3, "1", "1");
    ASSERT_EQ(p.pendingLog().size(), 2);
    const QString day = DateText(QDate::currentDate());
    EXPECT_EQ(p.pendingLog()[0], "王会计" + day +
                                     "修改“经营性资产”石家庄;市（汇总）：“固定资产（万元）--市级工会”的值，修改前12，修改后13。");
    EXPECT_TRUE(p.pendingLog()[1].contains("“固定资产（万元）--合    计”的值，修改前16，修改后99。"));

    p.save();
    EXPECT_EQ(fig(ZcQkTable(), "130100", "1", "1", "KvEl3"), 13);
    EXPECT_EQ(fig(ZcQkTable(), "130100", "1", "1", "KvEl5"), 3);
    EXPECT_EQ(fig(ZcQkTable(), "130200", "1", "1", "KvEl3"), 1);
    const QStringList log = logFile(ZcQkTable());
    ASSERT_EQ(log.size(), 2);   // the ";" in the name splits nothing
    EXPECT_TRUE(log[0].endsWith("石家庄;市（汇总）：“固定资产（万元）--市级工会”的值，修改前12，修改后13。"));
    // Read as raw bytes, because ReadEditLog returns decoded lines and would not show the encoding
    // or the line ends.
    QFile raw(folder() + "/LogZcQk.txt");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().endsWith("\xa1\xa3\r\n"));   // GB18030 "。", CR LF
    EXPECT_TRUE(p.pendingLog().isEmpty());

    p.setCell(0, kvEl3, "", "13");             // cleared: stored as 0 if saved
    p.load("130000", 1, "2007");               // ... but a reload drops the edit and its line
    EXPECT_TRUE(p.pendingLog().isEmpty());
    // With nothing pending this save changes neither the figure nor the log.
    p.save();
    EXPECT_EQ(fig(ZcQkTable(), "130100", "1", "1", "KvEl3"), 13);
    EXPECT_EQ(logFile(ZcQkTable()).size(), 2);
}

TEST_F(StatSubordinatesTest, ClassificationPageLogsItsOwnFile)
{
    own("130000", "河北", true);
    put(ZcFlQkTable(), "130100", "0", "1", 2, {{"ZcZe4", 12.5}}, "2007", "石家庄");
    SubordinatesPage p(ZcFlQkTable());
    // The 0 is a position in the table's key list, not a key: it finds the row stored under key
    // "1".
    p.load("130000", 0, "2007");
    ASSERT_EQ(p.rows().size(), 1);
    // Cell 4 is the total, which is computed from the cells before it.
    EXPECT_FALSE(p.cellEditable(4));
    p.setCell(0, 2, "13", "12.5");
    EXPECT_EQ(p.rows()[0].cells[4], "13");
    p.save();
    const QStringList log = logFile(ZcFlQkTable());
    ASSERT_EQ(log.size(), 1);
    // This table has a single figure, so the line names only the level, without the
    // "figure--level" form of the other table.
    EXPECT_TRUE(log[0].endsWith("修改“资产总额”石家庄：“县级工会”的值，修改前12.5，修改后13。"));
    EXPECT_EQ(fig(ZcFlQkTable(), "130100", "0", "1", "ZcZe4"), 13);
}

TEST_F(StatSubordinatesTest, ReadingAMissingLogLeavesAnEmptyFile)
{
    const QString path = folder() + "/none.txt";
    // Reading creates the file as a side effect, and the appends then add to it in order.
    EXPECT_TRUE(ReadEditLog(path).isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(AppendEditLog(path, {"一", "二"}));
    EXPECT_TRUE(AppendEditLog(path, {"三"}));
    EXPECT_EQ(ReadEditLog(path), QStringList({"一", "二", "三"}));
}
