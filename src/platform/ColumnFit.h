#pragma once
#include <QFontMetrics>
#include <QSet>
#include <QString>

namespace zcgl {

// The width a column needs to show its texts whole, in one font, up to a most. Each different
// text is measured once, and a long one only as far as it takes to reach the most: fitting a
// column costs its different texts, each a column's worth of characters at most, whatever
// their length. A text whose first `most` characters stay narrower than `most` pixels (marks
// of no width, many short lines) counts as reaching the most: wider rather than cut.
class ColumnFit {
public:
    ColumnFit(const QFont& font, int most);
    // Widens to the text's widest line; false once the width is at the most, which no
    // further text can change.
    bool Take(const QString& text);
    // The widest text taken, at most `most`; 0 before any.
    int Width() const { return width_; }
    // One text's width up to the most.
    int Measure(const QString& text) const;

private:
    QFontMetrics metrics_;
    int most_;
    qsizetype piece_;   // the characters measured first
    int width_ = 0;
    QSet<QString> taken_;
};

}  // namespace zcgl
