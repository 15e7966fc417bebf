#pragma once
#include <QDialog>
#include <QPoint>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zcgl {

// "卡片说明文件": the picture files of one card, one at a time; for the own unit's cards they
// can be added, replaced and deleted.
class FrmImage : public QDialog {
    Q_OBJECT
public:
    explicit FrmImage(QWidget* parent = nullptr);

    bool IsReadOnly = false;

    // Lists the card's pictures and shows the window modally.
    void StartWin(bool ifCard, const QString& unitCode, const QString& cardId);
    // The starter: {IfCard, UnitCode, CardId, IsReadOnly}.
    static void Start(const QVariantList& args);
    // StartWin's work short of showing the window.
    void Prepare(bool ifCard, const QString& unitCode, const QString& cardId);

    void cmdAddImage_Click();
    void Command2_Click();
    void Command1_Click();
    void CmdHome_Click();
    void CmdUp_Click();
    void CmdDown_Click();
    void CmdEnd_Click();

    const QStringList& Pictures() const { return VfgNo; }
    int Position() const { return pos_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowImage();
    void Check1_Click();
    void placeImage(int rightGap);
    std::optional<QString> choosePicture();

    bool IfCard = true;
    QString UnitCode, CardId;
    QStringList otherIds_;
    QStringList VfgNo;
    int pos_ = -1;
    QPoint dragFrom_;
    bool dragging_ = false;

    QWidget* Toolbar1;
    QPushButton *cmdAddImage, *Command2, *Command1, *Command3;
    QPushButton *CmdHome, *CmdUp, *CmdDown, *CmdEnd;
    QCheckBox* Check1;
    QLabel* LblNo;
    QLabel* Image1;
};

}  // namespace zcgl
