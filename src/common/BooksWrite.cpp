#include "common/BooksWrite.h"

#include "common/Periods.h"
#include "platform/Dialogs.h"
#include "shell/DataAccess.h"

namespace zcgl {

BooksWriterSeen OnBooksWriter = nullptr;

WriteResult WriteBooks(const std::function<void()>& work, const std::function<void(const DbError&)>& onError,
                       std::source_location caller)
{
    if (OnBooksWriter)
        OnBooksWriter(caller);
    if (DataConn->TransLevel() > 0) {
        DataConn->BeginTrans();
        try {
            RequireFilePeriod();
            work();
            DataConn->CommitTrans();
        } catch (...) {
            DataConn->RollbackTrans();
            throw;
        }
        return WriteResult::Written;
    }
    auto rollBack = [] {
        if (DataConn->TransLevel() > 0)
            DataConn->RollbackTrans();
    };
    try {
        DataConn->BeginTrans();
        RequireFilePeriod();
        work();
        DataConn->CommitTrans();
        return WriteResult::Written;
    } catch (const PeriodMoved&) {
        rollBack();
        ReportPeriodMoved();
        return WriteResult::PeriodMoved;
    } catch (const WriteRefusal& refusal) {
        rollBack();
        MsgBox(refusal.text, vbOKOnly + vbExclamation, refusal.title);
        return WriteResult::Refused;
    } catch (const DbError& e) {
        rollBack();
        if (e.number() == DbErr::RecordChanged) {
            MsgBox(e.description(), vbOKOnly + vbExclamation, QString());
            return WriteResult::Changed;
        }
        if (!onError)
            throw;
        onError(e);
        return WriteResult::Failed;
    } catch (...) {
        rollBack();
        throw;
    }
}

}  // namespace zcgl
