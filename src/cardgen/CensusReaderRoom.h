#pragma once
#include <QtGlobal>

class QProcess;

namespace zcgl {

// What the census reader may spend: processor time for each read and for its whole life (the
// hard limit, which it cannot raise), and address space.
struct ReaderLimits {
    quint64 cpuSeconds;
    quint64 cpuLifetime;
    quint64 memoryBytes;
};

// Sets `reader` up to start in a room of its own: a fixed environment (none of the user's
// variables, which libmdb reads, a fixed locale and text encoding), the root folder, no
// descriptor above 2 of this program's, a process group of its own, ended as this program ends,
// no new privileges, no file it may create or write, no process it may start, no core, under
// `limits`.
void PrepareReaderRoom(QProcess& reader, const ReaderLimits& limits);

// Ends what is left of the process group the reader led.
void EndReaderGroup(qint64 group);

}  // namespace zcgl
