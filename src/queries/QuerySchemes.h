#pragma once
#include <QStringList>
#include <array>
#include <optional>

namespace zcgl {

// A saved state of the condition builder: the positions of its 31 lists (connectives 0-5,
// brackets 0-5, the closing list, fields 0-5, comparisons 0-5, values 0-5; -1 none) and
// the texts of its six value boxes. A scheme belongs to one bill key. Fields and picked
// codes are kept by value as well, since the catalogue and the code lists may change
// their order: a field as "TableName.colname", a code as the code (empty for "全部").
struct QueryScheme {
    static constexpr int Lists = 31;
    QString name, bill;
    std::array<int, Lists> indexes{};
    std::array<QString, 6> texts;
    std::array<QString, 6> fields;
    std::array<QString, 6> codes;
};

// Positions in QueryScheme::indexes.
constexpr int SchemeConnective(int line) { return line; }
constexpr int SchemeBracket(int line) { return 6 + line; }   // line 6: the closing list
constexpr int SchemeField(int line) { return 13 + line; }
constexpr int SchemeComparison(int line) { return 19 + line; }
constexpr int SchemeValue(int line) { return 25 + line; }

QStringList SchemeNames(const QString& bill);
void SaveScheme(const QueryScheme& scheme);
// nullopt when the bill key holds no scheme of that name. A scheme saved before fields and
// codes were kept by value has them empty.
std::optional<QueryScheme> LoadScheme(const QString& name, const QString& bill);
void DeleteScheme(const QString& name, const QString& bill);

}  // namespace zcgl
