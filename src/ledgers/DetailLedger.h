#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zcgl {

// The detail ledger's choices; an empty department or class means all.
struct DetailLedgerChoice {
    QString deptId;
    QString code;
    int firstYear = 0;
    int lastYear = 0;
    QString firstMonth;   // two digits
    QString lastMonth;
};

// Cards of the department on the first day: those of the class added before it, less
// those decreased before it, counted where they are now, with every transfer of theirs
// dated on or after the first day undone.
int OpeningQuantity(const DetailLedgerChoice& choice, const QString& firstDay);

// Twelve cells a row: the opening row ("启用数值" in the account set's first month, else
// "期初余额"), one row per change in the range in date order, one "计提折旧" row per month
// whose depreciation adds up to more than 0, and "本期合计" last. Nothing when the first
// month has no dates in the calendar.
std::optional<std::vector<QStringList>> LoadDetailLedger(const DetailLedgerChoice& choice);

}  // namespace zcgl
