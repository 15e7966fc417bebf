#pragma once
#include "queries/BillList.h"

namespace zcgl {

// The list of the increase bills.
class frmQAdd : public BillListWindow {
    Q_OBJECT
public:
    explicit frmQAdd(QWidget* parent = nullptr);
    static ListSpec Spec();
    static void StartWindow(const QString& strSqlWhere);
};

}  // namespace zcgl
