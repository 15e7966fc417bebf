#pragma once
#include <QAbstractScrollArea>

#include "platform/RecordingSurface.h"

namespace zcgl {

// The preview control: draws the recorded pages onto the screen one at a time, at the
// surface's zoom, on a grey desk with scroll bars when the page is larger than the view.
class SurfacePreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SurfacePreview(QWidget* parent = nullptr);

    RecordingSurface& Surface() { return surface_; }
    int Zoom() const { return surface_.Zoom(); }
    void SetZoom(int percent);
    // 1-based among the recorded pages.
    int PreviewPage() const { return surface_.PreviewPage(); }
    void SetPreviewPage(int page);
    // The page's size on screen, pixels.
    QSize PageSizePixels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBars();
    RecordingSurface surface_;
};

}  // namespace zcgl
