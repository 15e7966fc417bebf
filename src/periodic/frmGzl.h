#pragma once
#include "periodic/PeriodListWindow.h"

namespace zcgl {

// "工作量": the current month's workload of the cards depreciated by workload, each entry
// stored as soon as it is typed.
class frmGzl : public PeriodListWindow {
    Q_OBJECT
public:
    explicit frmGzl(QWidget* parent = nullptr);

    void GetData();
    // The typed text of the month's column, before it is kept; false refuses it.
    bool dt1_ValidateEdit(int row, int col, const QString& text);
    // Stores the row's entry; a failure puts back the row's stored figures.
    void dt1_CellEdited(int row, int col);

protected:
    void Reload() override { GetData(); }
};

}  // namespace zcgl
