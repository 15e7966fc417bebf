#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cardgen/CensusFrames.h"

class QEventLoop;
class QProcess;

namespace zcgl {

// One row of a census table: the columns read by the names asked, folded (FoldKey), Null as an
// invalid QVariant, numbers as doubles, dates as "yyyy-mm-dd hh:mm:ss" texts, a value the file
// holds but that cannot be read as a CensusUnreadable (`notText` when what came is no text,
// `nul` when a text holds a NUL); its place in the table under CensusPlaceKey.
using CensusRecord = QVariantHash;
struct CensusUnreadable {
    bool notText = false;
    bool nul = false;
};
inline bool IsUnreadable(const QVariant& v) { return v.metaType() == QMetaType::fromType<CensusUnreadable>(); }
inline const QString CensusPlaceKey;   // no column is named so

// Which rows of a table the caller keeps; every row is read and counted all the same.
using CensusRowFilter = std::function<bool(const CensusRecord&)>;

// A column a read takes, as the census program spells it, and what it must hold.
enum class CensusKind { Text, Number };
struct CensusColumn {
    const char* name;
    CensusKind kind;
};
using CensusColumns = std::vector<CensusColumn>;

// One table of a read of several: its columns, and the rows `keep` takes in the file's order.
struct CensusRead {
    QString table;
    CensusColumns columns;
    CensusRowFilter keep;
    std::vector<CensusRecord> rows;
};

// The outside census program's database, read only.
class CensusSource {
public:
    virtual ~CensusSource() = default;
    // The columns of every row of the table that `keep` takes (all without it), in the file's
    // order; DbError 3078 when there is no such table, 3265 when it lacks a column, 3464 when a
    // column holds another kind, 3049 when the table cannot be read whole. No columns: every
    // column of a kind the reader reads.
    virtual std::vector<CensusRecord> Rows(const QString& table, const CensusColumns& columns,
                                           const CensusRowFilter& keep = {}) = 0;
    // The rows of each table, or the refusal of the first table, in their order, that fails.
    virtual void ReadTables(std::vector<CensusRead>& reads)
    {
        for (CensusRead& r : reads)
            r.rows = Rows(r.table, r.columns, r.keep);
    }
    // The file, as its refusals name it.
    virtual QString FileName() const { return {}; }
    // Stops the read in progress, and refuses any other until Resume().
    virtual void Cancel() {}
    virtual void Resume() {}
};

// What the census window holds for each row a read takes, measured (bench/README.md): once
// listed, at most CensusListedRowBytes whatever its texts, since the list shows a long text cut;
// while the fetch reads and stages it, CensusFetchedRowBytes and twice its texts' UTF-8 bytes.
inline constexpr qint64 CensusListedRowBytes = 4800;
inline constexpr qint64 CensusFetchedRowBytes = 1024;
// What one read may have the window hold: with what the program holds besides, under 512 MB.
inline constexpr qint64 CensusHeldBytes = qint64(464) << 20;

// What a census file may hold, each above a real census (a unit of 100 000 assets, a text
// column of 255 characters): past them the file is refused, not read. A table holds no more rows
// than the window could list. The reader's limits of processor time for each read and of memory
// grow with what the file holds; 0 takes them so.
struct CensusBounds {
    qint64 fileBytes = qint64(2) << 30;   // the desktop database's own limit
    unsigned rowsPerTable = unsigned(CensusHeldBytes / CensusListedRowBytes);
    int textBytes = 16'000;               // at most 16 382, where libmdb cuts a text
    int cpuSeconds = 0;
    qint64 memoryBytes = 0;
    qint64 heldBytes = CensusHeldBytes;   // what one read may have the window hold
};

// What one read may take in over all its tables, in proportion to what the file holds, with a
// floor for small files: no more rows than its data pages place, and a text in UTF-8 not twice
// what those pages hold of it; zeros, or holes, earn nothing. And whatever the file, no more than
// the window may hold, listed and while it is fetched. A row past any of them is refused before
// this program holds it.
struct CensusBudget {
    qint64 rows = 0;
    qint64 textBytes = 0;
    qint64 held = CensusHeldBytes;
    qint64 listed = held, fetched = held;
    static CensusBudget For(const census::FileContent& content, qint64 held = CensusHeldBytes);
};

// The rows of one read of a census table, made of the reader's frames as they come: each frame
// checked against what was asked (the columns, by name and kind, the rows declared, the bounds),
// each row taken from `budget`, which the read's tables share, and handed to `sink` with its
// place. A fault, or frames that break off, refuse the file.
class CensusFrameRows {
public:
    CensusFrameRows(const CensusSource& source, const QString& table, const CensusColumns& columns,
                    const CensusBounds& bounds, CensusBudget& budget, std::function<void(CensusRecord&&)> sink);
    ~CensusFrameRows();
    // Takes the frames as they come; what comes past the end of this table's is given back.
    QByteArray Feed(const QByteArray& bytes);
    bool Done() const;
    // The end of the frames: the reader's fault, or the refusal of a read not whole.
    void Finish();

private:
    [[noreturn]] void refuse(const QString& why, int number = 3049) const;
    void checkColumns();
    const CensusSource& source_;
    QString table_;
    CensusColumns columns_;
    CensusBudget& budget_;
    std::unique_ptr<census::FrameReader> frames_;
    std::function<void(CensusRecord&&)> sink_;
    std::vector<QString> keys_;   // each column's key in a row, once per table
    unsigned place_ = 0;
};

// A census file read through libmdb in a program of its own (zcgl-census-reader), its rows
// checked here as they come: whatever libmdb does with a damaged file, it cannot freeze, exhaust
// or end this program. The reader runs in a room of its own: an environment of its own, no
// descriptor of this program's, no file it may write, no new privileges, its own process group,
// ended with this program; a limit of memory and one of processor time for its life, of which
// each read has its own share. One reader serves the source's reads while they go well and its
// time lasts; after a fault or a cancel the next read starts another. A table is read whole or
// refused, in words naming the file; so is a file that is not as the first read found it.
class MdbCensusSource : public CensusSource {
public:
    // `reader`: the reader program, zcgl-census-reader beside this program's own unless given.
    explicit MdbCensusSource(const QString& path, const CensusBounds& bounds = {}, const QString& reader = {});
    ~MdbCensusSource() override;
    // Checks that the file opens: DbError 3024 when it is missing, 3049 when it is no desktop
    // database or passes the bounds.
    void Open();
    std::vector<CensusRecord> Rows(const QString& table, const CensusColumns& columns,
                                   const CensusRowFilter& keep = {}) override;
    // The tables in one request to the reader.
    void ReadTables(std::vector<CensusRead>& reads) override;
    QString FileName() const override { return path_; }
    void Cancel() override;
    void Resume() override { cancelled_ = false; }

    // The reads one reader serves: its limit of processor time is theirs.
    static constexpr int ReadsPerReader = 64;

private:
    // What `look` finds of the file, found on a thread of its own while the window's events go
    // on: a share that hangs holds that thread, not the window, and 取消 ends the wait.
    template <class T>
    T lookAtFile(std::function<T()> look);
    void read(std::vector<CensusRead>& reads);
    void startReader();
    void dropReader();
    void endReader();

    QString path_;
    CensusBounds bounds_;
    QString program_;
    std::optional<census::FileStamp> stamp_;   // the file as the first read found it
    std::optional<census::FileContent> content_;   // and what it held then
    bool cancelled_ = false;
    std::unique_ptr<QProcess> reader_;
    qint64 readerGroup_ = 0;
    qint64 readerSeconds_ = 0;   // the processor time it has for each read
    int readerReads_ = 0;
    bool reading_ = false;
    QEventLoop* looking_ = nullptr;   // the wait for a look at the file
};

// "资产普查数据库“file”" and what is wrong with it, as a census refusal says it.
QString CensusFaultText(const CensusSource& source, const QString& fault);

// The census database named by the census program's registry value "DATAfolder", or an
// empty text when the value is missing or blank.
QString CensusFolder();
inline constexpr const char* CensusRegistryKey = "SOFTWARE\\QzSoft\\QzVor2004";
inline constexpr const char* CensusFileName = "QzVor2004.mdb";

}  // namespace zcgl
