#pragma once
#include "codes/PickerFrame.h"

namespace zcgl {

// "选择资产编号": the asset cards of inisql (every card when it is blank); choose gives
// PickedCode. inisql serves one showing: choosing or closing empties it, so a caller that
// sets none gets every card, never the list an earlier caller asked for.
class frmCard1 : public PickerFrame {
    Q_OBJECT
    Q_PROPERTY(QString inisql MEMBER inisql)   // for callers outside this library
public:
    frmCard1();
    static frmCard1& Instance();

    // A SELECT over fix_card with at least the columns card and e_name.
    QString inisql;

    static const QString DefaultSql;

protected:
    std::vector<QStringList> ReadRows() override;
    void EndChoose() override;
};

}  // namespace zcgl
