#pragma once
#include <functional>
#include <QDate>
#include <optional>

#include "card/CardForm.h"

namespace zcgl {

// What the validation needs of the editor besides its fields.
struct CheckContext {
    QString editstate;   // "a" new card, "m" stored card
    QString mode;        // "I" or "A"
    QString classCode;   // the class of the card (fCode)
    // Runs the leave step of the unit price or original value box that holds the focus,
    // bringing the values up to date before they are checked; may be empty.
    std::function<void(CardForm&)> leaveStep;
};

// The ordered tests before a card is stored; the first failing one shows its message and
// says where to go. nullopt: every test passed.
std::optional<CheckFailure> CheckCardInput(CardForm& f, const CheckContext& ctx);

// The first amount or workload of the card beyond its box's 13 places (or beyond what the
// money type holds), with the notice naming its field; the save refuses it.
struct AmountFault {
    QString message;
    CheckFailure where;
};
std::optional<AmountFault> CardAmountFault(const CardForm& f);

// Whether a date text is a real date (yyyy-mm-dd).
bool IsDateText(const QString& text);

// The date a blank card proposes: today, unless the save would refuse it: in mode "I"
// then the day before the system's start, in mode "A" the nearer end of the current
// accounting month.
QString ProposedCardDate(const QString& mode, const QDate& today);

}  // namespace zcgl
