#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zcgl {

// The three kinds of other change by their codes "qa", "qd" and "qm".
enum class ChangeKind { ValueIncrease, ValueDecrease, DeptTransfer };
std::optional<ChangeKind> ChangeKindOf(const QString& code);
QString ChangeKindCode(ChangeKind kind);
// "原值调增", "原值调减", "部门转移": the chan_type of the kind's rows.
QString ChangeTypeOf(ChangeKind kind);
bool IsValueKind(ChangeKind kind);

// A card as an other change reads it. Found only with its department and class.
struct CardForChange {
    QString card;
    QString className;
    QString startDate;
    QString name;
    QString type;
    QString value;     // the amounts as read (Money::fromVariant), exactly; "" for Null
    QString deptId;
    QString deptName;
    QString dec;
    QString dec0;
    QString place;
    QString decDate;   // "" while the card is in use
};
std::optional<CardForChange> ReadCardForChange(const QString& card);

// What a save of one change needs: the card as read, the typed entries and, for an edit,
// the stored change's number (0 for a new change).
struct ChangeEntry {
    QString card;
    QString name;          // empty: the card was never read
    QString date;          // "yyyy-mm-dd"
    QString valueBefore;   // the card's value when read
    QString amount;        // as typed
    QString deptBefore;    // the card's department when read (giving department)
    QString deptAfter;     // the chosen receiving department
    QString placeBefore;
    QString placeAfter;    // as typed
    QString dec;
    QString dec0;
    QString reason;
    qint64 sno = 0;
    // Of a stored change, the fields its window's user edited ("date", "amount", "deptAfter",
    // "placeAfter", "reason"): the others stay as stored. None given: every field as given.
    std::optional<QSet<QString>> edited;
};

// The checks before a save. nullopt: the change may be saved; "" refuses without a
// message; any other text refuses with it.
std::optional<QString> CheckChangeEntry(ChangeKind kind, const ChangeEntry& entry);

// Whether a stored change may still be edited: its period is open for assets and it is the
// card's latest value change, depreciation row or transfer. A decreased card takes no
// change at all.
bool ChangeIsEditable(const QString& card, qint64 sno, const QString& date);

// Writes a new change (entry.sno 0) or rewrites a stored one, with the card's update and
// the current month's depreciation due again, through WriteBooks. Refusals (the checks, or a
// stored change no longer editable, or a transfer into the department the card is stored in
// now) return their text and write nothing; "" is a silent refusal. The figures come from
// the card as stored. A month moved elsewhere or a changed record is shown by WriteBooks and
// returns nothing saved; another database fault rolls back and passes as DbError. On success
// the stored sno is set in `saved`. A transfer moves the accumulated depreciation without
// the current month's, and the month's depreciation row goes with the card.
struct SaveOutcome {
    bool saved = false;
    qint64 sno = 0;
    QString refusal;
    std::optional<CardForChange> card;   // the card as stored when the change was written
};
SaveOutcome SaveValueIncrease(const ChangeEntry& entry);
SaveOutcome SaveValueDecrease(const ChangeEntry& entry);
SaveOutcome SaveDeptTransfer(const ChangeEntry& entry);
SaveOutcome SaveOtherChange(ChangeKind kind, const ChangeEntry& entry);

// The current period's depreciation is due again (existing row only).
void MarkCurrentPeriodDue();

// The change list's rows of a kind: 11 columns for value changes, 12 for transfers.
std::vector<QStringList> ChangeListRows(ChangeKind kind);
int ChangeListCols(ChangeKind kind);

// One stored change of a kind over all cards, by sno: the first, the last, the next above
// or the previous below `from`. Columns as ChangeListRows, except that column 1 holds the
// card's display code and, for transfers, columns 7 and 8 hold "编号：code部门：name".
enum class ChangeStep { First, Previous, Next, Last };
std::optional<QStringList> StepChange(ChangeKind kind, ChangeStep step, qint64 from);
// For a transfer found by StepChange: the giving department's code.
QString TransferGiver(qint64 sno);

// Deletes the selected change of a card when it is the card's latest other change and its
// period is open, putting back the card's value or department and place, in one
// transaction; asks first and shows its own refusals and faults. True when deleted.
bool DeleteLastChange(ChangeKind kind, const QString& card, qint64 sno, const QString& date);

}  // namespace zcgl
