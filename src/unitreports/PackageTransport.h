#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/AnsiText.h"
#include "platform/Zip.h"

namespace zcgl {

// What the report packages of every kind share: the info file, the choice of target, the
// removable-media folder that stands for drive A:, packing and unpacking with the database
// password, and the check of a sending unit against the own unit list.

// The kinds differ in these; the dialogs of a kind are the shared pair given one of them.
struct PackageKind {
    QString kindName;        // "报表类型" of the info file
    QString extension;       // ".tjbb"
    QString filter;          // file dialog filter
    QString sendCaption, receiveCaption;
    ZipLimits limits;        // what a received package may unpack to
};

// The info file of any kind: a handful of short lines.
inline constexpr qint64 InfoFileBytes = 64 * 1024;
// A unit list: a line a unit of the federation.
inline constexpr qint64 UnitListBytes = 16 * 1024 * 1024;

// Packages are locked with the password of the program's database files.
extern const QString PackagePassword;
inline constexpr int PackageLevel = 6;
// Three floppies: a package larger than this is refused for drive A:.
inline constexpr qint64 FloppyCapacity = 4200000;
inline const QString FloppyPrefix = QStringLiteral("A:\\");
// The folder standing for drive A: (a removable medium's mount point); empty: no drive.
extern QString FloppyFolder;
// A path of the path box with "A:\" replaced by the floppy folder, "\" read as "/".
QString MediaPath(const QString& boxText);
bool OnFloppy(const QString& boxText);
// Drive A: ready: the floppy folder exists.
bool FloppyReady();

// Reads a key of an info file (GB18030 INI) as the classic profile routine does: at most
// 254 bytes, cut before a character that would not fit whole; "" when missing.
QString ReadInfoValue(const QString& file, const QString& section, const QString& key);
QString ReadKey(const QString& file, const QString& key);   // section "报表信息"

// The change-report target typed into the path box. A file name gets ".rpt" in place of
// whatever follows the first "." of the name (a folder's dots stay); a folder (ending in
// "\" or "/") gets "rptdata.rpt".
struct PackageTarget {
    QString folder;    // with its separator at the end
    QString name;      // without extension
    QString path;      // folder + name + extension
    QString boxText;   // the path box afterwards
};
PackageTarget NormaliseRptTarget(const QString& text);

// True when the own unit list holds the code; otherwise shows the refusal and answers false.
bool CheckSendingUnit(const QString& code);

bool FitsOnFloppies(qint64 bytes);
// Packing a folder's files into the target (a path box text), by their names; with
// sub-folders, by their paths relative to the folder. For drive A: the package is first packed on trial and refused when it would
// not fit on three floppies; nothing is written there then.
using PackProgress = std::function<void(int percent)>;
struct PackResult {
    bool ok = false;
    bool tooLarge = false;
    QString message;   // why it failed
};
PackResult PackReport(const QString& target, const QString& folder, const PackProgress& progress = {},
                      bool withSubfolders = false);
// Unpacks the package into the destination within the kind's limits; the message of a
// failure (wrong password, damaged archive, an entry outside the destination, too large),
// empty on success.
QString UnpackReport(const QString& package, const QString& destination, const ZipLimits& limits,
                     const PackProgress& progress = {});

// Unit codes and years of a package must be digits before they name a folder.
bool AllDigits(const QString& text);

// A card or workbook package brings the files of its sending unit and of the units under it
// and nothing else. `unitOf` gives the unit a file (its path relative to the package, "/"
// between folders) belongs to, empty for none; the info files are the package's own. Why the
// package is refused, naming the first other file; empty when every file belongs.
QString ForeignFileRefusal(const QString& unpacked, const QString& sender, const QStringList& infoFiles,
                           const std::function<QString(const QString& path)>& unitOf);
// A package's workbooks are shown, summed and sent on: one that does not read as a workbook
// refuses the package before anything of it is put in place. Why, naming the first of `paths`
// that `reads` does not take, as "<kind>中的“<file>”不是<noun>，不能接收。"; empty when all read.
// A workbook is told by its head (its format and version before its sheets, as this program
// saves it), or else by opening it whole.
bool OpensAsWorkbook(const QString& path);
QString NotWorkbookRefusal(const QStringList& paths, const QString& kind, const QString& noun,
                           const std::function<bool(const QString& path)>& reads = OpensAsWorkbook);
// The workbooks at the top of an unpacked package, however their extension is spelled.
QStringList PackageWorkbooks(const QString& unpacked);
// The data folder with "/" at the end.
QString DataFolderPath();

}  // namespace zcgl
