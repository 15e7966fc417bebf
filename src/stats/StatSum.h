#pragma once
#include <QString>
#include <functional>

#include "stats/StatTables.h"

namespace zcgl::stats {

// The source rows of the own unit's summary: the next level's summaries under the own
// region, and the own figures of the own unit and of the units registered under it. A
// municipality's counties come in directly, so it takes the county summaries instead of
// its city-level units' (those sum the same counties).
struct SumSources {
    QString condition;
    QList<QVariant> params;
};
SumSources SummarySources(const QString& ownCode);

// Replaces the own unit's summary rows of the year, digit by digit over the sources, in
// one transaction. When a summary of the year exists in either kind, `confirmOverwrite`
// is asked once first; false leaves everything as it was and returns false. An error rolls
// back and passes on.
bool SumUnitTree(const StatTable& table, const QString& year, const std::function<bool()>& confirmOverwrite);

// The question the summing asks before overwriting.
extern const QString OverwriteQuestion;

}  // namespace zcgl::stats
