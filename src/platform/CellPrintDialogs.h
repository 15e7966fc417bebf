#pragma once
#include <QDialog>

#include "platform/CellWorkbook.h"
#include "platform/RecordingSurface.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace zcgl {

// The report-cell component's own print preview: the pages of one sheet as they will print,
// page by page, at a chosen zoom, with a print button.
class CellPreviewDialog : public QDialog {
    Q_OBJECT
public:
    CellPreviewDialog(const CellWorkbook& book, int sheet, QWidget* parent = nullptr);
    ~CellPreviewDialog() override;

    const RecordingSurface& Surface() const { return surface_; }
    int PageCount() const { return surface_.RecordedPages(); }
    int CurrentPage() const { return page_; }   // 1-based
    void ShowPage(int page);
    int Zoom() const { return zoom_; }
    void SetZoom(int percent);
    // The recorded pages on the program's printer; false (after a message) when it failed.
    bool PrintPages();

private:
    class PageView;
    void updateState();

    RecordingSurface surface_;
    PageView* view_;
    QScrollArea* scroll_;
    QLabel* pageLabel_;
    QComboBox* zoomBox_;
    int page_ = 1;
    int zoom_ = 75;
};

// The report-cell component's page setup: paper, orientation, margins, centring, scale and
// the rows repeated at the top and bottom of every page, of one sheet.
class CellPageSetupDialog : public QDialog {
    Q_OBJECT
public:
    CellPageSetupDialog(const CellWorkbook::Page& page, int sheetRows, QWidget* parent = nullptr);
    CellWorkbook::Page Value() const;

    QComboBox* Paper() const { return paper_; }
    QRadioButton* Landscape() const { return landscape_; }
    QDoubleSpinBox* Margin(int edge) const { return margins_[edge]; }   // left, top, right, bottom
    QCheckBox* Centre() const { return centre_; }
    QSpinBox* Scale() const { return scale_; }
    QSpinBox* RepeatRow(int which) const { return repeat_[which]; }   // top first, last, bottom first, last

private:
    CellWorkbook::Page page_;
    QComboBox* paper_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    bool orientationChosen_ = false;
    QDoubleSpinBox* margins_[4];
    QCheckBox* centre_;
    QSpinBox* scale_;
    QSpinBox* repeat_[4];
};

// Shows the preview of a sheet, modally.
void PreviewCellSheet(const CellWorkbook& book, int sheet, QWidget* parent = nullptr);
// Shows the page setup of a sheet, modally; true when its settings were changed.
bool CellPageSetup(CellWorkbook& book, int sheet, QWidget* parent = nullptr);

}  // namespace zcgl
