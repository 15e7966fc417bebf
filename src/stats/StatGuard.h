#pragma once
#include <functional>

namespace zcgl::stats {

// Runs one step of a statistics window; a database error is shown and ends the step.
// False when it failed.
bool RunShown(const std::function<void()>& work);

// The busy mark of a window's own fills: set for the holder's lifetime, then as it was.
struct BusyMark {
    explicit BusyMark(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~BusyMark() { flag_ = was_; }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;
    bool& flag_;
    bool was_;
};

}  // namespace zcgl::stats
