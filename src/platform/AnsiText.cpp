#include "platform/AnsiText.h"

namespace zcgl {

QByteArray AnsiLinesBytes(const QStringList& lines)
{
    AnsiLineWriter out;
    for (const QString& line : lines)
        out.line(line);
    return out.take();
}

void AnsiLineWriter::append(QStringView piece)
{
    // Encoded in place at the end: no byte array per piece.
    const qsizetype at = out_.size();
    out_.resize(at + gb_.requiredSpace(piece.size()));
    char* end = gb_.appendToBuffer(out_.data() + at, piece);
    out_.truncate(end - out_.constData());
}

}  // namespace zcgl
