#pragma once
#include <QString>
#include <QStringList>

#include "cardgen/CensusFrames.h"
#include "cardgen/CensusSource.h"

namespace zcgl {

// Reads one table of a census file through libmdb and writes what it finds to `out`: the
// columns named (in any case; every column of a kind it reads when none is named), each row's
// values of them, and the end, or the fault that stops it, in words that follow the file's name.
// Without a table it only checks that the file opens. The file, its catalog and the table are
// checked before libmdb is let read by them; only the columns named are read, and a long value
// is followed only once its pieces are known to end within the file.
void ReadCensusTable(const QString& path, const QString& table, const QStringList& columns, const CensusBounds& bounds,
                     census::FrameWriter& out);

}  // namespace zcgl
