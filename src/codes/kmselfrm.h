#pragma once
#include "codes/PickerFrame.h"
#include "platform/Database.h"

namespace zcgl {

// The first row to show when the incremental search makes `row` current: the row itself
// when it lies at or above `top` or at or beyond top + visible, else `top`.
int SearchTopRow(int row, int top, int visible);

// "选择科目": the accounts of acc_chart, optionally only those on the way to accounts of
// one auxiliary check type; choose gives PickedCode and PickedName and unloads. The
// search box searches as the user types, for the text anywhere in the cell.
class kmselfrm : public PickerFrame {
    Q_OBJECT
public:
    kmselfrm();
    static kmselfrm& Instance();

    QString CheckType;   // emptied when the window unloads
    QString curkm;       // the list opens on the first account whose code begins with it
    // These two outlive the window: an extra condition of the query, and "on the way to
    // any account with a check" (reset by choose and the close command).
    inline static QString initsql;
    inline static bool acchs = false;

    struct Query {
        QString sql;
        Params params;
    };
    Query QueryFor() const;

    void findkm(int position);   // the move alone: kmselfrm does not locate after it
    void IncrementalSearch();
    void m_zdfg_Click();

protected:
    std::vector<QStringList> ReadRows() override;
    void AfterFill() override;
    void EndChoose() override;
    void CloseCommand() override;
    void SearchTextChanged() override;
};

}  // namespace zcgl
