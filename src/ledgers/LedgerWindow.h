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
        QString funId;        // empty: the function id of the last right check
        bool labels = true;   // the title and the two choice labels above the grid
        int top = 42;         // pixels from the client area's top to the content
        QString printMenuName = QStringLiteral("mnprint");
        bool previewNeedsPrinter = true;
    };
    explicit LedgerWindow(const Frame& frame, QWidget* parent = nullptr);
    ~LedgerWindow() override;

    void Toolbar1_ButtonClick(int index);
    // The print dialog, the preview, page setup and the printer dialog through the grid
    // print engine; all but the preview stop when no printer is installed.
    void PrintLedger();
    void PreviewLedger();
    void PageSetup();
    void PrinterSetup();
    void Quit();

    // Replaces the rows with what `build` returns; the last row, the totals, is coloured
    // and made current. A database fault puts the former rows back and is reported.
    // A build that gives nothing (after saying why) leaves the rows as they were.
    bool ShowRows(const std::function<std::optional<std::vector<QStringList>>()>& build);
    // What becoming the active window does: a fresh print title table, then the ledger's own.
    void Form_Activate();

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
    int logId_ = -1;
};

// A settings dialog shown again from its result window: Cancel then only hides it.
template <class Dialog>
void ShowSettingsAgain(Dialog* dialog)
{
    dialog->FirstFlag = false;
    dialog->show();
    dialog->raise();
}

// A settings dialog's Cancel: unloads it when it was opened from the main window.
void CancelSettings(QWidget* dialog, bool firstFlag);

}  // namespace zcgl
