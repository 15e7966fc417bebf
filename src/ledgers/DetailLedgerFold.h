#pragma once
// The detail ledger's rows as the change rows are folded into them, and the text order
// they are compared in.
#include <QByteArrayView>
#include <QStringList>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ledgers/DetailLedger.h"
#include "platform/Database.h"
#include "platform/Money.h"

namespace zcgl::detail_ledger {

// A column's text as UTF-8: SQLite's own bytes when it holds text, else a copy kept in
// `spare`.
QByteArrayView Utf8Of(const RowReader& r, int column, QByteArray& spare);

// Compares texts as SQLite orders them: Null first, then byte by byte, with ASCII letters
// folded for a NOCASE column.
int CompareText(QByteArrayView a, QByteArrayView b, bool noCase = false);

// Compares the joined text of `head` and `tail` with `text`, byte by byte; a Null part
// makes the joined text Null.
int CompareJoined(QByteArrayView head, QByteArrayView tail, QByteArrayView text);

// A text kept from one row to the next in a buffer that is reused, Null apart.
class KeptText {
public:
    void keep(QByteArrayView text, QByteArrayView more = QByteArrayView(""))
    {
        null_ = text.isNull() || more.isNull();
        bytes_.clear();
        if (!null_)
            bytes_.append(text.data(), size_t(text.size())).append(more.data(), size_t(more.size()));
    }
    QByteArrayView view() const { return null_ ? QByteArrayView() : QByteArrayView(bytes_.data(), qsizetype(bytes_.size())); }

private:
    std::string bytes_;
    bool null_ = true;
};

// One change row as the ledger compares and adds it up; the texts are SQLite's own bytes,
// valid until the next row.
struct ChangeRow {
    explicit ChangeRow(const RowReader& reader)
        : r(reader), date(Utf8Of(r, 0, spare[0])), card(Utf8Of(r, 1, spare[1])), flag(Utf8Of(r, 4, spare[2])),
          type(Utf8Of(r, 5, spare[3])), year(Utf8Of(r, 12, spare[4])), month(Utf8Of(r, 13, spare[5])),
          amount(Money::fromUnits(r.integer(6)))
    {
    }
    const RowReader& r;
    std::array<QByteArray, 6> spare;
    QByteArrayView date, card, flag, type, year, month;
    Money amount;
};

// Folds the change rows, read in the ledger's order, into the grid's rows: the opening
// row, each listed change with the running balances, each month's depreciation as one row
// once the month's last change has been read, and the totals.
class LedgerFold {
public:
    LedgerFold(const DetailLedgerChoice& choice, int opening, bool firstPeriod, Money V, Money A);

    // A row of the period `year` and `month` follows: a month that ends before it is closed.
    void enter(QByteArrayView year, QByteArrayView month);
    void depreciate(Money amount, QByteArrayView date);
    // A change row other than depreciation, or a depreciation row of another kind than the
    // monthly one, which is listed with no amounts.
    void list(const ChangeRow& c);
    std::vector<QStringList> finish();

private:
    void sum(size_t col, Money x) { sums_[col] = sums_[col].value_or(Money()) + x; }
    void closeMonth();

    QString deptId_;
    Money V_, A_, S_;
    KeptText deprDate_, lastPeriod_;
    bool started_ = false;
    std::array<std::optional<Money>, 12> sums_;
    std::vector<QStringList> rows_;
};

}  // namespace zcgl::detail_ledger
