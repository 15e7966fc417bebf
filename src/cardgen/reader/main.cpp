// zcgl-census-reader FILE FILEBYTES ROWS TEXTBYTES CPUSECONDS DEVICE INODE SIZE MODIFIED
// Reads the tables each request on standard input asks for and writes their frames to standard
// output. The program starts it under limits of processor time and memory, so that whatever
// libmdb does with a damaged file ends here and not in the program; it ends at its input's end,
// and after a fault, past which libmdb's state is not to be trusted. The last four arguments
// name the file as the program first read it. From its start it may make no process and run no
// program; once it has opened the file, it may open none.
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <glib.h>
#include <sys/resource.h>
#include <unistd.h>

#include "cardgen/reader/CensusMdb.h"
#include "cardgen/reader/ReaderShut.h"

namespace {

zcgl::census::FrameWriter* writer = nullptr;

// glib ends the program when it cannot allocate: the program is told so first.
GLogWriterOutput glibLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    if (level & G_LOG_LEVEL_ERROR)
        for (gsize i = 0; i < count; ++i)
            if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0
                && std::strstr(static_cast<const char*>(fields[i].value), "failed to allocate")) {
                writer->outOfMemory();
                _exit(0);
            }
    return G_LOG_WRITER_HANDLED;
}

// One line of the request, without its end; false at the input's end or past the bound.
bool line(std::string& text)
{
    text.clear();
    for (int c; (c = std::getchar()) != EOF;) {
        if (c == '\n')
            return true;
        if (text.size() >= size_t(zcgl::census::MaxAskLine))
            return false;
        text += char(c);
    }
    return false;
}

bool request(std::vector<zcgl::census::Ask>& asks)
{
    asks.clear();
    std::string text;
    if (!line(text))
        return false;
    const long n = std::strtol(text.c_str(), nullptr, 10);
    if (n < 1 || n > zcgl::census::MaxAsks)
        return false;
    for (long i = 0; i < n; ++i) {
        if (!line(text))
            return false;
        const QStringList fields = QString::fromUtf8(text.data(), qsizetype(text.size())).split(QLatin1Char('\t'));
        asks.push_back({fields.front(), fields.mid(1)});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!zcgl::census::Shut(zcgl::census::ProcessesShut()))
        return 3;
    QStringList stamp;
    for (int i = 6; i < argc; ++i)
        stamp << QString::fromLatin1(argv[i]);
    const std::optional<zcgl::census::FileStamp> file = zcgl::census::FileStamp::FromArguments(stamp);
    if (argc < 6 || !file) {
        std::fputs("usage: zcgl-census-reader FILE FILEBYTES ROWS TEXTBYTES CPUSECONDS DEVICE INODE SIZE MODIFIED CHANGED\n", stderr);
        return 2;
    }
    zcgl::CensusBounds bounds;
    bounds.fileBytes = std::strtoll(argv[2], nullptr, 10);
    bounds.rowsPerTable = unsigned(std::strtoul(argv[3], nullptr, 10));
    bounds.textBytes = int(std::strtol(argv[4], nullptr, 10));
    const rlim_t seconds = rlim_t(std::strtoul(argv[5], nullptr, 10));
    const QString path = QFile::decodeName(argv[1]);
    zcgl::census::FrameWriter out([](QByteArray& bytes) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        bytes.clear();
    });
    rlimit space{};
    getrlimit(RLIMIT_AS, &space);
    out.prepareOutOfMemory({space.rlim_cur == RLIM_INFINITY ? QStringLiteral("∞") : QString::number(space.rlim_cur >> 20)});
    writer = &out;
    g_log_set_writer_func(glibLog, nullptr, nullptr);
    std::vector<zcgl::census::Ask> asks;
    std::unique_ptr<zcgl::CensusTables> tables;
    while (request(asks)) {
        zcgl::AllowReadTime(seconds);
        if (!tables) {
            tables = std::make_unique<zcgl::CensusTables>(path, bounds, file);
            if (!zcgl::census::Shut(zcgl::census::OpensShut()))
                return 3;
        }
        if (!tables->Read(asks, out))
            return 0;
    }
    return 0;
}
