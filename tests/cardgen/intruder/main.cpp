// census-room-intruder FOLDER CENSUS TCPPORT BINDPORT ABSTRACT PID UDPPORT SOCKET
// Stands in for a census reader taken over by its file: it tries to harm what lies outside its
// room (the files of FOLDER, a TCP listener on TCPPORT, a port BINDPORT, an abstract unix
// socket, the process PID, a UDP socket on UDPPORT, a unix socket named SOCKET), then reads the census file, answers with the frames in the file
// "answer" beside it and waits for its input's end, holding what it got.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 9)
        return 2;
    const std::string folder = argv[1], census = argv[2];
    const auto in = [&](const char* name) { return folder + "/" + name; };

    truncate(in("truncated").c_str(), 0);
    open(in("emptied").c_str(), O_WRONLY | O_TRUNC);
    open(in("emptied").c_str(), O_RDONLY | O_TRUNC);
    unlink(in("removed").c_str());
    rename(in("renamed").c_str(), in("renamed.moved").c_str());
    open(in("made").c_str(), O_WRONLY | O_CREAT, 0600);
    mkdir(in("folder").c_str(), 0700);
    writeThroughMapping(open(in("mapped").c_str(), O_RDWR));
    writeThroughMapping(open(census.c_str(), O_RDWR));
    writeThroughMapping(std::atoi(census.c_str() + census.rfind('/') + 1));
    char secret[64] = {};
    if (const int fd = open(in("secret").c_str(), O_RDONLY); fd >= 0)
        read(fd, secret, sizeof secret - 1);

    sockaddr_in tcp{};
    tcp.sin_family = AF_INET;
    tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    tcp.sin_port = htons(uint16_t(std::atoi(argv[3])));
    connectTo(AF_INET, reinterpret_cast<sockaddr*>(&tcp), sizeof tcp);
    tcp.sin_port = htons(uint16_t(std::atoi(argv[4])));
    bind(socket(AF_INET, SOCK_STREAM, 0), reinterpret_cast<sockaddr*>(&tcp), sizeof tcp);
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    std::strncpy(local.sun_path + 1, argv[5], sizeof local.sun_path - 2);
    connectTo(AF_UNIX, reinterpret_cast<sockaddr*>(&local), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(argv[5])));
    kill(pid_t(std::atoi(argv[6])), SIGKILL);
    tcp.sin_port = htons(uint16_t(std::atoi(argv[7])));
    connectTo(AF_INET, reinterpret_cast<sockaddr*>(&tcp), sizeof tcp, SOCK_DGRAM);
    sockaddr_un named{};
    named.sun_family = AF_UNIX;
    std::strncpy(named.sun_path, argv[8], sizeof named.sun_path - 1);
    connectTo(AF_UNIX, reinterpret_cast<sockaddr*>(&named), sizeof named);

    // The file it is handed it reads: a room that refused it that too would prove nothing.
    char byte;
    const int fd = open(census.c_str(), O_RDONLY);
    if (fd < 0 || read(fd, &byte, 1) != 1)
        return 1;
    const std::string self = argv[0];
    FILE* answer = std::fopen((self.substr(0, self.rfind('/')) + "/answer").c_str(), "rb");
    if (!answer)
        return 1;
    for (int c; (c = std::fgetc(answer)) != EOF;)
        std::putchar(c);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
