/*
 * Converts lines to GB18030 bytes ended by CR LF and back; whole-file writing goes through
 * AnsiLineWriter, so both ways of writing give the same bytes.
 */
#include "platform/AnsiText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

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
    // requiredSpace is an upper bound, so the unused tail is cut off afterwards.
    out_.resize(at + gb_.requiredSpace(piece.size()));
    char* end = gb_.appendToBuffer(out_.data() + at, piece);
    out_.truncate(end - out_.constData());
}

bool WriteAnsiLines(const QString& path, const QStringList& lines)
{
    // The target is replaced at commit, so a failed write leaves the old file intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = AnsiLinesBytes(lines);
    return out.write(data) == data.size() && out.commit();
}

QStringList ReadAnsiLines(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder gb("GB18030");
    QString text = gb.decode(in.readAll());
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    // Text ending in a line end splits into its lines and an empty piece, which is no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace zcgl
