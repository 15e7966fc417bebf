#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace zcgl {

// What the situation table covers; an empty text sets no bound, an empty department means
// all departments (transfers then count nowhere).
struct StateChoice {
    QString codeFrom, codeTo;
    QString startDate, endDate;   // "yyyy-mm-dd"
    QString deptId;
    int moneyUnit = 10000;
};

// The indentation of a class name: two blanks a level below the first.
QString Ntoc(const QString& code);

// "固定资产情况表": sixteen cells a row, "合计" first, then the classes of the range in code
// order. Every card and change row counts in each row whose code begins its class code.
// Empty names, units, amounts and quantities count as empty text or 0.
std::vector<QStringList> LoadStateTable(const StateChoice& choice);

}  // namespace zcgl
