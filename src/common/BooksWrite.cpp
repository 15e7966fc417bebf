/*
 * Runs a piece of work as one guarded transaction on the shared connection DataConn. WriteBooks
 * tells the hook its caller, begins, checks the period and then the month, runs the work and
 * commits. The outermost call turns known exceptions into a WriteResult, while a nested one passes
 * them on. InBooksWrite begins nothing and only checks that a guarded write is already open.
 */
#include "common/BooksWrite.h"

#include "common/Periods.h"
#include "common/StartBalances.h"
#include "platform/Dialogs.h"
#include "platform/FaultTexts.h"
#include "shell/DataAccess.h"

namespace zcgl {

BooksWriterSeen OnBooksWriter = nullptr;

// The one maker of the books' key.
class BooksWriteKey {
public:
    static Connection::WriteKey Make() { return Connection::WriteKey(Connection::WriteKey::Reach::Books); }
};

namespace {

void requireMonth(const BooksMonth& month)
{
    if (month.start && !InStartMonth())
        throw WriteRefusal{month.closedText, QStringLiteral("提示信息")};
}

}  // namespace

WriteResult WriteBooks(const BooksMonth& month, const std::function<void()>& work,
                       const std::function<void(const DbError&)>& onError, CodePlace caller)
{
    if (OnBooksWriter)
        OnBooksWriter(caller);
    if (DataConn->TransLevel() > 0) {
        const Connection::GuardedWrite guarded(*DataConn, BooksWriteKey::Make());
        DataConn->BeginTrans();
        try {
            // The period comes first, so a moved month surfaces as PeriodMoved before the
            // start-month test can refuse the write.
            RequireFilePeriod();
            requireMonth(month);
            work();
            DataConn->CommitTrans();
        } catch (...) {
            // Undoes this call's own level only; the rethrown exception makes the outer call roll
            // back too and choose the result.
            DataConn->RollbackTrans();
            throw;
        }
        return WriteResult::Written;
    }
    auto rollBack = [] {
        // The guard or BeginTrans may throw before a transaction is open, and then there is
        // nothing to roll back.
        if (DataConn->TransLevel() > 0)
            DataConn->RollbackTrans();
    };
    try {
        const Connection::GuardedWrite guarded(*DataConn, BooksWriteKey::Make());
        DataConn->BeginTrans();
        RequireFilePeriod();
        requireMonth(month);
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
        // Tested before onError, so an outermost caller's handler never receives a changed record.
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

void RequireBooksMonth(const BooksMonth& month) { requireMonth(month); }

void InBooksWrite(CodePlace caller)
{
    if (OnBooksWriter)
        OnBooksWriter(caller);
    // A missing connection counts as no open write.
    if (!DataConn || !DataConn->InGuardedWrite())
        throw DbError(5, ProgramFaultText(QStringLiteral("写入帐簿的操作不在写帐事务中（%1:%2）。")
                                              .arg(QString::fromUtf8(caller.function_name()))
                                              .arg(caller.line())));
}

}  // namespace zcgl
