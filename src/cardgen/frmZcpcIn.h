#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "cardgen/CensusCards.h"
#include "cardgen/CensusSource.h"
#include "common/WindowMonth.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zcgl {

class FlexGrid;
class frmZcpcInEdit;
class frmZcpcInProc;

// "导入资产清查初始卡片": stages the census assets of a census unit and makes initial cards
// of the ticked rows.
class frmZcpcIn : public QWidget {
    Q_OBJECT
public:
    explicit frmZcpcIn(QWidget* parent = nullptr);
    ~frmZcpcIn() override;

    // Load's work: the grid lists, the census file and its units. Tests give the source.
    void Form_Load();
    // Opens the census file under the progress window and lists its units.
    void OpenCensus(std::unique_ptr<MdbCensusSource> file);
    void LoadUnits(std::unique_ptr<CensusSource> source);

    void CboUnit_Click();
    void Command1_Click();   // 生成卡片
    void Command2_Click();   // 批量修改
    void Command3_Click() { close(); }
    void Command4_Click();   // 全 消
    void Command5_Click();   // 全 选
    void VfgSj_Click();

    bool FetchCensusAssets();   // false when refused: nothing of the unit was staged
    void ListCensusRows();
    QString UnitCode() const;
    CensusRows Rows() const;
    // The highlighted data rows, as indices into Rows(), top to bottom.
    std::vector<int> SelectedDataRows() const;

    FlexGrid* VfgSj;
    QComboBox* CboUnit;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setRows(CensusRows rows);
    bool readCensus(const QString& what, const QString& label, const std::function<void(frmZcpcInProc*)>& work);
    void setTicks(bool tick);

    QLabel* Label1;
    std::unique_ptr<CensusSource> source_;
    QPointer<frmZcpcInEdit> edit_;
    bool busy_ = false;   // a fetch or a card run is in progress
    const WindowMonth shownMonth_;
    bool loaded_ = false;
};

}  // namespace zcgl
