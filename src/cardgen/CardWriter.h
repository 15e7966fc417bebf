#pragma once
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <optional>

#include "cardgen/CensusCards.h"
#include "common/CardNumbers.h"
#include "common/ListSpelling.h"
#include "platform/Database.h"
#include "platform/Money.h"

namespace zcgl {

// Asset numbers and card codes for the cards of one run: each number prefix and the card
// codes are asked of the tables once, the rest count on from there.
class CardNumberCache {
public:
    QString NextCardNo(const QString& classCode, const QString& deptCode);   // empty when exhausted
    QString NextCardCode();

private:
    std::map<QString, CardNumberRun> runs_;
    std::optional<CardNumberRun> codes_;
};

// The fields of one generated card that come from a grid row.
struct CardFields {
    QString classCode, deptCode;
    QString accDate, startDate, addDate;   // "yyyy-mm-dd" or empty
    QString source, name, spec, unit, used;
    Money value, dec0;
    QString state;   // "0" initial, "1" added in a period
};

// One prepared insert of generated cards into fix_card, with the class's values and every
// code in its list's spelling.
class CardInsert {
public:
    CardInsert();
    // DbError 3021 naming the class when it is not in fix_code or has sub-classes, or the
    // department when it is not in dept_info.
    void Add(const QString& card, const QString& cardCode, const CardFields& f);
    // The class, department, source and usage as their lists spell them, before the card's
    // number and change row are made of them; a code no list holds stays, for Add to refuse.
    void Spell(CardFields& f) const;

private:
    struct ClassInfo {
        QString code;
        double salvageRatio = 0;
        QString deprMethod;
        bool parent = false;
    };
    PreparedStatement insert_;
    QHash<QString, ClassInfo> classes_;
    QHash<QString, QString> depts_;
    ListSpelling used_{CodeKind::UsedType}, ways_{CodeKind::ChanType};
};

// A grid cell's text and column, for the checks.
struct CardCell {
    QString text;
    int col;
};
// A refused cell of row `row`: its message ("提示信息", warning icon) after `where`, which
// names the row as the user finds it in the list ("单据RK200700001第2行："), and the cell.
std::optional<CellRef> RefuseCell(const QString& where, int row, int col, const QString& text);
// The date checks of a card row: the entry and start dates empty or dates, the card date
// given and a date. The first failure is shown and returned.
std::optional<CellRef> CheckCardDates(const QString& where, int row, const CardCell& accDate,
                                      const CardCell& startDate, const CardCell& cardDate);
// Then the source, the class (given, held, a leaf), the department (given, held) and the
// usage state.
std::optional<CellRef> CheckCardCells(const QString& where, int row, const CardCell& source, const CardCell& cls,
                                      const CardCell& dept, const CardCell& used);

// A cell's text as a date "yyyy-mm-dd": both "yyyy-mm-dd" and "yyyy-m-d" read; invalid
// when it is no date.
QDate CellDate(const QString& text);
// A cell's number: empty counts 0; DbError 13 when it is no number.
double CellNumber(const QString& text);
// A quantity as a 16-bit whole number, half to even; DbError 13 or 6.
int CellQuantity(const QString& text);
// The error message of a card run for errors other than a duplicate number or a conversion.
void ShowCardRunError(int number, const QString& description, const QString& tail);
// After a run: the rows that another user made cards of since they were listed, which the
// run left alone. Nothing when there are none.
void TellCardedByOthers(const QStringList& names);
// True for the texts a check-box cell holds when ticked ("True", a whole number but 0).
bool CellTicked(const QString& text);

}  // namespace zcgl
