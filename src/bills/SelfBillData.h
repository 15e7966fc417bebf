#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "bills/BillData.h"

namespace zcgl {

// The self-made asset report: one BSelfAssetIn row a report, held as the texts of its
// columns by column name.
struct SelfBill : QMap<QString, QString> {
    BillStamp stamp;   // as read; empty for a new report
    RowEdits edits;    // what the window's user edited of a stored report, by column
};

const BillTables& SelfBillTables();

enum class SelfKind { Text, Number, Date };
struct SelfColumn {
    QString column;
    SelfKind kind;
    QString control;   // the window's field that feeds it
    QString caption;   // for a number past its limit
};
// The columns in the order a save writes them.
const QList<SelfColumn>& SelfBillColumns();

// The stored report, nullopt when there is none. Texts trimmed, Null as empty; amounts
// "0.00", quantities as stored, the attachment count only above 0. Also "DeptName" and
// "ClassName" (empty when the department or class is missing).
std::optional<SelfBill> ReadSelfBill(const QString& code);

// The checks of a save after the number's, first failure only, with the field to focus.
BillCheck CheckSelfBill(const SelfBill& bill);

// Inserts a new report or updates the one read, in the caller's transaction (GuardBill
// first): numbers by their leading numeric value (0 for empty), an empty date as Null. Of a
// stored report the columns its edits say are written (EditedColumns).
void WriteSelfBill(const SelfBill& bill);

// "###0.00" of a text's value (the report's amounts and prices); "" stays "".
QString SelfAmountText(double value);
// The sum of the three cost texts as the total shows it: "" when 0.
QString SelfCostTotal(const QString& material, const QString& labour, const QString& other);
// An amount box's product of price and quantity: "" when either is 0.
QString SelfProduct(const QString& price, const QString& quantity);

}  // namespace zcgl
