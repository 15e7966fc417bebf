/*
 * Turns a failed folder creation into a Chinese message for the user. The text functions wrap a
 * reason worked out by probing the file system after the failure, so it describes the disk as it
 * is then. Nothing here creates or changes a folder.
 */
#include "platform/FolderFault.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace zcgl {

QString FolderFaultReason(const QString& path)
{
    QFileInfo at(QDir::cleanPath(path));
    // Climbs to the nearest existing ancestor: for /a/b/c with only /a present it stops at /a. The
    // last test ends the loop where a path is its own parent.
    while (!at.exists() && !at.isRoot() && at.absoluteFilePath() != at.absolutePath())
        at = QFileInfo(at.absolutePath());
    const QString native = QDir::toNativeSeparators(at.absoluteFilePath());
    if (!at.exists())
        return QStringLiteral("这个位置不存在");
    if (!at.isDir())
        return QStringLiteral("“%1”是一个文件，不是文件夹").arg(native);
    if (at.absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return QStringLiteral("它已存在，但不能使用");
    if (!at.isWritable())
        return QStringLiteral("没有在“%1”中写入的权限").arg(native);
    const QStorageInfo disk(at.absoluteFilePath());
    if (disk.isReadOnly())
        return QStringLiteral("“%1”所在的磁盘是只读的").arg(native);
    if (disk.isValid() && disk.bytesAvailable() <= 0)
        return QStringLiteral("“%1”所在的磁盘已满").arg(native);
    return QStringLiteral("系统拒绝在“%1”中建立文件夹").arg(native);
}

QString FolderFaultText(const QString& path)
{
    return QStringLiteral("不能建立文件夹“%1”：%2。本次操作没有完成，请改正后再试。")
        .arg(QDir::toNativeSeparators(path), FolderFaultReason(path));
}

QString WorkFolderFaultText(const QString& root)
{
    // The made-up child makes the reason describe the root itself; asked about an existing root
    // directly, it would only say that the folder already exists.
    return QStringLiteral("不能在“%1”中建立临时文件夹：%2。本次操作没有完成，请改正后再试。")
        .arg(QDir::toNativeSeparators(root), FolderFaultReason(root + QStringLiteral("/x")));
}

QString UnfinishedReceiveText(const QString& what, const QString& staging, const QString& folder)
{
    return QStringLiteral("上次被中断的%1接收还没有完成：暂存在“%2”中的文件不能放入“%3”。本次没有接收。"
                          "请检查这两个文件夹的写入权限和磁盘空间（或是否有文件正被其他程序打开），然后再接收。")
        .arg(what, QDir::toNativeSeparators(staging), QDir::toNativeSeparators(folder));
}

}  // namespace zcgl
