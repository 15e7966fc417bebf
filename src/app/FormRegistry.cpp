#include "app/FormRegistry.h"

#include "app/frmabt_w.h"
#include "codes/codeselfrm.h"
#include "codes/frmCard1.h"
#include "codes/frmCode1.h"
#include "codes/frmGB1.h"
#include "codes/kmselfrm.h"
#include "common/frm_xx.h"

namespace zcgl::FormRegistry {

namespace {

// Windows of the entry table that no library provides yet. A window leaves this list
// when its line is added to RegisterAll.
const QStringList pending = {
    "frmUnitInfo", "frmBm_dept", "frmBm_Used", "frmBm_ChanType", "frmBm_Type", "frmGdSet", "frmBm_Gb",
    "frmKVEL.StartWindow", "frmZcpcIn",
    "FrmBAddB.StartWindow", "FrmBDecB.StartWindow", "FrmBConsB.StartWindow", "FrmBSelfB.StartWindow",
    "FrmBBpDbBm.StartWindow", "FrmBBpPyPk.StartWindow", "FrmBBpBfBs.StartWindow",
    "frmBdlb.Start_Window",
    "FrmBAddBCx", "frmQAdd.StartWindow", "FrmBDecBCx", "frmQDec.StartWindow",
    "FrmBBpDbBmCx", "frmQDbBm.StartWindow", "FrmBBpPyPkCx", "frmQPyPkBp.StartWindow",
    "FrmBBpBfBsCx", "frmQFSBp.StartWindow", "FrmBConsBCx", "frmQCons.StartWindow",
    "FrmBSelfBcx", "frmQSelf.StartWindow", "frmGdQ1", "frmGdQr1.StartForm",
    "frm_biandong", "frm_huizong", "frm_fenxi", "frm_dengjibu", "Frmgq", "FrmZz",
    "FrmYL.StartForm", "FrmMxz.StartForm",
    "frmQUnitRep", "FrmTjZcQk", "FrmTjZcFlQk", "FrmTjHzb", "FrmTjTjlFxb", "FrmTjFsDw", "FrmTjFsDwHzb",
    "FrmTjFxb", "FrmTjJcTjb", "FrmCardAll", "FrmTjZcqkb",
    "frmGzl", "frmJtzj.zhejiu_jisuan", "frmZjqd", "frmMJZ",
};

}  // namespace

void RegisterAll()
{
    AddForm("frm_xx", [] { return new frm_xx; });
    AddForm("frmabt_w", [] { return new frmabt_w; });
    // The pickers are one loaded instance each, kept between showings.
    AddForm("frmGB1", [] { return &frmGB1::Instance(); });
    AddForm("frmCode1", [] { return &frmCode1::Instance(); });
    AddForm("frmCard1", [] { return &frmCard1::Instance(); });
    AddForm("codeselfrm", [] { return &codeselfrm::Instance(); });
    AddForm("kmselfrm", [] { return &kmselfrm::Instance(); });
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
