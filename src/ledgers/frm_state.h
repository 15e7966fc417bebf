#pragma once
#include <QMainWindow>
#include <array>

#include "ledgers/StateTable.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;

namespace zcgl {

class DataTable;
class TableTitle;

// "固定资产情况表": the situation table of a class range, a date range and a department,
// rebuilt at every activation, for a department chosen beside the grid and for a money
// unit; prints and previews with its two-level heading.
class frm_state : public QMainWindow {
    Q_OBJECT
public:
    frm_state();
    ~frm_state() override;
    static frm_state* Instance();
    static frm_state* Loaded();

    void StartWindow(const QString& strCF, const QString& strCT, const QString& strSD, const QString& strED,
                     const QString& strDI, bool blnTL, bool blnMD);
    void Form_Activate();
    void CmbDept_Click();
    void LoadStateTable();
    void SetMoneyUnit(int unit);
    void Toolbar1_ButtonClick(int index);
    void Query();
    // "制表人：… 单位… 部门：… 时间：…", the printed head line.
    QString HeadLine() const;
    void PrintStateTable();
    void PreviewStateTable();
    void PageSetup();
    void PrinterSetup();

    const StateChoice& Choice() const { return choice_; }
    bool ShowsTotals() const { return blnTL_; }

    QWidget* CoolBar1;
    QToolBar* Toolbar1;
    std::array<QAction*, 9> Buttons{};   // 1..8
    std::array<QAction*, 5> Units{};     // my, msy, mby, mqy, mwy
    QWidget* Picture1;
    QLabel* Labeltitle;
    QLabel* lblYear;
    QLabel* Labelcur;
    QLabel* LblDept;
    QComboBox* CmbDept;
    DataTable* dt1;
    TableTitle* title;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Layout();
    void SetupStateColumns();

    StateChoice choice_;
    bool blnTL_ = false;
    bool blnMD_ = false;
    bool building_ = false;
    QString warned_;   // the date range last reported as incomplete
    int logId_ = -1;
};

}  // namespace zcgl
