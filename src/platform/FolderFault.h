#pragma once
#include <QString>

namespace zcgl {

// What a user reads when a folder could not be made: the folder, why, and what to do.
// The reason is found afterwards from what stands in the way (a file of that name, a folder
// without the right to write, a full or read-only disk).
QString FolderFaultReason(const QString& path);
QString FolderFaultText(const QString& path);          // "不能建立文件夹“…”：…。…"
QString WorkFolderFaultText(const QString& root);      // the temporary folder under the root
// A receive cut off earlier could not be finished now: its staged files could not be put in
// place, so this one is not begun either.
QString UnfinishedReceiveText(const QString& what, const QString& staging, const QString& folder);

}  // namespace zcgl
