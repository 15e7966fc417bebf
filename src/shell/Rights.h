#pragma once
#include <QString>

class QWidget;

namespace zcgl {

// The function id of the most recent right check, whatever its outcome.
extern QString CurFunId;
// True while the window being opened is read-only for the signed-in user.
extern bool ReadOnlyForm;

// True when userfuns grants `right` ("IsRead" or "IsWrite") to the user on the function in
// the open account set (-1 grants; any other value does not).
bool HasRight(const QString& userId, const QString& funId, const QString& right, bool showMessage);

// Locks the window's data controls when the signed-in user may not write on `funId`; a
// window passes the id it was opened with, so another window's later check cannot change
// the answer.
void LockIfReadOnly(QWidget* form, const QString& funId);
// Locks (true) or unlocks (false) every data control of the window: text and combo boxes
// become read-only, date, check, option and up-down controls disabled, editable grids not
// editable. Unlocking puts back the state a control had before it was locked.
void LockControls(QWidget* form, bool lock);

}  // namespace zcgl
