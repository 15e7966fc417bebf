#pragma once
// What only tests do with a connection: count its work, watch its refusals, call C++ from
// its statements. The program's connection offers none of it.
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/Database.h"

struct sqlite3_context;

namespace zcgl::test {

// A call of a function a connection's statements call (ConnectionDoors::DefineFunction): its
// arguments and its result.
class FunctionCall {
public:
    FunctionCall(sqlite3_context* context, sqlite3_value** arguments) : context_(context), arguments_(arguments) {}
    double real(int argument) const;
    QVariant value(int argument) const;   // as a recordset holds it
    void result(const QVariant& value);   // an invalid one is Null

private:
    sqlite3_context* context_;
    sqlite3_value** arguments_;
};

class ConnectionDoors {
public:
    // Makes a function the statements of this connection call by name.
    static void DefineFunction(Connection& conn, const QString& name, int arguments, void (*function)(FunctionCall&));
    // Told the text of the statement each row a statement gives comes from, until told nothing.
    static void TraceRows(Connection& conn, std::function<void(QByteArrayView sql)> onRow);
    // The steps the connection's prepared statements took through whole tables and indexes
    // since last asked: a statement that reaches its rows through an index takes none.
    static int TakeFullScanSteps(Connection& conn);
    // Told of each write of the books any connection refuses; gives the watch it replaces.
    using RefusalWatch = void (*)(const QString& what, const CodePlace* at);
    static RefusalWatch WatchRefusals(RefusalWatch watch);
};

}  // namespace zcgl::test
