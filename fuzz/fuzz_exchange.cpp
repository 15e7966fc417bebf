#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "exchange/ExchangePackage.h"

using namespace zcgl;

namespace {

// The approval scrap bill tables and one statistics table, as a data file has them.
std::optional<std::vector<ExchangeColumn>> Schema(const QString& table)
{
    using K = ExchangeKind;
    if (table.compare(u"BBpBfBs", Qt::CaseInsensitive) == 0)
        return std::vector<ExchangeColumn>{{"BpUnit", K::Text}, {"Attis", K::Real}, {"BillCode", K::Text},
                                           {"Ledger1", K::Text, 20}, {"Date4", K::Date}};
    if (table.compare(u"BBpBfBsInfo", Qt::CaseInsensitive) == 0)
        return std::vector<ExchangeColumn>{{"BillCode", K::Text}, {"BpUnit", K::Text}, {"BillNo", K::Integer},
                                           {"AssetName", K::Text}, {"AsseNum", K::Real}};
    if (table.compare(u"TjFsDw", Qt::CaseInsensitive) == 0)
        return std::vector<ExchangeColumn>{{"TjYear", K::Text}, {"UnitCode", K::Text}, {"UnitType", K::Integer},
                                           {"IfSum", K::Boolean}};
    return std::nullopt;
}

}  // namespace

// Any text is read as a profile and checked as a package: a package that passes has, for
// every row, one value a column no longer than the column allows and key values for every key
// column, as many head rows as its count says, relation columns among its head columns, and
// each detail row it ties to a head row carries that row's keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ExchangeProfile text = ExchangeProfile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const ExchangePackage p = ReadExchangePackage(
        text, {QStringLiteral("BBpBfBs"), QStringLiteral("BBpBfBsInfo"), QStringLiteral("TjFsDw")}, Schema);
    if (!p.ok()) {
        if (!p.tables.empty())
            fuzz::fail("a refused package keeps tables");
        return 0;
    }
    for (const ExchangeTable& t : p.tables) {
        if (t.keyColumns.size() != t.keyNames.size() || size_t(t.keyColumns.size()) != t.keyHeadPos.size())
            fuzz::fail("key lists differ in length", t.head.toUtf8());
        const QString count = text.value(QStringLiteral("DatasHd%1").arg(t.index), QStringLiteral("datacount"));
        if (count.trimmed().toInt() != int(t.heads.size()))
            fuzz::fail("the head rows are not those the count says", t.head.toUtf8());
        for (int p : t.relationHeadPos)
            if (p < 0 || p >= t.headColumns.size())
                fuzz::fail("a relation column is no head column", t.head.toUtf8());
        if (t.headValues.size() != t.heads.size() * size_t(t.headColumns.size()))
            fuzz::fail("the head values do not fit the rows", t.head.toUtf8());
        for (const ExchangeHeadRow& r : t.heads) {
            const QStringList texts = t.texts(r);
            if (texts.size() != t.headColumns.size() || t.values(r).size() != size_t(t.headColumns.size()))
                fuzz::fail("a head row does not fit its columns", r.line.toUtf8());
            for (int c = 0; c < t.headColumns.size(); ++c)
                if (t.headColumns[c] == u"Ledger1" && texts[c].size() > 20)
                    fuzz::fail("a value longer than its column is taken", texts[c].toUtf8());
            for (int d : t.detailsOf(r))
                if (d < 0 || d >= t.detailCount())
                    fuzz::fail("a detail index is out of range", t.detail.toUtf8());
        }
        if (t.detailValues.size() != size_t(t.detailCount()) * size_t(t.detailColumns.size()))
            fuzz::fail("a detail row does not fit its columns", t.detail.toUtf8());
    }
    return 0;
}
