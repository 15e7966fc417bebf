/*
 * Defines the sign-in state as plain globals; until assigned, the texts are empty and BizDate is
 * null.
 */
#include "shell/LoginState.h"

namespace zcgl {

QString CurUserId;
QString CurUserName;
QString CurCopyId;
QString CurYear;
QString CurMonth;
QDate BizDate;
int StartYear = 0;
QString StartMonth;
QString CopyDataFile;
QString CopyName;
QString CopyType;
bool OwnIsTraUnit = false;
QString OwnUnitCode;
QString OwnUnitName;
int ContinuousAdd = 0;

}  // namespace zcgl
