#pragma once
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace zcgl {

class DataTable;
class TableTitle;

// The frame of a ledger's result window: a cool bar with seven toolbar buttons told apart
// by position (1 打印, 2 预览, 4 查询, 6 帮助, 7 退出), the menus 文件, 查询 and 帮助, a title
// with the two choice labels above the grid (when the ledger shows them), a two-level
// heading, the usage-log row from load to unload, F1 and Esc, and the grid printing.
// Each ledger plugs in its headings, its build and its query dialog.
class LedgerWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Frame {
        QString caption;
        QString helpTopic;
        QString funId = {};   // empty: the function id of the last right check
        bool labels = true;   // the title and the two choice labels above the grid
        int top = 42;         // pixels from the client area's top to the content
        QString printMenuName = QStringLiteral("mnprint");
        // Without the 查询 menu the toolbar is 1 打印, 2 预览, 4 帮助, 5 退出, and F1 shows
        // the window's help topic.
        bool queryMenu = true;
    };
    enum class PrintCommand { Dialog, Direct, Preview, PageSetup };
    explicit LedgerWindow(const Frame& frame, QWidget* parent = nullptr);
    ~LedgerWindow() override;

    void Toolbar1_ButtonClick(int index);
    // The print dialog, the preview, page setup and the printer dialog through the grid
    // print engine; printing and the printer dialog stop when no printer is installed.
    void PrintLedger();
    void PrintNow();
    void PreviewLedger();
    void PageSetup();
    void PrinterSetup();
    void Quit();

    // Replaces the rows with what `build` returns; the last row, the totals, is coloured
    // and made current unless `markLast` is false. A database fault puts the former rows
    // back (or, with `restore` false, leaves the grid empty) and is reported. A build that
    // gives nothing (after saying why) leaves the rows as they were.
    bool ShowRows(const std::function<std::optional<std::vector<QStringList>>()>& build, bool restore = true,
                  bool markLast = true);
    // What becoming the active window does: a fresh print title table, then the ledger's own.
    void Form_Activate();
    // The head texts of a print command; the ledgers head their print dialog and preview.
    virtual void SetHeads(PrintCommand command) const;

    QWidget* CoolBar1;
    QToolBar* Toolbar1;
    std::array<QAction*, 8> Buttons{};   // 1..7
    QMenu* m_file;
    QMenu* m_que;
    QMenu* m_help;
    QWidget* Picture1;
    QLabel* Labeltitle = nullptr;
    QLabel* lblDname = nullptr;
    QLabel* lblName = nullptr;
    DataTable* dt1;
    TableTitle* title;

protected:
    // The head line left of the printed page; `preview` asks for the preview's.
    virtual QString HeadLeft(bool preview) const;
    // The print format's name; the caption unless the window says otherwise.
    virtual QString ReportName() const { return windowTitle(); }
    // The 打印 menu entry.
    virtual void MenuPrint() { PrintLedger(); }
    // The two-level heading when the window has one.
    const TableTitle* printTitle() const;
    // Shows the settings dialog again, with Cancel only hiding it.
    virtual void Query() = 0;
    // The settings dialog is unloaded with the window.
    virtual void UnloadDialog() = 0;
    virtual void Activated() {}
    // Toolbar button 1; the print dialog unless the ledger prints at once.
    virtual void PrintButton() { PrintLedger(); }
    virtual void ShowHelpTopic();

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // Empty department or class: the preview's head line says "全部" after the label.
    bool allDepts_ = true;
    bool allClasses_ = true;

private:
    void Layout();
    bool prepare();

    Frame frame_;

protected:
    // The usage-log row closed at unload.
    int logId_ = -1;
};

// A month table opened by its settings dialog, whose caption names the month and the view:
// the view picks the print format, and toolbar 打印 prints at once.
class MonthTableWindow : public LedgerWindow {
    Q_OBJECT
protected:
    MonthTableWindow(const Frame& frame, bool analysis) : LedgerWindow(frame), analysis_(analysis) {}
    QString ReportName() const override;
    void PrintButton() override { PrintNow(); }

    // The month of the table shown, for the print heads.
    QString year_, month_;

private:
    bool analysis_;
};

// A settings dialog shown again from its result window: Cancel then only hides it.
template <class Dialog>
void ShowSettingsAgain(Dialog* dialog)
{
    dialog->FirstFlag = false;
    dialog->show();
    dialog->raise();
}

// A settings dialog's Cancel (its button, Alt+C, Esc or the title bar's close): unloads it
// when it was opened from the main window, else hides it.
void CancelSettings(QWidget* dialog, bool firstFlag);
// Unloads a settings dialog with its result window, shown or hidden; null does nothing.
void UnloadSettings(QWidget* dialog);

// Parts of the result windows' frame. The cool bar with its toolbar, whose
// buttons (an empty label a separator) are numbered from 1 into `buttons`; the green title;
// the cool bar on top and the panel below it 8 pixels in from the edges, the grid keeping its
// place in the panel (a size that would not be positive is not applied); showing a window
// maximised, with its activation run when it is already the active window.
QWidget* MakeCoolBar(QWidget* parent, QToolBar*& toolbar, const std::vector<const char*>& labels, QAction** buttons,
                     const std::function<void(int)>& click);
QLabel* MakeTitleLabel(const QString& text, QWidget* parent);
void LayOutPanel(const QRect& client, QWidget* coolBar, QWidget* panel, QWidget* grid, int top);
void ShowTableWindow(QMainWindow* window, const std::function<void()>& activate);

}  // namespace zcgl
