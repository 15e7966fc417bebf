#pragma once
#include "queries/BillFilter.h"

namespace zcgl {

// The filter dialog of the scrap and loss approval bills.
class FrmBBpBfBsCx : public BillFilterDialog, public LoadedFilter<FrmBBpBfBsCx> {
    Q_OBJECT
public:
    explicit FrmBBpBfBsCx(QWidget* parent = nullptr);
    // The unit list follows OwnIsTraUnit as it is when the spec is made.
    static FilterSpec Spec();
};

}  // namespace zcgl
