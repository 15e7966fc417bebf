/*
 * Feeds the shared settings dialog its captions and options for the summary table, ties the class
 * level to the class option, and passes an accepted choice on to the summary window.
 */
#include "ledgers/frm_huizong.h"

#include <QComboBox>
#include <QPointer>
#include <QRadioButton>

#include "ledgers/frm_huizong1.h"

namespace zcgl {

namespace {
QPointer<frm_huizong> loaded;
}

frm_huizong::frm_huizong()
    : TableSettingsDialog({QStringLiteral("固定资产汇总表设置"),
                           {"opt_dept", "opt_used", "opt_leibie"},
                           {QStringLiteral("按使用部门汇总"), QStringLiteral("按使用情况汇总"), QStringLiteral("按分类汇总")},
                           QStringLiteral("cmb_ji"),
                           QStringLiteral("汇总到"),
                           QStringLiteral("KVELHELP\\汇总表.htm")})
{
    loaded = this;
    Level1->setEnabled(false);
    for (int i = 0; i < 3; ++i)
        connect(Options[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            // Option 2 is the class grouping. It enables the level box and selects its first
            // entry; the others disable it and use index -1, which leaves nothing selected, as
            // does an empty box.
            Level1->setEnabled(i == 2);
            Level1->setCurrentIndex(i == 2 && Level1->count() > 0 ? 0 : -1);
        });
}

frm_huizong* frm_huizong::Instance() { return loaded ? loaded.data() : new frm_huizong; }

frm_huizong* frm_huizong::Loaded() { return loaded.data(); }

void frm_huizong::Accept(int flag, const QString& year, const QString& month)
{
    ShowTable<frm_huizong1>(flag, year, month);
}

}  // namespace zcgl
