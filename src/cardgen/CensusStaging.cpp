#include "cardgen/CensusStaging.h"

#include <QSet>
#include <algorithm>

#include "common/Formatting.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"

namespace zcgl {

namespace {

double num(const CensusRecord& r, const char* column)
{
    return r.value(QLatin1String(column)).toDouble();   // Null counts 0
}

QString text(const CensusRecord& r, const char* column)
{
    return r.value(QLatin1String(column)).toString().trimmed();
}

// Ten-thousand-yuan amounts to yuan: the census figure is multiplied whole, and only the
// yuan are rounded to four places (67.77004 gives 677700.4).
Money tenThousands(double amount)
{
    return Money::fromDouble(amount * 10000);
}

struct Staged {
    QString typeCode, assetCode, code, name, spec;
    std::optional<Money> value0;
    Money dec0, price;
    double numb = 1;
};

enum class Kind { Building, Vehicle, Equipment, Land };

std::optional<Staged> mapRow(Kind kind, const CensusRecord& r)
{
    Staged s;
    s.assetCode = text(r, "assetcode");
    s.typeCode = kind == Kind::Land ? QStringLiteral("002") : text(r, "typecode");
    s.code = s.typeCode;
    s.name = text(r, "assetname");
    switch (kind) {
    case Kind::Building:
    case Kind::Land: {
        const Money m = tenThousands(num(r, kind == Kind::Building ? "summ" : "pcm"));
        s.value0 = m;
        s.price = m;
        break;
    }
    case Kind::Vehicle:
    case Kind::Equipment: {
        const double price = num(r, "price"), count = num(r, "assetnum"), oldM = num(r, "oldm"), nowM = num(r, "nowm");
        if (kind == Kind::Vehicle && !(count > 0 && (price != 0 || oldM != 0 || nowM != 0)))
            return std::nullopt;
        s.spec = text(r, "assespec");
        s.numb = count;
        s.price = Money::fromDouble(price);
        if (price > 0) {
            const Money cost = Money::fromDouble(price * count);
            s.value0 = cost;
            if (nowM > 0 && cost > tenThousands(nowM))
                s.dec0 = cost - tenThousands(nowM);
        } else {
            if (oldM > 0)
                s.value0 = tenThousands(oldM);
            if (nowM > 0)
                s.value0 = tenThousands(nowM);
        }
        break;
    }
    }
    return s;
}

}  // namespace

QStringList CensusUnitItems(CensusSource& source)
{
    std::vector<CensusRecord> units = source.Rows(QStringLiteral("UnitInfo"));
    QStringList items;
    std::vector<std::pair<QString, QString>> picked;
    for (const CensusRecord& u : units) {
        const QString code = u.value("unitcode").toString();
        const QVariant reive = u.value("ifreive");
        if ((reive.isValid() && reive.toDouble() == 0) || code.size() > 7)
            picked.emplace_back(code, u.value("unitname").toString());
    }
    std::stable_sort(picked.begin(), picked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [code, name] : picked)
        items << code + QLatin1Char(' ') + name;
    return items;
}

int FetchCensusAssets(CensusSource& source, const QString& unitCode, const std::function<void(const QString&)>& step)
{
    // The unit's staged keys are read once; census text never goes into a statement.
    QSet<QString> staged;
    for (const QStringList& key : DataConn->ColumnTexts(
             QStringLiteral("SELECT TypeCode, AssetCode FROM ZcPcIn WHERE UnitCode=?"), {0, 1}, {unitCode}))
        staged.insert(key[0] + QChar(0) + key[1]);

    static const struct {
        const char* table;
        Kind kind;
        const char* stepText;
    } tables[] = {
        {"Pc_FwJz", Kind::Building, "请捎候，正在取房屋建筑类资产。。。。。。"},
        {"Pc_Cl", Kind::Vehicle, "请捎候，正在取车辆资产。。。。。。"},
        {"Pc_SbQc", Kind::Equipment, "请捎候，正在取设备器材资产。。。。。。"},
        {"Pc_Td", Kind::Land, "请捎候，正在取土地资产。。。。。。"},
    };
    int added = 0;
    for (const auto& t : tables) {
        if (step)
            step(QString::fromUtf8(t.stepText));
        const std::vector<CensusRecord> rows = source.Rows(QString::fromLatin1(t.table));
        std::vector<Staged> batch;
        for (const CensusRecord& r : rows) {
            if (r.value("unitcode").toString() != unitCode)
                continue;
            const QString assetCode = text(r, "assetcode");
            const QString typeCode = t.kind == Kind::Land ? QStringLiteral("002") : text(r, "typecode");
            if (staged.contains(typeCode + QChar(0) + assetCode))
                continue;
            std::optional<Staged> s = mapRow(t.kind, r);
            if (!s)
                continue;
            staged.insert(typeCode + QChar(0) + assetCode);
            batch.push_back(std::move(*s));
        }
        if (batch.empty())
            continue;
        InDataTransaction([&] {
            PreparedStatement insert = DataConn->Prepare(QStringLiteral(
                "INSERT INTO ZcPcIn (UnitCode, AssetCode, TypeCode, code, e_name, e_type, used_type, add_type, dept_id, "
                "value0, dec0, numb, fix_dj) VALUES (?,?,?,?,?,?,'使用中','','',?,?,?,?)"));
            for (const Staged& s : batch)
                insert.execute({unitCode, s.assetCode, s.typeCode, s.code, s.name, s.spec,
                                s.value0 ? s.value0->toVariant() : QVariant(), s.dec0.toVariant(), s.numb,
                                s.price.toVariant()});
        });
        added += int(batch.size());
    }
    return added;
}

std::vector<QStringList> ListCensusRows(const QString& unitCode)
{
    std::vector<QStringList> out;
    DataConn->ForEachRow(
        QStringLiteral("SELECT IfIn, code, e_name, acc_date, start_date, add_date, E_Type, E_Unit, used_type, add_type, "
                       "Dept_Id, numb, fix_dj, Value0, dec0, TypeCode, AssetCode FROM ZcPcIn WHERE UnitCode=? "
                       "ORDER BY code, AssetCode"),
        {unitCode}, [&](const RowReader& r) {
            QStringList cells;
            cells.reserve(CensusCol::Count);
            cells << QStringLiteral("False");
            for (int c = 0; c < CensusCol::Count - 1; ++c) {
                // Numbers in plain digits: a cell of "4e+05" reads back as no amount.
                qint64 whole;
                double real;
                cells << (r.number(c, &whole, &real) ? PlainNumberText(real) : r.text(c).trimmed());
            }
            out.push_back(std::move(cells));
        });
    return out;
}

}  // namespace zcgl
