#pragma once
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>
#include <memory>
#include <vector>

namespace zcgl {

// One row of a census table: columns by lower-case name, Null as an invalid QVariant,
// numbers as doubles, dates as "yyyy-mm-dd hh:mm:ss" texts.
using CensusRecord = QVariantHash;

// Which rows of a table the caller keeps; every row is read and counted all the same.
using CensusRowFilter = std::function<bool(const CensusRecord&)>;

// The outside census program's database, read only.
class CensusSource {
public:
    virtual ~CensusSource() = default;
    // Every row of the table that `keep` takes (all without it), in the file's order; DbError
    // 3078 when there is no such table, 3049 when the table cannot be read whole.
    virtual std::vector<CensusRecord> Rows(const QString& table, const CensusRowFilter& keep = {}) = 0;
    // The file, as its refusals name it.
    virtual QString FileName() const { return {}; }
};

// What a census file may hold, each far above a real census (a unit of 100 000 assets, a
// text column of 255 characters): past them the file is refused, not read.
struct CensusBounds {
    qint64 fileBytes = qint64(2) << 30;   // the desktop database's own limit
    unsigned rowsPerTable = 1'000'000;
    int textBytes = 16'000;               // at most 16 382, where libmdb cuts a text
};

// A census file read through libmdb. Opening a missing file raises DbError 3024, a file
// that is no desktop database or passes the bounds 3049. A table is read whole or refused:
// its declared rows and columns are checked against what the file can hold before it is
// read, and its rows read must be the rows it declares.
class MdbCensusSource : public CensusSource {
public:
    explicit MdbCensusSource(const QString& path, const CensusBounds& bounds = {});
    ~MdbCensusSource() override;
    MdbCensusSource(const MdbCensusSource&) = delete;
    MdbCensusSource& operator=(const MdbCensusSource&) = delete;

    QStringList TableNames();
    std::vector<CensusRecord> Rows(const QString& table, const CensusRowFilter& keep = {}) override;
    QString FileName() const override { return path_; }

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    QString path_;
    CensusBounds bounds_;
    qint64 bytes_ = 0;
    int textBytes_ = 0;
};

// "资产普查数据库“file”" and what is wrong with it, as a census refusal says it.
QString CensusFaultText(const CensusSource& source, const QString& fault);

// The census database named by the census program's registry value "DATAfolder", or an
// empty text when the value is missing or blank.
QString CensusFolder();
inline constexpr const char* CensusRegistryKey = "SOFTWARE\\QzSoft\\QzVor2004";
inline constexpr const char* CensusFileName = "QzVor2004.mdb";

}  // namespace zcgl
