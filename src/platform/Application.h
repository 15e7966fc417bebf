#pragma once
#include <QApplication>

namespace zcgl {

// The program's application object. A database error that no window handled would end
// the program without a word; here it is shown with the common fallback message and the
// program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zcgl
