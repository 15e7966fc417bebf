#include "app/FormRegistry.h"

#include "app/frmabt_w.h"
#include "approval/FrmBBpBfBs.h"
#include "approval/FrmBBpDbBm.h"
#include "bills/FrmBAddB.h"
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
#include "periodic/frmMJZ.h"
#include "queries/frmGdQ1.h"
#include "queries/frmGdQr1.h"
#include "ledgers/FrmMxz.h"
#include "ledgers/FrmZz.h"
#include "ledgers/frm_dengjibu.h"
#include "unitreports/FrmCardAll.h"
#include "unitreports/FrmTjZcqkb.h"
#include "unitreports/frmQUnitRep.h"

namespace zcgl::FormRegistry {

namespace {

// Windows of the entry table that no library provides yet. A window leaves this list
// when its line is added to RegisterAll.
const QStringList pending = {
    "frmUnitInfo", "frmBm_dept", "frmBm_Used", "frmBm_ChanType", "frmBm_Type", "frmGdSet", "frmBm_Gb",
    "frmKVEL.StartWindow",
    "FrmBAddB.StartWindow", "FrmBDecB.StartWindow", "FrmBConsB.StartWindow", "FrmBSelfB.StartWindow",
    "FrmBBpPyPk.StartWindow",
    "frmBdlb.Start_Window",
    "FrmBAddBCx", "frmQAdd.StartWindow", "FrmBDecBCx", "frmQDec.StartWindow",
    "FrmBBpDbBmCx", "frmQDbBm.StartWindow", "FrmBBpPyPkCx", "frmQPyPkBp.StartWindow",
    "FrmBBpBfBsCx", "frmQFSBp.StartWindow", "FrmBConsBCx", "frmQCons.StartWindow",
    "FrmBSelfBcx", "frmQSelf.StartWindow", "frmGdQ1", "frmGdQr1.StartForm",
    "frm_biandong", "frm_huizong", "frm_fenxi", "frm_dengjibu", "Frmgq", "FrmZz",
    "FrmYL.StartForm", "FrmMxz.StartForm",
    "FrmTjZcQk", "FrmTjZcFlQk", "FrmTjHzb", "FrmTjTjlFxb", "FrmTjFsDw", "FrmTjFsDwHzb",
    "FrmTjFxb", "FrmTjJcTjb", "FrmTjZcqkb",
    "frmGzl", "frmJtzj.zhejiu_jisuan", "frmZjqd", "frmMJZ",
};

}  // namespace

void RegisterAll()
{
    AddForm("frm_xx", [] { return new frm_xx; });
    AddForm("frmabt_w", [] { return new frmabt_w; });
    AddForm("frmBm_Type", [] { return new frmBm_Type; });
    AddForm("frmBm_Gb", [] { return new frmBm_Gb; });
    AddForm("frmBm_Unit", [] { return new frmBm_Unit; });
    AddForm("frmUnitInfo", [] { return new frmUnitInfo; });
    AddForm("frmBm_ChanType", [] { return new frmBm_ChanType; });
    AddForm("frmBm_UnitOther", [] { return new frmBm_UnitOther; });
    AddForm("frmBm_Used", [] { return new frmBm_Used; });
    AddForm("frmBm_dept", [] { return new frmBm_dept; });
    AddForm("frmGdSet", [] { return new frmGdSet; });
    AddForm("frminout", [] { return new frminout; });
    // namestr, tname, ctype1, ctype2, indexs1, indexs2
    AddStarter("frminout.Transfer", [](const QVariantList& a) {
        frminout::Transfer(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toString(),
                           a.value(4).toString(), a.value(5).toString());
    });
    // Rfilename, Rtablename, indexstr1, indexstr2, check_type, check_type1: the import of
    // one file into one table, in the caller's transaction.
    AddStarter("frminout.inputtbl", [](const QVariantList& a) {
        frminout window;
        window.tname = a.value(1).toString();
        window.gettempstr();
        window.inputtbl(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(), a.value(3).toString(),
                        a.value(4).toString(), a.value(5).toString());
    });
    AddStarter("frmKVEL.StartWindow", &frmKVEL::Start);
    // IfCall, BCode
    AddStarter("FrmBAddB.StartWindow", &FrmBAddB::Start);
    AddStarter("FrmBSelfB.StartWindow", &FrmBSelfB::Start);
    // IfCall, BCode and the unit code (scrap) or the source and receiving unit codes (transfer)
    AddStarter("FrmBBpBfBs.StartWindow", &FrmBBpBfBs::Start);
    AddStarter("FrmBBpDbBm.StartWindow", &FrmBBpDbBm::Start);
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
    // The pickers are one loaded instance each, kept between showings.
    AddForm("frmGB1", [] { return &frmGB1::Instance(); });
    AddForm("frmCode1", [] { return &frmCode1::Instance(); });
    AddForm("frmCard1", [] { return &frmCard1::Instance(); });
    AddForm("codeselfrm", [] { return &codeselfrm::Instance(); });
    AddForm("kmselfrm", [] { return &kmselfrm::Instance(); });
    AddStarter("frmJtzj.zhejiu_jisuan", [](const QVariantList&) { frmJtzj::Start(); });
    AddForm("frmMJZ", [] { return new frmMJZ; });
    AddStarter("frmMJZ.ResetFix", [](const QVariantList&) { ResetFix(); });
    // The card query conditions: one loaded dialog, kept between calls; the card editor
    // sets its IsCard and discards it when it quits.
    AddForm("frmGdQ1", [] { return frmGdQ1::Default(); });
    AddFilter("frmGdQ1", [](QString& where) { return frmGdQ1::Default()->GetWhere(where); });
    AddStarter("frmGdQr1.StartForm", [](const QVariantList& a) { frmGdQr1::StartForm(a.value(0).toString()); });
    // The ledger dialogs are one loaded instance each; their result windows reach them.
    AddForm("FrmZz", [] { return FrmZz::Instance(); });
    AddStarter("FrmMxz.StartForm", [](const QVariantList& a) { FrmMxz::StartForm(a.value(0).toBool()); });
    AddForm("frm_dengjibu", [] { return frm_dengjibu::Instance(); });
}

QStringList Pending()
{
    QStringList out;
    for (const QString& name : pending)
        if (!Has(name))
            out << name;
    return out;
}

}  // namespace zcgl::FormRegistry
