#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/Money.h"

namespace zcgl {

// The month tables of the asset books, each as the grid rows it shows. Every routine only
// reads; a database fault is thrown as DbError. Empty amounts count 0.

// "固定资产总量变动表" of one month: four cells a row (label, amount, label, amount); empty
// when the month lies after the open one or no addition or reduction type exists.
std::vector<QStringList> LoadChangeStatement(const QString& year, const QString& month);

// The summary table, by department (0), use state (1) or class (2), nine cells a row and
// "合 计" last; a placeholder row of zeros when no row has figures. For the class view
// `deepest` takes every class without sub-classes, else the classes of level `level`.
struct SummaryChoice {
    int view = 0;
    QString year, month;
    int level = 1;
    bool deepest = false;
};
std::vector<QStringList> LoadSummaryTable(const SummaryChoice& choice);

// The analysis table by class (0), department (1) or use state (2): five cells a row,
// class rows, "小计" per group and "总计" last; nothing when the total is 0.
struct AnalysisChoice {
    int view = 0;
    QString year, month;
    int level = 1;
    bool deepest = false;
};
std::vector<QStringList> LoadAnalysisTable(const AnalysisChoice& choice);

// The over-age (yuL) or in-service-age list of month "yyyy.MM": twelve cells a card and
// "合 计" last. `periodFound` is false when the calendar lacks the month; the list is then
// the total row alone.
std::vector<QStringList> LoadAgeRows(bool yuL, const QString& ym, bool* periodFound = nullptr);

// The print format a summary (analysis false) or analysis window uses for its caption.
QString TableReportName(const QString& caption, bool analysis);

// "##,##0.00" with an empty text for 0.
QString GroupedAmount(double x);
QString GroupedAmount(Money x);

}  // namespace zcgl
