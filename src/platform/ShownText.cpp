/*
 * Cuts a cell's text to what could fit in its rectangle before the style lays it out and draws it.
 */
#include "platform/ShownText.h"

#include <QApplication>
#include <QStyle>
#include <algorithm>

namespace zcgl {

QString ShownPart(const QString& text, int width, int lines)
{
    // One character more than the pixels on each line: width 100 and 2 lines keep up to 202
    // characters.
    const qsizetype shown = qsizetype(std::max(width, 0) + 1) * std::max(lines, 1);
    if (text.size() <= shown)
        return text;
    // Cutting between the halves of a surrogate pair would leave a broken character, so the second
    // half is kept too.
    const qsizetype end = text[shown - 1].isHighSurrogate() ? shown + 1 : shown;
    return text.left(end) + QChar(0x2026);
}

void ShownTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Another elision shows the text's end, which a cut would lose.
    if (cell.textElideMode == Qt::ElideRight)
        cell.text = ShownPart(cell.text, cell.rect.width(), cell.rect.height() / std::max(1, cell.fontMetrics.lineSpacing()) + 1);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
}

}  // namespace zcgl
