#pragma once
#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QMenuBar;
class QToolBar;

namespace zcgl {

class DataTable;

// "固定资产查询结果": the cards that meet a condition text, one row each, with the totals
// row and their number; a card opens read-only in the card editor.
class frmGdQr1 : public QDialog {
    Q_OBJECT
public:
    explicit frmGdQr1(QWidget* parent = nullptr);
    ~frmGdQr1() override;

    // Fills the list for the condition text and shows the window modally until it closes.
    static void StartForm(const QString& strSqlWhere);

    void LoadCardQuery(const QString& where);
    void ShowCard();
    void QueryAgain();
    void Toolbar1_ButtonClick(const QString& key);
    int CardCount() const { return count_; }

    DataTable* dt1;
    QLabel* lblTitle;
    QToolBar* Toolbar1;
    QString RowCardCode, RowCard;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void takeCurrentRow();

    QMenuBar* menuBar_;
    int logId_ = -1;
    int count_ = 0;
};

}  // namespace zcgl
