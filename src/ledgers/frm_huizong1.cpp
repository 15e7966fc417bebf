/*
 * Shows one month's summary in a nine-column grid: a group name, then four figures each for cost
 * and depreciation. SetData stores the month, rebuilds the headings, loads the rows and finally
 * copies the last row into the hidden grid dt2. SetHeads prints the stored month.
 */
#include "ledgers/frm_huizong1.h"

#include <QPointer>

#include "common/AssetSettings.h"
#include "ledgers/AssetTables.h"
#include "ledgers/frm_huizong.h"
#include "platform/DataTable.h"
#include "print/PrnEngine.h"
#include "print/TableTitle.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {
QPointer<frm_huizong1> loaded;
}

frm_huizong1::frm_huizong1()
    : MonthTableWindow({.caption = QString(), .helpTopic = QStringLiteral("KVELHELP\\汇总表.htm"), .labels = false},
                       false)
{
    loaded = this;
    // The parent it shares with dt1 owns this grid and deletes it.
    dt2 = new DataTable(dt1->parentWidget());
    dt2->setObjectName(QStringLiteral("dt2"));
    dt2->hide();
    SetTitle(QStringLiteral("部门名称"));
}

frm_huizong1* frm_huizong1::Instance() { return loaded ? loaded.data() : new frm_huizong1; }

frm_huizong1* frm_huizong1::Loaded() { return loaded.data(); }

void frm_huizong1::SetTitle(const QString& firstHeading)
{
    dt1->setUpdatesEnabled(false);
    title->Clear();
    title->ThreeD = false;
    // One name column plus two groups of four: 1 to 4 for cost, 5 to 8 for depreciation. Both
    // groups use the same sub-headings.
    dt1->setCols(9);
    const QStringList subs{QStringLiteral("期初余额"), QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
                           QStringLiteral("期末余额")};
    title->add(firstHeading, 0, 0);
    title->add(QStringLiteral("原值"), 1, 4, subs);
    title->add(QStringLiteral("累计折旧"), 5, 8, subs);
    dt1->setColWidth(0, 2000);
    for (int c = 1; c <= 8; ++c) {
        dt1->setColFormat(c, GridMoneyFormat);
        dt1->setColAlignment(c, 2);
        dt1->setColWidth(c, 1400);
    }
    dt1->setUpdatesEnabled(true);
    title->RedrawTitle(2);
}

void frm_huizong1::SetData(int intFlag, const QString& strYear, const QString& strMonth, int level, bool deepest)
{
    static const char* const titles[] = {"月份固定资产部门汇总表", "月份固定资产使用情况汇总表", "月份固定资产分类汇总表"};
    static const char* const headings[] = {"部门名称", "使用情况", "分类名称"};
    // Checked before the flag indexes the arrays; a wrong flag leaves the shown table and its
    // month as they were.
    if (intFlag < 0 || intFlag > 2)
        return;
    year_ = strYear;
    month_ = strMonth;
    setWindowTitle(strYear + QStringLiteral("年") + strMonth + QString::fromUtf8(titles[intFlag]));
    SetTitle(QString::fromUtf8(headings[intFlag]));
    const SummaryChoice choice{intFlag, strYear, strMonth, level, deepest};
    ShowRows([&] { return std::optional(LoadSummaryTable(choice)); }, false);
    // Must follow ShowRows, because it reads the loaded rows and the current column widths.
    dt2config();
}

void frm_huizong1::dt2config()
{
    dt2->setCols(dt1->Cols());
    for (int c = 0; c < dt1->Cols(); ++c) dt2->setColWidth(c, dt1->ColWidth(c));
    std::vector<QStringList> totals;
    // With 12 rows, row 11 is copied. With none, `last` is -1 and dt2 is emptied, so no totals of
    // an earlier table remain.
    if (const int last = dt1->Rows() - 1; last >= 0) {
        QStringList row;
        for (int c = 0; c < dt1->Cols(); ++c) row << dt1->CellText(last, c);
        totals.push_back(row);
    }
    dt2->SetAllRows(std::move(totals));
    dt2->hide();
}

// The heads name the month of the table shown, whatever the dialog's boxes now say.
void frm_huizong1::SetHeads(PrintCommand command) const
{
    // The right head stays empty for every command; user and month share the left one, 15 spaces
    // apart.
    PrnHeadRight.clear();
    PrnHeadLeft = command == PrintCommand::Direct || command == PrintCommand::Preview
                      ? QStringLiteral("制表人：") + CurUserName + QString(15, QLatin1Char(' ')) + year_
                            + QStringLiteral("年") + month_ + QStringLiteral("月")
                      : QString();
}

void frm_huizong1::Query() { ShowSettingsAgain(frm_huizong::Instance()); }

void frm_huizong1::UnloadDialog()
{
    UnloadSettings(frm_huizong::Loaded());
}

}  // namespace zcgl
