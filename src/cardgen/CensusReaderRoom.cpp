#include "cardgen/CensusReaderRoom.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <climits>
#include <cstring>
#include <elf.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "cardgen/SeccompProgram.h"

namespace zcgl {

namespace {

// Landlock as the kernel defines it, by the ABI version that brought each right: the build's
// headers may be older than the kernel the program runs on.
namespace landlock {
constexpr quint64 Execute = 1ULL << 0, WriteFile = 1ULL << 1, ReadFile = 1ULL << 2, ReadDir = 1ULL << 3,
                  RemoveDir = 1ULL << 4, RemoveFile = 1ULL << 5, MakeChar = 1ULL << 6, MakeDir = 1ULL << 7,
                  MakeReg = 1ULL << 8, MakeSock = 1ULL << 9, MakeFifo = 1ULL << 10, MakeBlock = 1ULL << 11,
                  MakeSym = 1ULL << 12;
constexpr quint64 Refer = 1ULL << 13;      // ABI 2
constexpr quint64 Truncate = 1ULL << 14;   // ABI 3
constexpr quint64 IoctlDev = 1ULL << 15;   // ABI 5
constexpr quint64 BindTcp = 1ULL << 0, ConnectTcp = 1ULL << 1;               // ABI 4
constexpr quint64 ScopeAbstractUnix = 1ULL << 0, ScopeSignal = 1ULL << 1;    // ABI 6
constexpr unsigned CreateVersion = 1U << 0;
constexpr int RulePathBeneath = 1;
// The ruleset's attributes grew with the ABI: the kernel takes the size of the ABI asked.
struct Ruleset {
    quint64 fs = 0, net = 0, scoped = 0;
};
struct PathBeneath {
    quint64 allowed;
    qint32 parent;
} __attribute__((packed));

// The ABI from which every kind of right the room asks for is held: files, TCP and scopes.
constexpr long Whole = 6;

long Abi() { return syscall(SYS_landlock_create_ruleset, nullptr, 0, CreateVersion); }
}  // namespace landlock

// A file the reader may read, or read and run.
struct Grant {
    QByteArray path;
    quint64 rights;
};

// The loader an ELF program names, or an empty text.
QByteArray loaderOf(const QString& program)
{
    QFile f(program);
    Elf64_Ehdr head{};
    if (!f.open(QIODevice::ReadOnly) || f.read(reinterpret_cast<char*>(&head), sizeof head) != sizeof head
        || std::memcmp(head.e_ident, ELFMAG, SELFMAG) != 0 || head.e_ident[EI_CLASS] != ELFCLASS64
        || head.e_phentsize != sizeof(Elf64_Phdr))
        return {};
    for (int i = 0; i < head.e_phnum; ++i) {
        Elf64_Phdr part{};
        if (!f.seek(qint64(head.e_phoff) + i * qint64(sizeof part))
            || f.read(reinterpret_cast<char*>(&part), sizeof part) != sizeof part)
            return {};
        if (part.p_type == PT_INTERP && part.p_filesz < PATH_MAX && f.seek(qint64(part.p_offset)))
            return f.read(qint64(part.p_filesz)).split('\0').value(0);
    }
    return {};
}

// What the reader may read and run, file by file and never a folder, which may hold the books
// whatever the layout: its program (and a script's interpreter), the libraries the loader maps
// for it as the loader lists them, the loader's cache, and the text conversions libmdb opens.
std::vector<Grant> readerFiles(const QString& program, const QProcessEnvironment& environment, int depth = 0)
{
    using namespace landlock;
    std::vector<Grant> files{{QFile::encodeName(program), Execute | ReadFile}};
    QFile f(program);
    if (f.open(QIODevice::ReadOnly) && f.peek(2) == "#!") {
        const QByteArray interpreter = f.readLine(PATH_MAX).mid(2).trimmed().split(' ').value(0);
        if (depth < 2 && interpreter.startsWith('/')) {
            const std::vector<Grant> more = readerFiles(QFile::decodeName(interpreter), environment, depth + 1);
            files.insert(files.end(), more.begin(), more.end());
        }
        return files;
    }
    const QByteArray loader = loaderOf(program);
    if (loader.isEmpty())
        return files;
    QProcess list;
    list.setProcessEnvironment(environment);
    list.start(QFile::decodeName(loader), {QStringLiteral("--list"), program});
    if (!list.waitForFinished(30000))
        list.kill();
    QString conversions;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        const qsizetype arrow = line.indexOf("=> ");
        const QByteArray named = (arrow >= 0 ? line.mid(arrow + 3) : line.trimmed());
        const qsizetype end = named.lastIndexOf(" (0x");
        if (!named.startsWith('/') || end < 0)
            continue;
        files.push_back({named.left(end), Execute | ReadFile});
        if (named.left(end).endsWith("/libc.so.6"))
            conversions = QFileInfo(QFile::decodeName(named.left(end))).canonicalPath() + QStringLiteral("/gconv/");
    }
    files.push_back({"/etc/ld.so.cache", ReadFile});
    if (!conversions.isEmpty()) {
        files.push_back({QFile::encodeName(conversions + QStringLiteral("gconv-modules.cache")), ReadFile});
        // libmdb's texts of Jet 3, in the code page it takes them to be in.
        files.push_back({QFile::encodeName(conversions + QStringLiteral("CP1252.so")), Execute | ReadFile});
    }
    return files;
}

// The room's Landlock domain, between fork and exec: every right of the kernel's ABI handled,
// none granted but reading `file` and the null device, and reading (and running, where granted)
// `files`. The ABI in force, 0 when there is none.
long restrictByLandlock(long abi, int file, const std::vector<Grant>& files)
{
    using namespace landlock;
    if (abi < 1)
        return 0;
    Ruleset rules;
    rules.fs = Execute | WriteFile | ReadFile | ReadDir | RemoveDir | RemoveFile | MakeChar | MakeDir | MakeReg | MakeSock
               | MakeFifo | MakeBlock | MakeSym;
    if (abi >= 2)
        rules.fs |= Refer;
    if (abi >= 3)
        rules.fs |= Truncate;
    if (abi >= 4)
        rules.net = BindTcp | ConnectTcp;
    if (abi >= 5)
        rules.fs |= IoctlDev;
    if (abi >= 6)
        rules.scoped = ScopeAbstractUnix | ScopeSignal;
    const size_t size = abi >= 6 ? sizeof rules : abi >= 4 ? offsetof(Ruleset, scoped) : offsetof(Ruleset, net);
    const int ruleset = int(syscall(SYS_landlock_create_ruleset, &rules, size, 0));
    if (ruleset < 0)
        return 0;
    const auto allow = [ruleset](int fd, quint64 rights) {
        const PathBeneath rule{rights, fd};
        return syscall(SYS_landlock_add_rule, ruleset, RulePathBeneath, &rule, 0) == 0;
    };
    bool held = allow(file, ReadFile);
    const auto allowFile = [&](const char* path, quint64 rights) {
        const int fd = open(path, O_PATH | O_CLOEXEC);
        if (fd >= 0) {
            held = allow(fd, rights) && held;
            close(fd);
        }
    };
    for (const Grant& g : files)
        allowFile(g.path.constData(), g.rights);
    // What a shell in the reader's place gives a job it starts for its input.
    allowFile("/dev/null", ReadFile);
    held = held && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return held ? abi : 0;
}

// Marks a comparison with the reader's pid (or, negated, its group), filled in once it runs.
constexpr quint32 PidMark = 0x7FFFFFFF, GroupMark = 0x80000001;

// The calls the reader makes that change nothing outside it.
constexpr int ReaderCalls[] = {
    __NR_read, __NR_write, __NR_readv, __NR_writev, __NR_pread64, __NR_preadv, __NR_lseek, __NR_close, __NR_dup,
    __NR_dup3, __NR_pipe2, __NR_fadvise64, __NR_ppoll, __NR_pselect6, __NR_newfstatat, __NR_fstat,
    __NR_statx, __NR_faccessat, __NR_readlinkat, __NR_getdents64, __NR_getcwd, __NR_mmap, __NR_munmap,
    __NR_mprotect, __NR_mremap, __NR_madvise, __NR_brk, __NR_futex, __NR_set_robust_list, __NR_set_tid_address,
    __NR_rseq, __NR_getrlimit, __NR_setrlimit, __NR_getrusage, __NR_times, __NR_sysinfo,
    __NR_uname, __NR_getpid, __NR_gettid, __NR_getppid, __NR_getuid, __NR_geteuid, __NR_getgid, __NR_getegid,
    __NR_getgroups, __NR_getpgid, __NR_getsid, __NR_getrandom, __NR_clock_gettime, __NR_clock_getres,
    __NR_gettimeofday, __NR_nanosleep, __NR_clock_nanosleep, __NR_sched_getaffinity, __NR_sched_yield,
    __NR_rt_sigaction, __NR_rt_sigprocmask, __NR_rt_sigreturn, __NR_rt_sigsuspend, __NR_sigaltstack,
    __NR_restart_syscall, __NR_exit, __NR_exit_group, __NR_execve, __NR_wait4, __NR_waitid, __NR_umask,
#ifdef __NR_faccessat2
    __NR_faccessat2,
#endif
#ifdef __NR_arch_prctl
    __NR_arch_prctl,
#endif
#ifdef __NR_open
    __NR_stat, __NR_lstat, __NR_access, __NR_readlink, __NR_pipe, __NR_dup2, __NR_poll, __NR_select, __NR_fork,
    __NR_vfork, __NR_getpgrp, __NR_time, __NR_alarm,
#endif
};

// The calls that make, write, truncate, rename or remove files, all of them held by Landlock
// from its third ABI.
constexpr int FileCalls[] = {
    __NR_openat, __NR_truncate, __NR_ftruncate, __NR_unlinkat, __NR_renameat2, __NR_mkdirat, __NR_mknodat,
    __NR_linkat, __NR_symlinkat,
#ifdef __NR_open
    __NR_open, __NR_creat, __NR_unlink, __NR_rename, __NR_renameat, __NR_mkdir, __NR_rmdir, __NR_mknod, __NR_link,
    __NR_symlink,
#endif
};

// A seccomp filter admitting the calls the reader (the loader, the C library, Qt, glib and
// libmdb), or a shell in its place, makes; those of a kind the kernel's Landlock holds, so that
// Landlock is what refuses them; and no other. Calls refused fail with EPERM, those the C
// library replaces by older ones when missing with ENOSYS.
SeccompProgram roomFilter(long landlockAbi)
{
    using Test = SeccompProgram::Test;
    SeccompProgram p;
    for (const int nr : ReaderCalls)
        p.call(nr);
    p.call(__NR_clone3, SeccompProgram::Missing);
#ifdef __NR_openat2
    p.call(__NR_openat2, SeccompProgram::Missing);
#endif
    // No namespace of its own, where it would hold capabilities again.
    p.callIf(__NR_clone, {Test{0, quint32(CLONE_NEWNS | CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWUTS
                                        | CLONE_NEWIPC | CLONE_NEWCGROUP), {}}});
    p.callIf(__NR_ioctl, {Test{1, ~0U, {TCGETS}}});
    // Its own limits alone; no descriptor that signals an owner.
    p.callIf(__NR_prlimit64, {Test{0, ~0U, {0, PidMark}}});
    p.callIf(__NR_fcntl, {Test{1, ~0U, {F_DUPFD, F_DUPFD_CLOEXEC, F_GETFD, F_SETFD, F_GETFL, F_SETFL}}});
    // Filters it lays on itself, which can only refuse more.
    p.callIf(__NR_prctl, {Test{0, ~0U, {PR_SET_NO_NEW_PRIVS}}});
    p.callIf(__NR_seccomp, {Test{0, ~0U, {SECCOMP_SET_MODE_FILTER}}});

    // Files: opened for reading alone, none made, truncated, renamed or removed, unless Landlock
    // holds every such right.
    const quint32 writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;
    if (landlockAbi >= 3) {
        for (const int nr : FileCalls)
            p.call(nr);
    } else {
        p.callIf(__NR_openat, {Test{2, writing, {}}});
#ifdef __NR_open
        p.callIf(__NR_open, {Test{1, writing, {}}});
#endif
    }
    // Network: TCP alone, where Landlock holds its binding and connecting; no other socket, no
    // listening (which binds a port of its own), no sending past a connection.
    if (landlockAbi >= 4) {
        p.callIf(__NR_socket, {Test{0, ~0U, {AF_INET, AF_INET6}}, Test{1, 0xF, {SOCK_STREAM}}, Test{2, ~0U, {0, IPPROTO_TCP}}});
        p.call(__NR_connect);
        p.call(__NR_bind);
    }
    // Signals: where Landlock does not scope them, to the reader itself and its own group alone.
    for (const int nr : {__NR_kill, __NR_tkill, __NR_tgkill, __NR_rt_sigqueueinfo, __NR_rt_tgsigqueueinfo}) {
        if (landlockAbi >= landlock::Whole)
            p.call(nr);
        else if (nr == __NR_kill)
            p.callIf(nr, {Test{0, ~0U, {PidMark, 0, GroupMark}}});
        else
            p.callIf(nr, {Test{0, ~0U, {PidMark}}});
    }
    p.returns(SeccompProgram::Refuse);
    return p;
}

// Every capability gone, from every set: a reader run as root may do no more than any user's.
bool dropCapabilities()
{
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    for (int cap = 0; prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap)
        prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capset, &head, sets) != 0 || syscall(SYS_capget, &head, sets) != 0)
        return false;
    return std::all_of(std::begin(sets), std::end(sets),
                       [](const __user_cap_data_struct& s) { return s.effective == 0 && s.permitted == 0 && s.inheritable == 0; });
}

}  // namespace

HandedFile::HandedFile(const QString& path) : fd_(open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
{
    // Nothing but a file: a pipe or a device in its place would stall or feed the reader.
    struct stat s{};
    if (fd_ >= 0 && (fstat(fd_, &s) != 0 || !S_ISREG(s.st_mode))) {
        close(fd_);
        fd_ = -1;
    }
}

HandedFile::~HandedFile()
{
    if (fd_ >= 0)
        close(fd_);
}

QString HandedFile::readerPath() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

void PrepareReaderRoom(QProcess& reader, const ReaderLimits& limits, const HandedFile& file)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    reader.setProcessEnvironment(environment);
    reader.setWorkingDirectory(QStringLiteral("/"));
    // The filters are made here: between fork and exec nothing may be allocated. The kernel's
    // Landlock as this program finds it is the reader's, unless the reader cannot have it.
    const long abi = std::max(landlock::Abi(), 0L);
    SeccompProgram withLandlock = roomFilter(abi), alone = roomFilter(0);
    const std::vector<Grant> files = readerFiles(reader.program(), environment);
    reader.setChildProcessModifier([limits, parent = getpid(), census = file.descriptor(), abi, files, withLandlock,
                                    alone]() mutable {
        // Between fork and exec: system calls alone.
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
            for (int fd = 3; fd < 65536; ++fd)
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(census, F_SETFD, 0);
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        // Within what this program may give: a limit it cannot raise stays as it is, but lower.
        rlimit time{}, space{};
        const rlimit none{0, 0};
        getrlimit(RLIMIT_CPU, &time);
        getrlimit(RLIMIT_AS, &space);
        time.rlim_max = std::min<rlim_t>(time.rlim_max, limits.cpuLifetime);
        time.rlim_cur = std::min<rlim_t>(limits.cpuSeconds, time.rlim_max - 1);
        space.rlim_max = space.rlim_cur = std::min<rlim_t>(space.rlim_max, limits.memoryBytes);
        setrlimit(RLIMIT_CPU, &time);
        setrlimit(RLIMIT_AS, &space);
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &none);
        setrlimit(RLIMIT_NPROC, &none);
        if (!dropCapabilities())
            _exit(127);
        SeccompProgram& filter = restrictByLandlock(abi, census, files) == abi ? withLandlock : alone;
        filter.fill(PidMark, quint32(getpid()));
        filter.fill(GroupMark, quint32(-getpid()));
        if (SeccompProgram::Known && !filter.install())
            _exit(127);
    });
}

void EndReaderGroup(qint64 group)
{
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

}  // namespace zcgl
