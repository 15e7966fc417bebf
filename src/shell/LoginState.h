#pragma once
#include <QDate>
#include <QString>

namespace zcgl {

// Who is signed in to which account set, and when; set at sign-in and re-login, read by
// every window.
extern QString CurUserId;
extern QString CurUserName;
extern QString CurCopyId;
extern QString CurYear;       // four digits
extern QString CurMonth;      // two digits
extern QDate BizDate;
extern int StartYear;
extern QString StartMonth;    // two digits
extern QString CopyDataFile;
extern QString CopyName;
extern QString CopyType;
extern bool OwnIsTraUnit;
extern QString OwnUnitCode;
extern QString OwnUnitName;
extern int ContinuousAdd;     // 1: a saved bill or card starts the next new one at once

}  // namespace zcgl
