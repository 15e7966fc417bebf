#include "cardgen/CensusSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>

#include <csignal>
#include <sys/resource.h>

#include "cardgen/CensusFrames.h"
#include "platform/DbError.h"
#include "platform/KeyFold.h"
#include "shell/RegValue.h"

namespace zcgl {

namespace {

QString& readerProgram()
{
    static QString path;
    return path;
}

// libmdb's type codes and their names, as the desktop database calls them.
QString typeName(int type)
{
    static const char* const names[] = {nullptr, "是/否", "字节", "整型", "长整型", "货币", "单精度型", "双精度型",
                                        "日期/时间", "二进制", "文本", "OLE 对象", "备注", nullptr, nullptr,
                                        "同步复制 ID", "小数"};
    if (type >= 0 && type < int(std::size(names)) && names[type])
        return QString::fromUtf8(names[type]);
    return QStringLiteral("未知类型0x%1").arg(QString::number(type, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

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
           + (file.isEmpty() ? QString() : QStringLiteral("“") + QDir::toNativeSeparators(file) + QStringLiteral("”"))
           + fault;
}

MdbCensusSource::MdbCensusSource(const QString& path, const CensusBounds& bounds) : path_(path), bounds_(bounds) {}

MdbCensusSource::~MdbCensusSource() { dropReader(); }

void MdbCensusSource::dropReader()
{
    if (!reader_)
        return;
    reader_->kill();
    reader_->waitForFinished();
    reader_.reset();
}

void MdbCensusSource::SetReaderProgram(const QString& path) { readerProgram() = path; }

QString MdbCensusSource::ReaderProgram()
{
    return readerProgram().isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/zcgl-census-reader")
                                     : readerProgram();
}

void MdbCensusSource::Open()
{
    if (!QFileInfo(path_).isFile())
        throw DbError(DbErr::CannotOpen, QStringLiteral("找不到文件“") + QDir::toNativeSeparators(path_) + QStringLiteral("”。"));
    std::vector<CensusRead> open(1);
    read(open);
}

void MdbCensusSource::Cancel()
{
    cancelled_ = true;
    // The read in progress ends as its reader does; an idle reader goes at once.
    if (reading_)
        reader_->kill();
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

void MdbCensusSource::ReadTables(std::vector<CensusRead>& reads) { read(reads); }

CensusFrameRows::CensusFrameRows(const CensusSource& source, const QString& table, const CensusColumns& columns,
                                 const CensusBounds& bounds, std::function<void(CensusRecord&&)> sink)
    : source_(source), table_(table), columns_(columns),
      frames_(std::make_unique<census::FrameReader>(table.isEmpty() || columns.empty() ? -1 : int(columns.size()),
                                                    bounds.rowsPerTable, bounds.textBytes)),
      sink_(std::move(sink))
{
}

CensusFrameRows::~CensusFrameRows() = default;

void CensusFrameRows::refuse(const QString& why, int number) const
{
    throw DbError(number, CensusFaultText(source_, why));
}

void CensusFrameRows::checkColumns()
{
    if (checked_ || !frames_->HasHead())
        return;
    checked_ = true;
    // A row keys a value by the name asked, folded, not by the file's spelling, which may
    // differ from it in more than ASCII case and still be taken for it.
    for (size_t i = 0; i < frames_->Columns().size(); ++i)
        keys_.push_back(FoldKey(i < columns_.size() ? QString::fromLatin1(columns_[i].name) : frames_->Columns()[i].name));
    for (size_t i = 0; i < columns_.size(); ++i) {
        const census::ColumnInfo& c = frames_->Columns()[i];
        if (c.name.compare(QString::fromLatin1(columns_[i].name), Qt::CaseInsensitive) != 0)
            refuse(QStringLiteral("无法读取：读取程序送回的列与所读的列不符。"));
        if (!holds(columns_[i].kind, c.type))
            refuse(QStringLiteral("中表%1的列%2的类型是“%3”，不是%4。")
                       .arg(table_, c.name, typeName(c.type),
                            columns_[i].kind == CensusKind::Text ? QStringLiteral("文本") : QStringLiteral("数值")),
                   DbErr::TypeMismatch);
    }
}

QByteArray CensusFrameRows::Feed(const QByteArray& bytes)
{
    const bool sound = frames_->feed(bytes, [&](std::vector<census::ReadValue>& values) {
        checkColumns();
        CensusRecord r;
        r.insert(CensusPlaceKey, ++place_);
        for (size_t i = 0; i < values.size(); ++i) {
            const census::ColumnInfo& c = frames_->Columns()[i];
            const bool number = i < columns_.size() ? columns_[i].kind == CensusKind::Number : holds(CensusKind::Number, c.type);
            QVariant value;
            if (values[i].tag == census::Unreadable) {
                value = QVariant::fromValue(CensusUnreadable{});
            } else if (values[i].tag == census::Text) {
                const QString text = QString::fromUtf8(values[i].bytes);
                bool ok = false;
                const double d = number ? text.toDouble(&ok) : 0;
                value = ok ? QVariant(d) : QVariant(text);
            }
            r.insert(keys_[i], value);
        }
        sink_(std::move(r));
    });
    if (!sound)
        refuse(QStringLiteral("无法读取：") + frames_->Broken() + QStringLiteral("。"));
    checkColumns();
    return frames_->Done() ? frames_->TakeRest() : QByteArray();
}

bool CensusFrameRows::Done() const { return frames_->Done(); }

void CensusFrameRows::Finish()
{
    if (const auto& fault = frames_->ReaderFault())
        refuse(fault->second, fault->first);
    if (!frames_->Done())
        refuse(QStringLiteral("无法读取：读取程序没有读完就结束了。"));
}

namespace {

struct ReaderLimits {
    rlim_t cpuSeconds;
    rlim_t memoryBytes;
};

// Limits that grow with the file: a sound file reads in a fraction of them.
ReaderLimits limitsOf(const QString& path, const CensusBounds& bounds)
{
    const qint64 bytes = QFileInfo(path).size();
    return {bounds.cpuSeconds > 0 ? rlim_t(bounds.cpuSeconds) : rlim_t(5 + bytes / (4 << 20)),
            bounds.memoryBytes > 0 ? rlim_t(bounds.memoryBytes) : rlim_t((qint64(1) << 30) + 8 * bytes)};
}

}  // namespace

void MdbCensusSource::startReader()
{
    const QString program = ReaderProgram();
    const auto refuse = [&](const char* why) {
        throw DbError(DbErr::Damaged, CensusFaultText(*this, QStringLiteral("无法读取：")
                                                                 + QString::fromUtf8(why).arg(QDir::toNativeSeparators(program))));
    };
    if (!QFileInfo(program).isExecutable())
        refuse("找不到读取程序“%1”。");
    const ReaderLimits limits = limitsOf(path_, bounds_);
    readerSeconds_ = qint64(limits.cpuSeconds);
    reader_ = std::make_unique<QProcess>();
    QProcess& p = *reader_;
    p.setProgram(program);
    p.setArguments({QDir::toNativeSeparators(path_), QString::number(bounds_.fileBytes),
                    QString::number(bounds_.rowsPerTable), QString::number(bounds_.textBytes),
                    QString::number(limits.cpuSeconds)});
    p.setStandardErrorFile(QProcess::nullDevice());   // libmdb's warnings
    p.setChildProcessModifier([limits] {
        // The reader grants itself the same time again before each read, up to the hard limit;
        // a program that does not is stopped by the first.
        rlimit time{};
        getrlimit(RLIMIT_CPU, &time);
        time.rlim_cur = std::min(limits.cpuSeconds, time.rlim_max);
        const rlimit space{limits.memoryBytes, limits.memoryBytes}, none{0, 0};
        setrlimit(RLIMIT_CPU, &time);
        setrlimit(RLIMIT_AS, &space);
        setrlimit(RLIMIT_CORE, &none);
    });
    p.start();
    if (!p.waitForStarted()) {
        reader_.reset();
        refuse("读取程序“%1”无法启动。");
    }
}

void MdbCensusSource::read(std::vector<CensusRead>& reads)
{
    const auto unreadable = [&](const QString& why) {
        throw DbError(DbErr::Damaged, CensusFaultText(*this, QStringLiteral("无法读取：") + why));
    };
    if (cancelled_)
        unreadable(QStringLiteral("读取已取消。"));
    // A reader that ended since its last answer is started again.
    if (reader_ && (reader_->state() != QProcess::Running || reader_->waitForFinished(0)))
        dropReader();
    if (!reader_)
        startReader();
    QProcess& p = *reader_;

    // The tables' frames come in their order, each table's after the end of the one before;
    // the reader stops at the first fault.
    const size_t n = reads.size();
    std::vector<std::unique_ptr<CensusFrameRows>> tables;
    std::vector<census::Ask> asks;
    for (CensusRead& want : reads) {
        tables.push_back(std::make_unique<CensusFrameRows>(*this, want.table, want.columns, bounds_,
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
            failure = std::current_exception();
        }
        if (failure || at == n)
            loop.quit();
    };
    QObject context;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, &context, take);
    QObject::connect(&p, &QProcess::finished, &context, [&] { loop.quit(); });
    // Past its limit of processor time the reader is ended by the system; one that stopped without
    // using it is ended here, when that time has long passed.
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, &context, [&] {
        late = true;
        p.kill();
    });
    watch.start(std::chrono::seconds(4 * readerSeconds_ + 30));
    p.write(census::Request(asks));
    reading_ = true;
    loop.exec();
    reading_ = false;
    take();

    // Anything but a whole answer leaves the reader not to be trusted: it goes.
    try {
        if (failure)
            std::rethrow_exception(failure);
        if (cancelled_)
            unreadable(QStringLiteral("读取已取消。"));
        if (late)
            unreadable(QStringLiteral("读取程序停止了响应。"));
        if (past)
            unreadable(QStringLiteral("读取程序在结束之后还送回了数据。"));
        // Else the reader ended before it answered whole.
        if (at < n) {
            if (p.exitStatus() == QProcess::CrashExit) {
                const int signal = p.exitCode();
                unreadable(signal == SIGXCPU || signal == SIGKILL ? QStringLiteral("读取超时。")
                           : QStringLiteral("读取程序异常终止（信号%1），可能是内存不足。").arg(signal));
            }
            tables[at]->Finish();
        }
    } catch (...) {
        dropReader();
        throw;
    }
}

QString CensusFolder()
{
    QString folder;
    GetRegValue(RegRoot::LocalMachine, QString::fromLatin1(CensusRegistryKey), QStringLiteral("DATAfolder"), folder);
    return folder.trimmed();
}

}  // namespace zcgl
