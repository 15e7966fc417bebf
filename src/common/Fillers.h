#pragma once
#include <QString>

#include "platform/Database.h"

class QComboBox;
class QListWidget;

namespace zcgl {

// Code lists show item texts: the code, one blank, the name.

// Clears the combo and fills it from "SELECT codeColumn, nameColumn FROM table [where
// condition] ORDER BY codeColumn" (the condition's values bound from params). With select,
// the last row whose trimmed code equals the trimmed code is selected, else the first item;
// without it nothing is. A Null code or name reads as empty text.
void FillCodeCombo(const QString& code, QComboBox* combo, const QString& codeColumn, const QString& nameColumn,
                   const QString& table, const QString& condition, bool select, bool blankItem, bool showCode,
                   const Params& params = {});
// The same with "SELECT distinct".
void FillComboFromTable(const QString& code, QComboBox* combo, const QString& codeColumn,
                        const QString& nameColumn, const QString& table, const QString& condition, bool select,
                        bool blankItem, bool showCode, const Params& params = {});
// The same with the names alone as items.
void FillNameCombo(const QString& code, QComboBox* combo, const QString& codeColumn, const QString& nameColumn,
                   const QString& table, const QString& condition, bool select, bool blankItem,
                   const Params& params = {});

// Clears the control and adds the trimmed column of every row, read on the data file or
// on the system database.
void FillListFromSql(QComboBox* combo, const QString& column, const QString& table, const QString& condition,
                     bool onDataFile, const QString& orderClause, const Params& params = {});
void FillListFromSql(QListWidget* list, const QString& column, const QString& table, const QString& condition,
                     bool onDataFile, const QString& orderClause, const Params& params = {});

// Months from StartMonth to 12, showing CurMonth.
void FillMonthCombo(QComboBox* combo);
// Years from StartYear to CurYear.
void FillYearCombo(QComboBox* combo);
// Every period "yyyy.MM" from the start period to the current one.
void FillPeriodCombo(QComboBox* combo);
// The months ("MM") of the year that lie between the start and the current period.
void FillYearMonthCombo(int year, QComboBox* combo);

// Selects the first item whose code part equals the code exactly; none when no item does.
void SelectComboByCode(QComboBox* combo, const QString& code);
// The text before the first blank, trimmed; the whole text when it has no blank.
QString CodeOfItem(const QString& item);
// The text after the first blank, untrimmed; the whole text when it has no blank.
QString NameOfItem(const QString& item);
// Whether an item of a unit list is a name alone rather than a unit code (six digits or
// more) with its name: a unit outside the unit list is given so, blanks and all.
bool IsFreeUnitName(const QString& item);

}  // namespace zcgl
