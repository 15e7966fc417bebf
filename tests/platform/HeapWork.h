#pragma once
// The heap work a piece of code does on this thread: blocks asked for and their bytes. Unlike
// its time, a busy machine cannot change it.
#include <cstddef>
#include <functional>

namespace zcgl::test {

struct HeapWork {
    size_t blocks = 0;
    size_t bytes = 0;
};

HeapWork HeapWorkOf(const std::function<void()>& work);

}  // namespace zcgl::test
