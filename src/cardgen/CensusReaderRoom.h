#pragma once
#include <QString>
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

// The census file, opened read-only by this program and handed to the reader as a descriptor:
// the one file of the user's the reader may read, whatever becomes of its name meanwhile.
class HandedFile {
public:
    explicit HandedFile(const QString& path);
    ~HandedFile();
    HandedFile(const HandedFile&) = delete;
    HandedFile& operator=(const HandedFile&) = delete;
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // The name by which the reader opens it, through the descriptor it inherits.
    QString readerPath() const;

private:
    int fd_;
};

// Sets `reader` up to start in a room of its own: a fixed environment (none of the user's
// variables, which libmdb reads, a fixed locale and text encoding), the root folder, no
// descriptor above 2 of this program's but `file`, a process group of its own, ended as this
// program ends, no new privileges and no capability, no file it may create, write, truncate or
// remove, none it may read but `file` and, file by file, its program, the libraries the loader
// maps for it and the text conversions it needs, no network, no process of the user's it may
// signal or limit, no process it may start, no core, under `limits`. What the running kernel's
// Landlock holds it holds; a seccomp filter refuses what it does not, and whatever neither could
// ever grant.
void PrepareReaderRoom(QProcess& reader, const ReaderLimits& limits, const HandedFile& file);

// Ends what is left of the process group the reader led.
void EndReaderGroup(qint64 group);

}  // namespace zcgl
