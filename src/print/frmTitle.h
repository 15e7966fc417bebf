#pragma once
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zcgl {

// The three title lines printed above the report's table, each a left, centre and right
// part, read from and stored in the report's format row. A line is stored as its parts
// joined by commas, so the left and centre parts take no comma; the right part may hold
// any, as everything after the second comma is read back as the right part.
class frmTitle : public QDialog {
    Q_OBJECT
public:
    explicit frmTitle(QWidget* parent = nullptr);

    void GetTitleRecord();
    // false (after a message) when the row could not be saved; nothing has changed then.
    bool SaveTitleRecord();
    bool GetSetup();

    std::array<QLineEdit*, 3> TxtTitle1, TxtTitle2, TxtTitle3;
    QPushButton* CmdOk;
    QPushButton* CmdCancel;
    QPushButton* CmdHelp;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::array<QLineEdit*, 3>& Line(int k);
    void CmdHelp_Click();
};

}  // namespace zcgl
