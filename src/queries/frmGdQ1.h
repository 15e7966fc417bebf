#pragma once
#include <QDialog>

#include "queries/CardQuery.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zcgl {

class DateW;

// "固定资产查询条件": describes a set of cards and hands it back as a condition text. Hidden,
// not closed, by OK and Cancel, so the next call shows the last conditions.
class frmGdQ1 : public QDialog {
    Q_OBJECT
    // Set by the card editor: the value-change option, which needs the change rows, is not offered.
    Q_PROPERTY(bool IsCard MEMBER IsCard)
public:
    explicit frmGdQ1(QWidget* parent = nullptr);

    // The loaded dialog, loaded on first use; Unload discards it (the next use starts afresh).
    static frmGdQ1* Default();
    static void Unload();

    // Shows the dialog modally; true with the condition text on OK, false (text kept) otherwise.
    bool GetWhere(QString& SqlWhere);
    CardQueryFields Fields() const;

    void Opt1_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdClear_Click();

    bool IsCard = false;
    bool Mv_ok = false;

    QComboBox *CboFixType, *cboDept, *CboZj, *cboUsed, *cboType;
    QLineEdit *TxtCardCode1, *TxtCardCode2, *TxtCard1, *TxtCard2, *TxtName, *TxtXh;
    QLineEdit *TxtUnit, *TxtUser, *TxtPlace, *TxtManager, *TxtOperator, *txtYZ1, *txtYZ2;
    DateW *DateW1, *DateW2, *DateW3, *DateW4, *txtdate1, *txtdate2;
    QRadioButton* Opt1[3];
    QLabel *lblType, *lblDate;
    QPushButton *cmdOK, *cmdCancel, *cmdClear;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    int option() const;

    QString where_;
    bool closedByBox_ = false;
};

}  // namespace zcgl
