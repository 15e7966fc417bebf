#pragma once
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <memory>
#include <vector>

namespace zcgl {

// One row of a census table: columns by lower-case name, Null as an invalid QVariant,
// numbers as doubles, dates as "yyyy-mm-dd hh:mm:ss" texts.
using CensusRecord = QVariantHash;

// The outside census program's database, read only.
class CensusSource {
public:
    virtual ~CensusSource() = default;
    // Every row of the table in the file's order; DbError 3078 when there is no such table.
    virtual std::vector<CensusRecord> Rows(const QString& table) = 0;
};

// A census file read through libmdb. Opening a missing file raises DbError 3024, a file
// that is no desktop database 3049.
class MdbCensusSource : public CensusSource {
public:
    explicit MdbCensusSource(const QString& path);
    ~MdbCensusSource() override;
    MdbCensusSource(const MdbCensusSource&) = delete;
    MdbCensusSource& operator=(const MdbCensusSource&) = delete;

    QStringList TableNames();
    std::vector<CensusRecord> Rows(const QString& table) override;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

// The census database named by the census program's registry value "DATAfolder", or an
// empty text when the value is missing or blank.
QString CensusFolder();
inline constexpr const char* CensusRegistryKey = "SOFTWARE\\QzSoft\\QzVor2004";
inline constexpr const char* CensusFileName = "QzVor2004.mdb";

}  // namespace zcgl
