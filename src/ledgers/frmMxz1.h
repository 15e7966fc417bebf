#pragma once
#include "ledgers/DetailLedger.h"
#include "ledgers/LedgerWindow.h"

namespace zcgl {

// "固定资产及累计折旧明细帐": the changes of a range of months with running balances of
// cost, accumulated depreciation and net value; built anew whenever it becomes active.
class frmMxz1 : public LedgerWindow {
    Q_OBJECT
public:
    frmMxz1();
    static frmMxz1* Instance();
    static frmMxz1* Loaded();

    void StartForm(const QString& sDept_id, const QString& scode, const QString& scname, const QString& sDname,
                   int intYF, int intYT, const QString& strMF, const QString& strMT);
    void SetDetailLedgerHeadings();
    void LoadDetailLedger();

    const DetailLedgerChoice& Choice() const { return choice_; }

protected:
    void Query() override;
    void UnloadDialog() override;
    void Activated() override;

private:
    DetailLedgerChoice choice_;
    QString scname_, sDname_;
};

}  // namespace zcgl
