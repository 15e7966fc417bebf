/*
 * Feeds the shared settings dialog its captions and option names for the analysis table, and
 * passes an accepted choice on to the analysis window.
 */
#include "ledgers/frm_fenxi.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include "ledgers/frm_fenxi1.h"
#include "platform/Twips.h"

namespace zcgl {

namespace {
QPointer<frm_fenxi> loaded;
}

// The options stand in the order of frm_fenxi1's intFlag: class 0, department 1, use state 2.
// Reordering them would mismatch the titles there.
frm_fenxi::frm_fenxi()
    : TableSettingsDialog({QStringLiteral("固定资产分析表设置"),
                           {"opt_leibie", "opt_dept", "opt_used"},
                           {QStringLiteral("按资产分类分析"), QStringLiteral("按使用部门分析"), QStringLiteral("按使用情况分析")},
                           QStringLiteral("cmb_leibie"),
                           QStringLiteral("分类级别"),
                           QStringLiteral("KVELHELP\\分析表.htm"),
                           3390})
{
    loaded = this;
    // Stays hidden and outside the three options given to the base class.
    opt_jiazhi = new QRadioButton(QStringLiteral("按资产价值分析"), Frame1);
    opt_jiazhi->setObjectName(QStringLiteral("opt_jiazhi"));
    opt_jiazhi->setVisible(false);
}

frm_fenxi* frm_fenxi::Instance() { return loaded ? loaded.data() : new frm_fenxi; }

frm_fenxi* frm_fenxi::Loaded() { return loaded.data(); }

void frm_fenxi::Accept(int flag, const QString& year, const QString& month)
{
    ShowTable<frm_fenxi1>(flag, year, month);
}

}  // namespace zcgl
