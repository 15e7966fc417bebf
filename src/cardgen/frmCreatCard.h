#pragma once
#include <QDialog>

#include "cardgen/BillCards.h"
#include "common/WindowMonth.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace zcgl {

class FlexGrid;

// "生成固定资产卡片": cards from the uncarded lines of one kind of bill. The caller sets the
// property BillType ("增加单", "基建单", "自制单") before showing it and reads IsOk after.
class frmCreatCard : public QDialog {
    Q_OBJECT
public:
    explicit frmCreatCard(QWidget* parent = nullptr);

    // Check, then generate; IsOk and the window hides when the run was committed.
    void MnuFile_Save();
    void MnuFile_Exit();
    void MnuEdit_SelectAll() { setAllTicks(QStringLiteral("True")); }
    void MnuEdit_ClearAll() { setAllTicks(QStringLiteral("False")); }
    void VSFlexGrid1_Click();
    // A common value into the selected line rows.
    void applyToSelection(int col, const QString& value);

    FlexGrid* grid() const { return VSFlexGrid1; }
    BillRows Rows() const;
    int LineCount() const { return lineCount_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void FillCommonLists();
    void SetUpForBillType();
    void setAllTicks(const QString& tick);
    void fillGrid(const BillRows& rows);
    bool cellEditable(int row, int col) const;

    QMenuBar* menuBar_;
    QToolBar* Toolbar1;
    QAction* saveAction_;
    QAction* selectAllAction_;
    QAction* clearAllAction_;
    QLabel* labelDept_;
    QComboBox* cboUsed;
    QComboBox* CboSource;
    QComboBox* cboDept;
    FlexGrid* VSFlexGrid1;
    QStatusBar* StatusBar1;
    QLabel* statusPanel_;
    BillKind kind_ = BillKind::Add;
    const WindowMonth shownMonth_;
    bool hasSelfBuiltType_ = false;
    int lineCount_ = 0;
    bool loaded_ = false;
};

}  // namespace zcgl
