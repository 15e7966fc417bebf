#include "platform/Twips.h"

#include <QWidget>

namespace zcgl {

void PlaceTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QString ControlName(const QString& name, int index)
{
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

void NameControl(QObject* o, const QString& name, int index) { o->setObjectName(ControlName(name, index)); }

}  // namespace zcgl
