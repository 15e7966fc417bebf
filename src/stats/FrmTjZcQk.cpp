/*
 * Opens the shared statistics window on the situation table and sends a year's package, showing a
 * database error instead of passing it on.
 */
#include "stats/FrmTjZcQk.h"

#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "stats/StatExchange.h"

namespace zcgl {

FrmTjZcQk::FrmTjZcQk(QWidget* parent) : StatWindow(stats::ZcQkTable(), QStringLiteral("FrmTjZcQk"), parent) {}

void FrmTjZcQk::DoSend(const QString& year)
{
    try {
        stats::DoSend(year);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

}  // namespace zcgl
