#include "platform/PasswordBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>

namespace zcgl {

namespace {

// The application's style, except that a password shows as stars and no character is
// left readable for a moment after it is typed.
class StarMaskStyle : public QProxyStyle {
public:
    StarMaskStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void MakePasswordBox(QLineEdit* box, int maxLength)
{
    auto* style = new StarMaskStyle;
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(maxLength);
}

}  // namespace zcgl
