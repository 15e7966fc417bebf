/*
 * Maps the tag of a picture menu item to a row of a fixed table and carries out what that row
 * says. RunEntry finds the row, checks the rights and the depreciation setting its rule asks for,
 * then switches on the way of opening: a window made by FormRegistry, a named starter function, or
 * a filter dialog whose condition goes to a starter. Three of the cases first read the data file
 * to decide how to go on. Meanwhile an application event filter notes the windows being shown, so
 * the newest one still visible can take the keyboard at the end.
 */
#include "app/EntryTable.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <functional>

#include "common/AssetSettings.h"
#include "common/StartBalances.h"
#include "periodic/DeprRun.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "app/FormRegistry.h"

namespace zcgl {

namespace {

using Rule = EntryRow::Rule;
using Open = EntryRow::Open;

const QString Notice = QStringLiteral("提示信息");

// Row for an item that opens a form by name; starter and args stay empty. The texts go through
// fromUtf8 because many tags are Chinese, so this source has to stay in UTF-8.
EntryRow row(const char* tag, const char* fun, Open open, const char* form, Rule rule = Rule::Read)
{
    return {QString::fromUtf8(tag), QString::fromUtf8(fun), rule, open, QString::fromUtf8(form), {}, {}};
}

// Row for an item whose window a starter function opens. form stays empty, and args must match,
// position by position, what the starter registered under that name reads.
EntryRow start(const char* tag, const char* fun, const char* starter, QVariantList args)
{
    return {QString::fromUtf8(tag), QString::fromUtf8(fun), Rule::Read, Open::Start, {}, QString::fromUtf8(starter),
            std::move(args)};
}

// Here form names a filter dialog, not a window. args stays empty because RunEntry builds the
// single argument itself from the condition the filter fills in.
EntryRow query(const char* tag, const char* fun, const char* filter, const char* starter)
{
    return {QString::fromUtf8(tag), QString::fromUtf8(fun), Rule::Read, Open::FilterThenStart,
            QString::fromUtf8(filter), QString::fromUtf8(starter), {}};
}

// prepare runs on a newly made window and on one found in `open` alike, each time before it is
// shown, so it suits state that must be current at every click.
void showWindow(const QString& form, bool modal, QHash<QString, QPointer<QWidget>>& open,
                const std::function<void(QWidget*)>& prepare = {})
{
    if (!modal) {
        // value() gives a null pointer both for a form not opened yet and for one whose window has
        // since been destroyed; either way a new window is made below.
        if (QWidget* existing = open.value(form)) {
            if (prepare)
                prepare(existing);
            existing->showNormal();
            existing->raise();
            existing->activateWindow();
            return;
        }
    }
    QWidget* w = FormRegistry::Create(form);
    if (!w)
        return;
    // Closing destroys the window, which turns the QPointer kept in `open` null. Without this a
    // closed window would only be hidden and the next click would bring back its old contents.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (prepare)
        prepare(w);
    // A modal window is not kept in `open`. Nothing may use w after ShowModal, since closing the
    // window deletes it.
    if (modal) {
        ShowModal(w);
        return;
    }
    open.insert(form, w);
    w->show();
}

// Gives the keyboard to the last window an item showed that is still open. A window that is
// only shown, a tool window above all, is left without it under some window managers: its
// keys would go to the main window.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }

    // Searches from the newest window to the oldest, skipping those destroyed or hidden since.
    // After a filter dialog and then a list, the dialog is hidden and the list is activated. With
    // no match the focus stays where it is.
    void ActivateLast()
    {
        for (auto w = shown_.crbegin(); w != shown_.crend(); ++w)
            if (*w && (*w)->isVisible()) {
                (*w)->raise();
                (*w)->activateWindow();
                return;
            }
    }

    // Sees the events of the whole application while the object lives. A window shown twice is
    // listed twice, which is harmless because the search stops at the first visible one.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* w = static_cast<QWidget*>(object);
            if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                shown_.append(w);
        }
        // The event must go on to its receiver; true would swallow it.
        return false;
    }

private:
    QList<QPointer<QWidget>> shown_;
};

// A name for which the registry has no starter does nothing and gives no message, so a misspelt
// name in the table shows up only as a dead menu item.
void runStarter(const QString& name, const QVariantList& args)
{
    if (const auto starter = FormRegistry::StarterOf(name))
        starter(args);
}

// Reads fix_copys.Start_Flag afresh: the books of the initial cards are closed.
bool booksStarted()
{
    Recordset& rs = DataOpenRs(QStringLiteral("SELECT * FROM fix_copys"));
    // An empty table counts as not started; the Eof test also keeps the field from being read
    // without a row. The value is taken before the recordset is closed.
    const bool started = !rs.Eof() && rs["Start_Flag"].toBool();
    rs.Close();
    return started;
}

// Two questions in a row, the workload first; Cancel on either one stops the run, and the second
// appears only after OK on the first.
bool depreciationRunConfirmed()
{
    const int style = vbOKCancel + vbQuestion;
    const QString title = QStringLiteral("计提折旧");
    if (MsgBox(QStringLiteral("请您确定在继续操作之前，是否已正确输入了工作量，如果没有，请退出并录入工作量，是否继续？"),
               style, title) != vbOK)
        return false;
    return MsgBox(QStringLiteral("本操作将计提本月折旧，将花费一定时间，是否继续？"), style, title) == vbOK;
}

// False when the row's checks refuse; they have said why.
bool rightsAndPreconditions(const EntryRow& e)
{
    // The rules build on each other: None checks nothing, Read needs IsRead, DeprRead also needs
    // DeprOn, and DeprReadWrite needs IsWrite on top. None has to leave first, as its row has an
    // empty funId.
    if (e.rule == Rule::None)
        return true;
    if (!HasRight(CurUserId, e.funId, QStringLiteral("IsRead"), true))
        return false;
    if (e.rule == Rule::Read)
        return true;
    if (!DeprOn) {
        MsgBox(QStringLiteral("本系统没有设置计提折旧!"), vbOKOnly + vbExclamation, Notice);
        return false;
    }
    return e.rule == Rule::DeprRead || HasRight(CurUserId, e.funId, QStringLiteral("IsWrite"), true);
}

// The order of the rows does not matter to the lookup, but tags must be unique, since the first
// match wins. funId may repeat: cs01 serves two rows. Form and starter names must be spelled as
// FormRegistry::RegisterAll registers them.
QList<EntryRow> makeRows()
{
    const QVariantList newBill{false, QString()};
    return {
        row("Code_RootUnit", "cs01", Open::InitialCards, "frmKVEL"),
        row("资产导入", "cs01", Open::CensusImport, "frmZcpcIn"),
        row("单位编码", "co01", Open::Modeless, "frmUnitInfo"),
        row("Setting_Dept", "co02", Open::Modal, "frmBm_dept"),
        row("Setting_Currency", "co03", Open::Modal, "frmBm_Used"),
        row("Setting_StdAcc", "co04", Open::Modal, "frmBm_ChanType"),
        row("Setting_Account", "co05", Open::Modal, "frmBm_Type"),
        row("Setting_SettleType", "co06", Open::Modal, "frmGdSet"),
        row("Setting_MultiColBook", "co07", Open::Modal, "frmBm_Gb"),
        row("Setting_SubBankRef", "co08", Open::Modal, "frm_xx"),
        start("增加单", "bd01", "FrmBAddB.StartWindow", newBill),
        start("减少单", "bd02", "FrmBDecB.StartWindow", newBill),
        start("基建报告单", "bd03", "FrmBConsB.StartWindow", newBill),
        start("自制报告单", "bd04", "FrmBSelfB.StartWindow", newBill),
        start("卡片增加", "bd05", "frmKVEL.StartWindow", {false, "A", QString(), QString()}),
        start("卡片减少", "bd06", "frmKVEL.StartWindow", {false, "S", QString(), QString()}),
        start("调拨变卖", "bp01", "FrmBBpDbBm.StartWindow", {false, QString(), QString(), QString()}),
        start("盘盈盘亏", "bp02", "FrmBBpPyPk.StartWindow", {false, QString(), QString()}),
        start("报废报损", "bp03", "FrmBBpBfBs.StartWindow", {false, QString(), QString()}),
        start("原值增加", "qt01", "frmBdlb.Start_Window", {"qa"}),
        start("原值减少", "qt02", "frmBdlb.Start_Window", {"qd"}),
        start("部门转移", "qt03", "frmBdlb.Start_Window", {"qm"}),
        query("增加入库单", "ld01", "FrmBAddBCx", "frmQAdd.StartWindow"),
        query("减少领用单", "ld02", "FrmBDecBCx", "frmQDec.StartWindow"),
        query("调拨报批", "ld03", "FrmBBpDbBmCx", "frmQDbBm.StartWindow"),
        query("盘点报批", "ld04", "FrmBBpPyPkCx", "frmQPyPkBp.StartWindow"),
        query("废损报批", "ld05", "FrmBBpBfBsCx", "frmQFSBp.StartWindow"),
        query("基建竣工", "ld06", "FrmBConsBCx", "frmQCons.StartWindow"),
        query("自制自建", "ld07", "FrmBSelfBcx", "frmQSelf.StartWindow"),
        query("卡片查询", "ld08", "frmGdQ1", "frmGdQr1.StartForm"),
        row("IO_DVouch", "bb01", Open::Modeless, "frm_biandong"),
        row("IO_Query", "bb02", Open::Modeless, "frm_huizong"),
        row("IO_ChkTarDist", "bb03", Open::Modeless, "frm_fenxi"),
        row("IO_AccUnitDist", "bb04", Open::Modeless, "frm_dengjibu"),
        row("IO_UnitAccDist", "bb05", Open::Modeless, "Frmgq"),
        row("BB_Zz", "bb06", Open::Modeless, "FrmZz"),
        start("BB_YuL", "bb07", "FrmYL.StartForm", {true, true}),
        start("BB_YiL", "bb08", "FrmYL.StartForm", {false, true}),
        start("BB_Mxz", "bb09", "FrmMxz.StartForm", {true}),
        row("单位报表", "tj01", Open::Modal, "frmQUnitRep"),
        row("资产情况表", "tj02", Open::Modeless, "FrmTjZcQk"),
        row("资产分类情况表", "tj03", Open::Modeless, "FrmTjZcFlQk"),
        row("统计汇总表", "tj04", Open::Modeless, "FrmTjHzb"),
        row("统计率分析表", "tj05", Open::Modeless, "FrmTjTjlFxb"),
        row("附属单位统计表", "tj06", Open::Modeless, "FrmTjFsDw"),
        row("附属单位汇总表", "tj07", Open::Modal, "FrmTjFsDwHzb"),
        row("资产情况分析表", "tj08", Open::Modeless, "FrmTjFxb"),
        row("基层工会统计表", "tj09", Open::Modeless, "FrmTjJcTjb"),
        row("下级卡片查询", "tj10", Open::Modeless, "FrmCardAll"),
        row("资产情况统计表", "", Open::Modal, "FrmTjZcqkb", Rule::None),
        row("ZJ_gzl", "zj01", Open::Modeless, "frmGzl", Rule::DeprReadWrite),
        {QStringLiteral("ZJ_jtzj"), QStringLiteral("zj02"), Rule::DeprReadWrite, Open::DeprRun, {},
         QStringLiteral("frmJtzj.zhejiu_jisuan"), {}},
        {QStringLiteral("ZJ_zjqd"), QStringLiteral("zj03"), Rule::DeprRead, Open::DeprList,
         QStringLiteral("frmZjqd"), {}, {}},
        row("Tar_General", "qm01", Open::Modeless, "frmMJZ"),
    };
}

}  // namespace

const QList<EntryRow>& EntryRows()
{
    // Built on the first call and not changed afterwards, so the pointers FindEntry hands out stay
    // valid until the program ends.
    static const QList<EntryRow> rows = makeRows();
    return rows;
}

const EntryRow* FindEntry(const QString& tag)
{
    for (const EntryRow& e : EntryRows())
        if (e.tag == tag)
            return &e;
    return nullptr;
}

void RunEntry(const QString& tag, QHash<QString, QPointer<QWidget>>& open)
{
    const EntryRow* e = FindEntry(tag);
    if (!e) {
        ResetMousePointer();
        return;
    }
    if (!rightsAndPreconditions(*e))
        return;

    // Created after the checks, so their message boxes are not recorded, and before the switch, so
    // every window the cases show is.
    ShownWindows shown;
    switch (e->open) {
    case Open::Modal:
    case Open::Modeless:
        showWindow(e->form, e->open == Open::Modal, open);
        break;
    case Open::Start:
        runStarter(e->starter, e->args);
        break;
    case Open::FilterThenStart: {
        // The filter writes its condition into where. If it returns false the list is not opened;
        // otherwise the condition becomes the starter's only argument.
        QString where;
        if (const auto filter = FormRegistry::FilterOf(e->form); filter && filter(where))
            runStarter(e->starter, {where});
        break;
    }
    case Open::InitialCards: {
        // Read once, so the question and the fifth argument of the starter agree. Closed books do
        // not bar the item: after Yes the cards open with started set to true.
        const bool started = booksStarted();
        if (started
            && MsgBox(QStringLiteral("固定资产系统已经结帐，不可再修改初始数据。是否继续查看初始数据？"),
                      vbYesNo + vbQuestion, QString()) != vbYes)
            break;
        runStarter(QStringLiteral("frmKVEL.StartWindow"), {false, "I", QString(), QString(), started});
        break;
    }
    case Open::CensusImport:
        // Unlike the initial cards, the import is refused outright once the books have started.
        if (booksStarted()) {
            MsgBox(CensusClosedText, vbOKOnly + vbExclamation, Notice);
            break;
        }
        showWindow(e->form, false, open);
        break;
    case Open::DeprRun: {
        // Only the presence of a card matters, so one row is enough. The answer is copied out
        // before the recordset is closed and any message is shown.
        Recordset& cards = DataOpenRs(QStringLiteral("SELECT 1 FROM fix_card LIMIT 1"));
        const bool none = cards.Eof();
        cards.Close();
        if (none) {
            // With no cards there is nothing to calculate, but the run is still marked; the
            // message appears only if Written returns true.
            if (Written(MarkRunWithoutCards()))
                MsgBox(QStringLiteral("没有固定资产,已更新计提折旧标志!"), vbOKOnly + vbExclamation, Notice);
            return;
        }
        if (depreciationRunConfirmed())
            runStarter(e->starter, {});
        break;
    }
    case Open::DeprList:
        // Set on a window found again too, so one left open from an earlier month gets the current
        // month.
        showWindow(e->form, false, open, [](QWidget* w) { w->setProperty("copy_month", CurMonth); });
        break;
    }
    // Runs for a refused or cancelled case as well; with no recorded window still visible it
    // changes nothing.
    shown.ActivateLast();
    ResetMousePointer();
}

}  // namespace zcgl
