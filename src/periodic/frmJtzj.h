#pragma once
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zcgl {

// "计提折旧": runs the current period's depreciation with its progress. It holds the
// program while it runs, so no other window works on the data file meanwhile.
class frmJtzj : public QDialog {
    Q_OBJECT
public:
    explicit frmJtzj(QWidget* parent = nullptr);
    ~frmJtzj() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblname;
    QProgressBar* ProgressBar1;
    QPushButton* cmdCancel;

    // The whole run; returns when it is done, found nothing, was cancelled or failed.
    void zhejiu_jisuan();
    void cmdCancel_Click();
    // Shows the window, runs the depreciation and closes the window.
    static void Start();

    void reject() override;   // Esc presses cancel

private:
    bool nextCard(int ordinal, const QString& card, const QString& name);

    bool cancelRequested_ = false;
    bool running_ = false;
    int loadLogId_ = -1;
    int runLogId_ = -1;
    QElapsedTimer sinceShown_;
};

}  // namespace zcgl
