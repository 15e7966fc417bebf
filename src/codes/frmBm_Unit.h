#pragma once
#include "codes/SimpleCodeEditor.h"

namespace zcgl {

// "单位编码": the units of UnitInfo as a code tree. No window opens it; the units are kept
// in the unit information window, whose write right ("co01") it asks for.
class frmBm_Unit : public SimpleCodeEditor {
    Q_OBJECT
public:
    explicit frmBm_Unit(QWidget* parent = nullptr);

    QLineEdit* Txtunit;

protected:
    QString DeleteQuestion(const QString& code) const override;
};

}  // namespace zcgl
