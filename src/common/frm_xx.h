#pragma once
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zcgl {

// The asset settings as the options window edits them.
struct AssetOptions {
    std::array<int, 6> levels{3, 2, 2, 2, 2, 2};   // class-code level lengths
    bool deprOn = false;
    int cycleMonths = 1;                           // depreciation allocation cycle
    bool manualNo = false;                         // asset numbers typed by hand
    int noType = 0;                                // 0 serial, 1 class + serial, 2 department + serial
    int noLen = 10;                                // digits of the serial
    int priceDecimals = 2;
    int qtyDecimals = 4;
    bool continuousAdd = false;
};

inline constexpr int MaxClassCodeLength = 15;

// The message a level box's text is refused with, empty when it is taken: an empty box,
// or six lengths adding up to more than 15.
QString ClassLevelFault(const QString& boxText, int total);
// The longest serial an asset number of the kind may have.
int SerialLenMax(int noType, int classTotal);
// "yyyy.m": the month of the next depreciation allocation seen from the current period.
QString NextAllocationMonth(const QString& curYear, const QString& curMonth, int cycleMonths);
// What a decimal-places box holds once left: its leading number, at most 8.
QString DecimalPlacesText(const QString& text);
// A depreciation-list row is marked to be computed again: the cycle must not change then.
bool DeprDueMarked();

enum class OptionsSave { Saved, SerialLenZero, Failed };
// Writes the options in one transaction on DataConn: the books count as set up, the
// settings row, the decimals and, when depreciation is switched, every class's method.
// Then the asset state in memory, the continuous-entry setting and the formats. Refusals
// and errors are shown here; Failed leaves the data as it was.
OptionsSave SaveAssetOptions(const AssetOptions& options);

// "选项": the asset settings of the open account set; a wizard of three pages while the
// asset books are not yet set up.
class frm_xx : public QDialog {
    Q_OBJECT
public:
    explicit frm_xx(QWidget* parent = nullptr);
    ~frm_xx() override;

    QTabWidget* SSTab1;
    // 基本信息
    QLabel* LblZWcode;
    QLabel* LblZWname;
    QLabel* Lblunit;
    QLabel* Lblcur;
    QLabel* Lblname;
    QLabel* LblYN;
    QLabel* LblMonth;
    // 折旧信息
    QCheckBox* Chkdec;
    QGroupBox* Frame2;
    QComboBox* Cbomonth;
    QLabel* LblZJmon;
    // 其它
    QGroupBox* Frame1;
    QLineEdit* txtunit;
    QLineEdit* txtnum;
    QCheckBox* ChIfConAdd;
    QGroupBox* Frame3;
    std::array<QLineEdit*, 6> Txt;   // Txt1, Txt2, Txt3, Txt4, txt5, Txt6
    QLabel* LblZ;
    QGroupBox* Frame4;
    QRadioButton* Opthand;
    QRadioButton* Optauto;
    QComboBox* cbonotype;
    QLineEdit* Txtnolen;
    QSpinBox* UpDown;

    QPushButton* cmdprev;
    QPushButton* cmdnext;
    QPushButton* CmdExit;
    QPushButton* CmdOK;
    QPushButton* CmdHelp;

    // The settings the controls hold.
    AssetOptions Options() const;

    void cmdnext_Click();
    void cmdprev_Click();
    void CmdOK_Click();
    void CmdHelp_Click();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void showPage(int page);
    void Chkdec_Click();
    void Cbomonth_Click();
    void cbonotype_Click();
    void optionChosen();
    void levelChanged(QLineEdit* box);
    int levelTotal() const;
    void setSerialLen(int length);
    void applySerialMax();
    void logOut();

    QString funId_;
    int logId_ = -1;
    bool readOnly_ = false;
    QString remembered_;   // a level or serial box's value before the current edit
};

}  // namespace zcgl
