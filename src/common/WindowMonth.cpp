/*
 * Ties a window's entries to the month in which it opened, and tells the user why when a write can
 * no longer go into that month.
 */
#include "common/WindowMonth.h"

#include "common/Periods.h"
#include "platform/Dialogs.h"
#include "platform/VbConvert.h"
#include "shell/LoginState.h"

namespace zcgl {

WindowMonth::WindowMonth() : year_(int(Val(CurYear))), month_(int(Val(CurMonth))) {}

bool WindowMonth::Holds(const BooksMonth& month) const
{
    try {
        RequireFilePeriod();
    } catch (const PeriodMoved&) {
        // A moved period matters only if it differs from this window's month.
        if (int(Val(CurYear)) != year_ || int(Val(CurMonth)) != month_) {
            ReportPeriodMoved();
            return false;
        }
    }
    try {
        RequireBooksMonth(month);
    } catch (const WriteRefusal& refusal) {
        MsgBox(refusal.text, vbOKOnly + vbExclamation, refusal.title);
        return false;
    }
    return true;
}

}  // namespace zcgl
