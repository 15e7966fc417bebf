#pragma once
#include "queries/BillList.h"

namespace zcgl {

// The list of the stocktaking surplus and deficit approval bills' lines.
class frmQPyPkBp : public BillListWindow {
    Q_OBJECT
public:
    explicit frmQPyPkBp(QWidget* parent = nullptr);
    static ListSpec Spec();
    static void StartWindow(const QString& strSqlWhere);
};

}  // namespace zcgl
