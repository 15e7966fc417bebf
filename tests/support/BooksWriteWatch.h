#pragma once

namespace zcgl::test {

// Every write of a books table a connection refuses (outside the books' guard, through an
// attached database, a schema change) fails the running test, naming the statement's place
// in the source, as the connection tells it (RefusedBooksWrites); the connection has refused
// it already. A test's own rows go through BooksSetUp.
void WatchBooksWrites();

// The refusals seen in this process, for a child task to end with a failure.
int BooksWritesRefused();

// While it lives, a refusal fails no test and is said nowhere: as the program runs, for a
// test of the refusal itself.
class BooksWritesUnwatched {
public:
    BooksWritesUnwatched();
    ~BooksWritesUnwatched();
    BooksWritesUnwatched(const BooksWritesUnwatched&) = delete;
    BooksWritesUnwatched& operator=(const BooksWritesUnwatched&) = delete;

private:
    bool watched_;
};

}  // namespace zcgl::test
