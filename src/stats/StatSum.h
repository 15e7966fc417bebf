#pragma once
#include <QString>
#include <functional>

#include "common/SqlText.h"
#include "platform/Database.h"
#include "stats/StatTables.h"

namespace zcgl::stats {

// The source rows of the own unit's summary: the summaries of the units below it, the own
// figures of the own unit and of the units registered under it, and at a municipality the
// own figures of its city-level units (SubordinatesSummed). Each part is a condition on the
// year's rows that no other part meets, found through an index of its own, so summing a
// federation unit by unit grows with the units.
QList<SqlCondition> SummarySources(const QString& ownCode);

// Replaces the own unit's summary rows of the year, digit by digit over the sources, in
// one transaction; the figures are added exactly, and a sum that does not fit is error 6. When a summary of the year exists in either kind, `confirmOverwrite`
// is asked once first; false leaves everything as it was and returns false. An error rolls
// back and passes on.
bool SumUnitTree(const StatTable& table, const QString& year, const std::function<bool()>& confirmOverwrite);

// Runs a writing statement through the connection's kept statements, for statements that a
// batch repeats unit after unit.
void RunKept(const QString& sql, const Params& params);

// The question the summing asks before overwriting.
extern const QString OverwriteQuestion;

}  // namespace zcgl::stats
