#pragma once
#include "queries/BillList.h"

namespace zcgl {

// The list of the scrap and loss approval bills' lines.
class frmQFSBp : public BillListWindow {
    Q_OBJECT
public:
    explicit frmQFSBp(QWidget* parent = nullptr);
    static ListSpec Spec();
    static void StartWindow(const QString& strSqlWhere);
};

}  // namespace zcgl
