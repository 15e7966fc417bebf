#pragma once
#include <QString>

class QObject;
class QWidget;

namespace zcgl {

// Forms are laid out in twips as they were drawn; 15 twips make a pixel.
constexpr int TwipsPerPixel = 15;
constexpr int Px(int twips) { return (twips + (twips >= 0 ? TwipsPerPixel / 2 : -TwipsPerPixel / 2)) / TwipsPerPixel; }
constexpr int TwipsOf(int pixels) { return pixels * TwipsPerPixel; }

void PlaceTwips(QWidget* w, int left, int top, int width, int height);

// Controls carry their form's names ("txtPassword"; an array element "Text1(3)"), so
// tests and the locking routines find them by name.
void NameControl(QObject* o, const QString& name, int index = -1);
QString ControlName(const QString& name, int index);

}  // namespace zcgl
