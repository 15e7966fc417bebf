#pragma once
#include <QString>
#include <memory>

namespace zcgl {

class FolderLock;

// The program's temporary folders all live under one root folder of its own. Each is
// removed with everything in it when its owner is done; one whose process ended first
// (killed, crashed) is removed by the next start, which tells it by its lock file.

// The root: "zcgl-work" in the user's cache folder (in the system's temporary folder, per
// user, when there is none); tests set their own. It is used only while it is a folder of the
// user's that no one else may enter: one that others may enter is made afresh, one that is
// not the user's own is not used.
QString WorkRoot();
void SetWorkRoot(const QString& folder);

class WorkFolder {
public:
    // A fresh empty folder under the root, that only the user may enter; path() is empty when
    // none could be made.
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    // Without a separator at the end.
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + u'/' + name; }

private:
    std::unique_ptr<FolderLock> lock_;
    QString path_;
};

// Removes what processes that have ended left under the root, links as links, never what
// they point to; the number of entries removed.
int ClearLeftWorkFolders();

}  // namespace zcgl
