/*
 * Creates the application object before Main runs and returns Main's result as the exit code.
 */
#include "platform/Application.h"

#include "app/Main.h"

int main(int argc, char** argv)
{
    zcgl::Application app(argc, argv);
    return zcgl::Main(QCoreApplication::applicationDirPath());
}
