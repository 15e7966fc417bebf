#pragma once
#include <QDialog>

class QPlainTextEdit;

namespace zcgl {

// The audit's failure messages, read-only, under the caption the caller gives.
class Frm_TjZcqkbMesge : public QDialog {
    Q_OBJECT
public:
    explicit Frm_TjZcqkbMesge(QWidget* parent = nullptr);
    QPlainTextEdit* TxtMes() const { return txtMes_; }
    // Shows the last audit's messages modally under the caption.
    static void ShowMessages(const QString& caption, QWidget* parent);

private:
    QPlainTextEdit* txtMes_;
};

}  // namespace zcgl
