#pragma once
#include <memory>
#include <optional>

#include "stats/StatRows.h"
#include "stats/StatSheetFrame.h"
#include "stats/StatSubordinates.h"

namespace zcgl {

// The window both statistics tables share: page 0 with the unit list, 汇总 and the entry
// grid, page 1 with the region and key lists and the subordinates' grid, on the statistics
// frame. What differs between the tables comes from their StatTable.
class StatWindow : public StatSheetFrame {
    Q_OBJECT
public:
    StatWindow(const stats::StatTable& table, const QString& name, QWidget* parent = nullptr);
    ~StatWindow() override;

    void InitGrid();
    void LoadUnits();
    void LoadBj(const QString& unitCode);
    bool CheckBj();
    void SaveBj();
    void LoadXj();
    void SaveXj();
    // 保存: every grid with unsaved edits, the entry grid first.
    void Save();
    void AddUnit();
    void DelUnit();
    void CmdSum_Click();
    void GetCard();
    void Print(int kind);   // 0 print, 1 preview, 2 export, 3 page set-up
    void ShowLog();
    void Send();
    void Receive();
    void Toolbar1_ButtonClick(const QString& key) override;

    std::optional<stats::UnitLine> CurrentUnit() const;
    FlexGrid* VfgUnit() const { return vfgUnit_; }
    FlexGrid* VfgBj() const { return vfgBj_; }
    FlexGrid* VfgXj() const { return vfgXj_; }
    QComboBox* CboSheng() const { return cboSheng_; }
    QComboBox* CboShi() const { return cboShi_; }
    QComboBox* CboKey() const { return cboKey_; }
    QTabWidget* SSTab1() const { return ssTab1_; }
    const stats::SubordinatesPage& Page() const { return page_; }
    // The entry grid's cell of a line and digit.
    int BjRow(int line) const { return line + 1; }
    int BjCol(int digit) const { return firstDigitCol_ + digit - 1; }
    bool BjLocked(int row, int col) const;

protected:
    void PrintSheet(int mode) override { Print(mode); }

private:
    const stats::StatTable& table_;
    QList<stats::Figures> bjValues() const;
    void setBjCell(int row, int col, const QString& text);
    void bjTotal(int row);
    void lockBj(int row, int col, bool locked);
    void fillXj();
    void updateSave();
    void saveBjGrid();
    void saveXjGrid();
    void SSTab1_Click(int tab);
    void CboSheng_Click();
    void CboYear_Click();
    void unitRowChanged();
    void renewPrint();
    int xjFirstCell() const { return table_.stems.size() > 1 ? 3 : 4; }

    QTabWidget* ssTab1_;
    FlexGrid* vfgUnit_;
    FlexGrid* vfgBj_;
    FlexGrid* vfgXj_;
    QPushButton* cmdSum_;
    QLabel* lblSheng_;
    QLabel* lblShi_;
    QComboBox* cboSheng_;
    QComboBox* cboShi_;
    QComboBox* cboKey_;
    stats::SubordinatesPage page_;
    std::unique_ptr<ClsCellPrint> print_;
    int firstDigitCol_;
    int level_;
    bool busy_ = false;
    bool bjDirty_ = false;
    bool xjDirty_ = false;
    QString before_;
};

}  // namespace zcgl
