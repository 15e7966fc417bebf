#pragma once
#include "queries/BillFilter.h"

namespace zcgl {

// The filter dialog of the self-made asset reports.
class FrmBSelfBcx : public BillFilterDialog, public LoadedFilter<FrmBSelfBcx> {
    Q_OBJECT
public:
    explicit FrmBSelfBcx(QWidget* parent = nullptr);
    static FilterSpec Spec();
};

}  // namespace zcgl
