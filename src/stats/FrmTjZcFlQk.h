#pragma once
#include "stats/StatWindow.h"

namespace zcgl {

// "资产分类情况表": eleven asset classes by level, entered, taken from the cards, summed
// and corrected like the situation table.
class FrmTjZcFlQk : public StatWindow {
    Q_OBJECT
public:
    explicit FrmTjZcFlQk(QWidget* parent = nullptr);

    void InitZcFlQkGrid() { InitGrid(); }
    void LoadZcFlQkUnits() { LoadUnits(); }
    void LoadBjZcFlQk(const QString& unitCode) { LoadBj(unitCode); }
    bool CheckZcFlQk() { return CheckBj(); }
    void SaveBjZcFlQk() { SaveBj(); }
    void AddZcFlQkUnit() { AddUnit(); }
    void DelZcFlQkUnit() { DelUnit(); }
    void SendZcFlQk() { Send(); }
    void ReceiveZcFlQk() { Receive(); }
    void SumZcFlQk() { CmdSum_Click(); }
    void GetCardZcFl() { GetCard(); }
    void LoadXjZcFlQk() { LoadXj(); }
    void SaveXjZcFlQk() { SaveXj(); }
    void PrintZcFlQk(int mode) { Print(mode); }
};

}  // namespace zcgl
