#include "cardgen/CensusFrames.h"

#include <QtEndian>

namespace zcgl::census {

namespace {

constexpr int MaxName = 256;        // a column's name: 64 characters of UTF-8 at most
constexpr int MaxFaultText = 4096;
constexpr int MaxColumns = 255;

void put32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

// Reads from a frame's body, each read checked against what is left.
class Cursor {
public:
    explicit Cursor(const QByteArray& b) : b_(b) {}
    bool u8(quint8& v) { return take(1) && (v = quint8(b_[at_ - 1]), true); }
    bool u32(quint32& v)
    {
        if (!take(4))
            return false;
        v = qFromLittleEndian<quint32>(b_.constData() + at_ - 4);
        return true;
    }
    bool bytes(quint32 n, QByteArray& out)
    {
        if (qsizetype(n) > b_.size() - at_)
            return false;
        out = b_.mid(at_, n);
        at_ += n;
        return true;
    }
    bool atEnd() const { return at_ == b_.size(); }

private:
    bool take(int n)
    {
        if (b_.size() - at_ < n)
            return false;
        at_ += n;
        return true;
    }
    const QByteArray& b_;
    qsizetype at_ = 0;
};

}  // namespace

QByteArray Request(const std::vector<Ask>& asks)
{
    QByteArray request = QByteArray::number(qsizetype(asks.size())) + '\n';
    for (const Ask& a : asks) {
        request += a.table.toUtf8();
        for (const QString& c : a.columns)
            request += '\t' + c.toUtf8();
        request += '\n';
    }
    return request;
}

void FrameWriter::begin(Frame tag)
{
    open_ = true;
    start_ = int(bytes_.size());
    bytes_.append(char(tag));
    put32(bytes_, 0);
}

void FrameWriter::finish()
{
    open_ = false;
    qToLittleEndian(quint32(bytes_.size() - start_ - 5), bytes_.data() + start_ + 1);
}

void FrameWriter::head(const std::vector<ColumnInfo>& columns, quint32 declaredRows)
{
    begin(Head);
    put32(bytes_, quint32(columns.size()));
    for (const ColumnInfo& c : columns) {
        const QByteArray name = c.name.toUtf8().left(MaxName);
        put32(bytes_, quint32(name.size()));
        bytes_ += name;
        put32(bytes_, quint32(c.type));
    }
    put32(bytes_, declaredRows);
    finish();
}

void FrameWriter::beginRow() { begin(Row); }

void FrameWriter::value(Value tag, const char* bytes, quint32 length)
{
    bytes_.append(char(tag));
    if (tag == Text) {
        put32(bytes_, length);
        bytes_.append(bytes, length);
    }
}

void FrameWriter::endRow()
{
    finish();
    if (bytes_.size() >= 1 << 16)
        drain_(bytes_);
}

void FrameWriter::fault(int number, const QString& text)
{
    // A row cut short by its fault is not sent.
    if (open_)
        bytes_.truncate(start_);
    begin(Fault);
    put32(bytes_, quint32(number));
    const QByteArray t = text.toUtf8().left(MaxFaultText);
    put32(bytes_, quint32(t.size()));
    bytes_ += t;
    finish();
    drain_(bytes_);
}

void FrameWriter::end(quint32 rows)
{
    begin(End);
    put32(bytes_, rows);
    finish();
    drain_(bytes_);
}

FrameReader::FrameReader(int columns, quint32 maxRows, int maxText)
    : expected_(columns), maxRows_(maxRows), maxText_(maxText)
{
}

bool FrameReader::fail(const char* why)
{
    broken_ = QString::fromUtf8(why);
    return false;
}

bool FrameReader::feed(const QByteArray& bytes, const std::function<void(std::vector<ReadValue>&)>& row)
{
    if (!broken_.isEmpty())
        return false;
    pending_ += bytes;
    // A row holds at most its columns' texts and their tags and lengths.
    const qint64 maxFrame = qint64(MaxColumns) * (maxText_ + 5) + qint64(MaxColumns) * (MaxName + 8) + 64;
    qsizetype at = 0;
    while (!done_ && pending_.size() - at >= 5) {
        const char tag = pending_[at];
        const quint32 length = qFromLittleEndian<quint32>(pending_.constData() + at + 1);
        if (length > maxFrame)
            return fail("读取程序送回的一段数据超出了可能的长度");
        if (pending_.size() - at - 5 < qsizetype(length))
            break;
        if (!frame(tag, pending_.mid(at + 5, length), row))
            return false;
        at += 5 + length;
    }
    pending_.remove(0, at);
    return true;
}

bool FrameReader::frame(char tag, const QByteArray& body, const std::function<void(std::vector<ReadValue>&)>& row)
{
    Cursor c(body);
    switch (tag) {
    case Head: {
        quint32 n = 0;
        if (head_ || !c.u32(n) || n > quint32(MaxColumns) || (expected_ >= 0 && n != quint32(expected_)))
            return fail("读取程序送回的列与所读的列不符");
        for (quint32 i = 0; i < n; ++i) {
            quint32 length = 0, type = 0;
            QByteArray name;
            if (!c.u32(length) || length > quint32(MaxName) || !c.bytes(length, name) || !c.u32(type))
                return fail("读取程序送回的列与所读的列不符");
            columns_.push_back({QString::fromUtf8(name), int(type)});
        }
        if (!c.u32(declared_) || !c.atEnd() || declared_ > maxRows_)
            return fail("读取程序送回的列与所读的列不符");
        head_ = true;
        return true;
    }
    case Row: {
        if (!head_ || rows_ >= declared_)
            return fail("读取程序送回的行多于表中的行数");
        std::vector<ReadValue> values(columns_.size());
        for (ReadValue& v : values) {
            quint8 t = 0;
            if (!c.u8(t))
                return fail("读取程序送回的行不完整");
            v.tag = Value(t);
            if (t == Text) {
                quint32 length = 0;
                if (!c.u32(length) || length > quint32(maxText_) || !c.bytes(length, v.bytes))
                    return fail("读取程序送回的值超出了可能的长度");
            } else if (t != Null && t != Unreadable) {
                return fail("读取程序送回的行有误");
            }
        }
        if (!c.atEnd())
            return fail("读取程序送回的行有误");
        ++rows_;
        row(values);
        return true;
    }
    case Fault: {
        quint32 number = 0, length = 0;
        QByteArray text;
        if (!c.u32(number) || !c.u32(length) || length > quint32(MaxFaultText) || !c.bytes(length, text) || !c.atEnd())
            return fail("读取程序送回的错误信息有误");
        fault_ = std::make_pair(int(number), QString::fromUtf8(text));
        done_ = true;
        return true;
    }
    case End: {
        quint32 rows = 0;
        if (!c.u32(rows) || !c.atEnd() || rows != rows_ || (head_ && rows != declared_))
            return fail("读取程序送回的行数与所读的行数不符");
        done_ = true;
        return true;
    }
    default:
        return fail("读取程序送回的数据有误");
    }
}

}  // namespace zcgl::census
