// zcgl-census-reader FILE FILEBYTES ROWS TEXTBYTES [TABLE [COLUMN...]]
// Reads one table of a census file and writes its frames to standard output; the program
// starts it under limits of processor time and memory, so that whatever libmdb does with a
// damaged file ends here and not in the program.
#include <QFile>
#include <cstdio>

#include "cardgen/reader/CensusMdb.h"

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fputs("usage: zcgl-census-reader FILE FILEBYTES ROWS TEXTBYTES [TABLE [COLUMN...]]\n", stderr);
        return 2;
    }
    zcgl::CensusBounds bounds;
    bounds.fileBytes = std::strtoll(argv[2], nullptr, 10);
    bounds.rowsPerTable = unsigned(std::strtoul(argv[3], nullptr, 10));
    bounds.textBytes = int(std::strtol(argv[4], nullptr, 10));
    const QString table = argc > 5 ? QString::fromUtf8(argv[5]) : QString();
    QStringList columns;
    for (int i = 6; i < argc; ++i)
        columns << QString::fromUtf8(argv[i]);
    zcgl::census::FrameWriter out([](QByteArray& bytes) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        bytes.clear();
    });
    zcgl::ReadCensusTable(QFile::decodeName(argv[1]), table, columns, bounds, out);
    return 0;
}
