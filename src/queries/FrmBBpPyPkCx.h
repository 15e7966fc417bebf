#pragma once
#include "queries/BillFilter.h"

namespace zcgl {

// The filter dialog of the stocktaking surplus and deficit approval bills.
class FrmBBpPyPkCx : public BillFilterDialog, public LoadedFilter<FrmBBpPyPkCx> {
    Q_OBJECT
public:
    explicit FrmBBpPyPkCx(QWidget* parent = nullptr);
    // The unit list follows OwnIsTraUnit as it is when the spec is made.
    static FilterSpec Spec();
};

}  // namespace zcgl
