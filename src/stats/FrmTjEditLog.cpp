/*
 * Shows the lines of a log file in a fixed-size modal dialog that is built, filled and run by one
 * static call.
 */
#include "stats/FrmTjEditLog.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "stats/StatSubordinates.h"

namespace zcgl {

FrmTjEditLog::FrmTjEditLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTjEditLog"));
    setWindowTitle(QStringLiteral("修改日志"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(11910), Px(6990) - Px(400));
    command1_ = new QPushButton(QStringLiteral("退  出"));
    PlaceControl(command1_, this, QStringLiteral("Command1"), 180, 135, 1095, 330);
    list1_ = new QListWidget;
    PlaceControl(list1_, this, QStringLiteral("List1"), 90, 645, 11715, 5800);
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmTjEditLog::LoadLogFile(const QString& path)
{
    // The lines are appended, so a second call on the same viewer adds to the first log's lines.
    list1_->addItems(stats::ReadEditLog(path));
}

void FrmTjEditLog::StarWin(const QString& filename)
{
    // The viewer lives on the stack and is destroyed on return, so it is filled before ShowModal.
    FrmTjEditLog viewer;
    viewer.LoadLogFile(filename);
    ShowModal(&viewer);
}

}  // namespace zcgl
