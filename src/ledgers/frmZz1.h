#pragma once
#include "ledgers/GeneralLedger.h"
#include "ledgers/LedgerWindow.h"

namespace zcgl {

// "固定资产总帐": one row per month from the account set's first month to the open one.
class frmZz1 : public LedgerWindow {
    Q_OBJECT
public:
    frmZz1();
    static frmZz1* Instance();
    static frmZz1* Loaded();

    // Shows the ledger of the category and department; the headings are built again
    // when a choice changed, the rows on every call.
    void FrmInit(const QString& strcode, const QString& strDept_id, const QString& strCname, const QString& strDname);
    void BuildLedgerHeadings();

    const GeneralLedgerChoice& Choice() const { return choice_; }

protected:
    QString HeadLeft(bool preview) const override;
    void Query() override;
    void UnloadDialog() override;
    void Activated() override;

private:
    void Rebuild();

    GeneralLedgerChoice choice_;
    QString strCname_, strDname_;
    bool refresh_ = true;
};

}  // namespace zcgl
