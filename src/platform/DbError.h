#pragma once
#include <QString>
#include <stdexcept>

namespace zcgl {

// The one error type of the program's platform layer: a number the callers' handlers
// compare, and a description they show.
//
// SQLite results are mapped to the numbers the program's handlers test:
//   3024         the database file cannot be opened (missing, not a file)
//   3044         the file's folder does not exist (not a valid path)
//   3049         the file is damaged or is not a database (SQLITE_CORRUPT, SQLITE_NOTADB)
//   3051         no right on the file or its folder (read-only file or folder, denied access)
//   -2147217873  duplicate key (UNIQUE or PRIMARY KEY constraint); IsDuplicateKey() also
//                accepts 3022, the number some handlers name for the same fault
//   3163         a value longer than its column allows (CHECK constraints named len_*)
//   3197         the row changed or vanished since it was read (optimistic update/delete)
//   -2147467259  the database is locked by another user past the busy timeout
//   3164         a field that is not a column of one table cannot be updated
//   3021         no current record (EOF or BOF)
//   3265         no field of that name in the recordset
//   3464         a value of the wrong kind for a conversion function
//   -2147217900  any other fault of a statement (syntax, unknown table or column ...)
//   -2147217887  any other constraint failure (NOT NULL, CHECK, FOREIGN KEY)
//   3043         disk or network fault (I/O error, disk full)
//   3200         the row is still named by rows of another table (FOREIGN KEY, or a
//                program's own check before it deletes or renames a code)
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& description);
    int number() const { return number_; }
    QString description() const { return description_; }

private:
    int number_;
    QString description_;
};

namespace DbErr {
inline constexpr int CannotOpen = 3024;
inline constexpr int InvalidPath = 3044;
inline constexpr int Damaged = 3049;
inline constexpr int NoRight = 3051;
inline constexpr int DuplicateKey = -2147217873;
inline constexpr int DuplicateKeyJet = 3022;
inline constexpr int TooLong = 3163;
inline constexpr int FieldNotUpdatable = 3164;
inline constexpr int RecordChanged = 3197;
inline constexpr int Locked = -2147467259;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int NoSuchField = 3265;
inline constexpr int TypeMismatch = 3464;
inline constexpr int StatementFault = -2147217900;
inline constexpr int ConstraintFault = -2147217887;
inline constexpr int DiskFault = 3043;
inline constexpr int InUse = 3200;
}  // namespace DbErr

// Error 3197 with the data layer's description: a row changed or went since it was read.
DbError RecordChangedError();

inline bool IsDuplicateKey(const DbError& e)
{
    return e.number() == DbErr::DuplicateKey || e.number() == DbErr::DuplicateKeyJet;
}

// What a list editor tells its user about a failed write: the list's duplicate text, its
// in-use text, that another user holds the data, that the row changed since it was shown
// (an UPDATE or DELETE by the old key found no row), or the common fallback message.
enum class WriteFault { Duplicate, InUse, Busy, Changed, Other };
WriteFault ClassifyWriteFault(const DbError& e);

}  // namespace zcgl
