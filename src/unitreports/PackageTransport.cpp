/*
 * Holds the rules that sending and receiving share: turning path box text into a file path,
 * reading the info file, and deciding whether an unpacked package may be taken in. Text starting
 * with the drive A: prefix is redirected to FloppyFolder, a global that both FloppyReady and
 * MediaPath read, so it must be set before drive A: can be used. ForeignFileRefusal and
 * NotWorkbookRefusal return a message for the caller to show, empty when there is no objection,
 * whereas CheckSendingUnit shows its refusal itself.
 */
#include "unitreports/PackageTransport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "common/CodeLevels.h"
#include "platform/AnsiText.h"
#include "platform/CellWorkbook.h"
#include "platform/Dialogs.h"
#include "platform/FaultTexts.h"
#include "platform/IniFile.h"
#include "platform/JsonText.h"
#include "shell/DataAccess.h"
#include "shell/StartUp.h"

namespace zcgl {

const QString PackagePassword = QStringLiteral("zcgl2006");
QString FloppyFolder;

bool OnFloppy(const QString& boxText) { return boxText.startsWith(FloppyPrefix); }

// With FloppyFolder "/mnt/fd", the text "A:\2006\a.rpt" becomes "/mnt/fd/2006/a.rpt". The
// backslashes are replaced by hand because fromNativeSeparators converts them on Windows only.
QString MediaPath(const QString& boxText)
{
    QString path = boxText;
    if (OnFloppy(path))
        path = FloppyFolder + u'/' + path.mid(FloppyPrefix.size());
    return QDir::fromNativeSeparators(path.replace(u'\\', u'/'));
}

bool FloppyReady() { return !FloppyFolder.isEmpty() && QFileInfo(FloppyFolder).isDir(); }

QString ReadInfoValue(const QString& file, const QString& section, const QString& key)
{
    const QString value = IniFile::load(file, IniFile::Encoding::Gb18030).value(section, key);
    QStringEncoder gb("GB18030");
    QString kept;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < value.size();) {
        // A surrogate pair is encoded as one unit, so the cut cannot fall between its halves.
        const qsizetype width = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray b = gb.encode(value.mid(i, width));
        // 127 two-byte characters fill the 254 bytes exactly. With one ASCII letter in front only
        // 126 of them fit, at 253 bytes, because the next would reach 255.
        if (bytes + b.size() > 254)
            break;
        bytes += b.size();
        kept += value.mid(i, width);
        i += width;
    }
    return kept;
}

QString ReadKey(const QString& file, const QString& key) { return ReadInfoValue(file, QStringLiteral("报表信息"), key); }

PackageTarget NormaliseRptTarget(const QString& text)
{
    PackageTarget t;
    const QString typed = text.trimmed();
    const auto isSep = [](QChar c) { return c == u'\\' || c == u'/'; };
    if (!typed.isEmpty() && isSep(typed.back())) {
        t.folder = typed;
        t.name = QStringLiteral("rptdata");
        t.boxText = typed + t.name;
    } else {
        // "D:\a.b\rep.2006.rpt" splits after the last separator into the folder "D:\a.b\" and the
        // name "rep", which gives the path "D:\a.b\rep.rpt". The box keeps the trimmed text as
        // typed.
        qsizetype cut = typed.size();
        while (cut > 0 && !isSep(typed[cut - 1]))
            --cut;
        t.folder = typed.left(cut);
        t.name = typed.mid(cut);
        const qsizetype dot = t.name.indexOf(u'.');
        // A dot in first place does not count as the start of an extension, so ".x" becomes
        // ".x.rpt" and the name is not emptied.
        if (dot > 0)
            t.name = t.name.left(dot);
        t.boxText = typed;
    }
    t.path = t.folder + t.name + QStringLiteral(".rpt");
    return t;
}

bool AllDigits(const QString& text)
{
    // QChar::isDigit would also take digits of other scripts, such as full-width ones, so the
    // ASCII range is compared directly.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

QString ForeignFileRefusal(const QString& unpacked, const QString& sender, const QStringList& infoFiles,
                           const std::function<QString(const QString& path)>& unitOf)
{
    const QDir base(unpacked);
    QStringList files;
    // Hidden and system files are listed too, since they would otherwise pass unchecked.
    QDirIterator it(unpacked, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    // Directory order is not fixed; sorting makes the refusal name the same file each time.
    files.sort();
    for (const QString& path : std::as_const(files)) {
        if (infoFiles.contains(path, Qt::CaseInsensitive))
            continue;
        const QString unit = unitOf(path);
        // A file without a unit is refused as well, because AllDigits is false for empty text. The
        // digit tests come first, so InUnitSubtree is asked about digit codes only.
        if (!AllDigits(sender) || !AllDigits(unit) || !InUnitSubtree(unit, sender))
            return QStringLiteral("文件“%1”不属于发送单位%2或其下级单位，不能接收这个报表文件！").arg(PlainParticular(path), PlainParticular(sender));
    }
    return QString();
}

namespace {

constexpr qint64 WorkbookHeadBytes = 4096;

// A workbook as its head marks it: a file this program saved opens with its format and version,
// each once, before its sheets. False for a head that does not show them so; a file whose
// members come in another order is left to the whole reading.
bool markedAsWorkbook(QByteArrayView head)
{
    json::Scanner in(head);
    bool format = false, version = false, sheets = false;
    // The flags decide, not the result of the scan, which ends with false even for a good head. A
    // repeated or unexpected format or version stops it before "sheets" is set, and so does a head
    // that ends too early.
    in.object([&](QByteArrayView key) {
        if (json::KeyIs(key, "sheets")) {
            sheets = true;
            return false;   // the head ends here
        }
        if (json::KeyIs(key, "format")) {
            QByteArrayView raw;
            return !format && in.string(&raw) && raw == "zcgl-cll" && (format = true);
        }
        if (json::KeyIs(key, "version")) {
            qint64 v = 0;
            return !version && in.integer(&v) && v <= 1 && (version = true);
        }
        return in.skip();
    });
    return format && version && sheets;
}

}  // namespace

bool OpensAsWorkbook(const QString& path)
{
    // What the receiver reads of a workbook is its head: the rest is read when it is shown or
    // summed, by readers that refuse it then in their own words.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && markedAsWorkbook(file.read(WorkbookHeadBytes)))
        return true;
    return CellWorkbook().Open(path) == 1;
}

QString NotWorkbookRefusal(const QStringList& paths, const QString& kind, const QString& noun,
                           const std::function<bool(const QString& path)>& reads)
{
    for (const QString& path : paths)
        if (!reads(path))
            return kind + QStringLiteral("中的“") + PlainParticular(QFileInfo(path).fileName()) + QStringLiteral("”不是")
                   + noun + QStringLiteral("，不能接收。");
    return QString();
}

QStringList PackageWorkbooks(const QString& unpacked)
{
    QStringList paths;
    // QDir matches name filters without regard to case unless told otherwise, so "*.cll" also
    // finds ".CLL".
    for (const QFileInfo& f : QDir(unpacked).entryInfoList({QStringLiteral("*.cll")}, QDir::Files | QDir::Hidden, QDir::Name))
        paths << f.filePath();
    return paths;
}

QString DataFolderPath()
{
    QString folder = QDir::fromNativeSeparators(DataFolder);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool CheckSendingUnit(const QString& code)
{
    Recordset rs;
    // The code can come from a received package, so it is bound as a parameter and not joined into
    // the SQL text.
    DataOpenRsVar(rs, QStringLiteral("select count(*) as Ucount from unitinfo where unitcode=?"), {code});
    if (rs["ucount"].toInt() > 0)
        return true;
    MsgBox(QStringLiteral("本单位不能接收单位：“") + PlainParticular(code) + QStringLiteral("”的报表。"), vbOKOnly,
           QStringLiteral("报表接收"));
    return false;
}

}  // namespace zcgl
