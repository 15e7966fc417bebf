#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace zcgl {

class CellView;
class ClsCellPrint;
class FlexGrid;

// The frame the statistics windows share: a toolbar (by default print, preview, page
// set-up, export, help and exit), the region lists and the year list beside it, and one body
// below. The usage log is kept from opening to closing.
class StatSheetFrame : public QDialog {
    Q_OBJECT
public:
    // A toolbar button: its key (its name, and what a click passes on), caption and tip. A
    // null key is a separator.
    struct ToolKey {
        const char* key;
        const char* caption;
        const char* tip;
    };
    static const std::vector<ToolKey>& SheetKeys();

    StatSheetFrame(const QString& name, const QString& caption, QWidget* parent = nullptr,
                   const std::vector<ToolKey>& keys = SheetKeys());
    ~StatSheetFrame() override;

    // The print keys and 退出; a window with more keys takes those first.
    virtual void Toolbar1_ButtonClick(const QString& key);
    QAction* Button(const QString& key) const;
    QComboBox* CboYear() const { return cboYear_; }
    QString Year() const;

protected:
    // 0 print, 1 preview, 2 export, 3 page set-up.
    virtual void PrintSheet(int mode) = 0;
    // A labelled list placed before the year list.
    QComboBox* addList(const char* name, const char* labelName, const QString& label, QLabel** labelOut = nullptr);
    void setBody(QWidget* body);
    // The units' two pages as the body: the own level's units beside the chosen unit's
    // figures, under 汇总; and a subordinate's figures, under the lists a window adds to
    // `lists`.
    struct UnitTabs {
        QTabWidget* tabs;
        QPushButton* sum;
        FlexGrid* units;
        FlexGrid* own;
        QHBoxLayout* lists;
        FlexGrid* subordinate;
    };
    UnitTabs addUnitTabs(const QString& ownPage, const QString& subordinatePage, int unitsWidth);
    // A grid that shows what it is given, read-only.
    FlexGrid* makeGrid(const char* name);
    // Runs the work; a database fault is shown and false returned.
    bool guard(const std::function<void()>& work);
    // Sets a list's busy mark for the length of a fill.
    struct Busy {
        Busy(QComboBox* list);
        ~Busy();
        QComboBox* list_;
    };
    static bool busy(const QComboBox* list);
    // A report printing object of the grid under the template `fileName`, with the date
    // head and the maker tail, opened.
    std::unique_ptr<ClsCellPrint> gridPrint(const QString& fileName, FlexGrid* grid, const QString& title);
    // The grid through the object: print, preview, export with today's date and the user's
    // name, or the page set-up.
    void printGrid(ClsCellPrint* print, FlexGrid* grid, int mode);
    // Sheet 0 of the window's own report-cell control; the page set-up stays with the
    // loaded sheet and never reaches its template.
    static void printCell(CellView* cell, int mode);

private:
    QToolBar* toolbar_;
    QHBoxLayout* lists_;
    QComboBox* cboYear_;
    int logId_ = -1;
};

// The grid's data rows (below its fixed rows) become `rows`.
void ShowGridRows(FlexGrid* grid, const QList<QStringList>& rows);

}  // namespace zcgl
