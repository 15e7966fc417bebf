// Times copying one card 1 000, 5 000 and 9 999 times (the most one copy makes) through
// the card copy: numbers proposed, every card with its addition row written and the
// depreciation marked due, in one transaction.
//
// Plain side: bare sqlite3 in one transaction doing the same writes: the source card read
// once, then per copy one prepared insert of the card (the same columns, its values bound
// from the source) and one of its addition row, numbers counted on from the first, and the
// same depreciation mark. The same rows in the same table, so what is left is the program's
// own work per card.
#include <QCoreApplication>
#include <sqlite3.h>

#include <string>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "card/CardCopy.h"
#include "common/AssetSettings.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

void ClearCopies()
{
    const BooksSetUp setUp;
    DataExecute(QStringLiteral("DELETE FROM fix_card WHERE card <> '0000000001'"));
    DataExecute(QStringLiteral("DELETE FROM fix_change WHERE card <> '0000000001'"));
}

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The columns a copy takes from its source.
const char* const Copied =
    "code, e_name, E_Type, E_Unit, user_man, e_place, used_type, Dept_Id, add_type, dec_acc_id, b_reg_month, "
    "b_reg_work, value, numb, dec0, work_sum, dec_flag, dec_method, year_total, work_unit, work_total, sal_ratio, "
    "fix_dj, Manager, operator";
constexpr int CopiedCount = 25;

void PlainCopy(int copies)
{
    sqlite3* db = PlainDb();
    Exec(db, "BEGIN");
    sqlite3_stmt* source = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT value, ") + Copied + " FROM fix_card WHERE card = '0000000001'").c_str(),
                       -1, &source, nullptr);
    sqlite3_step(source);
    sqlite3_stmt* card = nullptr;
    std::string marks;
    for (int i = 0; i < CopiedCount; ++i)
        marks += ", ?";
    sqlite3_prepare_v2(db,
                       (std::string("INSERT INTO fix_card (card, CardCode, acc_date, start_date, add_date, fix_state, "
                                    "Value0, ") + Copied + ") VALUES (?, ?, '2007-05-10', '2007-05-10', '2007-05-10', "
                                    "'1', ?" + marks + ")").c_str(),
                       -1, &card, nullptr);
    sqlite3_stmt* change = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info, copyyear, copy_month, "
                       "chan_reason, a_e_place, dec_total) VALUES (?, '2007-05-10', 'a', ?, '1000', '2007', '05', ?, ?, ?)",
                       -1, &change, nullptr);
    for (int c = 0; c <= CopiedCount; ++c)
        sqlite3_bind_value(card, c + 3, sqlite3_column_value(source, c));
    for (int i = 2; i <= copies + 1; ++i) {
        char no[16], code[24];
        std::snprintf(no, sizeof no, "%010d", i);
        std::snprintf(code, sizeof code, "NO.KPZ07-%05d", i);
        sqlite3_bind_text(card, 1, no, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(card, 2, code, -1, SQLITE_TRANSIENT);
        sqlite3_step(card);
        sqlite3_reset(card);
        sqlite3_bind_text(change, 1, no, -1, SQLITE_TRANSIENT);
        sqlite3_bind_value(change, 2, sqlite3_column_value(source, 9));
        sqlite3_bind_value(change, 3, sqlite3_column_value(source, 9));
        sqlite3_bind_value(change, 4, sqlite3_column_value(source, 8));
        sqlite3_bind_value(change, 5, sqlite3_column_value(source, 15));
        sqlite3_step(change);
        sqlite3_reset(change);
    }
    for (sqlite3_stmt* s : {source, card, change})
        sqlite3_finalize(s);
    Exec(db, "UPDATE fix_deprlist SET ifdec = 1 WHERE iyear = 2007 AND iperiod >= 5");
    Exec(db, "UPDATE fix_deprlist SET ifdec = 1 WHERE iyear > 2007");
    Exec(db, "COMMIT");
}

void RunOn(int copies)
{
    setup::CopySpec copy;
    copy.year = 2007;
    copy.month = 5;
    BenchAccountSet set(copy);
    CurYear = QStringLiteral("2007");
    CurMonth = QStringLiteral("05");
    CardNoType = 0;
    CardManualNo = false;
    CardNoLen = 10;
    {
        const BooksSetUp setUp;
        DataExecute(QStringLiteral(
            "INSERT INTO fix_card (card, code, CardCode, add_date, add_type, e_name, Dept_Id, value, Value0, fix_state) "
            "VALUES ('0000000001', '01001', 'NO.KPZ07-00001', '2007-05-02', '购入', '电脑', '01', 1000, 1000, '1')"));
        DataExecute(QStringLiteral("INSERT INTO fix_change (card, chan_date, add_flag) VALUES ('0000000001', '2007-05-02', 'a')"));
    }
    const int runs = 5;

    const CardCopyRequest request{QStringLiteral("A"), QStringLiteral("0000000001"), QString::number(copies),
                                  QStringLiteral("2007-05-10")};
    std::vector<double> ours, plain;
    for (int run = 0; run < runs; ++run) {
        ClearCopies();
        ours.push_back(WallMs([&] { CopyCards(request); }));
        const int made = DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card")).toInt() - 1;
        Require(made == copies, "cardcopy", QStringLiteral("made %1 of %2 cards").arg(made).arg(copies));
        ClearCopies();
        plain.push_back(WallMs([&] { PlainCopy(copies); }));
    }
    Report("cardcopy", copies, Paired(ours, plain));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    BenchDialogs dialogs{{QStringLiteral("张卡片。\n卡片编号从")}};
    for (const int copies : {1000, 5000, MaxCardCopies})
        RunOn(copies);
    return 0;
}
