#pragma once
#include "card/RowEditorWindow.h"

class QLineEdit;

namespace zcgl {

// "附属设备": the attached equipment of one asset as rows of its grid.
class frmFSSB : public RowEditorWindow {
    Q_OBJECT
public:
    explicit frmFSSB(QWidget* parent = nullptr);

    QLineEdit *txtMC, *txtGG, *txtDW, *txtSL, *TxtDJ, *txtJE, *TxtLY;

    // Quantity × unit price as plain decimal text; an empty or non-numeric figure counts 0.
    static QString AmountText(const QString& quantity, const QString& price);

protected:
    void loadRow(const QStringList& cells) override;
    void clearFields() override;
    bool checkFields() override;
    QStringList rowValues() const override;
};

}  // namespace zcgl
