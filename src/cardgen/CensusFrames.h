#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zcgl::census {

// What the census reader sends back over its pipe: frames of a tag byte, a 32-bit length and
// that many bytes, little-endian. Each ask is answered by a head (the protocol's version, the
// columns asked for, each as the file spells it with libmdb's type, and the rows the table
// declares), one frame per row and the end (the rows sent); a fault ends the stream in its place.
enum Frame : char { Head = 'H', Row = 'R', Fault = 'F', End = 'E' };
// A value in a row: Null, a text (numbers as libmdb writes them), one libmdb cannot read, or
// one the file holds that is no text.
enum Value : char { Null = 'N', Text = 'T', Unreadable = 'X', NotText = 'B' };
// Changes whenever the frames do: a reader of another build is refused, not misread.
inline constexpr quint32 ProtocolVersion = 4;

// What stops a read, as the reader tells it: the program words it, with at most four
// particulars (names as the file spells them, and numbers).
enum class FaultKind : quint32 {
    Missing, TooLarge, NotADatabase, LastPageCut, Changed,
    DefinitionUnread, UsageMapUnread, DefinitionTooLarge, ColumnsUnread, ColumnUnnamed, ColumnsAlike, NoColumn,
    ColumnUnbound, TablesAlike, NoTable, SharedDefinition,
    RowsPastFile, RowsPastBound, MoreRows, FewerRows, TextPastBound, SharedLongValue, OutOfMemory, RowsOverlap,
    NotRegular, Count
};
inline constexpr int MaxFaultArgs = 4;
// The error number and the words of a fault, following the file's name; none when the fault
// or its particulars do not fit.
std::optional<std::pair<int, QString>> FaultWords(quint32 fault, const QStringList& args);
// `text` in UTF-8 of at most `bytes` bytes, cut between characters.
QByteArray Utf8Within(const QString& text, int bytes);

// Which file, as it stood when the program first read it: another file put in its place, or
// this one written since, no longer matches, even with its modification time put back (the
// change time the system keeps cannot be).
struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0, modified = 0, changed = 0;   // the last write and the last change, in nanoseconds
    static std::optional<FileStamp> Of(const QString& path);
    static std::optional<FileStamp> Of(int descriptor);
    QStringList Arguments() const;
    static std::optional<FileStamp> FromArguments(const QStringList& arguments);
    bool operator==(const FileStamp&) const = default;
};

// The entries of a data page's table of rows as the format lays them out, flagged ones too:
// each from its start to the start of the entry before it (the page's end for the first). An
// entry lies apart when its place holds bytes within the page, past the table, that no other
// entry's place reaches. None when the table itself passes the page.
struct RowPlace {
    int start = 0, end = 0;
    bool deleted = false, apart = false;
};
std::vector<RowPlace> RowPlaces(const unsigned char* page, int pageSize, int rowTable);

// What a desktop-database file holds, counted from its own pages as they are: the data pages,
// and the rows not deleted that their tables of rows place apart. Pages of zeros, or a file's
// holes, hold nothing; no count the file declares is taken. A page size of 0: a file no
// database could be; none when the file is no regular file.
struct FileContent {
    qint64 pageSize = 0, dataPages = 0, rows = 0;
    qint64 DataBytes() const { return dataPages * pageSize; }
    static std::optional<FileContent> Of(const QString& path);
    bool operator==(const FileContent&) const = default;
};

// What the program asks of a running reader, a line each on its standard input: the number of
// tables, then for each its name and the columns to read, tab-separated; no name only opens the
// file. The reader answers each table in turn and stops at the first fault.
struct Ask {
    QString table;
    QStringList columns;
};
QByteArray Request(const std::vector<Ask>& asks);
inline constexpr int MaxAsks = 16;
inline constexpr int MaxAskLine = 4096;

struct ColumnInfo {
    QString name;   // as the file spells it
    int type = 0;   // libmdb's type code
};

class FrameWriter {
public:
    // `drain` takes the bytes written so far, at least at every row and at the end.
    explicit FrameWriter(std::function<void(QByteArray&)> drain) : drain_(std::move(drain)) {}
    void head(const std::vector<ColumnInfo>& columns, quint32 declaredRows);
    void beginRow();
    void value(Value tag, const char* bytes = nullptr, quint32 length = 0);
    void endRow();
    void fault(census::FaultKind fault, const QStringList& args = {});
    void end(quint32 rows);
    // The fault told when memory runs out, made beforehand: telling it takes none.
    void prepareOutOfMemory(const QStringList& args);
    void outOfMemory();

private:
    void begin(Frame tag);
    void finish();
    void faultFrame(census::FaultKind fault, const QStringList& args);
    QByteArray bytes_;
    int start_ = 0;
    bool open_ = false;
    QByteArray outOfMemory_;
    std::function<void(QByteArray&)> drain_;
};

// One value of a row as read back.
struct ReadValue {
    Value tag = Null;
    QByteArray bytes;
};

// The parent's side: takes the pipe's bytes as they come and checks every frame against what
// was asked and the bounds; no count the reader sends is trusted.
class FrameReader {
public:
    // `columns` asked for, or -1 for every column the reader reads. `head` is called as soon as
    // the head is read, before any frame after it.
    FrameReader(int columns, quint32 maxRows, int maxText, std::function<void()> head = {});
    // Parses the whole frames held, up to the end of the table's; false when the bytes break the
    // format (the reason in Broken()). `row` is called for each row, in order.
    bool feed(const QByteArray& bytes, const std::function<void(std::vector<ReadValue>&)>& row);
    // The bytes held past the end, which belong to what follows.
    QByteArray TakeRest() { return std::exchange(pending_, {}); }
    bool Done() const { return done_; }
    bool HasHead() const { return head_; }
    const QString& Broken() const { return broken_; }
    const std::vector<ColumnInfo>& Columns() const { return columns_; }
    quint32 Rows() const { return rows_; }
    // The reader's fault, when it sent one: its number and words.
    const std::optional<std::pair<int, QString>>& ReaderFault() const { return fault_; }

private:
    bool fail(const char* why);
    bool frame(char tag, const QByteArray& body, const std::function<void(std::vector<ReadValue>&)>& row);
    QByteArray pending_;
    std::function<void()> headRead_;
    int expected_;
    quint32 maxRows_;
    int maxText_;
    bool head_ = false, done_ = false;
    quint32 declared_ = 0, rows_ = 0;
    std::vector<ColumnInfo> columns_;
    std::optional<std::pair<int, QString>> fault_;
    QString broken_;
};

}  // namespace zcgl::census
