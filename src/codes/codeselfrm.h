#pragma once
#include "codes/PickerFrame.h"
#include "platform/Database.h"

namespace zcgl {

// The code picker of many kinds: departments, units, products, stock categories and the
// items of any check type. The caller sets CheckType (and totalsql, initsql, curitem as the
// kind needs), shows it modally and reads PickedCode and PickedName.
class codeselfrm : public PickerFrame {
    Q_OBJECT
public:
    codeselfrm();
    static codeselfrm& Instance();

    QString CheckType;   // "部门", "单位", "产品", "存货类别" or a check type of check_items
    QString totalsql;    // a whole SELECT, code and name first; not read for 产品, 存货类别, 部门
    QString initsql;     // an extra condition of the check-items query
    QString curitem;     // the list opens on the first row whose key begins with it

    // The statement and key column the kind reads; a check type is bound as the one
    // parameter.
    struct Query {
        QString sql;
        Params params;
        QString keyColumn;
    };
    Query QueryFor() const;

protected:
    void PrepareLoad() override;
    std::vector<QStringList> ReadRows() override;
    void AfterFill() override;
    bool OpenEditor() override;

private:
    QStringList keys_;
};

}  // namespace zcgl
