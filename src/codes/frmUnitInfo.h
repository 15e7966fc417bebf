#pragma once
#include <QDialog>
#include <QHash>
#include <QMap>
#include <array>

#include "codes/UnitCodeRules.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTabBar;
class QToolBar;

namespace zcgl {

class DataTable;

// "单位信息设置": the units of the own level and the subordinate units of the account set,
// added, changed and deleted under the unit code rules; a change of a unit is carried into
// the statistics tables.
class frmUnitInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmUnitInfo(QWidget* parent = nullptr);
    ~frmUnitInfo() override;

    // The lists' columns.
    enum Column { ColCode, ColName, ColManager, ColLevel, ColSelf, ColTraUnit, ColCategory, ColCount };
    enum List { OwnLevel = 0, Subordinate = 1 };

    void LoadUnits();
    // Offers to save the unit in the fields when it was changed, then shows the row.
    void AskSaveUnit(int list, int row);
    void SaveUnit();
    // The checks of the unit rules on the fields; the first failure is shown and focused.
    bool CheckUnitInput();

    void AddUnit();
    void ModifyUnit();
    void DeleteUnit();
    void ReplaceUnits();
    void PrintUnitList();
    void PreviewUnitList();
    void PrintSetup();
    void PrinterSetup();
    void SSTab1_Click();
    // Toolbar buttons by key, compared in lower case.
    void Toolbar1_ButtonClick(const QString& key);

    // The list on the selected tab.
    int ShownList() const;

    bool IsAdding = false;
    bool IsDirty = false;
    bool TrackChanges = false;
    QString BaseCode;
    QString CodePrefix;
    QString CodeSuffix;
    int LogId = -1;

    QMenuBar* menuBar;
    QMap<QString, QAction*> Menus;     // by caption
    QToolBar* Toolbar1;
    QMap<QString, QAction*> Buttons;   // by key in lower case
    QTabBar* SSTab1;
    std::array<DataTable*, 2> dtUnit{};
    QGroupBox* Frame1;
    QLineEdit* txtUnitCode;
    QLineEdit* txtUnitName;
    QLineEdit* txtManager;
    QLabel* LblUnitType;
    QComboBox* CboUnitType;
    QCheckBox* chkSelf;
    QPushButton* cmdSave;

protected:
    // Esc closes the window through its 退出.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildDetail(QWidget* body);
    void FillCategories();
    void ShowList(int list);
    void SetCommandsEnabled(bool enabled);
    void SetCurrentRow(int list, int row);
    void RowMoved(int list, int row);
    void SelectCategory(int category);
    int EditedRow() const;
    void FocusField(UnitField field);

    QString funId_;
    // The unit the fields show: its list and code as loaded, so a save writes that unit
    // whatever row the list has moved to.
    int editedList_ = -1;
    QString editedCode_;
    QByteArray editedStamp_;
    QHash<QString, QByteArray> stamps_;   // by code: each listed unit's row as loaded or saved
    bool moving_ = false;
};

}  // namespace zcgl
