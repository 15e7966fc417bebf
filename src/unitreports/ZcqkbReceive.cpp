/*
 * Takes an unpacked workbook package into a year's folder and, after an interruption, decides
 * whether to finish or undo it. A receive stages the workbooks, saves the unit list and the
 * sender's code beside them, then merges the list and places the files inside one database
 * transaction. FinishZcqkbReceive reads the two saved texts back and compares them with the table
 * to learn whether that transaction committed. ZcqkbPackageRefusal is a separate check, which the
 * receive does not call itself.
 */
#include "unitreports/ZcqkbReceive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/DbError.h"
#include "platform/FileMoves.h"
#include "shell/DataTransaction.h"
#include "unitreports/BbPackage.h"
#include "unitreports/ZcqkbBook.h"
#include "unitreports/ZcqkbUnits.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {

// The staged files of a year's receive; beside them the package's unit list and, written last
// once all is staged, the sender's code.
StagedFiles stagingOf(const QString& year)
{
    return StagedFiles(ZcqkbYearFolder(year) + QStringLiteral(".receive/"), ZcqkbYearFolder(year));
}
const QString SenderFile = QStringLiteral("sender.txt");

// The unit a workbook of the package belongs to: "<unit>.cll", "<unit>(bjhz).cll", "<unit>(hz).cll".
QString workbookUnit(const QString& path)
{
    // An empty result marks a file that is no workbook: one in a subfolder or without the .cll
    // ending.
    if (path.contains(u'/') || !path.endsWith(QStringLiteral(".cll"), Qt::CaseInsensitive))
        return QString();
    QString stem = path.chopped(4);
    for (const QString& tag : {OwnSummaryTag, FullSummaryTag})
        if (stem.endsWith(tag, Qt::CaseInsensitive))
            return stem.chopped(tag.size());
    return stem;
}

// Thrown inside the transaction when a file cannot be placed, so that the unit list is not
// committed without its workbooks; carries the file's name for the message.
struct NotPlaced {
    QString name;
};

}  // namespace

QString ZcqkbPackageRefusal(const QString& unpacked, const QString& sender)
{
    const QString foreign = ForeignFileRefusal(unpacked, sender, {BbInfoFile, BbUnitListFile}, workbookUnit);
    return foreign.isEmpty() ? NotWorkbookRefusal(PackageWorkbooks(unpacked), QStringLiteral("报表文件"), QStringLiteral("报表"))
                             : foreign;
}

QString UnfinishedZcqkbReceiveText(const QString& year)
{
    const StagedFiles staged = stagingOf(year);
    return UnfinishedReceiveText(QStringLiteral("报表"), staged.path(), staged.folder());
}

bool FinishZcqkbReceive(const QString& year)
{
    const StagedFiles staged = stagingOf(year);
    return staged.finish([&] {
        // Without a sender line the staging was not complete, so the answer is false and the
        // receive is undone.
        const QStringList sender = ReadAnsiLines(staged.path() + SenderFile);
        return !sender.isEmpty() && ZcqkbUnitListMerged(year, ReadAnsiLines(staged.path() + BbUnitListFile), sender[0]);
    });
}

QString ReceiveZcqkbPackage(const QString& unpacked, const QString& year, const QString& sender)
{
    StagedFiles staged = stagingOf(year);
    const QString& staging = staged.path();
    const QString folder = ZcqkbYearFolder(year);
    StagingGuard guard(staged);
    if (!staged.begin())
        return FolderFaultText(staging);
    for (const QFileInfo& f : QDir(unpacked).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString name = f.fileName();
        // These two describe the package and must not land among the year's workbooks.
        if (name.compare(BbInfoFile, Qt::CaseInsensitive) == 0 || name.compare(BbUnitListFile, Qt::CaseInsensitive) == 0)
            continue;
        // Moved out of the work folder, which goes after the receive anyway.
        if (!staged.stage(f.filePath(), name))
            return QStringLiteral("不能写入文件") + staging + name;
    }
    const QStringList lines = ReadAnsiLines(unpacked + BbUnitListFile);
    // The lines saved here are the ones merged below, so a later finish tests against the same
    // list.
    if (!WriteAnsiLines(staging + BbUnitListFile, lines) || !staged.record() || !WriteAnsiLines(staging + SenderFile, {sender}))
        return QStringLiteral("不能写入文件") + staging;
    try {
        InDataTransaction([&] {
            MergeZcqkbUnitList(year, lines, sender);
            if (const QString name = staged.place(); !name.isEmpty())
                throw NotPlaced{name};
        });
    } catch (const NotPlaced& e) {
        return QStringLiteral("不能写入文件") + folder + e.name;
    } catch (const DbError& e) {
        return QStringLiteral("接收失败：") + e.description();
    }
    guard.committed = true;
    return QString();
}

}  // namespace zcgl
