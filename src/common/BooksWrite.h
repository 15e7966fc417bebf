#pragma once
#include <QString>
#include <functional>

#include "platform/BooksTables.h"
#include "platform/CodePlace.h"
#include "platform/DbError.h"

namespace zcgl {

// Several workstations write one data file. Every write of the books goes through WriteBooks:
// it begins the write transaction, takes the file's open month (RequireFilePeriod), runs the
// work, and commits. Whatever goes wrong is rolled back first and shown after, so no box
// ever waits while this workstation holds the write lock.
//
// The work re-reads inside the transaction what it depends on (the card's stored figures,
// department and stamp) and refuses by throwing WriteRefusal or RecordChangedError().
struct WriteRefusal {
    QString text;
    QString title;
};

enum class WriteResult {
    Written,
    PeriodMoved,   // another workstation closed or reopened a month; said once
    Refused,       // the work threw WriteRefusal; its text was shown
    Changed,       // a record changed or went since it was read (3197); said once
    Failed,        // any other database error, passed to onError after the roll back
};

// The month a write of the books is for: the open month, or the start month for a write of
// initial cards. Such a write is refused with closedText once the data file's open month is
// past the start month: no balance would hold its cards.
struct BooksMonth {
    bool start = false;
    QString closedText;
};
inline BooksMonth ForOpenMonth() { return {}; }
inline BooksMonth ForStartMonth(const QString& closedText) { return {true, closedText}; }
// The guard's refusal of a write for the start month (WriteRefusal with closedText) once the
// session's month is past it, for a window that asks before it writes (WindowMonth).
void RequireBooksMonth(const BooksMonth& month);

// Without onError a database error other than 3197 is rethrown after the roll back.
// Called inside another write (a nested call) the work joins it: nothing is shown there,
// and every fault passes to the outer call.
WriteResult WriteBooks(const BooksMonth& month, const std::function<void()>& work,
                       const std::function<void(const DbError&)>& onError = {},
                       CodePlace caller = CodePlace::current());
inline WriteResult WriteBooks(const std::function<void()>& work,
                              const std::function<void(const DbError&)>& onError = {},
                              CodePlace caller = CodePlace::current())
{
    return WriteBooks(ForOpenMonth(), work, onError, caller);
}

// Begins a routine that writes the books within its caller's WriteBooks (a window's part of
// a write its frame begins, a routine that joins the caller's transaction): error 5, a
// fault of the program, when no write of the books is open. Counts as a writer of its own.
void InBooksWrite(CodePlace caller = CodePlace::current());

// Told the place of each WriteBooks (and InBooksWrite) call as it begins, so that a test
// learns which writers of the books it reached. Never set in the program.
using BooksWriterSeen = void (*)(const CodePlace& caller);
extern BooksWriterSeen OnBooksWriter;

inline bool Written(WriteResult r) { return r == WriteResult::Written; }

}  // namespace zcgl
