#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace zcgl {

// The table transfer text: "[Version]", the revision, "[Reference]", "tablename=",
// optionally "check_type=", "datacount=", "fields=", "[Datas]" and one line of quoted
// comma-separated values per row; a second table follows after "[Reference1]". GB18030,
// every line ending in CR LF. Values cannot hold a double quote or a line break.

// The revision the export writes and the import requires (version 1.0.0.0).
inline constexpr int InoutRevision = 0;
// The most a transfer file may hold, far above any table it carries.
inline constexpr qint64 InoutMaxBytes = 64 * 1024 * 1024;

// One table's block as written or read. Each row keeps the file line it stood on.
struct InoutBlock {
    QString table;
    std::optional<QString> checkType;
    QStringList fields;
    struct Row {
        int line = 0;
        QStringList values;
    };
    std::vector<Row> rows;
};

// The text of a stored value in a row line: nothing for Null, whole and decimal numbers
// in their shortest form, texts unchanged.
QString InoutValueText(const QVariant& value);
// Whether a value can stand between the quotes of a row line.
bool InoutValueWritable(const QString& text);
// The whole file, ready to be written.
QByteArray InoutFileBytes(const std::vector<InoutBlock>& blocks);
// Writes the file under a temporary name and puts it in place once complete; false (and
// nothing left behind) when it cannot be written.
bool WriteInoutFile(const QString& path, const std::vector<InoutBlock>& blocks, QString* error = nullptr);

// A file read back: its blocks, or the first fault with the line (from 1) it stands on.
struct InoutFile {
    int revision = 0;
    std::vector<InoutBlock> blocks;
    QString fault;        // empty when the file is well formed
    int faultLine = 0;
    enum class Fault { None, Format, Version } kind = Fault::None;
};
// Checks every line before anything is imported: the sections in order, a revision and a
// row count that are whole numbers, every row with one value per field, and as many rows
// as "datacount=" says. Blank lines between rows are passed over.
InoutFile ReadInoutFile(const QByteArray& bytes);

// A comma list split into trimmed names (an empty part gives an empty name).
QStringList getarray(const QString& list);
// The num-th (from 1) quoted value of a row line, trimmed; nullopt when it has fewer.
std::optional<QString> getdatas(const QString& line, int num);
// Every quoted value of a row line; nullopt when a quote is left unclosed.
std::optional<QStringList> RowValues(const QString& line);

// The display name of a table that messages start with ("部门," for dept_info).
QString gettempstr(const QString& table);
// The label naming a row in messages: "部门 " + code + " " for dept_info; empty for a table
// without one.
QString getmsg(const QString& table, const QString& key1, const QString& key2);
// The key column(s) of a transferred table, lower case; empty for a table without one.
QStringList KeyFieldsOf(const QString& table);

}  // namespace zcgl
