#pragma once
#include "stats/StatWindow.h"

namespace zcgl {

// "资产情况表": the situation table of the own unit, its affiliated units and, for a
// summarising unit, its subordinates.
class FrmTjZcQk : public StatWindow {
    Q_OBJECT
public:
    explicit FrmTjZcQk(QWidget* parent = nullptr);

    void InitZcQkGrid() { InitGrid(); }
    void LoadZcQkUnits() { LoadUnits(); }
    void LoadBjZcQk(const QString& unitCode) { LoadBj(unitCode); }
    bool CheckZcQk() { return CheckBj(); }
    void SaveBjZcQk() { SaveBj(); }
    void LoadXjZcQk() { LoadXj(); }
    void SaveXjZcQk() { SaveXj(); }
    void AddZcQkUnit() { AddUnit(); }
    void DelZcQkUnit() { DelUnit(); }
    void PrintZcQk(int kind) { Print(kind); }
    // The statistics package of a year; other windows send through it with their own year.
    static void DoSend(const QString& year);
    void DoRecive() { Receive(); }
};

}  // namespace zcgl
