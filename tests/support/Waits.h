#pragma once
// A wait on an event ends when the event comes; one that never comes is ended by the test's
// own time limit (CTest's), never by a clock of the test's, which a busy machine would beat.
namespace zcgl::test {

inline constexpr int UntilTheTestsLimit = 24 * 3600 * 1000;

}  // namespace zcgl::test
