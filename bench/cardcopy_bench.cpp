// Times copying one card 1 000 and 2 000 times through the card copy, beside the bare
// prepared inserts of the same rows in one transaction.
#include <QCoreApplication>

#include "BenchSupport.h"
#include "card/CardCopy.h"
#include "common/AssetSettings.h"
#include "shell/LoginState.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

void clearCopies()
{
    DataExecute(QStringLiteral("DELETE FROM fix_card WHERE card <> '0000000001'"));
    DataExecute(QStringLiteral("DELETE FROM fix_change WHERE card <> '0000000001'"));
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
    DataExecute(QStringLiteral(
        "INSERT INTO fix_card (card, code, CardCode, add_date, add_type, e_name, Dept_Id, value, Value0, fix_state) "
        "VALUES ('0000000001', '01001', 'NO.KPZ07-00001', '2007-05-02', '购入', '电脑', '01', 1000, 1000, '1')"));
    DataExecute(QStringLiteral("INSERT INTO fix_change (card, chan_date, add_flag) VALUES ('0000000001', '2007-05-02', 'a')"));
    const int runs = 5;

    const CardCopyRequest request{QStringLiteral("A"), QStringLiteral("0000000001"), QString::number(copies),
                                  QStringLiteral("2007-05-10")};
    std::vector<double> ourTimes;
    for (int run = 0; run < runs; ++run) {
        clearCopies();
        ourTimes.push_back(ElapsedMs([&] { CopyCards(request); }));
    }
    const int made = DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card")).toInt() - 1;
    if (made != copies)
        std::fprintf(stderr, "cardcopy made %d of %d cards\n", made, copies);

    std::vector<double> plainTimes;
    for (int run = 0; run < runs; ++run) {
        clearCopies();
        plainTimes.push_back(ElapsedMs([&] {
            DataConn->BeginTrans();
            auto card = DataConn->Prepare(QStringLiteral(
                "INSERT INTO fix_card (card, CardCode, code, e_name, Dept_Id, add_type, value, Value0, add_date, "
                "fix_state) VALUES (?, ?, '01001', '电脑', '01', '购入', 1000, 1000, '2007-05-10', '1')"));
            auto change = DataConn->Prepare(QStringLiteral(
                "INSERT INTO fix_change (card, chan_date, add_flag, chan_type, a_chan_info) VALUES (?, '2007-05-10', "
                "'a', '购入', '1000')"));
            for (int i = 2; i <= copies + 1; ++i) {
                const QString no = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
                card.execute({no, QStringLiteral("NO.KPZ07-%1").arg(i, 5, 10, QLatin1Char('0'))});
                change.execute({no});
            }
            DataConn->CommitTrans();
        }));
    }
    Report("cardcopy", copies, Median(ourTimes), Median(plainTimes));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchDialogs dialogs(QStringLiteral("卡片复制成功"));
    for (const int copies : {1000, 2000})
        RunOn(copies);
    return 0;
}
