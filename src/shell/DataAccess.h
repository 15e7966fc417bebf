#pragma once
#include <memory>

#include "platform/Database.h"

namespace zcgl {

// The two connections of the program: the system database and the open account set.
extern std::shared_ptr<Connection> SysConn;
extern std::shared_ptr<Connection> DataConn;

// The two shared recordsets. Every open replaces the object, so whoever holds the old one
// keeps it; a caller finishes with SharedRs before calling anything that reopens it.
extern std::shared_ptr<Recordset> SharedRs;
extern std::shared_ptr<Recordset> SharedRs2;

// Each open makes a new connection object; the previous one closes once nothing holds it.
void OpenSysConnection(const QString& path);
void OpenDataConnection(const QString& path);
void OpenDbConnection(std::shared_ptr<Connection>& conn, const QString& path);

// Rows affected.
int SysExecute(const QString& sql, const Params& params = {}, const CodePlace& at = CodePlace::current());
int DataExecute(const QString& sql, const Params& params = {}, const CodePlace& at = CodePlace::current());
// The first column of the first row on DataConn.
QVariant DataScalar(const QString& sql, const Params& params = {}, const CodePlace& at = CodePlace::current());

Recordset& SysOpenRs(const QString& sql, const Params& params = {});
Recordset& DataOpenRs(const QString& sql, const Params& params = {});
Recordset& DataOpenRs2(const QString& sql, const Params& params = {});

// Into a recordset the caller owns and closes.
void SysOpenRsVar(Recordset& rs, const QString& sql, const Params& params = {});
void DataOpenRsVar(Recordset& rs, const QString& sql, const Params& params = {});
void OpenRsOn(const std::shared_ptr<Connection>& conn, Recordset& rs, const QString& sql,
              const Params& params = {});

// A digest of the rows the query gives on DataConn, in its order, to tell later whether
// they changed; empty when it gives none.
QByteArray DataDigest(const QString& sql, const Params& params = {});

}  // namespace zcgl
