#pragma once
#include <QString>

namespace zcgl::test {

// A home of the test process's own: HOME and the XDG config, data, cache and runtime folders
// point into a fresh folder, so no test reads or writes the user's files or another test
// process's. Made before the application object, which reads them; the child tasks a test
// starts inherit it. Removed at the end by the process that made it.
class OwnHome {
public:
    OwnHome();
    ~OwnHome();
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    QString path() const { return path_; }

private:
    QString path_;
    bool made_ = false;
};

}  // namespace zcgl::test
