#pragma once
#include <QDialog>

#include "platform/CellWorkbook.h"

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zcgl {

class CellView;

// The asset statistics workbook of one unit and year: the unit lists on the left (own and
// affiliated units with the own summaries; received subordinate units), the workbook on the
// right, entry started by 填报 and ended by 保存 or 撤销, summing, audit, send and receive.
class FrmTjZcqkb : public QDialog {
    Q_OBJECT
public:
    explicit FrmTjZcqkb(QWidget* parent = nullptr);
    ~FrmTjZcqkb() override;

    void OpenZcqkbBook(const QString& key);
    void SaveZcqkbBook();
    void PrintZcqkbBook(int mode);   // 0 print, 1 preview, 2 export, 3 printer setup
    void ToggleZcqkbUnits();
    void RestoreZcqkbTemplate();
    void LoadZcqkbUnits();
    void LoadZcqkbXjUnits();
    void FillZcqkbBook();
    void AuditZcqkbBook();
    void AddZcqkbUnit();
    void DelZcqkbUnit();
    void SendZcqkbBook();
    // A toolbar button by its key.
    void Toolbar1_ButtonClick(const QString& key);

    QString Year() const;
    bool EntryAllowed() const { return entryAllowed_; }
    bool NewBook() const { return newBook_; }
    QString CurrentPath() const { return currentPath_; }
    CellView* Cell1() const { return cell1_; }
    QAction* Button(const QString& key) const;
    QTreeWidget* MSGUnit() const { return msgUnit_; }
    QTreeWidget* MSGXjUnit() const { return msgXjUnit_; }
    QComboBox* CboYear() const { return cboYear_; }
    QComboBox* CboType() const { return cboType_; }
    QTabWidget* STbUnit() const { return stbUnit_; }

protected:
    void reject() override;

private:
    bool modified() const;
    bool refuseWhileModified();
    QString currentKey(const QTreeWidget* grid) const;
    void openRow(const QTreeWidget* grid);
    void fillGrid(QTreeWidget* grid, const QList<struct ZcqkbUnitRow>& rows);
    void CboYear_Click();
    void CboType_Click();
    void STbUnit_Click(int previousTab);
    void undo();
    void sum();
    void receive();
    bool editRequest(int kind);
    void finishLoad();

    QToolBar* toolbar_;
    QSplitter* splitter_;
    QTabWidget* stbUnit_;
    QTreeWidget* msgUnit_;
    QTreeWidget* msgXjUnit_;
    QComboBox* cboYear_;
    QComboBox* cboType_;
    CellView* cell1_;
    QString cellTag_, yearTag_, typeTag_, unitTag_, tabTag_;
    QString currentPath_;
    bool newBook_ = false;
    bool entryAllowed_ = false;
    int rememberedSheet_ = 0;
    int previousYear_ = 0;
    int previousTab_ = 0;
    int logId_ = -1;
};

}  // namespace zcgl
