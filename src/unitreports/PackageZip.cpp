/*
 * Packs a folder into a password-locked archive and unpacks one again, turning the outcome of the
 * zip layer into a message for the user. The file list is gathered first; for drive A: it is
 * packed on trial into a work folder to learn the size, and only then packed to the real target.
 * An empty message stands for success.
 */
#include <QDir>
#include <QDirIterator>
#include <algorithm>
#include <QFileInfo>

#include "platform/FaultTexts.h"
#include "platform/WorkFolder.h"
#include "platform/Zip.h"
#include "unitreports/PackageTransport.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {

QString zipMessage(const ZipResult& r)
{
    const QString detail = PlainParticular(r.detail);   // an entry's name, a path or libzip's words
    switch (r.status) {
    case ZipStatus::Ok: return QString();
    case ZipStatus::WrongPassword: return QStringLiteral("报表文件的密码不对，不能解压：") + detail;
    case ZipStatus::NotAnArchive:
    case ZipStatus::Damaged: return QStringLiteral("报表文件已损坏，不能解压：") + detail;
    case ZipStatus::UnsafeEntry: return QStringLiteral("报表文件含有不安全的文件名，拒绝解压：") + detail;
    case ZipStatus::NotAFile: return QStringLiteral("报表文件中的“%1”是链接或特殊文件，拒绝解压").arg(detail);
    case ZipStatus::CannotRead: return QStringLiteral("不能读取文件：") + detail;
    case ZipStatus::CannotWrite: return QStringLiteral("不能写入文件：") + detail;
    case ZipStatus::TooLarge: return QStringLiteral("报表文件") + ZipLimitText(r) + QStringLiteral("，不能接收！");
    case ZipStatus::NoRoom: return QStringLiteral("磁盘空间不足，不能解压报表文件：") + detail;
    // Leaves the switch for the general message, which also covers a status without a case of its
    // own.
    case ZipStatus::NoSuchEntry: break;
    }
    return QStringLiteral("压缩文件出错：") + detail;
}

ZipProgress percent(const PackProgress& progress)
{
    if (!progress)
        return {};
    // Multiplying before dividing keeps the fraction: 1 of 3 bytes gives 33, where dividing first
    // would give 0. The product is 64-bit, so an archive of several gigabytes does not overflow
    // it, and a total of zero counts as finished.
    return [progress](qint64 done, qint64 total) { progress(total > 0 ? int(done * 100 / total) : 100); };
}

}  // namespace

bool FitsOnFloppies(qint64 bytes) { return bytes <= FloppyCapacity; }

PackResult PackReport(const QString& target, const QString& folder, const PackProgress& progress, bool withSubfolders)
{
    PackResult result;
    std::vector<ZipSource> files;
    const QDir base(folder);
    if (withSubfolders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.push_back({file, base.relativeFilePath(file)});
        }
        // QDirIterator promises no order, so the entries are sorted by their path in the archive;
        // the flat branch gets its order from QDir::Name.
        std::sort(files.begin(), files.end(), [](const ZipSource& a, const ZipSource& b) { return a.entryName < b.entryName; });
    } else {
        for (const QFileInfo& f : base.entryInfoList(QDir::Files, QDir::Name))
            files.push_back({f.filePath(), f.fileName()});
    }
    const QString archive = MediaPath(target);
    if (OnFloppy(target)) {
        const WorkFolder trial;
        if (!trial.isValid()) {
            result.message = WorkFolderFaultText(WorkRoot());
            return result;
        }
        const QString trialPath = trial.filePath(QStringLiteral("TestRep.pkg"));
        // The compressed size is known only after packing, so the whole archive is made here.
        // Progress therefore runs once for the trial and again for the target.
        const ZipResult r = ZipPack(trialPath, files, PackagePassword, PackageLevel, percent(progress));
        if (!r.ok()) {
            result.message = zipMessage(r);
            return result;
        }
        // Exactly 4200000 bytes still fit and one more is refused. tooLarge is set only here, so a
        // failed write to the target is reported as an ordinary failure.
        if (!FitsOnFloppies(QFileInfo(trialPath).size())) {
            result.tooLarge = true;
            result.message = QStringLiteral("报表文件超过") + QStringLiteral("3") +
                             QStringLiteral("张软盘的容量，请以目录为报表目标");
            return result;
        }
    }
    const ZipResult r = ZipPack(archive, files, PackagePassword, PackageLevel, percent(progress));
    result.ok = r.ok();
    result.message = zipMessage(r);
    return result;
}

QString UnpackReport(const QString& package, const QString& destination, const ZipLimits& limits,
                     const PackProgress& progress)
{
    return zipMessage(ZipUnpack(package, destination, PackagePassword, limits, percent(progress)));
}

}  // namespace zcgl
