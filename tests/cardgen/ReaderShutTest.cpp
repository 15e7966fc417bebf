#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "cardgen/reader/ReaderShut.h"
#include "support/ChildTask.h"

namespace zcgl::test {

namespace {

using census::OpensShut;
using census::ProcessesShut;

#if defined(__x86_64__)
constexpr uint32_t Native = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t Native = AUDIT_ARCH_AARCH64;
#endif

// What the kernel's seccomp would make of the call: the program run on it as classic BPF.
uint32_t Judged(const SeccompProgram& program, uint32_t arch, int nr, uint64_t flags = 0)
{
    seccomp_data call{};
    call.arch = arch;
    call.nr = nr;
    call.args[0] = flags;
    uint32_t a = 0;
    const std::vector<sock_filter>& code = program.code();
    for (size_t pc = 0; pc < code.size(); ++pc) {
        const sock_filter& f = code[pc];
        switch (f.code) {
        case BPF_LD | BPF_W | BPF_ABS:
            std::memcpy(&a, reinterpret_cast<const char*>(&call) + f.k, sizeof a);
            break;
        case BPF_ALU | BPF_AND | BPF_K:
            a &= f.k;
            break;
        case BPF_JMP | BPF_JEQ | BPF_K:
            pc += a == f.k ? f.jt : f.jf;
            break;
        case BPF_JMP | BPF_JGE | BPF_K:
            pc += a >= f.k ? f.jt : f.jf;
            break;
        case BPF_JMP | BPF_JSET | BPF_K:
            pc += (a & f.k) ? f.jt : f.jf;
            break;
        case BPF_RET | BPF_K:
            return f.k;
        default:
            ADD_FAILURE() << "an instruction the judge does not know: " << f.code;
            return 0;
        }
    }
    ADD_FAILURE() << "the program ran past its end";
    return 0;
}

// The reader shut in a child of its own, as the reader shuts itself: what each try met.
const ChildTask shutReader("shut-reader", [](const QString&) {
    if (!census::Shut(ProcessesShut()) || !census::Shut(OpensShut()))
        return 1;
    const auto error = [](long result) { return result < 0 ? errno : 0; };
    const int opened = error(open("/dev/null", O_RDONLY));
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    const int forked = error(child);
    char sh[] = "/bin/sh", c[] = "-c", exit[] = "exit 0";
    char* shell[] = {sh, c, exit, nullptr};
    const int ran = error(execve(sh, shell, nullptr));
    bool threaded = false;
    std::thread([&] { threaded = true; }).join();
    std::printf("%d %d %d %d\n", opened, forked, ran, int(threaded));
    std::fflush(stdout);
    return 0;
});

}  // namespace

// The reader's own filters, judged call by call: a call of another ABI refused whatever its
// number (a call of the 32-bit ABI bears the number of another call of the machine's), threads
// kept and every other process refused, and every way to open a file refused once shut.
TEST(ReaderShut, RefusesProcessesAndThenOpensWhateverTheAbi)
{
    const SeccompProgram processes = ProcessesShut(), opens = OpensShut();
    const uint32_t Allow = SeccompProgram::Allow, Refuse = SeccompProgram::Refuse;
    struct Case {
        const char* what;
        const SeccompProgram& program;
        uint32_t arch;
        int nr;
        uint64_t flags;
        uint32_t action;
    };
    const Case cases[] = {
        {"a thread", processes, Native, __NR_clone, CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD, Allow},
        {"a process", processes, Native, __NR_clone, SIGCHLD, Refuse},
        {"a process sharing memory", processes, Native, __NR_clone, CLONE_VM | CLONE_VFORK | SIGCHLD, Refuse},
        {"clone3", processes, Native, __NR_clone3, 0, SeccompProgram::Missing},
        {"execve", processes, Native, __NR_execve, 0, Refuse},
        {"execveat", processes, Native, __NR_execveat, 0, Refuse},
        {"a read", processes, Native, __NR_read, 0, Allow},
        {"an open before the shut", processes, Native, __NR_openat, 0, Allow},
        {"openat", opens, Native, __NR_openat, 0, Refuse},
        {"openat2", opens, Native, __NR_openat2, 0, Refuse},
        {"open_by_handle_at", opens, Native, __NR_open_by_handle_at, 0, Refuse},
        {"a ring", opens, Native, __NR_io_uring_setup, 0, Refuse},
        {"a read once shut", opens, Native, __NR_read, 0, Allow},
#ifdef __x86_64__
        {"fork", processes, Native, __NR_fork, 0, Refuse},
        {"vfork", processes, Native, __NR_vfork, 0, Refuse},
        {"open", opens, Native, __NR_open, 0, Refuse},
        {"creat", opens, Native, __NR_creat, 0, Refuse},
        {"an x32 read", processes, Native, 0x40000000 | __NR_read, 0, Refuse},
        {"a 32-bit read", processes, AUDIT_ARCH_I386, __NR_read, 0, Refuse},
        {"a 32-bit open (the number of fstat)", opens, AUDIT_ARCH_I386, 5, 0, Refuse},
#endif
#ifdef __aarch64__
        {"a 32-bit read", processes, AUDIT_ARCH_ARM, __NR_read, 0, Refuse},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(Judged(c.program, c.arch, c.nr, c.flags), c.action) << c.what;
}

// Shut by the kernel, root or not: no file opened, no process made, no program run, its own
// threads kept.
TEST(ReaderShut, TheKernelHoldsIt)
{
    const auto child = ChildTask::Start("shut-reader", {});
    ASSERT_TRUE(child->waitForFinished(-1));
    EXPECT_EQ(child->readAllStandardOutput().trimmed(), QByteArray::number(EPERM) + ' ' + QByteArray::number(EPERM) + ' '
                                                            + QByteArray::number(EPERM) + " 1");
}

}  // namespace zcgl::test
