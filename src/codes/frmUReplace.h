#pragma once
#include <QDialog>

class QPushButton;
class QToolButton;

namespace zcgl {

class DataTable;
class TableTitle;

// "单位替换": gives federation units the code and name of a region picked for them, and
// the nine-character codes under an old code the new code in front of their serial.
class frmUReplace : public QDialog {
    Q_OBJECT
public:
    explicit frmUReplace(QWidget* parent = nullptr);
    ~frmUReplace() override;

    void SetTitle();
    void LoadReplaceUnits();
    // Lays the region button over the current cell when it is a new-code cell.
    void PlaceRegionButton();

    void cmdXzq_Click();
    void cmdReplace_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void DoPreView();
    void Doprint();

    DataTable* dt1;
    TableTitle* title;
    QToolButton* cmdXzq;
    QPushButton* cmdReplace;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

protected:
    // Esc is bound to no button.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int logId_ = -1;
};

}  // namespace zcgl
