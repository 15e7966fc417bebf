/*
 * Binds the names used by the menu table and other callers to code that makes or starts the
 * windows. Three kinds of entry are added: forms, which return a widget for the caller to show;
 * starters, which take a list of values and open or run something themselves; and filters, which
 * fill in a query condition and report whether to go on. Registering builds no window, since the
 * lambdas run only when a name is asked for. Some forms are made anew per request, while others
 * return one shared instance.
 */
#include "app/FormRegistry.h"

#include "app/frmabt_w.h"
#include "approval/FrmBBpBfBs.h"
#include "approval/FrmBBpDbBm.h"
#include "approval/FrmBBpPyPk.h"
#include "bills/FrmBAddB.h"
#include "bills/FrmBConsB.h"
#include "bills/FrmBDecB.h"
#include "bills/FrmBSelfB.h"
#include "card/FrmCardCopy.h"
#include "card/FrmImage.h"
#include "card/frmDXL.h"
#include "card/frmFSSB.h"
#include "card/frmGDprnview.h"
#include "card/frmKVEL.h"
#include "cardgen/frmCreatCard.h"
#include "cardgen/frmZcpcIn.h"
#include "codes/codeselfrm.h"
#include "codes/frmBm_ChanType.h"
#include "codes/frmBm_Gb.h"
#include "codes/frmBm_Type.h"
#include "codes/frmBm_Unit.h"
#include "codes/frmBm_UnitOther.h"
#include "codes/frmBm_Used.h"
#include "codes/frmBm_dept.h"
#include "codes/frmCard1.h"
#include "codes/frmCode1.h"
#include "codes/frmGB1.h"
#include "codes/frmGdSet.h"
#include "codes/frmUnitInfo.h"
#include "codes/kmselfrm.h"
#include "common/frm_xx.h"
#include "exchange/frminout.h"
#include "periodic/MonthEnd.h"
#include "periodic/frmJtzj.h"
#include "periodic/frmBdlb.h"
#include "periodic/frmGzl.h"
#include "periodic/frmMJZ.h"
#include "periodic/frmZjqd.h"
#include "periodic/frm_value_hedui.h"
#include "queries/FrmBAddBCx.h"
#include "queries/FrmBBpBfBsCx.h"
#include "queries/FrmBBpDbBmCx.h"
#include "queries/FrmBBpPyPkCx.h"
#include "queries/FrmBConsBCx.h"
#include "queries/FrmBDecBCx.h"
#include "queries/FrmBSelfBcx.h"
#include "queries/frmGdQ1.h"
#include "queries/frmGdQr1.h"
#include "queries/frmQAdd.h"
#include "queries/frmQDbBm.h"
#include "queries/frmQFSBp.h"
#include "queries/frmQPyPkBp.h"
#include "queries/frmQCons.h"
#include "queries/frmQDec.h"
#include "queries/frmQSelf.h"
#include "ledgers/FrmMxz.h"
#include "ledgers/FrmYL.h"
#include "ledgers/FrmZz.h"
#include "ledgers/Frmgq.h"
#include "ledgers/frm_biandong.h"
#include "ledgers/frm_dengjibu.h"
#include "unitreports/FrmCardAll.h"
#include "stats/FrmTjFxb.h"
#include "stats/FrmTjHzb.h"
#include "stats/FrmTjJcTjb.h"
#include "stats/FrmTjTjlFxb.h"
#include "stats/FrmTjFsDw.h"
#include "stats/FrmTjFsDwHzb.h"
#include "stats/FrmTjZcFlQk.h"
#include "stats/FrmTjZcQk.h"
#include "ledgers/frm_fenxi.h"
#include "ledgers/frm_huizong.h"
#include "unitreports/FrmTjZcqkb.h"
#include "unitreports/frmQUnitRep.h"

namespace zcgl::FormRegistry {

// The names are plain strings that the compiler cannot check against their users, such as the rows
// in EntryTable.cpp. Renaming an entry means changing each place that asks for it, or the item
// there opens nothing.
void RegisterAll()
{
    // With `new` each request makes a separate window without a parent, and the caller takes
    // charge of it; the menu code sets WA_DeleteOnClose so that closing frees it.
    AddForm("frm_xx", [] { return new frm_xx; });
    AddForm("frmabt_w", [] { return new frmabt_w; });
    AddForm("frmBm_Type", [] { return new frmBm_Type; });
    AddForm("frmBm_Gb", [] { return new frmBm_Gb; });
    AddForm("frmBm_Unit", [] { return new frmBm_Unit; });
    // The menu opens this one modeless, so its second click finds the first window through the
    // caller's hash; the factory itself would make another.
    AddForm("frmUnitInfo", [] { return new frmUnitInfo; });
    AddForm("frmBm_ChanType", [] { return new frmBm_ChanType; });
    AddForm("frmBm_UnitOther", [] { return new frmBm_UnitOther; });
    AddForm("frmBm_Used", [] { return new frmBm_Used; });
    AddForm("frmBm_dept", [] { return new frmBm_dept; });
    AddForm("frmGdSet", [] { return new frmGdSet; });
    // The same class is also reached through the two starters below, which do their work without
    // handing a window to the caller.
    AddForm("frminout", [] { return new frminout; });
    // namestr, tname, ctype1, ctype2, indexs1, indexs2
    AddStarter("frminout.Transfer", [](const QVariantList& a) {
        // value(i) gives an invalid QVariant past the end of the list, and toString() turns that
        // into an empty string. A short argument list therefore does not crash but passes empty
        // texts, here and in the other starters that read by position.
        frminout::Transfer(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toString(),
                           a.value(4).toString(), a.value(5).toString());
    });
    // Rfilename, Rtablename, indexstr1, indexstr2, check_type, check_type1: the import of
    // one file into one table, in the caller's transaction.
    AddStarter("frminout.inputtbl", [](const QVariantList& a) {
        // The window lives on the stack as a carrier for the import and is not shown here; it is
        // gone when the starter returns. Its tname gets the same table name that inputtbl takes as
        // its second argument.
        frminout window;
        window.tname = a.value(1).toString();
        window.gettempstr();
        window.inputtbl(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toString(),
                        a.value(4).toString(), a.value(5).toString());
    });
    // Start is registered directly and unpacks the list itself. The menu rows for adding and
    // removing cards pass four values, the initial cards pass a fifth telling whether the books
    // have started, so a change to the list must suit both lengths.
    AddStarter("frmKVEL.StartWindow", &frmKVEL::Start);
    // IfCall, BCode
    AddStarter("FrmBAddB.StartWindow", &FrmBAddB::Start);
    // The menu passes false and an empty code for this bill, as it does for the other bill
    // starters that share newBill.
    AddStarter("FrmBSelfB.StartWindow", &FrmBSelfB::Start);
    // IfCall, BCode and the unit code (scrap) or the source and receiving unit codes (transfer)
    AddStarter("FrmBBpBfBs.StartWindow", &FrmBBpBfBs::Start);
    // Takes four values, one more than scrap, because a transfer has two units: the menu passes
    // false and three empty strings.
    AddStarter("FrmBBpDbBm.StartWindow", &FrmBBpDbBm::Start);
    // Takes three values from the menu: false and two empty strings.
    AddStarter("FrmBBpPyPk.StartWindow", &FrmBBpPyPk::Start);
    AddStarter("FrmBDecB.StartWindow", &FrmBDecB::Start);
    AddStarter("FrmBConsB.StartWindow", &FrmBConsB::Start);
    AddForm("FrmCardCopy", [] { return new FrmCardCopy; });
    AddForm("frmCreatCard", [] { return new frmCreatCard; });
    AddForm("frmZcpcIn", [] { return new frmZcpcIn; });
    AddStarter("FrmImage.StartWin", &FrmImage::Start);
    AddForm("frmDXL", [] { return new frmDXL; });
    AddForm("frmFSSB", [] { return new frmFSSB; });
    AddForm("frmGDprnview", [] { return new frmGDprnview; });
    AddForm("FrmTjZcqkb", [] { return new FrmTjZcqkb; });
    AddForm("frmQUnitRep", [] { return new frmQUnitRep; });
    AddForm("FrmCardAll", [] { return new FrmCardAll; });
    AddForm("FrmTjZcQk", [] { return new FrmTjZcQk; });
    AddForm("FrmTjZcFlQk", [] { return new FrmTjZcFlQk; });
    AddForm("FrmTjHzb", [] { return new FrmTjHzb; });
    AddForm("FrmTjTjlFxb", [] { return new FrmTjTjlFxb; });
    AddForm("FrmTjFxb", [] { return new FrmTjFxb; });
    AddForm("FrmTjJcTjb", [] { return new FrmTjJcTjb; });
    AddForm("FrmTjFsDw", [] { return new FrmTjFsDw; });
    AddForm("FrmTjFsDwHzb", [] { return new FrmTjFsDwHzb; });
    // The pickers are one loaded instance each, kept between showings.
    AddForm("frmGB1", [] { return &frmGB1::Instance(); });
    // Instance() returns a reference here, hence the address. The caller gets the shared picker
    // and not a copy, so what it sets on it is still there at the next showing.
    AddForm("frmCode1", [] { return &frmCode1::Instance(); });
    AddForm("frmCard1", [] { return &frmCard1::Instance(); });
    AddForm("codeselfrm", [] { return &codeselfrm::Instance(); });
    AddForm("kmselfrm", [] { return &kmselfrm::Instance(); });
    // The run takes no arguments, so the list is ignored; the menu passes an empty one after both
    // confirmations.
    AddStarter("frmJtzj.zhejiu_jisuan", [](const QVariantList&) { frmJtzj::Start(); });
    AddForm("frmMJZ", [] { return new frmMJZ; });
    // One window class serves three menu items, told apart by the first value: "qa", "qd" or "qm".
    AddStarter("frmBdlb.Start_Window", [](const QVariantList& a) { frmBdlb::Start_Window(a.value(0).toString()); });
    AddForm("frmGzl", [] { return new frmGzl; });
    // The menu sets the property copy_month on this window before showing it.
    AddForm("frmZjqd", [] { return new frmZjqd; });
    // Nothing in the program opens the ledger check.
    AddForm("frm_value_hedui", [] { return new frm_value_hedui; });
    // The card query conditions: one loaded dialog, kept between calls; the card editor
    // sets its IsCard and discards it when it quits.
    AddForm("frmGdQ1", [] { return frmGdQ1::Default(); });
    // The same name stands for a form and a filter, and both lead to the same Default() dialog.
    // Conditions set on it through one route are therefore there for the other.
    AddFilter("frmGdQ1", [](QString& where) { return frmGdQ1::Default()->GetWhere(where); });
    // The bill filters: one loaded dialog each, kept between calls; the lists, one window
    // per opening.
    AddFilter("FrmBAddBCx", [](QString& where) { return FrmBAddBCx::Default()->GetWhere(where); });
    // where is an output: GetWhere fills it, and the result decides whether the list opens. The
    // menu gives each call a fresh empty string.
    AddFilter("FrmBDecBCx", [](QString& where) { return FrmBDecBCx::Default()->GetWhere(where); });
    AddFilter("FrmBConsBCx", [](QString& where) { return FrmBConsBCx::Default()->GetWhere(where); });
    AddFilter("FrmBSelfBcx", [](QString& where) { return FrmBSelfBcx::Default()->GetWhere(where); });
    // Acts on the class and not on one window, and takes no arguments. The next use of the filter
    // goes through Default() again.
    AddStarter("FrmBDecBCx.Unload", [](const QVariantList&) { FrmBDecBCx::Unload(); });
    AddStarter("FrmBConsBCx.Unload", [](const QVariantList&) { FrmBConsBCx::Unload(); });
    AddStarter("FrmBSelfBcx.Unload", [](const QVariantList&) { FrmBSelfBcx::Unload(); });
    // The single value is the condition the matching filter produced; the menu pairs the two names
    // in one row, here FrmBAddBCx with frmQAdd.StartWindow.
    AddStarter("frmQAdd.StartWindow", [](const QVariantList& a) { frmQAdd::StartWindow(a.value(0).toString()); });
    AddStarter("frmQDec.StartWindow", [](const QVariantList& a) { frmQDec::StartWindow(a.value(0).toString()); });
    AddStarter("frmQCons.StartWindow", [](const QVariantList& a) { frmQCons::StartWindow(a.value(0).toString()); });
    AddStarter("frmQSelf.StartWindow", [](const QVariantList& a) { frmQSelf::StartWindow(a.value(0).toString()); });
    // The approval filters follow the same pattern as the bill filters above: a false result
    // leaves the list closed.
    AddFilter("FrmBBpBfBsCx", [](QString& where) { return FrmBBpBfBsCx::Default()->GetWhere(where); });
    AddFilter("FrmBBpDbBmCx", [](QString& where) { return FrmBBpDbBmCx::Default()->GetWhere(where); });
    AddFilter("FrmBBpPyPkCx", [](QString& where) { return FrmBBpPyPkCx::Default()->GetWhere(where); });
    AddStarter("frmQFSBp.StartWindow", [](const QVariantList& a) { frmQFSBp::StartWindow(a.value(0).toString()); });
    AddStarter("frmQDbBm.StartWindow", [](const QVariantList& a) { frmQDbBm::StartWindow(a.value(0).toString()); });
    AddStarter("frmQPyPkBp.StartWindow", [](const QVariantList& a) { frmQPyPkBp::StartWindow(a.value(0).toString()); });
    // Its condition comes from the frmGdQ1 filter; the method is StartForm, not StartWindow as in
    // the other lists, and the name must keep that.
    AddStarter("frmGdQr1.StartForm", [](const QVariantList& a) { frmGdQr1::StartForm(a.value(0).toString()); });
    // The ledger dialogs are one loaded instance each; their result windows reach them.
    AddForm("FrmZz", [] { return FrmZz::Instance(); });
    // The menu passes true; a missing value would read as false.
    AddStarter("FrmMxz.StartForm", [](const QVariantList& a) { FrmMxz::StartForm(a.value(0).toBool()); });
    // Instance() of the ledger dialogs already returns a pointer, so no address is taken, unlike
    // with the pickers.
    AddForm("frm_dengjibu", [] { return frm_dengjibu::Instance(); });
    AddForm("frm_biandong", [] { return frm_biandong::Instance(); });
    AddForm("frm_huizong", [] { return frm_huizong::Instance(); });
    AddForm("frm_fenxi", [] { return frm_fenxi::Instance(); });
    AddForm("Frmgq", [] { return Frmgq::Instance(); });
    // blnYuL, blnFirst
    AddStarter("FrmYL.StartForm", [](const QVariantList& a) { FrmYL::StartForm(a.value(0).toBool(), a.value(1).toBool()); });
}

}  // namespace zcgl::FormRegistry
