/*
 * Shows the detail ledger in twelve columns, five that describe a change and seven that hold
 * amounts. StartForm only stores the choice and brings the window to the front; the loading is
 * left to Activated, which writes the labels, sets the headings again and fetches the rows. The
 * choice therefore has to be stored before the window is shown.
 */
#include "ledgers/frmMxz1.h"

#include <QLabel>
#include <QPointer>

#include "ledgers/FrmMxz.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "print/TableTitle.h"

namespace zcgl {

namespace {
// Becomes null by itself when the window is destroyed, after which Instance builds a new one.
QPointer<frmMxz1> loaded;
}

frmMxz1::frmMxz1()
    : LedgerWindow({QStringLiteral("固定资产及累计折旧明细帐"), QStringLiteral("KVELHELP\\固定资产及累计折旧明细帐.htm")})
{
    loaded = this;
    dt1->setCols(12);
    const char* headings[] = {"日期", "资产编号", "摘要", "资产名称", "卡片数量"};
    for (int c = 0; c < 5; ++c) dt1->setHeading(c, QString::fromUtf8(headings[c]));
    const int widths[] = {1380, 1200, 1800, 1200, 1200};
    for (int c = 0; c < 12; ++c) dt1->setColWidth(c, c < 5 ? widths[c] : 1500);
    SetDetailLedgerHeadings();
}

frmMxz1* frmMxz1::Instance() { return loaded ? loaded.data() : new frmMxz1; }

frmMxz1* frmMxz1::Loaded() { return loaded.data(); }

void frmMxz1::StartForm(const QString& sDept_id, const QString& scode, const QString& scname, const QString& sDname,
                        int intYF, int intYT, const QString& strMF, const QString& strMT)
{
    choice_ = {sDept_id, scode, intYF, intYT, strMF, strMT};
    scname_ = scname;
    sDname_ = sDname;
    allDepts_ = sDept_id.isEmpty();
    allClasses_ = scode.isEmpty();
    showMaximized();
    raise();
    activateWindow();
}

void frmMxz1::Activated()
{
    // A first year of 0 is taken as no choice given yet, so there is nothing to load.
    if (choice_.firstYear == 0)
        return;
    lblDname->setText(QStringLiteral("使用部门：  ") + sDname_);
    lblName->setText(QStringLiteral("资产类别：  ") + scname_);
    SetDetailLedgerHeadings();
    LoadDetailLedger();
}

void frmMxz1::SetDetailLedgerHeadings()
{
    dt1->setUpdatesEnabled(false);
    title->Clear();
    title->ThreeD = false;
    dt1->setCols(12);
    const QStringList subs{QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("期末余额")};
    // Each group of three columns takes the three sub-headings: 5 to 7 for cost, 8 to 10 for
    // depreciation. Column 11 stands alone.
    title->add(QStringLiteral("原值"), 5, 7, subs);
    title->add(QStringLiteral("累计折旧"), 8, 10, subs);
    title->add(QStringLiteral("余额"), 11, 11);
    for (int c = 0; c < 4; ++c) dt1->setColAlignment(c, 0);
    for (int c = 5; c < 12; ++c) {
        dt1->setColFormat(c, QStringLiteral("##,##b.00"));
        dt1->setColAlignment(c, 2);
    }
    dt1->setUpdatesEnabled(true);
    title->RedrawTitle(2);
}

void frmMxz1::LoadDetailLedger()
{
    ShowRows([this]() -> std::optional<std::vector<QStringList>> {
        // The qualifier is needed because the member of the same name hides the free function.
        auto rows = zcgl::LoadDetailLedger(choice_);
        if (!rows) {
            ResetMousePointer();
            MsgBox(QStringLiteral("起始会计期在会计日历中没有日期！"), vbExclamation, QStringLiteral("错误提示"));
        }
        // An empty result is handed on after the message, so ShowRows learns that there are no
        // rows to show.
        return rows;
    });
}

void frmMxz1::Query() { FrmMxz::StartForm(false); }

void frmMxz1::UnloadDialog()
{
    if (FrmMxz* dialog = FrmMxz::Loaded())
        dialog->close();
}

}  // namespace zcgl
