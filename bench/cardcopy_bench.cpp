// Times copying one card 1 000 and 2 000 times through the card copy, beside the bare
// prepared inserts of the same rows in one transaction.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "DataFolderSetup.h"
#include "card/CardCopy.h"
#include "common/AssetSettings.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

using namespace zcgl;

namespace {

// Answers the success box; any other box is a failed run.
class QuietDialogs : public DialogHandler {
public:
    int messageBox(const MsgRecord& box) override
    {
        if (box.title != QStringLiteral("卡片复制成功"))
            std::fprintf(stderr, "unexpected box: %s\n", qPrintable(box.text));
        return vbOK;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> chooseFont(const QFont&) override { return {}; }
    std::optional<QColor> chooseColor(const QColor&) override { return {}; }
};

double MedianMs(const std::function<void()>& prepare, const std::function<void()>& work, int runs)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void clearCopies()
{
    DataExecute(QStringLiteral("DELETE FROM fix_card WHERE card <> '0000000001'"));
    DataExecute(QStringLiteral("DELETE FROM fix_change WHERE card <> '0000000001'"));
}

void RunOn(int copies)
{
    QTemporaryDir dir;
    setup::CopySpec copy;
    copy.year = 2007;
    copy.month = 5;
    const QString path = QDir(dir.path()).filePath(copy.dataFile());
    setup::CreateAccountDataFile(path, copy);
    OpenDataConnection(path);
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
    const double ours = MedianMs(clearCopies, [&] { CopyCards(request); }, runs);
    const int made = DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_card")).toInt() - 1;
    if (made != copies)
        std::fprintf(stderr, "cardcopy made %d of %d cards\n", made, copies);

    const double plain = MedianMs(
        clearCopies,
        [&] {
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
        },
        runs);
    std::printf("cardcopy cards=%d ours_ms=%.3f plain_ms=%.3f ratio=%.3f\n", copies, ours, plain,
                plain > 0 ? ours / plain : 0.0);
    DataConn.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QuietDialogs dialogs;
    SetDialogHandler(&dialogs);
    for (const int copies : {1000, 2000})
        RunOn(copies);
    SetDialogHandler(nullptr);
    return 0;
}
