#pragma once
#include "RecordingSurface.h"

namespace zcgl {

// A recording surface whose text metrics are fixed, so that positions can be worked out
// by hand: a line of text is as high as its point size in twips (20 a point: 12 points
// 240), a character of code 256 or more is as wide as that, any other character half
// as wide. Every font name is accepted but those set by RejectFontName.
class FixedMetricSurface : public RecordingSurface {
public:
    QSizeF MeasureText(const QString& text) const override;
    QVector<double> PrefixWidths(const QString& text) const override;
    bool AcceptsFontName(const QString& name) const override;
    void RejectFontName(const QString& name) { rejected_ << name; }
    // Measurements made so far, for tests of how often the engine measures.
    int Measurements() const { return measurements_; }

    // Test helpers over the recorded pages (0-based page index).
    std::vector<SurfaceOp> Texts(int page) const;
    std::vector<SurfaceOp> Lines(int page) const;
    // The first text op on the page equal to text; nullptr when none.
    const SurfaceOp* FindText(int page, const QString& text) const;

private:
    QStringList rejected_;
    mutable int measurements_ = 0;
};

}  // namespace zcgl
