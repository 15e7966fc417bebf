#pragma once
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace zcgl {

// The main window's pictures, drawn by the program itself: the 48 x 48 item pictures by
// name ("d-1-8", "D-8-1" ...; names compare without regard to case), the group button
// backgrounds and the window's background.
inline constexpr int ItemPictureSize = 48;
QPixmap ItemPicture(const QString& name);   // a null pixmap for an unknown name
QStringList ItemPictureNames();
QPixmap GroupButtonPicture(const QSize& size, bool selected);
QPixmap MainBackground(const QSize& size);

}  // namespace zcgl
