#pragma once
#include "queries/BillFilter.h"

namespace zcgl {

// The filter dialog of the increase bills.
class FrmBAddBCx : public BillFilterDialog, public LoadedFilter<FrmBAddBCx> {
    Q_OBJECT
public:
    explicit FrmBAddBCx(QWidget* parent = nullptr);
    static FilterSpec Spec();
};

}  // namespace zcgl
