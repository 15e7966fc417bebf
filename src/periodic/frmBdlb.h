#pragma once
#include <QMainWindow>

#include "periodic/OtherChanges.h"

class QAction;
class QMenu;
class QToolBar;

namespace zcgl {

class DataTable;

// "变动列表": every stored change of one kind; the way into the other-change window, the
// deletion of a card's latest change and the list's printing. One instance.
class frmBdlb : public QMainWindow {
    Q_OBJECT
public:
    static frmBdlb* Loaded();
    // Opens or reuses the list for "qa", "qd" or "qm"; closes an open entry window.
    static void Start_Window(const QString& kind);
    ~frmBdlb() override;

    ChangeKind Kind() const { return kind_; }
    void ShowForm();
    void LoadChangeList();
    // A change the entry window saved: its former row (by change number) gives way to the
    // new last row.
    void ShowSavedChange(const QStringList& row);

    void dtChange_DblClick(int row);
    void NewChange(ChangeKind kind);
    void mnuEditDel_Click();
    void PrintList();
    void PreviewList();
    void PageSetup();
    void PrinterSetup();
    void Quit();

    DataTable* dtChange;
    QToolBar* tlbChange;
    QAction* mnuFilePrint;
    QAction* mnuFilePreview;
    QAction* mnuFilePrintSet;
    QAction* mnuFilePrinter;
    QAction* mnuFileExit;
    QAction* mnuEditQa;
    QAction* mnuEditQd;
    QAction* mnuEditQm;
    QAction* mnuEditDel;
    QAction* mnuHelpCon;
    QAction* mnuHelpFind;
    QAction* mnuHelpAbout;
    QAction* tbValueAdd;
    QAction* tbValueDec;
    QAction* tbDeptMove;

private:
    explicit frmBdlb(QWidget* parent = nullptr);
    void InitChangeGrid();
    bool writeAllowed();

    ChangeKind kind_ = ChangeKind::ValueIncrease;
    QString funId_;
};

}  // namespace zcgl
