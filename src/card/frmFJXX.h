#pragma once
#include <QDialog>
#include <QList>

#include "card/ExtraFields.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace zcgl {

// "附加信息": one label and one box per user-defined card item; the card editor fills the
// boxes and writes them with the card.
class frmFJXX : public QDialog {
    Q_OBJECT
public:
    explicit frmFJXX(QWidget* parent = nullptr);

    int fix_card_fields = 0;
    int att_fields = 0;
    bool editstate = false;
    bool Modified = false;
    bool IsReadOnly = false;

    // Lays the rows out for the items; the boxes start empty.
    void SetItems(const std::vector<ExtraItem>& items);
    const std::vector<ExtraItem>& Items() const { return items_; }
    QStringList Values() const;
    void SetValues(const QStringList& values);   // clears Modified

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void vsc_field_Change(int value);
    void txtfield_Change(int index);
    void cmdClose_Click();

    std::vector<ExtraItem> items_;
    QWidget* picfield;
    QList<QLabel*> lblfield;
    QList<QLineEdit*> txtfield;
    QScrollBar* vsc_field;
    QPushButton* cmdClose;
    bool filling_ = false;
    int rowPitch_ = 0;   // pixels from one row to the next
};

}  // namespace zcgl
