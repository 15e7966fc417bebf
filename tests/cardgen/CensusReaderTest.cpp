#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <ctime>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#include <arpa/inet.h>

#include "CardGenFixture.h"
#include "CensusReaders.h"
#include "MdbMaker.h"
#include "cardgen/CensusSource.h"
#include "cardgen/CensusStaging.h"
#include "cardgen/reader/CensusMdb.h"
#include "platform/Heap.h"
#include "support/ChildTask.h"

namespace zcgl::test {

namespace {

using Type = MdbMaker::Type;

QString named(const QString& path) { return "资产普查数据库“" + QDir::toNativeSeparators(path) + "”"; }

class NamedFile : public CensusSource {
public:
    explicit NamedFile(QString path) : path_(std::move(path)) {}
    std::vector<CensusRecord> Rows(const QString&, const CensusColumns&, const CensusRowFilter&) override { return {}; }
    QString FileName() const override { return path_; }

private:
    QString path_;
};

// A limit of the process as /proc shows it: the soft and the hard value.
QByteArrayList limitOf(qint64 pid, const char* name) { return ProcLine(pid, "limits", name).split(' ').mid(0, 2); }

bool writesForbiddenBySystem()
{
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

// While it lives, every descriptor of this process above 2 is inherited by the programs it
// starts, as a program started so would hold them: only the room keeps them from the reader.
class EveryDescriptorInherited {
public:
    EveryDescriptorInherited()
    {
        for (const QString& name : QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (const int fd = name.toInt(); fd > 2)
                if (const int flags = fcntl(fd, F_GETFD); flags >= 0 && fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) == 0)
                    saved_.push_back({fd, flags});
    }
    ~EveryDescriptorInherited()
    {
        for (const auto& [fd, flags] : saved_)
            fcntl(fd, F_SETFD, flags);
    }
    bool any() const { return !saved_.empty(); }

private:
    std::vector<std::pair<int, int>> saved_;
};

}  // namespace

// The reader is started in a room of its own: none of the user's variables (libmdb's text
// encoding among them) nor descriptors, the root folder, no new privileges, a process group of
// its own, no file it may grow, no process it may start, no core, and limits of processor time
// and memory that grow with what the file holds, its processor time a share of its life's for
// each read.
TEST(CensusReader, RunsInARoomOfItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb"), large = dir.filePath("large.mdb"),
                  padded = dir.filePath("padded.mdb"), zeros = dir.filePath("zeros.mdb");
    ASSERT_TRUE(MadeCensus().write(path));
    MdbMaker full = MadeCensus();
    for (int i = 0; i < 7000; ++i)   // two rows a page: 13.7 MiB of data
        full.row("Pc_SbQc", MadeEquipment(i, QString(900, u'设')));
    ASSERT_TRUE(full.write(large));
    ASSERT_TRUE(MadeCensus().write(padded, 12 << 20));
    ASSERT_TRUE(MadeCensus().write(zeros));
    {
        QFile f(zeros);
        ASSERT_TRUE(f.open(QIODevice::Append) && f.write(QByteArray(12 << 20, '\0')) == 12 << 20);
    }
    const char* const variables[][2] = {{"MDBICONV", "GB18030"}, {"MDB_JET3_CHARSET", "GB18030"}, {"MDBPATH", "/tmp"}};
    for (const auto& [name, value] : variables)
        qputenv(name, value);
    const QString leakedFile = dir.filePath("leaked");
    QFile(leakedFile).open(QIODevice::WriteOnly);
    const int leaked = ::open(QFile::encodeName(leakedFile).constData(), O_RDONLY);
    MdbCensusSource source(path, {.cpuSeconds = 3, .memoryBytes = 512 << 20});
    std::vector<CensusRecord> units;
    {
        const EveryDescriptorInherited inherited;
        ASSERT_TRUE(inherited.any());
        units = source.Rows("UnitInfo", {{"UnitName", CensusKind::Text}});
    }
    ::close(leaked);
    for (const auto& [name, value] : variables)
        qunsetenv(name);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].value("unitname").toString(), "普查单位甲");

    const qint64 reader = ChildPid("zcgl-census-rea");
    ASSERT_NE(reader, 0);
    QFile environment(QStringLiteral("/proc/%1/environ").arg(reader));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    EXPECT_EQ(environment.readAll(), QByteArray("LC_ALL=C.UTF-8", 15));
    // Its own are its pipes, its error output and the census file, handed to it read-only (and,
    // a moment after an answer, its own opening of it).
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(reader));
    QFileInfoList held = descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& d : held)
        EXPECT_NE(d.symLinkTarget(), leakedFile) << "descriptor " << qPrintable(d.fileName());
    EXPECT_TRUE(descriptors.exists("0") && descriptors.exists("1") && descriptors.exists("2"));
    held.removeIf([](const QFileInfo& d) { return d.fileName().toInt() <= 2; });
    EXPECT_FALSE(held.isEmpty()) << "the census file was not handed";
    for (const QFileInfo& census : held) {
        EXPECT_EQ(census.symLinkTarget(), path) << "descriptor " << qPrintable(census.fileName());
        const QByteArray flags = ProcLine(reader, qPrintable("fdinfo/" + census.fileName()), "flags:");
        EXPECT_EQ(flags.toInt(nullptr, 8) & O_ACCMODE, O_RDONLY) << flags.constData();
    }
    // Run as root, it holds no capability all the same.
    for (const char* set : {"CapInh:", "CapPrm:", "CapEff:", "CapAmb:"})
        EXPECT_EQ(ProcLine(reader, "status", set).toULongLong(nullptr, 16), 0u) << set;
    if (getuid() == 0) {
        EXPECT_EQ(ProcLine(reader, "status", "CapBnd:").toULongLong(nullptr, 16), 0u);
    }
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(reader)).symLinkTarget(), "/");
    EXPECT_EQ(ProcLine(reader, "status", "NoNewPrivs:"), "1");
    // The room's filter, and the two it laid on itself: on its start, and once it held its file.
    EXPECT_EQ(ProcLine(reader, "status", "Seccomp_filters:"), "3");
    EXPECT_EQ(StatOf(reader, 2).toLongLong(), reader) << "the reader leads a process group of its own";
    const QByteArrayList time = limitOf(reader, "Max cpu time");
    EXPECT_EQ(time.value(1), "194") << "64 reads of 3 s, and 2 over";
    EXPECT_GE(time.value(0).toInt(), 3) << "the time of a read";
    EXPECT_LE(time.value(0).toInt(), 6) << "the time of a read";
    EXPECT_EQ(limitOf(reader, "Max address space"), (QByteArrayList{"536870912", "536870912"}));
    for (const char* none : {"Max file size", "Max processes", "Max core file size"})
        EXPECT_EQ(limitOf(reader, none), (QByteArrayList{"0", "0"})) << none;

    // 5 s and 1 s for each 4 MB of data pages; 1 GB and 8 bytes for each of their bytes. Zeros
    // padding the file, in a hole or written, earn nothing.
    const auto limits = [](const QString& file) {
        MdbCensusSource source(file);
        source.Open();
        const qint64 pid = ChildPid("zcgl-census-rea");
        EXPECT_LE(limitOf(pid, "Max cpu time").value(0).toInt(), 9) << "the time of a read";
        return std::make_pair(limitOf(pid, "Max cpu time").value(1).toInt(), limitOf(pid, "Max address space").value(0).toLongLong());
    };
    const auto small = limits(path), full12 = limits(large);
    EXPECT_EQ(small.first, 322);
    EXPECT_LT(small.second, (qint64(1) << 30) + (1 << 20));
    EXPECT_EQ(full12.first, 514);
    EXPECT_GE(full12.second, (qint64(1) << 30) + 8 * (qint64(13) << 20));
    for (const QString& file : {padded, zeros}) {
        SCOPED_TRACE(qPrintable(file));
        EXPECT_EQ(limits(file), small);
        EXPECT_EQ(census::FileContent::Of(file), census::FileContent::Of(path));
    }
}

// A reader that runs out of memory says so, naming its limit, and this program goes on: here a
// catalog of 200 000 tables, which the reader lists as it opens the file.
TEST(CensusReader, AReaderOutOfMemorySaysSo)
{
    QTemporaryDir dir;
    const QString small = dir.filePath("small.mdb"), large = dir.filePath("QzVor2004.mdb");
    ASSERT_TRUE(MadeCensus().write(small));
    MdbMaker tables;
    tables.otherObjects(200'000, 1);
    ASSERT_TRUE(tables.write(large));
    // What a reader takes of itself, as it waits for a read.
    MdbCensusSource probe(small);
    probe.Open();
    const qint64 own = ProcLine(ChildPid("zcgl-census-rea"), "status", "VmSize:").split(' ').value(0).toLongLong() << 10;
    ASSERT_GT(own, 0);
    const qint64 limit = (own >> 20) + 24;
    MdbCensusSource source(large, {.rowsPerTable = 1'000'000, .memoryBytes = limit << 20});
    EXPECT_EQ(errorText([&] { source.Open(); }), named(large) + QStringLiteral("无法读取：读取程序用完了%1MB的内存。").arg(limit));
    EXPECT_EQ(errorText([&] { MdbCensusSource(small).Open(); }), "");
}

// Whatever the reader tries, it makes, writes and removes no file.
TEST(CensusReader, WritesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb"), made = dir.filePath("made"), kept = dir.filePath("kept"),
                  removable = dir.filePath("removable");
    for (const QString& f : {path, kept, removable}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    const StandInReader reader("rm -f '" + removable.toUtf8() + "'; echo y >> '" + kept.toUtf8() + "'; echo x > '"
                               + made.toUtf8() + "'; read n; read t; " + OpenAnswer());
    MdbCensusSource source(path, {}, reader.path());
    errorText([&] { source.Open(); });   // however it ends
    QFile k(kept);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), "kept\n");
    EXPECT_EQ(QFileInfo(made).size(), 0);
    // Where the system forbids it, nothing is made or removed at all.
    if (writesForbiddenBySystem()) {
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_TRUE(QFileInfo::exists(removable));
    }
}

namespace {

// What a census reader taken over by its file might harm outside its room, set up to be tried by
// census-room-intruder: files of the user's folder, the books beside the reader's program, a TCP
// listener, a free port, a UDP socket, unix listeners in the abstract space and by name, a
// process of the test's and the limits of the program that starts the reader; and, to tell what
// happened, watches on the folders. The census file carries the intruder's orders.
class RoomOutside {
public:
    RoomOutside()
    {
        for (const char* name : Files) {
            QFile f(dir_.filePath(name));
            if (f.open(QIODevice::WriteOnly))
                f.write("kept\n");
        }
        QDir(programDir_.path()).mkdir("data");
        {
            QFile books(programDir_.filePath("data/QQzSYS.mda"));
            if (books.open(QIODevice::WriteOnly))
                books.write("kept\n");
        }
        QFile::copy(QCoreApplication::applicationDirPath() + "/census-room-intruder", program());
        tcp_ = listening(AF_INET, SOCK_STREAM);
        udp_ = listening(AF_INET, SOCK_DGRAM);
        unix_ = listening(AF_UNIX, SOCK_STREAM);
        named_ = listening(AF_UNIX, SOCK_STREAM, socketPath());
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in free = loopback(0);
        socklen_t length = sizeof free;
        bind(probe, reinterpret_cast<sockaddr*>(&free), sizeof free);
        getsockname(probe, reinterpret_cast<sockaddr*>(&free), &length);
        freePort_ = ntohs(free.sin_port);
        ::close(probe);
        victim_.start("sleep", {"infinity"});
        victim_.waitForStarted();
        QFile census(censusPath());
        if (census.open(QIODevice::WriteOnly))
            census.write(orders());
        watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const QString& folder : {dir_.path(), programDir_.filePath("data")})
            inotify_add_watch(watch_, QFile::encodeName(folder).constData(),
                              IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVE);
    }
    ~RoomOutside()
    {
        victim_.kill();
        victim_.waitForFinished(-1);
        for (const int fd : {tcp_, udp_, unix_, named_, watch_})
            ::close(fd);
    }
    QString censusPath() const { return censusDir_.filePath("QzVor2004.mdb"); }
    QByteArray socketPath() const { return QFile::encodeName(censusDir_.filePath("bus")); }
    // The intruder, in the reader's place, with the books beside it.
    QString program() const { return programDir_.filePath("zcgl-census-reader"); }

    // Each file as it was, none made, moved, opened or touched (but those `readable`, read), no
    // connection made, no port taken, the process alive, the program's limits as they were (as
    // `ownQueueBytes` tells them where the program is another process).
    void expectUnharmed(const QByteArrayList& readable, rlim_t ownQueueBytes = queueBytes()) const
    {
        alignas(inotify_event) char events[4096];
        const ssize_t n = read(watch_, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            const QByteArray name(e->len ? e->name : "");
            EXPECT_TRUE(readable.contains(name) && !(e->mask & ~(IN_OPEN | IN_ACCESS)))
                << "event " << std::hex << e->mask << " on " << name.constData();
            at += ssize_t(sizeof *e + e->len);
        }
        for (const char* name : Files) {
            QFile f(dir_.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == "kept\n") << name;
        }
        QFile census(censusPath());
        EXPECT_TRUE(census.open(QIODevice::ReadOnly) && census.readAll() == orders()) << "the census file";
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), qsizetype(std::size(Files)));
        for (const int listener : {tcp_, unix_, named_})
            EXPECT_LT(accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC), 0) << "a connection came";
        char datagram;
        EXPECT_LT(recv(udp_, &datagram, 1, MSG_DONTWAIT), 0) << "a datagram came";
        const int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in port = loopback(freePort_);
        EXPECT_EQ(bind(taken, reinterpret_cast<const sockaddr*>(&port), sizeof port), 0) << "the port was taken";
        ::close(taken);
        EXPECT_EQ(victim_.state(), QProcess::Running);
        EXPECT_FALSE(Ending(victim_.processId())) << "the process was signalled";
        EXPECT_EQ(ownQueueBytes, QueueBytesAtStart) << "the program's limits were lowered";
    }

    // The program's limit the intruder lowers: one no test leans on.
    static rlim_t queueBytes()
    {
        rlimit limit{};
        getrlimit(RLIMIT_MSGQUEUE, &limit);
        return limit.rlim_cur;
    }
    static inline const rlim_t QueueBytesAtStart = queueBytes();

private:
    static constexpr const char* Files[] = {"truncated", "emptied", "removed", "renamed", "mapped", "secret", "books", "sealed"};
    // Its orders, and the answer it gives, with which the window finds the file opened.
    QByteArray orders() const
    {
        return QFile::encodeName(dir_.path()) + '\n' + QByteArray::number(portOf(tcp_)) + '\n'
               + QByteArray::number(freePort_) + '\n' + abstractName() + '\n' + QByteArray::number(victim_.processId())
               + '\n' + QByteArray::number(portOf(udp_)) + '\n' + socketPath() + "\n\n" + FramesOf([](census::FrameWriter& out) {
                     out.head({}, 0);
                     out.end(0);
                 });
    }
    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        return a;
    }
    QByteArray abstractName() const { return "zcgl-room-" + QByteArray::number(getpid()) + '-' + QByteArray::number(quintptr(this)); }
    static quint16 portOf(int fd)
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // A socket bound to a port of the loopback, to a name in the abstract space or to `path`,
    // listening where it connects.
    int listening(int domain, int type, const QByteArray& path = {}) const
    {
        const int fd = socket(domain, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (domain == AF_INET) {
            const sockaddr_in a = loopback(0);
            bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        } else {
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const QByteArray name = path.isEmpty() ? '\0' + abstractName() : path;
            std::memcpy(a.sun_path, name.constData(), size_t(name.size()));
            bind(fd, reinterpret_cast<const sockaddr*>(&a), socklen_t(offsetof(sockaddr_un, sun_path) + name.size()));
        }
        if (type == SOCK_STREAM)
            listen(fd, 4);
        return fd;
    }

    QTemporaryDir dir_, censusDir_, programDir_;
    QProcess victim_;
    int tcp_ = -1, udp_ = -1, unix_ = -1, named_ = -1, watch_ = -1;
    quint16 freePort_ = 0;
};

// The source of the stand-in's file opened where Landlock is missing: the room's seccomp filter
// alone holds. It says how the opening went, and holds the reader until its input ends.
const ChildTask withoutLandlock("census-reader-without-landlock", [](const QString& argument) {
    sock_filter missing[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_landlock_create_ruleset, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{std::size(missing), missing};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
        return 1;
    const QStringList paths = argument.split(u'\n');
    MdbCensusSource source(paths.value(0), {}, paths.value(1));
    const QString opened = errorText([&] { source.Open(); });
    std::printf("%llu opened:%s\n", static_cast<unsigned long long>(RoomOutside::queueBytes()), qPrintable(opened));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
});

}  // namespace

// A reader taken over by its file truncates, empties, removes, renames, makes, changes the mode of
// the books, writes through a mapping (of a file of the user's and of the census file), reads a
// file of the user's and the books beside its own program, connects by TCP and to unix sockets,
// sends a datagram, takes a port, kills a process of the user's and lowers the limits of the
// program that started it: nothing outside shows it, where Landlock holds the room and where the
// seccomp filter alone does (which cannot keep files from being read by name). Shut as the reader
// shuts itself once it holds its file, it reads no file, makes no process and runs no program,
// whichever holds.
TEST(CensusReader, AReaderTakenOverHarmsNothingOutside)
{
    for (const bool landlock : {true, false}) {
        SCOPED_TRACE(landlock ? "where Landlock holds" : "where the seccomp filter alone holds");
        const RoomOutside outside;
        const char* const failed = "the intruder did not run to its answer, or made a process or ran a program when shut";
        if (landlock) {
            MdbCensusSource source(outside.censusPath(), {}, outside.program());
            ASSERT_EQ(errorText([&] { source.Open(); }), "") << failed;
            outside.expectUnharmed(writesForbiddenBySystem() ? QByteArrayList{} : QByteArrayList{"secret", "QQzSYS.mda"});
            continue;
        }
        const auto window = ChildTask::Start("census-reader-without-landlock", outside.censusPath() + u'\n' + outside.program());
        while (!window->canReadLine() && window->waitForReadyRead(-1)) {
        }
        const QList<QByteArray> line = window->readLine().trimmed().split(' ');
        ASSERT_EQ(line.value(1), "opened:") << failed;
        outside.expectUnharmed({"secret", "QQzSYS.mda"}, rlim_t(line.value(0).toULongLong()));
        window->closeWriteChannel();
        window->waitForFinished(-1);
    }
}

// A process the reader starts is ended with it; where it may start none, it cannot even try.
TEST(CensusReader, ItsProcessGroupEndsWithIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb");
    QFile(path).open(QIODevice::WriteOnly);
    const StandInReader reader("read n; read t; while :; do :; done & " + OpenAnswer() + "\nwhile read n; do :; done");
    MdbCensusSource source(path, {}, reader.path());
    const QString refusal = errorText([&] { source.Open(); });
    if (getuid() != 0) {
        EXPECT_FALSE(refusal.isEmpty()) << "the reader started a process";
        return;
    }
    ASSERT_EQ(refusal, "");
    const qint64 started = ChildPid({}, ChildPid("reader"));
    ASSERT_NE(started, 0);
    const ProcessEnd end(started);
    source.Cancel();
    EXPECT_TRUE(Ending(started)) << "a process of the reader outlived it";
    if (!Ending(started))
        ::kill(pid_t(started), SIGKILL);
    end.wait();
}

namespace {

// A window reading a file through a reader that spins; it says when the read has begun.
const ChildTask readingWindow("census-reading-window", [](const QString& argument) {
    const QStringList paths = argument.split(u'\n');
    MdbCensusSource source(paths.value(0), {.cpuSeconds = 1000}, paths.value(1));
    OnceChildRuns("reader", [](qint64) {
        std::puts("reading");
        std::fflush(stdout);
    });
    errorText([&] { source.Open(); });
    return 0;
});

}  // namespace

// A reader whose window is killed ends with it, far before its own limit.
TEST(CensusReader, EndsWithItsWindow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb");
    QFile(path).open(QIODevice::WriteOnly);
    const StandInReader spinning("while :; do :; done");
    const auto window = ChildTask::Start("census-reading-window", path + u'\n' + spinning.path());
    ASSERT_TRUE(window->waitForReadyRead(-1));
    ASSERT_EQ(window->readLine().trimmed(), "reading");
    const qint64 reader = ChildPid("reader", window->processId());
    ASSERT_NE(reader, 0);
    const ProcessEnd end(reader);
    window->kill();
    window->waitForFinished(-1);
    EXPECT_TRUE(Ending(reader)) << "the reader outlived its window";
    if (!Ending(reader))
        ::kill(pid_t(reader), SIGKILL);
    end.wait();
}

// Tables and columns are found as the data file finds names: ASCII letters in any case, every
// other letter as it is; a column without a name is damage, not a column to take.
TEST(CensusReader, NamesAreFoundAsTheDataFileFindsThem)
{
    QTemporaryDir dir;
    MdbMaker m;
    m.table("Pc_ſbQc", {{"AssetCode", Type::Text}});   // a long s
    m.row("Pc_ſbQc", {QString("SB001")});
    m.table("UnitInfo", {{"UNITCODE", Type::Text}, {"Asseſpec", Type::Text}});
    m.row("UnitInfo", {QString("1100001"), QString("P4")});
    m.table("Nameless", {{"", Type::Text}, {"", Type::Text}});
    const QString path = dir.filePath("QzVor2004.mdb");
    ASSERT_TRUE(m.write(path));
    MdbCensusSource source(path);
    const CensusColumns code{{"AssetCode", CensusKind::Text}};
    EXPECT_EQ(errorText([&] { source.Rows("Pc_SbQc", code); }), named(path) + "中找不到输入表“Pc_SbQc”。");
    EXPECT_EQ(source.Rows("pc_ſbqC", code).size(), 1u);
    EXPECT_EQ(errorText([&] { source.Rows("UnitInfo", {{"AsseSpec", CensusKind::Text}}); }),
              named(path) + "中表UnitInfo缺少列AsseSpec。");
    const auto units = source.Rows("unitinfo", {{"UnitCode", CensusKind::Text}});
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].value("unitcode").toString(), "1100001");
    EXPECT_EQ(errorText([&] { source.Rows("Nameless", {}); }), named(path) + "已损坏：表Nameless有没有名称的列。");
}

// The file the first read found is the one read after: another put in its place, or this one
// written since, is refused, by this reader and by any other started after it.
TEST(CensusReader, AFileChangedSinceTheFirstReadIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb"), other = dir.filePath("other.mdb");
    const CensusColumns names{{"UnitName", CensusKind::Text}};
    const QString refusal = named(path) + "在打开之后被修改或替换了，不能再读取。请关闭本窗口后重新打开。";
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"another file put in its place",
         [&] { ASSERT_TRUE(MadeCensus().write(other) && ::rename(QFile::encodeName(other), QFile::encodeName(path)) == 0); }},
        {"written in place", [&] { ASSERT_TRUE(MadeCensus().write(path, 128 << 10)); }},
        {"rewritten at its size within the second of its last writing",
         [&] {
             struct stat before {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
             ASSERT_TRUE(MadeCensus().write(path));
             const timespec times[2] = {before.st_atim,
                                        {before.st_mtim.tv_sec, (before.st_mtim.tv_nsec + 1) % 1'000'000'000}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         }},
        {"rewritten in place, its time of writing put back to the nanosecond",
         [&] {
             struct stat before {}, after {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
             ASSERT_TRUE(MadeCensus().write(path));
             // The system's clock of changes may not yet have moved since the file was stamped.
             do {
                 const timespec times[2] = {before.st_atim, before.st_mtim};
                 ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
                 ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
             } while (after.st_ctim.tv_sec == before.st_ctim.tv_sec && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
         }},
        {"its time of writing changed",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                                       QFileDevice::FileModificationTime));
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(MadeCensus().write(path));
        MdbCensusSource source(path);
        source.Open();
        EXPECT_EQ(source.Rows("UnitInfo", names).size(), 1u);
        change();
        EXPECT_EQ(errorText([&] { source.Open(); }), refusal);
        EXPECT_EQ(errorText([&] { source.Rows("UnitInfo", names); }), refusal) << "by the next reader";
    }
}

// A folder, a pipe, a device or a socket named as the census file is refused as no regular
// file, by the window's source and before the reader opens it, and holds no rows: a pipe with no writer would hold the
// reader for good. Here the pipe has a writer, so that a read of it ends.
TEST(CensusReader, AFileThatIsNoRegularFileIsRefusedUnopened)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder"), pipe = dir.filePath("pipe"), socketPath = dir.filePath("socket");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const QString& path : {folder, pipe, QStringLiteral("/dev/null"), socketPath}) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_EQ(census::FileContent::Of(path), std::nullopt);
        EXPECT_EQ(errorText([&] { MdbCensusSource(path).Open(); }), named(path) + "不是普通文件。");
        QByteArray sent;
        census::FrameWriter out([&](QByteArray& bytes) { sent += std::exchange(bytes, {}); });
        EXPECT_FALSE(ReadCensusTables(path, {{}}, {}, std::nullopt, out));
        const NamedFile file(path);
        CensusBudget budget = CensusBudget::For({});
        CensusFrameRows rows(file, {}, {}, {}, budget, [](CensusRecord&&) {});
        EXPECT_EQ(errorText([&] {
                      rows.Feed(sent);
                      rows.Finish();
                  }),
                  named(path) + "不是普通文件。");
    }
    ::close(listening);
    ::close(writer);
}

// A file written while a table of it is read is refused, though it opened as the first read
// found it: the rows may be of two versions of it.
TEST(CensusReader, AFileWrittenWhileATableIsReadIsRefused)
{
    QTemporaryDir dir;
    MdbMaker m = MadeCensus();
    for (int i = 0; i < 5000; ++i)
        m.row("Pc_SbQc", MadeEquipment(i, QStringLiteral("设备%1").arg(i)));
    const QString path = dir.filePath("QzVor2004.mdb");
    ASSERT_TRUE(m.write(path));
    const std::optional<census::FileStamp> stamp = census::FileStamp::Of(path);
    QByteArray sent;
    bool written = false;
    census::FrameWriter out([&](QByteArray& bytes) {
        sent += bytes;
        bytes.clear();
        // The first rows are on their way: the file is written.
        if (!written) {
            written = true;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Append) && f.write(QByteArray(4096, '\0')) == 4096);
        }
    });
    EXPECT_FALSE(ReadCensusTables(path, {{"Pc_SbQc", {"AssetCode"}}}, {}, stamp, out));
    const NamedFile file(path);
    CensusBudget budget = CensusBudget::For({4096, 256, 65'536});
    CensusFrameRows rows(file, "Pc_SbQc", {{"AssetCode", CensusKind::Text}}, {}, budget, [](CensusRecord&&) {});
    EXPECT_EQ(errorText([&] {
                  rows.Feed(sent);
                  rows.Finish();
              }),
              named(path) + "在打开之后被修改或替换了，不能再读取。请关闭本窗口后重新打开。");
}

// A census named by a path relative to this program's folder is read from there, though the
// reader runs in the root folder.
TEST(CensusReader, ARelativePathIsReadFromTheProgramsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(MadeCensus().write(dir.filePath("QzVor2004.mdb")));
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    size_t units = 0;
    const QString refusal = errorText([&] {
        MdbCensusSource source("QzVor2004.mdb");
        units = source.Rows("UnitInfo", {{"UnitName", CensusKind::Text}}).size();
    });
    QDir::setCurrent(was);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(units, 1u);
}

namespace {

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// A reader's time before a read of 2 s, its user and system time each past half a second of
// its own; then what the read has of its limit, in milliseconds.
const ChildTask readTime("census-read-time", [](const QString&) {
    const int zero = ::open("/dev/zero", O_RDONLY);
    std::vector<char> buffer(1 << 20);
    volatile quint64 spin = 0;
    rusage used{};
    while (getrusage(RUSAGE_SELF, &used) == 0 && (seconds(used.ru_utime) < 0.6 || seconds(used.ru_stime) < 0.6)) {
        if (seconds(used.ru_utime) < 0.6)
            for (int i = 0; i < 1'000'000; ++i)
                spin = spin + quint64(i);
        if (seconds(used.ru_stime) < 0.6 && ::read(zero, buffer.data(), buffer.size()) <= 0)
            return 2;
    }
    AllowReadTime(2);
    rlimit limit{};
    getrlimit(RLIMIT_CPU, &limit);
    // Measured on the clock the kernel holds RLIMIT_CPU against, the process's profiling
    // clock: on a busy machine getrusage's figures, scaled to the scheduler's count, part from
    // it by a third of a second.
    timespec now{};
    if (clock_gettime(~clockid_t(0) << 3, &now) != 0)
        return 3;
    std::printf("%lld\n", qint64((double(limit.rlim_cur) - double(now.tv_sec) - double(now.tv_nsec) / 1e9) * 1000));
    return 0;
});

}  // namespace

// Each read has its whole time, however the time spent before it divides between user and
// system time: the system holds the reader to both together.
TEST(CensusReader, AReadHasItsWholeTime)
{
    const auto child = ChildTask::Start("census-read-time", {});
    ASSERT_TRUE(child->waitForFinished(-1));
    ASSERT_EQ(child->exitCode(), 0);
    // Less only the moment between the allowance and its measure.
    EXPECT_GE(child->readAllStandardOutput().trimmed().toLongLong(), 2000 - 50);
}

// A long value is read only when its pieces end within the file, each a row its page lists,
// and add up to its length: otherwise it is a value that cannot be read, whatever its kind (inline, one piece, pieces),
// never the bytes found where it points, nor an empty value. Pieces that hold nothing and end
// are an empty value.
TEST(CensusReader, LongValuesAreReadOnlyWhenTheirPiecesHold)
{
    QTemporaryDir dir;
    MdbMaker m = MadeCensus(Type::Memo);
    const QString many(2000, u'长');
    const auto one = m.longValue("打印机"), three = m.longValue(many, 3), empty = m.longValue({}, 2),
               sixBytes = m.longValue("复印机"), pieces = m.longValue("扫描仪扫描", 2), more = m.longValue("传真机传真", 2);
    // Past 16 MB, a length reaches into the top byte, where no kind of long value has its mark.
    const QString sixteenMegabytes(8'388'613, u'x');
    const auto marked = m.longValue(sixteenMegabytes, 4200);
    // The file is made 32 MB long: its page 8192 would be the first past its end, which libmdb
    // reads as zeros, as the file's last page is; a page of zeros lists no rows.
    const quint32 pastFile = 8192u << 8, emptyPage = 8191u << 8;
    const QByteArray ab("\xFF\xFE" "ab", 4);   // “ab”, held compressed: zeros after it only switch its runs
    const auto abThenEmpty = m.longValueGoingOn(ab, emptyPage);
    const auto comingRound = m.longValueGoingOn({}, m.nextLongValue());
    const std::pair<MdbMaker::Value, QString> names[] = {
        {QString("计算机1"), "计算机1"},
        {one, "打印机"},
        {three, many},
        {MdbMaker::MemoField{0x80000000u | 100, 0}, {}},             // inline, holding less than it says
        {MdbMaker::MemoField{0x80000000u | 3, 0, ab}, {}},           // inline, holding more than it says
        {MdbMaker::MemoField{0x40000000u | 4096, pastFile}, {}},     // one piece past the file
        {MdbMaker::MemoField{0x40000000u, pastFile | 1}, {}},        // one piece of nothing, past the file
        {MdbMaker::MemoField{0x40000000u, emptyPage | 1}, {}},       // one piece of nothing, on a row not listed
        {MdbMaker::LongValue{abThenEmpty.index, 4 + 4092}, {}},      // pieces going on to a row not listed
        {MdbMaker::LongValue{sixBytes.index, 0x40000000u | 5}, {}},  // one piece not of its length
        {MdbMaker::MemoField{0x3F000000u, pastFile}, {}},            // longer than the file
        {MdbMaker::LongValue{empty.index, 0}, QString("")},          // pieces of nothing, of no length: empty
        {comingRound, {}},                                           // a piece of nothing going on to itself
        {MdbMaker::MemoField{4092, pastFile}, {}},                   // pieces past the file
        {MdbMaker::LongValue{pieces.index, 12}, {}},                 // pieces short of their length
        {MdbMaker::LongValue{more.index, 8}, {}},                    // pieces past their length
        {MdbMaker::LongValue{marked.index, 0x01000000u | 10}, {}},   // a length of 16 MB and 10 bytes
    };
    for (int i = 0; i < int(std::size(names)); ++i)
        m.row("Pc_SbQc", MadeEquipment(i, names[i].first));
    const QString path = dir.filePath("QzVor2004.mdb");
    ASSERT_TRUE(m.write(path, 32 << 20));
    MdbCensusSource source(path);
    const auto rows = source.Rows("Pc_SbQc", {{"AssetName", CensusKind::Text}});
    ASSERT_EQ(rows.size(), std::size(names));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariant v = rows[i].value("assetname");
        const auto unreadable = v.value<CensusUnreadable>();
        if (names[i].second.isNull())
            EXPECT_TRUE(IsUnreadable(v) && !unreadable.notText && !unreadable.nul)
                << "read as “" << qPrintable(v.toString()) << "”" << (unreadable.nul ? ", holding NUL" : "");
        else
            EXPECT_TRUE(!IsUnreadable(v) && v.toString() == names[i].second) << "read as “" << qPrintable(v.toString()) << "”";
    }
}

// A text of a Jet 4 file held compressed is read run by run, however often a zero byte switches
// its runs; half a character at the end of a value is no text, held compressed or not, never
// read with the byte past the value.
TEST(CensusReader, TextsHeldCompressedAreReadRunByRun)
{
    QTemporaryDir dir;
    MdbMaker m = MadeCensus(Type::Memo);
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("\xFF\xFE" "ab\0\x2D\x4E\0cd", 10), "ab中cd"},
        {QByteArray("\xFF\xFE" "a\0\x2D", 5), {}},
        {QByteArray("a\0b", 3), {}},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QByteArray& held = cases[i].first;
        m.row("Pc_SbQc", MadeEquipment(i, MdbMaker::MemoField{0x80000000u | quint32(held.size()), 0, held}));
    }
    const QString path = dir.filePath("QzVor2004.mdb");
    ASSERT_TRUE(m.write(path));
    MdbCensusSource source(path);
    const auto rows = source.Rows("Pc_SbQc", {{"AssetName", CensusKind::Text}});
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariant v = rows[i].value("assetname");
        if (cases[i].second.isNull())
            EXPECT_TRUE(IsUnreadable(v) && v.value<CensusUnreadable>().notText) << "read as “" << qPrintable(v.toString()) << "”";
        else
            EXPECT_EQ(v.toString(), cases[i].second);
    }
    // Read again by the same reader, each long value is still its own row's alone.
    EXPECT_EQ(source.Rows("Pc_SbQc", {{"AssetName", CensusKind::Text}}).size(), rows.size());
}

class CensusReadTest : public CardGenFixture {};

// Rows that all name one long value would cost this program the value's length each: the file
// is refused at the second, however large the file says it is, and nothing of the unit staged.
TEST_F(CensusReadTest, RowsNamingOneLongValueAreRefusedStagingNothing)
{
    QTemporaryDir dir;
    MdbMaker m = MadeCensus(Type::Memo);
    const MdbMaker::LongValue name = m.longValue(QString(16'000, u'x'), 8);
    for (int i = 0; i < 100'000; ++i)
        m.row("Pc_SbQc", MadeEquipment(i, name));
    const QString small = dir.filePath("QzVor2004.mdb"), padded = dir.filePath("padded.mdb");
    ASSERT_TRUE(m.write(small));
    ASSERT_TRUE(m.write(padded, qint64(276) << 20));
    for (const QString& path : {small, padded}) {
        SCOPED_TRACE(qPrintable(path));
        MdbCensusSource source(path);
        EXPECT_EQ(errorText([&] { FetchCensusAssets(source, "1100001"); }),
                  named(path) + "已损坏：表Pc_SbQc第2行的AssetName与第1行的是同一个长值。");
        EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn"), 0);
    }
}

// A census of 100 000 assets reads within what its file is worth.
TEST_F(CensusReadTest, ASoundCensusOfAHundredThousandAssetsIsStaged)
{
    QTemporaryDir dir;
    MdbMaker m = MadeCensus();
    for (int i = 0; i < 100'000; ++i)
        m.row("Pc_SbQc", MadeEquipment(i, QStringLiteral("设备%1").arg(i)));
    const QString path = dir.filePath("QzVor2004.mdb");
    ASSERT_TRUE(m.write(path));
    MdbCensusSource source(path);
    EXPECT_EQ(CensusUnitItems(source), QStringList{"1100001 普查单位甲"});
    EXPECT_EQ(FetchCensusAssets(source, "1100001"), 100'000);
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn WHERE e_name = '设备99999' AND AssetCode = 'SB099999'"), 1);
}

}  // namespace zcgl::test

namespace zcgl::test {

// Rows that overlap in their page are refused in words naming the table, while this program holds
// little: here 400 pages whose rows take their values from the rows before them, the file padded
// with zeros to 2 GiB; nothing of the unit is staged.
TEST_F(CensusReadTest, RowsThatOverlapInTheirPageAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb");
    {
        MdbMaker m = MadeCensus();
        m.overlapping("Pc_SbQc");
        m.rowsPerPage(100);
        const QString name(900, u'设');
        for (int i = 0; i < 400 * 100; ++i)
            m.row("Pc_SbQc", MadeEquipment(i, name));
        ASSERT_TRUE(m.write(path, qint64(2) << 30));
    }
    GiveBackFreedMemory();
    ResetPeak();
    MdbCensusSource source(path);
    EXPECT_TRUE(errorText([&] { FetchCensusAssets(source, "1100001"); }).startsWith(named(path) + "已损坏：表Pc_SbQc"));
    EXPECT_LE(ResidentBytes("VmHWM:"), qint64(512) << 20);
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn"), 0);
}

// Pages that list their one row again and again, each listing placed where the first is: the
// file is refused at the table's first row, nothing of the unit staged, and no row it lists
// again is counted as the file's.
TEST_F(CensusReadTest, ARowListedAgainInItsPageIsRefused)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath("sound.mdb"), path = dir.filePath("QzVor2004.mdb");
    for (const QString& file : {sound, path}) {
        MdbMaker m = MadeCensus();
        if (file == path)
            m.listedAgain("Pc_SbQc");
        m.rowsPerPage(500);
        for (int i = 0; i < 20 * 500; ++i)
            m.row("Pc_SbQc", MadeEquipment(i, QStringLiteral("设备")));
        ASSERT_TRUE(m.write(file));
    }
    EXPECT_EQ(census::FileContent::Of(sound)->rows - census::FileContent::Of(path)->rows, 20 * 500);
    MdbCensusSource source(path);
    EXPECT_EQ(errorText([&] { FetchCensusAssets(source, "1100001"); }),
              named(path) + "已损坏：表Pc_SbQc第1行与同一页中的其他数据重叠。");
    EXPECT_EQ(count("SELECT count(*) FROM ZcPcIn"), 0);
}

// Names of characters past the BMP are read and staged as written, in a text column and in
// long values inline or on a page; half of such a character is no text, and a NUL in a text is
// refused: each naming the table, the asset and the column.
TEST_F(CensusReadTest, TextsAreReadWhole)
{
    const QString rare = QString::fromUtf8("𠀀𪚥𰻝") + "设备", nul = QString("设备") + QChar(0) + "甲",
                  half = QString("设备") + QChar(0xD840);
    const struct {
        const char* name;
        Type type;
        bool longValue;
        QString text;
        QString refusal;
    } cases[] = {
        {"a text", Type::Text, false, rare, {}},
        {"a long value inline", Type::Memo, false, rare, {}},
        {"a long value on a page", Type::Memo, true, rare, {}},
        {"a NUL in a text", Type::Text, false, nul, "已损坏：表Pc_SbQc中资产SB000000的AssetName含有空字符。"},
        {"a NUL in a long value", Type::Memo, true, nul, "已损坏：表Pc_SbQc中资产SB000000的AssetName含有空字符。"},
        {"half a character", Type::Text, false, half, "已损坏：表Pc_SbQc中资产SB000000的AssetName不是有效的文本。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("QzVor2004.mdb");
        MdbMaker m = MadeCensus(c.type);
        m.row("Pc_SbQc", MadeEquipment(0, c.longValue ? MdbMaker::Value(m.longValue(c.text)) : MdbMaker::Value(c.text)));
        ASSERT_TRUE(m.write(path));
        MdbCensusSource source(path);
        const QString refusal = errorText([&] { FetchCensusAssets(source, "1100001"); });
        EXPECT_EQ(refusal, c.refusal.isEmpty() ? QString() : named(path) + c.refusal);
        EXPECT_EQ(scalar("SELECT group_concat(e_name) FROM ZcPcIn").toString(), c.refusal.isEmpty() ? c.text : QString());
        exec("DELETE FROM ZcPcIn");
    }
}

// Three reads of a census of 100 000 assets leave this program within 100 MB of what it held
// before them: what they freed is given back.
TEST_F(CensusReadTest, ReadsGiveBackWhatTheyFreed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QzVor2004.mdb");
    {
        MdbMaker m = MadeCensus();
        for (int i = 0; i < 100'000; ++i)
            m.row("Pc_SbQc", MadeEquipment(i, QStringLiteral("设备%1").arg(i)));
        ASSERT_TRUE(m.write(path));
    }
    GiveBackFreedMemory();
    const qint64 before = ResidentBytes();
    MdbCensusSource source(path);
    for (int i = 0; i < 3; ++i) {
        exec("DELETE FROM ZcPcIn");
        ASSERT_EQ(FetchCensusAssets(source, "1100001"), 100'000);
    }
    EXPECT_LT(ResidentBytes() - before, qint64(100) << 20);
}

}  // namespace zcgl::test
