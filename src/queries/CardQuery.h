#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zcgl {

// What the card query conditions dialog holds, as the user left it. Texts are the
// controls' texts; the combos give the chosen item's text ("" for the blank item or none).
struct CardQueryFields {
    QString fixType;                 // "code name" item of the class list
    QString cardCode1, cardCode2;    // card numbers
    QString card1, card2;            // asset numbers
    QString decMethod, name, model, unit, keeper, place, manager, operatorName;
    QString accDate1, accDate2, startDate1, startDate2;
    QString used;                    // use state
    QString dept;                    // "code name" item of the department list
    QString value1, value2;          // value at entry
    enum Change { Add = 0, Decrease = 1, ValueChange = 2 } change = Add;
    QString way;                     // change way
    QString changeDate1, changeDate2;
};

// A field the user must correct before the conditions can be used.
struct CardQueryFault {
    QString control;   // objectName of the control that gets the focus
    QString message;
};

// Dates are checked in the order txtdate1, txtdate2, DateW1..DateW4 ("日期错误！"), then
// the two value boxes, which must hold numbers.
std::optional<CardQueryFault> CheckCardQuery(const CardQueryFields& f);

// The condition text: one " and ..." clause per field that is set, values quoted by the
// one quoting helper; "" when nothing is set. Dates and values must have passed the check.
// The value-change clauses come as one "exists" over the card's value-change rows.
QString BuildCardWhere(const CardQueryFields& f);

// The conditions dialog's check: whether any card with a department row and a class row
// (and, for value changes, a value-change row meeting the change clauses) meets the text.
bool AnyCardMatches(const QString& where, bool valueChange);

// The ways listed for an option: the change ways of flag 'a' or 'd', or the two
// value-change ways.
QStringList ChangeWays(CardQueryFields::Change change);

// The result list's columns.
constexpr int CardResultColumns = 18;
const QStringList& CardResultHeadings();
const QList<int>& CardResultWidths();   // twips

struct CardQueryResult {
    std::vector<QStringList> rows;   // one per card, then the "合计" row
    int count = 0;                   // cards listed
};

// The cards that meet the condition text, one row each in asset-number order, with the
// totals row.
QString CardResultSql(const QString& where);
CardQueryResult LoadCardQuery(const QString& where);

// An amount as "##,##0.00" shows it: "12,345.60".
QString AmountText(double value);
// "5年0月" from a life of 60 months.
QString LifeText(int months);
// The card editor's mode for a result row: "S" for a decreased card, else "A".
QString CardModeOfRow(const QStringList& row);

}  // namespace zcgl
