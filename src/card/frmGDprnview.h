#pragma once
#include <QDialog>
#include <QPointer>

class QToolBar;

namespace zcgl {

class PrintSurface;
class SurfacePreview;

// "固定资产卡片打印预览": a card face laid out on a panel of another window, drawn as a
// print preview. The panel to draw is set in PicCard before the window is shown.
class frmGDprnview : public QDialog {
    Q_OBJECT
public:
    explicit frmGDprnview(QWidget* parent = nullptr);

    // Draws PicCard's frame and the labels, texts, combo texts and lines of every control of
    // its window whose container carries PicCard's "Tag", shifted by the offsets (twips).
    static void DrawCard(QWidget* PicCard, PrintSurface& vsPrinter, qint16 iOffsetX, qint16 iOffsetY,
                         const QString& strTitle, bool bUnderLine);

    QPointer<QWidget> PicCard;
    SurfacePreview* vsPrinter;
    QToolBar* Toolbar1;

    void Form_Load();
    void Toolbar1_ButtonClick(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool loaded_ = false;
};

}  // namespace zcgl
