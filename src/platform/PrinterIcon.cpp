/*
 * Supplies a printer icon from the desktop theme, with a small picture painted in code as the
 * fallback.
 */
#include "platform/PrinterIcon.h"

#include <QPainter>
#include <QPixmap>

namespace zcgl {

namespace {

QPixmap drawnPrinter()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    // Painting order makes the depth: the body, from y 11, covers the lower end of this sheet,
    // which reaches 13, and the front sheet is then painted over the body's lower edge.
    p.drawRect(QRectF(9, 3, 14, 10));   // the paper fed in at the back
    p.setBrush(QColor(175, 178, 188));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10));   // the printed sheet coming out
    p.setPen(QPen(QColor(110, 110, 110), 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 170, 60));
    p.drawEllipse(QPointF(24.5, 15), 1.5, 1.5);
    return picture;
}

}  // namespace

QIcon PrinterIcon()
{
    // The fallback is an argument, so it is painted on each call, even when the theme has the
    // icon.
    return QIcon::fromTheme(QStringLiteral("document-print"), QIcon(drawnPrinter()));
}

}  // namespace zcgl
