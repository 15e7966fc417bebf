#pragma once
#include <QFont>
#include <QLinearGradient>

namespace zcgl {

// The program's own look, shared by the splash, the main window and the About box.
inline QLinearGradient BrandGradient(const QPointF& from, const QPointF& to)
{
    QLinearGradient g(from, to);
    g.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    g.setColorAt(1, QColor(0x0b, 0x7a, 0x75));
    return g;
}

inline QFont TitleFont(int pixelSize, bool bold = true)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

}  // namespace zcgl
