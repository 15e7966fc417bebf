#pragma once
#include <QWidget>
#include <functional>

#include "platform/CellWorkbook.h"

class QTabBar;
class QTableView;

namespace zcgl {

// The report-cell control: a widget holding one workbook and showing its current sheet with
// merges, fonts, alignment and borders; the sheets as tabs below. Cells can be typed into
// where the view is editable and the cell's input style allows; a window may refuse each
// edit before it starts. It also offers the component's output: print, preview, page setup
// and the spreadsheet export dialog.
class CellView : public QWidget {
    Q_OBJECT
public:
    // How an edit starts: a typed key replaces the content, or the content is edited
    // (double click, F2, paste, delete).
    enum EditKind { TypeOver = 1, EditContent = 2 };
    // Asked before an edit starts; false refuses it.
    using EditRequest = std::function<bool(int col, int row, int sheet, EditKind kind)>;

    explicit CellView(QWidget* parent = nullptr);
    ~CellView() override;

    CellWorkbook& Book() { return *book_; }
    const CellWorkbook& Book() const { return *book_; }

    // Changes of the workbook show on the next turn of the event loop; Redraw shows them now.
    void Redraw();

    bool Editable() const { return editable_; }
    void setEditable(bool editable);
    void setEditRequest(EditRequest request) { editRequest_ = std::move(request); }
    void setSheetTabsVisible(bool visible);
    void setHeadingsVisible(bool visible);

    // The current cell of the current sheet, 0 when there is none.
    int CurrentCol() const;
    int CurrentRow() const;
    void SetCurrentCell(int col, int row);

    // Output of one sheet. PrintSheet prints on the system's default printer and answers
    // false when the printer failed (the reason has been shown); PrintPageSetup answers true
    // when the settings were changed; ExportExcelDlg asks for an .xlsx file and writes the
    // workbook into it, true when written.
    bool PrintSheet(int sheet);
    void PrintPreview(int sheet);
    bool PrintPageSetup(int sheet);
    bool ExportExcelDlg();

    QTableView* Table() const;

signals:
    void cellChanged(int col, int row, int sheet);
    // Every key pressed in the sheet, before the view acts on it (so a handler may, say,
    // empty the clipboard before Ctrl+V pastes).
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void currentCellChanged(int col, int row);
    void sheetChanged(int previous, int current);

private:
    class Model;
    class SheetTable;
    class Delegate;
    friend class SheetTable;
    friend class Model;

    bool mayEdit(int col, int row, EditKind kind) const;
    void scheduleRedraw();
    void copySelection() const;
    void paste();
    void clearSelection();

    CellWorkbook* book_;
    Model* model_;
    SheetTable* table_;
    QTabBar* tabs_;
    EditRequest editRequest_;
    bool editable_ = true;
    bool redrawPending_ = false;
    bool applying_ = false;
};

}  // namespace zcgl
