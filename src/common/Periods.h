#pragma once
#include <QDate>
#include <QString>

namespace zcgl {

// Questions about the accounting calendar (acc_periods) of the open account set. A month
// or date the calendar does not hold reads as closed.

// The month after the month as two-digit text; "99" after 12, which no row carries.
QString NextMonthText(const QString& month);
void NextPeriod(int year, const QString& month, int& nextYear, QString& nextMonth);
// First and last day ("yyyy-mm-dd") of the month, found by its value ("5" and "05" alike);
// both empty when the calendar has no such month.
void GetPeriodDates(const QString& year, const QString& month, QString& firstDay, QString& lastDay);
QString MonthText(const QDate& date);
// The closed flag of a month ("MM", matched exactly) or, when the second argument is longer
// than two characters, of the month holding that date. Kind 'P' posting, 'F' assets,
// 'S' payroll (either case); any other kind, or no row, reads as closed.
bool PeriodFlag(const QString& year, const QString& monthOrDate, const QString& kind);
// Whether the asset books closed any month not before the first month, in any year.
bool AnyFixClosed();
bool InCurPeriod(const QString& dateText);
// Rewrites the date to "yyyy-mm-dd"; true when the month holding it is closed for assets
// or no month holds it.
bool IsFixClosedAt(QString& dateText);
// Whether the current month ends a depreciation allocation cycle of that many months.
bool IsCycleEndMonth(int cycleMonths);
// The month ("MM") holding the date, "0" when no month does, empty for a text that is no date.
QString GetPeriodOfDate(const QString& dateText);
// The date a new bill proposes: today when it lies in the open (current) period, else the
// business date when that does, else the open period's day nearest to today; today when the
// calendar lacks the current period.
QDate NewBillDate(const QDate& today = QDate::currentDate());
// What the sign-in says of a business date outside the open period; empty when it lies in
// it, when it is no date, or when the calendar lacks the current period.
QString BizDateWarning(const QDate& bizDate);
// Marks the depreciation of the current and every later period as due again; joins the
// caller's transaction.
void MarkDeprDue();

// Several workstations share one data file, and each session keeps the month it signed in
// to. Every routine that writes books calls RequireFilePeriod inside its own transaction,
// before its first write: when another workstation has closed or reopened a month since,
// the data file's open month becomes the session's and PeriodMoved is thrown, so the
// caller rolls back, writes nothing and shows ReportPeriodMoved's one message.
struct PeriodMoved {};
void RequireFilePeriod();
extern const QString PeriodMovedText;   // %1 year, %2 month: the file's open month
void ReportPeriodMoved();
// Before a window's own checks of dates against the open month: false, once the moved month
// is said, when another workstation closed or reopened a month since; its checks would
// otherwise judge by the stale month and contradict each other. As a WindowMonth made now.
bool FilePeriodHolds();

}  // namespace zcgl
