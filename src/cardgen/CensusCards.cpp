/*
 * Takes the ticked rows of the census grid from cell texts to stored cards. CheckCensusInput shows
 * and returns the first bad cell; CreateCensusCards converts the same cells again without naming
 * the cell, so it expects rows that have passed. A run marks the staging row in ZcPcIn, adds one
 * card per unit of quantity and then brings the start month up to date, all in the body of one
 * WriteBooks call, and touches the grid after that call has succeeded. ApplyCensusEdit keeps the
 * same order for typed values: database first, grid second.
 */
#include "cardgen/CensusCards.h"

#include <cmath>
#include <utility>

#include "cardgen/CardWriter.h"
#include "cardgen/CensusStaging.h"
#include "common/AssetSettings.h"
#include "common/BooksWrite.h"
#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/ListSpelling.h"
#include "common/Periods.h"
#include "common/StartBalances.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Heap.h"
#include "shell/DataAccess.h"
#include "shell/DataTransaction.h"

namespace zcgl {

namespace {

const QString Notice = QStringLiteral("提示信息");

// Gives an empty text for whatever CellDate cannot read, so here a bad date looks the same as an
// empty cell; the checks must have refused it before. "2007-1-5" comes out as "2007-01-05".
QString dateText(const QString& cell)
{
    const QDate d = CellDate(cell);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void showCount(const QString& head, int cards)
{
    MsgBox(head + QString::number(cards) + QStringLiteral("张卡片！"), vbOKOnly, Notice);
}

// A figure of the row: a number below the amount boxes' limit; the refusal's text otherwise.
std::optional<QString> badFigure(const QString& cell, const QString& name)
{
    double d = 0;
    try {
        d = CellNumber(cell);
    } catch (const DbError&) {
        return name + QStringLiteral("错误！");
    }
    // Written as a negated less-than so that NaN, for which the comparison is false, is refused
    // too. A negative figure within the limit passes.
    if (!(std::fabs(d) < double(Money::EntryLimit)))
        return name + QStringLiteral("过大！");
    return std::nullopt;
}

}  // namespace

std::optional<CellRef> CheckCensusInput(const CensusRows& rows)
{
    using namespace CensusCol;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QStringList& r = rows[i];
        // A ticked row is checked even when it already has cards, though a run would pass it over.
        if (!CellTicked(r[Tick]))
            continue;
        const QString where = QStringLiteral("第%1行：").arg(i + 1);
        if (auto failed = CheckCardDates(where, i, {r[AccDate], AccDate}, {r[StartDate], StartDate}, {r[AddDate], AddDate}))
            return failed;
        // Needs CheckCardDates first: that has refused an empty or unreadable card date, while an
        // invalid QDate sorts before valid ones and would pass here. The start date itself is
        // already too late.
        if (!(CellDate(r[AddDate]) < CellDate(FixStartDate)))
            return RefuseCell(where, i, AddDate,
                              QStringLiteral("建卡日期应在起始日期") + FixStartDate + QStringLiteral("之前！"));
        if (auto failed = CheckCardCells(where, i, {r[Source], Source}, {r[Class], Class}, {r[Dept], Dept}, {r[Used], Used}))
            return failed;
        // The figures too, so that a run never stops at a row the checks let through.
        try {
            // Called for its exception alone; the run reads the value again.
            CellQuantity(r[Quantity]);
        } catch (const DbError&) {
            return RefuseCell(where, i, Quantity, QStringLiteral("数量错误！"));
        }
        for (const auto& [col, name] : {std::pair{Price, "单价"}, {Amount, "金额"}, {Depr, "折旧"}})
            if (const auto bad = badFigure(r[col], QString::fromUtf8(name)))
                return RefuseCell(where, i, col, *bad);
    }
    return std::nullopt;
}

BooksMonth CensusCardsMonth() { return ForStartMonth(CensusClosedText); }

CensusRunResult CreateCensusCards(const QString& unitCode, CensusRows& rows, const CensusRunObserver& observer)
{
    const FreedMemoryGivenBack givenBack;   // what the run took, as it ends
    using namespace CensusCol;
    // Ends the run without an error box: cancelled, or no asset number left.
    struct Stopped {
        // Not a DbError, so it is caught below, outside WriteBooks, and not reported as a database
        // error.
        bool cancelled;
    };
    CensusRunResult out;
    std::vector<QStringList*> marked;   // the rows this run gave cards or found carded meanwhile
    QStringList cardedMeanwhile;
    int made = 0;
    bool cancelled = false;
    bool exhausted = false;
    // Stays Failed when Stopped leaves WriteBooks, since the assignment is then not reached.
    WriteResult written = WriteResult::Failed;
    // Every box of the run is shown once its progress has gone.
    bool ended = false;
    // May be called from the error handler and again after the write; the exchange lets
    // observer.ended run once.
    const auto end = [&] {
        if (!std::exchange(ended, true) && observer.ended)
            observer.ended();
    };
    try {
        // One write for the whole run: its cards, their marks and the start month's
        // balances are in the books together, or nothing is.
        written = WriteBooks(
            CensusCardsMonth(),
            [&] {
                if (observer.began)
                    observer.began();
                // The body starts from nothing, so that running it again would not count or mark
                // rows twice.
                marked.clear();
                cardedMeanwhile.clear();
                made = 0;
                CardInsert cards;
                CardNumberCache numbers;
                // Marked before its cards are made, and only when unmarked: a row that another
                // user carded since the listing is found inside the transaction.
                const QString row = QStringLiteral("UnitCode=? AND TypeCode=? AND AssetCode=?");
                PreparedStatement mark =
                    DataConn->Prepare(QStringLiteral("UPDATE ZcPcIn SET IfIn=1 WHERE %1 AND ifnull(IfIn, 0)=0").arg(row));
                const QString staged = QStringLiteral("SELECT EXISTS (SELECT 1 FROM ZcPcIn WHERE %1)").arg(row);
                const auto cancelPressed = [&] { return observer.cancelled && observer.cancelled(); };
                const int total = int(rows.size());
                int started = 0;
                for (QStringList& r : rows) {
                    if (!CellTicked(r[Tick]) || CellTicked(r[Carded]))
                        continue;
                    if (observer.rowStarted)
                        observer.rowStarted(++started, total);
                    // Asked after rowStarted because events are handled there, so a press of the
                    // cancel button is seen before the row is begun.
                    if (cancelPressed())
                        throw Stopped{true};
                    const int quantity = CellQuantity(r[Quantity]);
                    CardFields f;
                    f.classCode = CodeOfItem(r[Class]);
                    f.deptCode = CodeOfItem(r[Dept]);
                    f.accDate = dateText(r[AccDate]);
                    f.startDate = dateText(r[StartDate]);
                    f.addDate = dateText(r[AddDate]);
                    f.source = r[Source];
                    f.name = r[Name];
                    f.spec = r[Spec];
                    const Params key{unitCode, r[TypeCode], r[AssetCode]};
                    // The staging is read only for a row with a cut text, and only the cut field
                    // is replaced. If nothing is found, the text from the grid stays.
                    if (CutInTheList(f.name) || CutInTheList(f.spec))
                        if (const auto whole = WholeCensusTexts(key)) {
                            if (CutInTheList(f.name))
                                f.name = whole->first;
                            if (CutInTheList(f.spec))
                                f.spec = whole->second;
                        }
                    f.unit = r[Unit];
                    f.used = r[Used];
                    f.state = QStringLiteral("0");
                    cards.Spell(f);
                    const double price = CellNumber(r[Price]), amount = CellNumber(r[Amount]), depr = CellNumber(r[Depr]);
                    // Guards the divisions. A given price wins over the amount: quantity 3, price
                    // 0, amount 900 and depreciation 90 give cards of 300 with 30 each, while a
                    // price of 320 gives 320 whatever the amount. With a quantity of 0 or less the
                    // row is still marked but gets no cards.
                    if (quantity > 0) {
                        f.dec0 = Money::fromDouble(depr / quantity);
                        f.value = price > 0    ? Money::fromDouble(price)
                                  : amount > 0 ? Money::fromDouble(amount / quantity)
                                               : Money();
                    }
                    // Noted before the mark is tried, so that a row carded by someone else also
                    // shows as carded afterwards. These are pointers into rows, which must not be
                    // resized during the run.
                    marked.push_back(&r);
                    // No row changed means either already marked or no longer staged. Only the
                    // first is left alone; for the second the run goes on and makes the cards from
                    // the grid.
                    if (mark.execute(key) == 0 && DataConn->Scalar(staged, key).toInt() != 0) {
                        cardedMeanwhile << r[AssetCode];
                        continue;
                    }
                    for (int n = 1; n <= quantity; ++n) {
                        // The first card needs no question, as it was asked at the start of the
                        // row.
                        if (n > 1 && cancelPressed())
                            throw Stopped{true};
                        const QString no = numbers.NextCardNo(f.classCode, f.deptCode);
                        // One missing number ends the whole run, including the rows already done
                        // in it.
                        if (no.isEmpty())
                            throw Stopped{false};
                        cards.Add(no, numbers.NextCardCode(), f);
                        if (observer.cardStored)
                            observer.cardStored(n, quantity);
                    }
                    made += std::max(quantity, 0);
                }
                // Comes after the last card and still inside the body, so it shares the cards'
                // fate if the write fails.
                InitialCardsWritten();
            },
            [&](const DbError& e) {
                end();
                ShowCardRunError(e.number(), e.description(), QStringLiteral("在生成卡片时出现错误！"));
            });
    } catch (const Stopped& stop) {
        cancelled = stop.cancelled;
        exhausted = !stop.cancelled;
    }
    end();
    // Leaves with ok false and no cards, without a box from here.
    if (written == WriteResult::PeriodMoved)
        return out;
    if (Written(written)) {
        // Waits for the stored write; marking earlier would leave rows shown as carded after a
        // cancel or an error.
        for (QStringList* r : marked)
            (*r)[Carded] = QStringLiteral("1");
        out = {true, made};
        showCount(QStringLiteral("共生成"), made);
        TellCardedByOthers(cardedMeanwhile);
        return out;
    }
    if (exhausted)
        TellCardSerialExhausted();
    // A cancel counts as a normal end. The count shown is 0 even if cards had been added, because
    // they were given up with the write.
    out.ok = cancelled;
    showCount(QStringLiteral("已生成"), 0);
    return out;
}

bool CensusEdit::isEmpty() const
{
    return classCode.isEmpty() && deptCode.isEmpty() && accDate.isEmpty() && startDate.isEmpty() && addDate.isEmpty()
           && used.isEmpty() && source.isEmpty();
}

int ApplyCensusEdit(const QString& unitCode, CensusRows& rows, const std::vector<int>& selected, const CensusEdit& typed)
{
    using namespace CensusCol;
    // The boxes take typed text: stored as the lists spell the codes.
    CensusEdit edit = typed;
    // Works through pointers, so the copy is changed in place; empty values are passed over and
    // keep meaning "leave the column alone".
    for (auto [text, kind] : {std::pair{&edit.classCode, CodeKind::Class}, {&edit.deptCode, CodeKind::Dept},
                              {&edit.used, CodeKind::UsedType}, {&edit.source, CodeKind::ChanType}})
        if (!text->isEmpty())
            *text = ListSpellingOf(kind, *text);
    // The values are references into edit. Only these fixed column names go into the SQL text;
    // what was typed is bound as parameters.
    const struct {
        const QString& value;
        const char* column;
        int col;
    } fields[] = {
        {edit.classCode, "code", Class},       {edit.deptCode, "Dept_Id", Dept}, {edit.accDate, "acc_date", AccDate},
        {edit.startDate, "start_date", StartDate}, {edit.addDate, "add_date", AddDate}, {edit.used, "used_type", Used},
        {edit.source, "add_type", Source},
    };
    QStringList sets;
    Params values;
    // Columns and values are collected in step, so the question marks match by position. With a
    // class and a usage typed, the statement sets code=?,used_type=? and each row binds those two
    // and then its three key values.
    for (const auto& f : fields)
        if (!f.value.isEmpty()) {
            sets << QLatin1String(f.column) + QStringLiteral("=?");
            values << f.value;
        }
    if (sets.isEmpty())
        return 0;
    int changed = 0;
    InDataTransaction([&] {
        PreparedStatement update = DataConn->Prepare(QStringLiteral("UPDATE ZcPcIn SET ") + sets.join(QLatin1Char(','))
                                                     + QStringLiteral(" WHERE UnitCode=? AND TypeCode=? AND AssetCode=?"));
        for (int i : selected) {
            // Indices outside the grid are skipped silently. The grid loop below must keep this
            // same test, or the grid and the table would differ.
            if (i < 0 || i >= int(rows.size()) || CellTicked(rows[i][Carded]))
                continue;
            Params p = values;
            p << unitCode << rows[i][TypeCode] << rows[i][AssetCode];
            update.execute(p);
            ++changed;
        }
    });
    // The grid follows once the rows are stored.
    for (int i : selected) {
        if (i < 0 || i >= int(rows.size()) || CellTicked(rows[i][Carded]))
            continue;
        for (const auto& f : fields)
            if (!f.value.isEmpty())
                rows[i][f.col] = f.value;
    }
    return changed;
}

}  // namespace zcgl
