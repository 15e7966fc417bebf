#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <cerrno>
#include <linux/filter.h>
#include <linux/seccomp.h>

namespace zcgl {

// A seccomp filter program, built call by call. It starts by refusing every call made by
// another ABI than the machine's own (the 32-bit and x32 calls, whose numbers mean other
// calls), and then looks at the call's number.
class SeccompProgram {
public:
    static constexpr uint32_t Allow = SECCOMP_RET_ALLOW, Refuse = SECCOMP_RET_ERRNO | EPERM,
                              Missing = SECCOMP_RET_ERRNO | ENOSYS;   // as a call the kernel lacks
    // Whether the machine's calls are known here; where they are not, no filter is built.
    static const bool Known;

    // One test of an argument's low 32 bits: each passed test leads to the next, the first
    // failed refuses the call.
    struct Test {
        int arg;
        uint32_t mask;                 // the bits that must be clear, or, with `values`, kept
        std::vector<uint32_t> values;  // one of which the bits kept must be; none: a mask test
    };

    SeccompProgram();
    void call(int nr, uint32_t action = Allow);
    void callIf(int nr, const std::vector<Test>& tests);
    void returns(uint32_t action);
    // Every comparison with `mark` compares with `value` instead: for what is known only in the
    // process that installs the program. Allocates nothing.
    void fill(uint32_t mark, uint32_t value);
    // Installs the program on the calling thread, which must have no new privileges.
    bool install() const;
    const std::vector<sock_filter>& code() const { return code_; }

private:
    std::vector<sock_filter> code_;
};

}  // namespace zcgl
