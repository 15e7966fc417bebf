/*
 * Shows the general ledger of one class and department in nine columns. FrmInit compares the new
 * choice with the stored one, sets refresh_ if they differ, shows the window and calls Rebuild.
 * Rebuild renews labels and headings only while refresh_ is set but loads the rows on each call.
 * Activated calls it only while refresh_ is set, so returning to the window does not load again.
 */
#include "ledgers/frmZz1.h"

#include <QLabel>
#include <QPointer>

#include "common/AssetSettings.h"
#include "ledgers/FrmZz.h"
#include "platform/DataTable.h"
#include "print/TableTitle.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {
QPointer<frmZz1> loaded;
}

frmZz1::frmZz1()
    : LedgerWindow({QStringLiteral("固定资产总帐"), QStringLiteral("KVELHELP\\固定资产总帐.htm")})
{
    loaded = this;
    BuildLedgerHeadings();
}

frmZz1* frmZz1::Instance() { return loaded ? loaded.data() : new frmZz1; }

frmZz1* frmZz1::Loaded() { return loaded.data(); }

void frmZz1::FrmInit(const QString& strcode, const QString& strDept_id, const QString& strCname,
                     const QString& strDname)
{
    // Must come before the assignments below, which overwrite the old values. The names are
    // compared too, because the labels show them even if the codes stay the same.
    if (strcode != choice_.code || strDept_id != choice_.deptId || strCname != strCname_ || strDname != strDname_)
        refresh_ = true;
    choice_ = {strcode, strDept_id};
    strCname_ = strCname;
    strDname_ = strDname;
    // These flags follow the names, not the codes.
    allDepts_ = strDname.isEmpty();
    allClasses_ = strCname.isEmpty();
    showMaximized();
    raise();
    activateWindow();
    Rebuild();
}

// One build per request: the activation that follows a changed choice finds it done.
void frmZz1::Rebuild()
{
    if (refresh_) {
        lblDname->setText(QStringLiteral("使用部门：  ") + strDname_);
        lblName->setText(QStringLiteral("资产类别：  ") + strCname_);
        BuildLedgerHeadings();
        // Cleared before the rows are loaded, so an activation during the load does not start
        // another build.
        refresh_ = false;
    }
    ShowRows([this] { return LoadGeneralLedger(choice_); });
}

void frmZz1::Activated()
{
    if (refresh_)
        Rebuild();
}

void frmZz1::BuildLedgerHeadings()
{
    dt1->setUpdatesEnabled(false);
    title->Clear();
    title->ThreeD = false;
    dt1->setCols(9);
    const QStringList subs{QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("期末余额")};
    // The groups together must cover columns 0 to 8: year, month, three for cost, three for
    // depreciation and one for net value.
    title->add(QStringLiteral("年度"), 0, 0);
    title->add(QStringLiteral("月份"), 1, 1);
    title->add(QStringLiteral("原值"), 2, 4, subs);
    title->add(QStringLiteral("累计折旧"), 5, 7, subs);
    title->add(QStringLiteral("净值"), 8, 8);
    for (int c = 2; c <= 8; ++c) {
        dt1->setColFormat(c, GridMoneyFormat);
        dt1->setColAlignment(c, 2);
        dt1->setColWidth(c, 1500);
    }
    dt1->setUpdatesEnabled(true);
    title->RedrawTitle(2);
}

QString frmZz1::HeadLeft(bool preview) const
{
    if (!preview)
        return LedgerWindow::HeadLeft(false);
    // The preview puts the user's name and ten blanks before the base class's text; other output
    // keeps that text alone.
    return QStringLiteral("制表人：") + CurUserName + QString(10, QLatin1Char(' ')) + LedgerWindow::HeadLeft(true);
}

void frmZz1::Query() { ShowSettingsAgain(FrmZz::Instance()); }

void frmZz1::UnloadDialog()
{
    if (FrmZz* dialog = FrmZz::Loaded())
        dialog->close();
}

}  // namespace zcgl
