#pragma once
#include <QDialog>
#include <array>
#include <memory>

#include "print/PrnEngine.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zcgl {

class PrintSurface;

// Row height and font settings of the report being printed: the fonts of the three title
// lines, the column heading and the body, and the body and heading row heights. OK puts
// them into the running print and saves them in the report's format row.
class frmSPFont : public QDialog {
    Q_OBJECT
public:
    // measure: the print dialog's surface, whose current font the row height is checked
    // against; without one the body font measures on a surface of the dialog's own.
    explicit frmSPFont(PrintSurface* measure = nullptr, QWidget* parent = nullptr);
    ~frmSPFont() override;

    void Init_Font();
    void Init_RowHei();
    bool TestRowHei();
    // Saves the settings and then moves them into the engine state; false (after a
    // message) when the save failed, and then nothing has changed.
    bool GetSetup();
    bool SavePrnRecord();

    void listfont_Click();
    void chk_Click(QCheckBox* box);
    void CmdSetFont_Click();
    void OptRowHei_Click(int index);
    void OptTabHei_Click(int index);
    void CmdOK_Click();
    void CmdHelp_Click();

    // The working copy of the five font sets, indexed like listfont.
    const std::array<PrnFontSet, 5>& WorkingFonts() const { return fonts_; }

    QListWidget* listfont;
    QLineEdit* TxtFontName;
    QLineEdit* TxtFontSize;
    QCheckBox* chkBold;
    QCheckBox* chkItalic;
    QCheckBox* ChkUnLine;
    QLabel* TxtFontShow;
    QPushButton* CmdSetFont;
    std::array<QRadioButton*, 2> OptRowHei;
    QLineEdit* TxtRowHei;
    std::array<QRadioButton*, 2> OptTabHei;
    QLineEdit* TxtTabHei;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
    QPushButton* CmdHelp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFontSet();
    void SetHeightBox(QLineEdit* box, bool custom, double cm);
    int CurrentSet() const;

    std::unique_ptr<PrintSurface> ownSurface_;
    PrintSurface* measure_;
    std::array<PrnFontSet, 5> fonts_;
    double rowCm_ = 0, headCm_ = 0;
};

}  // namespace zcgl
