#pragma once
#include <QRect>

class QWidget;

namespace zcgl {

// Where a control lies in twips: as PlaceTwips placed it, while it still lies there, else
// its pixel geometry in twips.
QRect TwipsGeometry(const QWidget* w);

}  // namespace zcgl
