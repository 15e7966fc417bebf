#pragma once
#include <QDialog>
#include <QList>
#include <memory>

#include "unitreports/ChangeTable.h"

class QAction;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace zcgl {

class CellView;
class DataTable;
class TableTitle;
struct RepEntry;

// The unit change reports: units, years and reports on the left; the header fields and the
// change table on the right; build, save, reset, delete, print, send, receive and summing.
class frmQUnitRep : public QDialog {
    Q_OBJECT
public:
    explicit frmQUnitRep(QWidget* parent = nullptr);
    ~frmQUnitRep() override;

    void LoadRepRoot();
    void LoadAllRepUnits();
    void LoadRepNodes(const QString& folder, const QString& key);
    // A click on the node of the key, as the user makes it; false when a save asked for failed.
    bool tvUnit_NodeClick(const QString& key);
    void OpenUnitRep(const QString& path);
    void ClearUnitRep();
    bool SaveUnitRep(bool reselect);
    void BuildRep();                       // 增加
    void ResetRep();                       // 重填
    void DeleteRep();
    void SendRep();
    void ReceiveRep();
    void CountRep();                       // 汇总
    // The chosen reports summed into the own unit's table; nothing changes when none was found.
    void SumChosenReps(const QList<RepEntry>& chosen);
    void PrintRep(bool preview);
    void PageSetup();
    void RestoreTemplate();                // 恢复模板
    void SaveRepWidths();
    void LoadRepWidths();
    // Typing a value into the table; refused while the unit name is empty.
    bool EditRepCell(int row, int col, double value);
    void Toolbar1_ButtonClick(const QString& key);

    QTreeWidget* tvUnit() const { return tvUnit_; }
    QTreeWidgetItem* Node(const QString& key) const;
    DataTable* dt1() const { return dt1_; }
    QLineEdit* txtUnitName() const { return txtUnitName_; }
    QDateEdit* dwRepDate() const { return dwRepDate_; }
    QLineEdit* txtRepId() const { return txtRepId_; }
    QLineEdit* txtUM() const { return txtUM_; }
    QLineEdit* txtAM() const { return txtAM_; }
    QLineEdit* txtFM() const { return txtFM_; }
    QLineEdit* txtZbr() const { return txtZbr_; }
    QAction* Button(const QString& key) const;
    bool Modified() const;
    QString CurrentUnit() const { return unitCode_; }
    QString CurrentReport() const { return reportPath_; }
    const ChangeTable& Table() const { return table_; }
    RepHeader Header() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc closes as 退出 does, through the save question.
    void reject() override;

private:
    void setModified(bool on);
    void showHeader(const RepHeader& header);
    void showTable();
    void selectNode(const QString& key);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text);
    void removeBelow(const QString& key);
    void currentNodeChanged(QTreeWidgetItem* now, QTreeWidgetItem* before);
    void editCell(int row, int col);
    bool federation() const;

    QAction* save_ = nullptr;
    QTreeWidget* tvUnit_;
    QSplitter* splitter_;
    QGroupBox* fraInfo_;
    QLineEdit* txtUnitName_;
    QDateEdit* dwRepDate_;
    QLineEdit* txtRepId_;
    QLineEdit *txtUM_, *txtAM_, *txtFM_, *txtZbr_;
    DataTable* dt1_;
    TableTitle* title_;
    std::unique_ptr<CellView> cell_;
    ChangeTable table_;
    QString unitCode_, reportPath_, selectedKey_;
    QString treeTag_, fieldTag_, tableTag_;
    bool widthsChanged_ = false;
    int logId_ = -1, logId2_ = -1;
};

}  // namespace zcgl
