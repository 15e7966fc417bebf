#pragma once

namespace zcgl::test {

// Watches every connection the test process opens: a row of a books table written by the
// program outside WriteBooks fails the running test, naming the statement's place in the
// source. A test's own rows, set up around the program, are let through.
void WatchBooksWrites();

// While it lives, the tests' own writes are watched as the program's are: to try the watch.
class WatchingTheTestsToo {
public:
    WatchingTheTestsToo();
    ~WatchingTheTestsToo();
    WatchingTheTestsToo(const WatchingTheTestsToo&) = delete;
    WatchingTheTestsToo& operator=(const WatchingTheTestsToo&) = delete;
};

}  // namespace zcgl::test
