#pragma once
#include "queries/BillList.h"

namespace zcgl {

// The list of the transfer and sale approval bills' lines.
class frmQDbBm : public BillListWindow {
    Q_OBJECT
public:
    explicit frmQDbBm(QWidget* parent = nullptr);
    static ListSpec Spec();
    static void StartWindow(const QString& strSqlWhere);
};

}  // namespace zcgl
