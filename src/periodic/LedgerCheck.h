#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace zcgl {

// "kvel" checks the asset values, any other mode the accumulated depreciation.
bool IsValueCheck(const QString& chkDZ);

// The detail ledger of the month (two-digit text) of the current year: a row (class code,
// card, name, amount "0.00") per card whose amount at the month's end is not 0, by class
// and card; `total` gets their sum. A card's figures come from the card and its change rows
// up to that month: its registered value and depreciation unless an addition row brought
// it in, the additions, value changes and decreases, and the depreciation rows.
std::vector<QStringList> LedgerDetailRows(const QString& chkDZ, const QString& month, double& total);

// The reconciliation account of the mode from sys_vouch_seted; empty when none is set.
QString LedgerCheckAccount(const QString& chkDZ);

// The general ledger's closing balance of the account and its sub-accounts in the month,
// with the sign turned for a credit-side account.
double LedgerBalance(const QString& accId, const QString& month);

// Whether two totals agree at two decimals, whatever their signs.
bool LedgerTotalsAgree(double detail, double ledger);

}  // namespace zcgl
