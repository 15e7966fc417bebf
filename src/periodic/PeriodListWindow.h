#pragma once
#include <QMainWindow>

class QAction;
class QMenu;
class QToolBar;

namespace zcgl {

class DataTable;

// The frame of the month's list windows: the toolbar Toolbar1 (打印, 预览, 帮助, 退出), the
// menus 文件, 编辑 (刷新, F5) and 帮助, the grid dt1 printed under the caption as report name,
// F1 and Esc, and the usage-log row from load to unload under the function id it was
// opened with. Each window plugs in its content and what Refresh rebuilds.
class PeriodListWindow : public QMainWindow {
    Q_OBJECT
public:
    PeriodListWindow(const QString& caption, const QString& helpTopic, QWidget* parent = nullptr);
    ~PeriodListWindow() override;

    void PrintList();
    void PreviewList();
    void PageSetup();
    void PrinterSetup();
    void ShowHelp();
    // Rebuilds the rows, then enables printing exactly when there are rows.
    void Refresh();
    // The print button, the preview button and their menu entries.
    void EnablePrinting(bool on);

    QToolBar* Toolbar1;
    QAction* tbPrint;
    QAction* tbPreview;
    QAction* tbHelp;
    QAction* tbExit;
    QMenu* m_file;
    QMenu* m_edit;
    QMenu* m_help;
    QAction* m_print;
    QAction* m_preview;
    QAction* m_printset;
    QAction* m_printer;
    QAction* m_quit;
    QAction* m_refresh;
    QAction* m_hindex;
    QAction* m_hserch;
    QAction* m_about;
    DataTable* dt1;

    QString FunId() const { return funId_; }

protected:
    // Rebuilds the list; reports its own faults.
    virtual void Reload() = 0;
    // Printing after load: off without rows, and the focus moves on.
    void AfterLoad();

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString caption_;
    QString helpTopic_;
    QString funId_;
    int logId_ = -1;
};

}  // namespace zcgl
