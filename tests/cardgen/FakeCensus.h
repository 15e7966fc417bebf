#pragma once
#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include "cardgen/CensusSource.h"
#include "platform/DbError.h"

namespace zcgl::test {

// Census tables made by the test (the four asset tables start empty); a table it did not
// make is missing.
class FakeCensus : public CensusSource {
public:
    std::map<QString, std::vector<CensusRecord>> tables;
    int reads = 0;
    std::vector<CensusRecord> Rows(const QString& table, const CensusColumns&, const CensusRowFilter& keep) override
    {
        ++reads;
        const auto it = tables.find(table);
        if (it == tables.end())
            throw DbError(3078, QStringLiteral("找不到输入表“") + table + QStringLiteral("”。"));
        std::vector<CensusRecord> kept;
        unsigned place = 0;
        for (CensusRecord r : it->second) {
            r.insert(CensusPlaceKey, ++place);
            if (!keep || keep(r))
                kept.push_back(r);
        }
        return kept;
    }
    // A row of an asset table with every column its table has, Null unless given.
    void add(const QString& table, const QString& unit, const QString& asset, const QString& type,
             std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        CensusRecord r{{"unitcode", unit}, {"assetcode", asset}, {"typecode", type}, {"assetname", asset + "名"}};
        const QStringList figures = table == "Pc_FwJz" ? QStringList{"summ"}
                                    : table == "Pc_Td" ? QStringList{"pcm"}
                                                       : QStringList{"assespec", "price", "assetnum", "oldm", "nowm"};
        for (const QString& column : figures)
            r.insert(column, QVariant());
        for (const auto& [k, v] : values)
            r.insert(QString::fromLatin1(k), v);
        tables[table].push_back(r);
    }
    FakeCensus()
    {
        for (const char* t : {"Pc_FwJz", "Pc_Cl", "Pc_SbQc", "Pc_Td"})
            tables[t];
    }
};

}  // namespace zcgl::test
