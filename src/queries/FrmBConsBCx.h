#pragma once
#include "queries/BillFilter.h"

namespace zcgl {

// The filter dialog of the construction-completion bills.
class FrmBConsBCx : public BillFilterDialog, public LoadedFilter<FrmBConsBCx> {
    Q_OBJECT
public:
    explicit FrmBConsBCx(QWidget* parent = nullptr);
    static FilterSpec Spec();
};

}  // namespace zcgl
