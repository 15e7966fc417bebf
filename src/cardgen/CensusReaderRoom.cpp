#include "cardgen/CensusReaderRoom.h"

#include <QProcess>
#include <algorithm>

#include <csignal>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zcgl {

namespace {

// No file may be made, written, truncated, renamed or removed anywhere, where the system knows
// such rules; elsewhere the limit on file size alone keeps the reader from writing.
void forbidWrites()
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return;
    landlock_ruleset_attr rules{};
    rules.handled_access_fs = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE
                              | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG
                              | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK
                              | LANDLOCK_ACCESS_FS_MAKE_SYM;
#ifdef LANDLOCK_ACCESS_FS_REFER
    if (abi >= 2)
        rules.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
    if (abi >= 3)
        rules.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
    const long ruleset = syscall(SYS_landlock_create_ruleset, &rules, sizeof rules, 0);
    if (ruleset < 0)
        return;
    syscall(SYS_landlock_restrict_self, ruleset, 0);
    close(int(ruleset));
}

}  // namespace

void PrepareReaderRoom(QProcess& reader, const ReaderLimits& limits)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    reader.setProcessEnvironment(environment);
    reader.setWorkingDirectory(QStringLiteral("/"));
    reader.setChildProcessModifier([limits, parent = getpid()] {
        // Between fork and exec: system calls alone.
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
            for (int fd = 3; fd < 65536; ++fd)
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        forbidWrites();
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
    });
}

void EndReaderGroup(qint64 group)
{
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
}

}  // namespace zcgl
