#pragma once
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

namespace zcgl {
class DialogHandler;
}

namespace zcgl::test {

// Lets the program's message boxes show as a user meets them, instead of the scripted answers,
// and answers each once it is up: its text and owner are recorded, then `answer` closes it.
// The scripted answers are back when it goes.
class RealBoxes {
public:
    explicit RealBoxes(std::function<void(QMessageBox*)> answer);
    ~RealBoxes();
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    QStringList texts;
    std::vector<QWidget*> owners;

private:
    DialogHandler* scripted_;
    QTimer poll_;
    QPointer<QMessageBox> last_;
};

// What a window manager does when a box closes: the keys go to `window` (at once offscreen, on
// its own time on a real display).
void KeysMoveTo(QWidget* window);

}  // namespace zcgl::test
