#pragma once
#include "queries/BillFilter.h"

namespace zcgl {

// The filter dialog of the decrease and requisition bills.
class FrmBDecBCx : public BillFilterDialog, public LoadedFilter<FrmBDecBCx> {
    Q_OBJECT
public:
    explicit FrmBDecBCx(QWidget* parent = nullptr);
    static FilterSpec Spec();
};

}  // namespace zcgl
