/*
 * Exchanges documents between units as one sectioned text packed in a password-protected archive.
 * To send, outputtbl asks for the target, renders the configured selects with ExchangeBytes,
 * writes the text in a work folder and lets PackSendFile pack it. To receive, inputtbl runs
 * receive, which unpacks the text, checks kind, units and structure, asks its questions and then
 * writes everything in one books write. The configured lists are parallel, one item per table,
 * separated by semicolons. Both directions share rfilename_, and a receive leaves its row count
 * and the keys of the last document for the caller.
 */
#include "exchange/ClsSendGet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <new>
#include <QStorageInfo>

#include "common/BooksWrite.h"
#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "common/Formatting.h"
#include "exchange/ExchangePackage.h"
#include "exchange/ExchangeRows.h"
#include "exchange/ExchangeText.h"
#include "platform/AnsiText.h"
#include "platform/Dialogs.h"
#include "platform/FaultTexts.h"
#include "platform/UserSettings.h"
#include "platform/WorkFolder.h"
#include "platform/Zip.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {

const QString kPassword = QStringLiteral("karsiwe");
const QString kInfo = QStringLiteral("提示信息");
const QString kNote = QStringLiteral("提示");
constexpr int kMaxRows = 32767;
// An archive holds one text and perhaps a folder entry or two.
const ZipLimits kArchiveLimits{.entryBytes = ExchangeProfile::MaxBytes, .named = {}, .totalBytes = ExchangeProfile::MaxBytes,
                                .entries = 16, .maxRatio = 200};

// VB's Split: an empty text has no items.
QStringList Items(const QString& list)
{
    // Qt splits an empty text into one empty item, so that case has to be set apart.
    return list.isEmpty() ? QStringList() : list.split(u';');
}

// An empty list reads as one empty item.
QStringList ItemsOrOne(const QString& list)
{
    return list.split(u';');
}

void Beep()
{
    // Without a widget application there is nothing to sound the beep, so it is skipped.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

void Warn(const QString& text, const QString& title = kInfo)
{
    MsgBox(text, vbOKOnly + vbExclamation, title);
}

// Keeps 4096 bytes in reserve: 10000 bytes with 14000 free already count as full. A volume that
// cannot be examined counts as not full, and the caller then gives its other message.
bool DiskFull(const QString& folder, qint64 needed)
{
    const QStorageInfo s(folder);
    return s.isValid() && s.bytesAvailable() >= 0 && s.bytesAvailable() < needed + 4096;
}

bool IsUnder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // The closing slash makes the match stop at a folder boundary, so a folder "out" does not take
    // in "output/a.ini". Both paths are cleaned first, so separators and ".." do not affect the
    // comparison.
    QString f = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!f.endsWith(u'/'))
        f += u'/';
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).startsWith(f);
}

struct Section {
    QStringList columns;
    int rows = 0;
    AnsiLineWriter lines;   // "<prefix><n>=<values><tail>" for every row
};

// Runs a SELECT and renders its rows as they are stepped; a fault names table, row and column.
// Too many rows is the fault, whatever the rows hold.
std::optional<Section> ReadSection(const QString& sql, const QString& table, QStringView prefix, QStringView tail,
                                   QString& fault)
{
    Section s;
    std::vector<ExchangeKind> kinds;
    std::vector<int> maxChars;
    // The kinds and length limits run parallel to the columns and are indexed by the same column
    // number below.
    for (const auto& [name, declType] : DataConn->QueryColumns(sql)) {
        s.columns << name;
        kinds.push_back(ExchangeKindOf(declType));
        maxChars.push_back(ColumnMaxChars(declType));
    }
    QString valueFault;
    QString row;
    DataConn->ForEachRow(sql, {}, [&](const RowReader& r) {
        // After a first bad value the remaining rows are still counted but no longer rendered, so
        // the check after the loop can tell whether the table is too long.
        if (++s.rows > kMaxRows || !valueFault.isEmpty())
            return;
        row.truncate(0);
        for (int c = 0; c < s.columns.size(); ++c) {
            const QString t = ExchangeValueText(r.value(c), kinds[c]);
            // Values are joined by commas and each row is one line, so such a character inside a
            // value would shift the columns or break the row.
            if (t.contains(u',') || t.contains(u'\r') || t.contains(u'\n')) {
                valueFault = QStringLiteral("数据表%1第%2条记录的%3含有逗号或换行，不能发送！").arg(table).arg(s.rows).arg(s.columns[c]);
                return;
            }
            // What the receiver would refuse does not go out.
            if (t.size() > maxChars[c]) {
                valueFault = QStringLiteral("数据表%1第%2条记录的%3超过%4个字符，不能发送！")
                                 .arg(table).arg(s.rows).arg(s.columns[c]).arg(maxChars[c]);
                return;
            }
            if (c > 0)
                row += u',';
            row += t;
        }
        // The first head row starts with "RsHd1=" and ends with a space; a detail row starts with
        // "RsDtl1=" and has no tail.
        s.lines.append(prefix);
        s.lines.append(QString::number(s.rows));
        s.lines.append(u"=");
        s.lines.append(ExchangeRowText(QStringView(row)));
        s.lines.append(tail);
        s.lines.endLine();
    });
    // Replaces any fault found in a value.
    if (s.rows > kMaxRows)
        valueFault = QStringLiteral("数据表%1的记录超过%2条，不能发送！").arg(table).arg(kMaxRows);
    if (!valueFault.isEmpty()) {
        fault = valueFault;
        return std::nullopt;
    }
    return s;
}

}  // namespace

ExchangePlaces& ExchangeSettings()
{
    // Set up once, at the first call, and handed out by reference. A change a caller makes is seen
    // by all later users, while a later change of the stored setting is not.
    static ExchangePlaces places = [] {
        ExchangePlaces p;
        p.programFolder = QApplication::applicationDirPath();
        p.removableFolder = GetSetting(ProgramSettingsName(), QStringLiteral("Exchange"),
                                       QStringLiteral("RemovableFolder"));
        return p;
    }();
    return places;
}

// Without a connection, or without a unit marked as the own one, the name stays empty and the file
// names and the sender's entry go without it.
ClsSendGet::ClsSendGet()
{
    if (DataConn) {
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral("select Unitname from unitinfo where IfSelf =1"));
        if (!rs.Eof())
            ownName_ = StripStarMark(rs.Fields(0).toString().trimmed());
    }
    fileList_ = ExchangeSettings().programFolder + QStringLiteral("/Send/");
    QDir().mkpath(fileList_);
}

void ClsSendGet::setTableHdName(const QString& v)
{
    tableHd_ = v;
    tableCount_ = int(Items(v).size());
}

void ClsSendGet::setTableDtlName(const QString& v)
{
    tableDtl_ = v;
    // A list of blanks counts as no detail, and ExchangeBytes then writes no detail entries for
    // any table.
    hasDetail_ = !v.trimmed().isEmpty();
}

QString ClsSendGet::DefaultFileName() const
{
    if (!billCode_.isEmpty())
        return fileList_ + ownName_.trimmed() + u'_' + billCode_;
    return fileList_ + OwnUnitCode + ownName_.trimmed();
}

// The sending branch returns a path ending in ".ini", whatever was typed: "bill" and "bill.zip"
// both become "bill.ini". PackSendFile relies on that ending when it forms the archive's name. An
// empty result means the user cancelled.
QString ClsSendGet::GetFileName()
{
    FileDialogRequest request;
    request.title = QStringLiteral("选择文件");
    request.filter = QStringLiteral("Dbt (*.Dbt)|*.Dbt|(*.*)|*.*");
    // Receiving needs tranType_ to be nonzero beforehand; with 0 the save dialog comes up.
    if (tranType_ != 0) {
        const auto chosen = GetOpenFileName(request);
        return chosen ? *chosen : QString();
    }
    request.fileName = DefaultFileName();
    const auto chosen = GetSaveFileName(request);
    if (!chosen || chosen->trimmed().isEmpty())
        return {};
    QString path = *chosen;
    const QFileInfo fi(path);
    if (!fi.fileName().contains(u'.'))
        path += QStringLiteral(".Dbt");
    // A dot counts as the start of an extension only behind the last separator, so a dot in a
    // folder name is never cut at.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot > slash ? path.left(dot) : path).trimmed() + QStringLiteral(".ini");
}

// Returns empty bytes with fault set when the setup is incomplete or a value cannot be sent.
// headRows counts head rows alone, not details.
QByteArray ClsSendGet::ExchangeBytes(QString& fault, int& headRows) const
{
    headRows = 0;
    const QStringList heads = Items(tableHd_), dtlNames = Items(tableDtl_);
    const QStringList hdSql = Items(sqlHd_), dtlSql = Items(sqlDtl_);
    const QStringList relTables = ItemsOrOne(relevaTable_), relFields = ItemsOrOne(relevaField_),
                      checks = ItemsOrOne(check_);
    const int n = int(heads.size());
    // All lists are checked before the first select runs. The related tables, related fields and
    // checks may each be left out entirely, but a list that is given must reach every table: two
    // checks for three tables refuse the third. A blank detail select means a table without
    // details and needs no detail name.
    for (int i = 0; i < n; ++i) {
        const bool dtl = hasDetail_ && i < dtlSql.size() && !dtlSql[i].trimmed().isEmpty();
        const bool shortList = (!relevaTable_.isEmpty() && i >= relTables.size())
                               || (!relevaField_.isEmpty() && i >= relFields.size())
                               || (!check_.isEmpty() && i >= checks.size()) || i >= hdSql.size()
                               || (dtl && i >= dtlNames.size());
        if (shortList) {
            fault = QStringLiteral("数据表%1的发送设置不全，不能发送！").arg(heads[i]);
            return {};
        }
    }
    auto item = [](const QStringList& list, int i) { return i < list.size() ? list[i].trimmed() : QString(); };

    QStringList lines{QStringLiteral("[Version]"), QStringLiteral("Version =0"),
                      QStringLiteral("SysVer=%1").arg(sysVerNumber_), QStringLiteral("UnitCode=") + ownName_,
                      QStringLiteral("CyName=") + cyName_, QStringLiteral("[FileHead]"),
                      QStringLiteral("GetSysVer=") + sysVer_, QStringLiteral("GetUnit=") + unit_,
                      QStringLiteral("[Reference]"),
                      QStringLiteral("tablenumer =%1").arg(n == 0 ? 1 : n)};
    // The detail sections are sized in advance so that a table without details keeps its index.
    // Every section is read before any output, because the column lists of all tables stand in the
    // text ahead of the data.
    std::vector<Section> headSections, dtlSections(n);
    for (int i = 0; i < n; ++i) {
        auto hs = ReadSection(hdSql[i], heads[i], u"RsHd", u" ", fault);
        if (!hs)
            return {};
        lines << QStringLiteral("HdTableName%1=").arg(i) + heads[i]
              << QStringLiteral("RelevaTable%1=").arg(i) + item(relTables, i)
              << QStringLiteral("RelevaField%1=").arg(i) + item(relFields, i)
              << QStringLiteral("Check%1=").arg(i) + item(checks, i)
              << QStringLiteral("Hdfields%1=").arg(i) + hs->columns.join(u',');
        headSections.push_back(std::move(*hs));
        if (!hasDetail_)
            continue;
        lines << QString();
        if (i >= dtlSql.size())
            continue;
        if (dtlSql[i].trimmed().isEmpty()) {
            lines << QStringLiteral("DtlTableName%1=").arg(i);
            continue;
        }
        auto ds = ReadSection(dtlSql[i], dtlNames[i], u"RsDtl", {}, fault);
        if (!ds)
            return {};
        lines << QStringLiteral("DtlTableName%1=").arg(i) + dtlNames[i]
              << QStringLiteral("Dtlfields%1=").arg(i) + ds->columns.join(u',');
        dtlSections[i] = std::move(*ds);
    }
    AnsiLineWriter out;
    for (const QString& line : std::as_const(lines))
        out.line(line);
    auto put = [&out](int i, QStringView kind, const Section& s) {
        out.line(QStringLiteral("[Datas%1%2]").arg(kind).arg(i));
        out.line(QStringLiteral("datacount=%1").arg(s.rows));
        out.appendBytes(s.lines.bytes());
    };
    // The skip condition has to agree with the one in the reading loop, so that data is written
    // for just those tables whose detail columns were announced.
    for (int i = 0; i < n; ++i) {
        const Section& hs = headSections[i];
        put(i, u"Hd", hs);
        headRows += hs.rows;
        if (!hasDetail_ || i >= dtlSql.size() || dtlSql[i].trimmed().isEmpty())
            continue;
        put(i, u"Dtl", dtlSections[i]);
    }
    return out.take();
}

// The bytes are complete before a file is opened, so a fault or database error leaves nothing at
// the target.
void ClsSendGet::outputtbl()
{
    rfilename_ = GetFileName();
    if (rfilename_.isEmpty())
        return;
    QString fault;
    int headRows = 0;
    QByteArray bytes;
    try {
        bytes = ExchangeBytes(fault, headRows);
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
        return;
    }
    if (!fault.isEmpty()) {
        Warn(fault);
        return;
    }
    // The text is made in a folder of its own, never beside the target.
    const WorkFolder work;
    const QString textPath = work.filePath(QFileInfo(rfilename_).fileName());
    QFile text(textPath);
    if (!work.isValid() || !text.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Beep();
        Warn(QStringLiteral("源文件正在使用或目标盘写保护!"));
        return;
    }
    // A write may merely fill the buffer, so the flush is part of the test: a full disk can first
    // show there.
    if (text.write(bytes) != bytes.size() || !text.flush()) {
        text.close();
        Beep();
        Warn(DiskFull(work.path(), bytes.size()) ? QStringLiteral("磁盘已满，请重新发送！")
                                                  : QStringLiteral("磁盘已损坏,不能读写"));
        return;
    }
    text.close();
    if (!PackSendFile(textPath))
        return;
    // An empty result is still packed and delivered, and the message then says there was nothing
    // to send. A nonzero count_ takes the place of the counted head rows in the message.
    if (headRows == 0)
        Warn(QStringLiteral("没有可转出的数据!"));
    else
        Warn(QStringLiteral("共转出%1条数据！").arg(count_ != 0 ? int(count_) : headRows));
}

// Expects rfilename_ to end in a four-character extension, as GetFileName returns it, and puts
// ".Dbt" in its place.
bool ClsSendGet::PackSendFile(const QString& textPath)
{
    QString target = rfilename_.trimmed();
    target = target.left(target.size() - 4) + QStringLiteral(".Dbt");
    const std::vector<ZipSource> files{{textPath, QFileInfo(textPath).fileName()}};
    const ExchangePlaces& places = ExchangeSettings();
    // The packed size is known only after packing, so a trial archive is made in the work folder
    // and measured before the removable target is touched. If the trial itself fails, the real
    // packing goes ahead and its result decides.
    if (IsUnder(rfilename_, places.removableFolder)) {
        const QString trial = QFileInfo(textPath).absolutePath() + u'/' + kPassword + QStringLiteral("TestRep.ini");
        const ZipResult r = ZipPack(trial, files, kPassword, 6);
        const qint64 size = QFileInfo(trial).size();
        QFile::remove(trial);
        if (r.ok() && size > places.removableCapacity) {
            MsgBox(QStringLiteral("报表文件超过") + QStringLiteral("1") + QStringLiteral("张软盘的容量，请以目录为报表目标"),
                   vbOKOnly, QStringLiteral("报表发送"));
            return false;
        }
    }
    const ZipResult r = ZipPack(target, files, kPassword, 6);
    QFile::remove(textPath);
    if (r.ok())
        return true;
    Beep();
    const QString folder = QFileInfo(target).absolutePath();
    if (r.status == ZipStatus::CannotWrite && DiskFull(folder, QFileInfo(textPath).size()))
        Warn(QStringLiteral("磁盘已满，请重新发送！"));
    else
        Warn(QStringLiteral("源文件正在使用或目标盘写保护!"));
    return false;
}

// Returns the path of the unpacked text, or an empty string when the archive is not taken; refusal
// is filled if there is a particular reason for the caller to show. An archive without files gives
// the bare folder path with a slash, which receive tells apart when it loads the profile.
QString ClsSendGet::UnpackGetFile(const QString& archive, const QString& folder, QString* refusal)
{
    std::vector<ZipEntry> entries;
    ZipResult r = ZipList(archive, entries);
    QStringList files;
    for (const ZipEntry& e : entries)
        if (!e.isFolder)
            files << e.name;
    // Folder entries are not counted, so a folder beside the one text is accepted.
    if (r.ok() && files.size() > 1) {
        *refusal = QStringLiteral("文件中有“%1”和“%2”两个文件，不能接收！").arg(PlainParticular(files[0]), PlainParticular(files[1]));
        return {};
    }
    if (r.ok() && files.isEmpty())
        return folder + u'/';
    // Only a plain file name: the text lands in the private folder and nowhere else.
    const QString entry = files.value(0);
    const bool plain = !entry.contains(u'/') && !entry.contains(u'\\') && !entry.contains(u':') && entry != u".."
                       && entry != u".";
    if (r.ok() && plain)
        r = ZipUnpackEntry(archive, entry, folder + u'/' + entry, kPassword, kArchiveLimits);
    // A breach of the size limits or a lack of room gets its own wording; other failures are
    // reported as a wrong format.
    if (r.status == ZipStatus::TooLarge || r.status == ZipStatus::NoRoom) {
        *refusal = r.status == ZipStatus::NoRoom ? QStringLiteral("磁盘空间不足，不能接收！")
                                                 : QStringLiteral("文件") + ZipLimitText(r) + QStringLiteral("，不能接收！");
        return {};
    }
    if (!r.ok() || !plain) {
        Warn(QStringLiteral("文件格式有误，请选择正确的文件!"), kNote);
        return {};
    }
    return folder + u'/' + entry;
}

void ClsSendGet::inputtbl()
{
    // Results of an earlier receive are dropped before the dialog opens, so a cancelled choice
    // cannot leave old keys that look like new ones.
    releWhere_.clear();
    receivedKeys_.clear();
    receivedCount_ = 0;
    rfilename_ = GetFileName();
    if (rfilename_.trimmed().isEmpty())
        return;
    try {
        receive();
    } catch (const DbError& e) {
        forgetReceived();
        ShowFallbackError(e.number(), e.description());
    } catch (const std::bad_alloc&) {
        forgetReceived();
        Warn(ReceiveOutOfMemoryText, kNote);
    }
}

void ClsSendGet::forgetReceived()
{
    releWhere_.clear();
    receivedKeys_.clear();
    receivedCount_ = 0;
}

// Checks run from cheap to costly, and each one returns before anything is written. The result
// fields are filled only after the write has succeeded.
void ClsSendGet::receive()
{
    if (!QFileInfo(rfilename_).isFile()) {
        Warn(QStringLiteral("文件不存在,请选择一个正确的文件!"), kNote);
        return;
    }
    const WorkFolder work;
    QString refusal;
    const QString text = work.isValid() ? UnpackGetFile(rfilename_, work.path(), &refusal) : QString();
    if (!refusal.isEmpty()) {
        Warn(refusal, kNote);
        return;
    }
    if (text.isEmpty()) {
        Warn(QStringLiteral("您选择的文件格式不正确，请重新选择文件!"), kNote);
        return;
    }
    // From here on rfilename_ names the unpacked text and no longer the archive the user chose.
    rfilename_ = text;
    const auto profile = ExchangeProfile::load(text);
    if (!profile)
        return;  // the archive held no file

    const QString kind = cyName_.trimmed();
    if (profile->value(QStringLiteral("Version"), QStringLiteral("CyName")).trimmed() != kind) {
        Warn(QStringLiteral("您选择文件的不是") + kind + QStringLiteral("类型，不能接收！"), QStringLiteral("警告!"));
        return;
    }
    const QString units = profile->value(QStringLiteral("FileHead"), QStringLiteral("GetUnit"));
    const QStringList items = units.isEmpty() ? QStringList() : units.split(u',');
    // Each unit named in the header must be known in UnitInfo, and the first unknown one ends the
    // receive. An empty list passes without a check.
    for (int p = 0; p < items.size(); ++p) {
        const QString& item = items[p];
        const QString code = CodeOfItem(item);
        // The receiver of a sale outside the unit list travels as its name alone.
        const bool exempt = kind == u"调拨变卖报批单" && p == 1
                            && (IsFreeUnitName(item) || (!item.contains(u' ') && !InOwnRegion(code)));
        if (exempt)
            continue;
        if (!DataConn->Scalar(QStringLiteral("select 1 from UnitInfo where UnitCode=?"), {code}).isValid()) {
            MsgBox(QStringLiteral("单位：（") + item + QStringLiteral("）在系统中不存在，不能接收单据请您加入！"), vbOKOnly, kInfo);
            return;
        }
    }
    // The whole package is read and compared with the database's tables before the user is asked
    // anything, so a fault in a late row still stops it in time.
    const ExchangePackage package = ReadExchangePackage(*profile, ExchangeTablesOf(kind), SchemaOf(DataConn));
    if (!package.ok()) {
        Warn(QStringLiteral("您选择的文件格式不正确，请重新选择文件!") + u'\n' + package.fault, kNote);
        return;
    }
    if (MsgBox(QStringLiteral("您现在接收的是（") + package.senderName + QStringLiteral("）单位") + QStringLiteral("的资料!是否继续？"),
               vbYesNo + vbQuestion, kInfo) != vbYes)
        return;
    // Every question is asked before the write lock is taken.
    QSet<const ExchangeHeadRow*> overwrite;
    // The set holds addresses of rows inside package, which must therefore stay unchanged until
    // the write is done. Tables without details are passed over without a question. One refusal
    // ends the whole receive, including documents already agreed to.
    for (const ExchangeTable& t : package.tables) {
        if (t.detail.isEmpty())
            continue;
        StoredHeads stored(*DataConn, t);
        for (size_t i = stored.next(0); i < t.heads.size(); i = stored.next(i + 1)) {
            if (MsgBox(QStringLiteral("接收的单据已存在，是否覆盖？"), vbYesNo, kInfo) != vbYes)
                return;
            overwrite.insert(&t.heads[i]);
        }
    }
    tranType_ = 1;
    // The callback answers yes only for rows the user agreed to. A document stored by someone else
    // after the questions is not in the set and gets a no.
    if (!Written(WriteBooks(
            [&] { WriteExchangePackage(*DataConn, package, [&](const ExchangeHeadRow& r) { return overwrite.contains(&r); }); }))) {
        forgetReceived();
        return;
    }

    // Searches from the last table back to one that has head rows, and describes its final row:
    // with three tables of which the third is empty, the second is used.
    for (auto t = package.tables.crbegin(); t != package.tables.crend(); ++t) {
        if (t->heads.empty())
            continue;
        const ExchangeHeadRow& last = t->heads.back();
        releWhere_ = ExchangeReleWhere(*t, last);
        const auto values = t->values(last);
        // Keys are collected in the order of the head columns, not of the key names. With key
        // positions 2 and 0, column 0 comes first under the second key name, then column 2 under
        // the first.
        for (int c = 0; c < t->headColumns.size(); ++c) {
            const auto it = std::find(t->keyHeadPos.begin(), t->keyHeadPos.end(), c);
            if (it != t->keyHeadPos.end())
                receivedKeys_.append({t->keyNames[int(it - t->keyHeadPos.begin())], values[c].toVariant()});
        }
        break;
    }
    receivedCount_ = package.headRowCount();
    MsgBox(QStringLiteral("您此次共成功接收了 %1 笔资料!").arg(receivedCount_), vbOKOnly + vbInformation, kNote);
}

}  // namespace zcgl
