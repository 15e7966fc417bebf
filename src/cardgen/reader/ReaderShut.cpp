#include "cardgen/reader/ReaderShut.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace zcgl::census {

SeccompProgram ProcessesShut()
{
    SeccompProgram p;
    // A thread shares the reader's memory, files and signals: it is the reader.
    p.callIf(__NR_clone, {{0, CLONE_THREAD, {CLONE_THREAD}}});
    // Its flags lie in memory the filter cannot see: the C library falls back on clone.
    p.call(__NR_clone3, SeccompProgram::Missing);
    for (const int nr : {__NR_execve, __NR_execveat
#ifdef __NR_fork
                         , __NR_fork, __NR_vfork
#endif
         })
        p.call(nr, SeccompProgram::Refuse);
    p.returns(SeccompProgram::Allow);
    return p;
}

SeccompProgram OpensShut()
{
    SeccompProgram p;
    // A ring's operations pass no filter: it could open files unseen.
    for (const int nr : {__NR_openat, __NR_open_by_handle_at, __NR_open_tree, __NR_io_uring_setup
#ifdef __NR_openat2
                         , __NR_openat2
#endif
#ifdef __NR_open
                         , __NR_open, __NR_creat
#endif
#ifdef __NR_uselib
                         , __NR_uselib
#endif
         })
        p.call(nr, SeccompProgram::Refuse);
    p.returns(SeccompProgram::Allow);
    return p;
}

bool Shut(const SeccompProgram& shut)
{
    if (!SeccompProgram::Known)
        return true;   // no filter is known for this machine: the room alone holds
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && shut.install();
}

}  // namespace zcgl::census
