#include "queries/QuerySchemes.h"

#include "shell/DataAccess.h"

namespace zcgl {

QStringList SchemeNames(const QString& bill)
{
    QStringList names;
    Recordset& rs =
        DataOpenRs(QStringLiteral("select distinct QueryName from Querys where QueryBill=? order by QueryName"), {bill});
    for (; !rs.Eof(); rs.MoveNext())
        names << rs.value("QueryName").toString();
    rs.Close();
    return names;
}

void SaveScheme(const QueryScheme& scheme)
{
    Params params{scheme.name, scheme.bill};
    QString marks = QStringLiteral("?,?");
    for (const int index : scheme.indexes) {
        params << index;
        marks += QStringLiteral(",?");
    }
    for (const QString& text : scheme.texts) {
        params << text;
        marks += QStringLiteral(",?");
    }
    DataExecute(QStringLiteral("insert into Querys values(") + marks + u')', params);
}

std::optional<QueryScheme> LoadScheme(const QString& name, const QString& bill)
{
    Recordset& rs = DataOpenRs(QStringLiteral("select * from Querys where QueryName=? and QueryBill=?"), {name, bill});
    if (rs.Eof()) {
        rs.Close();
        return std::nullopt;
    }
    QueryScheme s;
    s.name = name;
    s.bill = bill;
    for (int i = 0; i < QueryScheme::Lists; ++i) {
        const QVariant v = rs.Fields(2 + i).value();
        s.indexes[size_t(i)] = v.isNull() ? -1 : v.toInt();
    }
    for (int i = 0; i < 6; ++i)
        s.texts[size_t(i)] = rs.Fields(2 + QueryScheme::Lists + i).toString();
    rs.Close();
    return s;
}

void DeleteScheme(const QString& name, const QString& bill)
{
    DataExecute(QStringLiteral("delete from Querys where QueryName=? and QueryBill=?"), {name, bill});
}

}  // namespace zcgl
