#pragma once
#include <QString>

namespace zcgl {

// The asset state of the open account set, loaded after sign-in and by the options wizard.
extern bool DeprOn;             // depreciation is computed (fix_copys.ifdec)
extern bool FirstStart;         // the asset books are not yet set up (copys.iffirstgd)
extern QString FixStartDate;    // books' start date once started, else the current period's first day
extern bool CardManualNo;       // asset numbers are typed by hand
extern int CardNoType;          // 0 serial, 1 class code + serial, 2 department code + serial
extern int CardNoLen;           // digits of the asset number's serial
extern int DeprCycleMonths;     // depreciation allocation cycle

// Display formats.
extern QString MoneyFormat;
extern QString PriceFormat;
extern QString QtyFormat;
extern QString GridMoneyFormat;
extern QString GridMoneyFormat2;

// Makes sure the asset settings row exists (created with the first month of the account
// set, in one transaction) and loads FixStartDate and the code structures. Reads CurYear,
// CurMonth and StartMonth as sign-in set them.
void InitFixCopy();
// CardManualNo, CardNoType and CardNoLen from the settings row; unchanged without one.
void LoadCardNoSettings();
// The display formats, with the decimals of copysys (unit price 2, quantity 4 by default).
void SetNumFormats();

}  // namespace zcgl
