#pragma once
#include <QDialog>
#include <QMap>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QProgressBar;
class QToolBar;

namespace zcgl {

class SurfacePreview;

// The print preview: renders the page range of the report the print dialog has loaded
// and shows it a page at a time, with navigation, zoom and printing of what it shows.
class frmBPrnView : public QDialog {
    Q_OBJECT
public:
    explicit frmBPrnView(QWidget* parent = nullptr);
    ~frmBPrnView() override;

    // The zoom at which a whole page of pw x ph fits a control of w x h (all twips).
    static int ShowZoomFor(double pw, double ph, double w, double h);
    int SetShowZoom() const;

    void Form_Activate();
    void CmbZoom_Click();
    // "First", "Prior", "Next", "Last", "Print", "Exit".
    void Toolbar1_ButtonClick(const QString& key);
    void vsPrinter_Error(int code);
    // Sends the rendered pages to a printer at the page setup's scale.
    void PrintDocument(QPrinter& printer);
    int CurrentPage() const { return currentPage_; }

    QWidget* CoolBar1;
    QToolBar* Toolbar1;
    QComboBox* CmbZoom;
    QWidget* StatusBar1;
    QProgressBar* ProgressBar1;
    SurfacePreview* vsPrinter;
    QMap<QString, QAction*> Buttons;
    QMap<QString, QLabel*> Panels;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void PlaceProgressBar();
    void SetNavigation(bool first, bool prior, bool next, bool last);

    int currentPage_ = 1;
    bool activated_ = false;
};

}  // namespace zcgl
