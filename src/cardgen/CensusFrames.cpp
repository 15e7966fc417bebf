/*
 * Carries table contents from a reading program to this one as frames, and describes the file
 * being read. A frame is a tag byte, a 32-bit little-endian body length and the body. FrameWriter
 * sends a head, then rows, then an end with the row count, or a fault in place of the rest;
 * FrameReader takes the bytes in pieces of whatever size and checks them against the head and its
 * own limits. FileStamp identifies a file's state and can travel as arguments, and FileContent
 * counts a file's data pages and usable rows.
 */
#include "cardgen/CensusFrames.h"

#include <QFile>
#include <QScopeGuard>
#include <QUtf8StringView>
#include <QtEndian>
#include <algorithm>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FaultTexts.h"

namespace zcgl::census {

namespace {

constexpr int MaxName = 256;        // a column's name: 64 characters of UTF-8 at most
// Limits the column count a head may give and, through maxFrame, the length a frame may claim.
constexpr int MaxColumns = 255;

// Each fault's error number and words; %1 and on are its particulars.
const struct {
    int number;
    const char* words;
} faultWords[] = {
    {3024, "不存在。"},
    {3049, "有%1字节，超过了%2字节的上限，不能读取。"},
    {3049, "不是数据库文件，或者已经损坏。"},
    {3049, "已损坏：文件不完整，最后一页只有%1字节。"},
    {3049, "在打开之后被修改或替换了，不能再读取。请关闭本窗口后重新打开。"},
    {3049, "已损坏：表%1的定义无法读取。"},
    {3049, "已损坏：表%1的页面分配表无法读取。"},
    {3049, "已损坏：表%1的定义有%2列、%3个索引，超出了可能的范围。"},
    {3049, "已损坏：表%1的列定义无法读取。"},
    {3049, "已损坏：表%1有没有名称的列。"},
    {3049, "已损坏：表%1有列%2和%3，名称只差大小写，不能确定读哪一列。"},
    {3265, "中表%1缺少列%2。"},
    {3049, "已损坏：表%1的列无法读取。"},
    {3049, "已损坏：有表%1和%2，名称只差大小写，不能确定读哪一个。"},
    {3078, "中找不到输入表“%1”。"},
    {3049, "已损坏：表%1和表%2指向同一个表定义。"},
    {3049, "已损坏：表%1应有%2行，超出了文件所能容纳的行数。"},
    {3049, "中表%1有%2行，超过了每表%3行的上限，不能读取。"},
    {3049, "已损坏：表%1应有%2行，读出的行却多于此数。"},
    {3049, "已损坏：表%1应有%2行，只读出%3行。"},
    {3049, "中表%1第%2行的%3超过了%4字节，不能读取。"},
    {3049, "已损坏：表%1第%2行的%3与第%4行的是同一个长值。"},
    {3049, "无法读取：读取程序用完了%1MB的内存。"},
    {3049, "已损坏：表%1第%2行与同一页中的其他数据重叠。"},
    {3024, "不是普通文件。"},
};
// Catches a missing or surplus entry but not two in the wrong order: FaultWords uses the FaultKind
// value as the index, so the table must follow the enum.
static_assert(std::size(faultWords) == size_t(FaultKind::Count));

void put32(QByteArray& b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

// Reads from a frame's body, each read checked against what is left.
class Cursor {
public:
    // Keeps a reference, so the array must outlive the cursor. A read that fails does not move the
    // position.
    explicit Cursor(const QByteArray& b) : b_(b) {}
    // The comma yields true after the assignment; otherwise a byte of value 0 would count as a
    // failed read.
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

// Gives nothing for an unknown fault or when the particulars do not fit its words. Words with %1
// and %2 need exactly two: with one, %2 finds no text; with three, the highest number used is 2
// and the counts differ.
std::optional<std::pair<int, QString>> FaultWords(quint32 fault, const QStringList& args)
{
    if (fault >= quint32(FaultKind::Count))
        return std::nullopt;
    const QString words = QString::fromUtf8(faultWords[fault].words);
    // One pass, so that a particular holding "%1" stays as it is.
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Reads a single digit, so the words can name at most nine particulars; a % before
        // anything else is copied as it stands.
        const int n = i + 1 < words.size() && words[i] == u'%' ? words[i + 1].digitValue() : -1;
        if (n < 1) {
            out += words[i];
            continue;
        }
        if (n > args.size())
            return std::nullopt;
        out += PlainParticular(args[n - 1]);
        used = std::max(used, n);
        ++i;
    }
    if (used != args.size())
        return std::nullopt;
    return std::make_pair(faultWords[fault].number, out);
}

// Cuts at a character's start, since FrameReader refuses invalid UTF-8. "表格" is 6 bytes; with a
// limit of 5 the cut falls on a continuation byte, steps back over 5 and 4 and stops at 3, leaving
// "表".
QByteArray Utf8Within(const QString& text, int bytes)
{
    QByteArray utf8 = text.toUtf8();
    qsizetype cut = std::min<qsizetype>(utf8.size(), bytes);
    while (cut > 0 && cut < utf8.size() && (quint8(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    utf8.truncate(cut);
    return utf8;
}

namespace {

// Shared by both forms of Of, so a stamp taken by path and one taken by descriptor have the same
// fields in the same units.
FileStamp stampOf(const struct stat& st)
{
    const auto nanoseconds = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

}  // namespace

std::optional<FileStamp> FileStamp::Of(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

// Describes the file that was opened, even if its path has since come to name another.
std::optional<FileStamp> FileStamp::Of(int descriptor)
{
    struct stat st {};
    if (::fstat(descriptor, &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

// Finds where the rows of a data page lie. They fill the page from its end downwards, so each row
// ends where the one listed before it starts, and the first ends at the page's end.
std::vector<RowPlace> RowPlaces(const unsigned char* page, int pageSize, int rowTable)
{
    const auto int16At = [page](int at) { return int(page[at] | page[at + 1] << 8); };
    const int listed = int16At(rowTable), tableEnd = rowTable + 2 + 2 * listed;
    std::vector<RowPlace> places;
    // The row count comes from the page itself; a table that would run past the page gives no
    // places. Three rows with the table at 12 end it at 12 + 2 + 6 = 20.
    if (tableEnd > pageSize)
        return places;
    places.resize(size_t(listed));
    for (int i = 0, end = pageSize; i < listed; ++i) {
        const int entry = int16At(rowTable + 2 + 2 * i);
        places[size_t(i)] = {entry & 0x1FFF, end, bool(entry & 0x4000), false};
        end = entry & 0x1FFF;
    }
    // An entry is apart when every entry before it starts at or past its end and every one after
    // it at or before its start: then no place, however it lies, reaches into its own.
    int latest = 0;
    for (int i = listed - 1; i >= 0; --i) {
        RowPlace& p = places[size_t(i)];
        // Going backwards, latest is the highest start among the later entries. Starts of 4000,
        // 3900 and 3950 in a 4096-byte page leave only the first apart: the third ends at 3900,
        // before its own start, and reaches into the second.
        p.apart = p.start >= tableEnd && p.start < p.end && p.end <= pageSize && latest <= p.start;
        latest = std::max(latest, p.start);
    }
    for (int i = 0, earliest = pageSize; i < listed; ++i) {
        RowPlace& p = places[size_t(i)];
        p.apart = p.apart && earliest >= p.end;
        earliest = std::min(earliest, p.start);
    }
    return places;
}

std::optional<FileContent> FileContent::Of(const QString& path)
{
    // Never waiting on a pipe or a device named in the file's place.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    // Tested on the open descriptor, so it concerns the very file read below and not one put at
    // the path meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileContent content;
    // The header page's version: Jet 3 has pages of 2 KiB and its table of rows at 8.
    unsigned char version = 0;
    // A regular file too short to hold this byte still gives a result, with nothing counted.
    if (::pread(fd, &version, 1, 0x14) != 1)
        return content;
    content.pageSize = version == 0 ? 2048 : 4096;
    const int rowTable = version == 0 ? 8 : 12;
    const auto count = [&](const unsigned char* page) {
        if (page[0] != 1)
            return;
        ++content.dataPages;
        const std::vector<RowPlace> places = RowPlaces(page, int(content.pageSize), rowTable);
        // libmdb reads no row past the 1001st.
        for (size_t i = 0; i < std::min<size_t>(places.size(), 1001); ++i)
            content.rows += places[i].apart && !places[i].deleted;
    };
    // Room for 256 pages, so one read serves many.
    std::vector<unsigned char> pages(size_t(content.pageSize) << 8);
    // Starts at the second page, as the first is the header.
    for (off_t at = off_t(content.pageSize);;) {
        // A hole in the file is no page: reading goes on at the next that holds data.
        const off_t data = ::lseek(fd, at, SEEK_DATA);
        // Past the last data lseek fails, which is the normal way out.
        if (data < 0)
            break;
        // Data may begin within a page, so this goes back to the page's start: 10000 becomes 8192
        // with 4096-byte pages. It cannot fall behind the old position, which is itself a page
        // start.
        at = data - data % content.pageSize;
        const ssize_t read = ::pread(fd, pages.data(), pages.size(), at);
        // Covers a read error as well as a last page that is incomplete, which is not counted.
        if (read < content.pageSize)
            break;
        for (ssize_t page = 0; page + content.pageSize <= read; page += content.pageSize)
            count(pages.data() + page);
        // Moves on by whole pages, so a page read in part is read again from its start. At least
        // one page was read, so the loop always advances.
        at += read - read % content.pageSize;
    }
    return content;
}

// The order is the one FromArguments reads back; change both together.
QStringList FileStamp::Arguments() const
{
    return {QString::number(device), QString::number(inode), QString::number(size), QString::number(modified),
            QString::number(changed)};
}

std::optional<FileStamp> FileStamp::FromArguments(const QStringList& arguments)
{
    bool ok[5] = {};
    FileStamp s;
    if (arguments.size() != 5)
        return std::nullopt;
    s.device = arguments[0].toULongLong(&ok[0]);
    s.inode = arguments[1].toULongLong(&ok[1]);
    s.size = arguments[2].toLongLong(&ok[2]);
    s.modified = arguments[3].toLongLong(&ok[3]);
    s.changed = arguments[4].toLongLong(&ok[4]);
    // One text that is not a number in range refuses the whole stamp, so no field is silently left
    // at 0.
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return std::nullopt;
    return s;
}

// Gives the number of tables on the first line, then a line for each: a table T with columns A and
// B makes "1\nT\tA\tB\n". Tab and newline separate, so a name must hold neither.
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

// Writes a length of 0 that finish fills in once the body is known. There is one start_, so frames
// cannot be nested; it is an index because bytes_ may move as it grows.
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
    // The 5 bytes of tag and length are not counted: an end frame takes 9 bytes and gives its
    // length as 4.
    qToLittleEndian(quint32(bytes_.size() - start_ - 5), bytes_.data() + start_ + 1);
}

// Is not sent at once; it goes out with the first rows, the end or a fault.
void FrameWriter::head(const std::vector<ColumnInfo>& columns, quint32 declaredRows)
{
    begin(Head);
    put32(bytes_, ProtocolVersion);
    put32(bytes_, quint32(columns.size()));
    for (const ColumnInfo& c : columns) {
        const QByteArray name = Utf8Within(c.name, MaxName);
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
    // The other tags stand alone, and the reader looks for a length after Text only.
    if (tag == Text) {
        put32(bytes_, length);
        bytes_.append(bytes, length);
    }
}

void FrameWriter::endRow()
{
    finish();
    // Rows are gathered to 64 KiB before sending, and always sent between frames.
    if (bytes_.size() >= 1 << 16)
        drain_(bytes_);
}

void FrameWriter::fault(census::FaultKind fault, const QStringList& args)
{
    // A row cut short by its fault is not sent.
    if (open_)
        bytes_.truncate(start_);
    // Rows finished earlier are still in bytes_ and go out ahead of the fault.
    faultFrame(fault, args);
    drain_(bytes_);
}

void FrameWriter::faultFrame(census::FaultKind fault, const QStringList& args)
{
    begin(Frame::Fault);
    put32(bytes_, quint32(fault));
    put32(bytes_, quint32(args.size()));
    for (const QString& a : args) {
        const QByteArray arg = Utf8Within(a, MaxName);
        put32(bytes_, quint32(arg.size()));
        bytes_ += arg;
    }
    finish();
}

// Builds the frame while there is memory, by swapping it in for bytes_. Call it once and not
// within a row: a second call would append another frame, and faultFrame resets open_ and start_.
void FrameWriter::prepareOutOfMemory(const QStringList& args)
{
    std::swap(bytes_, outOfMemory_);
    faultFrame(census::FaultKind::OutOfMemory, args);
    std::swap(bytes_, outOfMemory_);
}

void FrameWriter::outOfMemory()
{
    // What was not yet sent is dropped whole, and no frame was sent in part.
    bytes_.clear();
    open_ = false;
    // The copy shares its data, so it takes no new buffer, and outOfMemory_ itself is not handed
    // to drain_.
    QByteArray shared = outOfMemory_;
    drain_(shared);
}

void FrameWriter::end(quint32 rows)
{
    begin(End);
    put32(bytes_, rows);
    finish();
    drain_(bytes_);
}

// A negative column count accepts whatever number the head gives. The head callback runs once the
// whole head has been checked.
FrameReader::FrameReader(int columns, quint32 maxRows, int maxText, std::function<void()> head)
    : headRead_(std::move(head)), expected_(columns), maxRows_(maxRows), maxText_(maxText)
{
}

bool FrameReader::fail(const char* why)
{
    broken_ = QString::fromUtf8(why);
    return false;
}

// True means nothing wrong so far, not that the table is complete. After a failure each further
// call returns false at once.
bool FrameReader::feed(const QByteArray& bytes, const std::function<void(std::vector<ReadValue>&)>& row)
{
    if (!broken_.isEmpty())
        return false;
    pending_ += bytes;
    // A row holds at most its columns' texts and their tags and lengths.
    const qint64 maxFrame = qint64(MaxColumns) * (maxText_ + 5) + qint64(MaxColumns) * (MaxName + 8) + 64;
    qsizetype at = 0;
    // Nothing is taken after an end or a fault. Five bytes are needed before the length can be
    // read.
    while (!done_ && pending_.size() - at >= 5) {
        const char tag = pending_[at];
        const quint32 length = qFromLittleEndian<quint32>(pending_.constData() + at + 1);
        // Tested before waiting for the body, so that a wrong length cannot make pending_ grow
        // without bound. With a text limit of 100 bytes the most is 255 × 105 + 255 × 264 + 64 =
        // 94159.
        if (length > maxFrame)
            return fail("读取程序送回的一段数据超出了可能的长度");
        // The frame has not fully arrived; its bytes stay in pending_ for the next call.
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
        quint32 version = 0, n = 0;
        if (head_ || !c.u32(version))
            return fail("读取程序送回的表头有误");
        if (version != ProtocolVersion)
            return fail("读取程序与本程序的版本不符");
        if (!c.u32(n) || n > quint32(MaxColumns) || (expected_ >= 0 && n != quint32(expected_)))
            return fail("读取程序送回的列数与所读的不符");
        for (quint32 i = 0; i < n; ++i) {
            quint32 length = 0, type = 0;
            QByteArray name;
            if (!c.u32(length) || length > quint32(MaxName) || !c.bytes(length, name) || !c.u32(type)
                || !QUtf8StringView(name).isValidUtf8())
                return fail("读取程序送回的表头有误");
            columns_.push_back({QString::fromUtf8(name), int(type)});
        }
        if (!c.u32(declared_) || !c.atEnd())
            return fail("读取程序送回的表头有误");
        // Refused at the head, before any row is passed on.
        if (declared_ > maxRows_)
            return fail("读取程序所报的行数超过了每表行数的上限");
        head_ = true;
        if (headRead_)
            headRead_();
        return true;
    }
    case Row: {
        // With this test rows_ cannot exceed declared_, and a row before the head is refused too.
        if (!head_ || rows_ >= declared_)
            return fail("读取程序送回的行多于表中的行数");
        std::vector<ReadValue> values(columns_.size());
        for (ReadValue& v : values) {
            quint8 t = 0;
            if (!c.u8(t))
                return fail("读取程序送回的行不完整");
            // Set before the tag is known to be valid; the branches below refuse an unknown one
            // before the row is handed over.
            v.tag = Value(t);
            if (t == Text) {
                quint32 length = 0;
                if (!c.u32(length) || length > quint32(maxText_) || !c.bytes(length, v.bytes))
                    return fail("读取程序送回的值超出了可能的长度");
            } else if (t != Null && t != Unreadable && t != NotText) {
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
        quint32 kind = 0, count = 0;
        QStringList args;
        if (!c.u32(kind) || !c.u32(count) || count > quint32(MaxFaultArgs))
            return fail("读取程序送回的错误信息有误");
        for (quint32 i = 0; i < count; ++i) {
            quint32 length = 0;
            QByteArray arg;
            if (!c.u32(length) || length > quint32(MaxName) || !c.bytes(length, arg) || !QUtf8StringView(arg).isValidUtf8())
                return fail("读取程序送回的错误信息有误");
            args << QString::fromUtf8(arg);
        }
        // Needs no head, as reading can fail before there is one. A well-formed fault ends the
        // stream normally: broken_ stays empty and the words are in fault_.
        fault_ = FaultWords(kind, args);
        if (!c.atEnd() || !fault_)
            return fail("读取程序送回的错误信息有误");
        done_ = true;
        return true;
    }
    case End: {
        quint32 rows = 0;
        if (!head_)
            return fail("读取程序没有送回表头");
        // The sender's count must equal both the rows received and the rows declared. With 5
        // declared and 4 received, an end saying 4 is still refused, so a short table does not
        // pass as whole.
        if (!c.u32(rows) || !c.atEnd() || rows != rows_ || rows != declared_)
            return fail("读取程序送回的行数与所读的行数不符");
        done_ = true;
        return true;
    }
    default:
        return fail("读取程序送回的数据有误");
    }
}

}  // namespace zcgl::census
