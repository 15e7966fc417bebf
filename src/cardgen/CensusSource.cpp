/*
 * Reads tables out of a desktop-database file through a separate reader process and turns its
 * frames into records. read() is the centre: it stamps the file, counts its contents once, starts
 * a reader or keeps the idle one, writes one request and feeds the pipe's bytes to one
 * CensusFrameRows per table, in the order asked. Those check the columns, charge rows to a budget
 * and pass them to the caller's filter. File lookups run on their own thread while a nested event
 * loop waits, so Cancel() can arrive during either wait. Refusals are thrown as DbError, and a
 * failed answer ends the reader.
 */
#include "cardgen/CensusSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUtf8StringView>
#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include <csignal>

#include "cardgen/CensusReaderRoom.h"
#include "platform/DbError.h"
#include "platform/FaultTexts.h"
#include "platform/KeyFold.h"
#include "shell/RegValue.h"

namespace zcgl {

namespace {

// libmdb's type codes and their names, as the desktop database calls them.
QString typeName(int type)
{
    // Indexed by the type code, so the order is fixed; a null entry is a code without a name,
    // which falls through to the hexadecimal form.
    static const char* const names[] = {nullptr, "是/否", "字节", "整型", "长整型", "货币", "单精度型", "双精度型",
                                        "日期/时间", "二进制", "文本", "OLE 对象", "备注", nullptr, nullptr,
                                        "同步复制 ID", "小数"};
    if (type >= 0 && type < int(std::size(names)) && names[type])
        return QString::fromUtf8(names[type]);
    // At least two digits: 13 gives 0x0D and 17, past the table, gives 0x11.
    return QStringLiteral("未知类型0x%1").arg(QString::number(quint32(type), 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

// Types in neither kind (dates, binary, OLE objects, replication IDs) are refused when a column is
// asked for by name.
bool holds(CensusKind kind, int type)
{
    switch (type) {
    case 0x0A: case 0x0C:   // text, memo
        return kind == CensusKind::Text;
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x10:
        return kind == CensusKind::Number;
    default:
        return false;
    }
}

}  // namespace

QString CensusFaultText(const CensusSource& source, const QString& fault)
{
    const QString file = source.FileName();
    return QStringLiteral("资产普查数据库")
           + (file.isEmpty() ? QString() : QStringLiteral("“") + PlainParticular(QDir::toNativeSeparators(file)) + QStringLiteral("”"))
           + fault;
}

// The floors keep small files readable: 1 MB of data pages still allows 16 MB of text, while 10 MB
// allows 40 MB.
CensusBudget CensusBudget::For(const census::FileContent& content, qint64 held)
{
    return {std::max<qint64>(20'000, content.rows), std::max<qint64>(qint64(16) << 20, 4 * content.DataBytes()), held,
            held, held};
}

// The frame reader is told 0 columns when only opening the file, -1 when no columns are named,
// else their number. Its callback holds `this`, so the object must stay where it was made.
CensusFrameRows::CensusFrameRows(const CensusSource& source, const QString& table, const CensusColumns& columns,
                                 const CensusBounds& bounds, CensusBudget& budget, std::function<void(CensusRecord&&)> sink)
    : source_(source), table_(table), columns_(columns), budget_(budget),
      frames_(std::make_unique<census::FrameReader>(table.isEmpty() ? 0 : columns.empty() ? -1 : int(columns.size()),
                                                    bounds.rowsPerTable, bounds.textBytes, [this] { checkColumns(); })),
      sink_(std::move(sink))
{
}

CensusFrameRows::~CensusFrameRows() = default;

void CensusFrameRows::refuse(const QString& why, int number) const
{
    throw DbError(number, CensusFaultText(source_, why));
}

// Runs inside feed(), as soon as the head is read, so a wrong name or type is refused before a row
// is taken. keys_ gets one entry per column sent, in the order of the values in a row.
void CensusFrameRows::checkColumns()
{
    // A row keys a value by the file's name folded: the same as the name asked, checked below.
    for (const census::ColumnInfo& c : frames_->Columns())
        keys_.push_back(FoldKey(c.name));
    for (size_t i = 0; i < columns_.size(); ++i) {
        const census::ColumnInfo& c = frames_->Columns()[i];
        if (!SameKey(c.name, QString::fromLatin1(columns_[i].name)))
            refuse(QStringLiteral("无法读取：读取程序送回的列名与所读的列不符。"));
        if (!holds(columns_[i].kind, c.type))
            refuse(QStringLiteral("中表%1的列%2的类型是“%3”，不是%4。")
                       .arg(table_, PlainParticular(c.name), typeName(c.type),
                            columns_[i].kind == CensusKind::Text ? QStringLiteral("文本") : QStringLiteral("数值")),
                   DbErr::TypeMismatch);
    }
}

// Returns the bytes that follow this table's end, for the next table; until the end is reached it
// returns nothing, and a part of a frame stays in frames_. Refusals thrown for a row pass out
// through feed().
QByteArray CensusFrameRows::Feed(const QByteArray& bytes)
{
    const bool sound = frames_->feed(bytes, [&](std::vector<census::ReadValue>& values) {
        // Counted before the sink filters, so a record's place is its position among the rows
        // sent, whether or not others were dropped.
        ++place_;
        // Taken off before the test: a budget of 20,000 admits the 20,000th row and refuses the
        // next.
        if (--budget_.rows < 0)
            refuse(QStringLiteral("已损坏：读到表%1第%2行时，读出的行已多于文件所能容纳的。").arg(table_).arg(place_));
        qint64 text = 0;
        for (const census::ReadValue& v : values)
            if (v.tag == census::Text)
                text += v.bytes.size();
        if ((budget_.textBytes -= text) < 0)
            refuse(QStringLiteral("已损坏：读到表%1第%2行时，读出的文本已多于文件所能容纳的。").arg(table_).arg(place_));
        // Text is charged double because a QString holds UTF-16: a byte of UTF-8 becomes at most
        // one two-byte unit. A three-byte character is charged 6 and takes 2. Rows the filter
        // drops later are charged too.
        if ((budget_.listed -= CensusListedRowBytes) < 0 || (budget_.fetched -= CensusFetchedRowBytes + 2 * text) < 0)
            refuse(QStringLiteral("中表%1读到第%2行时，所读的数据已超过了本窗口一次读取所能容纳的%3MB，不能读取。")
                       .arg(table_)
                       .arg(place_)
                       .arg(budget_.held >> 20));
        CensusRecord r;
        r.insert(CensusPlaceKey, place_);
        for (size_t i = 0; i < values.size(); ++i) {
            const census::ColumnInfo& c = frames_->Columns()[i];
            // With no columns named, the file's own type decides whether the value is a number.
            const bool number = i < columns_.size() ? columns_[i].kind == CensusKind::Number : holds(CensusKind::Number, c.type);
            // Stays invalid for a Null, whose key is still inserted below.
            QVariant value;
            if (values[i].tag == census::Unreadable) {
                value = QVariant::fromValue(CensusUnreadable{});
            } else if (values[i].tag == census::NotText) {
                value = QVariant::fromValue(CensusUnreadable{true});
            } else if (values[i].tag == census::Text) {
                // Checked before decoding, since fromUtf8 would put replacement characters in
                // place of bad bytes without telling.
                if (!QUtf8StringView(values[i].bytes).isValidUtf8()) {
                    value = QVariant::fromValue(CensusUnreadable{true});
                } else if (values[i].bytes.contains('\0')) {
                    value = QVariant::fromValue(CensusUnreadable{false, true});
                } else {
                    const QString text = QString::fromUtf8(values[i].bytes);
                    bool ok = false;
                    const double d = number ? text.toDouble(&ok) : 0;
                    // A number that does not parse is kept as its text, not turned into 0.
                    value = ok ? QVariant(d) : QVariant(text);
                }
            }
            r.insert(keys_[i], value);
        }
        sink_(std::move(r));
    });
    if (!sound)
        refuse(QStringLiteral("无法读取：") + frames_->Broken() + QStringLiteral("。"));
    return frames_->Done() ? frames_->TakeRest() : QByteArray();
}

bool CensusFrameRows::Done() const { return frames_->Done(); }

// The reader's own fault is looked at first, so its words win over the general one about an early
// end.
void CensusFrameRows::Finish()
{
    if (const auto& fault = frames_->ReaderFault())
        refuse(fault->second, fault->first);
    if (!frames_->Done())
        refuse(QStringLiteral("无法读取：读取程序没有读完就结束了。"));
}

// The path is made absolute here, so a later change of working directory does not point it at
// another file.
MdbCensusSource::MdbCensusSource(const QString& path, const CensusBounds& bounds, const QString& reader)
    : path_(QFileInfo(path).absoluteFilePath()), bounds_(bounds),
      program_(reader.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/zcgl-census-reader") : reader)
{
}

MdbCensusSource::~MdbCensusSource() { dropReader(); }

// Only signals and does not wait, so it may be called while read() still uses the process; the
// finished signal then ends that wait. The group goes too, for anything the reader started. Needs
// reader_ set.
void MdbCensusSource::endReader()
{
    EndReaderGroup(readerGroup_);
    reader_->kill();
}

// Waits for the process and destroys it, so it must not run while read() is in its event loop.
void MdbCensusSource::dropReader()
{
    if (!reader_)
        return;
    endReader();
    reader_->waitForFinished();
    reader_.reset();
    readerGroup_ = 0;
}

// Runs `look` on a detached thread, so a slow disk does not freeze the window. `look` must hold
// copies of what it uses, never `this`: after a cancel it may still be running when the source is
// gone.
template <class T>
T MdbCensusSource::lookAtFile(std::function<T()> look)
{
    const auto unreadable = [&] {
        throw DbError(DbErr::Damaged, CensusFaultText(*this, QStringLiteral("无法读取：读取已取消。")));
    };
    if (cancelled_)
        unreadable();
    // Shared with the thread, which may outlive this wait: what it finds is dropped with it then.
    struct Shared {
        std::mutex lock;
        bool done = false;
        std::optional<T> found;
        std::exception_ptr failure;
        QEventLoop* waiting = nullptr;   // the window's thread's alone
    };
    const auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    shared->waiting = &loop;
    std::thread([shared, look = std::move(look)] {
        std::optional<T> found;
        std::exception_ptr failure;
        try {
            found.emplace(look());
        } catch (...) {
            // Carried over to the waiting thread; an exception that left this one would end the
            // program.
            failure = std::current_exception();
        }
        {
            const std::lock_guard held(shared->lock);
            shared->found = std::move(found);
            shared->failure = failure;
            shared->done = true;
        }
        // Queued to the application's thread, so `waiting` is touched there alone and needs no
        // lock. A quit posted before exec() begins stays in the queue until the loop runs, and is
        // not lost.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [shared] {
            if (shared->waiting)
                shared->waiting->quit();
        }, Qt::QueuedConnection);
    }).detach();
    bool done;
    {
        const std::lock_guard held(shared->lock);
        done = shared->done;
    }
    looking_ = &loop;
    if (!done)
        loop.exec();
    // Both pointers to the loop are cleared before anything can throw, as the loop dies with this
    // call and the queued quit may come later.
    looking_ = nullptr;
    shared->waiting = nullptr;
    if (cancelled_)
        unreadable();
    const std::lock_guard held(shared->lock);
    if (shared->failure)
        std::rethrow_exception(shared->failure);
    return std::move(*shared->found);
}

void MdbCensusSource::Open()
{
    // A folder, a pipe, a device or a socket is there, but holds no census.
    const auto [exists, regular] = lookAtFile<std::pair<bool, bool>>([path = path_] {
        const QFileInfo info(path);
        return std::pair(info.exists(), info.isFile());
    });
    if (!exists)
        throw DbError(DbErr::CannotOpen, QStringLiteral("找不到文件“") + PlainParticular(QDir::toNativeSeparators(path_)) + QStringLiteral("”。"));
    if (!regular)
        throw DbError(DbErr::CannotOpen, CensusFaultText(*this, QStringLiteral("不是普通文件。")));
    // A read without a table name has the reader open the file and no more; the reader then stays
    // for the reads that follow.
    std::vector<CensusRead> open(1);
    read(open);
}

// The flag is set before any loop is woken, so the code after each wait sees it. Nothing here
// clears it: a cancelled source refuses later reads.
void MdbCensusSource::Cancel()
{
    cancelled_ = true;
    if (looking_)
        looking_->quit();
    // The read in progress ends as its reader does; an idle reader goes at once.
    if (reading_)
        endReader();
    else
        dropReader();
}

std::vector<CensusRecord> MdbCensusSource::Rows(const QString& table, const CensusColumns& columns,
                                                const CensusRowFilter& keep)
{
    std::vector<CensusRead> reads{{table, columns, keep, {}}};
    read(reads);
    return std::move(reads[0].rows);
}

// Rows are appended as they come, so when this throws the reads may already hold some.
void MdbCensusSource::ReadTables(std::vector<CensusRead>& reads) { read(reads); }

// Needs stamp_ and content_ set and no reader running, as read() sees to.
void MdbCensusSource::startReader()
{
    const auto refuse = [&](const char* why) {
        throw DbError(DbErr::Damaged, CensusFaultText(*this, QStringLiteral("无法读取：")
                                                                 + QString::fromUtf8(why).arg(QDir::toNativeSeparators(program_))));
    };
    if (!QFileInfo(program_).isExecutable())
        refuse("找不到读取程序“%1”。");
    // Limits that grow with what the file holds: a sound file reads in a fraction of them.
    const qint64 bytes = content_->DataBytes();
    // With no bound given, 5 seconds and one more per 4 MB: 100 MB of data pages gives 30. Memory
    // is then 1 GB and eight times the data, 1824 MB in all.
    readerSeconds_ = bounds_.cpuSeconds > 0 ? bounds_.cpuSeconds : 5 + bytes / (4 << 20);
    const ReaderLimits limits{quint64(readerSeconds_), quint64(ReadsPerReader * readerSeconds_ + 2),
                              quint64(bounds_.memoryBytes > 0 ? bounds_.memoryBytes : (qint64(1) << 30) + 8 * bytes)};
    // The reader reads the file this program opened, by the descriptor it inherits.
    const auto [handed, exists] = lookAtFile<std::pair<std::shared_ptr<HandedFile>, bool>>([path = path_] {
        // Shared because a HandedFile cannot be copied; if the wait is cancelled, the last holder
        // closes the descriptor.
        auto file = std::make_shared<HandedFile>(path);
        return std::pair(file, file->isOpen() || QFileInfo::exists(path));
    });
    const HandedFile& file = *handed;
    if (!file.isOpen())
        throw DbError(DbErr::CannotOpen, CensusFaultText(*this, exists ? QStringLiteral("无法打开。") : QStringLiteral("不存在。")));
    reader_ = std::make_unique<QProcess>();
    readerReads_ = 0;
    QProcess& p = *reader_;
    p.setProgram(program_);
    // The stamp sent is the one first taken, not the file's present one, so a file replaced since
    // is found out.
    p.setArguments(QStringList{file.readerPath(), QString::number(bounds_.fileBytes),
                               QString::number(bounds_.rowsPerTable), QString::number(bounds_.textBytes),
                               QString::number(readerSeconds_)}
                   + stamp_->Arguments());
    p.setStandardErrorFile(QProcess::nullDevice());   // libmdb's warnings
    // Must follow setProgram, as the files the reader may open are worked out from its program,
    // and precede start.
    PrepareReaderRoom(p, limits, file);
    p.start();
    if (!p.waitForStarted()) {
        reader_.reset();
        refuse("读取程序“%1”无法启动。");
    }
    // The child makes itself leader of a group, so its pid names the group. Kept apart because
    // processId() is 0 once the process has ended.
    readerGroup_ = p.processId();
}

void MdbCensusSource::read(std::vector<CensusRead>& reads)
{
    const auto unreadable = [&](const QString& why) {
        throw DbError(DbErr::Damaged, CensusFaultText(*this, QStringLiteral("无法读取：") + why));
    };
    if (cancelled_)
        unreadable(QStringLiteral("读取已取消。"));
    // The file as it stands, and at the first read what it holds. A file that cannot be counted
    // holds nothing: the reader tells what is wrong with it.
    using Look = std::pair<std::optional<census::FileStamp>, std::optional<census::FileContent>>;
    const Look look = lookAtFile<Look>([path = path_, count = !content_] {
        Look found{census::FileStamp::Of(path), std::nullopt};
        // An uncountable file gets an empty content, which leaves the budget at its floors.
        if (found.first && count)
            found.second = census::FileContent::Of(path).value_or(census::FileContent{});
        return found;
    });
    if (!stamp_ && !(stamp_ = look.first))
        throw DbError(DbErr::CannotOpen, CensusFaultText(*this, QStringLiteral("不存在。")));
    if (!content_)
        content_ = look.second;
    // A reader that ended since its last answer, or whose time is spent, is started again; so is
    // one whose file was replaced since it was handed it, for the new one to find so.
    if (reader_ && (reader_->state() != QProcess::Running || reader_->waitForFinished(0) || readerReads_ >= ReadsPerReader
                    || look.first != stamp_))
        dropReader();
    if (!reader_)
        startReader();
    QProcess& p = *reader_;
    ++readerReads_;

    // The tables' frames come in their order, each table's after the end of the one before;
    // the reader stops at the first fault.
    const size_t n = reads.size();
    // One budget for the whole request: its tables draw on it together.
    CensusBudget budget = CensusBudget::For(*content_, bounds_.heldBytes);
    std::vector<std::unique_ptr<CensusFrameRows>> tables;
    std::vector<census::Ask> asks;
    for (CensusRead& want : reads) {
        // The sink keeps a reference to its element, so `reads` must not be resized until the
        // answer is in.
        tables.push_back(std::make_unique<CensusFrameRows>(*this, want.table, want.columns, bounds_, budget,
                                                           [&want](CensusRecord&& row) {
                                                               if (!want.keep || want.keep(row))
                                                                   want.rows.push_back(std::move(row));
                                                           }));
        census::Ask ask{want.table, {}};
        for (const CensusColumn& c : want.columns)
            ask.columns << QString::fromLatin1(c.name);
        asks.push_back(std::move(ask));
    }
    size_t at = 0;
    std::exception_ptr failure;
    bool late = false, past = false;
    QEventLoop loop;
    // Runs at each arrival of bytes and once after the loop. One chunk may hold the end of a table
    // and the whole of the next, so what a table leaves is fed on until one is unfinished.
    const auto take = [&] {
        if (failure || at == n)
            return;
        try {
            QByteArray bytes = p.readAllStandardOutput();
            while (at < n) {
                bytes = tables[at]->Feed(bytes);
                if (!tables[at]->Done())
                    break;
                tables[at]->Finish();
                ++at;
            }
            past = at == n && !bytes.isEmpty();
        } catch (...) {
            // Kept for after the loop, since an exception must not pass through Qt's event
            // handling.
            failure = std::current_exception();
        }
        if (failure || at == n)
            loop.quit();
    };
    // The reader may outlive this call, but the handlers refer to its locals; they are
    // disconnected when `context` goes.
    QObject context;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, &context, take);
    QObject::connect(&p, &QProcess::finished, &context, [&] { loop.quit(); });
    // Past its limit of processor time the reader is ended by the system; one that stopped without
    // using it is ended here, when that time has long passed.
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, &context, [&] {
        late = true;
        endReader();
    });
    // For a limit of 30 seconds this is 150.
    watch.start(std::chrono::seconds(4 * readerSeconds_ + 30));
    p.write(census::Request(asks));
    reading_ = true;
    loop.exec();
    reading_ = false;
    // Takes what was still in the pipe when the reader ended.
    take();

    // Anything but a whole answer leaves the reader not to be trusted: it goes.
    try {
        if (failure)
            std::rethrow_exception(failure);
        // Tested before the signals below: a cancel or the watch kills the reader itself, which
        // would otherwise be told as ended from outside.
        if (cancelled_)
            unreadable(QStringLiteral("读取已取消。"));
        if (late)
            unreadable(QStringLiteral("读取程序停止了响应。"));
        if (past)
            unreadable(QStringLiteral("读取程序在结束之后还送回了数据。"));
        // Else the reader ended before it answered whole.
        if (at < n) {
            if (p.exitStatus() == QProcess::CrashExit) {
                // After a crash on Unix, Qt gives the signal's number as the exit code.
                const int signal = p.exitCode();
                if (signal == SIGXCPU)
                    unreadable(QStringLiteral("读取超时，读取程序用完了每次%1秒的处理器时间。").arg(readerSeconds_));
                if (signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP || signal == SIGQUIT)
                    unreadable(QStringLiteral("读取程序被外部终止（信号%1），可能是系统内存不足，或被用户结束。").arg(signal));
                unreadable(QStringLiteral("读取程序异常终止（信号%1）。").arg(signal));
            }
            // Throws in every case: `at` has not moved past this table, so it has a fault to tell
            // or is unfinished.
            tables[at]->Finish();
        }
    } catch (...) {
        // The next read starts a new reader; stamp_ and content_ stay as they were.
        dropReader();
        throw;
    }
}

// Blanks around the stored value are cut, so a value of blanks alone gives an empty text.
QString CensusFolder()
{
    QString folder;
    GetRegValue(RegRoot::LocalMachine, QString::fromLatin1(CensusRegistryKey), QStringLiteral("DATAfolder"), folder);
    return folder.trimmed();
}

}  // namespace zcgl
