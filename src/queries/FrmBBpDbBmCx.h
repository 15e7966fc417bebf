#pragma once
#include "queries/BillFilter.h"

namespace zcgl {

// The filter dialog of the transfer and sale approval bills.
class FrmBBpDbBmCx : public BillFilterDialog, public LoadedFilter<FrmBBpDbBmCx> {
    Q_OBJECT
public:
    explicit FrmBBpDbBmCx(QWidget* parent = nullptr);
    static FilterSpec Spec();
    // A chosen type refills the receivers: units proper for a transfer, any unit else.
    void CboDjlx_Click();
};

}  // namespace zcgl
