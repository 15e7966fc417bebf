#pragma once
#include <QStringList>

#include "platform/Money.h"

namespace zcgl {

// The amount boxes' limits, in whole units an amount stays below: the card's amounts and
// the other changes take 13 places before the point (Money::EntryLimit); bill and approval
// lines and their totals, attached equipment and repairs take 12.
constexpr qint64 LineLimit = 1'000'000'000'000LL;

// An amount box's text as read: hasRest() marks text after the number, or a text without one.
class EnteredAmount : public ParsedMoney {
public:
    EnteredAmount(ParsedMoney m, bool rest) : ParsedMoney(std::move(m)), rest_(rest) {}
    bool hasRest() const { return rest_; }
    // Not an amount at all ("abc", "4 2", "12.5元"): the box refuses it, it is never read as 0.
    // A number too large is tooLarge() instead.
    bool wrong() const { return rest_ && !tooLarge(); }

private:
    bool rest_;
};

// Full-width digits, point, comma, plus and minus (and U+2212, the ideographic full stop and
// space) as their ASCII forms, as an input method types or pastes them.
QString AsciiAmountText(const QString& text);
// An amount box's text, read the same way in every box: its leading number (blanks around
// it and thousands separators allowed; full-width forms read as ASCII), kept to 2 decimals,
// rounded half away from zero once. A kept amount reaching `limit` whole units is nothing marked tooLarge(), so
// whatever is accepted can be saved again.
EnteredAmount ReadEntry(const QString& text, qint64 limit = Money::EntryLimit);
// The box's text rewritten as its kept amount, "0.00" (empty reads 0); left as typed when it
// is no amount or reaches `limit`, so the check before a save names the field.
QString KeptEntryText(const QString& text, qint64 limit = Money::EntryLimit);
// The box's number as kept, 0 for no number.
double KeptEntryNumber(const QString& text, qint64 limit = Money::EntryLimit);
// The notice for a text that is no amount, naming the field: "单价必须为数字。"
QString AmountWrongText(const QString& field);
// Why a box refuses its text, naming its field (AmountWrongText, AmountTooLargeText), or
// nullopt when it keeps an amount or is empty.
std::optional<QString> EntryFault(const QString& text, const QString& field, qint64 limit = Money::EntryLimit);
// The kept amount of an entry, to be stored: 0 for no number, error 6 past `limit` (which
// the checks before a save name first).
Money EntryValue(const QString& text, qint64 limit = Money::EntryLimit);
// The total of amount texts as kept; nullopt when a text or the total reaches `limit`.
std::optional<Money> EntryTotal(const QStringList& texts, qint64 limit);
// Quantity × unit price of entry texts, kept to 2 places; nullopt when a factor or the
// product reaches `limit`.
std::optional<Money> EntryProduct(const QString& quantity, const QString& price, qint64 limit);
// A result's magnitude reaches `wholeUnits`: past what its box can hold.
bool ReachesLimit(Money amount, qint64 wholeUnits);

}  // namespace zcgl
