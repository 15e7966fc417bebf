#pragma once
#include "queries/BillList.h"

namespace zcgl {

// The list of the self-made asset reports, one row per report.
class frmQSelf : public BillListWindow {
    Q_OBJECT
public:
    explicit frmQSelf(QWidget* parent = nullptr);
    static ListSpec Spec();
    static void StartWindow(const QString& strSqlWhere);
};

}  // namespace zcgl
