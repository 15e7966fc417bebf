// Times the card picker's default list (it loads on every activation) on generated account
// sets of 10 000 and 100 000 cards, beside a plain query that reads the same two columns.
//
// Plain side: bare sqlite3 stepping a statement written here for what the list shows, the
// card numbers and names in card order from the card key's index, read into texts.
#include <QApplication>
#include <sqlite3.h>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "codes/frmCard1.h"
#include "platform/DataTable.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

void FillCards(int count)
{
    const BooksSetUp setUp;
    DataConn->BeginTrans();
    auto st = DataConn->Prepare(QStringLiteral("INSERT INTO fix_card (card, code, e_name, value) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i)
        st.execute({QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')), QStringLiteral("10101"),
                    QStringLiteral("办公设备%1").arg(i % 977), 1000.0 + i});
    DataConn->CommitTrans();
}

// The two columns read into texts that stay until the next read, as the picker's list
// keeps its rows.
size_t PlainRead()
{
    static std::vector<QStringList> rows;
    rows = {};
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(PlainDb(), "SELECT card, e_name FROM fix_card ORDER BY card", -1, &stmt, nullptr);
    const int card = 0, name = 1;
    const auto text = [stmt](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        row.reserve(2);
        row << text(card) << text(name);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows.size();
}

void RunOn(int cards)
{
    BenchAccountSet accountSet;
    FillCards(cards);

    frmCard1& picker = frmCard1::Instance();
    picker.show();
    const PairedTimes times = PairedMs(7, [&](int) { picker.Form_Load(); }, [](int) { PlainRead(); });
    Require(picker.List->Rows() == cards, "card_picker_load",
            QStringLiteral("listed %1 of %2 cards").arg(picker.List->Rows()).arg(cards));
    Report("card_picker_load", cards, times);
    delete &picker;
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    for (const int cards : {10000, 100000})
        RunOn(cards);
    return 0;
}
