/*
 * Declares a shared code editor extended by a measuring unit box and a remark box, with its own
 * field checks, blank text and delete question.
 */
#pragma once
#include "codes/SimpleCodeEditor.h"

namespace zcgl {

// "国标编码": the national-standard classification codes of fix_gb_code.
class frmBm_Gb : public SimpleCodeEditor {
    Q_OBJECT
public:
    explicit frmBm_Gb(QWidget* parent = nullptr);

    QLineEdit* Txtunit;
    QLineEdit* txtcomment;

protected:
    QString NullText(const QString& column) const override;
    bool CheckFields(const QString& code) override;
    QString DeleteQuestion(const QString& code) const override;
};

}  // namespace zcgl
