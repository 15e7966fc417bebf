#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include <sys/resource.h>

#include "cardgen/CensusFrames.h"
#include "cardgen/CensusSource.h"

namespace zcgl {

// Reads tables of a census file through libmdb, in turn, and writes what it finds of each to
// `out`: the head of the columns asked for (names compared as FoldKey compares them; every
// column of a kind it reads when none is), each row's values of them, and the end, or the fault
// that stops the read. An ask without a table only checks that the file opens. The file, its
// catalog and each table are checked before libmdb is let read by them; only the columns asked
// for are read, and a long value is followed only once its pieces are known to end within the
// file. A file that is not the one `stamp` names, or no longer as it was, is refused. False when
// a fault stopped it.
// Gives the read about to start the whole `seconds` of processor time from now, as the system
// counts it against the reader's limit, under the hard limit the program set for the reader's
// life: the soft one stays below it, so that time running out is told as such.
void AllowReadTime(rlim_t seconds);

bool ReadCensusTables(const QString& path, const std::vector<census::Ask>& asks, const CensusBounds& bounds,
                      const std::optional<census::FileStamp>& stamp, census::FrameWriter& out);

// A census file opened once for every read of the reader's life, as ReadCensusTables reads it:
// what opening it met is told by the first read. Past a fault (false), libmdb's state is not to
// be trusted: nothing more is read.
class CensusTables {
public:
    CensusTables(const QString& path, const CensusBounds& bounds, const std::optional<census::FileStamp>& stamp);
    ~CensusTables();
    CensusTables(const CensusTables&) = delete;
    CensusTables& operator=(const CensusTables&) = delete;
    bool Read(const std::vector<census::Ask>& asks, census::FrameWriter& out);

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}  // namespace zcgl
