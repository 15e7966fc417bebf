// zcgl-census-reader FILE FILEBYTES ROWS TEXTBYTES CPUSECONDS
// Reads the tables each request on standard input asks for and writes their frames to standard
// output. The program starts it under limits of processor time and memory, so that whatever
// libmdb does with a damaged file ends here and not in the program; it ends at its input's end,
// and after a fault, past which libmdb's state is not to be trusted.
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

#include "cardgen/reader/CensusMdb.h"

namespace {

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

// Each read has the whole time allowed from its start.
void allowTime(rlim_t seconds)
{
    rusage used{};
    rlimit limit{};
    if (getrusage(RUSAGE_SELF, &used) != 0 || getrlimit(RLIMIT_CPU, &limit) != 0)
        return;
    const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    limit.rlim_cur = std::min(spent + seconds, limit.rlim_max);
    setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fputs("usage: zcgl-census-reader FILE FILEBYTES ROWS TEXTBYTES CPUSECONDS\n", stderr);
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
    std::vector<zcgl::census::Ask> asks;
    while (request(asks)) {
        allowTime(seconds);
        if (!zcgl::ReadCensusTables(path, asks, bounds, out))
            return 0;
    }
    return 0;
}
