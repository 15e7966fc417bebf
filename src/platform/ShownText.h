#pragma once
#include <QStyledItemDelegate>

namespace zcgl {

// The part of a text a cell `width` pixels wide and `lines` lines high can show, marked "…"
// where it was cut: no character that shows is narrower than a pixel, so no more than
// `width` of them fit on a line.
QString ShownPart(const QString& text, int width, int lines);

// Paints a cell's text only as far as the cell shows it, so a long text costs a cell's worth
// of characters to paint, not the text's; what shows is the same.
class ShownTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zcgl
