#pragma once
// A connection of bare SQLite, nothing of the program: another workstation holding the file's
// lock, or a test's own statements that the program's connection would refuse.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace zcgl::test {

class BareConnection {
public:
    // An existing file, or ":memory:", with the data file's SQL functions.
    explicit BareConnection(const QString& path);
    ~BareConnection();
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    sqlite3* db() const { return db_; }
    // Runs the statements; one that fails fails the test.
    void exec(const QString& sql);
    // The first row's columns as text (Null as a null text); empty without a row.
    QStringList row(const QString& sql);

private:
    sqlite3* db_ = nullptr;
};

}  // namespace zcgl::test
