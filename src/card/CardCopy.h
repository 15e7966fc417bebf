#pragma once
#include <QString>
#include <functional>

#include "common/WindowMonth.h"

namespace zcgl {

// One run of the card copy: the editor's mode ("I" or "A"), the source card's number, the
// count and the date as typed, and the month the copy window was opened in.
struct CardCopyRequest {
    QString mode;
    QString card;
    QString count;
    QString date;
    WindowMonth shown;
};

enum class CardCopyField { None, Card, Count, Date };

struct CardCopyOutcome {
    bool copied = false;
    CardCopyField focus = CardCopyField::None;   // the field to fix after a refusal
    QString first, last;                          // the numbers handed out
};

constexpr int MaxCardCopies = 9999;

// Called after each copy written, with the copies done and the count asked for.
using CardCopyProgress = std::function<void(int done, int total)>;

// Makes the copies with their 'a' rows (mode "A") and the depreciation mark in one
// transaction, telling the user of every refusal, failure and of the success.
CardCopyOutcome CopyCards(const CardCopyRequest& request, const CardCopyProgress& progress = {});

// The date the copies get by default: the card's add date (mode "I") or the date of its
// addition row (mode "A"), "yyyy-mm-dd"; empty when there is none.
QString CopyDateOf(const QString& mode, const QString& card);

}  // namespace zcgl
