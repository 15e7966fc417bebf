#pragma once
#include <QByteArray>
#include <QStringEncoder>
#include <QString>
#include <QStringList>

namespace zcgl {

// The bytes of a text file in the form other units' programs read: GB18030, every line
// ended by CR LF.
QByteArray AnsiLinesBytes(const QStringList& lines);
// A file of such lines; false when it cannot be written whole.
bool WriteAnsiLines(const QString& path, const QStringList& lines);
// The lines of such a file, without their ends; none when it does not open.
QStringList ReadAnsiLines(const QString& path);

// The same bytes made piece by piece, for long texts that should not be held as lines too.
class AnsiLineWriter {
public:
    AnsiLineWriter() : gb_("GB18030") {}
    void append(QStringView piece);
    void endLine() { out_ += "\r\n"; }
    void line(QStringView text)
    {
        append(text);
        endLine();
    }
    void appendBytes(const QByteArray& bytes) { out_ += bytes; }
    const QByteArray& bytes() const { return out_; }
    QByteArray take() { return std::move(out_); }

private:
    QStringEncoder gb_;
    QByteArray out_;
};

}  // namespace zcgl
