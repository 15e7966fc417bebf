#pragma once
#include <QDialog>
#include <array>
#include <memory>

#include "print/PrinterDialog.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zcgl {

class DataTable;
class PrinterSurface;

// An entry grid whose rows can be printed through the print dialog: row 0 holds the
// headings, rows 1.. the data. Kind 1 is a number column, 0 and 2 text columns.
class MsgInput {
public:
    virtual ~MsgInput() = default;
    virtual int RowHeight() const = 0;   // twips
    virtual int Cols() const = 0;
    virtual int Rows() const = 0;        // heading row included
    virtual QString TextMatrix(int row, int col) const = 0;
    virtual QString ColFormat(int col) const = 0;
    virtual int ColWidth(int col) const = 0;   // twips; 0 hides the column
    virtual int ColKind(int col) const = 0;
    virtual bool RowSkipped(int row) const = 0;
};

// The range boxes' verdict when printing starts.
enum class PrnRangeFault { None, FirstBelowOne, FirstAfterLast, LastBeyond };
PrnRangeFault CheckRange(const QString& from, const QString& to, int pageCount);

// The print dialog of the grid print engine. Constructing it is loading it: it reads the
// report's open format into the engine state (unless PrnSetupOnly), closes the format, lays
// out and takes the page range; destroying it unloads it. One is loaded at a time; the
// preview, page setup and the font dialog measure with its print surface.
class frmBPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmBPrint(QWidget* parent = nullptr);
    ~frmBPrint() override;

    // The loaded print dialog; nullptr when none is loaded.
    static frmBPrint* Loaded();

    // What a report window does once PrnGrid, PrnReportName, the open format and the column
    // list are set: the dialog, a print of every page without it, the preview or page setup
    // with the dialog loaded hidden. A failure to load says so and opens nothing.
    static void ShowPrint(QWidget* owner = nullptr);
    static bool PrintNow(QWidget* owner = nullptr);
    static void Preview(QWidget* owner = nullptr);
    static void PageSetup(QWidget* owner = nullptr);
    // A printer-setup menu: the printer dialog alone (flags 588; the main window's 76).
    static void PrinterSetup(int flags = 588, QWidget* owner = nullptr);

    // The entry-grid copy: set before loading; both are cleared when the dialog unloads.
    static bool Mv_IfMsgToDtb;
    static void SetMsgEdit(MsgInput* M, MsgInput* MSum = nullptr);

    void Init();
    void FindPrinter();
    bool CheckPageNumber();

    void OpnRange_Click(int index);
    // Leaving a range box: false (after its message, the box reset and focused) when the
    // page is outside the report.
    bool TxtRange_Validate(int index);
    // 0 print, 1 cancel, 2 page setup, 3 preview, 4 printer, 5 help.
    void CmdPrn_Click(int index);
    void vsPrinter_Error(int code);

    QLabel* Label1;
    QGroupBox* Frame2;
    std::array<QRadioButton*, 2> OpnRange;
    QLabel* Label4;
    QLabel* Label5;
    std::array<QLineEdit*, 2> TxtRange;
    std::array<QPushButton*, 6> CmdPrn;
    QFrame* Frame1;
    std::unique_ptr<PrinterSurface> vsPrinter;
    PrinterDialog PrnDlg;
    DataTable* Datatbl1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void CopyMsgInput();
    void FillRange();
    void ShowHelp();

    bool validating_ = false;
};

}  // namespace zcgl
