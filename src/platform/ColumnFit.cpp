/*
 * Measures texts for a column's width by growing prefixes, remembering texts already taken and
 * stopping at the limit.
 */
#include "platform/ColumnFit.h"

#include <algorithm>

namespace zcgl {

// The first piece is about as many average characters as fill the column, at least 16: a limit of
// 200 with an average of 7 gives 29.
ColumnFit::ColumnFit(const QFont& font, int most)
    : metrics_(font), most_(std::max(most, 0)),
      piece_(std::max(16, most_ / std::max(1, metrics_.averageCharWidth()) + 1))   // a column's worth
{
}

bool ColumnFit::Take(const QString& text)
{
    if (width_ >= most_)
        return false;
    if (!text.isEmpty() && !taken_.contains(text)) {
        taken_.insert(text);
        width_ = std::max(width_, Measure(text));
    }
    return width_ < most_;
}

int ColumnFit::Measure(const QString& text) const
{
    for (qsizetype piece = piece_;; piece *= 2) {
        qsizetype end = std::min(piece, text.size());
        // The cut must not split a surrogate pair, so it moves one unit on.
        if (end < text.size() && text[end - 1].isHighSurrogate())
            ++end;
        const QString part = text.left(end);
        const int width = part.contains(u'\n') ? metrics_.boundingRect(QRect(), Qt::AlignLeft, part).width()
                                               : metrics_.horizontalAdvance(part);
        if (width >= most_)
            return most_;
        if (end == text.size())
            return width;
        // No character that shows is narrower than a pixel.
        if (end >= most_)
            return most_;
    }
}

}  // namespace zcgl
