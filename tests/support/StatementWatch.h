#pragma once
// What tests watch of the statements a connection runs, through SQLite alone: every connection
// this process opens is seen as SQLite opens it (an automatic extension), so the program's
// connection has nothing of it.
#include <QByteArrayView>
#include <functional>

namespace zcgl {
class Connection;
}

namespace zcgl::test {

// Once, before the first connection opens.
void WatchConnections();
// Told the text of the statement each row comes from, on the connections open on the file of
// `conn`, until told nothing.
void TraceRows(const Connection& conn, std::function<void(QByteArrayView sql)> onRow);
// The steps the statements of the connections open on the file of `conn` took through whole
// tables and indexes since last asked: a statement that reaches its rows through an index
// takes none.
int TakeFullScanSteps(const Connection& conn);

}  // namespace zcgl::test
