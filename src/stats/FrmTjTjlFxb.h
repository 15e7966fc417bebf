#pragma once
#include <memory>

#include "stats/StatSheetFrame.h"

namespace zcgl {

class ClsCellPrint;

// "统计率分析表": per unit one level below the own unit, how many existing units each level
// has and what share of them the statistics count, by kind.
class FrmTjTjlFxb : public StatSheetFrame {
    Q_OBJECT
public:
    explicit FrmTjTjlFxb(QWidget* parent = nullptr);
    ~FrmTjTjlFxb() override;

    void InitTjlFxbGrid();
    void LoadTjlFxb();
    void PrintTjlFxb(int mode);
    FlexGrid* VfgSj() const { return vfgSj_; }

protected:
    void PrintSheet(int mode) override { PrintTjlFxb(mode); }

private:
    FlexGrid* vfgSj_;
    std::unique_ptr<ClsCellPrint> print_;
};

}  // namespace zcgl
