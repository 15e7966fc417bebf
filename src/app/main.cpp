#include "platform/Application.h"

#include "app/Main.h"

int main(int argc, char** argv)
{
    zcgl::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zcgl"));
    QApplication::setApplicationDisplayName(QStringLiteral("资产管理"));
    return zcgl::Main();
}
