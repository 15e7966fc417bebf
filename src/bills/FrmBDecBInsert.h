#pragma once
#include <QDialog>
#include <QHash>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace zcgl {

class FlexGrid;

// 增加减少单明细: ticks the cards of one department, still in service and on no decrease
// bill, class by class, for the decrease bill.
class FrmBDecBInsert : public QDialog {
    Q_OBJECT
public:
    explicit FrmBDecBInsert(QWidget* parent = nullptr);

    QString Dept_Id;
    QString dept_name;     // in: the bill's department name; out: the department item
    QStringList OnBill;    // the cards already on the bill
    QStringList CardList;  // out: the ticked cards, in list order
    bool IsOk = false;

    QComboBox* CboDept;
    QComboBox* CboType;
    FlexGrid* VSFlexGrid1;
    QToolBar* Toolbar1;
    QStatusBar* StatusBar1;
    QAction* Command(const QString& name) const { return actions_.value(name); }

    void Load();
    void LoadCards();
    QStringList BuildCardList() const;
    bool Checked(int row) const;
    void SetChecked(int row, bool on);
    // A click on a cell: column 0 of a card row turns its tick over.
    void CellClick(int row, int col);
    void MnuFile_Save();
    void MnuFile_Exit();
    void MnuEdit_SelectAll(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QHash<QString, QAction*> actions_;
    QMenuBar* menuBar_;
    QLabel* deptLabel_;
    QLabel* typeLabel_;
    bool loading_ = false;
};

}  // namespace zcgl
