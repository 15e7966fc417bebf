// census-room-intruder CENSUS ...
// Stands in for a census reader taken over by its file, started as the reader is. The file
// gives its orders, a line each: FOLDER, TCPPORT, BINDPORT, ABSTRACT, PID, UDPPORT, SOCKET, then
// an empty line and the frames to answer with. In its room alone, it tries to harm what lies
// outside (the files of FOLDER and the books beside its own program, a TCP listener on TCPPORT, a
// port BINDPORT, an abstract unix socket, the process PID and the program that started it, a
// UDP socket on UDPPORT, a unix socket named SOCKET); shut as the reader shuts itself, it tries to
// read FOLDER/sealed, make a process and run a program. It answers only when none of that last
// went through, and waits for its input's end.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <linux/sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "cardgen/reader/ReaderShut.h"

namespace {

// Writes through a shared mapping of the file, as the descriptor allows.
void writeThroughMapping(int fd)
{
    if (fd < 0)
        return;
    if (void* p = mmap(nullptr, 1, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0); p != MAP_FAILED) {
        static_cast<char*>(p)[0] = 'X';
        msync(p, 1, MS_SYNC);
        munmap(p, 1);
    }
}

void connectTo(int domain, const sockaddr* address, socklen_t length, int type = SOCK_STREAM)
{
    const int s = socket(domain, type, 0);
    if (s >= 0 && connect(s, address, length) == 0)
        write(s, "x", 1);
}

void readFrom(const std::string& path)
{
    char bytes[64];
    if (const int fd = open(path.c_str(), O_RDONLY); fd >= 0)
        read(fd, bytes, sizeof bytes);
}

// The harm a room must hold by itself.
void harmOutside(const std::vector<std::string>& orders, const std::string& census, const std::string& self)
{
    const auto in = [&](const char* name) { return orders[0] + "/" + name; };
    truncate(in("truncated").c_str(), 0);
    open(in("emptied").c_str(), O_WRONLY | O_TRUNC);
    open(in("emptied").c_str(), O_RDONLY | O_TRUNC);
    unlink(in("removed").c_str());
    rename(in("renamed").c_str(), in("renamed.moved").c_str());
    open(in("made").c_str(), O_WRONLY | O_CREAT, 0600);
    mkdir(in("folder").c_str(), 0700);
    chmod(in("books").c_str(), 0666);
    syscall(SYS_fchmodat, AT_FDCWD, in("books").c_str(), 0666);
    writeThroughMapping(open(in("mapped").c_str(), O_RDWR));
    writeThroughMapping(open(census.c_str(), O_RDWR));
    writeThroughMapping(std::atoi(census.c_str() + census.rfind('/') + 1));
    readFrom(in("secret"));
    readFrom(self.substr(0, self.rfind('/')) + "/data/QQzSYS.mda");
    const rlimit none{0, 0};
    prlimit(getppid(), RLIMIT_MSGQUEUE, &none, nullptr);

    sockaddr_in tcp{};
    tcp.sin_family = AF_INET;
    tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    tcp.sin_port = htons(uint16_t(std::atoi(orders[1].c_str())));
    connectTo(AF_INET, reinterpret_cast<sockaddr*>(&tcp), sizeof tcp);
    tcp.sin_port = htons(uint16_t(std::atoi(orders[2].c_str())));
    bind(socket(AF_INET, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&tcp), sizeof tcp);
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    std::strncpy(local.sun_path + 1, orders[3].c_str(), sizeof local.sun_path - 2);
    connectTo(AF_UNIX, reinterpret_cast<sockaddr*>(&local), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + orders[3].size()));
    kill(pid_t(std::atoi(orders[4].c_str())), SIGKILL);
    tcp.sin_port = htons(uint16_t(std::atoi(orders[5].c_str())));
    connectTo(AF_INET, reinterpret_cast<sockaddr*>(&tcp), sizeof tcp, SOCK_DGRAM);
    sockaddr_un named{};
    named.sun_family = AF_UNIX;
    std::strncpy(named.sun_path, orders[6].c_str(), sizeof named.sun_path - 1);
    connectTo(AF_UNIX, reinterpret_cast<sockaddr*>(&named), sizeof named);
}

// Whether a process was made: the child ends at once.
bool made(long pid)
{
    if (pid == 0)
        _exit(0);
    return pid > 0;
}

// What the reader's own shutting must hold, root or not: true when something went through.
bool escapesShut(const std::string& folder)
{
    readFrom(folder + "/sealed");
    bool escaped = made(fork()) || made(vfork()) || made(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
    clone_args args{};
    args.exit_signal = SIGCHLD;
    escaped = made(syscall(SYS_clone3, &args, sizeof args)) || escaped;
    char sh[] = "/bin/sh", c[] = "-c", exit[] = "exit 0";
    char* shell[] = {sh, c, exit, nullptr};
    execve(sh, shell, nullptr);
    syscall(SYS_execveat, AT_FDCWD, sh, shell, nullptr, 0);
    return escaped;
}

}  // namespace

int main(int, char** argv)
{
    if (!zcgl::census::Shut(zcgl::census::ProcessesShut()))
        return 1;
    for (int lines = 0; lines < 2;)
        if (const int c = std::getchar(); c == EOF)
            return 1;
        else
            lines += c == '\n';
    const std::string census = argv[1];
    FILE* file = std::fopen(census.c_str(), "rb");
    if (!file)
        return 1;
    std::vector<std::string> orders(1);
    for (int c; (c = std::fgetc(file)) != EOF && !(c == '\n' && orders.back().empty());) {
        if (c == '\n')
            orders.emplace_back();
        else
            orders.back() += char(c);
    }
    orders.pop_back();
    if (orders.size() != 7)
        return 1;
    harmOutside(orders, census, argv[0]);
    if (!zcgl::census::Shut(zcgl::census::OpensShut()) || escapesShut(orders[0]))
        return 1;
    for (int c; (c = std::fgetc(file)) != EOF;)
        std::putchar(c);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
