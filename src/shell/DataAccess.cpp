/*
 * Sends SQL to one of two process-wide connections, the system database or the open account set,
 * and hands out recordsets opened on them. Execute and scalar calls go through one check that
 * turns an unopened connection into a DbError, while the recordset calls hand the pointer straight
 * to Recordset::Open. A connection has to be opened before the calls that use it.
 */
#include "shell/DataAccess.h"

#include <QCryptographicHash>

#include "shell/DataFileRules.h"
#include "shell/DataTransaction.h"

namespace zcgl {

std::shared_ptr<Connection> SysConn;
std::shared_ptr<Connection> DataConn;
std::shared_ptr<Recordset> SharedRs;
std::shared_ptr<Recordset> SharedRs2;

namespace {

Recordset& openShared(std::shared_ptr<Recordset>& slot, const std::shared_ptr<Connection>& conn,
                      const QString& sql, const Params& params)
{
    // A new object, not a reopened one: a reference returned by an earlier call on this slot
    // dangles from here on unless someone still shares ownership of the old recordset.
    slot = std::make_shared<Recordset>();
    slot->Open(conn, sql, params);
    return *slot;
}

Connection& openConnection(const std::shared_ptr<Connection>& conn)
{
    if (!conn)
        throw DbError(DbErr::CannotOpen, QStringLiteral("连接未打开。"));
    return *conn;
}

int executeOn(const std::shared_ptr<Connection>& conn, const QString& sql, const Params& params, const CodePlace& at)
{
    return openConnection(conn).Execute(sql, params, at);
}

}  // namespace

void OpenDbConnection(std::shared_ptr<Connection>& conn, const QString& path)
{
    // The old connection is let go before the new file opens; if the open throws, conn stays null
    // and not on the old file.
    conn.reset();
    conn = Connection::open(path);
}

void OpenSysConnection(const QString& path) { OpenDbConnection(SysConn, path); }
// An account set's data file, with the rules it keeps in place.
void OpenDataConnection(const QString& path)
{
    OpenDbConnection(DataConn, path);
    KeepDataFileRules(*DataConn);
}

int SysExecute(const QString& sql, const Params& params, const CodePlace& at)
{
    return executeOn(SysConn, sql, params, at);
}
int DataExecute(const QString& sql, const Params& params, const CodePlace& at)
{
    return executeOn(DataConn, sql, params, at);
}
QVariant DataScalar(const QString& sql, const Params& params, const CodePlace& at)
{
    return openConnection(DataConn).Scalar(sql, params, at);
}

Recordset& SysOpenRs(const QString& sql, const Params& params) { return openShared(SharedRs, SysConn, sql, params); }
Recordset& DataOpenRs(const QString& sql, const Params& params) { return openShared(SharedRs, DataConn, sql, params); }
Recordset& DataOpenRs2(const QString& sql, const Params& params) { return openShared(SharedRs2, DataConn, sql, params); }

void OpenRsOn(const std::shared_ptr<Connection>& conn, Recordset& rs, const QString& sql, const Params& params)
{
    rs.Close();
    rs.Open(conn, sql, params);
}

void SysOpenRsVar(Recordset& rs, const QString& sql, const Params& params) { OpenRsOn(SysConn, rs, sql, params); }
void DataOpenRsVar(Recordset& rs, const QString& sql, const Params& params) { OpenRsOn(DataConn, rs, sql, params); }

QByteArray DataDigest(const QString& sql, const Params& params)
{
    Recordset rs;
    DataOpenRsVar(rs, sql, params);
    // Bof straight after opening means no rows, which answers an empty array, distinct from the 20
    // bytes SHA-1 gives even for no input.
    if (rs.Bof())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Row digests are chained in query order, so a query whose order is not fixed can give another
    // digest for unchanged rows.
    for (; !rs.Eof(); rs.MoveNext())
        hash.addData(rs.RowDigest());
    return hash.result();
}

void InDataTransaction(const std::function<void()>& work)
{
    DataConn->BeginTrans();
    try {
        work();
        DataConn->CommitTrans();
    } catch (...) {
        // The work may have ended the transaction itself, so the level is checked before rolling
        // back; the first error is then passed on.
        if (DataConn->TransLevel() > 0)
            DataConn->RollbackTrans();
        throw;
    }
}

}  // namespace zcgl
