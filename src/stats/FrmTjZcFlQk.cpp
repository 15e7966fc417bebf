/*
 * Passes the asset class table's definition to the shared statistics window.
 */
#include "stats/FrmTjZcFlQk.h"

namespace zcgl {

FrmTjZcFlQk::FrmTjZcFlQk(QWidget* parent) : StatWindow(stats::ZcFlQkTable(), QStringLiteral("FrmTjZcFlQk"), parent)
{
}

}  // namespace zcgl
