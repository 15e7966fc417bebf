#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace zcgl {

// Depreciation methods by list index of the method box.
inline const QStringList DeprMethods = {
    QStringLiteral("平均年限法"), QStringLiteral("工作量法"), QStringLiteral("年数总和法"),
    QStringLiteral("双倍余额递减法"), QStringLiteral("不计提折旧"),
};
enum DeprMethod { StraightLine = 0, Workload = 1, SumOfYears = 2, DoubleDeclining = 3, NoDepr = 4 };

// Grid columns by key, in display order.
inline const QStringList AttKeys = {"att_name", "att_type", "att_source", "att_unit", "att_amt", "att_price", "att_money"};
inline const QStringList RepairKeys = {"repair_date", "out_unit", "rec_unit", "reno_money", "change_money",
                                       "repair_money", "operator"};
using GridRows = std::vector<QStringList>;   // one list of cell texts per data row, by key order

// A grid row's line: the stored row it shows (its rowid; none for a row the user added) and
// the columns the user edited of it, with those derived from them.
struct RowLine {
    QVariant key;
    QSet<QString> edited;
};
using RowLines = std::vector<RowLine>;   // by data row, beside GridRows; rows past them are new

// What the card editor's fields hold, as texts: the data routines read and write this, the
// window copies it to and from its controls. Dates are "yyyy-mm-dd" or "" when empty.
struct CardForm {
    QString card, cardCode, classCode, className;
    QString name, eType, unit, num, dj, je;
    QString addType, dept, used, place;       // dept: the item text "code name"
    QString jkDate, rzDate, qyDate, bfDate;
    QString user, manager, operatorName;
    QString value0, monthValue, dec0, ljDec, zjValue, czl, cz;
    int method = 0;                           // -1: none chosen
    QString year, month, lnum, znum, zjUnit, numUnit;
    bool djVisible = true;
    GridRows att, repair;
    RowLines attLines, repairLines;
    // A stored card's save writes only what was edited: the fix_card columns whose boxes the
    // user typed in since the card was loaded or saved, with those a step derived from them,
    // and every column whose field no longer reads as `loaded` does. Without `loaded` the
    // form is a whole card and each of its columns counts as edited.
    QSet<QString> edited;
    std::shared_ptr<const CardForm> loaded;
};

// Where a failed check leaves the user: the control, the tab, and for a grid cell its row.
struct CheckFailure {
    QString focus;
    int tab = 0;
    int row = -1;
};

}  // namespace zcgl
