#pragma once
#include <QString>
#include <optional>

namespace zcgl::test {

// True while this test process runs on a real display (the xcb platform), as the child that
// RunUnderWindowManager starts does.
bool OnRealDisplay();

struct WindowManagerRun {
    int exitCode = -1;
    QString output;   // stdout and stderr of the run, to show when it failed
};

// Runs the tests of this binary that `filter` names (gtest's filter) again, in a child on a
// virtual X display of its own, 1280×1000 pixels, with a light window manager, where window
// activation and placement are the window manager's as on a user's screen. The child has 240
// seconds. nullopt when the X server (Xvfb) or a window manager is not installed.
std::optional<WindowManagerRun> RunUnderWindowManager(const QString& filter);

}  // namespace zcgl::test
