/*
 * Fills combo boxes and list widgets from query rows and from the range of periods, and takes item
 * texts apart again. The code-and-name fillers differ only in their select word and item text and
 * end in FillCombo, while the two plain list fillers share FillFromSql. Table, column and
 * condition texts are joined into the statement as they are given, so a value belongs in params
 * and not in the condition. The period fillers read the start and current period when called, so a
 * combo filled earlier keeps its old range until it is filled again.
 */
#include "common/Fillers.h"

#include <QComboBox>
#include <QListWidget>

#include "common/Formatting.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

// Callers pass the bare condition; the keyword is added here only when there is one, so an empty
// condition reads the whole table.
QString WhereClause(const QString& condition)
{
    return condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition;
}

enum class ItemText { CodeAndName, Name };

// The loop reads fields by position, so the code column has to stay first in the statement and the
// name second.
void FillCombo(const QString& selectWord, const QString& code, QComboBox* combo, const QString& codeColumn,
               const QString& nameColumn, const QString& table, const QString& condition, bool select,
               bool blankItem, ItemText itemText, const Params& params)
{
    combo->clear();
    if (blankItem)
        combo->addItem(QString());
    Recordset rs;
    DataOpenRsVar(rs,
                  selectWord + codeColumn + "," + nameColumn + " FROM " + table + WhereClause(condition) +
                      " ORDER BY " + codeColumn,
                  params);
    const QString wanted = TrimBlanks(code);
    int matched = -1;
    // The count taken before addItem is the index the new item is about to get, and it includes
    // the blank item: with blankItem, a match in the first row gives 1, not 0.
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString rowCode = rs.Fields(0).toString();
        const QString name = TrimBlanks(rs.Fields(1).toString());
        // A row without a code shows as empty text and is never the one asked for.
        if (!rs.Fields(0).isNull() && TrimBlanks(rowCode) == wanted)
            matched = combo->count();
        combo->addItem(itemText == ItemText::CodeAndName ? rowCode + " " + name : name);
    }
    rs.Close();
    // Without a match, index 0 is the blank item if one was asked for, so an unknown code then
    // shows as blank instead of as the first row. A combo with no items takes the -1 branch.
    if (select && combo->count() > 0)
        combo->setCurrentIndex(matched >= 0 ? matched : 0);
    else
        combo->setCurrentIndex(-1);
}

// The callable hides the kind of control, so the combo and the list share one query loop. A Null
// column still adds an item, with empty text. The order clause is appended as given and so brings
// its own ORDER BY.
template <typename AddItem>
void FillFromSql(AddItem addItem, const QString& column, const QString& table, const QString& condition,
                 bool onDataFile, const QString& orderClause, const Params& params)
{
    const QString sql = "SELECT " + column + " FROM " + table + WhereClause(condition) + " " + orderClause;
    Recordset& rs = onDataFile ? DataOpenRs(sql, params) : SysOpenRs(sql, params);
    for (; !rs.Eof(); rs.MoveNext())
        addItem(TrimBlanks(rs.Fields(0).toString()));
    rs.Close();
}

// A combo's text shows the item it names, or stands alone in an editable combo.
void ShowText(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text, Qt::MatchExactly);
    // findText gives -1 when no item matches, which leaves a fixed combo showing nothing. An
    // editable one keeps its index and takes the text alone.
    if (i >= 0 || !combo->isEditable())
        combo->setCurrentIndex(i);
    else
        combo->setEditText(text);
}

}  // namespace

void FillCodeCombo(const QString& code, QComboBox* combo, const QString& codeColumn, const QString& nameColumn,
                   const QString& table, const QString& condition, bool select, bool blankItem, bool showCode,
                   const Params& params)
{
    FillCombo(QStringLiteral("SELECT "), code, combo, codeColumn, nameColumn, table, condition, select, blankItem,
              showCode ? ItemText::CodeAndName : ItemText::Name, params);
}

void FillComboFromTable(const QString& code, QComboBox* combo, const QString& codeColumn,
                        const QString& nameColumn, const QString& table, const QString& condition, bool select,
                        bool blankItem, bool showCode, const Params& params)
{
    FillCombo(QStringLiteral("SELECT distinct "), code, combo, codeColumn, nameColumn, table, condition, select,
              blankItem, showCode ? ItemText::CodeAndName : ItemText::Name, params);
}

void FillNameCombo(const QString& code, QComboBox* combo, const QString& codeColumn, const QString& nameColumn,
                   const QString& table, const QString& condition, bool select, bool blankItem,
                   const Params& params)
{
    FillCombo(QStringLiteral("SELECT "), code, combo, codeColumn, nameColumn, table, condition, select, blankItem,
              ItemText::Name, params);
}

void FillListFromSql(QComboBox* combo, const QString& column, const QString& table, const QString& condition,
                     bool onDataFile, const QString& orderClause, const Params& params)
{
    combo->clear();
    FillFromSql([combo](const QString& s) { combo->addItem(s); }, column, table, condition, onDataFile,
                orderClause, params);
    // Qt can make the first item added to an empty combo current by itself, so the selection is
    // taken off after the filling, not before.
    combo->setCurrentIndex(-1);
}

void FillListFromSql(QListWidget* list, const QString& column, const QString& table, const QString& condition,
                     bool onDataFile, const QString& orderClause, const Params& params)
{
    list->clear();
    FillFromSql([list](const QString& s) { list->addItem(s); }, column, table, condition, onDataFile, orderClause,
                params);
}

void FillMonthCombo(QComboBox* combo)
{
    combo->clear();
    for (int m = int(Val(StartMonth)); m <= 12; ++m)
        combo->addItem(Format(m, QStringLiteral("00")));
    // In a later year CurMonth may lie before StartMonth, for instance "02" with a start of "04".
    // No item matches then, and ShowText decides by whether the combo is editable.
    ShowText(combo, CurMonth);
}

void FillYearCombo(QComboBox* combo)
{
    combo->clear();
    for (int y = StartYear; y <= int(Val(CurYear)); ++y)
        combo->addItem(QString::number(y));
}

// Only the first and the last year are cut short; the years between run from 1 to 12. A start of
// 2023.11 and a current period of 2024.02 give 2023.11, 2023.12, 2024.01 and 2024.02. When both
// fall in one year, both limits apply to it.
void FillPeriodCombo(QComboBox* combo)
{
    combo->clear();
    const int curYear = int(Val(CurYear));
    for (int y = StartYear; y <= curYear; ++y) {
        const int first = y == StartYear ? int(Val(StartMonth)) : 1;
        const int last = y == curYear ? int(Val(CurMonth)) : 12;
        for (int m = first; m <= last; ++m)
            combo->addItem(QString::number(y) + "." + Format(m, QStringLiteral("00")));
    }
}

// The limits are chosen by equality with the start and the current year, so the caller passes a
// year within that range; any other year would list all twelve months.
void FillYearMonthCombo(int year, QComboBox* combo)
{
    const int first = year == StartYear ? int(Val(StartMonth)) : 1;
    const int last = year == int(Val(CurYear)) ? int(Val(CurMonth)) : 12;
    combo->clear();
    for (int m = first; m <= last; ++m)
        combo->addItem(Format(m, QStringLiteral("00")));
}

// The comparison heeds case, and the code is not trimmed first. An empty code selects the first
// blank item, since the code part of an empty text is empty too.
void SelectComboByCode(QComboBox* combo, const QString& code)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (CodeOfItem(combo->itemText(i)) == code) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

QString CodeOfItem(const QString& item)
{
    const qsizetype blank = item.indexOf(QLatin1Char(' '));
    // For "01 Cash" the blank is at 2, so left(3) gives "01 " and the trim leaves "01". An item
    // that begins with a blank has an empty code part.
    return blank < 0 ? item : TrimBlanks(item.left(blank + 1));
}

QString NameOfItem(const QString& item)
{
    const qsizetype blank = item.indexOf(QLatin1Char(' '));
    return blank < 0 ? item : item.mid(blank + 1);
}

// "100101 Office" has a code of six digits and is no free name; "12345 Office" is one because five
// digits are too few, and "Office 5" because of its letters. Only the digits 0 to 9 count, so
// full-width digits also make a free name.
bool IsFreeUnitName(const QString& item)
{
    const QString code = CodeOfItem(item);
    if (code.size() < 6)
        return true;
    for (QChar c : code)
        if (c < u'0' || c > u'9')
            return true;
    return false;
}

}  // namespace zcgl
