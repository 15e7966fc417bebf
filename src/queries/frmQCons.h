#pragma once
#include "queries/BillList.h"

namespace zcgl {

// The list of the construction-completion bills, one row per project line.
class frmQCons : public BillListWindow {
    Q_OBJECT
public:
    explicit frmQCons(QWidget* parent = nullptr);
    static ListSpec Spec();
    static void StartWindow(const QString& strSqlWhere);
};

}  // namespace zcgl
