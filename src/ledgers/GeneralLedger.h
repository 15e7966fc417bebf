#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/Money.h"

namespace zcgl {

// What the general ledger is narrowed to; an empty text means all.
struct GeneralLedgerChoice {
    QString code;     // an asset category without sub-categories
    QString deptId;
};

// "0" for exactly 0, otherwise two decimals without separators.
QString FormatAmount(double x);
QString FormatAmount(Money x);

// The open month's movements from the change rows of existing cards: value debit and
// credit, depreciation credit (added) and debit (written off).
struct OpenMonthSums {
    Money valueDebit, valueCredit, deprCredit, deprDebit;
};
OpenMonthSums SumOpenMonthChanges(const GeneralLedgerChoice& choice);

// Nine cells a row, from the first month of the account set to the open one: "期初值"
// when the first month has balances, one row per month that has any, the open month
// recomputed from the change rows, and "合 计" last.
std::vector<QStringList> LoadGeneralLedger(const GeneralLedgerChoice& choice);

}  // namespace zcgl
