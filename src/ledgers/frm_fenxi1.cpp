/*
 * Shows one month's analysis in a five-column grid whose caption and two of its headings depend on
 * the grouping. SetData stores the month, renames the headings and loads the rows; SetHeads later
 * prints that stored month.
 */
#include "ledgers/frm_fenxi1.h"

#include <QPointer>

#include "ledgers/AssetTables.h"
#include "ledgers/frm_fenxi.h"
#include "platform/DataTable.h"
#include "print/PrnEngine.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {
QPointer<frm_fenxi1> loaded;
}

frm_fenxi1::frm_fenxi1()
    : MonthTableWindow({.caption = QString(), .helpTopic = QStringLiteral("KVELHELP\\分析表.htm"), .labels = false,
                    .printMenuName = QStringLiteral("m_print")}, true)
{
    loaded = this;
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    m_help->setObjectName(QStringLiteral("mnhelp"));
    dt1->setCols(5);
    // Headings 0 and 3 hold only until SetData replaces them to suit the grouping.
    const char* headings[] = {"部门名称", "分类名称", "期初原值", "占本部门%", "占总固定资产%"};
    for (int c = 0; c < 5; ++c) {
        dt1->setHeading(c, QString::fromUtf8(headings[c]));
        dt1->setColWidth(c, c < 2 ? 2000 : 1600);
        if (c >= 2)
            dt1->setColAlignment(c, 2);
    }
}

frm_fenxi1* frm_fenxi1::Instance() { return loaded ? loaded.data() : new frm_fenxi1; }

frm_fenxi1* frm_fenxi1::Loaded() { return loaded.data(); }

void frm_fenxi1::SetData(int intFlag, const QString& strYear, const QString& strMonth, int level, bool deepest)
{
    static const char* const titles[] = {"月份固定资产分类分析表", "月份固定资产部门分析表", "月份固定资产使用情况分析表"};
    static const char* const groups[] = {"一级分类名称", "部门名称", "使用情况"};
    static const char* const shares[] = {"占本分类%", "占本部门%", "占本使用情况%"};
    // The flag indexes three-entry arrays below, so it is checked before anything is changed.
    if (intFlag < 0 || intFlag > 2)
        return;
    year_ = strYear;
    month_ = strMonth;
    // The titles begin with 月份, so year 2003, month 05 and flag 1 give 2003年05月份固定资产部门分析表.
    setWindowTitle(strYear + QStringLiteral("年") + strMonth + QString::fromUtf8(titles[intFlag]));
    dt1->setHeading(0, QString::fromUtf8(groups[intFlag]));
    dt1->setHeading(3, QString::fromUtf8(shares[intFlag]));
    const AnalysisChoice choice{intFlag, strYear, strMonth, level, deepest};
    // The loader captures `choice` by reference, so it must run before SetData returns.
    ShowRows([&] { return std::optional(LoadAnalysisTable(choice)); }, false, false);
}

void frm_fenxi1::SetHeads(PrintCommand command) const
{
    // The head texts are globals shared with printing; other commands clear them, so no text from
    // an earlier job lingers.
    const bool heads = command == PrintCommand::Direct || command == PrintCommand::Preview;
    PrnHeadLeft = heads ? QStringLiteral("制表人：") + CurUserName : QString();
    PrnHeadRight = heads ? year_ + QStringLiteral("年") + month_ + QStringLiteral("月") : QString();
}

void frm_fenxi1::Query() { ShowSettingsAgain(frm_fenxi::Instance()); }

void frm_fenxi1::UnloadDialog()
{
    UnloadSettings(frm_fenxi::Loaded());
}

}  // namespace zcgl
