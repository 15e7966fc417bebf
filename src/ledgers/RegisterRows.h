#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace zcgl {

// The register's span (four-digit years, two-digit months) and class range; an empty
// end of the range is open.
struct RegisterChoice {
    QString startYear, startMonth, endYear, endMonth;
    QString codeFrom, codeTo;
};

// Eleven cells a row: "期初余额" with the value at the opening of the first month, every
// addition, decrease, value change and transfer (two rows) of the span in period and date
// order with the running balance, and "合计" last.
std::vector<QStringList> ComputeRegister(const RegisterChoice& choice);

}  // namespace zcgl
