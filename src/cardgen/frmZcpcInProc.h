#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zcgl {

// "正在生成卡片": progress of a census fetch or card run, with its cancel.
class frmZcpcInProc : public QDialog {
    Q_OBJECT
public:
    explicit frmZcpcInProc(QWidget* parent = nullptr);

    bool IfCance = false;
    // The fetch's form: caption "取普查资产", bars and their labels hidden, 1300 twips high.
    void ShowAsFetch();
    void cmdCancel_Click();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QPushButton* cmdCancel;

    // Esc and the window manager's close button are 取消: the window never goes while a
    // run goes on without the run being cancelled.
    void reject() override;

signals:
    void Cancelled();
};

}  // namespace zcgl
