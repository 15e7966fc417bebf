// Times the asset class editor on generated class tables: opening it (tree and grid filled)
// with 5 000 classes and 10 000 or 100 000 cards, as an absolute time, since building a
// window has no bare counterpart; and re-coding a parent class with its 2 000 or 4 000
// descendants.
//
// Plain side of the re-coding: bare sqlite3 running the same UPDATE of the descendants,
// found as a range of the class key, in one transaction. What is left is the program's
// checks (the class in use by a card, the new code free) and its tree and grid refreshed.
#include <QApplication>
#include <QLineEdit>

#include "BooksSetUp.h"
#include "BenchSupport.h"
#include "PlainSql.h"
#include "codes/frmBm_Type.h"
#include "common/AssetSettings.h"
#include "common/CodeLevels.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

using namespace zcgl;
using namespace zcgl::bench;

namespace {

// No box is expected; one that shows up is printed and answered OK.
QString Code(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// `total` classes; parent "900" has `descendants` of them below it on two levels (sub-classes
// of 49 sub-sub-classes each), the rest are first-level classes with 99 sub-classes each.
void FillClasses(int total, int descendants)
{
    DataConn->BeginTrans();
    auto st = DataConn->Prepare(QStringLiteral(
        "INSERT INTO fix_code (code, name, dec_method, salvage_ratio, sub_id_flag) VALUES (?, ?, '平均年限法', 5, ?)"));
    int made = 0;
    auto add = [&](const QString& code, bool parent) {
        st.execute({code, QStringLiteral("类") + code, parent ? -1 : 0});
        ++made;
    };
    add(QStringLiteral("900"), true);
    for (int child = 1; made < descendants + 1; ++child) {
        const QString sub = QStringLiteral("900") + Code(child, 2);
        add(sub, true);
        for (int leaf = 1; leaf <= 49 && made < descendants + 1; ++leaf)
            add(sub + Code(leaf, 2), false);
    }
    for (int top = 1; made < total; ++top) {
        const QString first = Code(top, 3);
        add(first, true);
        for (int child = 1; child <= 99 && made < total; ++child)
            add(first + Code(child, 2), false);
    }
    DataConn->CommitTrans();
}

struct Folder {
    Folder()
    {
        setup::CopySpec copy;
        setup::CreateSystemDatabase(QDir(dir.path()).filePath(setup::SystemDbName));
        setup::AddCopy(dir.path(), copy);
        setup::AddUser(dir.path(), {QStringLiteral("bench"), QStringLiteral("bench"), QString()}, {copy.id});
        OpenSysConnection(QDir(dir.path()).filePath(setup::SystemDbName));
        OpenDataConnection(QDir(dir.path()).filePath(copy.dataFile()));
        CurUserId = QStringLiteral("bench");
        CurCopyId = copy.id;
        CurYear = QString::number(copy.year);
        CurMonth = QStringLiteral("%1").arg(copy.month, 2, 10, QLatin1Char('0'));   // the file's period, as a write needs
        CurFunId = QStringLiteral("co05");
        DeprOn = true;
        ClassCodeLens = {6, 3, 2, 2, 2, 2, 2};
    }
    ~Folder()
    {
        CloseDataConnections();
        SysConn.reset();
    }
    QTemporaryDir dir;
};

void BenchOpen(int cards)
{
    Folder folder;
    FillClasses(5000, 0);
    {
        const BooksSetUp setUp;
        DataExecute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                   "INSERT INTO fix_card (card, code, CardCode, e_name, value) "
                                   "SELECT printf('%010d', i), printf('%03d%02d', i % 40 + 1, i % 99 + 1), "
                                   "printf('NO.KPZ07-%06d', i), '设备', 1000 FROM n"),
                    {cards});
    }
    const double ours = MedianMs(5, [](int) {
        frmBm_Type w;
        Require(w.dt1->Rows() > 0, "open_class_editor", QStringLiteral("no rows"));
    });
    ReportTime("open_class_editor", cards, ours);
}

void BenchRecode(int descendants)
{
    Folder folder;
    FillClasses(5000, descendants);
    frmBm_Type w;
    QString from = QStringLiteral("900"), to = QStringLiteral("901");
    PlainStatement recode("UPDATE fix_code SET code = ?1 || substr(code, 4) WHERE code >= ?2 AND code < ?2 || char(1114111)");
    std::vector<double> ours, plain;
    for (int run = 0; run < 5; ++run) {
        w.dt1->setCurrentRow(w.GridRow(from));
        w.txtCode->setText(to);
        ours.push_back(WallMs([&] { w.cmdSave_Click(); }));
        const auto under = [](const QString& parent) {
            return DataConn->Scalar(QStringLiteral("SELECT count(*) FROM fix_code WHERE code LIKE ? || '%'"), {parent})
                .toInt();
        };
        Require(w.GridRow(to + QStringLiteral("0101")) >= 0 && under(to) == descendants + 1 && under(from) == 0,
                "recode_class_parent", QStringLiteral("%1 not re-coded to %2").arg(from, to));
        std::swap(from, to);
        plain.push_back(WallMs([&] {
            PlainExec("BEGIN");
            recode.bind("902", from).run();
            PlainExec("COMMIT");
        }));
        Require(under(QStringLiteral("902")) == descendants + 1, "recode_class_parent", QStringLiteral("the plain side re-coded nothing"));
        recode.bind(from, "902").run();
    }
    Report("recode_class_parent", descendants, Paired(ours, plain));
}

}  // namespace

int main(int argc, char** argv)
{
    BenchApp app(argc, argv, 600);
    for (const int cards : {10000, 100000})
        BenchOpen(cards);
    for (const int descendants : {2000, 4000})
        BenchRecode(descendants);
    return 0;
}
