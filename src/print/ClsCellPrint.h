#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/FlexGrid.h"

namespace zcgl {

class CellView;
class CellWorkbook;
class frmCell;

// Prints an on-screen grid as a report-cell sheet: a title row, head lines, the grid's
// column titles (equal neighbours merged), its body rows, a totals row and tail lines. The
// layout of each report is kept as a template in the templates folder, built from the grid
// the first time and reused afterwards with its page settings and column widths; the end of
// the object strips the filled data and saves the layout back.
//
// Calling order: set CellFileName, ColBodyTitle1, ToTalType, CellTitle, CellHead, CellTaile
// and CellMode; OpenCell; then any number of fills and outputs; end the object (or
// CloseCell) when the window closes.
//
// Head and tail texts: ";" between lines, "," between the labels (values) of a line. A label
// is a cell with text and no value mark; each label's value goes into the cells after it up
// to the next label, and carries a value mark so that a later fill does not take it for a
// label.
//
// OpenCell, CellSaveAs, CellSaveAsEx and SaveCellFile throw DbError (CellErr numbers) when a
// file cannot be written, for the caller to report; the end of the object reports it itself.
class ClsCellPrint {
public:
    ClsCellPrint();
    ~ClsCellPrint();
    ClsCellPrint(const ClsCellPrint&) = delete;
    ClsCellPrint& operator=(const ClsCellPrint&) = delete;

    // 0: no head and no tail lines. 2 or 3: head and tail lines, the template built anew at
    // every OpenCell. Any other value: head and tail lines, an existing template used as it is.
    int CellMode = 0;

    bool SaveFlag() const { return saveFlag_; }
    void setSaveFlag(bool mNewValue) { saveFlag_ = mNewValue; }
    // 0 no totals row; 1 one amount merged over columns 2 to n; 2 one amount per column;
    // anything else the row with its label only.
    int ToTalType() const { return toTalType_; }
    void setToTalType(int value) { toTalType_ = value; }
    // The totals: one amount (kind 1), or amounts separated by "," (kind 2).
    QString SumAmount() const { return sumParts_.join(u','); }
    void setSumAmount(const QString& mvardate);
    // Sets SumAmount from the first body row of the grid's visible columns; returns "".
    QString SumAmountEx(const FlexGrid* grid);
    QString CellHead() const { return cellHead_; }
    void setCellHead(const QString& vData) { cellHead_ = vData; }
    QString CellTitle() const { return cellTitle_; }
    void setCellTitle(const QString& vData) { cellTitle_ = vData; }
    QString CellTaile() const { return cellTaile_; }
    void setCellTaile(const QString& vData) { cellTaile_ = vData; }
    // The data grid; its heading rows (visible columns) become the column titles.
    void setColBodyTitle1(FlexGrid* vNewValue);
    QString ColBodyTitle() const;
    void setColBodyTitle(const QString& vNewValue);
    QString CellFileName() const { return cellFileName_; }
    void setCellFileName(const QString& name) { cellFileName_ = name; }

    int HeadLineCount() const { return lineCount(cellHead_); }
    int TailLineCount() const { return lineCount(cellTaile_); }
    int TitleLineCount() const { return int(titleLines_.size()); }

    void OpenCell();
    // Fill, then print, preview or open the export dialog. Only printing needs a printer:
    // without one nothing happens (after PrnHasPrinter's message).
    void PrintCell(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail);
    void PrintPreview(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail);
    void ExportExcelDlg(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail);
    // The page setup of the sheet; nothing is filled.
    void printset();
    // Fill and save as a report file, under a name the user chooses (nothing is written when
    // the dialog is cancelled) or the name given; the template is then opened again.
    void CellSaveAs(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail);
    void CellSaveAsEx(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail,
                      const QString& V_FileName);
    // The layout (data stripped, the last grid's widths) saved as the template.
    void SaveCellFile();
    // The end of the object, now.
    void CloseCell();

    // The fill every output starts with: widths, head values, body, tail values.
    void FillCell(const QString& V_Title, FlexGrid* V_Content, const QString& V_Detail);
    // The report-cell control the object works on; null before OpenCell and after the end.
    CellView* Cell() const;
    QString TemplatePath() const;

private:
    static int lineCount(const QString& text) { return text.isEmpty() ? 0 : int(text.split(u';').size()); }
    CellWorkbook& book() const;
    int headLines() const { return CellMode == 0 ? 0 : HeadLineCount(); }
    int tailLines() const { return CellMode == 0 ? 0 : TailLineCount(); }
    int totalsRow() const { return toTalType_ != 0 ? 1 : 0; }
    int layoutRows() const;   // the row count of the empty layout, heading row included
    int dataCols() const;     // n
    bool templateFits() const;
    void emptySheet();
    void CreateCellFile();
    void BuildCellLayout();
    void MergeTitleCells();
    void GetCellColWidths(FlexGrid* grid);
    void SetCellColWidths(const FlexGrid* grid);
    void FillHeadValues(const QString& text);
    void FillTailValues(const QString& text);
    void FillLabelLine(int row, const QStringList& values);
    void FillCellBody(const FlexGrid* grid);
    void PrepareCellBody(const FlexGrid* grid);
    void ResetCellBody();
    void ClearValues(int firstRow, int lastRow);
    QString AskCellFileName();
    void SaveAsAndReopen(const QString& path);
    void End();

    bool saveFlag_ = true;
    int toTalType_ = 0;
    QStringList sumParts_;
    QString cellHead_;
    QString cellTitle_;
    QString cellTaile_;
    QPointer<FlexGrid> bodyGrid_;
    QList<QStringList> titleLines_;
    QString cellFileName_;
    std::shared_ptr<frmCell> form_;
    QPointer<FlexGrid> lastContent_;
};

}  // namespace zcgl
