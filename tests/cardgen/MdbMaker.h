#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace zcgl::test {

// A desktop-database file (Jet 4, pages of 4 096 bytes) made by the test, as libmdb reads it:
// the catalog, tables of text, memo and number columns, their rows on data pages and long
// values on pages of their own. Large files are made this way, never committed.
class MdbMaker {
public:
    enum Type : quint8 { Int = 0x03, Long = 0x04, Double = 0x07, Text = 0x0A, Memo = 0x0C };
    struct Column {
        QString name;
        Type type;
    };
    // A long value written apart from its rows, in `pieces` pieces on pages of their own (one
    // piece: the single-page kind), and the memo of a row that names it, with its length and
    // kind as they are unless `head` says otherwise.
    struct LongValue {
        int index;
        std::optional<quint32> head = std::nullopt;
    };
    // A memo field as it stands in a row: its length and kind, the page and row it names, and
    // the bytes it holds after them.
    struct MemoField {
        quint32 head;
        quint32 pageRow;
        QByteArray held = {};
    };
    using Value = std::variant<std::monostate, QString, double, LongValue, MemoField>;

    MdbMaker();
    void table(const QString& name, std::vector<Column> columns);
    // A row of the table, a value for each column in their order (a memo's text is held in the
    // row itself). `rows` on one data page at most.
    void row(const QString& table, std::vector<Value> values);
    void rowsPerPage(int rows) { rowsPerPage_ = rows; }
    // The rows after the first on each data page of the table hold none of their values: each
    // gives its numbers from past its own end, from the rows before it. Rows that overlap in
    // their page.
    void overlapping(const QString& table) { overlapping_ = table; }
    // Each data page of the table holds its first row alone and lists it for every row it
    // takes, an entry past the page before each listing after the first, so that each is placed
    // where the first is.
    void listedAgain(const QString& table) { listedAgain_ = table; }
    LongValue longValue(const QString& text, int pieces = 1);
    // A long value of the bytes as stored, written as one piece of the kind that goes on in
    // pieces, naming `next` as its next piece, which is not written.
    LongValue longValueGoingOn(const QByteArray& stored, quint32 next);
    // Where the next long value made is written: its first piece's page and row.
    quint32 nextLongValue() const;
    // Entries of the catalog of the type (5: queries) that name no table of the file.
    void otherObjects(int count, int type = 5)
    {
        otherObjects_ = count;
        otherType_ = type;
    }
    // The file, padded with empty pages to `bytes` when that is more; false when it cannot be written.
    bool write(const QString& path, qint64 bytes = 0) const;

private:
    struct Table {
        QString name;
        std::vector<Column> columns;
        std::vector<std::vector<Value>> rows;
    };
    QByteArray packRow(const Table& t, const std::vector<Value>& values, const std::vector<quint32>& longValues) const;
    std::vector<Table> tables_;   // the catalog first
    struct Stored {
        QByteArray bytes;
        int pieces;
        std::optional<quint32> next;   // where its last piece goes on, when it does
    };
    std::vector<Stored> longValues_;
    int rowsPerPage_ = 200;
    int otherObjects_ = 0, otherType_ = 5;
    QString overlapping_, listedAgain_;
};

}  // namespace zcgl::test
