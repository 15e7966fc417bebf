/*
 * Lets the user pick one region from a tree filled from the table xzq. One instance is kept in
 * `loaded`: Default creates it, the constructor fills the tree through GetData, and SetXzq can
 * move the current row before ShowModal runs. The two buttons set blnOk and hide the window but
 * keep the instance, while closing it by the frame deletes it. XzqLevel decides both the nesting
 * and which branches open.
 */
#include "codes/FrmXzq.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "common/PickerResult.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Turns null by itself when the dialog is destroyed, by Unload or after a close, so the next
// Default builds a new one.
QPointer<FrmXzq> loaded;

constexpr int GridWidth = 5220;

}  // namespace

int XzqLevel(const QString& code)
{
    // The longer tail must be tested first, because 330000 would pass the next test too. 330000
    // gives 1, 330100 gives 2 and 330102 gives 3.
    if (code.mid(2) == QLatin1String("0000"))
        return 1;
    if (code.mid(4) == QLatin1String("00"))
        return 2;
    return 3;
}

FrmXzq* FrmXzq::Default()
{
    if (!loaded)
        loaded = new FrmXzq;
    return loaded;
}

void FrmXzq::Unload() { delete loaded.data(); }

FrmXzq::FrmXzq()
{
    setWindowTitle(QStringLiteral("选择行政区"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(6735) - 8, Px(5295) - 20);

    MSGXzq = new QTreeWidget;
    PlaceControl(MSGXzq, this, QStringLiteral("MSGXzq"), 60, 60, GridWidth, 4770);
    MSGXzq->setColumnCount(2);
    MSGXzq->setHeaderLabels({QStringLiteral("行政区代码"), QStringLiteral("行政区名称")});
    MSGXzq->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MSGXzq->setColumnWidth(0, Px(qRound((GridWidth - 600) * 2 / 5.0)));
    MSGXzq->setColumnWidth(1, Px(qRound((GridWidth - 600) * 3 / 5.0)));
    MSGXzq->setIndentation(12);
    MSGXzq->setUniformRowHeights(true);
    MSGXzq->setAllColumnsShowFocus(true);

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"));
    PlaceControl(cmdOK, this, QStringLiteral("cmdOK"), 5400, 120, 1215, 375);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 5400, 600, 1215, 375);

    connect(cmdOK, &QPushButton::clicked, this, &FrmXzq::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FrmXzq::cmdCancel_Click);
    connect(MSGXzq, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });

    GetData();
    blnOk = false;
}

void FrmXzq::ShowModal(QWidget* owner)
{
    if (owner) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
    zcgl::ShowModal(this);
}

void FrmXzq::GetData()
{
    MSGXzq->clear();
    try {
        Recordset rs;
        SysOpenRsVar(rs, QStringLiteral("SELECT * FROM xzq ORDER BY XzqBm"));
        // A row belongs under the last row above it of a higher level, as in an outline.
        QTreeWidgetItem* lastOfLevel[4] = {};
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs["XzqBm"].toString();
            const int level = XzqLevel(code);
            const QString name = QString(2 * level, QLatin1Char(' ')) + rs["xzqmc"].toString().trimmed();
            QTreeWidgetItem* parent = nullptr;
            for (int up = level - 1; up >= 1 && !parent; --up)
                parent = lastOfLevel[up];
            auto* item = parent ? new QTreeWidgetItem(parent, {code, name}) : new QTreeWidgetItem(MSGXzq, {code, name});
            lastOfLevel[level] = item;
            // Forgetting the deeper levels keeps rows out of an earlier branch: after 330100, the
            // row 340000 clears level 2, so 340102 without a city row goes under 340000.
            for (int below = level + 1; below <= 3; ++below)
                lastOfLevel[below] = nullptr;
        }
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
    if (MSGXzq->topLevelItemCount() > 0)
        MSGXzq->setCurrentItem(MSGXzq->topLevelItem(0));
}

void FrmXzq::SetXzq(const QString& TmpOldXzq)
{
    if (TmpOldXzq.isEmpty())
        return;
    const auto found = MSGXzq->findItems(TmpOldXzq, Qt::MatchExactly | Qt::MatchRecursive, 0);
    if (found.isEmpty())
        return;
    QTreeWidgetItem* target = found.first();
    // The iterator visits parents before their children, so the ancestors are opened before the
    // target ends the loop. For 330102 the prefixes 33 and 3301 match, while 330200 gives 3302 and
    // is left as it is.
    for (QTreeWidgetItemIterator it(MSGXzq); *it; ++it) {
        const QString code = (*it)->text(0);
        if (TmpOldXzq.startsWith(code.left(2 * XzqLevel(code))))
            (*it)->setExpanded(true);
        if (*it == target)
            break;
    }
    MSGXzq->setCurrentItem(target, 0);
    MSGXzq->scrollToItem(target);
}

void FrmXzq::cmdOK_Click()
{
    // An empty table leaves nothing to choose.
    if (QTreeWidgetItem* row = MSGXzq->currentItem()) {
        // The name still carries the indent from GetData: for a city, five blanks stand between
        // code and name.
        PickedCode = row->text(0) + QLatin1Char(' ') + row->text(1);
        blnOk = true;
    } else {
        blnOk = false;
    }
    hide();
    done(Accepted);
}

void FrmXzq::cmdCancel_Click()
{
    blnOk = false;
    hide();
    done(Rejected);
}

// cmdCancel_Click ends in done, not in reject, so the two cannot call each other endlessly.
void FrmXzq::reject() { cmdCancel_Click(); }

void FrmXzq::closeEvent(QCloseEvent* event)
{
    blnOk = false;
    event->accept();
    deleteLater();
}

}  // namespace zcgl
