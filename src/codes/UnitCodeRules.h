#pragma once
#include <QString>
#include <QtGlobal>
#include <vector>

namespace zcgl {

// Units are coded on administrative regions: the own level's federation unit bears the base
// code (a six-digit region code), the own level's other units the base code and a
// three-character serial, and subordinate units six-digit region codes that fit the rule
// derived from the base code.

// What a subordinate code must begin and end with; an empty text imposes nothing.
struct SubordinateCodeRule {
    QString prefix;
    QString suffix;
    // Both "AAAA": the level has no subordinate units.
    bool none() const { return prefix == NoSubordinates && suffix == NoSubordinates; }
    static inline const QString NoSubordinates = QStringLiteral("AAAA");
};
SubordinateCodeRule DeriveSubordinateRule(const QString& baseCode);

// Length in ANSI bytes of the Chinese code page: a Chinese character counts two.
qint16 AnsiLen(const QString& text);
// The most a unit name may take in ANSI bytes.
inline constexpr int UnitNameMaxBytes = 40;
inline const QString UnitNameTooLong = QStringLiteral("单位名称最多可以是四十个字符或二十个汉字。");

// One row of a unit list as the checks see it.
struct UnitListRow {
    QString code;
    QString name;
    bool traUnit = false;   // 是否总工会单位
};

// What a unit is checked against before it is saved.
struct UnitInput {
    QString code;      // as typed
    QString name;      // as typed; compared trimmed
    QString manager;
    bool subordinateTab = false;
    bool adding = false;
    int editedRow = -1;                 // the shown list's row being changed
    std::vector<UnitListRow> shown;     // the list of the selected tab
    std::vector<UnitListRow> other;     // the list of the other tab
    QString baseCode;
    SubordinateCodeRule rule;
};

enum class UnitField { None, Code, Name, Manager };

// The first failed check's message and the field to put the focus in; an empty message
// when every check passed.
struct UnitCheck {
    QString message;
    UnitField focus = UnitField::None;
    bool ok() const { return message.isEmpty(); }
};
UnitCheck CheckUnitInput(const UnitInput& in);

}  // namespace zcgl
