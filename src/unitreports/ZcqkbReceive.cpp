#include "unitreports/ZcqkbReceive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "platform/DbError.h"
#include "shell/DataTransaction.h"
#include "unitreports/BbPackage.h"
#include "unitreports/ZcqkbBook.h"
#include "unitreports/ZcqkbUnits.h"

namespace zcgl {

namespace {

// In the staging folder: the workbooks to put in place ("new/"), the ones they replaced
// ("old/"), the package's unit list, the names staged and, written last once all is staged,
// the sender's code.
QString stagingOf(const QString& year) { return ZcqkbYearFolder(year) + QStringLiteral(".receive/"); }
const QString NewFiles = QStringLiteral("new/");
const QString OldFiles = QStringLiteral("old/");
const QString NamesFile = QStringLiteral("files.txt");
const QString SenderFile = QStringLiteral("sender.txt");

// The unit a workbook of the package belongs to: "<unit>.cll", "<unit>(bjhz).cll", "<unit>(hz).cll".
QString workbookUnit(const QString& path)
{
    if (path.contains(u'/') || !path.endsWith(QStringLiteral(".cll"), Qt::CaseInsensitive))
        return QString();
    QString stem = path.chopped(4);
    for (const QString& tag : {OwnSummaryTag, FullSummaryTag})
        if (stem.endsWith(tag, Qt::CaseInsensitive))
            return stem.chopped(tag.size());
    return stem;
}

// Within one folder a rename replaces the target in one step.
bool moveOver(const QString& from, const QString& to)
{
    std::error_code failed;
    std::filesystem::rename(from.toStdString(), to.toStdString(), failed);
    return !failed;
}

// Puts every staged workbook in place; the file it replaces goes to "old/" first. Done again
// after an interruption, it goes on where it stopped. The name it could not put, else empty.
QString placeStaged(const QString& staging, const QString& folder)
{
    if (!QDir().mkpath(staging + OldFiles))
        return OldFiles;
    for (const QString& name : QDir(staging + NewFiles).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString target = folder + name, kept = staging + OldFiles + name;
        if ((QFileInfo::exists(target) && !QFileInfo::exists(kept) && !moveOver(target, kept))
            || !moveOver(staging + NewFiles + name, target))
            return name;
    }
    return QString();
}

// Puts back every replaced workbook and takes out the placed ones that replaced nothing.
void unplace(const QString& staging, const QString& folder)
{
    for (const QString& name : ReadAnsiLines(staging + NamesFile)) {
        if (QFileInfo::exists(staging + OldFiles + name))
            moveOver(staging + OldFiles + name, folder + name);
        else if (!QFileInfo::exists(staging + NewFiles + name))
            QFile::remove(folder + name);
    }
}

struct NotPlaced {
    QString name;
};

}  // namespace

QString ZcqkbPackageRefusal(const QString& unpacked, const QString& sender)
{
    return ForeignFileRefusal(unpacked, sender, {BbInfoFile, BbUnitListFile}, workbookUnit);
}

bool FinishZcqkbReceive(const QString& year)
{
    const QString staging = stagingOf(year), folder = ZcqkbYearFolder(year);
    if (!QFileInfo(staging).isDir())
        return true;
    const QStringList sender = ReadAnsiLines(staging + SenderFile);
    if (!sender.isEmpty() && ZcqkbUnitListMerged(year, ReadAnsiLines(staging + BbUnitListFile), sender[0])) {
        if (!placeStaged(staging, folder).isEmpty())
            return false;
    } else {
        unplace(staging, folder);
    }
    QDir(staging).removeRecursively();
    return true;
}

QString ReceiveZcqkbPackage(const QString& unpacked, const QString& year, const QString& sender)
{
    const QString staging = stagingOf(year), folder = ZcqkbYearFolder(year);
    QDir(staging).removeRecursively();
    // Every way out takes the staging folder along; one that did not commit puts the files back.
    struct Staging {
        const QString& path;
        const QString& folder;
        bool committed = false;
        ~Staging()
        {
            if (!committed)
                unplace(path, folder);
            QDir(path).removeRecursively();
        }
    } guard{staging, folder};
    if (!QDir().mkpath(staging + NewFiles))
        return QStringLiteral("不能建立文件夹") + staging;
    QStringList names;
    for (const QFileInfo& f : QDir(unpacked).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString name = f.fileName();
        if (name.compare(BbInfoFile, Qt::CaseInsensitive) == 0 || name.compare(BbUnitListFile, Qt::CaseInsensitive) == 0)
            continue;
        // Moved out of the work folder, which goes after the receive anyway; across disks
        // QFile copies it.
        if (!QFile::rename(f.filePath(), staging + NewFiles + name))
            return QStringLiteral("不能写入文件") + staging + NewFiles + name;
        names << name;
    }
    const QStringList lines = ReadAnsiLines(unpacked + BbUnitListFile);
    if (!WriteAnsiLines(staging + BbUnitListFile, lines) || !WriteAnsiLines(staging + NamesFile, names)
        || !WriteAnsiLines(staging + SenderFile, {sender}))
        return QStringLiteral("不能写入文件") + staging;
    try {
        InDataTransaction([&] {
            MergeZcqkbUnitList(year, lines, sender);
            if (const QString name = placeStaged(staging, folder); !name.isEmpty())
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
