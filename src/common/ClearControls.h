#pragma once

class QWidget;

namespace zcgl {

// Empties every text box, combo box (no item selected), date box and check box of the
// window; other controls keep their state.
void ClearControls(QWidget* window);

}  // namespace zcgl
