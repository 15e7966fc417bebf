#pragma once

class QString;
class QWidget;

namespace zcgl {

// The program's entry: the start-up sequence of the program in programDir (the folder of
// its config.ini). Returns the exit code.
int Main(const QString& programDir);

// The first sign-in, shown modally. Unless it passed the program ends: after a cancel
// (the window has closed the system database), or after the system database failed while
// the window loaded (the reason has been shown and the database is closed). The window
// belongs to `over` (the splash), so it stands in front of it with the focus.
enum class LoginOutcome { Passed, Cancelled, Failed };
LoginOutcome FirstSignIn(QWidget* over = nullptr);

}  // namespace zcgl
