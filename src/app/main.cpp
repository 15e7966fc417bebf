#include <QApplication>

#include "shell/main/Main.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zcgl"));
    QApplication::setApplicationDisplayName(QStringLiteral("资产管理"));
    return zcgl::Main();
}
