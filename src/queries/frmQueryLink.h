#pragma once
#include <QDialog>
#include <QHash>
#include <array>

#include "queries/QueryLink.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zcgl {

// "查询条件": up to six condition lines over a bill key's field catalogue, with brackets and
// connectives, made into one WHERE condition; named schemes of the lines are kept in Querys.
// The caller reads blnOk and strSqlLink after the dialog closed.
class frmQueryLink : public QDialog {
    Q_OBJECT
public:
    explicit frmQueryLink(const QString& bill, QWidget* parent = nullptr);

    QString strBill;
    bool blnOk = false;
    QString strSqlLink;

    void LoadBjz(int line);
    QString GenSqlAll(int line);
    QueryLine Line(int line) const;

    // Events.
    void cmbBjnr_Click(int line);
    void cmbBjz_Click(int line);
    void cmdSure_Click();
    void cmdCancle_Click();
    void cmdClear_Click();
    void cmdSave_Click();
    void txtQueryName_Enter();
    void cmdDelete_Click();
    void cmbQueryName_Click();

    QComboBox* cmbLjgx[6];
    QComboBox* cmbYxj[7];   // 6: the closing list below the lines
    QComboBox* cmbBjnr[6];
    QComboBox* cmbBjgx[6];
    QLineEdit* txtBjz[6];
    QComboBox* cmbBjz[6];
    QComboBox* cmbQueryName;
    QLineEdit* txtQueryName;
    QPushButton *cmdSave, *cmdDelete, *cmdClear, *cmdSure, *cmdCancle;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum Part { Connective, Bracket, Field, Comparison, Text, Value, Closing, SchemeName, NameBox };
    void LoadQueryNames(const QString& bill);
    void InitConnectives();
    void FillComparisons(int line, FieldKind kind);
    void ResetLineEnabling();
    void openNextLine(int line, bool chooseAnd);
    void focusNext(int line);
    void hideNameBox();
    void clearLine(int line);
    bool nullTest(int line) const;
    bool usesList(int line) const;
    void onFocus(Part part, int line);
    bool onEnter(Part part, int line);

    std::vector<QueryField> fields_;
    std::array<QList<ComparisonItem>, 6> comparisons_;
    std::array<std::vector<ValueItem>, 6> values_;
    QHash<QObject*, std::pair<Part, int>> parts_;
    bool fillingNames_ = false;
};

}  // namespace zcgl
