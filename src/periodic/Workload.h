#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/BooksWrite.h"
#include "platform/Money.h"

namespace zcgl {

// Columns of a workload row: card, name, total workload, the month's workload, the
// accumulated workload, the month's workload as stored, the card's work_sum as stored, and
// an eighth left empty.
enum WorkloadCol { WkCard, WkName, WkTotal, WkMonth, WkSum, WkMonthStored, WkSumStored, WkUnused, WkCols };

// The workload cards (method "工作量法", added before the current month, decreased ones
// too) with their figures of the current month, by card; one card when `card` is given.
std::vector<QStringList> WorkloadRows(const QString& card = QString());

// nullopt when the typed text may be stored as the month's workload; else the notice.
std::optional<QString> CheckWorkloadEntry(const QString& typed);

// Stores the month's workload of a card, an exact decimal, in one transaction: the month's row (made when
// missing) with the running sum, the later months' sums moved by the difference and the
// card's work_sum recounted from its rows, and the month's depreciation due again. Through
// WriteBooks: a database fault goes to onError after the roll back.
WriteResult StoreWorkload(const QString& card, Money amount, const std::function<void(const DbError&)>& onError = {});

}  // namespace zcgl
