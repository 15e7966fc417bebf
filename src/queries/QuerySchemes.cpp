/*
 * Stores and reads the condition builder's saved states in the Querys table, one column per list
 * position or text. schemeColumns fixes the column order that SaveScheme and LoadScheme share, and
 * it must agree with the Scheme... position functions. Saving first adds the by-value columns
 * where the table lacks them; loading copes without them.
 */
#include "queries/QuerySchemes.h"

#include "platform/KeyFold.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// The columns by value, which a data file made before them lacks until a scheme is saved.
QStringList valueColumns()
{
    QStringList columns;
    for (const char* prefix : {"BjnrCol", "BjzCode"})
        for (int i = 0; i < 6; ++i)
            columns << QString::fromLatin1(prefix) + QString::number(i);
    return columns;
}

QStringList schemeColumns()
{
    QStringList columns{QStringLiteral("QueryName"), QStringLiteral("QueryBill")};
    // The order is the layout of QueryScheme::indexes: 6+7 puts the fields at 13, then the
    // comparisons at 19 and the values at 25, 31 positions in all. The six texts come after them.
    const std::pair<const char*, int> lists[] = {{"Ljgx", 6}, {"Yxj", 7}, {"Bjnr", 6}, {"Bjgx", 6}, {"Bjz", 6}, {"BjzText", 6}};
    for (const auto& [prefix, count] : lists)
        for (int i = 0; i < count; ++i)
            columns << QString::fromLatin1(prefix) + QString::number(i);
    return columns + valueColumns();
}

void addValueColumns()
{
    // SQLite refuses to add a column that exists, so the present names are read first.
    QStringList present;
    for (const QStringList& row : DataConn->ColumnTexts(QStringLiteral("select name from pragma_table_info('Querys')"), {0}))
        present << FoldKey(row.value(0));
    for (const QString& column : valueColumns())
        if (!present.contains(FoldKey(column)))
            DataConn->AddColumn(QStringLiteral("Querys"), column + QStringLiteral(" TEXT"));
}

}  // namespace

QStringList SchemeNames(const QString& bill)
{
    QStringList names;
    // distinct shows a name once even if several rows carry it.
    Recordset& rs =
        DataOpenRs(QStringLiteral("select distinct QueryName from Querys where QueryBill=? order by QueryName"), {bill});
    for (; !rs.Eof(); rs.MoveNext())
        names << rs.value("QueryName").toString();
    rs.Close();
    return names;
}

void SaveScheme(const QueryScheme& scheme)
{
    // This must come before the insert, which names the by-value columns.
    addValueColumns();
    Params params{scheme.name, scheme.bill};
    for (const int index : scheme.indexes)
        params << index;
    // The values bind by position, so texts, fields and codes must follow the order of
    // schemeColumns.
    for (const auto* texts : {&scheme.texts, &scheme.fields, &scheme.codes})
        for (const QString& text : *texts)
            params << text;
    const QStringList columns = schemeColumns();
    DataExecute(QStringLiteral("insert into Querys (%1) values (%2)")
                    .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                params);
}

std::optional<QueryScheme> LoadScheme(const QString& name, const QString& bill)
{
    Recordset& rs = DataOpenRs(QStringLiteral("select * from Querys where QueryName=? and QueryBill=?"), {name, bill});
    if (rs.Eof()) {
        rs.Close();
        return std::nullopt;
    }
    const QStringList columns = schemeColumns();
    QueryScheme s;
    s.name = name;
    s.bill = bill;
    for (int i = 0; i < QueryScheme::Lists; ++i) {
        const QVariant v = rs.Fields(columns[2 + i]).value();
        // A Null position is read as -1, nothing chosen.
        s.indexes[size_t(i)] = v.isNull() ? -1 : v.toInt();
    }
    // A missing column yields an empty text, so loading does not alter the table.
    const auto text = [&rs](const QString& column) { return rs.HasField(column) ? rs.Fields(column).toString() : QString(); };
    for (int i = 0; i < 6; ++i) {
        // Two key columns and 31 positions come first, so the texts start at column 33.
        s.texts[size_t(i)] = text(columns[2 + QueryScheme::Lists + i]);
        s.fields[size_t(i)] = text(QStringLiteral("BjnrCol") + QString::number(i));
        s.codes[size_t(i)] = text(QStringLiteral("BjzCode") + QString::number(i));
    }
    rs.Close();
    return s;
}

void DeleteScheme(const QString& name, const QString& bill)
{
    DataExecute(QStringLiteral("delete from Querys where QueryName=? and QueryBill=?"), {name, bill});
}

}  // namespace zcgl
