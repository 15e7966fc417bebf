#pragma once
#include <QDialog>

#include "common/WindowMonth.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zcgl {

class DateW;

// "卡片复制": copies of one card of the editor's mode. The editor sets the dynamic property
// SourceCard (the card on show) before showing it and reads c_flag back: true after copies
// were made, false after Cancel, unset when the window was closed otherwise.
class FrmCardCopy : public QDialog {
    Q_OBJECT
public:
    explicit FrmCardCopy(QWidget* parent = nullptr);

    void CmdOk_Click();
    void CmdQuit_Click();
    void cmdcode1_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void Txtcard_Change(const QString& text);
    void showProgress(int done, int total);

    QLineEdit* Txtcard;
    QPushButton* cmdcode1;
    QLineEdit* Txtnum;
    DateW* txtdate;
    QPushButton* CmdOk;
    QPushButton* CmdQuit;
    QProgressBar* ProgressBar1;
    bool loaded_ = false;
    const WindowMonth shown_;
};

}  // namespace zcgl
