/*
 * Runs the print dialog and the one-step print, preview and setup calls that report windows make
 * without showing it. Building a dialog sets up the shared print state (Prn...), and Form_Unload
 * clears part of it again, so the dialog must stay loaded while a preview or setup window works.
 * Page choices go from the radio buttons and text boxes through PrnRangeSource and
 * PrnGetPageRange, and the layout and print functions work on PrnGrid and the dialog's vsPrinter.
 * To print message input instead of an existing grid, SetMsgEdit and Mv_IfMsgToDtb must be set
 * before the dialog is built.
 */
#include "print/frmBPrint.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "platform/KeyPressFilter.h"
#include "platform/ModalWindow.h"
#include "platform/PrinterSurface.h"
#include "platform/SystemPrinter.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "platform/VbConvert.h"
#include "print/PrnEngine.h"
#include "print/frmBPrnView.h"
#include "print/frmPSetup.h"
#include "common/InputFilters.h"
#include "shell/Help.h"

namespace zcgl {

namespace {

// The dialog loaded last. Form_Unload acts for this one alone, so an older dialog that closes
// later leaves the newer one's state untouched.
frmBPrint* loadedInstance = nullptr;
// Both are borrowed, not owned. They must stay alive until the next dialog is built, since
// CopyMsgInput reads them during the load.
MsgInput* msgSource = nullptr;
MsgInput* msgSums = nullptr;

const QColor Grey(0xC0, 0xC0, 0xC0);

void SetBoxBackground(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// The hourglass for the length of a step; the cursor comes back however the step ends.
struct WaitCursor {
    // Qt stacks override cursors, so each one set needs exactly one restore; that is why copying
    // is forbidden.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Holds for one load: Form_Unload sets it back to false, so a caller raises it anew each time.
bool frmBPrint::Mv_IfMsgToDtb = false;

// The first page is judged before the last, so only one fault is reported. With 10 pages, "0" to
// "5" gives FirstBelowOne, "12" to "15" gives FirstAfterLast, and "5" to "3" gives LastBeyond.
PrnRangeFault CheckRange(const QString& from, const QString& to, int pageCount)
{
    const double first = Val(from), last = Val(to);
    if (first < 1) return PrnRangeFault::FirstBelowOne;
    if (first > pageCount) return PrnRangeFault::FirstAfterLast;
    if (last > pageCount || first > last) return PrnRangeFault::LastBeyond;
    return PrnRangeFault::None;
}

frmBPrint::frmBPrint(QWidget* parent) : QDialog(parent), vsPrinter(std::make_unique<PrinterSurface>())
{
    NameControl(this, QStringLiteral("frmBPrint"));
    setWindowTitle(QStringLiteral("打印"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(4455), Px(2980));

    Label1 = new QLabel(QStringLiteral("打印机"), this);
    NameControl(Label1, QStringLiteral("Label1"));
    PlaceTwips(Label1, 240, 200, 4000, 255);

    Frame2 = new QGroupBox(QStringLiteral("打印范围"), this);
    NameControl(Frame2, QStringLiteral("Frame2"));
    PlaceTwips(Frame2, 240, 560, 2700, 1380);
    const char* const options[] = {"全部打印", "页数"};
    for (int i = 0; i < 2; ++i) {
        OpnRange[size_t(i)] = new QRadioButton(QString::fromUtf8(options[i]), Frame2);
        NameControl(OpnRange[size_t(i)], QStringLiteral("OpnRange"), i);
        // clicked comes from the user and not from setChecked, so OpnRange_Click can check its
        // button without calling itself again.
        connect(OpnRange[size_t(i)], &QRadioButton::clicked, this, [this, i] { OpnRange_Click(i); });
    }
    PlaceTwips(OpnRange[0], 240, 330, 1500, 270);
    PlaceTwips(OpnRange[1], 240, 800, 720, 270);
    Label4 = new QLabel(QStringLiteral("由"), Frame2);
    NameControl(Label4, QStringLiteral("Label4"));
    PlaceTwips(Label4, 1000, 830, 220, 240);
    Label5 = new QLabel(QStringLiteral("至"), Frame2);
    NameControl(Label5, QStringLiteral("Label5"));
    PlaceTwips(Label5, 1790, 830, 220, 240);
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = new QLineEdit(Frame2);
        TxtRange[size_t(i)] = box;
        NameControl(box, QStringLiteral("TxtRange"), i);
        LimitTyping(box, 4);
        InstallDigitKeyFilter(box);
        // Lets eventFilter see the focus leave the box, which starts the check of its page number.
        box->installEventFilter(this);
    }
    PlaceTwips(TxtRange[0], 1220, 780, 500, 315);
    PlaceTwips(TxtRange[1], 2010, 780, 500, 315);

    const struct {
        const char* caption;
        int left, top;
    } buttons[] = {{"确定(&O)", 1740, 2400}, {"取消(&C)", 3120, 2400}, {"打印设置(&U)", 3120, 620},
                   {"打印预览(&V)", 3120, 1090}, {"打印机(&P)", 3120, 1560}, {"帮助(&H)", 360, 2400}};
    // A button's place in the table is the number CmdPrn_Click switches on, so reordering the
    // table means reordering the cases.
    for (int i = 0; i < 6; ++i) {
        QPushButton* button = new QPushButton(QString::fromUtf8(buttons[i].caption), this);
        CmdPrn[size_t(i)] = button;
        NameControl(button, QStringLiteral("CmdPrn"), i);
        PlaceTwips(button, buttons[i].left, buttons[i].top, 1215, 375);
        // An auto-default button would take over the Enter key when focused; without it the print
        // button stays the default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { CmdPrn_Click(i); });
    }
    CmdPrn[0]->setDefault(true);
    CmdPrn[5]->hide();

    Frame1 = new QFrame(this);
    NameControl(Frame1, QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    PlaceTwips(Frame1, 120, 2150, 4215, 30);

    Datatbl1 = new DataTable(this);
    NameControl(Datatbl1, QStringLiteral("Datatbl1"));
    Datatbl1->hide();

    // Must be set before Form_Load, which already hands the surface to the engine and may raise
    // errors.
    vsPrinter->SetErrorHandler([this](int code) { vsPrinter_Error(code); });

    // Comes last because it reads and fills the controls made above.
    Form_Load();
}

frmBPrint::~frmBPrint() { Form_Unload(); }

frmBPrint* frmBPrint::Loaded() { return loadedInstance; }

void frmBPrint::Form_Load()
{
    loadedInstance = this;
    // While this is up, vsPrinter_Error takes a setup error as a sign to switch scaling off and
    // shows no message.
    PrnWindowLoading = true;
    // The callback reads this dialog's controls, so Form_Unload drops it before they are gone.
    PrnRangeSource = [this] {
        return PrnRangeChoice{OpnRange[1]->isChecked(), TxtRange[0]->text(), TxtRange[1]->text()};
    };
    OpnRange[0]->setChecked(true);
    FillRange();
    try {
        // The grid is filled before Init, so the engine starts the report with PrnGrid already
        // pointing at the copied rows.
        if (Mv_IfMsgToDtb && !PrnSetupOnly) {
            CopyMsgInput();
            PrnLoadGridColumns();
        }
        Init();
    } catch (...) {
        // A load that fails leaves nothing behind: the caller hears of the error.
        Form_Unload();
        // The destructor does not run for a constructor that throws, hence the unload by hand just
        // before.
        throw;
    }
    PrnWindowLoading = false;
}

void frmBPrint::Form_Unload()
{
    // Also makes a second call harmless, since the first one ends by clearing loadedInstance.
    if (loadedInstance != this) return;
    PrnSetupOnly = PrnAbort = PrnWindowLoading = false;
    PrnHeadLeft.clear();
    PrnHeadCenter.clear();
    PrnHeadRight.clear();
    PrnTitleTexts[1].clear();
    PrnTitleTexts[2].clear();
    PrnRangeSource = nullptr;
    Mv_IfMsgToDtb = false;
    msgSource = msgSums = nullptr;
    ResetMousePointer();
    loadedInstance = nullptr;
}

void frmBPrint::SetMsgEdit(MsgInput* M, MsgInput* MSum)
{
    msgSource = M;
    msgSums = MSum;
}

// Turns the message input into grid rows: row 0 gives the headings, and the rows from 1 on become
// data unless they are marked as skipped.
void frmBPrint::CopyMsgInput()
{
    if (!msgSource) return;
    const MsgInput& m = *msgSource;
    Datatbl1->setRows(0);
    Datatbl1->setCols(0);
    Datatbl1->verticalHeader()->setDefaultSectionSize(Px(m.RowHeight()));
    Datatbl1->setCols(m.Cols());
    for (int c = 0; c < m.Cols(); ++c) {
        Datatbl1->setHeading(c, m.TextMatrix(0, c));
        Datatbl1->setColFormat(c, m.ColFormat(c));
        // Width 0 marks a column as hidden. It keeps its place, so column numbers still match the
        // source.
        if (m.ColWidth(c) != 0)
            Datatbl1->setColWidth(c, m.ColWidth(c));
        else
            Datatbl1->setColHidden(c, true);
        // Kinds other than 0, 1 and 2 keep the grid's own data type and alignment.
        const int kind = m.ColKind(c);
        if (kind == 0 || kind == 2) {
            Datatbl1->setColDataType(c, 135);
            Datatbl1->setColAlignment(c, 0);
        } else if (kind == 1) {
            Datatbl1->setColDataType(c, 133);
            Datatbl1->setColAlignment(c, 2);
        }
    }
    for (int r = 1; r < m.Rows(); ++r) {
        if (m.RowSkipped(r)) continue;
        QStringList cells;
        for (int c = 0; c < m.Cols(); ++c) cells << m.TextMatrix(r, c);
        Datatbl1->AddRow(cells);
    }
    // Row 0 is the heading and never a data row; a skipped mark on it leaves the sums out.
    if (msgSums && !m.RowSkipped(0)) {
        // With no data rows, one is made so that the sums have a place to go.
        if (Datatbl1->Rows() == 0) Datatbl1->setRows(1);
        const int last = Datatbl1->Rows() - 1;
        for (int c = 0; c < m.Cols() && c < msgSums->Cols(); ++c) Datatbl1->setCellText(last, c, msgSums->TextMatrix(0, c));
    }
    // From here on, layout, print and preview work on the hidden copy.
    PrnGrid = Datatbl1;
}

void frmBPrint::Init()
{
    // When only the printer is being chosen there may be no report, so neither the title nor the
    // engine is touched.
    if (PrnSetupOnly) return;
    setWindowTitle(PrnReportName + QStringLiteral("打印"));
    FindPrinter();
    PrnInitReport(*vsPrinter);
}

void frmBPrint::FindPrinter()
{
    SystemPrinterInfo& printer = SystemPrinter();
    Label1->setText(QStringLiteral("当前打印机") + printer.DeviceName + QStringLiteral("在") + printer.Port +
                    QStringLiteral("上"));
    // Here a paper number outside 1 to 41 is quietly replaced, while the same test after the
    // printer dialog refuses the choice.
    if (printer.PaperSize < 1 || printer.PaperSize > 41) printer.PaperSize = 9;
}

// Rewrites both boxes each time, so a typed range is lost. With 12 pages, choosing the page range
// shows 1 and 12; choosing the whole report empties the boxes and greys them.
void frmBPrint::FillRange()
{
    const bool pages = OpnRange[1]->isChecked();
    for (QLineEdit* box : TxtRange) {
        box->setEnabled(pages);
        if (pages)
            box->setPalette(QPalette());
        else
            SetBoxBackground(box, Grey);
    }
    TxtRange[0]->setText(pages ? QStringLiteral("1") : QString());
    TxtRange[1]->setText(pages ? QString::number(PrnPageCount) : QString());
}

// CmdPrn_Click calls this too, after a new layout, so that the boxes show the new page count.
void frmBPrint::OpnRange_Click(int index)
{
    OpnRange[size_t(index)]->setChecked(true);
    FillRange();
    PrnGetPageRange();
}

// Checks one box on its own when the focus leaves it. Whether the first page lies after the last
// is left to CheckPageNumber, because the other box may not be filled in yet.
bool frmBPrint::TxtRange_Validate(int index)
{
    if (!OpnRange[1]->isChecked()) return true;
    QLineEdit* box = TxtRange[size_t(index)];
    const double page = Val(box->text());
    const bool valid = index == 0 ? page > 0 && page <= PrnPageCount : page >= 1 && page <= PrnPageCount;
    if (valid) return true;
    // The message box and setFocus move the focus themselves; the flag keeps eventFilter from
    // starting another check meanwhile.
    validating_ = true;
    MsgBox(index == 0 ? QStringLiteral("起始页号无效，请重新设置！") : QStringLiteral("结束页号无效，请重新设置！"),
           vbOKOnly + vbCritical, QStringLiteral("设置错误"));
    box->setText(index == 0 ? QStringLiteral("1") : QString::number(PrnPageCount));
    box->selectAll();
    box->setFocus();
    validating_ = false;
    return false;
}

bool frmBPrint::CheckPageNumber()
{
    if (!OpnRange[1]->isChecked()) return true;
    const PrnRangeFault fault = CheckRange(TxtRange[0]->text(), TxtRange[1]->text(), PrnPageCount);
    if (fault == PrnRangeFault::None) return true;
    // Two of the faults belong to the first box and LastBeyond to the second. For "5" to "3" of 10
    // pages, the second box is set back to 10.
    const bool first = fault != PrnRangeFault::LastBeyond;
    validating_ = true;
    MsgBox(fault == PrnRangeFault::FirstBelowOne    ? QStringLiteral("起始页值无效，请重新设置。")
           : fault == PrnRangeFault::FirstAfterLast ? QStringLiteral("起始页号无效，请重新设置！")
                                                    : QStringLiteral("终止页号无效，请重新设置！"),
           vbOKOnly + vbCritical, QStringLiteral("错误信息"));
    QLineEdit* box = TxtRange[first ? 0 : 1];
    box->setText(first ? QStringLiteral("1") : QString::number(PrnPageCount));
    box->setFocus();
    box->selectAll();
    validating_ = false;
    return false;
}

void frmBPrint::CmdPrn_Click(int index)
{
    try {
        switch (index) {
        case 0: {
            if (!CheckPageNumber()) return;
            if (MsgBox(QStringLiteral("请准备好打印机，按“确定”键开始打印。"), vbOKCancel + vbInformation,
                       QStringLiteral("提示信息")) != vbOK)
                return;
            PrnGetPageRange();
            // A mark left from an earlier failure would make vsPrinter_Error swallow every error
            // of this print.
            PrnAbort = false;
            // The inner block ends the hourglass before the message box opens.
            bool printed;
            {
                WaitCursor wait;
                printed = PrnPrintReport(PrnGrid, *vsPrinter);
            }
            // Only a print that went out in full is reported as ended.
            if (printed) MsgBox(QStringLiteral("打印结束，按“确定”键返回。"), vbOKOnly + vbInformation, QStringLiteral("提示信息"));
            return;
        }
        case 1:
            reject();
            return;
        case 2: {
            {
                // Held outside the inner block so that the window is built under the hourglass but
                // shown with the normal cursor.
                std::unique_ptr<frmPSetup> setup;
                {
                    WaitCursor wait;
                    setup = std::make_unique<frmPSetup>(vsPrinter.get(), this);
                }
                ShowModal(setup.get());
            }
            PrnLayoutPages(PrnGrid, *vsPrinter);
            PrnGetPageRange();
            // Done after the new layout because FillRange writes PrnPageCount into the second box.
            if (OpnRange[1]->isChecked()) OpnRange_Click(1);
            return;
        }
        case 3: {
            {
                WaitCursor wait;
                // The pages are laid out and the range is taken before the preview window is
                // built.
                PrnLayoutPages(PrnGrid, *vsPrinter);
                PrnGetPageRange();
            }
            frmBPrnView view(this);
            ShowModal(&view);
            return;
        }
        case 4: {
            // A copy by value, so the whole printer record can be put back if the chosen paper is
            // refused.
            const SystemPrinterInfo before = SystemPrinter();
            PrnDlg.CancelError = true;
            PrnDlg.Flags = 588;
            PrnDlg.PrinterDefault = true;
            try {
                PrnDlg.ShowPrinter(this);
            } catch (const DbError& e) {
                // Cancelling arrives as an error because CancelError is on. It ends quietly, and
                // any other error gets a message.
                if (e.number() == PrinterDialog::CancelErrorNumber) return;
                MsgBox(QStringLiteral("打印机设置无效！"), vbOKOnly + vbInformation, QStringLiteral("设置信息"));
                return;
            }
            const int paper = SystemPrinter().PaperSize;
            if (paper < 1 || paper > 41) {
                // A paper the engine cannot lay out: the printer stays as it was.
                SystemPrinter() = before;
                MsgBox(QStringLiteral("打印机设置无效！"), vbOKOnly + vbInformation, QStringLiteral("设置信息"));
                return;
            }
            // The surface keeps its own printer, paper and orientation, so the choice is passed on
            // before the pages are laid out again.
            vsPrinter->Printer().setPrinterName(SystemPrinter().DeviceName);
            vsPrinter->SetPaperSize(paper);
            // The printer record counts orientations from 1 and the surface from 0, so 1 becomes 0
            // and 2 becomes 1.
            vsPrinter->SetOrientation(SystemPrinter().Orientation - 1);
            FindPrinter();
            PrnLayoutPages(PrnGrid, *vsPrinter);
            PrnGetPageRange();
            if (OpnRange[1]->isChecked()) OpnRange_Click(1);
            return;
        }
        case 5:
            ShowHelp();
            return;
        default:
            return;
        }
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

void frmBPrint::ShowHelp()
{
    HelpShowPage(QStringLiteral("打印设置.htm"));
}

void frmBPrint::vsPrinter_Error(int code)
{
    if (code == PrintSurface::ErrSetup && PrnWindowLoading) {
        PrnScaleEnabled = false;
        return;
    }
    // After the first reported error the rest stay silent until PrnAbort is cleared, so one failed
    // print does not open a row of message boxes.
    if (PrnAbort) return;
    // Codes outside 2 to 7 neither stop the print nor show a message.
    if (code < 2 || code > 7) {
        PrnAbort = false;
        return;
    }
    // Raised before the message box, so errors that arrive while it is open are dropped by the
    // test above.
    PrnAbort = true;
    MsgBox(PrintSurface::ErrorText(code), vbOKOnly + vbCritical, QStringLiteral("打印机错误"));
}

void frmBPrint::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmBPrint::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event comes both on gaining and on losing activation; only gaining it resets the
    // pointer.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ResetMousePointer();
}

bool frmBPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !validating_) {
        const int index = watched == TxtRange[0] ? 0 : watched == TxtRange[1] ? 1 : -1;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Checked once the focus has settled, so the message box is not opened from inside a
        // focus change; going to Cancel or to another window checks nothing.
        if (index >= 0 && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Giving this as the context drops the pending call if the dialog is destroyed first.
            QTimer::singleShot(0, this, [this, index] {
                if (validating_ || QApplication::focusWidget() == CmdPrn[1]) return;
                TxtRange_Validate(index);
            });
        }
    }
    // The event is passed on in every case, so the box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// ---- what report windows do ----------------------------------------------------------------

namespace {

// Loads the print dialog for one step; a load or a step that fails shows why.
template <typename Step>
void WithPrintDialog(QWidget* owner, Step step)
{
    // Declared outside the try, so after a failed step the dialog and its print state last until
    // the error has been shown.
    std::unique_ptr<frmBPrint> dialog;
    try {
        dialog = std::make_unique<frmBPrint>(owner);
        step(*dialog);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

}  // namespace

void frmBPrint::ShowPrint(QWidget* owner)
{
    WithPrintDialog(owner, [](frmBPrint& dialog) { ShowModal(&dialog); });
}

// Prints without questions or an end message. The dialog is never shown, so the choice stays on
// the whole report as Form_Load set it. Gives false when the load or the print fails.
bool frmBPrint::PrintNow(QWidget* owner)
{
    bool printed = false;
    WithPrintDialog(owner, [&](frmBPrint& dialog) {
        WaitCursor wait;
        printed = PrnPrintReport(PrnGrid, *dialog.vsPrinter);
    });
    return printed;
}

void frmBPrint::Preview(QWidget* owner)
{
    // The dialog is loaded but not shown; it keeps the engine's state and surface alive while the
    // preview is open.
    WithPrintDialog(owner, [owner](frmBPrint&) {
        frmBPrnView view(owner);
        ShowModal(&view);
    });
}

void frmBPrint::PageSetup(QWidget* owner)
{
    WithPrintDialog(owner, [owner](frmBPrint& dialog) {
        // The setup window works on the surface of the unseen dialog, so it must close before the
        // step ends.
        frmPSetup setup(dialog.vsPrinter.get(), owner);
        ShowModal(&setup);
    });
}

void frmBPrint::PrinterSetup(int flags, QWidget* owner)
{
    if (!PrnHasPrinter()) return;
    // Must be raised before the dialog is built, because Form_Load and Init read it to skip the
    // report.
    PrnSetupOnly = true;
    WithPrintDialog(owner, [flags, owner](frmBPrint& dialog) {
        dialog.PrnDlg.CancelError = true;
        dialog.PrnDlg.Flags = flags;
        try {
            // The surface takes the new printer name only when ShowPrinter returns true.
            if (dialog.PrnDlg.ShowPrinter(owner)) dialog.vsPrinter->Printer().setPrinterName(SystemPrinter().DeviceName);
        } catch (const DbError&) {
            // A cancel, or a dialog that failed: the printer stays as it was.
        }
    });
    // Form_Unload clears this as well; doing it here covers a dialog that failed before reaching
    // Form_Load.
    PrnSetupOnly = false;
}

}  // namespace zcgl
