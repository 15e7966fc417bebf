#include "cardgen/CensusStaging.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "common/Formatting.h"
#include "platform/DbError.h"
#include "platform/FaultTexts.h"
#include "platform/Heap.h"
#include "platform/KeyFold.h"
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

// A column the fetch reads: its name as the census program spells it, its key in a row and
// what it holds.
struct Column {
    Column(const char* spelt, CensusKind kind) : name(QString::fromLatin1(spelt)), key(FoldKey(name)), read{spelt, kind} {}
    QString name, key;
    CensusColumn read;
};
const Column UnitCode("UnitCode", CensusKind::Text), AssetCode("AssetCode", CensusKind::Text),
    TypeCode("TypeCode", CensusKind::Text), AssetName("AssetName", CensusKind::Text), AsseSpec("AsseSpec", CensusKind::Text),
    UnitName("UnitName", CensusKind::Text), SumM("SumM", CensusKind::Number), PcM("PcM", CensusKind::Number),
    Price("Price", CensusKind::Number), AssetNum("AssetNum", CensusKind::Number), OldM("OldM", CensusKind::Number),
    NowM("NowM", CensusKind::Number), IFReive("IFReive", CensusKind::Number);

CensusColumns columnsOf(std::initializer_list<const Column*> columns)
{
    CensusColumns read;
    for (const Column* c : columns)
        read.push_back(c->read);
    return read;
}

// One census row as the fetch takes it, named by its code column (an asset's or a unit's): a
// value that cannot be read, an empty code or a figure that is no number the books can hold
// refuses the file, naming the table, the row and the column.
class CensusRow {
public:
    CensusRow(const CensusSource& source, const char* table, const CensusRecord& r, const Column& named = AssetCode,
              const char* noun = "资产")
        : source_(source), table_(table), r_(r), named_(named), noun_(noun)
    {
    }
    // A column the table lacks is a file of another layout: refused, as a table missing is.
    const QVariant& field(const Column& column) const
    {
        const auto it = r_.constFind(column.key);
        if (it == r_.cend())
            throw DbError(DbErr::NoSuchField, CensusFaultText(source_, QStringLiteral("中表%1缺少列%2。")
                                                                          .arg(QLatin1String(table_), column.name)));
        if (IsUnreadable(*it)) {
            const auto unreadable = it->value<CensusUnreadable>();
            throw DbError(DbErr::Damaged,
                          CensusFaultText(source_, QStringLiteral("已损坏：表%1中%2的%3%4。")
                                                       .arg(QLatin1String(table_), who(), column.name,
                                                            unreadable.notText ? QStringLiteral("不是有效的文本")
                                                            : unreadable.nul   ? QStringLiteral("含有空字符")
                                                                               : QStringLiteral("无法读取"))));
        }
        return *it;
    }
    QString text(const Column& column) const { return field(column).toString().trimmed(); }
    // A code: never empty.
    QString code(const Column& column) const
    {
        const QString code = text(column);
        if (code.isEmpty())
            throw DbError(DbErr::TypeMismatch, CensusFaultText(source_, QStringLiteral("中的数据有误：表%1第%2行的%3为空。")
                                                                            .arg(QLatin1String(table_))
                                                                            .arg(r_.value(CensusPlaceKey).toUInt())
                                                                            .arg(column.name)));
        return code;
    }
    // As the vehicle rule tests a figure: a Null meets no test; a text that is no number is not 0.
    bool positive(const Column& column) const
    {
        bool number = false;
        const double d = field(column).toDouble(&number);
        return number && d > 0;
    }
    bool nonZero(const Column& column) const
    {
        const QVariant& v = field(column);
        bool number = false;
        const double d = v.toDouble(&number);
        return v.isValid() && (!number || d != 0);
    }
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
    // The row by its code, or by its place when the code is not there to name it.
    QString who() const
    {
        const QVariant code = r_.value(named_.key);
        if (code.isValid() && !IsUnreadable(code) && !code.toString().trimmed().isEmpty())
            return QString::fromUtf8(noun_) + PlainParticular(code.toString().trimmed());
        return QStringLiteral("第%1行").arg(r_.value(CensusPlaceKey).toUInt());
    }
    [[noreturn]] void refuse(const QString& column, const QVariant& v, const QString& why) const
    {
        const QString shown = v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString();
        throw DbError(DbErr::TypeMismatch,
                      CensusFaultText(source_, QStringLiteral("中的数据有误：表%1中%2的%3为“%4”，%5。")
                                                   .arg(QLatin1String(table_), who(), column, PlainParticular(shown), why)));
    }

    const CensusSource& source_;
    const char* table_;
    const CensusRecord& r_;
    const Column& named_;
    const char* noun_;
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
        // The vehicle rule comes first: a vehicle it does not stage is not checked.
        if (kind == Kind::Vehicle && !(r.positive(AssetNum) && (r.nonZero(Price) || r.nonZero(OldM) || r.nonZero(NowM))))
            return std::nullopt;
        const double price = r.figure(Price), count = r.count(AssetNum), oldM = r.figure(OldM),
                     nowM = r.figure(NowM);
        // Every figure is checked, whichever of them the rule below takes.
        const Money priceYuan = r.money(price, Price),
                    cost = r.money(price * count, Price, "×AssetNum");
        const Money oldYuan = tenThousands(r, OldM), nowYuan = tenThousands(r, NowM);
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
    const char* const table = "UnitInfo";
    // Each unit is taken as it comes: the read keeps no row of its own.
    std::vector<std::pair<QString, QString>> picked;
    source.Rows(QString::fromLatin1(table), columnsOf({&UnitCode, &UnitName, &IFReive}), [&](const CensusRecord& u) {
        const CensusRow r(source, table, u, UnitCode, "单位");
        const QString code = r.code(UnitCode), name = r.text(UnitName);
        // IFReive=0: a Null is not 0.
        if ((r.field(IFReive).isValid() && r.figure(IFReive) == 0) || code.size() > 7)
            picked.emplace_back(code, name);
        return false;
    });
    std::stable_sort(picked.begin(), picked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList items;
    for (const auto& [code, name] : picked)
        items << code + QLatin1Char(' ') + name;
    return items;
}

int FetchCensusAssets(CensusSource& source, const QString& unitCode, const std::function<void(const QString&)>& step)
{
    const FreedMemoryGivenBack givenBack;   // the rows read, as the fetch ends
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
    // The unit's four tables are read at once and checked whole before anything is written;
    // each row of the unit is taken as it comes, so that the read keeps no row of its own.
    std::vector<Staged> batch;
    QSet<QString> inFile;   // the first census row of a key is the one staged
    std::vector<CensusRead> reads;
    for (const auto& t : tables) {
        // Every row of an asset table is an asset: its codes are there, whichever unit it is of.
        const auto take = [&, table = t.table, kind = t.kind](const CensusRecord& record) {
            const CensusRow r(source, table, record);
            const bool mine = r.code(UnitCode) == unitCode;
            r.code(AssetCode);
            if (kind != Kind::Land)
                r.code(TypeCode);
            if (!mine)
                return false;
            std::optional<Staged> s = mapRow(kind, r);
            if (s && !inFile.contains(s->typeCode + QChar(0) + s->assetCode)) {
                inFile.insert(s->typeCode + QChar(0) + s->assetCode);
                batch.push_back(std::move(*s));
            }
            return false;
        };
        const CensusColumns columns = t.kind == Kind::Building ? columnsOf({&UnitCode, &AssetCode, &TypeCode, &AssetName, &SumM})
                                      : t.kind == Kind::Land
                                          ? columnsOf({&UnitCode, &AssetCode, &AssetName, &PcM})
                                          : columnsOf({&UnitCode, &AssetCode, &TypeCode, &AssetName, &AsseSpec, &AssetNum,
                                                       &Price, &OldM, &NowM});
        reads.push_back({QString::fromLatin1(t.table), columns, take, {}});
    }
    source.ReadTables(reads);
    if (step)
        for (const auto& t : tables)
            step(QString::fromUtf8(t.stepText));
    // One transaction for the unit, whose staged keys are read inside it: a row staged
    // meanwhile by another user is left as it is. Census text never goes into a statement.
    int added = 0;
    InDataTransaction([&] {
        added = 0;
        QSet<QString> staged;
        for (const QStringList& key : DataConn->ColumnTexts(
                 QStringLiteral("SELECT TypeCode, AssetCode FROM ZcPcIn WHERE UnitCode=?"), {0, 1}, {unitCode}))
            staged.insert(key[0] + QChar(0) + key[1]);
        KeepWholeCensusTexts();
        PreparedStatement insert = DataConn->Prepare(QStringLiteral(
            "INSERT INTO ZcPcIn (UnitCode, AssetCode, TypeCode, code, e_name, e_type, used_type, add_type, dept_id, "
            "value0, dec0, numb, fix_dj) VALUES (?,?,?,?,?,?,'使用中','','',?,?,?,?)"));
        PreparedStatement whole = DataConn->Prepare(QStringLiteral(
            "INSERT OR REPLACE INTO ZcPcInWhole (UnitCode, TypeCode, AssetCode, e_name, E_Type) VALUES (?,?,?,?,?)"));
        for (const Staged& s : batch) {
            if (staged.contains(s.typeCode + QChar(0) + s.assetCode))
                continue;
            const QString name = CensusListedText(s.name), spec = CensusListedText(s.spec);
            insert.execute({unitCode, s.assetCode, s.typeCode, s.code, name, spec,
                            s.value0 ? s.value0->toVariant() : QVariant(), s.dec0.toVariant(), s.numb,
                            s.price.toVariant()});
            if (name != s.name || spec != s.spec)
                whole.execute({unitCode, s.typeCode, s.assetCode, s.name, s.spec});
            ++added;
        }
    });
    return added;
}

namespace {

// The UTF-16 units of the text's first CensusShownChars characters, as SQL counts them; -1
// when it has fewer.
qsizetype shownUnits(QStringView text)
{
    qsizetype at = 0;
    for (int n = 0; n < CensusShownChars; ++n) {
        if (at >= text.size())
            return -1;
        at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    }
    return at;
}

}  // namespace

QString CensusListedText(const QString& text)
{
    const qsizetype shown = shownUnits(text);
    return shown < 0 || shown == text.size() ? text : text.left(shown) + QChar(0x2026);
}

bool CutInTheList(const QString& listed)
{
    return listed.endsWith(QChar(0x2026)) && shownUnits(listed) == listed.size() - 1;
}

std::vector<QStringList> ListCensusRows(const QString& unitCode)
{
    // Cut in the query too: a row staged before the whole texts were kept apart holds them.
    // One character more than is shown tells a cut text.
    const int read = CensusShownChars + 1;
    const auto shown = [](const QString& text) {
        const QString listed = CensusListedText(text);
        return listed == text ? text.trimmed() : listed;
    };
    std::vector<QStringList> out;
    DataConn->ForEachRow(
        QStringLiteral("SELECT IfIn, code, substr(e_name, 1, %1), acc_date, start_date, add_date, substr(E_Type, 1, %1), "
                       "E_Unit, used_type, add_type, Dept_Id, numb, fix_dj, Value0, dec0, TypeCode, AssetCode FROM ZcPcIn "
                       "WHERE UnitCode=? ORDER BY code, AssetCode")
            .arg(read),
        {unitCode}, [&](const RowReader& r) {
            QStringList cells;
            cells.reserve(CensusCol::Count);
            cells << QStringLiteral("False");
            for (int c = 0; c < CensusCol::Count - 1; ++c) {
                // Numbers in plain digits: a cell of "4e+05" reads back as no amount.
                qint64 whole;
                double real;
                cells << (r.number(c, &whole, &real) ? PlainNumberText(real) : shown(r.text(c)));
            }
            out.push_back(std::move(cells));
        });
    return out;
}

void KeepWholeCensusTexts()
{
    DataConn->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ZcPcInWhole (UnitCode TEXT NOT NULL, TypeCode TEXT NOT NULL, "
                                     "AssetCode TEXT NOT NULL, e_name TEXT, E_Type TEXT, "
                                     "PRIMARY KEY (UnitCode, TypeCode, AssetCode))"));
}

std::optional<std::pair<QString, QString>> WholeCensusTexts(const QVariantList& key)
{
    const QString row = QStringLiteral("UnitCode=? AND TypeCode=? AND AssetCode=?");
    std::vector<QStringList> rows;
    if (DataConn->Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='ZcPcInWhole'")).toInt() > 0)
        rows = DataConn->ColumnTexts(QStringLiteral("SELECT e_name, E_Type FROM ZcPcInWhole WHERE %1").arg(row), {0, 1}, key);
    if (rows.empty())
        rows = DataConn->ColumnTexts(QStringLiteral("SELECT e_name, E_Type FROM ZcPcIn WHERE %1").arg(row), {0, 1}, key);
    if (rows.empty())
        return std::nullopt;
    return std::pair{rows.front()[0].trimmed(), rows.front()[1].trimmed()};
}

}  // namespace zcgl
