#pragma once
#include "card/RowEditorWindow.h"

class QLineEdit;

namespace zcgl {

class DateW;

// "大修理记录": the major repairs of one asset as rows of its grid (date, cost, note).
class frmDXL : public RowEditorWindow {
    Q_OBJECT
public:
    explicit frmDXL(QWidget* parent = nullptr);

    DateW* txtdate;
    QLineEdit* txtXLFY;
    QLineEdit* txtXLSM;

protected:
    void loadRow(const QStringList& cells) override;
    void clearFields() override;
    bool checkFields() override;
    QStringList rowValues() const override;
};

}  // namespace zcgl
