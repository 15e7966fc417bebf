#include "app/FormRegistry.h"

#include <QHash>

#include "common/frm_xx.h"


namespace zcgl::FormRegistry {

namespace {

struct Tables {
    QHash<QString, Factory> forms;
    QHash<QString, Starter> starters;
    QHash<QString, Filter> filters;
};

Tables& tables()
{
    static Tables t;
    return t;
}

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

namespace {

// An empty function takes the name out again.
template <typename F>
void put(QHash<QString, F>& table, const QString& name, F f)
{
    if (f)
        table.insert(name, std::move(f));
    else
        table.remove(name);
}

}  // namespace

void AddForm(const QString& form, Factory factory) { put(tables().forms, form, std::move(factory)); }
void AddStarter(const QString& name, Starter starter) { put(tables().starters, name, std::move(starter)); }
void AddFilter(const QString& form, Filter filter) { put(tables().filters, form, std::move(filter)); }

QWidget* Create(const QString& form)
{
    const auto it = tables().forms.constFind(form);
    return it == tables().forms.constEnd() ? nullptr : (*it)();
}

Starter StarterOf(const QString& name) { return tables().starters.value(name); }
Filter FilterOf(const QString& form) { return tables().filters.value(form); }

bool Has(const QString& name)
{
    const Tables& t = tables();
    return t.forms.contains(name) || t.starters.contains(name) || t.filters.contains(name);
}

void RegisterAll()
{
    AddForm("frm_xx", [] { return new frm_xx; });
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
