/*
 * Describes the statistics tables as data, so that the entry window, the subordinates' page and
 * the summing can share their code. Each description is built on first use and handed out as a
 * constant reference that stays valid for the life of the process, which lets other objects hold
 * on to it. The remaining functions derive column names, headings and summary names from these
 * descriptions, and decide which entry cells are open for a region level.
 */
#include "stats/StatTables.h"

#include "common/Formatting.h"

namespace zcgl::stats {

const QString TotalHeading = QStringLiteral("合    计");

namespace {

StatTable MakeZcQk()
{
    StatTable t;
    t.name = QStringLiteral("TjZcQk");
    t.keyColumn = QStringLiteral("JyLx");
    t.keys = {QStringLiteral("0"), QStringLiteral("1")};
    t.keyNames = {QStringLiteral("非经营性资产"), QStringLiteral("经营性资产")};
    t.stems = QStringLiteral("Sydws,Tjdws,ZcZe,KvEl,GyZc,FzZe,Jzc,ZyTd,FwJz,GyFc,ZcLs,SyCq,YcqDj").split(u',');
    // Captions and stems are matched by position, so an entry added to one list needs its partner
    // at the same place in the other.
    t.stemCaptions = {QStringLiteral("实有单位数（个）"), QStringLiteral("统计单位数（个）"),
                      QStringLiteral("资产总额（万元）"), QStringLiteral("固定资产（万元）"),
                      QStringLiteral("国有和其他资产（万元）"), QStringLiteral("负债总额（万元）"),
                      QStringLiteral("净资产（万元）"), QStringLiteral("占有土地（㎡）"),
                      QStringLiteral("房屋建筑物面积（㎡）"), QStringLiteral("国有房产面积（㎡）"),
                      QStringLiteral("资产流失（万元）"), QStringLiteral("实有产权登记（个）"),
                      QStringLiteral("已产权登记（个）")};
    // Lines run key by key: 13 stems under the first key, then the same 13 under the second, 26 in
    // all. Line k * 13 + i is stem i of key k, and the entry grid merges its group column in
    // blocks of that size.
    for (int k = 0; k < t.keys.size(); ++k)
        for (int i = 0; i < t.stems.size(); ++i)
            t.lines.push_back({t.keys[k], t.stems[i], t.stemCaptions[i], t.keyNames[k]});
    t.logFile = QStringLiteral("LogZcQk.txt");
    t.caption = QStringLiteral("资产情况表");
    t.summaryForEveryKey = true;
    t.dropZeroRows = true;
    t.totalsEditable = true;
    return t;
}

StatTable MakeZcFlQk()
{
    StatTable t;
    t.name = QStringLiteral("TjZcFlQk");
    t.keyColumn = QStringLiteral("ZcType");
    t.keyNames = {QStringLiteral("资产总额"), QStringLiteral("固定资产"), QStringLiteral("房屋建筑"),
                  QStringLiteral("专用设备"), QStringLiteral("一般设备"), QStringLiteral("文物陈列品"),
                  QStringLiteral("图书"), QStringLiteral("其它固定资产"), QStringLiteral("车辆"),
                  QStringLiteral("小轿车"), QStringLiteral("计算机")};
    t.stems = {QStringLiteral("ZcZe")};
    // With a single stem the captions here go with the keys, one for each of the 11 lines, and are
    // not matched to stems.
    t.stemCaptions = {QStringLiteral("资产总额（万元）"), QStringLiteral("固定资产（万元）"),
                      QStringLiteral("房屋建筑（万元）"), QStringLiteral("专用设备（万元）"),
                      QStringLiteral("一般设备（万元）"), QStringLiteral("文物陈列品（万元）"),
                      QStringLiteral("图书（万元）"), QStringLiteral("其它固定资产（万元）"),
                      QStringLiteral("车辆（辆）"), QStringLiteral("小轿车（辆）"), QStringLiteral("计算机（台）")};
    for (int r = 0; r < t.keyNames.size(); ++r) {
        t.keys << QString::number(r + 1);
        // The empty group tells the entry window to use one fixed column in place of two.
        t.lines.push_back({t.keys[r], t.stems[0], t.stemCaptions[r], QString()});
    }
    t.logFile = QStringLiteral("LogZcFlQk.txt");
    t.caption = QStringLiteral("资产分类情况表");
    t.cardLines = true;
    return t;
}

StatTable MakeFsDw()
{
    StatTable t;
    t.name = QStringLiteral("TjFsDw");
    t.keyColumn = QStringLiteral("UnitType");
    // Joins the two parts into names such as JyZcZe and FJyJzc, 12 in all. Keys, stems and lines
    // stay empty, so this table does not fit code that reads the first line or a stem.
    for (const char* kind : {"Jy", "FJy"})
        for (const char* item : {"ZcZe", "KvEl", "FzZe", "Jzc", "TdMj", "FwJz"})
            t.flatFields << QString::fromLatin1(kind) + QString::fromLatin1(item);
    t.caption = QStringLiteral("附属单位汇总表");
    t.summaryNameMarked = false;
    return t;
}

}  // namespace

QStringList StatTable::fields() const
{
    if (!flatFields.isEmpty())
        return flatFields;
    // Stems A and B would give A1 to A5, then B1 to B5. The summing uses this order for both the
    // column list and the sums, so they match by position.
    QStringList out;
    for (const QString& s : stems)
        for (int d = 1; d <= kDigits; ++d)
            out << s + QString::number(d);
    return out;
}

int StatTable::lineOf(const QString& key, const QString& stem) const
{
    // Key and stem are both needed to tell lines apart: one table repeats its stems under two
    // keys, the other repeats its one stem under 11.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].key == key && lines[i].stem == stem)
            return i;
    return -1;
}

const StatTable& ZcQkTable()
{
    static const StatTable t = MakeZcQk();
    return t;
}

const StatTable& ZcFlQkTable()
{
    static const StatTable t = MakeZcFlQk();
    return t;
}

const StatTable& FsDwTable()
{
    static const StatTable t = MakeFsDw();
    return t;
}

QString DigitHeading(int digit)
{
    static const QStringList h{QStringLiteral("澜岳"), QStringLiteral("省级工会"), QStringLiteral("市级工会"),
                               QStringLiteral("县级工会"), QStringLiteral("基层工会")};
    // Digits outside 1 to 5 get the total's heading, including the 0 that stands for a total cell.
    return digit >= 1 && digit <= kDigits ? h[digit - 1] : TotalHeading;
}

bool DigitOpen(int level, int digit)
{
    // Level 0 opens digit 1 and level 1 opens digit 2; level 3 opens digits 4 and 5.
    return digit == level + 1 || (level == 3 && digit == kDigits);
}

bool EntryCellOpen(const StatTable& table, int level, int line, int digit, bool ownFigures)
{
    if (!DigitOpen(level, digit))
        return false;
    return !(table.cardLines && ownFigures && line > 0 && digit <= level + 1);
}

QString SummaryName(const QString& unitName)
{
    return StripStarMark(unitName) + QStringLiteral("（汇总）");
}

}  // namespace zcgl::stats
