/*
 * Assembles a classic BPF program instruction by instruction and hands it to the kernel as a
 * seccomp filter. The constructor's opening leaves the call number in the accumulator, and a rule
 * that does not match jumps past its own returns with that number still loaded, so rules are tried
 * in the order they were added. A caller has to end the program with returns(), the verdict for
 * calls no rule named: without it the last rule's jump would land past the end and the kernel
 * would reject the program.
 */
#include "cardgen/SeccompProgram.h"

#include <linux/audit.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zcgl {

namespace {

#if defined(__x86_64__)
constexpr uint32_t Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t Arch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t Arch = 0;
#endif

uint32_t argument(int i) { return uint32_t(offsetof(seccomp_data, args) + 8 * i); }

}  // namespace

const bool SeccompProgram::Known = Arch != 0;

SeccompProgram::SeccompProgram()
{
    code_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0));
    returns(Refuse);
    code_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
#ifdef __x86_64__
    // These calls report the same architecture as the 64-bit ones, so the test above lets them
    // through and the number has to tell them apart.
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1));   // the x32 calls
    returns(Refuse);
#endif
}

void SeccompProgram::returns(uint32_t action) { code_.push_back(BPF_STMT(BPF_RET | BPF_K, action)); }

void SeccompProgram::call(int nr, uint32_t action)
{
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(nr), 0, 1));
    returns(action);
}

void SeccompProgram::callIf(int nr, const std::vector<Test>& tests)
{
    // The block: the tests, then the admission, then the refusal a failed test jumps to.
    std::vector<sock_filter> block;
    std::vector<size_t> trueRefuses, falseRefuses;
    for (const Test& t : tests) {
        block.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument(t.arg)));
        if (t.values.empty()) {
            block.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, t.mask, 0, 0));
            trueRefuses.push_back(block.size() - 1);
            continue;
        }
        if (t.mask != ~0U)
            block.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, t.mask));
        // With two values, the first comparison jumps 1 ahead on a match, over the second; the
        // second falls through on a match and goes to the refusal otherwise.
        for (size_t i = 0; i < t.values.size(); ++i) {
            const size_t left = t.values.size() - 1 - i;
            block.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, t.values[i], uint8_t(left), 0));
            if (left == 0)
                falseRefuses.push_back(block.size() - 1);
        }
    }
    const size_t refusal = block.size() + 1;
    for (const size_t at : trueRefuses)
        block[at].jt = uint8_t(refusal - at - 1);
    for (const size_t at : falseRefuses)
        block[at].jf = uint8_t(refusal - at - 1);
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(nr), 0, uint8_t(block.size() + 2)));
    code_.insert(code_.end(), block.begin(), block.end());
    returns(Allow);
    returns(Refuse);
}

void SeccompProgram::fill(uint32_t mark, uint32_t value)
{
    for (sock_filter& f : code_)
        if (f.code == (BPF_JMP | BPF_JEQ | BPF_K) && f.k == mark)
            f.k = value;
}

bool SeccompProgram::install() const
{
    const sock_fprog program{static_cast<unsigned short>(code_.size()), const_cast<sock_filter*>(code_.data())};
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

}  // namespace zcgl
