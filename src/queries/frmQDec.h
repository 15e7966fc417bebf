#pragma once
#include "queries/BillList.h"

namespace zcgl {

// The list of the decrease and requisition bills, one row per card, with the card as it is now.
class frmQDec : public BillListWindow {
    Q_OBJECT
public:
    explicit frmQDec(QWidget* parent = nullptr);
    static ListSpec Spec();
    static void StartWindow(const QString& strSqlWhere);
};

}  // namespace zcgl
