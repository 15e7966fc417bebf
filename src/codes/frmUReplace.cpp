/*
 * Lists units with their old code and name and lets the user pick a new code and name for each. A
 * small region button is laid over the current cell of the new-code column and opens the region
 * picker, whose result fills both new columns of that row. Confirming passes the rows to
 * ReplaceUnits and, on success, loads the list afresh. The usage log entry opened in the
 * constructor is closed in the destructor through logId_.
 */
#include "codes/frmUReplace.h"

#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include "codes/FrmXzq.h"
#include "codes/GridReport.h"
#include "common/PickerResult.h"
#include "codes/UnitReplace.h"
#include "common/GridRoutines.h"
#include "platform/DataTable.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "print/TableTitle.h"
#include "shell/Help.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"
#include "shell/UsageLog.h"

namespace zcgl {

namespace {

const QString Caption = QStringLiteral("单位替换");
const QString Prompt = QStringLiteral("提示信息");
constexpr int NewCodeCol = 2;
constexpr int NewNameCol = 3;

}  // namespace

frmUReplace::frmUReplace(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(7260) - 8, Px(6570));

    dt1 = new DataTable;
    PlaceControl(dt1, this, QStringLiteral("dt1"), 0, 0, 7110, 5835);
    dt1->setCols(4);
    const int widths[] = {1200, 2200, 1200, 2200};
    for (int c = 0; c < 4; ++c) {
        dt1->setHeading(c, c % 2 == 0 ? QStringLiteral("单位代码") : QStringLiteral("单位名称"));
        dt1->setColWidth(c, widths[c]);
    }
    cmdXzq = new QToolButton;
    cmdXzq->setText(QStringLiteral("…"));
    PlaceControl(cmdXzq, this, QStringLiteral("cmdXzq"), 0, 0, 255, 255);
    cmdXzq->hide();

    cmdReplace = new QPushButton(QStringLiteral("确定(&O)"));
    PlaceControl(cmdReplace, this, QStringLiteral("cmdReplace"), 3960, 5940, 1335, 375);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 5520, 5940, 1335, 375);
    cmdHelp = new QPushButton(QStringLiteral("帮助(&H)"));
    PlaceControl(cmdHelp, this, QStringLiteral("cmdHelp"), 2400, 5940, 1335, 375);
    cmdHelp->hide();
    // Neither Enter nor Esc is bound to a button.
    for (QPushButton* b : {cmdReplace, cmdCancel, cmdHelp})
        b->setAutoDefault(false);

    connect(cmdXzq, &QToolButton::clicked, this, &frmUReplace::cmdXzq_Click);
    connect(cmdReplace, &QPushButton::clicked, this, &frmUReplace::cmdReplace_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUReplace::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmUReplace::cmdHelp_Click);
    connect(dt1->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmUReplace::PlaceRegionButton);
    // Scrolling moves the cell away from the button.
    for (QScrollBar* bar : {dt1->verticalScrollBar(), dt1->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, cmdXzq, &QWidget::hide);
    // Scrolling hides the button without changing the current cell, so no currentChanged follows.
    // The filter lays it again when the grid regains the focus.
    dt1->installEventFilter(this);

    logId_ = LogFunctionIn(CurFunId, CurCopyId, CurYear);
    // Must exist before SetTitle, which works on it and also runs at each later activation of the
    // window.
    title = new TableTitle(dt1);
    // Room for both heading lines; AdjustTableTitle keeps a heading taller than 20 pixels at 40.
    dt1->setHeadingHeight(40);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    AdjustTableTitle(dt1);
    SetTitle();
    LoadReplaceUnits();
}

frmUReplace::~frmUReplace() { LogFunctionOut(logId_); }

// Builds a two-line heading with one group over columns 0 and 1 and another over 2 and 3. It runs
// repeatedly, so the old groups are cleared first or they would pile up.
void frmUReplace::SetTitle()
{
    dt1->setUpdatesEnabled(false);
    title->Clear();
    title->ThreeD = false;
    const QStringList subs = {QStringLiteral("单位代码"), QStringLiteral("单位名称")};
    title->add(QStringLiteral("原单位"), 0, 1, subs);
    title->add(QStringLiteral("新单位"), 2, 3, subs);
    // Painting has to be on again before RedrawTitle, as a widget with updates disabled does not
    // repaint.
    dt1->setUpdatesEnabled(true);
    title->RedrawTitle(2);
}

void frmUReplace::changeEvent(QEvent* event)
{
    // ActivationChange arrives on gaining and on losing activation; the second test keeps the
    // gaining case.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        SetTitle();
    QDialog::changeEvent(event);
}

void frmUReplace::LoadReplaceUnits()
{
    dt1->setRows(0);
    try {
        // The qualifier is needed: inside the class the plain name means this method, which would
        // call itself. The two empty cells are the new code and name.
        for (const UnitReplacement& u : zcgl::LoadReplaceUnits())
            dt1->AddRow({u.oldCode, u.oldName, QString(), QString()});
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
    // The reload may have removed the cell the button was lying over.
    cmdXzq->hide();
}

// Hides the button first, so each early return leaves it hidden: no current cell, another column,
// or a cell scrolled out of view.
void frmUReplace::PlaceRegionButton()
{
    cmdXzq->hide();
    const QModelIndex cell = dt1->currentIndex();
    if (!cell.isValid() || cell.column() != NewCodeCol)
        return;
    const QRect rect = dt1->visualRect(cell);
    if (!rect.isValid() || !dt1->viewport()->rect().intersects(rect))
        return;
    // visualRect counts from the grid's viewport, but the button is a child of the dialog, so the
    // point is converted before the move.
    const QPoint topRight = dt1->viewport()->mapTo(this, rect.topRight());
    // Set against the cell's right edge, Px(20) inside it, and centred vertically: a cell 30 high
    // and a button 16 high give an offset of 7.
    cmdXzq->move(topRight.x() - cmdXzq->width() - Px(20), topRight.y() + (rect.height() - cmdXzq->height()) / 2);
    cmdXzq->show();
    cmdXzq->raise();
}

bool frmUReplace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dt1 && event->type() == QEvent::FocusIn)
        PlaceRegionButton();
    return QDialog::eventFilter(watched, event);
}

void frmUReplace::cmdXzq_Click()
{
    FrmXzq* picker = FrmXzq::Default();
    picker->ShowModal(this);
    if (!picker->blnOk)
        return;
    const int row = dt1->CurrentRow();
    if (row < 0)
        return;
    // PickedCode holds the code, a blank and the name. "1101 East Side" splits at the first blank
    // into "1101" and "East Side", so blanks inside a name survive. Without a blank the whole text
    // is the code and the name is emptied.
    const int blank = PickedCode.indexOf(QLatin1Char(' '));
    dt1->setCellText(row, NewCodeCol, blank < 0 ? PickedCode : PickedCode.left(blank));
    dt1->setCellText(row, NewNameCol, blank < 0 ? QString() : PickedCode.mid(blank + 1));
}

void frmUReplace::cmdReplace_Click()
{
    if (MsgBox(QStringLiteral("确实要替换单位信息吗?"), vbYesNo + vbQuestion, Prompt) != vbYes)
        return;
    // Rows without a new code are passed along too, with that field empty.
    std::vector<UnitReplacement> rows;
    for (int r = 0; r < dt1->Rows(); ++r)
        rows.push_back({dt1->CellText(r, 0), dt1->CellText(r, 1), dt1->CellText(r, NewCodeCol).trimmed(),
                        dt1->CellText(r, NewNameCol)});
    const ReplaceResult result = ReplaceUnits(rows);
    // After a failure the grid is not reloaded, so the picks made so far can be corrected and
    // tried again. An empty message means nothing is shown.
    if (!result.ok) {
        if (!result.message.isEmpty())
            MsgBox(result.message, vbOKOnly, Prompt);
        return;
    }
    MsgBox(QStringLiteral("替换单位信息成功！"), vbOKOnly, Prompt);
    LoadReplaceUnits();
}

void frmUReplace::cmdCancel_Click() { close(); }

void frmUReplace::cmdHelp_Click() { HelpShowContents(); }

void frmUReplace::DoPreView() { PreviewGridReport(dt1, Caption, title, this); }

void frmUReplace::Doprint() { PrintGridReport(dt1, Caption, title, this); }

void frmUReplace::keyPressEvent(QKeyEvent* event)
{
    // Swallowed here because QDialog's own handling of Esc would reject the dialog.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

}  // namespace zcgl
