#include "cardgen/CensusStaging.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "common/Formatting.h"
#include "platform/DbError.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"

namespace zcgl {

namespace {

struct Staged {
    QString typeCode, assetCode, code, name, spec;
    std::optional<Money> value0;
    Money dec0, price;
    double numb = 1;
};

enum class Kind { Building, Vehicle, Equipment, Land };

// A column the fetch reads: its name as the census program spells it, and its key in a row.
struct Column {
    explicit Column(const char* spelt) : name(QString::fromLatin1(spelt)), key(name.toLower()) {}
    QString name, key;
};
const Column UnitCode("UnitCode"), AssetCode("AssetCode"), TypeCode("TypeCode"), AssetName("AssetName"),
    AsseSpec("AsseSpec"), SumM("SumM"), PcM("PcM"), Price("Price"), AssetNum("AssetNum"), OldM("OldM"), NowM("NowM");

// One census row of the unit as the fetch takes it: a figure that is no number the books can
// hold refuses the file, naming the table, the asset and the column.
class CensusRow {
public:
    CensusRow(const CensusSource& source, const char* table, const CensusRecord& r) : source_(source), table_(table), r_(r)
    {
    }
    // A column the table lacks is a file of another layout: refused, as a table missing is.
    const QVariant& field(const Column& column) const
    {
        const auto it = r_.constFind(column.key);
        if (it == r_.cend())
            throw DbError(DbErr::NoSuchField, CensusFaultText(source_, QStringLiteral("中表%1缺少列%2。")
                                                                          .arg(QLatin1String(table_), column.name)));
        return *it;
    }
    QString text(const Column& column) const { return field(column).toString().trimmed(); }
    // Null reads 0; anything else must be a finite number.
    double figure(const Column& column) const
    {
        const QVariant& v = field(column);
        if (!v.isValid())
            return 0;
        bool number = false;
        const double d = v.toDouble(&number);
        if (!number)
            refuse(column.name, v, QStringLiteral("不是数值"));
        if (!std::isfinite(d))
            refuse(column.name, v, QStringLiteral("不是有效的数值"));
        return d;
    }
    // A quantity: whole and not negative.
    double count(const Column& column) const
    {
        const double d = figure(column);
        if (d < 0 || d != std::floor(d) || d >= double(Money::EntryLimit))
            refuse(column.name, field(column), QStringLiteral("不是有效的数量"));
        return d;
    }
    // An amount in yuan, as the amount boxes hold it, made of the column's figure and `times`.
    Money money(double yuan, const Column& column, const char* times = "") const
    {
        const std::optional<qint64> units = Money::unitsOfDouble(yuan);
        if (!units || *units >= Money::EntryLimit * Money::Scale || *units <= -Money::EntryLimit * Money::Scale)
            refuse(column.name + QString::fromUtf8(times), yuan, QStringLiteral("超出了金额的范围"));
        return Money::fromUnits(*units);
    }

private:
    [[noreturn]] void refuse(const QString& column, const QVariant& v, const QString& why) const
    {
        const QString shown = v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString();
        throw DbError(DbErr::TypeMismatch,
                      CensusFaultText(source_, QStringLiteral("中的数据有误：表%1中资产%2的%3为“%4”，%5。")
                                                   .arg(QLatin1String(table_), text(AssetCode), column,
                                                        shown, why)));
    }

    const CensusSource& source_;
    const char* table_;
    const CensusRecord& r_;
};

// Ten-thousand-yuan amounts to yuan: the census figure is multiplied whole, and only the
// yuan are rounded to four places (67.77004 gives 677700.4).
Money tenThousands(const CensusRow& r, const Column& column)
{
    return r.money(r.figure(column) * 10000, column, "×10000");
}

std::optional<Staged> mapRow(Kind kind, const CensusRow& r)
{
    Staged s;
    s.assetCode = r.text(AssetCode);
    s.typeCode = kind == Kind::Land ? QStringLiteral("002") : r.text(TypeCode);
    s.code = s.typeCode;
    s.name = r.text(AssetName);
    switch (kind) {
    case Kind::Building:
    case Kind::Land: {
        const Money m = tenThousands(r, kind == Kind::Building ? SumM : PcM);
        s.value0 = m;
        s.price = m;
        break;
    }
    case Kind::Vehicle:
    case Kind::Equipment: {
        const double price = r.figure(Price), count = r.count(AssetNum), oldM = r.figure(OldM),
                     nowM = r.figure(NowM);
        // Every figure is checked, whichever of them the rule below takes.
        const Money priceYuan = r.money(price, Price),
                    cost = r.money(price * count, Price, "×AssetNum");
        const Money oldYuan = tenThousands(r, OldM), nowYuan = tenThousands(r, NowM);
        if (kind == Kind::Vehicle && !(count > 0 && (price != 0 || oldM != 0 || nowM != 0)))
            return std::nullopt;
        s.spec = r.text(AsseSpec);
        s.numb = count;
        s.price = priceYuan;
        if (price > 0) {
            s.value0 = cost;
            if (nowM > 0 && cost > nowYuan)
                s.dec0 = cost - nowYuan;
        } else {
            if (oldM > 0)
                s.value0 = oldYuan;
            if (nowM > 0)
                s.value0 = nowYuan;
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
    // The unit's four tables are read and checked whole before anything is written.
    std::vector<Staged> batch;
    QSet<QString> inFile;   // the first census row of a key is the one staged
    for (const auto& t : tables) {
        if (step)
            step(QString::fromUtf8(t.stepText));
        const auto ofUnit = [&](const CensusRecord& r) {
            return CensusRow(source, t.table, r).field(UnitCode).toString() == unitCode;
        };
        for (const CensusRecord& r : source.Rows(QString::fromLatin1(t.table), ofUnit)) {
            std::optional<Staged> s = mapRow(t.kind, CensusRow(source, t.table, r));
            if (s && !inFile.contains(s->typeCode + QChar(0) + s->assetCode)) {
                inFile.insert(s->typeCode + QChar(0) + s->assetCode);
                batch.push_back(std::move(*s));
            }
        }
    }
    // One transaction for the unit, whose staged keys are read inside it: a row staged
    // meanwhile by another user is left as it is. Census text never goes into a statement.
    int added = 0;
    InDataTransaction([&] {
        added = 0;
        QSet<QString> staged;
        for (const QStringList& key : DataConn->ColumnTexts(
                 QStringLiteral("SELECT TypeCode, AssetCode FROM ZcPcIn WHERE UnitCode=?"), {0, 1}, {unitCode}))
            staged.insert(key[0] + QChar(0) + key[1]);
        PreparedStatement insert = DataConn->Prepare(QStringLiteral(
            "INSERT INTO ZcPcIn (UnitCode, AssetCode, TypeCode, code, e_name, e_type, used_type, add_type, dept_id, "
            "value0, dec0, numb, fix_dj) VALUES (?,?,?,?,?,?,'使用中','','',?,?,?,?)"));
        for (const Staged& s : batch) {
            if (staged.contains(s.typeCode + QChar(0) + s.assetCode))
                continue;
            insert.execute({unitCode, s.assetCode, s.typeCode, s.code, s.name, s.spec,
                            s.value0 ? s.value0->toVariant() : QVariant(), s.dec0.toVariant(), s.numb,
                            s.price.toVariant()});
            ++added;
        }
    });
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
