/*
 * Places and names controls whose forms are measured in twips. Each placement sets the rounded
 * pixel geometry and also stores the exact twips as a property of the widget. TwipsGeometry reads
 * that property back, so a measure survives the rounding as long as nothing else has moved or
 * resized the control.
 */
#include "platform/Twips.h"
#include "platform/TwipsGeometry.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace zcgl {

void PlaceTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
    // Pixels alone would lose the measure: 100 twips become 7 pixels, which read back as 105.
    w->setProperty("twipsGeometry", QRect(left, top, width, height));
}

QRect TwipsGeometry(const QWidget* w)
{
    const QRect placed = w->property("twipsGeometry").toRect();
    const QRect g = w->geometry();
    // The stored twips count only if they still round to the present geometry; after a layout or
    // the user has moved the control they are stale.
    if (!placed.isNull() && QRect(Px(placed.x()), Px(placed.y()), Px(placed.width()), Px(placed.height())) == g)
        return placed;
    return QRect(TwipsOf(g.x()), TwipsOf(g.y()), TwipsOf(g.width()), TwipsOf(g.height()));
}

void PlaceControl(QWidget* w, QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    // The parent comes first, because a new parent resets the position to (0, 0). It also hides
    // the widget until it is shown again.
    w->setParent(parent);
    NameControl(w, name);
    PlaceTwips(w, left, top, width, height);
}

QString ControlName(const QString& name, int index)
{
    // A negative index means the control is not part of an array.
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& text, std::function<void()> slot)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, std::move(slot));
    return a;
}

void NameControl(QObject* o, const QString& name, int index) { o->setObjectName(ControlName(name, index)); }

}  // namespace zcgl

namespace zcgl {

void PlaceCaptionedControls(QWidget* parent, std::initializer_list<CaptionedControl> rows, const CaptionColumn& at)
{
    int top = at.top;
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromUtf8(row.caption), parent);
        // The caption is 300 twips high, centred on the row and 15 lower: in a row of 330 it
        // starts 30 below the top.
        PlaceTwips(label, at.captionLeft, top + (at.height - 300) / 2 + 15, at.captionWidth, 300);
        PlaceControl(row.control, parent, QString::fromUtf8(row.name), at.controlLeft, top, at.controlWidth, at.height);
        top += at.pitch;
    }
}

}  // namespace zcgl
