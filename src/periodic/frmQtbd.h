#pragma once
#include <QWidget>

#include "common/WindowMonth.h"
#include "platform/EditModel.h"
#include "periodic/OtherChanges.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace zcgl {

class DateW;

// "固定资产其它变动": enters one value increase, value decrease or transfer of a card at a
// time and shows stored ones. One instance, modeless; only the change list starts it.
class frmQtbd : public QWidget {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static frmQtbd* Loaded();
    // The open window, loaded first when there is none.
    static frmQtbd& Instance();
    ~frmQtbd() override;

    // Arranges the window for "qa", "qd" or "qm"; with PickedCode empty it begins a new
    // change with its buttons and inputs enabled.
    void Start_Form(const QString& kind);
    bool CheckData();
    // Enables editing when the shown change lies in an open month and is still the card's
    // latest value change, depreciation row or transfer.
    void GetEnable();
    void SetLoadSec() { loading_ = false; }
    // What a double click in the change list does: the stored change of the list row,
    // read-only unless GetEnable allows editing.
    void ShowListedChange(const QString& kind, const QStringList& row);

    void NewChange();
    void Save();
    void ShowChangeRecord(ChangeStep step);
    void cmdKpbh_Click();
    void cmdBdhbm_Click();
    // Reads the card of the card box; false (after its message) when there is none.
    bool LookupCard();
    // The card's fields and its department and value before the change.
    void ShowCard(const CardForChange& read);
    void txtBdje_Change();

    QToolBar* tlbQtbd;
    QAction* tbFirst;
    QAction* tbPrevious;
    QAction* tbNext;
    QAction* tbLast;
    QAction* tbDivider;   // the one before 增加
    QAction* tbAdd;
    QAction* tbSave;
    QAction* tbHelp;
    QAction* tbExit;
    QLabel* lblCaption;
    QLabel* lblBdje;
    QLineEdit* txtKpbh;
    QPushButton* cmdKpbh;
    QLineEdit* txtBddbh;
    DateW* dwBdrq;
    QLineEdit* txtKvelbh;
    QLineEdit* txtKvelmc;
    QLineEdit* txtGgxh;
    QLineEdit* txtKssyrq;
    QLineEdit* txtBdqyz;
    QLineEdit* txtBdje;
    QLineEdit* txtBdhyz;
    QLineEdit* txtBdqbm;
    QLineEdit* txtBdhbm;
    QPushButton* cmdBdhbm;
    QLineEdit* txtCfdd;
    QLineEdit* txtXCfdd;
    QLineEdit* txtBdyy;

    ChangeKind Kind() const { return kind_; }
    bool HoldsNewChange() const { return newEntry_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit frmQtbd(QWidget* parent = nullptr);
    void ArrangeForKind();
    void GetNextChangeNo();
    void UpdateChangeList(qint64 sno);
    void setInputsEnabled(bool on);
    ChangeEntry entry() const;
    QList<QWidget*> tagged(const QString& tag) const;

    ChangeKind kind_ = ChangeKind::ValueIncrease;
    QString funId_;
    int logId_ = -1;
    bool newEntry_ = false;
    bool loading_ = false;
    bool changed_ = false;
    QString card_;
    QString value_;
    QString dec_;
    QString dec0_;
    QString giverCode_;
    QString giverName_;
    QString receiverCode_;
    QString receiverName_;
    WindowMonth shownMonth_;   // taken again with each new change's date
    FieldEdits edits_;         // of the stored change shown, by ChangeEntry's field names
};

}  // namespace zcgl
