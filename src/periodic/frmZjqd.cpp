/*
 * Builds a maximized window that lists one month's depreciation rows in the grid dt1, which the
 * base class supplies. Picking a month runs cbomonth_Click, which stores the month in copy_month
 * and hands it to BuildDeprList; that clears the grid, sets the column formats and fetches the
 * rows. Reload repeats the listing for the stored month. The year is not stored but taken from the
 * month box each time, so the box has to show the listed month.
 */
#include "periodic/frmZjqd.h"

#include <QComboBox>
#include <QLabel>
#include <QResizeEvent>

#include "periodic/DeprList.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

struct Column {
    const char* title;
    int width;
};
constexpr Column Columns[] = {{"卡片号", 1200},   {"名称", 1500},        {"原值", 1200},     {"本月折旧", 1500},
                              {"累计折旧", 1500}, {"净残值", 1500},      {"月折旧率(%)", 1200}, {"折旧单位", 1200},
                              {"本月工作量", 1200}, {"累计工作量", 1200}};

}  // namespace

frmZjqd::frmZjqd(QWidget* parent)
    : PeriodListWindow(QStringLiteral("折旧清单"), QStringLiteral("KVELHELP\\折旧清单.htm"), parent),
      copy_month(CurMonth)
{
    setObjectName(QStringLiteral("frmZjqd"));
    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("折旧月份："), client);
    cbomonth = new QComboBox(client);
    dt1->setParent(client);
    PlaceControl(Label1, client, QStringLiteral("Label1"), 6000, 120, 1000, 300);
    PlaceControl(cbomonth, client, QStringLiteral("cbomonth"), 7100, 60, 1500, 315);
    PlaceControl(dt1, client, QStringLiteral("dt1"), 250, 480, 8500, 4000);
    dt1->setCols(10);
    for (int c = 0; c < 10; ++c) {
        dt1->setHeading(c, QString::fromUtf8(Columns[c].title));
        dt1->setColWidth(c, Columns[c].width);
        if (c >= 2)
            dt1->setColAlignment(c, 2);
    }
    resize(Px(9000), Px(6000));
    setWindowState(Qt::WindowMaximized);

    try {
        cbomonth->addItems(DeprMonthItems(StartYear, StartMonth, CurYear, CurMonth));
        connect(cbomonth, &QComboBox::activated, this, &frmZjqd::cbomonth_Click);
        if (cbomonth->count() > 0) {
            cbomonth->setCurrentIndex(cbomonth->count() - 1);
            // setCurrentIndex does not emit activated, so the last month has to be listed by a
            // direct call.
            cbomonth_Click();
        }
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
    AfterLoad();
}

void frmZjqd::cbomonth_Click()
{
    copy_month = cbomonth->currentText().trimmed().right(2);
    BuildDeprList(copy_month);
}

void frmZjqd::BuildDeprList(const QString& month)
{
    const QString box = cbomonth->currentText().trimmed();
    // Emptied before the query, so that an empty box or a database error leaves no rows of another
    // month behind.
    dt1->SetAllRows({});
    // Right-aligned, numbers print in the column's format too: two places, no exponent.
    for (int c = 2; c < 10; ++c) {
        dt1->setColFormat(c, QStringLiteral("##,##b.00"));
        dt1->setColAlignment(c, 2);
    }
    if (box.isEmpty())
        return;
    try {
        dt1->SetAllRows(DeprListRows(box.left(4), month));
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    // The last row is tinted; an empty list has none, and the check keeps the index from being -1.
    if (dt1->Rows() > 0)
        dt1->setRowBackColor(dt1->Rows() - 1, QColor(255, 255, 240));
}

void frmZjqd::Reload() { BuildDeprList(copy_month); }

bool frmZjqd::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == centralWidget() && e->type() == QEvent::Resize && !isMinimized())
        Arrange();
    return PeriodListWindow::eventFilter(watched, e);
}

void frmZjqd::Arrange()
{
    // Works in twips. At 9000 wide the label lands on 6000, the box on 7100 and the grid is 8500
    // wide, which is the constructor's own layout, so the margins here and the positions there
    // have to be changed together.
    const int w = TwipsOf(centralWidget()->width());
    const int h = TwipsOf(centralWidget()->height());
    if (w > 3000) {
        Label1->move(Px(w - 3000), Label1->y());
        cbomonth->move(Px(w - 1900), cbomonth->y());
    }
    if (h > 1000)
        dt1->setGeometry(Px(250), Px(480), Px(w - 500), Px(h - 600));
}

}  // namespace zcgl
