#pragma once
#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace zcgl {

// Forms are laid out in twips as they were drawn; 15 twips make a pixel.
constexpr int TwipsPerPixel = 15;
constexpr int Px(int twips) { return (twips + (twips >= 0 ? TwipsPerPixel / 2 : -TwipsPerPixel / 2)) / TwipsPerPixel; }
constexpr int TwipsOf(int pixels) { return pixels * TwipsPerPixel; }

void PlaceTwips(QWidget* w, int left, int top, int width, int height);
// Puts a control on its container under its name, at its place in twips.
void PlaceControl(QWidget* w, QWidget* parent, const QString& name, int left, int top, int width, int height);

// Controls carry their form's names ("txtPassword"; an array element "Text1(3)"), so
// tests and the locking routines find them by name.
void NameControl(QObject* o, const QString& name, int index = -1);
QString ControlName(const QString& name, int index);
// A menu item under its name, calling `slot`.
QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& text, std::function<void()> slot);

}  // namespace zcgl

namespace zcgl {

// A column of captioned controls, as the small dialogs draw them: each caption left of
// its control, one row every `pitch` twips from `top`.
struct CaptionedControl {
    const char* caption;
    QWidget* control;
    const char* name;
};
struct CaptionColumn {
    int captionLeft, captionWidth, controlLeft, controlWidth, top, pitch;
    int height = 330;
};
void PlaceCaptionedControls(QWidget* parent, std::initializer_list<CaptionedControl> rows, const CaptionColumn& at);

}  // namespace zcgl
