#pragma once
#include <QDialog>
#include <array>
#include <memory>

#include "print/PageSettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace zcgl {

class FlexGrid;
class PrintSurface;

// Page setup of the report being printed: paper, orientation, scale, margins and centring
// with a miniature of the page; the page header and footer; the printed columns, their
// widths and the title columns. OK checks everything against the chosen paper first and
// then stores it; Cancel changes nothing. What it shows lives in Settings.
class frmPSetup : public QDialog {
    Q_OBJECT
public:
    // measure: the print dialog's print surface; without one, the loaded print dialog's.
    explicit frmPSetup(PrintSurface* measure = nullptr, QWidget* parent = nullptr);
    ~frmPSetup() override;

    PageSettings Settings;

    void Init();
    void Init_text();
    void Init_Printer();
    void Init_Pic();
    void SetHand();
    void ClearHand();
    void Init_WorkTable();
    void CmbYMJ_Click(int index);

    void ts1_Click(int index);
    void PaperCombo_Click(int index);
    void OpnOrient_Click(int index);
    void ChkHMid_Click();
    void ChkVMid_Click();
    void TxtPParam_GotFocus(int index);
    // Leaving a box: the range guard (a message and the opening value back) or its line moves.
    void TxtPParam_LostFocus(int index);
    // False when boxes 1 to 6 are in range; else the first one out of range gets its opening
    // value back, the message is shown, and true.
    bool GuardDistances(const QString& text);
    void ChkTitle_Click();
    void TxtTitleEnd_LostFocus();
    void CmdAll_Click();
    void CmdClear_Click();
    void CmdTitle_Click();
    void CmdFont_Click();
    void CmdOk_Click();
    void CmdHelp_Click();

    QTabBar* ts1;
    std::array<QWidget*, 4> Picture1{};   // 1..3
    QPushButton* CmdOk;
    QPushButton* CmdCancel;
    QPushButton* CmdHelp;

    // "打印设置"
    QComboBox* PaperCombo;
    std::array<QRadioButton*, 2> OpnOrient;
    std::array<QWidget*, 2> ImgOrient;
    QGroupBox* Frame3;
    QWidget* PicBox;
    QWidget* PicPaper;
    QWidget* TableImage;
    std::array<QWidget*, 2> LineYP, LineXP, LineYMJYP, LineYB, LineXB, LineYMJYB;
    std::array<QWidget*, 2> ImageY, ImageX;
    std::array<QLineEdit*, 7> TxtPParam;
    QCheckBox* ChkHMid;
    QCheckBox* ChkVMid;

    // "页眉/页脚"
    std::array<QComboBox*, 2> CmbYMJ;
    std::array<QWidget*, 2> Picture2;
    std::array<QLabel*, 6> Label2;
    std::array<QPushButton*, 2> CmdSetFont;

    // "工作表"
    FlexGrid* WidDT;
    QListWidget* LstItem;
    QPushButton* CmdAll;
    QPushButton* CmdClear;
    QPushButton* CmdTitle;
    QPushButton* CmdFont;
    QCheckBox* ChkTitle;
    QLineEdit* TxtTitleStart;
    QLineEdit* TxtTitleEnd;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPrintPage(QWidget* page);
    void BuildHeadFootPage(QWidget* page);
    void BuildWorkPage(QWidget* page);
    void ShowColumns();
    void ShowTitleBoxes();
    void PlaceLine(int box);
    void PlaceArrows(int box);
    void PlaceTable();
    void EndGridEdit();
    void ShowFault(const PageFault& fault);
    int LineTwinOffset(int box) const;

    std::unique_ptr<PrintSurface> ownSurface_;
    PrintSurface* surface_;
    PageSettings::Miniature paper_;
    int paperLeft_ = 0, paperTop_ = 0;
    bool syncing_ = false;
    bool validating_ = false;
    bool leftCheckDue_ = false;   // a box was left and its check is still to run
};

}  // namespace zcgl
