#pragma once
#include <QMainWindow>
#include <memory>
#include <vector>

#include "unitreports/CardPackage.h"

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QTreeWidget;

namespace zcgl {

class ClsCellPrint;
class FlexGrid;

// The card lists of the own unit and the units under it ("本级"), and the collected lists
// received from below ("汇总资产"), with their totals, class filter, pictures, collect, send
// and receive.
class FrmCardAll : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmCardAll(QWidget* parent = nullptr);
    ~FrmCardAll() override;

    void InitCardGrid();
    void LoadCardUnits();
    void ShowUnitCards(const QString& unitCode, bool own);
    void ShowCardTotals();
    void CboType_Click();
    void SortCards(int col);
    void CollectCards();        // 汇总
    void SendUnitCards();
    void ReceiveCards();
    void ShowPictures();        // 图象
    void PrintCardList(int mode);
    void ToggleUnitPane();
    void Toolbar1_ButtonClick(const QString& key);

    QTabWidget* STbUnit() const { return stbUnit_; }
    QTreeWidget* MSGUnit() const { return msgUnit_; }
    QTreeWidget* MSGXjUnit() const { return msgXjUnit_; }
    QComboBox* CboType() const { return cboType_; }
    QLabel* LblGs() const { return lblGs_; }
    FlexGrid* VfgSJ() const { return vfgSJ_; }
    QAction* Button(const QString& key) const;
    int CardRows() const;   // card rows shown, the totals row not counted

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillTree(QTreeWidget* tree, const QString& sql, const QVariantList& params);
    void showRows();
    void removeTotals();
    void tabChanged(int tab);
    QString currentUnit(const QTreeWidget* tree) const;

    QSplitter* splitter_;
    QTabWidget* stbUnit_;
    QTreeWidget* msgUnit_;
    QTreeWidget* msgXjUnit_;
    QComboBox* cboType_;
    QLabel* lblGs_;
    FlexGrid* vfgSJ_;
    std::unique_ptr<ClsCellPrint> print_;
    std::vector<CardListRow> rows_;
    QString comboTag_;
    int logId_ = -1;
};

}  // namespace zcgl
